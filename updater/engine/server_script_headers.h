// The script headers of the servers other than InterBase/Firebird: those
// the schema comparer writes before its steps and those the table-data
// comparer writes before its rows. dbupgrader compares Firebird databases
// only, so these are reached by callers that name another server type.
#pragma once

#include <array>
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

// What a Sybase ASE header tells of the target database, and the states of
// the server's 15 database options on both sides (numbered as
// AseDatabaseOptionName numbers them).
struct TAseHeaderInfo {
  std::string Title;
  std::string Database;
  std::string Size;
  std::string Owner;
  std::string Created;
  std::string Options;
  std::array<bool, 15> MasterStates{};
  std::array<bool, 15> TargetStates{};
};

// The target's side of a schema compare of another server type.
struct TSchemaHeaderInput {
  comparer::TConnectionOptions Connection;
  comparer::TMySQLServerOptions MySQL;
  comparer::TMSSQLServerOptions MSSQL;
  comparer::TASEServerOptions ASE;
  bool MasterRecursiveTriggers = false;
  bool TargetRecursiveTriggers = false;
  TAseHeaderInfo AseInfo;
};

// The schema script's header for MySQL, Oracle, MS SQL and Sybase ASE;
// nothing for the types without one (InterBase/Firebird has its own).
std::vector<THeaderLine> SchemaScriptHeader(comparer::TDatabaseType type, const TSchemaHeaderInput& input);

// The data script's header lines of MySQL and MS SQL (before the BLOB-file
// line, which every type shares); nothing for other types.
std::vector<THeaderLine> DataScriptHeader(comparer::TDatabaseType type, const comparer::TScriptOptions& script,
                                          const comparer::TMySQLServerOptions& mysql,
                                          const comparer::TConnectionOptions& connection);

}  // namespace updater::engine
