// TDateTime: the day count the shops' programs compute with (days since
// 1899-12-30, the fraction is the time of day), and conversions to calendar
// parts. Pure functions; safe from any thread.
#pragma once

#include <cstdint>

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

}  // namespace platform
