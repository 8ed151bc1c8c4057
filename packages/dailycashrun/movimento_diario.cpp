/*
 * Drives the posting of closed till sessions and feeds the lists that show their payments. The
 * open sessions list, caixas_, is the source for both the check for an open till and the run
 * itself, so AbreCaixasNaoConciliados has to come first; without it there are no sessions to work
 * on. Reading goes through short transactions of its own, while GerarMovimento gives each session
 * one writing scope that holds its mark and all its postings. The interest and late charge kept in
 * jurosMora_ are handed to each GeradorMovimento.
 */
#include "packages/dailycashrun/movimento_diario.h"

#include <exception>

#include "packages/dailycashrun/linhas.h"
#include "packages/dailycashrun/movimento_sql.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::dailycashrun {

using platform::db::DataSet;
using platform::db::Decimal;
using platform::db::Transaction;

namespace {

constexpr char kCR[] = "\r";

// Runs `fn` in a read transaction of its own.
template <typename Fn>
void EmLeitura(TFuncoes& f, Fn&& fn) {
  // If fn throws, the commit is skipped and the exception goes on to the caller.
  Transaction t(*f.Conexao());
  fn(t);
  t.Commit();
}

}  // namespace

// The names and keys of the six payment lists are repeated in FechaListas, so a change here must
// be made there too.
MovimentoDiario::MovimentoDiario(TFuncoes& funcoes)
    : funcoes_(funcoes),
      caixas_("CAIXA", {"CAIX_ID", "CAIX_EMPR_ID"}),
      conveniados_("CAIXA_MOV", {"CAMV_ID"}),
      acertosOs_("ACERTOS", {"ACER_ID", "ACER_EMPR_ID"}),
      acertosCreceber_("ACERTOS_CONTAS_RECEBER", {"ACCR_ID", "ACCR_EMPR_ID"}),
      acertosPedidos_("ACERTOS_PEDIDO_FAT", {"ACPF_ID", "ACPF_EMPR_ID"}),
      acertosCpagar_("ACERTOS_CONTAS_PAGAR", {"ACPG_ID", "ACPG_EMPR_ID"}),
      acertosNfEntrada_("NF_ENTRADA_ACERTOS", {"NFAC_ID", "NFAC_EMPR_ID"}) {}

size_t MovimentoDiario::AbreCaixasNaoConciliados() {
  EmLeitura(funcoes_, [&](Transaction& t) { caixas_.Open(t, sql::kCaixasNaoConciliados, {{"empr_id", funcoes_.Emp_ID()}}); });
  return caixas_.RowCount();
}

// Gives nothing when the list is closed, the row is past its end or either half of the key is
// null.
std::optional<Sessao> MovimentoDiario::SessaoDaLinha(size_t linha) const {
  if (!caixas_.IsOpen() || linha >= caixas_.RowCount()) return std::nullopt;
  const platform::db::Value& id = caixas_.Get(linha, "CAIX_ID");
  const platform::db::Value& empresa = caixas_.Get(linha, "CAIX_EMPR_ID");
  if (id.IsNull() || empresa.IsNull()) return std::nullopt;
  return Sessao{static_cast<int32_t>(id.AsInteger()), static_cast<int32_t>(empresa.AsInteger())};
}

std::vector<Sessao> MovimentoDiario::Sessoes() const {
  std::vector<Sessao> sessoes;
  // Rows without a full key are left out, so a position in the result need not match the row
  // number in caixas_.
  for (size_t i = 0; caixas_.IsOpen() && i < caixas_.RowCount(); ++i) {
    if (auto s = SessaoDaLinha(i)) sessoes.push_back(*s);
  }
  return sessoes;
}

void MovimentoDiario::AbreListas(const Sessao& s) {
  const platform::db::Params sessao{{"CAIX_ID", s.id}, {"CAIX_EMPR_ID", s.empresa}};
  EmLeitura(funcoes_, [&](Transaction& t) {
    // This query names its company parameter CAIX_EMP_ID, so it cannot use the shared parameters
    // of the other five.
    conveniados_.Open(t, sql::kConveniados, {{"CAIX_ID", s.id}, {"CAIX_EMP_ID", s.empresa}});
    acertosOs_.Open(t, sql::kAcertosOrdemServico, sessao);
    acertosCreceber_.Open(t, sql::kAcertosContasReceber, sessao);
    acertosPedidos_.Open(t, sql::kAcertosPedidos, sessao);
    acertosCpagar_.Open(t, sql::kAcertosContasPagar, sessao);
    acertosNfEntrada_.Open(t, sql::kAcertosNfEntrada, sessao);
  });
}

// Fresh data sets take the place of the loaded ones, which drops their rows. caixas_ is not
// touched, so the sessions remain available.
void MovimentoDiario::FechaListas() {
  conveniados_ = DataSet("CAIXA_MOV", {"CAMV_ID"});
  acertosOs_ = DataSet("ACERTOS", {"ACER_ID", "ACER_EMPR_ID"});
  acertosCreceber_ = DataSet("ACERTOS_CONTAS_RECEBER", {"ACCR_ID", "ACCR_EMPR_ID"});
  acertosPedidos_ = DataSet("ACERTOS_PEDIDO_FAT", {"ACPF_ID", "ACPF_EMPR_ID"});
  acertosCpagar_ = DataSet("ACERTOS_CONTAS_PAGAR", {"ACPG_ID", "ACPG_EMPR_ID"});
  acertosNfEntrada_ = DataSet("NF_ENTRADA_ACERTOS", {"NFAC_ID", "NFAC_EMPR_ID"});
}

// One hit settles the answer: later sessions are no longer queried, but they still advance the
// progress, so passo always counts up to the last session. It receives 1 after the first session.
bool MovimentoDiario::VerificaCaixaAberto(const std::function<void(size_t)>& passo) {
  precisaCaixaAberto_ = false;
  const std::vector<Sessao> sessoes = Sessoes();
  try {
    EmLeitura(funcoes_, [&](Transaction& t) {
      size_t n = 0;
      for (const Sessao& s : sessoes) {
        if (n % 10 == 0 && funcoes_.ProcessarMensagens) funcoes_.ProcessarMensagens();
        const platform::db::Params sessao{{"CAIX_ID", s.id}, {"CAIX_EMPR_ID", s.empresa}};
        // Only the reversals the run makes count: reversed sales-order and
        // purchase-invoice payments. A service-order payment is reversed at
        // its order, which gives its cash back there; the run leaves it alone.
        if (!precisaCaixaAberto_) {
          for (const Linha& l : LeLinhas(t, sql::kAcertosPedidos, sessao)) {
            // The situation is tested first, so the further check is made only for reversed
            // payments. Origin 21 is the code GeraMovPedidos posts and reverses under, as 35 is
            // for purchase invoices below; the two must stay in step.
            if (l.Int0("ACPF_SITUACAO") == 999 &&
                PrecisaDeCaixaAberto(t, false, l.Int0("ACPF_ID"), l.Int0("ACPF_EMPR_ID"), 21)) {
              precisaCaixaAberto_ = true;
              break;
            }
          }
        }
        if (!precisaCaixaAberto_) {
          for (const Linha& l : LeLinhas(t, sql::kAcertosNfEntrada, sessao)) {
            if (l.Int0("NFAC_SITUACAO") == 999 &&
                PrecisaDeCaixaAberto(t, true, l.Int0("NFAC_ID"), l.Int0("NFAC_EMPR_ID"), 35)) {
              precisaCaixaAberto_ = true;
              break;
            }
          }
        }
        ++n;
        if (passo) passo(n);
      }
    });
  } catch (const std::exception&) {
    funcoes_.Alerta("Erro no processo de verificação dos acertos.", 0);
  }
  return precisaCaixaAberto_;
}

void MovimentoDiario::RetornaJuros() {
  try {
    EmLeitura(funcoes_, [&](Transaction& t) {
      std::vector<Linha> linhas =
          LeLinhas(t, "SELECT CSIS_JURO, CSIS_MORA FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = :EMPR",
                   {{"EMPR", funcoes_.Emp_ID()}});
      if (linhas.empty()) {
        // Without a configuration row the values are reset, so that those of an earlier reading do
        // not carry over.
        jurosMora_ = JurosMora{};
      } else {
        jurosMora_.juros = linhas[0].Dinheiro("CSIS_JURO");
        jurosMora_.mora = linhas[0].Dinheiro("CSIS_MORA");
      }
    });
  } catch (const std::exception& e) {
    funcoes_.Alerta(std::string("Erro no processo de atribuição dos valores monetários do titulo.") + kCR + "[" +
                        e.what() + "]",
                    1);
  }
}

// Posts session by session, each with its own commit, so an error ends the run but leaves the
// sessions already committed as posted and counted in conciliados. The result tells the endings
// apart: semCaixas for an empty list, erro with the message, completo when the loop went through
// every session.
ResultadoMovimento MovimentoDiario::GerarMovimento(const std::function<void(size_t)>& passo) {
  ResultadoMovimento r;
  TFuncoes& f = funcoes_;
  // One reading of the server clock dates every posting of the run.
  const platform::TDateTime agora = TFuncoes::DataServidor(*f.Conexao(), true);
  RetornaJuros();
  const std::vector<Sessao> sessoes = Sessoes();
  if (sessoes.empty()) {
    r.semCaixas = true;
    return r;
  }
  size_t n = 0;
  for (const Sessao& s : sessoes) {
    // Called before the work with a count from 0, unlike in VerificaCaixaAberto.
    if (passo) passo(n);
    ++n;
    bool postada = false;
    // A till that held the cash book has committed by the time the conflict
    // is reported: the session is posted again, on the balance it left.
    constexpr int kTentativas = 5;
    // The loop has no condition of its own and ends by break or return. Only an update conflict
    // repeats it: after attempts 1 to 4 the session starts over in a new scope, and a conflict on
    // attempt 5 is returned as the error.
    for (int tentativa = 1;; ++tentativa) {
      try {
        shared::OperationScope escopo(f);
        Transaction& t = escopo.Transaction();
        // The mark is taken first: a session another run already posted (or
        // one reopened meanwhile) is left alone, and a second run working on
        // the same session waits here.
        if (t.Execute("UPDATE CAIXA SET CAIX_CONCILIADO = 1\r\n"
                      "WHERE CAIX_ID = :ID AND CAIX_EMPR_ID = :EMPR AND CAIX_ESTADO = 0 AND CAIX_CONCILIADO = 0",
                      {{"ID", s.id}, {"EMPR", s.empresa}}) == 0) {
          // No row matched, so nothing is posted; postada stays false and the session is not
          // counted.
          break;
        }
        // Read anew on each attempt, because PostaReceber compares due dates with it to decide
        // whether a type 2 payment is settled at once. The date stamped on the postings remains
        // agora.
        const platform::TDateTime hoje = TFuncoes::DataServidor(*f.Conexao(), true);
        GeradorMovimento g(f, t, agora, hoje, jurosMora_);
        g.GeraMovContasAReceber(s);
        g.GeraMovOrdemServico(s);
        g.GeraMovPedidos(s);
        g.GeraMovContasAPagar(s);
        g.GeraMovNfEntrada(s);
        // Last on purpose of order: when there are deposits it locks cost centre 0 until the
        // commit, and from here nothing but the commit remains to be waited for.
        g.GerarMovConveniados(s);
        escopo.Commit();
        postada = true;
        break;
      } catch (const platform::db::DbError& e) {
        if (e.Kind() == platform::db::ErrorKind::kUpdateConflict && tentativa < kTentativas) continue;
        r.erro = e.what();
        return r;
      } catch (const std::exception& e) {
        r.erro = e.what();
        return r;
      }
    }
    if (!postada) continue;
    ++r.conciliados;
    // Counts posted sessions, not visited ones, so the notice comes after the 100th, 200th and so
    // on that were really committed.
    if (r.conciliados % 100 == 0) {
      f.MSGAguarde("Aguarde...", true);
      if (f.ProcessarMensagens) f.ProcessarMensagens();
      f.MSGAguarde("", false);
    }
  }
  r.completo = true;
  return r;
}

Decimal MovimentoDiario::SaldoCentroCusto(int32_t centro, bool& negativo) {
  Decimal saldo(0, 2);
  EmLeitura(funcoes_, [&](Transaction& t) {
    // The generator is built only to ask for the balance; no posting method runs, so both dates
    // are given as 0.
    GeradorMovimento g(funcoes_, t, 0, 0, jurosMora_);
    saldo = g.SaldoCentroCusto(centro, negativo);
  });
  return saldo;
}

// Returns whether the client has a financial record, not whether it has a cost centre. A record
// with a null cost centre gives true with centro at -1, so callers must look at both; with several
// records the first one read counts.
bool MovimentoDiario::NumeroCentroCusto(int32_t cliente, int32_t& centro) {
  bool achou = false;
  centro = -1;
  EmLeitura(funcoes_, [&](Transaction& t) {
    std::vector<Linha> linhas = LeLinhas(t,
                                         "select CLIENTE_FINANC.CLIF_CECU_ID\r\n"
                                         "FROM CLIENTE_FINANC\r\n"
                                         "WHERE CLIF_CLIE_ID = :CLIE\r\n"
                                         "AND CLIF_CLIE_EMPR_ID = :EMPR",
                                         {{"CLIE", cliente}, {"EMPR", funcoes_.Emp_ID()}});
    if (!linhas.empty()) {
      achou = true;
      centro = linhas[0].Int("CLIF_CECU_ID").value_or(-1);
    }
  });
  return achou;
}

}  // namespace packages::dailycashrun
