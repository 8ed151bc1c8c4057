/*
 * Writes the texts of free-standing indices and runs the steps that create, alter and drop them.
 * The InterBase forms are built here, while servers for which IsOtherServer holds go to
 * ServerCreateSQL and ServerDropSQL. The create text also serves as the test of equality: a pair
 * whose texts differ is dropped and created again, and a pair that differs in its active state
 * alone is just switched. The steps share the Pair() links and the exists marks, so an index
 * handled earlier is not handled again.
 */
#include "updater/comparer/idx_data.h"

#include "platform/core/ascii_text.h"
#include "updater/comparer/compare_step.h"
#include "updater/comparer/server_family.h"
#include "updater/comparer/source_text.h"

namespace updater::comparer {

TIdxData::TIdxData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboIndex); }

bool TIdxData::DiffersFrom(const TIdxData& other) const {
  // MS SQL compares index texts without letter case.
  if (GetDatabaseType() == dbMSSQL) return platform::ToUpper(GetCreateSQL()) != platform::ToUpper(other.GetCreateSQL());
  // Comparing whole texts means a new attribute is noticed as soon as the create text writes it.
  // Whatever the text leaves out has to be compared separately, as the alter step does with Active
  // and Description.
  return GetCreateSQL() != other.GetCreateSQL();
}

TFldData& TIdxData::AddField(const std::string& name, bool descending) {
  auto column = std::make_unique<TFldData>(Objs());
  column->SetName(name);
  column->OwnerObject = this;
  // The table name is copied now, so the index's TableName must be set before its columns are
  // added.
  column->TableName = TableName;
  column->Descending = descending;
  fields_.push_back(std::move(column));
  // The column lives on the heap, so this reference stays valid while further columns are added.
  // The order of the calls is the order of the key.
  return *fields_.back();
}

std::string TIdxData::GetFieldList() const {
  std::string text;
  for (const auto& column : fields_) {
    if (!text.empty()) text += ", ";
    text += QuoteName(column->GetName());
    if (column->Descending) text += " DESC";
    // MySQL indexes a prefix of a character column.
    if (GetDatabaseType() == dbMySQL && column->Length > 0) text += "(" + std::to_string(column->Length) + ")";
  }
  return text;
}

std::string TIdxData::GetKey() const {
  switch (GetDatabaseType()) {
    case dbMySQL: return TableName + "." + GetName();
    // MS SQL names an index within its table only: two tables may each
    // have an IX_1, which the owner and name alone would take for one.
    case dbMSSQL: return (Owner.empty() ? std::string() : Owner + ".") + TableName + "." + GetName();
    default: return TDbObj::GetKey();
  }
}

std::string TIdxData::GetDropSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerDropSQL();
  return TDbObj::GetDropSQL();
}

std::string TIdxData::GetCreateSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerCreateSQL();
  std::string text = "CREATE ";
  if (Unique) text += "UNIQUE ";
  if (Descending) text += "DESC ";
  text += "INDEX " + QuoteName(GetName()) + " ON " + QuoteName(TableName);
  // A Source makes this an index on an expression, and the key columns are then not listed.
  // Nothing separates it from COMPUTED BY, so the text has to bring its own blank or parenthesis.
  if (Source.empty())
    text += "(" + GetFieldList() + ")";
  else
    text += " COMPUTED BY" + EndingItsLine(Source);
  return text;
}

void TIdxData::DropDependents() {
  // The base walk comes first, so the reconnect stands after whatever that walk writes. Without an
  // executor no reconnect is added.
  TDbObj::DropDependents();
  if (GetDatabaseType() == dbInterBase)
    if (TCustomSQLExec* exec = GetSQLExec()) exec->AddReconnect();
}

namespace {

// "ALTER INDEX name INACTIVE", the name in the comparer's own quoting.
void AddInactive(TCustomDBComparer& comparer, const TIdxData& index) {
  StepStatement(comparer, "ALTER INDEX " + comparer.QuoteName(index.GetName()) + " INACTIVE", stStatement,
                index.GetName(), dboIndex, odbAlter);
}

}  // namespace

void CompareIndicesCreate(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  bool any = false;
  for (const auto& entry : master->Indices) {
    auto* index = static_cast<TIdxData*>(entry.obj);
    if (index->Pair() != nullptr && index->GetExists()) continue;
    // Existence alone decides here. A paired index marked as not existing is created again,
    // whereas the generator step skips every paired object.
    if (index->GetExists()) continue;
    if (!any) StepComment(comparer, *index, "Create index...");
    any = true;
    index->CreateDependDef();
    // The InterBase create text cannot say that an index is inactive, so it is created first and
    // switched off afterwards.
    if (!index->Active) AddInactive(comparer, *index);
    if (Compares(comparer, coDescription) && !index->Description.empty()) StepDescription(comparer, *index);
  }
  if (any) StepLineBreak(comparer);
}

void CompareIndicesAlter(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  bool any = false;
  for (const auto& entry : master->Indices) {
    auto* m = static_cast<TIdxData*>(entry.obj);
    auto* t = dynamic_cast<TIdxData*>(m->Pair());
    if (t == nullptr) continue;
    if (m->RebuiltForView) {
      // Already dropped and created again ahead of a view that names it.
    } else if (m->DiffersFrom(*t)) {
      if (!any) StepComment(comparer, *m, "Alter index (Drop, Create)...");
      any = true;
      // The old index has to go first, since the new one may carry the same name.
      t->DropDependDef();
      m->CreateDependDef();
      // A new index is active and has no description: the master's state
      // and description go back on it, or the next run would find them.
      if (!m->Active) AddInactive(comparer, *m);
      if (Compares(comparer, coDescription) && !m->Description.empty()) StepDescription(comparer, *m);
      // The target's model follows the script, so later code sees the state the index will have.
      // The continue then skips the description test below, as the description was already written
      // above.
      t->Active = m->Active;
      continue;
    } else if (m->Active != t->Active) {
      if (!any) StepComment(comparer, *m, "Alter index (Drop, Create)...");
      any = true;
      // The definitions agree, so a switch is enough and the index keeps its definition. A master
      // that is inactive against an active target gives "ALTER INDEX", the name and " INACTIVE".
      StepStatement(comparer, "ALTER INDEX " + m->GetQualifiedName() + (m->Active ? " ACTIVE" : " INACTIVE"),
                    stStatement, m->GetName(), dboIndex, odbAlter);
      t->Active = m->Active;
    }
    if (Compares(comparer, coDescription) && m->Description != t->Description) StepDescription(comparer, *m);
  }
  if (any) StepLineBreak(comparer);
}

void CompareIndicesDrop(TCustomDBComparer& comparer) {
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr) return;
  bool any = false;
  for (const auto& entry : target->Indices) {
    TDbObj* index = entry.obj;
    // An index that was already dropped, for instance ahead of another change, is marked as not
    // existing and must not be dropped a second time.
    if (index->Pair() != nullptr || !index->GetExists()) continue;
    if (!any) StepComment(comparer, *index, "Drop Index...");
    any = true;
    index->DropDependDef();
  }
  if (any) StepLineBreak(comparer);
}

}  // namespace updater::comparer
