/*
 * Checks the conversion between UTF-8 and Windows-1252 in both directions, together with its
 * handling of characters and sequences it cannot convert.
 */
#include "platform/core/win1252.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Win1252, AccentsAndPunctuationRoundTrip) {
  const std::string utf8 = "Ação D'Oeste – “ÇÉÜ” €";
  const std::string bytes = Utf8ToWin1252(utf8);
  EXPECT_EQ(bytes, "A\xE7\xE3o D'Oeste \x96 \x93\xC7\xC9\xDC\x94 \x80");
  EXPECT_EQ(Win1252ToUtf8(bytes), utf8);
}

TEST(Win1252, EveryByteSurvivesARoundTrip) {
  std::string all;
  // The counter is an int because a char would wrap before reaching 256.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
  EXPECT_TRUE(IsValidUtf8(Win1252ToUtf8(all)));
}

TEST(Win1252, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToWin1252("漢x"), "?x");
  EXPECT_EQ(Utf8ToWin1252("\xC3"), "?");          // truncated sequence
  // 0xC0 cannot begin a sequence and 0xA0 cannot stand alone, so each gives its own '?'.
  EXPECT_EQ(Utf8ToWin1252("\xC0\xA0z"), "??z");   // overlong form
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
}

}  // namespace
}  // namespace platform
