// The description statements of the servers other than InterBase/Firebird:
// COMMENT ON for Sybase ASA, Oracle and PostgreSQL, ALTER TABLE ... COMMENT
// for MySQL, the extended property MS_Description for MS SQL.
#include "updater/comparer/custom_objs.h"
#include "updater/comparer/db_obj.h"
#include "updater/comparer/fld_data.h"
#include "updater/comparer/trg_data.h"

namespace updater::comparer {

namespace {

// The table an index, constraint or trigger belongs to.
std::string TableOf(const TDbObj& obj) {
  // A trigger keeps its table in TTrgData, so the cast is tried first; every other object answers
  // through OwningTableName(), which is empty for kinds that have no table.
  if (const auto* trigger = dynamic_cast<const TTrgData*>(&obj)) return trigger->TableName();
  return obj.OwningTableName();
}

// Accepts the general constraint kind as well as the refined ones, because the PostgreSQL branch
// writes the same word for them all.
bool IsConstraintKindOf(TDbObject kind) {
  return kind == dboConstraint || kind == dboPKey || kind == dboFKey || kind == dboUnique || kind == dboCheck ||
         kind == dboCtrDefault;
}

}  // namespace

// Only builds and returns text; nothing is executed here. An empty result means that this kind has
// no statement on this server. Description is not tested for being empty, so a caller that wants
// no statement in that case has to check first.
std::string TDbObj::ServerDescriptionSQL() const {
  const TDbObject kind = GetObjType();
  const TDatabaseType type = GetDatabaseType();
  const std::string literal = QuotedSQLStr(Description, type);
  const std::string n = QuoteName(name_);
  const TDbObj* parent = ParentObj();
  // dboField alone does not settle what the object is: under a table or view it is a column, under
  // a procedure it counts as a parameter.
  const bool column = kind == dboField && parent != nullptr &&
                      (parent->GetObjType() == dboTable || parent->GetObjType() == dboView);
  const bool parameter =
      (kind == dboParam || kind == dboField) && parent != nullptr && parent->GetObjType() == dboProcedure;
  switch (type) {
    case dbSybaseASA:
    case dbOracle: {
      // Columns leave before the word lookup, which has no entry for dboField, and are addressed
      // through the parent's qualified name.
      if (column) return "COMMENT ON COLUMN " + parent->GetQualifiedName() + "." + n + " IS" + kCrLf + literal;
      std::string word;
      switch (kind) {
        case dboTable: word = "TABLE"; break;
        case dboView: word = "VIEW"; break;
        case dboProcedure: word = type == dbSybaseASA ? "PROCEDURE" : "FUNCTION"; break;
        case dboTrigger: word = "TRIGGER"; break;
        case dboIndex: word = "INDEX"; break;
        case dboDomain: word = type == dbOracle ? "TYPE" : "DOMAIN"; break;
        case dboGenerator: word = "SEQUENCE"; break;
        case dboRole: word = "ROLE"; break;
        case dboPackage: word = "PACKAGE"; break;
        case dboEvent: word = "EVENT"; break;
        default: break;
      }
      // For a kind without a word Oracle yields a bare SQL comment, so a test for empty text does
      // not catch it, while ASA yields nothing.
      if (word.empty()) return type == dbOracle ? "/* COMMENT ON... */" : std::string();
      return "COMMENT ON " + word + " " + GetQualifiedName() + " IS" + kCrLf + literal;
    }
    case dbPostgreSQL: {
      std::string target;
      if (column) {
        target = "COLUMN " + parent->GetQualifiedName() + "." + n;
      } else if (IsConstraintKindOf(kind) || kind == dboTrigger) {
        // PostgreSQL trigger and constraint names are unique only within their table, so the table
        // must follow; it is qualified with this object's own Owner.
        target = std::string(kind == dboTrigger ? "TRIGGER " : "CONSTRAINT ") + n + " ON " +
                 MakeQualifiedName(Owner, TableOf(*this));
      } else {
        switch (kind) {
          case dboDomain: target = "DOMAIN "; break;
          case dboTable: target = "TABLE "; break;
          case dboView: target = "VIEW "; break;
          case dboIndex: target = "INDEX "; break;
          case dboProcedure:
          case dboFunction: target = "FUNCTION "; break;
          case dboGenerator: target = "SEQUENCE "; break;
          case dboSchema: target = "SCHEMA "; break;
          // Leaves at once, since an empty target would otherwise still be wrapped into a COMMENT
          // ON statement.
          default: return {};
        }
        target += GetQualifiedName();
      }
      return "COMMENT ON " + target + " IS " + literal;
    }
    case dbMySQL:
      if (kind == dboTable) return "ALTER TABLE " + n + " COMMENT = " + literal;
      if (column && parent->GetObjType() == dboTable) {
        // MODIFY COLUMN replaces the whole column definition in MySQL, so the type has to be
        // repeated next to the comment.
        const auto* self = dynamic_cast<const TFldData*>(this);
        return "ALTER TABLE " + QuoteName(parent->GetName()) + " MODIFY COLUMN " + n + " " +
               (self != nullptr ? self->GetTypeSQL() : std::string()) + " COMMENT " + literal;
      }
      return {};
    case dbMSSQL: {
      // The two operands differ in value category, so the result is a temporary copy, which the
      // const reference keeps alive to the end of this case.
      const TMSSQLServerOptions& options = objs_ != nullptr ? objs_->ServerOptions.MSSQLServerOptions
                                                             : TMSSQLServerOptions{};
      if (options.SQLServerVersion == st_MSSQL2000) return {};  // no extended-property procedure of this form
      const int level = options.DatabaseOptions.CompatibilityLevel;
      // Level 90 takes the dbo prefix, 100 takes sys, and 0 also takes sys because it is excluded
      // before the comparison.
      std::string text = level != 0 && level <= 90 ? "exec dbo.sp_addextendedproperty " : "exec sys.sp_addextendedproperty ";
      auto item = [](const std::string& value) { return "N" + QuotedStr(value); };
      text += item("MS_Description") + ", " + item(Description);
      const std::string schema = Owner.empty() ? std::string("dbo") : Owner;
      // Level 1 is the object directly inside the schema and level 2 a part of it. An empty
      // level2Type means the property goes on the level 1 object itself.
      std::string level1Type, level1Name, level2Type;
      switch (kind) {
        case dboTable: level1Type = "TABLE"; level1Name = name_; break;
        case dboView: level1Type = "VIEW"; level1Name = name_; break;
        case dboProcedure: level1Type = "PROCEDURE"; level1Name = name_; break;
        case dboFunction: level1Type = "FUNCTION"; level1Name = name_; break;
        case dboDomain: level1Type = "TYPE"; level1Name = name_; break;
        case dboTrigger: level1Type = "TABLE"; level1Name = TableOf(*this); level2Type = "TRIGGER"; break;
        case dboIndex: level1Type = "TABLE"; level1Name = TableOf(*this); level2Type = "INDEX"; break;
        default:
          // Columns and parameters are told apart by their parent rather than by kind alone, so
          // they are handled here; constraints, among others, end with no statement.
          if (column) {
            level1Type = parent->GetObjType() == dboView ? "VIEW" : "TABLE";
            level1Name = parent->GetName();
            level2Type = "COLUMN";
          } else if (parameter) {
            level1Type = "PROCEDURE";
            level1Name = parent->GetName();
            level2Type = "PARAMETER";
          } else {
            return {};
          }
      }
      // Names are passed as string values, hence name_ and not the quoted n. Column C of table T
      // without an Owner ends in N'SCHEMA', N'dbo', N'TABLE', N'T', N'COLUMN', N'C'.
      text += ", " + item("SCHEMA") + ", " + item(schema) + ", " + item(level1Type) + ", " + item(level1Name);
      if (!level2Type.empty()) text += ", " + item(level2Type) + ", " + item(name_);
      return text;
    }
    default: return {};
  }
}

}  // namespace updater::comparer
