#include "updater/engine/ib_db_extract.h"

#include <chrono>
#include <exception>
#include <set>
#include <vector>

#include "platform/core/ascii_text.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/exc_data.h"
#include "updater/comparer/gnr_data.h"
#include "updater/comparer/idx_data.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/rol_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/udf_data.h"
#include "updater/comparer/viw_data.h"
#include "updater/engine/ib_ex_parser.h"

namespace updater::engine {

using namespace comparer;

namespace {

using Lines = std::vector<std::string>;

std::string Trimmed(std::string_view text) { return std::string(platform::TrimControls(text)); }

// Field access on the current row; a missing column raises, as the stages
// expect (a query error ends the extraction).
bool IsNull(TDBCQuery& q, const std::string& name) { return q.FieldByName(name).IsNull(); }
std::string Raw(TDBCQuery& q, const std::string& name) {
  const auto& value = q.FieldByName(name).Value;
  if (value.IsNull()) return {};
  if (value.GetKind() == platform::db::Value::Kind::kText) return value.AsText();
  if (value.GetKind() == platform::db::Value::Kind::kBinary) return value.AsBinary().bytes;
  if (value.GetKind() == platform::db::Value::Kind::kInteger) return std::to_string(value.AsInteger());
  return q.FieldByName(name).AsString();
}
std::string Str(TDBCQuery& q, const std::string& name) { return Trimmed(Raw(q, name)); }
int64_t Int(TDBCQuery& q, const std::string& name) {
  const auto& value = q.FieldByName(name).Value;
  if (value.IsNull()) return 0;
  switch (value.GetKind()) {
    case platform::db::Value::Kind::kInteger: return value.AsInteger();
    case platform::db::Value::Kind::kDouble: return static_cast<int64_t>(value.AsDouble());
    default: {
      try {
        return std::stoll(Trimmed(q.FieldByName(name).AsString()));
      } catch (const std::exception&) {
        return 0;
      }
    }
  }
}

void BindText(TDBCQuery& q, const std::string& param, const std::string& value) {
  q.ParamByName(param).Value = platform::db::Value(value);
}

bool StartsWithUpper(const std::string& text, std::string_view prefix) {
  return platform::StartsWithIgnoreCase(text, prefix);
}

// Maximum decimal digits of the raw types that carry NUMERIC and DECIMAL.
int MaxDigits(int ibType) {
  switch (ibType) {
    case 7: return 4;
    case 8: return 9;
    case 16: return 18;
    case 27: return 15;
    default: return -1;
  }
}

bool IsCharType(uint8_t type) { return type == kDtChar || type == kDtVarChar || type == kDtCString; }

TDbObject PrivilegeObjectKind(int64_t code) {
  static const TDbObject kinds[] = {dboTable,     dboView,  dboTrigger,   dboComputed,  dboValidation, dboProcedure,
                                    dboExprIndex, dboException, dboUser, dboField, dboIndex,     dboCount,
                                    dboUserGroup, dboRole,  dboGenerator, dboFunction};
  if (code < 0 || code >= static_cast<int64_t>(std::size(kinds))) return dboUnknown;
  return kinds[code];
}

int PrivilegeMember(char letter) {
  switch (letter) {
    case 'I': return gpInsert;
    case 'U': return gpUpdate;
    case 'D': return gpDelete;
    case 'S': return gpSelect;
    case 'X': return gpExecute;
    case 'R': return gpReferences;
    default: return -1;
  }
}

uint8_t RuleCode(const std::string& rule) {
  if (rule == "CASCADE") return 2;
  if (rule == "SET DEFAULT") return 3;
  if (rule == "SET NULL") return 4;
  return 0;
}

// Firebird 3 declares keys on its own system relations: never the database's.
const char* const kUserRelationOnly =
    " and not exists (select 1 from rdb$relations SR where SR.rdb$relation_name = C.rdb$relation_name"
    " and SR.rdb$system_flag = 1) ";

// A server-named constraint keeps no name of its own.
void NameConstraint(TCtrData& constraint, const std::string& name) {
  if (name.starts_with("INTEG_")) {
    constraint.SetName("");
    constraint.SystemName = name;
  } else {
    constraint.SetName(name);
  }
}

}  // namespace

std::string CleanDefaultSource(const std::string& source) {
  std::string out;
  out.reserve(source.size());
  for (size_t i = 0; i < source.size();) {
    const char c = source[i];
    if (c == '\'' || c == '"') {  // quoted text, doubled quotes inside, copied as it stands
      size_t j = i + 1;
      while (j < source.size()) {
        if (source[j] == c) {
          if (j + 1 < source.size() && source[j + 1] == c) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      if (j > source.size()) j = source.size();
      out.append(source, i, j - i);
      i = j;
      continue;
    }
    if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
      size_t end = source.find("*/", i + 2);
      if (end == std::string::npos) break;
      i = end + 2;
      continue;
    }
    out += c;
    ++i;
  }
  std::string text = Trimmed(out);
  if (platform::StartsWithIgnoreCase(text, "DEFAULT ")) {
    text.erase(0, 8);
  } else if (!text.empty() && text[0] == '=') {
    text.erase(0, 1);
  }
  return Trimmed(text);
}

std::string NormalizeBody(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return Trimmed(out);
}

TIBDBExtract::TIBDBExtract(std::string name) : TCustomExtract(std::move(name)) {
  DatabaseType = dbInterBase;
  StageCount = kStageTotal;
  StagePosition = 0;
}

TIBDBExtract::~TIBDBExtract() { SetDBCConnection(nullptr); }

void TIBDBExtract::SetDBCConnection(TDBCCustomConnection* connection) {
  if (connection_ == connection) return;
  if (connection_ != nullptr) RemoveFreeNotification(connection_);
  connection_ = connection;
  FreeNotification(connection);
}

void TIBDBExtract::Notification(platform::Component* gone) {
  TCustomExtract::Notification(gone);
  if (gone == connection_) connection_ = nullptr;
}

TCustomObjs& TIBDBExtract::Objs() { return *DBStructure()->Objs(); }

std::unique_ptr<TDBCQuery> TIBDBExtract::NewQuery() {
  auto q = connection_->NewQuery();
  if (!q) throw std::runtime_error("TIBDBExtract: the connection gives no query.");
  return q;
}

void TIBDBExtract::LogLine(const std::string& text) {
  if (OnLogNextLine) OnLogNextLine(this, text);
}

void TIBDBExtract::ObjectDone(std::unique_ptr<TDbObj> obj, bool accept) {
  if (ShowFullLog) LogLine("---" + obj->GetName());
  if (accept) Objs().AddObject(std::move(obj));
  DbcProcessMessages(Notifier);
}

bool TIBDBExtract::ExtractDatabase() {
  GetMessages().Clear();
  StagePosition = 0;
  StageCount = kStageTotal;
  DoProgressUpdate(0, kStageTotal);
  DoStage(0, "Starting", 0, kStageTotal);
  if (connection_ == nullptr) {
    DoErrorMessage("TIBDBExtract.ExtractDatabase(): Connection property not assigned.");
    return false;
  }
  if (connection_->ConnectionType() == cnAbstract) {
    DoErrorMessage("TIBDBExtract.ExtractDatabase(): ConnectionType in Connection not specified.");
    return false;
  }
  if (DBStructure() == nullptr || DBStructure()->Objs() == nullptr) {
    DoErrorMessage("TIBDBExtract.ExtractDatabase(): DBStructure not assigned.");
    return false;
  }
  DBStructure()->Clear();
  DBStructure()->SetDatabaseType(DatabaseType);
  Objs().ConnectionOptions = connection_->ConnectionOptions;
  bool ok = true;
  for (double& s : stageSeconds_) s = 0;
  try {
    const auto started = std::chrono::steady_clock::now();
    main_ = NewQuery();
    DbcProcessMessages(Notifier);
    connection_->SetConnected(false);
    connection_->IBServerOptions().Assign(Objs().IBServerOptions());
    connection_->SetConnected(true);
    if (!connection_->GetConnected()) throw std::runtime_error("Connection failed: " + connection_->ConnectionOptions.DatabaseName);
    main_ = NewQuery();  // bound to the attachment just made
    Objs().ConnectionOptions = connection_->ConnectionOptions;
    Objs().IBServerOptions().DatabaseOptions() = connection_->IBServerOptions().DatabaseOptions();
    Objs().IBServerOptions().SetDBCharSet(connection_->IBServerOptions().DBCharSet());
    Objs().IBServerOptions().SetSQLDialect(connection_->IBServerOptions().SQLDialect());
    DbcProcessMessages(Notifier);
    Probe();
    stageSeconds_[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RunStages();
    StagePosition = kStageTotal;
    DoProgressUpdate(kStageTotal, kStageTotal);
  } catch (const std::exception& e) {
    DoErrorMessage(e.what());
    ok = false;
  }
  main_.reset();
  connection_->SetConnected(false);
  Objs().Extracted = ok;
  return ok;
}

void TIBDBExtract::Probe() {
  caps_ = {};
  struct Member {
    int number;
    const char* relation;
    const char* field;
  };
  static const Member kMembers[] = {
      {2, "RDB$FIELDS", "RDB$FIELD_PRECISION"},
      {6, "RDB$RELATIONS", "RDB$RELATION_TYPE"},
      {7, "RDB$GENERATORS", "RDB$DESCRIPTION"},
      {8, "RDB$ROLES", "RDB$DESCRIPTION"},
      {9, "RDB$ROLES", "RDB$SYSTEM_FLAG"},
      {10, "RDB$ROLES", nullptr},
      {11, "RDB$REF_CONSTRAINTS", "RDB$UPDATE_RULE"},
      {12, "RDB$REF_CONSTRAINTS", "RDB$DELETE_RULE"},
      {14, "RDB$PROCEDURE_PARAMETERS", "RDB$PARAMETER_MECHANISM"},
      {15, "RDB$PROCEDURE_PARAMETERS", "RDB$DEFAULT_SOURCE"},
      {16, "RDB$PROCEDURE_PARAMETERS", "RDB$COLLATION_ID"},
      {13, "RDB$FUNCTION_ARGUMENTS", "RDB$FIELD_PRECISION"},
      {17, "RDB$RELATION_FIELDS", "RDB$GENERATOR_NAME"},
      {18, "RDB$RELATION_FIELDS", "RDB$IDENTITY_TYPE"},
      {19, "RDB$PROCEDURE_PARAMETERS", "RDB$RELATION_NAME"},
      {20, "RDB$GENERATORS", "RDB$GENERATOR_INCREMENT"},
      {21, "RDB$PROCEDURE_PARAMETERS", "RDB$NULL_FLAG"},
      {22, "RDB$FUNCTIONS", "RDB$LEGACY_FLAG"},
      {23, "RDB$PROCEDURES", "RDB$PACKAGE_NAME"},
  };
  std::string sql =
      " select cast(1 as integer) Typ, cast(d.rdb$character_set_name as varchar(64)) Val1, "
      "cast(c.rdb$default_collate_name as varchar(64)) Val2  from rdb$database d left join rdb$character_sets c "
      "ON (d.rdb$character_set_name = c.rdb$character_set_name)";
  for (const auto& m : kMembers) {
    sql += " union ";
    if (m.field == nullptr) {
      sql += "select cast(" + std::to_string(m.number) +
             " as integer), cast(rdb$relation_name as varchar(64)), cast(' ' as varchar(64))  from rdb$relations "
             "where (rdb$relation_name = '" + m.relation + "')";
    } else {
      sql += "select cast(" + std::to_string(m.number) +
             " as integer),  cast(rdb$relation_name as varchar(64)), cast(rdb$field_name as varchar(64)) from "
             "rdb$relation_fields where (rdb$relation_name = '" + m.relation + "') and (rdb$field_name = '" +
             m.field + "')";
    }
  }
  main_->SetSQLText(sql);
  main_->Open();
  for (; !main_->Eof(); main_->Next()) {
    switch (Int(*main_, "TYP")) {
      case 1: Objs().IBServerOptions().SetDBCharSet(Str(*main_, "VAL1")); break;
      case 2: caps_.HasFieldPrecision = true; break;
      case 6: caps_.HasRelationType = true; break;
      case 7: caps_.HasGeneratorDescription = true; break;
      case 8: caps_.HasRoleDescription = true; break;
      case 9: caps_.HasRoleSystemFlag = true; break;
      case 10: caps_.HasRoles = true; break;
      case 11: caps_.HasUpdateRule = true; break;
      case 12: caps_.HasDeleteRule = true; break;
      case 13: caps_.HasArgumentPrecision = true; break;
      case 14: caps_.HasParamMechanism = true; break;
      case 15: caps_.HasParamDefault = true; break;
      case 16: caps_.HasParamCollation = true; break;
      case 17: caps_.HasIdentityGenerator = true; break;
      case 18: caps_.HasIdentityType = true; break;
      case 19: caps_.HasParamRelation = true; break;
      case 20: caps_.HasGeneratorIncrement = true; break;
      case 21: caps_.HasParamNullFlag = true; break;
      case 22: caps_.HasLegacyFlag = true; break;
      case 23: caps_.HasPackages = true; break;
      default: break;
    }
  }
  main_->Close();
  main_->ClearSQL();
}

void TIBDBExtract::RunStages() {
  DbcProcessMessages(Notifier);
  struct Stage {
    const char* caption;
    int kind;  // a TCmpObjType; -1: the stage always runs
    void (TIBDBExtract::*run)();
  };
  static const Stage kStages[] = {
      {"Functions", coFunction, &TIBDBExtract::ExtractFunctions},
      {"Domains", coDomain, &TIBDBExtract::ExtractDomains},
      {"Tables", coTable, &TIBDBExtract::ExtractTables},
      {"Views", coView, &TIBDBExtract::ExtractViews},
      {"Generators", coGenerator, &TIBDBExtract::ExtractGenerators},
      {"Procedures", coProcedure, &TIBDBExtract::ExtractProcedures},
      {"Triggers", coTrigger, &TIBDBExtract::ExtractTriggers},
      {"Indexes", coIndex, &TIBDBExtract::ExtractIndices},
      {"Exceptions", coException, &TIBDBExtract::ExtractExceptions},
      {"Unique's", coUnique, &TIBDBExtract::ExtractUniques},
      {"Primary keys", coPrimaryKey, &TIBDBExtract::ExtractPrimaryKeys},
      {"Foreign keys", coForeignKey, &TIBDBExtract::ExtractForeignKeys},
      {"Checks", coCheck, &TIBDBExtract::ExtractChecks},
      {"Roles", coRole, &TIBDBExtract::ExtractRoles},
      {"Grants", coGrant, &TIBDBExtract::ExtractGrants},
      {"Parsing bodies", -1, &TIBDBExtract::ParseBodies},
  };
  for (const auto& stage : kStages) {
    DoStage(0, stage.caption, StagePosition, kStageTotal);
    const auto started = std::chrono::steady_clock::now();
    if (stage.kind < 0 || GetExtractObjects().Contains(static_cast<TCmpObjType>(stage.kind))) (this->*stage.run)();
    ++StagePosition;
    stageSeconds_[static_cast<size_t>(StagePosition)] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    DoProgressUpdate(StagePosition, kStageTotal);
  }
  DoStage(0, "Finished", StagePosition, kStageTotal);
}

// The stored type of a procedure's or function's parameter, as both kinds of
// routine keep it in the system tables.
void TIBDBExtract::ReadParamType(comparer::TFldData& f, Query& q, const std::string& owner,
                                 comparer::TDbObj* ownerObject) {
  f.TableName = owner;
  f.OwnerObject = ownerObject;
  f.SetObjType(dboParam);
  f.Description = Raw(q, "RDB$DESCRIPTION");
  f.IBFieldType = static_cast<int>(Int(q, "F_FLD_TYPE"));
  f.DataType = f.MapIBFieldType(f.IBFieldType);
  f.ByteLength = static_cast<int>(Int(q, "F_FLD_LENGTH"));
  f.Length = static_cast<int>(Int(q, "F_CHR_LENGTH"));
  f.SubType = static_cast<int>(Int(q, "F_FLD_SUB_TYPE"));
  f.SegmentSize = static_cast<int>(Int(q, "F_SEGMENT_LENGTH"));
}

void TIBDBExtract::ApplyNumeric(TFldData& column, int scale, int subType, bool hasPrecision, TDBCQuery& q,
                                const std::string& precisionField) {
  const int ibType = column.IBFieldType;
  const bool carries = ibType == 7 || ibType == 8 || ibType == 27 ||
                       (ibType == 16 && Objs().IBServerOptions().SupportsInt64());
  if (hasPrecision) {
    int precision = static_cast<int>(Int(q, precisionField));
    column.Precision = precision;
    if (carries && precision > 0) {
      precision = std::min(precision, MaxDigits(ibType));
      column.StorageType = column.DataType;
      if (subType == 1 || subType == 2) {
        column.DataType = subType == 1 ? kDtNumeric : kDtDecimal;
        column.Precision = precision;
        column.Scale = -scale;
        return;
      }
    }
  } else {
    column.Precision = 0;
  }
  if (scale < 0) {
    if (MaxDigits(ibType) > 0) column.Precision = MaxDigits(ibType);
    column.Scale = -scale;
    if (subType == 0) {
      column.StorageType = column.DataType;
      column.DataType = kDtNumeric;
    }
  }
}

void TIBDBExtract::ApplyBackingIndex(TCtrData& constraint, const std::string& indexName, int indexType) {
  if (indexName.empty() || indexName.starts_with("RDB$")) return;
  if (indexName != constraint.GetName() || indexType != 0) constraint.IndexName = indexName;
  if (!constraint.IndexName.empty() && indexType != 0) constraint.IndexDescending = true;
}

// --- stage 1 ---------------------------------------------------------------
void TIBDBExtract::ExtractFunctions() {
  LogLine("Extracting functions...");
  // PSQL functions of Firebird 3 live in the same relation: only the legacy
  // (external) ones are external functions, and packaged ones are skipped.
  std::string sql = "select * from rdb$Functions where (rdb$system_flag<>1 or rdb$system_flag is null) ";
  if (caps_.HasLegacyFlag) sql += "and rdb$legacy_flag = 1 and rdb$package_name is null ";
  sql += "order by Rdb$Function_Name ";
  main_->SetSQLText(sql);
  auto args = NewQuery();
  Lines lines = {"Select A.Rdb$Field_Type, A.Rdb$Field_Length, A.Rdb$Field_Scale,",
                 "A.Rdb$Field_Sub_Type, A.Rdb$Character_Set_ID, A.Rdb$Mechanism,", "A.Rdb$Argument_Position,"};
  if (caps_.HasArgumentPrecision) lines.push_back("A.Rdb$Field_Precision,");
  lines.insert(lines.end(), {"(Select C.RDB$Character_Set_Name from Rdb$Character_Sets C",
                             "where C.Rdb$Character_Set_ID=A.Rdb$Character_Set_ID) RDB$Character_Set_Name,",
                             "(Select C.RDB$Bytes_Per_Character from Rdb$Character_Sets C",
                             "where C.Rdb$Character_Set_ID=A.Rdb$Character_Set_ID) RDB$Bytes_Per_Character",
                             "from Rdb$Function_Arguments A", "where A.Rdb$Function_Name = :FUNCTION_NAME"});
  if (caps_.HasLegacyFlag) lines.push_back("and A.Rdb$Package_Name is null");
  lines.push_back("Order by A.Rdb$Argument_Position");
  args->SetSQL(lines);
  main_->Open();
  for (; !main_->Eof(); main_->Next()) {
    auto udf = std::make_unique<TUdfData>(&Objs());
    const std::string name = Str(*main_, "RDB$FUNCTION_NAME");
    udf->SetName(name);
    udf->EntryPoint = Str(*main_, "RDB$ENTRYPOINT");
    udf->ModuleName = Str(*main_, "RDB$MODULE_NAME");
    udf->Description = Raw(*main_, "RDB$DESCRIPTION");
    const int64_t returnArg = Int(*main_, "RDB$RETURN_ARGUMENT");
    BindText(*args, "FUNCTION_NAME", name);
    args->Open();
    for (; !args->Eof(); args->Next()) {
      const int64_t position = Int(*args, "RDB$ARGUMENT_POSITION");
      auto fill = [&](TFldData& f) {
        f.IBFieldType = static_cast<int>(Int(*args, "RDB$FIELD_TYPE"));
        f.DataType = f.MapIBFieldType(f.IBFieldType);
        ApplyNumeric(f, static_cast<int>(Int(*args, "RDB$FIELD_SCALE")), static_cast<int>(Int(*args, "RDB$FIELD_SUB_TYPE")),
                     caps_.HasArgumentPrecision, *args, "RDB$FIELD_PRECISION");
        f.ByteLength = static_cast<int>(Int(*args, "RDB$FIELD_LENGTH"));
        f.Length = f.ByteLength;
        if (IsCharType(f.DataType)) {
          int64_t perChar = Int(*args, "RDB$BYTES_PER_CHARACTER");
          if (perChar < 1) perChar = 1;
          f.Length = static_cast<int>(f.ByteLength / perChar);
        }
        f.SubType = static_cast<int>(Int(*args, "RDB$FIELD_SUB_TYPE"));
        f.SetCharsetCollation(static_cast<int>(Int(*args, "RDB$CHARACTER_SET_ID")), Str(*args, "RDB$CHARACTER_SET_NAME"),
                              {}, 0);
        f.OwnerObject = udf.get();
        f.TableName = name;
      };
      const int64_t mechanism = Int(*args, "RDB$MECHANISM");
      if (position == returnArg) {
        TFldData& result = udf->ReturnValue();
        fill(result);
        if (mechanism == -1) udf->FreeIt = true;
        if (mechanism == 0) result.ByValue = true;
        if (mechanism == 2) result.ByDescriptor = true;
        if (returnArg != 0) result.ParamNumber = static_cast<int>(returnArg);
      }
      if (position != 0) {
        TFldData& argument = udf->AddArgument();
        fill(argument);
        if (mechanism == 2) argument.ByDescriptor = true;
      }
    }
    args->Close();
    const bool accept = AcceptName(name, dboFunction);
    ObjectDone(std::move(udf), accept);
  }
  main_->Close();
  main_->ClearSQL();
}

// --- stage 2 ---------------------------------------------------------------
void TIBDBExtract::ExtractDomains() {
  LogLine("Extracting domains...");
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
    TFldData& f = domain->Column();
    f.SystemName = name;
    f.IBFieldType = static_cast<int>(Int(q, "RDB$FIELD_TYPE"));
    f.DataType = f.MapIBFieldType(f.IBFieldType);
    ApplyNumeric(f, static_cast<int>(Int(q, "RDB$FIELD_SCALE")), static_cast<int>(Int(q, "RDB$FIELD_SUB_TYPE")),
                 caps_.HasFieldPrecision, q, "RDB$FIELD_PRECISION");
    f.DefaultValue = CleanDefaultSource(Raw(q, "RDB$DEFAULT_SOURCE"));
    f.ByteLength = static_cast<int>(Int(q, "RDB$FIELD_LENGTH"));
    f.Length = static_cast<int>(Int(q, "RDB$CHARACTER_LENGTH"));
    f.Source = Str(q, "RDB$COMPUTED_SOURCE");
    f.Nullable = Int(q, "RDB$NULL_FLAG") == 0;
    f.SubType = static_cast<int>(Int(q, "RDB$FIELD_SUB_TYPE"));
    f.SegmentSize = static_cast<int>(Int(q, "RDB$SEGMENT_LENGTH"));
    f.SetCharsetCollation(static_cast<int>(Int(q, "RDB$CHARACTER_SET_ID")), Str(q, "RDB$CHARACTER_SET_NAME"),
                          Str(q, "RDB$COLLATION_NAME"), static_cast<int>(Int(q, "RDB$COLLATION_ID")));
    domain->Description = Raw(q, "RDB$DESCRIPTION");
    std::string check = Str(q, "RDB$VALIDATION_SOURCE");
    if (StartsWithUpper(check, "CONSTRAINT")) check = Trimmed(check.substr(10));
    if (StartsWithUpper(check, "CHECK")) check = check.substr(5);
    f.CheckSource = Trimmed(check);
    const bool accept = AcceptName(name, dboDomain);
    ObjectDone(std::move(domain), accept);
  }
  q.Close();
  q.ClearSQL();
}

// --- stage 3 ---------------------------------------------------------------
void TIBDBExtract::ExtractTables() {
  const bool ibe = Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects;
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
  if (caps_.HasRelationType) lines.push_back(" rdb$Relation_Type, ");
  lines.insert(lines.end(), {" rdb$System_Flag, rdb$View_BLR", " from rdb$relations ",
                             " where (rdb$system_flag <> 1 or Rdb$System_Flag is null) ", " and Rdb$View_BLR is null "});
  if (ibe) lines.push_back(" and rdb$relation_name not like 'IBE$%' ");
  lines.push_back(" order by rdb$relation_name ");
  list->SetSQL(lines);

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
    if (std::string d = Raw(*list, "RDB$DESCRIPTION"); !d.empty()) table->Description = d;
    table->ExternalFile = Raw(*list, "RDB$EXTERNAL_FILE");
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
      f->OwnerObject = table.get();
      f->FieldPosition = static_cast<int>(Int(q, "RDB$FIELD_POSITION"));
      f->Position = position++;
      f->IBFieldType = static_cast<int>(Int(q, "RDB$FIELD_TYPE"));
      f->DataType = f->MapIBFieldType(f->IBFieldType);
      f->Description = Raw(q, "RDB$DESCRIPTION");
      f->DefaultValue = IsNull(q, "RDB$DEFAULT_VALUE") ? CleanDefaultSource(Raw(q, "F_DEFAULT_SOURCE"))
                                                       : CleanDefaultSource(Raw(q, "RDB$DEFAULT_SOURCE"));
      f->Nullable = Int(q, "RDB$NULL_FLAG") == 0;
      ApplyNumeric(*f, static_cast<int>(Int(q, "F_FIELD_SCALE")), static_cast<int>(Int(q, "F_FLD_SUB_TYPE")),
                   caps_.HasFieldPrecision, q, "RDB$FIELD_PRECISION");
      f->CheckSource = Str(q, "F_VALIDATION_SOURCE");
      f->Source = Str(q, "RDB$COMPUTED_SOURCE");
      f->SubType = static_cast<int>(Int(q, "F_FLD_SUB_TYPE"));
      f->SegmentSize = static_cast<int>(Int(q, "F_SEGMENT_LENGTH"));
      f->ByteLength = static_cast<int>(Int(q, "F_FLD_LENGTH"));
      const int charLength = static_cast<int>(Int(q, "F_CHR_LENGTH"));
      f->Length = IsCharType(f->DataType) ? (charLength != 0 ? charLength : f->ByteLength) : charLength;
      if (f->CheckSource.size() > 5) f->CheckSource = Trimmed(f->CheckSource.substr(5));
      if (!source.starts_with("RDB$")) {
        f->DomainName = source;
        TDbObj* domainObj = FindDomain(&Objs(), source);
        if (domainObj == nullptr) {
          DoErrorMessage("Domain: " + source + " not found for: " + name + "(" + f->GetName() + ").");
        } else if (auto* domain = dynamic_cast<TDmnData*>(domainObj)) {
          const std::string own = f->GetDefaultValue();
          if (!own.empty() && own == domain->Column().GetDefaultValue()) f->DefaultValue.clear();
        }
        f->DataType = kDtDomain;
        f->CheckSource.clear();
      }
      if (!IsNull(q, "F_CHARACTER_SET_ID") && !IsNull(q, "RDB$COLLATION_ID"))
        f->SetCharsetCollation(static_cast<int>(Int(q, "F_CHARACTER_SET_ID")), Str(q, "RDB$CHARACTER_SET_NAME"),
                               Str(q, "RDB$COLLATION_NAME"), static_cast<int>(Int(q, "RDB$COLLATION_ID")));
      if (!IsNull(q, "RDB$DIMENSIONS")) {
        f->Dimensions.clear();
        BindText(*dims, "FIELD_NAME", Raw(q, "F_FLD_NAME"));
        dims->Open();
        for (; !dims->Eof(); dims->Next())
          f->Dimensions.emplace_back(static_cast<int>(Int(*dims, "RDB$LOWER_BOUND")),
                                     static_cast<int>(Int(*dims, "RDB$UPPER_BOUND")));
        dims->Close();
      }
      if (caps_.HasIdentityGenerator && caps_.HasIdentityType && Int(q, "RDB$IDENTITY_TYPE") == 1 &&
          !IsNull(q, "RDB$IDENTITY_TYPE") && !IsNull(q, "RDB$GENERATOR_NAME"))
        f->Identity = true;
      table->AddField(std::move(f));
    }
    columns->Close();
    ++number;
    if (OnStage) OnStage(this, 1, name, number, count);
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
  lookup->SetSQL({"Select Rdb$Relation_Name, Rdb$Field_Name", "from Rdb$Relation_Fields",
                  "where Rdb$Field_Source = :FIELD_SOURCE"});
  list->Open();
  for (; !list->Eof(); list->Next()) {
    auto view = std::make_unique<TViwData>(&Objs());
    const std::string name = Str(*list, "RDB$RELATION_NAME");
    view->SetName(name);
    view->Description = Raw(*list, "RDB$DESCRIPTION");
    view->CreationOrder = static_cast<int>(Int(*list, "RDB$RELATION_ID"));
    std::string source = NormalizeBody(Raw(*list, "RDB$VIEW_SOURCE"));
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
      f.Description = Raw(*columns, "RDB$DESCRIPTION");
      const std::string fieldSource = Str(*columns, "RDB$FIELD_SOURCE");
      if (fieldSource.find("RDB$") != std::string::npos) {
        BindText(*lookup, "FIELD_SOURCE", fieldSource);
        lookup->Open();
        if (!lookup->Eof()) {
          const std::string relation = Str(*lookup, "RDB$RELATION_NAME");
          const std::string column = Str(*lookup, "RDB$FIELD_NAME");
          if (TDbObj* table = FindTable(&Objs(), relation)) {
            auto* t = dynamic_cast<TTblData*>(table);
            TDbObj::AddDependency(&Objs(), view.get(), table, t != nullptr && t->FindField(column) ? column : "");
          }
        }
        lookup->Close();
      } else if (TDbObj* domain = FindDomain(&Objs(), fieldSource)) {
        TDbObj::AddDependency(&Objs(), view.get(), domain);
      }
    }
    columns->Close();
    const bool accept = AcceptName(name, dboView);
    if (accept) Objs().AddObject(std::move(view));
    DbcProcessMessages(Notifier);
  }
  list->Close();
}

// --- stage 5 ---------------------------------------------------------------
void TIBDBExtract::ExtractGenerators() {
  const bool ibe = Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects;
  TDBCQuery& q = *main_;
  int count = 0;
  if (OnStage) {
    Lines lines = {"select Count(*) CNT", "from rdb$generators", "where (Rdb$System_Flag = 0 or Rdb$System_Flag is Null) "};
    if (ibe) lines.push_back(" and rdb$generator_name not like 'IBE$%' ");
    q.SetSQL(lines);
    q.Open();
    count = static_cast<int>(Int(q, "CNT"));
    q.Close();
    OnStage(this, 1, "Generators", 0, count);
  }
  LogLine("Extracting generators...");
  Lines lines = {"select * from rdb$generators ", "where (Rdb$System_Flag = 0 or Rdb$System_Flag is Null) "};
  if (ibe) lines.push_back(" and rdb$generator_name not like 'IBE$%' ");
  lines.push_back("order by rdb$generator_name ");
  q.SetSQL(lines);
  q.Open();
  int number = 0;
  for (; !q.Eof(); q.Next()) {
    auto generator = std::make_unique<TGnrData>(&Objs());
    const std::string name = Str(q, "RDB$GENERATOR_NAME");
    generator->SetName(name);
    if (caps_.HasGeneratorDescription) generator->Description = Raw(q, "RDB$DESCRIPTION");
    if (caps_.HasGeneratorIncrement && !IsNull(q, "RDB$GENERATOR_INCREMENT") && Int(q, "RDB$GENERATOR_INCREMENT") != 1)
      generator->IncrementBy = std::to_string(Int(q, "RDB$GENERATOR_INCREMENT"));
    ++number;
    if (OnStage) OnStage(this, 1, name, number, count);
    const bool accept = AcceptName(name, dboGenerator);
    ObjectDone(std::move(generator), accept);
  }
  q.Close();
  q.ClearSQL();
}

// --- stage 6 ---------------------------------------------------------------
void TIBDBExtract::ExtractProcedures() {
  LogLine("Extracting procedures...");
  auto list = NewQuery();
  auto params = NewQuery();
  Lines lines = {" Select rdb$Procedure_Name, rdb$System_Flag, rdb$Description, ",
                 " rdb$Procedure_Source, rdb$Procedure_BLR ", " from rdb$procedures ",
                 " where (Rdb$System_Flag <> 1 or Rdb$System_Flag is Null) "};
  // Packaged procedures belong to their package, never to the procedure list.
  if (caps_.HasPackages) lines.push_back(" and rdb$package_name is null ");
  if (Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects)
    lines.push_back(" and rdb$procedure_name not like 'IBE$%' ");
  lines.push_back(" order by rdb$procedure_name ");
  list->SetSQL(lines);
  Lines p = {"select P.RDB$PARAMETER_NAME,", "P.RDB$PARAMETER_TYPE,", "P.RDB$PARAMETER_NUMBER,", "P.RDB$DESCRIPTION,",
             "P.RDB$FIELD_SOURCE,", "F.RDB$FIELD_TYPE F_FLD_TYPE,", "F.RDB$FIELD_LENGTH F_FLD_LENGTH,",
             "F.RDB$CHARACTER_LENGTH F_CHR_LENGTH,", "F.RDB$FIELD_SUB_TYPE F_FLD_SUB_TYPE,",
             "F.RDB$SEGMENT_LENGTH F_SEGMENT_LENGTH,", "F.RDB$DEFAULT_SOURCE FLD_DEFAULT_SOURCE,"};
  if (caps_.HasFieldPrecision) p.push_back("F.RDB$FIELD_PRECISION F_FLD_PRECISION,");
  if (caps_.HasParamMechanism) p.push_back("P.Rdb$Parameter_Mechanism,");
  if (caps_.HasParamDefault) p.push_back("P.Rdb$DEFAULT_SOURCE as PROC_DEFAULT_SOURCE,");
  if (caps_.HasParamCollation) p.push_back("P.Rdb$COLLATION_ID as PROC_COLLATION_ID,");
  if (caps_.HasParamNullFlag) p.push_back("P.Rdb$NULL_FLAG as PROC_NULL_FLAG,");
  p.insert(p.end(), {"F.RDB$FIELD_SCALE F_FLD_SCALE,", "F.RDB$Character_Set_ID,", "F.RDB$Collation_ID, F.RDB$DEFAULT_SOURCE,",
                     "(Select C1.Rdb$Collation_Name from Rdb$Collations C1",
                     "where C1.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID",
                     "and C1.Rdb$Collation_ID=F.Rdb$Collation_ID) Rdb$Collation_Name,"});
  if (caps_.HasParamCollation)
    p.insert(p.end(), {"(Select C1.Rdb$Collation_Name from Rdb$Collations C1",
                       "where C1.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID",
                       "and C1.Rdb$Collation_ID=P.Rdb$Collation_ID) as Proc_Collation_Name,"});
  if (caps_.HasParamRelation) p.push_back("P.RDB$RELATION_NAME, P.RDB$FIELD_NAME,");
  p.insert(p.end(), {"(Select C2.Rdb$Character_Set_Name from Rdb$Character_Sets C2",
                     "where C2.Rdb$Character_Set_ID=F.Rdb$Character_Set_ID) Rdb$Character_Set_Name",
                     "from rdb$procedure_parameters P, rdb$fields F",
                     "where P.rdb$procedure_name = :PROCEDURE_NAME and F.rdb$field_name = P.rdb$field_source"});
  if (caps_.HasPackages) p.push_back("and P.rdb$package_name is null");
  p.push_back("Order by P.rdb$parameter_type, P.rdb$parameter_number");
  params->SetSQL(p);
  list->Open();
  for (; !list->Eof(); list->Next()) {
    auto procedure = std::make_unique<TPrcData>(&Objs());
    const std::string name = Str(*list, "RDB$PROCEDURE_NAME");
    procedure->SetName(name);
    procedure->Description = Raw(*list, "RDB$DESCRIPTION");
    procedure->Source = NormalizeBody(Raw(*list, "RDB$PROCEDURE_SOURCE"));
    BindText(*params, "PROCEDURE_NAME", Raw(*list, "RDB$PROCEDURE_NAME"));
    params->Open();
    for (TDBCQuery& q = *params; !q.Eof(); q.Next()) {
      const std::string paramName = Str(q, "RDB$PARAMETER_NAME");
      TFldData& f = Int(q, "RDB$PARAMETER_TYPE") == 0 ? procedure->AddInputParam(paramName)
                                                      : procedure->AddOutputParam(paramName);
      ReadParamType(f, q, name, procedure.get());
      // A parameter's own default is stored with the parameter; an older
      // server keeps it in the parameter's implicit domain.
      const std::string defaultSource = caps_.HasParamDefault && !IsNull(q, "PROC_DEFAULT_SOURCE")
                                            ? Raw(q, "PROC_DEFAULT_SOURCE")
                                            : Raw(q, "FLD_DEFAULT_SOURCE");
      f.DefaultValue = CleanDefaultSource(defaultSource);
      f.DefaultKeyword = platform::StartsWithIgnoreCase(Trimmed(defaultSource), "DEFAULT");
      ApplyNumeric(f, static_cast<int>(Int(q, "F_FLD_SCALE")), static_cast<int>(Int(q, "F_FLD_SUB_TYPE")),
                   caps_.HasFieldPrecision, q, "F_FLD_PRECISION");
      const std::string fieldSource = Str(q, "RDB$FIELD_SOURCE");
      if (!fieldSource.starts_with("RDB$")) {
        f.DataType = kDtDomain;
        f.DomainName = fieldSource;
        // The domain's default is the domain's, not the parameter's.
        if (caps_.HasParamDefault) {
          f.DefaultValue = IsNull(q, "PROC_DEFAULT_SOURCE") ? "" : CleanDefaultSource(Raw(q, "PROC_DEFAULT_SOURCE"));
          if (f.DefaultValue.empty()) f.DefaultKeyword = false;
        }
      }
      if (caps_.HasParamCollation && !IsNull(q, "PROC_COLLATION_ID"))
        f.SetCharsetCollation(static_cast<int>(Int(q, "RDB$CHARACTER_SET_ID")), Str(q, "RDB$CHARACTER_SET_NAME"),
                              Str(q, "PROC_COLLATION_NAME"), static_cast<int>(Int(q, "PROC_COLLATION_ID")));
      else
        f.SetCharsetCollation(static_cast<int>(Int(q, "RDB$CHARACTER_SET_ID")), Str(q, "RDB$CHARACTER_SET_NAME"),
                              Str(q, "RDB$COLLATION_NAME"), static_cast<int>(Int(q, "RDB$COLLATION_ID")));
      if (caps_.HasParamMechanism && Int(q, "RDB$PARAMETER_MECHANISM") != 0) {
        f.TypeOf = true;
        f.DataType = kDtDomain;
        if (caps_.HasParamRelation) {
          const std::string relation = Str(q, "RDB$RELATION_NAME");
          const std::string field = Str(q, "RDB$FIELD_NAME");
          if (!relation.empty() && !field.empty()) {
            f.TypeOfRelation = relation;
            f.TypeOfField = field;
          }
        }
      }
      if (caps_.HasParamNullFlag && Int(q, "PROC_NULL_FLAG") != 0) f.Nullable = false;
    }
    params->Close();
    const bool accept = AcceptName(name, dboProcedure);
    ObjectDone(std::move(procedure), accept);
  }
  list->Close();
  if (caps_.HasLegacyFlag) ExtractStoredFunctions();
}

// Firebird 3 stored functions (PSQL, outside packages) are routines of the
// procedure list; the legacy ones are external functions (stage 1).
void TIBDBExtract::ExtractStoredFunctions() {
  LogLine("Extracting stored functions...");
  auto list = NewQuery();
  auto args = NewQuery();
  list->SetSQL({"select rdb$function_name, rdb$description, rdb$function_source, rdb$return_argument,",
                "rdb$deterministic_flag from rdb$functions",
                "where (rdb$system_flag <> 1 or rdb$system_flag is null) and rdb$legacy_flag = 0",
                "and rdb$package_name is null order by rdb$function_name"});
  args->SetSQL({"select A.RDB$ARGUMENT_NAME, A.RDB$ARGUMENT_POSITION, A.RDB$DESCRIPTION, A.RDB$FIELD_SOURCE,",
                "A.RDB$DEFAULT_SOURCE as ARG_DEFAULT_SOURCE, A.RDB$COLLATION_ID as ARG_COLLATION_ID,",
                "A.RDB$NULL_FLAG as ARG_NULL_FLAG, A.RDB$ARGUMENT_MECHANISM, A.RDB$RELATION_NAME, A.RDB$FIELD_NAME,",
                "F.RDB$FIELD_TYPE F_FLD_TYPE, F.RDB$FIELD_LENGTH F_FLD_LENGTH, F.RDB$CHARACTER_LENGTH F_CHR_LENGTH,",
                "F.RDB$FIELD_SUB_TYPE F_FLD_SUB_TYPE, F.RDB$SEGMENT_LENGTH F_SEGMENT_LENGTH,",
                "F.RDB$FIELD_PRECISION F_FLD_PRECISION, F.RDB$FIELD_SCALE F_FLD_SCALE, F.RDB$CHARACTER_SET_ID,",
                "(select C1.RDB$COLLATION_NAME from RDB$COLLATIONS C1 where C1.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID",
                "and C1.RDB$COLLATION_ID = coalesce(A.RDB$COLLATION_ID, F.RDB$COLLATION_ID)) ARG_COLLATION_NAME,",
                "coalesce(A.RDB$COLLATION_ID, F.RDB$COLLATION_ID) ARG_COLLATION,",
                "(select C2.RDB$CHARACTER_SET_NAME from RDB$CHARACTER_SETS C2",
                "where C2.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID) RDB$CHARACTER_SET_NAME",
                "from RDB$FUNCTION_ARGUMENTS A join RDB$FIELDS F on F.RDB$FIELD_NAME = A.RDB$FIELD_SOURCE",
                "where A.RDB$FUNCTION_NAME = :FUNCTION_NAME and A.RDB$PACKAGE_NAME is null",
                "order by A.RDB$ARGUMENT_POSITION"});
  list->Open();
  for (; !list->Eof(); list->Next()) {
    auto function = std::make_unique<TPrcData>(&Objs());
    const std::string name = Str(*list, "RDB$FUNCTION_NAME");
    function->SetName(name);
    function->IsFunction = true;
    function->Deterministic = Int(*list, "RDB$DETERMINISTIC_FLAG") == 1;
    function->Description = Raw(*list, "RDB$DESCRIPTION");
    function->Source = NormalizeBody(Raw(*list, "RDB$FUNCTION_SOURCE"));
    const int64_t returnArg = Int(*list, "RDB$RETURN_ARGUMENT");
    BindText(*args, "FUNCTION_NAME", Raw(*list, "RDB$FUNCTION_NAME"));
    args->Open();
    for (TDBCQuery& q = *args; !q.Eof(); q.Next()) {
      const bool result = Int(q, "RDB$ARGUMENT_POSITION") == returnArg;
      const std::string argName = Str(q, "RDB$ARGUMENT_NAME");
      TFldData& f = result ? function->AddOutputParam(argName.empty() ? "RESULT" : argName)
                           : function->AddInputParam(argName);
      ReadParamType(f, q, name, function.get());
      ApplyNumeric(f, static_cast<int>(Int(q, "F_FLD_SCALE")), static_cast<int>(Int(q, "F_FLD_SUB_TYPE")),
                   caps_.HasFieldPrecision, q, "F_FLD_PRECISION");
      if (!result && !IsNull(q, "ARG_DEFAULT_SOURCE")) {
        f.DefaultValue = CleanDefaultSource(Raw(q, "ARG_DEFAULT_SOURCE"));
        f.DefaultKeyword = platform::StartsWithIgnoreCase(Trimmed(Raw(q, "ARG_DEFAULT_SOURCE")), "DEFAULT");
      }
      const std::string fieldSource = Str(q, "RDB$FIELD_SOURCE");
      if (!fieldSource.starts_with("RDB$")) {
        f.DataType = kDtDomain;
        f.DomainName = fieldSource;
      }
      f.SetCharsetCollation(static_cast<int>(Int(q, "RDB$CHARACTER_SET_ID")), Str(q, "RDB$CHARACTER_SET_NAME"),
                            Str(q, "ARG_COLLATION_NAME"), static_cast<int>(Int(q, "ARG_COLLATION")));
      if (!IsNull(q, "RDB$ARGUMENT_MECHANISM") && Int(q, "RDB$ARGUMENT_MECHANISM") != 0) {
        f.TypeOf = true;
        f.DataType = kDtDomain;
        const std::string relation = Str(q, "RDB$RELATION_NAME");
        const std::string field = Str(q, "RDB$FIELD_NAME");
        if (!relation.empty() && !field.empty()) {
          f.TypeOfRelation = relation;
          f.TypeOfField = field;
        }
      }
      if (Int(q, "ARG_NULL_FLAG") != 0) f.Nullable = false;
    }
    args->Close();
    const bool accept = AcceptName(name, dboProcedure);
    ObjectDone(std::move(function), accept);
  }
  list->Close();
}

// --- stage 7 ---------------------------------------------------------------
void TIBDBExtract::ExtractTriggers() {
  const bool ibe = Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects;
  TDBCQuery& q = *main_;
  Lines where = {" where (R.rdb$system_flag <> 1 or R.rdb$system_flag is Null) ",
                 " and NOT EXISTS (SELECT * FROM RDB$CHECK_CONSTRAINTS CHK WHERE ",
                 " T.RDB$TRIGGER_NAME = CHK.RDB$TRIGGER_NAME) ", " and not (R.rdb$view_blr is not null",
                 " and T.rdb$trigger_name like 'CHECK_%' ", " and T.rdb$trigger_source is null)"};
  if (ibe) where.push_back(" and T.rdb$trigger_name not like 'IBE$%' ");
  // System triggers of Firebird 3 sit on no relation; only user triggers count.
  where.push_back(" and (T.rdb$system_flag = 0 or T.rdb$system_flag is null) ");
  int count = 0;
  if (OnStage) {
    Lines lines = {" select Count(*) CNT", " from rdb$triggers T ",
                   " join rdb$relations R on R.rdb$relation_name = T.rdb$relation_name"};
    lines.insert(lines.end(), where.begin(), where.end());
    q.SetSQL(lines);
    q.Open();
    count = static_cast<int>(Int(q, "CNT"));
    q.Close();
    OnStage(this, 1, "Triggers", 0, count);
  }
  LogLine("Extracting triggers...");
  Lines lines = {" select T.RDB$TRIGGER_NAME, T.RDB$RELATION_NAME, T.RDB$TRIGGER_SOURCE, T.RDB$DESCRIPTION,",
                 " T.RDB$TRIGGER_TYPE, T.RDB$TRIGGER_BLR, T.RDB$TRIGGER_SEQUENCE, T.RDB$TRIGGER_INACTIVE,",
                 " T.RDB$SYSTEM_FLAG ", " from rdb$triggers T ",
                 " left join rdb$relations R on R.rdb$relation_name = T.rdb$relation_name"};
  lines.insert(lines.end(), where.begin(), where.end());
  lines.push_back(" order by T.rdb$trigger_name ");
  q.SetSQL(lines);
  q.Open();
  int number = 0;
  for (; !q.Eof(); q.Next()) {
    const std::string name = Str(q, "RDB$TRIGGER_NAME");
    const int64_t type = Int(q, "RDB$TRIGGER_TYPE");
    // DDL triggers (type 16384 and up) have no counterpart in the model.
    if (type >= 16384) {
      const std::string note = "DDL trigger " + name + " skipped: DDL triggers are not compared.";
      GetMessages().AddParseMessage(note, name, 0, 0, 0);
      LogLine(note);
      continue;
    }
    auto trigger = std::make_unique<TTrgData>(&Objs());
    trigger->SetName(name);
    trigger->SetTableName(Str(q, "RDB$RELATION_NAME"));
    trigger->Position = static_cast<int>(Int(q, "RDB$TRIGGER_SEQUENCE"));
    trigger->Source = NormalizeBody(Raw(q, "RDB$TRIGGER_SOURCE"));
    trigger->StoredSource = trigger->Source;
    trigger->Active = Int(q, "RDB$TRIGGER_INACTIVE") == 0;
    trigger->Description = Raw(q, "RDB$DESCRIPTION");
    trigger->TriggerType = static_cast<int>(type);
    if (type > 8191) {
      trigger->SetTableName("DATABASE");
      static const char* kEvents[] = {"CONNECT", "DISCONNECT", "TRANSACTION START", "TRANSACTION COMMIT",
                                      "TRANSACTION ROLLBACK"};
      if (type - 8192 < 5) trigger->DatabaseEvent = kEvents[type - 8192];
    }
    ++number;
    if (OnStage) OnStage(this, 1, name, number, count);
    const bool accept = AcceptName(name, dboTrigger);
    ObjectDone(std::move(trigger), accept);
  }
  q.Close();
  q.ClearSQL();
}

// --- stage 8 ---------------------------------------------------------------
void TIBDBExtract::ExtractIndices() {
  LogLine("Extracting indices...");
  auto list = NewQuery();
  auto segments = NewQuery();
  Lines lines = {"Select I.* from RDB$Indices I ", "where Not Exists ",
                 "(select RC.Rdb$Constraint_Name from Rdb$Relation_Constraints RC ",
                 "where RC.Rdb$Index_Name=I.Rdb$Index_Name) ", "and I.rdb$index_name not like 'RDB$%' ",
                 "and (I.rdb$system_flag = 0 or I.rdb$system_flag is null) "};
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
    index->Description = Raw(q, "RDB$DESCRIPTION");
    index->Active = Int(q, "RDB$INDEX_INACTIVE") == 0;
    index->Descending = Int(q, "RDB$INDEX_TYPE") == 1;
    index->Source = Str(q, "RDB$EXPRESSION_SOURCE");
    index->SegmentCount = static_cast<int>(Int(q, "RDB$SEGMENT_COUNT"));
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

// --- stage 9 ---------------------------------------------------------------
void TIBDBExtract::ExtractExceptions() {
  const auto version = Objs().IBServerOptions().GetSQLServerVersion();
  const std::string charset = Objs().IBServerOptions().DBCharSet();
  const bool older = version < st_Firebird_21 || version == st_Yaffil_1x;
  const bool reconnect = older && !charset.empty() && charset != "NONE";
  if (reconnect) {
    connection_->ReconnectWithCharSet("NONE");
    main_ = NewQuery();
  }
  LogLine("Extracting exceptions...");
  TDBCQuery& q = *main_;
  q.SetSQL({"select * from rdb$exceptions", "where (rdb$system_flag = 0 or rdb$system_flag is null)",
            "order by rdb$exception_name"});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto exception = std::make_unique<TExcData>(&Objs());
    const std::string name = Str(q, "RDB$EXCEPTION_NAME");
    exception->SetName(name);
    exception->MessageText = Raw(q, "RDB$MESSAGE");
    exception->Description = Raw(q, "RDB$DESCRIPTION");
    const bool accept = AcceptName(name, dboException);
    ObjectDone(std::move(exception), accept);
  }
  q.Close();
  q.ClearSQL();
  if (reconnect) {
    connection_->ReconnectWithCharSet(charset);
    main_ = NewQuery();
  }
}

// --- stage 10 --------------------------------------------------------------
void TIBDBExtract::ExtractUniques() {
  LogLine("Extracting unique constraints...");
  auto list = NewQuery();
  Lines lines = {"Select C.Rdb$Constraint_Name, C.Rdb$Relation_Name, C.Rdb$Index_Name, ", "I.Rdb$Index_Type ",
                 "from Rdb$Relation_Constraints C ", "left Join rdb$indices I on I.Rdb$Index_Name = C.Rdb$Index_Name ",
                 "where C.Rdb$Constraint_Type = 'UNIQUE' ", kUserRelationOnly};
  if (Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects)
    lines.push_back(" and C.rdb$constraint_name not like 'IBE$%' ");
  lines.push_back("order by C.Rdb$Constraint_Name");
  list->SetSQL(lines);
  // The key columns: the index name is bound, never pasted into the text.
  TDBCQuery& segments = *main_;
  segments.SetSQL({"select * from Rdb$Index_Segments", "where Rdb$Index_Name = :INDEX_NAME", "Order By Rdb$Field_Position"});
  list->Open();
  for (TDBCQuery& q = *list; !q.Eof(); q.Next()) {
    auto constraint = std::make_unique<TCtrData>(&Objs());
    constraint->SetConstraintType(1);
    NameConstraint(*constraint, Str(q, "RDB$CONSTRAINT_NAME"));
    constraint->TableName = Str(q, "RDB$RELATION_NAME");
    ApplyBackingIndex(*constraint, Str(q, "RDB$INDEX_NAME"), static_cast<int>(Int(q, "RDB$INDEX_TYPE")));
    BindText(segments, "INDEX_NAME", Str(q, "RDB$INDEX_NAME"));
    segments.Open();
    for (; !segments.Eof(); segments.Next()) constraint->Fields.push_back(Str(segments, "RDB$FIELD_NAME"));
    segments.Close();
    if (ShowFullLog) LogLine(constraint->GetCreateSQL());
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
  TDBCQuery& q = *main_;
  auto keys = NewQuery();
  int count = 0;
  if (OnStage) {
    Lines lines = {"Select Count(*) CNT", "from Rdb$Relation_Constraints C",
                   "Left Join Rdb$Indices I on I.RDB$Index_Name = C.Rdb$Index_Name",
                   "where C.Rdb$Constraint_Type='PRIMARY KEY'"};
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
                 "where C.Rdb$Constraint_Type='PRIMARY KEY'", kUserRelationOnly};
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
    TDbObj* table = FindTable(&Objs(), constraint->TableName);
    if (table != nullptr) TDbObj::AddDependency(&Objs(), constraint.get(), table);
    BindText(*keys, "INDEX", Str(q, "RDB$INDEX_NAME"));
    keys->Open();
    for (; !keys->Eof(); keys->Next()) {
      const std::string field = Str(*keys, "RDB$FIELD_NAME");
      constraint->Fields.push_back(field);
      if (table != nullptr) TDbObj::AddDependency(&Objs(), constraint.get(), table, field);
    }
    keys->Close();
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
  std::string sql =
      "Select C.rdb$constraint_name, C.rdb$constraint_type, C.rdb$relation_name FK_RELATION_NAME, C.rdb$index_name "
      "FK_INDEX_NAME, ";
  if (caps_.HasUpdateRule) sql += "R.rdb$UPDATE_RULE, ";
  if (caps_.HasDeleteRule) sql += "R.rdb$DELETE_RULE, ";
  sql +=
      "I2.rdb$relation_name PK_RELATION_NAME, I2.RDB$Index_Name PK_INDEX_NAME, I1.RDB$Index_Type FK_INDEX_TYPE, "
      "I2.RDB$Index_Type PK_INDEX_TYPE from Rdb$Relation_Constraints C, rdb$ref_constraints R, rdb$indices I1, "
      "rdb$indices I2 where C.Rdb$Constraint_Type='FOREIGN KEY' and I1.Rdb$index_name = C.Rdb$index_name and "
      "I2.Rdb$index_name=I1.Rdb$foreign_key and R.rdb$constraint_name=C.rdb$constraint_name ";
  sql += kUserRelationOnly;
  if (ibe) sql += " and C.rdb$constraint_name not like 'IBE$%' ";
  sql += "Order by C.rdb$relation_name, C.rdb$constraint_name ";
  list->SetSQLText(sql);
  keys->SetSQL({"Select * from Rdb$index_segments", "where rdb$index_name = :INDEX_NAME", "Order By rdb$field_position"});
  keys->Prepare();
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
    for (; !refs->Eof(); refs->Next()) {
      const std::string field = Str(*refs, "RDB$FIELD_NAME");
      constraint->RefFields.push_back(field);
      TDbObj::AddDependency(&Objs(), constraint.get(), refTable, field);
    }
    refs->Close();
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
    source = source.size() > 5 ? source.substr(5) : std::string();
    constraint->CheckSpacing = source.substr(0, source.find_first_not_of(" \t\r\n"));
    if (constraint->CheckSpacing.size() == source.size()) constraint->CheckSpacing.clear();
    constraint->Source = NormalizeBody(source);
    NameConstraint(*constraint, Str(q, "RDB$CONSTRAINT_NAME"));
    if (ShowFullLog) LogLine(constraint->GetCreateSQL());
    Objs().AddObject(std::move(constraint));
    DbcProcessMessages(Notifier);
  }
  q.Close();
  q.ClearSQL();
}

// --- stage 14 --------------------------------------------------------------
void TIBDBExtract::ExtractRoles() {
  if (!caps_.HasRoles) return;
  LogLine("Extracting roles...");
  TDBCQuery& q = *main_;
  Lines lines = {"Select R.* from RDB$Roles R"};
  if (caps_.HasRoleSystemFlag) lines.push_back("where (Rdb$System_Flag = 0 or Rdb$System_Flag is Null)");
  lines.push_back("Order By R.Rdb$Role_Name");
  q.SetSQL(lines);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto role = std::make_unique<TRolData>(&Objs());
    const std::string name = Str(q, "RDB$ROLE_NAME");
    role->SetName(name);
    role->RoleOwner = Str(q, "RDB$OWNER_NAME");
    if (caps_.HasRoleDescription) role->Description = Raw(q, "RDB$DESCRIPTION");
    if (ShowFullLog) LogLine("--- " + name);
    Objs().AddObject(std::move(role));
  }
  q.Close();
  q.ClearSQL();
}

// --- stage 15 --------------------------------------------------------------
void TIBDBExtract::ExtractGrants() {
  LogLine("Extracting grants...");
  const bool ibe = Objs().IBServerOptions().IBCompareOptions().IgnoreIBEObjects;
  const Lines head = {" SELECT PRV.RDB$USER, PRV.RDB$GRANTOR, PRV.RDB$PRIVILEGE,",
                      " PRV.RDB$GRANT_OPTION, PRV.RDB$RELATION_NAME, PRV.RDB$FIELD_NAME,",
                      " PRV.RDB$USER_TYPE, PRV.RDB$OBJECT_TYPE, Cast(0 as integer) SRT"};
  const std::string ibeLine = " and PRV.RDB$RELATION_NAME not like 'IBE$%' ";
  Lines lines = head;
  lines.insert(lines.end(), {" FROM RDB$USER_PRIVILEGES PRV", " WHERE ", "  PRV.RDB$OBJECT_TYPE = 13 AND ",
                             "  PRV.RDB$USER_TYPE = 8 AND ", "  PRV.RDB$PRIVILEGE = 'M' "});
  if (ibe) lines.push_back(ibeLine);
  lines.push_back(" UNION");
  lines.insert(lines.end(), head.begin(), head.end());
  lines.insert(lines.end(), {" FROM RDB$USER_PRIVILEGES PRV, RDB$RELATIONS REL", " WHERE",
                             "  PRV.RDB$RELATION_NAME = REL.RDB$RELATION_NAME and", "  PRV.RDB$PRIVILEGE <> 'M' AND",
                             "  REL.RDB$OWNER_NAME <> PRV.RDB$USER AND",
                             "  REL.RDB$SECURITY_CLASS STARTING WITH 'SQL$' ",
                             // Firebird 3 grants its system relations to PUBLIC: not the database's own.
                             "  AND (REL.RDB$SYSTEM_FLAG = 0 OR REL.RDB$SYSTEM_FLAG IS NULL) "});
  if (ibe) lines.push_back(ibeLine);
  lines.push_back(" UNION");
  lines.insert(lines.end(), head.begin(), head.end());
  lines.insert(lines.end(), {" FROM RDB$USER_PRIVILEGES PRV, RDB$PROCEDURES PRC", " WHERE",
                             "  PRV.RDB$OBJECT_TYPE = 5 AND ", "  PRV.RDB$RELATION_NAME = PRC.RDB$PROCEDURE_NAME AND ",
                             "  PRV.RDB$PRIVILEGE = 'X' AND ", "  PRC.RDB$OWNER_NAME <> PRV.RDB$USER "});
  if (caps_.HasPackages) lines.push_back("  AND PRC.RDB$PACKAGE_NAME IS NULL ");
  if (ibe) lines.push_back(ibeLine);
  lines.push_back(" ORDER BY  9, 1, 6, 4");
  TDBCQuery& q = *main_;
  q.SetSQL(lines);
  q.Open();
  std::unique_ptr<TGntData> current;
  auto finish = [&]() {
    if (!current) return;
    if (current->Grantee.empty()) {
      current.reset();
      return;
    }
    AddGrant(Objs(), std::move(current));
  };
  for (; !q.Eof(); q.Next()) {
    const std::string user = Str(q, "RDB$USER");
    const std::string object = Str(q, "RDB$RELATION_NAME");
    const std::string privilege = Str(q, "RDB$PRIVILEGE");
    const std::string field = Str(q, "RDB$FIELD_NAME");
    const int option = static_cast<int>(Int(q, "RDB$GRANT_OPTION"));
    const int member = privilege.empty() ? -1 : PrivilegeMember(privilege[0]);
    const uint64_t bits = member < 0 ? 0 : (uint64_t{1} << member);
    const bool same = current && current->Grantee == user && current->ObjectName == object &&
                      current->GrantOption == option;
    if (same && field.empty() && current->GrantColumns.empty()) {
      current->Privileges |= bits;
    } else if (same && !field.empty() && current->Privileges == bits) {
      if (std::find(current->GrantColumns.begin(), current->GrantColumns.end(), field) == current->GrantColumns.end())
        current->GrantColumns.push_back(field);
    } else {
      finish();
      current = std::make_unique<TGntData>(&Objs());
      current->Grantee = user;
      current->ObjectName = object;
      current->GranteeKind = PrivilegeObjectKind(Int(q, "RDB$USER_TYPE"));
      current->ObjectKind = PrivilegeObjectKind(Int(q, "RDB$OBJECT_TYPE"));
      current->GrantOption = option;
      if (!field.empty()) current->GrantColumns.push_back(field);
      current->Privileges = bits;
    }
  }
  finish();
  q.Close();
  q.ClearSQL();
  Objs().RekeyGrants();
}

// --- stage 16 --------------------------------------------------------------
void TIBDBExtract::ParseBodies() {
  LogLine("Parsing bodies...");
  TIbExParser parser(&Objs());
  parser.IBServerOptions() = Objs().IBServerOptions();
  parser.OnErrorMessage = [this](const void*, const std::string& text) {
    if (OnErrorMessage) OnErrorMessage(this, text);
  };
  parser.OnLogNextLine = OnLogNextLine;
  // Routines, triggers and views whose body the parser cannot read take what
  // they use from the engine's own dependency list instead.
  std::set<const void*> readByEngine;
  for (ObjList* list : {&Objs().Domains, &Objs().Procedures, &Objs().Triggers, &Objs().Views, &Objs().Indices})
    for (const auto& entry : *list) {
      parser.ParseObjectSource(entry.obj);
      if (parser.ObjectErrors() == 0) continue;
      const TDbObject kind = entry.obj->GetObjType();
      if (kind != dboProcedure && kind != dboTrigger && kind != dboView) continue;
      readByEngine.insert(entry.obj);
      LogLine(entry.obj->GetName() + ": dependências lidas de RDB$DEPENDENCIES.");
      DependenciesFromEngine(entry.obj);
    }
  for (const auto& entry : Objs().Tables)
    if (auto* table = dynamic_cast<TTblData*>(entry.obj))
      for (const auto& column : table->Fields())
        if (!column->Source.empty()) parser.ParseObjectSource(column.get());
  for (const auto& entry : Objs().Constraints)
    if (entry.obj->SubKind() == 3 && !entry.obj->Source.empty()) parser.ParseObjectSource(entry.obj);
  LogLine("Linking dependencies...");
  parser.LinkDependencies();
  for (const TMsgData& message : parser.Messages().Items()) {
    if (message.Kind == 2 && readByEngine.contains(message.Obj)) {
      LogLine(message.Text);  // kept for the log, no longer an error
      continue;
    }
    GetMessages().Add(message);
  }
}

void TIBDBExtract::DependenciesFromEngine(TDbObj* obj) {
  auto q = NewQuery();
  Lines sql = {"select rdb$depended_on_name, rdb$depended_on_type, rdb$field_name from rdb$dependencies",
               "where rdb$dependent_name = :NAME"};
  if (caps_.HasPackages) sql.push_back("and rdb$package_name is null");
  q->SetSQL(sql);
  BindText(*q, "NAME", obj->GetName());
  q->Open();
  for (; !q->Eof(); q->Next()) {
    const std::string name = Str(*q, "RDB$DEPENDED_ON_NAME");
    const std::string column = IsNull(*q, "RDB$FIELD_NAME") ? std::string() : Str(*q, "RDB$FIELD_NAME");
    TDbObj* used = nullptr;
    switch (Int(*q, "RDB$DEPENDED_ON_TYPE")) {
      case 0:  // a relation: table or view
        used = FindTable(&Objs(), name);
        if (used == nullptr) used = FindView(&Objs(), name);
        break;
      case 1: used = FindView(&Objs(), name); break;
      case 5: used = FindProcedure(&Objs(), name); break;
      case 7: used = FindException(&Objs(), name); break;
      case 9: used = FindDomain(&Objs(), name); break;
      case 14: used = FindGenerator(&Objs(), name); break;
      case 15:  // a function: stored (procedure list) or external
        used = FindStoredFunction(&Objs(), name);
        if (used == nullptr) used = FindUDF(&Objs(), name);
        break;
      default: break;
    }
    if (used == nullptr || used == obj) continue;
    auto* table = dynamic_cast<TTblData*>(used);
    TDbObj::AddDependency(&Objs(), obj, used, table != nullptr && table->FindField(column) ? column : "");
  }
  q->Close();
}

}  // namespace updater::engine
