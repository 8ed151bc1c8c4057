// TTableDataComparer: merges the rows of one table of the master database
// (the update database) and of the target database by key, and turns the
// differences into INSERT, UPDATE and DELETE statements for an executor
// (and, optionally, a script file with a companion BLOB file). Both tables
// are read ordered by the key columns (nulls last, as the comparison sorts
// them) and merged in one pass. Connections and the executor are referred
// to, not owned (cleared when they go). Single-threaded: it runs on the
// caller's thread and reports progress through its events.
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "updater/comparer/custom_sql_exec.h"
#include "updater/comparer/dbc_connection.h"
#include "updater/comparer/options.h"
#include "updater/engine/data_values.h"

namespace updater::engine {

enum TDataCompareOperation { dcopInsert, dcopUpdate, dcopDelete };

struct TDataCompareOperations {
  bool Insert = true;
  bool Update = true;
  bool Delete = true;
  bool Contains(TDataCompareOperation op) const {
    return op == dcopInsert ? Insert : (op == dcopUpdate ? Update : Delete);
  }
  bool Empty() const { return !Insert && !Update && !Delete; }
};

class TTableDataComparer;

// One side's settings and the lists of the current compare.
class TCmpTableOptions {
 public:
  std::vector<std::string> KeyFields;
  std::vector<std::string> DataFields;
  std::vector<std::string> ExcludeFields;
  bool AllowSystemTables = false;

  // The table's columns as read from the database, and those that hold
  // BLOBs (never chosen as keys by default).
  std::vector<std::string> TableFields;
  std::set<std::string> BlobFields;
  // Text columns whose character set or collation orders rows otherwise than
  // the merge compares keys (WIN1252 bytes), with their length in characters.
  std::map<std::string, int> TextsOrderedOtherwise;
  std::vector<std::string> EffDataFields;
  std::vector<std::string> EffKeyFields;
  std::vector<std::string> EffExcludeFields;
  std::string TableName;
  comparer::TDBCCustomConnection* Connection = nullptr;

  void Assign(const TCmpTableOptions& source);
};

using TOnAddResultSQL = std::function<void(const void* sender, bool& accept, const std::string& sql,
                                           comparer::TStatType type, const std::string& objName,
                                           comparer::TDbObject objType, comparer::TDbOperation op)>;
using TOnCompareFields = std::function<int(const void* sender, const DataField& m, const DataField& t)>;
using TOnFieldLists =
    std::function<void(const void* sender, std::vector<std::string>& m, std::vector<std::string>& t)>;
using TOnGetDataValue = std::function<void(const void* sender, const DataField& field, std::string& value)>;
using TOnBeforeOpen = std::function<void(comparer::TDBCQuery& query)>;

class TTableDataComparer : public platform::Component {
 public:
  explicit TTableDataComparer(std::string name = {});
  ~TTableDataComparer() override;

  const std::string& TableNameMaster() const { return tableNameMaster_; }
  const std::string& TableNameTarget() const { return tableNameTarget_; }
  void SetTableNameMaster(std::string name);
  void SetTableNameTarget(std::string name);
  bool UpdateImmediately() const { return updateImmediately_; }
  // Also sets ScriptOptions.GenerateScript to the opposite.
  void SetUpdateImmediately(bool value);
  bool CompareBlobs = true;
  bool IncludeBlobs = true;
  comparer::TDBCCustomConnection* DBCConnectionMaster() const { return master_; }
  comparer::TDBCCustomConnection* DBCConnectionTarget() const { return target_; }
  void SetDBCConnectionMaster(comparer::TDBCCustomConnection* connection);
  void SetDBCConnectionTarget(comparer::TDBCCustomConnection* connection);
  TCmpTableOptions TableOptionsMaster;
  TCmpTableOptions TableOptionsTarget;
  std::vector<std::string> CustomKeyFields;
  std::vector<std::string> CustomDataFields;
  TDataCompareOperations AllowedOperations;
  comparer::TScriptOptions ScriptOptions;
  const std::string& ScriptFileName() const { return scriptFileName_; }
  // Also makes BlobFileName the same name with the extension ".LOB".
  void SetScriptFileName(std::string name);
  std::string BlobFileName;
  comparer::TCustomSQLExec* SQLExec() const { return sqlExec_; }
  void SetSQLExec(comparer::TCustomSQLExec* exec);
  std::vector<std::string> ExcludeDataFields;
  // Texts lose the blanks that pad them at the right end (`WithoutPadding`)
  // in literals and comparisons; keys keep them in the statements.
  bool TrimCharFields = false;
  bool IgnoreComputedFields = true;

  comparer::TLogNextLineEvent OnLogNextLine;
  comparer::TErrorMessageEvent OnErrorMessage;
  comparer::TProgressUpdateEvent OnProgressUpdateMaster, OnProgressUpdateTarget;
  TOnCompareFields OnCompareFields;
  TOnFieldLists OnGetKeyFields, OnGetDataFields, OnGetExcludeFields;
  TOnFieldLists OnGetSelectSQL, OnGetCountSQL;
  TOnGetDataValue OnGetDataValue;
  TOnAddResultSQL OnAddResultSQL;
  TOnBeforeOpen BeforeOpen;
  comparer::DbcNotifier* Notifier = nullptr;

  // One compare. False when a precondition fails or a connection or query
  // cannot be set up; true otherwise, also when the rows were not merged
  // because of a reported error (ErrorCount and Messages tell).
  bool Compare();

  int Equal() const { return equal_; }
  int Inserted() const { return inserted_; }
  int Updated() const { return updated_; }
  int Deleted() const { return deleted_; }
  int ErrorCount() const { return errorCount_; }
  comparer::TMsgManager& Messages() { return messages_; }

  // The literal of a field value written for one side (master values go
  // through OnGetDataValue, target values never do). `asStored` keeps a
  // text whole also under TrimCharFields: key values name a row as stored.
  std::string GetFieldValueSQL(const DataField& field, bool masterSide, bool asStored = false);

 protected:
  void Notification(platform::Component* gone) override;

 private:
  struct Side;
  void DoLogNextLine(const std::string& text);
  void DoErrorMessage(const std::string& text);
  void CompareData();
  bool PrepareFields(TCmpTableOptions& options, comparer::TDBCQuery* query);
  bool LoadTableFields(TCmpTableOptions& options, comparer::TDBCQuery* query);
  // The columns of a table of another server type than InterBase/Firebird.
  bool LoadOtherServerFields(TCmpTableOptions& options, comparer::TDBCQuery& query);
  void MergeRows();
  std::string GetSelectSQL(const TCmpTableOptions& options) const;
  std::string JoinFieldNames(const std::vector<std::string>& names, const TCmpTableOptions& options) const;
  // A key of the ORDER BY: the column, or its text as WIN1252 bytes where the
  // column orders otherwise.
  std::string OrderKey(const std::string& name, const TCmpTableOptions& options) const;
  std::string QuoteName(const std::string& name, const TCmpTableOptions& options) const;
  std::vector<DataField> RowFields(comparer::TDBCQuery& query) const;
  const DataField* FieldByName(const std::vector<DataField>& row, const std::string& name) const;
  int CompareValues(const DataField& m, const DataField& t, bool asKey);
  int CompareRecords(const std::vector<DataField>& m, const std::vector<DataField>& t);
  int CompareAllFields(const std::vector<DataField>& m, const std::vector<DataField>& t);
  std::string GetBlobValue(const DataField& field);
  // The master row's literals in field order, joined by ", ".
  std::string GetValuesSQL(const std::vector<DataField>& row);
  std::string GetWhereClause(const std::vector<DataField>& row, const std::vector<std::string>& keys);
  bool IsKeyField(const std::string& name, const std::vector<std::string>& keys) const;
  void WriteScriptHeader();
  void AddInsert(const std::vector<DataField>& m);
  void AddUpdate(const std::vector<DataField>& m, const std::vector<DataField>& t);
  void AddDelete(const std::vector<DataField>& t);
  void DoAddResultSQL(const std::string& sql, comparer::TStatType type, comparer::TDbOperation op,
                      const std::vector<DataField>* row);
  void ExecuteImmediately(const std::string& sql, const std::vector<DataField>& row);
  int KeyFieldCount() const;
  int DataFieldCount() const;
  bool ConvertsText() const;
  comparer::TDatabaseType CompareType() const;
  void ProgressMaster();
  void ProgressTarget();

  std::string tableNameMaster_;
  std::string tableNameTarget_;
  bool updateImmediately_ = false;
  comparer::TDBCCustomConnection* master_ = nullptr;
  comparer::TDBCCustomConnection* target_ = nullptr;
  comparer::TCustomSQLExec* sqlExec_ = nullptr;
  std::string scriptFileName_;

  // The options of the connection the statements are for.
  comparer::TConnectionOptions connectionOptions_;
  comparer::TServerOptionsOf<comparer::TIBTableDataComparerOptions> serverOptions_;

  std::unique_ptr<comparer::TDBCQuery> masterQuery_;
  std::unique_ptr<comparer::TDBCQuery> targetQuery_;
  std::unique_ptr<comparer::TDBCQuery> execQuery_;
  int positionMaster_ = 0, positionTarget_ = 0, maxMaster_ = 1, maxTarget_ = 1;
  int equal_ = 0, inserted_ = 0, updated_ = 0, deleted_ = 0, errorCount_ = 0;
  bool changed_ = false;
  bool masterHasBlobs_ = false;
  bool blobError_ = false;
  std::ofstream scriptFile_;
  std::unique_ptr<std::ofstream> blobFile_;
  uint64_t blobOffset_ = 0;
  comparer::TMsgManager messages_;
};

}  // namespace updater::engine
