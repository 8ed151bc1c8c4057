/*
 * Converts between calendar fields, Unix times and TDateTime, a double whose whole part counts
 * days from 1899-12-30 and whose fraction is the time of day, and formats and parses such values
 * as text. The calendar arithmetic sits in one pair of inverse helpers working on days from
 * 1970-01-01; the rest shifts their result by kUnixEpochDays. Encoding checks none of its fields,
 * so ParseDateTime validates before it encodes. No state is kept between calls, but
 * LocalFromUnixMilliseconds, and through it Now, depends on the system's time zone.
 */
#include "platform/core/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/ascii_text.h"

namespace platform {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;
// 1970-01-01 counted from 1899-12-30.
constexpr int64_t kUnixEpochDays = 25569;

// Days since 1970-01-01 of a Gregorian date (Howard Hinnant's algorithm).
int64_t DaysFromEpoch(int64_t y, int m, int d) {
  // January and February count as the end of the previous year, which puts the leap day last,
  // where it shifts no other month.
  y -= m <= 2;
  // Division truncates toward zero, so the 399 makes negative years round down: year -1 falls in
  // era -1 with yoe 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the year counted from 1 March. For 1 May the month term is 2, and (153 * 2 + 2) / 5 =
  // 61, the days of March and April.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromEpoch, through the same eras and years starting in March.
void CivilFromEpoch(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing by 365. On an era's last day, 146096 - 100 + 4 - 1 =
  // 145999 gives year 399; the plain division would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

}  // namespace

int64_t DaysFromCivil(int year, int month, int day) {
  return DaysFromEpoch(year, month, day) + kUnixEpochDays;
}

bool IsValidDate(int year, int month, int day) {
  // The month must be checked before it indexes kDays below.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= last;
}

// 2024-03-05 10:30 becomes 45356.4375: 19787 days since 1970 plus 25569, and 10.5 / 24.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
  const double days = static_cast<double>(DaysFromCivil(year, month, day));
  const double fraction =
      ((hour * 3600.0 + minute * 60.0 + second) * 1000.0 + millisecond) / kMsPerDay;
  // Before 1899-12-30 the day count is negative while the time still counts
  // forward: -1.25 is 1899-12-29 06:00.
  return days >= 0 ? days + fraction : days - fraction;
}

DateTimeParts DecodeDateTime(TDateTime value) {
  // Truncation, not floor: -1.25 must split into day -1 and 0.25, where floor would give -2 and
  // 0.75.
  const double whole = std::trunc(value);
  const double fraction = std::fabs(value - whole);
  int64_t days = static_cast<int64_t>(whole);
  // Most times have no exact binary fraction, so rounding is needed; truncating could lose a
  // millisecond.
  int64_t ms = std::llround(fraction * kMsPerDay);
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    days += value >= 0 ? 1 : -1;
  }
  DateTimeParts parts;
  CivilFromEpoch(days - kUnixEpochDays, parts.year, parts.month, parts.day);
  parts.hour = static_cast<int>(ms / 3'600'000);
  parts.minute = static_cast<int>(ms / 60'000 % 60);
  parts.second = static_cast<int>(ms / 1000 % 60);
  parts.millisecond = static_cast<int>(ms % 1000);
  return parts;
}

// Milliseconds are dropped and no time zone is applied.
int64_t ToUnixSeconds(TDateTime value) {
  const DateTimeParts p = DecodeDateTime(value);
  return DaysFromEpoch(p.year, p.month, p.day) * 86400 + p.hour * 3600 + p.minute * 60 + p.second;
}

TDateTime FromUnixSeconds(int64_t seconds) {
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Keeps the time of day non-negative before 1970: -1 becomes day -1 with 86399 seconds,
  // 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  int y = 0, m = 0, d = 0;
  CivilFromEpoch(days, y, m, d);
  return EncodeDateTime(y, m, d, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                        static_cast<int>(rest % 60));
}

}  // namespace platform

namespace platform {
namespace {

void AppendNumber(std::string& out, int64_t value, size_t minDigits) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out.push_back('-');
  // The width counts digits without the sign, and longer numbers are never cut.
  if (digits.size() < minDigits) out.append(minDigits - digits.size(), '0');
  out.append(digits);
}

// Reads 1..maxDigits decimal digits at `pos`.
bool ReadField(std::string_view text, size_t& pos, size_t maxDigits, int& value) {
  size_t n = 0;
  value = 0;
  while (pos < text.size() && n < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++n;
  }
  // On success `pos` stands after the digits; what follows them is left for the caller to check.
  return n > 0;
}

}  // namespace

TDateTime LocalFromUnixMilliseconds(int64_t unixMilliseconds) {
  int64_t seconds = unixMilliseconds / 1000;
  int64_t ms = unixMilliseconds % 1000;
  if (ms < 0) {
    ms += 1000;
    --seconds;
  }
  const time_t t = static_cast<time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  // A leap second, reported as 60, is held at 59 so that it does not spill into the next minute.
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(ms));
}

TDateTime Now() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return LocalFromUnixMilliseconds(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
  const DateTimeParts p = DecodeDateTime(value);
  std::string out;
  // Decides whether "m" means minutes or month: "hh:mm dd/mm" prints 10:30 05/03, because the
  // first "mm" uses up the flag.
  bool afterHour = false;
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'' || c == '"') {
      const size_t close = pattern.find(c, i + 1);
      // An unclosed quote makes the rest of the pattern literal.
      const size_t end = close == std::string_view::npos ? pattern.size() : close;
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end == pattern.size() ? end : end + 1;
      continue;
    }
    const char lc = ToLowerAscii(c);
    size_t count = 1;
    while (i + count < pattern.size() && ToLowerAscii(pattern[i + count]) == lc) ++count;
    switch (lc) {
      case 'd':
        AppendNumber(out, p.day, count >= 2 ? 2 : 1);
        break;
      case 'm':
        if (afterHour) {
          AppendNumber(out, p.minute, count >= 2 ? 2 : 1);
          afterHour = false;
        } else {
          AppendNumber(out, p.month, count >= 2 ? 2 : 1);
        }
        break;
      case 'y':
        if (count <= 2) {
          AppendNumber(out, p.year % 100, 2);
        } else {
          AppendNumber(out, p.year, 4);
        }
        break;
      case 'h':
        AppendNumber(out, p.hour, count >= 2 ? 2 : 1);
        afterHour = true;
        i += count;
        // Skips the reset at the end of the loop, which would clear the flag just set.
        continue;
      case 'n':
        AppendNumber(out, p.minute, count >= 2 ? 2 : 1);
        break;
      case 's':
        AppendNumber(out, p.second, count >= 2 ? 2 : 1);
        break;
      case 'z':
        AppendNumber(out, p.millisecond, count > 3 ? 3 : count);
        break;
      default:
        // Separators and other characters do not end the hour's reach, so the
        // "mm" of "hh:mm" reads as minutes.
        out.append(pattern.substr(i, count));
        i += count;
        continue;
    }
    afterHour = false;
    i += count;
  }
  return out;
}

// Accepts day/month/year, optionally followed by hour:minute and then :second. Day, month and time
// fields may have one digit; a date alone means midnight.
std::optional<TDateTime> ParseDateTime(std::string_view text) {
  text = TrimBlanks(text);
  size_t pos = 0;
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!ReadField(text, pos, 2, day) || pos >= text.size() || text[pos++] != '/') return std::nullopt;
  if (!ReadField(text, pos, 2, month) || pos >= text.size() || text[pos++] != '/') return std::nullopt;
  const size_t yearStart = pos;
  // ReadField stops after four digits, so a fifth one is refused below for not being a space.
  if (!ReadField(text, pos, 4, year) || pos - yearStart != 4) return std::nullopt;
  if (pos < text.size()) {
    if (text[pos] != ' ') return std::nullopt;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (!ReadField(text, pos, 2, hour) || pos >= text.size() || text[pos++] != ':') return std::nullopt;
    if (!ReadField(text, pos, 2, minute)) return std::nullopt;
    if (pos < text.size()) {
      if (text[pos++] != ':' || !ReadField(text, pos, 2, second)) return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
  }
  // Two digits can hold up to 99, so ranges are checked here; 29/02/2023 is refused too.
  if (!IsValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return EncodeDateTime(year, month, day, hour, minute, second);
}

}  // namespace platform
