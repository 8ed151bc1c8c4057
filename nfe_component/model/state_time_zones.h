// StateTimeZones: UTC offsets of Brazilian states from the tzdata zones
// (historical daylight saving included), for the date-times with offset of
// NF-e documents. Each writer/builder owns one (its override is per
// instance); the zones themselves are immutable tzdata loaded once per
// process. The process TZ is never read or changed.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/date_time.h"

namespace nfe {

class StateTimeZones {
 public:
  // IANA zone of a state by IBGE code (35) or abbreviation ("SP"); empty
  // for a code or abbreviation that is not one of the 27 states.
  static std::string_view ZoneOfState(int cUF);
  static std::string_view ZoneOfUF(std::string_view uf);

  // Makes every state use `ianaZone` (tests, or a shop whose clock follows
  // another zone); an empty name restores the state table.
  void SetOverride(std::string ianaZone);
  const std::string& Override() const { return override_; }

  // UTC offset in minutes of the wall-clock time `local` in the state's zone.
  // A state outside the table uses Brasília time (America/Sao_Paulo).
  // Throws: the platform's error when the zone's tzdata file cannot be read.
  int OffsetMinutes(int cUF, platform::TDateTime local);
  int OffsetMinutesUF(std::string_view uf, platform::TDateTime local);

  // The same offset as text, "-03:00".
  std::string OffsetText(int cUF, platform::TDateTime local);
  std::string OffsetTextUF(std::string_view uf, platform::TDateTime local);

  // "-03:00" for -180 minutes, "+05:30" for 330.
  static std::string FormatOffset(int minutes);

 private:
  int OffsetOfZone(std::string_view zone, platform::TDateTime local) const;

  std::string override_;
};

}  // namespace nfe
