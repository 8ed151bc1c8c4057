// Turning a target column into the master column while the table keeps its
// rows. On the Firebird 3 road (ODS 12 and up) only DDL is written: ALTER
// COLUMN TYPE for widening, SET/DROP NOT NULL (the engine checks the data),
// SET/DROP DEFAULT; a change no ALTER can make (narrowing, INTEGER to
// SMALLINT, a blob's sub-type or segment size) rebuilds the column: a check
// statement that fails when a stored value does not fit the new type (its
// text starts with kNarrowingCheckMark), then one block with the new column,
// the copy (the table's triggers off), the drop and the rename, which undoes
// itself when refused; last the position. New array bounds keep the column
// with a "WARNING:" comment, a note and a log line. Older servers get the
// system-table updates they need.
#pragma once

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/tbl_data.h"

namespace updater::comparer {

// The head of a narrowing's check statement, followed by the quoted
// "TABLE.COLUMN" and the quoted new type.
inline constexpr const char* kNarrowingCheckMark = "/* Narrowing check:";

void CompareColumns(TCustomDBComparer& comparer);
// One step of a column's alteration: `sql` run against `column` of `table`.
TStatement* AlterColumnStep(TCustomDBComparer& comparer, TTblData& table, TFldData& column, const std::string& sql);
void AlterColumnIB(TCustomDBComparer& comparer, TTblData& table, TFldData& master, TFldData& target, bool& flag);
void ChangeColumnType(TCustomDBComparer& comparer, TTblData& table, TFldData& master, TFldData& target);
void ConvertColumnBySystemTables(TCustomDBComparer& comparer, TTblData& table, TFldData& master, TFldData& target);

// The other servers' alterations of one changed column pair
// (column_alteration_servers.cpp); DB2 and the rest have none.
void AlterColumnASA(TCustomDBComparer& comparer, TTblData& table, TFldData& master, TFldData& target);
void AlterColumnMySQL(TCustomDBComparer& comparer, TTblData& table, TFldData& master, TFldData& target);
// MySQL: the target table's columns moved into the master's order.
void ReorderColumnsMySQL(TCustomDBComparer& comparer, TTblData& master, TTblData& target);
void AlterColumnOracle(TCustomDBComparer& comparer, TTblData& table, TFldData& master, TFldData& target);
void AlterColumnMSSQL(TCustomDBComparer& comparer, TTblData& table, TFldData& master, TFldData& target);
// MS SQL lets ALTER COLUMN turn the old column's type into the new one's.
bool ConversionAllowedMSSQL(const TFldData& newColumn, const TFldData& oldColumn);
void AlterColumnPG(TCustomDBComparer& comparer, TTblData& table, TFldData& master, TFldData& target);
void AlterColumnASE(TCustomDBComparer& comparer, TTblData& table, TFldData& master, TFldData& target);
// The alteration of the comparer's database type, when it is not InterBase/Firebird.
void AlterColumnOtherServer(TCustomDBComparer& comparer, TTblData& table, TFldData& master, TFldData& target);

}  // namespace updater::comparer
