/*
 * Finds field expressions in a label's text and replaces them by formatted values, or lists the
 * fields they read. ExpandFields and FieldsIn both scan left to right and hand each '[' to
 * ReadExpression, which alone decides what counts as an expression, so the two agree on it.
 */
#include "packages/labels/report/label_text.h"

#include <cctype>
#include <optional>
#include <stdexcept>

#include "platform/db/display_format.h"

namespace packages::labels {

namespace {

using platform::db::Value;

struct Expression {
  size_t length = 0;  // of the whole expression, brackets included
  std::string field;  // upper case
};

// Reads an expression at the start of `text`: [frxDataSet."NAME"] (the
// quotes may be left out); nullopt when it is none.
bool ReadExpression(std::string_view text, Expression& out) {
  if (text.empty() || text[0] != '[') return false;
  size_t pos = 1;
  if (text.substr(pos, kReportDataSetName.size()) != kReportDataSetName) return false;
  pos += kReportDataSetName.size();
  if (pos >= text.size() || text[pos] != '.') return false;
  ++pos;
  const bool quoted = pos < text.size() && text[pos] == '"';
  if (quoted) ++pos;
  std::string name;
  // The casts matter: isalnum and toupper are undefined for negative char values, which UTF-8
  // bytes can be.
  while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) {
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos])));
    ++pos;
  }
  if (name.empty()) return false;
  if (quoted) {
    if (pos >= text.size() || text[pos] != '"') return false;
    ++pos;
  }
  if (pos >= text.size() || text[pos] != ']') return false;
  // `out` is written only after the whole expression has matched.
  out.length = pos + 1;
  out.field = std::move(name);
  return true;
}

}  // namespace

std::string FormatField(const Value& value, std::string_view format) {
  return platform::db::FormatDisplay(value, format);
}

std::string ExpandFields(std::string_view text, const FieldLookup& lookup, std::string_view format) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    Expression e;
    if (text[pos] == '[' && ReadExpression(text.substr(pos), e)) {
      // Calling an empty std::function would throw, so it counts as finding no field. The
      // expression is skipped either way.
      if (const Value* v = lookup ? lookup(e.field) : nullptr) out += FormatField(*v, format);
      pos += e.length;
    } else {
      // Only one byte is copied, so an expression right after a stray '[' is still found.
      out += text[pos++];
    }
  }
  return out;
}

// A field read twice is listed twice.
std::vector<std::string> FieldsIn(std::string_view text) {
  std::vector<std::string> fields;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    Expression e;
    if (text[pos] == '[' && ReadExpression(text.substr(pos), e)) {
      fields.push_back(e.field);
      // One less than the length, because the loop's ++pos adds the last step.
      pos += e.length - 1;
    }
  }
  return fields;
}

std::string FieldExpression(std::string_view field) {
  return "[" + std::string(kReportDataSetName) + ".\"" + std::string(field) + "\"]";
}

}  // namespace packages::labels
