/*
 * Pins the table scans and the case-blind comparison on a small, deliberately ambiguous table,
 * where the last matching row has to win and unknown text falls back to the first row.
 */
#include "nfe_component/codes/enum_codes.h"

#include <gtest/gtest.h>

#include <array>

namespace nfe {
namespace {

// "B" and "b" are equal once folded and ordinal 1 occurs twice, so a scan stopping at its first
// hit would return the wrong row.
constexpr std::array<std::string_view, 4> kTextos = {"a", "B", "b", "ç"};
constexpr std::array<int, 4> kOrdinais = {3, 1, 2, 1};

TEST(EnumCodes, LastRowWinsInBothDirections) {
  EXPECT_EQ(EnumParaTexto(1, kTextos, kOrdinais), "ç");  // rows 1 and 3 hold ordinal 1
  EXPECT_EQ(EnumParaTexto(3, kTextos, kOrdinais), "a");
  EXPECT_EQ(EnumParaTexto(9, kTextos, kOrdinais), "");
  bool ok = false;
  EXPECT_EQ(TextoParaEnum(ok, "b", kTextos, kOrdinais), 2);  // "B" and "b" both match
  EXPECT_TRUE(ok);
  EXPECT_EQ(TextoParaEnum(ok, "Ç", kTextos, kOrdinais), 1);
  EXPECT_TRUE(ok);
}

TEST(EnumCodes, UnknownTextGivesFirstRowOrdinalWithOkFalse) {
  bool ok = true;
  EXPECT_EQ(TextoParaEnum(ok, "z", kTextos, kOrdinais), 3);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TextoParaEnum(ok, " a", kTextos, kOrdinais), 3);  // no trimming
  EXPECT_FALSE(ok);
  EXPECT_EQ(TextoParaEnum(ok, "", kTextos, kOrdinais), 3);
  EXPECT_FALSE(ok);
}

TEST(EnumCodes, IndexLookupAndCaseFolding) {
  EXPECT_EQ(EnumParaTextoPorIndice(2, kTextos), "b");
  EXPECT_EQ(EnumParaTextoPorIndice(7, kTextos), "");
  EXPECT_TRUE(MesmoTextoSemCaixa("AÇÃO", "ação"));
  EXPECT_FALSE(MesmoTextoSemCaixa("a", "ab"));
  // 0xC3 and 0xE3 differ by 32 like a letter pair, but decode to 0xDCC3 and 0xDCE3, which are not
  // folded.
  EXPECT_FALSE(MesmoTextoSemCaixa("\xC3", "\xE3"));  // malformed bytes are not letters
}

}  // namespace
}  // namespace nfe
