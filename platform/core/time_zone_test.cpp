/*
 * Checks zone offsets against fixed Brazilian values and against the system's date command, which
 * serves as an independent reference for old, recent and far future instants. Wall times that
 * repeat or never occur are checked separately, as are refused names and damaged bytes. The zones
 * come from the machine's installed tzdata, so the tests need it present.
 */
#include "platform/core/time_zone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/error.h"

namespace platform {
namespace {

// What the system's own date command says the offset is, "-03:00".
std::string SystemOffset(const std::string& zone, int64_t unixSeconds) {
  // The zone goes into the shell command unquoted, so it must be a plain zone name. The @ form and
  // %:z need GNU date.
  const std::string command =
      "TZ=" + zone + " date -d @" + std::to_string(unixSeconds) + " +%:z 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  char buffer[32] = {};
  // No output yields an empty string, which the caller's ASSERT_FALSE reports before offsets are
  // compared.
  std::string out = std::fgets(buffer, sizeof buffer, pipe) != nullptr ? buffer : "";
  ::pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// The default hour of noon keeps plain dates away from changes made around midnight.
int64_t Utc(int y, int m, int d, int h = 12, int n = 0) { return ToUnixSeconds(EncodeDateTime(y, m, d, h, n)); }

TEST(TimeZone, BrazilianOffsetsIncludingPastSummerTime) {
  const TimeZone& sp = TimeZone::Get("America/Sao_Paulo");
  const TimeZone& manaus = TimeZone::Get("America/Manaus");
  EXPECT_EQ(FormatUtcOffset(sp.OffsetMinutesAtUtc(Utc(2018, 12, 1))), "-02:00");
  EXPECT_EQ(FormatUtcOffset(sp.OffsetMinutesAtUtc(Utc(2019, 12, 1))), "-03:00");
  EXPECT_EQ(FormatUtcOffset(manaus.OffsetMinutesAtUtc(Utc(2018, 12, 1))), "-04:00");
  EXPECT_EQ(sp.OffsetMinutesAtLocal(EncodeDateTime(2018, 12, 1, 10)), -120);
  EXPECT_EQ(sp.OffsetMinutesAtLocal(EncodeDateTime(2019, 12, 1, 10)), -180);
  EXPECT_EQ(manaus.OffsetMinutesAtLocal(EncodeDateTime(2018, 12, 1, 10)), -240);
}

TEST(TimeZone, AgreesWithTheSystemDateCommand) {
  const struct {
    const char* zone;
    int64_t at;
  } kCases[] = {
      {"America/Sao_Paulo", Utc(2018, 12, 1)},
      {"America/Sao_Paulo", Utc(2019, 12, 1)},
      {"America/Sao_Paulo", Utc(2018, 11, 4, 2, 59)},  // just before summer time began
      {"America/Sao_Paulo", Utc(2018, 11, 4, 3, 0)},
      {"America/Sao_Paulo", Utc(1990, 1, 15)},
      {"America/Sao_Paulo", Utc(1900, 1, 1)},  // before the first transition
      {"America/Manaus", Utc(2018, 12, 1)},
      {"America/Noronha", Utc(2024, 6, 1)},
      {"America/Rio_Branco", Utc(2012, 6, 1)},
      {"America/New_York", Utc(2045, 7, 1)},   // beyond the table: the zone's rule
      {"America/New_York", Utc(2045, 12, 1)},
      {"America/New_York", Utc(2045, 3, 12, 6, 59)},
      {"America/New_York", Utc(2045, 3, 12, 7, 0)},
      {"Australia/Sydney", Utc(2045, 1, 10)},   // southern summer across the new year
      {"Australia/Sydney", Utc(2045, 6, 10)},
      {"Asia/Kolkata", Utc(2024, 1, 1)},
  };
  // The New York pair in March 2045 straddles the footer rule's change: 02:00 at -05:00 is 07:00
  // UTC, so 06:59 still has -05:00 and 07:00 has -04:00.
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.zone) + " @" + std::to_string(c.at));
    const std::string expected = SystemOffset(c.zone, c.at);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(FormatUtcOffset(TimeZone::Get(c.zone).OffsetMinutesAtUtc(c.at)), expected);
  }
}

TEST(TimeZone, LocalTimesAroundTheChanges) {
  const TimeZone& sp = TimeZone::Get("America/Sao_Paulo");
  // 2019-02-16 23:30 happened twice (summer time ended at midnight): the first.
  EXPECT_EQ(sp.OffsetMinutesAtLocal(EncodeDateTime(2019, 2, 16, 23, 30)), -120);
  // 2018-11-04 00:30 never happened (clocks went from 00:00 to 01:00).
  EXPECT_EQ(sp.OffsetMinutesAtLocal(EncodeDateTime(2018, 11, 4, 0, 30)), -180);
  // With -180 this would be 04:30 UTC, when -120 already holds, so the later candidate wins: 03:30
  // UTC, after the change at 03:00.
  EXPECT_EQ(sp.OffsetMinutesAtLocal(EncodeDateTime(2018, 11, 4, 1, 30)), -120);
  EXPECT_EQ(DecodeDateTime(sp.LocalFromUtc(Utc(2018, 12, 1, 12))).hour, 10);
}

TEST(TimeZone, RefusesUnsafeNamesAndDamagedFiles) {
  // The last name passes the character check and fails only when its file is read.
  for (const char* bad : {"", "/etc/passwd", "../../etc/passwd", "America/../../x", "Nao/Existe"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(TimeZone::Load(bad), Error);
  }
  // Five bytes are shorter than the 44-byte header; the 60 zero bytes below are long enough but
  // lack the TZif magic.
  EXPECT_THROW(TimeZone::FromTzif("TZif2", "x"), Error);
  EXPECT_THROW(TimeZone::FromTzif(std::string(60, '\0'), "x"), Error);
  EXPECT_EQ(FormatUtcOffset(330), "+05:30");
  EXPECT_EQ(FormatUtcOffset(0), "+00:00");
}

}  // namespace
}  // namespace platform
