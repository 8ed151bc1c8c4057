// Turning a target column into the master column while the table keeps its
// rows. On the Firebird 3 road (ODS 12 and up) only DDL is written: ALTER
// COLUMN TYPE for widening, SET/DROP NOT NULL (the engine checks the data),
// SET/DROP DEFAULT; a change no statement can make (narrowing, INTEGER to
// SMALLINT) keeps the column, with a "WARNING:" comment, a conversion note
// and a log line. Older servers get the system-table updates they need.
#pragma once

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/tbl_data.h"

namespace updater::comparer {

void CompareColumns(TCustomDBComparer& comparer);
void AlterColumnIB(TCustomDBComparer& comparer, TTblData& table, TFldData& master, TFldData& target, bool& flag);
void ChangeColumnType(TCustomDBComparer& comparer, TTblData& table, TFldData& master, TFldData& target);
void ConvertColumnBySystemTables(TCustomDBComparer& comparer, TTblData& table, TFldData& master, TFldData& target);

}  // namespace updater::comparer
