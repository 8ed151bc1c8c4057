/*
 * Writes the SQL of schemas and publications and emits the steps that create, alter and drop them
 * in the target. Missing objects are found by walking the master's lists, surplus ones by walking
 * the target's, with Pair() giving the counterpart. Schemas are handled only for certain target
 * servers and, once present, are altered only in their description. A publication whose text
 * differs is dropped and created again as a whole.
 */
#include "updater/comparer/sch_data.h"

#include "updater/comparer/compare_step.h"

namespace updater::comparer {

namespace {

// The target's server type decides, since the script is meant for it. Without a target the answer
// is false, and the schema steps do nothing.
bool SchemaServer(const TCustomDBComparer& comparer) {
  const TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr) return false;
  TDatabaseType type = target->DatabaseType();
  return type == dbOracle || type == dbMSSQL || type == dbPostgreSQL || type == dbDB2;
}

// PostgreSQL's "public" and MS SQL's built-in schemas are never touched.
bool Untouchable(const TDbObj& schema) {
  if (schema.GetDatabaseType() == dbPostgreSQL && schema.GetName() == "public") return true;
  return schema.GetDatabaseType() == dbMSSQL && schema.GetName() == schema.SystemName;
}

}  // namespace

TSchData::TSchData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboSchema); }

std::string TSchData::GetCreateSQL() const {
  std::string text = "CREATE SCHEMA " + QuoteName(GetName());
  // The owner is written only for MS SQL and only when it adds something: a schema app with the
  // authorization app gets no AUTHORIZATION clause.
  if (GetDatabaseType() == dbMSSQL && !Authorization.empty() && Authorization != GetName())
    text += " AUTHORIZATION " + QuoteName(Authorization);
  return text;
}

TPblData::TPblData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboPublication); }

// No columns means the whole table, and the parentheses are left out. Columns id and name give a
// table entry followed by the two names in parentheses, separated by a comma.
std::string TPblData::GetArticleSQL(const TPblArtData& article) const {
  std::string text = "    TABLE " + QuoteName(article.TableOwner) + "." + QuoteName(article.TableName);
  if (!article.Columns.empty()) {
    text += "(";
    for (size_t i = 0; i < article.Columns.size(); ++i) text += (i > 0 ? ", " : "") + QuoteName(article.Columns[i]);
    text += ")";
  }
  return text;
}

std::string TPblData::GetCreateSQL() const {
  std::string text = "CREATE PUBLICATION " + QuoteName(Creator) + "." + QuoteName(GetName()) + " (" + kCrLf;
  for (size_t i = 0; i < Articles.size(); ++i) {
    text += GetArticleSQL(Articles[i]);
    // Only articles with a successor get a comma, so the closing parenthesis never follows one.
    if (i + 1 < Articles.size()) text += ", ";
    text += kCrLf;
  }
  return text + ")";
}

std::string TPblData::GetDropSQL() const {
  return "DROP PUBLICATION " + QuoteName(Creator) + "." + QuoteName(GetName());
}

// A publication names tables and columns that must be there before it is created. After the base
// class has done its part, used tables and fields that do not exist yet are created; references
// without an object are passed over.
void TPblData::CreatePrerequisites() {
  TDbObj::CreatePrerequisites();
  for (const auto& entry : Uses()) {
    TDbObj* used = entry->RefObj;
    if (used != nullptr && (used->GetObjType() == dboTable || used->GetObjType() == dboField) && !used->GetExists())
      used->CreateDependDef();
  }
}

void CompareSchemasCreate(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr || !SchemaServer(comparer)) return;
  for (const auto& entry : master->Schemas)
    if (!Untouchable(*entry.obj) && (entry.obj->Pair() == nullptr || !entry.obj->GetExists()))
      entry.obj->CreateDependDef();
}

void CompareSchemasAlter(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr || !SchemaServer(comparer)) return;
  // Only the description is compared, so a different authorization leads to no step here.
  for (const auto& entry : master->Schemas)
    if (!Untouchable(*entry.obj) && entry.obj->Pair() != nullptr &&
        entry.obj->Pair()->Description != entry.obj->Description)
      StepDescription(comparer, *entry.obj);
}

void CompareSchemasDrop(TCustomDBComparer& comparer) {
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr || !SchemaServer(comparer)) return;
  // Built-in schemas are held back here too, so one without a counterpart in the master is not
  // dropped.
  for (const auto& entry : target->Schemas)
    if (!Untouchable(*entry.obj) && entry.obj->Pair() == nullptr && entry.obj->GetExists()) entry.obj->DropDependDef();
}

void ComparePublicationsCreate(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  for (const auto& entry : master->Publications)
    if (entry.obj->Pair() == nullptr || !entry.obj->GetExists()) entry.obj->CreateDependDef();
}

void ComparePublicationsAlter(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  for (const auto& entry : master->Publications) {
    TDbObj* pair = entry.obj->Pair();
    // The whole CREATE text is compared, so a change in the columns or even the order of articles
    // counts as a difference.
    if (pair == nullptr || pair->GetCreateSQL() == entry.obj->GetCreateSQL()) continue;
    // The target's publication must go first, because the new one may bear the same name.
    pair->DropDependDef();
    entry.obj->CreateDependDef();
  }
}

void ComparePublicationsDrop(TCustomDBComparer& comparer) {
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr) return;
  // Only publications without a counterpart are dropped here; changed ones are replaced in
  // ComparePublicationsAlter.
  for (const auto& entry : target->Publications)
    if (entry.obj->Pair() == nullptr && entry.obj->GetExists()) entry.obj->DropDependDef();
}

}  // namespace updater::comparer
