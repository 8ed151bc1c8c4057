// Row values of the table-data comparer: the category of each selected
// field, its SQL literal, the BLOB file references, and the three-way
// comparison of two values. Literals never depend on the process locale
// (numbers through std::to_chars, dates through our own formatter), so a
// program running under pt_BR writes the same script as one under C.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/value.h"
#include "platform/ibx/ib_query.h"
#include "updater/comparer/options.h"

namespace updater::engine {

// Field categories of the data-access layer, as the literal and comparison
// rules name them.
enum TFieldType {
  ftUnknown, ftString, ftFixedChar, ftWideString, ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint, ftBoolean,
  ftFloat, ftCurrency, ftBCD, ftFMTBcd, ftDate, ftTime, ftDateTime, ftTimeStamp, ftGuid, ftBlob, ftMemo, ftGraphic,
  ftFmtMemo, ftOraClob, ftBytes
};

// The category a Firebird column arrives as.
TFieldType FieldTypeOf(const platform::ibx::TFieldDef& def);
bool IsBlobType(TFieldType type);

// One field of the current row: its name, category and value.
struct DataField {
  std::string Name;
  TFieldType Type = ftUnknown;
  const platform::db::Value* Value = nullptr;

  bool IsNull() const { return Value == nullptr || Value->IsNull(); }
};

// "0" for false, "-1" for true.
std::string BooleanLiteral(bool flag);

// The literal of a floating value: `floatFormat` when set ("0.00", "#.##":
// the count of places after the point), a whole value below 2147483647 as
// integer digits, with `localSQL` at most eleven places, else the
// scientific form (a leading blank for positive values) of fifteen digits,
// or the sum of two such numbers when fifteen digits do not carry the
// value; the fewest digits that name the value where fifteen digits round
// past the largest double.
std::string FloatLiteral(double value, const std::string& floatFormat = {}, bool localSQL = false);

// A date and time as Firebird reads it: "dd.mm.yyyy", "dd.mm.yyyy
// hh:mm:ss" or "hh:mm:ss" (ISO "yyyy-mm-dd" for `isoDates`), with the
// fraction of the second (ten-thousandths, trailing zeros dropped) when the
// value has one. Unquoted.
enum class DateLiteralKind { kDate, kTime, kDateTime };
std::string FormatDateLiteral(platform::TDateTime value, DateLiteralKind kind, bool isoDates = false);

// `value` by a date or time pattern of the script options, every "/" outside
// quoted text written as ".": the date separator of the merge, which the
// engine reads day first (a "/" date is read month first, or refused).
std::string FormatDatePattern(std::string_view pattern, platform::TDateTime value);

// A TDateTime in the engine's ticks (ten-thousandths of a second), so that
// two values read from the same stored value compare equal.
int64_t DateTimeTicks(platform::TDateTime value);

// ":h" + offset + "_" + length, both upper-case hexadecimal of at least 8
// digits.
std::string BlobReference(uint64_t offset, uint64_t length);
// The literal of a BLOB value written into the BLOB file at `offset`: its
// reference, or "Null" for an empty value where the database type stores
// no empty BLOB (Sybase ASA, MS SQL, Sybase ASE, Paradox).
std::string BlobLiteral(comparer::TDatabaseType type, uint64_t offset, uint64_t length);

// Text compared the way the database orders it: WIN1252 bytes, blanks at
// the right end ignored (Firebird pads the shorter text with blanks).
int CompareKeyTexts(std::string_view a, std::string_view b);

// A text without the blanks that pad it at the right end: what TrimCharFields
// takes off. Blanks that start a text and control characters (a line break
// at its end) are its data.
std::string_view WithoutPadding(std::string_view text);

struct CompareRules {
  bool TrimCharFields = false;
  // Keys compare the way the database orders rows (see CompareKeyTexts).
  bool AsKey = false;
  // The database type of the compare: Sybase ASA, MS SQL, Sybase ASE and
  // Paradox compare a BLOB by its bytes before anything else, so a null BLOB
  // equals an empty one there.
  comparer::TDatabaseType DatabaseType = comparer::dbAbstract;
};

// Sign of M - T by the field category rules: a BLOB of the servers named
// above by its bytes; then both null 0, only M null 1, only T null -1,
// different categories 0.
int CompareFieldValues(const DataField& m, const DataField& t, const CompareRules& rules);
// Longer value first; equal lengths with different bytes give 1.
int CompareBlobValues(const DataField& m, const DataField& t);

// The bytes of a BLOB value as the database stores them (text BLOBs back to
// WIN1252 when the attachment converts text).
std::string BlobBytes(const DataField& field, bool convertsText);

}  // namespace updater::engine
