// Roles, logins, users and grants of the servers other than InterBase/
// Firebird: the MS SQL system procedures, Sybase ASE's creations guarded by
// an existence test, Oracle's system privileges and unquoted grants.
#include "platform/core/ascii_text.h"
#include "updater/comparer/custom_objs.h"
#include "updater/comparer/rol_data.h"
#include "updater/comparer/server_family.h"

namespace updater::comparer {

namespace {

// An MS SQL Unicode literal.
std::string NLiteral(const std::string& text) { return "N" + QuotedStr(text); }

// The users every MS SQL database has; they are never dropped.
bool IsMSSQLSystemUser(const std::string& name) {
  // Folding to upper case makes the test independent of spelling, so "guest" and "Guest" both
  // match.
  const std::string upper = platform::ToUpper(name);
  return upper == "SYS" || upper == "GUEST" || upper == "INFORMATION_SCHEMA";
}

// The statement permissions of MS SQL in the order they are written.
constexpr std::initializer_list<TGrantPrivilege> kMSSQLStatementPermissions = {
    gpCreateDatabase, gpCreateDefault, gpCreateFunction, gpCreateProcedure, gpCreateRule, gpCreateTable, gpCreateView,
    gpBackupDatabase, gpBackupLog, gpDumpDatabase, gpDumpTransaction, gpViewAnyDatabase, gpTruncateTable,
    gpUpdateStatistics};

// MembersPresent writes names in the order of this list, so reordering it changes the GRANT texts
// and the keys derived from them.
constexpr std::initializer_list<TGrantPrivilege> kOracleSystemPrivileges = {
    gpCreateDatabaseLink, gpCreateSession, gpCreatePublicSynonym, gpCreateSynonym, gpCreateType, gpCreateTable,
    gpCreateView, gpCreateTrigger, gpCreateProcedure, gpCreateSequence, gpCreateIndexType, gpDropPublicSynonym,
    gpDropSynonym, gpDropType, gpDropTable, gpDropView, gpDropTrigger, gpDropProcedure, gpDropSequence,
    gpDropIndexType, gpUnlimitedTablespace, gpForceAnyTransaction};

}  // namespace

// The table is indexed by the enum value, so both must be changed together. Slot 8 is a
// placeholder because the enum jumps from gpConnect = 7 to gpCreateDatabase = 9; removing it would
// shift each later name by one. A value outside the table gives an empty text.
std::string PrivilegeName(TGrantPrivilege p) {
  static const char* const kNames[] = {
      "ALL", "INSERT", "UPDATE", "DELETE", "SELECT", "EXECUTE", "REFERENCES", "CONNECT", "",
      "CREATE DATABASE", "CREATE DEFAULT", "CREATE FUNCTION", "CREATE PROCEDURE", "CREATE RULE", "CREATE TABLE",
      "CREATE VIEW", "BACKUP DATABASE", "BACKUP LOG", "DUMP DATABASE", "DUMP TRANSACTION", "VIEW ANY DATABASE",
      "TRUNCATE TABLE", "UPDATE STATISTICS", "DELETE STATISTICS", "CREATE DATABASE LINK", "CREATE SESSION",
      "CREATE PUBLIC SYNONYM", "CREATE SYNONYM", "CREATE TYPE", "CREATE TRIGGER", "CREATE SEQUENCE",
      "CREATE INDEXTYPE", "DROP PUBLIC SYNONYM", "DROP SYNONYM", "DROP TYPE", "DROP TABLE", "DROP VIEW",
      "DROP TRIGGER", "DROP PROCEDURE", "DROP SEQUENCE", "DROP INDEXTYPE", "UNLIMITED TABLESPACE",
      "FORCE ANY TRANSACTION"};
  int index = static_cast<int>(p);
  return index >= 0 && index < static_cast<int>(std::size(kNames)) ? kNames[index] : std::string();
}

// --- roles, logins and users ---

std::string TRolData::GetAddLoginSQL() const {
  // A user without a recorded login name is taken to have a login of the same name;
  // GetGrantDbAccessSQL uses the same fallback, so both statements name the same login.
  return "exec sp_addlogin @loginame = " + NLiteral(LoginName.empty() ? GetName() : LoginName);
}

// Takes effect on the login named by GetAddLoginSQL, so that statement has to run first. With
// LoginName app_login and the name app, the login app_login enters the database as user app.
std::string TRolData::GetGrantDbAccessSQL() const {
  return "exec sp_grantdbaccess @loginame = " + NLiteral(LoginName.empty() ? GetName() : LoginName) +
         ", @name_in_db = " + NLiteral(GetName());
}

std::string TRolData::ServerCreateSQL() const {
  const std::string literal = QuotedStr(GetName());
  switch (GetDatabaseType()) {
    case dbMSSQL:
      // Covers logins and users alike, but gives a user only its login. CompareRolesCreate
      // therefore does not use this text for MS SQL users and emits the login and access
      // statements itself.
      if (RoleKind != 0) return GetAddLoginSQL();
      if (ApplicationRole) return "exec sp_addapprole " + NLiteral(GetName()) + ", " + NLiteral("");
      return "exec sp_addrole " + NLiteral(GetName());
    case dbSybaseASE:
      switch (RoleKind) {
        case 1:
          // The existence test lets the script run where the login is already present. Switching
          // to master is undone by GetScriptCreateSQL, not here.
          return std::string("use master") + kCrLf + "if (not exists(select name from master.dbo.syslogins where name = " +
                 literal + "))" + kCrLf + "  exec sp_addlogin " + literal;
        case 2:
          // Users live in the current database, so there is no switch to master. The first
          // argument is the login, the second the name inside the database.
          return "if (not exists(select name from dbo.sysusers where name = " + literal + "))" + kCrLf +
                 "  exec sp_adduser " + QuotedStr(LoginName.empty() ? GetName() : LoginName) + ", " + literal;
        default:
          // The default case is a role, which is looked up and created in master like a login.
          return std::string("use master") + kCrLf +
                 "if (not exists(select name from master.dbo.syssrvroles where name = " + literal + "))" + kCrLf +
                 "  CREATE ROLE " + QuoteName(GetName());
      }
    default: return "CREATE ROLE " + QuoteName(GetName());
  }
}

// Adds to the base script instead of replacing it. Without the closing "use", the statements that
// follow would run in master. Users (kind 2) are left out because their text never switches the
// database, and with no container or an empty database name no switch back is written.
std::string TRolData::GetScriptCreateSQL() {
  std::string text = TDbObj::GetScriptCreateSQL();
  // Sybase ASE creates logins and roles in master: the script goes back.
  if (GetDatabaseType() == dbSybaseASE && RoleKind != 2 && Objs() != nullptr &&
      !Objs()->ConnectionOptions.DatabaseName.empty())
    text += std::string(kCrLf) + "use " + Objs()->ConnectionOptions.DatabaseName;
  return text;
}

std::string TRolData::ServerDropSQL() const {
  if (GetDatabaseType() != dbMSSQL) return "DROP ROLE " + QuoteName(GetName());
  if (RoleKind == 2) {
    // For a built-in user the result is an empty text, so callers must expect that there may be no
    // statement.
    if (IsMSSQLSystemUser(GetName())) return {};
    return "exec sp_revokedbaccess @name_in_db = " + NLiteral(GetName());
  }
  if (RoleKind == 1) return "exec sp_droplogin @loginame = " + NLiteral(GetName());
  if (ApplicationRole) return "exec sp_dropapprole @rolename = " + NLiteral(GetName());
  return "exec sp_droprole @rolename = " + NLiteral(GetName());
}

// --- grants ---

std::string TGntData::MembersPresent(std::initializer_list<TGrantPrivilege> list) const {
  // The order follows the list passed in, not the bit numbers: DELETE (8) and INSERT (2) with a
  // list that begins with gpDelete give "DELETE, INSERT". Privileges held but not listed are
  // silently left out.
  std::vector<std::string> names;
  for (TGrantPrivilege p : list)
    if (Has(p)) names.push_back(PrivilegeName(p));
  return JoinTexts(names, ", ");
}

std::string TGntData::GetOracleSQL() const {
  // For Oracle the raw text lacks the leading GRANT, which is added here; GetMSSQLSQL expects it
  // to be a complete statement.
  if (!RawText.empty()) return "GRANT " + RawText;
  // An object name without privilege bits is a role membership, the name being the role. This must
  // be tested before the next case, which would otherwise write an empty privilege list.
  if (!ObjectName.empty() && Privileges == 0) return "GRANT " + ObjectName + " TO " + Grantee;
  if (!ObjectName.empty())
    return "GRANT " + MembersPresent({gpDelete, gpInsert, gpSelect, gpUpdate, gpReferences, gpExecute}) + " ON " +
           ObjectName + " TO " + Grantee;
  // Without an object name only system privileges can be meant. Names are written unquoted
  // throughout this method.
  return "GRANT " + MembersPresent(kOracleSystemPrivileges) + " TO " + Grantee;
}

std::string TGntData::GetMSSQLSQL() const {
  if (!RawText.empty()) return RawText;
  // Equality, not Has(): the form applies only when CONNECT (bit 7, value 128) is the sole
  // privilege. Here ObjectName follows TO and Grantee follows AS, unlike in the other forms.
  if (Privileges == (uint64_t{1} << gpConnect))
    return "GRANT CONNECT TO " + QuoteName(ObjectName) + " AS " + QuoteName(Grantee);
  // No object kind and no object name marks statement permissions, which have no ON part.
  if (ObjectKind == dboUnknown && ObjectName.empty())
    return "GRANT " + MembersPresent(kMSSQLStatementPermissions) + " TO " + QuoteName(Grantee);
  if (ObjectKind == dboRole) {
    // Sybase ASE needs the word ROLE; MS SQL goes without it.
    std::string text = std::string(GetDatabaseType() == dbSybaseASE ? "GRANT ROLE " : "GRANT ") +
                       QuoteName(ObjectName) + " TO " + QuoteName(Grantee);
    if (GrantOption == 1) text += " WITH ADMIN OPTION";
    return text;
  }
  std::string text = "GRANT " + GetPrivilegeList() + GetColumnList() + " ON " + OwnerPrefix(QuoteName(Owner)) +
                     QuoteName(ObjectName) + " TO " + QuoteName(Grantee);
  if (GrantOption == 1) text += " WITH GRANT OPTION";
  return text;
}

std::string TGntData::ServerRevokeSQL() const {
  const TDatabaseType type = GetDatabaseType();
  // A revoke takes back exactly what its grant gave, in the grant's own
  // form: a grant written as given text, MS SQL's CONNECT, Oracle's
  // privileges (unquoted names, no grant option).
  const bool msSql = type == dbMSSQL || type == dbSybaseASE;
  // The revoke is derived from the grant text itself, since a raw text has no fields to build it
  // from. "GRANT CREATE TABLE TO app" becomes "REVOKE CREATE TABLE FROM app".
  if (!RawText.empty() && (msSql || type == dbOracle)) {
    std::string text = GetCreateSQL();
    if (text.starts_with("GRANT ")) text.replace(0, 6, "REVOKE ");
    // Searching from the end picks the last " TO ", so an earlier one inside the text is left
    // alone.
    if (size_t to = text.rfind(" TO "); to != std::string::npos) text.replace(to, 4, " FROM ");
    return text;
  }
  // Mirrors the CONNECT form of GetMSSQLSQL. It has to be caught here because the object privilege
  // lists further down do not contain CONNECT.
  if (msSql && Privileges == (uint64_t{1} << gpConnect))
    return "REVOKE CONNECT FROM " + QuoteName(ObjectName) + " AS " + QuoteName(Grantee);
  // Uses the same member lists as GetOracleSQL, so grant and revoke name the same privileges in
  // the same order. Role memberships go on to the common role form below.
  if (type == dbOracle && ObjectKind != dboRole) {
    if (ObjectName.empty()) return "REVOKE " + MembersPresent(kOracleSystemPrivileges) + " FROM " + Grantee;
    if (Privileges != 0)
      return "REVOKE " + MembersPresent({gpDelete, gpInsert, gpSelect, gpUpdate, gpReferences, gpExecute}) + " ON " +
             ObjectName + " FROM " + Grantee;
  }
  if (ObjectKind == dboUnknown && ObjectName.empty()) {
    // System privileges; TRUNCATE TABLE and UPDATE STATISTICS are not
    // revoked this way.
    return "REVOKE " +
           MembersPresent({gpCreateDatabase, gpCreateDefault, gpCreateFunction, gpCreateProcedure, gpCreateRule,
                           gpCreateTable, gpCreateView, gpBackupDatabase, gpBackupLog, gpDumpDatabase,
                           gpDumpTransaction, gpViewAnyDatabase}) +
           " FROM " + QuoteName(Grantee);
  }
  if (ObjectKind == dboRole) return "REVOKE " + QuoteName(ObjectName) + " FROM " + QuoteName(Grantee);
  constexpr uint64_t kTableSet = (1U << gpInsert) | (1U << gpUpdate) | (1U << gpDelete) | (1U << gpSelect) |
                                 (1U << gpReferences);
  std::string text;
  // As in GetDropSQL, ALL stands only for a table with exactly the five standard privileges, and
  // not on Sybase ASE. In other cases the names are listed, and ALL is written only if none of
  // them is present.
  if (ObjectKind != dboTable || Privileges != kTableSet || GetDatabaseType() == dbSybaseASE) {
    std::string names = MembersPresent({gpDelete, gpInsert, gpSelect, gpUpdate, gpReferences, gpTruncateTable,
                                        gpUpdateStatistics, gpDeleteStatistics});
    if (!names.empty()) text = names + ", ";
    if (Has(gpAll) && text.empty()) text = "ALL, ";
  } else {
    text = "ALL, ";
  }
  // The pair of trailing spaces is what the next line cuts off, just as it cuts the ", " after a
  // privilege name. "SELECT, " ends as "SELECT" and then gets " ON ", while the EXECUTE piece
  // already holds its ON and gets only a space.
  if (Has(gpExecute)) text += GetDatabaseType() == dbMSSQL ? "EXECUTE ON  " : "EXECUTE ON PROCEDURE  ";
  if (text.size() >= 2) text.resize(text.size() - 2);
  text += (Has(gpExecute) ? " " : " ON ") + QuoteName(ObjectName) + " FROM ";
  // The grantee's kind word is written for the same three kinds as in GranteeText.
  switch (GranteeKind) {
    case dboProcedure: text += "PROCEDURE "; break;
    case dboTrigger: text += "TRIGGER "; break;
    case dboView: text += "VIEW "; break;
    default: break;
  }
  text += QuoteName(Grantee);
  if (GrantOption == 1) text = "GRANT OPTION FOR " + text;
  return "REVOKE " + text;
}

}  // namespace updater::comparer
