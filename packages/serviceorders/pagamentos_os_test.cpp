/*
 * Checks how the payments of a service order are entered, checked, posted and undone, judging by
 * the rows left in a test database and by the alerts raised. A test first stores the order and any
 * earlier payments or lines, then calls Abre, so that these are loaded when the rules run. It then
 * enters payments and either saves through GravaEncerrada or calls one check alone. Refusals are
 * pinned by the exact text of the last message, and amounts are read back with SQL, so payments
 * and their cash movements are compared as stored and not as held in memory.
 */
#include "packages/serviceorders/pagamentos_os.h"

#include <gtest/gtest.h>

#include <tuple>

#include "packages/serviceorders/testing_desk.h"

namespace packages::serviceorders {
namespace {

class PagamentosOsTest : public testing::Balcao {};
// The payment tab's rules that need no payments object.
class PagamentosOsRegrasTest : public testing::Balcao {};

// The order is worth 100. A discount of -5 is stored as 0, 12.5 is taken and leaves 87.5 to pay,
// and 100.01, one cent too much, is refused with the earlier 12.5 still in place.
TEST_F(PagamentosOsRegrasTest, TheTypedDiscountStaysWithinTheOrderValue) {
  Ordem(40, 100);
  Abre(40);
  const auto desconto = [&] { return TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_DESCONTO")); };
  PagamentosOS::AplicaDesconto(*dm_, -5);
  EXPECT_DOUBLE_EQ(desconto(), 0);
  PagamentosOS::AplicaDesconto(*dm_, 12.5);
  EXPECT_DOUBLE_EQ(desconto(), 12.5);
  EXPECT_NEAR(dm_->TotalAPagar(), 87.5, 0.001);
  // Counting the messages first proves that the refusal raises exactly one alert.
  const size_t antes = Mensagens().size();
  PagamentosOS::AplicaDesconto(*dm_, 100.01);
  ASSERT_EQ(Mensagens().size(), antes + 1);
  EXPECT_EQ(Mensagens().back(), "O desconto não pode ser maior que o valor da O.S.");
  EXPECT_DOUBLE_EQ(desconto(), 12.5);
}

TEST_F(PagamentosOsRegrasTest, PaymentsAreEnteredOnlyInAnOpenSession) {
  Ordem(40, 100);
  // Two cash payments taken earlier: one in a session closed since, one in
  // the session still open.
  Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO) VALUES (6, 1, 'OUTRO', 0)");
  // Payment 500 (30) belongs to closed session 6 and payment 501 (20) to session 5. The rows
  // loaded by Abre are expected in that order, so row 0 is the frozen payment and row 1 the one
  // that may still change.
  for (const auto& [id, valor, caixa] : {std::tuple{500, 30, 6}, std::tuple{501, 20, 5}}) {
    Executa("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_OSSP_ID, ACER_OSSP_EMPR_ID, ACER_GENE_EMPR_ID_TIPO_PGTO,"
            " ACER_GENE_TGEN_ID_TIPO_PGTO, ACER_GENE_ID_TIPO_PGTO, ACER_VALOR_DOC, ACER_SITUACAO) VALUES (" +
            std::to_string(id) + ", 1, 40, 1, 0, 6, 1, " + std::to_string(valor) + ", 1)");
    // The movement ties a payment to its session: CAMV_CAMPO1_TAB_MOV holds the payment's id and
    // CAMV_CAIX_ID the session. The ACERTOS row inserted above names no session, so without this
    // movement the two payments could not be told apart.
    Executa("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_VALOR,"
            " CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV, CAMV_CAMPO1_TAB_MOV,"
            " CAMV_CAMPO2_TAB_MOV, CAMV_CAMPO3_TAB_MOV) VALUES (" + std::to_string(id + 100) + ", 1, " +
            std::to_string(caixa) + ", 1, " + std::to_string(valor) + ", 0, 9, 1, " + std::to_string(id) + ", 1, 0)");
  }
  Abre(40);
  // A new payment has no row yet, so only the terminal's own session counts here.
  EXPECT_TRUE(PagamentosOS::PodeLancar(*dm_, true, std::nullopt));
  // No payment to change: refused without a word.
  EXPECT_FALSE(PagamentosOS::PodeLancar(*dm_, false, std::nullopt));
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(dm_->cdsAcertos.RowCount(), 2u);
  EXPECT_TRUE(PagamentosOS::PodeLancar(*dm_, false, size_t{1}));
  EXPECT_TRUE(Mensagens().empty());
  // The terminal's session is still open at this point, so the refusal comes from the session of
  // payment 500 alone, and the message says so.
  EXPECT_FALSE(PagamentosOS::PodeLancar(*dm_, false, size_t{0}));
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens().back(),
            "Não é possível alterar ou apagar este valor recebido nesta O.S.\r\rO caixa de seu lançamento está fechado.");
  // Closing every session leaves the terminal without an open one. Even a new payment is then
  // refused, with the text about the user's own session instead of the payment's.
  Executa("UPDATE CAIXA SET CAIX_ESTADO = 0");
  EXPECT_FALSE(PagamentosOS::PodeLancar(*dm_, true, std::nullopt));
  ASSERT_EQ(Mensagens().size(), 2u);
  EXPECT_EQ(Mensagens().back(),
            "Não é possível lançar, alterar ou apagar recebimentos nesta O.S.\r\rO seu caixa está fechado.");
}

TEST_F(PagamentosOsTest, ChangeComesOffTheCashPaymentsAndThePostedCashEqualsTheOrder) {
  struct Caso {
    double valorOs;
    std::vector<double> pagamentos;
    std::vector<double> esperados;
  };
  // In the first case 110 is paid for 100, so the change is 10. The shares 60/110 and 50/110 round
  // to 55 % and 45 %, which takes off 5.50 and 4.50. In the second, 45 %, 27 % and 27 % take off
  // only 9.90, so the missing 0.10 also comes off the first payment: 45.50 becomes 45.40. In the
  // third, 34 %, 34 % and 33 % take off 10.10, so the first payment gets 0.10 back: 30.10 becomes
  // 30.20.
  const std::vector<Caso> casos = {
      {100, {60, 50}, {54.50, 45.50}},
      {100, {50, 30, 30}, {45.40, 27.30, 27.30}},
      // Whole percentages of 34 + 34 + 33 pass 100 %: the remainder goes back.
      {90, {33.50, 33.50, 33.00}, {30.20, 30.10, 29.70}},
  };
  int id = 40;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(id);
    Ordem(id, caso.valorOs);
    Abre(id);
    for (double v : caso.pagamentos) Paga(1, v);
    ASSERT_TRUE(pagamentos_->GravaEncerrada(*estoque_)) << ::testing::PrintToString(Mensagens());
    std::vector<double> gravados;
    for (size_t i = 0; i < caso.pagamentos.size(); ++i) {
      // Reads the payments one at a time in id order, which must be the order of entry for each
      // amount to meet its expected value.
      gravados.push_back(Valor("SELECT ACER_VALOR_DOC FROM ACERTOS WHERE ACER_OSSP_ID = " + std::to_string(id) +
                               " ORDER BY ACER_ID ROWS " + std::to_string(i + 1) + " TO " + std::to_string(i + 1)));
    }
    for (size_t i = 0; i < gravados.size(); ++i) EXPECT_NEAR(gravados[i], caso.esperados[i], 0.001) << i;
    // The movements must add up to the order's value, not to the cash handed over: 100 and not 110
    // in the first case. This fails if the movements are written before the change is taken off.
    EXPECT_NEAR(Movimentos(id), caso.valorOs, 0.001);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_SITUACAO <> 1 AND ACER_OSSP_ID = " + std::to_string(id)), 0);
    EXPECT_NEAR(Valor("SELECT OSSP_TOTAL_PAGO FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + std::to_string(id)), caso.valorOs,
                0.001);
    EXPECT_NEAR(Valor("SELECT OSSP_VALOR_OS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + std::to_string(id)), caso.valorOs,
                0.001);
    // Each case has an order of its own. Orders 40, 41 and 42 leave 2 + 3 + 3 = 8 movements, the
    // count looked for below.
    ++id;
  }
  // What another attachment reads: one movement per payment, none else.
  EXPECT_NE(Isql("SELECT COUNT(*) FROM CAIXA_MOV WHERE CAMV_GENE_TGEN_ID_TAB_MOV = 9;").find("8"), std::string::npos);

  // Cash taken in a session closed since keeps its amount and stays out of
  // the cash total: the change comes off the cash of the open session only.
  Ordem(50, 100);
  Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO) VALUES (6, 1, 'OUTRO', 0)");
  Executa("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_OSSP_ID, ACER_OSSP_EMPR_ID, ACER_GENE_EMPR_ID_TIPO_PGTO,"
          " ACER_GENE_TGEN_ID_TIPO_PGTO, ACER_GENE_ID_TIPO_PGTO, ACER_VALOR_DOC, ACER_SITUACAO)"
          " VALUES (500, 1, 50, 1, 0, 6, 1, 30, 1)");
  // Movement 600 places payment 500 in closed session 6, which is what freezes it.
  Executa("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_VALOR,"
          " CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV, CAMV_CAMPO1_TAB_MOV,"
          " CAMV_CAMPO2_TAB_MOV, CAMV_CAMPO3_TAB_MOV) VALUES (600, 1, 6, 1, 30, 0, 9, 1, 500, 1, 0)");
  Abre(50);
  Paga(1, 80);
  // The frozen 30 still counts as paid: 30 + 80 - 100 gives a change of 10.
  EXPECT_NEAR(TdmOs_Simplificada::Numero(dm_->Os("OSSP_TROCO")), 10, 0.001);
  ASSERT_TRUE(pagamentos_->GravaEncerrada(*estoque_)) << ::testing::PrintToString(Mensagens());
  // Shared over both payments, the change would take 27 % of 10 off this one and leave 27.30. It
  // must stay at 30, so the new payment bears all of it: 80 - 10 = 70.
  EXPECT_NEAR(Valor("SELECT ACER_VALOR_DOC FROM ACERTOS WHERE ACER_ID = 500"), 30, 0.001);
  EXPECT_NEAR(Valor("SELECT ACER_VALOR_DOC FROM ACERTOS WHERE ACER_OSSP_ID = 50 AND ACER_ID <> 500"), 70, 0.001);
  EXPECT_NEAR(Movimentos(50), 70, 0.001);
  EXPECT_NEAR(Valor("SELECT CAMV_VALOR FROM CAIXA_MOV WHERE CAMV_ID = 600"), 30, 0.001);
}

// Closed in a phase that charges only the parts, the cash above the parts is
// change: the session keeps what the parts cost, not what was handed over.
TEST_F(PagamentosOsTest, ChangeAbovePartsOnlyChargeComesOffTheCash) {
  Ordem(60, 10);
  // Adds a service of 80 beside the parts worth 10, so charging the services by mistake would
  // leave 90 to pay and no change at all.
  Executa("INSERT INTO OSS_SERVICOS (OSSR_ID, OSSR_EMPR_ID, OSSR_OSSP_ID, OSSR_OSSP_EMPR_ID, OSSR_TPRC_ID, OSSR_TPRC_EMPR_ID,"
          " OSSR_TPRC_GENE_EMPR_ID_TAB_PRC, OSSR_TPRC_GENE_TGEN_ID_TAB_PRC, OSSR_TPRC_GENE_ID_TAB_PRC, OSSR_TPRC_PROD_ID,"
          " OSSR_TPRC_PROD_EMPR_ID, OSSR_QTDE, OSSR_VALOR_VENDA, OSSR_VALOR_TOTAL) VALUES (61, 1, 60, 1, 1, 1, 1, 514, 1,"
          " 100, 1, 1, 80, 80)");
  Abre(60);
  dm_->boolCobra_Serv = false;
  // The totals must be summed again after the flag changes, since the amount to pay and the change
  // are worked out from them.
  dm_->SomaOS();
  ASSERT_DOUBLE_EQ(dm_->TotalAPagar(), 10);
  Paga(1, 15);
  EXPECT_NEAR(TdmOs_Simplificada::Numero(dm_->Os("OSSP_TROCO")), 5, 0.001);
  // With 15 paid for 10 the amount left reads 0 and not -5; the excess shows only as change.
  EXPECT_DOUBLE_EQ(dm_->TotalAPagar(), 0);
  ASSERT_TRUE(pagamentos_->GravaEncerrada(*estoque_)) << ::testing::PrintToString(Mensagens());
  EXPECT_NEAR(Valor("SELECT ACER_VALOR_DOC FROM ACERTOS WHERE ACER_OSSP_ID = 60"), 10, 0.001);
  EXPECT_NEAR(Movimentos(60), 10, 0.001);
  // Once the change has been taken off the cash, 10 is paid for 10, so the stored change is 0.
  // COALESCE lets a NULL pass as 0 too.
  EXPECT_NEAR(Valor("SELECT CAST(COALESCE(OSSP_TROCO, 0) AS DOUBLE PRECISION) FROM OS_SIMPLIFICADA WHERE OSSP_ID = 60"), 0, 0.001);
}

// Blocks the stock withdrawal so that the save fails inside its transaction, then checks that the
// payment, its movement, the phase row and the stock are all as they were.
TEST_F(PagamentosOsTest, FailingStockWithdrawalUndoesTheWholeClosedSave) {
  // The exception has to exist before the trigger, whose body names it.
  Executa("CREATE EXCEPTION E_SEM_ESTOQUE 'estoque bloqueado'");
  Executa("CREATE TRIGGER TR_BLOQUEIA FOR KARDEX_MOV BEFORE INSERT AS BEGIN EXCEPTION E_SEM_ESTOQUE; END");
  Ordem(40, 100);
  Abre(40);
  Paga(1, 100);
  const double estoque = Disponivel201();
  EXPECT_FALSE(pagamentos_->GravaEncerrada(*estoque_));
  EXPECT_EQ(Mensagens().back(), "Erro ao encerrar O.S!");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV WHERE CAMV_GENE_TGEN_ID_TAB_MOV = 9"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV WHERE OSFM_OSSP_ID = 40"), 0);
  EXPECT_DOUBLE_EQ(Disponivel201(), estoque);
  // The editing is kept: the payment is still there, not posted.
  ASSERT_EQ(dm_->cdsAcertos.RowCount(), 1u);
  // State 0 and a filled pending list let the user try the save again; a payment left at state 1
  // in memory would look posted although its movement was rolled back.
  EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->cdsAcertos.Get(0, "ACER_SITUACAO")), 0);
  EXPECT_TRUE(pagamentos_->TemAcertosPendentesdeLancamento());
}

// Payments of 100 and 20 give a change of 20, and deleting the second brings it back to 0. That
// payment was never stored, so the save must write neither its row nor a movement, and must not
// try to remove one.
TEST_F(PagamentosOsTest, AddedThenDeletedPaymentWritesNothing) {
  Ordem(40, 100);
  Abre(40);
  Paga(1, 100);
  Paga(1, 20);
  pagamentos_->ExcluiPagamento(1);
  EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->Os("OSSP_TROCO")), 0.0);
  ASSERT_TRUE(pagamentos_->GravaEncerrada(*estoque_));
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM CAIXA_MOV WHERE CAMV_GENE_TGEN_ID_TAB_MOV = 9"), 1);
  EXPECT_FALSE(pagamentos_->TemAcertosPendentesdeLancamento());
}

TEST_F(PagamentosOsTest, PaymentDialogRules) {
  // Customer 15 is blocked at a limit of 50 and owes 80, so the limit is already passed for the
  // whole table. The cash and cheque cases that are accepted show that those kinds are not held to
  // it.
  Executa("INSERT INTO CLIENTE_FINANC (CLIF_CLIE_ID, CLIF_CLIE_EMPR_ID, CLIF_EMPR_ID, CLIF_LIMITE_CRED, CLIF_BLOQUEADO)"
          " VALUES (15, 1, 1, 50, 1)");
  Executa("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID, CREC_VALOR, CREC_STATUS)"
          " VALUES (1, 1, 15, 1, 80, 'A')");
  Ordem(40, 100);
  Abre(40);
  const platform::TDateTime hoje = TFuncoes::DataServidor(host_->Conexao(), false);
  // A null mensagem means the payment is accepted. vazio names the one column emptied after all
  // the others have been filled.
  struct Caso {
    const char* nome;
    int tipo;
    int forma;
    double valor;
    double vencimento;  // days from today
    const char* mensagem;
    const char* vazio = nullptr;  // a column left empty
  };
  // Each refused case is set up for one expected message. The form without its holder stops at the
  // holder although the customer is over the limit, so the field checks come before the credit
  // check.
  const std::vector<Caso> casos = {
      {"cash above the amount is change", 1, 1, 150, 0, nullptr},
      {"cheque above the amount", 2, 2, 150, 0,
       "O valor do documento não pode ser maior que R$ 100,00, pois não é permitido troco para esta forma de "
       "pagamento."},
      {"cheque of the day", 2, 2, 100, 0, nullptr},
      {"post-dated cheque due today", 2, 10, 100, 0, "Data do vencimento do cheque não pode ser à data atual."},
      {"post-dated cheque due tomorrow", 2, 10, 100, 1, nullptr},
      {"cheque of the day due tomorrow", 2, 2, 100, 1, "Data do vencimento do cheque não pode ser maior que a data atual."},
      {"cheque of the day due yesterday", 2, 2, 100, -1, "Data de vencimento do cheque não pode ser menor que a data atual."},
      {"post-dated cheque due yesterday", 2, 10, 100, -1,
       "Data de vencimento do cheque não pode ser menor que a data atual."},
      {"no amount", 2, 2, 0, 0, "O valor do documento não pode ser menor que (Zero)."},
      {"cheque without its form", 2, 2, 100, 0, "Selecione um tipo de pagamento!", "ACER_GENE_ID_TIPO_PGTO"},
      {"cheque without its number", 2, 2, 100, 0, "Preencha o número do documento!", "ACER_NR_DOC"},
      {"other form without its holder", 3, 5, 10, 0, "Preencha o nome do titular!", "ACER_NOME_PROP_DOC"},
      {"cheque without its due date", 2, 2, 100, 0, "Preencha a data de vencimento!", "ACER_DTA_VCTO"},
      {"cheque without its bank", 2, 2, 100, 0, "Preencha o selecione um banco!", "ACER_GENE_ID_BCO"},
      {"cheque without its branch", 2, 2, 100, 0, "Preencha a agência!", "ACER_AGENCIA"},
      {"other form over the credit limit", 3, 5, 100, 0,
       "A T E N Ç Ã O ! ! ! \r\rLimite de crédito do cliente já atingido, verifique os parametros financeiros do "
       "cliente antes de continuar."},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const size_t antes = Mensagens().size();
    const size_t linha = pagamentos_->NovoPagamento(caso.tipo, caso.valor);
    auto& a = dm_->cdsAcertos;
    a.Set(linha, "ACER_GENE_ID_TIPO_PGTO", caso.forma);
    a.Set(linha, "ACER_NR_DOC", "123");
    a.Set(linha, "ACER_NOME_PROP_DOC", "MARIA");
    // Dates count in days, so adding 1 to the server's date is tomorrow and -1 yesterday. The
    // server's date is used so that the test computer's clock cannot shift the due date rules.
    a.Set(linha, "ACER_DTA_VCTO", platform::db::Timestamp{hoje + caso.vencimento});
    a.Set(linha, "ACER_GENE_EMPR_ID_BCO", 0);
    a.Set(linha, "ACER_GENE_TGEN_ID_BCO", 512);
    a.Set(linha, "ACER_GENE_ID_BCO", 1);
    a.Set(linha, "ACER_AGENCIA", "0001");
    if (caso.vazio != nullptr) a.Set(linha, caso.vazio, platform::db::Value());
    const bool aceito = pagamentos_->ValidaCampos(caso.tipo, linha);
    EXPECT_EQ(aceito, caso.mensagem == nullptr);
    if (caso.mensagem != nullptr) {
      // Without a new message, the text compared next could be left over from an earlier case.
      ASSERT_GT(Mensagens().size(), antes);
      EXPECT_EQ(Mensagens().back(), caso.mensagem);
    }
    // Removes the row so that the next case again finds the full 100 left to pay.
    a.Delete(linha);
  }
}

// The credit limit is the one this company set and its own open receivables:
// another company's block and debts of the same customer refuse nothing here.
TEST_F(PagamentosOsTest, CreditLimitIsThisCompanys) {
  Ordem(40, 100);
  Abre(40);
  const platform::TDateTime hoje = TFuncoes::DataServidor(host_->Conexao(), false);
  // Enters, checks and removes the same payment of 50 each time, so only the rows inserted between
  // the calls can change the answer.
  auto aceita = [&] {
    const size_t linha = pagamentos_->NovoPagamento(3, 50);
    auto& a = dm_->cdsAcertos;
    a.Set(linha, "ACER_GENE_ID_TIPO_PGTO", 5);
    a.Set(linha, "ACER_NR_DOC", "123");
    a.Set(linha, "ACER_NOME_PROP_DOC", "MARIA");
    a.Set(linha, "ACER_DTA_VCTO", platform::db::Timestamp{hoje});
    const bool aceito = pagamentos_->ValidaCampos(3, linha);
    a.Delete(linha);
    return aceito;
  };
  Executa("INSERT INTO CLIENTE_FINANC (CLIF_CLIE_ID, CLIF_CLIE_EMPR_ID, CLIF_EMPR_ID, CLIF_LIMITE_CRED, CLIF_BLOQUEADO)"
          " VALUES (15, 1, 2, 50, 1)");
  Executa("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID, CREC_VALOR, CREC_STATUS)"
          " VALUES (1, 2, 15, 1, 80, 'A')");
  EXPECT_TRUE(aceita()) << "blocked in another company";
  Executa("INSERT INTO CLIENTE_FINANC (CLIF_CLIE_ID, CLIF_CLIE_EMPR_ID, CLIF_EMPR_ID, CLIF_LIMITE_CRED, CLIF_BLOQUEADO)"
          " VALUES (15, 1, 1, 50, 1)");
  EXPECT_TRUE(aceita()) << "blocked here, over the limit only with another company's receivables";
  // The company's own open receivables now come to 60, above its limit of 50, and the same payment
  // is refused.
  Executa("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID, CREC_VALOR, CREC_STATUS)"
          " VALUES (2, 1, 15, 1, 60, 'A')");
  EXPECT_FALSE(aceita()) << "blocked here and over the limit here";
}

TEST_F(PagamentosOsTest, SaveChecksReadAnOrderWithoutPaymentsAsPaidZero) {
  Ordem(40, 100);
  Abre(40);
  EXPECT_FALSE(pagamentos_->ValidaPagamento());
  EXPECT_EQ(Mensagens().back(), "Valor pago inferior ao valor à pagar!");
  Paga(2, 100);
  // A cheque of 100 for an order of 100 gives no change, so the change is set by hand to reach
  // this check.
  dm_->SetOs("OSSP_TROCO", 5.0);
  EXPECT_FALSE(pagamentos_->ValidaPagamento());
  EXPECT_EQ(Mensagens().back(), "Não permitido gerar troco com pagamentos diferente de dinheiro.");
  // With more than one payment: change above a cash payment, then change
  // beside a payment that is not cash.
  Ordem(41, 100);
  Abre(41);
  // 3 + 102 = 105 gives a change of 5. It is refused because 5 is more than the payment of 3,
  // although the cash total would cover it.
  Paga(1, 3);
  Paga(1, 102);
  ASSERT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->Os("OSSP_TROCO")), 5.0);
  EXPECT_FALSE(pagamentos_->ValidaPagamento());
  EXPECT_EQ(Mensagens().back(), "Troco gerado maior que lançamento em dinheiro.");
  Ordem(43, 100);
  Abre(43);
  // Here the change of 5 fits within the cash payment of 10, so the refusal can only come from the
  // other payment of 95.
  Paga(1, 10);
  Paga(3, 95);
  EXPECT_FALSE(pagamentos_->ValidaPagamento());
  EXPECT_EQ(Mensagens().back(), "Não permitido gerar troco com pagamentos diferente de dinheiro.");
}

}  // namespace
}  // namespace packages::serviceorders
