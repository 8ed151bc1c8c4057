// The check that closes an update: the target, read again after the run, is
// compared with the update database object by object. What an update leaves
// different on purpose is not a difference: external functions (never
// declared here), generators the target alone has and generator values, and
// differences of spelling only (letter case and blank runs outside quoted
// text, a blank before or after a parenthesis or comma). Packages, user
// collations and DDL triggers, which no update brings over, are compared
// straight from the system tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"
#include "updater/app/kept_objects.h"
#include "updater/comparer/custom_objs.h"

namespace updater::app {

struct StructureDifference {
  std::string kind;  // as the log names it: "tabela", "procedimento", ...
  std::string name;
  bool operator==(const StructureDifference&) const = default;
};

// The DDL text as compared: spelling differences taken out (runs of blanks
// and the letter case outside quoted text and comments, which stay as typed).
std::string SpellingKey(std::string_view ddl);

// Objects of the model that differ between the two containers, in kind
// order then name order. The tables and columns `kept` for their data are
// the shop's own, as its generators are: not a difference.
std::vector<StructureDifference> CompareStructures(const comparer::TCustomObjs& master,
                                                   const comparer::TCustomObjs& target,
                                                   const std::vector<KeptObject>& kept = {});

// Packages, user collations and DDL triggers that differ between the two
// databases (present in one only, or with another definition).
std::vector<StructureDifference> CompareUnmodelledObjects(platform::db::Connection& master,
                                                          platform::db::Connection& target);

// "tabela X, pacote P" for the error line.
std::string DescribeDifferences(const std::vector<StructureDifference>& differences);

}  // namespace updater::app
