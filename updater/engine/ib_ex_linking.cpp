// Linking: the select contexts that resolve names, and the dependencies
// recorded between objects and columns.
#include "platform/core/ascii_text.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/idx_data.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/rol_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/engine/ib_ex_parser_internal.h"

namespace updater::engine {

using namespace comparer;

// --- linking ------------------------------------------------------------------------

void TIbExParser::PushContext(bool active) {
  // Contexts are held by pointer, so a SelectContext keeps its address while the vector grows. An
  // inactive context makes LinkColumn record nothing while it is the innermost one.
  auto context = std::make_unique<SelectContext>();
  context->active = active;
  contexts_.push_back(std::move(context));
}

void TIbExParser::PopContext() {
  if (!contexts_.empty()) contexts_.pop_back();
}

// Searches from the innermost select outwards, so an inner alias hides an outer one. An empty
// result means the qualifier is unknown; FindSource turns it into null and AddDepend then ignores
// it.
std::string TIbExParser::ResolveQualifier(const std::string& qualifier) const {
  for (auto it = contexts_.rbegin(); it != contexts_.rend(); ++it) {
    const SelectContext& c = **it;
    // Aliases and tables run in parallel, and aliases are tried first. With tables ORDERS and A
    // under aliases A and B, the qualifier A gives ORDERS, not the table A. An empty alias means
    // that none was given.
    for (size_t i = 0; i < c.aliases.size(); ++i)
      if (!c.aliases[i].empty() && c.aliases[i] == qualifier) return c.tables[i];
    for (size_t i = 0; i < c.tables.size(); ++i)
      if (c.tables[i] == qualifier) return c.tables[i];
  }
  return {};
}

TDbObj* TIbExParser::FindSource(const std::string& name) const {
  if (objs_ == nullptr || name.empty()) return nullptr;
  // The first kind that knows the name wins: table, then view, then procedure, which can stand in
  // a FROM list as well.
  if (TDbObj* t = FindTable(objs_, name)) return t;
  if (TDbObj* v = FindView(objs_, name)) return v;
  return FindProcedure(objs_, name);
}

void TIbExParser::AddDepend(TDbObj* obj, TDbObj* used, const std::string& column) {
  // Callers pass lookup results straight in, so a null on either side has to mean that there is
  // nothing to record.
  if (obj == nullptr || used == nullptr || objs_ == nullptr) return;
  TDbObj::AddDependency(objs_, obj, used, column, Column() - 1, Line());
  // A view that uses a domain-typed column of a table also depends on the domain. This needs the
  // column's name, so a link to the table alone does not add it.
  if (obj->GetObjType() == dboView && used->GetObjType() == dboTable && !column.empty()) {
    if (auto* table = dynamic_cast<TTblData*>(used))
      for (const auto& field : table->Fields())
        if (!field->DomainName.empty() && field->GetName() == column)
          if (TDbObj* domain = FindDomain(objs_, field->DomainName)) TDbObj::AddDependency(objs_, obj, domain);
  }
}

void TIbExParser::LinkDepend(TDbObj* obj, const std::string& name, std::set<TDbObject> kinds) {
  if (objs_ == nullptr || obj == nullptr || name.empty()) return;
  // Names starting with RDB$ belong to the system and are not tracked as dependencies.
  if (platform::StartsWithIgnoreCase(name, "RDB$")) return;
  // Keeps an object from being found as its own dependency. The set was passed by value, so
  // erasing from it does not touch the caller's.
  if (kinds.contains(obj->GetObjType()) && obj->GetName() == name) kinds.erase(obj->GetObjType());
  TDbObj* found = nullptr;
  struct Finder {
    TDbObject kind;
    TDbObj* (*find)(TCustomObjs*, std::string_view);
  };
  static const Finder kOrder[] = {{dboTable, FindTable},         {dboView, FindView},
                                  {dboProcedure, FindProcedure}, {dboTrigger, FindTrigger},
                                  {dboGenerator, FindGenerator}, {dboIndex, FindIndex},
                                  {dboException, FindException}, {dboDomain, FindDomain},
                                  {dboFunction, FindUDF}};
  // The table's order decides between kinds that share a name. With dboTable and dboView both
  // requested, the view is looked up only if no table has the name.
  for (const auto& f : kOrder) {
    if (found != nullptr) break;
    if (kinds.contains(f.kind)) found = f.find(objs_, name);
  }
  // Other servers' rules and defaults are searched last and win.
  if (kinds.contains(dboRule))
    if (TDbObj* rule = objs_->Rules.Find(name)) found = rule;
  if (kinds.contains(dboDefault))
    if (TDbObj* defaultObj = objs_->Defaults.Find(name)) found = defaultObj;
  if (found != nullptr) AddDepend(obj, found, "");
}

// An index named in a plan: a standalone index, or the index that backs a
// primary, unique or foreign key (named by the key's USING INDEX, or after
// the key itself), which the structure keeps with its constraint. The plan
// compiles only once that key stands.
void TIbExParser::LinkPlanIndex(const std::string& name) {
  if (objs_ == nullptr || current_ == nullptr || name.empty()) return;
  // A standalone index takes precedence; the constraints are searched only when there is none of
  // that name.
  if (FindIndex(objs_, name) != nullptr) {
    LinkDepend(current_, name, {dboIndex});
    return;
  }
  if (platform::StartsWithIgnoreCase(name, "RDB$")) return;
  for (const auto& entry : objs_->Constraints) {
    auto* key = dynamic_cast<TCtrData*>(entry.obj);
    // Types 0 to 2 are the keys that have an index behind them; other constraints cannot be named
    // in a plan.
    if (key == nullptr || key->ConstraintType() > 2) continue;
    // Without an index name of its own the key's name counts. A key PK_A with index IX_A is found
    // by IX_A and not by PK_A.
    const std::string& index = key->IndexName.empty() ? key->GetName() : key->IndexName;
    if (index == name) {
      AddDepend(current_, key, "");
      return;
    }
  }
}

namespace {

// The key of the table an index or constraint names: Oracle, MS SQL and
// PostgreSQL qualify it by the schema, Sybase ASA by the creator.
std::string TableKey(TDatabaseType type, const std::string& owner, const std::string& creator,
                     const std::string& table) {
  // With dbOracle, owner HR and table EMP give HR.EMP, and an empty owner gives plain EMP. Types
  // outside the cases ignore both owner and creator.
  switch (type) {
    case dbOracle:
    case dbMSSQL:
    case dbPostgreSQL: return owner.empty() ? table : owner + "." + table;
    case dbSybaseASA: return creator.empty() ? table : creator + "." + table;
    default: return table;
  }
}

}  // namespace

// Decides what a name in an expression refers to and records it for obj. The result depends on the
// open contexts, so the tables of a select must be in its context before its columns are linked.
void TIbExParser::LinkColumn(TDbObj* obj, const std::string& qualifier, const std::string& column) {
  if (objs_ == nullptr) return;
  SelectContext* inner = contexts_.empty() ? nullptr : contexts_.back().get();
  if (inner == nullptr || (inner->active && inner->tables.empty())) {
    // With no select open, or none of its tables known yet, a bare name cannot be matched to a
    // column. It is tried as a generator unless it is a local name, which would hide one.
    if (qualifier.empty() && !localNames_.contains(column)) LinkDepend(obj, column, {dboGenerator});
    return;
  }
  if (!inner->active || column.empty()) return;
  if (column == "*") {
    if (!qualifier.empty()) {
      AddDepend(obj, FindSource(ResolveQualifier(qualifier)), "");
    } else {
      // An unqualified star covers the innermost select only; the sources of outer selects are not
      // part of it.
      for (const auto& table : inner->tables) AddDepend(obj, FindSource(table), "");
    }
    return;
  }
  if (!qualifier.empty()) {
    // A qualifier settles the source, so the column is recorded without checking that the source
    // has it.
    AddDepend(obj, FindSource(ResolveQualifier(qualifier)), column);
    return;
  }
  // A bare column goes to the first source that has it, searching from the inner select outwards,
  // which resolves correlated subqueries. If the inner select reads ITEMS and the outer one
  // ORDERS, a column found only in ORDERS is linked there. A name found nowhere adds nothing.
  for (auto it = contexts_.rbegin(); it != contexts_.rend(); ++it) {
    for (const auto& name : (*it)->tables) {
      TDbObj* source = FindSource(name);
      if (source == nullptr) continue;
      bool has = false;
      if (auto* table = dynamic_cast<TTblData*>(source)) has = table->FindField(column) != nullptr;
      else if (auto* procedure = dynamic_cast<TPrcData*>(source)) {
        // Input and output parameters both count as the columns of a procedure used as a source.
        for (const auto& p : procedure->InputParams()) has = has || p->GetName() == column;
        for (const auto& p : procedure->OutputParams()) has = has || p->GetName() == column;
      } else {
        has = source->FindColumnObj(column) != nullptr;
      }
      if (has) {
        AddDepend(obj, source, column);
        return;
      }
    }
  }
}

// Works on the whole collection in a fixed order: grants are classified and redundant indices
// removed first, so that the links below are made only for entries that remain.
void TIbExParser::LinkDependencies() {
  if (objs_ == nullptr) return;
  TCustomObjs& objs = *objs_;
  // Grant categories from what the grantee names.
  for (const auto& entry : objs.Grants) {
    auto* grant = dynamic_cast<TGntData*>(entry.obj);
    // Only grants still in the general category are classified. A role is looked for first, so a
    // name shared by a role and a table counts as the role.
    if (grant == nullptr || grant->GrantCategory != coGrant) continue;
    if (FindRole(&objs, grant->Grantee) != nullptr)
      grant->GrantCategory = coRoleGrant;
    else if (FindTable(&objs, grant->Grantee) || FindView(&objs, grant->Grantee) ||
             FindProcedure(&objs, grant->Grantee) || FindTrigger(&objs, grant->Grantee))
      grant->GrantCategory = coObjGrant;
    else
      grant->GrantCategory = coUserGrant;
  }
  // Indices that only repeat a key constraint's index leave the list.
  auto joined = [](const std::vector<std::string>& names) {
    // The order of the names matters: A and B give A,B while B and A give B,A, so lists with the
    // same columns in another order do not match.
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : ",") + n;
    return text;
  };
  // Runs backwards because RemoveAt moves the later entries down; going forwards would skip the
  // entry after each removed one.
  for (int i = objs.Indices.Count() - 1; i >= 0; --i) {
    auto* index = dynamic_cast<TIdxData*>(objs.Indices[i]);
    if (index == nullptr) continue;
    std::vector<std::string> fields;
    for (const auto& f : index->Fields()) fields.push_back(f->GetName());
    for (const auto& entry : objs.Constraints) {
      auto* constraint = dynamic_cast<TCtrData*>(entry.obj);
      if (constraint == nullptr || constraint->ConstraintType() > 2) continue;
      // A constraint without a name of its own is compared by its system name.
      const std::string& name = constraint->GetName().empty() ? constraint->SystemName : constraint->GetName();
      if (name == index->GetName() && constraint->TableName == index->TableName &&
          joined(constraint->Fields) == joined(fields)) {
        DoLogLine("Remove index: " + index->GetCreateSQL() + kCrLf + "for constraint: " + constraint->GetCreateSQL());
        objs.Indices.RemoveAt(i);
        // The index has left the list, so it must not be compared with further constraints.
        break;
      }
    }
  }
  // Has to follow the classification above, which changes the grants' categories.
  objs.RekeyGrants();
  const TDatabaseType type = objs.DatabaseType();
  for (const auto& entry : objs.Indices) {
    auto* index = dynamic_cast<TIdxData*>(entry.obj);
    if (index == nullptr) continue;
    if (TDbObj* table = FindTable(&objs, TableKey(type, index->Owner, index->Creator, index->TableName))) {
      // The table is linked once as a whole and then once for each column, so either kind of use
      // can be found later.
      AddDepend(index, table, "");
      for (const auto& f : index->Fields()) AddDepend(index, table, f->GetName());
    }
  }
  for (const auto& entry : objs.Constraints) {
    auto* constraint = dynamic_cast<TCtrData*>(entry.obj);
    if (constraint == nullptr) continue;
    if (TDbObj* table =
            FindTable(&objs, TableKey(type, constraint->Owner, constraint->Creator, constraint->TableName))) {
      AddDepend(constraint, table, "");
      for (const auto& f : constraint->Fields) AddDepend(constraint, table, f);
    }
    if (constraint->ConstraintType() == 2 || constraint->ConstraintType() == 7) {
      // A reference without an owner is taken to lie in the constraint's own schema.
      const std::string& refOwner = constraint->RefOwner.empty() ? constraint->Owner : constraint->RefOwner;
      if (TDbObj* table = FindTable(&objs, TableKey(type, refOwner, constraint->Creator, constraint->RefTableName))) {
        AddDepend(constraint, table, "");
        for (const auto& f : constraint->RefFields) AddDepend(constraint, table, f);
      }
      for (const auto& other : objs.Constraints) {
        auto* key = dynamic_cast<TCtrData*>(other.obj);
        if (key == nullptr || key->ConstraintType() > 1) continue;
        // Besides the table, the constraint depends on the key it refers to. A reference to
        // columns A, B matches a key declared as A, B but not one declared as B, A.
        if (key->TableName == constraint->RefTableName && joined(key->Fields) == joined(constraint->RefFields))
          AddDepend(constraint, key, "");
      }
    }
  }
  for (const auto& entry : objs.Grants) {
    auto* grant = dynamic_cast<TGntData*>(entry.obj);
    if (grant == nullptr) continue;
    // Kinds outside the cases give null, and AddDepend then records nothing.
    auto find = [&](TDbObject kind, const std::string& name) -> TDbObj* {
      switch (kind) {
        case dboTable: return FindTable(&objs, name);
        case dboView: return FindView(&objs, name);
        case dboProcedure: return FindProcedure(&objs, name);
        case dboTrigger: return FindTrigger(&objs, name);
        case dboRole: return FindRole(&objs, name);
        case dboUser: return FindUser(&objs, name);
        default: return nullptr;
      }
    };
    // The server records a privilege on a view as one on a relation, the
    // kind of tables: without the view as what the grant stands on, the
    // grant outlives the view's drop and is revoked from a view gone.
    TDbObj* on = find(grant->ObjectKind, grant->ObjectName);
    if (on == nullptr && grant->ObjectKind == dboTable) on = FindView(&objs, grant->ObjectName);
    AddDepend(grant, on, "");
    if (grant->GranteeKind != dboTable) AddDepend(grant, find(grant->GranteeKind, grant->Grantee), "");
  }
  // A user of MS SQL or Sybase ASE uses the login it is mapped to.
  for (const auto& entry : objs.Roles) {
    auto* user = dynamic_cast<TRolData*>(entry.obj);
    // Only entries of kind 2 with a login name are mapped; a login that is not found adds no
    // dependency.
    if (user == nullptr || user->RoleKind != 2 || user->LoginName.empty()) continue;
    AddDepend(user, FindLogin(&objs, user->LoginName), "");
  }
  // Domain-typed columns use their domain, and so do the views over them.
  for (const auto& entry : objs.Domains) {
    TDbObj* domain = entry.obj;
    for (const auto& t : objs.Tables) {
      auto* table = dynamic_cast<TTblData*>(t.obj);
      if (table == nullptr) continue;
      for (const auto& column : table->Fields()) {
        if (column->DataType != kDtDomain || column->DomainName != domain->GetName()) continue;
        // The dependency belongs to the column object itself, not to its table.
        TDbObj::AddDependency(&objs, column.get(), domain);
        for (const auto& v : objs.Views)
          for (const auto& use : v.obj->Uses())
            if (use->RefObj == column.get() || (use->RefObj == table && use->FieldName == column->GetName()))
              TDbObj::AddDependency(&objs, v.obj, domain);
      }
    }
  }
}

}  // namespace updater::engine
