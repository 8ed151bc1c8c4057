/*
 * Runs the data module against a test host and its database, without a form. Most cases go through
 * Lanca, which performs a save as a user would cause it: append, type both codes, set the rate,
 * check, post, store and reopen. Results are read twice over, from cdsFCP for what the list shows
 * and by SQL for what was really stored. The lookup cases work on an appended row directly and
 * queue the search window's answer beforehand.
 */
#include "packages/registers/statefcp/dm_statefcp.h"

#include <gtest/gtest.h>

#include "packages/common/testing/test_host.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/isql.h"
#include "platform/db/transaction.h"

namespace packages::statefcp {
namespace {

namespace db = platform::db;

class DmStatefcpTest : public ::testing::Test {
 protected:
  // Opens the rates list alone; a test that queues a choice opens the state and NCM lists itself,
  // since it locates the row in them.
  void SetUp() override {
    // Two NCM codes that differ only by a leading zero.
    db::ExecuteAutoCommit(host_.Conexao(),
                          "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1) "
                          "VALUES (0, 534, 10, 'CAVALOS', '0101')");
    db::ExecuteAutoCommit(host_.Conexao(),
                          "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1) "
                          "VALUES (0, 534, 11, 'OUTRO', '101')");
    dm_.AbreFCP();
  }
  // Asks the database through the host's connection, so a change still pending in cdsFCP does not
  // show.
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_.Conexao(), sql); }
  // A new row for state `uf` and NCM `ncm` at `aliquota`, checked; the
  // refusal's message, or "" when it was stored.
  std::string Lanca(const std::string& uf, const std::string& ncm, double aliquota) {
    const size_t linha = dm_.cdsFCP.Append();
    dm_.SaiCodigoEstado(linha, uf);
    dm_.SaiCodigoNcm(linha, ncm);
    dm_.cdsFCP.Set(linha, "FCP_ALIQUOTA", aliquota);
    if (auto recusa = dm_.ValidaGravacao(linha)) {
      // Drops the refused row, which would otherwise stay pending and go out with the next Grava.
      dm_.cdsFCP.CancelUpdates();
      return recusa->mensagem;
    }
    dm_.cdsFCP.Post(linha);
    dm_.Grava();
    // Reads the list again, so the descriptions checked afterwards come from the joins and not
    // from what the lookup wrote.
    dm_.AbreFCP();
    return "";
  }

  // Declared before dm_, which holds a reference to its helper: members are destroyed in reverse
  // order, so the host outlives the module.
  testing::TestHost host_;
  TDmStatefcp dm_{host_.Funcoes()};
};

// Follows one pair through insert, refused repeat and change, then shows that altering either half
// of the pair makes it a new one.
TEST_F(DmStatefcpTest, StoresARateAndRefusesTheSamePairButAcceptsItsChange) {
  EXPECT_EQ(Lanca("35", "0101", 2), "");
  // Joined to text inside the query, the rate comes back as 2.000000000000000; selected alone, as
  // 4.5 is further down, it is read as "4,5".
  EXPECT_EQ(Valor("SELECT FCP_GENE_EMPR_ID_UF || '/' || FCP_GENE_TGEN_ID_UF || '/' || FCP_GENE_ID_UF || ' ' || "
                  "FCP_GENE_EMPR_ID_NCM || '/' || FCP_GENE_TGEN_ID_NCM || '/' || FCP_GENE_ID_NCM || ' ' || "
                  "FCP_ALIQUOTA FROM FCP"),
            "0/502/35 0/534/10 2.000000000000000");
  ASSERT_EQ(dm_.cdsFCP.RowCount(), 1u);
  EXPECT_EQ(dm_.cdsFCP.Get(0, "ESTADO").AsText(), "SAO PAULO");
  EXPECT_EQ(dm_.cdsFCP.Get(0, "NCM").AsText(), "0101");

  EXPECT_EQ(Lanca("35", "0101", 3),
            "Não é possível salvar o lançamento atual, já existe um FCP lançado para este estado!");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FCP"), "1");

  // Changing the stored row's rate does not count the row itself.
  dm_.cdsFCP.Edit(0);
  // The row has its FCP_ID, so the duplicate count adds the FCP_ID <> :ID condition and finds 0
  // rows for 35 and 0101.
  dm_.cdsFCP.Set(0, "FCP_ALIQUOTA", 4.5);
  EXPECT_FALSE(dm_.ValidaGravacao(0).has_value());
  dm_.cdsFCP.Post(0);
  dm_.Grava();
  EXPECT_EQ(Valor("SELECT FCP_ALIQUOTA FROM FCP"), "4,5");

  // "101" is another code than "0101"; another state is another pair.
  EXPECT_EQ(Lanca("35", "101", 1), "");
  EXPECT_EQ(Lanca("33", "0101", 1), "");
  // The three are 35 with 0101, 35 with 101 and 33 with 0101; the refused repeat left nothing
  // behind.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM FCP"), "3");
}

// Fills one row a field at a time: after each lookup the refusal moves on to the next missing
// field.
TEST_F(DmStatefcpTest, SaveChecksComeInOrderAndARateOfZeroIsMissing) {
  const size_t linha = dm_.cdsFCP.Append();
  auto recusa = dm_.ValidaGravacao(linha);
  ASSERT_TRUE(recusa);
  EXPECT_EQ(recusa->mensagem, "Selecione o Estado para continuar.");
  EXPECT_EQ(recusa->campo, RecusaFcp::Campo::kEstado);
  dm_.SaiCodigoEstado(linha, "35");
  recusa = dm_.ValidaGravacao(linha);
  EXPECT_EQ(recusa->mensagem, "Selecione o NCM para continuar.");
  EXPECT_EQ(recusa->campo, RecusaFcp::Campo::kNcm);
  dm_.SaiCodigoNcm(linha, "0101");
  recusa = dm_.ValidaGravacao(linha);
  EXPECT_EQ(recusa->mensagem, "Digite uma aliquota para continuar.");
  // The rate was null until here; an explicit 0 gets the same refusal.
  dm_.cdsFCP.Set(linha, "FCP_ALIQUOTA", 0.0);
  recusa = dm_.ValidaGravacao(linha);
  EXPECT_EQ(recusa->mensagem, "Digite uma aliquota para continuar.");
  EXPECT_EQ(recusa->campo, RecusaFcp::Campo::kAliquota);
  EXPECT_EQ(recusa->tipo, platform::kAlertaAviso);
}

// The stored row takes 1, so the first save draws past it and gets 2. The second company continues
// with 3, because the generator's suffix does not depend on the company set in the helper.
TEST_F(DmStatefcpTest, TwoCompaniesGetDistinctIdsFromTheSharedGenerator) {
  // A row stored before the shared generator existed holds its first value.
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO FCP VALUES (1, 0, 502, 31, 0, 534, 1, 1.5)");
  EXPECT_EQ(Lanca("35", "0101", 2), "");
  host_.Funcoes().SetEmp_ID(2);
  EXPECT_EQ(Lanca("33", "0101", 2), "");
  EXPECT_EQ(Valor("SELECT COUNT(DISTINCT FCP_ID) || '/' || COUNT(*) FROM FCP"), "3/3");
  EXPECT_EQ(Valor("SELECT LIST(FCP_ID) FROM (SELECT FCP_ID FROM FCP ORDER BY FCP_ID)"), "1,2,3");
  // As another program reads the table.
  host_.Desconecta();
  // isql opens the database file by itself, while the host's own connection is closed.
  const std::string out =
      db::testing::RunIsql(host_.Banco().File(), "SELECT 'FCP=' || COUNT(DISTINCT FCP_ID) || '/' || COUNT(*) FROM FCP;\n");
  host_.Reconecta();
  EXPECT_NE(out.find("FCP=3/3"), std::string::npos) << out;
}

TEST_F(DmStatefcpTest, LookupsWriteTheChosenRowOrEmptyTheFields) {
  const size_t linha = dm_.cdsFCP.Append();
  // The search window: the second state by description is SAO PAULO.
  dm_.AbreListas();
  // Queues the row that the next search answers, by its position in cdsEstados; Locate needs the
  // lists open.
  host_.Funcoes().FilaEscolhaRegistro(*dm_.cdsEstados.Locate("GENE_ID", {db::Value(int64_t{35})}));
  EXPECT_TRUE(dm_.EscolheEstado(linha));
  EXPECT_EQ(dm_.cdsFCP.Get(linha, "FCP_GENE_ID_UF").AsInteger(), 35);
  EXPECT_EQ(dm_.cdsFCP.Get(linha, "ESTADO").AsText(), "SAO PAULO");
  EXPECT_EQ(dm_.cdsFCP.Get(linha, "FCP_GENE_TGEN_ID_UF").AsInteger(), 502);
  EXPECT_EQ(dm_.cdsFCP.Get(linha, "FCP_GENE_EMPR_ID_UF").AsInteger(), 0);
  // A nullopt answer stands for a window closed without a choice: the call returns false and the
  // four fields filled above must be null again.
  host_.Funcoes().FilaEscolhaRegistro(std::nullopt);
  EXPECT_FALSE(dm_.EscolheEstado(linha));
  for (const char* campo : {"FCP_GENE_ID_UF", "ESTADO", "FCP_GENE_TGEN_ID_UF", "FCP_GENE_EMPR_ID_UF"}) {
    EXPECT_TRUE(dm_.cdsFCP.Get(linha, campo).IsNull()) << campo;
  }
  host_.Funcoes().FilaEscolhaRegistro(*dm_.cdsNCM.Locate("GENE_ID", {db::Value(int64_t{10})}));
  EXPECT_TRUE(dm_.EscolheNcm(linha));
  EXPECT_EQ(dm_.cdsFCP.Get(linha, "NCM").AsText(), "0101");
  EXPECT_EQ(dm_.cdsFCP.Get(linha, "NCM_DESCRICAO").AsText(), "CAVALOS");
  // A code pasted with a blank or a line break at an end is still that code;
  // its leading zeros still count.
  for (const char* codigo : {" 0101", "0101 ", "\t0101\r\n"}) {
    // Emptied first, so the 10 found below comes from this code and not from the previous round.
    dm_.SaiCodigoNcm(linha, "");
    EXPECT_TRUE(dm_.SaiCodigoNcm(linha, codigo)) << codigo;
    EXPECT_EQ(dm_.cdsFCP.Get(linha, "FCP_GENE_ID_NCM").AsInteger(), 10) << codigo;
  }
  // Blanks are cut at the ends only: " 101 0" becomes "101 0", which equals neither 101 nor 0101.
  EXPECT_FALSE(dm_.SaiCodigoNcm(linha, " 101 0"));
  EXPECT_TRUE(dm_.cdsFCP.Get(linha, "FCP_GENE_ID_NCM").IsNull());
  EXPECT_TRUE(dm_.SaiCodigoEstado(linha, " 35 "));
  EXPECT_FALSE(dm_.SaiCodigoEstado(linha, ""));
  EXPECT_TRUE(dm_.cdsFCP.Get(linha, "FCP_GENE_ID_UF").IsNull());
}

// The search answers the chosen row's values joined by ";", which an NCM
// description may hold too: the reference is still stored whole and listed.
TEST_F(DmStatefcpTest, ADescriptionHoldingASemicolonKeepsTheReferenceWhole) {
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1) "
                        "VALUES (0, 534, 12, 'PEIXES SECOS; SALGADOS', '0305')");
  dm_.AbreListas();
  // The first round stores the pair and the second expects it to be refused, so the order matters.
  for (bool pelaJanela : {true, false}) {
    SCOPED_TRACE(pelaJanela ? "chosen in the search window" : "code typed");
    const size_t linha = dm_.cdsFCP.Append();
    dm_.SaiCodigoEstado(linha, "35");
    if (pelaJanela) {
      host_.Funcoes().FilaEscolhaRegistro(*dm_.cdsNCM.Locate("GENE_ID", {db::Value(int64_t{12})}));
      EXPECT_TRUE(dm_.EscolheNcm(linha));
    } else {
      EXPECT_TRUE(dm_.SaiCodigoNcm(linha, "0305"));
    }
    // Cut at each ";", the answer 12;PEIXES SECOS; SALGADOS;534;0;0305 gives six pieces for five
    // fields: the company field would get 534 and NCM would get 0.
    EXPECT_EQ(dm_.cdsFCP.Get(linha, "NCM").AsText(), "0305");
    EXPECT_EQ(dm_.cdsFCP.Get(linha, "NCM_DESCRICAO").AsText(), "PEIXES SECOS; SALGADOS");
    EXPECT_EQ(dm_.cdsFCP.Get(linha, "FCP_GENE_EMPR_ID_NCM").AsInteger(), 0);
    dm_.cdsFCP.Set(linha, "FCP_ALIQUOTA", 2.0);
    if (pelaJanela) {
      ASSERT_FALSE(dm_.ValidaGravacao(linha).has_value());
      dm_.cdsFCP.Post(linha);
      dm_.Grava();
    } else {
      // The same pair again is refused: the reference is the stored one.
      ASSERT_TRUE(dm_.ValidaGravacao(linha).has_value());
      dm_.cdsFCP.CancelUpdates();
    }
  }
  EXPECT_EQ(Valor("SELECT FCP_GENE_EMPR_ID_NCM || '/' || FCP_GENE_TGEN_ID_NCM || '/' || FCP_GENE_ID_NCM FROM FCP"),
            "0/534/12");
  dm_.AbreFCP();
  ASSERT_EQ(dm_.cdsFCP.RowCount(), 1u);
  EXPECT_EQ(dm_.cdsFCP.Get(0, "NCM_DESCRICAO").AsText(), "PEIXES SECOS; SALGADOS");
}

// A code that is not one plain value must match no row, even when it would read as a condition
// that is true for all of them.
TEST_F(DmStatefcpTest, HostileCodesMatchNothingAndChangeNoRow) {
  EXPECT_EQ(Lanca("35", "0101", 2), "");
  const size_t linha = dm_.cdsFCP.Append();
  for (const char* codigo : {"1) OR (1=1", "1 OR 1=1", "'", "0x10", "   ", "35)", "-35", "99999999999"}) {
    // Filled with a valid state each round, so the nulls below prove that the odd code emptied the
    // fields.
    dm_.SaiCodigoEstado(linha, "35");
    EXPECT_FALSE(dm_.SaiCodigoEstado(linha, codigo)) << codigo;
    EXPECT_TRUE(dm_.cdsFCP.Get(linha, "FCP_GENE_ID_UF").IsNull()) << codigo;
    EXPECT_TRUE(dm_.cdsFCP.Get(linha, "ESTADO").IsNull()) << codigo;
  }
  for (const char* codigo : {"0101' OR '1'='1", "0101') OR ('1'='1", "'", "1) OR (1=1"}) {
    dm_.SaiCodigoNcm(linha, "0101");
    EXPECT_FALSE(dm_.SaiCodigoNcm(linha, codigo)) << codigo;
    EXPECT_TRUE(dm_.cdsFCP.Get(linha, "NCM").IsNull()) << codigo;
  }
  dm_.cdsFCP.CancelUpdates();
  // The single row and its rate of 2 are those stored at the start.
  EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || MIN(FCP_ALIQUOTA) FROM FCP"), "1/2.000000000000000");
}

}  // namespace
}  // namespace packages::statefcp
