// Display formats as the shops' forms and printouts write them: a field's
// value shown through a numeric pattern ("#,##0.00", ",0.00", "0.000",
// ",0; ,0": '#', '0', ',' grouping and '.' decimals, an optional second
// section for negatives, text around the digits kept as written: "R$ ,0.00",
// ",0.00%", quoted parts without their quotes) with the Brazilian separators,
// or through a date pattern ("dd/mm/yyyy", "dd/mm/yyyy hh:nn").
#pragma once

#include <string>
#include <string_view>

#include "platform/db/value.h"

namespace platform::db {

// `value` as shown with `format`: empty for null; without a format, or with
// one that does not suit the value, the value's own display text
// (FormatValue).
std::string FormatDisplay(const Value& value, std::string_view format);

}  // namespace platform::db
