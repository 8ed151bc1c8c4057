// The view texts of the servers other than InterBase/Firebird: Oracle
// object views, MS SQL view options, MySQL algorithm and security, and
// DB2's switch to the view's schema.
#include "updater/comparer/custom_objs.h"
#include "updater/comparer/server_family.h"
#include "updater/comparer/viw_data.h"

namespace updater::comparer {

std::string TViwData::ServerCreateSQL() const {
  const std::string select = std::string(kCrLf) + " AS " + kCrLf + Source;
  switch (GetDatabaseType()) {
    case dbOracle: {
      std::string text = "CREATE OR REPLACE VIEW " + GetQualifiedName();
      if (!OfType.empty()) text += " OF " + OfType;
      if (!ObjectIdColumns.empty())
        text += std::string(kCrLf) + "   WITH OBJECT " + (ObjectIdName.empty() ? "IDENTIFIER" : ObjectIdName) + "(" +
                JoinTexts(ObjectIdColumns, ", ") + ")";
      return text + GetColumnList() + kCrLf + "   AS " + kCrLf + Source;
    }
    case dbMSSQL: {
      // With an empty Source the statement held in DefinitionText is returned as it stands, so
      // neither the column list nor the option flags below affect it.
      if (Source.empty()) return DefinitionText;
      std::vector<std::string> options;
      if (Encryption) options.push_back("  WITH ENCRYPTION");
      // Just the first option in the list carries WITH, because JoinTexts puts the commas between
      // them: SchemaBinding and ViewMetadata without Encryption give "  WITH SCHEMABINDING,
      // VIEW_METADATA".
      if (SchemaBinding) options.push_back(options.empty() ? "  WITH SCHEMABINDING" : "SCHEMABINDING");
      if (ViewMetadata) options.push_back(options.empty() ? "  WITH VIEW_METADATA" : "VIEW_METADATA");
      std::string text = "CREATE VIEW " + GetQualifiedName() + GetColumnList() + kCrLf;
      if (!options.empty()) text += JoinTexts(options, ", ") + kCrLf;
      return text + " AS " + kCrLf + Source;
    }
    case dbMySQL: {
      std::string text = "CREATE";
      if (!Algorithm.empty()) text += " ALGORITHM=" + Algorithm;
      if (!SqlSecurity.empty()) text += " SQL SECURITY " + SqlSecurity;
      return text + " VIEW " + QuoteName(GetName()) + GetColumnList() + select;
    }
    default: return "CREATE VIEW " + GetQualifiedName() + GetColumnList() + select;
  }
}

void TViwData::SetCurrentSchema() {
  if (Owner.empty() || Objs() == nullptr || Owner == Objs()->CurrentSchema) return;
  // Storing the new schema along with the statement spares later views of the same owner a switch:
  // with A current, views of A, B, B add one statement, for B. Call this before the view's own
  // CREATE is added, since the switch acts on the statements that follow it.
  Objs()->CurrentSchema = Owner;
  AddStatement("SET CURRENT SCHEMA = " + QuoteName(Owner), stStatement, {}, dboSchema, odbSet);
}

}  // namespace updater::comparer
