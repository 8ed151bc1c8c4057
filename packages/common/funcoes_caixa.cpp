// The host helper's cash-session, cash-book and payment-reversal members.
// Every statement runs in the helper's current transaction (the operation's
// scope when one is open) and raises on failure; none commits.
#include <charconv>
#include <stdexcept>

#include "packages/common/funcoes.h"
#include "platform/db/statement.h"

namespace packages {

namespace {

using platform::db::Decimal;
using platform::db::Params;
using platform::db::Statement;
using platform::db::Timestamp;
using platform::db::Transaction;
using platform::db::Value;

// An absent id stays an empty Value instead of turning into 0. Cost centre 0 is a real one in this
// code, so the two must not be mixed up.
Value Opcional(const std::optional<int32_t>& v) { return v ? Value(*v) : Value(); }

// The whole text has to be one number. from_chars skips no spaces, so " 7", "12a" and an empty
// text throw, and so does a number too large for int32_t. Callers with padded text trim it first.
int32_t Inteiro(std::string_view texto) {
  int32_t valor = 0;
  auto [fim, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (ec != std::errc() || fim != texto.data() + texto.size()) {
    throw std::invalid_argument("valor inteiro inválido: \"" + std::string(texto) + "\"");
  }
  return valor;
}

// Amounts reach the cash tables with two places, rounded once here.
Value Dinheiro(const Decimal& valor) { return Value(valor.Rescale(2)); }

}  // namespace

// Turns the origin into the code stored in the GENE_TGEN_ID column of a movement. That code is not
// the enumerator's own number: a reversal called with origin 2 is stored as 9, and one with origin
// 4 as 16.
int OrigemLancamentoFinanceiroToInt(TOrigemLancamentoFinanceiro origem) {
  switch (origem) {
    case TOrigemLancamentoFinanceiro::olfPedido: return 21;
    case TOrigemLancamentoFinanceiro::olfServiceOrders: return 9;
    case TOrigemLancamentoFinanceiro::olfContasPagar: return 17;
    case TOrigemLancamentoFinanceiro::olfContasReceber: return 16;
    case TOrigemLancamentoFinanceiro::olfNenhuma: break;
  }
  // Reached by olfNenhuma and also by a number outside the enumeration, which the cast in
  // InsereExtornoCaixaMov can let through.
  return 0;
}

// ---- Cash sessions --------------------------------------------------------------

std::vector<std::string> TFuncoes::EstadoCaixa(std::string_view estacao, int32_t empresa) {
  // The answer holds the columns as text, in the order of the SELECT. ValidaSaldoCaixa reads
  // position 0 as the session and position 1 as its company, so a new column belongs at the end.
  std::vector<std::string> estado;
  EmTransacao([&](Transaction& t) {
    // Only sessions in state 1 count as open. Should a workstation have several, the latest
    // opening wins, and the higher id decides between equal dates.
    Statement s(t,
                "SELECT FIRST 1 CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_VALOR_ABERTURA, CAIX_DT_ABERTURA,\r\n"
                "       CAIX_USER_ID_ABERTURA\r\n"
                "FROM CAIXA\r\n"
                "WHERE CAIX_LOCAL = :LOCAL AND CAIX_EMPR_ID = :EMPRESA AND CAIX_ESTADO = 1\r\n"
                "ORDER BY CAIX_DT_ABERTURA DESC, CAIX_ID DESC");
    s.Set("LOCAL", std::string(estacao));
    s.Set("EMPRESA", empresa);
    s.Execute();
    if (s.Fetch()) {
      for (int i = 0; i < s.ColumnCount(); ++i) estado.push_back(platform::db::FormatValue(s.Get(i)));
    }
  });
  // Without an open session the answer is one empty text, not an empty vector, so a caller may
  // read position 0 without checking the size.
  if (estado.empty()) estado.emplace_back();
  return estado;
}

// Writes the movement as given. The id must already be drawn, since a repeated one raises, and the
// sign of the amount is kept: ValidaSaldoCaixa adds these amounts up, so money leaving the till
// has to arrive here negative.
void TFuncoes::MovimentoCaixa(int /*flag*/, const CaixaMov& m, std::string_view /*texto*/) {
  EmTransacao([&](Transaction& t) {
    t.Execute(
        "INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_PLCT_ID,\r\n"
        "  CAMV_PLCT_EMPR_ID, CAMV_PLCT_CECU_ID, CAMV_PLCT_CECU_EMPR_ID, CAMV_VALOR, CAMV_GENE_EMPR_ID_TAB_MOV,\r\n"
        "  CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV, CAMV_CAMPO1_TAB_MOV, CAMV_CAMPO2_TAB_MOV,\r\n"
        "  CAMV_CAMPO3_TAB_MOV, CAMV_DT_CADASTRO, CAMV_USER_ID)\r\n"
        "VALUES (:ID, :EMPR, :CAIX, :CAIX_EMPR, :PLCT, :PLCT_EMPR, :CECU, :CECU_EMPR, :VALOR, :GEMP, :GTIPO, :GID,\r\n"
        "  :C1, :C2, :C3, :CADASTRO, :USUARIO)",
        {{"ID", m.id},
         {"EMPR", m.empresa},
         {"CAIX", m.caixaId},
         {"CAIX_EMPR", m.caixaEmpresa},
         {"PLCT", Opcional(m.planoId)},
         {"PLCT_EMPR", Opcional(m.planoEmpresa)},
         {"CECU", Opcional(m.planoCentroCusto)},
         {"CECU_EMPR", Opcional(m.planoCentroCustoEmpresa)},
         {"VALOR", Dinheiro(m.valor)},
         {"GEMP", m.origemEmpresa},
         {"GTIPO", m.origemTipo},
         {"GID", m.origemId},
         {"C1", m.campo1},
         {"C2", m.campo2},
         {"C3", m.campo3},
         {"CADASTRO", Timestamp{m.cadastro}},
         {"USUARIO", m.usuario}});
  });
}

// The balance is stored as the caller worked it out; nothing here adds the amount to an earlier
// entry. Amount and balance are each rounded to two places on their own.
void TFuncoes::MovimentoLivroCaixa(int /*flag*/, const LivroCaixaMov& l, std::string_view /*texto*/) {
  EmTransacao([&](Transaction& t) {
    t.Execute(
        "INSERT INTO LIVRO_CAIXA (LCAI_ID, LCAI_EMPR_ID, LCAI_PLCT_ID, LCAI_PLCT_EMPR_ID, LCAI_PLCT_CECU_ID,\r\n"
        "  LCAI_PLCT_CECU_EMPR_ID, LCAI_GENE_EMPR_ID_TAB_MOV, LCAI_GENE_TGEN_ID_TAB_MOV, LCAI_GENE_ID_TAB_MOV,\r\n"
        "  LCAI_CAMPO1_TAB_MOV, LCAI_CAMPO2_TAB_MOV, LCAI_CAMPO3_TAB_MOV, LCAI_DT_LANCAMENTO,\r\n"
        "  LCAI_VALOR_LANCAMENTO, LCAI_SALDO, LCAI_DT_CADASTRO, LCAI_USER_ID)\r\n"
        "VALUES (:ID, :EMPR, :PLCT, :PLCT_EMPR, :CECU, :CECU_EMPR, :GEMP, :GTIPO, :GID, :C1, :C2, :C3,\r\n"
        "  :LANCAMENTO, :VALOR, :SALDO, :CADASTRO, :USUARIO)",
        {{"ID", l.id},
         {"EMPR", l.empresa},
         {"PLCT", Opcional(l.planoId)},
         {"PLCT_EMPR", Opcional(l.planoEmpresa)},
         {"CECU", Opcional(l.planoCentroCusto)},
         {"CECU_EMPR", Opcional(l.planoCentroCustoEmpresa)},
         {"GEMP", l.origemEmpresa},
         {"GTIPO", l.origemTipo},
         {"GID", l.origemId},
         {"C1", l.campo1},
         {"C2", l.campo2},
         {"C3", l.campo3},
         {"LANCAMENTO", Timestamp{l.lancamento}},
         {"VALOR", Dinheiro(l.valor)},
         {"SALDO", Dinheiro(l.saldo)},
         {"CADASTRO", Timestamp{l.cadastro}},
         {"USUARIO", l.usuario}});
  });
}

// True means that the session is closed now, not that this call closed it. A repeated closing
// therefore succeeds as well, while an unknown session answers false.
bool TFuncoes::FechaCaixa(int /*flag*/, platform::TDateTime dataHora, int32_t caixaId, int32_t caixaEmpresa,
                          int /*ignorado*/) {
  std::optional<int64_t> estado;
  EmTransacao([&](Transaction& t) {
    // The condition on state 1 keeps the first closing's date and user. Closing at 18:00 and again
    // at 19:00 changes nothing the second time.
    t.Execute(
        "UPDATE CAIXA SET CAIX_ESTADO = 0, CAIX_DT_FECHAMENTO = :DATA, CAIX_USER_ID_FECHAMENTO = :USUARIO\r\n"
        "WHERE CAIX_ID = :ID AND CAIX_EMPR_ID = :EMPR AND CAIX_ESTADO = 1",
        {{"DATA", Timestamp{dataHora}}, {"USUARIO", Usr_ID()}, {"ID", caixaId}, {"EMPR", caixaEmpresa}});
    Statement s(t, "SELECT CAIX_ESTADO FROM CAIXA WHERE CAIX_ID = :ID AND CAIX_EMPR_ID = :EMPR");
    s.Set("ID", caixaId);
    s.Set("EMPR", caixaEmpresa);
    s.Execute();
    // A NULL state becomes -1, so it cannot pass for the 0 of a closed session. If no row is
    // found, the optional stays empty.
    if (s.Fetch()) estado = s.GetInt64(0).value_or(-1);
  });
  return estado && *estado == 0;
}

// Tells whether the session's movements add up to at least the amount asked for. Session 0 stands
// for the one open on this workstation; another id is looked up in the current company, whether
// that session is open or closed.
bool TFuncoes::ValidaSaldoCaixa(int32_t caixaId, const Decimal& valor) {
  int32_t caixa = caixaId;
  int32_t empresa = Emp_ID();
  if (caixa == 0) {
    std::vector<std::string> estado = EstadoCaixa(MacAddress(), Emp_ID());
    // EstadoCaixa answers a single empty text when nothing is open. Leaving here keeps position 1
    // from being read and the empty text from reaching Inteiro, which would throw.
    if (estado.size() < 2 || estado[0].empty()) return false;
    caixa = Inteiro(estado[0]);
    empresa = Inteiro(estado[1]);
  }
  bool existe = false;
  Decimal saldo;
  EmTransacao([&](Transaction& t) {
    // The sum sits in a subquery so that the outer row depends on the session alone. A session
    // without movements gives a row with 0, an unknown one gives no row. Only CAIXA_MOV is added
    // up; the opening value kept in CAIXA is not part of it.
    Statement s(t,
                "SELECT C.CAIX_ID, (SELECT COALESCE(SUM(M.CAMV_VALOR), 0) FROM CAIXA_MOV M\r\n"
                "                   WHERE M.CAMV_CAIX_ID = C.CAIX_ID AND M.CAMV_CAIX_EMPR_ID = C.CAIX_EMPR_ID)\r\n"
                "FROM CAIXA C WHERE C.CAIX_ID = :ID AND C.CAIX_EMPR_ID = :EMPR");
    s.Set("ID", caixa);
    s.Set("EMPR", empresa);
    s.Execute();
    if (s.Fetch()) {
      existe = true;
      saldo = s.GetDecimal(1).value_or(Decimal());
    }
  });
  // An equal balance is enough: 50.00 less 20.50 covers 29.50 but not 29.51. An unknown session is
  // refused even for an amount of 0.
  return existe && !(saldo < valor);
}

// Finds the account's id by its code within a cost centre of the current company; the lowest id
// wins if the code is repeated. The answer is empty when there is none, so it must be tested
// before it goes to Inteiro. A cost centre that is not a number throws.
std::string TFuncoes::RetornaPlanoContas(std::string_view codigo, std::string_view centroCusto) {
  std::string plano;
  EmTransacao([&](Transaction& t) {
    Statement s(t,
                "SELECT FIRST 1 PLCT_ID FROM PLANO_CONTAS\r\n"
                "WHERE PLCT_CODIGO = :CODIGO AND PLCT_CECU_ID = :CECU AND PLCT_EMPR_ID = :EMPR\r\n"
                "ORDER BY PLCT_ID");
    s.Set("CODIGO", std::string(codigo));
    s.Set("CECU", Inteiro(centroCusto));
    s.Set("EMPR", Emp_ID());
    s.Execute();
    if (s.Fetch()) plano = platform::db::FormatValue(s.Get(0));
  });
  return plano;
}

// ---- Reversal of payments -------------------------------------------------------------

bool TFuncoes::ExtornaAcertosServiceorders(int32_t acerto, int32_t empresa, int32_t /*caixa*/, double& valor,
                                           int32_t& primeiro, int32_t& segundo, std::string& erro) {
  // Works in two steps, reading the payment and then changing it. With no operation open each step
  // is a transaction of its own, so another workstation can get in between. No money is booked
  // here: the caller hands the results to InsereExtornoCaixaMov.
  erro.clear();
  std::optional<int64_t> situacao;
  double lido = 0;
  EmTransacao([&](Transaction& t) {
    Statement s(t, "SELECT ACER_SITUACAO, ACER_VALOR_DOC FROM ACERTOS WHERE ACER_ID = :ID AND ACER_EMPR_ID = :EMPR");
    s.Set("ID", acerto);
    s.Set("EMPR", empresa);
    s.Execute();
    if (s.Fetch()) {
      // A NULL state is read as 0 to agree with the COALESCE in the UPDATE below. Otherwise such a
      // payment could never match its own reading.
      situacao = s.GetInt64(0).value_or(0);
      lido = s.GetDouble(1).value_or(0);
    }
  });
  if (!situacao) {
    erro = "Pagamento " + std::to_string(acerto) + " não encontrado.";
    return false;
  }
  if (*situacao == 2) {
    erro = "Pagamento " + std::to_string(acerto) + " já foi estornado.";
    return false;
  }
  // Only from the state just read: a reversal another workstation made
  // meanwhile must not be made (and paid out) a second time.
  int64_t alteradas = 0;
  // If the state was read as 1 and another workstation has since written 2, the condition matches
  // no row. The count of 0 is the only sign of that.
  EmTransacao([&](Transaction& t) {
    alteradas = t.Execute(
        "UPDATE ACERTOS SET ACER_SITUACAO = 2\r\n"
        "WHERE ACER_ID = :ID AND ACER_EMPR_ID = :EMPR AND COALESCE(ACER_SITUACAO, 0) = :LIDA",
        {{"ID", acerto}, {"EMPR", empresa}, {"LIDA", *situacao}});
  });
  if (alteradas == 0) {
    erro = "O pagamento " + std::to_string(acerto) +
           " foi alterado em outra estação enquanto era estornado; nada foi gravado. Consulte o pagamento de novo "
           "antes de estornar.";
    return false;
  }
  // The results are set only on success, so after a refusal the caller still holds its earlier
  // values. The payment and its company end up in fields 1 and 2 of the cash movement.
  valor = lido;
  primeiro = acerto;
  segundo = empresa;
  return true;
}

bool TFuncoes::ExtornaAcertosContasReceber(int32_t contaReceber, int32_t empresa, int32_t /*caixa*/, double& valor,
                                           int32_t& primeiro, int32_t& segundo, std::string& erro) {
  // Same two steps as for a payment, but the UPDATE checks the status and the amount paid. A
  // receivable reopened and settled again with another amount is refused too.
  erro.clear();
  std::optional<std::string> status;
  double pago = 0;
  Decimal pagoLido;
  EmTransacao([&](Transaction& t) {
    Statement s(t,
                "SELECT CREC_STATUS, COALESCE(CREC_VALOR_PAGO, 0) FROM CONTAS_RECEBER\r\n"
                "WHERE CREC_ID = :ID AND CREC_EMPR_ID = :EMPR");
    s.Set("ID", contaReceber);
    s.Set("EMPR", empresa);
    s.Execute();
    if (s.Fetch()) {
      status = s.GetText(0).value_or("");
      pago = s.GetDouble(1).value_or(0);
      // The amount is taken a second time as a Decimal for the condition of the UPDATE, where it
      // has to equal the column exactly. The double only serves the caller.
      pagoLido = s.GetDecimal(1).value_or(Decimal());
    }
  });
  // A receivable that does not exist gets the same message as one that is not settled.
  if (!status || *status != "F") {
    erro = "Conta a receber " + std::to_string(contaReceber) + " não está quitada.";
    return false;
  }
  // Only while still settled with the amount read: one reopened (and paid
  // back) meanwhile on another workstation is not paid back again.
  int64_t alteradas = 0;
  EmTransacao([&](Transaction& t) {
    alteradas = t.Execute(
        "UPDATE CONTAS_RECEBER SET CREC_STATUS = 'A', CREC_VALOR_PAGO = 0, CREC_DTA_PGTO = NULL\r\n"
        "WHERE CREC_ID = :ID AND CREC_EMPR_ID = :EMPR AND CREC_STATUS = 'F' AND COALESCE(CREC_VALOR_PAGO, 0) = :PAGO",
        {{"ID", contaReceber}, {"EMPR", empresa}, {"PAGO", Value(pagoLido)}});
  });
  if (alteradas == 0) {
    erro = "A conta a receber " + std::to_string(contaReceber) +
           " foi alterada em outra estação enquanto era estornada; nada foi gravado. Consulte a conta de novo antes "
           "de estornar.";
    return false;
  }
  valor = pago;
  primeiro = contaReceber;
  segundo = empresa;
  return true;
}

bool TFuncoes::InsereExtornoCaixaMov(int32_t caixa, int32_t segundo, int32_t primeiro, double valor, int /*tipoPlano*/,
                                     int origem, std::string& erro) {
  // Callers must watch the parameter order: segundo comes before primeiro, and as both are int32_t
  // a swap compiles unnoticed. The error text is only cleared here; a failure is raised.
  erro.clear();
  CaixaMov m;
  m.id = static_cast<int32_t>(ObterSequenciaId("CAIXA_MOV", std::to_string(Emp_ID())));
  m.empresa = Emp_ID();
  m.caixaId = caixa;
  m.caixaEmpresa = Emp_ID();
  // Money given back goes out on the account it came in on, the service
  // order's receipt of cost centre 0 (the only caller's): the session's
  // receipts then net to what it kept. The closing's transfer to the cash
  // book (10002) is the closing's alone; a refund booked there would show in
  // the session's history as a transfer the cash book never received.
  const std::string plano = RetornaPlanoContas("10000", "0");
  // Without the account the movement is still written, with its four account columns left empty.
  if (!plano.empty()) {
    m.planoId = Inteiro(plano);
    m.planoEmpresa = Emp_ID();
    m.planoCentroCusto = 0;
    m.planoCentroCustoEmpresa = Emp_ID();
  }
  // The sign is turned here, so the caller passes the positive amount to give back: 30.0 is booked
  // as -30.00. A negative amount would be booked as money coming in.
  m.valor = Decimal::FromDouble(-valor, 2);
  m.origemEmpresa = 0;
  m.origemTipo = OrigemLancamentoFinanceiroToInt(static_cast<TOrigemLancamentoFinanceiro>(origem));
  m.origemId = 1;
  m.campo1 = primeiro;
  m.campo2 = segundo;
  m.campo3 = 0;
  m.cadastro = DataServidor(*Conexao(), true);
  m.usuario = Usr_ID();
  MovimentoCaixa(0, m);
  return true;
}

bool TFuncoes::CancelaContasReceber(int32_t contaReceber, int32_t empresa, std::string& erro) {
  erro.clear();
  int64_t alteradas = 0;
  bool quitada = false;
  EmTransacao([&](Transaction& t) {
    // A settled receivable is reopened (its money paid back) before it is
    // cancelled; one settled meanwhile on another workstation would lose
    // that payment if it were cancelled over it.
    alteradas = t.Execute(
        "UPDATE CONTAS_RECEBER SET CREC_STATUS = 'C'\r\n"
        "WHERE CREC_ID = :ID AND CREC_EMPR_ID = :EMPR AND COALESCE(CREC_STATUS, '') <> 'F'",
        {{"ID", contaReceber}, {"EMPR", empresa}});
    // No row changed means either settled or missing. The query below tells them apart: the UPDATE
    // leaves out only status F, so a row that still exists must be settled.
    if (alteradas > 0) return;
    Statement s(t, "SELECT 1 FROM CONTAS_RECEBER WHERE CREC_ID = :ID AND CREC_EMPR_ID = :EMPR");
    s.Set("ID", contaReceber);
    s.Set("EMPR", empresa);
    s.Execute();
    quitada = s.Fetch();
  });
  if (quitada) {
    erro = "A conta a receber " + std::to_string(contaReceber) +
           " foi quitada em outra estação enquanto era cancelada; nada foi gravado. Consulte a conta de novo antes "
           "de cancelar.";
    return false;
  }
  if (alteradas == 0) {
    erro = "Conta a receber " + std::to_string(contaReceber) + " não encontrada.";
    return false;
  }
  return true;
}

void TFuncoes::AtualizaSituacaoAcertosServiceorders(std::string_view acertos, std::string_view situacao,
                                                    std::string_view /*ignorado*/) {
  // The state and the ids are all converted before the transaction starts, so a malformed list
  // throws before a payment is touched.
  const int32_t novaSituacao = Inteiro(situacao);
  std::vector<int32_t> ids;
  for (const std::string& parte : split(",", acertos)) {
    std::string id = parte;
    while (!id.empty() && id.front() == ' ') id.erase(0, 1);
    while (!id.empty() && id.back() == ' ') id.pop_back();
    // Empty parts are skipped, so a trailing comma does no harm. In "6, 7" the second part arrives
    // as " 7", which Inteiro would reject untrimmed.
    if (!id.empty()) ids.push_back(Inteiro(id));
  }
  // One transaction serves the whole list. When a reversed payment makes it throw, the ids already
  // changed in this call are not kept either.
  EmTransacao([&](Transaction& t) {
    for (int32_t id : ids) {
      // A payment reversed meanwhile on another workstation keeps its
      // reversal: writing over it would bring back money already paid out.
      const int64_t alteradas =
          t.Execute("UPDATE ACERTOS SET ACER_SITUACAO = :S\r\n"
                    "WHERE ACER_ID = :ID AND ACER_EMPR_ID = :EMPR AND COALESCE(ACER_SITUACAO, 0) <> 2",
                    {{"S", novaSituacao}, {"ID", id}, {"EMPR", Emp_ID()}});
      // Asking for state 2 on a payment already in state 2 is no conflict. For other states the
      // query below looks for a reversal; an id that does not exist is passed over silently.
      if (alteradas > 0 || novaSituacao == 2) continue;
      Statement s(t, "SELECT 1 FROM ACERTOS WHERE ACER_ID = :ID AND ACER_EMPR_ID = :EMPR AND ACER_SITUACAO = 2");
      s.Set("ID", id);
      s.Set("EMPR", Emp_ID());
      s.Execute();
      if (s.Fetch()) {
        throw std::runtime_error("O pagamento " + std::to_string(id) +
                                 " foi estornado em outra estação enquanto esta o alterava; nada foi gravado. "
                                 "Consulte o pagamento de novo.");
      }
    }
  });
}

}  // namespace packages
