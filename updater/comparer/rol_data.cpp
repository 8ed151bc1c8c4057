/*
 * Builds the SQL texts that create, drop, grant and revoke roles and privileges, and emits the
 * steps that bring a target database in line with a master. The text methods choose by server type
 * and hand over to server-specific methods where the syntax differs. Grants enter a container
 * through AddGrant, which merges related ones and then rekeys the list, because the key of a grant
 * is its own GRANT text. The compare functions walk the master's lists to create and the target's
 * lists to drop, with Pair() linking an object to its counterpart on the other side.
 */
#include "updater/comparer/rol_data.h"

#include <algorithm>

#include "updater/comparer/compare_step.h"
#include "updater/comparer/server_family.h"

namespace updater::comparer {

namespace {

// Bits 1, 2, 3, 4 and 6, so the value is 2 + 4 + 8 + 16 + 64 = 94. It is compared for equality, so
// one further bit in a grant means the set no longer matches and the privileges are spelled out.
constexpr uint64_t kTableSet = (1U << gpInsert) | (1U << gpUpdate) | (1U << gpDelete) | (1U << gpSelect) |
                               (1U << gpReferences);

// Cuts two characters whatever they are, so each piece added before the call must end in a
// two-character separator: "INSERT, SELECT, " becomes "INSERT, SELECT". A text shorter than two
// characters comes back unchanged, which covers an empty list.
std::string CutLastComma(std::string text) {
  if (text.size() >= 2) text.resize(text.size() - 2);
  return text;
}

// Only these three categories can be switched off here; a grant of another category, such as the
// default coGrant, is never skipped by this test.
bool SkippedByCategory(const TCustomDBComparer& comparer, const TGntData& grant) {
  TCmpObjType category = grant.GrantCategory;
  return (category == coRoleGrant || category == coUserGrant || category == coObjGrant) &&
         !Compares(comparer, category);
}

}  // namespace

TRolData::TRolData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboRole); }

// The prefix keeps the three kinds apart in one list: a login and a user both named app get the
// keys "Login: app" and "User: app".
std::string TRolData::GetKey() const {
  switch (RoleKind) {
    case 1: return "Login: " + GetName();
    case 2: return "User: " + GetName();
    default: return "Role: " + GetName();
  }
}

TGntData::TGntData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboGrant); }

std::string TRolData::GetCreateSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerCreateSQL();
  return "CREATE ROLE " + QuoteName(GetName());
}

std::string TRolData::GetDropSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerDropSQL();
  return "DROP ROLE " + QuoteName(GetName());
}

// Privileges, columns, grantee and grant option are all part of this text, so changing one of them
// changes the key. Code that alters a listed grant must call RekeyGrants afterwards, as AddGrant
// does.
std::string TGntData::GetKey() const {
  return UnquotedCreateSQL();
}

// The words come out in a fixed order, not in the order the privileges were added, so equal sets
// give equal texts. For a table, INSERT and SELECT (2 + 16 = 18) give "INSERT, SELECT", while the
// full set 94 gives "ALL", except on Sybase ASE, where the five words are written. For an object
// of another kind, such as a procedure, only ALL, CONNECT and EXECUTE can appear.
std::string TGntData::GetPrivilegeList() const {
  std::string text;
  if (Has(gpAll)) {
    text = "ALL, ";
  } else if (ObjectKind == dboUnknown || ObjectKind == dboTable || ObjectKind == dboView) {
    if (Privileges == kTableSet && GetDatabaseType() != dbSybaseASE) {
      text = "ALL, ";
    } else {
      if (Has(gpDelete)) text += "DELETE, ";
      if (Has(gpInsert)) text += "INSERT, ";
      if (Has(gpSelect)) text += "SELECT, ";
      if (Has(gpUpdate)) text += "UPDATE, ";
      if (Has(gpReferences)) text += "REFERENCES, ";
      if (Has(gpTruncateTable)) text += "TRUNCATE TABLE, ";
      if (Has(gpUpdateStatistics)) text += "UPDATE STATISTICS, ";
      if (Has(gpDeleteStatistics)) text += "DELETE STATISTICS, ";
    }
  }
  if (Has(gpConnect)) text += "CONNECT, ";
  if (Has(gpExecute)) text += "EXECUTE, ";
  return CutLastComma(text);
}

// An empty column vector means a grant on the whole object and yields no text. Otherwise the
// result starts with a space, so it can directly follow the privilege list.
std::string TGntData::GetColumnList() const {
  if (GrantColumns.empty()) return {};
  std::string text;
  for (const auto& column : GrantColumns) {
    if (!text.empty()) text += ", ";
    text += QuoteName(column);
  }
  return " (" + text + ")";
}

// The kind word is needed only when the grantee is itself a database object; the default case,
// which includes dboUser, writes the bare name.
std::string TGntData::GranteeText() const {
  switch (GranteeKind) {
    case dboProcedure: return "PROCEDURE " + QuoteName(Grantee);
    case dboTrigger: return "TRIGGER " + QuoteName(Grantee);
    case dboView: return "VIEW " + QuoteName(Grantee);
    default: return QuoteName(Grantee);
  }
}

// The order of the tests matters: a role membership has no privilege list and must return before
// one is built, and a given raw text replaces the built one only when the object kind is unknown.
// Role memberships take ADMIN OPTION, object privileges GRANT OPTION.
std::string TGntData::GetCreateSQL() const {
  if (GetDatabaseType() == dbOracle) return GetOracleSQL();
  if (GetDatabaseType() == dbMSSQL || GetDatabaseType() == dbSybaseASE) return GetMSSQLSQL();
  if (ObjectKind == dboRole) {
    std::string text = "GRANT " + QuoteName(ObjectName) + " TO " + QuoteName(Grantee);
    if (GrantOption == 1) text += " WITH ADMIN OPTION";
    return text;
  }
  if (ObjectKind == dboUnknown && !RawText.empty()) return RawText;
  std::string text = "GRANT " + GetPrivilegeList() + GetColumnList();
  if (!ObjectName.empty())
    text += " ON " + std::string(ObjectKind == dboProcedure ? "PROCEDURE " : "") + QuoteName(ObjectName);
  text += " TO " + GranteeText();
  if (GrantOption == 1) text += " WITH GRANT OPTION";
  return text;
}

std::string TGntData::GetDropSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerRevokeSQL();
  // Empty unless a grantor was recorded, so an ordinary revoke carries no GRANTED BY clause.
  const std::string grantedBy = RevokeGrantor.empty() ? "" : " GRANTED BY " + QuoteName(RevokeGrantor);
  if (ObjectKind == dboRole) return "REVOKE " + QuoteName(ObjectName) + " FROM " + QuoteName(Grantee) + grantedBy;
  std::string text;
  // ALL is used here only for a table holding exactly the full set; a view with the same five
  // privileges gets them written out one by one.
  if (ObjectKind != dboTable || Privileges != kTableSet ||
      GetDatabaseType() == dbSybaseASE) {
    if (Has(gpDelete)) text += "DELETE, ";
    if (Has(gpInsert)) text += "INSERT, ";
    if (Has(gpSelect)) text += "SELECT, ";
    if (Has(gpUpdate)) text += "UPDATE, ";
    if (Has(gpReferences)) text += "REFERENCES, ";
    if (Has(gpAll) && text.empty()) text += "ALL, ";
  } else {
    text = "ALL, ";
  }
  // The two trailing spaces stand in for a comma and space, so CutLastComma leaves "EXECUTE ON
  // PROCEDURE" intact. The ON is already in this piece, which is why the object name below follows
  // after a single space instead of " ON ".
  if (Has(gpExecute)) text += GetDatabaseType() == dbMSSQL ? "EXECUTE ON  " : "EXECUTE ON PROCEDURE  ";
  text = CutLastComma(text);
  if (Has(gpExecute))
    text += " " + QuoteName(ObjectName) + " FROM ";
  else
    text += " ON " + QuoteName(ObjectName) + " FROM ";
  // A revoke takes the whole grant back, its grant option with it: the
  // master's grant, with or without the option, is granted afresh after.
  // "GRANT OPTION FOR" would leave the privilege itself in place.
  return "REVOKE " + text + GranteeText() + grantedBy;
}

// Scans the listed grants one after another. A grant that matches in object, grantee and option
// but cannot be merged, for instance column-level against table-level, does not end the search.
// After a null return the passed grant is gone, so a caller must not keep a raw pointer to it.
TGntData* AddGrant(TCustomObjs& objs, std::unique_ptr<TGntData> grant) {
  for (const auto& entry : objs.Grants) {
    auto* g = static_cast<TGntData*>(entry.obj);
    if (g->ObjectName != grant->ObjectName || g->Grantee != grant->Grantee || g->GrantOption != grant->GrantOption)
      continue;
    if (g->GrantColumns.empty() && grant->GrantColumns.empty()) {
      // SELECT (16) joined with INSERT (2) gives 18, one grant for both. The key text has changed
      // with it, hence the rekeying that follows.
      g->Privileges |= grant->Privileges;
      objs.RekeyGrants();
      return nullptr;
    }
    // One column list serves all privileges of a grant, so the privileges must be equal. Uniting
    // SELECT on a with UPDATE on b would give both privileges on both columns.
    if (!g->GrantColumns.empty() && !grant->GrantColumns.empty() && g->Privileges == grant->Privileges) {
      for (const auto& column : grant->GrantColumns)
        if (std::find(g->GrantColumns.begin(), g->GrantColumns.end(), column) == g->GrantColumns.end())
          g->GrantColumns.push_back(column);
      objs.RekeyGrants();
      return nullptr;
    }
  }
  return static_cast<TGntData*>(objs.AddObject(std::move(grant)));
}

void CompareRolesCreate(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  const char* comments[] = {"Creating roles", "Creating logins", "Creating users"};
  // The kind is also the index into the headings. Logins come before users because a user is tied
  // to a login.
  for (uint8_t kind = 0; kind < 3; ++kind) {
    bool any = false;
    for (const auto& entry : master->Roles) {
      auto* role = static_cast<TRolData*>(entry.obj);
      if (role->RoleKind != kind) continue;
      // A pair alone is not enough to skip the role; the pair must also report that it exists.
      if (role->Pair() != nullptr && role->Pair()->GetExists()) continue;
      // The heading waits for the first role really written, so a kind with nothing to create
      // leaves neither heading nor line break.
      if (!any) StepComment(comparer, *role, comments[kind]);
      any = true;
      // An MS SQL user takes two statements in this order, since access to the database is granted
      // to a login that has to be there first.
      if (kind == 2 && comparer.DatabaseType == dbMSSQL) {
        StepStatement(comparer, role->GetAddLoginSQL(), stStatement, role->GetName(), dboRole, odbCreate);
        StepStatement(comparer, role->GetGrantDbAccessSQL(), stStatement, role->GetName(), dboRole, odbCreate);
      } else {
        StepStatement(comparer, role->GetScriptCreateSQL(), stStatement, role->GetName(), dboRole, odbCreate);
      }
      if (Compares(comparer, coDescription) && !role->Description.empty()) StepDescription(comparer, *role);
    }
    if (any) StepLineBreak(comparer);
  }
}

// Descriptions are the only thing altered, and only for plain roles (kind 0) with a counterpart in
// the target.
void CompareRolesAlter(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr || !Compares(comparer, coDescription)) return;
  for (const auto& entry : master->Roles) {
    auto* role = static_cast<TRolData*>(entry.obj);
    if (role->RoleKind == 0 && role->Pair() != nullptr && role->Pair()->Description != role->Description)
      StepDescription(comparer, *role);
  }
}

void CompareRolesDrop(TCustomDBComparer& comparer) {
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr) return;
  bool msLike = comparer.DatabaseType == dbMSSQL || comparer.DatabaseType == dbSybaseASE;
  const char* comments[] = {"Dropping roles", "Dropping logins", "Dropping users"};
  // The reverse of the creation order, so users go before the logins they are tied to.
  for (int kind : {2, 1, 0}) {
    // On MS SQL and Sybase ASE only users are dropped; logins and roles found only in the target
    // stay.
    if (kind != 2 && msLike) continue;
    bool any = false;
    for (const auto& entry : target->Roles) {
      auto* role = static_cast<TRolData*>(entry.obj);
      if (role->RoleKind != kind || role->Pair() != nullptr || !role->GetExists()) continue;
      if (!any) StepComment(comparer, *role, comments[kind]);
      any = true;
      role->DropDependDef();
    }
    if (any) StepLineBreak(comparer);
  }
}

void CompareGrantsDrop(TCustomDBComparer& comparer) {
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr) return;
  for (const auto& entry : target->Grants) {
    auto* grant = static_cast<TGntData*>(entry.obj);
    if (SkippedByCategory(comparer, *grant) || !grant->GetExists()) continue;
    // A counterpart with the same GRANT text means nothing changed. Without a counterpart, or with
    // a different text, the grant is revoked.
    if (grant->Pair() != nullptr && grant->Pair()->GetCreateSQL() == grant->GetCreateSQL()) continue;
    StepComment(comparer, *grant, "DROP: -- " + grant->GetCreateSQL());
    StepStatement(comparer, grant->GetDropSQL(), stStatement, grant->GetCreateSQL(), dboGrant, odbDrop);
  }
}

void CompareGrantsCreate(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  bool any = false;
  for (const auto& entry : master->Grants) {
    auto* grant = static_cast<TGntData*>(entry.obj);
    if (SkippedByCategory(comparer, *grant)) continue;
    // The grant is left out only when it has a counterpart and also reports that it exists; if
    // either fails, it is written.
    if (grant->Pair() != nullptr && grant->GetExists()) continue;
    if (!any) StepComment(comparer, *grant, "Create(Add) Crant");
    any = true;
    StepStatement(comparer, grant->GetScriptCreateSQL(), stStatement, grant->GetCreateSQL(), dboGrant, odbCreate);
  }
  if (any) StepLineBreak(comparer);
}

}  // namespace updater::comparer
