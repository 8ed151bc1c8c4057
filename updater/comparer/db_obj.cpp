/*
 * Turns one schema object and its dependencies into ordered script statements. AddDependency
 * records each link twice, in uses_ of the user and in usedBy_ of the object used. CreateDependDef
 * follows uses_ to create what is needed first, and DropDependDef follows usedBy_ to clear what
 * stands in the way. Both then add their own statement through the container's executor and change
 * the exists flag, which paired objects share. An entry's Active flag marks a link still to be
 * dealt with, so the order of calls affects what later calls do.
 */
#include "updater/comparer/db_obj.h"

#include <algorithm>

#include "platform/core/ascii_text.h"
#include "updater/comparer/custom_objs.h"
#include "updater/comparer/custom_sql_exec.h"

namespace updater::comparer {

namespace {

bool IsConstraintKind(TDbObject kind) {
  return kind == dboConstraint || kind == dboPKey || kind == dboFKey || kind == dboUnique || kind == dboCheck;
}

// Serves objects without a container. The options are static because GetIBServerOptions returns a
// reference that must outlive the call.
const TIBServerOptions& DefaultIBOptions() {
  static const TIBServerOptions options;
  return options;
}

// The returned text ends in a space, ready for the name. An empty result means that the kind has
// no such statement, and GetDescriptionSQL then returns nothing. Columns and parameters are
// handled there before this is called.
std::string DescriptionKeyword(TDbObject kind, TUpdateDescriptionType mode) {
  if (mode == udDescribe) {
    switch (kind) {
      case dboDomain: return "DESCRIBE DOMAIN ";
      case dboTable: return "DESCRIBE TABLE ";
      case dboProcedure: return "DESCRIBE PROCEDURE ";
      case dboTrigger: return "DESCRIBE TRIGGER ";
      case dboException: return "DESCRIBE EXCEPTION ";
      case dboIndex: return "DESCRIBE INDEX ";
      case dboFunction: return "DESCRIBE FUNCTION ";
      case dboView: return "DESCRIBE VIEW ";
      case dboGenerator: return "DESCRIBE GENERATOR ";
      case dboRole: return "DESCRIBE ROLE ";
      default: return {};
    }
  }
  switch (kind) {
    case dboDomain: return "COMMENT ON DOMAIN ";
    case dboTable: return "COMMENT ON TABLE ";
    case dboView: return "COMMENT ON VIEW ";
    case dboProcedure: return "COMMENT ON PROCEDURE ";
    case dboTrigger: return "COMMENT ON TRIGGER ";
    case dboFunction: return "COMMENT ON EXTERNAL FUNCTION ";
    case dboException: return "COMMENT ON EXCEPTION ";
    case dboGenerator: return "COMMENT ON GENERATOR ";
    case dboIndex: return "COMMENT ON INDEX ";
    case dboRole: return "COMMENT ON ROLE ";
    default: return {};
  }
}

// The two halves of an update on a system table. GetDescriptionSQL puts the description literal
// between them and the object's name after the second.
struct SysTableKey {
  const char* prefix;
  const char* keyClause;
};

// Tables and views share one entry because both are rows of RDB$RELATIONS. The entries are static,
// so the returned pointer stays valid. Null means the kind has no entry, and the caller then
// writes the description as a comment.
const SysTableKey* SysTableFor(TDbObject kind) {
  static const SysTableKey domain{"UPDATE RDB$FIELDS SET RDB$DESCRIPTION = ", "WHERE RDB$FIELD_NAME = "};
  static const SysTableKey relation{"UPDATE RDB$RELATIONS SET RDB$DESCRIPTION = ", "WHERE RDB$RELATION_NAME = "};
  static const SysTableKey procedure{"UPDATE RDB$PROCEDURES SET RDB$DESCRIPTION = ", "WHERE RDB$PROCEDURE_NAME = "};
  static const SysTableKey trigger{"UPDATE RDB$TRIGGERS SET RDB$DESCRIPTION = ", "WHERE RDB$TRIGGER_NAME = "};
  static const SysTableKey exception{"UPDATE RDB$EXCEPTIONS SET RDB$DESCRIPTION = ", "WHERE RDB$EXCEPTION_NAME = "};
  static const SysTableKey index{"UPDATE RDB$INDICES SET RDB$DESCRIPTION = ", "WHERE RDB$INDEX_NAME = "};
  static const SysTableKey function{"UPDATE RDB$FUNCTIONS SET RDB$DESCRIPTION = ", "WHERE RDB$FUNCTION_NAME = "};
  static const SysTableKey generator{"UPDATE RDB$GENERATORS SET RDB$DESCRIPTION = ", "WHERE RDB$GENERATOR_NAME = "};
  static const SysTableKey role{"UPDATE RDB$ROLES SET RDB$DESCRIPTION = ", "WHERE RDB$ROLE_NAME = "};
  switch (kind) {
    case dboDomain: return &domain;
    case dboTable:
    case dboView: return &relation;
    case dboProcedure: return &procedure;
    case dboTrigger: return &trigger;
    case dboException: return &exception;
    case dboIndex: return &index;
    case dboFunction: return &function;
    case dboGenerator: return &generator;
    case dboRole: return &role;
    default: return nullptr;
  }
}

}  // namespace

TDbObj::TDbObj(TCustomObjs* objs) : objs_(objs) {}

TDbObj::~TDbObj() {
  // A pair in the other container must not keep pointing here.
  if (pair_ != nullptr && pair_->pair_ == this) pair_->pair_ = nullptr;
}

// For MS SQL without case-sensitive identifiers the name is folded when stored, so "orders"
// becomes "ORDERS" and later plain comparisons match. The database type and this option must be
// set beforehand, as names already stored are not converted.
void TDbObj::SetName(std::string_view name) {
  if (objs_ != nullptr && objs_->DatabaseType() == dbMSSQL &&
      !objs_->ServerOptions.MSSQLServerOptions.MSSQLCompareOptions.CaseSensitiveIdentifiers) {
    name_ = platform::ToUpper(name);
    return;
  }
  name_ = std::string(name);
}

void TDbObj::SetOwner(std::string_view owner) {
  if (objs_ != nullptr && objs_->DatabaseType() == dbMSSQL &&
      !objs_->ServerOptions.MSSQLServerOptions.MSSQLCompareOptions.CaseSensitiveIdentifiers) {
    Owner = platform::ToUpper(owner);
    return;
  }
  Owner = std::string(owner);
}

TDatabaseType TDbObj::GetDatabaseType() const { return objs_ != nullptr ? objs_->DatabaseType() : dbAbstract; }

std::string TDbObj::GetQualifiedName() const {
  TDatabaseType type = GetDatabaseType();
  TDbObject kind = GetObjType();
  if (type == dbSybaseASA && (kind == dboTable || kind == dboProcedure || kind == dboView)) {
    // A table, view or procedure without a creator is taken to belong to DBA here. The other
    // server types simply leave the prefix out when the owner is empty.
    if (Creator.empty()) return "DBA." + QuoteName(name_);
    return QuoteName(Creator) + "." + QuoteName(name_);
  }
  if ((type == dbOracle || type == dbMSSQL || type == dbPostgreSQL || type == dbDB2) && !Owner.empty() &&
      kind != dboField)
    return QuoteName(Owner) + "." + QuoteName(name_);
  return QuoteName(name_);
}

bool TDbObj::HasMissingPrerequisites() const {
  for (const auto& entry : uses_) {
    // An object's use of itself is passed over, since it could never be met before the object is
    // created.
    if (!entry->Active || entry->RefObj == nullptr || entry->RefObj == this) continue;
    if (!entry->RefObj->GetExists()) return true;
  }
  return false;
}

TCmpObjSetType TDbObj::GetCompareSet() const { return objs_ != nullptr ? objs_->CompareObjects : kAllCmpObjects; }

TCustomSQLExec* TDbObj::GetSQLExec() const { return objs_ != nullptr ? objs_->SQLExec : nullptr; }

const TIBServerOptions& TDbObj::GetIBServerOptions() const {
  return objs_ != nullptr ? objs_->IBServerOptions() : DefaultIBOptions();
}

void TDbObj::SetExists(bool value) {
  exists_ = value;
  // The pair's field is written directly, because calling its SetExists would come straight back
  // here. Creating or dropping either object thus changes the state of both.
  if (pair_ != nullptr) pair_->exists_ = value;
}

std::string TDbObj::GetCaption() const {
  std::string caption = name_;
  TDatabaseType type = GetDatabaseType();
  if (type == dbSybaseASA && !Creator.empty())
    caption = Creator + "." + name_;
  else if ((type == dbMSSQL || type == dbPostgreSQL || type == dbDB2) && GetObjType() != dboField)
    caption = GetQualifiedName();
  // The fallbacks run from name to system name to the create SQL, so an unnamed object still shows
  // something. An empty name also overrides the qualified form built above.
  if (name_.empty()) caption = SystemName;
  if (caption.empty()) caption = GetCreateSQL();
  return caption;
}

// AddObject lists the object under this key, so name and owner must be set before that. On MS SQL
// and PostgreSQL, owner A and name B give "A.B", and without an owner just "B". Server types in
// the default branch use the bare name.
std::string TDbObj::GetKey() const {
  switch (GetDatabaseType()) {
    case dbSybaseASA:
    case dbOracle:
    case dbDB2: return MakeQualifiedName(Owner, name_);
    case dbMSSQL:
    case dbPostgreSQL: return Owner.empty() ? name_ : Owner + "." + name_;
    default: return name_;
  }
}

std::string TDbObj::GetCompareSQL() const {
  std::string text = GetCreateSQL();
  if (GetDatabaseType() != dbPostgreSQL || GetObjType() != dboView) return text;
  std::string flat;
  for (size_t i = 0; i < text.size(); ++i) {
    // CR LF counts as one break. "a", CR LF, two spaces and "b" first become "a" and "b" with
    // three spaces between them, and the loop below shrinks these to one. Views that differ only
    // in line breaks and runs of spaces therefore compare as equal.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      flat.push_back(' ');
      ++i;
    } else if (text[i] == '\r' || text[i] == '\n') {
      flat.push_back(' ');
    } else {
      flat.push_back(text[i]);
    }
  }
  while (flat.find("  ") != std::string::npos) flat.replace(flat.find("  "), 2, " ");
  return flat;
}

// View columns never count as computed, even with a Source, because the parent must be a table.
bool TDbObj::IsComputedColumn() const {
  return GetObjType() == dboField && !Source.empty() && ParentObj() != nullptr &&
         ParentObj()->GetObjType() == dboTable;
}

TDbObj* TDbObj::FindColumnObj(std::string_view name) const {
  for (TDbObj* column : ColumnObjs())
    if (column->GetName() == name) return column;
  return nullptr;
}

// Without an executor this adds nothing and returns null, while the callers still update their
// exists flags. Null can also mean that the executor added or accepted no statement.
TStatement* TDbObj::AddStatement(const std::string& sql, TStatType type, const std::string& objName, TDbObject kind,
                                 TDbOperation operation, const std::string& fieldName) {
  TCustomSQLExec* exec = GetSQLExec();
  if (exec == nullptr) return nullptr;
  return exec->AddStatement(sql, type, objName, kind, operation, fieldName);
}

void TDbObj::AddComment(std::string_view text) {
  if (TCustomSQLExec* exec = GetSQLExec()) exec->AddComment(std::string(text));
}

void TDbObj::AddDescriptionStatement() {
  if (TCustomSQLExec* exec = GetSQLExec()) exec->AddDescription(*this);
}

// The owner is handed over before the caller adds the SQL, so the executor already knows it when
// the statement arrives.
std::string TDbObj::GetScriptCreateSQL() {
  if (TCustomSQLExec* exec = GetSQLExec()) exec->SetCurrentOwner(Owner);
  return GetCreateSQL();
}

void TDbObj::CreateDependDef() {
  // Prerequisites go first, so their statements stand earlier in the script. One of them may
  // create this object on the way, which is why GetExists is asked only afterwards.
  CreatePrerequisites();
  if (GetDatabaseType() == dbPostgreSQL) {
    if (TCustomSQLExec* exec = GetSQLExec()) exec->SetCurrentOwner(Owner);
  }
  if (!GetExists()) {
    TDbObject kind = GetObjType();
    if (kind == dboProcedure) {
      AddStatement(GetScriptCreateSQL(), stProcedure, name_, dboProcedure, odbCreate);
    } else if (kind == dboTrigger) {
      AddStatement(GetScriptCreateSQL(), stTrigger, name_, dboTrigger, odbCreate);
      NoteCreatedByScript();
      // Once the trigger is written, its users' links are switched off, so a later pass over
      // usedBy_ finds nothing active there unless a link is activated again.
      for (auto& entry : usedBy_) entry->Active = false;
    } else {
      // For a column the statement also carries the table's name, since the column's name alone
      // does not say where it belongs.
      std::string fieldName = kind == dboField && ParentObj() != nullptr ? ParentObj()->GetName() : std::string();
      AddStatement(GetScriptCreateSQL(), stStatement, GetQualifiedName(), kind, odbCreate, fieldName);
      SetExists(true);
    }
    // Only columns and procedures get their descriptions here. Parameters follow their procedure,
    // each with a statement of its own.
    if (GetCompareSet().Contains(coDescription)) {
      if (kind == dboField && !Description.empty()) AddDescriptionStatement();
      if (kind == dboProcedure) {
        if (!Description.empty()) AddDescriptionStatement();
        for (TDbObj* param : DescribedChildren())
          if (!param->Description.empty()) param->AddDescriptionStatement();
      }
    }
    SetExists(true);
  }
  // This also runs when the object already existed, so computed columns waiting for it get their
  // chance either way.
  AfterCreate();
}

void TDbObj::AfterCreate() {
  SetExists(true);
  RestoreDroppedComputedColumns();
}

void TDbObj::RestoreDroppedComputedColumns() {
  // DropDependents noted the columns on the object that was dropped, which is the pair of the one
  // now created. An object without a pair has nothing to restore.
  TDbObj* old = Pair();
  if (old == nullptr || old->computedDropped_.empty()) return;
  // The list is taken out before the loop, because the nested CreateDependDef calls can come back
  // here and would otherwise handle the same columns again. A moved-from vector has no guaranteed
  // content, hence the clear that follows.
  std::vector<TDbObj*> dropped = std::move(old->computedDropped_);
  old->computedDropped_.clear();
  // What the column reads of this view stands now, columns included.
  auto missing = [this](const TDbObj& column) {
    for (const auto& entry : column.Uses()) {
      const TDbObj* used = entry->RefObj;
      if (!entry->Active || used == nullptr || used == &column || used == this || used->ParentObj() == this) continue;
      if (!used->GetExists()) return true;
    }
    return false;
  };
  for (TDbObj* column : dropped) {
    // The update's own column, on a table that stands: a column the update
    // no longer has stays dropped, one of a table made again comes with it.
    TDbObj* wanted = column->Pair();
    if (wanted == nullptr || wanted->GetExists() || wanted->ParentObj() == nullptr ||
        !wanted->ParentObj()->GetExists() || missing(*wanted))
      continue;
    wanted->CreateDependDef();
  }
}

void TDbObj::DropDependDef() {
  if (!GetExists()) return;
  TDbObject kind = GetObjType();
  if (kind == dboTable || kind == dboGenerator) {
    // A table or generator that the update still lists stays. The return comes before
    // DropDependents, so its dependents are left standing too.
    TCustomObjs* master = objs_ != nullptr ? objs_->GetMasterObjs() : nullptr;
    if (master != nullptr) {
      ObjList& list = kind == dboTable ? master->Tables : master->Generators;
      if (list.Find(name_) != nullptr) return;
    }
  }
  DropDependents();
  // Dropping the dependents can lead back to this object and drop it already. A second DROP would
  // then fail, so the flag is read again.
  if (GetExists()) {
    // The columns disappear with their table or view, so they are marked as gone without
    // statements of their own.
    if (kind == dboTable || kind == dboView)
      for (TDbObj* column : ColumnObjs()) column->SetExists(false);
    // A constraint may have no name of its own, in which case the statement is recorded under the
    // server's name for it.
    std::string name = IsConstraintKind(kind) && name_.empty() ? SystemName : name_;
    std::string fieldName = kind == dboField && ParentObj() != nullptr ? ParentObj()->GetName() : std::string();
    AddStatement(GetDropSQL(), stStatement, name, kind, odbDrop, fieldName);
    SetExists(false);
  }
  AfterDrop();
}

void TDbObj::CreatePrerequisites() {
  TDbObject self = GetObjType();
  // The column's link to its own table is switched off first, otherwise adding a column would
  // start by creating the table around it.
  if (self == dboField && ParentObj() != nullptr)
    for (auto& entry : uses_)
      if (entry->RefObj == ParentObj()) entry->Active = false;

  // Nested calls may append to uses_ and move its storage. An index and a pointer to the
  // heap-allocated entry survive that, while an iterator would not.
  for (size_t i = 0; i < uses_.size(); ++i) {
    TDependObj* entry = uses_[i].get();
    if (!entry->Active || entry->RefObj == nullptr) continue;
    TDbObj* used = entry->RefObj;
    TDbObject kind = used->GetObjType();

    if (kind == dboTable) {
      // A table needed by a computed column is asked for its plain columns only, so that it does
      // not try to create this column first. If the column reads another computed column of the
      // same table, the full table is requested instead. The earlier setting is restored after the
      // call.
      if (IsComputedColumn()) {
        bool saved = used->GetPlainColumnsOnly();
        used->SetPlainColumnsOnly(true);
        for (const auto& mine : uses_) {
          TDbObj* column = mine->RefObj;
          if (column != nullptr && column->GetObjType() == dboField && column->ParentObj() == used &&
              column->IsComputedColumn())
            used->SetPlainColumnsOnly(false);
        }
        used->CreateDependDef();
        used->SetPlainColumnsOnly(saved);
      } else if (self != dboTable || used->GetName() != name_) {
        used->CreateDependDef();
      }
      entry->Active = false;
      continue;
    }
    // Tables were handled above whether they exist or not. From here on, only objects still
    // missing need work.
    if (used->GetExists()) continue;
    if (kind == dboField && used->ParentObj() != nullptr && used->ParentObj()->GetObjType() == dboTable) {
      // A table's own columns are skipped, since creating the table covers them.
      if (self != dboTable || used->ParentObj() != this) used->CreateDependDef();
      entry->Active = false;
      continue;
    }
    if (self == dboTrigger && kind == dboView) {
      used->CreateDependDef();
      continue;
    }
    if (kind == dboProcedure) {
      TCustomObjs* target = objs_ != nullptr ? objs_->GetTargetObjs() : nullptr;
      // A procedure that the target already has can be referred to as it is, so no shell is needed
      // and the link stays active.
      bool targetHasIt = target != nullptr && target->Procedures.Find(used->GetKey()) != nullptr;
      if (!targetHasIt) {
        TDatabaseType type = GetDatabaseType();
        // In these cases the full procedure is created at once. Elsewhere an empty shell is enough
        // for callers to compile, which also breaks cycles: if A calls B and B calls A, B is made
        // empty, then A is created against it.
        if (type == dbPostgreSQL || type == dbSybaseASE || (type == dbMSSQL && used->ReturnsTableRows())) {
          used->CreateDependDef();
        } else {
          AddStatement(used->GetEmptyCreateSQL(), stProcedure, used->GetName(), dboProcedure, odbEmptyCreate);
          used->MarkCreatedEmpty();
          // The shell counts as existing, so further callers do not add it again. MarkCreatedEmpty
          // keeps the fact that its real body was not written here.
          used->SetExists(true);
        }
        entry->Active = false;
      }
      continue;
    }
    if (kind == dboView) {
      if (!(self == dboView && used->GetName() == name_) && !used->GetExists()) used->CreateDependDef();
      entry->Active = false;
      continue;
    }
  }
}

void TDbObj::DropDependents() {
  TDbObject self = GetObjType();
  TDatabaseType type = GetDatabaseType();
  // The loop goes by index because nested drops run while it is under way. Each dependent is
  // dropped, emptied or marked as gone, depending on its kind and the server.
  for (size_t i = 0; i < usedBy_.size(); ++i) {
    TDependObj* entry = usedBy_[i].get();
    TDbObj* user = entry->RefObj;
    if (user == nullptr) continue;
    // The table that holds a column is not a dependent to be removed when the column goes.
    if (self == dboField && user == ParentObj()) {
      entry->Active = false;
      continue;
    }
    TDbObject kind = user->GetObjType();
    // A view that still stands is made active again even if an earlier pass switched its link off,
    // because it would block the drop. Dependents that no longer exist need nothing.
    if (kind == dboView && user->GetExists()) entry->Active = true;
    if (!user->GetExists()) entry->Active = false;
    if (!entry->Active) continue;

    if (kind == dboProcedure) {
      // Procedures are marked for emptying instead of being dropped, which removes their reference
      // to this object and keeps callers intact. One whose body is already empty is left alone.
      if (type != dbSybaseASE && user->Source != user->GetEmptyBody()) user->MarkToEmpty();
      entry->Active = false;
    } else if (self == dboView && user->IsComputedColumn()) {
      user->DropDependDef();
      // The column is noted only when the drop really happened. RestoreDroppedComputedColumns
      // reads this list once the view has been created again.
      if (!user->GetExists()) computedDropped_.push_back(user);
      entry->Active = false;
    } else if (kind == dboView) {
      user->DropDependDef();
      user->SetExists(false);
      entry->Active = false;
    } else if (kind == dboTrigger) {
      // On these two servers the trigger is dropped. On the others its body is replaced by the
      // empty one, and since Source changes with it, a second call adds no further ALTER
      // statement.
      if (type == dbPostgreSQL || type == dbSybaseASE) {
        user->DropDependDef();
      } else if (user->Source != user->GetEmptyBody()) {
        user->Source = user->GetEmptyBody();
        AddStatement(user->GetAlterSQL(), stTrigger, user->GetName(), dboTrigger, odbEmpty);
      }
      entry->Active = false;
    } else if (kind == dboGrant) {
      // Grants disappear together with the object they are for, so the flag changes and no
      // statement is added.
      user->SetExists(false);
      entry->Active = false;
    }
  }
  // Once its body is empty the procedure uses nothing, so its own links are switched off. Source
  // is changed before the loop below, so a nested call that returns here skips this block. The
  // loop then drops the dependents that the first pass left active.
  if (self == dboProcedure && Source != GetEmptyBody()) {
    Source = GetEmptyBody();
    for (auto& entry : uses_) entry->Active = false;
    for (auto& entry : usedBy_) {
      if (!entry->Active || entry->RefObj == nullptr || !entry->RefObj->GetExists()) continue;
      entry->RefObj->DropDependDef();
      entry->Active = false;
    }
  }
}

std::string TDbObj::GetDropSQL() const {
  std::string text = "/* Drop: " + name_ + " (" + ClassName() + ")" + " */" + kCrLf;
  std::string name = QuoteName(name_);
  switch (GetObjType()) {
    case dboFunction: return text + "DROP EXTERNAL FUNCTION " + name;
    case dboException: return text + "DROP EXCEPTION " + name;
    case dboIndex: return text + "DROP INDEX " + name;
    case dboDomain: return text + "DROP DOMAIN " + name;
    // A column is dropped through its table, so the statement takes the parent's name as well.
    // Kinds without a case below get the comment line alone.
    case dboField: {
      std::string table = ParentObj() != nullptr ? QuoteName(ParentObj()->GetName()) : std::string();
      return text + "ALTER TABLE " + table + " DROP " + name;
    }
    case dboRule: return text + "DROP RULE " + name;
    case dboDefault: return text + "DROP DEFAULT " + name;
    default: return text;
  }
}

std::string TDbObj::GetOriginalSQL() const { return CreateSnapshot.empty() ? GetCreateSQL() : CreateSnapshot; }

std::string TDbObj::MakeComment(std::string_view text) const {
  if (GetDatabaseType() == dbSybaseASA) return "% " + std::string(text);
  return "/* " + std::string(text) + " */";
}

std::string TDbObj::QuoteName(std::string_view name) const {
  // Without a container neither the server type nor the dialect is known, so the name is returned
  // as it is.
  if (objs_ == nullptr) return std::string(name);
  // For this type the container's QuoteStyle decides: name T becomes 'T' for 2, "T" for 3 and [T]
  // for 4, and stays bare for other values.
  if (objs_->DatabaseType() == dbCustomOLEDB) {
    switch (objs_->QuoteStyle) {
      case 2: return "'" + std::string(name) + "'";
      case 3: return "\"" + std::string(name) + "\"";
      case 4: return "[" + std::string(name) + "]";
      default: return std::string(name);
    }
  }
  const TIBServerOptions& ib = objs_->IBServerOptions();
  return QuoteObjectName(name, objs_->DatabaseType(), ib.GetSQLServerVersion(), ib.SQLDialect());
}

std::string TDbObj::UnquotedCreateSQL() const {
  if (objs_ == nullptr) return GetCreateSQL();
  TIBServerOptions& options = objs_->IBServerOptions();
  const int saved = options.SQLDialect();
  // The dialect is changed in options that the whole container shares, although this method is
  // const. The destructor puts the saved value back on each way out, including an exception from
  // the second GetCreateSQL, and it runs after the returned string has been built.
  struct RestoreDialect {
    TIBServerOptions& options;
    int dialect;
    ~RestoreDialect() { options.SetSQLDialect(dialect); }
  } restore{options, saved};
  options.SetSQLDialect(1);
  try {
    return GetCreateSQL();
  } catch (const UnquotableNameError&) {
    // A name dialect 1 cannot write (a script's lower-case or odd name):
    // the delimited form of dialect 3 always exists and is just as stable.
    options.SetSQLDialect(3);
    return GetCreateSQL();
  }
}

// Returns an empty string when descriptions are not compared or the kind has no statement, and
// AddDescription then adds nothing. The InterBase family has three ways to store a description,
// and other servers are left to ServerDescriptionSQL.
std::string TDbObj::GetDescriptionSQL() const {
  if (!GetCompareSet().Contains(coDescription)) return {};
  TDbObject kind = GetObjType();
  TDatabaseType type = GetDatabaseType();
  std::string d = QuotedStr(Description);
  std::string n = QuoteName(name_);
  TDbObj* parent = ParentObj();
  std::string parentName = parent != nullptr ? parent->GetName() : std::string();
  std::string p = QuoteName(parentName);
  bool columnOfRelation = kind == dboField && parent != nullptr &&
                          (parent->GetObjType() == dboTable || parent->GetObjType() == dboView);
  // Procedure parameters are column objects too; their parent tells them apart.
  bool parameter = (kind == dboParam || kind == dboField) && parent != nullptr && parent->GetObjType() == dboProcedure;

  if (type == dbInterBase) {
    TUpdateDescriptionType mode = GetIBServerOptions().IBCompareOptions().UpdateDescriptionMode();
    int ods = objs_ != nullptr ? objs_->GetTargetODSMajor() : 0;
    // The target's version decides, since the script runs there. If it is unknown, the container's
    // own version is used. With 12 a configured udSysTables is replaced by udComment, while 11
    // leaves the setting alone.
    if (ods == 0 && objs_ != nullptr) ods = objs_->IBServerOptions().DatabaseOptions().ODSMajorVersion;
    if (ods >= 12) mode = udComment;  // Firebird 3 refuses writes to its system tables
    switch (mode) {
      case udSysTables: {
        // Names are written as string literals here and not as quoted identifiers, because the
        // WHERE clause compares them with data in the system tables. The other two modes use
        // QuoteName.
        if (columnOfRelation)
          return std::string("UPDATE RDB$RELATION_FIELDS SET RDB$DESCRIPTION = ") + kCrLf + d + kCrLf +
                 "WHERE RDB$RELATION_NAME = " + QuotedStr(parentName) + " AND RDB$FIELD_NAME = " + QuotedStr(name_);
        if (parameter)
          return std::string("UPDATE RDB$PROCEDURE_PARAMETERS SET RDB$DESCRIPTION = ") + kCrLf + d + kCrLf +
                 "WHERE RDB$PROCEDURE_NAME = " + QuotedStr(parentName) + " AND RDB$PARAMETER_NAME = " +
                 QuotedStr(name_);
        const SysTableKey* table = SysTableFor(kind);
        if (table == nullptr) return MakeComment(Description);
        return std::string(table->prefix) + kCrLf + d + kCrLf + table->keyClause + QuotedStr(name_);
      }
      case udDescribe:
        if (columnOfRelation)
          return "DESCRIBE FIELD " + n + (parent->GetObjType() == dboView ? " VIEW " : " TABLE ") + p + kCrLf + d;
        if (parameter) return "DESCRIBE PARAMETER " + n + " PROCEDURE " + p + kCrLf + d;
        if (std::string word = DescriptionKeyword(kind, udDescribe); !word.empty()) return word + n + kCrLf + d;
        return {};
      case udComment:
        if (columnOfRelation) return "COMMENT ON COLUMN " + p + "." + n + " IS" + kCrLf + d;
        if (parameter) return "COMMENT ON PARAMETER " + p + "." + n + " IS" + kCrLf + d;
        if (std::string word = DescriptionKeyword(kind, udComment); !word.empty())
          return word + n + " IS" + kCrLf + d;
        return {};
    }
    return {};
  }

  return ServerDescriptionSQL();
}

// Where possible a field name is resolved to a column object. If view V uses field C of table T,
// the link joins V to the column T.C and the field name is dropped. An unresolved name leaves no
// entry of its own, except for an external function.
void TDbObj::AddDependency(TCustomObjs* objs, TDbObj* user, TDbObj* used, std::string_view fieldName, int col,
                           int line) {
  if (user == nullptr || used == nullptr) return;
  std::string field(fieldName);
  if (!field.empty()) {
    TDbObject usedKind = used->GetObjType();
    if (usedKind == dboTable || usedKind == dboView) {
      if (TDbObj* column = used->FindColumnObj(field)) {
        used = column;
        field.clear();
      }
    } else if (user->GetObjType() == dboTable && (IsConstraintKind(usedKind) || usedKind == dboDomain)) {
      // Both levels are recorded in this case. Table T with domain D on field C gives one link
      // from T to D and, if the column is found, a second from T.C to D.
      AddDependency(objs, user, used, {}, col, line);
      if (TDbObj* column = user->FindColumnObj(field)) {
        user = column;
        field.clear();
      }
    } else if (usedKind == dboProcedure) {
      field.clear();
    }
  }
  // Links are unique by object and field. Position is not compared, so when the same use occurs
  // again, the first Col and Line are kept.
  for (const auto& entry : user->uses_)
    if (entry->RefObj == used && entry->FieldName == field) return;
  // A table whose computed column calls an external function keeps the
  // column's name on that use: the function's compare drops that column
  // before the function is declared again.
  const bool namedFunctionUse = !field.empty() && used->GetObjType() == dboFunction;
  if (!field.empty() && !namedFunctionUse) {
    TDbObject usedKind = used->GetObjType();
    if (usedKind == dboTable || usedKind == dboView)
      if (TDbObj* column = used->FindColumnObj(field)) AddDependency(objs, user, column, {}, col, line);
    return;
  }
  // The two entries are built as mirror images and stored together. Walking uses_ from one end and
  // usedBy_ from the other relies on neither being added alone.
  auto uses = std::make_unique<TDependObj>(objs);
  uses->SetName(used->GetName());
  uses->SetObjType(used->GetObjType());
  uses->RefObj = used;
  uses->Col = col;
  uses->Line = line;
  auto usedBy = std::make_unique<TDependObj>(objs);
  usedBy->SetName(user->GetName());
  usedBy->SetObjType(user->GetObjType());
  usedBy->RefObj = user;
  usedBy->Col = col;
  usedBy->Line = line;
  uses->FieldName = field;
  usedBy->FieldName = field;
  user->uses_.push_back(std::move(uses));
  used->usedBy_.push_back(std::move(usedBy));
}

// Null gives false, and so does a negative SubKind, which keeps plain defaults out of the
// constraint list. Dependency entries of kind dboDepend are excluded as well.
bool IsConstraintObject(const TDbObj* obj) {
  return obj != nullptr && obj->GetObjType() != dboDepend && obj->SubKind() >= 0 && obj->GetObjType() != dboRole &&
         (IsConstraintKind(obj->GetObjType()) || obj->GetObjType() == dboDefault || obj->GetObjType() == dboReferences);
}

// An entry starts out as dboDepend, and AddDependency then gives it the kind of the object it
// names.
TDependObj::TDependObj(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboDepend); }

std::string TDependObj::GetCaption() const {
  // The field name is shown first because it tells apart several links to the same object. Without
  // one, the caption of the linked object is used, and the stored name serves when there is no
  // such object.
  if (!FieldName.empty()) return GetName() + " (field: " + FieldName + ")";
  if (RefObj != nullptr) return RefObj->GetCaption();
  return GetName();
}

}  // namespace updater::comparer
