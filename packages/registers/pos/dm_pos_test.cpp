/*
 * Exercises the terminals' data module against a test database, without a window. Each test
 * appends rows to cdsPos, fills the acquirer by code, by a queued pick or directly, and then looks
 * at the row in memory, at the stored table, or at both. Rows have to be posted and then saved
 * with Grava before a query can see them.
 */
#include "packages/registers/pos/dm_pos.h"

#include <gtest/gtest.h>

#include "packages/common/testing/test_host.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"

namespace packages::pos {
namespace {

namespace db = platform::db;

// Opens both data sets before each test, as the browse form does when it is shown.
class DmPosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dm_.AbrePos();
    dm_.AbreAdquirentes();
  }
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_.Conexao(), sql); }

  // The host is declared before the module because the module keeps a reference to the host's
  // helper: it must be built first and destroyed last.
  testing::TestHost host_;
  TDmPos dm_{host_.Funcoes()};
};

TEST_F(DmPosTest, NewTerminalGetsKeyCompanyUserAndTheServerTimeWithTheKeyOffTheLog) {
  // Collects the text of the statements that cdsPos reports, to be searched for the key after the
  // save.
  std::vector<std::string> log;
  dm_.cdsPos.OnStatement = [&](const std::string& sql) { log.push_back(sql); };
  const size_t linha = dm_.cdsPos.Append();
  EXPECT_EQ(dm_.cdsPos.Get(linha, "POS_GENE_TGEN_ID_ADQUIRENTE").AsInteger(), 550);
  dm_.cdsPos.Set(linha, "POS_DESCRICAO", std::string("CAIXA 1"));
  dm_.cdsPos.Set(linha, "POS_CHAVE_REQUISICAO", std::string("segredo-da-chave"));
  EXPECT_TRUE(dm_.SaiCodigoAdquirente(linha, "2"));
  EXPECT_EQ(dm_.cdsPos.Get(linha, "ADQUIRENTE").AsText(), "REDE");
  dm_.cdsPos.Post(linha);
  dm_.Grava();
  // Read in order: key 1, company 1, user 1, then the reference 0/550/2. Only the final 2 was
  // chosen in the test; the rest came from the hooks on cdsPos.
  EXPECT_EQ(Valor("SELECT POS_ID || '/' || POS_EMPR_ID || '/' || POS_USR_ID || '/' || POS_GENE_EMPR_ID_ADQUIRENTE || "
                  "'/' || POS_GENE_TGEN_ID_ADQUIRENTE || '/' || POS_GENE_ID_ADQUIRENTE FROM POS"),
            "1/1/1/0/550/2");
  // The server's date and time of the save, to the second.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM POS WHERE POS_DTA_CADASTRO BETWEEN CURRENT_TIMESTAMP - 0.001 "
                  "AND CURRENT_TIMESTAMP + 0.001"),
            "1");
  // An empty log would let the loop below pass without checking anything.
  ASSERT_FALSE(log.empty());
  for (const std::string& sql : log) EXPECT_EQ(sql.find("segredo"), std::string::npos) << sql;
}

TEST_F(DmPosTest, UnknownOrHostileAcquirerCodesEmptyTheFieldsAndABlankedOneStillSavesAndLists) {
  const size_t linha = dm_.cdsPos.Append();
  dm_.cdsPos.Set(linha, "POS_DESCRICAO", std::string("CAIXA 2"));
  // None of these is a plain integer code of a known acquirer: 99 is a number without a row, the
  // next ones carry SQL or a hex form, and the last two are blank.
  for (const char* codigo : {"99", "1) OR (1=1", "1 OR 1=1", "'", "0x10", "  ", ""}) {
    // Acquirer 1 is written first in each round, so that the nulls checked below come from the
    // refused code and not from an earlier round.
    dm_.SaiCodigoAdquirente(linha, "1");
    EXPECT_FALSE(dm_.SaiCodigoAdquirente(linha, codigo)) << codigo;
    for (const char* campo : {"POS_GENE_ID_ADQUIRENTE", "ADQUIRENTE", "POS_GENE_TGEN_ID_ADQUIRENTE"}) {
      EXPECT_TRUE(dm_.cdsPos.Get(linha, campo).IsNull()) << codigo << " " << campo;
    }
  }
  dm_.cdsPos.Post(linha);
  dm_.Grava();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM POS WHERE POS_GENE_ID_ADQUIRENTE IS NULL"), "1");
  // Reading the table again shows that the left join still returns the terminal, now with a null
  // description.
  dm_.AbrePos();
  ASSERT_EQ(dm_.cdsPos.RowCount(), 1u);
  EXPECT_TRUE(dm_.cdsPos.Get(0, "ADQUIRENTE").IsNull());
}

TEST_F(DmPosTest, AnAcquirerAddedByTheLinkedRoutineCanBeChosenAtOnce) {
  host_.Funcoes().OnExecutaRotina = [&](const RotinaPedido& pedido) {
    EXPECT_EQ(pedido.rotina, "1726");
    EXPECT_EQ(pedido.parametro, "");
    EXPECT_TRUE(pedido.modal);
    EXPECT_EQ(pedido.extra, "1000");
    db::ExecuteAutoCommit(host_.Conexao(),
                          "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) "
                          "VALUES (0, 550, 3, 'GETNET')");
  };
  const size_t linha = dm_.cdsPos.Append();
  // Code 3 does not exist yet; this failure shows that the later success comes from the routine's
  // insert and the reload after it.
  EXPECT_FALSE(dm_.SaiCodigoAdquirente(linha, "3"));
  dm_.AbreRotinaAdquirentes();
  EXPECT_TRUE(dm_.SaiCodigoAdquirente(linha, "3"));
  EXPECT_EQ(dm_.cdsPos.Get(linha, "ADQUIRENTE").AsText(), "GETNET");
}

// The search answers the chosen acquirer's values joined by ";", which its
// description may hold too: the reference is still stored whole and listed.
TEST_F(DmPosTest, AnAcquirerWhoseDescriptionHoldsASemicolonIsStoredWhole) {
  // Joined, the search result would read 5;REDE; S.A.;550. Cut at each semicolon, the third piece
  // would be " S.A." instead of 550, so the values have to come from the acquirer's own row.
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) "
                        "VALUES (0, 550, 5, 'REDE; S.A.')");
  dm_.AbreAdquirentes();
  for (bool pelaJanela : {true, false}) {
    SCOPED_TRACE(pelaJanela ? "chosen in the search window" : "code typed");
    const size_t linha = dm_.cdsPos.Append();
    dm_.cdsPos.Set(linha, "POS_DESCRICAO", std::string(pelaJanela ? "CAIXA 1" : "CAIXA 2"));
    if (pelaJanela) {
      // Queues the row that the search window will answer with; it has to be in place before
      // EscolheAdquirente asks.
      host_.Funcoes().FilaEscolhaRegistro(*dm_.cdsAdquirentes.Locate("GENE_ID", {db::Value(int64_t{5})}));
      EXPECT_TRUE(dm_.EscolheAdquirente(linha));
    } else {
      EXPECT_TRUE(dm_.SaiCodigoAdquirente(linha, "5"));
    }
    EXPECT_EQ(dm_.cdsPos.Get(linha, "ADQUIRENTE").AsText(), "REDE; S.A.");
    EXPECT_EQ(dm_.cdsPos.Get(linha, "POS_GENE_TGEN_ID_ADQUIRENTE").AsInteger(), 550);
    dm_.cdsPos.Post(linha);
    dm_.Grava();
  }
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM POS WHERE POS_GENE_EMPR_ID_ADQUIRENTE = 0 AND POS_GENE_TGEN_ID_ADQUIRENTE = 550 "
                  "AND POS_GENE_ID_ADQUIRENTE = 5"),
            "2");
  dm_.AbrePos();
  ASSERT_EQ(dm_.cdsPos.RowCount(), 2u);
  for (size_t i = 0; i < dm_.cdsPos.RowCount(); ++i) {
    if (dm_.cdsPos.Get(i, "POS_GENE_ID_ADQUIRENTE").AsInteger() == 5) {
      EXPECT_EQ(dm_.cdsPos.Get(i, "ADQUIRENTE").AsText(), "REDE; S.A.");
    }
  }
}

TEST_F(DmPosTest, FillingLookedUpFieldsFollowsTheSourceCount) {
  const size_t linha = dm_.cdsPos.Append();
  // Two source names meet three destinations, so only the code and the description are written
  // from the result.
  dm_.PreencheCamposPesquisa(linha, "GENE_ID;GENE_DESCR", kDestinoAdquirente, "2;REDE;550;");
  EXPECT_EQ(dm_.cdsPos.Get(linha, "POS_GENE_ID_ADQUIRENTE").AsInteger(), 2);
  EXPECT_EQ(dm_.cdsPos.Get(linha, "ADQUIRENTE").AsText(), "REDE");
  // The third destination is beyond the two source columns: untouched.
  EXPECT_EQ(dm_.cdsPos.Get(linha, "POS_GENE_TGEN_ID_ADQUIRENTE").AsInteger(), 550);
  // With all three source names and an empty result, the 550 set on the new row is cleared as
  // well.
  dm_.PreencheCamposPesquisa(linha, kOrigemAdquirente, kDestinoAdquirente, "");
  EXPECT_TRUE(dm_.cdsPos.Get(linha, "POS_GENE_TGEN_ID_ADQUIRENTE").IsNull());
}

}  // namespace
}  // namespace packages::pos
