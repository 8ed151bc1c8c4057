/*
 * Runs a table of condition texts against three rows read from an embedded database and checks
 * which row is the first to match, then checks that text outside the grammar or the bounds is
 * refused. The rows are loaded once for the suite and shared through static members, so the tests
 * must only read them. One helper parses and searches, and its integer result keeps a refused text
 * (-2) apart from one that matches nothing (-1). The bounds and LIKE tests need no database.
 */
#include "packages/common/search_condition.h"

#include <gtest/gtest.h>

#include <memory>

#include "packages/common/funcoes.h"
#include "platform/db/testing/test_database.h"

namespace packages {
namespace {

namespace db = platform::db;

// Rows as a form's client data set holds them: integers, a dialect-1
// NUMERIC(15,4) (a double), a NUMERIC(9,2), text with trailing blanks and dates.
constexpr char kLinhas[] =
    "SELECT CAST(12 AS INTEGER) AS CLIE_ID, CAST(3 AS INTEGER) AS CFIM_ID, CAST(1 AS NUMERIC(15,4)) AS GENE_NUMBER1,"
    " CAST(3 AS INTEGER) AS GENE_EMPR_ID, CAST('ABACATE' AS CHAR(12)) AS DESCRICAO,"
    " CAST(10.5 AS NUMERIC(9,2)) AS VALOR, CAST('01.02.2024' AS DATE) AS DATA FROM RDB$DATABASE "
    "UNION ALL "
    "SELECT 7, 4, 2, 1, 'BANANA', 3.25, CAST('15.03.2024' AS DATE) FROM RDB$DATABASE "
    "UNION ALL "
    "SELECT 8, 5, 1, 1, 'O''BRIEN', NULL, NULL FROM RDB$DATABASE";

class SearchConditionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The order matters: the connection comes from the database, and the transaction that fills
    // the data set needs the connection. The transaction ends with this function while the tests
    // go on reading the data set, so they depend on its rows being held in memory.
    banco_ = std::make_unique<db::testing::TestDatabase>(db::testing::TestDatabase::Content::kEmpty);
    conexao_ = std::make_unique<db::Connection>(banco_->Connect());
    linhas_ = std::make_unique<db::DataSet>("CLIENTES", std::vector<std::string>{"CLIE_ID"});
    db::Transaction t(*conexao_);
    linhas_->Open(t, kLinhas);
  }
  static void TearDownTestSuite() {
    // Released in the reverse of the order of creation, so nothing outlives what it was made from.
    linhas_.reset();
    conexao_.reset();
    banco_.reset();
  }

  // Index of the first matching row, -1 for none, -2 when it does not parse.
  static int Primeira(std::string_view condicao) {
    auto filtro = SearchCondition::Parse(condicao);
    if (!filtro) return -2;
    // Only the lowest matching row is reported: "DESCRICAO <> 'ABACATE'" holds for rows 1 and 2
    // and gives 1. An expected 2 therefore also proves that rows 0 and 1 do not match.
    for (size_t row = 0; row < linhas_->RowCount(); ++row) {
      if (filtro->Matches(*linhas_, row)) return static_cast<int>(row);
    }
    return -1;
  }

  static std::unique_ptr<db::testing::TestDatabase> banco_;
  static std::unique_ptr<db::Connection> conexao_;
  static std::unique_ptr<db::DataSet> linhas_;
};

std::unique_ptr<db::testing::TestDatabase> SearchConditionTest::banco_;
std::unique_ptr<db::Connection> SearchConditionTest::conexao_;
std::unique_ptr<db::DataSet> SearchConditionTest::linhas_;

TEST_F(SearchConditionTest, CallersConditionsFindTheirRowAndNothingElse) {
  struct Caso {
    const char* condicao;
    int linha;
  };
  // Some cases hinge on one row being passed over. "DATA > '01/02/2024'" gives 1 because row 0
  // holds exactly that date. "VALOR <= 3.25 OR CLIE_ID = 12" gives 0 because row 0, with 10.5,
  // fails the first half but meets the second.
  const Caso casos[] = {
      {"(CLIE_ID=12)", 0},
      {"CLIE_ID = 7", 1},
      {"clie_id=99", -1},
      {"CFIM_ID =3", 0},
      {"CFIM_ID = 5", 2},
      {"GENE_NUMBER1 = 1 AND GENE_EMPR_ID = 3", 0},
      {"GENE_NUMBER1 = 1 AND GENE_EMPR_ID = 1", 2},
      {"GENE_NUMBER1 = 2 AND GENE_EMPR_ID = 3", -1},
      {"DESCRICAO LIKE 'AB%'", 0},
      {"DESCRICAO LIKE '%AN_NA'", 1},
      {"DESCRICAO LIKE 'ab%'", -1},
      {"DESCRICAO = 'BANANA'", 1},
      {"DESCRICAO = 'O''BRIEN'", 2},
      {"DESCRICAO <> 'ABACATE'", 1},
      {"VALOR > 5", 0},
      {"VALOR < 5", 1},
      {"VALOR = 3,25", 1},
      {"VALOR >= 10.50", 0},
      {"VALOR <= 3.25 OR CLIE_ID = 12", 0},
      {"DATA = '15/03/2024'", 1},
      {"DATA > '01/02/2024'", 1},
      {"(CLIE_ID = 8 OR CLIE_ID = 7) AND (CFIM_ID = 5)", 2},
      {"CLIE_ID = 'doze'", -1},
      {"DATA = 'ontem'", -1},
      {"CAMPO_QUE_NAO_EXISTE = 1", -1},
      {"VALOR = 3 OR VALOR > 1000", -1},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(Primeira(caso.condicao), caso.linha) << caso.condicao;
  }
}

TEST_F(SearchConditionTest, TextOutsideTheGrammarIsRefusedNeverWidened) {
  // Several texts begin with a complete comparison, such as "CLIE_ID = 12 OR 1=1". A parser that
  // stopped there would return row 0, so the check for -2 shows that the whole text has to be
  // consumed.
  for (const char* condicao :
       {"1) OR (1=1", "1=1", "CLIE_ID = 12) OR (1=1", "CLIE_ID = 12 OR 1=1", "CLIE_ID = 12; DROP TABLE CLIENTES",
        "CLIE_ID", "CLIE_ID =", "CLIE_ID = 'aberto", "(CLIE_ID = 12", "CLIE_ID = 12)", "CLIE_ID IN (12)",
        "DESCRICAO LIKE 5", "CLIE_ID = 12 --", "CLIE_ID == 12", "", "   ", "CLIE_ID = 12 AND", "NOT CLIE_ID = 12"}) {
    EXPECT_EQ(Primeira(condicao), -2) << condicao;
  }
}

TEST(SearchConditionBounds, LongOrDeepInputIsRefused) {
  // One level over the limit is refused, and exactly kMaxDepth levels are accepted below, which
  // pins the boundary from both sides.
  std::string fundo(SearchCondition::kMaxDepth + 1, '(');
  fundo += "A = 1" + std::string(SearchCondition::kMaxDepth + 1, ')');
  std::string erro;
  EXPECT_FALSE(SearchCondition::Parse(fundo, &erro));
  EXPECT_FALSE(erro.empty());
  std::string raso(SearchCondition::kMaxDepth, '(');
  raso += "A = 1" + std::string(SearchCondition::kMaxDepth, ')');
  EXPECT_TRUE(SearchCondition::Parse(raso));
  // Grows by 9 characters at a time from 5 and stops at 4100, just over the 4096 allowed. The text
  // is otherwise valid and has no parentheses, so only its length can refuse it.
  std::string longo = "A = 1";
  while (longo.size() <= SearchCondition::kMaxLength) longo += " OR A = 1";
  EXPECT_FALSE(SearchCondition::Parse(longo));
}

TEST(LikeMatches, WildcardsMatchWholeTexts) {
  EXPECT_TRUE(LikeMatches("ABACATE", "AB%"));
  EXPECT_TRUE(LikeMatches("ABACATE", "%CAT%"));
  EXPECT_TRUE(LikeMatches("ABACATE", "A_A%E"));
  EXPECT_TRUE(LikeMatches("", "%"));
  EXPECT_FALSE(LikeMatches("ABACATE", "AB"));
  EXPECT_FALSE(LikeMatches("AB", "AB_"));
  // There is no "b" to find. A matcher that retried every placement of the three "a"s would go
  // through about 20 billion combinations before giving up.
  EXPECT_TRUE(LikeMatches(std::string(5000, 'a'), "%a%a%a%b%") == false);
}

}  // namespace
}  // namespace packages
