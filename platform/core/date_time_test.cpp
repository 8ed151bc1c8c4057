#include "platform/core/date_time.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DateTime, KnownDayCounts) {
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(1970, 1, 1), 25569.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(2024, 3, 5, 12), 45356.5);
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6), -1.25);
}

TEST(DateTime, DecodeRoundsToTheMillisecond) {
  const DateTimeParts p = DecodeDateTime(EncodeDateTime(2024, 3, 5, 14, 7, 9, 7));
  EXPECT_EQ(p.year, 2024);
  EXPECT_EQ(p.month, 3);
  EXPECT_EQ(p.day, 5);
  EXPECT_EQ(p.hour, 14);
  EXPECT_EQ(p.minute, 7);
  EXPECT_EQ(p.second, 9);
  EXPECT_EQ(p.millisecond, 7);
  const DateTimeParts end = DecodeDateTime(EncodeDateTime(2023, 12, 31, 23, 59, 59, 999) + 0.4 / 86'400'000);
  EXPECT_EQ(end.year, 2023);
  EXPECT_EQ(end.millisecond, 999);
}

TEST(DateTime, UnixSecondsRoundTrip) {
  EXPECT_EQ(ToUnixSeconds(EncodeDateTime(2018, 12, 1, 3)), 1543633200);
  const DateTimeParts p = DecodeDateTime(FromUnixSeconds(1543633200));
  EXPECT_EQ(p.day, 1);
  EXPECT_EQ(p.hour, 3);
}

TEST(DateTime, ValidDates) {
  EXPECT_TRUE(IsValidDate(2024, 2, 29));
  EXPECT_FALSE(IsValidDate(2023, 2, 29));
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
  EXPECT_TRUE(IsValidDate(2000, 2, 29));
  EXPECT_FALSE(IsValidDate(2024, 13, 1));
}

}  // namespace
}  // namespace platform
