/*
 * Handles the payments of a service order from typing to posting in the till and reversal. Rows
 * live in dm_.cdsAcertos, whose hooks are set here, while adicionados_ and excluidos_ remember
 * what the next save must post or remove. GravaEncerrada and LancaPendentes do the saving: they
 * settle the change first, then write the rows, then the cash movements, all in one operation
 * scope, and restore the rows and lists on failure. rebaixados_ and postados_ carry the till
 * sessions from one step to the next. Cancelling is separate: PossoCancelarPagamentosOS builds a
 * list that CancelarPagamentosOS then reverses.
 */
#include "packages/serviceorders/pagamentos_os.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "packages/serviceorders/estoque_os.h"
#include "packages/serviceorders/numeros_os.h"
#include "platform/core/date_time.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/operation_scope.h"

namespace packages::serviceorders {

namespace db = platform::db;
using db::DataSet;
using db::Value;

namespace {

// Rounds to the nearest cent instead of cutting, because 0.29 * 100 is slightly under 29 in binary
// and a plain cast would give 28. Money is compared and split in these whole cents so that sums
// add up exactly.
int64_t Centavos(double valor) { return std::llround(valor * 100.0); }

double DeCentavos(int64_t centavos) { return static_cast<double>(centavos) / 100.0; }

std::string Moeda(double valor) {
  // ",0.00" of the messages: thousands with ".", decimals with ",".
  const int64_t c = std::llabs(Centavos(valor));
  std::string inteiro = std::to_string(c / 100);
  // Dots go in from the right, so the positions still to come are not shifted: "1234567" becomes
  // "1234.567" and then "1.234.567". Stopping at i > 0 keeps "123" from getting a leading dot.
  for (int i = static_cast<int>(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(static_cast<size_t>(i), ".");
  char centavos[4];
  std::snprintf(centavos, sizeof centavos, "%02lld", static_cast<long long>(c % 100));
  // The sign is dropped when the amount rounds to zero cents, so -0.001 reads "0,00" and -1234.5
  // reads "-1.234,50".
  return (valor < 0 && c != 0 ? "-" : "") + inteiro + "," + centavos;
}

// Gives 0 for an empty text, for one with anything but the number in it, such as "12 ", and for a
// value outside int32_t. Callers cannot tell these from a real 0.
int32_t TentaInteiro(const std::string& texto) {
  int32_t n = 0;
  auto [fim, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
  return ec == std::errc() && fim == texto.data() + texto.size() ? n : 0;
}


// Cash that the change may still lower: not posted yet, or posted to a
// session that is still open (a closed session's cash is frozen).
bool TrocoPodeSair(const DataSet& a, size_t linha) {
  // The session status is null while the payment has no session, which counts as open here;
  // otherwise only status 1 does.
  const Value& status = a.Get(linha, "CAIXA_ACERTO_STATUS");
  const bool aberto = status.IsNull() || TdmOs_Simplificada::Inteiro(status) == 1;
  return TdmOs_Simplificada::Inteiro(a.Get(linha, "ACER_GENE_ID_TIPO_PGTO")) == PagamentosOS::kDinheiro && aberto;
}

}  // namespace

std::string ListaIds(const std::vector<int64_t>& ids) {
  std::string lista;
  for (int64_t id : ids) {
    if (!lista.empty()) lista += ",";
    lista += std::to_string(id);
  }
  return lista;
}

// The hooks set by Regras capture this object, so it must stay alive for as long as rows are added
// to or posted in dm_.cdsAcertos.
PagamentosOS::PagamentosOS(TdmOs_Simplificada& dm) : dm_(dm), f_(dm.Funcoes()) { Regras(); }

void PagamentosOS::Regras() {
  // Entry dates come from the database server's clock, not the workstation's, and both columns
  // take the same instant.
  dm_.cdsAcertos.OnNewRecord = [this](DataSet& ds, size_t row) {
    const platform::TDateTime agora = TFuncoes::DataServidor(*f_.Conexao(), true);
    ds.Set(row, "ACER_DTA_CADASTRO", db::Timestamp{agora});
    ds.Set(row, "ACER_DTA_LCTO", db::Timestamp{agora});
    ds.Set(row, "ACER_USER_ID", f_.Usr_ID());
  };
  dm_.cdsAcertos.BeforePost = [this](DataSet& ds, size_t row) {
    const int32_t empresa = f_.Emp_ID();
    const bool novo = ds.State(row) == db::RowState::kInserted;
    // An id is drawn once, on the first post of a new row. Posting the same row again keeps it,
    // which matters because adicionados_, postados_ and the cash movements all refer to the
    // payment by this id.
    if (novo && ds.Get(row, "ACER_ID").IsNull()) {
      ds.Set(row, "ACER_ID", f_.ObterSequenciaId("ACERTOS", std::to_string(empresa)));
    }
    ds.Set(row, "ACER_EMPR_ID", empresa);
    // Money is kept in cents: the cash movement is written in cents, and a
    // payment typed with more decimals would not match what the till holds.
    if (!ds.Get(row, "ACER_VALOR_DOC").IsNull()) {
      ds.Set(row, "ACER_VALOR_DOC", RoundABNT(TdmOs_Simplificada::Numero(ds.Get(row, "ACER_VALOR_DOC")), 2));
    }
    const std::string plano = f_.RetornaPlanoContas("10000", "0");
    // With no account configured the column is left null instead of being set to account 0.
    ds.Set(row, "ACER_PLCT_ID", plano.empty() ? Value() : Value(int64_t{TentaInteiro(plano)}));
    ds.Set(row, "ACER_PLCT_EMPR_ID", empresa);
    ds.Set(row, "ACER_PLCT_CECU_ID", 0);
    ds.Set(row, "ACER_PLCT_CECU_EMPR_ID", empresa);
    ds.Set(row, "ACER_OSSP_ID", dm_.Os("OSSP_ID"));
    ds.Set(row, "ACER_OSSP_EMPR_ID", dm_.Os("OSSP_EMPR_ID"));
  };
}

// Appends a payment row with the defaults of its kind and returns its index without posting it.
// The caller fills in the rest and then calls PostPagamento, which is where the id is assigned and
// the row becomes pending. Cash (tipo 1) gets its payment form here; for the others the form is
// left for the user to choose, and ValidaCampos insists on it.
size_t PagamentosOS::NovoPagamento(int tipo, double valor) {
  DataSet& a = dm_.cdsAcertos;
  const size_t linha = a.Append();
  a.Set(linha, "ACER_GENE_EMPR_ID_TIPO_PGTO", 0);
  a.Set(linha, "ACER_GENE_TGEN_ID_TIPO_PGTO", 6);
  a.Set(linha, "ACER_SITUACAO", 0);
  if (tipo == 1) {
    a.Set(linha, "ACER_GENE_ID_TIPO_PGTO", kDinheiro);
  } else {
    a.Set(linha, "ACER_FLG_RETIRADO", 0);
    if (tipo == 2) a.Set(linha, "ACER_BAIXA_CHEQUE", 0);
    // The due date starts as the server's current date, the same source ValidaCampos compares it
    // with.
    a.Set(linha, "ACER_DTA_VCTO", db::Timestamp{TFuncoes::DataServidor(*f_.Conexao(), false)});
  }
  a.Set(linha, "ACER_VALOR_DOC", valor);
  return linha;
}

void PagamentosOS::PostPagamento(size_t linha) {
  DataSet& a = dm_.cdsAcertos;
  // Whether the row is new is read before the post, but its id only after it, since the BeforePost
  // hook may have just assigned it. Editing a stored payment does not put it in adicionados_, so
  // it is not posted to the till a second time.
  const bool novo = a.State(linha) == db::RowState::kInserted;
  a.Post(linha);
  if (novo) {
    const int64_t id = TdmOs_Simplificada::Inteiro(a.Get(linha, "ACER_ID"));
    excluidos_.erase(id);
    adicionados_.insert(id);
  }
}

void PagamentosOS::ExcluiPagamento(size_t linha) {
  DataSet& a = dm_.cdsAcertos;
  // The id and state are read while linha still points to this payment; after the delete it may
  // not.
  const int64_t id = TdmOs_Simplificada::Inteiro(a.Get(linha, "ACER_ID"));
  const bool gravado = a.State(linha) != db::RowState::kInserted;
  a.Delete(linha);
  // Added and deleted in the same editing: nothing was ever stored.
  adicionados_.erase(id);
  if (gravado) excluidos_.insert(id);
  // The change follows what is left: paid above the order value, never
  // below 0 (the totals recompute it).
  dm_.SomaOS();
}

void PagamentosOS::PrepararControle() {
  adicionados_.clear();
  excluidos_.clear();
}

// Checks one payment and stops at the first problem, which it shows before returning false. Cash
// needs only a positive amount; cheques (tipo 2) add date and bank checks, and tipo 3 adds the
// credit check.
bool PagamentosOS::ValidaCampos(int tipo, size_t linha, bool novo) {
  const DataSet& a = dm_.cdsAcertos;
  const double valor = TdmOs_Simplificada::Numero(a.Get(linha, "ACER_VALOR_DOC"));
  auto recusa = [this](const std::string& texto, int tipoAlerta = platform::kAlertaInformacao) {
    f_.Alerta(texto, tipoAlerta);
    return false;
  };
  // Written as a negation so that a value that is not a number is refused along with zero and
  // negatives.
  if (!(valor > 0)) return recusa("O valor do documento não pode ser menor que (Zero).");
  // A recorded payment is already counted in what was paid: set against the
  // amount left to pay it would read as too large.
  if (novo && (tipo == 2 || tipo == 3) && Centavos(valor) > Centavos(dm_.TotalAPagar())) {
    return recusa("O valor do documento não pode ser maior que R$ " + Moeda(dm_.TotalAPagar()) +
                  ", pois não é permitido troco para esta forma de pagamento.");
  }
  if (tipo == 1) return true;
  auto vazio = [&](const char* campo) { return TdmOs_Simplificada::Texto(a.Get(linha, campo)).empty(); };
  if (vazio("ACER_GENE_ID_TIPO_PGTO")) return recusa("Selecione um tipo de pagamento!");
  if (vazio("ACER_NR_DOC")) return recusa("Preencha o número do documento!");
  if (vazio("ACER_NOME_PROP_DOC")) return recusa("Preencha o nome do titular!");
  if (a.Get(linha, "ACER_DTA_VCTO").IsNull()) return recusa("Preencha a data de vencimento!");
  const int64_t forma = TdmOs_Simplificada::Inteiro(a.Get(linha, "ACER_GENE_ID_TIPO_PGTO"));
  if (tipo == 2) {
    // The whole part of a date-time is the day, so dropping the fraction compares calendar days.
    // Without it, a due date of today at 18:00 would count as later than today. A kChequeDia
    // cheque must fall exactly today and a kChequePre one on a later day.
    const double vcto = std::floor(a.Get(linha, "ACER_DTA_VCTO").AsTimestamp().value);
    const double hoje = std::floor(TFuncoes::DataServidor(*f_.Conexao(), false));
    if (forma == kChequeDia && vcto > hoje)
      return recusa("Data do vencimento do cheque não pode ser maior que a data atual.");
    if (forma == kChequeDia && vcto < hoje)
      return recusa("Data de vencimento do cheque não pode ser menor que a data atual.");
    if (forma == kChequePre && vcto == hoje) return recusa("Data do vencimento do cheque não pode ser à data atual.");
    if (forma == kChequePre && vcto < hoje)
      return recusa("Data de vencimento do cheque não pode ser menor que a data atual.");
    if (vazio("ACER_GENE_ID_BCO")) return recusa("Preencha o selecione um banco!");
    if (vazio("ACER_AGENCIA")) return recusa("Preencha a agência!");
  }
  if (tipo == 3) {
    // A blocked customer over his credit limit pays only in cash or cheque.
    bool limiteOk = true;
    f_.EmTransacao([&](db::Transaction& t) {
      db::Statement s(t,
                      "SELECT F.CLIF_BLOQUEADO, F.CLIF_LIMITE_CRED,"
                      " (SELECT COALESCE(SUM(R.CREC_VALOR), 0) FROM CONTAS_RECEBER R"
                      "   WHERE R.CREC_CLIE_ID = F.CLIF_CLIE_ID AND R.CREC_CLIE_EMPR_ID = F.CLIF_CLIE_EMPR_ID"
                      "   AND R.CREC_EMPR_ID = F.CLIF_EMPR_ID AND R.CREC_STATUS = 'A')"
                      " FROM CLIENTE_FINANC F WHERE F.CLIF_CLIE_ID = :CLIE AND F.CLIF_CLIE_EMPR_ID = :CLIE_EMPR"
                      " AND F.CLIF_EMPR_ID = :EMPR");
      // The customer's settings and open receivables in this company only:
      // another company's block or debts do not refuse a payment here.
      s.Set("CLIE", TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_CLIE_ID")));
      s.Set("CLIE_EMPR", dm_.OsVazio("OSSP_CLIE_EMPR_ID") ? int64_t{f_.Emp_ID()}
                                                        : TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_CLIE_EMPR_ID")));
      s.Set("EMPR", f_.Emp_ID());
      s.Execute();
      // A customer with no settings row for this company, or one who is not blocked, passes
      // whatever he owes. For a blocked one the open receivables must be above the limit: 500.00
      // owed against a limit of 500.00 still passes, 500.01 does not. A null limit counts as 0.
      if (s.Fetch() && s.GetInt64(0).value_or(0) == 1) {
        limiteOk = !(s.GetDouble(2).value_or(0) > s.GetDouble(1).value_or(0));
      }
    });
    if (!limiteOk) {
      return recusa(
          "A T E N Ç Ã O ! ! ! \r\rLimite de crédito do cliente já atingido, verifique os parametros financeiros do "
          "cliente antes de continuar.",
          platform::kAlertaAviso);
    }
  }
  return true;
}

// Tells whether a payment may be added, changed or deleted now. Any of these needs an open till
// session on this machine, known by a session list with at least two entries and a filled first
// one. Changing or deleting also needs the payment's own session to be open, or the payment to
// have none yet. With no row given it returns false without a message.
bool PagamentosOS::PodeLancar(TdmOs_Simplificada& dm, bool novo, std::optional<size_t> linha) {
  TFuncoes& f = dm.Funcoes();
  const std::vector<std::string> sessao = f.EstadoCaixa(f.MacAddress(), f.Emp_ID());
  if (sessao.size() <= 1 || sessao[0].empty()) {
    f.Alerta("Não é possível lançar, alterar ou apagar recebimentos nesta O.S.\r\rO seu caixa está fechado.",
             platform::kAlertaErro);
    return false;
  }
  if (novo) return true;
  if (!linha) return false;
  const DataSet& a = dm.cdsAcertos;
  const bool livre = a.Get(*linha, "CAIXA_ACERTO").IsNull() ||
                     TdmOs_Simplificada::Inteiro(a.Get(*linha, "CAIXA_ACERTO_STATUS")) == 1;
  if (!livre) {
    f.Alerta("Não é possível alterar ou apagar este valor recebido nesta O.S.\r\rO caixa de seu lançamento está "
             "fechado.",
             platform::kAlertaErro);
    return false;
  }
  return true;
}

// Sets the order's discount. A negative one becomes 0, and one above the order's value is refused
// with a message and replaced by the discount already stored, so the order is not left with the
// refused amount. The totals are recomputed in each case, since the change and the amount to pay
// depend on it.
void PagamentosOS::AplicaDesconto(TdmOs_Simplificada& dm, double desconto) {
  const double anterior = TdmOs_Simplificada::Numero(dm.Os("OSSP_VALOR_DESCONTO"));
  if (desconto < 0) desconto = 0;
  if (Truncar(desconto, 2) > TdmOs_Simplificada::Numero(dm.Os("OSSP_VALOR_OS"))) {
    dm.Funcoes().Alerta("O desconto não pode ser maior que o valor da O.S.", platform::kAlertaInformacao);
    desconto = anterior;
  }
  // A null discount is written even when the new one is 0, so the column ends up holding a number.
  if (desconto != anterior || dm.Os("OSSP_VALOR_DESCONTO").IsNull()) {
    dm.SetOs("OSSP_VALOR_DESCONTO", RoundABNT(desconto, 2));
  }
  dm.SomaOS();
}

// The checks before closing: enough paid, no zero sale unless the configuration allows it, and
// change that the cash can bear. It changes no data, so it can be called again after the user
// corrects something.
bool PagamentosOS::ValidaPagamento() {
  const DataSet& a = dm_.cdsAcertos;
  const int64_t estado = TdmOs_Simplificada::Inteiro(dm_.Os("OSSP_STATUS"));
  // No payment reads as paid 0.
  const double pago = a.RowCount() == 0 ? 0.0 : dm_.TotalPago();
  const double apagar = dm_.TotalAPagar();
  auto milesimos = [](double v) { return static_cast<int64_t>(v * 1000); };
  // The amount to pay is what is left after the payments (the order's value
  // less its discount and what was paid): anything left is underpaid. A till
  // order is checked only once the till took a payment.
  const bool confere = estado == 1 ? a.RowCount() > 0 : apagar != 0;
  // Cutting to thousandths ignores the tiny remainders of floating-point sums: 0.0004 left counts
  // as nothing. For a till order (status 1) the amount is first rounded to cents, so 0.004 left is
  // nothing there, but counts as 4 thousandths otherwise.
  if (confere && milesimos(estado == 1 ? RoundABNT(apagar, 2) : apagar) > 0) {
    f_.Alerta("Valor pago inferior ao valor à pagar!", platform::kAlertaInformacao);
    return false;
  }
  const bool valorZeroPermitido = dm_.cdsConf_Sistema.RowCount() > 0 &&
                                  TdmOs_Simplificada::Texto(dm_.cdsConf_Sistema.Get(0, "CSIS_TPRC_VLR_ZERO")) == "1";
  // Reached with nothing paid and nothing left to pay, as when the discount equals the order's
  // value. A till order with no payment yet but an amount to pay is let through.
  if (!valorZeroPermitido && pago == 0 && !(apagar > 0)) {
    f_.Alerta("Não á permitido fechar venda com valor zerado.", platform::kAlertaInformacao);
    return false;
  }
  const double troco = TdmOs_Simplificada::Numero(dm_.Os("OSSP_TROCO"));
  auto forma = [&](size_t i) { return TdmOs_Simplificada::Inteiro(a.Get(i, "ACER_GENE_ID_TIPO_PGTO")); };
  const char* kTrocoOutros = "Não permitido gerar troco com pagamentos diferente de dinheiro.";
  if (a.RowCount() == 1) {
    if (forma(0) != kDinheiro && troco > 0) {
      f_.Alerta(kTrocoOutros, platform::kAlertaAviso);
      return false;
    }
  } else if (a.RowCount() > 1) {
    for (size_t i = 0; i < a.RowCount(); ++i) {
      // Each cash row must cover the whole change alone: with change of 10.00, cash rows of 5.00
      // and 20.00 are refused. Together with the loop below, an order with change passes only if
      // all its payments are cash.
      if (forma(i) == kDinheiro && TdmOs_Simplificada::Numero(a.Get(i, "ACER_VALOR_DOC")) < troco) {
        f_.Alerta("Troco gerado maior que lançamento em dinheiro.", platform::kAlertaAviso);
        return false;
      }
    }
    for (size_t i = 0; i < a.RowCount(); ++i) {
      if (forma(i) != kDinheiro && troco > 0) {
        f_.Alerta(kTrocoOutros, platform::kAlertaAviso);
        return false;
      }
    }
  }
  // The change is taken off the cash it may still lower: cash frozen in a
  // closed session is never lowered, so change above the rest would be
  // handed out of this till without a movement (a discount given after the
  // payment's session was closed).
  if (troco > 0) {
    int64_t livre = 0;
    for (size_t i = 0; i < a.RowCount(); ++i) {
      // A single cash payment of 50.00 in a closed session adds nothing here, so change of 10.00
      // is refused although the cash amount is large enough.
      if (TrocoPodeSair(a, i)) livre += Centavos(TdmOs_Simplificada::Numero(a.Get(i, "ACER_VALOR_DOC")));
    }
    if (livre < Centavos(troco)) {
      f_.Alerta("Troco gerado maior que lançamento em dinheiro.", platform::kAlertaAviso);
      return false;
    }
  }
  return true;
}

// Takes the change off the cash payments, so that each row and its till movement hold the money
// actually kept, and then sets the order's change to zero. Rows bear it in proportion to their
// amount. The changed rows are only posted in the data set; GeraMovCaixa must follow to correct
// movements that already exist.
void PagamentosOS::DistribuirTrocoAcertos() {
  rebaixados_.clear();
  // Change is what was paid above what the order charges (all of it, or the
  // groups its closing phase charges) less its discount.
  dm_.SomaOS();
  DataSet& a = dm_.cdsAcertos;
  std::vector<size_t> elegiveis;
  for (size_t i = 0; i < a.RowCount(); ++i) {
    if (TrocoPodeSair(a, i)) elegiveis.push_back(i);
  }
  // Whole cents throughout: the cash kept must add up exactly.
  int64_t totalDinheiro = 0;
  for (size_t i : elegiveis) totalDinheiro += Centavos(Truncar(TdmOs_Simplificada::Numero(a.Get(i, "ACER_VALOR_DOC")), 2));
  const int64_t troco = Centavos(TdmOs_Simplificada::Numero(dm_.Os("OSSP_TROCO")));
  // With no change, or no cash that may be lowered, the rows and the order's change stay as they
  // are.
  if (totalDinheiro <= 0 || troco <= 0) return;
  int64_t restante = troco;
  for (size_t i : elegiveis) {
    const int64_t valor = Centavos(TdmOs_Simplificada::Numero(a.Get(i, "ACER_VALOR_DOC")));
    const int64_t percentual = std::llround(static_cast<double>(valor) * 100.0 / static_cast<double>(totalDinheiro));
    // Whole percentages and integer division leave a remainder. Three rows of 10.00 with change of
    // 5.00 take 33 percent each, 165 cents, which makes 495 of the 500 and leaves 5 in restante.
    const int64_t parte = percentual * troco / 100;
    restante -= parte;
    a.Set(a.Edit(i), "ACER_VALOR_DOC", DeCentavos(valor - parte));
    a.Post(i);
  }
  if (restante != 0) {
    for (size_t i : elegiveis) {
      const int64_t valor = Centavos(TdmOs_Simplificada::Numero(a.Get(i, "ACER_VALOR_DOC")));
      // The first row that stays above zero absorbs the remainder: in that example 835 becomes
      // 830, and 830 + 835 + 835 is the 2500 kept. The remainder can be negative, since six equal
      // rows take 17 percent each, 102 in all; the row is then raised instead.
      if (valor - restante > 0) {
        a.Set(a.Edit(i), "ACER_VALOR_DOC", DeCentavos(valor - restante));
        a.Post(i);
        break;
      }
    }
  }
  // A payment posted in an earlier save keeps its movement in the open
  // session: the till must follow the amount now kept. One posted by an
  // earlier write of this same editing (the closing's) is not read back with
  // its session yet: the session its movement went to is known here.
  for (size_t i : elegiveis) {
    const int64_t id = TdmOs_Simplificada::Inteiro(a.Get(i, "ACER_ID"));
    const Value& sessao = a.Get(i, "CAIXA_ACERTO");
    // Rows with neither session have no movement yet. GeraMovCaixa will create theirs from the
    // lowered amount, so they need no correction.
    if (!sessao.IsNull()) {
      rebaixados_[id] = TdmOs_Simplificada::Inteiro(sessao);
    } else if (auto postado = postados_.find(id); postado != postados_.end()) {
      rebaixados_[id] = postado->second;
    }
  }
  dm_.SetOs("OSSP_TROCO", 0.0);
  dm_.SomaOS();
  // Recomputing the totals may set the change again, so zero is written once more. A value left
  // here would be taken off the cash a second time by the next save.
  dm_.SetOs("OSSP_TROCO", 0.0);
}

// Brings the till in line with the payments: a movement for each added one, the new amount for
// lowered ones, and removal for deleted ones. It must run inside an operation scope so that the
// movements are kept or undone together with the order, and it throws when there is none. The
// change must be settled before it, because amounts are read from the rows as they are now.
void PagamentosOS::GeraMovCaixa(const std::vector<int64_t>& adicionados, const std::vector<int64_t>& excluidos) {
  if (f_.Escopo() == nullptr) throw std::logic_error("GeraMovCaixa fora de uma operação");
  const int32_t empresa = f_.Emp_ID();
  if (!adicionados.empty()) {
    const std::vector<std::string> sessao = f_.EstadoCaixa(f_.MacAddress(), empresa);
    // Throwing here makes the calling save fail as a whole, so no payment is stored as posted
    // without a movement in the till.
    if (sessao.size() < 2 || sessao[0].empty()) throw std::runtime_error("O Caixa não está aberto.");
    const std::string plano = f_.RetornaPlanoContas("10000", "0");
    for (int64_t id : adicionados) {
      auto linha = dm_.cdsAcertos.Locate("ACER_ID", {Value(id)});
      if (!linha) continue;
      CaixaMov mov;
      mov.id = static_cast<int32_t>(f_.ObterSequenciaId("CAIXA_MOV", std::to_string(empresa)));
      mov.empresa = empresa;
      mov.caixaId = TentaInteiro(sessao[0]);
      mov.caixaEmpresa = TentaInteiro(sessao[1]);
      if (!plano.empty()) mov.planoId = TentaInteiro(plano);
      mov.planoEmpresa = empresa;
      mov.planoCentroCusto = 0;
      mov.planoCentroCustoEmpresa = empresa;
      mov.valor = db::Decimal::FromDouble(TdmOs_Simplificada::Numero(dm_.cdsAcertos.Get(*linha, "ACER_VALOR_DOC")), 2);
      mov.origemEmpresa = 0;
      // The origin columns together with campo1 (payment id) and campo2 (company) are how the
      // movement is found again. The UPDATE below, ApagaCaixaMov and the join in
      // PossoCancelarPagamentosOS search by the same values, so they must change together.
      mov.origemTipo = 9;
      mov.origemId = 1;
      mov.campo1 = static_cast<int32_t>(id);
      mov.campo2 = empresa;
      mov.campo3 = 0;
      mov.cadastro = std::floor(platform::Now());
      mov.usuario = f_.Usr_ID();
      f_.MovimentoCaixa(0, mov, "");
      // Remembered for a later DistribuirTrocoAcertos in the same editing, when the row does not
      // show its session yet.
      postados_[id] = mov.caixaId;
    }
  }
  for (const auto& rebaixado : rebaixados_) {
    const auto id = rebaixado.first;
    const auto sessao = rebaixado.second;
    auto linha = dm_.cdsAcertos.Locate("ACER_ID", {Value(id)});
    if (!linha) continue;
    const double valor = TdmOs_Simplificada::Numero(dm_.cdsAcertos.Get(*linha, "ACER_VALOR_DOC"));
    f_.EmTransacao([&](db::Transaction& t) {
      // Writes the full amount kept, not a difference, so repeating it does no harm. The session
      // in the condition leaves movements of the same payment in other sessions alone.
      t.Execute(
          "UPDATE CAIXA_MOV SET CAMV_VALOR = :VALOR WHERE CAMV_GENE_EMPR_ID_TAB_MOV = 0"
          " AND CAMV_GENE_TGEN_ID_TAB_MOV = 9 AND CAMV_GENE_ID_TAB_MOV = 1"
          " AND CAMV_CAMPO1_TAB_MOV = :ID AND CAMV_CAMPO2_TAB_MOV = :EMPR AND CAMV_CAIX_ID = :CAIXA",
          {{"VALOR", db::Decimal::FromDouble(valor, 2)}, {"ID", id}, {"EMPR", empresa}, {"CAIXA", sessao}});
    });
  }
  rebaixados_.clear();
  if (!excluidos.empty()) ApagaCaixaMov(excluidos);
}

// Deletes the given payments of this company in one transaction. An error is thrown on with the
// method's name in front, so the message shown by the caller tells which step failed.
void PagamentosOS::ApagaAcertos(const std::vector<int64_t>& ids) {
  if (ids.empty()) return;
  try {
    f_.EmTransacao([&](db::Transaction& t) {
      for (int64_t id : ids) {
        t.Execute("DELETE FROM ACERTOS WHERE ACER_ID = :ID AND ACER_EMPR_ID = :EMPR", {{"ID", id}, {"EMPR", f_.Emp_ID()}});
      }
    });
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("ApagaAcertos =>") + e.what());
  }
}

// Removes the movements of deleted payments by their origin key. No session is part of it, so all
// movements carrying that key go, whichever session they are in.
void PagamentosOS::ApagaCaixaMov(const std::vector<int64_t>& ids) {
  if (ids.empty()) return;
  try {
    f_.EmTransacao([&](db::Transaction& t) {
      for (int64_t id : ids) {
        t.Execute(
            " DELETE FROM CAIXA_MOV WHERE CAIXA_MOV.CAMV_GENE_EMPR_ID_TAB_MOV = 0"
            " AND CAIXA_MOV.CAMV_GENE_TGEN_ID_TAB_MOV = 9 AND CAIXA_MOV.CAMV_GENE_ID_TAB_MOV = 1"
            " AND CAIXA_MOV.CAMV_CAMPO1_TAB_MOV = :ID AND CAIXA_MOV.CAMV_CAMPO2_TAB_MOV = :EMPR",
            {{"ID", id}, {"EMPR", f_.Emp_ID()}});
      }
    });
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("ApagaCaixaMov =>") + e.what());
  }
}

std::vector<int64_t> PagamentosOS::Adicionados() const {
  // Payments posted without going through PostPagamento (rows the editing
  // inserted) are pending too.
  std::vector<int64_t> ids;
  const DataSet& a = dm_.cdsAcertos;
  for (size_t i = 0; i < a.RowCount(); ++i) {
    const int64_t id = TdmOs_Simplificada::Inteiro(a.Get(i, "ACER_ID"));
    // A payment written earlier in this editing (the closing writes the
    // order once before its phase is chosen) but never posted counts too.
    const bool naoLancado = TdmOs_Simplificada::Inteiro(a.Get(i, "ACER_SITUACAO")) == 0 &&
                            a.Get(i, "CAIXA_ACERTO").IsNull();
    // Any one of the three signs is enough, and each row is tested once, so a payment that meets
    // several is still listed once and gets a single movement.
    if (adicionados_.count(id) || a.State(i) == db::RowState::kInserted || naoLancado) ids.push_back(id);
  }
  return ids;
}

// Saves a closed order in one operation: change, payments, order, till and stock either all go
// through or none do. The snapshots are taken before the scope because settling the change already
// alters the rows in memory, which a database rollback would not bring back.
bool PagamentosOS::GravaEncerrada(EstoqueOS& estoque) {
  const TdmOs_Simplificada::Instantaneo antes = dm_.Tira();
  const auto pendentesAntes = std::make_pair(adicionados_, excluidos_);
  try {
    shared::OperationScope escopo(f_);
    DistribuirTrocoAcertos();
    DataSet& a = dm_.cdsAcertos;
    for (size_t i = 0; i < a.RowCount(); ++i) {
      // Posting runs the BeforePost hook, which assigns the missing id. Without one, the Locate by
      // ACER_ID below could not find the row and it would get no movement.
      if (a.State(i) == db::RowState::kInserted && a.Get(i, "ACER_ID").IsNull()) a.Post(i);
    }
    const std::vector<int64_t> adicionados = Adicionados();
    for (int64_t id : adicionados) {
      if (auto linha = a.Locate("ACER_ID", {Value(id)})) {
        a.Set(a.Edit(*linha), "ACER_SITUACAO", 1);
        a.Post(*linha);
      }
    }
    // Abort only ends the operation; the handler tells it from other errors and skips the
    // bracketed detail for it.
    if (!dm_.GravaOS()) throw Abort();
    GeraMovCaixa(adicionados, std::vector<int64_t>(excluidos_.begin(), excluidos_.end()));
    estoque.BaixaEstoque();
    escopo.Commit();
  } catch (const std::exception& e) {
    // By now the scope has ended without Commit. Restoring the rows and both lists lets the user
    // correct the problem and save again with the same payments still pending.
    dm_.Restaura(antes);
    adicionados_ = pendentesAntes.first;
    excluidos_ = pendentesAntes.second;
    if (dynamic_cast<const Abort*>(&e) == nullptr) f_.Alerta(std::string("[") + e.what() + "]", platform::kAlertaErro);
    f_.Alerta("Erro ao encerrar O.S!", platform::kAlertaInformacao);
    return false;
  }
  PrepararControle();
  dm_.PrepararControle();
  return true;
}

// Posts pending payments to the till and removes deleted ones, without closing the order. Returns
// true at once when there is nothing to do. It can run alone or join a scope already open around
// the order's write, and that decides who clears the pending lists.
bool PagamentosOS::LancaPendentes(bool distribuiTroco) {
  // A save that settles the change does so whether or not a payment is
  // pending: after the closing's own write posted the cash at the amount
  // typed, the till would otherwise keep the change the clerk handed back.
  const bool trocoGuardado = distribuiTroco && Centavos(TdmOs_Simplificada::Numero(dm_.Os("OSSP_TROCO"))) > 0;
  if (!TemAcertosPendentesdeLancamento() && !trocoGuardado) return true;
  const TdmOs_Simplificada::Instantaneo antes = dm_.Tira();
  const auto pendentesAntes = std::make_pair(adicionados_, excluidos_);
  bool juntou = false;
  try {
    shared::OperationScope escopo(f_);
    juntou = escopo.Joined();
    if (distribuiTroco) DistribuirTrocoAcertos();
    DataSet& a = dm_.cdsAcertos;
    std::vector<int64_t> adicionados;
    for (int64_t id : adicionados_) {
      auto linha = a.Locate("ACER_ID", {Value(id)});
      // Removed since (a cancelled editing): nothing to post.
      if (!linha) continue;
      a.Set(a.Edit(*linha), "ACER_SITUACAO", 1);
      a.Post(*linha);
      adicionados.push_back(id);
    }
    const std::vector<int64_t> excluidos(excluidos_.begin(), excluidos_.end());
    // The rows are written before their movements, and for deleted payments the movement goes
    // first, inside GeraMovCaixa, followed by the payment itself.
    dm_.AplicaNoEscopo();
    GeraMovCaixa(adicionados, excluidos);
    ApagaAcertos(excluidos);
    escopo.Commit();
  } catch (const std::exception& e) {
    dm_.Restaura(antes);
    adicionados_ = pendentesAntes.first;
    excluidos_ = pendentesAntes.second;
    std::string detalhe = std::string("[") + e.what() + "]";
    // The cast is needed because toupper is undefined for negative values, which accented bytes
    // have where char is signed.
    for (char& c : detalhe) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    f_.Alerta("Erro ao salvar as informações do lançamento.\r" + detalhe, platform::kAlertaInformacao);
    return false;
  }
  // Inside the order's own write the posting is done only when that write
  // commits: its owner empties the list then.
  if (!juntou) PrepararControle();
  return true;
}

// Lists the payments that a cancellation must reverse and checks that the open till can pay them
// back. The list is filled even when the answer is false, and the reason is then in erro. Nothing
// is changed in the database.
bool PagamentosOS::PossoCancelarPagamentosOS(int64_t osId, int32_t empresa, std::vector<TLancamentoFinanceiro>& lista,
                                             std::string& erro) {
  erro.clear();
  lista.clear();
  const int origem = TFuncoes::OrigemLancamentoFinanceiroToInt(TOrigemLancamentoFinanceiro::olfServiceOrders);
  double total = 0;
  f_.EmTransacao([&](db::Transaction& t) {
    // The left joins keep payments that have no movement or no receivable; their caixa and
    // contaReceber are then 0 and the receivable's status is empty, which
    // ProcessarCancelarPagamento tests. Negative movements are left out of the join, as each would
    // list the same payment once more.
    db::Statement s(t,
                    "SELECT ACER_ID, CREC_ID, GENE_ID, GENE_DESCR, ACERTOS.ACER_VALOR_DOC, ACERTOS.ACER_SITUACAO,"
                    " CONTAS_RECEBER.CREC_STATUS, CAIXA_MOV.CAMV_CAIX_ID"
                    " FROM ACERTOS"
                    " INNER JOIN GENERICA ON (GENE_TGEN_ID = ACER_GENE_TGEN_ID_TIPO_PGTO"
                    " AND GENE_EMPR_ID = ACER_GENE_EMPR_ID_TIPO_PGTO AND GENE_ID = ACER_GENE_ID_TIPO_PGTO)"
                    " LEFT JOIN CAIXA_MOV ON (CAIXA_MOV.CAMV_GENE_EMPR_ID_TAB_MOV = 0"
                    " AND CAIXA_MOV.CAMV_GENE_TGEN_ID_TAB_MOV = :ORIGEM AND CAIXA_MOV.CAMV_GENE_ID_TAB_MOV = 1"
                    " AND CAIXA_MOV.CAMV_CAMPO1_TAB_MOV = ACER_ID AND CAIXA_MOV.CAMV_CAMPO2_TAB_MOV = ACER_EMPR_ID"
                    " AND CAIXA_MOV.CAMV_VALOR >= 0)"
                    " LEFT JOIN CONTAS_RECEBER ON (CONTAS_RECEBER.CREC_CAMPO1_TAB_MOV = ACER_ID"
                    " AND CONTAS_RECEBER.CREC_CAMPO2_TAB_MOV = ACER_EMPR_ID"
                    " AND CONTAS_RECEBER.CREC_GENE_EMPR_ID_TAB_MOV = 0"
                    " AND CONTAS_RECEBER.CREC_GENE_TGEN_ID_TAB_MOV = :ORIGEM AND CONTAS_RECEBER.CREC_GENE_ID_TAB_MOV = 1)"
                    " WHERE ACER_OSSP_ID = :OS AND ACER_OSSP_EMPR_ID = :EMPR"
                    // Payments given back already (the order left the till for
                    // work again) are neither reversed nor paid out twice.
                    " AND COALESCE(ACERTOS.ACER_SITUACAO, 0) NOT IN (2, 999) ORDER BY ACER_ID");
    s.Set("ORIGEM", origem);
    s.Set("OS", osId);
    s.Set("EMPR", empresa);
    s.Execute();
    while (s.Fetch()) {
      TLancamentoFinanceiro l;
      l.origem = TOrigemLancamentoFinanceiro::olfServiceOrders;
      l.acerto = static_cast<int32_t>(s.GetInt64(0).value_or(0));
      l.contaReceber = static_cast<int32_t>(s.GetInt64(1).value_or(0));
      l.formaPagamento = static_cast<int32_t>(s.GetInt64(2).value_or(0));
      l.descricao = s.GetText(3).value_or("");
      l.valor = s.GetDouble(4).value_or(0);
      l.situacaoAcerto = s.IsNull(5) ? "" : std::to_string(s.GetInt64(5).value_or(0));
      l.situacaoContaReceber = s.GetText(6).value_or("");
      l.caixa = static_cast<int32_t>(s.GetInt64(7).value_or(0));
      // Only money that was really received has to leave the till: cash, and receivables with
      // status "F". With 50.00 in cash, 30.00 settled and 20.00 still open, the till must hold
      // 80.00.
      if (l.formaPagamento == kDinheiro || l.situacaoContaReceber == "F") total += l.valor;
      lista.push_back(std::move(l));
    }
  });
  if (!lista.empty() && !f_.ValidaSaldoCaixa(0, db::Decimal::FromDouble(total, 2))) {
    erro = "O caixa que está aberto não tem R$ " + Moeda(total) + " de saldo para cancelamento dos pagamentos.";
  }
  return erro.empty();
}

// Reverses the payments in list order and stops at the first failure, leaving its text in erro. It
// opens no transaction of its own, so undoing the payments already reversed is up to the caller.
// An empty list succeeds.
bool PagamentosOS::CancelarPagamentosOS(const std::vector<TLancamentoFinanceiro>& lista, int32_t caixa,
                                        std::string& erro) {
  erro.clear();
  for (const TLancamentoFinanceiro& l : lista) {
    erro.clear();
    if (!ProcessarCancelarPagamento(caixa, l, erro)) break;
  }
  return erro.empty();
}

// Reverses one payment; success means erro is still empty at the end. Cash is reversed and taken
// out of the till. Other forms first have their receivable cancelled, if there is one, and then
// the payment itself is reversed or marked, depending on the session it was posted in.
bool PagamentosOS::ProcessarCancelarPagamento(int32_t caixa, const TLancamentoFinanceiro& l, std::string& erro) {
  erro.clear();
  const int32_t empresa = f_.Emp_ID();
  const int origem = static_cast<int>(TOrigemLancamentoFinanceiro::olfServiceOrders);
  try {
    // An optional hook that can stop the reversal before anything is touched. If it gives no
    // reason, a general one is filled in, since callers judge failure by erro not being empty.
    if (AntesDeEstornar && !AntesDeEstornar(l, erro)) {
      if (erro.empty()) erro = "Falha ao estornar o pagamento " + std::to_string(l.acerto) + ".";
      return false;
    }
    double valor = 0;
    int32_t primeiro = 0;
    int32_t segundo = 0;
    if (l.formaPagamento == kDinheiro) {
      if (f_.ExtornaAcertosServiceorders(l.acerto, empresa, caixa, valor, primeiro, segundo, erro)) {
        // valor, primeiro and segundo are filled by the reversal just above and passed on here,
        // with segundo before primeiro, so the movement is made only after the reversal succeeds.
        f_.InsereExtornoCaixaMov(caixa, segundo, primeiro, valor, 2, origem, erro);
      }
    } else {
      if (!l.situacaoContaReceber.empty()) {
        if (l.situacaoContaReceber == "F") {
          f_.ExtornaAcertosContasReceber(l.contaReceber, empresa, caixa, valor, primeiro, segundo, erro);
          if (!erro.empty()) return false;
          // What the customer had settled is paid back out of the open session
          // (the check above made sure it holds that much): the reversal
          // movement takes the amount out, like a cash payment's.
          f_.InsereExtornoCaixaMov(caixa, segundo, primeiro, valor, 2,
                                   static_cast<int>(TOrigemLancamentoFinanceiro::olfContasReceber), erro);
        }
        // The reversal below starts its own error afresh: a receivable that
        // could not be cancelled must stop here, not be reported as done.
        if (!f_.CancelaContasReceber(l.contaReceber, empresa, erro) || !erro.empty()) {
          if (erro.empty()) erro = "Conta a receber " + std::to_string(l.contaReceber) + " não cancelada.";
          return false;
        }
      }
      // The payment was posted in the session now open, so it is reversed there. If the receivable
      // was settled ("F"), its amount already left the till above, and a second movement would pay
      // it out twice.
      if (l.caixa == caixa && l.caixa != 0) {
        if (f_.ExtornaAcertosServiceorders(l.acerto, empresa, caixa, valor, primeiro, segundo, erro) &&
            l.situacaoContaReceber != "F") {
          f_.InsereExtornoCaixaMov(caixa, segundo, primeiro, valor, 2, origem, erro);
        }
      } else if (l.situacaoContaReceber.empty()) {
        // Posted in another session or in none, and with no receivable: only the status is updated
        // and the open till is not touched. 999 is one of the two statuses that
        // PossoCancelarPagamentosOS leaves out.
        f_.AtualizaSituacaoAcertosServiceorders(std::to_string(l.acerto), "999", "1");
      }
    }
  } catch (const std::exception& e) {
    // Exceptions become text in erro, so CancelarPagamentosOS stops on them just as on an ordinary
    // refusal.
    erro = e.what();
  }
  return erro.empty();
}

}  // namespace packages::serviceorders
