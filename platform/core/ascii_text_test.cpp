/*
 * Checks the text functions with tables of inputs and expected results. Each row goes through all
 * the functions of its group, so a row shows where they agree and where they part. Many rows sit
 * at the edge of a range or use bytes above 0x7F, where a locale-aware or signed comparison would
 * give another answer.
 */
#include "platform/core/ascii_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(AsciiText, EachTrimDropsOnlyItsOwnSet) {
  struct Case {
    std::string text;
    std::string space;
    std::string blanks;
    std::string controls;
  };
  // The row with a NUL gives its length, 4, because a string built from the bare literal would end
  // before that byte.
  const Case cases[] = {
      {"", "", "", ""},
      {" \t ", "", "", ""},
      {"  a b\t", "a b", "a b", "a b"},
      {"\r\n x \n", "x", "\r\n x \n", "x"},
      {"\v\fx\f\v", "x", "\v\fx\f\v", "x"},
      // Control characters outside C white space: only TrimControls drops them.
      {std::string("\x01\x1Fx\0", 4), std::string("\x01\x1Fx\0", 4), std::string("\x01\x1Fx\0", 4), "x"},
      // A non-breaking space (WIN1252 and UTF-8) is text, never white space.
      {"\xA0x\xC2\xA0", "\xA0x\xC2\xA0", "\xA0x\xC2\xA0", "\xA0x\xC2\xA0"},
  };
  for (const Case& c : cases) {
    // PrintToString escapes control characters, so a failing row can be read in the output.
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(TrimSpace(c.text), c.space);
    EXPECT_EQ(TrimBlanks(c.text), c.blanks);
    EXPECT_EQ(TrimControls(c.text), c.controls);
  }
}

TEST(AsciiText, CaseFoldingTouchesAsciiLettersOnly) {
  struct Case {
    std::string text;
    std::string upper;
    std::string lower;
  };
  const Case cases[] = {
      {"", "", ""},
      {"Content-Length: 12", "CONTENT-LENGTH: 12", "content-length: 12"},
      {"@[`{", "@[`{", "@[`{"},  // the neighbours of the letter ranges
      {"ação \xE7\xC7", "AçãO \xE7\xC7", "ação \xE7\xC7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ToUpper(c.text), c.upper);
    EXPECT_EQ(ToLower(c.text), c.lower);
  }
}

TEST(AsciiText, ComparesIgnoringAsciiCase) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
    bool startsWith;
  };
  // '@' (0x40) and '`' (0x60) differ by the same bit 0x20 as the two cases of a letter, so folding
  // by that bit alone would make "a@" equal "A`".
  const Case cases[] = {
      {"HTTPS://host", "https://", false, true},
      {"http", "https://", false, false},
      {"Expect", "eXPECT", true, true},
      {"\xC7", "\xE7", false, false},  // WIN1252 Ç and ç are different bytes
      {"a@", "A`", false, false},
      {"", "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal);
    EXPECT_EQ(StartsWithIgnoreCase(c.a, c.b), c.startsWith);
  }
}

TEST(AsciiTextTest, OnlyDigitsKeepsAsciiDigitsInOrder) {
  EXPECT_EQ(OnlyDigits("12.345.678/0001-95"), "12345678000195");
  EXPECT_EQ(OnlyDigits("NFe3519\xC2\xB2x9"), "35199");  // a superscript two is not a digit
  // An octal escape takes at most three digits, so the literal is '1', NUL, '2'; the length 3
  // carries the view past the NUL.
  EXPECT_EQ(OnlyDigits(std::string_view("1\0002", 3)), "12");
  EXPECT_EQ(OnlyDigits("sem"), "");
}

}  // namespace
}  // namespace platform
