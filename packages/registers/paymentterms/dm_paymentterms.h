// TDmPaymentterms: the payment terms register's data module and the rules
// of its edit form, testable without a screen. Owns cdsPaymentterms (the
// current company's terms with their payment form's description; a term
// without a valid payment form is not listed) and cdsPesquisaFormaPagamento
// (the payment forms, GENERICA 6, the company enabled in
// CONF_SISTEMA_PAGTO). New rows get the server's date; inserted rows get
// their key from the company's generator, the company and the user. Works
// on the host's helper (not owned). UI thread only.
#pragma once

#include <string_view>

#include "packages/common/funcoes.h"
#include "platform/db/data_set.h"

namespace packages::paymentterms {

class TDmPaymentterms {
 public:
  explicit TDmPaymentterms(TFuncoes& funcoes);
  TDmPaymentterms(const TDmPaymentterms&) = delete;
  TDmPaymentterms& operator=(const TDmPaymentterms&) = delete;

  TFuncoes& Funcoes() const { return funcoes_; }

  // (Re)opens both sets for the current company.
  void Abre();

  // The button: the user picks an enabled payment form (none picked empties
  // the four fields). Leaving the code edit with `texto`: "" empties them;
  // otherwise the enabled form with that integer code, or the fields
  // emptied with a warning that says why and where forms are enabled. True
  // when a form was written.
  bool EscolheFormaPagamento(size_t linha);
  bool SaiCodigoFormaPagamento(size_t linha, std::string_view texto);

  // Stores the pending changes; refused rows are shown and stay pending.
  void Grava();

  platform::db::DataSet cdsPaymentterms;
  platform::db::DataSet cdsPesquisaFormaPagamento;

 private:
  void NovoRegistro(platform::db::DataSet& dataSet, size_t linha);
  void AntesDeGravar(platform::db::DataSet& dataSet, size_t linha);

  TFuncoes& funcoes_;
};

}  // namespace packages::paymentterms
