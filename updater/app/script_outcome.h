// What a structure script has written into the database, read from the
// executor after it ran: each definition commits on its own, so a script
// that stops half-way leaves the ones before the failing statement, and the
// run must say which.
#pragma once

#include <string>
#include <vector>

#include "updater/comparer/custom_objs.h"
#include "updater/comparer/custom_sql_exec.h"

namespace updater::app {

// The first line of every statement that ran and committed, in script order:
// every statement not skipped before the first that failed (all of them when
// none failed). Comments and the script's own settings write nothing.
std::vector<std::string> StatementsWritten(const comparer::TCustomSQLExec& exec);

// Of those, the drops of objects and columns `master` (the update database)
// lacks: what is gone from the database for good, not made again later.
std::vector<std::string> DropsWritten(const comparer::TCustomSQLExec& exec, const comparer::TCustomObjs& master);

// Whether a drop of `table` (of its column `column`, when not empty) ran and
// committed.
bool DropWritten(const comparer::TCustomSQLExec& exec, const std::string& table, const std::string& column);

}  // namespace updater::app
