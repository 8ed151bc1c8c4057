// Extraction of indices and constraints: unique, primary and foreign keys
// and checks.
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/idx_data.h"
#include "updater/engine/ib_db_extract.h"
#include "updater/engine/ib_extract_rows.h"

namespace updater::engine {

using namespace comparer;
using namespace extract_rows;

namespace {

// The comparison is exact, in upper case. Any other text, an empty one included, gives 0, which
// the caller takes as "no rule to store" and so keeps the constraint's initial value.
uint8_t RuleCode(const std::string& rule) {
  if (rule == "CASCADE") return 2;
  if (rule == "SET DEFAULT") return 3;
  if (rule == "SET NULL") return 4;
  return 0;
}

// Firebird 3 declares unique keys on its own system relations: never the
// database's.
const char* const kUserRelationOnly =
    " and not exists (select 1 from rdb$relations SR where SR.rdb$relation_name = C.rdb$relation_name"
    " and SR.rdb$system_flag = 1) ";

// A server-named constraint keeps no name of its own.
void NameConstraint(TCtrData& constraint, const std::string& name) {
  // For example, INTEG_12 ends up as an empty name with SystemName INTEG_12, while PK_ORDERS is
  // kept as the name. The key stages depend on the empty name: it tells them to filter by the
  // table's name instead.
  if (name.starts_with("INTEG_")) {
    constraint.SetName("");
    constraint.SystemName = name;
  } else {
    constraint.SetName(name);
  }
}

}  // namespace

// Records the index behind a key just where it differs from what the constraint's name already
// implies. Call it after NameConstraint, since it compares with the name set there. With
// constraint PK_A and index PK_A, type 0 stores nothing, while type 1 stores IndexName PK_A and
// marks it descending. A server-named constraint has an empty name, so a user-named index such as
// IDX_A is stored whatever its type.
void TIBDBExtract::ApplyBackingIndex(TCtrData& constraint, const std::string& indexName, int indexType) {
  // Index names starting with RDB$ are made by the server, so they are not kept as part of the
  // definition.
  if (indexName.empty() || indexName.starts_with("RDB$")) return;
  if (indexName != constraint.GetName() || indexType != 0) constraint.IndexName = indexName;
  if (!constraint.IndexName.empty() && indexType != 0) constraint.IndexDescending = true;
}

// --- stage 8 ---------------------------------------------------------------
void TIBDBExtract::ExtractIndices() {
  LogLine("Extracting indices...");
  auto list = NewQuery();
  // The segment query runs once per index while the list is still open, so the two need separate
  // query objects.
  auto segments = NewQuery();
  // Indices that back a constraint are left out here. The key stages describe them through
  // ApplyBackingIndex, and listing them twice would create the same index a second time.
  Lines lines = {"Select I.* from RDB$Indices I ", "where Not Exists ",
                 "(select RC.Rdb$Constraint_Name from Rdb$Relation_Constraints RC ",
                 "where RC.Rdb$Index_Name=I.Rdb$Index_Name) ", "and I.rdb$index_name not like 'RDB$%' "};
  if (Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects)
    lines.push_back(" and I.rdb$index_name not like 'IBE$%' ");
  lines.push_back("Order By I.rdb$index_name ");
  list->SetSQL(lines);
  segments->SetSQL({"select * from rdb$index_segments", "where rdb$index_name=:INDEX_NAME", "order by rdb$field_position"});
  list->Open();
  for (TDBCQuery& q = *list; !q.Eof(); q.Next()) {
    auto index = std::make_unique<TIdxData>(&Objs());
    const std::string name = Str(q, "RDB$INDEX_NAME");
    index->SetName(name);
    index->Unique = Int(q, "RDB$UNIQUE_FLAG") != 0;
    index->TableName = Str(q, "RDB$RELATION_NAME");
    index->Description = Description(q);
    // The catalogue stores the opposite flag, inactive, so 0 there means the index is active.
    index->Active = Int(q, "RDB$INDEX_INACTIVE") == 0;
    index->Descending = Int(q, "RDB$INDEX_TYPE") == 1;
    index->Source = NormalizeBody(Raw(q, "RDB$EXPRESSION_SOURCE"));
    index->SegmentCount = static_cast<int>(Int(q, "RDB$SEGMENT_COUNT"));
    // An index without segments has no columns to read, so just the expression source read above,
    // if there is one, describes it. The rows come ordered by position because the column order is
    // part of the index definition.
    if (index->SegmentCount > 0) {
      BindText(*segments, "INDEX_NAME", Raw(q, "RDB$INDEX_NAME"));
      segments->Open();
      for (; !segments->Eof(); segments->Next()) index->AddField(Str(*segments, "RDB$FIELD_NAME"));
      segments->Close();
    }
    const bool accept = AcceptName(name, dboIndex);
    ObjectDone(std::move(index), accept);
  }
  list->Close();
}

// --- stage 10 --------------------------------------------------------------
void TIBDBExtract::ExtractUniques() {
  LogLine("Extracting unique constraints...");
  auto list = NewQuery();
  // The left join keeps a unique constraint in the result even if no index row matches it.
  Lines lines = {"Select C.Rdb$Constraint_Name, C.Rdb$Relation_Name, C.Rdb$Index_Name, ", "I.Rdb$Index_Type ",
                 "from Rdb$Relation_Constraints C ", "left Join rdb$indices I on I.Rdb$Index_Name = C.Rdb$Index_Name ",
                 "where C.Rdb$Constraint_Type = 'UNIQUE' ", kUserRelationOnly};
  if (Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects)
    lines.push_back(" and C.rdb$constraint_name not like 'IBE$%' ");
  lines.push_back("order by C.Rdb$Constraint_Name");
  list->SetSQL(lines);
  // The key columns: the index name is bound, never pasted into the text.
  TDBCQuery& segments = *main_;
  // Here the shared main_ query reads the key columns and the separate list query drives the loop.
  // Nothing called inside the loop may put other SQL into main_, because this text is set once and
  // reused for each constraint.
  segments.SetSQL({"select * from Rdb$Index_Segments", "where Rdb$Index_Name = :INDEX_NAME", "Order By Rdb$Field_Position"});
  list->Open();
  for (TDBCQuery& q = *list; !q.Eof(); q.Next()) {
    auto constraint = std::make_unique<TCtrData>(&Objs());
    constraint->SetConstraintType(1);
    // The name goes in before ApplyBackingIndex runs, as that call compares the index name with
    // it.
    NameConstraint(*constraint, Str(q, "RDB$CONSTRAINT_NAME"));
    constraint->TableName = Str(q, "RDB$RELATION_NAME");
    ApplyBackingIndex(*constraint, Str(q, "RDB$INDEX_NAME"), static_cast<int>(Int(q, "RDB$INDEX_TYPE")));
    BindText(segments, "INDEX_NAME", Str(q, "RDB$INDEX_NAME"));
    segments.Open();
    for (; !segments.Eof(); segments.Next()) constraint->Fields.push_back(Str(segments, "RDB$FIELD_NAME"));
    segments.Close();
    if (ShowFullLog) LogLine(constraint->GetCreateSQL());
    // A constraint without a name of its own cannot be matched by name, so the filter is asked
    // about its table instead. The answer is taken before the move below; a rejected constraint is
    // destroyed at the end of this pass.
    const bool accept = constraint->GetName().empty() ? AcceptName(constraint->TableName, dboTable)
                                                      : AcceptName(constraint->GetName(), dboUnique);
    if (accept) Objs().AddObject(std::move(constraint));
    DbcProcessMessages(Notifier);
  }
  list->Close();
  segments.ClearSQL();
}

// --- stage 11 --------------------------------------------------------------
void TIBDBExtract::ExtractPrimaryKeys() {
  const bool ibe = Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects;
  // The roles are the reverse of the unique constraints stage: main_ walks the constraints and a
  // separate query reads their columns.
  TDBCQuery& q = *main_;
  auto keys = NewQuery();
  int count = 0;
  if (OnStage) {
    Lines lines = {"Select Count(*) CNT", "from Rdb$Relation_Constraints C",
                   "Left Join Rdb$Indices I on I.RDB$Index_Name = C.Rdb$Index_Name",
                   "where C.Rdb$Constraint_Type='PRIMARY KEY'"};
    // Both the constraint's name and its table's name are filtered. The same pair of conditions is
    // added to the main select below, so that the progress total fits the rows.
    if (ibe) lines.insert(lines.end(), {" and C.rdb$constraint_name not like 'IBE$%' ", " and C.rdb$Relation_Name not like 'IBE$%' "});
    q.SetSQL(lines);
    q.Open();
    count = static_cast<int>(Int(q, "CNT"));
    q.Close();
    OnStage(this, 1, "Primary keys", 0, count);
  }
  LogLine("Extracting primary keys...");
  Lines lines = {"Select C.*, I.Rdb$Index_Type", "from Rdb$Relation_Constraints C",
                 "Left Join Rdb$Indices I on I.RDB$Index_Name = C.Rdb$Index_Name",
                 "where C.Rdb$Constraint_Type='PRIMARY KEY'"};
  if (ibe) lines.insert(lines.end(), {" and C.rdb$constraint_name not like 'IBE$%' ", " and C.rdb$Relation_Name not like 'IBE$%' "});
  lines.push_back("Order by C.rdb$relation_name");
  q.SetSQL(lines);
  keys->SetSQL({"Select * from Rdb$index_segments", "where rdb$index_name=:INDEX", "Order By rdb$field_position"});
  q.Open();
  int number = 0;
  for (; !q.Eof(); q.Next()) {
    auto constraint = std::make_unique<TCtrData>(&Objs());
    constraint->SetConstraintType(0);
    constraint->TableName = Str(q, "RDB$RELATION_NAME");
    // The lookup finds tables that are already in the object list, so tables have to be extracted
    // before keys. If the table is not there, the key still gets its columns but no dependencies.
    TDbObj* table = FindTable(&Objs(), constraint->TableName);
    if (table != nullptr) TDbObj::AddDependency(&Objs(), constraint.get(), table);
    BindText(*keys, "INDEX", Str(q, "RDB$INDEX_NAME"));
    keys->Open();
    for (; !keys->Eof(); keys->Next()) {
      const std::string field = Str(*keys, "RDB$FIELD_NAME");
      constraint->Fields.push_back(field);
      // Besides the dependency on the table as a whole, each key column gets its own. A key on (A,
      // B) therefore records three: the table, A and B.
      if (table != nullptr) TDbObj::AddDependency(&Objs(), constraint.get(), table, field);
    }
    keys->Close();
    // Name first, then the index: the comparison in ApplyBackingIndex needs the name in place.
    NameConstraint(*constraint, Str(q, "RDB$CONSTRAINT_NAME"));
    ApplyBackingIndex(*constraint, Str(q, "RDB$INDEX_NAME"), static_cast<int>(Int(q, "RDB$INDEX_TYPE")));
    ++number;
    DoStage(1, constraint->GetCaption(), number, count);
    if (ShowFullLog) LogLine("---" + constraint->GetCreateSQL());
    const bool accept = constraint->GetName().empty() ? AcceptName(constraint->TableName, dboTable)
                                                      : AcceptName(constraint->GetName(), dboPKey);
    if (accept) Objs().AddObject(std::move(constraint));
    DbcProcessMessages(Notifier);
  }
  q.Close();
  q.ClearSQL();
}

// --- stage 12 --------------------------------------------------------------
void TIBDBExtract::ExtractForeignKeys() {
  const bool ibe = Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects;
  auto list = NewQuery();
  auto keys = NewQuery();
  auto refs = NewQuery();
  int count = 0;
  if (OnStage) {
    // I1 is the constraint's own index, and its foreign_key column names I2, the index of the
    // referenced key. These are inner joins, so a constraint lacking one of these rows is neither
    // counted here nor read below, where the same joins are repeated.
    Lines lines = {"Select Count(*) CNT", "from Rdb$Relation_Constraints C, rdb$ref_constraints R, ",
                   "rdb$indices I1, rdb$indices I2 ", "where C.Rdb$Constraint_Type='FOREIGN KEY' ",
                   "and I1.Rdb$index_name = C.Rdb$index_name ", "and I2.Rdb$index_name=I1.Rdb$foreign_key ",
                   "and R.rdb$constraint_name=C.rdb$constraint_name "};
    if (ibe) lines.push_back(" and C.rdb$constraint_name not like 'IBE$%' ");
    list->SetSQL(lines);
    list->Open();
    count = static_cast<int>(Int(*list, "CNT"));
    list->Close();
    OnStage(this, 1, "Foreign keys", 0, count);
  }
  LogLine("Extracting foreign keys...");
  // Both index rows carry the same column names, so the FK_ and PK_ aliases tell the referencing
  // side from the referenced one when the values are read.
  std::string sql =
      "Select C.rdb$constraint_name, C.rdb$constraint_type, C.rdb$relation_name FK_RELATION_NAME, C.rdb$index_name "
      "FK_INDEX_NAME, ";
  // The rule columns are named in the select just when the server has them; naming a missing
  // column would make the whole statement fail.
  if (caps_.HasUpdateRule) sql += "R.rdb$UPDATE_RULE, ";
  if (caps_.HasDeleteRule) sql += "R.rdb$DELETE_RULE, ";
  sql +=
      "I2.rdb$relation_name PK_RELATION_NAME, I2.RDB$Index_Name PK_INDEX_NAME, I1.RDB$Index_Type FK_INDEX_TYPE, "
      "I2.RDB$Index_Type PK_INDEX_TYPE from Rdb$Relation_Constraints C, rdb$ref_constraints R, rdb$indices I1, "
      "rdb$indices I2 where C.Rdb$Constraint_Type='FOREIGN KEY' and I1.Rdb$index_name = C.Rdb$index_name and "
      "I2.Rdb$index_name=I1.Rdb$foreign_key and R.rdb$constraint_name=C.rdb$constraint_name ";
  if (ibe) sql += " and C.rdb$constraint_name not like 'IBE$%' ";
  sql += "Order by C.rdb$relation_name, C.rdb$constraint_name ";
  list->SetSQLText(sql);
  keys->SetSQL({"Select * from Rdb$index_segments", "where rdb$index_name = :INDEX_NAME", "Order By rdb$field_position"});
  // Preparing once before the loop lets each constraint bind a new index name without the
  // statement being prepared again.
  keys->Prepare();
  // Starts from the referencing index and follows foreign_key to the segments of the referenced
  // key. That is why the loop binds FK_INDEX_NAME to this query too, and not PK_INDEX_NAME.
  refs->SetSQL({"Select S.Rdb$field_name", "from rdb$indices I1, Rdb$indices I2, Rdb$index_segments S",
                "where I1.rdb$Index_name = :INDEX_NAME", "and I2.rdb$Index_name=I1.rdb$foreign_key",
                "and S.rdb$Index_name=I2.rdb$Index_name", "order by S.rdb$field_position"});
  refs->Prepare();
  list->Open();
  int number = 0;
  for (TDBCQuery& q = *list; !q.Eof(); q.Next()) {
    auto constraint = std::make_unique<TCtrData>(&Objs());
    constraint->SetConstraintType(2);
    constraint->TableName = Str(q, "FK_RELATION_NAME");
    constraint->RefTableName = Str(q, "PK_RELATION_NAME");
    TDbObj* table = FindTable(&Objs(), constraint->TableName);
    TDbObj* refTable = FindTable(&Objs(), constraint->RefTableName);
    TDbObj::AddDependency(&Objs(), constraint.get(), table);
    TDbObj::AddDependency(&Objs(), constraint.get(), refTable);
    NameConstraint(*constraint, Str(q, "RDB$CONSTRAINT_NAME"));
    ApplyBackingIndex(*constraint, Str(q, "FK_INDEX_NAME"), static_cast<int>(Int(q, "FK_INDEX_TYPE")));
    BindText(*keys, "INDEX_NAME", Raw(q, "FK_INDEX_NAME"));
    keys->Open();
    for (; !keys->Eof(); keys->Next()) {
      const std::string field = Str(*keys, "RDB$FIELD_NAME");
      constraint->Fields.push_back(field);
      TDbObj::AddDependency(&Objs(), constraint.get(), table, field);
    }
    keys->Close();
    BindText(*refs, "INDEX_NAME", Raw(q, "FK_INDEX_NAME"));
    refs->Open();
    // Both column lists are read in segment order, so equal positions belong together. For a key
    // (A, B) referencing (X, Y), Fields is A, B and RefFields is X, Y, pairing A with X and B with
    // Y. Changing the order of one query alone would break the pairs.
    for (; !refs->Eof(); refs->Next()) {
      const std::string field = Str(*refs, "RDB$FIELD_NAME");
      constraint->RefFields.push_back(field);
      TDbObj::AddDependency(&Objs(), constraint.get(), refTable, field);
    }
    refs->Close();
    // A result of 0 leaves the rule as the constraint was constructed, so CASCADE stores 2 while a
    // rule that RuleCode does not list stores nothing.
    if (uint8_t rule = RuleCode(Str(q, "RDB$UPDATE_RULE")); rule != 0) constraint->UpdateRule = rule;
    if (uint8_t rule = RuleCode(Str(q, "RDB$DELETE_RULE")); rule != 0) constraint->DeleteRule = rule;
    ++number;
    if (OnStage) OnStage(this, 1, constraint->GetCaption(), number, count);
    if (ShowFullLog) LogLine("---" + constraint->GetCreateSQL());
    const bool accept = constraint->GetName().empty() ? AcceptName(constraint->TableName, dboTable)
                                                      : AcceptName(constraint->GetName(), dboFKey);
    if (accept) Objs().AddObject(std::move(constraint));
    DbcProcessMessages(Notifier);
  }
  list->Close();
}

// --- stage 13 --------------------------------------------------------------
void TIBDBExtract::ExtractChecks() {
  LogLine("Extracting check constraints...");
  TDBCQuery& q = *main_;
  // The server enforces a check through triggers, one for insert and one for update, both with the
  // same source. Trigger type 1 is before insert, so this condition yields one row per check
  // instead of two.
  Lines lines = {"select C.Rdb$Constraint_Name, C.Rdb$Trigger_Name, ", "T.Rdb$Trigger_Source, T.Rdb$Relation_Name ",
                 "from Rdb$Check_Constraints C, ", "Rdb$Triggers T ", "where T.Rdb$Trigger_Name = C.Rdb$Trigger_Name ",
                 "and T.Rdb$Trigger_Type = 1 ", "and T.Rdb$Trigger_Name like 'CHECK_%' "};
  if (Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects)
    lines.insert(lines.end(), {" and C.rdb$constraint_name not like 'IBE$%' ", " and T.rdb$Relation_name not like 'IBE$%' "});
  lines.push_back("Order by C.Rdb$Constraint_Name ");
  q.SetSQL(lines);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto constraint = std::make_unique<TCtrData>(&Objs());
    constraint->SetConstraintType(3);
    constraint->TableName = Str(q, "RDB$RELATION_NAME");
    std::string source = Str(q, "RDB$TRIGGER_SOURCE");
    // Cuts off the five letters of CHECK: "CHECK (A > 0)" becomes " (A > 0)". Text of five
    // characters or fewer has nothing after the keyword and becomes empty.
    source = source.size() > 5 ? source.substr(5) : std::string();
    // Keeps the blanks between CHECK and its condition apart from the body, one space in the
    // example above. If the rest is empty or all blanks, the spacing would be the entire text, so
    // the next line clears it.
    constraint->CheckSpacing = source.substr(0, source.find_first_not_of(" \t\r\n"));
    if (constraint->CheckSpacing.size() == source.size()) constraint->CheckSpacing.clear();
    constraint->Source = NormalizeBody(source);
    NameConstraint(*constraint, Str(q, "RDB$CONSTRAINT_NAME"));
    if (ShowFullLog) LogLine(constraint->GetCreateSQL());
    // Checks are added without a call to AcceptName, unlike the other constraint stages; the
    // conditions in the select are the filter here.
    Objs().AddObject(std::move(constraint));
    DbcProcessMessages(Notifier);
  }
  q.Close();
  q.ClearSQL();
}

}  // namespace updater::engine
