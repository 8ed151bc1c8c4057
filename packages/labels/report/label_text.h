// What a label's text items show: field expressions [frxDataSet."FIELD"]
// replaced by the current row's values, each shown through the item's
// format with the Brazilian separators ("#,##0.00" gives "1.234,50",
// "dd/mm/yyyy" a date). Pure functions; any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"

namespace packages::labels {

// The value of a field of the current row by (upper-case) name, or null when
// the row has no such field.
using FieldLookup = std::function<const platform::db::Value*(const std::string& field)>;

// The data-set name every template reads its fields under, whichever data set
// is attached.
inline constexpr std::string_view kReportDataSetName = "frxDataSet";

// `text` with every field expression replaced. A field the row lacks shows
// nothing; text that is not a complete expression is kept as it stands.
std::string ExpandFields(std::string_view text, const FieldLookup& lookup, std::string_view format);

// The field names (upper case) the expressions of `text` read, in order.
std::vector<std::string> FieldsIn(std::string_view text);

// The expression that reads `field`: [frxDataSet."FIELD"].
std::string FieldExpression(std::string_view field);

// One value as shown with `format`: empty for null; numbers through a numeric
// pattern of '#', '0', ',' (grouping) and '.' (decimals); date-times through a
// date pattern ("dd/mm/yyyy hh:nn"); without a format, or with one that does
// not suit the value, the value's own display text.
std::string FormatField(const platform::db::Value& value, std::string_view format);

}  // namespace packages::labels
