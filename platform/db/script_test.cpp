#include "platform/db/script.h"

#include <gtest/gtest.h>

namespace platform::db {
namespace {

TEST(ScriptTest, SplitsOnSemicolonsOutsideTextAndComments) {
  auto statements = SplitSqlScript(
      "SET SQL DIALECT 1;\n"
      "/* header; with a semicolon */\n"
      "INSERT INTO T VALUES ('a;b', \"c;d\"); -- trailing; comment\n"
      "\n;;\n"
      "COMMIT;");
  ASSERT_EQ(statements.size(), 3u);
  EXPECT_EQ(statements[0], "SET SQL DIALECT 1");
  EXPECT_EQ(statements[1], "/* header; with a semicolon */\nINSERT INTO T VALUES ('a;b', \"c;d\")");
  EXPECT_EQ(statements[2], "COMMIT");
}

}  // namespace
}  // namespace platform::db
