// The conversion of a master structure of another server type into the
// target's: the compare kinds the target cannot take are left out, names
// follow the target's rules, and every column and domain type is written
// as the target's nearest type. dbupgrader never converts (both of its
// databases are Firebird); the schema comparer runs this only when the two
// structures' database types differ.
#pragma once

#include <string>
#include <vector>

#include "updater/comparer/custom_objs.h"
#include "updater/comparer/fld_data.h"

namespace updater::engine {

// The log line and the kinds left out of the compare for a conversion to
// `target`; an empty log line for the types that are not converted to.
struct TConversionPlan {
  std::string LogLine;
  std::vector<comparer::TCmpObjType> Removed;
};
TConversionPlan ConversionPlan(comparer::TDatabaseType target);

struct TColumnConversion {
  comparer::TDatabaseType Master = comparer::dbAbstract;
  comparer::TDatabaseType Target = comparer::dbAbstract;
  comparer::TIBSQLServerVersionType TargetVersion = comparer::st_Firebird_21;
  // MySQL: a table's first TIMESTAMP column defaulting to the current time
  // stamp keeps it; later ones lose it. Set for the rest of the table.
  bool CurrentTimestampTaken = false;
};

// Rewrites one column's (or domain type's) type, character set, collation,
// precision, computed source and default for the target type.
void ConvertColumn(comparer::TFldData& column, TColumnConversion& conversion);

// The default a column default becomes as an MS SQL default constraint.
std::string MSSQLDefaultConstraintValue(const std::string& defaultValue);

// Converts the master container in place (see ConversionPlan), re-keys its
// lists and gives it the target's type. False, with nothing changed, for a
// target type that is not converted to.
bool ConvertMaster(comparer::TCustomObjs& master, comparer::TDatabaseType target,
                   comparer::TIBSQLServerVersionType targetVersion, comparer::TCmpObjSetType& compareObjects);

}  // namespace updater::engine
