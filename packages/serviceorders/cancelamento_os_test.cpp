#include "packages/serviceorders/cancelamento_os.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "packages/serviceorders/encerramento_os.h"
#include "packages/serviceorders/testing_desk.h"

namespace packages::serviceorders {
namespace {

class CancelamentoOsTest : public testing::Balcao {
 protected:
  // Closed order 42 of 100.00 paid in cash 60 + 40, saved as the edit form does.
  void OrdemEncerrada(int id = 42) {
    Ordem(id, 100);
    Abre(id);
    Paga(1, 60);
    Paga(1, 40);
    ASSERT_TRUE(pagamentos_->GravaEncerrada(*estoque_)) << ::testing::PrintToString(Mensagens());
  }
  double SaldoCaixa() { return Valor("SELECT SUM(CAMV_VALOR) FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 5"); }
};

// A closed order whose invoice is authorised: the reason (at least 15
// letters) goes to the invoice's cancellation; when that fails the clerk is
// told why and asked whether to cancel the order all the same.
TEST_F(CancelamentoOsTest, AuthorisedInvoiceIsCancelledFirstOrTheClerkDecides) {
  struct Caso {
    int os;
    const char* motivo;
    const char* resposta;  // the NF-e module's reply; null: no command expected
    int pergunta;          // answer to "Deseja continuar com o cancelamento?"; 0: not asked
    bool cancelada;
    const char* enviado = "CLIENTE DESISTIU DA COMPRA";  // the reason the command carries
  };
  const std::vector<Caso> casos = {
      {60, "curto demais", nullptr, 0, false},
      // Fourteen letters, sixteen bytes: letters are counted.
      {64, "peça não serve", nullptr, 0, false},
      // A ";" would end the command's last field: the whole reason travels.
      {65, " abc;cliente desistiu\r\n", "OK;Cancelamento de NF-e homologado", 0, true, "ABC,CLIENTE DESISTIU"},
      {61, "cliente desistiu da compra", "OK;Cancelamento de NF-e homologado", 0, true},
      {62, "cliente desistiu da compra", "ERROR;Rejeição: prazo de cancelamento superior", 7, false},
      {63, "cliente desistiu da compra", "ERROR;Rejeição: prazo de cancelamento superior", 6, true},
  };
  std::vector<std::string> comandos;
  std::string resposta;
  f().OnExecutaRotina = [&](const RotinaPedido& p) {
    comandos.push_back(p.classe + "|" + f().WindowsParams());
    f().SetWindowsReturn(resposta);
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.os);
    OrdemEncerrada(caso.os);
    Executa("INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_SITUACAO_NFE, NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA,"
            " NTFI_ORIGEM_NOTA, NTFI_NUMERO_NOTA) VALUES (" + std::to_string(caso.os + 500) + ", 1, 3, " +
            std::to_string(caso.os) + ", 1, 1, " + std::to_string(caso.os + 1000) + ")");
    comandos.clear();
    resposta = caso.resposta == nullptr ? "" : caso.resposta;
    f().FilaEscolhaRegistro(0);
    host_->Perguntas().QueueAnswer(caso.motivo);
    if (caso.pergunta != 0) {
      host_->Dialogs().QueueAnswer(platform::kMrOk);  // the invoice's error
      host_->Dialogs().QueueAnswer(caso.pergunta);
    }
    cancelamento_->ExecutaComando("SERVICEORDERS;" + std::to_string(caso.os));
    if (caso.resposta == nullptr) {
      EXPECT_TRUE(comandos.empty());
    } else {
      EXPECT_EQ(comandos, std::vector<std::string>{"TfNfe|SERVICEORDERS;" + std::to_string(caso.os + 500) +
                                                   ";-999;CANCELAR;" + caso.enviado});
    }
    if (caso.pergunta != 0) {
      ASSERT_GE(Mensagens().size(), 2u);
      EXPECT_EQ(Mensagens()[Mensagens().size() - 2], "Rejeição: prazo de cancelamento superior");
      EXPECT_EQ(Mensagens().back().rfind("ATENÇÃO!\r\r\rNão foi possível cancelar a nota fiscal", 0), 0u);
    }
    EXPECT_EQ(f().WindowsReturn(), caso.cancelada ? "OK;" : "ERROR;");
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + std::to_string(caso.os)),
              caso.cancelada ? 3 : 2);
  }
}

TEST_F(CancelamentoOsTest, CommandCancelsAClosedOrderReturningPartsAndCash) {
  OrdemEncerrada();
  ASSERT_DOUBLE_EQ(Valor("SELECT OSSP_TOTAL_PAGO FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 100);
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
  // Its payments reversed, the order row no longer says it was paid.
  EXPECT_DOUBLE_EQ(Valor("SELECT OSSP_TOTAL_PAGO FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 0);
}

// An order not closed gives back what it reserved to the available stock
// (on hand untouched), a grid variant to its own; a part it never reserved
// gives nothing back. The caller's order id may come with blanks or a line
// break around it.
TEST_F(CancelamentoOsTest, OrderInProgressGivesBackOnlyWhatItReserved) {
  Produto(400, "CAPA", 1, 1);
  Executa("INSERT INTO PRODUTO_GRADE (PROG_ID, PROG_PROD_ID, PROG_PROD_EMPR_ID, PROG_EMPR_ID, PROG_DESCRICAO)"
          " VALUES (41, 400, 1, 1, 'CAPA AZUL')");
  Executa("INSERT INTO KARDEX_GRADE (KGRD_ID, KGRD_EMPR_ID, KGRD_PROG_ID, KGRD_PROG_EMPR_ID, KGRD_PROG_PROD_ID,"
          " KGRD_PROG_PROD_EMPR_ID, KGRD_QTDE_ATUAL, KGRD_QTDE_DISP) VALUES (41, 1, 41, 1, 400, 1, 10, 8)");
  struct Caso {
    int os;
    const char* comando;
    int reservado;
    bool grade;        // the part is variant 41 (quantity 2) instead of product 201 (quantity 1)
    double devolvido;  // to the available stock
  };
  for (const Caso& caso : {Caso{70, "SERVICEORDERS; 70\r\n", 1, false, 1}, Caso{71, "SERVICEORDERS;71", 0, false, 0},
                           Caso{72, "SERVICEORDERS;72", 1, true, 2}}) {
    SCOPED_TRACE(caso.os);
    const std::string os = std::to_string(caso.os);
    Ordem(caso.os, 50);
    if (caso.grade) {
      Executa("UPDATE OSS_PECAS SET OSPC_TPRC_PROD_ID = NULL, OSPC_TPRC_PROD_EMPR_ID = NULL, OSPC_TPRC_PROG_ID = 41,"
              " OSPC_TPRC_PROG_EMPR_ID = 1, OSPC_TPRC_PROG_PROD_ID = 400, OSPC_TPRC_PROG_PROD_EMPR_ID = 1, OSPC_QTDE = 2"
              " WHERE OSPC_OSSP_ID = " + os);
    } else if (caso.reservado == 1) {
      Executa("UPDATE KARDEX SET KARD_ESTOQUE_DISP = KARD_ESTOQUE_DISP - 1 WHERE KARD_PROD_ID = 201");
    }
    Executa("UPDATE OSS_PECAS SET OSPC_RESERVADO = " + std::to_string(caso.reservado) + " WHERE OSPC_OSSP_ID = " + os);
    const std::string estoque = caso.grade ? "SELECT KGRD_QTDE_DISP, KGRD_QTDE_ATUAL FROM KARDEX_GRADE WHERE KGRD_ID = 41"
                                           : "SELECT KARD_ESTOQUE_DISP, KARD_ESTOQUE_ATUAL FROM KARDEX WHERE KARD_PROD_ID = 201";
    const std::string atual = caso.grade ? "SELECT KGRD_QTDE_ATUAL FROM KARDEX_GRADE WHERE KGRD_ID = 41"
                                         : "SELECT KARD_ESTOQUE_ATUAL FROM KARDEX WHERE KARD_PROD_ID = 201";
    const double disponivelAntes = Valor(estoque);
    const double atualAntes = Valor(atual);
    dm_->PreparaOS();
    f().FilaEscolhaRegistro(0);
    host_->Perguntas().QueueAnswer("cliente desistiu");
    cancelamento_->ExecutaComando(caso.comando);
    EXPECT_EQ(f().WindowsReturn(), "OK;") << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 3);
    EXPECT_EQ(Conta("SELECT OSPC_RESERVADO FROM OSS_PECAS WHERE OSPC_OSSP_ID = " + os), 0);
    EXPECT_DOUBLE_EQ(Valor(estoque), disponivelAntes + caso.devolvido);
    EXPECT_DOUBLE_EQ(Valor(atual), atualAntes);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KARDEX_MOV WHERE KDMV_GENE_ID_TIPO = 17 AND KDMV_TIPO_QTDE = 2 AND KDMV_ORIGEM = '" +
                    os + "'"),
              caso.reservado);
  }
}

// An order in progress whose phase is stored without its company (an older
// program wrote only the phase's id) is taken as not closed: its reserved
// part is given back to the available stock, never written back on hand as
// company 0's closed phase of the same number would have it.
class FaseSemEmpresaTest : public CancelamentoOsTest {};

TEST_F(FaseSemEmpresaTest, AnOrderWhosePhaseNamesNoCompanyGivesBackItsReservation) {
  Executa("INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
          " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE) VALUES"
          " (1, 0, 'ENTREGUE NA EMPRESA 0', 1, 1, 0, 520, 2)");
  Ordem(74, 50);
  Executa("UPDATE OS_SIMPLIFICADA SET OSSP_OSFS_EMPR_ID = NULL WHERE OSSP_ID = 74");
  Executa("UPDATE KARDEX SET KARD_ESTOQUE_DISP = KARD_ESTOQUE_DISP - 1 WHERE KARD_PROD_ID = 201");
  const double disponivel = Valor("SELECT KARD_ESTOQUE_DISP FROM KARDEX WHERE KARD_PROD_ID = 201");
  const double atual = Valor("SELECT KARD_ESTOQUE_ATUAL FROM KARDEX WHERE KARD_PROD_ID = 201");
  dm_->PreparaOS();
  f().FilaEscolhaRegistro(0);
  host_->Perguntas().QueueAnswer("cliente desistiu");
  cancelamento_->ExecutaComando("SERVICEORDERS;74");
  EXPECT_EQ(f().WindowsReturn(), "OK;") << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 74"), 3);
  EXPECT_DOUBLE_EQ(Valor("SELECT KARD_ESTOQUE_DISP FROM KARDEX WHERE KARD_PROD_ID = 201"), disponivel + 1);
  EXPECT_DOUBLE_EQ(Valor("SELECT KARD_ESTOQUE_ATUAL FROM KARDEX WHERE KARD_PROD_ID = 201"), atual)
      << "nothing comes back on hand: the order was never closed";
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KARDEX_MOV WHERE KDMV_GENE_ID_TIPO = 17 AND KDMV_TIPO_QTDE = 2 AND "
                  "KDMV_ORIGEM = '74'"),
            1);
}

// A closed order whose phase is stored without its company had its part
// written off at the closing: cancelled, the part comes back on hand as well
// as available. A phase without its company names none for sure: the order's
// own state (closed) decides.
TEST_F(FaseSemEmpresaTest, AClosedOrderWhosePhaseNamesNoCompanyPutsItsPartBackOnHand) {
  struct Caso {
    int os;
    int fase;  // the phase the order is left in, without its company
  };
  for (const Caso& caso : {Caso{75, 3}, Caso{76, 9}}) {
    SCOPED_TRACE(caso.os);
    const std::string os = std::to_string(caso.os);
    OrdemEncerrada(caso.os);
    Executa("UPDATE OS_SIMPLIFICADA SET OSSP_OSFS_ID = " + std::to_string(caso.fase) +
            ", OSSP_OSFS_EMPR_ID = NULL WHERE OSSP_ID = " + os);
    ASSERT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 2);
    const double disponivel = Valor("SELECT KARD_ESTOQUE_DISP FROM KARDEX WHERE KARD_PROD_ID = 201");
    const double atual = Valor("SELECT KARD_ESTOQUE_ATUAL FROM KARDEX WHERE KARD_PROD_ID = 201");
    dm_->PreparaOS();
    f().FilaEscolhaRegistro(0);
    host_->Perguntas().QueueAnswer("cliente desistiu");
    cancelamento_->ExecutaComando("SERVICEORDERS;" + os);
    EXPECT_EQ(f().WindowsReturn(), "OK;") << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 3);
    EXPECT_DOUBLE_EQ(Valor("SELECT KARD_ESTOQUE_DISP FROM KARDEX WHERE KARD_PROD_ID = 201"), disponivel + 1);
    EXPECT_DOUBLE_EQ(Valor("SELECT KARD_ESTOQUE_ATUAL FROM KARDEX WHERE KARD_PROD_ID = 201"), atual + 1)
        << "the part written off at the closing comes back on hand";
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KARDEX_MOV WHERE KDMV_GENE_ID_TIPO = 17 AND KDMV_TIPO_QTDE = 1 AND "
                    "KDMV_ORIGEM = '" + os + "'"),
              1);
  }
}

// An order paid at the till and closed with OK by an earlier version is
// closed with its parts only reserved: nothing was written off. Cancelled,
// its reservation goes back to the available stock and nothing comes back on
// hand, for a plain part, a kit's components and a grid variant alike. What
// a closing did write off (a grid variant here) comes back on hand.
TEST_F(FaseSemEmpresaTest, AClosedOrderWhosePartsWereOnlyReservedReleasesTheReservation) {
  Produto(300, "KIT LIMPEZA", 1, 0);
  Executa("INSERT INTO PRODUTOS_COMP (PCOP_ID, PCOP_EMPR_ID, PCOP_PROD_ID_PROP, PCOP_PROD_EMPR_ID_PROP, PCOP_PROD_ID,"
          " PCOP_PROD_EMPR_ID, PCOP_QTDE) VALUES (1, 1, 300, 1, 201, 1, 3)");
  Produto(400, "CAPA", 1, 1);
  Executa("INSERT INTO PRODUTO_GRADE (PROG_ID, PROG_PROD_ID, PROG_PROD_EMPR_ID, PROG_EMPR_ID, PROG_DESCRICAO)"
          " VALUES (41, 400, 1, 1, 'CAPA AZUL')");
  Executa("INSERT INTO KARDEX_GRADE (KGRD_ID, KGRD_EMPR_ID, KGRD_PROG_ID, KGRD_PROG_EMPR_ID, KGRD_PROG_PROD_ID,"
          " KGRD_PROG_PROD_EMPR_ID, KGRD_QTDE_ATUAL, KGRD_QTDE_DISP) VALUES (41, 1, 41, 1, 400, 1, 10, 10)");
  struct Caso {
    int os;
    int item;        // product 201, kit 300 (three of 201) or grid variant 41
    bool baixada;    // closed by this version (written off) instead of an earlier one (reserved only)
    double volta;    // to the available stock of 201 or of variant 41
  };
  for (const Caso& caso : {Caso{82, 201, false, 1}, Caso{83, 300, false, 3}, Caso{84, 41, false, 1},
                           Caso{85, 41, true, 1}}) {
    SCOPED_TRACE(caso.os);
    const std::string os = std::to_string(caso.os);
    const bool grade = caso.item == 41;
    const std::string disponivel = grade ? "SELECT KGRD_QTDE_DISP FROM KARDEX_GRADE WHERE KGRD_ID = 41"
                                         : "SELECT KARD_ESTOQUE_DISP FROM KARDEX WHERE KARD_PROD_ID = 201";
    const std::string atual = grade ? "SELECT KGRD_QTDE_ATUAL FROM KARDEX_GRADE WHERE KGRD_ID = 41"
                                    : "SELECT KARD_ESTOQUE_ATUAL FROM KARDEX WHERE KARD_PROD_ID = 201";
    Ordem(caso.os, 50, caso.baixada ? 0 : 2);
    if (grade) {
      Executa("UPDATE OSS_PECAS SET OSPC_TPRC_PROD_ID = NULL, OSPC_TPRC_PROD_EMPR_ID = NULL, OSPC_TPRC_PROG_ID = 41,"
              " OSPC_TPRC_PROG_EMPR_ID = 1, OSPC_TPRC_PROG_PROD_ID = 400, OSPC_TPRC_PROG_PROD_EMPR_ID = 1"
              " WHERE OSPC_OSSP_ID = " + os);
      Executa("UPDATE KARDEX_GRADE SET KGRD_QTDE_DISP = KGRD_QTDE_DISP - 1 WHERE KGRD_ID = 41");
    } else {
      Executa("UPDATE OSS_PECAS SET OSPC_TPRC_PROD_ID = " + std::to_string(caso.item) + " WHERE OSPC_OSSP_ID = " + os);
      Executa("UPDATE KARDEX SET KARD_ESTOQUE_DISP = KARD_ESTOQUE_DISP - " + std::to_string(caso.volta) +
              " WHERE KARD_PROD_ID = 201");
    }
    if (caso.baixada) {
      Abre(caso.os);
      Paga(1, 50);
      ASSERT_TRUE(pagamentos_->GravaEncerrada(*estoque_)) << ::testing::PrintToString(Mensagens());
      ASSERT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 2);
    }
    const double disponivelAntes = Valor(disponivel);
    const double atualAntes = Valor(atual);
    dm_->PreparaOS();
    f().FilaEscolhaRegistro(0);
    host_->Perguntas().QueueAnswer("cliente desistiu");
    cancelamento_->ExecutaComando("SERVICEORDERS;" + os);
    EXPECT_EQ(f().WindowsReturn(), "OK;") << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 3);
    EXPECT_EQ(Conta("SELECT OSPC_RESERVADO FROM OSS_PECAS WHERE OSPC_OSSP_ID = " + os), 0);
    EXPECT_DOUBLE_EQ(Valor(disponivel), disponivelAntes + caso.volta);
    EXPECT_DOUBLE_EQ(Valor(atual), atualAntes + (caso.baixada ? caso.volta : 0))
        << "only what the closing wrote off comes back on hand";
  }
}

// A closing taken back gives the order its phase as it was stored: a phase
// of company 0 stays company 0's, a phase stored without its company stays
// without one.
TEST_F(FaseSemEmpresaTest, TakingAClosingBackKeepsThePhasesCompanyAsStored) {
  Executa("INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (2, 1, 1, 1525)");
  f().PermissoesUsuario(-1);
  Executa("INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
          " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE) VALUES"
          " (1, 0, 'ABERTA NA EMPRESA 0', 1, 1, 0, 520, 0)");
  struct Caso {
    int os;
    const char* empresa;  // the phase's company as stored
    int lida;             // read back, -1 for none
  };
  for (const Caso& caso : {Caso{77, "0", 0}, Caso{78, "NULL", -1}}) {
    SCOPED_TRACE(caso.empresa);
    const std::string os = std::to_string(caso.os);
    Ordem(caso.os, 100);
    Executa("UPDATE OS_SIMPLIFICADA SET OSSP_OSFS_EMPR_ID = " + std::string(caso.empresa) + " WHERE OSSP_ID = " + os);
    EncerramentoOS encerramento(*dm_, *estoque_);
    ASSERT_TRUE(dm_->AbreOS(caso.os));
    dm_->SetOs("OSSP_VALOR_DESCONTO", 100.0);
    dm_->SomaOS();
    f().FilaEscolhaRegistro(0);
    ASSERT_TRUE(encerramento.Encerrar()) << ::testing::PrintToString(Mensagens());
    ASSERT_TRUE(encerramento.CancelaEncerramento()) << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 0);
    EXPECT_EQ(Conta("SELECT OSSP_OSFS_ID FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 1);
    EXPECT_EQ(Conta("SELECT COALESCE(OSSP_OSFS_EMPR_ID, -1) FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), caso.lida);
  }
}

// A kit (a product without stock control) moves its components: a closed
// order's kit, written off at the closing, comes back on hand; a kit only
// reserved gives its reservation back. Either way the stock ends as before.
TEST_F(CancelamentoOsTest, KitComponentsEndAsBeforeTheOrder) {
  Produto(300, "KIT LIMPEZA", 1, 0);
  Executa("INSERT INTO PRODUTOS_COMP (PCOP_ID, PCOP_EMPR_ID, PCOP_PROD_ID_PROP, PCOP_PROD_EMPR_ID_PROP, PCOP_PROD_ID,"
          " PCOP_PROD_EMPR_ID, PCOP_QTDE) VALUES (1, 1, 300, 1, 201, 1, 3)");
  // On hand and available of the component.
  auto texto = [&] {
    return std::make_pair(Valor("SELECT KARD_ESTOQUE_ATUAL FROM KARDEX WHERE KARD_PROD_ID = 201"),
                          Valor("SELECT KARD_ESTOQUE_DISP FROM KARDEX WHERE KARD_PROD_ID = 201"));
  };
  for (bool encerrada : {true, false}) {
    SCOPED_TRACE(encerrada);
    const int id = encerrada ? 80 : 81;
    const auto antes = texto();
    Ordem(id, 100);
    Executa("UPDATE OSS_PECAS SET OSPC_TPRC_PROD_ID = 300, OSPC_RESERVADO = " + std::string(encerrada ? "0" : "1") +
            " WHERE OSPC_OSSP_ID = " + std::to_string(id));
    if (encerrada) {
      Abre(id);
      Paga(1, 100);
      ASSERT_TRUE(pagamentos_->GravaEncerrada(*estoque_)) << ::testing::PrintToString(Mensagens());
    } else {
      Executa("UPDATE KARDEX SET KARD_ESTOQUE_DISP = KARD_ESTOQUE_DISP - 3 WHERE KARD_PROD_ID = 201");
    }
    ASSERT_NE(texto(), antes);
    f().FilaEscolhaRegistro(0);
    host_->Perguntas().QueueAnswer("cliente desistiu");
    cancelamento_->ExecutaComando("SERVICEORDERS;" + std::to_string(id));
    EXPECT_EQ(f().WindowsReturn(), "OK;") << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(texto(), antes);
  }
}

// Another workstation cancels the order while this clerk is still choosing
// the phase: this cancellation stops there, and the part comes back once.
TEST_F(CancelamentoOsTest, OrderCancelledMeanwhileElsewhereIsNotCancelledTwice) {
  OrdemEncerrada();
  const double estoque = Disponivel201();
  cancelamento_->OnEscolheFase = [&](TdmOs_Simplificada& dm) {
    Executa("UPDATE OS_SIMPLIFICADA SET OSSP_STATUS = 3, OSSP_OSFS_ID = 4 WHERE OSSP_ID = 42");
    Executa("UPDATE KARDEX SET KARD_ESTOQUE_ATUAL = KARD_ESTOQUE_ATUAL + 1 WHERE KARD_PROD_ID = 201");
    dm.SetOs("OSSP_OSFS_ID", 4);
    dm.SetOs("OSSP_OSFS_EMPR_ID", 1);
  };
  host_->Perguntas().QueueAnswer("cliente desistiu");
  cancelamento_->ExecutaComando("SERVICEORDERS;42");
  EXPECT_EQ(f().WindowsReturn(), "ERROR;");
  EXPECT_EQ(Mensagens().back(), "A  O.S. já foi cancelada!");
  EXPECT_DOUBLE_EQ(Disponivel201(), estoque + 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KARDEX_MOV WHERE KDMV_GENE_ID_TIPO = 17"), 0);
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

// A receivable that another workstation removed between the check and the
// reversal cannot be cancelled: the order is not cancelled as if it had been.
TEST_F(CancelamentoOsTest, ReceivableGoneBeforeItsReversalStopsTheCancellation) {
  Ordem(42, 100);
  Abre(42);
  const size_t linha = pagamentos_->NovoPagamento(3, 100);
  dm_->cdsAcertos.Set(linha, "ACER_GENE_ID_TIPO_PGTO", 5);
  pagamentos_->PostPagamento(linha);
  dm_->SomaOS();
  ASSERT_TRUE(pagamentos_->GravaEncerrada(*estoque_)) << ::testing::PrintToString(Mensagens());
  const std::string acerto = std::to_string(Conta("SELECT ACER_ID FROM ACERTOS WHERE ACER_OSSP_ID = 42"));
  Executa("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID, CREC_VALOR, CREC_STATUS,"
          " CREC_GENE_EMPR_ID_TAB_MOV, CREC_GENE_TGEN_ID_TAB_MOV, CREC_GENE_ID_TAB_MOV, CREC_CAMPO1_TAB_MOV,"
          " CREC_CAMPO2_TAB_MOV) VALUES (742, 1, 15, 1, 100, 'A', 0, 9, 1, " + acerto + ", 1)");
  pagamentos_->AntesDeEstornar = [&](const TLancamentoFinanceiro&, std::string&) {
    Executa("DELETE FROM CONTAS_RECEBER WHERE CREC_ID = 742");
    return true;
  };
  const double antes = SaldoCaixa();
  dm_->PreparaOS();
  f().FilaEscolhaRegistro(0);
  host_->Perguntas().QueueAnswer("cliente desistiu");
  cancelamento_->ExecutaComando("SERVICEORDERS;42");
  EXPECT_EQ(f().WindowsReturn(), "ERROR;") << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 2);
  EXPECT_EQ(Conta("SELECT ACER_SITUACAO FROM ACERTOS WHERE ACER_ID = " + acerto), 1);
  EXPECT_DOUBLE_EQ(SaldoCaixa(), antes);
}

TEST_F(CancelamentoOsTest, UnknownOrderAndRefusalsReplyError) {
  struct Caso {
    const char* comando;
    const char* mensagem;
    const char* antes = nullptr;   // the state that refuses, set before the command
    const char* depois = nullptr;  // and taken back after it
  };
  Ordem(43, 50, 3, 4);
  Ordem(44, 50);
  for (const Caso& caso :
       {Caso{"SERVICEORDERS;999", "Não foi possivel Cancelar a O.S."},
        Caso{"SERVICEORDERS;4'2", "Não foi possivel Cancelar a O.S."},
        Caso{"SERVICEORDERS;43", "A  O.S. já foi cancelada!"},
        Caso{"SERVICEORDERS;44", "Não e possível cancelar uma O.S., o caixa não está aberto!",
             "UPDATE CAIXA SET CAIX_ESTADO = 0 WHERE CAIX_ID = 5", "UPDATE CAIXA SET CAIX_ESTADO = 1 WHERE CAIX_ID = 5"},
        Caso{"SERVICEORDERS;44", "Usuário sem permissão para cancelar O.S.!", "DELETE FROM USUARIO_M WHERE USRM_ID = 1",
             "INSERT INTO USUARIO_M (USRM_ID, USRM_USER_ID, USRM_EMPR_ID, USRM_MENU_ID) VALUES (1, 1, 1, 1520)"},
        Caso{"SERVICEORDERS;44", "Não e possível cancelar uma O.S. , configuração de cancelamento desabiliatada!",
             "UPDATE CONF_OS_SIMP SET CFOS_PERM_CANCELAMENTO_OSS = 0", "UPDATE CONF_OS_SIMP SET CFOS_PERM_CANCELAMENTO_OSS = 1"},
        Caso{"SERVICEORDERS;44", "Cadastre uma fase de cancelamento!", "UPDATE OSS_FASE SET OSFS_ATIVO = 0 WHERE OSFS_ID = 4",
             "UPDATE OSS_FASE SET OSFS_ATIVO = 1 WHERE OSFS_ID = 4"}}) {
    SCOPED_TRACE(caso.mensagem);
    if (caso.antes != nullptr) Executa(caso.antes);
    f().PermissoesUsuario(-1);
    dm_->PreparaOS();
    cancelamento_->ExecutaComando(caso.comando);
    EXPECT_EQ(f().WindowsReturn(), "ERROR;");
    EXPECT_EQ(Mensagens().back(), caso.mensagem);
    if (caso.depois != nullptr) Executa(caso.depois);
  }
  // The clerk leaves the phase chooser without a phase, or the reason's box
  // with Cancel: nothing is stored and the caller is told so.
  for (int passo = 0; passo < 2; ++passo) {
    SCOPED_TRACE(passo);
    dm_->PreparaOS();
    f().FilaEscolhaRegistro(passo == 0 ? std::nullopt : std::optional<size_t>(0));
    if (passo == 1) host_->Perguntas().QueueAnswer(std::nullopt);
    cancelamento_->ExecutaComando("SERVICEORDERS;44");
    EXPECT_EQ(f().WindowsReturn(), "ERROR;");
    EXPECT_EQ(Conta("SELECT OSSP_OSFS_ID FROM OS_SIMPLIFICADA WHERE OSSP_ID = 44"), 1);
  }
  // Nothing of order 44 was touched.
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 44"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV WHERE OSFM_OSSP_ID = 44"), 0);
}

// The open session must hold what the reversal gives back: when it does
// not, the clerk is told how much and nothing is reversed.
TEST_F(CancelamentoOsTest, ShortCashRefusesTheReversalBeforeAnythingChanges) {
  OrdemEncerrada();
  Executa("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_VALOR,"
          " CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV) VALUES (99998, 1, 5, 1, -1050, 0,"
          " 18, 1)");
  f().FilaEscolhaRegistro(0);
  host_->Perguntas().QueueAnswer("cliente desistiu");
  cancelamento_->ExecutaComando("SERVICEORDERS;42");
  EXPECT_EQ(Mensagens().back(), "O caixa que está aberto não tem R$ 100,00 de saldo para cancelamento dos pagamentos.");
  EXPECT_EQ(f().WindowsReturn(), "ERROR;");
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_OSSP_ID = 42 AND ACER_SITUACAO = 1"), 2);
  EXPECT_DOUBLE_EQ(SaldoCaixa(), 50);
}

// An order at the till is not cancelled: it goes back to the last phase in
// progress, its payments reversed and its parts still reserved.
TEST_F(CancelamentoOsTest, TillOrderGoesBackToWorkWithItsPaymentsReversed) {
  Executa("INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
          " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE, OSFS_COBRA_SERV, OSFS_COBRA_PECA)"
          " VALUES (6, 1, 'NO CAIXA', 6, 1, 0, 520, 1, 1, 1)");
  OrdemEncerrada();
  Executa("UPDATE OS_SIMPLIFICADA SET OSSP_STATUS = 1, OSSP_OSFS_ID = 6 WHERE OSSP_ID = 42");
  EXPECT_DOUBLE_EQ(SaldoCaixa(), 1100);
  const size_t avisos = Mensagens().size();
  cancelamento_->ExecutaComando("SERVICEORDERS;42");
  EXPECT_EQ(Mensagens().size(), avisos) << ::testing::PrintToString(Mensagens());
  // The last phase in progress by its order: "EM REPARO".
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 0);
  EXPECT_EQ(Conta("SELECT OSSP_OSFS_ID FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 2);
  EXPECT_EQ(Conta("SELECT OSFM_OSFS_ID FROM OSS_FASE_MOV WHERE OSFM_OSSP_ID = 42 ORDER BY OSFM_ID DESC ROWS 1"), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_OSSP_ID = 42 AND ACER_SITUACAO = 1"), 0);
  EXPECT_DOUBLE_EQ(SaldoCaixa(), 1000);
  // Sent back with its payments given back: the row's paid total is theirs.
  EXPECT_DOUBLE_EQ(Valor("SELECT OSSP_TOTAL_PAGO FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 0);
  EXPECT_EQ(Conta("SELECT OSPC_RESERVADO FROM OSS_PECAS WHERE OSPC_OSSP_ID = 42"), 1);
  // The caller's reply stays an error: the order was not cancelled.
  EXPECT_EQ(f().WindowsReturn(), "ERROR;");
  // Opened again it owes the whole order: the money was given back.
  Abre(42);
  EXPECT_EQ(dm_->cdsAcertos.RowCount(), 0u);
  EXPECT_DOUBLE_EQ(dm_->TotalAPagar(), 100);
  // Cancelled later: its payments were given back already, so nothing is
  // reversed twice and the cancellation goes through.
  dm_->PreparaOS();
  f().FilaEscolhaRegistro(0);
  host_->Perguntas().QueueAnswer("cliente desistiu");
  cancelamento_->ExecutaComando("SERVICEORDERS;42");
  EXPECT_EQ(f().WindowsReturn(), "OK;") << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 3);
  EXPECT_DOUBLE_EQ(SaldoCaixa(), 1000);
  EXPECT_DOUBLE_EQ(Valor("SELECT OSSP_TOTAL_PAGO FROM OS_SIMPLIFICADA WHERE OSSP_ID = 42"), 0);
}

// Payments other than cash, reversed by a cancellation: a receivable the
// customer had settled is paid back out of the open session and cancelled;
// an open one is cancelled; the payment's own movement comes off when it lies
// in the open session (unless its receivable was settled: the pay-back stands
// for it); a payment posted in a closed session without a receivable is
// marked reversed there.
TEST_F(CancelamentoOsTest, NonCashPaymentsAreReversedByTheirReceivableAndSession) {
  Executa("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO) VALUES (4, 1, '" + f().MacAddress() +
          "', 0)");
  struct Caso {
    const char* nome;
    int os;
    int forma;
    const char* receber;  // the receivable's state ("": none)
    bool sessaoFechada;   // the payment was posted in an earlier, closed session
    int situacao;         // ACER_SITUACAO after the cancellation
    double devolvido;     // paid back out of the open session by the receivable's reversal
    double saldo;         // the open session's change
    double formaNaSessao;  // the payment's own movements in the open session (its form's total)
  };
  const Caso casos[] = {
      {"card, settled receivable, sold in a closed session", 50, 5, "F", true, 1, 100, -100, 0},
      {"card, settled receivable, sold in this session", 51, 5, "F", false, 2, 100, -100, 100},
      {"card, open receivable, sold in this session", 52, 5, "A", false, 2, 0, -100, 0},
      {"card, open receivable, sold in a closed session", 53, 5, "A", true, 1, 0, 0, 0},
      {"cheque without receivable, taken in this session", 54, 2, "", false, 2, 0, -100, 0},
      {"cheque without receivable, taken in a closed session", 55, 2, "", true, 999, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string os = std::to_string(c.os);
    Ordem(c.os, 100);
    Abre(c.os);
    const size_t linha = pagamentos_->NovoPagamento(c.forma == 2 ? 2 : 3, 100);
    dm_->cdsAcertos.Set(linha, "ACER_GENE_ID_TIPO_PGTO", c.forma);
    pagamentos_->PostPagamento(linha);
    dm_->SomaOS();
    ASSERT_TRUE(pagamentos_->GravaEncerrada(*estoque_)) << ::testing::PrintToString(Mensagens());
    const std::string acerto = std::to_string(Conta("SELECT ACER_ID FROM ACERTOS WHERE ACER_OSSP_ID = " + os));
    const std::string doAcerto = " WHERE CAMV_GENE_TGEN_ID_TAB_MOV = 9 AND CAMV_CAMPO1_TAB_MOV = " + acerto;
    if (c.sessaoFechada) Executa("UPDATE CAIXA_MOV SET CAMV_CAIX_ID = 4" + doAcerto);
    const std::string receber = std::to_string(c.os + 700);
    if (*c.receber != '\0') {
      Executa("INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID, CREC_VALOR,"
              " CREC_STATUS, CREC_VALOR_PAGO, CREC_GENE_EMPR_ID_TAB_MOV, CREC_GENE_TGEN_ID_TAB_MOV, CREC_GENE_ID_TAB_MOV,"
              " CREC_CAMPO1_TAB_MOV, CREC_CAMPO2_TAB_MOV) VALUES (" + receber + ", 1, 15, 1, 100, '" + c.receber +
              "', " + (std::string(c.receber) == "F" ? "100" : "0") + ", 0, 9, 1, " + acerto + ", 1)");
    }
    const double antes = SaldoCaixa();
    dm_->PreparaOS();
    f().FilaEscolhaRegistro(0);
    host_->Perguntas().QueueAnswer("cliente desistiu");
    cancelamento_->ExecutaComando("SERVICEORDERS;" + os);
    EXPECT_EQ(f().WindowsReturn(), "OK;") << ::testing::PrintToString(Mensagens());
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), 3);
    EXPECT_EQ(Conta("SELECT ACER_SITUACAO FROM ACERTOS WHERE ACER_ID = " + acerto), c.situacao);
    if (*c.receber != '\0') {
      EXPECT_EQ(Conta("SELECT COUNT(*) FROM CONTAS_RECEBER WHERE CREC_STATUS = 'C' AND CREC_ID = " + receber), 1);
    }
    EXPECT_DOUBLE_EQ(Valor("SELECT COALESCE(-SUM(CAMV_VALOR), 0) FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 5"
                           " AND CAMV_GENE_TGEN_ID_TAB_MOV = 16 AND CAMV_CAMPO1_TAB_MOV = " + receber),
                     c.devolvido);
    EXPECT_DOUBLE_EQ(SaldoCaixa() - antes, c.saldo);
    EXPECT_DOUBLE_EQ(Valor("SELECT COALESCE(SUM(CAMV_VALOR), 0) FROM CAIXA_MOV" + doAcerto + " AND CAMV_CAIX_ID = 5"), c.formaNaSessao);
    // A closed session keeps what it recorded.
    EXPECT_DOUBLE_EQ(Valor("SELECT COALESCE(SUM(CAMV_VALOR), 0) FROM CAIXA_MOV WHERE CAMV_CAIX_ID = 4" +
                           std::string(" AND CAMV_CAMPO1_TAB_MOV = ") + acerto),
                     c.sessaoFechada ? 100 : 0);
  }
}

// Another workstation changes the order's state after this one read it:
// this save writes nothing over it (no payment posted or reversed, no cash
// moved) and says so.
namespace db = platform::db;

class OsAlteradaEntreEstacoesTest : public CancelamentoOsTest {};

TEST_F(OsAlteradaEntreEstacoesTest, ASaveOverAStateChangedElsewhereWritesNothing) {
  struct Caso {
    const char* nome;
    int os;
    bool cancela;           // the cancellation command, else the closing save
    const char* alteracao;  // made from another connection
    int estado;             // stored afterwards
    double entrou;          // into the session by this test's steps
    int64_t acertosLancados;
  };
  const std::vector<Caso> casos = {
      {"closing an order cancelled elsewhere after it was opened", 42, false,
       "UPDATE OS_SIMPLIFICADA SET OSSP_STATUS = 3, OSSP_OSFS_ID = 4 WHERE OSSP_ID = 42", 3, 0, 0},
      {"cancelling an order sent back to work elsewhere while its payments were being reversed", 43, true,
       "UPDATE OS_SIMPLIFICADA SET OSSP_STATUS = 0, OSSP_OSFS_ID = 1 WHERE OSSP_ID = 43", 0, 100, 2},
  };
  db::Connection outra = host_->Banco().Connect();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::string os = std::to_string(caso.os);
    const double saldoAntes = SaldoCaixa();
    const size_t avisos = Mensagens().size();
    if (!caso.cancela) {
      Ordem(caso.os, 100);
      Abre(caso.os);
      Paga(1, 100);
      db::ExecuteAutoCommit(outra, caso.alteracao);
      EXPECT_FALSE(pagamentos_->GravaEncerrada(*estoque_));
    } else {
      OrdemEncerrada(caso.os);
      bool feita = false;
      pagamentos_->AntesDeEstornar = [&](const TLancamentoFinanceiro&, std::string&) {
        if (!feita) db::ExecuteAutoCommit(outra, caso.alteracao);
        feita = true;
        return true;
      };
      f().FilaEscolhaRegistro(0);
      host_->Perguntas().QueueAnswer("cliente desistiu");
      cancelamento_->ExecutaComando("SERVICEORDERS;" + os);
      pagamentos_->AntesDeEstornar = nullptr;
      EXPECT_EQ(f().WindowsReturn(), "ERROR;");
    }
    EXPECT_EQ(Conta("SELECT OSSP_STATUS FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + os), caso.estado);
    EXPECT_DOUBLE_EQ(SaldoCaixa() - saldoAntes, caso.entrou);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM ACERTOS WHERE ACER_OSSP_ID = " + os + " AND ACER_SITUACAO = 1"),
              caso.acertosLancados);
    const std::vector<std::string> textos = Mensagens();
    EXPECT_NE(std::find(textos.begin() + static_cast<std::ptrdiff_t>(std::min(avisos, textos.size())), textos.end(),
                        std::string(kOsAlteradaEmOutraEstacao)),
              textos.end())
        << ::testing::PrintToString(textos);
  }
}

}  // namespace
}  // namespace packages::serviceorders
