// TTblData: a table, owning its columns (in extraction order), with its
// CREATE and DROP texts and the table compare steps: pair the tables, create
// the missing ones, add and drop columns, alter changed columns, drop
// surplus tables and rewrite column positions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/fld_data.h"

namespace updater::comparer {

class TTblData : public TDbObj {
 public:
  explicit TTblData(TCustomObjs* objs);
  std::string ClassName() const override { return "TTblData"; }

  bool PlainColumnsOnly = false;
  bool Matched = false;
  bool Unchanged = false;
  std::string ExternalFile;
  bool Temporary = false;
  uint8_t OnCommit = 0;  // 0 none, 1 delete rows, 2 preserve rows
  std::string AsQuery;

  // The other servers' table attributes (their forms: tbl_data_servers.cpp).
  TTableSpace TableSpace;            // Oracle storage
  TMySQLTableOptions MySQLOptions;   // MySQL character set, engine ...
  std::string OfType, NestedTable, ExtraClause, StoreAs, Storage, ClusterName, ClusterColumns, Lob;  // Oracle
  bool NoLogging = false;            // Oracle
  bool Compress = false;             // Oracle
  std::string TableSpaceName, PartitionBy, Partitions;  // Oracle
  bool WithOids = false;             // PostgreSQL

  // Adds a column owned by the table (owner object and table name set).
  TFldData& AddField(std::unique_ptr<TFldData> column);
  TFldData& AddField(const std::string& name);
  const std::vector<std::unique_ptr<TFldData>>& Fields() const { return fields_; }
  TFldData* FindField(std::string_view name) const;

  bool Changed() const { return changed_; }
  // Writes the pair's flag too.
  void SetChanged(bool value);
  void MarkViewsChanged();

  std::vector<TDbObj*> ColumnObjs() const override;
  bool GetPlainColumnsOnly() const override { return PlainColumnsOnly; }
  void SetPlainColumnsOnly(bool value) override { PlainColumnsOnly = value; }
  std::string GetCreateSQL() const override;
  void CreateDependDef() override;
  void DropDependents() override;
  void CreatePrerequisites() override;
  std::string GetScriptCreateSQL() override;
  std::string GetDropSQL() const override { return "DROP TABLE " + GetQualifiedName(); }
  std::string GetTableSQL() const;
  // MySQL: the columns, the table's primary and unique keys and its indices
  // in one CREATE TABLE; `markCreated` flags those keys and indices existing.
  std::string GetMySQLCreateSQL(bool markCreated) const;
  bool HasIdentityColumn() const;

 private:
  std::string ServerTableSQL() const;

  std::vector<std::unique_ptr<TFldData>> fields_;
  bool changed_ = false;
};

void CompareTablesMatch(TCustomDBComparer& comparer);
void CompareTablesCreate(TCustomDBComparer& comparer);
void CompareTablesAddFields(TCustomDBComparer& comparer);
void CompareTablesAlter(TCustomDBComparer& comparer);
// Flags a paired table whose columns, all found by name, stand in another
// order (their positions are rewritten later).
void CompareColumnOrder(TCustomDBComparer& comparer);
void CompareTablesDrop(TCustomDBComparer& comparer);
void CompareTablesFieldPositions(TCustomDBComparer& comparer);
// MySQL: a changed engine or default character set is altered in place.
void AlterTableOptionsMySQL(TCustomDBComparer& comparer, TTblData& master, TTblData& target);
// MS SQL: tables whose column order changed are rebuilt through a copy.
void RecreateTablesForColumnOrder(TCustomDBComparer& comparer);

}  // namespace updater::comparer
