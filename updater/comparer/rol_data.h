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
  uint8_t RoleKind = 0;  // 0 role, 1 login, 2 user

  int SubKind() const override { return RoleKind; }
  std::string GetKey() const override;
  std::string GetCreateSQL() const override { return "CREATE ROLE " + QuoteName(GetName()); }
  std::string GetDropSQL() const override { return "DROP ROLE " + QuoteName(GetName()); }
};

// Privilege members of a grant.
enum TGrantPrivilege { gpAll, gpInsert, gpUpdate, gpDelete, gpSelect, gpExecute, gpReferences, gpConnect };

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

 private:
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
