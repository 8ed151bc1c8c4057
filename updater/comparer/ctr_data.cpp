/*
 * Builds the ALTER TABLE texts that add and drop a table constraint, and runs the two compare
 * steps that use them. The numeric constraint type steers nearly everything: the object type, the
 * wording of the clause, the form of the drop and the compare option that applies. The clause,
 * create and drop methods first pass the other servers to their Server counterparts and go on only
 * for the rest. The create text is also the value compared: the drop step sets a target
 * constraint's text against its pair's, and unnamed constraints are keyed by their definition, so
 * new wording here changes what counts as different. The drop step walks the target's constraints,
 * the create step the master's.
 */
#include "updater/comparer/ctr_data.h"

#include "updater/comparer/compare_step.h"
#include "updater/comparer/server_family.h"
#include "updater/comparer/source_text.h"

namespace updater::comparer {

std::string ConstraintRuleWord(uint8_t rule) {
  switch (rule) {
    case 1: return "RESTRICT";
    case 2: return "CASCADE";
    case 3: return "SET DEFAULT";
    case 4: return "SET NULL";
    default: return {};
  }
}

// Until SetConstraintType is called, the object type is the general dboConstraint while
// constraintType_ already holds its initial 2, a foreign key.
TCtrData::TCtrData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboConstraint); }

void TCtrData::SetConstraintType(uint8_t type) {
  constraintType_ = type;
  switch (type) {
    case 0: SetObjType(dboPKey); break;
    case 1: SetObjType(dboUnique); break;
    case 2: SetObjType(dboFKey); break;
    case 3: SetObjType(dboCheck); break;
    case 5: SetObjType(dboDefault); break;
    case 7: SetObjType(dboReferences); break;
    // A type without a case, such as 6, is still stored but leaves the object type as it was, so a
    // new object stays dboConstraint.
    default: break;
  }
}

std::string TCtrData::GetCaption() const {
  if (!GetName().empty()) return GetName();
  if (!SystemName.empty()) return SystemName;
  return GetCreateSQL();
}

// SystemName takes no part in the key, although GetCaption shows it: a constraint without a name
// of its own is matched by what it defines.
std::string TCtrData::GetKey() const {
  if (!GetName().empty()) return TDbObj::GetKey();
  if (GetDatabaseType() != dbInterBase || Objs() == nullptr) return GetCreateSQL();
  // Unnamed constraints pair by their definition written without quoting.
  return UnquotedCreateSQL();
}

std::string TCtrData::FieldList(const std::vector<std::string>& fields) const {
  std::string text;
  for (const auto& field : fields) {
    if (!text.empty()) text += ", ";
    text += QuoteName(field);
  }
  return text;
}

std::string TCtrData::GetUsingIndexClause() const {
  if (IndexName.empty()) return {};
  switch (GetDatabaseType()) {
    case dbInterBase:
      // The clause brings its own leading line break, and the other servers' form its leading
      // blank, so callers append it directly after the closing bracket.
      return std::string(kCrLf) + (IndexDescending ? "USING DESC INDEX " : "USING INDEX ") + QuoteName(IndexName);
    case dbMSSQL:
    case dbOracle:
    case dbPostgreSQL: return " " + IndexName;
    default: return {};
  }
}

std::string TCtrData::GetConstraintClause() const {
  if (IsOtherServer(GetDatabaseType())) return ServerConstraintClause();
  std::string text;
  if (!GetName().empty()) text += "CONSTRAINT " + QuoteName(GetName()) + " ";
  const std::string usingIndex = GetUsingIndexClause();
  switch (constraintType_) {
    case 2: {
      text += "FOREIGN KEY (" + GetFieldList() + ") REFERENCES " + QuoteName(RefTableName);
      if (!RefFields.empty()) text += " (" + GetRefFieldList() + ")";
      int ods = Objs() != nullptr ? Objs()->GetTargetODSMajor() : 0;
      // The rules are left out only for an InterBase target with a known ODS of 8 or lower. An ODS
      // of 0, which also stands for having no container, counts as able to take them: 0 and 10
      // write ON DELETE CASCADE, 8 does not.
      if (GetDatabaseType() != dbInterBase || ods == 0 || ods > 8) {
        if (UpdateRule != 0) text += " ON UPDATE " + ConstraintRuleWord(UpdateRule);
        if (DeleteRule != 0) text += " ON DELETE " + ConstraintRuleWord(DeleteRule);
      }
      text += usingIndex;
      break;
    }
    case 3: text += "CHECK" + EndingItsLine(Source); break;
    case 0: text += "PRIMARY KEY (" + GetFieldList() + ")" + usingIndex; break;
    case 1: text += "UNIQUE (" + GetFieldList() + ")" + usingIndex; break;
    case 7:
      text += "REFERENCES " + QuoteName(RefTableName);
      if (!RefFields.empty()) text += "(" + GetRefFieldList() + ")";
      break;
    default: break;
  }
  if (Deferrable) text += std::string(kCrLf) + "DEFERRABLE INITIALLY DEFERRED";
  return text;
}

std::string TCtrData::GetCreateSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerCreateSQL();
  return "ALTER TABLE " + QuoteName(TableName) + " ADD " + GetConstraintClause();
}

// The blanks go in only after the base class has made the script text, so GetCreateSQL, which the
// comparison uses, never contains them. With Source "(A > 0)" and one blank in CheckSpacing,
// "CHECK(A > 0)" becomes "CHECK (A > 0)".
std::string TCtrData::GetScriptCreateSQL() {
  std::string text = TDbObj::GetScriptCreateSQL();
  if (constraintType_ != 3 || CheckSpacing.empty()) return text;
  // The check is written with the blanks it was stored with.
  size_t at = text.rfind("CHECK" + Source);
  // The 5 is the length of "CHECK". The search takes the last match, and a text without one is
  // returned unchanged.
  if (at != std::string::npos) text.insert(at + 5, CheckSpacing);
  return text;
}

std::string TCtrData::GetDropSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerDropSQL();
  if (!GetName().empty() || !SystemName.empty())
    return "ALTER TABLE " + QuoteName(TableName) + " DROP CONSTRAINT " +
           QuoteName(GetName().empty() ? SystemName : GetName());
  // With no name to drop by, the primary key's row is deleted from the system table. A table has
  // at most one primary key, so table name and constraint type are enough to find it.
  if (constraintType_ == 0)
    return std::string("Delete from Rdb$Relation_Constraints") + kCrLf + "where Rdb$Relation_Name = " +
           QuotedStr(TableName) + kCrLf + "and Rdb$Constraint_Type = " + QuotedStr("PRIMARY KEY");
  // Any other unnamed constraint yields only an SQL comment holding its definition, so the script
  // shows it but executes nothing for it.
  return "/* drop constraint: " + GetCreateSQL() + " */" + kCrLf;
}

void TCtrData::DropDependents() {
  // A view, procedure or trigger whose plan names the key's index holds the
  // index: the view goes first and the others are emptied, as for any object
  // they stand on; the compare makes them again.
  TDbObj::DropDependents();
  // Only primary and unique keys can be referenced by foreign keys, so the other types are done
  // here.
  if (constraintType_ != 0 && constraintType_ != 1) return;
  if (GetDatabaseType() == dbInterBase)
    if (TCustomSQLExec* exec = GetSQLExec()) exec->AddReconnect();
  // A key cannot be dropped while a foreign key refers to it, so the foreign keys among its users
  // go first.
  for (const auto& entry : UsedBy()) {
    auto* user = dynamic_cast<TCtrData*>(entry->RefObj);
    if (user != nullptr && user->ConstraintType() == 2) user->DropDependDef();
  }
}

void TCtrData::CreatePrerequisites() {
  for (const auto& entry : Uses()) {
    TDbObj* used = entry->RefObj;
    if (used == nullptr) continue;
    // Only tables and columns of tables are created ahead of the constraint. Other used objects,
    // such as a view's column or the key a foreign key refers to, are passed over.
    bool tableColumn = used->GetObjType() == dboField && used->ParentObj() != nullptr &&
                       used->ParentObj()->GetObjType() == dboTable;
    if (used->GetObjType() == dboTable || tableColumn) used->CreateDependDef();
  }
}

void CompareConstraintsDrop(TCustomDBComparer& comparer) {
  if (!Compares(comparer, coPrimaryKey) && !Compares(comparer, coForeignKey) && !Compares(comparer, coUnique) &&
      !Compares(comparer, coCheck) && !Compares(comparer, coCtrDefault))
    return;
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr) return;
  for (int i = target->Constraints.Count() - 1; i >= 0; --i) {
    auto* t = static_cast<TCtrData*>(target->Constraints[i]);
    int type = t->ConstraintType();
    if ((type == 0 && !Compares(comparer, coPrimaryKey)) || (type == 1 && !Compares(comparer, coUnique)) ||
        (type == 2 && !Compares(comparer, coForeignKey)) ||
        ((type == 3 || type == 5 || type == 6) && !Compares(comparer, coCheck)))
      continue;
    // Named constraints pair by name, so a changed definition shows only in the text: a foreign
    // key that gained ON DELETE CASCADE still has its pair but no longer equals it, and is
    // dropped. One without a pair is dropped too.
    if (t->Pair() != nullptr && t->Pair()->GetCreateSQL() == t->GetCreateSQL()) continue;
    if (t->GetExists()) t->DropDependDef();
  }
}

void CompareConstraintsCreate(TCustomDBComparer& comparer, const std::set<int>& kinds) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  struct Group {
    TCmpObjType condition;
    std::set<int> types;
    const char* comment;
  };
  // The order matters: primary and unique keys come before the foreign keys that refer to them.
  // The tests on g below (1, 4 and 6) are positions in this array and must be changed along with
  // it.
  const Group groups[] = {{coCheck, {6}, "Create check(not null)..."},
                          {coCheck, {5}, "Create Default..."},
                          {coPrimaryKey, {0}, "Create Primary Key..."},
                          {coUnique, {1}, "Create Unique..."},
                          {coForeignKey, {2}, "Create Foreign Key..."},
                          {coCheck, {3, 6}, "Create Check..."},
                          {coCheck, {5}, "Create Default..."}};
  bool lastTook = false;
  for (size_t g = 0; g < std::size(groups); ++g) {
    const Group& group = groups[g];
    if (!Compares(comparer, group.condition)) continue;
    // The early defaults group runs only for an MS SQL target; for other targets defaults wait for
    // the last group.
    if (g == 1 && (comparer.TargetObjs() == nullptr || comparer.TargetObjs()->DatabaseType() != dbMSSQL)) continue;
    bool any = false;
    for (const auto& entry : master->Constraints) {
      auto* c = static_cast<TCtrData*>(entry.obj);
      int type = c->ConstraintType();
      // A constraint must be in both the caller's kinds and the group's types. Types 5 and 6
      // appear in two groups each, and the GetExists test passes over those that exist by the time
      // the second group runs.
      if (type > 7 || !kinds.contains(type) || !group.types.contains(type) || c->GetExists()) continue;
      if (!any) {
        StepComment(comparer, *c, group.comment);
        // The reconnect is requested once, before the first foreign key is created, and not at all
        // when there is none to create.
        if (g == 4)
          if (TCustomSQLExec* exec = StepExec(comparer)) exec->AddReconnect();
      }
      any = true;
      c->CreateDependDef();
    }
    if (g == 6) lastTook = any;
  }
  if (lastTook) StepLineBreak(comparer);
}

}  // namespace updater::comparer
