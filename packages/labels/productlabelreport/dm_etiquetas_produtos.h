// TDMEtiquetasProdutos: the data module of the label printing form: the search
// lists (products, layouts, groups, brands, models, price tables), the product
// data set of ordinary labels and the sequential bar-code data set. Every
// data set reads through the helper's connection in a short read-only
// transaction of its own; marking rows (IMPRIMIR) stays in the cache and is
// never written. Refers to the helper without owning it. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "packages/labels/productlabelreport/etiquetas_produtos_sql.h"
#include "platform/db/data_set.h"
#include "shared/funcoes/funcoes.h"

namespace packages::labels {

class TDMEtiquetasProdutos {
 public:
  // Requires: funcoes.Conexao() open while the module is used.
  explicit TDMEtiquetasProdutos(shared::TFuncoes& funcoes);

  platform::db::DataSet& cdsPesq_Produtos() { return cdsPesq_Produtos_; }
  platform::db::DataSet& cdsEtiquetas() { return cdsEtiquetas_; }
  platform::db::DataSet& cdsGrupoProduto() { return cdsGrupoProduto_; }
  platform::db::DataSet& cdsPesq_Marca_Equip() { return cdsPesq_Marca_Equip_; }
  platform::db::DataSet& cdsPesq_Modelo_Equip() { return cdsPesq_Modelo_Equip_; }
  platform::db::DataSet& cdsPesqTabPreco() { return cdsPesqTabPreco_; }
  platform::db::DataSet& cdsProdutos() { return cdsProdutos_; }
  platform::db::DataSet& cdsCodBarraSeq() { return cdsCodBarraSeq_; }

  // The company the lists are opened for: 0 when the companies share their
  // registers (GetIntegracao), else the current company.
  int32_t EmpresaDasListas();
  // (Re)opens the lists of the form's creation. Throws DbError.
  void AbreListas();
  // Rebuilds the price-table list of the current company. Throws DbError.
  void AbrePesqTabPreco();
  // Opens the product data set for a company and price table. Throws DbError.
  void AbreProdutos(int32_t empresa, int32_t tabelaPreco);
  // Opens the sequential data set for a filter. Throws DbError.
  void AbreCodBarraSeq(const FiltroCodBarraSeq& filtro);

 private:
  void Abre(platform::db::DataSet& dataSet, const char* sql, const platform::db::Params& params);

  shared::TFuncoes& funcoes_;
  platform::db::DataSet cdsPesq_Produtos_;
  platform::db::DataSet cdsEtiquetas_;
  platform::db::DataSet cdsGrupoProduto_;
  platform::db::DataSet cdsPesq_Marca_Equip_;
  platform::db::DataSet cdsPesq_Modelo_Equip_;
  platform::db::DataSet cdsPesqTabPreco_;
  platform::db::DataSet cdsProdutos_;
  platform::db::DataSet cdsCodBarraSeq_;
};

}  // namespace packages::labels
