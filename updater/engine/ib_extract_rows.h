// Internal to the extraction's files: reading a system-table row and
// binding a name to a query, as every stage does. Not for callers.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ascii_text.h"
#include "updater/comparer/dbc_connection.h"
#include "updater/comparer/fld_data.h"
#include "updater/engine/ib_db_extract.h"

namespace updater::engine::extract_rows {

using Lines = std::vector<std::string>;

inline std::string Trimmed(std::string_view text) { return std::string(platform::TrimControls(text)); }

// Field access on the current row; a missing column raises, as the stages
// expect (a query error ends the extraction).
inline bool IsNull(comparer::TDBCQuery& q, const std::string& name) { return q.FieldByName(name).IsNull(); }
inline std::string Raw(comparer::TDBCQuery& q, const std::string& name) {
  const auto& value = q.FieldByName(name).Value;
  if (value.IsNull()) return {};
  if (value.GetKind() == platform::db::Value::Kind::kText) return value.AsText();
  if (value.GetKind() == platform::db::Value::Kind::kBinary) return value.AsBinary().bytes;
  if (value.GetKind() == platform::db::Value::Kind::kInteger) return std::to_string(value.AsInteger());
  return q.FieldByName(name).AsString();
}
// An object's description with CR LF line breaks, as the script executor
// writes it back: read either way, the same text compares equal.
inline std::string Description(comparer::TDBCQuery& q) { return CrLfLineBreaks(Raw(q, "RDB$DESCRIPTION")); }
inline std::string Str(comparer::TDBCQuery& q, const std::string& name) { return Trimmed(Raw(q, name)); }
inline int64_t Int(comparer::TDBCQuery& q, const std::string& name) {
  const auto& value = q.FieldByName(name).Value;
  if (value.IsNull()) return 0;
  switch (value.GetKind()) {
    case platform::db::Value::Kind::kInteger: return value.AsInteger();
    case platform::db::Value::Kind::kDouble: return static_cast<int64_t>(value.AsDouble());
    default: {
      try {
        return std::stoll(Trimmed(q.FieldByName(name).AsString()));
      } catch (const std::exception&) {
        return 0;
      }
    }
  }
}

inline void BindText(comparer::TDBCQuery& q, const std::string& param, const std::string& value) {
  q.ParamByName(param).Value = platform::db::Value(value);
}

inline bool IsCharType(uint8_t type) {
  return type == comparer::kDtChar || type == comparer::kDtVarChar || type == comparer::kDtCString;
}

}  // namespace updater::engine::extract_rows
