/*
 * Runs the information readers and ExecuteImmediate against a freshly made, empty test database,
 * so the expected values are those of a new Firebird 3.0 database.
 */
#include "platform/db/database_info.h"

#include <gtest/gtest.h>

#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"

namespace platform::db {
namespace {

using testing::TestDatabase;

TEST(DatabaseInfoTest, ReadsTheAttachmentsItemsAndCharset) {
  TestDatabase db(TestDatabase::Content::kEmpty);
  Connection connection = db.Connect();
  DatabaseInfo info = ReadDatabaseInfo(connection);
  // Major on-disk structure 12 is the one Firebird 3.0 creates.
  EXPECT_EQ(info.odsMajor, 12);
  EXPECT_EQ(info.sqlDialect, 1);
  EXPECT_GT(info.pageSize, 0);
  EXPECT_GT(info.numBuffers, 0);
  EXPECT_FALSE(info.readOnly);
  EXPECT_NE(info.version.find("Firebird 3.0"), std::string::npos) << info.version;
  EXPECT_EQ(ReadDatabaseCharset(connection), "NONE");
}

TEST(DatabaseInfoTest, ExecuteImmediateLeavesRoutineVariablesAlone) {
  TestDatabase db(TestDatabase::Content::kEmpty);
  Connection connection = db.Connect();
  {
    Transaction transaction(connection);
    // The colon in :X marks a variable of the procedure body and must reach the engine unchanged;
    // P_DOBRO(21) returning 42 below shows that it did.
    transaction.ExecuteImmediate(
        "CREATE PROCEDURE P_DOBRO (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = :X * 2; SUSPEND; END");
    // The procedure has to be committed before the second transaction can select from it.
    transaction.Commit();
  }
  Transaction transaction(connection);
  Statement statement(transaction, "SELECT Y FROM P_DOBRO(21)");
  statement.Execute();
  ASSERT_TRUE(statement.Fetch());
  EXPECT_EQ(statement.GetInt(0), 42);
  EXPECT_THROW(transaction.ExecuteImmediate("CREATE TABLE"), DbError);
}

}  // namespace
}  // namespace platform::db
