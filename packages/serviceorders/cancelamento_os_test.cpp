#include "packages/serviceorders/cancelamento_os.h"

#include <gtest/gtest.h>

#include "packages/serviceorders/testing_desk.h"

namespace packages::serviceorders {
namespace {

class CancelamentoOsTest : public testing::Balcao {
 protected:
  // Closed order 42 of 100.00 paid in cash 60 + 40, saved as the edit form does.
  void OrdemEncerrada() {
    Ordem(42, 100);
    Abre(42);
    Paga(1, 60);
    Paga(1, 40);
    ASSERT_TRUE(pagamentos_->GravaEncerrada(*estoque_)) << ::testing::PrintToString(Mensagens());
  }
  double SaldoCaixa() { return Valor("SELECT SUM(CAMV_VALOR) FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 5"); }
};

TEST_F(CancelamentoOsTest, CommandCancelsAClosedOrderReturningPartsAndCash) {
  OrdemEncerrada();
  const double estoque = Disponivel201();
  EXPECT_DOUBLE_EQ(SaldoCaixa(), 1100);
  f().FilaEscolhaRegistro(0);  // the cancellation phase
  host_->Perguntas().QueueAnswer("cliente desistiu");
  cancelamento_->ExecutaComando("SERVICEORDERS;42");
  EXPECT_EQ(f().WindowsReturn(), "OK;") << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 3);
  EXPECT_EQ(Conta("SELECT OSSP_OSFS_ID FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 4);
  EXPECT_EQ(Conta("SELECT OSPC_RESERVADO FROM OSS_PECAS WHERE OSPC_OSSP_ID = 42"), 0);
  // The part goes back to stock (kind 1: the order had been closed) with code 17.
  EXPECT_DOUBLE_EQ(Disponivel201(), estoque + 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KARDEX_MOV WHERE KDMV_GENE_ID_TIPO = 17 AND KDMV_TIPO_QTDE = 1"), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_OSSP_ID = 42 AND ACER_SITUACAO = 1"), 0);
  EXPECT_DOUBLE_EQ(SaldoCaixa(), 1000);
}

TEST_F(CancelamentoOsTest, ReversalFailingOnTheSecondPaymentLeavesEverythingUntouched) {
  OrdemEncerrada();
  int chamadas = 0;
  pagamentos_->AntesDeEstornar = [&](const TLancamentoFinanceiro&, std::string& erro) {
    if (++chamadas < 2) return true;
    erro = "falha no estorno";
    return false;
  };
  f().FilaEscolhaRegistro(0);
  host_->Perguntas().QueueAnswer("cliente desistiu");
  cancelamento_->ExecutaComando("SERVICEORDERS;42");
  EXPECT_EQ(chamadas, 2);
  EXPECT_EQ(f().WindowsReturn(), "ERROR;");
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_OSSP_ID = 42 AND ACER_SITUACAO = 1"), 2);
  EXPECT_DOUBLE_EQ(SaldoCaixa(), 1100);
  EXPECT_EQ(Conta("SELECT OSPC_RESERVADO FROM OSS_PECAS WHERE OSPC_OSSP_ID = 42"), 1);
}

TEST_F(CancelamentoOsTest, UnknownOrderAndRefusalsReplyError) {
  struct Caso {
    const char* comando;
    const char* mensagem;
  };
  Ordem(43, 50, 3, 4);
  for (const Caso& caso : {Caso{"SERVICEORDERS;999", "Não foi possivel Cancelar a O.S."},
                           Caso{"SERVICEORDERS;4'2", "Não foi possivel Cancelar a O.S."},
                           Caso{"SERVICEORDERS;43", "A  O.S. já foi cancelada!"}}) {
    SCOPED_TRACE(caso.comando);
    cancelamento_->ExecutaComando(caso.comando);
    EXPECT_EQ(f().WindowsReturn(), "ERROR;");
    EXPECT_EQ(Mensagens().back(), caso.mensagem);
  }
}

}  // namespace
}  // namespace packages::serviceorders
