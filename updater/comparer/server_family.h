// The database servers the comparer writes for besides InterBase/Firebird.
// Each object kind keeps their forms in a file of its own beside the
// Firebird one (<kind>_servers.cpp); any type not listed here takes the
// Firebird road, so that road never changes when another server's form does.
#pragma once

#include <string>
#include <vector>

#include "updater/comparer/dbc_types.h"

namespace updater::comparer {

inline bool IsOtherServer(TDatabaseType type) {
  switch (type) {
    case dbSybaseASA:
    case dbMySQL:
    case dbOracle:
    case dbMSSQL:
    case dbPostgreSQL:
    case dbDB2:
    case dbSybaseASE: return true;
    default: return false;
  }
}

// The items joined by the separator.
inline std::string JoinTexts(const std::vector<std::string>& items, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) text += (i > 0 ? separator : std::string()) + items[i];
  return text;
}

// "owner." when there is an owner, else nothing.
inline std::string OwnerPrefix(const std::string& quotedOwner) {
  return quotedOwner.empty() ? std::string() : quotedOwner + ".";
}

}  // namespace updater::comparer
