/*
 * Pins down Decimal's rounding, parsing and comparison, and the text FormatValue makes of
 * different kinds of value. Most checks compare ToString output, which shows the units and the
 * scale together.
 */
#include "platform/db/decimal.h"

#include <gtest/gtest.h>

#include "platform/db/value.h"

namespace platform::db {
namespace {

TEST(DecimalTest, RoundsHalvesAwayFromZeroWhenRescaling) {
  struct Case {
    Decimal in;
    int scale;
    std::string expected;
  };
  // The negative cases guard rounding by magnitude: -0.5 must become -1, while -1.49 stays at -1.
  // Going from 7 to "7.00" covers the growing direction, which only multiplies.
  const Case cases[] = {
      {Decimal(12345, 3), 2, "12.35"}, {Decimal(-12345, 3), 2, "-12.35"}, {Decimal(12344, 3), 2, "12.34"},
      {Decimal(5, 1), 0, "1"},         {Decimal(-5, 1), 0, "-1"},         {Decimal(7, 0), 2, "7.00"},
      {Decimal(1, 4), 2, "0.00"},      {Decimal(-149, 2), 0, "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.ToString() + " -> " + std::to_string(c.scale));
    EXPECT_EQ(c.in.Rescale(c.scale).ToString(), c.expected);
  }
}

TEST(DecimalTest, FromDoubleRoundsTheDecimalTheColumnHeldNotItsBinaryNeighbour) {
  // 0.285 and 1.005 are stored just below the half; the user typed the half.
  EXPECT_EQ(Decimal::FromDouble(0.285, 2).ToString(), "0.29");
  EXPECT_EQ(Decimal::FromDouble(1.005, 2).ToString(), "1.01");
  EXPECT_EQ(Decimal::FromDouble(-2.675, 2).ToString(), "-2.68");
  EXPECT_EQ(Decimal::FromDouble(1234567.891, 2).ToString(), "1234567.89");
  // The sum is not the double nearest 0.3, so this takes the seventeen-digit path in FromDouble.
  EXPECT_EQ(Decimal::FromDouble(0.1 + 0.2, 2).ToString(), "0.30");
}

TEST(DecimalTest, ParsesEitherSeparatorAndRefusesJunk) {
  EXPECT_EQ(Decimal::Parse("12,50")->ToString(), "12.50");
  EXPECT_EQ(Decimal::Parse("-0.5")->ToString(), "-0.5");
  EXPECT_EQ(Decimal::Parse("42")->ToString(), "42");
  // The first two hold no digit, the next two repeat the separator, "12a" and "1 000" contain a
  // foreign character, and the last exceeds 64 bits.
  for (const char* bad : {"", "-", "1.2.3", "1,2,3", "12a", "1 000", "99999999999999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Decimal::Parse(bad).has_value());
  }
}

TEST(DecimalTest, ComparesAcrossScales) {
  EXPECT_EQ(Decimal(150, 2), Decimal(15, 1));
  EXPECT_LT(Decimal(149, 2), Decimal(15, 1));
  // 100 * 10^18 is 10^20, beyond the int64_t maximum of about 9.22 * 10^18.
  EXPECT_THROW(Decimal(100, 0).Rescale(18), std::out_of_range);
}

TEST(FormatValueTest, RendersValuesAsTheShopsSettingsShowThem) {
  EXPECT_EQ(FormatValue(Value()), "");
  EXPECT_EQ(FormatValue(Value(42)), "42");
  // Trailing zeros are expected to go, and the separator with them when no decimals remain, unlike
  // ToString, which keeps every place.
  EXPECT_EQ(FormatValue(Value(Decimal(150, 2))), "1,5");
  EXPECT_EQ(FormatValue(Value(Decimal(100, 2))), "1");
  EXPECT_EQ(FormatValue(Value(0.25)), "0,25");
  // A timestamp at midnight is expected to show its date alone.
  EXPECT_EQ(FormatValue(Value(Timestamp{platform::EncodeDateTime(2024, 3, 5)})), "05/03/2024");
  EXPECT_EQ(FormatValue(Value(Timestamp{platform::EncodeDateTime(2024, 3, 5, 14, 7, 9)})), "05/03/2024 14:07:09");
  EXPECT_EQ(FormatValue(Value(Decimal(-5, 1)), TextFormat{'.'}), "-0.5");
}

}  // namespace
}  // namespace platform::db
