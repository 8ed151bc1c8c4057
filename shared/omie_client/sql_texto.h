// Fixed pieces of the statements the Omie client builds: the settings' join
// and the server's "now" and "today" expressions.
#pragma once

namespace shared::omie {

// The company's Omie settings with the company's own, as every read of them joins them.
inline constexpr const char* kJuncaoConfOmie =
    "CONF_OMIE INNER JOIN CONF_SISTEMA ON (CSIS_ID = COOM_CSIS_ID AND CSIS_EMPR_ID = COOM_CSIS_EMPR_ID)";
inline constexpr const char* kAgora = "(SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE)";
// Day, month and year joined by points: a date the server reads day first.
inline constexpr const char* kHoje =
    "EXTRACT(DAY FROM (SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE))||'.'||EXTRACT(MONTH FROM (SELECT "
    "CURRENT_TIMESTAMP FROM RDB$DATABASE))||'.'||EXTRACT(YEAR FROM (SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE))";

}  // namespace shared::omie
