// InterBase/Firebird keywords per server version, and which names must be
// written between double quotes under SQL dialect 3. Constant tables built
// once; the functions are safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "updater/comparer/dbc_types.h"

namespace updater::comparer {

inline constexpr int kIdentifierToken = 1;

// The keyword's token code when `word` (already upper-cased) is in the
// keyword table and reserved under `version`; kIdentifierToken otherwise.
int ReservedWordToken(std::string_view word, TIBSQLServerVersionType version);

// True when `name` must be quoted under dialect 3: not empty and either not
// a plain upper-case identifier (A-Z first, then A-Z, 0-9, "$", "_"), or a
// reserved word of the version, or in the version's list of further words.
bool NeedsQuotedIdentifier(std::string_view name, TIBSQLServerVersionType version);

// True when `name`, upper-cased, is a reserved word of Sybase ASA, MySQL,
// Oracle or DB2 (false for every other type).
bool IsServerReservedWord(TDatabaseType type, std::string_view name);

struct ReservedWord {
  std::string_view word;
  int code;
};
// The keyword table in its order (196 entries, four words twice).
const std::vector<ReservedWord>& KeywordTable();

}  // namespace updater::comparer
