// TimeZone: the UTC offsets of one tzdata zone ("America/Sao_Paulo") with its
// whole history of daylight-saving rules, read from the system's TZif files.
// It never reads or changes the process's TZ. Immutable once loaded, so one
// object may be shared by any number of threads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"

namespace platform {

class TimeZone {
 public:
  // Reads the zone `name` from $TZDIR or /usr/share/zoneinfo.
  // Throws Error when the name is not a plain zone name (no absolute path, no
  // "..") or the file is missing or not a TZif file.
  static TimeZone Load(std::string_view name);

  // The zone `name` loaded once per process and kept; thread-safe. Throws as Load.
  static const TimeZone& Get(std::string_view name);

  // Parses the bytes of a TZif file (version 2 or later). Throws Error when
  // they are not one.
  static TimeZone FromTzif(std::string_view bytes, std::string name);

  const std::string& Name() const { return name_; }

  // Minutes east of UTC in force at the instant `unixSeconds`
  // (Sao Paulo on 2018-12-01: -120).
  int OffsetMinutesAtUtc(int64_t unixSeconds) const;

  // Minutes east of UTC in force at the local wall time `local`. A time that
  // occurs twice (clocks turned back) takes the first, earlier offset; a time
  // skipped by clocks turned forward takes the offset in force before.
  int OffsetMinutesAtLocal(TDateTime local) const;

  // The local wall time of the instant `unixSeconds`.
  TDateTime LocalFromUtc(int64_t unixSeconds) const;

 private:
  struct Rule {
    // 'M' month/week/day, 'J' 1..365 without Feb 29, 'N' 0..365.
    char kind = 'M';
    int month = 0, week = 0, weekday = 0, day = 0;
    int32_t seconds = 7200;  // local time of the change
  };
  struct Posix {
    bool valid = false;
    int32_t stdOffset = 0;  // seconds east of UTC
    bool hasDst = false;
    int32_t dstOffset = 0;
    Rule start, end;
  };

  static bool ParsePosix(std::string_view text, Posix& out);
  static int32_t PosixOffsetAt(const Posix& tz, int64_t unixSeconds);
  static int64_t RuleUtc(const Rule& rule, int year, int32_t offsetBefore);
  int32_t OffsetSecondsAtUtc(int64_t unixSeconds) const;

  std::string name_;
  std::vector<int64_t> transitions_;
  std::vector<uint8_t> transitionTypes_;
  std::vector<int32_t> typeOffsets_;
  Posix footer_;
};

// "-03:00" / "+05:30" for a number of minutes east of UTC.
std::string FormatUtcOffset(int minutes);

}  // namespace platform
