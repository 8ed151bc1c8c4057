// TRolData (a role; on other servers also a login or user) and TGntData (one
// grant: privileges of one grantee on one object, or a role membership),
// with their texts and compare steps. A changed grant is revoked and granted
// again, since grants are compared as whole GRANT texts.
#pragma once

#include <string>
#include <vector>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/db_obj.h"

namespace updater::comparer {

class TRolData : public TDbObj {
 public:
  explicit TRolData(TCustomObjs* objs);
  std::string ClassName() const override { return "TRolData"; }

  std::string RoleOwner;
  bool ApplicationRole = false;  // MS SQL
  std::string LoginName;         // MS SQL / Sybase ASE login of a user
  uint8_t RoleKind = 0;  // 0 role, 1 login, 2 user

  int SubKind() const override { return RoleKind; }
  std::string GetKey() const override;
  std::string GetCreateSQL() const override;
  std::string GetScriptCreateSQL() override;
  std::string GetDropSQL() const override;
  // MS SQL users: the login, then the user's access to the database
  // (rol_data_servers.cpp, with the other servers' role texts).
  std::string GetAddLoginSQL() const;
  std::string GetGrantDbAccessSQL() const;

 private:
  std::string ServerCreateSQL() const;
  std::string ServerDropSQL() const;
};

// Privilege members of a grant.
enum TGrantPrivilege {
  gpAll, gpInsert, gpUpdate, gpDelete, gpSelect, gpExecute, gpReferences, gpConnect,
  // MS SQL statement permissions and object privileges beyond the standard ones
  gpCreateDatabase = 9, gpCreateDefault, gpCreateFunction, gpCreateProcedure, gpCreateRule, gpCreateTable,
  gpCreateView, gpBackupDatabase, gpBackupLog, gpDumpDatabase, gpDumpTransaction, gpViewAnyDatabase,
  gpTruncateTable, gpUpdateStatistics, gpDeleteStatistics,
  // Oracle system privileges (CREATE TABLE, VIEW and PROCEDURE shared above)
  gpCreateDatabaseLink, gpCreateSession, gpCreatePublicSynonym, gpCreateSynonym, gpCreateType, gpCreateTrigger,
  gpCreateSequence, gpCreateIndexType, gpDropPublicSynonym, gpDropSynonym, gpDropType, gpDropTable, gpDropView,
  gpDropTrigger, gpDropProcedure, gpDropSequence, gpDropIndexType, gpUnlimitedTablespace, gpForceAnyTransaction
};
static_assert(gpForceAnyTransaction == 42, "system privileges are members 9 to 42");
// The SQL words of a privilege member.
std::string PrivilegeName(TGrantPrivilege p);

class TGntData : public TDbObj {
 public:
  explicit TGntData(TCustomObjs* objs);
  std::string ClassName() const override { return "TGntData"; }

  std::string RawText;
  uint64_t Privileges = 0;  // bit n = member n
  std::string Grantee;
  TDbObject GranteeKind = dboUser;
  std::string ObjectName;
  TDbObject ObjectKind = dboUnknown;
  int GrantOption = 0;
  std::vector<std::string> GrantColumns;
  TCmpObjType GrantCategory = coGrant;
  // Who granted it, when that is not the user the comparer connects as
  // (Firebird 3): a user who did not grant it may take it back only by naming
  // the grantor, even holding RDB$ADMIN. Empty when the connected user granted
  // it. Never part of the key: who granted a privilege is no difference.
  std::string RevokeGrantor;

  bool Has(TGrantPrivilege p) const { return (Privileges >> p) & 1U; }
  void Add(TGrantPrivilege p) { Privileges |= uint64_t{1} << p; }

  std::string OwningTableName() const override { return ObjectName; }
  // The GRANT text written without quoting.
  std::string GetKey() const override;
  std::string GetCreateSQL() const override;
  // The REVOKE text.
  std::string GetDropSQL() const override;
  std::string GetPrivilegeList() const;
  std::string GetColumnList() const;
  // The other servers' grant texts (rol_data_servers.cpp).
  std::string GetOracleSQL() const;
  std::string GetMSSQLSQL() const;

 private:
  // The members of `list` present, joined by ", ".
  std::string MembersPresent(std::initializer_list<TGrantPrivilege> list) const;
  std::string ServerRevokeSQL() const;
  std::string GranteeText() const;
};

// Adds `grant` to the container's grants, or merges it into a grant of the
// same object, grantee and grant option: the privileges of table-level
// grants are united, the columns of column-level grants with equal
// privileges are collected. Returns the grant when listed, null when merged
// (the merged grant is freed).
TGntData* AddGrant(TCustomObjs& objs, std::unique_ptr<TGntData> grant);

void CompareRolesCreate(TCustomDBComparer& comparer);
void CompareRolesAlter(TCustomDBComparer& comparer);
void CompareRolesDrop(TCustomDBComparer& comparer);
void CompareGrantsDrop(TCustomDBComparer& comparer);
void CompareGrantsCreate(TCustomDBComparer& comparer);

}  // namespace updater::comparer
