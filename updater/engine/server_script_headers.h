// The script headers the table-data comparer writes before its rows for the
// servers other than InterBase/Firebird (the schema comparer's are
// TDBComparer::AddServerScriptHeader). dbupgrader compares Firebird databases
// only, so these are reached by callers that name another server type.
#pragma once

#include <string>
#include <vector>

#include "updater/comparer/dbc_types.h"
#include "updater/comparer/options.h"

namespace updater::engine {

// One header item: a comment (added as the executor's comment) or a
// statement with its type, object name, operation and object kind.
struct THeaderLine {
  std::string Text;
  comparer::TStatType Type = comparer::stStatement;
  std::string ObjName;
  bool Comment = false;
  comparer::TDbOperation Operation = comparer::odbUnknown;
  comparer::TDbObject Kind = comparer::dboUnknown;

  bool operator==(const THeaderLine&) const = default;
};

// The data script's header lines of MySQL and MS SQL (before the BLOB-file
// line, which every type shares); nothing for other types.
std::vector<THeaderLine> DataScriptHeader(comparer::TDatabaseType type, const comparer::TScriptOptions& script,
                                          const comparer::TMySQLServerOptions& mysql,
                                          const comparer::TConnectionOptions& connection);

}  // namespace updater::engine
