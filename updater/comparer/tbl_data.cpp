/*
 * Builds a table's statements and runs the steps that bring the target's tables in line with the
 * master's. The match step must run first: it flags the tables and columns found on both sides as
 * existing, and the later steps act on those flags. Creation goes in two rounds ruled by
 * PlainColumnsOnly, plain columns first and computed ones after. Adding, dropping or reordering
 * columns sets a table's changed flag, which the position step reads and then clears.
 */
#include "updater/comparer/tbl_data.h"

#include "platform/core/ascii_text.h"
#include "updater/comparer/column_alteration.h"
#include "updater/comparer/compare_step.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/server_family.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/viw_data.h"

namespace updater::comparer {

TTblData::TTblData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboTable); }

// The returned reference stays good while more columns are added, since the list holds pointers
// and the column itself does not move.
TFldData& TTblData::AddField(std::unique_ptr<TFldData> column) {
  column->OwnerObject = this;
  column->TableName = GetName();
  fields_.push_back(std::move(column));
  return *fields_.back();
}

TFldData& TTblData::AddField(const std::string& name) {
  auto column = std::make_unique<TFldData>(Objs());
  column->SetName(name);
  // Counted from zero: the list's size before the column joins it, so the third column gets 2.
  column->Position = static_cast<int>(fields_.size());
  return AddField(std::move(column));
}

// Gives the first match in list order, or null when no column has the name; the compare steps read
// null as a column missing on that side.
TFldData* TTblData::FindField(std::string_view name) const {
  // MS SQL matches column names without regard to case.
  const bool anyCase = GetDatabaseType() == dbMSSQL;
  for (const auto& column : fields_)
    if (anyCase ? platform::EqualsIgnoreCase(column->GetName(), name) : column->GetName() == name) return column.get();
  return nullptr;
}

std::vector<TDbObj*> TTblData::ColumnObjs() const {
  std::vector<TDbObj*> columns;
  for (const auto& column : fields_) columns.push_back(column.get());
  return columns;
}

// The pair's flag is written directly, not through its SetChanged, which would write back to this
// table and never end.
void TTblData::SetChanged(bool value) {
  changed_ = value;
  if (auto* pair = dynamic_cast<TTblData*>(Pair())) pair->changed_ = value;
}

// Reaches only the views entered as direct users of the table; other users fail the cast and are
// passed over.
void TTblData::MarkViewsChanged() {
  for (const auto& entry : UsedBy())
    if (auto* view = dynamic_cast<TViwData*>(entry->RefObj)) view->SetRecreate(true);
}

std::string TTblData::GetTableSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerTableSQL();
  std::string text = Temporary ? "GLOBAL TEMPORARY " : "";
  text += "TABLE " + GetQualifiedName();
  if (!ExternalFile.empty() && GetDatabaseType() == dbInterBase)
    text += std::string(kCrLf) + "EXTERNAL FILE " + QuotedStr(ExternalFile) + kCrLf;
  if (!fields_.empty()) {
    text += "(";
    bool any = false;
    for (const auto& column : fields_) {
      // In the plain round computed columns are left out; CreateDependDef adds them once the table
      // exists.
      if (PlainColumnsOnly && column->IsComputed()) continue;
      text += column->GetCreateSQL() + "," + kCrLf;
      any = true;
    }
    // Cuts the last separator, a comma with CR and LF, three characters: "A INTEGER,\r\n" becomes
    // "A INTEGER".
    if (any) text.resize(text.size() - 3);
    text += ")";
  }
  if (!AsQuery.empty()) text += std::string(kCrLf) + "AS " + AsQuery;
  if (OnCommit == 1 && GetDatabaseType() != dbSybaseASA) text += std::string(kCrLf) + " ON COMMIT DELETE ROWS";
  if (OnCommit == 2) text += std::string(kCrLf) + " ON COMMIT PRESERVE ROWS";
  return text;
}

std::string TTblData::GetCreateSQL() const {
  if (GetDatabaseType() == dbMySQL) return GetMySQLCreateSQL(false);
  return "CREATE " + GetTableSQL();
}

// For MySQL this text also flags the keys and indices it contains as existing; GetCreateSQL writes
// the same text without touching them.
std::string TTblData::GetScriptCreateSQL() {
  if (GetDatabaseType() == dbMySQL) return GetMySQLCreateSQL(true);
  return GetCreateSQL();
}

// Acts by the table's state. A missing table is created after what it needs; an existing one,
// outside the plain round, gets only its missing computed columns. In the plain round an existing
// table is left as it is.
void TTblData::CreateDependDef() {
  if (GetExists() && !PlainColumnsOnly) {
    for (const auto& column : fields_) {
      // A computed column that still lacks a prerequisite is passed over and stays unmarked, so a
      // later step can still add it.
      if (!column->IsComputed() || column->GetExists() || column->HasMissingPrerequisites()) continue;
      column->CreateDependDef();
      SetChanged(true);
    }
    return;
  }
  if (GetExists()) return;
  CreatePrerequisites();
  // Asked again because creating the prerequisites may have led back here and created the table
  // already.
  if (GetExists()) return;
  AddStatement(GetScriptCreateSQL(), stStatement, GetName(), dboTable, odbCreate);
  AddComment(kCrLf);
  // Set before AfterCreate, so that whatever it starts finds the table existing.
  SetExists(true);
  AfterCreate();
}

// Marks columns as existing ahead of the CREATE statement. In the plain round computed columns
// stay unmarked, which is how the next CreateDependDef call finds them; otherwise they are marked
// too, and what they need is created first.
void TTblData::CreatePrerequisites() {
  for (const auto& column : fields_) {
    if (!column->IsComputed() || !PlainColumnsOnly) column->SetExists(true);
    if (column->IsComputed() && !PlainColumnsOnly) column->CreatePrerequisites();
  }
}

// Clears the way for dropping the table. Triggers and indices are sought in the target's lists,
// triggers by their table object and indices by table name; keys, publications and computed
// columns over the table come from its list of users. The base class's own work runs last.
void TTblData::DropDependents() {
  TCustomObjs* target = Objs() != nullptr ? Objs()->GetTargetObjs() : nullptr;
  if (target != nullptr) {
    for (const auto& entry : target->Triggers) {
      auto* trigger = static_cast<TTrgData*>(entry.obj);
      if (trigger->TableObject() == this && trigger->GetExists()) trigger->DropDependDef();
    }
    for (const auto& entry : target->Indices)
      if (entry.obj->OwningTableName() == GetName()) entry.obj->DropDependDef();
  }
  for (const auto& entry : UsedBy()) {
    TDbObj* user = entry->RefObj;
    if (user == nullptr) continue;
    // The table can be entered as its own user. That link is only switched off, since dropping
    // this user would mean dropping the table from inside the drop of its dependents.
    if (user == this) {
      entry->Active = false;
    } else if (IsConstraintObject(user) || user->GetObjType() == dboPublication) {
      user->DropDependDef();
      entry->Active = false;
    } else if (user->IsComputedColumn()) {
      user->DropDependDef();
    }
  }
  for (const auto& column : fields_)
    if (column->GetExists() && column->IsComputed()) column->DropDependents();
  TDbObj::DropDependents();
}

namespace {

// The master column's kind picks the test: a computed column goes by source and type, two domain
// columns by domain name alone, and the rest by each property, so VARCHAR(20) against VARCHAR(30)
// differs by its type text.
bool ColumnsDiffer(const TFldData& m, const TFldData& t) {
  // The type goes too: a text result's character set is part of it.
  if (m.IsComputed()) return m.Source != t.Source || m.GetTypeSQL() != t.GetTypeSQL();
  if (m.DataType == kDtDomain && t.DataType == kDtDomain) return m.DomainName != t.DomainName;
  return m.GetTypeSQL() != t.GetTypeSQL() || m.ByteLength != t.ByteLength || m.Nullable != t.Nullable ||
         m.DomainName != t.DomainName || m.GetDefaultValue() != t.GetDefaultValue();
}

}  // namespace

// Needs the pairs set beforehand; a table without one stays unmatched. Unchanged starts from the
// descriptions and can then only fall to false. A column found only in the target does not clear
// it, as the drop step looks for those itself.
void CompareTablesMatch(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  for (const auto& entry : master->Tables) {
    auto* m = static_cast<TTblData*>(entry.obj);
    auto* t = dynamic_cast<TTblData*>(m->Pair());
    if (t == nullptr) continue;
    m->Matched = true;
    m->SetExists(true);
    m->Unchanged = m->Description == t->Description;
    TDatabaseType type = master->DatabaseType();
    if ((type == dbInterBase || type == dbSybaseASA || type == dbMSSQL) &&
        (m->Temporary != t->Temporary || m->OnCommit != t->OnCommit))
      m->Unchanged = false;
    if (type == dbMySQL && (m->MySQLOptions.DefaultCharset != t->MySQLOptions.DefaultCharset ||
                            m->MySQLOptions.Engine != t->MySQLOptions.Engine))
      m->Unchanged = false;
    for (const auto& column : m->Fields()) {
      TFldData* other = t->FindField(column->GetName());
      if (other == nullptr) {
        m->Unchanged = false;
        continue;
      }
      // Both sides are marked because the add step skips existing master columns, while the drop
      // step acts only on existing target columns.
      column->SetExists(true);
      other->SetExists(true);
      if (ColumnsDiffer(*column, *other)) m->Unchanged = false;
    }
  }
}

void CompareTablesCreate(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  bool any = false;
  for (const auto& entry : master->Tables) {
    auto* table = static_cast<TTblData*>(entry.obj);
    if (table->GetExists()) continue;
    if (!any) StepComment(comparer, *table, "Create Table...");
    any = true;
    // The first call creates the table with its plain columns; the second finds it existing and
    // adds the computed ones. A computed column whose prerequisites lead back to this table thus
    // finds it in place.
    table->PlainColumnsOnly = true;
    table->CreateDependDef();
    table->PlainColumnsOnly = false;
    table->CreateDependDef();
    if (Compares(comparer, coDescription)) {
      if (!table->Description.empty()) StepDescription(comparer, *table);
      for (const auto& column : table->Fields())
        if (!column->Description.empty()) StepDescription(comparer, *column);
    }
  }
  if (any) StepLineBreak(comparer);
}

void CompareTablesAddFields(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  auto addMissing = [&comparer](TTblData& table) {
    for (const auto& column : table.Fields()) {
      if (column->GetExists()) continue;
      if (table.PlainColumnsOnly && column->IsComputed()) continue;
      try {
        column->CreateDependDef();
        table.SetChanged(true);
      } catch (const std::exception& e) {
        DbcShowMessage(comparer.Notifier, "Create field: " + table.GetName() + "/" + column->GetName() + ": " + e.what());
      }
    }
  };
  // Plain columns of all paired tables go first, since a computed column added in the second loop
  // may read one of them, even through another table. The second loop also takes tables without a
  // pair, whose computed columns may still be missing.
  for (const auto& entry : master->Tables) {
    auto* table = static_cast<TTblData*>(entry.obj);
    if (table->Pair() == nullptr) continue;
    table->PlainColumnsOnly = true;
    addMissing(*table);
  }
  for (const auto& entry : master->Tables) {
    auto* table = static_cast<TTblData*>(entry.obj);
    table->PlainColumnsOnly = false;
    addMissing(*table);
  }
}

namespace {

// Drops the target table the way any drop goes, what stands on it first
// (its triggers, indices and keys, the views and computed columns over it,
// the procedures that read it emptied), then creates the master's table with
// its triggers, empty until the trigger step gives them their bodies; the
// later steps create the rest again over the new table.
void RecreateForKind(TCustomDBComparer& comparer, TTblData& m, TTblData& t) {
  // Has to come while the target table still stands, as its dependents are dropped by statements
  // of their own.
  t.DropDependents();
  // The columns go with the table; with their flags cleared, CompareTablesDrop writes no drops for
  // them.
  for (const auto& column : t.Fields()) column->SetExists(false);
  StepStatement(comparer, t.GetDropSQL(), stStatement, m.GetName(), dboTable, odbDrop);
  t.SetExists(false);
  // Written directly, as CreateDependDef writes no CREATE TABLE for a table marked existing, and
  // the match step marked this one.
  StepStatement(comparer, m.GetCreateSQL(), stStatement, m.GetName(), dboTable, odbCreate);
  m.SetExists(true);
  for (const auto& column : m.Fields()) column->SetExists(true);
  CreateTriggersEmptyOn(m);
}

}  // namespace

void CompareTablesAlter(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  for (const auto& entry : master->Tables) {
    auto* m = static_cast<TTblData*>(entry.obj);
    auto* t = dynamic_cast<TTblData*>(m->Pair());
    if (!m->Matched || m->Unchanged || t == nullptr) continue;
    if (Compares(comparer, coDescription) && m->Description != t->Description) StepDescription(comparer, *m);
    // Neither the temporary kind nor the ON COMMIT kind can be altered in
    // place: the table is dropped and created again.
    if (m->Temporary != t->Temporary || m->OnCommit != t->OnCommit) {
      RecreateForKind(comparer, *m, *t);
      // The column descriptions went with the old table, so each one that is not empty is written
      // again, changed or not.
      if (Compares(comparer, coDescription))
        for (const auto& column : m->Fields())
          if (!column->Description.empty()) StepDescription(comparer, *column);
    }
    if (comparer.DatabaseType == dbMySQL) AlterTableOptionsMySQL(comparer, *m, *t);
  }
  // Columns are compared after the loop, so their changes meet tables that already have their new
  // kind.
  CompareColumns(comparer);
  CompareColumnOrder(comparer);
}

// Matches by name, then compares places: with A, B, C in the master and A, C, B in the target, B
// is found third instead of second and the table is flagged. Unequal counts or a missing name
// leave the flag as it was.
void CompareColumnOrder(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  for (const auto& entry : master->Tables) {
    auto* m = static_cast<TTblData*>(entry.obj);
    auto* t = dynamic_cast<TTblData*>(m->Pair());
    if (t == nullptr || m->Fields().size() != t->Fields().size()) continue;
    bool differs = false;
    bool missing = false;
    for (size_t i = 0; i < m->Fields().size(); ++i) {
      TFldData* other = t->FindField(m->Fields()[i]->GetName());
      if (other == nullptr) {
        missing = true;
        break;
      }
      if (other != t->Fields()[i].get()) differs = true;
    }
    if (!missing && differs) m->SetChanged(true);
  }
}

// Surplus columns of paired tables go first, then whole tables without a pair, whose columns need
// no pass of their own.
void CompareTablesDrop(TCustomDBComparer& comparer) {
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr) return;
  bool any = false;
  for (const auto& entry : target->Tables) {
    auto* t = static_cast<TTblData*>(entry.obj);
    auto* m = dynamic_cast<TTblData*>(t->Pair());
    if (m == nullptr) continue;
    for (const auto& column : t->Fields()) {
      if (m->FindField(column->GetName()) != nullptr || !column->GetExists()) continue;
      if (!any) StepComment(comparer, *t, "Drop table-fields...");
      any = true;
      column->DropDependDef();
      // Dropping a column moves up those behind it, so the table is flagged for the position step.
      m->SetChanged(true);
    }
  }
  if (any) StepLineBreak(comparer);
  any = false;
  for (const auto& entry : target->Tables) {
    TDbObj* t = entry.obj;
    if (t->Pair() != nullptr || !t->GetExists()) continue;
    if (!any) {
      // Asked for once, ahead of the first table drop, and only when there is an executor.
      if (TCustomSQLExec* exec = StepExec(comparer)) exec->AddReconnect();
      StepComment(comparer, *t, "Drop tables...");
    }
    any = true;
    t->DropDependDef();
  }
  if (any) StepLineBreak(comparer);
}

void CompareTablesFieldPositions(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (comparer.DatabaseType == dbMSSQL &&
      comparer.ServerOptions.MSSQLServerOptions.MSSQLCompareOptions.UpdateColumnPosition)
    RecreateTablesForColumnOrder(comparer);
  if (master == nullptr || comparer.DatabaseType != dbInterBase) return;
  if (!comparer.IBServerOptions().IBCompareOptions().UpdateFieldPosition) return;
  TIBSQLServerVersionType version = comparer.IBServerOptions().GetSQLServerVersion();
  bool old = (version == st_InterBase_4x || version == st_InterBase_5x) && !Firebird3Road(comparer);
  for (const auto& entry : master->Tables) {
    auto* table = static_cast<TTblData*>(entry.obj);
    if (!table->Changed()) continue;
    // Numbers rise in the master's order, so a placed column stays put while later ones move: from
    // A, C, B the ALTER COLUMN statements A 1, B 2, C 3 give A, B, C.
    int number = 1;
    for (const auto& column : table->Fields()) {
      std::string sql = old ? "UPDATE RDB$RELATION_FIELDS SET RDB$FIELD_POSITION = " + std::to_string(number) + kCrLf +
                                  " WHERE RDB$RELATION_NAME = " + QuotedStr(table->GetName()) +
                                  " AND RDB$FIELD_NAME = " + QuotedStr(column->GetName())
                            : "ALTER TABLE " + comparer.QuoteName(table->GetName()) + " ALTER COLUMN " +
                                  comparer.QuoteName(column->GetName()) + " POSITION " + std::to_string(number);
      StepStatement(comparer, sql, stStatement, column->GetName(), dboField, odbAlter, table->GetName());
      ++number;
    }
    // Clears the pair's flag too, so a second run writes nothing for this table.
    table->SetChanged(false);
  }
}

}  // namespace updater::comparer
