// Tdmcad_cliente: the quick customer register of the service desk: one
// customer with one address (filled from the postal code when asked) and up
// to three phones (residential, commercial, mobile), checked and written in
// one transaction: a refusal of any row leaves nothing written and the
// editing as it was. Names and codes typed never become SQL. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "packages/common/funcoes.h"
#include "packages/serviceorders/cep_os.h"
#include "platform/db/data_set.h"

namespace packages::serviceorders {

class Tdmcad_cliente {
 public:
  explicit Tdmcad_cliente(TFuncoes& funcoes);

  platform::db::DataSet cdsCliente;
  platform::db::DataSet cdsEnderecoCliente;
  platform::db::DataSet cdsTel_Res;
  platform::db::DataSet cdsTel_Com;
  platform::db::DataSet cdsTel_Cel;
  platform::db::DataSet cdsPesq_Cidade;

  // The customer to open for correction; 0 opens a new one.
  void SetintClie_ID(int64_t id) { intClie_ID_ = id; }
  // Opens the customer (or a new one) with its address and phones, each
  // with a row to edit, and the city list.
  void Abre();
  bool Novo() const;

  // GENE_ID of the city named exactly `cidade` (GENERICA 0/501), "" when none.
  std::string GetGen_IDCidade(std::string_view cidade);
  // Fills the address's city from its code; empties it when unknown.
  void PreencheCidade(std::string_view codigo);
  // The postal-code lookup into the address; warns and changes nothing when
  // the service fails, does not know the code or names an unregistered city.
  bool PesquisaCep(const TFiscalCEP& servico, std::string_view cep);

  // Another customer of the company with the same name and document.
  bool JaExiste();
  // The save's checks (warning and false at the first failure, whose
  // column CampoRecusado() names: "" for the phones).
  bool ValidaDados();
  const std::string& CampoRecusado() const { return campoRecusado_; }
  // Checks and writes everything in one transaction; false (after the
  // message) when anything was refused.
  bool Grava();

 private:
  void Regras();
  platform::db::DataSet& Telefone(int tipo);

  TFuncoes& f_;
  int64_t intClie_ID_ = 0;
  std::string campoRecusado_;
};

}  // namespace packages::serviceorders
