/*
 * Drives EstoqueOS against a prepared database and checks which stock movements leave it and which
 * reservation flag ends up stored. The fixture builds the data module first and EstoqueOS on top
 * of it; a test then opens or starts an order, edits its lines through cdsOs_Pecas, and checks,
 * reserves, saves or closes. After Grava the movements are only collected in enviados_ and
 * compared as short texts from Resumo, so KARDEX keeps its figures. Without Grava they reach
 * KARDEX, and a test can read the balance through Disponivel.
 */
#include "packages/serviceorders/estoque_os.h"

#include <gtest/gtest.h>

#include "packages/serviceorders/testing_os.h"

namespace packages::serviceorders {
namespace {

using Registro = std::vector<std::string>;

class EstoqueOsTest : public testing::ServiceDesk {
 protected:
  EstoqueOsTest() {
    dm_ = std::make_unique<TdmOs_Simplificada>(f());
    dm_->PreparaOS();
    estoque_ = std::make_unique<EstoqueOS>(*dm_);
  }

  // Stored order 40 of customer 15 with part `produto` of `quantidade`.
  void OrdemGravada(int produto, double quantidade, int reservado) {
    // Order and part go in by plain SQL, so the stored quantity and flag are exactly the
    // arguments, with no movement behind them: a part inserted with reservado 1 counts as reserved
    // although KARDEX was never reduced.
    Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS,"
            " OSSP_OSFS_ID, OSSP_OSFS_EMPR_ID, OSSP_TPRC_GENE_EMPR_ID_TAB_PRC, OSSP_TPRC_GENE_TGEN_ID_TAB_PRC,"
            " OSSP_TPRC_GENE_ID_TAB_PRC) VALUES (40, 1, 15, 1, 0, 1, 1, 1, 514, 1)");
    Executa("INSERT INTO OSS_PECAS (OSPC_ID, OSPC_EMPR_ID, OSPC_OSSP_ID, OSPC_OSSP_EMPR_ID, OSPC_TPRC_ID,"
            " OSPC_TPRC_EMPR_ID, OSPC_TPRC_GENE_EMPR_ID_TAB_PRC, OSPC_TPRC_GENE_TGEN_ID_TAB_PRC, OSPC_TPRC_GENE_ID_TAB_PRC,"
            " OSPC_TPRC_PROD_ID, OSPC_TPRC_PROD_EMPR_ID, OSPC_QTDE, OSPC_VALOR_VENDA, OSPC_VALOR_FINAL, OSPC_RESERVADO)"
            " VALUES (70, 1, 40, 1, 3, 1, 1, 514, 1, " + std::to_string(produto) + ", 1, " + std::to_string(quantidade) +
            ", 10, 10, " + std::to_string(reservado) + ")");
    // ASSERT_TRUE returns only from this helper. If the order does not open, the calling test
    // still runs on, and its later failures follow from this one.
    ASSERT_TRUE(dm_->AbreOS(40));
  }
  // Records sent instead of moving stock.
  void Grava() {
    // Replaces the sender on the current estoque_ only, so it has to be called again if a test
    // builds a new one, and before the first movement the test wants to see.
    estoque_->EnviaMovimento = [this](const Registro& r) { enviados_.push_back(r); };
  }
  // (code, kind, quantity) of each record sent.
  std::vector<std::string> Resumo() const {
    // A normal record gives code, kind, quantity and product, as in "4,2,-7,200". A grid record
    // has the variant in field 6 and its product in field 7, so it gets a fifth value:
    // "4,2,-2,41,400".
    std::vector<std::string> linhas;
    for (const Registro& r : enviados_) {
      const bool grade = r[0] == "PRODUTO GRADE";
      linhas.push_back(r[3] + "," + r[4] + "," + r[5] + "," + r[6] + (grade ? "," + r[7] : ""));
    }
    return linhas;
  }
  double Disponivel(int produto) {
    return Valor("SELECT KARD_ESTOQUE_DISP FROM KARDEX WHERE KARD_PROD_ID = " + std::to_string(produto));
  }
  // Reads the flag from the table, not from cdsOs_Pecas, so it proves what was saved. It looks at
  // part 70 only.
  int64_t Reservado() { return Conta("SELECT OSPC_RESERVADO FROM OSS_PECAS WHERE OSPC_ID = 70"); }

  // Declared before estoque_, which holds a reference to it: members are destroyed in reverse
  // order, so the data module outlives its user.
  std::unique_ptr<TdmOs_Simplificada> dm_;
  std::unique_ptr<EstoqueOS> estoque_;
  std::vector<Registro> enviados_;
};

TEST_F(EstoqueOsTest, ChangedReservedQuantityIsReleasedBeforeTheSaveAndReservedAgainAfterIt) {
  OrdemGravada(200, 5, 1);
  Grava();
  dm_->cdsOs_Pecas.Set(dm_->cdsOs_Pecas.Edit(0), "OSPC_QTDE", 7.0);
  ASSERT_TRUE(dm_->PostPeca(0));
  // The release must take the stored 5, not the edited 7, because 5 is what the reservation took.
  // The record is therefore +5, and the save stores the flag as 0.
  ASSERT_TRUE(estoque_->GravaComEstoque(true)) << ::testing::PrintToString(Mensagens());
  EXPECT_EQ(Resumo(), (std::vector<std::string>{"4,2,5,200"}));
  EXPECT_EQ(Reservado(), 0);
  // Answer 6 lets the reservation go ahead. It now uses the saved quantity, so -7 follows the +5
  // and the net change is the 2 extra units.
  host_->Dialogs().QueueAnswer(6);
  ASSERT_TRUE(estoque_->ReservaEstoque());
  EXPECT_EQ(Mensagens().back(), "Deseja realizar a reserva de estoque dos(as) peças lançadas?");
  EXPECT_EQ(Resumo(), (std::vector<std::string>{"4,2,5,200", "4,2,-7,200"}));
  EXPECT_EQ(Reservado(), 1);
  const Registro& r = enviados_.back();
  // The one place where a whole record is compared, since Resumo hides the other fields. Fields 3
  // to 6 hold code 4, kind 2, quantity -7 and product 200, and the last field is the order, 40.
  EXPECT_EQ(r, (Registro{"PRODUTO NORMAL", "0", "8", "4", "2", "-7", "200", "1", "1", "1", "Null", "40"}));
}

TEST_F(EstoqueOsTest, CompositionReservesItsComponentsTimesTheirQuantity) {
  Produto(300, "KIT LIMPEZA", 1, 0);
  Executa("INSERT INTO PRODUTOS_COMP (PCOP_ID, PCOP_EMPR_ID, PCOP_PROD_ID_PROP, PCOP_PROD_EMPR_ID_PROP, PCOP_PROD_ID,"
          " PCOP_PROD_EMPR_ID, PCOP_QTDE) VALUES (1, 1, 300, 1, 201, 1, 3)");
  // A component that does not control stock is skipped.
  Executa("INSERT INTO PRODUTOS_COMP (PCOP_ID, PCOP_EMPR_ID, PCOP_PROD_ID_PROP, PCOP_PROD_EMPR_ID_PROP, PCOP_PROD_ID,"
          " PCOP_PROD_EMPR_ID, PCOP_QTDE) VALUES (2, 1, 300, 1, 100, 1, 1)");
  OrdemGravada(300, 2, 0);
  Grava();
  ASSERT_TRUE(estoque_->ReservaTudo());
  // Two kits of 3 units each give -6 of component 201. The kit itself has no record, and neither
  // has component 100.
  EXPECT_EQ(Resumo(), (std::vector<std::string>{"4,2,-6,201"}));
  EXPECT_EQ(Reservado(), 1);

  // Two kits reserved, now three: only the third kit's components are needed
  // (3 of 201, which has 10 available); with 2 available the kit is refused.
  dm_->cdsOs_Pecas.Set(dm_->cdsOs_Pecas.Edit(0), "OSPC_QTDE", 3.0);
  // Three kits need 9 of component 201, and the stored reservation already covers 6. Only the
  // remaining 3 are compared with the 10 available; the edit is not saved yet, so the stored row
  // still says two kits.
  EXPECT_TRUE(estoque_->TemEstoqueComposicao(300, 3, 0));
  Executa("UPDATE KARDEX SET KARD_ESTOQUE_DISP = 2 WHERE KARD_PROD_ID = 201");
  EXPECT_FALSE(estoque_->TemEstoqueComposicao(300, 3, 0));
  EXPECT_FALSE(estoque_->TemEstoqueProdutos(0));
  // Grava keeps the movements away from KARDEX, so the balance is put back by hand.
  Executa("UPDATE KARDEX SET KARD_ESTOQUE_DISP = 10 WHERE KARD_PROD_ID = 201");
  // Saving the change gives back the stored two kits' components first.
  ASSERT_TRUE(dm_->PostPeca(0));
  ASSERT_TRUE(estoque_->GravaComEstoque(true)) << ::testing::PrintToString(Mensagens());
  // The release is again the stored quantity, 2 × 3 = 6, although the line already says three
  // kits.
  EXPECT_EQ(Resumo(), (std::vector<std::string>{"4,2,-6,201", "4,2,6,201"}));
  EXPECT_EQ(Reservado(), 0);
  // Reserved again and closed: the components leave the stock as reserved
  // ones; an unreserved kit would leave them as plain movements.
  ASSERT_TRUE(estoque_->ReservaTudo());
  estoque_->BaixaEstoque();
  // The flag is cleared in the dataset alone, without a save, to make the same line count as
  // unreserved. The quantity stays 3 × 3 = 9, and only the kind changes, from 3 to 1.
  dm_->cdsOs_Pecas.Set(dm_->cdsOs_Pecas.Edit(0), "OSPC_RESERVADO", 0);
  estoque_->BaixaEstoque();
  EXPECT_EQ(Resumo(), (std::vector<std::string>{"4,2,-6,201", "4,2,6,201", "4,2,-9,201", "5,3,-9,201", "5,1,-9,201"}));
}

// A kit with no components listed moves nothing: saving at the till marks
// it reserved, the question of an order in progress does not.
TEST_F(EstoqueOsTest, KitWithoutComponentsMovesNothing) {
  Produto(301, "KIT VAZIO", 1, 0);
  OrdemGravada(301, 1, 0);
  Grava();
  host_->Dialogs().QueueAnswer(6);
  // True although nothing was reserved: a kit without components is no failure, and the flag stays
  // 0.
  ASSERT_TRUE(estoque_->ReservaEstoque());
  EXPECT_EQ(Reservado(), 0);
  ASSERT_TRUE(estoque_->ReservaTudo());
  EXPECT_EQ(Reservado(), 1);
  EXPECT_TRUE(Resumo().empty());
}

TEST_F(EstoqueOsTest, ReservationAndReleaseOfADeletedPartMoveTheAvailableStockBack) {
  OrdemGravada(200, 7, 0);
  EXPECT_DOUBLE_EQ(Disponivel(200), 10);
  ASSERT_TRUE(estoque_->ReservaTudo()) << ::testing::PrintToString(Mensagens());
  // Grava is not called here, so the movement really changes KARDEX: 10 - 7 = 3.
  EXPECT_DOUBLE_EQ(Disponivel(200), 3);
  EXPECT_EQ(Reservado(), 1);
  // Saving again reserves nothing twice.
  ASSERT_TRUE(estoque_->ReservaTudo());
  EXPECT_DOUBLE_EQ(Disponivel(200), 3);

  // Deleting a line only notes the pending release. The 7 units come back when the order is saved,
  // together with the removal of the row.
  dm_->ExcluiPeca(0);
  EXPECT_TRUE(dm_->TemPecasPendentesdeCancelamentoReserva());
  ASSERT_TRUE(estoque_->GravaComEstoque(true)) << ::testing::PrintToString(Mensagens());
  EXPECT_DOUBLE_EQ(Disponivel(200), 10);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM OSS_PECAS"), 0);
  EXPECT_FALSE(dm_->TemPecasPendentesdeCancelamentoReserva());
}

TEST_F(EstoqueOsTest, FailureWhileStoringTheFlagLeavesStockAndFlagUntouched) {
  OrdemGravada(200, 7, 0);
  Executa("CREATE EXCEPTION E_FLAG 'flag recusada'");
  // Refuses only updates that set the flag to 1, so the failure hits the reservation at the point
  // where the flag is stored.
  Executa("CREATE TRIGGER TR_FLAG FOR OSS_PECAS BEFORE UPDATE AS BEGIN"
          " IF (NEW.OSPC_RESERVADO = 1) THEN EXCEPTION E_FLAG; END");
  EXPECT_FALSE(estoque_->ReservaTudo());
  EXPECT_EQ(Mensagens().back(), "Erro ao salvar reserva.");
  // The movement of 7 is undone with the refused flag because both share one transaction. The
  // dataset must show 0 as well, or a second try would take the part for reserved and skip it.
  EXPECT_DOUBLE_EQ(Disponivel(200), 10);
  EXPECT_EQ(Reservado(), 0);
  EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->cdsOs_Pecas.Get(0, "OSPC_RESERVADO")), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KARDEX_MOV"), 0);

  Executa("DROP TRIGGER TR_FLAG");
  // The same call succeeds once the trigger is gone, so the failure left nothing behind that
  // blocks a retry.
  ASSERT_TRUE(estoque_->ReservaTudo());
  EXPECT_DOUBLE_EQ(Disponivel(200), 3);
}

TEST_F(EstoqueOsTest, StockChecksCountWholeUnitsAndRefuseNothingAvailable) {
  struct Caso {
    double disponivel;
    double quantidade;
    bool entra;     // the part being entered can be supplied
    bool encerra;   // an unreserved part lets the order close
  };
  // Entering compares whole units: 2.9 counts as 2 and cannot supply 3, while 3 supplies 3.
  // Closing does not compare the quantity, so 2.9 passes for 3, but it needs at least one whole
  // unit: 0.5, 0 and -2 are refused.
  for (const Caso& c : {Caso{2.9, 3, false, true}, Caso{3, 3, true, true}, Caso{0, 1, false, false},
                        Caso{-2, 1, false, false}, Caso{0.5, 1, false, false}}) {
    Executa("UPDATE KARDEX SET KARD_ESTOQUE_DISP = " + std::to_string(c.disponivel) + " WHERE KARD_PROD_ID = 200");
    // A new order for each case keeps lines of the previous one out of the checks, which look at
    // the whole order.
    dm_->NovaOS();
    dm_->SetOs("OSSP_TPRC_GENE_EMPR_ID_TAB_PRC", 1);
    dm_->SetOs("OSSP_TPRC_GENE_TGEN_ID_TAB_PRC", 514);
    dm_->SetOs("OSSP_TPRC_GENE_ID_TAB_PRC", 1);
    dm_->AbrePesq_Pecas();
    const size_t linha = dm_->NovaPeca();
    dm_->PreenchePeca(linha, f().Busca_Registro(dm_->cdsTabPre_Pecas, TdmOs_Simplificada::kColunasPeca, "PRODUTO_ID = 200"));
    dm_->cdsOs_Pecas.Set(linha, "OSPC_QTDE", c.quantidade);
    // The line has been neither posted nor saved, so both checks work from what the dataset holds.
    EXPECT_EQ(estoque_->TemEstoqueProdutos(linha), c.entra) << c.disponivel;
    EXPECT_EQ(estoque_->VerificaEstoque(), c.encerra) << c.disponivel;
  }
  // Negative stock allowed: no check at all.
  dm_->boolEstNegativo = true;
  // Product 200 still has 0.5 available against a quantity of 1, which both checks have just
  // refused; they pass now only because of the flag.
  EXPECT_TRUE(estoque_->TemEstoqueProdutos(0));
  EXPECT_TRUE(estoque_->VerificaEstoque());
}

TEST_F(EstoqueOsTest, DeletedReservedGridVariantIsGivenBackAsAGridRecord) {
  Produto(400, "CAPA", 1, 1);
  Executa("INSERT INTO PRODUTO_GRADE (PROG_ID, PROG_PROD_ID, PROG_PROD_EMPR_ID, PROG_EMPR_ID, PROG_DESCRICAO)"
          " VALUES (41, 400, 1, 1, 'CAPA AZUL')");
  Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS)"
          " VALUES (40, 1, 15, 1, 0)");
  Executa("INSERT INTO OSS_PECAS (OSPC_ID, OSPC_EMPR_ID, OSPC_OSSP_ID, OSPC_OSSP_EMPR_ID, OSPC_TPRC_PROG_ID,"
          " OSPC_TPRC_PROG_EMPR_ID, OSPC_TPRC_PROG_PROD_ID, OSPC_TPRC_PROG_PROD_EMPR_ID, OSPC_QTDE, OSPC_RESERVADO)"
          " VALUES (70, 1, 40, 1, 41, 1, 400, 1, 2, 0)");
  ASSERT_TRUE(dm_->AbreOS(40));
  Grava();
  ASSERT_TRUE(estoque_->ReservaTudo());
  dm_->ExcluiPeca(0);
  ASSERT_TRUE(estoque_->GravaComEstoque(true));
  // Both records name variant 41 and product 400. The release of a deleted part goes out with code
  // 17, whereas the release of a changed part keeps code 4.
  EXPECT_EQ(Resumo(), (std::vector<std::string>{"4,2,-2,41,400", "17,2,2,41,400"}));
}

// The same variant may be on an order on two lines: each line reserves,
// gives back and withdraws its own quantity.
TEST_F(EstoqueOsTest, EachLineOfARepeatedVariantMovesItsOwnQuantity) {
  Produto(400, "CAPA", 1, 1);
  Executa("INSERT INTO PRODUTO_GRADE (PROG_ID, PROG_PROD_ID, PROG_PROD_EMPR_ID, PROG_EMPR_ID, PROG_DESCRICAO)"
          " VALUES (41, 400, 1, 1, 'CAPA AZUL')");
  Executa("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_STATUS)"
          " VALUES (40, 1, 15, 1, 0)");
  // Each text fills the first two columns, OSPC_ID and OSPC_QTDE; everything else is equal, so
  // only the part's own id tells the lines apart.
  for (const char* linha : {"70, 2", "71, 5"}) {
    Executa(std::string("INSERT INTO OSS_PECAS (OSPC_ID, OSPC_QTDE, OSPC_EMPR_ID, OSPC_OSSP_ID, OSPC_OSSP_EMPR_ID,"
                        " OSPC_TPRC_PROG_ID, OSPC_TPRC_PROG_EMPR_ID, OSPC_TPRC_PROG_PROD_ID, OSPC_TPRC_PROG_PROD_EMPR_ID,"
                        " OSPC_RESERVADO) VALUES (") + linha + ", 1, 40, 1, 41, 1, 400, 1, 0)");
  }
  ASSERT_TRUE(dm_->AbreOS(40));
  Grava();
  ASSERT_TRUE(estoque_->ReservaTudo());
  // The second line goes from 5 to 6: its own 5 come back before the save.
  dm_->cdsOs_Pecas.Set(dm_->cdsOs_Pecas.Edit(1), "OSPC_QTDE", 6.0);
  ASSERT_TRUE(dm_->PostPeca(1));
  ASSERT_TRUE(estoque_->GravaComEstoque(true)) << ::testing::PrintToString(Mensagens());
  estoque_->BaixaEstoque();
  // Only the edited line is released, with its stored 5, and the save leaves it unreserved.
  // Closing therefore withdraws the first line as reserved, kind 3 with -2, and the second as a
  // plain movement, kind 1 with -6.
  EXPECT_EQ(Resumo(), (std::vector<std::string>{"4,2,-2,41,400", "4,2,-5,41,400", "4,2,5,41,400", "5,3,-2,41,400",
                                                "5,1,-6,41,400"}));
}

// The reservation question names the parts in the shop's own word, lower-cased
// letter by letter, accented ones too.
TEST_F(EstoqueOsTest, ReservationQuestionLowerCasesTheShopsWord) {
  // An empty word falls back to "peças". In the second case a conversion that knew only A to Z
  // would leave Ç and Ú in capitals.
  const std::pair<const char*, const char*> casos[] = {
      {"", "peças"}, {"PEÇAS ÚTEIS", "peças úteis"}, {"Acessórios", "acessórios"}};
  for (const auto& [palavra, esperada] : casos) {
    SCOPED_TRACE(palavra);
    Executa("DELETE FROM CONF_OS_SIMP");
    // The next OrdemGravada inserts part 70 and order 40 again, so the rows of the previous round
    // have to go first.
    Executa("DELETE FROM OSS_PECAS");
    Executa("DELETE FROM OS_SIMPLIFICADA");
    Executa(std::string("INSERT INTO CONF_OS_SIMP (CFOS_ID, CFOS_EMPR_ID, CFOS_LBL_PECAS) VALUES (1, 1, '") + palavra + "')");
    dm_ = std::make_unique<TdmOs_Simplificada>(f());
    dm_->PreparaOS();
    // EstoqueOS keeps a reference to its data module, so a new module needs a new EstoqueOS before
    // anything is called on it.
    estoque_ = std::make_unique<EstoqueOS>(*dm_);
    OrdemGravada(200, 1, 0);
    // Answer 7 declines: the call still returns true, and the part stays unreserved.
    host_->Dialogs().QueueAnswer(7);
    ASSERT_TRUE(estoque_->ReservaEstoque());
    EXPECT_EQ(Mensagens().back(), std::string("Deseja realizar a reserva de estoque dos(as) ") + esperada + " lançadas?");
    EXPECT_EQ(Reservado(), 0);
  }
}

}  // namespace
}  // namespace packages::serviceorders
