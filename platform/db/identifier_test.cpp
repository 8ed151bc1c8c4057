#include "platform/db/identifier.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::db {
namespace {

TEST(PlainIdentifier, AcceptsOnlyUnquotedAsciiNamesWithinTheLength) {
  struct Case {
    std::string name;
    bool plain;
  };
  const Case cases[] = {
      {"CLIENTES", true},
      {"gen_venda_1$", true},
      {"", false},
      {"1ABC", false},
      {"_ABC", false},
      {"A B", false},
      {"A;DROP", false},
      {"\"A\"", false},
      {"A-B", false},
      {"A\xC3\x87", false},  // Ç in UTF-8
      {"\xC7", false},       // Ç in WIN1252
      {std::string(31, 'A'), true},
      {std::string(32, 'A'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsPlainIdentifier(c.name, 31), c.plain);
  }
  EXPECT_TRUE(IsPlainIdentifier(std::string(63, 'A'), 63));
}

}  // namespace
}  // namespace platform::db
