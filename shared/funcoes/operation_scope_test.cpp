/*
 * Checks how OperationScope ties the helper's work into one transaction. Rows are written through
 * the helper inside a scope and counted from another connection, before and after the scope ends,
 * to show what was pending, committed or dropped. The tests also cover a scope beside
 * StartCommit's transaction, a scope inside another, and calls that throw instead of returning a
 * failure.
 */
#include "shared/funcoes/operation_scope.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/data_set.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/isql.h"
#include "platform/db/testing/test_database.h"

namespace shared {
namespace {

namespace db = platform::db;

class OperationScopeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { db_ = std::make_unique<db::testing::TestDatabase>(); }
  static void TearDownTestSuite() { db_.reset(); }

  void SetUp() override {
    conn_ = db_->Connect();
    funcoes_ = std::make_unique<TFuncoes>(&dialogs_);
    funcoes_->SetConexao(&conn_);
    std::string erro;
    // The suite shares one database and several tests commit terminals, so each test starts by
    // emptying the table. The ids can then be reused freely.
    ASSERT_TRUE(funcoes_->ExecuteSQL("DELETE FROM TERMINAL", erro)) << erro;
  }

  // What another program sees.
  int64_t Terminais(const std::string& where) {
    db::Connection other = db_->Connect();
    return platform::db::testing::Conta(other, "SELECT COUNT(*) FROM TERMINAL WHERE " + where);
  }

  // A helper member and a data-set store, as one payment operation does.
  void InsereDuasFormas(int idSql, int idDataSet) {
    std::string erro;
    ASSERT_TRUE(funcoes_->ExecuteSQL("INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (:ID, 'sql')",
                                     {{"ID", idSql}}, erro))
        << erro;
    db::DataSet terminais("TERMINAL", {"TERM_ID", "TERM_EMPR_ID"});
    // EmTransacao hands over the transaction in force, which inside a scope is the scope's. That
    // puts the data set's row in the same unit of work as the statement above. The condition 1 = 0
    // loads the columns but no rows, so the appended row is the only change to apply.
    funcoes_->EmTransacao([&](db::Transaction& t) {
      terminais.Open(t, "SELECT TERM_ID, TERM_EMPR_ID, TERM_SERIAL FROM TERMINAL WHERE 1 = 0");
    });
    size_t row = terminais.Append();
    terminais.Set(row, "TERM_ID", idDataSet);
    terminais.Set(row, "TERM_EMPR_ID", 0);
    terminais.Set(row, "TERM_SERIAL", "dataset");
    funcoes_->EmTransacao([&](db::Transaction& t) {
      db::ApplyResult result = terminais.ApplyUpdates(t);
      ASSERT_TRUE(result.Ok());
    });
  }

  static std::unique_ptr<db::testing::TestDatabase> db_;
  db::Connection conn_;
  platform::ScriptedDialogs dialogs_;
  std::unique_ptr<TFuncoes> funcoes_;
};

std::unique_ptr<db::testing::TestDatabase> OperationScopeTest::db_;

TEST_F(OperationScopeTest, HelperStatementAndDataSetApplyGoTogetherOnRollbackAndOnCommit) {
  {
    OperationScope scope(*funcoes_);
    InsereDuasFormas(1, 2);
    EXPECT_EQ(Terminais("TERM_ID IN (1, 2)"), 0);
    // Ends the scope early. The destructor then finds it already left and does nothing more.
    scope.Rollback();
  }
  EXPECT_EQ(Terminais("TERM_ID IN (1, 2)"), 0);
  EXPECT_EQ(funcoes_->Escopo(), nullptr);

  {
    OperationScope scope(*funcoes_);
    InsereDuasFormas(1, 2);
    EXPECT_EQ(Terminais("TERM_ID IN (1, 2)"), 0);
    scope.Commit();
  }
  EXPECT_EQ(Terminais("TERM_ID IN (1, 2)"), 2);
  // The engine's own tool, with no attachment of ours left, sees the same.
  conn_.Close();
  const std::string out = db::testing::RunIsql(
      db_->File(), "SELECT 'TERM=' || TERM_ID || ':' || TERM_SERIAL FROM TERMINAL ORDER BY TERM_ID;\n");
  EXPECT_NE(out.find("TERM=1:sql"), std::string::npos) << out;
  EXPECT_NE(out.find("TERM=2:dataset"), std::string::npos) << out;
}

TEST_F(OperationScopeTest, LeavingWithoutCommitRollsBack) {
  {
    OperationScope scope(*funcoes_);
    InsereDuasFormas(3, 4);
  }
  EXPECT_EQ(Terminais("TERM_ID IN (3, 4)"), 0);
}

TEST_F(OperationScopeTest, ScopeAndStartCommitNeverEndEachOthersWork) {
  std::string erro;
  // A scope rolled back leaves StartCommit's row committable.
  ASSERT_TRUE(funcoes_->StartCommit());
  {
    OperationScope scope(*funcoes_);
    // While the scope lives the helper writes to the scope's transaction, although StartCommit's
    // is open too. Row 10 therefore goes with the scope, and row 11, inserted after it has ended,
    // goes to StartCommit's transaction and is committed.
    ASSERT_TRUE(funcoes_->ExecuteSQL("INSERT INTO TERMINAL (TERM_ID) VALUES (10)", erro)) << erro;
    scope.Rollback();
  }
  ASSERT_TRUE(funcoes_->ExecuteSQL("INSERT INTO TERMINAL (TERM_ID) VALUES (11)", erro)) << erro;
  EXPECT_TRUE(funcoes_->Commit());
  EXPECT_EQ(Terminais("TERM_ID = 10"), 0);
  EXPECT_EQ(Terminais("TERM_ID = 11"), 1);

  // And the reverse: StartCommit's work rolled back, the scope's committed.
  ASSERT_TRUE(funcoes_->StartCommit());
  ASSERT_TRUE(funcoes_->ExecuteSQL("INSERT INTO TERMINAL (TERM_ID) VALUES (12)", erro)) << erro;
  {
    OperationScope scope(*funcoes_);
    ASSERT_TRUE(funcoes_->ExecuteSQL("INSERT INTO TERMINAL (TERM_ID) VALUES (13)", erro)) << erro;
    EXPECT_TRUE(funcoes_->Rollback());  // StartCommit's transaction only
    scope.Commit();
  }
  EXPECT_EQ(Terminais("TERM_ID = 12"), 0);
  EXPECT_EQ(Terminais("TERM_ID = 13"), 1);
}

TEST_F(OperationScopeTest, FailureInsideAScopeIsRaisedNotReturned) {
  OperationScope scope(*funcoes_);
  std::string erro;
  // Outside a scope the same failure returns false. Here it throws, so a caller cannot overlook it
  // and go on to Commit with part of the work missing; erro is still filled in before the
  // exception leaves.
  EXPECT_THROW(funcoes_->ExecuteSQL("INSERT INTO TABELA_QUE_NAO_EXISTE VALUES (1)", erro), db::DbError);
  EXPECT_NE(erro.find("TABELA_QUE_NAO_EXISTE"), std::string::npos);
  std::vector<std::string> lista;
  EXPECT_THROW(funcoes_->SelectSQL("SELECT X FROM TABELA_QUE_NAO_EXISTE", lista, erro), db::DbError);
}

TEST_F(OperationScopeTest, NestedScopeJoinsTheOuterOne) {
  std::string erro;
  {
    OperationScope outer(*funcoes_);
    {
      OperationScope inner(*funcoes_);
      EXPECT_TRUE(inner.Joined());
      ASSERT_TRUE(funcoes_->ExecuteSQL("INSERT INTO TERMINAL (TERM_ID) VALUES (20)", erro)) << erro;
      // A joined scope owns no transaction, so its Commit only marks it as ended and leaves the
      // helper's scope pointing at the outer one. Row 20 stays pending and is lost when outer is
      // left without a commit.
      inner.Commit();  // the outer owner decides
    }
    EXPECT_EQ(funcoes_->Escopo(), &outer.Transaction());
    EXPECT_EQ(Terminais("TERM_ID = 20"), 0);
  }
  EXPECT_EQ(Terminais("TERM_ID = 20"), 0);
}

TEST_F(OperationScopeTest, ObterSequenciaIdRaisesWhereObterSequenciaShowsAMessage) {
  EXPECT_THROW(funcoes_->ObterSequenciaId("x; DROP", "1"), std::exception);
  EXPECT_TRUE(dialogs_.Alertas().empty());
  EXPECT_EQ(funcoes_->ObterSequencia("x; DROP", "1"), "");
  EXPECT_EQ(dialogs_.Alertas().size(), 1u);
  // The generator for 77 is new, so it starts at 1. Generators outlive the test in the shared
  // database, and these values hold because nothing else in the suite draws from it.
  EXPECT_EQ(funcoes_->ObterSequenciaId("terminal", "77"), 1);
  EXPECT_EQ(funcoes_->ObterSequenciaId("terminal", "77"), 2);
}

}  // namespace
}  // namespace shared
