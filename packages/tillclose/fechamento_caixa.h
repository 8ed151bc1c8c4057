// FechamentoCaixa: closing this workstation's cash session (the data module
// and closing steps behind the form Tftillclose and the exported
// FecharCaixa). The summaries by account plan and by payment type feed the
// form; the closing gives the fund back to Omie (once: a deposit already
// recorded, or one Omie holds under the session's integration code, is never
// sent again), tells SaibWeb, and with Omie off writes one
// cash-book transfer per active cost centre with movements, all of them and
// the session's closing in one transaction: a failure leaves the session
// open and the cash book untouched, so a retry posts everything once.
// Two tills closing into one cost centre's cash book take turns: the second
// writes its entry on the balance the first one left.
// Plain class; UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packages/common/caixa_servicos.h"
#include "packages/common/funcoes.h"
#include "platform/db/data_set.h"

namespace packages::tillclose {

// One payment row of a cost centre in a session, as the transfer counts it.
struct PagamentoCentro {
  int32_t id = 0;              // payment type (GENERICA type 6 id); 99 supply or withdrawal
  std::string tipoPagamento;   // its description (the plan's for supplies, withdrawals, batches)
  int64_t valorCentavos = 0;
  platform::TDateTime vencimento = 0;  // day
  char tipo = ' ';             // A R G S P B N
  int32_t cheque = 0;          // 1: the cheque was cleared
};

// Told when this closing's deposit failed but another program (the
// transmitter's retry of an earlier try) gave the fund back meanwhile.
inline constexpr char kFundoDevolvidoPorOutroPrograma[] =
    "O saldo de abertura deste caixa foi devolvido ao Omie por outro programa (o transmissor) enquanto o caixa era "
    "fechado; ele não será enviado de novo.";

class FechamentoCaixa {
 public:
  FechamentoCaixa(TFuncoes& funcoes, ServicosCaixa servicos);

  TFuncoes& Funcoes() const { return funcoes_; }

  // This terminal's open session (TFuncoes::EstadoCaixa; item 0 empty: none).
  std::vector<std::string> CaixaAberto();

  // ---- Summaries -----------------------------------------------------------------
  // Opens both summaries of session (`caixa`, `caixaEmpresa`): by account plan
  // (ORIGEM, VALORTOTAL; plans totalling 0 are left out) and by payment type
  // (ID, TIPO_PAGTO, VALOR). Throws DbError.
  void AbreResumos(int32_t caixa, int32_t caixaEmpresa);
  platform::db::DataSet& ResumoCaixa() { return resumoCaixa_; }
  platform::db::DataSet& ResumoPag() { return resumoPag_; }
  // Sum of VALOR over the payment-type summary.
  double SomaResumoPag() const;

  // ---- Counting ------------------------------------------------------------------
  // The payments of cost centre `centro` in the session.
  std::vector<PagamentoCentro> PagamentosCentro(platform::db::Transaction& t, int32_t caixa, int32_t centro);
  // What the cash book receives of them on day `hoje`, in cents.
  static int64_t TotalCentro(const std::vector<PagamentoCentro>& pagamentos, platform::TDateTime hoje);

  // ---- Closing -------------------------------------------------------------------
  // Closes the session `caixaAberto` names, whose opening fund is `valor`.
  // False with the reason in `mensagem`; true with a notice there when the
  // Omie deposit is pending or SaibWeb was not told. Never throws.
  bool FecharCaixa(const std::vector<std::string>& caixaAberto, double valor, std::string& mensagem);
  // The closing as outside programs ask for it: the terminal's session with
  // its own opening value; `mensagem` only tells why it failed.
  bool FecharCaixaExterno(std::string& mensagem);

  bool GetSaibWebAtivo();
  int32_t GetIdTerminal() { return IdTerminal(funcoes_); }
  // Records the Omie outcome of session `caixa` (1 pending, 2 deposited) in
  // its own short transaction; `erro` tells when it could not.
  void SetStatusOmieCaixa(int32_t caixa, int status, std::string& erro);

 private:
  // True when session `caixa` is marked as having its fund given back (2).
  bool FundoDevolvido(int32_t caixa);
  // `emDuvida`: Omie holds a movement under the session's code that is not
  // known to be its deposit; `erro` then says what to check.
  bool DepositoCaixinhaOmie(int32_t caixa, int32_t terminal, double valor, std::string& erro, bool& emDuvida);
  bool FecharCaixaSaibWeb(const std::string& caixa);
  // Cash-book transfer of every active cost centre and the closing itself,
  // in the caller's transaction. False when the session was no longer open.
  bool TransfereEFecha(int32_t caixa, int32_t caixaEmpresa, bool omie);

  TFuncoes& funcoes_;
  ServicosCaixa servicos_;
  shared::saibweb::TSaibWebConfig config_;
  platform::db::DataSet resumoCaixa_;
  platform::db::DataSet resumoPag_;
};

}  // namespace packages::tillclose
