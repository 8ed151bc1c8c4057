/*
 * Opens a till session: it runs the checks, tells the outside services, and then writes the
 * session, its opening fund and the cash-book entry in one transaction. AbrirCaixaExterno does the
 * checks on balance and existing session and ends in AbrirCaixa, which draws the session number,
 * registers it with SaibWeb, withdraws the fund from Omie and calls Grava, repeating only Grava on
 * an update conflict. Outside steps come before the database, so a failed write after a withdrawal
 * goes through DevolveSuprimentoOmie. With Omie active the local cash book gets no entry. Failures
 * reach the caller as false with a message, or are shown through Alerta by the query methods.
 */
#include "packages/tillopen/abertura_caixa.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/aguarde.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::tillopen {

namespace {

using platform::db::Decimal;
using platform::db::Statement;
using platform::db::Timestamp;
using platform::db::Transaction;

// Line break inside operator messages; two in a row leave a blank line.
constexpr char kCR[] = "\r";

// Accepts a text only if all of it is a number that fits 32 bits: "12" gives 12, while "12a" stops
// at position 2 of 3 and gives nullopt. Empty text makes stol throw, which also ends as nullopt.
// The range test is needed because long can be wider than int32_t.
std::optional<int32_t> Inteiro(const std::string& texto) {
  try {
    size_t fim = 0;
    long v = std::stol(texto, &fim);
    if (fim != texto.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

// Either service pointer may be null on a terminal without that integration, so each use below
// tests it first.
AberturaCaixa::AberturaCaixa(TFuncoes& funcoes, ServicosCaixa servicos) : funcoes_(funcoes), servicos_(servicos) {}

std::string AberturaCaixa::NomeComputador() {
  // Zeroed, and gethostname is offered one byte less, so a name that fills the buffer is still
  // terminated.
  char nome[256] = {};
  if (gethostname(nome, sizeof nome - 1) != 0) return {};
  std::string s(nome);
  // Cut to 50 bytes, not characters, before it goes into CAIX_NOME_PC_ABERTURA. A failed lookup
  // above gives an empty name instead of stopping the opening.
  return s.size() > 50 ? s.substr(0, 50) : s;
}

// The name is for display only: a failed query or an unknown user gives an empty string and no
// alert. Column 1 is the second one selected, as columns count from 0.
std::string AberturaCaixa::NomeUsuario() {
  std::string nome;
  try {
    funcoes_.EmTransacao([&](Transaction& t) {
      Statement s(t, "SELECT USER_ID, USER_NOME_COMPLETO FROM USUARIO WHERE USER_ID = :P1");
      s.Set("P1", funcoes_.Usr_ID());
      s.Execute();
      if (s.Fetch()) nome = s.GetText(1).value_or("");
    });
  } catch (const std::exception&) {
  }
  return nome;
}

int32_t AberturaCaixa::GetIdTerminal() { return IdTerminal(funcoes_); }

// A return of 0 is ambiguous, so callers must look at erro to tell an empty account from a
// failure. It is not cleared here; RetornaValorSaldoUltimoLivroCaixa does that first.
double AberturaCaixa::SaldoCaixinhaOmie(std::string& erro) {
  if (servicos_.omie == nullptr) {
    erro = "O Omie não está disponível neste terminal.";
    return 0;
  }
  servicos_.omie->SetBplAtiva(funcoes_.BplAtiva());
  return servicos_.omie->Saldo(erro);
}

// Gives the balance the fund has to fit in. With a fund above zero and Omie active it is the Omie
// balance; otherwise it is LCAI_SALDO of the newest entry of cost centre 0, so opening with 0,00
// never waits on Omie. An empty book counts as 0. A database failure is shown by Alerta and
// returns 0 with erro still empty, since erro speaks only for Omie.
double AberturaCaixa::RetornaValorSaldoUltimoLivroCaixa(double valor, std::string& erro) {
  erro.clear();
  if (valor > 0 && OmieAtivo()) return SaldoCaixinhaOmie(erro);
  double saldo = 0;
  try {
    funcoes_.EmTransacao([&](Transaction& t) {
      Statement s(t,
                  "SELECT FIRST 1\r\n"
                  "       LCAI_SALDO\r\n"
                  "FROM   LIVRO_CAIXA\r\n"
                  "WHERE  LCAI_EMPR_ID           = :EMPRESA\r\n"
                  "AND    LCAI_PLCT_CECU_ID      = 0 \r\n"
                  "AND    LCAI_PLCT_CECU_EMPR_ID = :EMPRESA\r\n"
                  "ORDER BY LCAI_ID DESC");
      s.Set("EMPRESA", funcoes_.Emp_ID());
      s.Execute();
      if (s.Fetch()) saldo = s.GetDouble(0).value_or(0);
    });
  } catch (const std::exception&) {
    funcoes_.Alerta("Erro ao verificar saldo do ultimo livro caixa!", 0);
    return 0;
  }
  return saldo;
}

// The permission belongs to the local cost centre 0, so it is not consulted while Omie holds the
// money. A failed query counts as "not allowed", the stricter answer.
bool AberturaCaixa::PermiteValorNegativoCentroDeCusto() {
  if (OmieAtivo()) return false;
  bool permite = false;
  try {
    funcoes_.EmTransacao([&](Transaction& t) {
      Statement s(t,
                  "SELECT CECU_ID\r\nFROM CENTRO_CUSTO\r\nWHERE CECU_ID = 0\r\nAND CECU_EMPR_ID = :EMPRESA\r\n"
                  "AND CECU_SALDO_NEGATIVO = 1");
      s.Set("EMPRESA", funcoes_.Emp_ID());
      s.Execute();
      // The condition is in the WHERE clause, so the mere existence of a row is the answer.
      permite = s.Fetch();
    });
  } catch (const std::exception&) {
    funcoes_.Alerta("Erro ao verificar flag valor negativo centro de custo!", 0);
    return false;
  }
  return permite;
}

// Reads the configuration again on each call and passes it to the client, so a changed address or
// token takes effect without a restart. config_ is refreshed even when the answer is false.
bool AberturaCaixa::GetSaibWebAtivo() {
  const bool ativo = LeConfigSaibWeb(funcoes_, config_);
  if (servicos_.saibWeb != nullptr) servicos_.saibWeb->SetConfig(config_);
  return ativo;
}

// Inactive, no client, offline, refused and any exception all come back as false; the caller has
// one message for them all. GetSaibWebAtivo is evaluated first because it hands the client the
// configuration that Online() and AbrirCaixa() work with.
bool AberturaCaixa::AbrirCaixaSaibWeb(const std::string& caixa) {
  try {
    if (!GetSaibWebAtivo() || servicos_.saibWeb == nullptr) return false;
    return servicos_.saibWeb->Online() && servicos_.saibWeb->AbrirCaixa(caixa);
  } catch (...) {
    return false;
  }
}

// Takes the opening fund out of the petty cash in Omie; the first argument of Movimenta is false
// for a withdrawal and true for the return in DevolveSuprimentoOmie. The text names the session
// and the terminal so the two entries can be matched there.
bool AberturaCaixa::SaqueCaixinhaOmie(int32_t caixa, int32_t terminal, double valor, std::string& erro) {
  erro.clear();
  if (servicos_.omie == nullptr) {
    erro = "O Omie não está disponível neste terminal.";
    return false;
  }
  const std::string texto = "Lançamento referente ao Suprimento de Abertura do Caixa Nº " + std::to_string(caixa) +
                            " no PDV " + std::to_string(terminal);
  servicos_.omie->SetBplAtiva(funcoes_.BplAtiva());
  return servicos_.omie->Movimenta(false, texto, valor, erro);
}

// Appends to mensagem, which already holds the reason the opening failed, so the operator reads
// the cause first and the fate of the money after it.
void AberturaCaixa::DevolveSuprimentoOmie(int32_t caixa, int32_t terminal, double valor, const std::string& causa,
                                         std::string& mensagem) {
  // The session was not written, so the fund taken from the petty cash goes
  // straight back: a second try of the opening then withdraws it once more
  // without the account paying it twice.
  const std::string referencia =
      "Suprimento de Abertura do Caixa Nº " + std::to_string(caixa) + " no PDV " + std::to_string(terminal);
  std::string erro;
  bool devolvido = false;
  // An exception from the return is turned into text: the caller is already reporting a failure,
  // and the operator must still learn that the withdrawal stands.
  try {
    devolvido = servicos_.omie != nullptr &&
                servicos_.omie->Movimenta(true, "Estorno do " + referencia + " (o caixa não foi aberto)", valor, erro);
  } catch (const std::exception& e) {
    erro = e.what();
  }
  if (devolvido) {
    mensagem += std::string(kCR) + kCR + "O suprimento de abertura do Caixa Nº " + std::to_string(caixa) + " no PDV " +
                std::to_string(terminal) + " retirado do Omie foi devolvido lá.";
    return;
  }
  mensagem += std::string(kCR) + kCR + "O suprimento de abertura do Caixa Nº " + std::to_string(caixa) + " no PDV " +
              std::to_string(terminal) + " já foi lançado no Omie e precisa ser estornado lá.";
  if (!erro.empty()) mensagem += std::string(kCR) + erro;
  // Only a withdrawal left standing is logged, with session, terminal and amount to find it by.
  // `causa` is why the session was not written; `erro`, shown to the operator, is why the return
  // failed.
  std::fprintf(stderr, "tillopen: retirada no Omie sem caixa aberto (caixa %d, PDV %d, valor %.2f): %s\n", caixa,
               terminal, valor, causa.c_str());
}

// Applies one of two rules. With Caixa_Empr() any open session of the company counts, including
// one on this station; without it only the user's own sessions on other stations do. A failed
// query is shown and answers false.
bool AberturaCaixa::JaTemUmCaixa(int32_t usuario, int32_t empresa, const std::string& estacao) {
  bool existe = false;
  try {
    funcoes_.EmTransacao([&](Transaction& t) {
      std::string sql = "SELECT\r\n      CAIX_ID\r\nFROM  CAIXA\r\nWHERE CAIX_EMPR_ID          = :EMPRESA\r\n";
      if (!funcoes_.Caixa_Empr()) {
        sql += "AND   CAIX_USER_ID_ABERTURA = :USUARIO\r\nAND   CAIX_LOCAL           <> :LOCAL\r\n";
      }
      sql += "AND   CAIX_ESTADO          = 1";
      Statement s(t, sql);
      s.Set("EMPRESA", empresa);
      // Bound under the same condition that added the placeholders, since the statement has no
      // :USUARIO or :LOCAL otherwise. The two tests must change together.
      if (!funcoes_.Caixa_Empr()) {
        s.Set("USUARIO", usuario);
        s.Set("LOCAL", estacao);
      }
      s.Execute();
      existe = s.Fetch();
    });
  } catch (const std::exception& e) {
    funcoes_.Alerta(std::string("Erro na verificação dos caixas.") + kCR + "[" + e.what() + "]", 1);
    return false;
  }
  return existe;
}

// Moves the user's open session from another station to this one by rewriting CAIX_LOCAL. It
// returns true only after the commit; finding no such session is false without an alert, since
// nothing went wrong.
bool AberturaCaixa::AbreCaixaAqui(int32_t usuario, int32_t empresa, const std::string& estacao) {
  try {
    shared::OperationScope escopo(funcoes_);
    // The inner block ends the reading statement before the update runs in the same transaction.
    std::optional<int32_t> caixa;
    {
      Statement s(escopo.Transaction(),
                  "SELECT\r\n      CAIX_ID\r\nFROM  CAIXA\r\nWHERE CAIX_EMPR_ID          = :EMPRESA\r\n"
                  "AND   CAIX_USER_ID_ABERTURA = :USUARIO\r\nAND   CAIX_LOCAL           <> :LOCAL\r\n"
                  "AND   CAIX_ESTADO          = 1");
      s.Set("EMPRESA", empresa);
      s.Set("USUARIO", usuario);
      s.Set("LOCAL", estacao);
      s.Execute();
      if (s.Fetch()) caixa = s.GetInt(0);
    }
    if (!caixa) return false;
    // Moved only as it was found: still open, still the user's and still on
    // the other terminal. Closed or taken there between the reading and this
    // writing, it stays where it is, and the operator is told.
    if (escopo.Transaction().Execute(
            "UPDATE CAIXA\r\nSET    CAIX_LOCAL   = :LOCAL\r\nWHERE  CAIX_EMPR_ID = :EMPRESA\r\nAND    CAIX_ID      = :ID\r\n"
            "AND    CAIX_USER_ID_ABERTURA = :USUARIO\r\nAND    CAIX_LOCAL  <> :LOCAL\r\nAND    CAIX_ESTADO  = 1",
            {{"LOCAL", estacao}, {"EMPRESA", empresa}, {"ID", *caixa}, {"USUARIO", usuario}}) == 0) {
      funcoes_.Alerta("O caixa Nº " + std::to_string(*caixa) +
                          " foi fechado ou mudou de terminal em outra estação enquanto era transferido; nada foi "
                          "alterado." + kCR + "Abra a Abertura de Caixa de novo para ver o caixa deste terminal.",
                      1);
      return false;
    }
    escopo.Commit();
    return true;
  } catch (const std::exception& e) {
    funcoes_.Alerta(std::string("Erro na transferencia do caixa.") + kCR + "[" + e.what() + "]", 1);
    return false;
  }
}

// Writes one opening and throws on failure, leaving retry and messages to AbrirCaixa. The CAIXA
// row is written in every case, the CAIXA_MOV row only for a fund above zero, and the LIVRO_CAIXA
// row only without Omie. Opening with 0,00 and no Omie thus gives a session and a cash-book line
// of zero; 100,00 with Omie gives a session and a movement. On a retry `caixa` and `agora` stay
// the same, while the other numbers are drawn anew.
void AberturaCaixa::Grava(int32_t caixa, double valor, bool omie, platform::TDateTime agora) {
  TFuncoes& f = funcoes_;
  const int32_t empresa = f.Emp_ID();
  // Sequence numbers are drawn before the transaction: a rolled-back opening
  // only leaves a gap.
  const int32_t movimento = valor > 0 ? static_cast<int32_t>(f.ObterSequenciaId("CAIXA_MOV", std::to_string(empresa))) : 0;
  // Zero stands for "not drawn": the row that would use the number is skipped below under the same
  // condition.
  const int32_t lancamento = omie ? 0 : static_cast<int32_t>(f.ObterSequenciaId("LIVRO_CAIXA", std::to_string(empresa)));
  std::optional<int32_t> plano;
  int32_t usuarioLista = 0;
  {
    std::vector<std::string> linhas;
    std::string erro;
    f.SelectSQL("SELECT USER_ID FROM USUARIO WHERE USER_ID = :P1", {{"P1", f.Usr_ID()}}, linhas, erro, ";");
    // Gives the user's own number if USUARIO has the row and 0 if not, so CAIX_USER_ID_ABERTURA
    // can be 0 while CAIX_USER_ID keeps the logged-in number.
    if (!linhas.empty()) usuarioLista = Inteiro(TFuncoes::Buscar_Coluna(linhas[0], 1)).value_or(0);
  }

  // From here to Commit() everything stands or falls together; an exception in between leaves
  // without committing.
  shared::OperationScope escopo(f);
  // May be empty when the fund is zero, because ContaDoFundo insists on the account only for a
  // fund above zero.
  plano = Inteiro(f.RetornaPlanoContas("10006", "0"));
  // The literal 1 is CAIX_ESTADO for an open session, the value JaTemUmCaixa and AbreCaixaAqui
  // search for. CAIX_LOCAL takes the MAC address, which is how a session is tied to its terminal.
  escopo.Transaction().Execute(
      "INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_DT_ABERTURA, CAIX_USER_ID_ABERTURA, CAIX_LOCAL,\r\n"
      "  CAIX_VALOR_ABERTURA, CAIX_DT_CADASTRO, CAIX_USER_ID, CAIX_ESTADO, CAIX_CONCILIADO, CAIX_NOME_PC_ABERTURA)\r\n"
      "VALUES (:pCAIX_ID, :pCAIX_EMPR_ID, :pCAIX_DT_ABERTURA, :pCAIX_USER_ID_ABERTURA, :pCAIX_LOCAL,\r\n"
      "  :pCAIX_VALOR_ABERTURA, :pCAIX_DT_CADASTRO, :pCAIX_USER_ID, 1, 0, :pCAIX_NOME_PC_ABERTURA)",
      {{"pCAIX_ID", caixa},
       {"pCAIX_EMPR_ID", empresa},
       {"pCAIX_DT_ABERTURA", Timestamp{agora}},
       {"pCAIX_USER_ID_ABERTURA", usuarioLista},
       {"pCAIX_LOCAL", f.MacAddress()},
       {"pCAIX_VALOR_ABERTURA", Decimal::FromDouble(valor, 2)},
       {"pCAIX_DT_CADASTRO", Timestamp{agora}},
       {"pCAIX_USER_ID", f.Usr_ID()},
       {"pCAIX_NOME_PC_ABERTURA", NomeComputador()}});
  if (valor > 0) {
    CaixaMov m;
    m.id = movimento;
    m.empresa = empresa;
    m.caixaId = caixa;
    m.caixaEmpresa = empresa;
    m.planoId = plano;
    m.planoEmpresa = empresa;
    m.planoCentroCusto = 0;
    m.planoCentroCustoEmpresa = empresa;
    m.valor = Decimal::FromDouble(valor, 2);
    m.origemEmpresa = 0;
    // ConfereValorAbertura lists movements of origin (0, 18, 1) under ID 99, outside its filter,
    // so the fund is counted once there, through CAIX_VALOR_ABERTURA. Another origin here could
    // count it twice.
    m.origemTipo = 18;
    m.origemId = 1;
    m.cadastro = agora;
    m.usuario = f.Usr_ID();
    f.MovimentoCaixa(0, m, "");
  }
  if (!omie) {
    // The running balance carries on from the last entry as it stands now:
    // the one the caller checked may be stale (another terminal may have
    // booked meanwhile, while the cashier answered a question). Cost centre 0
    // is held until this opening commits, as every writer of its cash book
    // holds it: one closing or run writing there meanwhile is waited for.
    {
      Statement s(escopo.Transaction(),
                  "SELECT CECU_ID FROM CENTRO_CUSTO WHERE CECU_ID = 0 AND CECU_EMPR_ID = :EMPR_ID WITH LOCK");
      s.Set("EMPR_ID", empresa);
      s.Execute();
      // Firebird locks each row as it is fetched under WITH LOCK, so this empty loop is what takes
      // the lock; executing alone would not be enough.
      while (s.Fetch()) {
      }
    }
    // Stands when the book has no entry yet or its balance is null, so the first opening starts
    // from zero.
    Decimal ultimo(0, 2);
    {
      Statement s(escopo.Transaction(),
                  "SELECT FIRST 1\r\n"
                  "       LCAI_SALDO\r\n"
                  "FROM   LIVRO_CAIXA\r\n"
                  "WHERE  LCAI_EMPR_ID           = :EMPRESA\r\n"
                  "AND    LCAI_PLCT_CECU_ID      = 0 \r\n"
                  "AND    LCAI_PLCT_CECU_EMPR_ID = :EMPRESA\r\n"
                  "ORDER BY LCAI_ID DESC");
      s.Set("EMPRESA", empresa);
      s.Execute();
      // Brought to two decimals because the new balance is computed on raw units, which must be
      // hundredths on both sides.
      if (s.Fetch()) ultimo = s.GetDecimal(0).value_or(Decimal(0, 2)).Rescale(2);
    }
    // Read again after the possible wait for the lock, so the entry carries the time it is booked
    // and may be later than the session's `agora`.
    const platform::TDateTime segunda = TFuncoes::DataServidor(*f.Conexao(), true);
    LivroCaixaMov l;
    l.id = lancamento;
    l.empresa = empresa;
    l.planoId = plano;
    l.planoEmpresa = empresa;
    l.planoCentroCusto = 0;
    l.planoCentroCustoEmpresa = empresa;
    l.origemEmpresa = 0;
    l.origemTipo = 10;
    l.origemId = 1;
    // The new session itself, not a read-back of "the terminal's open
    // session", which may be another one.
    l.campo1 = caixa;
    l.campo2 = empresa;
    l.campo3 = 0;
    l.lancamento = segunda;
    // Negative here and positive in the movement above: the fund leaves the cash book and enters
    // the till.
    l.valor = Decimal::FromDouble(-valor, 2);
    // Subtracts whole hundredths, free of floating-point drift. With a last balance of 500,00 and
    // a fund of 100,00 it is 50000 - 10000 = 40000 units, or 400,00. A zero fund repeats the last
    // balance.
    l.saldo = Decimal(ultimo.Units() - Decimal::FromDouble(valor, 2).Units(), 2);
    l.cadastro = segunda;
    l.usuario = f.Usr_ID();
    f.MovimentoLivroCaixa(1, l, "");
  }
  escopo.Commit();
}

int32_t AberturaCaixa::RetornaUltimoCaixa(const std::string& usuario, bool todos) {
  int32_t caixa = 0;
  try {
    const std::optional<int32_t> idUsuario = Inteiro(usuario);
    // Thrown inside the try on purpose, so a bad user code reaches the operator through the same
    // alert as a database error.
    if (!todos && !idUsuario) throw std::runtime_error("código de usuário inválido: \"" + usuario + "\"");
    funcoes_.EmTransacao([&](Transaction& t) {
      std::string sql = "SELECT FIRST 1\r\n      CAIX_ID\r\nFROM  CAIXA\r\nWHERE CAIX_EMPR_ID          = :EMPRESA\r\n";
      if (!todos) sql += "AND   CAIX_USER_ID_ABERTURA = :USUARIO\r\n";
      sql += "ORDER BY CAIX_ID DESC";
      Statement s(t, sql);
      s.Set("EMPRESA", funcoes_.Emp_ID());
      if (!todos) s.Set("USUARIO", *idUsuario);
      s.Execute();
      if (s.Fetch()) caixa = s.GetInt(0).value_or(0);
    });
  } catch (const std::exception& e) {
    funcoes_.Alerta(std::string("Erro no processo de verificação do saldo anterior do caixa.") + kCR + "[" + e.what() +
                        "]",
                    1);
    return 0;
  }
  return caixa;
}

namespace {

// One origin of the session's payments: what was paid through CAIXA_MOV
// rows of origin (0, `tipo`, 1) pointing at the payment rows of `tabela`.
std::string PagamentosDaOrigem(const char* origem, const char* tabela, const char* prefixo, int tipo,
                               const std::string& condicao) {
  // The prefix builds the column names, so "ACER" gives ACER_ID and ACER_GENE_ID_TIPO_PGTO.
  // `condicao` filters on CX, hence the join to CAIXA, and must end with a line break because
  // GROUP BY is glued straight to it. The LEFT JOIN keeps payments whose type has no description
  // in GENERICA.
  const std::string p = prefixo;
  return std::string("SELECT\r\n      '") + origem + "' ORIGEM, AC." + p + "_GENE_ID_TIPO_PGTO ID," +
         " GE.GENE_DESCR TIPO_PAGTO, SUM(CM.CAMV_VALOR) VALOR\r\n" + "FROM  " + tabela + " AC\r\n" +
         "INNER JOIN CAIXA_MOV CM ON CM.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV = " +
         std::to_string(tipo) + " AND CM.CAMV_GENE_ID_TAB_MOV = 1\r\n" + "  AND CM.CAMV_CAMPO1_TAB_MOV = AC." + p +
         "_ID AND CM.CAMV_CAMPO2_TAB_MOV = AC." + p + "_EMPR_ID\r\n" +
         "INNER JOIN CAIXA CX ON CX.CAIX_ID = CM.CAMV_CAIX_ID AND CX.CAIX_EMPR_ID = CM.CAMV_CAIX_EMPR_ID\r\n" +
         "LEFT JOIN GENERICA GE ON GE.GENE_EMPR_ID = AC." + p + "_GENE_EMPR_ID_TIPO_PGTO AND GE.GENE_TGEN_ID = AC." +
         p + "_GENE_TGEN_ID_TIPO_PGTO AND GE.GENE_ID = AC." + p + "_GENE_ID_TIPO_PGTO\r\n" + condicao +
         "GROUP BY AC." + p + "_GENE_ID_TIPO_PGTO, GE.GENE_DESCR\r\n";
}

}  // namespace

// Adds up what the last session took in under payment types 1 and 2, its opening value included.
// "Last" means the company's with Caixa_Empr(), otherwise the user's own, and the same flag shapes
// both the session lookup and the filter.
double AberturaCaixa::ConfereValorAbertura() {
  const bool todos = funcoes_.Caixa_Empr();
  // Zero when no earlier session is found; the sum then finds no session with that number and
  // COALESCE turns it into 0.
  const int32_t caixa = RetornaUltimoCaixa(std::to_string(funcoes_.Usr_ID()), todos);
  std::string condicao = "WHERE CX.CAIX_EMPR_ID = :EMPRESA\r\nAND   CX.CAIX_ID      = :CAIXA\r\n";
  if (!todos) condicao += "AND   CX.CAIX_USER_ID_ABERTURA = :USUARIO\r\n";
  // UNION drops identical rows, and the ORIGEM column is what keeps equal amounts apart: 50,00 of
  // type 1 from 'OS' and 50,00 of type 1 from 'CR' stay two rows and add up to 100,00. A new
  // branch needs its own ORIGEM for the same reason.
  const std::string uniao = "       UNION\r\n";
  // The opening fund counts as cash (ID 1); supplies and withdrawals (ID 99)
  // are listed by the union but fall outside the final filter.
  const std::string sql =
      "SELECT\r\n      COALESCE(SUM(VALOR),0)\r\nFROM  (\r\n"
      "SELECT\r\n      'CX' ORIGEM, 1 ID, 'DIN' TIPO_PAGTO, CX.CAIX_VALOR_ABERTURA VALOR\r\nFROM  CAIXA CX\r\n" +
      condicao + uniao +
      "SELECT\r\n      'BR' ORIGEM, BR.BORD_GENE_ID_TP_DOC ID, GE.GENE_DESCR TIPO_PAGTO, SUM(BR.BORD_VALOR) VALOR\r\n"
      "FROM  BORDERO BR\r\n"
      "INNER JOIN CAIXA_MOV CM ON CM.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV = 26"
      " AND CM.CAMV_GENE_ID_TAB_MOV IN (1, 2)\r\n"
      "  AND CM.CAMV_CAMPO1_TAB_MOV = BR.BORD_ID AND CM.CAMV_CAMPO2_TAB_MOV = BR.BORD_EMPR_ID\r\n"
      "INNER JOIN CAIXA CX ON CX.CAIX_ID = CM.CAMV_CAIX_ID AND CX.CAIX_EMPR_ID = CM.CAMV_CAIX_EMPR_ID\r\n"
      "LEFT JOIN GENERICA GE ON GE.GENE_EMPR_ID = 0 AND GE.GENE_TGEN_ID = 6 AND GE.GENE_ID = BR.BORD_GENE_ID_TP_DOC\r\n" +
      condicao + "GROUP BY BR.BORD_GENE_ID_TP_DOC, GE.GENE_DESCR\r\n" + uniao +
      PagamentosDaOrigem("OS", "ACERTOS", "ACER", 9, condicao) + uniao +
      PagamentosDaOrigem("CR", "ACERTOS_CONTAS_RECEBER", "ACCR", 16, condicao) + uniao +
      PagamentosDaOrigem("CP", "ACERTOS_CONTAS_PAGAR", "ACPG", 17, condicao) + uniao +
      "SELECT\r\n      'SS' ORIGEM, 99 ID, PL.PLCT_DESCRICAO TIPO_PAGTO, SUM(CM.CAMV_VALOR) VALOR\r\n"
      "FROM  CAIXA_MOV CM\r\n"
      "INNER JOIN CAIXA CX ON CX.CAIX_ID = CM.CAMV_CAIX_ID AND CX.CAIX_EMPR_ID = CM.CAMV_CAIX_EMPR_ID\r\n"
      "LEFT JOIN PLANO_CONTAS PL ON PL.PLCT_ID = CM.CAMV_PLCT_ID AND PL.PLCT_EMPR_ID = CM.CAMV_PLCT_EMPR_ID"
      " AND PL.PLCT_CECU_ID = CM.CAMV_PLCT_CECU_ID AND PL.PLCT_CECU_EMPR_ID = CM.CAMV_PLCT_CECU_EMPR_ID\r\n" +
      condicao +
      "AND   CM.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV = 18"
      " AND CM.CAMV_GENE_ID_TAB_MOV = 1\r\n"
      "AND   CM.CAMV_CAMPO1_TAB_MOV = 0 AND CM.CAMV_CAMPO2_TAB_MOV = 0\r\n"
      "GROUP BY PL.PLCT_DESCRICAO\r\n" +
      uniao + PagamentosDaOrigem("PF", "ACERTOS_PEDIDO_FAT", "ACPF", 21, condicao) +
      ")\r\nWHERE ID IN (1,2)";
  double total = 0;
  try {
    funcoes_.EmTransacao([&](Transaction& t) {
      Statement s(t, sql);
      s.Set("EMPRESA", funcoes_.Emp_ID());
      s.Set("CAIXA", caixa);
      // The name occurs in several branches but is bound once, and only when `condicao` contains
      // it.
      if (!todos) s.Set("USUARIO", funcoes_.Usr_ID());
      s.Execute();
      if (s.Fetch()) total = s.GetDouble(0).value_or(0);
    });
  } catch (const std::exception& e) {
    funcoes_.Alerta(std::string("Erro no processo de verificação de valores anteriores do caixa.") + kCR + "[" +
                        e.what() + "]",
                    1);
    return 0;
  }
  return total;
}

// Makes sure the account the fund is booked on exists. A fund of zero or less passes without a
// query. mensagem is written only on false, with separate wording for a failed lookup and for a
// missing account.
bool AberturaCaixa::ContaDoFundo(double valor, std::string& mensagem) {
  if (valor <= 0) return true;
  try {
    // RetornaPlanoContas answers in text; anything that is not a whole number, the empty text
    // included, counts as a missing account.
    if (Inteiro(funcoes_.RetornaPlanoContas("10006", "0"))) return true;
  } catch (const std::exception& e) {
    mensagem = std::string("Erro ao abrir o Caixa") + kCR + e.what();
    return false;
  }
  const std::string empresa = std::to_string(funcoes_.Emp_ID());
  mensagem = "Falta no plano de contas da empresa " + empresa +
             " a conta \"10006\" (fundo de caixa) do centro de custo 0, onde o fundo de caixa é lançado." + kCR + kCR +
             "Cadastre no plano de contas da empresa " + empresa +
             ", no centro de custo 0 (cadastrado e ativo), a conta de código 10006 e abra o caixa de novo; o "
             "responsável pelo sistema pode cadastrá-la com o script db/contas_caixa.sql (veja docs/install-several-users.md). Até lá, o "
             "caixa só abre sem fundo (0,00).";
  return false;
}

// Each step that can fail cheaply comes before the ones that are hard to take back: account,
// connection and session number, then SaibWeb, then the Omie withdrawal, and the database rows
// last.
bool AberturaCaixa::AbrirCaixa(double valor, double /*saldo*/, std::string& mensagem) {
  mensagem.clear();
  try {
    // Before anything outside is told: SaibWeb and Omie are never undone.
    if (!ContaDoFundo(valor, mensagem)) return false;
    shared::Aguarde aguarde(funcoes_, {}, true);
    TFuncoes& f = funcoes_;
    // Tested here because the server time below dereferences the connection.
    if (f.Conexao() == nullptr) {
      mensagem = std::string("Erro ao abrir o Caixa") + kCR + "sem conexão com o banco de dados";
      return false;
    }
    platform::TDateTime agora = 0;
    int32_t caixa = 0;
    try {
      agora = TFuncoes::DataServidor(*f.Conexao(), true);
      // Drawn before the outside steps, since SaibWeb and the Omie text both carry this number. If
      // a later step fails the number is simply not used, and the next try gets another.
      caixa = static_cast<int32_t>(f.ObterSequenciaId("CAIXA", std::to_string(f.Emp_ID())));
    } catch (const std::exception& e) {
      mensagem = std::string("Erro ao abrir o Caixa") + kCR + e.what();
      return false;
    }

    // When sessions are synchronised, a refusal or an offline service stops the opening before any
    // money moves or any row is written.
    if (GetSaibWebAtivo() && SincronizaCaixa() == 1) {
      f.MSGAguarde("Abrindo caixa no SAIB...", true, true);
      if (!AbrirCaixaSaibWeb(std::to_string(caixa))) {
        mensagem = "Não foi possível abrir o caixa no Saib.";
        return false;
      }
    }

    // Asked once and kept, so the withdrawal and the choice in Grava to skip the cash book rest on
    // the same answer.
    const bool omie = OmieAtivo();
    // Set only after Omie has accepted the withdrawal; it decides whether a failed write has
    // anything to give back.
    bool sacou = false;
    int32_t terminal = 0;
    if (omie && valor > 0) {
      terminal = GetIdTerminal();
      if (!SaqueCaixinhaOmie(caixa, terminal, valor, mensagem)) {
        // Omie answered with a refusal and no words of its own.
        if (mensagem.empty()) {
          mensagem = "O Omie não aceitou a retirada do fundo de caixa (Caixa Nº " + std::to_string(caixa) +
                     " no PDV " + std::to_string(terminal) + ")." + kCR +
                     "Confira a conta corrente do caixa e a categoria de suprimento da integração com o Omie em "
                     "Adm. Sistema -> Configurações e tente de novo.";
        }
        return false;
      }
      sacou = true;
    }

    // A till that held cost centre 0 has committed by the time the conflict
    // is reported: the rows are written again, on the balance it left.
    constexpr int kTentativas = 5;
    // Only an update conflict is tried again: on attempts 1 to 4 it loops, on the fifth it is
    // reported like any other error. The withdrawal is outside the loop, so repeated writes never
    // take the fund twice.
    for (int tentativa = 1;; ++tentativa) {
      try {
        Grava(caixa, valor, omie, agora);
        return true;
      } catch (const platform::db::DbError& e) {
        if (e.Kind() == platform::db::ErrorKind::kUpdateConflict && tentativa < kTentativas) continue;
        mensagem = std::string("Erro ao abrir o Caixa") + kCR + e.what();
        // The message must be set before this call, which appends to it.
        if (sacou) DevolveSuprimentoOmie(caixa, terminal, valor, e.what(), mensagem);
        return false;
      } catch (const std::exception& e) {
        mensagem = std::string("Erro ao abrir o Caixa") + kCR + e.what();
        if (sacou) DevolveSuprimentoOmie(caixa, terminal, valor, e.what(), mensagem);
        return false;
      }
    }
  } catch (const std::exception& e) {
    // A message already set by a step above is more precise than the general one, so it is kept.
    if (mensagem.empty()) mensagem = std::string("Erro ao abrir o Caixa") + kCR + e.what();
    return false;
  } catch (...) {
    if (mensagem.empty()) mensagem = "Erro ao abrir o Caixa";
    return false;
  }
}

// Opening without the window: makes the checks in order of negative amount, session already open,
// fund account and balance, then hands over to AbrirCaixa. The first refusal ends it with its
// reason in mensagem.
bool AberturaCaixa::AbrirCaixaExterno(double valor, std::string& mensagem) {
  mensagem.clear();
  // A negative fund would open a session that owes the till money and book
  // that amount into the cash book: refused as the window refuses it.
  if (valor < 0) {
    mensagem = "O valor de abertura do caixa não pode ser um valor negativo.";
    return false;
  }
  try {
    std::vector<std::string> estado = funcoes_.EstadoCaixa(funcoes_.MacAddress(), funcoes_.Emp_ID());
    // The first element is the number of the open session; an empty list or an empty first element
    // both mean there is none.
    if (!estado.empty() && !estado[0].empty()) {
      mensagem = std::string("Já consta um caixa aberto para este terminal:") + kCR + "Caixa Nrº " + estado[0];
      return false;
    }
    // AbrirCaixa checks the account again, but asking here names a missing account before the
    // balance is looked up.
    if (!ContaDoFundo(valor, mensagem)) return false;
    std::string erro;
    const double saldo = RetornaValorSaldoUltimoLivroCaixa(valor, erro);
    // Without this test a failed Omie query, which returns 0, would be reported as an insufficient
    // balance.
    if (!erro.empty() && OmieAtivo()) {
      mensagem = valor > 0
                     ? std::string("Não é possível abrir o Caixa com saldo sem conexão com Omie.") + kCR + kCR + erro
                     : erro;
      return false;
    }
    // A fund equal to the balance passes: with 100,00 in the book 100,00 opens and 100,01 is
    // refused, unless cost centre 0 may go negative. With Omie active that exception never
    // applies.
    if (valor > 0 && valor > saldo && !PermiteValorNegativoCentroDeCusto()) {
      mensagem = std::string("Saldo no livro caixa insuficiente!") + kCR + "Não é possivel abrir o caixa com este valor!";
      return false;
    }
    return AbrirCaixa(valor, saldo, mensagem);
  } catch (const std::exception& e) {
    mensagem = std::string("Erro ao abrir o Caixa") + kCR + e.what();
    return false;
  }
}

}  // namespace packages::tillopen
