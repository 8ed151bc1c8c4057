/*
 * Compares a master and a target table by walking two selects in the same key order, and turns the
 * differences into INSERT, UPDATE and DELETE statements that bring the target to the master's
 * state. Compare connects and creates the queries, CompareData settles the options, field lists
 * and script file, and MergeRows does the walk. Statements leave through DoAddResultSQL, to the
 * script file, the attached executor or straight to the target. The Eff lists hold the fields of
 * the current run, and master and target entries pair by position. The merge depends on the
 * database ordering rows exactly as CompareRecords judges them.
 */
#include "updater/engine/table_data_comparer.h"

#include <algorithm>

#include "platform/core/ascii_text.h"
#include "platform/core/paths.h"
#include "updater/comparer/reserved_words.h"
#include "updater/engine/server_script_headers.h"
#include "updater/engine/sql_exec.h"
#include "updater/engine/table_columns_servers.h"

namespace updater::engine {

using namespace updater::comparer;

namespace {

constexpr int kBlobFieldType = 261;  // RDB$FIELD_TYPE of a BLOB column

// True for a CHAR or VARCHAR column whose rows the database orders otherwise
// than by their WIN1252 bytes with trailing blanks ignored: any character set
// but NONE, OCTETS, ASCII and WIN1252, or those two under a collation of their
// own (a case- or accent-blind one).
bool OrdersOtherwiseThanBytes(const platform::db::Value& type, const platform::db::Value& charset,
                              const platform::db::Value& collation) {
  constexpr int64_t kChar = 14, kVarchar = 37;
  constexpr int64_t kNone = 0, kOctets = 1, kAscii = 2, kWin1252 = 53;
  // A null or non-integer catalog value reads as 0, so a missing character set counts as NONE and
  // a missing collation as the character set's own.
  auto number = [](const platform::db::Value& v) {
    return v.IsNull() || v.GetKind() != platform::db::Value::Kind::kInteger ? int64_t{0} : v.AsInteger();
  };
  const int64_t t = number(type);
  if (t != kChar && t != kVarchar) return false;
  const int64_t set = number(charset);
  if (set == kNone || set == kOctets) return false;
  // A VARCHAR in WIN1252 with collation 0 gives false and keeps its plain order; the same column
  // with collation 1 gives true, and so does a column in a set outside the four named above,
  // whatever its collation.
  return !((set == kAscii || set == kWin1252) && number(collation) == 0);
}

bool ContainsName(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) {
                       return platform::EqualsIgnoreCase(platform::TrimSpace(n), platform::TrimSpace(name));
                     });
}

// The list as one text trimmed as a whole: leading and trailing blank
// items and the blanks at the two ends go; inner items stay as written.
std::vector<std::string> TrimmedList(std::vector<std::string> list) {
  while (!list.empty() && platform::TrimSpace(list.front()).empty()) list.erase(list.begin());
  while (!list.empty() && platform::TrimSpace(list.back()).empty()) list.pop_back();
  // An emptied list has no first or last item for the two lines below to trim.
  if (list.empty()) return list;
  // With the loops above, {"", " A", " B ", "C "} becomes {"A", " B ", "C"}: the blanks around B
  // stay, and ContainsName and FieldByName trim them when they look a name up.
  list.front() = list.front().substr(list.front().find_first_not_of(" \t\r\n"));
  list.back() = list.back().substr(0, list.back().find_last_not_of(" \t\r\n") + 1);
  return list;
}

std::string FileNameOnly(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Drops the blob fields from the compared ones unless blobs are compared, and
// gives the log line naming the fields that stay.
std::string KeepComparedFields(TCmpTableOptions& o, bool includeBlobs) {
  if (!includeBlobs) {
    // This shortens TableFields itself, which PrepareFields uses both for its default lists and
    // for checking configured names. An unquoted BLOB name configured while blobs are excluded is
    // therefore reported as not existing.
    std::erase_if(o.TableFields, [&](const std::string& n) { return o.BlobFields.count(n) != 0; });
  }
  std::string line = o.TableName + ":";
  for (const auto& name : o.TableFields) line += " " + name;
  return line;
}

}  // namespace

// The connection is not taken over: the receiving side keeps reading from its own database.
void TCmpTableOptions::Assign(const TCmpTableOptions& source) {
  TableName = source.TableName;
  KeyFields = source.KeyFields;
  DataFields = source.DataFields;
  ExcludeFields = source.ExcludeFields;
  TableFields = source.TableFields;
  BlobFields = source.BlobFields;
  TextsOrderedOtherwise = source.TextsOrderedOtherwise;
  EffDataFields = source.EffDataFields;
  EffKeyFields = source.EffKeyFields;
}

// Until other names are set, both output files lie in the folder of the running program.
TTableDataComparer::TTableDataComparer(std::string name) : platform::Component(std::move(name)) {
  std::filesystem::path folder = platform::ExecutavelAtual().parent_path();
  scriptFileName_ = (folder / "Result.SQL").string();
  BlobFileName = (folder / "Result.LOB").string();
}

TTableDataComparer::~TTableDataComparer() = default;

// The name is kept twice, and the private copy wins: CompareData writes it back over
// TableOptionsMaster.TableName at the start of a run, so a name put straight into the options does
// not last. The target setter works the same way.
void TTableDataComparer::SetTableNameMaster(std::string name) {
  tableNameMaster_ = std::move(name);
  TableOptionsMaster.TableName = tableNameMaster_;
}

void TTableDataComparer::SetTableNameTarget(std::string name) {
  tableNameTarget_ = std::move(name);
  TableOptionsTarget.TableName = tableNameTarget_;
}

// The two modes also differ in the statement text. With GenerateScript on, values are written as
// literals; with it off, they become :NAME parameters that ExecuteImmediately binds from the row.
void TTableDataComparer::SetUpdateImmediately(bool value) {
  updateImmediately_ = value;
  ScriptOptions.GenerateScript = !value;
}

void TTableDataComparer::SetDBCConnectionMaster(TDBCCustomConnection* connection) {
  // One connection may serve both sides. Its notification must stay registered while the other
  // side still points to it, or that pointer would dangle once the connection is destroyed.
  if (master_ != nullptr && master_ != target_) RemoveFreeNotification(master_);
  master_ = connection;
  TableOptionsMaster.Connection = connection;
  FreeNotification(connection);
}

void TTableDataComparer::SetDBCConnectionTarget(TDBCCustomConnection* connection) {
  if (target_ != nullptr && target_ != master_) RemoveFreeNotification(target_);
  target_ = connection;
  TableOptionsTarget.Connection = connection;
  FreeNotification(connection);
}

void TTableDataComparer::SetSQLExec(TCustomSQLExec* exec) {
  if (sqlExec_ != nullptr) RemoveFreeNotification(sqlExec_);
  sqlExec_ = exec;
  FreeNotification(exec);
}

void TTableDataComparer::SetScriptFileName(std::string name) {
  scriptFileName_ = std::move(name);
  // The BLOB file follows the script: out/run.sql gives out/run.LOB. A BlobFileName of one's own
  // has to be set after this call, or it is overwritten.
  BlobFileName = std::filesystem::path(scriptFileName_).replace_extension(".LOB").string();
}

// Called when a component this one registered with goes away. The queries made by a connection are
// dropped before the pointer to it is cleared. The tests are separate ifs because the same
// connection may be master and target at once.
void TTableDataComparer::Notification(platform::Component* gone) {
  if (gone == master_) {
    masterQuery_.reset();
    master_ = nullptr;
    TableOptionsMaster.Connection = nullptr;
  }
  if (gone == target_) {
    targetQuery_.reset();
    execQuery_.reset();
    target_ = nullptr;
    TableOptionsTarget.Connection = nullptr;
  }
  if (gone == sqlExec_) sqlExec_ = nullptr;
}

void TTableDataComparer::DoLogNextLine(const std::string& text) {
  messages_.AddMessage(text, 0);
  if (OnLogNextLine) OnLogNextLine(this, text);
}

void TTableDataComparer::DoErrorMessage(const std::string& text) {
  // The count is what Compare logs at the end. The message is also stored in messages_, whose
  // HasErrors decides in CompareData whether the script is opened and the merge started.
  ++errorCount_;
  if (OnErrorMessage)
    OnErrorMessage(this, "Error: " + text);
  else
    DbcShowMessage(Notifier, "Error: " + text);
  messages_.AddMessage(text, 2);
}

// The target's type rules both sides, since the statements are meant for it; the master's counts
// where there is no target. Quoting, literals and the way columns are read depend on this answer.
TDatabaseType TTableDataComparer::CompareType() const {
  if (target_ != nullptr) return target_->DatabaseType();
  return master_ != nullptr ? master_->DatabaseType() : dbInterBase;
}

// Decides whether GetBlobValue asks BlobBytes to convert memo text. An empty character set is
// treated like NONE.
bool TTableDataComparer::ConvertsText() const {
  const std::string& charset = serverOptions_.IBServerOptions.DBCharSet();
  return charset.empty() || charset == "NONE" || charset == "WIN1252";
}

// Keys pair by position, so the shorter list sets the count: three master keys and two target keys
// give 2. A result of 0 makes GetSelectSQL order by the data fields and CompareRecords compare
// whole rows.
int TTableDataComparer::KeyFieldCount() const {
  return static_cast<int>(std::min(TableOptionsMaster.EffKeyFields.size(), TableOptionsTarget.EffKeyFields.size()));
}

int TTableDataComparer::DataFieldCount() const {
  return static_cast<int>(std::min(TableOptionsMaster.EffDataFields.size(), TableOptionsTarget.EffDataFields.size()));
}

// False means the comparison could not start: a connection is missing, the configured lists differ
// in length, or connecting failed. Once CompareData has been called the result is true, even if
// errors occurred there; those are found in the error count and the messages.
bool TTableDataComparer::Compare() {
  equal_ = inserted_ = updated_ = deleted_ = errorCount_ = 0;
  blobError_ = false;
  messages_.Clear();
  TableOptionsMaster.TableFields.clear();
  TableOptionsTarget.TableFields.clear();
  if (sqlExec_ != nullptr) sqlExec_->ClearStatements();
  if (master_ == nullptr) {
    DoErrorMessage("TTableDataComparer: Master connection not assigned...");
    return false;
  }
  // A target table name without a connection is an error, but leaving out both is a valid run:
  // with no target to compare against, the master's rows are written as inserts.
  if (!tableNameTarget_.empty() && target_ == nullptr) {
    DoErrorMessage("TTableDataComparer: Target connection not assigned...");
    return false;
  }
  struct ListCheck {
    const std::vector<std::string>& m;
    const std::vector<std::string>& t;
    const char* what;
    const char* property;
  };
  for (const ListCheck& c :
       {ListCheck{TableOptionsMaster.DataFields, TableOptionsTarget.DataFields, "data", "DataFields"},
        ListCheck{TableOptionsMaster.KeyFields, TableOptionsTarget.KeyFields, "key", "KeyFields"},
        ListCheck{TableOptionsMaster.ExcludeFields, TableOptionsTarget.ExcludeFields, "exclude", "ExcludeFields"}}) {
    // Master and target fields are matched by position later on, so lists of unequal length would
    // leave fields without a partner.
    if (c.m.size() != c.t.size()) {
      DoErrorMessage(std::string("The number of ") + c.what + " fields in Master and Target do not match.\r\n" +
                     "Please correct: TableOptionsMaster." + c.property + ", TableOptionsTarget." + c.property +
                     " properties.");
      return false;
    }
  }
  // The states are noted before anything is opened, so that Compare closes no connection that was
  // already open. If one connection serves both sides, the target block at the end closes it and
  // the GetConnected test keeps the master block from closing it again.
  bool targetWasConnected = target_ != nullptr && target_->GetConnected();
  bool masterWasConnected = master_->GetConnected();
  try {
    if (target_ != nullptr) {
      if (!targetWasConnected) {
        DoLogNextLine("Connecting to target-database...: " + target_->ConnectionOptions.DatabaseName);
        target_->SetConnected(true);
        if (!target_->GetConnected()) throw std::runtime_error("Cannot connect to the target database.");
        DoLogNextLine("Connecting: Successfull...");
      }
      targetQuery_ = target_->NewQuery();
      // A second query on the target is needed because targetQuery_ is still open on its rows
      // while changes are executed.
      execQuery_ = target_->NewQuery();
    }
    if (!masterWasConnected) {
      DoLogNextLine("Connecting to master-database...: " + master_->ConnectionOptions.DatabaseName);
      master_->SetConnected(true);
      if (!master_->GetConnected()) throw std::runtime_error("Cannot connect to the master database.");
      DoLogNextLine("Connecting: Successfull...");
    }
    masterQuery_ = master_->NewQuery();
    if (!masterQuery_) throw std::runtime_error("Cannot create the master query.");
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
    masterQuery_.reset();
    targetQuery_.reset();
    execQuery_.reset();
    return false;
  }
  CompareData();
  if (target_ != nullptr && !targetWasConnected && target_->GetConnected()) {
    target_->SetConnected(false);
    DoLogNextLine("Disconnecting from target database: Ok.");
  }
  if (!masterWasConnected && master_->GetConnected()) {
    master_->SetConnected(false);
    DoLogNextLine("Disconnecting from master database: Ok.");
  }
  if (errorCount_ > 0) DoLogNextLine("Errors: " + std::to_string(errorCount_));
  masterQuery_.reset();
  targetQuery_.reset();
  execQuery_.reset();
  return true;
}

void TTableDataComparer::CompareData() {
  // The options come from the side the statements are meant for. They must be copied before
  // PrepareFields, since LoadTableFields takes the server version from serverOptions_.
  TDBCCustomConnection* source = targetQuery_ ? target_ : master_;
  connectionOptions_.Assign(source->ConnectionOptions);
  serverOptions_.IBServerOptions.Assign(source->IBServerOptions());
  serverOptions_.MSSQLServerOptions = source->ServerOptions.MSSQLServerOptions;
  serverOptions_.MySQLServerOptions = source->ServerOptions.MySQLServerOptions;
  // The cast gives null both for no executor and for one of another class; such an executor still
  // receives statements, but no connection settings.
  if (auto* exec = dynamic_cast<TSQLExec*>(sqlExec_)) {
    exec->ConnectionOptions.Assign(connectionOptions_);
    exec->ServerOptions.IBServerOptions.Assign(serverOptions_.IBServerOptions);
    exec->ServerOptions.MSSQLServerOptions = serverOptions_.MSSQLServerOptions;
    exec->ServerOptions.MySQLServerOptions = serverOptions_.MySQLServerOptions;
    exec->ScriptFileName = scriptFileName_;
  }
  for (TCmpTableOptions* o : {&TableOptionsMaster, &TableOptionsTarget}) {
    o->EffDataFields.clear();
    o->EffKeyFields.clear();
    o->EffExcludeFields.clear();
    o->BlobFields.clear();
    o->TextsOrderedOtherwise.clear();
  }
  TableOptionsMaster.TableName = tableNameMaster_;
  TableOptionsTarget.TableName = tableNameTarget_;
  // The handlers come first and so have precedence. PrepareFields fills a list they leave empty
  // from the side's options, then from the common custom list, and the data and key lists at last
  // from the table's columns.
  if (OnGetDataFields) OnGetDataFields(this, TableOptionsMaster.EffDataFields, TableOptionsTarget.EffDataFields);
  if (OnGetKeyFields) OnGetKeyFields(this, TableOptionsMaster.EffKeyFields, TableOptionsTarget.EffKeyFields);
  if (OnGetExcludeFields)
    OnGetExcludeFields(this, TableOptionsMaster.EffExcludeFields, TableOptionsTarget.EffExcludeFields);
  // The target is prepared first, and a failure there leaves the master table unread. Either
  // failure ends the run before an existing script file is truncated.
  bool prepared = PrepareFields(TableOptionsTarget, targetQuery_.get()) &&
                  PrepareFields(TableOptionsMaster, masterQuery_.get());
  if (!prepared) return;
  // AddInsert takes the table and column names from the target options. Without a target they are
  // borrowed from the master, so the script inserts into a table of the same name and columns.
  if (!targetQuery_) {
    TableOptionsTarget.TableName = TableOptionsMaster.TableName;
    TableOptionsTarget.EffDataFields = TableOptionsMaster.EffDataFields;
  }
  // The file is opened, and its former content lost, after both field lists have passed. A failure
  // to open it is recorded as an error, which makes the next test skip the merge.
  if (!messages_.HasErrors() && !scriptFileName_.empty() && ScriptOptions.GenerateScript) {
    scriptFile_.open(scriptFileName_, std::ios::binary | std::ios::trunc);
    if (!scriptFile_) DoErrorMessage("Cannot create the script file: " + scriptFileName_);
  }
  if (!messages_.HasErrors()) {
    // An exception in the merge ends it but becomes a message, so the files below are still closed
    // and Compare still gets to disconnect.
    try {
      MergeRows();
    } catch (const std::exception& e) {
      DoErrorMessage(e.what());
    }
  }
  if (scriptFile_.is_open()) scriptFile_.close();
  blobFile_.reset();
  for (TCmpTableOptions* o : {&TableOptionsMaster, &TableOptionsTarget}) {
    o->EffDataFields.clear();
    o->EffKeyFields.clear();
  }
}

// Settles one side's lists in three steps: choose the source of each list, read the table's real
// columns, then fill what is still empty and check the names. False means an error has been
// reported and the run must stop.
bool TTableDataComparer::PrepareFields(TCmpTableOptions& o, TDBCQuery* query) {
  o.TableFields.clear();
  if (o.EffDataFields.empty()) o.EffDataFields = !o.DataFields.empty() ? o.DataFields : CustomDataFields;
  if (o.EffKeyFields.empty()) o.EffKeyFields = !o.KeyFields.empty() ? o.KeyFields : CustomKeyFields;
  if (o.EffExcludeFields.empty()) o.EffExcludeFields = !o.ExcludeFields.empty() ? o.ExcludeFields : ExcludeDataFields;
  o.EffDataFields = TrimmedList(o.EffDataFields);
  o.EffKeyFields = TrimmedList(o.EffKeyFields);
  o.EffExcludeFields = TrimmedList(o.EffExcludeFields);
  // No query means a run without a target. There are no columns to check against, so the
  // configured lists stand as they are.
  if (query == nullptr) return true;
  // The columns are always read: every configured name must be one of
  // them before it goes into a statement.
  if (!LoadTableFields(o, query)) return false;
  // The exclude list narrows the defaults built here. A field named outright in the data or key
  // list stays in, even if it is excluded too.
  if (o.EffDataFields.empty()) {
    for (const auto& name : o.TableFields)
      if (!ContainsName(o.EffExcludeFields, name)) o.EffDataFields.push_back(name);
  }
  // With whole rows as the key, a changed value cannot pair its rows: master (1,'a') and target
  // (1,'b') give one insert and one delete, not an update. Updates by identity need key fields to
  // be configured.
  if (o.EffKeyFields.empty()) {
    // BLOB columns never become keys: the database cannot order by them.
    for (const auto& name : o.TableFields)
      if (!ContainsName(o.EffExcludeFields, name) && o.BlobFields.count(name) == 0) o.EffKeyFields.push_back(name);
  }
  // The table's name is lower-cased in the same way by CatalogTableName, and the check below
  // ignores case.
  if (CompareType() == dbPostgreSQL) {
    for (auto* list : {&o.EffDataFields, &o.EffKeyFields})
      for (auto& name : *list) name = platform::ToLower(name);
  }
  std::string database = o.Connection != nullptr ? o.Connection->ConnectionOptions.DatabaseName : std::string();
  for (auto* list : {&o.EffDataFields, &o.EffKeyFields}) {
    for (const auto& name : *list) {
      if (!ContainsName(o.TableFields, name) && !(name.size() > 1 && name.front() == '"')) {
        DoErrorMessage("Field: " + name + " not exists in table " + o.TableName + ".\r\nDatabase: " + database);
        return false;
      }
    }
  }
  // An empty table name ends here as well when no fields are configured: LoadTableFields gives no
  // columns for it and still returns true.
  if (o.EffDataFields.empty()) {
    DoErrorMessage("There are no data-fields for comparison. Table: " + o.TableName + " Database: " + database);
    return false;
  }
  if (o.EffKeyFields.empty()) {
    DoErrorMessage("There are no key-fields for comparison. Table: " + o.TableName + " Database: " + database);
    return false;
  }
  return true;
}

// Fills TableFields, BlobFields and the texts needing a special order from the database catalog.
// The former content is cleared first, so a failed read leaves nothing of an earlier table behind.
bool TTableDataComparer::LoadTableFields(TCmpTableOptions& o, TDBCQuery* query) {
  o.TableFields.clear();
  o.BlobFields.clear();
  o.TextsOrderedOtherwise.clear();
  std::string table = o.TableName;
  std::string database = o.Connection != nullptr ? o.Connection->ConnectionOptions.DatabaseName : std::string();
  if (CompareType() != dbInterBase) return LoadOtherServerFields(o, *query);
  TIBSQLServerVersionType version = serverOptions_.IBServerOptions.GetSQLServerVersion();
  // Firebird stores unquoted names in upper case, so orders must be looked up as ORDERS. A name
  // that needs quotes is stored as written and keeps its case here.
  if (!NeedsQuotedIdentifier(table, version)) table = platform::ToUpper(table);
  if (table.empty()) {
    // No table named: no columns, which the caller reports.
    DoLogNextLine(KeepComparedFields(o, IncludeBlobs));
    return true;
  }
  try {
    query->ClearSQL();
    query->SetSQL({"Select rdb$relation_name", "from rdb$relations", "where rdb$relation_name = " + QuotedStr(table)});
    query->Open();
    // No row gives an empty text, which fails the comparison below and is reported as a missing
    // table. The catalog pads its names with blanks, hence the trimming there.
    std::string found = query->Eof() ? std::string() : query->Fields()[0].AsString();
    query->Close();
    if (platform::ToUpper(platform::TrimSpace(found)) != platform::ToUpper(table)) {
      query->ClearSQL();
      DoErrorMessage("Table: " + table + " not exists.\r\nDatabase: " + database);
      return false;
    }
    // The loop below reads these columns by number, 1 for the name up to 5 for the length, so
    // their order must not change. The first coalesce lets a column's own collation override its
    // domain's; the second falls back to the byte length where no character length is stored.
    std::vector<std::string> sql = {"Select rf.rdb$field_position, rf.rdb$field_name, f.rdb$field_type,",
                                    " f.rdb$character_set_id, coalesce(rf.rdb$collation_id, f.rdb$collation_id),",
                                    " coalesce(f.rdb$character_length, f.rdb$field_length)",
                                    "from rdb$relation_fields rf",
                                    "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source",
                                    "where rf.rdb$relation_name = " + QuotedStr(table)};
    // A computed column cannot be written, so it has to stay out of the INSERT and UPDATE lists.
    if (IgnoreComputedFields) sql.push_back("and f.rdb$computed_blr is Null");
    // The name breaks ties between equal positions, which keeps the column order the same from run
    // to run. That order matters because master and target columns pair by position.
    sql.push_back("order by rf.rdb$field_position, rf.rdb$field_name");
    query->SetSQL(sql);
    query->Open();
    while (!query->Eof()) {
      std::string name(platform::TrimSpace(query->Fields()[1].AsString()));
      o.TableFields.push_back(name);
      const auto& type = query->Fields()[2].Value;
      if (!type.IsNull() && type.GetKind() == platform::db::Value::Kind::kInteger && type.AsInteger() == kBlobFieldType)
        o.BlobFields.insert(name);
      if (OrdersOtherwiseThanBytes(type, query->Fields()[3].Value, query->Fields()[4].Value)) {
        const auto& length = query->Fields()[5].Value;
        const bool known = !length.IsNull() && length.GetKind() == platform::db::Value::Kind::kInteger;
        // OrderKey needs the length for its cast. Columns absent from this map are ordered as they
        // stand.
        o.TextsOrderedOtherwise[name] = known ? static_cast<int>(length.AsInteger()) : 1;
      }
      query->Next();
    }
    query->Close();
    query->ClearSQL();
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
    query->Close();
    query->ClearSQL();
    return false;
  }
  DoLogNextLine(KeepComparedFields(o, IncludeBlobs));
  return true;
}

// Does the work of LoadTableFields for servers other than InterBase and Firebird. Three outcomes
// are told apart: the query failed, the type cannot be read through a query, or the table does not
// exist. Each is reported here, and the caller just stops.
bool TTableDataComparer::LoadOtherServerFields(TCmpTableOptions& o, TDBCQuery& query) {
  TDatabaseType type = CompareType();
  std::string database = o.Connection != nullptr ? o.Connection->ConnectionOptions.DatabaseName : std::string();
  TTableColumns columns;
  try {
    columns = ReadTableColumns(query, type, o.TableName);
    // The column types matter here for dropping BLOB fields, so the extra select is opened when
    // blobs are excluded and the reader has named none. A table that simply has no BLOB passes
    // through it too, with the same empty result.
    if (columns.Found && !IncludeBlobs && columns.Blobs.empty()) {
      // The catalog readers do not tell the column types: the table's own
      // fields do.
      query.SetSQL({"Select * from " + QuoteName(CatalogTableName(type, o.TableName), o)});
      query.Open();
      const auto& defs = query.FieldDefs();
      for (const auto& def : defs)
        if (def.Blob) columns.Blobs.insert(def.Name);
      query.Close();
      query.ClearSQL();
    }
  } catch (const std::exception& e) {
    std::string text = e.what();
    // The failed statement is added to the message, so it has to be read before ClearSQL empties
    // it.
    for (const auto& line : query.SQL()) text += "\r\n" + line;
    DoErrorMessage(text);
    query.Close();
    query.ClearSQL();
    return false;
  }
  if (!columns.Readable) {
    DoErrorMessage("Table: " + o.TableName + ": the columns of this database type are read through ADO only." +
                   "\r\nDatabase: " + database);
    return false;
  }
  if (!columns.Found) {
    DoErrorMessage("Table: " + o.TableName + " not exists.\r\nDatabase: " + database);
    return false;
  }
  o.TableFields = std::move(columns.Names);
  o.BlobFields = std::move(columns.Blobs);
  // Configured keys win, as the list is filled when still empty. The BLOB names must already be in
  // place, because they are left out of the keys.
  if (columns.KeysFromFields && o.EffKeyFields.empty()) {
    for (const auto& name : o.TableFields)
      if (o.BlobFields.count(name) == 0) o.EffKeyFields.push_back(name);
  }
  DoLogNextLine(KeepComparedFields(o, IncludeBlobs));
  return true;
}

// Dialect and version belong to the side whose name is quoted, while the database type is the
// common one from CompareType. A side without a connection uses the options CompareData copied.
std::string TTableDataComparer::QuoteName(const std::string& name, const TCmpTableOptions& o) const {
  int dialect = o.Connection != nullptr ? o.Connection->IBServerOptions().SQLDialect()
                                        : serverOptions_.IBServerOptions.SQLDialect();
  TIBSQLServerVersionType version = o.Connection != nullptr ? o.Connection->IBServerOptions().GetSQLServerVersion()
                                                            : serverOptions_.IBServerOptions.GetSQLServerVersion();
  return QuoteObjectName(name, CompareType(), version, dialect);
}

std::string TTableDataComparer::JoinFieldNames(const std::vector<std::string>& names,
                                               const TCmpTableOptions& o) const {
  std::string out;
  for (const auto& name : names) {
    if (!out.empty()) out += ", ";
    // A name that already starts with a quote is taken as quoted and goes in unchanged; a second
    // pair of quotes would name another column.
    out += (!name.empty() && name.front() != '"') ? QuoteName(name, o) : name;
  }
  return out;
}

std::string TTableDataComparer::OrderKey(const std::string& name, const TCmpTableOptions& o) const {
  const std::string column = JoinFieldNames({name}, o);
  // IsKeyField does the matching because the order list may hold a name with quotes or blanks,
  // while the map holds catalog names. For a column NAME of length 40 the result is cast(NAME as
  // varchar(40) character set WIN1252) collate WIN1252.
  for (const auto& [text, length] : o.TextsOrderedOtherwise) {
    if (!IsKeyField(text, {name})) continue;
    // The merge pairs rows by comparing their keys' WIN1252 bytes: both sides
    // must come in that order, whatever the column's own collation says.
    return "cast(" + column + " as varchar(" + std::to_string(length) + ") character set WIN1252) collate WIN1252";
  }
  return column;
}

std::string TTableDataComparer::GetSelectSQL(const TCmpTableOptions& o) const {
  // This choice mirrors CompareRecords: by keys if both sides have some, otherwise by the data
  // fields. If the two disagreed, the merge would meet rows out of order and report equal rows as
  // inserted and deleted.
  const std::vector<std::string>& order = KeyFieldCount() > 0 ? o.EffKeyFields : o.EffDataFields;
  std::string orderClause;
  if (!order.empty()) {
    // Nulls last: the comparison sorts a null key after every value, and
    // the merge needs the rows in exactly that order.
    bool nullsLast = CompareType() == dbInterBase;
    orderClause = " Order by ";
    for (size_t i = 0; i < order.size(); ++i) {
      if (i > 0) orderClause += ", ";
      orderClause += OrderKey(order[i], o);
      if (nullsLast) orderClause += " NULLS LAST";
    }
  }
  std::string table = QuoteName(o.TableName, o);
  if (!o.EffDataFields.empty())
    return "select " + JoinFieldNames(o.EffDataFields, o) + "\r\nfrom " + table + "\r\n" + orderClause;
  return "select *\r\n from " + table + "\r\n" + orderClause;
}

std::vector<DataField> TTableDataComparer::RowFields(TDBCQuery& query) const {
  std::vector<DataField> row;
  auto& fields = query.Fields();
  const auto& defs = query.FieldDefs();
  for (int i = 0; i < fields.Count(); ++i) {
    DataField f;
    f.Name = fields[i].Name;
    f.Type = static_cast<size_t>(i) < defs.size() ? FieldTypeOf(defs[static_cast<size_t>(i)]) : ftUnknown;
    // The value is pointed to, not copied. A row is valid until its query moves or closes, so
    // MergeRows must finish with it before calling Next.
    f.Value = &fields[i].Value;
    row.push_back(std::move(f));
  }
  return row;
}

// Ignores case, outer blanks and one pair of enclosing quotes, so "Id" in quotes finds ID. It
// throws instead of returning null, which is why callers use the pointer unchecked.
const DataField* TTableDataComparer::FieldByName(const std::vector<DataField>& row, const std::string& name) const {
  std::string_view wanted = platform::TrimSpace(name);
  if (wanted.size() > 1 && wanted.front() == '"' && wanted.back() == '"') wanted = wanted.substr(1, wanted.size() - 2);
  for (const auto& f : row)
    if (platform::EqualsIgnoreCase(f.Name, wanted)) return &f;
  throw std::runtime_error("Field '" + name + "' not found");
}

void TTableDataComparer::ProgressMaster() {
  if (OnProgressUpdateMaster) OnProgressUpdateMaster(this, positionMaster_, maxMaster_);
}
void TTableDataComparer::ProgressTarget() {
  if (OnProgressUpdateTarget) OnProgressUpdateTarget(this, positionTarget_, maxTarget_);
}

void TTableDataComparer::MergeRows() {
  positionMaster_ = positionTarget_ = 0;
  // The maxima stay at 1 if no counting takes place or the count is not an integer.
  maxMaster_ = maxTarget_ = 1;
  masterHasBlobs_ = false;
  blobOffset_ = 0;
  ProgressMaster();
  ProgressTarget();
  masterQuery_->Close();
  masterQuery_->ClearSQL();
  if (targetQuery_) {
    targetQuery_->Close();
    targetQuery_->ClearSQL();
  }
  // The counts serve the progress events alone, so both selects are saved when nobody listens.
  // OnGetCountSQL may replace the texts before they run.
  if (OnProgressUpdateMaster || OnProgressUpdateTarget) {
    std::vector<std::string> m = {"Select count(*) from " + QuoteName(TableOptionsMaster.TableName, TableOptionsMaster)};
    std::vector<std::string> t = {"Select count(*) from " + QuoteName(TableOptionsTarget.TableName, TableOptionsTarget)};
    if (OnGetCountSQL) OnGetCountSQL(this, m, t);
    for (auto [query, sql, max] : {std::tuple{masterQuery_.get(), &m, &maxMaster_},
                                   std::tuple{targetQuery_.get(), &t, &maxTarget_}}) {
      if (query == nullptr) continue;
      query->SetSQL(*sql);
      query->Open();
      if (!query->Eof()) {
        const auto& v = query->Fields()[0].Value;
        if (!v.IsNull() && v.GetKind() == platform::db::Value::Kind::kInteger) *max = static_cast<int>(v.AsInteger());
      }
      query->Close();
      query->ClearSQL();
    }
  }
  std::vector<std::string> m = SplitLines(GetSelectSQL(TableOptionsMaster));
  std::vector<std::string> t = SplitLines(GetSelectSQL(TableOptionsTarget));
  // The handler may rewrite both selects, which then run as it leaves them. They must still return
  // the key fields, and rows in the order CompareRecords expects. Without a handler the texts are
  // logged instead.
  if (OnGetSelectSQL) {
    OnGetSelectSQL(this, m, t);
  } else {
    std::string mt, tt;
    for (const auto& l : m) mt += (mt.empty() ? "" : "\r\n") + l;
    for (const auto& l : t) tt += (tt.empty() ? "" : "\r\n") + l;
    DoLogNextLine("Select-SQL for master table:\r\n" + mt);
    if (targetQuery_) DoLogNextLine("Select-SQL for target table:\r\n" + tt);
  }
  // The selects bind no parameters, unlike the statements in ExecuteImmediately, so their text is
  // not searched for any.
  masterQuery_->SetParamCheck(false);
  masterQuery_->SetSQL(m);
  if (BeforeOpen) BeforeOpen(*masterQuery_);
  masterQuery_->Open();
  if (!masterQuery_->Eof()) positionMaster_ = 1;
  // The field types are known once the query is open, and WriteScriptHeader needs the answer to
  // decide on its SET BLOBFILE line. This loop must therefore stay between the two.
  if (IncludeBlobs)
    for (const auto& def : masterQuery_->FieldDefs())
      if (IsBlobType(FieldTypeOf(def))) masterHasBlobs_ = true;
  if (targetQuery_) {
    targetQuery_->SetParamCheck(false);
    targetQuery_->SetSQL(t);
    if (BeforeOpen) BeforeOpen(*targetQuery_);
    targetQuery_->Open();
    if (!targetQuery_->Eof()) positionTarget_ = 1;
  }
  WriteScriptHeader();
  // The side with the smaller key moves on alone. With master keys 1, 2, 4 and target keys 2, 3,
  // 4: 1 is before 2 and is inserted, the 2s pair, 4 is after 3 so 3 is deleted, and the 4s pair.
  // The result is one insert, one delete and two pairs that are equal or updated.
  while (targetQuery_ && !masterQuery_->Eof() && !targetQuery_->Eof()) {
    ProgressMaster();
    ProgressTarget();
    std::vector<DataField> mr = RowFields(*masterQuery_);
    std::vector<DataField> tr = RowFields(*targetQuery_);
    int c = CompareRecords(mr, tr);
    if (c < 0) {
      AddInsert(mr);
      masterQuery_->Next();
      ++positionMaster_;
    } else if (c > 0) {
      AddDelete(tr);
      targetQuery_->Next();
      ++positionTarget_;
    } else {
      // CompareRecords has just set changed_ for this pair; the flag means nothing for rows whose
      // keys differ.
      if (changed_)
        AddUpdate(mr, tr);
      else
        ++equal_;
      masterQuery_->Next();
      targetQuery_->Next();
      ++positionMaster_;
      ++positionTarget_;
    }
  }
  // One side has run out, so at most one of the two remaining loops has work. Master rows left
  // over are missing in the target; target rows left over are missing in the master. Without a
  // target the whole master table goes through here.
  while (!masterQuery_->Eof()) {
    ProgressMaster();
    AddInsert(RowFields(*masterQuery_));
    masterQuery_->Next();
    ++positionMaster_;
  }
  while (targetQuery_ && !targetQuery_->Eof()) {
    ProgressTarget();
    AddDelete(RowFields(*targetQuery_));
    targetQuery_->Next();
    ++positionTarget_;
  }
  ProgressMaster();
  ProgressTarget();
  masterQuery_->Close();
  masterQuery_->ClearSQL();
  if (targetQuery_) {
    targetQuery_->Close();
    targetQuery_->ClearSQL();
  }
  // The reads end here, and so do the rows changed as they were compared.
  for (TDBCCustomConnection* connection : {master_, target_})
    if (connection != nullptr && connection->GetConnected() && connection->InTransaction()) connection->Commit();
  // A difference whose operation is not allowed is in none of the counts, so the sum can be
  // smaller than the number of rows compared.
  DoLogNextLine("Equal: " + std::to_string(equal_) + ", Inserted: " + std::to_string(inserted_) +
                ", Updated: " + std::to_string(updated_) + ", Deleted: " + std::to_string(deleted_) +
                ", All: " + std::to_string(equal_ + inserted_ + updated_ + deleted_));
}

int TTableDataComparer::CompareValues(const DataField& m, const DataField& t, bool asKey) {
  // The handler replaces the built-in rules for keys as well as data. For keys the sign of its
  // result steers the merge, so it must agree with the order of the selects.
  if (OnCompareFields) return OnCompareFields(this, m, t);
  CompareRules rules;
  rules.TrimCharFields = TrimCharFields;
  rules.AsKey = asKey;
  rules.DatabaseType = CompareType();
  return CompareFieldValues(m, t, rules);
}

// Fields pair by their position in the two selects, not by name, and the first difference decides.
// Surplus fields on the longer side are not looked at.
int TTableDataComparer::CompareAllFields(const std::vector<DataField>& m, const std::vector<DataField>& t) {
  for (size_t i = 0; i < m.size() && i < t.size(); ++i) {
    if (IsBlobType(m[i].Type) && !CompareBlobs) continue;
    int c = CompareValues(m[i], t[i], false);
    if (c != 0) return c;
  }
  return 0;
}

int TTableDataComparer::CompareRecords(const std::vector<DataField>& m, const std::vector<DataField>& t) {
  changed_ = false;
  int keys = KeyFieldCount();
  // Without keys the whole row is its own key. changed_ stays false, so such rows are equal,
  // inserted or deleted, but not updated.
  if (keys == 0) return CompareAllFields(m, t);
  int c = 0;
  for (int i = 0; i < keys && c == 0; ++i) {
    // The key is looked up in the selected row, so it must be among the data fields too. If it is
    // not, FieldByName throws and CompareData ends the merge with that message.
    const DataField* mf = FieldByName(m, TableOptionsMaster.EffKeyFields[static_cast<size_t>(i)]);
    const DataField* tf = FieldByName(t, TableOptionsTarget.EffKeyFields[static_cast<size_t>(i)]);
    if (IsBlobType(mf->Type) && !CompareBlobs) continue;
    c = CompareValues(*mf, *tf, true);
  }
  // Data fields are compared when the keys agree, since a row without a partner is inserted or
  // deleted whatever else it holds.
  if (c == 0) changed_ = CompareAllFields(m, t) != 0;
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Returns what stands for the BLOB in a statement and, in script mode, appends its bytes to the
// BLOB file on the way. Calling it twice for one field would store the bytes twice.
std::string TTableDataComparer::GetBlobValue(const DataField& field) {
  // After one failure blobError_ makes later BLOBs Null, so the same file error is not reported
  // again for each row. Compare resets the flag.
  if (field.IsNull() || blobError_) return "Null";
  if (!ScriptOptions.GenerateScript) return ":" + QuoteName(field.Name, TableOptionsTarget);
  if (BlobFileName.empty()) {
    DoErrorMessage("BlobFileName is not specified. Cann't save BLOBs.");
    blobError_ = true;
    return "Null";
  }
  // The file is created with the first BLOB, so a run that writes none leaves an existing file
  // alone.
  if (!blobFile_) {
    blobFile_ = std::make_unique<std::ofstream>(BlobFileName, std::ios::binary | std::ios::trunc);
    blobOffset_ = 0;
    if (!*blobFile_) {
      DoErrorMessage("Cannot create the BLOB file: " + BlobFileName);
      blobError_ = true;
      blobFile_.reset();
      return "Null";
    }
  }
  std::string bytes = BlobBytes(field, field.Type == ftMemo && ConvertsText());
  // The start is noted before writing. A first BLOB of 10 bytes gets offset 0 and length 10, a
  // second of 5 bytes gets offset 10 and length 5, and the next would start at 15.
  uint64_t offset = blobOffset_;
  blobFile_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Without the flush a full disk could go unnoticed here, because the bytes might still sit in
  // the stream's buffer when its state is tested.
  blobFile_->flush();
  if (!*blobFile_) {
    DoErrorMessage("Cannot write the BLOB file: " + BlobFileName);
    blobError_ = true;
    blobFile_.reset();
    return "Null";
  }
  blobOffset_ += bytes.size();
  return BlobLiteral(CompareType(), offset, bytes.size());
}

// Gives a field's value as SQL text: a literal in script mode, a parameter otherwise. masterSide
// marks values to be stored, asStored forbids trimming. Null is tested first, so the code further
// down can rely on a value being there.
std::string TTableDataComparer::GetFieldValueSQL(const DataField& field, bool masterSide, bool asStored) {
  std::string literal;
  TDatabaseType type = CompareType();
  // These servers get the iso form from FormatDateLiteral. A format set in ScriptOptions takes
  // precedence over it.
  bool iso = type == dbSybaseASA || type == dbOracle || type == dbMSSQL || type == dbPostgreSQL || type == dbSybaseASE;
  if (field.IsNull()) {
    literal = "Null";
  } else if (IsBlobType(field.Type)) {
    literal = GetBlobValue(field);
  } else if (!ScriptOptions.GenerateScript) {
    literal = ":" + field.Name;
  } else {
    const platform::db::Value& v = *field.Value;
    using K = platform::db::Value::Kind;
    switch (field.Type) {
      case ftString:
      case ftFixedChar:
      case ftWideString:
      case ftGuid: {
        std::string text = v.GetKind() == K::kText ? v.AsText() : platform::db::FormatValue(v);
        // Padding is dropped from plain data alone. Keys and WHERE values arrive with asStored set
        // and stay whole, and a GUID is left as it is.
        if (TrimCharFields && field.Type != ftGuid && !asStored) text = std::string(WithoutPadding(text));
        literal = QuotedSQLStr(text, type);
        break;
      }
      case ftSmallint:
      case ftInteger:
      case ftWord:
      case ftAutoInc:
      case ftLargeint: literal = std::to_string(v.AsInteger()); break;
      case ftBoolean:
        // Firebird's BOOLEAN takes TRUE and FALSE only.
        literal = type == dbInterBase ? (v.AsInteger() != 0 ? "TRUE" : "FALSE") : BooleanLiteral(v.AsInteger() != 0);
        break;
      case ftFloat: literal = FloatLiteral(v.AsDouble(), ScriptOptions.FloatFormat, ScriptOptions.LocalSQL); break;
      case ftBCD:
      case ftFMTBcd: {
        const platform::db::Decimal& d = v.AsDecimal();
        double asDouble = d.ToDouble();
        // A value the double cannot carry exactly (wide dialect-3 numerics)
        // is written as its exact decimal text.
        if (platform::db::Decimal::FromDouble(asDouble, d.Scale()) == d)
          literal = FloatLiteral(asDouble, ScriptOptions.FloatFormat, ScriptOptions.LocalSQL);
        else
          literal = d.ToString('.');
        break;
      }
      case ftDate:
        literal = QuotedStr(!ScriptOptions.DateFormat.empty()
                                ? FormatDatePattern(ScriptOptions.DateFormat, v.AsTimestamp().value)
                                : FormatDateLiteral(v.AsTimestamp().value, DateLiteralKind::kDate, iso));
        break;
      case ftTime:
        literal = QuotedStr(!ScriptOptions.TimeFormat.empty()
                                ? FormatDatePattern(ScriptOptions.TimeFormat, v.AsTimestamp().value)
                                : FormatDateLiteral(v.AsTimestamp().value, DateLiteralKind::kTime, iso));
        break;
      case ftDateTime:
      case ftTimeStamp:
        literal = QuotedStr(!ScriptOptions.DateTimeFormat.empty()
                                ? FormatDatePattern(ScriptOptions.DateTimeFormat, v.AsTimestamp().value)
                                : FormatDateLiteral(v.AsTimestamp().value, DateLiteralKind::kDateTime, iso));
        break;
      case ftBytes: {
        // Octets: a hexadecimal string literal carries every byte.
        static const char* hex = "0123456789ABCDEF";
        std::string text = "x'";
        for (unsigned char c : v.AsBinary().bytes) {
          // The high half comes first: byte 79 gives 4 and 15, written as 4F. The loop variable
          // must be unsigned, since a negative char would index before the digits.
          text += hex[c >> 4];
          text += hex[c & 15];
        }
        literal = text + "'";
        break;
      }
      default: literal = "Null"; break;
    }
  }
  // The handler sees the values for INSERT and SET. Values in a WHERE clause are built with
  // masterSide false and pass it by, so it cannot change which row is addressed.
  if (masterSide && OnGetDataValue) OnGetDataValue(this, field, literal);
  return literal;
}

// Builds the condition that finds one target row, from the key fields or, if there are none, from
// the whole row. In script mode a key ID of 5 with a null CODE gives ID = 5 and CODE is Null; "=
// Null" would match no row.
std::string TTableDataComparer::GetWhereClause(const std::vector<DataField>& row, const std::vector<std::string>& keys) {
  std::vector<const DataField*> fields;
  if (!keys.empty()) {
    for (const auto& key : keys) fields.push_back(FieldByName(row, key));
  } else {
    for (const auto& f : row) fields.push_back(&f);
  }
  std::string out;
  for (const DataField* f : fields) {
    // BLOBs are left out of the condition, as they do not serve to identify a row by a plain
    // comparison.
    if (IsBlobType(f->Type)) continue;
    if (!out.empty()) out += " and ";
    out += QuoteName(f->Name, TableOptionsTarget);
    // The row as stored: a trimmed key would name another row, or none.
    out += f->IsNull() ? " is Null" : " = " + GetFieldValueSQL(*f, false, true);
  }
  return out;
}

// Quotes and blanks are stripped from the list's entries but not from the name, which is expected
// as the database gives it.
bool TTableDataComparer::IsKeyField(const std::string& name, const std::vector<std::string>& keys) const {
  for (const auto& key : keys) {
    std::string_view wanted = platform::TrimSpace(key);
    if (wanted.size() > 1 && wanted.front() == '"' && wanted.back() == '"') wanted = wanted.substr(1, wanted.size() - 2);
    if (platform::EqualsIgnoreCase(name, wanted)) return true;
  }
  return false;
}

void TTableDataComparer::WriteScriptHeader() {
  TDatabaseType type = CompareType();
  const TIBServerOptions& ib = serverOptions_.IBServerOptions;
  // The order counts: the character set and the dialect have to be set before CONNECT to apply to
  // that connection. These lines pass no row, so they are not executed in immediate mode.
  if (type == dbInterBase) {
    if (ScriptOptions.DBCharSet && !ib.GetSetNamesSQL().empty())
      DoAddResultSQL(ib.GetSetNamesSQL(), stCharSet, odbUnknown, nullptr);
    if (ScriptOptions.SQLDialect && !ib.GetSetDialectSQL().empty())
      DoAddResultSQL(ib.GetSetDialectSQL(), stSet, odbUnknown, nullptr);
    if (ScriptOptions.Connect) DoAddResultSQL(ib.GetConnectSQL(connectionOptions_), stConnect, odbUnknown, nullptr);
  } else {
    for (const THeaderLine& line :
         DataScriptHeader(type, ScriptOptions, serverOptions_.MySQLServerOptions, connectionOptions_))
      DoAddResultSQL(line.Text, line.Type, odbUnknown, nullptr);
  }
  if (masterHasBlobs_ && !BlobFileName.empty()) {
    std::filesystem::path blob(BlobFileName);
    std::filesystem::path script(scriptFileName_);
    // With both files in one folder the bare name is written, so the pair can be moved together:
    // out/a.sql refers to a.LOB. Otherwise the path goes in as it was set.
    std::string name = blob.parent_path() == script.parent_path() ? FileNameOnly(BlobFileName) : BlobFileName;
    DoAddResultSQL("SET BLOBFILE " + QuotedStr(name), stSetBlobFile, odbUnknown, nullptr);
  }
}

// Values come in the order of the master's select. AddInsert puts them beside the target's column
// list, so both lists must name matching fields at the same positions.
std::string TTableDataComparer::GetValuesSQL(const std::vector<DataField>& row) {
  std::string values;
  for (size_t i = 0; i < row.size(); ++i) {
    if (i > 0) values += ", ";
    // A key goes in whole, or the row would never pair with the master's.
    values += GetFieldValueSQL(row[i], true, IsKeyField(row[i].Name, TableOptionsMaster.EffKeyFields));
  }
  return values;
}

void TTableDataComparer::AddInsert(const std::vector<DataField>& m) {
  // Leaving before the values are built also keeps the bytes of an unwanted row out of the BLOB
  // file.
  if (!AllowedOperations.Insert) return;
  const std::string values = GetValuesSQL(m);
  std::string sql = "INSERT INTO " + QuoteName(TableOptionsTarget.TableName, TableOptionsTarget) + " (" +
                    JoinFieldNames(TableOptionsTarget.EffDataFields, TableOptionsTarget) + ")\r\nVALUES(" + values +
                    ")";
  DoAddResultSQL(sql, stInsert, odbInsert, &m);
  ++inserted_;
}

void TTableDataComparer::AddUpdate(const std::vector<DataField>& m, const std::vector<DataField>& t) {
  if (!AllowedOperations.Update) return;
  std::string set;
  // Names come from the target, values from the master, paired by position. A changed name and
  // quantity give NAME='B', and QTY=3 on lines of their own; fields that compare equal are left
  // out.
  for (int i = 0; i < DataFieldCount(); ++i) {
    const DataField* mf = FieldByName(m, TableOptionsMaster.EffDataFields[static_cast<size_t>(i)]);
    const DataField* tf = FieldByName(t, TableOptionsTarget.EffDataFields[static_cast<size_t>(i)]);
    if (CompareValues(*mf, *tf, false) == 0) continue;
    if (!set.empty()) set += ",";
    set += "\r\n" + QuoteName(tf->Name, TableOptionsTarget) + "=" + GetFieldValueSQL(*mf, true);
  }
  // With no field left to set there is no valid UPDATE to write, and the row is not counted as
  // updated.
  if (set.empty()) return;
  std::string sql = "UPDATE " + QuoteName(TableOptionsTarget.TableName, TableOptionsTarget) + " SET " + set +
                    "\r\nWHERE " + GetWhereClause(t, TableOptionsTarget.EffKeyFields);
  DoAddResultSQL(sql, stUpdate, odbUpdate, &m);
  ++updated_;
}

void TTableDataComparer::AddDelete(const std::vector<DataField>& t) {
  if (!AllowedOperations.Delete) return;
  std::string sql = "DELETE FROM " + QuoteName(TableOptionsTarget.TableName, TableOptionsTarget) + " WHERE " +
                    GetWhereClause(t, TableOptionsTarget.EffKeyFields);
  // There is no master row here, so the target's own row supplies the parameters of the WHERE
  // clause in immediate mode.
  DoAddResultSQL(sql, stDelete, odbDelete, &t);
  ++deleted_;
}

void TTableDataComparer::ExecuteImmediately(const std::string& sql, const std::vector<DataField>& row) {
  // In a run without a target there is no query to execute on.
  if (!execQuery_) return;
  try {
    // Parameter recognition must be on before the text is set, because the loop below fills the
    // parameters found in that text.
    execQuery_->SetParamCheck(true);
    execQuery_->Params().Clear();
    execQuery_->SetSQLText(sql);
    for (auto& param : execQuery_->Params()) {
      const DataField* field = nullptr;
      for (const auto& f : row)
        if (platform::EqualsIgnoreCase(f.Name, param.Name)) field = &f;
      // A parameter without a field of its name stops this statement before it runs. Like a
      // database error, it is reported below and the merge goes on with the next row.
      if (field == nullptr) throw std::runtime_error("Field not assigned (TTableDataComparer.DoAddResultSQL)");
      param.Value = field->IsNull() ? platform::db::Value() : *field->Value;
    }
    if (BeforeOpen) BeforeOpen(*execQuery_);
    execQuery_->ExecSQL();
    execQuery_->Close();
    execQuery_->ClearSQL();
  } catch (const std::exception& e) {
    execQuery_->Close();
    execQuery_->ClearSQL();
    DoErrorMessage(e.what());
  }
}

// The single way out for header lines and row statements. The handler is asked first, and a
// refusal keeps the statement from the target, the executor and the file alike.
void TTableDataComparer::DoAddResultSQL(const std::string& sql, TStatType type, TDbOperation op,
                                        const std::vector<DataField>* row) {
  bool accept = true;
  std::string objName = type == stSetBlobFile ? BlobFileName : TableOptionsTarget.TableName;
  TDbObject kind = (type == stInsert || type == stUpdate || type == stDelete) ? dboTable : dboUnknown;
  if (OnAddResultSQL) OnAddResultSQL(this, accept, sql, type, objName, kind, op);
  if (!accept) return;
  // Execution does not depend on GenerateScript. The row must be the one the statement was built
  // from, since its fields supply the parameter values.
  if (updateImmediately_ && row != nullptr && (type == stInsert || type == stUpdate || type == stDelete))
    ExecuteImmediately(sql, *row);
  if (!ScriptOptions.GenerateScript) return;
  if (sqlExec_ != nullptr) sqlExec_->AddStatement(sql, type, objName, kind, op);
  if (scriptFile_.is_open()) {
    // The script file never carries the password of the CONNECT line.
    std::string text = type == stConnect ? MaskPassword(sql) : sql;
    scriptFile_ << text << ";\r\n";
  }
}

}  // namespace updater::engine
