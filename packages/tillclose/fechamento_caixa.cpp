/*
 * Closes a till session. FecharCaixa returns the opening fund to Omie when that is active, tells
 * the saibWeb service when configured, and then has TransfereEFecha post cost centre totals to the
 * cash book and close the session in one transaction. Those postings are made only when Omie is
 * inactive. The outside calls come before the transaction and are not repeated when it is retried.
 * Sums are kept in whole cents and converted to Decimal or double only when handed on. AbreResumos
 * must run before SomaResumoPag, which reads the rows it loaded.
 */
#include "packages/tillclose/fechamento_caixa.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>

#include "packages/tillclose/fechamento_sql.h"
#include "platform/db/display_format.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/aguarde.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::tillclose {

namespace {

using platform::db::Decimal;
using platform::db::Statement;
using platform::db::Transaction;

// Separates the parts of messages shown to the operator; two in a row leave an empty line.
constexpr char kCR[] = "\r";

// Accepts a decimal number only if it takes up the whole text: "12" gives 12, while "12a" and an
// empty text give no value.
std::optional<int32_t> Inteiro(const std::string& texto) {
  char* fim = nullptr;
  long v = std::strtol(texto.c_str(), &fim, 10);
  if (texto.empty() || fim == nullptr || *fim != '\0') return std::nullopt;
  return static_cast<int32_t>(v);
}

// A null amount counts as zero; 12.5 is rescaled to two places and gives 1250.
int64_t Centavos(const std::optional<Decimal>& d) {
  if (!d) return 0;
  return d->Rescale(2).Units();
}

// An amount in cents, read as a number, never through its display text
// (whose decimal comma would cut the cents off); 0 for null or text.
int64_t Centavos(const platform::db::Value& v) {
  using Kind = platform::db::Value::Kind;
  switch (v.GetKind()) {
    case Kind::kInteger: return v.AsInteger() * 100;
    case Kind::kDecimal: return v.AsDecimal().Rescale(2).Units();
    // Rounding is needed because a double may fall just below the cent: 0.29 * 100 is slightly
    // under 29, and a plain cast would give 28.
    case Kind::kDouble: return std::llround(v.AsDouble() * 100);
    default: return 0;
  }
}

// Removes blanks at both ends and keeps those inside; a text of blanks alone gives an empty one.
std::string Aparado(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

}  // namespace

FechamentoCaixa::FechamentoCaixa(TFuncoes& funcoes, ServicosCaixa servicos)
    : funcoes_(funcoes),
      servicos_(servicos),
      resumoCaixa_("CAIXA_MOV", {"ORIGEM"}),
      resumoPag_("CAIXA_MOV", {"ID"}) {}

// The fields are used by position further down: 0 is the session, 1 its company and 3 the amount
// to give back.
std::vector<std::string> FechamentoCaixa::CaixaAberto() {
  return funcoes_.EstadoCaixa(funcoes_.MacAddress(), funcoes_.Emp_ID());
}

void FechamentoCaixa::AbreResumos(int32_t caixa, int32_t caixaEmpresa) {
  // Both summaries are opened in the same transaction.
  funcoes_.EmTransacao([&](Transaction& t) {
    resumoCaixa_.Open(t, sql::kResumoCaixa,
                      {{"SESS_EMPR", caixaEmpresa}, {"SESS_ID", caixa}, {"EMPRESA", funcoes_.Emp_ID()}});
    resumoPag_.Open(t, sql::ResumoPag(), {{"CAIX_ID", caixa}, {"CAIX_EMPR_ID", caixaEmpresa}});
  });
  // A plan whose movements cancel out has nothing to show.
  resumoCaixa_.SetFilter([](const platform::db::FieldLookup& linha) {
    const platform::db::Value* v = linha("VALORTOTAL");
    return v != nullptr && Centavos(*v) != 0;
  });
}

double FechamentoCaixa::SomaResumoPag() const {
  int64_t centavos = 0;
  // Adding cents as integers keeps the total exact; adding doubles could drift by a fraction with
  // each row.
  for (size_t i = 0; i < resumoPag_.RowCount(); ++i) centavos += Centavos(resumoPag_.Get(i, "VALOR"));
  return static_cast<double>(centavos) / 100.0;
}

// Reads the payments of one session in one cost centre inside the caller's transaction. Columns
// are taken by position, so the column order of the SQL and the indexes here must change together.
std::vector<PagamentoCentro> FechamentoCaixa::PagamentosCentro(Transaction& t, int32_t caixa, int32_t centro) {
  std::vector<PagamentoCentro> pagamentos;
  Statement s(t, sql::PagamentosCentro());
  s.Set("EMPRESA", funcoes_.Emp_ID());
  s.Set("CAIXA", caixa);
  s.Set("CECU", centro);
  s.Execute();
  while (s.Fetch()) {
    PagamentoCentro p;
    p.id = s.GetInt(0).value_or(0);
    p.tipoPagamento = s.GetText(2).value_or("");
    p.valorCentavos = Centavos(s.GetDecimal(3));
    // A missing due date becomes 0, a day long past, which makes TotalCentro treat the payment as
    // already due.
    p.vencimento = s.GetDateTime(4).value_or(0);
    const std::string tipo = s.GetText(5).value_or(" ");
    // Only the first character is kept, and a null or empty text becomes a blank, so tipo[0] is
    // not read from an empty string.
    p.tipo = tipo.empty() ? ' ' : tipo[0];
    p.cheque = s.GetInt(6).value_or(0);
    pagamentos.push_back(std::move(p));
  }
  return pagamentos;
}

// Adds up what a cost centre passes to the cash book, in cents. The branches are tried in order
// and each payment counts once at most; one that matches no branch is left out. Payments of 10000
// with id 1 and 2500 marked SANGRIA give 7500.
int64_t FechamentoCaixa::TotalCentro(const std::vector<PagamentoCentro>& pagamentos, platform::TDateTime hoje) {
  int64_t total = 0;
  for (const PagamentoCentro& p : pagamentos) {
    if (Aparado(p.tipoPagamento) == "SANGRIA") {
      // The absolute value makes a withdrawal reduce the total whether it was stored as 2500 or
      // -2500.
      total -= std::llabs(p.valorCentavos);
    } else if (p.id == 1 || p.id == 12 || p.id == 13) {
      total += p.valorCentavos;
    } else if (p.id == 2 && (std::floor(hoje) >= std::floor(p.vencimento) || p.cheque == 1)) {
      total += p.valorCentavos;
    } else if (p.id == 99) {
      total += p.valorCentavos;
    } else if (p.tipo == 'R' && p.valorCentavos > 0 && (p.id == 1 || p.id == 2)) {
      total += p.valorCentavos;
    }
  }
  return total;
}

// Loads the configuration into config_ and passes it to the service even when inactive.
// FecharCaixa reads config_ right after this call, so the call has to come first.
bool FechamentoCaixa::GetSaibWebAtivo() {
  const bool ativo = LeConfigSaibWeb(funcoes_, config_);
  if (servicos_.saibWeb != nullptr) servicos_.saibWeb->SetConfig(config_);
  return ativo;
}

// An inactive, absent or offline service and an exception all end as false, so the caller can turn
// them into a notice and carry on closing.
bool FechamentoCaixa::FecharCaixaSaibWeb(const std::string& caixa) {
  try {
    if (!GetSaibWebAtivo() || servicos_.saibWeb == nullptr) return false;
    return servicos_.saibWeb->Online() && servicos_.saibWeb->FecharCaixa(caixa);
  } catch (...) {
    return false;
  }
}

// Writes to erro only when the update fails, so callers clear it beforehand to tell success from
// failure.
void FechamentoCaixa::SetStatusOmieCaixa(int32_t caixa, int status, std::string& erro) {
  std::string falha;
  // Pending (1) never replaces deposited (2): the transmitter's retry of an
  // earlier try may have given the fund back while this try failed.
  if (!funcoes_.ExecuteSQL(status == 2 ? "UPDATE CAIXA SET CAIX_OMIE_STATUS_ID = :STATUS\r\n"
                                         "WHERE CAIX_ID = :ID AND CAIX_EMPR_ID = :EMPR"
                                       : "UPDATE CAIXA SET CAIX_OMIE_STATUS_ID = :STATUS\r\n"
                                         "WHERE CAIX_ID = :ID AND CAIX_EMPR_ID = :EMPR\r\n"
                                         "AND COALESCE(CAIX_OMIE_STATUS_ID, 0) <> 2",
                           {{"STATUS", status}, {"ID", caixa}, {"EMPR", funcoes_.Emp_ID()}}, falha)) {
    erro = (status == 1 ? std::string("Não foi possível informar que foi feito um Saque no Omie para a abertura do caixa.")
                        : std::string("Não foi possível informar que foi feito uma Sangria neste PDV para o Omie "
                                      "durante o fechamento de caixa.")) +
           kCR + kCR + falha;
  }
}

bool FechamentoCaixa::FundoDevolvido(int32_t caixa) {
  std::vector<std::string> linhas;
  std::string erro;
  funcoes_.SelectSQL("SELECT COALESCE(CAIX_OMIE_STATUS_ID, 0) FROM CAIXA WHERE CAIX_ID = :ID AND CAIX_EMPR_ID = :EMPR",
                     {{"ID", caixa}, {"EMPR", funcoes_.Emp_ID()}}, linhas, erro, ";");
  // Without a row the fund counts as not given back.
  return !linhas.empty() && TFuncoes::Buscar_Coluna(linhas[0], 1) == "2";
}

// Sends the opening fund back and records the outcome as status 2 (deposited) or 1 (pending). It
// returns true if the fund is known to be back, even when erro holds a notice; emDuvida tells the
// caller that erro must be kept and shown.
bool FechamentoCaixa::DepositoCaixinhaOmie(int32_t caixa, int32_t terminal, double valor, std::string& erro,
                                           bool& emDuvida) {
  erro.clear();
  emDuvida = false;
  bool depositou = false;
  if (servicos_.omie == nullptr) {
    erro = "O Omie não está disponível neste terminal.";
  } else {
    const std::string texto = "Lançamento referente à Sangria de Fechamento do Caixa Nº " + std::to_string(caixa) +
                              " no PDV " + std::to_string(terminal);
    // Marked with its integration code before it leaves, and looked up in
    // Omie before it leaves again: a closing repeated after a deposit whose
    // answer was lost, or the transmitter's retry, never deposits twice.
    servicos_.omie->SetBplAtiva(funcoes_.BplAtiva());
    depositou = servicos_.omie->DevolveFundo(caixa, texto, valor, erro, &emDuvida);
  }
  // A movement in doubt is the operator's to check: its words stay.
  const std::string duvida = emDuvida ? erro : std::string();
  // Cleared so that the text found after the status update comes from that update alone; the words
  // of a doubtful movement are already saved in duvida.
  erro.clear();
  // The outcome is recorded even after a failed deposit, since the pending status is what marks
  // the fund as still owed.
  SetStatusOmieCaixa(caixa, TFuncoes::Se(depositou, 2, 1), erro);
  if (depositou && !erro.empty()) {
    erro += std::string(kCR) + kCR + "O Omie já recebeu a devolução de R$ " +
            platform::db::FormatDisplay(platform::db::Value(valor), ",0.00") + " do caixa Nº " +
            std::to_string(caixa) + "; ela não será enviada de novo.";
  } else if (!depositou && erro.empty() && FundoDevolvido(caixa)) {
    // Deposited meanwhile by another program: the closing says so instead
    // of promising a deposit that will never be needed.
    depositou = true;
    erro = kFundoDevolvidoPorOutroPrograma;
  }
  // The doubt comes first, followed by any notice about the status, with an empty line between
  // them.
  if (!duvida.empty()) erro = duvida + (erro.empty() ? std::string() : std::string(kCR) + kCR + erro);
  return depositou;
}

// Does the database part of the closing. It returns false if the session is not open or FechaCaixa
// refuses, and in both cases leaves before Commit; database errors travel up to the retry loop in
// FecharCaixa.
bool FechamentoCaixa::TransfereEFecha(int32_t caixa, int32_t caixaEmpresa, bool omie) {
  TFuncoes& f = funcoes_;
  const int32_t empresa = f.Emp_ID();
  shared::OperationScope escopo(f);
  Transaction& t = escopo.Transaction();
  // Takes the session row first: a second closing of the same session waits
  // here and then finds it closed, so nothing is transferred twice.
  if (t.Execute("UPDATE CAIXA SET CAIX_ESTADO = CAIX_ESTADO WHERE CAIX_ID = :ID AND CAIX_EMPR_ID = :EMPR"
                " AND CAIX_ESTADO = 1",
                {{"ID", caixa}, {"EMPR", caixaEmpresa}}) == 0) {
    // No row matched, so the session is already closed or does not exist for that company.
    return false;
  }
  // One reading of the server clock serves the whole closing.
  const platform::TDateTime agora = TFuncoes::DataServidor(*f.Conexao(), true);
  const platform::TDateTime hoje = std::floor(agora);
  if (!omie) {
    // The centres are read into a list first, and their statement ends before the loop runs others
    // in the same transaction.
    std::vector<int32_t> centros;
    {
      Statement s(t,
                  "SELECT\r\n      CECU_ID,\r\n      CECU_DESCRICAO\r\nFROM  CENTRO_CUSTO\r\n"
                  "WHERE CECU_EMPR_ID = :EMPRESA\r\nAND   CECU_ATIVO   = 1\r\nORDER BY CECU_ID");
      s.Set("EMPRESA", empresa);
      s.Execute();
      while (s.Fetch()) centros.push_back(s.GetInt(0).value_or(0));
    }
    for (int32_t centro : centros) {
      std::vector<PagamentoCentro> pagamentos = PagamentosCentro(t, caixa, centro);
      // A centre without payments gets no entry and is not locked. One whose payments add up to
      // zero still gets an entry.
      if (pagamentos.empty()) continue;
      const int64_t total = TotalCentro(pagamentos, hoje);
      // The cost centre is held until this closing commits: another till
      // closing into the same cash book waits here and then reads the balance
      // this entry leaves, so the running balance never skips an entry.
      {
        Statement s(t, "SELECT CECU_ID FROM CENTRO_CUSTO WHERE CECU_ID = :CECU_ID AND CECU_EMPR_ID = :EMPR_ID WITH LOCK");
        s.Set("CECU_ID", centro);
        s.Set("EMPR_ID", empresa);
        s.Execute();
        // The lock is taken as the row is fetched, so the empty loop is needed even though its
        // value is not used. It must come before the balance is read.
        while (s.Fetch()) {
        }
      }
      // Stays at zero when the centre has no earlier entry, so the first entry's balance equals
      // its own amount.
      int64_t saldoAnterior = 0;
      {
        Statement s(t,
                    "SELECT FIRST 1\r\n       LCAI_SALDO\r\nFROM   LIVRO_CAIXA\r\nWHERE  LCAI_EMPR_ID           = :EMPR_ID\r\n"
                    "AND    LCAI_PLCT_CECU_ID      = :CECU_ID\r\nAND    LCAI_PLCT_CECU_EMPR_ID = :EMPR_ID\r\n"
                    "ORDER BY LCAI_ID DESC");
        s.Set("EMPR_ID", empresa);
        s.Set("CECU_ID", centro);
        s.Execute();
        if (s.Fetch()) saldoAnterior = Centavos(s.GetDecimal(0));
      }
      LivroCaixaMov l;
      l.id = static_cast<int32_t>(f.ObterSequenciaId("LIVRO_CAIXA", std::to_string(empresa)));
      l.empresa = empresa;
      // If the account found for this centre is not a whole number, planoId is left without a
      // value.
      l.planoId = Inteiro(f.RetornaPlanoContas("10002", std::to_string(centro)));
      l.planoEmpresa = empresa;
      l.planoCentroCusto = centro;
      l.planoCentroCustoEmpresa = empresa;
      l.origemEmpresa = 0;
      l.origemTipo = 10;
      l.origemId = 1;
      // Together these two fields tie the entry to the session being closed.
      l.campo1 = caixa;
      l.campo2 = caixaEmpresa;
      l.campo3 = 0;
      l.lancamento = agora;
      l.valor = Decimal::FromDouble(static_cast<double>(total) / 100.0, 2);
      // The running balance is added in cents before conversion: 10000 before and a total of -2500
      // give 75.00.
      l.saldo = Decimal::FromDouble(static_cast<double>(saldoAnterior + total) / 100.0, 2);
      l.cadastro = agora;
      l.usuario = f.Usr_ID();
      f.MovimentoLivroCaixa(1, l, "");
    }
  }
  // The entries above and the closed state are committed together, so a refusal here must return
  // before Commit.
  if (!f.FechaCaixa(1, agora, caixa, caixaEmpresa, 0)) return false;
  escopo.Commit();
  return true;
}

// Runs the whole closing for the session in caixaAberto. The bool tells whether the till was
// closed, and mensagem may hold a notice even when it is true, so callers should not take a filled
// message for a failure. Exceptions are turned into messages and do not leave this method.
bool FechamentoCaixa::FecharCaixa(const std::vector<std::string>& caixaAberto, double valor, std::string& mensagem) {
  mensagem.clear();
  try {
    shared::Aguarde aguarde(funcoes_, {}, true);
    TFuncoes& f = funcoes_;
    const std::optional<int32_t> caixa = caixaAberto.empty() ? std::nullopt : Inteiro(caixaAberto[0]);
    const std::optional<int32_t> caixaEmpresa = caixaAberto.size() < 2 ? std::nullopt : Inteiro(caixaAberto[1]);
    if (!caixa || !caixaEmpresa) {
      mensagem = "Não existe um caixa aberto !";
      return false;
    }
    // Read once, so the deposit below and the choice to skip the cash book in TransfereEFecha rest
    // on the same answer.
    const bool omie = f.GetAtivoOmie();

    if (valor > 0 && omie) {
      // A fund already given back (status 2) is never deposited again.
      std::vector<std::string> linhas;
      std::string erro;
      f.SelectSQL("SELECT COALESCE(CAIX_OMIE_STATUS_ID, 0) FROM CAIXA WHERE CAIX_ID = :ID AND CAIX_EMPR_ID = :EMPR",
                  {{"ID", *caixa}, {"EMPR", *caixaEmpresa}}, linhas, erro, ";");
      const bool jaDepositado = !linhas.empty() && TFuncoes::Buscar_Coluna(linhas[0], 1) == "2";
      bool emDuvida = false;
      // The promise to send later replaces the message only when the deposit failed without doubt.
      // A doubtful one keeps its own words, because the operator has to check it.
      if (!jaDepositado && !DepositoCaixinhaOmie(*caixa, GetIdTerminal(), valor, mensagem, emDuvida) &&
          !emDuvida) {
        mensagem = "A devolução do saldo de abertura será enviada para o Omie assim que o acesso for restabelecido.";
      }
    }

    try {
      if (GetSaibWebAtivo() && config_.sincronizaCaixa == 1) {
        f.MSGAguarde("Fechando caixa no SAIB...", true, true);
        // A refusal by the service only adds a notice; the till is still closed locally.
        if (!FecharCaixaSaibWeb(std::to_string(*caixa))) {
          // Kept next to an Omie notice: both reach the operator.
          const std::string aviso = "Não foi possível fechar o caixa no saib.";
          mensagem = mensagem.empty() ? aviso : mensagem + kCR + kCR + aviso;
        }
      }
    } catch (const std::exception&) {
      // FecharCaixaSaibWeb swallows its own exceptions, so this one comes from reading the
      // configuration or showing the wait message, and it stops the closing before the transfer.
      mensagem = "Não foi possível fechar o caixa no saib.";
      return false;
    }

    // A till that held a cost centre of this closing has committed its own
    // closing by the time the conflict is reported: the transfer is done
    // again, in a new transaction, on the balance that till left.
    constexpr int kTentativas = 5;
    // Only TransfereEFecha is repeated, so a retry neither deposits the fund again nor calls the
    // service again.
    for (int tentativa = 1;; ++tentativa) {
      try {
        if (!TransfereEFecha(*caixa, *caixaEmpresa, omie)) {
          mensagem = "Não foi possível fechar o caixa!";
          return false;
        }
        return true;
      } catch (const platform::db::DbError& e) {
        // Attempts 1 to 4 start over on an update conflict; a conflict on the fifth, like other
        // database errors at once, is reported.
        if (e.Kind() == platform::db::ErrorKind::kUpdateConflict && tentativa < kTentativas) continue;
        mensagem = std::string("Erro no processo de fechamento do caixa.") + e.what();
        return false;
      } catch (const std::exception& e) {
        mensagem = std::string("Erro no processo de fechamento do caixa.") + e.what();
        return false;
      }
    }
  } catch (const std::exception& e) {
    mensagem = std::string("Erro no processo de fechamento do caixa.") + e.what();
    return false;
  } catch (...) {
    mensagem = "Erro no processo de fechamento do caixa.";
    return false;
  }
}

// Closes whichever session is open at this terminal, without the caller having to know it. The
// message is filled only on failure, so notices from a successful closing are not passed on.
bool FechamentoCaixa::FecharCaixaExterno(std::string& mensagem) {
  mensagem.clear();
  try {
    std::vector<std::string> caixa = CaixaAberto();
    if (caixa.empty() || caixa[0].empty()) {
      mensagem = "Não existe um caixa aberto !";
      return false;
    }
    // With fewer than four fields the amount is 0, and FecharCaixa then skips the deposit.
    const double valor = caixa.size() > 3 ? TFuncoes::ConverteStrToFloat(caixa[3]) : 0;
    std::string texto;
    const bool fechado = FecharCaixa(caixa, valor, texto);
    if (!fechado) mensagem = texto;
    return fechado;
  } catch (const std::exception& e) {
    mensagem = std::string("Erro no processo de fechamento do caixa.") + e.what();
    return false;
  }
}

}  // namespace packages::tillclose
