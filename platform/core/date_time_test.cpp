/*
 * Pins the date functions to literal counts, dates and strings, often by building a value with
 * EncodeDateTime and passing it through the function under test. An encoding error therefore shows
 * up in several tests at once, and the day-count test is where it appears on its own. The clock
 * test is the exception: its expected date comes from the C library's local time.
 */
#include "platform/core/date_time.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DateTime, KnownDayCounts) {
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(1970, 1, 1), 25569.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(2024, 3, 5, 12), 45356.5);
  // The fraction counts away from zero before the epoch: day -1 at 06:00 is -(1 + 0.25) = -1.25,
  // not -1 + 0.25 = -0.75.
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
  // 86'400'000 is the milliseconds in a day, so this adds 0.4 ms; it must round down to 999, since
  // rounding up would carry into 2024.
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
  // Century years are leap only when divisible by 400, so 1900 fails and 2000 passes.
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
  EXPECT_TRUE(IsValidDate(2000, 2, 29));
  EXPECT_FALSE(IsValidDate(2024, 13, 1));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(DateTimeText, PatternsTheProgramsUse) {
  // Every field but the year and hour has one digit, so padded and unpadded patterns give
  // different text.
  const TDateTime t = EncodeDateTime(2024, 3, 5, 14, 7, 9, 7);
  const struct {
    const char* pattern;
    const char* expected;
  } kCases[] = {
      {"dd/mm/yyyy hh:mm:ss", "05/03/2024 14:07:09"},
      {"dd/mm/yyyy", "05/03/2024"},
      {"mm/dd/yyyy hh:mm:ss", "03/05/2024 14:07:09"},
      {"yyyymmddhhmmss", "20240305140709"},
      {"hh:nn", "14:07"},
      {"dd/mm/yyyy hh:mm:ss:zz", "05/03/2024 14:07:09:07"},
      {"zzz", "007"},
      {"d/m/yy h:n:s", "5/3/24 14:7:9"},
      {"'Dia' dd", "Dia 05"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(FormatDateTime(c.pattern, t), c.expected);
  }
  // The z count is a minimum width: "zz" pads 7 to "07" but prints 123 whole.
  EXPECT_EQ(FormatDateTime("ss:zz", EncodeDateTime(2024, 3, 5, 0, 0, 1, 123)), "01:123");
}

TEST(DateTimeText, ParsesDayFirstTextBack) {
  // This compares doubles exactly, so parsing must yield the very value EncodeDateTime gives; an
  // empty result fails too.
  EXPECT_EQ(ParseDateTime("05/03/2024 14:07:09"), EncodeDateTime(2024, 3, 5, 14, 7, 9));
  EXPECT_EQ(ParseDateTime(" 5/3/2024 "), EncodeDateTime(2024, 3, 5));
  EXPECT_EQ(ParseDateTime("31/12/2023 23:59"), EncodeDateTime(2023, 12, 31, 23, 59));
  for (const char* bad : {"", "2024-03-05", "30/02/2024", "05/03/24", "05/03/2024 24:00:00",
                          "05/03/2024 10", "05/03/2024x", "05/03/2024 10:00:00 x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseDateTime(bad).has_value());
  }
}

TEST(DateTimeText, NowIsTheLocalClock) {
  // Midnight may pass between the two clock reads, so the date is not compared during the day's
  // last minute.
  const time_t t = time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const DateTimeParts now = DecodeDateTime(Now());
  // The two clocks are read a moment apart; compare to the day.
  if (local.tm_hour != 23 || local.tm_min != 59) {
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    EXPECT_EQ(now.year, local.tm_year + 1900);
    EXPECT_EQ(now.month, local.tm_mon + 1);
    EXPECT_EQ(now.day, local.tm_mday);
  }
}

}  // namespace
}  // namespace platform
