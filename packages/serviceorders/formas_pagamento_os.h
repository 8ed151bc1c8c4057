// FormasPagamentoOS: the payment-form and bank lookups of the payment dialog.
// A payment form is a GENERICA type 6 row of company 0, a bank one of type
// 512 (its GENE_PAR1 is the bank code people type). Which forms a kind of
// payment may use depends on whether the company closes its orders at the
// till: then the forms it enabled (CONF_SISTEMA_PAGTO), otherwise the fixed
// cheque and other-form lists. The chosen or typed row is written into the
// payment (its three key columns and description), nothing found clears
// them. Typed codes are compared with the lists, never put into SQL.
// UI thread only.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "packages/serviceorders/dm_os_simplificada.h"

namespace packages::serviceorders {

class FormasPagamentoOS {
 public:
  explicit FormasPagamentoOS(TdmOs_Simplificada& dm);

  // The lists as the search window shows them.
  platform::db::DataSet cdsPesq_TPag;
  platform::db::DataSet cdsPesq_Banco;

  // The search window over the forms a payment of kind `tipo` (1 cash, 2
  // cheque, 3 other) may use; true when one was chosen into payment `linha`.
  bool EscolheForma(int tipo, size_t linha);
  // A typed form code: refused codes and unknown ones clear the payment's
  // form; true when the code was taken.
  bool FormaDigitada(int tipo, size_t linha, const std::string& codigo);
  // Description of form `id` ("" when unknown), for the cash payment.
  std::string DescricaoForma(int64_t id);

  // The bank search window and a typed bank code (GENE_PAR1).
  bool EscolheBanco(size_t linha);
  bool BancoDigitado(size_t linha, const std::string& codigo);

 private:
  void Abre(platform::db::DataSet& lista);
  // Shows only the forms kind `tipo` may use (every form for cash).
  void GeraFiltro_TpPgto(int tipo);
  bool CodigoAceito(int tipo, int64_t codigo);
  void DefineForma(size_t linha, const std::optional<size_t>& escolhida);
  void DefineBanco(size_t linha, const std::optional<size_t>& escolhido);

  TdmOs_Simplificada& dm_;
  TFuncoes& f_;
};

}  // namespace packages::serviceorders
