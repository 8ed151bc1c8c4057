// GeradorMovimento: the postings of one closed cash session, written straight
// into the caller's transaction (the session's unit of work): receivables
// from service-order, receivable and sales-order payments, payables from
// payable and purchase-invoice payments, each with its history and, when the
// payment counts as paid at once, its settlement; cash-book rows for the
// deposits into customers' current accounts; and the cancellation of the
// titles of reversed sales-order and purchase-invoice payments, giving back
// in this workstation's open session the cash their settlements took in.
// Every failure raises, so the owner rolls the whole session back: a session
// is posted completely or not at all. One object per session; UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "packages/common/funcoes.h"
#include "platform/core/date_time.h"
#include "platform/db/decimal.h"
#include "platform/db/transaction.h"

namespace packages::dailycashrun {

// A cash session (CAIX_ID, CAIX_EMPR_ID).
struct Sessao {
  int32_t id = 0;
  int32_t empresa = 0;
};

// The interest and fine values copied into every title the run creates.
struct JurosMora {
  platform::db::Decimal juros{0, 2};
  platform::db::Decimal mora{0, 2};
};

// Kinds of title history (GENERICA type 12).
inline constexpr int kMovEmissao = 1001;
inline constexpr int kMovQuitado = 1005;
inline constexpr int kMovCancelado = 1006;
inline constexpr int kMovEstornado = 1007;
inline constexpr int kMovChequeCompensado = 1010;

// Runs one write of the run; a row the database refuses is reported with
// what was being written ("Erro ao gravar contas a pagar.") and the engine's
// reason in brackets, and the session's postings go back.
void GravaNomeando(const char* oque, const std::function<void()>& escreve);

class GeradorMovimento {
 public:
  // `agora`: the run's server time, the postings' date; `hoje`: the server
  // time the "paid at once" test compares due dates with.
  GeradorMovimento(TFuncoes& funcoes, platform::db::Transaction& t, platform::TDateTime agora,
                   platform::TDateTime hoje, JurosMora jurosMora);

  // ---- Receivable side -------------------------------------------------------------
  void GeraMovContasAReceber(const Sessao& sessao);
  void GeraMovOrdemServico(const Sessao& sessao);
  void GeraMovPedidos(const Sessao& sessao);
  void GerarMovConveniados(const Sessao& sessao);
  // ---- Payable side ---------------------------------------------------------------
  void GeraMovContasAPagar(const Sessao& sessao);
  void GeraMovNfEntrada(const Sessao& sessao);

  // Cancels the titles that payment (`id`, `empresa`) of origin type
  // `origem` generated and, recursively, those generated from their
  // settlements; cash settlements (types 1 and 2 not marked 999) are given
  // back in this workstation's open session under plan code `plano`.
  // Throws when cash must be given back and no session is open here.
  void TrataEstornoContasAReceber(int32_t id, int32_t empresa, int origem, const std::string& plano,
                                  std::optional<int32_t> usuario);
  void TrataEstornoContasAPagar(int32_t id, int32_t empresa, int origem, const std::string& plano,
                                std::optional<int32_t> usuario);

  // The newest cash-book balance of cost centre `centro` of the company (0
  // without rows) and whether the centre may go negative.
  platform::db::Decimal SaldoCentroCusto(int32_t centro, bool& negativo);

 private:
  struct PagamentoReceber;
  struct PagamentoPagar;
  void PostaReceber(const PagamentoReceber& p);
  void PostaPagar(const PagamentoPagar& p);
  void InsereMovCReceber(int32_t titulo, const platform::db::Decimal& valor, int tipo, std::optional<int32_t> usuario);
  void InsereMovCPagar(int32_t titulo, const platform::db::Decimal& valor, int tipo, std::optional<int32_t> usuario);
  void TrataEstorno(bool pagar, int32_t id, int32_t empresa, int origem, const std::string& plano,
                    std::optional<int32_t> usuario);
  // Items 0 and 1 of this workstation's open session, read once.
  const Sessao& CaixaAberto();
  // Next key of `tabela` (one of the run's fixed table names) in the company.
  int32_t Sequencia(const char* tabela);
  // PLCT_ID of plan code `codigo` in cost centre 0, or none.
  std::optional<int32_t> Plano(const std::string& codigo);

  TFuncoes& f_;
  platform::db::Transaction& t_;
  platform::TDateTime agora_;
  platform::TDateTime hoje_;
  JurosMora jurosMora_;
  int32_t empresa_;
  int32_t usuario_;
  std::optional<Sessao> caixaAberto_;
  std::set<std::string> sequenciasProntas_;
  // Chains already reversed in this session: (payable side, origin, id, company).
  std::set<std::tuple<bool, int, int32_t, int32_t>> estornados_;
};

// True when reversing the titles of payment (`id`, `empresa`) of origin
// `origem` will give cash back (a settlement of type 1 or 2 not marked 999
// somewhere in the chain), which needs an open session on this workstation.
// Reads only.
bool PrecisaDeCaixaAberto(platform::db::Transaction& t, bool pagar, int32_t id, int32_t empresa, int origem);

}  // namespace packages::dailycashrun
