/*
 * Runs closings and take-backs of service orders against the test desk's database and scripted
 * dialogs. The fixture builds an order worth 100.00, opens it in the data module, pays it and
 * queues the phase choice before calling Encerrar, because the chooser takes its answer from that
 * queue. Checks look at three places: the order in the form, the messages shown and the stored
 * rows. Configuration changed by SQL reaches the data module only after cdsConf_OS is reopened, so
 * the tests do that before closing.
 */
#include "packages/serviceorders/encerramento_os.h"

#include <gtest/gtest.h>

#include "packages/serviceorders/testing_desk.h"

namespace packages::serviceorders {
namespace {

class EncerramentoOsTest : public testing::Balcao {
 protected:
  // Built on the desk's own data module and stock object, so what a test changes through dm_ is
  // what the closing sees.
  EncerramentoOsTest() : encerramento_(*dm_, *estoque_) {}
  // Stores the closing right for the user, then calls PermissoesUsuario so the running session
  // picks it up; the insert alone is only a row in the table.
  void ComDireito() {
    Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (2, 1, 1, 1525)");
    f().PermissoesUsuario(-1);
  }
  // Order 40 in progress (phase 1) of 100.00 with a discount of 10.00 and cash paid.
  void Ordem40(double pago) {
    // 100.00 less the discount of 10.00 leaves 90.00 to pay, so Ordem40(90) is fully paid and
    // Ordem40(80) leaves 10.00 open. SomaOS comes last so the totals include both the discount and
    // the payment.
    Ordem(40, 100);
    // A failing ASSERT leaves only this helper; the calling test goes on, so later failures there
    // may stem from an order that was not opened.
    ASSERT_TRUE(dm_->AbreOS(40));
    dm_->SetOs("OSSP_VALOR_DESCONTO", 10.0);
    if (pago > 0) Paga(1, pago);
    dm_->SomaOS();
  }
  EncerramentoOS encerramento_;
};

TEST_F(EncerramentoOsTest, ClosingNeedsTheRightASessionAndTheOrderPaid) {
  Ordem40(90);
  // Without the right nothing happens and nothing is said.
  EXPECT_FALSE(encerramento_.Encerrar());
  EXPECT_TRUE(Mensagens().empty());
  ComDireito();
  // Closed here, the payments are read back as the write stored them.
  encerramento_.OnGravaAndamento = [this] {
    // The mark is put on the stored payment after the write, behind the form's back. The form can
    // show GRAVADO only if the closing reads the payments again, which the last check relies on.
    const bool gravou = dm_->GravaOS();
    Executa("UPDATE ACERTOS SET ACER_NR_DOC = 'GRAVADO' WHERE ACER_OSSP_ID = 40");
    return gravou;
  };
  f().FilaEscolhaRegistro(0);
  ASSERT_TRUE(encerramento_.Encerrar()) << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS")), 2);
  EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_OSFS_ID")), 3);
  EXPECT_DOUBLE_EQ(dm_->TotalAPagar(), 0);
  ASSERT_EQ(dm_->cdsAcertos.RowCount(), 1u);
  EXPECT_EQ(TdmOs_Simplificada::Texto(dm_->cdsAcertos.Get(0, "ACER_NR_DOC")), "GRAVADO");
}

// One order goes through the refusals in turn, each step repairing or breaking one condition:
// 80.00 paid of 90.00 is refused, the further 10.00 settles it, an empty choice undoes the phase,
// and a closed cash session stops it until till mode is switched on.
TEST_F(EncerramentoOsTest, OpenValuesNoSessionAndEmptyChoiceStopTheClosing) {
  ComDireito();
  Ordem40(80);
  EXPECT_FALSE(encerramento_.Encerrar());
  EXPECT_EQ(Mensagens().back(), "Não é possível encerrar esta O.S.\r\rAinda existem valores em aberto para o pagamento.");
  Paga(1, 10);
  // Leaving the chooser empty gives the order its phase and state back.
  f().FilaEscolhaRegistro(std::nullopt);
  EXPECT_FALSE(encerramento_.Encerrar());
  EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS")), 0);
  EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_OSFS_ID")), 1);
  EXPECT_EQ(TdmOs_Simplificada::Texto(dm_->Os("FASE")), "ABERTA");
  Executa("UPDATE CAIXA SET CAIX_ESTADO = 0");
  EXPECT_FALSE(encerramento_.Encerrar());
  EXPECT_EQ(Mensagens().back(), "O Caixa não está aberto !\rNão é possivel efetuar recebimentos.");
  // The till closes its own orders: no session needed, a till phase, state 1.
  Executa("UPDATE CONF_OS_SIMP SET CFOS_USAR_CENTRAL_IMPRESSA = 1");
  Executa("INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
          " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE, OSFS_COBRA_SERV, OSFS_COBRA_PECA)"
          " VALUES (6, 1, 'NO CAIXA', 6, 1, 0, 520, 1, 1, 1)");
  dm_->Reabre(dm_->cdsConf_OS);
  // The till receives them: the payments in the form are kept as they are.
  encerramento_.OnGravaAndamento = [this] {
    // The same mark as in the first test, with the opposite expectation: the two payments of 80.00
    // and 10.00 stay in the form without it.
    const bool gravou = dm_->GravaOS();
    Executa("UPDATE ACERTOS SET ACER_NR_DOC = 'GRAVADO' WHERE ACER_OSSP_ID = 40");
    return gravou;
  };
  f().FilaEscolhaRegistro(0);
  ASSERT_TRUE(encerramento_.Encerrar()) << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS")), 1);
  EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_OSFS_ID")), 6);
  ASSERT_EQ(dm_->cdsAcertos.RowCount(), 2u);
  EXPECT_NE(TdmOs_Simplificada::Texto(dm_->cdsAcertos.Get(0, "ACER_NR_DOC")), "GRAVADO");
}

// Each refusal of the closing says what is wrong and leaves the order in
// its phase and state; the stock check comes after the order was written.
TEST_F(EncerramentoOsTest, RefusalsSayWhyAndLeaveThePhase) {
  ComDireito();
  struct Caso {
    const char* nome;
    double valor;
    std::vector<std::string> antes, depois;
    std::string mensagem;
  };
  // The statements in antes set up one obstacle and those in depois take it away, so a case does
  // not spoil the next. The fifth case puts back only the label; part 201 stays without stock
  // until the sixth case, which sets it to 0 itself and restores it to 10.
  const std::vector<Caso> casos = {
      {"equipment required",
       100,
       {"UPDATE CONF_OS_SIMP SET CFOS_EFET_MANT_EQUIP = 1, CFOS_LBL_EQUIPAMENTO = 'Aparelho'"},
       {"UPDATE CONF_OS_SIMP SET CFOS_EFET_MANT_EQUIP = 0, CFOS_LBL_EQUIPAMENTO = NULL"},
       "Informe um Aparelho para continuar."},
      {"order worth nothing", 0, {}, {}, "Valor da O.S. zerado."},
      {"no closing phase",
       100,
       {"UPDATE OSS_FASE SET OSFS_ATIVO = 0 WHERE OSFS_ID = 3"},
       {"UPDATE OSS_FASE SET OSFS_ATIVO = 1 WHERE OSFS_ID = 3"},
       "Cadastre uma fase do tipo encerramento!"},
      {"no till phase",
       100,
       {"UPDATE CONF_OS_SIMP SET CFOS_USAR_CENTRAL_IMPRESSA = 1"},
       {"UPDATE CONF_OS_SIMP SET CFOS_USAR_CENTRAL_IMPRESSA = 0"},
       "Cadastre uma fase do tipo caixa!"},
      {"a part without stock, the company's word",
       100,
       {"UPDATE KARDEX SET KARD_ESTOQUE_DISP = 0 WHERE KARD_PROD_ID = 201",
        "UPDATE CONF_OS_SIMP SET CFOS_LBL_PECAS = 'Componentes'"},
       {"UPDATE CONF_OS_SIMP SET CFOS_LBL_PECAS = NULL"},
       "Existem Componentes lançadas com estoque zerado!"},
      {"a part without stock, no word set",
       100,
       {"UPDATE KARDEX SET KARD_ESTOQUE_DISP = 0 WHERE KARD_PROD_ID = 201"},
       {"UPDATE KARDEX SET KARD_ESTOQUE_DISP = 10 WHERE KARD_PROD_ID = 201"},
       "Existem Peças lançadas com estoque zerado!"},
  };
  int id = 50;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const std::string& sql : c.antes) Executa(sql);
    Ordem(++id, c.valor);
    // The stock check passes over reserved lines, so the part must be unreserved for the two stock
    // cases to be refused.
    Executa("UPDATE OSS_PECAS SET OSPC_RESERVADO = 0 WHERE OSPC_OSSP_ID = " + std::to_string(id));
    dm_->Reabre(dm_->cdsConf_OS);
    ASSERT_TRUE(dm_->AbreOS(id));
    // The order worth nothing gets neither discount nor payment; the others are paid in full with
    // 90.00, so that open values are not what stops them.
    if (c.valor > 0) {
      dm_->SetOs("OSSP_VALOR_DESCONTO", 10.0);
      Paga(1, 90);
    }
    dm_->SomaOS();
    f().FilaEscolhaRegistro(0);
    EXPECT_FALSE(encerramento_.Encerrar());
    EXPECT_EQ(Mensagens().back(), c.mensagem);
    EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS")), 0);
    EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_OSFS_ID")), 1);
    EXPECT_EQ(TdmOs_Simplificada::Texto(dm_->Os("FASE")), "ABERTA");
    // The stored row is checked as well as the form, since in the stock cases the order has
    // already been written when the refusal comes.
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + std::to_string(id)), 0);
    for (const std::string& sql : c.depois) Executa(sql);
  }
}

// An order whose discount covers it closes without payments, and taking
// that closing back asks nothing.
TEST_F(EncerramentoOsTest, TakingBackAClosingWithoutPaymentsAsksNothing) {
  ComDireito();
  Ordem(40, 100);
  ASSERT_TRUE(dm_->AbreOS(40));
  dm_->SetOs("OSSP_VALOR_DESCONTO", 100.0);
  dm_->SomaOS();
  f().FilaEscolhaRegistro(0);
  ASSERT_TRUE(encerramento_.Encerrar()) << ::testing::PrintToString(Mensagens());
  // No answer is queued for a question here; an unchanged message count shows that none was asked.
  const size_t ditas = Mensagens().size();
  ASSERT_TRUE(encerramento_.CancelaEncerramento());
  EXPECT_EQ(Mensagens().size(), ditas);
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 0);
  EXPECT_EQ(Conta("SELECT OSSP_OSFS_ID FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 1);
  EXPECT_DOUBLE_EQ(Valor("SELECT COALESCE(OSSP_VALOR_DESCONTO, 0) FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 0);
}

TEST_F(EncerramentoOsTest, TakingTheClosingBackRestoresPhaseAndClearsTheDiscount) {
  ComDireito();
  Ordem40(90);
  f().FilaEscolhaRegistro(0);
  ASSERT_TRUE(encerramento_.Encerrar());
  // The payment of 90.00 makes the take-back ask first, so the answer has to be queued beforehand;
  // 6 is the one that lets it go on.
  host_->Dialogs().QueueAnswer(6);
  ASSERT_TRUE(encerramento_.CancelaEncerramento()) << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(Mensagens().back(), "Todos os lançamentos seram perdidos!\rDeseja continuar ?");
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 0);
  EXPECT_EQ(Conta("SELECT OSSP_OSFS_ID FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 1);
  EXPECT_DOUBLE_EQ(Valor("SELECT COALESCE(OSSP_VALOR_DESCONTO, 0) FROM OS_SIMPLIFICADA WHERE OSSP_ID = 40"), 0);
}

}  // namespace
}  // namespace packages::serviceorders
