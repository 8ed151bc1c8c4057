// The constraint texts of the servers other than InterBase/Firebird:
// owner-qualified tables, MS SQL clustering, NOT FOR REPLICATION and
// default constraints, Sybase ASA role names and CHECK ON COMMIT, MySQL's
// own drops, Oracle NOT NULL constraints and storage.
#include "platform/core/ascii_text.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/custom_objs.h"
#include "updater/comparer/server_family.h"
#include "updater/comparer/source_text.h"

namespace updater::comparer {

// Folding makes names that differ only in case compare equal: "Orders" and "ORDERS" are both
// stored as "ORDERS". It happens only in the setters, so a value assigned straight to the public
// field keeps its case, as does any name set while there is no container.
std::string TCtrData::FoldCase(const std::string& name) const {
  if (Objs() != nullptr && Objs()->DatabaseType() == dbMSSQL &&
      !Objs()->ServerOptions.MSSQLServerOptions.MSSQLCompareOptions.CaseSensitiveIdentifiers)
    return platform::ToUpper(name);
  return name;
}

namespace {

// The table as each server writes it in a constraint's ALTER TABLE.
std::string TableText(const TCtrData& c, const std::string& table, const std::string& owner,
                      const std::string& creator) {
  // Sybase ASA qualifies by creator, the next three by owner, and the rest not at all. An empty
  // creator leaves out the dot as well, so the table stands alone.
  switch (c.GetDatabaseType()) {
    case dbSybaseASA: return (creator.empty() ? std::string() : c.QuoteName(creator) + ".") + c.QuoteName(table);
    case dbMSSQL:
    case dbOracle:
    case dbPostgreSQL: return OwnerPrefix(c.QuoteName(owner)) + c.QuoteName(table);
    default: return c.QuoteName(table);
  }
}

}  // namespace

// The pieces are appended in the order the servers' grammar expects, so moving one can make the
// statement invalid. Attributes that are unset add nothing.
std::string TCtrData::ServerConstraintClause() const {
  const TDatabaseType type = GetDatabaseType();
  std::string text;
  if (!GetName().empty()) text += "CONSTRAINT " + QuoteName(GetName()) + " ";
  const std::string usingIndex = GetUsingIndexClause();
  switch (constraintType_) {
    case 2: {
      text += "FOREIGN KEY ";
      if (type == dbSybaseASA && !FKRoleName.empty()) text += QuoteName(FKRoleName) + " ";
      // MS SQL uses RefOwner as it stands, even when empty. The others fall back to the
      // constraint's own owner: with Owner HR and no RefOwner, an Oracle key refers to the table
      // in HR.
      std::string refOwner = type == dbMSSQL ? RefOwner : RefOwner.empty() ? Owner : RefOwner;
      text += "(" + GetFieldList() + ") REFERENCES " + TableText(*this, RefTableName, refOwner, RefCreator);
      if (!RefFields.empty()) text += " (" + GetRefFieldList() + ")";
      if (UpdateRule != 0) text += " ON UPDATE " + ConstraintRuleWord(UpdateRule);
      if (DeleteRule != 0) text += " ON DELETE " + ConstraintRuleWord(DeleteRule);
      if (NotForReplication) text += " NOT FOR REPLICATION";
      text += usingIndex;
      if (CheckOnCommit) text += " CHECK ON COMMIT";
      break;
    }
    case 3:
      text += "CHECK";
      if (NotForReplication) text += " NOT FOR REPLICATION";
      text += EndingItsLine(Source);
      break;
    case 0:
      text += "PRIMARY KEY ";
      // MS SQL clusters a primary key unless told otherwise, so the unclustered case has to be
      // spelled out. For unique keys its default is the reverse, and there the clustered case is
      // written.
      if (type == dbMSSQL && !Clustered) text += "NONCLUSTERED ";
      if (type == dbSybaseASA && Clustered) text += "CLUSTERED ";
      text += "(" + GetFieldList() + ")" + usingIndex;
      break;
    case 1:
      text += "UNIQUE ";
      if (type == dbMSSQL && Clustered) text += "CLUSTERED ";
      // MySQL takes the index name before the column list. GetUsingIndexClause returns nothing for
      // MySQL, so the name is not written a second time after it.
      if (type == dbMySQL && !IndexName.empty()) text += QuoteName(IndexName) + " ";
      text += "(" + GetFieldList() + ")" + usingIndex;
      break;
    case 5:
      // With Source "0" and the field QTY this gives DEFAULT 0 FOR QTY, apart from quoting. Other
      // servers get no default text from this case.
      if (type == dbMSSQL || type == dbSybaseASE) {
        text += "DEFAULT " + Source;
        if (!Fields.empty()) text += " FOR " + GetFieldList();
      }
      break;
    case 7:
      text += "REFERENCES " + TableText(*this, RefTableName, RefOwner.empty() ? Owner : RefOwner, RefCreator);
      if (!RefFields.empty()) text += "(" + GetRefFieldList() + ")";
      break;
    default: break;
  }
  if (Deferrable) text += std::string(kCrLf) + "DEFERRABLE INITIALLY DEFERRED";
  // Storage comes last, on a line of its own, and only when the table space yields a clause.
  if (std::string storage = TableSpace.GetStorageClause(); !storage.empty()) text += kCrLf + storage;
  return text;
}

std::string TCtrData::ServerCreateSQL() const {
  const std::string table = TableText(*this, TableName, Owner, Creator);
  // A NOT NULL constraint changes its column instead of being added to the table, so its MODIFY
  // clause takes the place of the whole ADD part.
  if (std::string notNull = GetNotNullClause(); !notNull.empty()) return "ALTER TABLE " + table + notNull;
  return "ALTER TABLE " + table + " ADD " + ServerConstraintClause();
}

std::string TCtrData::GetNotNullClause() const {
  // Oracle keeps NOT NULL as a constraint of its own, written on the column.
  if (GetDatabaseType() != dbOracle || constraintType_ != 6) return {};
  // Only the first field is used, because NOT NULL belongs to a single column. Field QTY with the
  // name NN_QTY gives " MODIFY (QTY CONSTRAINT NN_QTY NOT NULL)", apart from quoting.
  return " MODIFY (" + (Fields.empty() ? std::string() : QuoteName(Fields.front())) +
         (GetName().empty() ? std::string() : " CONSTRAINT " + QuoteName(GetName())) + " NOT NULL)";
}

std::string TCtrData::ServerDropSQL() const {
  const TDatabaseType type = GetDatabaseType();
  const std::string head = "ALTER TABLE " + TableText(*this, TableName, Owner, Creator);
  // MySQL is handled before the general drop by name because its drop statement depends on the
  // kind of constraint, even for a named one.
  if (type == dbMySQL) {
    switch (constraintType_) {
      case 0: return head + " DROP PRIMARY KEY";
      case 1: return head + " DROP " + (IndexName.empty() ? std::string("UNIQUE") : "KEY " + QuoteName(IndexName));
      case 2: return head + " DROP FOREIGN KEY " + QuoteName(GetName());
      default: return head + " DROP CONSTRAINT " + QuoteName(GetName());
    }
  }
  if (!GetName().empty() || !SystemName.empty())
    return head + " DROP CONSTRAINT " + QuoteName(GetName().empty() ? SystemName : GetName());
  // Sybase ASA can drop an unnamed constraint by kind. A unique key is identified by its columns,
  // a foreign key by its role name or, without one, by the referenced table's name.
  if (type == dbSybaseASA) {
    switch (constraintType_) {
      case 0: return head + " DROP PRIMARY KEY";
      case 1: return head + " DROP UNIQUE(" + GetFieldList() + ")";
      case 2: return head + " DROP FOREIGN KEY " + QuoteName(FKRoleName.empty() ? RefTableName : FKRoleName);
      case 3: return head + " DROP CHECK";
      default: break;
    }
  }
  // What cannot be dropped by name or kind becomes an SQL comment with the create text, so nothing
  // is executed for it.
  return "/* drop constraint: " + GetCreateSQL() + " */" + kCrLf;
}

}  // namespace updater::comparer
