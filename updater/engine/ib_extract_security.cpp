// Extraction of roles and grants.
#include <algorithm>

#include "updater/comparer/db_structure.h"
#include "updater/comparer/rol_data.h"
#include "updater/engine/ib_db_extract.h"
#include "updater/engine/ib_extract_rows.h"

namespace updater::engine {

using namespace comparer;
using namespace extract_rows;

namespace {

// Translates an object type code of the privileges table by using it as an index, so the order of
// the entries must not change. Code 5 gives dboProcedure, 8 gives dboUser and 13 gives dboRole,
// the same numbers the grants query filters on. A code below 0 or above 15 gives dboUnknown.
TDbObject PrivilegeObjectKind(int64_t code) {
  static const TDbObject kinds[] = {dboTable,     dboView,  dboTrigger,   dboComputed,  dboValidation, dboProcedure,
                                    dboExprIndex, dboException, dboUser, dboField, dboIndex,     dboCount,
                                    dboUserGroup, dboRole,  dboGenerator, dboFunction};
  if (code < 0 || code >= static_cast<int64_t>(std::size(kinds))) return dboUnknown;
  return kinds[code];
}

// Returns a bit position, not a mask; the caller shifts 1 by it. The membership letter M has no
// case here and gives -1, so a role membership carries no privilege bits.
int PrivilegeMember(char letter) {
  switch (letter) {
    case 'I': return gpInsert;
    case 'U': return gpUpdate;
    case 'D': return gpDelete;
    case 'S': return gpSelect;
    case 'X': return gpExecute;
    case 'R': return gpReferences;
    default: return -1;
  }
}

}  // namespace

// --- stage 14 --------------------------------------------------------------
void TIBDBExtract::ExtractRoles() {
  // Returns before main_ is touched, so a server without roles never sees the query.
  if (!caps_.HasRoles) return;
  LogLine("Extracting roles...");
  TDBCQuery& q = *main_;
  Lines lines = {"Select R.* from RDB$Roles R"};
  if (caps_.HasRoleSystemFlag) lines.push_back("where (Rdb$System_Flag = 0 or Rdb$System_Flag is Null)");
  lines.push_back("Order By R.Rdb$Role_Name");
  q.SetSQL(lines);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto role = std::make_unique<TRolData>(&Objs());
    const std::string name = Str(q, "RDB$ROLE_NAME");
    role->SetName(name);
    role->RoleOwner = Str(q, "RDB$OWNER_NAME");
    // Although the query selects every column, RDB$DESCRIPTION may not exist on the server, and
    // reading a missing column raises.
    if (caps_.HasRoleDescription) role->Description = Description(q);
    if (ShowFullLog) LogLine("--- " + name);
    Objs().AddObject(std::move(role));
  }
  q.Close();
  q.ClearSQL();
}

// --- stage 15 --------------------------------------------------------------
void TIBDBExtract::ExtractGrants() {
  LogLine("Extracting grants...");
  const bool ibe = Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects;
  // The three parts of the union share this column list because they must match in number and
  // type, and the sort at the end refers to its columns by position.
  const Lines head = {" SELECT PRV.RDB$USER, PRV.RDB$GRANTOR, PRV.RDB$PRIVILEGE,",
                      " PRV.RDB$GRANT_OPTION, PRV.RDB$RELATION_NAME, PRV.RDB$FIELD_NAME,",
                      " PRV.RDB$USER_TYPE, PRV.RDB$OBJECT_TYPE, Cast(0 as integer) SRT"};
  const std::string ibeLine = " and PRV.RDB$RELATION_NAME not like 'IBE$%' ";
  Lines lines = head;
  // The first part reads role memberships: object type 13 is a role, user type 8 a user, and
  // privilege M the membership itself.
  lines.insert(lines.end(), {" FROM RDB$USER_PRIVILEGES PRV", " WHERE ", "  PRV.RDB$OBJECT_TYPE = 13 AND ",
                             "  PRV.RDB$USER_TYPE = 8 AND ", "  PRV.RDB$PRIVILEGE = 'M' "});
  // Membership of a system role (RDB$ADMIN, which the shop's database user
  // holds on a server) is the server's account management, not structure:
  // never compared, so never revoked by an update.
  if (caps_.HasRoleSystemFlag) {
    lines.push_back(" AND NOT EXISTS (SELECT 1 FROM RDB$ROLES SR WHERE SR.RDB$ROLE_NAME = PRV.RDB$RELATION_NAME"
                    " AND SR.RDB$SYSTEM_FLAG > 0) ");
  } else {
    lines.push_back(" AND PRV.RDB$RELATION_NAME <> 'RDB$ADMIN' ");
  }
  if (ibe) lines.push_back(ibeLine);
  lines.push_back(" UNION");
  lines.insert(lines.end(), head.begin(), head.end());
  // The second part reads privileges on tables and views. Rows whose grantee owns the relation are
  // left out, as an owner's rights come with ownership.
  lines.insert(lines.end(), {" FROM RDB$USER_PRIVILEGES PRV, RDB$RELATIONS REL", " WHERE",
                             "  PRV.RDB$RELATION_NAME = REL.RDB$RELATION_NAME and", "  PRV.RDB$PRIVILEGE <> 'M' AND",
                             "  REL.RDB$OWNER_NAME <> PRV.RDB$USER AND",
                             "  REL.RDB$SECURITY_CLASS STARTING WITH 'SQL$' ",
                             // Firebird 3 grants its system relations to PUBLIC: not the database's own.
                             "  AND (REL.RDB$SYSTEM_FLAG = 0 OR REL.RDB$SYSTEM_FLAG IS NULL) "});
  if (ibe) lines.push_back(ibeLine);
  lines.push_back(" UNION");
  lines.insert(lines.end(), head.begin(), head.end());
  // The third part reads execute rights on procedures, again without those of the owner.
  lines.insert(lines.end(), {" FROM RDB$USER_PRIVILEGES PRV, RDB$PROCEDURES PRC", " WHERE",
                             "  PRV.RDB$OBJECT_TYPE = 5 AND ", "  PRV.RDB$RELATION_NAME = PRC.RDB$PROCEDURE_NAME AND ",
                             "  PRV.RDB$PRIVILEGE = 'X' AND ", "  PRC.RDB$OWNER_NAME <> PRV.RDB$USER "});
  if (caps_.HasPackages) lines.push_back("  AND PRC.RDB$PACKAGE_NAME IS NULL ");
  if (ibe) lines.push_back(ibeLine);
  // The numbers are positions in the shared column list: 9 is the constant SRT, followed by
  // grantee, column name and grant option. Reordering that list changes the sort without any
  // error.
  lines.push_back(" ORDER BY  9, 1, 6, 4");
  TDBCQuery& q = *main_;
  // A grant made by another user (the database's owner, SYSDBA, made every
  // object and grant of a shop on a server) is revoked naming its grantor:
  // Firebird 3 refuses the plain REVOKE to anyone else, RDB$ADMIN included.
  std::string connectedUser;
  // The package capability serves here as the sign of Firebird 3. On older servers the name stays
  // empty and no grantor is recorded below.
  if (caps_.HasPackages) {
    q.SetSQL(Lines{"SELECT CURRENT_USER AS CONNECTED_USER FROM RDB$DATABASE"});
    q.Open();
    if (!q.Eof()) connectedUser = Str(q, "CONNECTED_USER");
    q.Close();
    q.ClearSQL();
  }
  q.SetSQL(lines);
  q.Open();
  std::unique_ptr<TGntData> current;
  // Hands over the grant built so far. It does nothing before the first row, and drops a grant
  // that has no grantee.
  auto finish = [&]() {
    if (!current) return;
    if (current->Grantee.empty()) {
      current.reset();
      return;
    }
    AddGrant(Objs(), std::move(current));
  };
  for (; !q.Eof(); q.Next()) {
    const std::string user = Str(q, "RDB$USER");
    const std::string object = Str(q, "RDB$RELATION_NAME");
    const std::string privilege = Str(q, "RDB$PRIVILEGE");
    const std::string field = Str(q, "RDB$FIELD_NAME");
    // The engine stores a membership's WITH ADMIN OPTION as 2, a privilege's
    // WITH GRANT OPTION as 1: either is the grant's option.
    const int option = Int(q, "RDB$GRANT_OPTION") != 0 ? 1 : 0;
    const int member = privilege.empty() ? -1 : PrivilegeMember(privilege[0]);
    // An unknown letter must not reach the shift, as shifting by -1 is undefined; it gives no bits
    // instead.
    const uint64_t bits = member < 0 ? 0 : (uint64_t{1} << member);
    const bool same = current && current->Grantee == user && current->ObjectName == object &&
                      current->GrantOption == option;
    // Rows on the whole object are merged by adding their bits, so SELECT and INSERT rows for the
    // same grantee, object and option become one grant. A grant that already lists columns is kept
    // out, because its columns would then limit the added privilege.
    if (same && field.empty() && current->GrantColumns.empty()) {
      current->Privileges |= bits;
    } else if (same && !field.empty() && current->Privileges == bits) {
      // Columns gather only under one identical privilege: UPDATE on A and then on B becomes one
      // UPDATE with two columns, while REFERENCES on B starts a new grant. A column that appears
      // again is kept once.
      if (std::find(current->GrantColumns.begin(), current->GrantColumns.end(), field) == current->GrantColumns.end())
        current->GrantColumns.push_back(field);
    } else {
      finish();
      current = std::make_unique<TGntData>(&Objs());
      current->Grantee = user;
      current->ObjectName = object;
      current->GranteeKind = PrivilegeObjectKind(Int(q, "RDB$USER_TYPE"));
      current->ObjectKind = PrivilegeObjectKind(Int(q, "RDB$OBJECT_TYPE"));
      current->GrantOption = option;
      if (!field.empty()) current->GrantColumns.push_back(field);
      current->Privileges = bits;
      const std::string grantor = Str(q, "RDB$GRANTOR");
      if (caps_.HasPackages && !grantor.empty() && grantor != connectedUser) current->RevokeGrantor = grantor;
    }
  }
  // The loop hands over a grant only when the next one begins, so the last one is still pending
  // here.
  finish();
  q.Close();
  q.ClearSQL();
  Objs().RekeyGrants();
}

}  // namespace updater::engine
