#include "platform/db/named_params.h"

#include <gtest/gtest.h>

#include "platform/db/error.h"

namespace platform::db {
namespace {

TEST(NamedParamsTest, RewritesNamesOutsideQuotesAndComments) {
  struct Case {
    const char* sql;
    const char* positional;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"SELECT * FROM T WHERE A = :a AND B = :B_2", "SELECT * FROM T WHERE A = ? AND B = ?", {"A", "B_2"}},
      {"UPDATE T SET X = :v WHERE Y = :V", "UPDATE T SET X = ? WHERE Y = ?", {"V", "V"}},
      {"SELECT ':no' FROM T WHERE A = :yes", "SELECT ':no' FROM T WHERE A = ?", {"YES"}},
      {"SELECT \"VAREJON:x\" FROM T", "SELECT \"VAREJON:x\" FROM T", {}},
      {"SELECT 'it''s :no' FROM T", "SELECT 'it''s :no' FROM T", {}},
      {"SELECT 1 -- :no\nFROM T WHERE A = :a", "SELECT 1 -- :no\nFROM T WHERE A = ?", {"A"}},
      {"SELECT /* :no */ 1 FROM T", "SELECT /* :no */ 1 FROM T", {}},
      {"SELECT '12:30' FROM T", "SELECT '12:30' FROM T", {}},
      {"SELECT A FROM T WHERE B = :1", "SELECT A FROM T WHERE B = :1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    ParsedSql parsed = ParseNamedParameters(c.sql);
    EXPECT_EQ(parsed.positional, c.positional);
    EXPECT_EQ(parsed.names, c.names);
  }
}

TEST(NamedParamsTest, RefusesUnterminatedTextAndBareMarkers) {
  for (const char* sql : {"SELECT 'open FROM T", "SELECT \"open FROM T", "SELECT /* open", "SELECT ? FROM T"}) {
    SCOPED_TRACE(sql);
    try {
      ParseNamedParameters(sql);
      ADD_FAILURE() << "accepted";
    } catch (const DbError& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::kUsage);
    }
  }
}

}  // namespace
}  // namespace platform::db
