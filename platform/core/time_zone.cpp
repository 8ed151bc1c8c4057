/*
 * Turns a zone name into UTC offsets by loading its TZif file and answering queries from memory.
 * Loading skips the file's 32-bit block and keeps the 64-bit transitions, their types' offsets and
 * the POSIX rule in the footer. A query uses the last transition at or before the instant, or the
 * footer rule, when there is one, from the last transition on. Local times are resolved by testing
 * candidate offsets against that same UTC lookup.
 */
#include "platform/core/time_zone.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/error.h"
#include "platform/core/whole_file.h"

namespace platform {
namespace {

constexpr int64_t kUnixEpochDays = 25569;

int64_t UnixDays(int year, int month, int day) { return DaysFromCivil(year, month, day) - kUnixEpochDays; }

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

// 0 = Sunday.
int Weekday(int64_t unixDays) {
  const int64_t w = (unixDays + 4) % 7;  // 1970-01-01 was a Thursday
  return static_cast<int>(w < 0 ? w + 7 : w);
}

int YearOf(int64_t unixSeconds) {
  // Division truncates toward zero, so instants before 1970 need a correction: -1 gives day 0 with
  // remainder -1, which becomes day -1, in 1969.
  int64_t days = unixSeconds / 86400;
  if (unixSeconds % 86400 < 0) --days;
  return DecodeDateTime(static_cast<double>(days + kUnixEpochDays)).year;
}

// Big-endian cursor over the file bytes. Skip and Big do no bounds check, so a Has covering them
// must come first.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Has(size_t n) const { return pos_ + n <= bytes_.size(); }
  void Skip(size_t n) { pos_ += n; }
  size_t Pos() const { return pos_; }
  uint64_t Big(size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(bytes_[pos_ + i]);
    pos_ += n;
    return v;
  }
  std::string_view Rest() const { return bytes_.substr(pos_); }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

struct Counts {
  uint32_t isut, isstd, leap, time, type, chars;
};

// Consumes the 44-byte header: magic, version and 15 unused bytes, then six counts in file order.
// At least one type is required because lookups before the first transition read the first type;
// 256 is the limit because transitions index types with one byte.
bool ReadHeader(Reader& r, char& version, Counts& c) {
  if (!r.Has(44)) return false;
  const std::string_view rest = r.Rest();
  if (rest.substr(0, 4) != "TZif") return false;
  version = rest[4];
  r.Skip(20);
  c.isut = static_cast<uint32_t>(r.Big(4));
  c.isstd = static_cast<uint32_t>(r.Big(4));
  c.leap = static_cast<uint32_t>(r.Big(4));
  c.time = static_cast<uint32_t>(r.Big(4));
  c.type = static_cast<uint32_t>(r.Big(4));
  c.chars = static_cast<uint32_t>(r.Big(4));
  return c.type > 0 && c.type <= 256;
}

// Length of the data after a header: times are 4 bytes wide in the first block and 8 in the
// second, and a leap entry is one time plus a 4-byte correction.
size_t BlockSize(const Counts& c, size_t timeSize) {
  return c.time * timeSize + c.time + c.type * 6 + c.chars + c.leap * (timeSize + 4) + c.isstd +
         c.isut;
}

// Parses "[+-]hh[:mm[:ss]]".
bool ParseClock(std::string_view& s, int32_t& seconds) {
  int sign = 1;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    sign = s.front() == '-' ? -1 : 1;
    s.remove_prefix(1);
  }
  int32_t parts[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (s.empty() || s.front() != ':') break;
      s.remove_prefix(1);
    }
    // Taking at most three digits allows rule hours above 99 and keeps the result well inside
    // int32_t.
    size_t n = 0;
    int32_t v = 0;
    while (n < s.size() && n < 3 && s[n] >= '0' && s[n] <= '9') v = v * 10 + (s[n++] - '0');
    if (n == 0) return false;
    parts[i] = v;
    s.remove_prefix(n);
  }
  seconds = sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
  return true;
}

bool ParseName(std::string_view& s) {
  if (!s.empty() && s.front() == '<') {
    const size_t close = s.find('>');
    if (close == std::string_view::npos) return false;
    s.remove_prefix(close + 1);
    return true;
  }
  size_t n = 0;
  while (n < s.size() && ((s[n] >= 'A' && s[n] <= 'Z') || (s[n] >= 'a' && s[n] <= 'z'))) ++n;
  if (n < 3) return false;
  s.remove_prefix(n);
  return true;
}

bool ParseNumber(std::string_view& s, int& value) {
  size_t n = 0;
  value = 0;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') value = value * 10 + (s[n++] - '0');
  s.remove_prefix(n);
  return n > 0;
}

}  // namespace

// Consumes the text from the front. EST5EDT,M3.2.0,M11.1.0 gives -18000 for standard time, -14400
// for summer time by the default one hour, and changes at 02:00 on the second Sunday of March and
// the first of November.
bool TimeZone::ParsePosix(std::string_view s, Posix& out) {
  out = Posix();
  if (s.empty()) return false;
  int32_t offset = 0;
  if (!ParseName(s) || !ParseClock(s, offset)) return false;
  out.stdOffset = -offset;  // POSIX counts hours west of Greenwich
  out.valid = true;
  if (s.empty()) return true;
  if (!ParseName(s)) return false;
  out.hasDst = true;
  out.dstOffset = out.stdOffset + 3600;
  if (!s.empty() && s.front() != ',') {
    if (!ParseClock(s, offset)) return false;
    out.dstOffset = -offset;
  }
  // Consumes from the captured s, so the second call continues where the first stopped.
  auto parseRule = [&s](Rule& rule) {
    if (s.empty() || s.front() != ',') return false;
    s.remove_prefix(1);
    if (!s.empty() && s.front() == 'M') {
      s.remove_prefix(1);
      rule.kind = 'M';
      if (!ParseNumber(s, rule.month) || s.empty() || s.front() != '.') return false;
      s.remove_prefix(1);
      if (!ParseNumber(s, rule.week) || s.empty() || s.front() != '.') return false;
      s.remove_prefix(1);
      if (!ParseNumber(s, rule.weekday)) return false;
      if (rule.month < 1 || rule.month > 12 || rule.week < 1 || rule.week > 5 || rule.weekday > 6) {
        return false;
      }
    } else if (!s.empty() && s.front() == 'J') {
      s.remove_prefix(1);
      rule.kind = 'J';
      if (!ParseNumber(s, rule.day) || rule.day < 1 || rule.day > 365) return false;
    } else {
      rule.kind = 'N';
      if (!ParseNumber(s, rule.day) || rule.day > 365) return false;
    }
    rule.seconds = 7200;
    if (!s.empty() && s.front() == '/') {
      s.remove_prefix(1);
      if (!ParseClock(s, rule.seconds)) return false;
    }
    return true;
  };
  if (s.empty()) {
    // The rule POSIX assumes when a zone names summer time without one.
    out.start = Rule{'M', 3, 2, 0, 0, 7200};
    out.end = Rule{'M', 11, 1, 0, 0, 7200};
    return true;
  }
  return parseRule(out.start) && parseRule(out.end) && s.empty();
}

// UTC instant of a rule's change in one year, its clock time read with the offset in force before
// the change. For M3.2.0 in 2045, 1 March is a Wednesday, so day is 1 + 4 + 7 = 12, and 02:00 at
// -18000 becomes 07:00 UTC.
int64_t TimeZone::RuleUtc(const Rule& rule, int year, int32_t offsetBefore) {
  int64_t days = 0;
  if (rule.kind == 'M') {
    const int64_t first = UnixDays(year, rule.month, 1);
    // Week 5 means the last such weekday: in a 31-day month, a day of 35 steps back to 28.
    int day = 1 + (rule.weekday - Weekday(first) + 7) % 7 + (rule.week - 1) * 7;
    while (day > DaysInMonth(year, rule.month)) day -= 7;
    days = first + day - 1;
  } else if (rule.kind == 'J') {
    // Day 60 is 1 March in every year, so from there on leap years add one to step over 29
    // February.
    days = UnixDays(year, 1, 1) + rule.day - 1 + (IsLeap(year) && rule.day >= 60 ? 1 : 0);
  } else {
    days = UnixDays(year, 1, 1) + rule.day;
  }
  return days * 86400 + rule.seconds - offsetBefore;
}

int32_t TimeZone::PosixOffsetAt(const Posix& tz, int64_t unixSeconds) {
  if (!tz.hasDst) return tz.stdOffset;
  const int year = YearOf(unixSeconds + tz.stdOffset);
  const int64_t start = RuleUtc(tz.start, year, tz.stdOffset);
  const int64_t end = RuleUtc(tz.end, year, tz.dstOffset);
  // In southern zones start falls after end within the year, so summer time is everything outside
  // the stretch from end to start.
  const bool dst = start < end ? (unixSeconds >= start && unixSeconds < end)
                               : (unixSeconds < end || unixSeconds >= start);
  return dst ? tz.dstOffset : tz.stdOffset;
}

TimeZone TimeZone::FromTzif(std::string_view bytes, std::string name) {
  const auto fail = [&name](const char* why) {
    return Error("Fuso horário \"" + name + "\" inválido: " + why);
  };
  Reader r(bytes);
  char version = 0;
  Counts c{};
  if (!ReadHeader(r, version, c)) throw fail("cabeçalho TZif");
  // Version 1 files stop after the 32-bit block, while the reading below needs the second header.
  if (version < '2') throw fail("versão 1 não suportada");
  if (!r.Has(BlockSize(c, 4))) throw fail("arquivo truncado");
  r.Skip(BlockSize(c, 4));
  if (!ReadHeader(r, version, c)) throw fail("segundo cabeçalho");
  if (!r.Has(BlockSize(c, 8))) throw fail("arquivo truncado");

  TimeZone zone;
  zone.name_ = std::move(name);
  zone.transitions_.reserve(c.time);
  for (uint32_t i = 0; i < c.time; ++i) zone.transitions_.push_back(static_cast<int64_t>(r.Big(8)));
  for (uint32_t i = 0; i < c.time; ++i) {
    const auto type = static_cast<uint8_t>(r.Big(1));
    if (type >= c.type) throw fail("tipo de transição");
    zone.transitionTypes_.push_back(type);
  }
  for (uint32_t i = 0; i < c.type; ++i) {
    zone.typeOffsets_.push_back(static_cast<int32_t>(static_cast<uint32_t>(r.Big(4))));
    r.Skip(2);  // isdst and abbreviation index
  }
  // The binary search in OffsetSecondsAtUtc needs ascending order; equal times pass.
  if (!std::is_sorted(zone.transitions_.begin(), zone.transitions_.end())) throw fail("transições fora de ordem");
  r.Skip(c.chars + c.leap * 12 + c.isstd + c.isut);
  std::string_view footer = r.Rest();
  // The rule stands between two newlines. An empty one leaves footer_ invalid, so the last
  // transition's offset holds from then on.
  if (footer.size() >= 2 && footer.front() == '\n') {
    footer.remove_prefix(1);
    const size_t end = footer.find('\n');
    if (end != std::string_view::npos) ParsePosix(footer.substr(0, end), zone.footer_);
  }
  return zone;
}

TimeZone TimeZone::Load(std::string_view name) {
  const std::string zoneName(name);
  const bool plain =
      !name.empty() && name.front() != '/' && name.find("..") == std::string_view::npos &&
      std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
               ch == '/' || ch == '_' || ch == '-' || ch == '+';
      });
  if (!plain) throw Error("Nome de fuso horário inválido: \"" + zoneName + "\"");
  const char* dir = std::getenv("TZDIR");
  const std::string base = (dir != nullptr && *dir != '\0') ? dir : "/usr/share/zoneinfo";
  std::string bytes;
  try {
    bytes = ReadWholeFile(base + "/" + zoneName);
  } catch (const FileError&) {
    throw Error("Fuso horário \"" + zoneName + "\" não encontrado");
  }
  return FromTzif(bytes, zoneName);
}

// The lock is held during the load, so threads asking for the same new zone load it once. A failed
// Load throws before anything is inserted, and a later call tries again. Entries are never
// removed, so the reference outlives the call.
const TimeZone& TimeZone::Get(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<const TimeZone>, std::less<>> zones;
  std::lock_guard lock(mutex);
  auto it = zones.find(name);
  if (it == zones.end()) {
    it = zones.emplace(std::string(name), std::make_unique<const TimeZone>(Load(name))).first;
  }
  return *it->second;
}

int32_t TimeZone::OffsetSecondsAtUtc(int64_t unixSeconds) const {
  if (transitions_.empty() || unixSeconds < transitions_.front()) {
    if (transitions_.empty() && footer_.valid) return PosixOffsetAt(footer_, unixSeconds);
    return typeOffsets_.front();
  }
  if (unixSeconds >= transitions_.back() && footer_.valid) return PosixOffsetAt(footer_, unixSeconds);
  const auto it = std::upper_bound(transitions_.begin(), transitions_.end(), unixSeconds);
  // upper_bound finds the first transition after the instant, so the one before it is in force;
  // the front check above keeps the index from going below zero.
  const size_t index = static_cast<size_t>(it - transitions_.begin()) - 1;
  return typeOffsets_[transitionTypes_[index]];
}

int TimeZone::OffsetMinutesAtUtc(int64_t unixSeconds) const {
  // Truncates toward zero: -11188 seconds, or -03:06:28, gives -186.
  return OffsetSecondsAtUtc(unixSeconds) / 60;
}

int TimeZone::OffsetMinutesAtLocal(TDateTime local) const {
  const int64_t wall = ToUnixSeconds(local);
  // Offsets change at most a few hours and never twice within a day, so the
  // offsets a day before and after are the only candidates.
  const int32_t before = OffsetSecondsAtUtc(wall - 86400);
  const int32_t after = OffsetSecondsAtUtc(wall + 86400);
  // An offset is accepted only if converting the wall time with it lands on an instant where that
  // offset holds. Trying the earlier one first picks the first of two occurrences; when neither
  // fits, the time was skipped.
  if (OffsetSecondsAtUtc(wall - before) == before) return before / 60;
  if (OffsetSecondsAtUtc(wall - after) == after) return after / 60;
  return before / 60;
}

TDateTime TimeZone::LocalFromUtc(int64_t unixSeconds) const {
  return FromUnixSeconds(unixSeconds + OffsetSecondsAtUtc(unixSeconds));
}

std::string FormatUtcOffset(int minutes) {
  const char sign = minutes < 0 ? '-' : '+';
  const int total = minutes < 0 ? -minutes : minutes;
  char text[8];
  // The sign is printed apart from the hours, so -30 keeps its minus as -00:30; % 100 holds the
  // hours to two digits.
  std::snprintf(text, sizeof text, "%c%02d:%02d", sign, (total / 60) % 100, total % 60);
  return text;
}

}  // namespace platform
