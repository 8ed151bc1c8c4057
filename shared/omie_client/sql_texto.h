// Fixed pieces of the statements the Omie pulls build: the server's "now"
// and "today" expressions.
#pragma once

namespace shared::omie {

inline constexpr const char* kAgora = "(SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE)";
// Day, month and year joined by points: a date the server reads day first.
inline constexpr const char* kHoje =
    "EXTRACT(DAY FROM (SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE))||'.'||EXTRACT(MONTH FROM (SELECT "
    "CURRENT_TIMESTAMP FROM RDB$DATABASE))||'.'||EXTRACT(YEAR FROM (SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE))";

}  // namespace shared::omie
