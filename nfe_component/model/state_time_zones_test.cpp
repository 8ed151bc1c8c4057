/*
 * Checks state offsets on dates with and without summer time, then the per-instance override and
 * the fallback for unknown states, all through the platform's zone lookup.
 */
#include "nfe_component/model/state_time_zones.h"

#include <gtest/gtest.h>

namespace nfe {
namespace {

using platform::EncodeDateTime;

TEST(StateTimeZonesTest, OffsetsFollowEachStatesHistoryIncludingSummerTime) {
  StateTimeZones zonas;
  struct Caso {
    const char* uf;
    int ano, mes, dia;
    const char* esperado;
  };
  // SP had summer time until February 2019, AM never; MS kept its own hour.
  const Caso casos[] = {
      {"SP", 2018, 12, 1, "-02:00"}, {"SP", 2018, 7, 1, "-03:00"}, {"SP", 2023, 12, 1, "-03:00"},
      {"AM", 2018, 12, 1, "-04:00"}, {"MS", 2018, 12, 1, "-03:00"}, {"MS", 2018, 7, 1, "-04:00"},
      {"AC", 2018, 12, 1, "-05:00"}, {"PE", 2018, 12, 1, "-03:00"}, {"RS", 2018, 12, 1, "-02:00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.uf) + " " + std::to_string(c.ano) + "-" + std::to_string(c.mes));
    // Noon stays clear of the clock changes, which in Brazil fell at midnight, so the local time
    // is neither skipped nor repeated.
    EXPECT_EQ(zonas.OffsetTextUF(c.uf, EncodeDateTime(c.ano, c.mes, c.dia, 12)), c.esperado);
  }
  EXPECT_EQ(zonas.OffsetText(35, EncodeDateTime(2018, 12, 1, 12)), "-02:00");
  EXPECT_EQ(zonas.OffsetText(13, EncodeDateTime(2018, 12, 1, 12)), "-04:00");
}

TEST(StateTimeZonesTest, OverrideIsPerInstanceAndUnknownStatesUseBrasilia) {
  StateTimeZones a;
  StateTimeZones b;
  a.SetOverride("America/Manaus");
  const auto quando = EncodeDateTime(2018, 12, 1, 12);
  // Same code and time as for b below; the results differ only through the override held by a.
  EXPECT_EQ(a.OffsetText(35, quando), "-04:00");
  EXPECT_EQ(b.OffsetText(35, quando), "-02:00");
  // Neither 99 nor "XX" is in the table, so both take America/Sao_Paulo, in summer time on this
  // date: -180 + 60 = -120 minutes, or -02:00.
  EXPECT_EQ(b.OffsetText(99, quando), "-02:00");
  EXPECT_EQ(b.OffsetTextUF("XX", quando), "-02:00");
  a.SetOverride("");
  EXPECT_EQ(a.OffsetText(35, quando), "-02:00");
  EXPECT_TRUE(StateTimeZones::ZoneOfState(99).empty());
  EXPECT_EQ(StateTimeZones::ZoneOfUF("TO"), "America/Araguaina");
}

}  // namespace
}  // namespace nfe
