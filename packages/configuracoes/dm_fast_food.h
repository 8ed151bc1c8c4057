// TdmFast_Food: the settings package's second data module: the delivery and
// table-service row of a settings row with its add-on groups and print
// groups, the card brands, the company's printers register and the list of
// this workstation's printers (read once, when the module is created), and
// the read-only lists their lookups search. Works on the host's helper and
// its connection (neither owned). One per open entry form; UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "packages/common/funcoes.h"
#include "platform/core/impressoras_estacao.h"
#include "platform/db/data_set.h"

namespace packages::configuracoes {

// The kinds of printer by CFIM_MODELO, and the kind's name ("" outside 0..5).
const std::vector<std::string>& ModelosImpressora();
std::string NomeModeloImpressora(const platform::db::Value& modelo);

class TdmFast_Food {
 public:
  // Fills cdsWinImpressoras from `impressoras` (WIMP_ID the position from 0).
  TdmFast_Food(TFuncoes& funcoes, const platform::ImpressorasEstacao& impressoras);
  TdmFast_Food(const TdmFast_Food&) = delete;
  TdmFast_Food& operator=(const TdmFast_Food&) = delete;

  TFuncoes& Funcoes() const { return funcoes_; }
  const platform::ImpressorasEstacao& Impressoras() const { return impressoras_; }

  // Opens `dataSet` with its query and `params` in a short transaction of the
  // helper. Throws DbError.
  void Abre(platform::db::DataSet& dataSet, const platform::db::Params& params = {});
  // Stores `dataSet`, each row on its own (refused rows reach its reconcile
  // handler); true when none was refused. Throws DbError on a lost connection.
  bool Grava(platform::db::DataSet& dataSet);
  // How many stores were refused so far: the editor's save compares it
  // before and after, so a refused row never reads as stored.
  int GravacoesRecusadas() const { return gravacoesRecusadas_; }
  // The company's printers again: parameter CFIM_EMPR_ID := `empresa`.
  void AbrirImpressoras(int64_t empresa);

  // The delivery row and the settings row it belongs to, for new list rows.
  platform::db::DataSet cdsConfFastFood;
  platform::db::DataSet cdsAdicionais;
  platform::db::DataSet cdsGruposImpressao, cdsGruposImpressaoMesa;
  platform::db::DataSet cdsConfBandeiras;
  platform::db::DataSet cdsConfImpressora;
  platform::db::DataSet cdsPesqGrupo, cdsPesqBairro, cdsPesqServ;
  platform::db::DataSet cdsWinImpressoras;

  // The settings row whose satellites new rows get (set by the editor as it
  // opens): its CSIS_ID and company.
  void SetLinhaConf(int64_t csisId, int64_t empresa) {
    csisId_ = csisId;
    empresaConf_ = empresa;
  }
  int64_t EmpresaConf() const { return empresaConf_; }
  int64_t CsisId() const { return csisId_; }

  // Told the text of every statement the module runs, never the values.
  std::function<void(const std::string& sql)> OnSql;

 private:
  void Consulta(platform::db::DataSet& ds, std::string sql);
  void NovaLinhaLista(platform::db::DataSet& ds, size_t row, const char* prefixo, const char* tipoGrupo);
  // Gives the new rows of a list their ids, drawn from the list's generator.
  void NumeraLinhasNovas(platform::db::DataSet& dataSet);
  platform::db::Timestamp Hoje() const;

  TFuncoes& funcoes_;
  const platform::ImpressorasEstacao& impressoras_;
  int64_t csisId_ = 0;
  int64_t empresaConf_ = 0;
  int gravacoesRecusadas_ = 0;
  std::map<const platform::db::DataSet*, std::string> sql_;
};

}  // namespace packages::configuracoes
