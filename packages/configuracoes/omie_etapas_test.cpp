#include "packages/configuracoes/omie_etapas.h"

#include <gtest/gtest.h>

#include "packages/configuracoes/testing/editor_aberto.h"
#include "platform/core/dialogs.h"

namespace packages::configuracoes {
namespace {

class OmieEtapasTest : public EditorAberto {
 protected:
  void SetUp() override {
    Executa("DELETE FROM CONF_OMIE_ETAPAS");
    Executa("INSERT INTO CONF_OMIE (COOM_ID, COOM_EMPR_ID) VALUES (7, 1)");
    etapas_ = std::make_unique<OmieEtapas>(*dm_, 7, 1);
    etapas_->AbreListas();
  }
  std::optional<size_t> LinhaOmie(int64_t codigo, const char* operacao) {
    for (size_t i = 0; i < etapas_->cdsEtapasOmie.RowCount(); ++i) {
      if (etapas_->cdsEtapasOmie.Get(i, "CODIGO_OMIE").AsInteger() == codigo &&
          platform::db::FormatValue(etapas_->cdsEtapasOmie.Get(i, "GENE_PAR1")) == operacao) {
        return i;
      }
    }
    return std::nullopt;
  }
  std::unique_ptr<OmieEtapas> etapas_;
};

TEST_F(OmieEtapasTest, RefreshKeepsOnlySalesAndReturnsAndKeepsIdsAcrossRefreshes) {
  std::vector<EtapaOmie> omie{{"11", 10, "Pedido de venda"}, {"11", 20, "Faturar 'urgente'"},
                              {"13", 10, "Devolução"},       {"14", 10, "Remessa"}};
  EXPECT_EQ(etapas_->Atualiza(omie), "");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM GENERICA WHERE GENE_EMPR_ID = 1 AND GENE_TGEN_ID = 547"), "3");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM GENERICA WHERE GENE_TGEN_ID = 547 AND GENE_PAR1 = '14'"), "0");
  // Special characters are dropped from the description; the quote reaches no statement.
  EXPECT_EQ(Valor("SELECT GENE_DESCR FROM GENERICA WHERE GENE_TGEN_ID = 547 AND GENE_NUMBER1 = 20"),
            "FATURAR URGENTE");
  const std::string ids = Valor("SELECT LIST(GENE_ID) FROM (SELECT GENE_ID FROM GENERICA WHERE GENE_TGEN_ID = 547 "
                                "ORDER BY GENE_ID)");
  omie[0].descricao = "Pedido novo";
  EXPECT_EQ(etapas_->Atualiza(omie), "");
  EXPECT_EQ(Valor("SELECT LIST(GENE_ID) FROM (SELECT GENE_ID FROM GENERICA WHERE GENE_TGEN_ID = 547 "
                  "ORDER BY GENE_ID)"),
            ids);
  EXPECT_EQ(Valor("SELECT GENE_DESCR FROM GENERICA WHERE GENE_TGEN_ID = 547 AND GENE_NUMBER1 = 10 "
                  "AND GENE_PAR1 = '11'"),
            "PEDIDO NOVO");
  EXPECT_EQ(etapas_->cdsEtapasOmie.RowCount(), 3u);

  // A stage the table cannot hold undoes the whole refresh, and the lists
  // still show what is stored.
  EXPECT_NE(etapas_->Atualiza({{"11", 30, "Nova"}, {"13", 40, std::string(101, 'A')}}), "");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM GENERICA WHERE GENE_EMPR_ID = 1 AND GENE_TGEN_ID = 547"), "3");
  EXPECT_EQ(etapas_->cdsEtapasOmie.RowCount(), 3u);
}

TEST_F(OmieEtapasTest, PairsAreUniqueOnBothSidesAndRemovedAfterTheQuestion) {
  EXPECT_EQ(*etapas_->ValidaDepara(5, std::nullopt), "Clique em Atualizar Etapas Omie para continuar.");
  ASSERT_EQ(etapas_->Atualiza({{"11", 10, "Pedido"}, {"11", 20, "Faturado"}}), "");
  EXPECT_EQ(*etapas_->ValidaDepara(0, LinhaOmie(10, "11")), "Selecione uma etapa em Etapas Varejon para continuar.");
  EXPECT_EQ(etapas_->Adiciona(5, LinhaOmie(10, "11")), "");  // CAIXA <-> Pedido
  EXPECT_EQ(etapas_->cdsDepara.RowCount(), 1u);
  EXPECT_EQ(etapas_->Adiciona(5, LinhaOmie(20, "11")), "A etapa CAIXA do Varejon já foi relacionada com uma do Omie.");
  EXPECT_EQ(etapas_->Adiciona(1, LinhaOmie(10, "11")), "A etapa PEDIDO do Omie já foi relacionada com uma do Varejon.");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_OMIE_ETAPAS WHERE COOD_COOM_ID = 7 AND COOD_ETAPA_VAREJON = 5"), "1");

  etapas_->AbreListas();
  ASSERT_EQ(etapas_->cdsDepara.RowCount(), 1u);
  EXPECT_EQ(platform::db::FormatValue(etapas_->cdsDepara.Get(0, "ETAPA_VAREJON")), "CAIXA");
  host_.Dialogs().QueueAnswer(7);  // No
  EXPECT_FALSE(etapas_->Remove(0));
  EXPECT_NE(Mensagens().back().find("entre as etapas CAIXA e PEDIDO."), std::string::npos) << Mensagens().back();
  host_.Dialogs().QueueAnswer(platform::kMrYes);
  EXPECT_TRUE(etapas_->Remove(0));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_OMIE_ETAPAS"), "0");
}

TEST_F(OmieEtapasTest, AStoreTheDatabaseRefusesIsShownAndLeavesNothingPending) {
  ASSERT_EQ(etapas_->Atualiza({{"11", 10, "Pedido"}}), "");
  // Another settings row already holds the key the generator hands out next.
  Executa("INSERT INTO CONF_OMIE_ETAPAS (COOD_ID, COOD_EMPR_ID, COOD_COOM_ID, COOD_COOM_EMPR_ID) VALUES (1, 1, 99, 1)");
  const std::string recusa = etapas_->Adiciona(5, LinhaOmie(10, "11"));
  EXPECT_FALSE(recusa.empty());
  EXPECT_EQ(Mensagens().back().rfind("Erro ao tentar o registro selecionado.\r[", 0), 0u);
  EXPECT_FALSE(etapas_->cdsDepara.HasChanges());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_OMIE_ETAPAS WHERE COOD_COOM_ID = 7"), "0");
}

// A pair of another Omie settings row (left by an editor cancelled after
// "Etapas Vendas") is listed and blocks its stages, since the transmitter
// uses it too; a removal
// the database refuses is shown, keeps the pair listed and leaves no delete
// behind for the next store.
TEST_F(OmieEtapasTest, EveryPairOfTheStageIsListedAndARefusedRemovalKeepsIt) {
  ASSERT_EQ(etapas_->Atualiza({{"11", 10, "Pedido"}, {"11", 20, "Faturado"}}), "");
  const std::string gene = Valor("SELECT GENE_ID FROM GENERICA WHERE GENE_EMPR_ID = 1 AND GENE_TGEN_ID = 547 AND "
                                 "GENE_NUMBER1 = 20");
  Executa("INSERT INTO CONF_OMIE_ETAPAS (COOD_ID, COOD_EMPR_ID, COOD_COOM_ID, COOD_COOM_EMPR_ID, "
          "COOD_GENE_EMPR_ID_OMIE_ETAPA, COOD_GENE_TGEN_ID_OMIE_ETAPA, COOD_GENE_ID_OMIE_ETAPA, COOD_ETAPA_VAREJON) "
          "VALUES (900, 1, 99, 1, 1, 547, " + gene + ", 4)");
  // The transmitter joins the pairs by local stage alone: neither side of a
  // listed pair may be paired again, or a sale would reach Omie twice.
  EXPECT_EQ(etapas_->Adiciona(4, LinhaOmie(10, "11")),
            "A etapa CANCELADOS do Varejon já foi relacionada com uma do Omie.");
  EXPECT_EQ(etapas_->Adiciona(1, LinhaOmie(20, "11")),
            "A etapa FATURADO do Omie já foi relacionada com uma do Varejon.");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM CONF_OMIE_ETAPAS"), "1");
  ASSERT_EQ(etapas_->Adiciona(5, LinhaOmie(10, "11")), "");
  etapas_->AbreListas();
  ASSERT_EQ(etapas_->cdsDepara.RowCount(), 2u);
  EXPECT_EQ(platform::db::FormatValue(etapas_->cdsDepara.Get(0, "ETAPA_VAREJON")), "CANCELADOS");

  Executa("CREATE EXCEPTION E_ETAPA_PRESA 'etapa em uso'");
  Executa("CREATE TRIGGER T_ETAPA_PRESA FOR CONF_OMIE_ETAPAS BEFORE DELETE AS BEGIN EXCEPTION E_ETAPA_PRESA; END");
  host_.Dialogs().QueueAnswer(platform::kMrYes);
  EXPECT_FALSE(etapas_->Remove(1));
  EXPECT_NE(Mensagens().back().find("etapa em uso"), std::string::npos) << Mensagens().back();
  EXPECT_EQ(etapas_->cdsDepara.RowCount(), 2u);
  EXPECT_FALSE(etapas_->cdsDepara.HasChanges());
  Executa("DROP TRIGGER T_ETAPA_PRESA");
  // Tried again: removed once, and the other pair stays.
  host_.Dialogs().QueueAnswer(platform::kMrYes);
  EXPECT_TRUE(etapas_->Remove(1));
  EXPECT_EQ(Valor("SELECT LIST(COOD_ID) FROM CONF_OMIE_ETAPAS"), "900");
}

}  // namespace
}  // namespace packages::configuracoes
