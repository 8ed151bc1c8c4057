// PagamentosOS: the payments of a service order (ACERTOS rows in the data
// module's cdsAcertos). It fills new payments, keeps the list of payments
// added or deleted during one editing, gives cash above the order value back
// as change by lowering the cash payments, posts each new payment as one
// movement of the terminal's open cash session, and reverses the payments of
// a cancelled order. A closed order is written with its payments, their cash
// movements and its stock withdrawal in one transaction (GravaEncerrada).
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "packages/common/lancamento_financeiro.h"
#include "packages/serviceorders/dm_os_simplificada.h"

namespace packages::serviceorders {

class EstoqueOS;

class PagamentosOS {
 public:
  // Payment forms (GENERICA type 6 ids) with a meaning here.
  static constexpr int kDinheiro = 1;
  static constexpr int kChequeDia = 2;
  static constexpr int kChequePre = 10;

  // Installs the new-row and before-post rules of cdsAcertos.
  explicit PagamentosOS(TdmOs_Simplificada& dm);

  // ---- Entering ------------------------------------------------------------------
  // Appends a payment of kind 1 (cash), 2 (cheque) or 3 (other) with the
  // columns each kind presets and `valor`; returns its row (being edited).
  size_t NovoPagamento(int tipo, double valor);
  // Posts a payment row (keys, plan, order link; a new one joins the pending
  // list as added).
  void PostPagamento(size_t linha);
  // Deletes a payment row; a stored one joins the pending list as deleted.
  void ExcluiPagamento(size_t linha);
  // The dialog's amount and field checks for a payment of kind `tipo`
  // (Alerta and false on the first failure). A payment already recorded
  // (`novo` false) is not set against the amount left to pay.
  bool ValidaCampos(int tipo, size_t linha, bool novo = true);
  // The session rules of entering (`novo`) or changing payment row `linha`
  // of the order in `dm`: the terminal's cash session is open, and a payment
  // changed was taken in a session still open. Alerta and false otherwise
  // (and false for no row). Needs no payments object (no rules installed).
  static bool PodeLancar(TdmOs_Simplificada& dm, bool novo, std::optional<size_t> linha);
  // The order's discount as typed: never below 0; above the order's value
  // it is refused (Alerta) and the previous one stays; rounded to 2
  // decimals; the totals summed again.
  static void AplicaDesconto(TdmOs_Simplificada& dm, double desconto);
  // Pending list: ids added / deleted during this editing.
  bool TemAcertosPendentesdeLancamento() const { return !adicionados_.empty() || !excluidos_.empty(); }
  void PrepararControle();

  // ---- Saving --------------------------------------------------------------------
  // The payment checks of the save (Alerta and false on the first failure).
  // An order without payments reads as paid 0.
  bool ValidaPagamento();
  // Cash above the order value is taken off the eligible cash payments
  // (cash, not frozen in a closed session) in proportion to their whole
  // percentage of the cash total; what rounding leaves, positive or
  // negative, is settled on the first eligible payment that stays above 0,
  // so the cash kept always equals the cash total minus the change. A payment
  // already posted to the open session that it lowers is remembered, so that
  // GeraMovCaixa brings its movement down with it.
  void DistribuirTrocoAcertos();
  // Writes one CAIXA_MOV row (origin 0/9/1) in the open session for each
  // added payment, lowers the movement of a posted payment that the change
  // lowered, and removes the movements of deleted ones, in the helper's
  // operation scope. Throws on any failure (the scope owner rolls back).
  void GeraMovCaixa(const std::vector<int64_t>& adicionados, const std::vector<int64_t>& excluidos);
  // Closes the order's save: change distribution, the order with its lines,
  // payments (state 1) and phase row, the cash movements, the payments
  // deleted, and the stock withdrawal, all in one transaction. On any
  // failure nothing is written, the editing is given back as it was,
  // "Erro ao encerrar O.S!" is shown and false returned.
  bool GravaEncerrada(EstoqueOS& estoque);
  // The end of every other save: payments added or deleted during the
  // editing of an order that was written without being closed are posted to
  // the terminal's open session (change taken off the cash first, the added
  // ones set to state 1, the deleted ones' movements removed) in one
  // transaction. On failure nothing of it is written, the payments stay
  // pending and unposted, the notice is shown and false returned. Run inside
  // the order's write (an operation scope already open) it joins that
  // transaction and leaves the pending list for its owner to empty
  // (PrepararControle) once the write commits. Without `distribuiTroco`
  // the payments are posted at the amounts typed: the change is settled by
  // a later save (the closing's, once its phase and discount are known).
  // With it, change still held by payments posted before (the closing's
  // own write posts them at the amounts typed) is given back too, also
  // when nothing is pending: their movements follow the amounts kept.
  bool LancaPendentes(bool distribuiTroco = true);

  // Deletes payments / their movements of the company by id (never text in SQL).
  void ApagaAcertos(const std::vector<int64_t>& ids);
  void ApagaCaixaMov(const std::vector<int64_t>& ids);

  // ---- Reversal ------------------------------------------------------------------
  // The order's payments as reversal records; false with `erro` when the open
  // session lacks the cash they need back.
  bool PossoCancelarPagamentosOS(int64_t osId, int32_t empresa, std::vector<TLancamentoFinanceiro>& lista,
                                 std::string& erro);
  // Reverses each listed payment in session `caixa`, stopping at the first
  // failure. The caller owns the transaction (see the cancellation).
  bool CancelarPagamentosOS(const std::vector<TLancamentoFinanceiro>& lista, int32_t caixa, std::string& erro);
  bool ProcessarCancelarPagamento(int32_t caixa, const TLancamentoFinanceiro& lancamento, std::string& erro);
  // Test seam: called before each payment is reversed (a throw or false
  // result makes that payment fail).
  std::function<bool(const TLancamentoFinanceiro&, std::string& erro)> AntesDeEstornar;

 private:
  void Regras();
  std::vector<int64_t> Adicionados() const;

  TdmOs_Simplificada& dm_;
  TFuncoes& f_;
  std::set<int64_t> adicionados_;
  std::set<int64_t> excluidos_;
  // Posted payments lowered by the last change distribution: id -> session.
  std::map<int64_t, int64_t> rebaixados_;
  // Payments this object posted, with the session of their movement: a row
  // posted by an earlier write of the editing is not read back with it.
  std::map<int64_t, int64_t> postados_;
};

// "1,2,3" of the ids (no trailing comma).
std::string ListaIds(const std::vector<int64_t>& ids);

}  // namespace packages::serviceorders
