// TDateTime: the day count the shops' programs compute with (days since
// 1899-12-30, the fraction is the time of day), and conversions to calendar
// parts. Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using TDateTime = double;

struct DateTimeParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Returns the TDateTime of the given calendar date and time of day.
// Requires: a valid Gregorian date, 0 <= hour < 24, 0 <= minute, second < 60,
// 0 <= millisecond < 1000.
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                         int second = 0, int millisecond = 0);

// Returns the calendar parts of `value`, rounded to the nearest millisecond.
DateTimeParts DecodeDateTime(TDateTime value);

// Whole days since 1899-12-30 of the proleptic Gregorian date (may be negative).
int64_t DaysFromCivil(int year, int month, int day);

// True for a valid Gregorian calendar date.
bool IsValidDate(int year, int month, int day);

// Seconds since the Unix epoch of `value` read as UTC, and back.
int64_t ToUnixSeconds(TDateTime value);
TDateTime FromUnixSeconds(int64_t seconds);

// The current local date and time (the process's time zone), to the millisecond.
TDateTime Now();

// The local date and time of the instant `unixMilliseconds` (process time zone).
TDateTime LocalFromUnixMilliseconds(int64_t unixMilliseconds);

// Formats `value` with a pattern in the style the shops' programs use:
// "d"/"dd" day, "m"/"mm" month ("m"/"mm" right after an hour field, or "n"/"nn",
// are minutes), "yy"/"yyyy" year, "h"/"hh" hour 0-23, "s"/"ss" seconds,
// "z"/"zz"/"zzz" milliseconds with at least that many digits; "/" and ":" are
// the Brazilian separators "/" and ":"; text in single or double quotes is
// copied; any other character is copied as it stands.
// Examples: "dd/mm/yyyy hh:mm:ss", "mm/dd/yyyy hh:mm:ss", "yyyymmddhhmmss", "hh:nn".
std::string FormatDateTime(std::string_view pattern, TDateTime value);

// Reads "dd/mm/yyyy", "dd/mm/yyyy hh:mm" or "dd/mm/yyyy hh:mm:ss" (one- or
// two-digit day, month and time fields; blanks around are ignored).
// Returns nothing for any other text or an invalid date or time.
std::optional<TDateTime> ParseDateTime(std::string_view text);

}  // namespace platform
