/*
 * Checks IsPlainFileName against a table of names, each paired with the answer expected.
 */
#include "platform/core/plain_name.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(PlainFileNameTest, OnlyNamesThatStayInTheirFolderArePlain) {
  const struct {
    // A std::string, since the last row holds a NUL byte: built with length 3 it keeps "a\0b"
    // whole, while a C string would end at "a", a plain name.
    std::string name;
    bool plain;
  } cases[] = {
      {"35201212345678000195650010000000011000000019-nfe.xml", true},
      {"nota..v2.xml", true},
      {"..nota", true},
      {"nota..", true},
      {"...", true},
      {".oculto", true},
      {"Ação € nota.xml", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../evil", false},
      {"a/b.xml", false},
      {"a\\b.xml", false},
      {"/etc/passwd", false},
      {"C:\\nota.xml", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsPlainFileName(c.name), c.plain);
  }
}

}  // namespace
}  // namespace platform
