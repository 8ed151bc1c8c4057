/*
 * Compares the columns that the update database and the target both have and turns the differences
 * into script steps. CompareColumns pairs tables and columns and hands the InterBase and Firebird
 * ones to AlterColumnIB, which works through type, character set, collation, blob attributes,
 * nullability and default in that order. A type change goes on to ChangeColumnType, which writes
 * ALTER COLUMN TYPE, or to ConvertColumnBySystemTables, which updates the RDB$ tables or, on the
 * Firebird 3 road, has SwapColumn rebuild the column. Throughout, m is the wanted column and t the
 * target's; a rebuild updates t, so later stages compare against the rebuilt state.
 */
#include "updater/comparer/column_alteration.h"

#include <memory>
#include <vector>

#include "updater/comparer/compare_step.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/source_text.h"

namespace updater::comparer {

namespace {

// True for InterBase 4.x and 5.x, unless Firebird3Road claims the comparison. These servers have
// no ALTER COLUMN TYPE, so callers send their type changes through the system tables.
bool OldServerOffFb3Road(const TCustomDBComparer& comparer) {
  TIBSQLServerVersionType v = comparer.IBServerOptions().GetSQLServerVersion();
  return (v == st_InterBase_4x || v == st_InterBase_5x) && !Firebird3Road(comparer);
}

// The 2.x servers accept ALTER COLUMN SET DEFAULT and DROP DEFAULT but still allow writes to the
// system tables. AlterColumnIB uses this test to pick the plain DDL for defaults, while other type
// and nullability work stays with the system tables.
bool Fb2x(const TCustomDBComparer& comparer) {
  TIBSQLServerVersionType v = comparer.IBServerOptions().GetSQLServerVersion();
  return v == st_Firebird_20 || v == st_Firebird_21 || v == st_Firebird_25;
}

// Finds the RDB$FIELDS row behind a column through its field source. A column declared with a
// plain type has an implicit domain of its own there, so the update touches that column alone; for
// a column on a named domain the row would be the shared domain. The text begins with its own line
// break, so callers append it directly to the SET list.
std::string Where(const std::string& table, const std::string& column) {
  return std::string(kCrLf) + "  WHERE RDB$FIELD_NAME=(SELECT RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS" + kCrLf +
         "  WHERE RDB$FIELD_NAME=" + QuotedStr(column) + " AND RDB$RELATION_NAME=" + QuotedStr(table) + ")";
}

// The WHERE part with the names as quoted strings and blanks around "=".
std::string QuotedWhere(const std::string& table, const std::string& column) {
  // Unlike Where, this text has no leading line break, so the caller has to put kCrLf in front of
  // it or the SET list and WHERE run into one line.
  return "  WHERE RDB$FIELD_NAME = (SELECT RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS" + std::string(kCrLf) +
         "  WHERE RDB$FIELD_NAME = " + QuotedStr(column) + " AND RDB$RELATION_NAME = " + QuotedStr(table) + ")";
}

std::string Suffix(const std::string& table, const std::string& column) { return " /" + table + "(" + column + ")/"; }

// The types whose character set the column itself carries.
bool HoldsCharacters(const TFldData& c) { return IsCharCode(c.DataType) || c.DataType == kDtBlob; }

// The type with the character set and collation the column carries.
std::string CharacterText(const TFldData& c) {
  // A domain column gets no CHARACTER SET, since the domain brings its own, but it may still carry
  // a collation. A VARCHAR(20) column with set UTF8 and collation UNICODE_CI adds " CHARACTER SET
  // UTF8 COLLATE UNICODE_CI" to its type, which makes two columns of equal type and length
  // distinguishable in the script's notes.
  std::string text = c.GetTypeSQL();
  if (!c.CharSet.empty() && c.DataType != kDtDomain) text += " CHARACTER SET " + c.CharSet;
  if (!c.Collation.empty()) text += " COLLATE " + c.Collation;
  return text;
}

// The column stays as it is: a "WARNING:" comment in the script, a note and
// a log line naming table and column.
void KeepColumn(TCustomDBComparer& comparer, TTblData& table, TFldData& m, TFldData& t) {
  // The types are printed from the present one to the wanted one, so t comes before m here
  // although m leads in the parameter list. The note is given nullptr because no statement stands
  // behind it.
  std::string text = "WARNING:" + std::string(kCrLf) + "Cannot perform safe conversion of " +
                     comparer.QuoteName(table.GetName()) + "." + comparer.QuoteName(m.GetName()) + " datatype from " +
                     t.GetTypeSQL() + " to " + m.GetTypeSQL();
  StepComment(comparer, t, text);
  StepNote(comparer, "DataType conversion: " + t.GetTypeSQL() + " -> " + m.GetTypeSQL() + " not made" +
                         Suffix(table.GetName(), m.GetName()),
           nullptr);
  comparer.DoLogNextLine("Column " + table.GetName() + "." + m.GetName() + " kept as " + t.GetTypeSQL() + " (" +
                         m.GetTypeSQL() + " wanted): no statement converts it safely");
}

// A statement run from inside the rebuild block in a transaction of its own,
// so that the next one sees what it made.
std::string OnItsOwn(const std::string& sql) {
  // PSQL takes no DDL directly, so the statement travels as a string literal. The whole text has
  // to be quoted once more here, on top of any quotes it already holds.
  return "  EXECUTE STATEMENT " + QuotedStr(sql) + " WITH AUTONOMOUS TRANSACTION;" + std::string(kCrLf);
}

// The copy, drop and rename of a rebuild as one statement. The table's
// active triggers are switched off while the values are copied (the copy is
// no change of the shop's rows: an update trigger must not stamp, log or
// queue every row) and on again after; when any step fails, the triggers
// are switched on again and the new column is dropped before the engine's
// error goes on, so a refused rebuild leaves the table as it was.
std::string RebuildBlock(TCustomDBComparer& comparer, TTblData& table, TFldData& m, const std::string& addNew) {
  // The steps depend on each other's committed results: the copy needs IBCNEW to exist, and the
  // rename needs the old name to be free. That is why they run in this order, each through
  // OnItsOwn.
  const std::string qt = comparer.QuoteName(table.GetName());
  const std::string qc = comparer.QuoteName(m.GetName());
  // The condition is left open so that both loops can append their own AND. TRIM matters because
  // system table names may come padded with blanks, which would otherwise end up in the quoted
  // names and in the OFF list.
  const std::string triggers = "SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = " +
                               QuotedStr(table.GetName());
  // Builds the PSQL expression that turns the name in N into an identifier at run time. In dialect
  // 3 it is wrapped in double quotes with inner ones doubled, so a trigger named A"B becomes
  // "A""B". Dialect 1 has no quoted identifiers, so the bare name is used.
  const std::string name = comparer.IBServerOptions().SQLDialect() >= 3 ? "'\"' || REPLACE(N, '\"', '\"\"') || '\"'" : "N";
  // Switches on just the triggers recorded in OFF, so one that was inactive before the rebuild
  // stays inactive. With OFF as ',T1,T20,' the search for ',T1,' succeeds while ',T2,' finds
  // nothing: the commas on both sides keep a short name from matching inside a longer one.
  auto switchBack = [&](const std::string& indent) {
    return indent + "FOR " + triggers + " AND POSITION(',' || TRIM(RDB$TRIGGER_NAME) || ',' IN :OFF) > 0 INTO :N DO" +
           kCrLf + indent + "  EXECUTE STATEMENT 'ALTER TRIGGER ' || " + name +
           " || ' ACTIVE' WITH AUTONOMOUS TRANSACTION;" + kCrLf;
  };
  // OFF has to start as a single comma, because every name is appended as name plus comma: after
  // T1 it reads ',T1,' and after T20 ',T1,T20,'. The name is recorded after its trigger was
  // switched off, so the list holds the triggers this block really changed.
  std::string block = "EXECUTE BLOCK AS" + std::string(kCrLf) + "DECLARE VARIABLE N VARCHAR(63);" + kCrLf +
                      "DECLARE VARIABLE OFF VARCHAR(8000) = ',';" + kCrLf + "BEGIN" + kCrLf + "  FOR " + triggers +
                      " AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0 INTO :N DO" + kCrLf + "  BEGIN" + kCrLf +
                      "    EXECUTE STATEMENT 'ALTER TRIGGER ' || " + name +
                      " || ' INACTIVE' WITH AUTONOMOUS TRANSACTION;" + kCrLf + "    OFF = OFF || N || ',';" + kCrLf +
                      "  END" + kCrLf;
  block += OnItsOwn(addNew);
  block += OnItsOwn("UPDATE " + qt + " SET IBCNEW = " + qc);
  // The rows are copied by now, and dropping and renaming columns changes no row, so the triggers
  // can come back. Emptying OFF afterwards keeps the error handler from switching them on a second
  // time, since no ',name,' is found in a lone comma.
  block += switchBack("  ");
  block += "  OFF = ',';" + std::string(kCrLf);
  block += OnItsOwn("ALTER TABLE " + qt + " DROP " + qc);
  block += OnItsOwn("ALTER TABLE " + qt + " ALTER COLUMN IBCNEW TO " + qc);
  // The existence test lets a failure of the first step pass through cleanly: without an IBCNEW to
  // drop, the DROP would raise an error of its own and hide the real one. The bare EXCEPTION
  // raises the caught error again.
  block += "  WHEN ANY DO" + std::string(kCrLf) + "  BEGIN" + kCrLf + switchBack("    ") + "    IN AUTONOMOUS TRANSACTION DO" +
           kCrLf + "      IF (EXISTS(SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = " +
           QuotedStr(table.GetName()) + " AND RDB$FIELD_NAME = 'IBCNEW')) THEN" + kCrLf +
           "        EXECUTE STATEMENT " + QuotedStr("ALTER TABLE " + qt + " DROP IBCNEW") + ";" + kCrLf +
           "    EXCEPTION;" + kCrLf + "  END" + kCrLf + "END";
  return block;
}

// The target's procedures with a parameter declared TYPE OF COLUMN of the
// column about to be rebuilt: the engine refuses to drop a column such a
// parameter holds. Each takes, for the rebuild, its parameter list with the
// column's present type written out and an empty body; the procedures step
// later gives it back its whole text from the update database, the TYPE OF
// COLUMN with it.
void LoosenTypeOfParameters(TCustomDBComparer& comparer, TTblData& table, TFldData& t) {
  // Works on the target's objects, as it is the target's procedures that hold the column. Without
  // a target object list there is nothing to loosen.
  TCustomObjs* target = t.Objs() != nullptr ? t.Objs()->GetTargetObjs() : nullptr;
  if (target == nullptr) return;
  for (const auto& routine : target->Procedures) {
    auto* procedure = dynamic_cast<TPrcData*>(routine.obj);
    if (procedure == nullptr || !procedure->GetExists()) continue;
    // Pairs each affected parameter with a full copy of itself. The parameters are changed in
    // place to produce the text and are put back from these copies afterwards.
    std::vector<std::pair<TFldData*, std::unique_ptr<TFldData>>> typed;
    // Input and output parameters both block the drop, so both lists are searched.
    for (const auto* list : {&procedure->InputParams(), &procedure->OutputParams()})
      for (const auto& param : *list)
        if (param->TypeOfRelation == table.GetName() && param->TypeOfField == t.GetName()) {
          auto saved = std::make_unique<TFldData>(param->Objs());
          saved->Assign(*param);
          typed.emplace_back(param.get(), std::move(saved));
        }
    if (typed.empty()) continue;
    // Assign overwrites the whole parameter with the column's definition, so the parameter's own
    // name and default have to be restored from the copy. The TYPE OF marks are cleared last, or
    // the generated parameter list would name the column again and go on holding it.
    for (auto& [param, saved] : typed) {
      param->Assign(t);
      param->SetName(saved->GetName());
      param->Nullable = true;
      param->DefaultValue = saved->DefaultValue;
      param->TypeOf = false;
      param->TypeOfRelation.clear();
      param->TypeOfField.clear();
    }
    StepComment(comparer, *procedure,
                "Alter empty procedure " + procedure->GetName() + " while " + table.GetName() + "(" + t.GetName() +
                    ") is rebuilt");
    // The text must be taken while the parameters still carry the written-out type; the restore
    // two lines below would bring TYPE OF COLUMN back into it.
    const std::string loosened = procedure->GetEmptyAlterSQL();
    StepStatement(comparer, loosened, stProcedure, procedure->GetName(), dboProcedure, odbEmpty);
    for (auto& [param, saved] : typed) param->Assign(*saved);
    procedure->EmptyBody(false);
    // CompareText receives the emptied text because that is what the database holds once this step
    // has run, not the procedure's former source.
    procedure->CompareText = loosened;
  }
}

// The computed columns that read a column about to be rebuilt, as the
// update has them: the rebuild's drop of the old column is refused under
// any of them, so they go before it and come back after it.
struct ComputedReaders {
  // The target's own, which the drop of its dependants takes.
  std::vector<TDbObj*> standing;
  // The update's, which this run has already added over the old column.
  std::vector<TDbObj*> added;
};

// Has to run before any drop, because both lists rest on GetExists, which the drops change. The
// lists do not overlap: a column goes to standing while the target's own exists, and to added when
// the target has none or it no longer exists.
ComputedReaders FindComputedReaders(TFldData& m, TFldData& t) {
  ComputedReaders readers;
  // A target column without a counterpart in the update is left out, as there would be no
  // definition to bring it back with.
  for (const auto& entry : t.UsedBy()) {
    TDbObj* user = entry->RefObj;
    if (user != nullptr && user != &t && user->IsComputedColumn() && user->GetExists() && user->Pair() != nullptr)
      readers.standing.push_back(user);
  }
  for (const auto& entry : m.UsedBy()) {
    TDbObj* user = entry->RefObj;
    if (user == nullptr || user == &m || !user->IsComputedColumn() || !user->GetExists()) continue;
    if (user->Pair() == nullptr || !user->Pair()->GetExists()) readers.added.push_back(user);
  }
  return readers;
}

// Adds the update's computed column again over the rebuilt column, with its
// description; its table takes its positions again. The target's column,
// when there is one, now stands as the update's, so the later comparison of
// the columns finds nothing left to do on it.
void AddComputedAgain(TDbObj& wanted, TDbObj* targetColumn) {
  // Does nothing when the column's table is not there or something the column needs is still
  // missing; the column then stays marked as it was.
  auto* table = dynamic_cast<TTblData*>(wanted.ParentObj());
  if (table == nullptr || !table->GetExists() || wanted.HasMissingPrerequisites()) return;
  // The column counts as existing from its earlier creation, so the mark is taken off before
  // CreateDependDef is asked to add it again. AlterColumnIB uses the same pair of calls for a
  // changed computed column.
  wanted.SetExists(false);
  wanted.CreateDependDef();
  table->SetChanged(true);
  if (targetColumn != nullptr) {
    targetColumn->Source = wanted.Source;
    targetColumn->Description = wanted.Description;
    targetColumn->SetExists(true);
  }
}

// Firebird 3 refuses both a narrowing ALTER COLUMN TYPE and writes to its
// system tables. The column is rebuilt instead: a check that reads every
// stored value into a variable of the new type (the engine refuses, naming
// nothing changed, when one does not fit), then, in one block, a new column,
// the copy, the drop of the old one and the rename; last the position. NOT
// NULL and the default follow in the column's later steps, as for any column.
// `from` and `to` name what changes (the type texts, or the definitions when
// the character set or collation does).
void SwapColumn(TCustomDBComparer& comparer, TTblData& table, TFldData& m, TFldData& t, const std::string& from,
                const std::string& to) {
  // A computed column stores no values to copy, and a PSQL variable cannot hold an array, so
  // neither can pass the check or the copy. Such a column is kept, with a warning, before any step
  // has been written.
  if (m.IsComputed() || t.IsComputed() || !m.Dimensions.empty() || !t.Dimensions.empty()) {
    KeepColumn(comparer, table, m, t);
    return;
  }
  const std::string qt = comparer.QuoteName(table.GetName());
  const std::string qc = comparer.QuoteName(m.GetName());
  // A copy of the wanted column under the temporary name IBCNEW. It is nullable because the new
  // column holds NULL in every existing row until the copy has run, and it has no default because
  // that is set later.
  TFldData shape(m.Objs());
  shape.Assign(m);
  shape.OwnerObject = &table;
  shape.TableName = table.GetName();
  shape.DefaultValue.clear();
  shape.Nullable = true;
  shape.SetName("IBCNEW");
  // The check variable, unlike the new column, does get NOT NULL when the update wants it. A
  // stored NULL then fails the check, before dependants are dropped, rather than at the later SET
  // NOT NULL.
  std::string variable = shape.GetDefinitionSQL();
  if (!m.Nullable) variable += " NOT NULL";
  StepComment(comparer, t, "Rebuild column " + qt + "." + qc + ": " + from + " -> " + to);
  // The check comes first: a refusal leaves the column and its dependants.
  TStatement* check = AlterColumnStep(comparer, table, m,
                            std::string(kNarrowingCheckMark) + " " + QuotedStr(table.GetName() + "." + m.GetName()) +
                                " " + QuotedStr(to) + " */" + kCrLf + "EXECUTE BLOCK AS" + kCrLf +
                                "DECLARE VARIABLE V " + variable + ";" + kCrLf + "BEGIN" + kCrLf + "  FOR SELECT " + qc +
                                " FROM " + qt + " INTO :V DO BEGIN END" + kCrLf + "END");
  // The block contains semicolons of its own, so the statement needs another terminator in the
  // script. The rebuild block below needs the same.
  check->Terminator = "^";
  // The order matters: first the computed readers are noted while they still exist, then those
  // already added by this run are dropped, then the target's own dependants, then the procedure
  // parameters are loosened. After that nothing known here should hold the old column when the
  // rebuild drops it.
  ComputedReaders readers = FindComputedReaders(m, t);
  for (TDbObj* column : readers.added) column->DropDependDef();
  t.DropDependents();
  LoosenTypeOfParameters(comparer, table, t);
  // The ADD text uses the temporary name, so for a column becoming VARCHAR(20) it reads like ALTER
  // TABLE T ADD IBCNEW VARCHAR(20).
  TStatement* rebuild = AlterColumnStep(comparer, table, m, RebuildBlock(comparer, table, m, "ALTER TABLE " + qt + " ADD " + shape.GetCreateSQL()));
  rebuild->Terminator = "^";
  // Positions in ALTER COLUMN ... POSITION count from 1. The new column was added at the end of
  // the table, so it is moved to the place m has in the update: with fields A, B and m the loop
  // passes two columns and stops at 3.
  int position = 1;
  for (const auto& column : table.Fields()) {
    if (column.get() == &m) break;
    ++position;
  }
  TStatement* last = AlterColumnStep(comparer, table, m,
                           "ALTER TABLE " + qt + " ALTER COLUMN " + qc + " POSITION " + std::to_string(position));
  StepNote(comparer, "DataType conversion: " + from + " -> " + to + " (column rebuilt)" +
                         Suffix(table.GetName(), m.GetName()),
           last);
  table.MarkViewsChanged();
  // The target column now has the new type; NOT NULL and the default are
  // still to come.
  const std::string name = t.GetName();
  // The copied shape is nullable and has no default. For a wanted NOT NULL DEFAULT 0 the later
  // stages in AlterColumnIB therefore see two differences and write SET NOT NULL and SET DEFAULT
  // 0, even if the old column already had both.
  t.Assign(shape);
  // The shape brought its temporary name IBCNEW along, so the column's own name is put back.
  t.SetName(name);
  // Computed columns return only after the rename, when their expressions find the column under
  // its proper name again. A standing one that still exists was not dropped and is left alone.
  for (TDbObj* column : readers.standing)
    if (!column->GetExists()) AddComputedAgain(*column->Pair(), column);
  for (TDbObj* column : readers.added) AddComputedAgain(*column, column->Pair());
}

}  // namespace

// Changes a column's type without ALTER COLUMN TYPE. Firebird 3 goes to SwapColumn; otherwise the
// catalogue is written directly, and nothing happens when CanModifySystemTables says no. Domain to
// plain type, plain type to domain, and plain to plain are separate cases, because the first two
// change which RDB$FIELDS row the column points to and the third changes that row itself.
void ConvertColumnBySystemTables(TCustomDBComparer& comparer, TTblData& table, TFldData& m, TFldData& t) {
  if (Firebird3Road(comparer)) {
    SwapColumn(comparer, table, m, t, t.GetTypeSQL(), m.GetTypeSQL());
    return;
  }
  if (!CanModifySystemTables(comparer)) return;
  const std::string& tn = table.GetName();
  const std::string& cn = m.GetName();
  std::string qt = comparer.QuoteName(tn);
  bool mDomain = m.DataType == kDtDomain;
  bool tDomain = t.DataType == kDtDomain;
  if (!mDomain && tDomain) {
    // The engine creates an implicit domain for the temporary column, and the real column is then
    // pointed at it. IBCTEMP has to exist until that UPDATE has read its field source, so the drop
    // comes third.
    TFldData temp(m.Objs());
    temp.Assign(m);
    temp.SetName("IBCTEMP");
    temp.OwnerObject = &table;
    AlterColumnStep(comparer, table, m, "Alter Table " + qt + " ADD " + temp.GetCreateSQL());
    TStatement* st = AlterColumnStep(comparer, table, m,
                           "Update Rdb$Relation_Fields Set Rdb$Field_Source=" + std::string(kCrLf) +
                               "(Select R.Rdb$Field_Source from Rdb$Relation_Fields R" + kCrLf +
                               "where R.Rdb$Relation_Name = " + QuotedStr(tn) + " and R.Rdb$Field_Name='IBCTEMP')" + kCrLf +
                               "WHERE RDB$FIELD_NAME=" + QuotedStr(cn) + " AND RDB$RELATION_NAME=" + QuotedStr(tn));
    AlterColumnStep(comparer, table, m, "Alter Table " + qt + " DROP IBCTEMP");
    StepNote(comparer, "Domain > SimpleType conversion", st);
    table.MarkViewsChanged();
    return;
  }
  if (mDomain && !tDomain) {
    // The named domain already has its row in RDB$FIELDS, so redirecting the field source is
    // enough and no temporary column is needed.
    TStatement* st = AlterColumnStep(comparer, table, m,
                           "Update rdb$Relation_Fields set Rdb$Field_Source = " + QuotedStr(m.DomainName) + kCrLf +
                               "WHERE RDB$FIELD_NAME=" + QuotedStr(cn) + " AND RDB$RELATION_NAME=" + QuotedStr(tn));
    StepNote(comparer, "SimpleType > Domain conversion", st);
    table.MarkViewsChanged();
    return;
  }
  // A change from one domain to another is written by AlterColumnIB itself, which replaces the
  // field source.
  if (mDomain && tDomain) return;
  if (m.GetTypeSQL() == t.GetTypeSQL() || m.IsComputed()) return;
  std::string note = "Alter Field: " + qt + "." + comparer.QuoteName(cn) + ": (" + t.GetDefinitionSQL() + " -> " +
                     m.GetDefinitionSQL() + ")";
  StepComment(comparer, m, note);
  std::string head = "UPDATE RDB$FIELDS SET" + std::string(kCrLf);
  std::string sql;
  // Each case writes the storage type code with its length in bytes. A type without a case leaves
  // sql empty, and then no main UPDATE is made.
  switch (m.DataType) {
    case kDtDouble: sql = head + " RDB$FIELD_LENGTH=8, RDB$FIELD_TYPE=27" + Where(tn, cn); break;
    case kDtFloat: sql = head + " RDB$FIELD_LENGTH=4, RDB$FIELD_TYPE=10" + Where(tn, cn) + kCrLf; break;
    case kDtBigInt: sql = head + " RDB$FIELD_LENGTH=8, RDB$FIELD_TYPE=16" + Where(tn, cn); break;
    case kDtInteger: sql = head + " RDB$FIELD_LENGTH=4, RDB$FIELD_TYPE=8" + Where(tn, cn); break;
    case kDtSmallInt: sql = head + " RDB$FIELD_LENGTH=2, RDB$FIELD_TYPE=7" + Where(tn, cn); break;
    case kDtVarChar:
    case kDtChar:
      // RDB$FIELD_LENGTH counts bytes and RDB$CHARACTER_LENGTH characters: a VARCHAR(20) with four
      // bytes per character needs 80 and 20. Without a known byte length no statement is written,
      // as a zero length would spoil the column's description.
      if (m.ByteLength > 0)
        sql = head + " RDB$FIELD_LENGTH=" + std::to_string(m.ByteLength) + ", RDB$CHARACTER_LENGTH=" +
              std::to_string(m.Length) + "," + kCrLf + " RDB$FIELD_TYPE=" + (m.DataType == kDtVarChar ? "37" : "14") +
              Where(tn, cn) + kCrLf;
      break;
    case kDtBlob:
      sql = "UPDATE RDB$FIELDS" + std::string(kCrLf) + " SET RDB$FIELD_LENGTH=8," + kCrLf +
            " RDB$FIELD_TYPE=261, RDB$FIELD_SUB_TYPE=" + std::to_string(m.SubType) + Where(tn, cn) + kCrLf;
      break;
    case kDtNumeric:
    case kDtDecimal: {
      // The precision picks the storage: up to 4 digits two bytes, 5 to 9 four bytes, beyond that
      // eight. The scale is stored negated, so NUMERIC(12,2) on a dialect 3 target with 64-bit
      // integers gives type 16, length 8, precision 12 and scale -2.
      int type = 7;
      int length = 2;
      if (m.Precision > 9) {
        // A dialect-1 database keeps such a number as DOUBLE PRECISION, as
        // its own DDL declares it; a 64-bit integer there would be a storage
        // the update database does not have.
        bool int64 = comparer.TargetObjs() != nullptr && comparer.TargetObjs()->IBServerOptions().SupportsInt64() &&
                     comparer.IBServerOptions().SQLDialect() != 1;
        type = int64 ? 16 : 27;
        length = 8;
      } else if (m.Precision >= 5) {
        type = 8;
        length = 4;
      }
      sql = "UPDATE RDB$FIELDS SET RDB$FIELD_LENGTH=" + std::to_string(length) + ", RDB$FIELD_TYPE=" +
            std::to_string(type) + "," + kCrLf + "RDB$CHARACTER_LENGTH=0, RDB$FIELD_PRECISION=" +
            std::to_string(m.Precision) + ", RDB$FIELD_SCALE=" + std::to_string(-m.Scale) +
            ", RDB$FIELD_SUB_TYPE=" + (m.DataType == kDtNumeric ? "1" : "2") + Where(tn, cn);
      break;
    }
    case kDtDate:
    case kDtTime:
    case kDtTimestamp: {
      // Dialect 1 keeps its DATE as a timestamp.
      int code = m.DataType == kDtDate && comparer.IBServerOptions().SQLDialect() == 1 ? int{kDtTimestamp} : int{m.DataType};
      int type = code == kDtDate ? 12 : code == kDtTime ? 13 : 35;
      int length = code == kDtTimestamp ? 8 : 4;
      sql = "UPDATE RDB$FIELDS" + std::string(kCrLf) + " SET RDB$FIELD_LENGTH=" + std::to_string(length) + "," + kCrLf +
            "  RDB$FIELD_TYPE = " + std::to_string(type) + kCrLf + QuotedWhere(tn, cn) + kCrLf;
      break;
    }
    default: break;
  }
  TStatement* last = sql.empty() ? nullptr : AlterColumnStep(comparer, table, m, sql);
  // Remembered now because the array branch may set last back to nullptr. The views have to be
  // marked even then, as the main UPDATE has been written.
  bool written = last != nullptr;
  const bool numeric = [](const TFldData& c) { return c.DataType == kDtNumeric || c.DataType == kDtDecimal; }(m) &&
                       (t.DataType == kDtNumeric || t.DataType == kDtDecimal);
  // From here on last moves to the newest statement, so the closing note is attached to the end of
  // the series.
  if (numeric && m.Scale != t.Scale)
    last = AlterColumnStep(comparer, table, m,
                 "UPDATE RDB$FIELDS SET RDB$FIELD_SCALE = " + std::to_string(-m.Scale) + kCrLf + QuotedWhere(tn, cn) + kCrLf);
  if (numeric && m.Precision != t.Precision)
    last = AlterColumnStep(comparer, table, m,
                 "UPDATE RDB$FIELDS SET RDB$FIELD_PRECISION = " + std::to_string(m.Precision) + kCrLf + QuotedWhere(tn, cn) +
                     kCrLf);
  if (m.ArrayBoundsDiffer(t)) {
    // Bounds can be changed in place while the number of dimensions stays the same, one row per
    // differing dimension. RDB$DIMENSION counts from 0 like d: going from [1:10] to [1:20] writes
    // bounds 1 and 20 for dimension 0.
    if (m.Dimensions.size() == t.Dimensions.size()) {
      for (size_t d = 0; d < m.Dimensions.size(); ++d) {
        if (m.Dimensions[d] == t.Dimensions[d]) continue;
        last = AlterColumnStep(comparer, table, m,
                     "update rdb$field_dimensions set rdb$lower_bound = " + std::to_string(m.Dimensions[d].first) +
                         ", rdb$upper_bound = " + std::to_string(m.Dimensions[d].second) + kCrLf +
                         "where rdb$field_name = (select rdb$field_source from rdb$relation_fields" + kCrLf +
                         "where rdb$relation_name = " + QuotedStr(tn) + " and rdb$field_name = " + QuotedStr(cn) + ")" +
                         kCrLf + "and rdb$dimension = " + std::to_string(d));
      }
    } else {
      StepComment(comparer, m, "Array conversion - not supported: " + qt + "(" + comparer.QuoteName(cn) + ")");
      last = nullptr;
    }
  }
  written = written || last != nullptr;
  StepNote(comparer, note, last);
  if (written) table.MarkViewsChanged();
}

// Writes a plain ALTER COLUMN TYPE where the engine can carry it out. Blob changes become
// comments, and shortened strings and INTEGER to SMALLINT go to ConvertColumnBySystemTables when
// conversion is allowed. Columns whose type text already agrees are left at once, so a call after
// an earlier conversion of the same column is harmless.
void ChangeColumnType(TCustomDBComparer& comparer, TTblData& table, TFldData& m, TFldData& t) {
  if (m.GetTypeSQL() == t.GetTypeSQL()) return;
  // Looks through a domain to its base type, so a domain over VARCHAR(30) counts as 30. Zero means
  // that the column is no string, which is why the caller tests both lengths for being positive
  // before comparing them.
  auto lengthOf = [](const TFldData& c) {
    if (!c.IsComputed() && IsCharCode(c.DataType)) return c.Length;
    if (TFldData* domain = c.GetDomainColumn(); domain != nullptr && IsCharCode(domain->DataType)) return domain->Length;
    return 0;
  };
  auto isBlob = [](const TFldData& c) {
    TFldData* domain = c.GetDomainColumn();
    return c.DataType == kDtBlob || (domain != nullptr && domain->DataType == kDtBlob);
  };
  const bool allow = comparer.IBServerOptions().IBCompareOptions().AllowDataTypeConversion;
  // Built up front because the refusals quote it too: the comment shows the statement that was not
  // made.
  std::string alter = "ALTER TABLE " + comparer.QuoteName(table.GetName()) + " ALTER COLUMN " +
                      comparer.QuoteName(m.GetName()) + " TYPE " + m.GetTypeSQL();
  std::string built;
  const TStatement* written = nullptr;
  int newLength = lengthOf(m);
  int oldLength = lengthOf(t);
  if (isBlob(m) || isBlob(t)) {
    written = StepComment(comparer, t, "BLOB-datatype conversion not supported:" + std::string(kCrLf) + alter);
  } else if (newLength > 0 && oldLength > 0 && newLength < oldLength) {
    if (allow)
      ConvertColumnBySystemTables(comparer, table, m, t);
    else
      written = StepComment(comparer, t, "String-length truncation not supported:" + std::string(kCrLf) + alter);
  } else {
    // Objects built on the column can make the engine refuse a type change, so they go before the
    // statement is written.
    t.DropDependents();
    // ALTER COLUMN TYPE does not narrow an INTEGER to SMALLINT, so this pair takes the other road.
    if (allow && m.DataType == kDtSmallInt && t.DataType == kDtInteger) {
      ConvertColumnBySystemTables(comparer, table, m, t);
    } else {
      built = m.GetTypeSQL();
      if (m.ArrayBoundsDiffer(t))
        written = StepComment(comparer, t, "Array conversion not supported:" + std::string(kCrLf) + alter);
      else
        written = AlterColumnStep(comparer, table, m, alter);
    }
  }
  StepNote(comparer, "DataType conversion: " + t.GetTypeSQL() + " -> " + built + Suffix(table.GetName(), m.GetName()),
           written);
}

// Each stage compares m with t as it stands at that moment, so after a successful rebuild the type
// and blob stages find nothing left while nullability and default may still differ. The caller's
// flag is set here but not cleared, so it can gather over all columns.
void AlterColumnIB(TCustomDBComparer& comparer, TTblData& table, TFldData& m, TFldData& t, bool& flag) {
  const bool allow = comparer.IBServerOptions().IBCompareOptions().AllowDataTypeConversion;
  const bool fb3 = Firebird3Road(comparer);
  const std::string& tn = table.GetName();
  const std::string& cn = m.GetName();
  std::string qt = comparer.QuoteName(tn);
  std::string qc = comparer.QuoteName(cn);
  // With FldCharsetCompare off, both differences below are false, and neither a rebuild nor a
  // system table update is made for character set or collation.
  const bool charsetCompare = comparer.IBServerOptions().IBCompareOptions().FldCharsetCompare;
  const bool charsetDiffers = charsetCompare && HoldsCharacters(m) && m.CharSet != t.CharSet;
  const bool collationDiffers = charsetCompare && !m.IsComputed() && m.HasCharacterSet() && m.Collation != t.Collation;
  // Firebird 3 keeps a column's character set and collation through ALTER
  // COLUMN ... TYPE and refuses the system tables: the column is rebuilt in
  // its new definition, its values carried over.
  const bool rebuilt = fb3 && (charsetDiffers || collationDiffers) && !m.IsComputed();
  // Nor can it change a blob's sub-type or segment size in place: the
  // column is rebuilt and its blobs copied into it as they are.
  const bool blobRebuilt = fb3 && !rebuilt && m.DataType == kDtBlob && t.DataType == kDtBlob &&
                           (m.SubType != t.SubType || (m.SegmentSize != t.SegmentSize && m.SegmentSize != 0));

  if (rebuilt) {
    // Character set and collation are written into both texts, because the bare types may well be
    // equal and the note would read VARCHAR(20) -> VARCHAR(20).
    SwapColumn(comparer, table, m, t, CharacterText(t), CharacterText(m));
  } else if (blobRebuilt) {
    SwapColumn(comparer, table, m, t, t.GetTypeSQL(), m.GetTypeSQL());
  } else if (m.GetTypeSQL() == t.GetTypeSQL() || m.IsComputed() || m.DataType == kDtDomain) {
    if (m.DataType == kDtDomain && t.DataType == kDtDomain && m.DomainName != t.DomainName) {
      // Between two named domains it is enough to point the field source at the other one, where
      // system tables may be written. Otherwise the change goes through ChangeColumnType, with its
      // checks for blobs and shortened strings.
      if (OldServerOffFb3Road(comparer) || allow) {
        if (CanModifySystemTables(comparer)) {
          TStatement* st = AlterColumnStep(comparer, table, m,
                                 "UPDATE RDB$RELATION_FIELDS SET RDB$FIELD_SOURCE=" + QuotedStr(m.DomainName) +
                                     " WHERE RDB$FIELD_NAME=" + QuotedStr(cn) + " AND RDB$RELATION_NAME=" + QuotedStr(tn) + kCrLf);
          StepNote(comparer, "DataType conversion: replace DOMAIN /" + tn + " (" + cn + ")/", st);
        } else {
          ChangeColumnType(comparer, table, m, t);
        }
      } else {
        ChangeColumnType(comparer, table, m, t);
      }
      table.MarkViewsChanged();
    } else if (m.Source != t.Source || (m.IsComputed() && m.GetTypeSQL() != t.GetTypeSQL())) {
      // A computed column made again also when only its written type (a
      // text result's character set) differs.
      StepComment(comparer, m, "Alter Field (Computed)...");
      flag = true;
      // A computed column cannot simply take a new expression here: it is dropped together with
      // what depends on it, then m is marked as not existing so that CreateDependDef adds it
      // again.
      t.DropDependDef();
      m.SetExists(false);
      m.CreateDependDef();
      table.MarkViewsChanged();
    } else if (m.DataType == t.DataType && IsCharCode(m.DataType) && !m.IsComputed() && m.Length != t.Length) {
      StepComment(comparer, m, "Alter Field (Length): from " + std::to_string(t.Length) + " to " +
                                   std::to_string(m.Length) + "...");
      flag = true;
      if (!OldServerOffFb3Road(comparer)) {
        ChangeColumnType(comparer, table, m, t);
      } else if (CanModifySystemTables(comparer)) {
        TStatement* st = AlterColumnStep(comparer, table, m,
                               "UPDATE RDB$FIELDS SET RDB$FIELD_LENGTH=" + std::to_string(m.ByteLength) + ", " +
                                   "RDB$CHARACTER_LENGTH=" + std::to_string(m.Length) + kCrLf +
                                   "  WHERE RDB$FIELD_NAME=(SELECT RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS" + kCrLf +
                                   "  WHERE RDB$RELATION_NAME=" + QuotedStr(tn) + " AND  RDB$FIELD_NAME=" + QuotedStr(cn) + ")" + kCrLf);
        StepNote(comparer, "DataType conversion: field LENGTH change /" + tn + "(" + cn + ")/ from " +
                               std::to_string(t.Length) + " to " + std::to_string(m.Length),
                 st);
      }
      table.MarkViewsChanged();
    } else if (charsetDiffers && CanModifySystemTables(comparer)) {
      const std::string where = std::string(kCrLf) +
                                "  WHERE RDB$FIELD_NAME=(SELECT RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS" + kCrLf;
      TStatement* st = nullptr;
      // An empty set and NONE mean the same here, and both are stored as NULL. If the target says
      // NONE and the update says nothing, no statement is needed and the note goes out without
      // one.
      if (m.CharSet.empty() || m.CharSet == "NONE") {
        if (t.CharSet != "NONE") {
          t.DropDependents();
          st = AlterColumnStep(comparer, table, m,
                     "UPDATE RDB$FIELDS SET RDB$Character_Set_ID = NULL" + where + "  WHERE RDB$RELATION_NAME=" +
                         QuotedStr(tn) + " and RDB$FIELD_NAME=" + QuotedStr(cn) + ")" + kCrLf);
        }
      } else {
        t.DropDependents();
        // The ID is looked up by name in the target's own catalogue rather than copied from the
        // update database.
        st = AlterColumnStep(comparer, table, m,
                   "UPDATE RDB$FIELDS SET RDB$Character_Set_ID =" + std::string(kCrLf) +
                       "(Select C.Rdb$Character_Set_ID from Rdb$Character_Sets C" + kCrLf +
                       "where C.Rdb$Character_Set_Name=" + QuotedStr(m.CharSet) + ")" + where +
                       "  WHERE RDB$FIELD_NAME=" + QuotedStr(cn) + " AND RDB$RELATION_NAME=" + QuotedStr(tn) + ")" + kCrLf);
      }
      StepNote(comparer, "DataType conversion: Charset difference" + Suffix(tn, cn), st);
      table.MarkViewsChanged();
    }
  } else {
    // A negative result means that values may not fit the wanted type. The branches below read
    // just its sign.
    int cmp = CompareDataTypes(m, t);
    // Code 9 is DOUBLE; the QUAD of RDB$FIELD_TYPE 9 counts as well.
    auto floating = [](int c) { return c == kDtFloat || c == kDtDouble || c == 9 || c == kDtQuad; };
    // A dialect-1 DATE is stored as a timestamp: ALTER COLUMN TYPE cannot
    // turn it into a floating type either.
    const bool dialect1 = comparer.IBServerOptions().SQLDialect() == 1;
    auto timestamp = [dialect1](int c) { return c == kDtTimestamp || (dialect1 && c == kDtDate); };
    if (OldServerOffFb3Road(comparer)) {
      // With conversion allowed any change is made; without it, only those whose comparison is not
      // negative.
      if (allow || cmp >= 0) ConvertColumnBySystemTables(comparer, table, m, t);
    } else if ((floating(m.DataType) && timestamp(t.DataType)) || (floating(t.DataType) && timestamp(m.DataType))) {
      // Stands before the test for allow, so a change between a floating type and a timestamp is
      // made whatever AllowDataTypeConversion says.
      ConvertColumnBySystemTables(comparer, table, m, t);
    } else if (allow) {
      // Conversion is allowed, so the sign just chooses the road: a risky change through the
      // system tables or a rebuild, a harmless one through ALTER COLUMN TYPE.
      if (cmp < 0)
        ConvertColumnBySystemTables(comparer, table, m, t);
      else
        ChangeColumnType(comparer, table, m, t);
    } else if (cmp < 0) {
      StepComment(comparer, t, "WARNING:" + std::string(kCrLf) + "Cannot perform safe conversion of " + qt + "." + qc +
                                   " datatype from " + t.GetTypeSQL() + " to " + m.GetTypeSQL());
    } else {
      ChangeColumnType(comparer, table, m, t);
    }
  }

  // collationDiffers was worked out before any rebuild and is not updated by it. Without the test
  // for rebuilt, a column that already has its new collation would come through here again.
  if (!rebuilt && collationDiffers && CanModifySystemTables(comparer)) {
    const std::string where = "  WHERE RDB$FIELD_NAME=" + QuotedStr(cn) + " AND RDB$RELATION_NAME=" + QuotedStr(tn) + kCrLf;
    TStatement* st = nullptr;
    if (!m.Collation.empty()) {
      // A collation ID is unique only within its character set, so the lookup needs both the
      // collation's name and the ID of the column's effective set. By name alone it would not say
      // which set is meant.
      st = AlterColumnStep(comparer, table, m,
                 "UPDATE RDB$RELATION_FIELDS SET RDB$Collation_ID =" + std::string(kCrLf) +
                     "(Select C.Rdb$Collation_ID from Rdb$Collations C" + kCrLf +
                     "where C.Rdb$Collation_Name=" + QuotedStr(m.Collation) + kCrLf +
                     " and C.Rdb$Character_Set_ID = (select Rdb$Character_Set_ID from Rdb$character_Sets where "
                     "Rdb$character_set_name = " +
                     QuotedStr(m.GetEffectiveCharSet()) + "))" + kCrLf + where);
      StepNote(comparer, "DataType conversion: Collation difference (replace)" + Suffix(tn, cn), st);
    } else {
      st = AlterColumnStep(comparer, table, m, "UPDATE RDB$RELATION_FIELDS SET RDB$Collation_ID = Null" + std::string(kCrLf) + where);
      StepNote(comparer, "DataType conversion: Collation difference (clear)" + Suffix(tn, cn), st);
    }
    table.MarkViewsChanged();
  }

  // After a blob rebuild t already carries the new sub-type and segment size, so neither test
  // below fires.
  if (m.DataType == kDtBlob && t.DataType == kDtBlob) {
    if (m.SubType != t.SubType) {
      if (fb3) {
        KeepColumn(comparer, table, m, t);
      } else if (CanModifySystemTables(comparer)) {
        StepNote(comparer, "DataType conversion: Blob SUB_TYPE" + Suffix(tn, cn),
                 AlterColumnStep(comparer, table, m, "UPDATE RDB$FIELDS SET RDB$FIELD_SUB_TYPE = " + std::to_string(m.SubType) +
                                               Where(tn, cn) + kCrLf));
      }
    }
    // A segment size of 0 in the update is not taken as a wish to change the target's.
    if (m.SegmentSize != t.SegmentSize && m.SegmentSize != 0) {
      if (fb3) {
        KeepColumn(comparer, table, m, t);
      } else if (CanModifySystemTables(comparer)) {
        StepNote(comparer, "DataType conversion: Blob SEGMENT_SIZE" + Suffix(tn, cn),
                 AlterColumnStep(comparer, table, m, "UPDATE RDB$FIELDS SET RDB$SEGMENT_LENGTH = " +
                                               std::to_string(m.SegmentSize) + Where(tn, cn) + kCrLf));
      }
    }
  }

  // Neither side's type is known, so a differing domain name is reported and no statement is made.
  if (m.DataType == kDtUnknown && t.DataType == kDtUnknown && m.DomainName != t.DomainName)
    StepNote(comparer, "-- Table: " + tn + " Field: " + cn + " [Domain-defined Field's difference]", nullptr);

  // After a rebuild t counts as nullable, so a column wanted NOT NULL comes through here even if
  // the old one had the constraint.
  if (m.Nullable != t.Nullable && !m.IsComputed()) {
    StepComment(comparer, m, "Alter Field (Null / Not Null)...");
    if (fb3) {
      // The engine checks the stored values: over NULLs the statement fails
      // with its own message instead of leaving a constraint that lies.
      flag = true;
      AlterColumnStep(comparer, table, m, "ALTER TABLE " + qt + " ALTER COLUMN " + qc + (m.Nullable ? " DROP NOT NULL" : " SET NOT NULL"));
    } else if (CanModifySystemTables(comparer)) {
      flag = true;
      // RDB$NULL_FLAG holds 1 for NOT NULL and NULL for a column that may be empty.
      TStatement* st = AlterColumnStep(comparer, table, m,
                             std::string("UPDATE RDB$RELATION_FIELDS SET RDB$NULL_FLAG = ") + (m.Nullable ? "NULL" : "1") +
                                 " WHERE RDB$FIELD_NAME=" + QuotedStr(cn) + " AND RDB$RELATION_NAME=" + QuotedStr(tn) + kCrLf);
      StepNote(comparer, "DataType conversion: Nullable difference" + Suffix(tn, cn), st);
    }
  }

  if (m.GetDefaultValue() != t.GetDefaultValue() && !m.IsComputed()) {
    // An empty wanted default becomes DROP DEFAULT and any other SET DEFAULT: with 0 wanted, the
    // statement ends in SET DEFAULT 0.
    if (fb3 || Fb2x(comparer)) {
      t.DropDependents();
      AlterColumnStep(comparer, table, m,
            "ALTER TABLE " + qt + " ALTER COLUMN " + qc + " " +
                (m.GetDefaultValue().empty() ? std::string("DROP DEFAULT") : "SET DEFAULT " + EndingItsLine(m.GetDefaultValue())));
    } else if (CanModifySystemTables(comparer)) {
      // The catalogue keeps a default both as source text and in compiled form, and only the
      // engine can produce the latter. A temporary domain IBCXXX is created with the wanted
      // default, both fields are copied from it, and it is dropped after that. Its type comes from
      // the column's domain where there is one, since a domain cannot be declared over another
      // domain.
      TFldData temp(m.Objs());
      if (TFldData* domain = m.GetDomainColumn())
        temp.Assign(*domain);
      else
        temp.Assign(m);
      temp.DefaultValue = m.GetDefaultValue();
      temp.SetName("IBCXXX");
      AlterColumnStep(comparer, table, m, "CREATE DOMAIN " + temp.GetCreateSQL());
      TStatement* st = AlterColumnStep(comparer, table, m,
                             "UPDATE RDB$RELATION_FIELDS SET RDB$DEFAULT_SOURCE=" + std::string(kCrLf) +
                                 "(SELECT RDB$DEFAULT_SOURCE FROM RDB$FIELDS where RDB$FIELD_NAME='IBCXXX')," + kCrLf +
                                 "RDB$DEFAULT_VALUE=" + kCrLf +
                                 "(SELECT RDB$DEFAULT_VALUE FROM RDB$FIELDS where RDB$FIELD_NAME='IBCXXX')" + kCrLf +
                                 "WHERE RDB$FIELD_NAME=" + QuotedStr(cn) + " AND RDB$RELATION_NAME=" + QuotedStr(tn));
      AlterColumnStep(comparer, table, m, "DROP DOMAIN IBCXXX");
      // The default now stands at the column itself, so the one in its implicit domain is cleared.
      // A column on a named domain is passed over, because that row is shared by the other columns
      // using the domain.
      if (m.DataType != kDtDomain)
        AlterColumnStep(comparer, table, m,
              "UPDATE RDB$FIELDS SET RDB$DEFAULT_VALUE = NULL," + std::string(kCrLf) +
                  "RDB$DEFAULT_SOURCE = '' WHERE RDB$FIELD_NAME =" + kCrLf +
                  "(SELECT RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS" + kCrLf + "WHERE RDB$FIELD_NAME = " + QuotedStr(cn) +
                  " AND RDB$RELATION_NAME = " + QuotedStr(tn) + ")");
      StepNote(comparer, "DataType conversion: DEFAULT difference" + Suffix(tn, cn), st);
    }
  }

  // Handles a plain column that becomes domain-based. The domain's base type, not its name, is
  // compared with the present type to decide whether values may be lost.
  if ((m.DataType == kDtDomain) != (t.DataType == kDtDomain) && m.DataType == kDtDomain) {
    if (TFldData* domain = m.GetDomainColumn()) {
      int cmp = CompareDataTypes(*domain, t);
      if (allow) {
        if (cmp < 0 || OldServerOffFb3Road(comparer))
          ConvertColumnBySystemTables(comparer, table, m, t);
        else
          ChangeColumnType(comparer, table, m, t);
      } else if (cmp < 0) {
        StepComment(comparer, m, "DataType conversion not supported: " + std::string(kCrLf) + "ALTER TABLE " + qt +
                                     " ALTER COLUMN " + qc + " TYPE " + m.GetTypeSQL());
      } else {
        ChangeColumnType(comparer, table, m, t);
      }
    }
  }
}

// Goes by the update's tables and columns, and passes over a table or column the target does not
// have. The type steps depend on comparing the whole creation text, so a difference that does not
// show there is not followed up.
void CompareColumns(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  bool flag = false;
  for (const auto& entry : master->Tables) {
    auto* m = static_cast<TTblData*>(entry.obj);
    auto* t = dynamic_cast<TTblData*>(m->Pair());
    if (t == nullptr) continue;
    // Reordering is tried only when both tables have the same number of columns.
    if (comparer.DatabaseType == dbMySQL && m->Fields().size() == t->Fields().size())
      ReorderColumnsMySQL(comparer, *m, *t);
    for (const auto& column : m->Fields()) {
      TFldData* other = t->FindField(column->GetName());
      if (other == nullptr) continue;
      if (column->GetCreateSQL() != other->GetCreateSQL() && comparer.DatabaseType == dbInterBase)
        AlterColumnIB(comparer, *m, *column, *other, flag);
      else if (column->GetCreateSQL() != other->GetCreateSQL())
        AlterColumnOtherServer(comparer, *m, *column, *other);
      // Descriptions are compared separately, so a column whose definition agrees can still get
      // this step.
      if (Compares(comparer, coDescription) && column->Description != other->Description)
        StepDescription(comparer, *column);
    }
  }
  // A single line break closes the whole run, and only if some column set the flag.
  if (flag) StepLineBreak(comparer);
}

// Files a statement under its column and table. The returned statement lets callers change its
// terminator, as SwapColumn does, or attach a note to it.
TStatement* AlterColumnStep(TCustomDBComparer& comparer, TTblData& table, TFldData& column, const std::string& sql) {
  return StepStatement(comparer, sql, stStatement, column.GetName(), dboField, odbAlter, table.GetName());
}

}  // namespace updater::comparer
