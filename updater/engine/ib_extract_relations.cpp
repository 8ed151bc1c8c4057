// Extraction of domains and of the relations built on them: tables with
// their columns, and views.
#include "updater/comparer/db_structure.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/source_text.h"
#include "updater/comparer/tbl_data.h"
#include "updater/comparer/viw_data.h"
#include "updater/engine/ib_db_extract.h"
#include "updater/engine/ib_extract_rows.h"

namespace updater::engine {

using namespace comparer;
using namespace extract_rows;

namespace {

// Despite its name this ignores case on both sides, so a keyword typed as "check" is found as
// well.
bool StartsWithUpper(const std::string& text, std::string_view prefix) {
  return platform::StartsWithIgnoreCase(text, prefix);
}

}  // namespace

// --- stage 2 ---------------------------------------------------------------
void TIBDBExtract::ExtractDomains() {
  LogLine("Extracting domains...");
  // The names come from subselects, so a domain without a character set still returns a row, with
  // null names. A collation id is unique within its character set alone, which is why both ids are
  // compared. Names starting with RDB$ belong to domains the server creates for columns declared
  // with a plain type; those types are read along with the tables.
  main_->SetSQLText(
      "select F.*, (Select C.Rdb$Character_Set_Name from Rdb$Character_Sets C where "
      "C.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID) RDB$CHARACTER_SET_NAME, (Select C1.Rdb$Collation_Name from "
      "Rdb$Collations C1 where C1.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID and "
      "C1.Rdb$Collation_ID=F.Rdb$Collation_ID) RDB$COLLATION_NAME from RDB$fields F where (F.rdb$system_flag<>1 or "
      "F.rdb$system_flag is null) and (F.rdb$field_name not like 'RDB$%') order by F.rdb$field_name ");
  main_->Open();
  TDBCQuery& q = *main_;
  for (; !q.Eof(); q.Next()) {
    auto domain = std::make_unique<TDmnData>(&Objs());
    const std::string name = Str(q, "RDB$FIELD_NAME");
    domain->SetName(name);
    // The type lives in a field object inside the domain, so this reference has to be used before
    // ObjectDone takes the domain over.
    TFldData& f = domain->TypeField();
    f.SystemName = name;
    f.IBFieldType = static_cast<int>(Int(q, "RDB$FIELD_TYPE"));
    // The mapping depends on the engine's type code, so IBFieldType is filled first.
    f.DataType = f.MapIBFieldType(f.IBFieldType);
    ApplyNumeric(f, static_cast<int>(Int(q, "RDB$FIELD_SCALE")), static_cast<int>(Int(q, "RDB$FIELD_SUB_TYPE")),
                 caps_.HasFieldPrecision, q, "RDB$FIELD_PRECISION");
    f.DefaultValue = CleanDefaultSource(Raw(q, "RDB$DEFAULT_SOURCE"));
    // The two lengths differ for multi-byte character sets: VARCHAR(10) in UTF8 has 40 bytes and
    // 10 characters.
    f.ByteLength = static_cast<int>(Int(q, "RDB$FIELD_LENGTH"));
    f.Length = static_cast<int>(Int(q, "RDB$CHARACTER_LENGTH"));
    f.Source = NormalizeBody(Raw(q, "RDB$COMPUTED_SOURCE"));
    // The catalogue flag marks NOT NULL, so 0 means that nulls are allowed.
    f.Nullable = Int(q, "RDB$NULL_FLAG") == 0;
    f.SubType = static_cast<int>(Int(q, "RDB$FIELD_SUB_TYPE"));
    f.SegmentSize = static_cast<int>(Int(q, "RDB$SEGMENT_LENGTH"));
    f.SetCharsetCollation(static_cast<int>(Int(q, "RDB$CHARACTER_SET_ID")), Str(q, "RDB$CHARACTER_SET_NAME"),
                          Str(q, "RDB$COLLATION_NAME"), static_cast<int>(Int(q, "RDB$COLLATION_ID")));
    domain->Description = Description(q);
    // The check's source holds the comments typed before CHECK (a default's
    // trailing comment, say): they are not the check's.
    std::string check(AfterLeadingComments(Str(q, "RDB$VALIDATION_SOURCE")));
    // Strips the keywords in the order they can occur. "CONSTRAINT CHECK (VALUE > 0)" loses ten
    // letters and the blanks after them, which leaves CHECK at the front for the next test, and
    // "(VALUE > 0)" remains. Without the trim the second test would see a blank first and fail.
    if (StartsWithUpper(check, "CONSTRAINT")) check = Trimmed(check.substr(10));
    if (StartsWithUpper(check, "CHECK")) check = check.substr(5);
    f.CheckSource = NormalizeBody(check);
    const bool accept = AcceptName(name, dboDomain);
    ObjectDone(std::move(domain), accept);
  }
  q.Close();
  q.ClearSQL();
}

// --- stage 3 ---------------------------------------------------------------
void TIBDBExtract::ExtractTables() {
  const bool ibe = Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects;
  // Three levels are open at the same time, the tables, the columns of one table and the bounds of
  // one array column, so each needs its own query.
  auto list = NewQuery();
  auto columns = NewQuery();
  auto dims = NewQuery();
  int count = 0;
  if (OnStage) {
    Lines lines = {" select Count(*) CNT", " from rdb$relations ",
                   " where (rdb$system_flag <> 1 or Rdb$System_Flag is null) ", " and Rdb$View_BLR is null "};
    if (ibe) lines.push_back(" and rdb$relation_name not like 'IBE$%' ");
    list->SetSQL(lines);
    list->Open();
    count = static_cast<int>(Int(*list, "CNT"));
    list->Close();
    list->ClearSQL();
    OnStage(this, 1, "Tables", 0, count);
  }
  LogLine("Extracting tables...");
  Lines lines = {" select rdb$Relation_Name, Rdb$Description, rdb$External_File,"};
  // Optional columns are added by capability here and below. Code that reads them has to test the
  // same flag, as the column is otherwise not in the result.
  if (caps_.HasRelationType) lines.push_back(" rdb$Relation_Type, ");
  lines.insert(lines.end(), {" rdb$System_Flag, rdb$View_BLR", " from rdb$relations ",
                             " where (rdb$system_flag <> 1 or Rdb$System_Flag is null) ", " and Rdb$View_BLR is null "});
  if (ibe) lines.push_back(" and rdb$relation_name not like 'IBE$%' ");
  lines.push_back(" order by rdb$relation_name ");
  list->SetSQL(lines);

  // R is the column as declared in the table and F the domain behind it. The F_ aliases keep apart
  // values that both can hold, such as the default. For the collation, the column's own id wins
  // over the domain's through coalesce.
  Lines c = {"Select R.Rdb$Field_Name, R.rdb$field_position,", "R.Rdb$default_Value,R.Rdb$default_source,",
             " R.Rdb$null_flag, coalesce(R.Rdb$collation_ID, F.Rdb$Collation_ID) Rdb$Collation_ID,",
             "F.Rdb$Character_Set_ID F_Character_Set_ID,",
             "R.Rdb$DESCRIPTION,", "F.Rdb$field_name F_Fld_Name,", "F.Rdb$field_type,",
             "F.Rdb$field_length F_Fld_length,", "F.Rdb$character_length F_chr_length,",
             "F.Rdb$field_sub_type F_Fld_sub_type,", "F.Rdb$Segment_Length F_Segment_Length,",
             "F.Rdb$VALIDATION_Source F_VALIDATION_SOURCE,", "F.Rdb$default_Value F_DEFAULT_VALUE,",
             "F.Rdb$default_Source F_DEFAULT_SOURCE,", "F.Rdb$COMPUTED_Source,"};
  if (caps_.HasFieldPrecision) c.push_back("F.RDB$FIELD_PRECISION,");
  c.insert(c.end(), {"F.Rdb$Field_Scale F_Field_Scale,", "F.Rdb$Dimensions,"});
  if (caps_.HasIdentityGenerator) c.push_back("R.Rdb$GENERATOR_NAME,");
  if (caps_.HasIdentityType) c.push_back("R.Rdb$IDENTITY_TYPE,");
  c.insert(c.end(), {"(Select C1.Rdb$Collation_Name from Rdb$Collations C1",
                     "where C1.Rdb$Collation_ID=coalesce(R.Rdb$Collation_ID, F.Rdb$Collation_ID)",
                     "and C1.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID) Rdb$Collation_Name,",
                     "(Select C2.Rdb$Character_Set_Name from Rdb$Character_Sets C2",
                     "where C2.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID) Rdb$Character_Set_Name",
                     "from rdb$Relation_Fields R, RDB$FIELDS F",
                     "where R.Rdb$Relation_Name = :NAME and F.rdb$field_name=R.Rdb$field_source",
                     "order by R.rdb$field_position, R.rdb$field_name"});
  columns->SetSQL(c);
  columns->Prepare();
  dims->SetSQL({"Select dm.*", "from rdb$field_dimensions dm", "where dm.rdb$field_name = :field_name",
                "order by dm.rdb$dimension"});

  list->Open();
  int number = 0;
  for (; !list->Eof(); list->Next()) {
    auto table = std::make_unique<TTblData>(&Objs());
    const std::string name = Str(*list, "RDB$RELATION_NAME");
    table->SetName(name);
    if (std::string d = Description(*list); !d.empty()) table->Description = d;
    table->ExternalFile = Raw(*list, "RDB$EXTERNAL_FILE");
    // The type may arrive as text or as a number, and both forms are handled: 5 equals the DELETE
    // text and sets OnCommit to 1, 4 equals PRESERVE and sets it to 2. Plain "GLOBAL TEMPORARY"
    // marks the table as temporary and leaves OnCommit as it was.
    if (caps_.HasRelationType) {
      const std::string type = Str(*list, "RDB$RELATION_TYPE");
      if (type == "GLOBAL TEMPORARY") table->Temporary = true;
      if (type == "GLOBAL TEMPORARY DELETE" || type == "5") {
        table->Temporary = true;
        table->OnCommit = 1;
      }
      if (type == "GLOBAL TEMPORARY PRESERVE" || type == "4") {
        table->Temporary = true;
        table->OnCommit = 2;
      }
    }
    BindText(*columns, "NAME", name);
    columns->Open();
    int position = 0;
    for (TDBCQuery& q = *columns; !q.Eof(); q.Next()) {
      auto f = std::make_unique<TFldData>(&Objs());
      f->SetName(Str(q, "RDB$FIELD_NAME"));
      f->SetObjType(dboField);
      const std::string source = Str(q, "F_FLD_NAME");
      f->SystemName = source;
      f->TableName = name;
      // A plain pointer back to the table. It stays valid when the unique_ptr is moved later,
      // because the table object itself does not change its address.
      f->OwnerObject = table.get();
      f->FieldPosition = static_cast<int>(Int(q, "RDB$FIELD_POSITION"));
      // FieldPosition is the catalogue's number and may have gaps; Position counts the rows read.
      // Stored positions 0, 2, 5 give 0, 1, 2.
      f->Position = position++;
      f->IBFieldType = static_cast<int>(Int(q, "RDB$FIELD_TYPE"));
      f->DataType = f->MapIBFieldType(f->IBFieldType);
      f->Description = Description(q);
      // A column without a default of its own takes the domain's for now. For a user domain this
      // copy is removed again further down.
      f->DefaultValue = IsNull(q, "RDB$DEFAULT_VALUE") ? CleanDefaultSource(Raw(q, "F_DEFAULT_SOURCE"))
                                                       : CleanDefaultSource(Raw(q, "RDB$DEFAULT_SOURCE"));
      f->Nullable = Int(q, "RDB$NULL_FLAG") == 0;
      ApplyNumeric(*f, static_cast<int>(Int(q, "F_FIELD_SCALE")), static_cast<int>(Int(q, "F_FLD_SUB_TYPE")),
                   caps_.HasFieldPrecision, q, "RDB$FIELD_PRECISION");
      f->CheckSource = Str(q, "F_VALIDATION_SOURCE");
      f->Source = NormalizeBody(Raw(q, "RDB$COMPUTED_SOURCE"));
      f->SubType = static_cast<int>(Int(q, "F_FLD_SUB_TYPE"));
      f->SegmentSize = static_cast<int>(Int(q, "F_SEGMENT_LENGTH"));
      f->ByteLength = static_cast<int>(Int(q, "F_FLD_LENGTH"));
      const int charLength = static_cast<int>(Int(q, "F_CHR_LENGTH"));
      // Character types fall back to the byte length when the catalogue gives no character length;
      // other types keep the character length as read. This has to happen while DataType still
      // holds the real type, before a named domain replaces it.
      f->Length = IsCharType(f->DataType) ? (charLength != 0 ? charLength : f->ByteLength) : charLength;
      if (f->CheckSource.size() > 5) f->CheckSource = Trimmed(f->CheckSource.substr(5));
      // A source starting with RDB$ was created by the server for a column with a plain type, so
      // the column keeps its own type and check. Any other name is a user domain, and the column
      // then refers to it by name.
      if (!source.starts_with("RDB$")) {
        f->DomainName = source;
        TDbObj* domainObj = FindDomain(&Objs(), source);
        if (domainObj == nullptr) {
          // A missing domain is reported and the extraction goes on; the column still gets
          // DomainName and the domain type.
          DoErrorMessage("Domain: " + source + " not found for: " + name + "(" + f->GetName() + ").");
        } else if (auto* domain = dynamic_cast<TDmnData*>(domainObj)) {
          const std::string own = f->GetDefaultValue();
          // A default equal to the domain's is dropped, so that the column does not repeat what
          // the domain already supplies. With a domain default of 0, a column default of 0 is
          // cleared and a column default of 1 stays.
          if (!own.empty() && own == domain->TypeField().GetDefaultValue()) f->DefaultValue.clear();
        }
        f->DataType = kDtDomain;
        // The check read above is the domain's and is kept there, so it must not appear on the
        // column again.
        f->CheckSource.clear();
      }
      if (!IsNull(q, "F_CHARACTER_SET_ID") && !IsNull(q, "RDB$COLLATION_ID"))
        f->SetCharsetCollation(static_cast<int>(Int(q, "F_CHARACTER_SET_ID")), Str(q, "RDB$CHARACTER_SET_NAME"),
                               Str(q, "RDB$COLLATION_NAME"), static_cast<int>(Int(q, "RDB$COLLATION_ID")));
      if (f->IsComputed() && IsCharType(f->DataType) && !IsNull(q, "F_CHARACTER_SET_ID"))
        f->ComputedCharSet = Str(q, "RDB$CHARACTER_SET_NAME");
      if (!IsNull(q, "RDB$DIMENSIONS")) {
        f->Dimensions.clear();
        // Array bounds are stored under the domain's name, not the column's. The query orders them
        // by dimension, so an array [1:5, 0:3] is kept as (1, 5), (0, 3).
        BindText(*dims, "FIELD_NAME", Raw(q, "F_FLD_NAME"));
        dims->Open();
        for (; !dims->Eof(); dims->Next())
          f->Dimensions.emplace_back(static_cast<int>(Int(*dims, "RDB$LOWER_BOUND")),
                                     static_cast<int>(Int(*dims, "RDB$UPPER_BOUND")));
        dims->Close();
      }
      // The capability flags stand first so that the two columns are not read when the select left
      // them out. Identity is set for type 1 with a generator name present.
      if (caps_.HasIdentityGenerator && caps_.HasIdentityType && Int(q, "RDB$IDENTITY_TYPE") == 1 &&
          !IsNull(q, "RDB$IDENTITY_TYPE") && !IsNull(q, "RDB$GENERATOR_NAME"))
        f->Identity = true;
      table->AddField(std::move(f));
    }
    columns->Close();
    ++number;
    if (OnStage) OnStage(this, 1, name, number, count);
    // The whole table is passed to the filter, after its columns are in. The answer is stored in a
    // separate statement because evaluating it as an argument beside std::move(table) could find
    // the pointer already empty.
    const bool accept = AcceptObject(table.get());
    ObjectDone(std::move(table), accept);
  }
  list->Close();
}

// --- stage 4 ---------------------------------------------------------------
void TIBDBExtract::ExtractViews() {
  LogLine("Extracting views...");
  auto list = NewQuery();
  auto columns = NewQuery();
  auto lookup = NewQuery();
  Lines lines = {"select R.Rdb$Relation_Name, R.Rdb$View_Source, R.Rdb$Description, R.Rdb$Relation_ID ",
                 "from Rdb$Relations R ",
                 "where (R.Rdb$System_Flag <> 1 or R.Rdb$System_Flag is Null) ",
                 "and not R.Rdb$View_BLR is null and R.Rdb$Flags = 1 "};
  if (Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects)
    lines.push_back(" and R.Rdb$relation_name not like 'IBE$%' ");
  lines.push_back("Order by R.Rdb$Relation_Name ");
  list->SetSQL(lines);
  columns->SetSQL({"Select R.Rdb$Field_Name, R.Rdb$Field_Position, R.Rdb$Field_Source, R.Rdb$Description",
                   "from Rdb$Relation_Fields R", "where R.Rdb$Relation_Name = :NAME",
                   "order by R.Rdb$Field_Position, R.Rdb$Field_Name"});
  // Given the name of a server-made domain, finds relation columns built on it, which leads from a
  // view column back to its table.
  lookup->SetSQL({"Select Rdb$Relation_Name, Rdb$Field_Name", "from Rdb$Relation_Fields",
                  "where Rdb$Field_Source = :FIELD_SOURCE"});
  list->Open();
  for (; !list->Eof(); list->Next()) {
    auto view = std::make_unique<TViwData>(&Objs());
    const std::string name = Str(*list, "RDB$RELATION_NAME");
    view->SetName(name);
    view->Description = Description(*list);
    // The relation id is kept as the view's place in the creation order, since the list itself is
    // sorted by name.
    view->CreationOrder = static_cast<int>(Int(*list, "RDB$RELATION_ID"));
    std::string source = NormalizeBody(Raw(*list, "RDB$VIEW_SOURCE"));
    // A source ending in the ten characters "WITH CHECK" gets the missing last word, so "where A >
    // 0 with check" ends as "where A > 0 WITH CHECK OPTION". The size test protects the
    // subtraction from wrapping around on short text.
    if (source.size() >= 10 && platform::ToUpper(source.substr(source.size() - 10)) == "WITH CHECK")
      source = source.substr(0, source.size() - 10) + "WITH CHECK OPTION";
    view->Source = source;
    if (ShowFullLog) LogLine("---" + name);
    BindText(*columns, "NAME", name);
    columns->Open();
    for (; !columns->Eof(); columns->Next()) {
      TFldData& f = view->AddColumn(Str(*columns, "RDB$FIELD_NAME"));
      f.TableName = name;
      f.OwnerObject = view.get();
      f.Description = Description(*columns);
      const std::string fieldSource = Str(*columns, "RDB$FIELD_SOURCE");
      // View columns are linked by their source. A server-made one is traced to a table through
      // the lookup; any other is taken as a domain name and linked to that domain if it is found.
      // Both ways search the object list, so domains and tables have to be extracted first.
      if (fieldSource.find("RDB$") != std::string::npos) {
        BindText(*lookup, "FIELD_SOURCE", fieldSource);
        lookup->Open();
        if (!lookup->Eof()) {
          const std::string relation = Str(*lookup, "RDB$RELATION_NAME");
          const std::string column = Str(*lookup, "RDB$FIELD_NAME");
          if (TDbObj* table = FindTable(&Objs(), relation)) {
            auto* t = dynamic_cast<TTblData*>(table);
            // An empty column name links the view to the table as a whole, which is used when the
            // table does not have the column.
            TDbObj::AddDependency(&Objs(), view.get(), table, t != nullptr && t->FindField(column) ? column : "");
          }
        }
        lookup->Close();
      } else if (TDbObj* domain = FindDomain(&Objs(), fieldSource)) {
        TDbObj::AddDependency(&Objs(), view.get(), domain);
      }
    }
    columns->Close();
    // The dependencies above are recorded before the filter is asked, while the view is still held
    // here; an accepted view then moves into the object list.
    const bool accept = AcceptName(name, dboView);
    if (accept) Objs().AddObject(std::move(view));
    DbcProcessMessages(Notifier);
  }
  list->Close();
}

}  // namespace updater::engine
