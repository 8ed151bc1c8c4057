#include "packages/serviceorders/dm_os_simplificada.h"

#include <gtest/gtest.h>

#include "packages/serviceorders/numeros_os.h"
#include "packages/serviceorders/testing_os.h"
#include "platform/testing/test_locale.h"

namespace packages::serviceorders {
namespace {

namespace db = platform::db;

class DmOsTest : public testing::ServiceDesk {
 protected:
  DmOsTest() {
    dm_ = std::make_unique<TdmOs_Simplificada>(f());
    dm_->PreparaOS();
  }

  // A new order for customer 15 on price table 1, in its first phase.
  void NovaOrdem() {
    dm_->NovaOS();
    dm_->SetOs("OSSP_CLIE_ID", 15);
    dm_->SetOs("OSSP_CLIE_EMPR_ID", 1);
    dm_->SetOs("OSSP_STATUS", 0);
    dm_->SetOs("OSSP_OSFS_ID", 1);
    dm_->SetOs("OSSP_OSFS_EMPR_ID", 1);
    dm_->SetOs("OSSP_TPRC_GENE_EMPR_ID_TAB_PRC", 1);
    dm_->SetOs("OSSP_TPRC_GENE_TGEN_ID_TAB_PRC", 514);
    dm_->SetOs("OSSP_TPRC_GENE_ID_TAB_PRC", 1);
  }
  // A line picked from the price list as the search answers it.
  size_t Servico(const std::string& codigo, double quantidade = 1) {
    dm_->AbrePesq_Serv();
    const std::string resposta = f().Busca_Registro(dm_->cdsTabPre_Serv, TdmOs_Simplificada::kColunasServico,
                                                    "PROD_ID = " + codigo);
    EXPECT_FALSE(resposta.empty()) << codigo;
    const size_t linha = dm_->NovoServico();
    dm_->PreencheServico(linha, resposta);
    dm_->cdsOs_Servicos.Set(linha, "OSSR_QTDE", quantidade);
    EXPECT_TRUE(dm_->PostServico(linha));
    return linha;
  }
  size_t Peca(const std::string& codigo, double quantidade = 1) {
    dm_->AbrePesq_Pecas();
    const std::string resposta = f().Busca_Registro(dm_->cdsTabPre_Pecas, TdmOs_Simplificada::kColunasPeca,
                                                    "PRODUTO_ID = " + codigo);
    EXPECT_FALSE(resposta.empty()) << codigo;
    const size_t linha = dm_->NovaPeca();
    dm_->PreenchePeca(linha, resposta);
    dm_->cdsOs_Pecas.Set(linha, "OSPC_QTDE", quantidade);
    EXPECT_TRUE(dm_->PostPeca(linha));
    dm_->SomaOS();
    return linha;
  }
  int64_t Linhas() {
    return Conta("SELECT (SELECT COUNT(*) FROM OS_SIMPLIFICADA) + (SELECT COUNT(*) FROM OSS_SERVICOS) +"
                 " (SELECT COUNT(*) FROM OSS_PECAS) + (SELECT COUNT(*) FROM OSS_FASE_MOV) FROM RDB$DATABASE");
  }

  std::unique_ptr<TdmOs_Simplificada> dm_;
};

TEST_F(DmOsTest, NewOrderIsNumberedFromItsKeyAndWrittenWithItsLinesAndOnePhaseRowOnlyOnSave) {
  NovaOrdem();
  const int64_t id = TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_ID"));
  EXPECT_GT(id, 0);
  EXPECT_EQ(TdmOs_Simplificada::Texto(dm_->Os("OSSP_NUMERO")), Gera_Num_OS(id));
  Servico("100");
  Servico("101", 2);
  Peca("200", 3);
  Peca("201");
  EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_SERVICO")), 160);
  EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_PECAS")), 50);
  EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_OS")), 210);
  // Nothing reaches the database before the save (another attachment sees none).
  EXPECT_NE(Isql("SELECT COUNT(*) AS N FROM OSS_SERVICOS;").find("0"), std::string::npos);
  EXPECT_EQ(Linhas(), 0);

  ASSERT_TRUE(dm_->GravaOS()) << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_SIMPLIFICADA WHERE OSSP_ID = " + std::to_string(id)), 1);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_SERVICOS WHERE OSSR_OSSP_ID = " + std::to_string(id)), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_PECAS WHERE OSPC_OSSP_ID = " + std::to_string(id)), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV WHERE OSFM_OSSP_ID = " + std::to_string(id) + " AND OSFM_OSFS_ID = 1"),
            1);
  EXPECT_DOUBLE_EQ(Valor("SELECT OSSP_VALOR_OS FROM OS_SIMPLIFICADA"), 210);
  EXPECT_DOUBLE_EQ(Valor("SELECT OSPC_VALOR_TOTAL FROM OSS_PECAS WHERE OSPC_TPRC_PROD_ID = 200"), 30);
  EXPECT_EQ(dm_->strRetorno, std::to_string(id) + ";15;");

  // A second save of the same order adds one more phase row, nothing else.
  ASSERT_TRUE(dm_->AbreOS(id));
  ASSERT_TRUE(dm_->GravaOS());
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_FASE_MOV"), 2);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_SERVICOS"), 2);
}

TEST_F(DmOsTest, RefusedLineWritesNoPartOfTheOrderAndKeepsTheEditingForAnotherTry) {
  Executa("CREATE EXCEPTION E_PECA_RECUSADA 'peca recusada'");
  Executa("CREATE TRIGGER TR_RECUSA_PECA FOR OSS_PECAS BEFORE INSERT AS BEGIN"
          " IF (NEW.OSPC_TPRC_PROD_ID = 201) THEN EXCEPTION E_PECA_RECUSADA; END");
  NovaOrdem();
  Servico("100");
  Servico("101");
  Peca("200");
  Peca("201");
  EXPECT_FALSE(dm_->GravaOS());
  EXPECT_EQ(Linhas(), 0);
  const std::vector<std::string> mensagens = Mensagens();
  ASSERT_FALSE(mensagens.empty());
  EXPECT_EQ(mensagens.back().rfind("Erro ao salvar as informações das peças.\r[", 0), 0u) << mensagens.back();
  EXPECT_NE(mensagens.back().find("PECA RECUSADA"), std::string::npos) << mensagens.back();
  EXPECT_EQ(dm_->cdsOs_Pecas.RowCount(), 2u);

  Executa("DROP TRIGGER TR_RECUSA_PECA");
  ASSERT_TRUE(dm_->GravaOS()) << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(Linhas(), 1 + 2 + 2 + 1);
}

TEST_F(DmOsTest, TotalsGiveChangeOnlyAbovePaymentsAndDiscountLowersWhatIsLeft) {
  struct Caso {
    double pago;
    double desconto;
    double aPagar;
    double troco;
  };
  // Services 80 (one of 100). Change is paid above the value less the
  // discount: 79 against 80 - 5 gives 4 back.
  for (const Caso& c : {Caso{100, 0, 0, 20}, Caso{79, 5, 0, 4}, Caso{70, 5, 5, 0}, Caso{0, 0, 80, 0}}) {
    NovaOrdem();
    Servico("100");
    if (c.pago > 0) {
      const size_t p = dm_->cdsAcertos.Append();
      dm_->cdsAcertos.Set(p, "ACER_VALOR_DOC", c.pago);
    }
    dm_->SetOs("OSSP_VALOR_DESCONTO", c.desconto);
    dm_->SomaOS();
    EXPECT_DOUBLE_EQ(dm_->TotalAPagar(), c.aPagar) << c.pago;
    EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->Os("OSSP_TROCO")), c.troco) << c.pago;
    EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->Os("OSSP_TOTAL_PAGO")), c.pago);
  }
}

// A cancelled or scheduled order keeps what is left to pay as SomaOS found
// it: opened after an order with something to pay, it has nothing to pay.
TEST_F(DmOsTest, WhatIsLeftToPayIsTheOpenedOrdersOwn) {
  NovaOrdem();
  Servico("100");
  ASSERT_TRUE(dm_->GravaOS());
  const int64_t aberta = TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_ID"));
  for (int estado : {3, 4}) {
    Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS)"
            " VALUES (" + std::to_string(900 + estado) + ", 1, 'X', 15, 1, " + std::to_string(estado) + ")");
    ASSERT_TRUE(dm_->AbreOS(aberta));
    dm_->SomaOS();
    ASSERT_DOUBLE_EQ(dm_->TotalAPagar(), 80);
    ASSERT_TRUE(dm_->AbreOS(900 + estado));
    dm_->SomaOS();
    EXPECT_DOUBLE_EQ(dm_->TotalAPagar(), 0) << estado;
  }
}

// At the till or closed, what is left to pay follows the charges of the
// order's phase: services 80 and parts 10, 5 of discount and 3 paid.
TEST_F(DmOsTest, AtTheTillOrClosedThePhasesChargesDecideWhatIsLeft) {
  struct Caso {
    bool servicos, pecas;
    double aPagar, troco;
  };
  NovaOrdem();
  Servico("100");
  Peca("200");
  const size_t p = dm_->cdsAcertos.Append();
  dm_->cdsAcertos.Set(p, "ACER_VALOR_DOC", 3.0);
  dm_->SetOs("OSSP_VALOR_DESCONTO", 5.0);
  for (int estado : {1, 2}) {
    dm_->SetOs("OSSP_STATUS", estado);
    // A phase that charges nothing leaves nothing owed: what was paid is
    // handed back as change.
    for (const Caso& c :
         {Caso{true, true, 82, 0}, Caso{false, true, 2, 0}, Caso{true, false, 72, 0}, Caso{false, false, 0, 3}}) {
      dm_->boolCobra_Serv = c.servicos;
      dm_->boolCobra_Pecas = c.pecas;
      dm_->SomaOS();
      EXPECT_DOUBLE_EQ(dm_->TotalAPagar(), c.aPagar) << estado << " " << c.servicos << c.pecas;
      EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_OS")), 90);
      EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->Os("OSSP_TROCO")), c.troco);
    }
  }
  // Cash above what a parts-only phase charges is change, though the order's
  // whole value was not reached: 10 of parts less 5, 3 + 10 paid.
  const size_t q = dm_->cdsAcertos.Append();
  dm_->cdsAcertos.Set(q, "ACER_VALOR_DOC", 10.0);
  dm_->boolCobra_Serv = false;
  dm_->boolCobra_Pecas = true;
  dm_->SomaOS();
  EXPECT_DOUBLE_EQ(dm_->TotalAPagar(), 0);
  EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->Os("OSSP_TROCO")), 8);
}

// A closed order shows as its discount what was not paid of its value; an
// order still open keeps the discount given on it, so that opening and
// saving it again does not lose it.
TEST_F(DmOsTest, AClosedOrderReadsItsUnpaidDifferenceAndAnOpenOneItsOwnDiscount) {
  struct Caso {
    int id, estado;
    double pago, guardado, lido;
  };
  for (const Caso& c : {Caso{61, 2, 90, 3, 10}, Caso{62, 2, 100, 7, 0}, Caso{63, 0, 90, 10, 10}, Caso{64, 1, 50, 10, 10}}) {
    Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_NUMERO, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS,"
            " OSSP_VALOR_OS, OSSP_TOTAL_PAGO, OSSP_VALOR_DESCONTO) VALUES (" +
            std::to_string(c.id) + ", 1, 'X', 15, 1, " + std::to_string(c.estado) + ", 100, " + std::to_string(c.pago) +
            ", " + std::to_string(c.guardado) + ")");
    ASSERT_TRUE(dm_->AbreOS(c.id));
    EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_DESCONTO")), c.lido) << c.id;
  }
}

TEST_F(DmOsTest, SchedulesClashWithinTheSameMinuteOnly) {
  struct Caso {
    int segundoGravado;
    int minutoNovo, segundoNovo;
    int esperado;
  };
  for (const Caso& c : {Caso{5, 15, 58, 1}, Caso{59, 16, 0, 0}, Caso{0, 16, 59, 0}}) {
    Executa("DELETE FROM OS_SIMPLIFICADA");
    Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS,"
            " OSSP_DTA_AGENDAMENTO) VALUES (900, 1, 15, 1, 4, '20.03.2031 10:15:" +
            std::to_string(100 + c.segundoGravado).substr(1) + "')");
    NovaOrdem();
    dm_->SetOs("OSSP_DTA_AGENDAMENTO", db::Timestamp{platform::EncodeDateTime(2031, 3, 20, 10, c.minutoNovo, c.segundoNovo)});
    EXPECT_EQ(dm_->ValidaAgendaUt(), c.esperado) << c.segundoGravado << " " << c.minutoNovo << ":" << c.segundoNovo;
  }
  // The technician's own schedule clashes too, even for another customer.
  Executa("UPDATE OS_SIMPLIFICADA SET OSSP_CLIE_ID = 16, OSSP_OSTC_ID_AGEND = 3, OSSP_OSTC_EMPR_ID_AGEND = 1,"
          " OSSP_DTA_AGENDAMENTO = '20.03.2031 10:16:10'");
  dm_->SetOs("OSSP_OSTC_ID_AGEND", 3);
  dm_->SetOs("OSSP_OSTC_EMPR_ID_AGEND", 1);
  EXPECT_EQ(dm_->ValidaAgendaUt(), 2);
}

TEST_F(DmOsTest, RequiredExtraFieldRefusesANewOrderWithTheConfiguredCaption) {
  Executa("INSERT INTO CONF_OS_SIMP (CFOS_ID, CFOS_EMPR_ID, CFOS_LBL_CAMPO1_CAPA, CFOS_FLG_CAMPO1_CAPA)"
          " VALUES (1, 1, 'KM Entrada', 1)");
  dm_->PreparaOS();
  NovaOrdem();
  // Blank, or only blanks and line ends: refused alike.
  for (const char* vazio : {"", " \t", "\r\n "}) {
    dm_->SetOs("OSSP_CAMPO1_CAPA", vazio);
    EXPECT_FALSE(dm_->GravaOS());
    EXPECT_EQ(Mensagens().back(), "O campo KM Entrada é obrigatório.");
    EXPECT_EQ(Linhas(), 0);
  }
  dm_->SetOs("OSSP_CAMPO1_CAPA", "12000");
  EXPECT_TRUE(dm_->GravaOS());
}

// A price with cents picked from the list reaches the line whatever the
// process locale.
TEST_F(DmOsTest, PickedPriceWithCentsUnderEveryLocale) {
  Produto(150, "Solda fina", 5, 0);
  Preco(50, 150, 1, 1234.5, 1, 1, 1);
  platform::testing::RunUnderEachLocale([&] {
    NovaOrdem();
    const size_t linha = Servico("150");
    EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->cdsOs_Servicos.Get(linha, "OSSR_VALOR_VENDA")), 1234.5);
    EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_SERVICO")), 1234.5);
  });
}

// A stored order: its schedule counts as changed only when it differs from
// the stored one; a stored service line keeps its total in step with a new
// quantity, and emptied it is refused with the message while a new
// incomplete line is dropped silently.
TEST_F(DmOsTest, StoredOrderScheduleAndLinesInTheEditForm) {
  NovaOrdem();
  EXPECT_TRUE(dm_->AlteraAgendamento());
  dm_->SetOs("OSSP_DTA_AGENDAMENTO", db::Timestamp{platform::EncodeDateTime(2031, 3, 20, 10, 15, 0)});
  const size_t linha = Servico("100");
  ASSERT_TRUE(dm_->GravaOS());
  ASSERT_TRUE(dm_->AbreOS(TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_ID"))));
  EXPECT_FALSE(dm_->AlteraAgendamento());
  dm_->SetOs("OSSP_DTA_AGENDAMENTO", db::Timestamp{platform::EncodeDateTime(2031, 3, 20, 10, 16, 0)});
  EXPECT_TRUE(dm_->AlteraAgendamento());

  dm_->ValidaCompletude = true;
  db::DataSet& servicos = dm_->cdsOs_Servicos;
  servicos.Set(servicos.Edit(linha), "OSSR_QTDE", 3.0);
  EXPECT_TRUE(dm_->PostServico(linha));
  EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(servicos.Get(linha, "OSSR_VALOR_TOTAL")), 240);
  EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_OS")), 240);
  servicos.Set(servicos.Edit(linha), "OSSR_TPRC_ID", db::Value());
  EXPECT_FALSE(dm_->PostServico(linha));
  EXPECT_EQ(Mensagens().back(),
            "Informe todos os dados do serviço para continuar.\r\nSe você estiver tentando apagar o serviço, use o botão de "
            "excluir!");
  const size_t avisos = Mensagens().size();
  const size_t nova = dm_->NovoServico();
  EXPECT_FALSE(dm_->PostServico(nova));
  EXPECT_EQ(Mensagens().size(), avisos);
  EXPECT_EQ(servicos.RowCount(), 1u);
}

TEST_F(DmOsTest, PaymentFormsOfAKind) {
  EXPECT_EQ(dm_->BuscaFrmPagamento(4), "0");
  Executa("INSERT INTO CONF_SISTEMA_PAGTO (CSPG_ID, CSPG_EMPR_ID, CSPG_GENE_ID_TP_PAGTO) VALUES (1, 1, 1)");
  Executa("INSERT INTO CONF_SISTEMA_PAGTO (CSPG_ID, CSPG_EMPR_ID, CSPG_GENE_ID_TP_PAGTO) VALUES (2, 1, 5)");
  EXPECT_EQ(dm_->BuscaFrmPagamento(4), " 1, 5");
  EXPECT_EQ(dm_->BuscaFrmPagamento(1), " 1");
  EXPECT_EQ(dm_->BuscaFrmPagamento(2), "0");
  EXPECT_EQ(dm_->BuscaFrmPagamento(3), " 5");
}

TEST_F(DmOsTest, ItemListKeepsOneEntryPerProductAndForgetsDeletedLines) {
  NovaOrdem();
  const size_t a = Servico("100");
  Servico("100");
  EXPECT_TRUE(dm_->TemPeca("100"));
  EXPECT_TRUE(dm_->TemPeca(" 100 "));
  dm_->ExcluiServico(a);
  EXPECT_FALSE(dm_->TemPeca("100"));
}

}  // namespace
}  // namespace packages::serviceorders
