/*
 * Builds CREATE and DROP statements for PostgreSQL operators and operator classes and runs their
 * compare steps. The six public functions each hand one object list to a shared create, alter or
 * drop helper. The helpers walk the master or target list, use Pair() to see whether the other
 * side has a counterpart, and leave the output to CreateDependDef and DropDependDef. They do
 * nothing when that side's object set is null or the database is not PostgreSQL.
 */
#include "updater/comparer/opr_data.h"

#include "updater/comparer/custom_objs.h"
#include "updater/comparer/server_family.h"

namespace updater::comparer {

namespace {

std::string Owned(const TDbObj& obj) { return OwnerPrefix(obj.QuoteName(obj.Owner)) + obj.QuoteName(obj.GetName()); }

// An operator's name is its symbol, never quoted.
std::string OwnedSymbol(const TDbObj& obj) { return OwnerPrefix(obj.QuoteName(obj.Owner)) + obj.GetName(); }

// The PostgreSQL steps of one kind list: create what the target lacks,
// re-create what changed, drop what the master lacks.
void CreateMissing(TCustomDBComparer& comparer, ObjList TCustomObjs::*list) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr || comparer.DatabaseType != dbPostgreSQL) return;
  for (const auto& entry : master->*list)
    if (entry.obj->Pair() == nullptr && !entry.obj->GetExists()) entry.obj->CreateDependDef();
}

void RecreateChanged(TCustomDBComparer& comparer, ObjList TCustomObjs::*list) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr || comparer.DatabaseType != dbPostgreSQL) return;
  for (const auto& entry : master->*list) {
    TDbObj* t = entry.obj->Pair();
    // The whole CREATE text is compared, so a difference in one written clause, such as an added
    // HASHES, is enough. Unpaired entries are left to CreateMissing.
    if (t == nullptr || t->GetCreateSQL() == entry.obj->GetCreateSQL()) continue;
    // The target's object must go first, because PostgreSQL refuses a second operator with the
    // same schema, symbol and argument types.
    t->DropDependDef();
    entry.obj->CreateDependDef();
  }
}

// Works from the target list, and takes only unpaired entries that report GetExists.
void DropSurplus(TCustomDBComparer& comparer, ObjList TCustomObjs::*list) {
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr || comparer.DatabaseType != dbPostgreSQL) return;
  for (const auto& entry : target->*list)
    if (entry.obj->Pair() == nullptr && entry.obj->GetExists()) entry.obj->DropDependDef();
}

}  // namespace

TOprData::TOprData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboOperator); }

std::string TOprData::GetArgTypes() const {
  return "(" + (LeftArg.empty() ? std::string("NONE") : LeftArg) + ", " +
         (RightArg.empty() ? std::string("NONE") : RightArg) + ")";
}

// The argument types are part of the key because PostgreSQL lets operators share a symbol: a
// prefix minus on integer ends in (NONE, integer), the binary one in (integer, integer).
std::string TOprData::GetKey() const { return MakeQualifiedName(Owner, GetName()) + " " + GetArgTypes(); }

std::string TOprData::GetCreateSQL() const {
  std::string text = "CREATE OPERATOR " + OwnedSymbol(*this) + "(" + kCrLf + "PROCEDURE = " + Procedure;
  // Each option brings its own leading comma and line break, so PROCEDURE, which is written
  // unconditionally, has to stay first and no comma trails the last item.
  auto option = [&text](const std::string& item) { text += std::string(",") + kCrLf + item; };
  if (!LeftArg.empty()) option("LEFTARG = " + LeftArg);
  if (!RightArg.empty()) option("RIGHTARG = " + RightArg);
  if (!Commutator.empty()) option("COMMUTATOR = " + Commutator);
  if (!Negator.empty()) option("NEGATOR = " + Negator);
  if (!Restrict.empty()) option("RESTRICT = " + Restrict);
  if (!Join.empty()) option("JOIN = " + Join);
  if (Hashes) option("HASHES");
  if (Merges) option("MERGES");
  if (!Sort1.empty()) option("SORT1 = " + Sort1);
  if (!Sort2.empty()) option("SORT2 = " + Sort2);
  if (!LtCmp.empty()) option("LTCMP = " + LtCmp);
  if (!GtCmp.empty()) option("GTCMP = " + GtCmp);
  return text + ")";
}

std::string TOprData::GetDropSQL() const { return "DROP OPERATOR " + OwnedSymbol(*this) + GetArgTypes(); }

TOpcData::TOpcData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboOperatorClass); }

std::string TOpcData::GetKey() const { return GetName() + "(" + IndexMethod + ")"; }

std::string TOpcData::GetCreateSQL() const {
  // Items are gathered first and joined at the end, so commas fall only between them whichever
  // groups are empty. Strategy 1 with operator < and both types integer gives OPERATOR 1 <
  // (integer, integer).
  std::vector<std::string> items;
  for (const auto& op : Operators) {
    std::string item = "OPERATOR " + std::to_string(op.Strategy) + " " + op.Operator;
    if (!op.LeftType.empty() && !op.RightType.empty()) item += " (" + op.LeftType + ", " + op.RightType + ")";
    items.push_back(item);
  }
  for (const auto& fn : Functions)
    items.push_back("FUNCTION " + std::to_string(fn.Support) + " " + fn.FunctionName + "(" + JoinTexts(fn.ArgTypes, ", ") +
                    ")");
  if (!StorageType.empty()) items.push_back("STORAGE " + StorageType);
  return "CREATE OPERATOR CLASS " + Owned(*this) + (IsDefault ? " DEFAULT" : "") + " FOR TYPE " + TypeName +
         " USING " + IndexMethod + " AS" + kCrLf + JoinTexts(items, std::string(",") + kCrLf);
}

// PostgreSQL identifies an operator class by its name together with the index method, so DROP must
// state the method too.
std::string TOpcData::GetDropSQL() const { return "DROP OPERATOR CLASS " + Owned(*this) + " USING " + IndexMethod; }

void CompareOperatorsCreate(TCustomDBComparer& comparer) { CreateMissing(comparer, &TCustomObjs::Operators); }
void CompareOperatorsAlter(TCustomDBComparer& comparer) { RecreateChanged(comparer, &TCustomObjs::Operators); }
void CompareOperatorsDrop(TCustomDBComparer& comparer) { DropSurplus(comparer, &TCustomObjs::Operators); }
void CompareOperatorClassesCreate(TCustomDBComparer& comparer) {
  CreateMissing(comparer, &TCustomObjs::OperatorClasses);
}
void CompareOperatorClassesAlter(TCustomDBComparer& comparer) {
  RecreateChanged(comparer, &TCustomObjs::OperatorClasses);
}
void CompareOperatorClassesDrop(TCustomDBComparer& comparer) { DropSurplus(comparer, &TCustomObjs::OperatorClasses); }

}  // namespace updater::comparer
