// Column alteration for the servers other than InterBase/Firebird: each
// turns a changed column into the master's with its own ALTER TABLE forms.
#include "updater/comparer/column_alteration.h"
#include "updater/comparer/compare_step.h"
#include "updater/comparer/ctr_data.h"

namespace updater::comparer {

namespace {

// The bare table name goes through QuoteName with nothing in front of it. MySQL, MS SQL,
// PostgreSQL and ASE start their statements here, while ASA builds a head of its own because it
// puts the table's Creator first.
std::string TableHead(TCustomDBComparer& comparer, const TTblData& table) {
  return "ALTER TABLE " + comparer.QuoteName(table.GetName());
}

// Type families MS SQL converts between with ALTER COLUMN.
enum class Family { Exact, Approximate, Character, Temporal, Binary, Other };

// A code missing from the list falls to Other, and ConversionAllowedMSSQL then refuses it against
// every code but itself. A new type code therefore stays refused until it is given a case here.
Family FamilyOf(int code) {
  switch (code) {
    case kDtInteger:
    case kDtBigInt:
    case 7:  // TINYINT
    case kDtNumeric:
    case kDtDecimal:
    case kDtSmallInt:
    case kDtBoolean: return Family::Exact;
    case kDtFloat:
    case kDtDouble:
    case 8:  // REAL
    case 9: return Family::Approximate;
    case kDtVarChar:
    case kDtChar:
    case 15:  // LONG VARCHAR
    case kDtNChar:
    case kDtNVarChar: return Family::Character;
    case kDtDate:
    case kDtTime:
    case kDtTimestamp:
    case 22: return Family::Temporal;  // SMALLDATETIME
    default: return Family::Other;
  }
}

}  // namespace

// The order of the tests matters. Equal codes pass first, so a change of length alone is allowed
// even for a type in Other. Other is refused before the families are compared, or two unrelated
// unlisted codes would pass as one family. kDtInteger to kDtVarChar passes, kDtVarChar to
// kDtInteger does not.
bool ConversionAllowedMSSQL(const TFldData& newColumn, const TFldData& oldColumn) {
  if (newColumn.DataType == oldColumn.DataType) return true;
  Family to = FamilyOf(newColumn.DataType);
  Family from = FamilyOf(oldColumn.DataType);
  if (to == Family::Other || from == Family::Other) return false;
  if (to == from) return true;
  // Numbers and dates can be written as text; numbers of both kinds convert.
  if (to == Family::Character) return true;
  // Reached when the families differ and the target is not text: Exact and Approximate convert
  // both ways, while a date to a number, or text to a number or a date, ends here as false.
  return (to == Family::Exact || to == Family::Approximate) && (from == Family::Exact || from == Family::Approximate);
}

// Type, nullability and default are compared apart, and each difference gives a statement of its
// own, in that order.
void AlterColumnASA(TCustomDBComparer& comparer, TTblData& table, TFldData& m, TFldData& t) {
  std::string head = "ALTER TABLE " + (table.Creator.empty() ? std::string() : comparer.QuoteName(table.Creator) + ".") +
                     comparer.QuoteName(table.GetName());
  std::string column = comparer.QuoteName(m.GetName());
  if (m.GetTypeSQL() != t.GetTypeSQL()) AlterColumnStep(comparer, table, m, head + " MODIFY " + column + " " + m.GetTypeSQL());
  if (m.Nullable != t.Nullable)
    AlterColumnStep(comparer, table, m, head + " MODIFY " + column + (m.Nullable ? " NULL" : " NOT NULL"));
  std::string mDefault = m.GetDefaultValue();
  std::string tDefault = t.GetDefaultValue();
  // Equal defaults leave here, so the final else below can only mean that the master has no
  // default and the target has one.
  if (mDefault == tDefault) return;
  if (!mDefault.empty() && !tDefault.empty())
    AlterColumnStep(comparer, table, m, head + " MODIFY " + column + " DEFAULT " + mDefault);
  else if (!mDefault.empty())
    AlterColumnStep(comparer, table, m, head + " ALTER " + column + " SET DEFAULT " + mDefault);
  else
    AlterColumnStep(comparer, table, m, head + " ALTER " + column + " DROP DEFAULT");
}

// MODIFY COLUMN restates the whole definition, so a single statement covers any mix of
// differences. StepNote accepts a null statement and then records the caption with an empty text.
void AlterColumnMySQL(TCustomDBComparer& comparer, TTblData& table, TFldData& m, TFldData& t) {
  if (m.GetDefinitionSQL() == t.GetDefinitionSQL()) return;
  TStatement* statement = AlterColumnStep(comparer, table, m,
                                TableHead(comparer, table) + " MODIFY COLUMN " + comparer.QuoteName(m.GetName()) + " " +
                                    m.GetDefinitionSQL());
  StepNote(comparer, "Modify column: " + table.GetName() + "(" + m.GetName() + ")" + "/", statement);
}

// Positions are compared with the target's list as it was read, which is not updated while
// statements are added. Master A, B, C against target C, A, B gives A FIRST, B AFTER A, C AFTER B.
// The loop stops at the shorter list.
void ReorderColumnsMySQL(TCustomDBComparer& comparer, TTblData& master, TTblData& target) {
  const auto& mFields = master.Fields();
  const auto& tFields = target.Fields();
  for (size_t i = 0; i < mFields.size() && i < tFields.size(); ++i) {
    if (mFields[i]->GetName() == tFields[i]->GetName()) continue;
    TFldData& column = *mFields[i];
    // The definition is repeated because MODIFY COLUMN replaces it along with the position. The
    // first column has no predecessor and takes FIRST, which also keeps the index i - 1 from
    // wrapping at zero.
    std::string text = "ALTER TABLE " + master.GetName() + " MODIFY COLUMN " + column.GetName() + " " +
                       column.GetDefinitionSQL() + (i == 0 ? " FIRST" : " AFTER " + mFields[i - 1]->GetName());
    AlterColumnStep(comparer, master, column, text);
  }
}

void AlterColumnOracle(TCustomDBComparer& comparer, TTblData& table, TFldData& m, TFldData& t) {
  if (m.GetTypeSQL() != t.GetTypeSQL()) {
    AlterColumnStep(comparer, table, m, "ALTER TABLE " + table.GetName() + " MODIFY(" + m.GetName() + " " + m.GetTypeSQL() + ")");
    // Only a type change marks the views; a changed default leaves them alone.
    table.MarkViewsChanged();
  }
  if (m.GetDefaultValue() != t.GetDefaultValue())
    AlterColumnStep(comparer, table, m,
          "ALTER TABLE " + table.GetName() + " MODIFY(" + m.GetName() + " DEFAULT " + m.GetDefaultValue() + ")");
}

void AlterColumnMSSQL(TCustomDBComparer& comparer, TTblData& table, TFldData& m, TFldData& t) {
  const std::string head = TableHead(comparer, table);
  const std::string column = comparer.QuoteName(m.GetName());
  // A column becoming NOT NULL needs its default in place first.
  if (!m.Nullable && t.Nullable && m.Objs() != nullptr) {
    // Picks the default constraints (type 5) that cover exactly this column of this table and are
    // not there yet. Entries that are not constraints give a null cast and are skipped.
    for (const auto& entry : m.Objs()->Constraints) {
      auto* constraint = dynamic_cast<TCtrData*>(entry.obj);
      if (constraint == nullptr || constraint->ConstraintType() != 5 || constraint->TableName != table.GetName() ||
          constraint->Fields.size() != 1 || constraint->Fields.front() != m.GetName() || constraint->GetExists())
        continue;
      constraint->CreateDependDef();
    }
  }
  if (m.GetDefaultValue() != t.GetDefaultValue()) {
    // SQL Server allows one default per column, so what hangs on the old column goes before ADD
    // DEFAULT. An empty master default ends with the drop.
    t.DropDependents();
    if (!m.GetDefaultValue().empty())
      AlterColumnStep(comparer, table, m, head + " ADD DEFAULT " + m.GetDefaultValue() + " FOR " + column);
  }
  if (m.GetTypeSQL() != t.GetTypeSQL() || m.Collation != t.Collation || m.Nullable != t.Nullable) {
    t.DropDependents();
    // ALTER COLUMN cannot turn a column into a computed one or back, so the column is dropped and
    // created again, marked as not existing before its creation is asked for.
    if (m.IsComputed() || t.IsComputed()) {
      t.DropDependDef();
      m.SetExists(false);
      m.CreateDependDef();
    } else {
      // Collation and nullability are restated with the type, since ALTER COLUMN does not carry
      // the old nullability over when it is left out.
      std::string text = head + " ALTER COLUMN " + column + " " + m.GetTypeSQL() +
                         (m.Collation.empty() ? std::string() : " COLLATE " + m.Collation) +
                         (m.Nullable ? " NULL" : " NOT NULL");
      // A refused conversion still reaches the script, as a comment holding both types and the
      // statement that was not run.
      if (ConversionAllowedMSSQL(m, t))
        AlterColumnStep(comparer, table, m, text);
      else if (TCustomSQLExec* exec = StepExec(comparer))
        exec->AddComment("/* Datatype conversion is not allowed: " + t.GetTypeSQL() + " -> " + m.GetTypeSQL() + kCrLf +
                         text + " */");
    }
  }
  if (m.RowGuidCol != t.RowGuidCol)
    AlterColumnStep(comparer, table, m, head + " ALTER COLUMN " + column + (m.RowGuidCol ? " ADD ROWGUIDCOL" : " DROP ROWGUIDCOL"));
}

// The type goes first, so that a default fitting only the new type is accepted when it is set.
// Each of the three differences drops the target's dependents before its own statement.
void AlterColumnPG(TCustomDBComparer& comparer, TTblData& table, TFldData& m, TFldData& t) {
  const std::string head = TableHead(comparer, table) + " ALTER COLUMN " + comparer.QuoteName(m.GetName());
  if (m.GetTypeSQL() != t.GetTypeSQL()) {
    t.DropDependents();
    AlterColumnStep(comparer, table, m, head + " TYPE " + m.GetTypeSQL());
  }
  if (m.GetDefaultValue() != t.GetDefaultValue()) {
    t.DropDependents();
    AlterColumnStep(comparer, table, m,
          head + (m.GetDefaultValue().empty() ? std::string(" DROP DEFAULT") : " SET DEFAULT " + m.GetDefaultValue()));
  }
  if (m.Nullable != t.Nullable) {
    t.DropDependents();
    AlterColumnStep(comparer, table, m, head + (m.Nullable ? " DROP NOT NULL" : " SET NOT NULL"));
  }
}

// Only the default is compared here. ASE takes a default away by replacing it with NULL, hence the
// word for an empty master default.
void AlterColumnASE(TCustomDBComparer& comparer, TTblData& table, TFldData& m, TFldData& t) {
  if (m.GetDefaultValue() == t.GetDefaultValue()) return;
  std::string value = m.GetDefaultValue().empty() ? std::string("NULL") : m.GetDefaultValue();
  AlterColumnStep(comparer, table, m,
        TableHead(comparer, table) + " REPLACE " + comparer.QuoteName(m.GetName()) + " DEFAULT " + value);
}

void AlterColumnOtherServer(TCustomDBComparer& comparer, TTblData& table, TFldData& m, TFldData& t) {
  switch (comparer.DatabaseType) {
    case dbSybaseASA: AlterColumnASA(comparer, table, m, t); break;
    case dbMySQL: AlterColumnMySQL(comparer, table, m, t); break;
    case dbOracle: AlterColumnOracle(comparer, table, m, t); break;
    case dbMSSQL: AlterColumnMSSQL(comparer, table, m, t); break;
    case dbPostgreSQL: AlterColumnPG(comparer, table, m, t); break;
    case dbSybaseASE: AlterColumnASE(comparer, table, m, t); break;
    default: break;
  }
}

}  // namespace updater::comparer
