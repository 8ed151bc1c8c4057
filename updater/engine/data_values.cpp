/*
 * Turns single row values into SQL literal text and compares two values of the same field.
 * Floating values are written in fifteen digits and read back at once, and a longer form is chosen
 * only when the short one does not name the same double. Dates are rounded to ticks of a
 * ten-thousandth of a second, both for writing values from day zero on and for comparing, so noise
 * below a tick does not show. CompareFieldValues picks its rule by field category and hands keys
 * and BLOBs to their own comparisons. No function keeps state between calls.
 */
#include "updater/engine/data_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/ascii_text.h"
#include "platform/core/date_time.h"
#include "platform/core/win1252.h"

namespace updater::engine {

using platform::db::Value;
using namespace comparer;

namespace {

// 24 * 60 * 60 seconds of 10000 ticks each.
constexpr int64_t kTicksPerDay = 864000000;  // ten-thousandths of a second

int Sign(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
// A NaN is neither below nor above zero and gives 0.
int Sign(double v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

bool IsStringType(TFieldType t) { return t == ftString || t == ftFixedChar || t == ftWideString; }

std::string TwoDigits(int v) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", v);
  return buffer;
}

// The scientific form of `digits` (as std::to_chars writes it, e.g.
// "-1.875e+01") as the literal: a leading blank for positive values, no
// "+" and no leading zeros in the exponent, no trailing zeros in the
// mantissa, no "E" for exponent zero.
std::string CleanScientific(std::string_view digits) {
  std::string out;
  size_t i = 0;
  if (!digits.empty() && digits[0] == '-') {
    out += '-';
    i = 1;
  } else {
    out += ' ';
  }
  size_t e = digits.find('e');
  std::string mantissa(digits.substr(i, e == std::string_view::npos ? std::string_view::npos : e - i));
  // Zeros go only behind a point, and the point itself stays: "5.00000000000000e-01" ends as "
  // 5.E-1".
  if (mantissa.find('.') != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
  }
  out += mantissa;
  if (e == std::string_view::npos) return out;
  std::string_view exponent = digits.substr(e + 1);
  bool negative = false;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    negative = exponent[0] == '-';
    exponent.remove_prefix(1);
  }
  while (!exponent.empty() && exponent[0] == '0') exponent.remove_prefix(1);
  // An exponent of zeros only is empty by now, so "1.5e+00" becomes " 1.5".
  if (exponent.empty()) return out;
  out += 'E';
  if (negative) out += '-';
  out += exponent;
  return out;
}

// The number a literal names; false when it is no number or lies beyond
// the range of a double (which the engine refuses too).
bool ReadNumber(const std::string& text, double& back) {
  // std::from_chars does not skip blanks, and CleanScientific puts one before each value without a
  // minus sign.
  std::string_view s(text);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  std::string plain;
  for (char c : s) plain += c == 'E' ? 'e' : c;
  back = 0;
  auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), back);
  // The whole text has to be used up, so a number followed by anything else is refused as well.
  return ec == std::errc() && ptr == plain.data() + plain.size();
}

bool ReadsBackExactly(const std::string& text, double value) {
  double back = 0;
  return ReadNumber(text, back) && back == value;
}

double ReadBack(const std::string& text) {
  double back = 0;
  ReadNumber(text, back);
  return back;
}

// Fifteen significant digits in the cleaned scientific form.
std::string Scientific15(double value) {
  char buffer[64];
  // Fourteen places behind the point and the one digit before it make fifteen.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  return CleanScientific(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

// The fewest digits that name exactly this double.
std::string ShortestScientific(double value) {
  char buffer[64];
  // Without a precision std::to_chars writes the shortest text that reads back to the same double.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return CleanScientific(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

}  // namespace

TFieldType FieldTypeOf(const platform::ibx::TFieldDef& def) {
  using K = Value::Kind;
  switch (def.Type.kind) {
    case K::kText: return def.Blob ? ftMemo : ftString;
    case K::kBinary: return def.Blob ? ftBlob : ftBytes;
    // Integer columns of every width arrive as ftLargeint; only the boolean flag sets some apart.
    case K::kInteger: return def.Type.boolean ? ftBoolean : ftLargeint;
    case K::kDecimal: return ftBCD;
    case K::kDouble: return ftFloat;
    case K::kTimestamp:
      if (def.Type.dateOnly) return ftDate;
      if (def.Type.timeOnly) return ftTime;
      return ftTimeStamp;
    default: return ftUnknown;
  }
}

bool IsBlobType(TFieldType type) {
  return type == ftBlob || type == ftMemo || type == ftGraphic || type == ftFmtMemo || type == ftOraClob;
}

std::string BooleanLiteral(bool flag) { return flag ? "-1" : "0"; }

std::string FloatLiteral(double value, const std::string& floatFormat, bool localSQL) {
  // NaN and the infinities have no literal here.
  if (!std::isfinite(value)) return "Null";
  if (!floatFormat.empty()) {
    size_t point = floatFormat.find('.');
    // For "0.00" the size is 4 and the point is at 1, which leaves 4 - 1 - 1 = 2 places.
    int places = point == std::string::npos ? 0 : static_cast<int>(floatFormat.size() - point - 1);
    // One "#" behind the point makes all trailing zeros optional: with "#.##", 2.5 is first "2.50"
    // and then "2.5", and 2 ends as "2".
    bool optional = point != std::string::npos && floatFormat.find('#', point) != std::string::npos;
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // The test for a point protects the zeros of whole numbers, so 100 without places does not
    // shrink to "1".
    if (optional && text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    return text;
  }
  // The lower bound keeps the cast to int64_t within range. The bounds are not symmetric:
  // -3000000000 is written in digits, while 3000000000 goes on to the scientific form " 3.E9".
  if (value == std::trunc(value) && value < 2147483647.0 && value > -9.2233720368547758e18) {
    return std::to_string(static_cast<int64_t>(value));
  }
  if (localSQL) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 11);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    // Eleven places are kept only if nothing is lost: 0.1 gives "0.1", but 1e-12 would shrink to
    // "0" and so falls through to the scientific form.
    if (ReadsBackExactly(text, value)) return text;
  }
  std::string cleaned = Scientific15(value);
  if (ReadsBackExactly(cleaned, value)) return cleaned;
  // Fifteen digits do not carry this value, and the engine does not read
  // longer numbers exactly: the literal becomes the sum of the fifteen-digit
  // value and the (exact) rest, which the engine adds with one rounding to
  // exactly this double.
  double head = 0;
  // Rounding the largest double to fifteen digits gives 1.79769313486232E308, which is beyond the
  // range, so there is no head to build a sum on.
  if (!ReadNumber(cleaned, head)) return ShortestScientific(value);
  double rest = value - head;
  std::string tail = Scientific15(std::fabs(rest));
  // Repeats the addition in doubles. If fifteen digits of the rest do not lead back to `value`,
  // the rest is written with its shortest exact digits instead.
  if (head + (rest < 0 ? -ReadBack(tail) : ReadBack(tail)) != value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(rest), std::chars_format::scientific);
    tail = CleanScientific(std::string_view(buffer, static_cast<size_t>(end - buffer)));
  }
  // 0.1 + 0.2 has the head " 3.E-1" and gives "( 3.E-1 + 5.55111512312578E-17)". The tail is
  // written from the absolute value, so the sign of the rest has to be set here, and the
  // parentheses keep the sum one operand.
  return "(" + cleaned + (rest < 0 ? " -" : " +") + tail + ")";
}

// Rounds to the nearest tick and does not cut off: 0.5 is 432000000, and so is a value a tiny
// fraction below it.
int64_t DateTimeTicks(platform::TDateTime value) { return std::llround(value * static_cast<double>(kTicksPerDay)); }

std::string FormatDateLiteral(platform::TDateTime value, DateLiteralKind kind, bool isoDates) {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, tenths = 0;
  if (value >= 0) {
    // Day and time are both taken from the rounded ticks. A time that rounds up to midnight
    // therefore moves to the next day and cannot appear as 24:00:00.
    int64_t ticks = DateTimeTicks(value);
    int64_t days = ticks / kTicksPerDay;
    int64_t ofDay = ticks % kTicksPerDay;
    platform::DateTimeParts p = platform::DecodeDateTime(static_cast<double>(days));
    year = p.year;
    month = p.month;
    day = p.day;
    // An hour has 36000000 ticks, a minute 600000 and a second 10000: noon, 432000000, gives 12.
    hour = static_cast<int>(ofDay / 36000000);
    minute = static_cast<int>(ofDay / 600000 % 60);
    second = static_cast<int>(ofDay / 10000 % 60);
    tenths = static_cast<int>(ofDay % 10000);
  } else {
    // Days before 1899-12-30 are split by the platform decoder, which yields milliseconds; times
    // ten they fit the ten-thousandths used below.
    platform::DateTimeParts p = platform::DecodeDateTime(value);
    year = p.year;
    month = p.month;
    day = p.day;
    hour = p.hour;
    minute = p.minute;
    second = p.second;
    tenths = p.millisecond * 10;
  }
  char yearText[16];
  std::snprintf(yearText, sizeof yearText, "%04d", year);
  std::string date = isoDates ? std::string(yearText) + "-" + TwoDigits(month) + "-" + TwoDigits(day)
                              : TwoDigits(day) + "." + TwoDigits(month) + "." + yearText;
  std::string time = TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
  if (tenths != 0) {
    char fraction[8];
    // The leading zeros count: 500 is "0500" and becomes ".05". Since `tenths` is not zero, the
    // loop that drops zeros stops at a digit.
    std::snprintf(fraction, sizeof fraction, "%04d", tenths);
    std::string f = fraction;
    while (f.back() == '0') f.pop_back();
    time += "." + f;
  }
  switch (kind) {
    case DateLiteralKind::kDate: return date;
    case DateLiteralKind::kTime: return time;
    default: return date + " " + time;
  }
}

std::string FormatDatePattern(std::string_view pattern, platform::TDateTime value) {
  std::string merged(pattern);
  char quote = 0;
  for (char& c : merged) {
    if (quote != 0) {
      // Only the quote character that opened the text closes it, so an apostrophe between double
      // quotes does not end the protected part.
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '/') {
      c = '.';
    }
  }
  return platform::FormatDateTime(merged, value);
}

std::string BlobReference(uint64_t offset, uint64_t length) {
  char buffer[48];
  // Eight digits are the least and not the limit: 255 and 16 give ":h000000FF_00000010", larger
  // values grow to 16 digits each, and the buffer holds both.
  std::snprintf(buffer, sizeof buffer, ":h%08llX_%08llX", static_cast<unsigned long long>(offset),
                static_cast<unsigned long long>(length));
  return buffer;
}

std::string BlobLiteral(TDatabaseType type, uint64_t offset, uint64_t length) {
  const bool noEmptyBlob = type == dbSybaseASA || type == dbMSSQL || type == dbSybaseASE || type == dbParadox;
  if (length == 0 && noEmptyBlob) return "Null";
  return BlobReference(offset, length);
}

std::string_view WithoutPadding(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

int CompareKeyTexts(std::string_view a, std::string_view b) {
  // Going back to WIN1252 matters for the order: accented letters are one byte there and several
  // in UTF-8.
  std::string x = platform::Utf8ToWin1252(a);
  std::string y = platform::Utf8ToWin1252(b);
  while (!x.empty() && x.back() == ' ') x.pop_back();
  while (!y.empty() && y.back() == ' ') y.pop_back();
  // memcmp takes bytes as unsigned, so accented letters sort after ASCII. Only when the shared
  // part is equal does length decide, with the shorter text first.
  int c = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
  if (c != 0) return c < 0 ? -1 : 1;
  return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

std::string BlobBytes(const DataField& field, bool convertsText) {
  // A null field yields no bytes, which makes it equal to an empty BLOB in CompareBlobValues.
  if (field.IsNull()) return {};
  const Value& v = *field.Value;
  if (v.GetKind() == Value::Kind::kBinary) return v.AsBinary().bytes;
  if (v.GetKind() == Value::Kind::kText) return convertsText ? platform::Utf8ToWin1252(v.AsText()) : v.AsText();
  return platform::db::FormatValue(v);
}

int CompareBlobValues(const DataField& m, const DataField& t) {
  std::string a = BlobBytes(m, false);
  std::string b = BlobBytes(t, false);
  if (a.size() > b.size()) return 1;
  if (a.size() < b.size()) return -1;
  // "AB" against "AC" gives 1 in either order, so the result tells equal from different but cannot
  // sort BLOBs.
  return a == b ? 0 : 1;
}

namespace {

double NumberOf(const Value& v) {
  switch (v.GetKind()) {
    case Value::Kind::kInteger: return static_cast<double>(v.AsInteger());
    case Value::Kind::kDecimal: return v.AsDecimal().ToDouble();
    case Value::Kind::kDouble: return v.AsDouble();
    case Value::Kind::kTimestamp: return v.AsTimestamp().value;
    // Text, binary and null values count as 0.
    default: return 0;
  }
}

}  // namespace

int CompareFieldValues(const DataField& m, const DataField& t, const CompareRules& rules) {
  switch (rules.DatabaseType) {
    case dbSybaseASA:
    case dbMSSQL:
    case dbSybaseASE:
    case dbParadox:
      // This must come before the null checks below, which would report a null and an empty BLOB
      // as different.
      if (IsBlobType(m.Type)) return CompareBlobValues(m, t);
      break;
    default: break;
  }
  bool mNull = m.IsNull();
  bool tNull = t.IsNull();
  if (mNull && tNull) return 0;
  if (mNull) return 1;
  if (tNull) return -1;
  if (m.Type != t.Type) return 0;
  // Neither pointer can be null from here on, since IsNull covers a missing value as well.
  const Value& a = *m.Value;
  const Value& b = *t.Value;
  if (IsStringType(m.Type)) {
    std::string x = platform::db::FormatValue(a);
    std::string y = platform::db::FormatValue(b);
    // Keys ignore TrimCharFields, because CompareKeyTexts drops the blanks at the right end
    // itself.
    if (rules.AsKey) return CompareKeyTexts(x, y);
    if (rules.TrimCharFields) {
      x = std::string(WithoutPadding(x));
      y = std::string(WithoutPadding(y));
    }
    int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  switch (m.Type) {
    case ftGuid: {
      int c = platform::db::FormatValue(a).compare(platform::db::FormatValue(b));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftBoolean:
      // Integers are compared as they are: a double cannot tell 9007199254740993 from
      // 9007199254740992, and a difference could overflow.
      if (a.GetKind() == Value::Kind::kInteger && b.GetKind() == Value::Kind::kInteger) {
        int64_t x = a.AsInteger();
        int64_t y = b.AsInteger();
        return x < y ? -1 : (x > y ? 1 : 0);
      }
      return Sign(NumberOf(a) - NumberOf(b));
    case ftBCD:
    case ftFMTBcd:
      // Two decimals are compared by their own operator, without the rounding of a conversion to
      // double; mixed kinds take the way through NumberOf.
      if (a.GetKind() == Value::Kind::kDecimal && b.GetKind() == Value::Kind::kDecimal)
        return a.AsDecimal() < b.AsDecimal() ? -1 : (b.AsDecimal() < a.AsDecimal() ? 1 : 0);
      return Sign(NumberOf(a) - NumberOf(b));
    case ftFloat:
    case ftCurrency: {
      double x = NumberOf(a);
      double y = NumberOf(b);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      // Times that round to the same tick are equal, even when their doubles differ in the last
      // bits.
      return Sign(DateTimeTicks(NumberOf(a)) - DateTimeTicks(NumberOf(b)));
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftOraClob:
      return CompareBlobValues(m, t);
    case ftBytes: {
      int c = platform::db::FormatValue(a).compare(platform::db::FormatValue(b));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // ftUnknown and ftAutoInc have no rule of their own and end here as equal.
    default: return 0;
  }
}

}  // namespace updater::engine
