/*
 * Checks Currency mostly through its raw integer, where one ten-thousandth counts as 1. Text goes
 * in through Parse and comes out through ToString, with ties rounded away from zero. The tests
 * share no state.
 */
#include "nfe_component/model/currency.h"

#include <gtest/gtest.h>

namespace nfe {
namespace {

TEST(CurrencyTest, ParsesDecimalTextWithEitherSeparatorWithoutLocale) {
  struct Caso {
    const char* texto;
    int64_t raw;
  };
  // Raw 9223372036854775 is odd and above 2^53 (9007199254740992), so a Parse that went through
  // double could not return it.
  const Caso casos[] = {
      {"12.3456", 123456}, {"12,5", 125000},   {"-0.0001", -1},      {"7", 70000},
      {" 3.10 ", 31000},   {"0.00005", 1},     {"-0.00005", -1},     {"1.23454", 12345},
      {"+2", 20000},       {"922337203685.4775", 9223372036854775},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const auto v = Currency::Parse(c.texto);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->Raw(), c.raw);
  }
  for (const char* ruim : {"", "abc", "1.2.3", "1e5", "-", "12a"}) {
    SCOPED_TRACE(ruim);
    EXPECT_FALSE(Currency::Parse(ruim).has_value());
  }
}

TEST(CurrencyTest, FormatsWithFixedPlacesRoundingHalfAwayFromZero) {
  EXPECT_EQ(Currency::FromRaw(123456).ToString(2), "12.35");
  EXPECT_EQ(Currency::FromRaw(-123450).ToString(2), "-12.35");
  // -0.0049 rounds to zero, and the minus sign must go with it.
  EXPECT_EQ(Currency::FromRaw(-49).ToString(2), "0.00");
  EXPECT_EQ(Currency::Units(18).ToString(4), "18.0000");
  EXPECT_EQ(Currency::FromScaled(1250, 2).ToString(2), "12.50");
  EXPECT_EQ(Currency::FromRaw(5).ToString(0), "0");
  EXPECT_EQ(Currency::FromRaw(5000).ToString(0), "1");
  // The double nearest to 2.675 lies just below it; rounding at four places still gives 26750.
  EXPECT_EQ(Currency::FromDouble(2.675).Raw(), 26750);
}

TEST(CurrencyTest, ArithmeticAndComparisonAreExact) {
  Currency total;
  // Each 0.1 is raw 1000, so ten of them make exactly 10000.
  for (int i = 0; i < 10; ++i) total += Currency::ParseOrZero("0.1");
  EXPECT_EQ(total, Currency::Units(1));
  EXPECT_TRUE((Currency::Units(1) - Currency::FromRaw(1)).IsPositive());
  EXPECT_FALSE(Currency::FromRaw(-1).IsPositive());
  EXPECT_LT(Currency::FromRaw(-1), Currency());
}

}  // namespace
}  // namespace nfe
