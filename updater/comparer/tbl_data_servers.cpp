// The table texts of the servers other than InterBase/Firebird: Oracle's
// table clauses, PostgreSQL WITH OIDS, MySQL's one-statement creation with
// keys, indices and table options and its engine and character-set
// changes, and MS SQL's rebuild of a table whose column order changed.
#include "updater/comparer/compare_step.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/idx_data.h"
#include "updater/comparer/server_family.h"
#include "updater/comparer/tbl_data.h"

namespace updater::comparer {

namespace {

// Put after each item of a list; the builders below cut the last one off by its size, so the two
// must stay in step.
const std::string kComma = std::string(",") + kCrLf;

}  // namespace

bool TTblData::HasIdentityColumn() const {
  for (const auto& column : fields_)
    if (column->Identity) return true;
  return false;
}

// Builds the text after CREATE in a fixed order: name, Oracle's type clauses, columns, query,
// row-keeping clauses and Oracle's storage clauses. Parts with empty fields are left out, so a
// table with none of them set gives just its name and columns.
std::string TTblData::ServerTableSQL() const {
  const TDatabaseType type = GetDatabaseType();
  std::string text = Temporary ? "GLOBAL TEMPORARY " : "";
  text += "TABLE " + GetQualifiedName();
  if (type == dbOracle) {
    if (!OfType.empty()) text += " OF " + OfType;
    if (!NestedTable.empty()) text += std::string(kCrLf) + "NESTED TABLE " + NestedTable;
  }
  if (!fields_.empty()) {
    std::string columns;
    for (const auto& column : fields_) {
      if (PlainColumnsOnly && column->IsComputed()) continue;
      columns += column->GetCreateSQL() + kComma;
    }
    if (type == dbMySQL)
      for (const auto& column : fields_)
        if (!column->KeyName.empty())
          columns += "KEY " + QuoteName(column->KeyName) + "(" + QuoteName(column->GetName()) + ")" + kComma;
    // The test for empty text matters: when the plain round skips every column there is no
    // separator, and the subtraction would wrap around below zero.
    if (!columns.empty()) columns.resize(columns.size() - kComma.size());
    text += "(" + columns + ")";
  }
  if (!AsQuery.empty()) text += std::string(kCrLf) + "AS " + AsQuery;
  if (WithOids) text += " WITH OIDS";
  if (OnCommit == 1 && type != dbSybaseASA) text += std::string(kCrLf) + " ON COMMIT DELETE ROWS";
  if (OnCommit == 2) text += std::string(kCrLf) + " ON COMMIT PRESERVE ROWS";
  if (type == dbOracle) {
    auto line = [&text](const std::string& item) { text += kCrLf + item; };
    if (std::string storage = TableSpace.GetStorageClause(); !storage.empty()) line(storage);
    if (!TableSpaceName.empty()) line("TABLESPACE " + TableSpaceName);
    if (Compress) line("COMPRESS");
    if (NoLogging) line("NOLOGGING");
    // Nothing is put between the word and the text, so Storage has to bring its own parenthesis or
    // blank; Lob and ClusterColumns below are joined the same way.
    if (!Storage.empty()) line("STORAGE" + Storage);
    if (!ClusterName.empty()) line("CLUSTER " + ClusterName + ClusterColumns);
    if (!Lob.empty()) line("LOB" + Lob);
    if (!StoreAs.empty()) line("STORE AS " + StoreAs);
    if (!ExtraClause.empty()) line(ExtraClause);
    if (!PartitionBy.empty()) line("PARTITION BY RANGE " + PartitionBy + " " + Partitions);
  }
  return text;
}

// Gathers keys and indices from the whole object list by table name, since the table does not hold
// them itself. Though const, it changes those other objects when markCreated is set.
std::string TTblData::GetMySQLCreateSQL(bool markCreated) const {
  std::string text = "CREATE TABLE " + QuoteName(GetName()) + "(";
  for (const auto& column : fields_) text += column->GetCreateSQL() + kComma;
  if (Objs() != nullptr) {
    for (const auto& entry : Objs()->Constraints) {
      auto* constraint = dynamic_cast<TCtrData*>(entry.obj);
      if (constraint == nullptr || constraint->TableName != GetName()) continue;
      const uint8_t kind = constraint->ConstraintType();
      // Only kind 0, the primary key, and kind 1, a unique key, belong in this text; other
      // constraints are neither written nor marked.
      if (kind != 0 && kind != 1) continue;
      std::vector<std::string> columns;
      for (const auto& field : constraint->Fields) columns.push_back(QuoteName(field));
      const char* word = kind == 0 ? "PRIMARY KEY" : "UNIQUE";
      if (!constraint->GetName().empty())
        text += "CONSTRAINT " + QuoteName(constraint->GetName()) + " " + word;
      else
        text += word;
      text += "(" + JoinTexts(columns, ", ") + ")" + kComma;
      // Marked so that a step asking for the existing flag does not create the key a second time.
      if (markCreated) constraint->SetExists(true);
    }
    for (const auto& entry : Objs()->Indices) {
      auto* index = dynamic_cast<TIdxData*>(entry.obj);
      if (index == nullptr || index->TableName != GetName()) continue;
      text += std::string(index->Unique ? "UNIQUE " : "") + "KEY " + QuoteName(index->GetName());
      if (!index->MySQLOptions.IndexType.empty()) text += " USING " + index->MySQLOptions.IndexType;
      text += " (" + index->GetFieldList() + ")" + kComma;
      if (markCreated) index->SetExists(true);
    }
  }
  // With no column, key or index the text still ends in the opening parenthesis, and nothing may
  // be cut.
  if (text.ends_with(kComma)) text.resize(text.size() - kComma.size());
  return text + ")" + MySQLOptions.GetTableOptionsSQL();
}

// The engine is altered only when both sides name one, while a character set needs a name in the
// master alone: utf8 against an empty target value still gives a statement. An empty master value
// never does.
void AlterTableOptionsMySQL(TCustomDBComparer& comparer, TTblData& m, TTblData& t) {
  const std::string head = "ALTER TABLE " + comparer.QuoteName(m.GetName());
  if (!m.MySQLOptions.Engine.empty() && !t.MySQLOptions.Engine.empty() && m.MySQLOptions.Engine != t.MySQLOptions.Engine)
    StepStatement(comparer, head + " ENGINE=" + m.MySQLOptions.Engine, stStatement, m.GetName(), dboTable, odbAlter);
  if (!m.MySQLOptions.DefaultCharset.empty() && m.MySQLOptions.DefaultCharset != t.MySQLOptions.DefaultCharset)
    StepStatement(comparer, head + " DEFAULT CHARSET=" + m.MySQLOptions.DefaultCharset, stStatement, m.GetName(),
                  dboTable, odbAlter);
}

namespace {

// The rows of `from` copied into `to`, identity values kept.
void CopyRows(TCustomDBComparer& comparer, const TTblData& table, const std::string& from, const std::string& to,
              const std::string& columns) {
  // MS SQL refuses explicit values for an identity column unless this is on for the table being
  // filled.
  if (table.HasIdentityColumn())
    StepStatement(comparer, "SET IDENTITY_INSERT " + to + " ON", stStatement, to, dboTable, odbUnknown);
  // The same list names the columns on both sides, so values land by name even though the two
  // tables order their columns differently.
  StepStatement(comparer, "insert into " + to + "(" + columns + ")" + kCrLf + "select " + columns + " from " + from,
                stInsert, to, dboTable, odbInsert);
  StepStatement(comparer, "SET IDENTITY_INSERT " + to + " OFF", stStatement, to, dboTable, odbUnknown);
}

}  // namespace

// Each flagged table goes through a copy: the copy is created, filled from the old table, the old
// table is dropped, and the rows return to the table created again in the master's order. The rows
// live only in the copy between the drop and the second filling, so these steps must keep their
// order.
void RecreateTablesForColumnOrder(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  // The tables are gathered before any dependents are dropped, so the list stays fixed while the
  // flags may change.
  std::vector<TTblData*> changed;
  for (const auto& entry : master->Tables) {
    auto* table = static_cast<TTblData*>(entry.obj);
    if (table->Changed()) changed.push_back(table);
  }
  for (TTblData* table : changed) table->DropDependents();
  for (TTblData* table : changed) {
    comparer.DoLogNextLine("ReCreate table (upd. column position): " + table->GetQualifiedName());
    const std::string name = table->GetName();
    // The name is lent to the copy so that the usual builders write its texts: ORDERS becomes
    // dbc$ORDERS. It must be set back before anything else reads the table's name.
    table->SetName("dbc$" + name);
    const std::string copy = table->GetQualifiedName();
    const std::string copyCreate = table->GetCreateSQL();
    table->SetName(name);
    const std::string self = table->GetQualifiedName();
    StepStatement(comparer, copyCreate, stStatement, copy, dboTable, odbCreate);
    std::vector<std::string> columns;
    // Computed columns take no inserted values; the server works them out again in the new table.
    for (const auto& column : table->Fields())
      if (!column->IsComputed()) columns.push_back(table->QuoteName(column->GetName()));
    const std::string list = JoinTexts(columns, ", ");
    CopyRows(comparer, *table, self, copy, list);
    if (TDbObj* target = table->Pair()) {
      StepStatement(comparer, target->GetDropSQL(), stStatement, target->GetName(), dboTable, odbDrop);
      target->SetExists(false);
    } else {
      table->SetExists(false);
    }
    table->CreateDependDef();
    // The rows have to be back before the copy is dropped, as nothing else holds them by now.
    CopyRows(comparer, *table, copy, self, list);
    StepStatement(comparer, "DROP TABLE " + copy, stStatement, copy, dboTable, odbDrop);
    table->SetChanged(false);
  }
}

}  // namespace updater::comparer
