/*
 * Turns a column, parameter or domain type into SQL text and decides what must be created or
 * dropped around it. GetCreateSQL puts mode and name before GetDefinitionSQL, which hands over to
 * the text of the other servers or to GetIBDefinitionSQL; the latter adds its clauses to
 * GetTypeSQL. A field typed by a domain looks the domain up by name when asked and inherits its
 * character set and default from there. Attributes equal to inherited ones are left out of the
 * text, so the stored fields alone do not tell the effective type. CompareDataTypes judges a type
 * change by the resolved types.
 */
#include "updater/comparer/fld_data.h"

#include <array>

#include "platform/core/ascii_text.h"

#include "updater/comparer/custom_objs.h"
#include "updater/comparer/custom_sql_exec.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/gnr_data.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/server_family.h"
#include "updater/comparer/source_text.h"
#include "updater/comparer/tbl_data.h"

namespace updater::comparer {

namespace {

// The position in this table is the data type code, so an entry must not be inserted or moved
// without changing the codes too. INTEGER is code 1 and BOOLEAN code 93. TIME and TIMESTAMP each
// stand twice because two codes share the word.
constexpr std::array<const char*, 94> kTypeNames = {
    "? DataType", "INTEGER", "BIGINT", "FLOAT", "DOUBLE PRECISION", "FLOAT4", "FLOAT8", "TINYINT", "REAL", "DOUBLE",
    "NUMBER", "LONG", "LONG RAW", "VARCHAR", "CHAR", "LONG VARCHAR", "VARCHAR2", "DATE", "TIME", "TIMESTAMP", "TIME",
    "TIMESTAMP", "SMALLDATETIME", "GRAPHIC", "VARGRAPHIC", "Geometry", "Point", "Curve", "LineString", "Surface",
    "Polygon", "GeometryCollection", "MultiPoint", "MultiCurve", "MultiLineString", "MultiSurface", "MultiPolygon",
    "BLOB", "CLOB", "DBCLOB", "BINARY", "LONG BINARY", "NUMERIC", "DECIMAL", "TEXT", "NCHAR", "NVARCHAR",
    "NVARCHAR2", "NTEXT", "NCLOB", "SMALLINT", "QUAD", "CSTRING", "NATIONAL CHAR", "RAW", "ROWID", "UROWID",
    "MEDIUMINT", "YEAR", "DATETIME", "TINYBLOB", "MEDIUMBLOB", "LONGBLOB", "TINYTEXT", "MEDIUMTEXT", "LONGTEXT",
    "ENUM", "SET", "BIT", "VARBIT", "MONEY", "SMALLMONEY", "GUID", "VARBINARY", "IMAGE", "BFILE",
    "UNIQUEIDENTIFIER", "SYSNAME", "SQL_VARIANT", "CURSOR", "CURSOR VARYING", "TABLE", "XML",
    "INTERVAL YEAR TO MONTH", "INTERVAL DAY TO SECOND", "SERIAL", "BIGSERIAL", "BYTEA", "INTERVAL", "INT2", "INT4",
    "INT8", "OID", "BOOLEAN"};

}  // namespace

std::string DataTypeName(int code) {
  // Codes outside the table, such as -1 or 94, give an empty text. Code 0 is inside it and gives
  // the placeholder entry.
  if (code < 0 || code >= static_cast<int>(kTypeNames.size())) return {};
  return kTypeNames[static_cast<size_t>(code)];
}

TFldData::TFldData(TCustomObjs* objs) : TDbObj(objs), generator_(std::make_unique<TGnrData>(objs)) {
  SetObjType(dboField);
}

// Defined here, where TGnrData and TTblData are complete types, because the owning pointers need
// the full types to delete their objects.
TFldData::~TFldData() = default;

// The table type is made on first use and kept, so later calls return the same object with
// whatever was already filled in.
TTblData& TFldData::MakeTableType() {
  if (!tableType_) tableType_ = std::make_unique<TTblData>(Objs());
  return *tableType_;
}

// Modes 2 and 3 are out and inout. A parameter without such a mode still counts when the owning
// routine holds this very object in its output list; the test is by address, not by name.
bool TFldData::IsOutParameter() const {
  if (ParamMode == 2 || ParamMode == 3) return true;
  const auto* routine = dynamic_cast<const TPrcData*>(OwnerObject);
  if (routine == nullptr) return false;
  for (const auto& p : routine->OutputParams())
    if (p.get() == this) return true;
  return false;
}

std::string TFldData::GetDefaultValue() const {
  if (DefaultValue.size() >= 2 && DefaultValue.front() == '"' && DefaultValue.back() == '"') {
    // A dialect-1 string in double quotes: a doubled double quote inside it
    // stands for one.
    std::string text;
    for (size_t i = 1; i + 1 < DefaultValue.size(); ++i) {
      text += DefaultValue[i];
      // The second of two quotes is skipped, but never the closing one, hence the bound of i + 2.
      // The stored text "a""b" is read as a, then one quote, then b, and comes out as 'a"b'.
      if (DefaultValue[i] == '"' && DefaultValue[i + 1] == '"' && i + 2 < DefaultValue.size()) ++i;
    }
    return QuotedStr(text);
  }
  return DefaultValue;
}

// The domain is searched by name on each call and not cached, so the result follows the current
// collection. Fields of other types, or without a collection, give null.
TDbObj* TFldData::GetDomain() const {
  if (DataType != kDtDomain || Objs() == nullptr) return nullptr;
  return FindDomain(Objs(), DomainName);
}

// Gives the field that holds the domain's underlying type. Callers have to allow for null, which
// also comes back when the named domain is not found.
TFldData* TFldData::GetDomainColumn() const {
  auto* domain = dynamic_cast<TDmnData*>(GetDomain());
  return domain != nullptr ? &domain->TypeField() : nullptr;
}

// A BLOB has a character set only as sub type 1, which is text. A field typed by a domain is
// judged by the domain's own type.
bool TFldData::HasCharacterSet() const {
  switch (DataType) {
    case kDtVarChar:
    case kDtChar:
    case kDtNChar:
    case kDtCString: return true;
    case kDtBlob: return SubType == 1;
    default: break;
  }
  if (TFldData* domain = GetDomainColumn()) return domain->HasCharacterSet();
  return false;
}

// The first set found wins: the field's own, then its domain's, then, on InterBase, the database
// default. An empty result means that the type has no character set or that none is known.
std::string TFldData::GetEffectiveCharSet() const {
  if (!HasCharacterSet()) return {};
  if (!CharSet.empty()) return CharSet;
  if (TFldData* domain = GetDomainColumn(); domain != nullptr && !domain->CharSet.empty()) return domain->CharSet;
  if (GetDatabaseType() == dbInterBase) return GetIBServerOptions().DBCharSet();
  return {};
}

// Stores the given values and then clears those that equal what the field would inherit, so that
// only real deviations reach the SQL text. In a WIN1252 database, a column without a domain that
// has set and collation WIN1252 ends with both empty.
void TFldData::SetCharsetCollation(int charSetId, const std::string& charSet, const std::string& collation,
                                   int collationId) {
  if (IsComputed()) {
    CharSet.clear();
    CharSetId = 0;
    Collation.clear();
    CollationId = 0;
    return;
  }
  if (!HasCharacterSet()) {
    Collation.clear();
    CollationId = 0;
    return;
  }
  CharSetId = charSetId;
  CharSet = charSet;
  Collation = collation;
  CollationId = collationId;
  // The default collation of a character set bears the set's name; a domain
  // read without a collation of its own has that one.
  TFldData* domain = GetDomainColumn();
  std::string domainCollation;
  if (domain != nullptr) domainCollation = domain->Collation.empty() ? domain->GetEffectiveCharSet() : domain->Collation;
  // This has to come before the character set is cleared below. With set and collation NONE and no
  // database set, the effective set is still NONE here and the collation is dropped; afterwards it
  // would be empty and no longer match.
  if ((domain != nullptr && Collation == domainCollation) || (domain == nullptr && Collation == GetEffectiveCharSet())) {
    Collation.clear();
    CollationId = 0;
  }
  const std::string& dbCharSet = GetIBServerOptions().DBCharSet();
  if (CharSet == dbCharSet || (CharSet == "NONE" && dbCharSet.empty())) {
    CharSet.clear();
    CharSetId = 0;
  }
}

// The first matching form wins: a numbered parameter, then a domain, then a computed expression,
// and only then a built-in type. Character set, default and NOT NULL are added by the callers,
// except for the computed text type below.
std::string TFldData::GetTypeSQL() const {
  if (ParamNumber != 0) return "PARAMETER " + std::to_string(ParamNumber);
  if (DataType == kDtDomain) {
    std::string text = TypeOf ? "TYPE OF " : "";
    if (!TypeOfRelation.empty() && !TypeOfField.empty())
      return text + "COLUMN " + QuoteName(TypeOfRelation) + "." + QuoteName(TypeOfField);
    return text + QuoteName(DomainName);
  }
  if (IsComputed()) {
    if (GetDatabaseType() == dbMSSQL) return "AS " + EndingItsLine(Source);
    // The engine derives a text result's character set from the expression,
    // and a literal in it takes the attachment's: written bare over a
    // WIN1252 attachment of a NONE database, the column would come out WIN1252.
    std::string type;
    if (GetDatabaseType() == dbInterBase && !ComputedCharSet.empty() && (DataType == kDtChar || DataType == kDtVarChar) &&
        Length > 0)
      type = DataTypeName(DataType) + "(" + std::to_string(Length) + ") CHARACTER SET " + ComputedCharSet + " ";
    return type + "COMPUTED BY " + EndingItsLine(Source);
  }
  std::string text = DataTypeName(DataType);
  TDatabaseType type = GetDatabaseType();
  if (type == dbInterBase || type == dbAbstract) {
    // CHAR without a length means one character, so length 1 is left out. For VARCHAR below it is
    // written: length 1 gives CHAR but VARCHAR(1).
    if ((DataType == kDtChar || DataType == kDtNChar) && Length > 1) text += "(" + std::to_string(Length) + ")";
    if ((DataType == kDtVarChar || DataType == kDtNVarChar || DataType == kDtCString) && Length > 0)
      text += "(" + std::to_string(Length) + ")";
    // Array bounds are written as low:high pairs. The pairs 1,5 and 0,3 give " [1:5, 0:3]".
    if (!Dimensions.empty()) {
      text += " [";
      for (size_t i = 0; i < Dimensions.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(Dimensions[i].first) + ":" + std::to_string(Dimensions[i].second);
      }
      text += "]";
    }
    if (DataType == kDtBlob) {
      if (SubType != 0) text += " SUB_TYPE " + std::to_string(SubType);
      bool external = OwnerObject != nullptr && OwnerObject->GetObjType() == dboFunction;
      // 80 is the server's default segment size and adds nothing to the text. The arguments of an
      // external function take no segment size at all.
      if (SegmentSize != 0 && SegmentSize != 80 && !external) text += " SEGMENT SIZE " + std::to_string(SegmentSize);
    }
    // Precision 0 leaves the type bare, and scale 0 is left out. Precision 9 with scale 2 gives
    // NUMERIC(9,2), with scale 0 NUMERIC(9).
    if ((DataType == 10 || DataType == kDtNumeric || DataType == kDtDecimal) && Precision != 0) {
      text += "(" + std::to_string(Precision);
      if (Scale != 0) text += "," + std::to_string(Scale);
      text += ")";
    }
    // In dialect 1 the type that holds date and time is called DATE, so the word from the table is
    // replaced as a whole.
    if (GetIBServerOptions().SQLDialect() != 3 && (DataType == kDtTime || DataType == kDtTimestamp)) text = "DATE";
    return text;
  }
  // Other servers, compactly: length or MAX, precision and scale;
  // PostgreSQL in lower case, its times with their time zone.
  static constexpr int kSized[] = {13, 14, 16, 40, 45, 46, 52, 73};
  for (int code : kSized)
    if (DataType == code) {
      if (Length > 1) text += "(" + std::to_string(Length) + ")";
      // Length -1 stands for MAX, so NVARCHAR with -1 becomes NVARCHAR(MAX) and with 50
      // NVARCHAR(50).
      if (Length == -1) text += "(MAX)";
    }
  if ((DataType == 10 || DataType == kDtNumeric || DataType == kDtDecimal) && Precision != 0) {
    text += "(" + std::to_string(Precision);
    if (Scale != 0) text += "," + std::to_string(Scale);
    text += ")";
  }
  if (type == dbPostgreSQL) {
    text = platform::ToLower(text);
    if (DataType == kDtTimeTz || DataType == kDtTimestampTz) {
      // The precision belongs between the type word and the time zone words: precision 3 gives
      // "timestamp(3) with time zone".
      if (Precision != 0) text += "(" + std::to_string(Precision) + ")";
      text += " with time zone";
    }
  }
  return text;
}

// The order of the clauses follows the server's grammar and differs between parameters and
// columns, which is why the two have separate endings. A column has its default before NOT NULL, a
// parameter after COLLATE.
std::string TFldData::GetIBDefinitionSQL() const {
  std::string text = GetTypeSQL();
  if (ParamNumber != 0) return text;
  if (ByDescriptor) text += " BY DESCRIPTOR";
  if (ByValue) text += " BY VALUE";
  const TIBServerOptions& ib = GetIBServerOptions();
  bool charsetCompare = ib.IBCompareOptions().FldCharsetCompare;
  // The database's own character set is written only together with a collation. Domains and
  // computed columns are left out, because their set comes from the domain or is already in the
  // type text. With character set comparison off, neither set nor collation appears.
  if (!CharSet.empty() && DataType != kDtDomain && !IsComputed() && charsetCompare &&
      (CharSet != ib.DBCharSet() || !Collation.empty()))
    text += " CHARACTER SET " + CharSet;
  // Identity columns came with Firebird 3, whose on-disk structure is version 12. Either sign is
  // enough, so the clause is also written when only the structure version is known.
  if (Identity && (ib.GetSQLServerVersion() == st_Firebird_30 || ib.DatabaseOptions().ODSMajorVersion >= 12))
    text += " GENERATED BY DEFAULT AS IDENTITY";
  std::string value = GetDefaultValue();
  if (GetObjType() == dboParam || (OwnerObject != nullptr && OwnerObject->GetObjType() == dboProcedure)) {
    // A routine's parameter: type, NOT NULL, COLLATE, then its default.
    if (!Nullable) text += " NOT NULL";
    if (charsetCompare && !Collation.empty()) text += " COLLATE " + Collation;
    if (!value.empty()) text += (DefaultKeyword ? " DEFAULT " : " = ") + EndingItsLine(value);
    return text;
  }
  std::string domainDefault;
  if (TFldData* domain = GetDomainColumn()) domainDefault = domain->GetDefaultValue();
  // A default equal to the domain's is inherited and need not be repeated. TYPE OF takes over only
  // the type of the domain, so there the default is written even when the two are equal.
  if (!value.empty() && (value != domainDefault || TypeOf)) text += " DEFAULT " + EndingItsLine(value);
  // An identity column is NOT NULL by itself, so the clause is left out for it.
  if (!Identity && !Nullable) text += " NOT NULL";
  if (!CheckSource.empty()) text += " CHECK" + EndingItsLine(CheckSource);
  if (charsetCompare && !Collation.empty()) text += " COLLATE " + Collation;
  return text;
}

std::string TFldData::GetDefinitionSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerDefinitionSQL();
  return GetIBDefinitionSQL();
}

// A routine counts as external when it names a language. GetCreateSQL puts the mode word before
// the name only for parameters of such routines.
bool TFldData::InExternalRoutine() const {
  const auto* routine = dynamic_cast<const TPrcData*>(OwnerObject);
  return routine != nullptr && !routine->Language.empty();
}

namespace {

// An unset or unknown mode gives an empty word rather than null, so the result can be tested and
// appended without a null check.
const char* ModeWord(uint8_t mode) {
  switch (mode) {
    case 1: return "in";
    case 2: return "out";
    case 3: return "inout";
    default: return "";
  }
}

}  // namespace

// The order is mode, name, type. A field without a name, such as an item that only carries a type,
// yields just the definition.
std::string TFldData::GetCreateSQL() const {
  const TDatabaseType type = GetDatabaseType();
  const bool external = InExternalRoutine();
  std::string text;
  if (external && *ModeWord(ParamMode) != '\0') text = std::string(ModeWord(ParamMode)) + " ";
  if (!GetName().empty()) {
    // An MS SQL parameter is a variable (@name), never quoted.
    const bool msSqlParameter = type == dbMSSQL && dynamic_cast<const TPrcData*>(OwnerObject) != nullptr;
    text += (msSqlParameter ? GetName() : GetQualifiedName()) + " ";
  }
  text += GetDefinitionSQL();
  // Sybase ASE marks a parameter that gives a value back; an input is
  // unmarked (the server refuses the word "in" there).
  if (type == dbSybaseASE && !external && (ParamMode == 2 || ParamMode == 3))
    text += std::string(" ") + ModeWord(ParamMode);
  return text;
}

std::string TFldData::GetScriptCreateSQL() {
  if (TCustomSQLExec* exec = GetSQLExec()) exec->SetCurrentOwner(Owner);
  std::string text = "ALTER TABLE " + ServerTableName() + " ADD " + GetCreateSQL();
  // SQL Server refuses a new NOT NULL column on a table with rows unless it has a default to fill
  // them, so the constraint goes into the same statement.
  if (GetDatabaseType() == dbMSSQL && !Nullable) {
    std::string constraint = MSSQLDefaultConstraint();
    if (!constraint.empty()) text += " " + constraint;
  }
  return text;
}

std::string TFldData::GetDropSQL() const {
  if (IsOtherServer(GetDatabaseType())) return ServerDropSQL();
  return "ALTER TABLE " + QuoteName(TableName) + " DROP " + QuoteName(GetName());
}

// Runs before the field is created: its domain, and the functions a computed expression calls,
// must be there first.
void TFldData::CreatePrerequisites() {
  TDbObj::CreatePrerequisites();
  if (DataType == kDtDomain && Objs() != nullptr) {
    TCustomObjs* master = Objs()->GetMasterObjs();
    // The domain is taken from the master side where there is one, since that holds the definition
    // to be created. One that already exists is left alone.
    if (TDbObj* domain = FindDomain(master != nullptr ? master : Objs(), DomainName); domain && !domain->GetExists())
      domain->CreateDependDef();
  }
  if (IsComputed())
    for (const auto& entry : Uses())
      if (entry->Active && entry->RefObj != nullptr && entry->RefObj->GetObjType() == dboFunction) {
        entry->RefObj->CreateDependDef();
        // Marks the dependency as dealt with, so a later walk over the active entries does not
        // create the function again.
        entry->Active = false;
      }
}

namespace {

// Input and output parameters both hold on to the column, so both lists are searched. Table and
// column names have to match exactly.
bool HasParameterTypedBy(const TPrcData& procedure, const std::string& table, const std::string& column) {
  for (const auto* list : {&procedure.InputParams(), &procedure.OutputParams()})
    for (const auto& param : *list)
      if (param->TypeOfRelation == table && param->TypeOfField == column) return true;
  return false;
}

}  // namespace

// Clears away what would keep the server from dropping the column. Procedures are emptied rather
// than dropped, while computed columns, indexes, constraints and publications are dropped.
// Procedures with parameters typed by the column and views over its table follow, and the base
// class handles the rest.
void TFldData::DropDependents() {
  for (const auto& entry : UsedBy()) {
    if (!entry->Active || entry->RefObj == nullptr) continue;
    TDbObj* user = entry->RefObj;
    TDbObject kind = user->GetObjType();
    if (kind == dboProcedure) {
      // A procedure whose body is already the empty one no longer reads the column and needs no
      // further step.
      if (user->Source == user->GetEmptyBody()) continue;
      AddComment(user->MakeComment("Empty " + user->GetName() + " for drop " + TableName + "(" + GetName() + ")"));
      user->MarkToEmpty();
      entry->Active = false;
    } else if (user->IsComputedColumn()) {
      auto* column = static_cast<TFldData*>(user);
      AddComment(MakeComment("Drop " + column->TableName + "(" + column->GetName() + ") for drop " + TableName + "(" +
                             GetName() + ")"));
      // The comment is added before this call so that it stands above the drop in the script. The
      // call takes the other column's own dependents along.
      user->DropDependDef();
      entry->Active = false;
    } else if (kind == dboIndex || IsConstraintObject(user) || kind == dboPublication) {
      user->DropDependDef();
      entry->Active = false;
    }
  }
  TCustomObjs* target = Objs() != nullptr ? Objs()->GetTargetObjs() : nullptr;
  if (target != nullptr) {
    // A parameter declared TYPE OF COLUMN holds the column whatever the
    // body does: the procedure takes the update's parameter list first.
    for (const auto& routine : target->Procedures) {
      auto* procedure = static_cast<TPrcData*>(routine.obj);
      auto* update = dynamic_cast<TPrcData*>(procedure->Pair());
      // Only a procedure that still exists in the target and has a counterpart is asked to change
      // its parameters; without a counterpart there is no new parameter list to take.
      if (update != nullptr && procedure->GetExists() && HasParameterTypedBy(*procedure, TableName, GetName()))
        update->TakeParamsEarly();
    }
    for (const auto& view : target->Views) {
      for (const auto& entry : view.obj->Uses()) {
        if (!entry->Active || entry->RefObj == nullptr) continue;
        // A view over the whole table goes; one that reads this column goes
        // with the walk of its users below.
        bool namesTable = entry->RefObj == OwnerObject ||
                          (entry->RefObj->GetObjType() == dboTable && entry->RefObj->GetName() == TableName);
        if (!namesTable) continue;
        // Cleared before the drop, so that a walk over the active entries started by it passes
        // over this one.
        entry->Active = false;
        view.obj->DropDependDef();
        // One matching entry is enough to drop the view, and its list of uses is not walked on
        // after the drop.
        break;
      }
    }
  }
  TDbObj::DropDependents();
}

void TFldData::AfterDrop() {
  TDbObj::AfterDrop();
  // The owner may also be a routine or a domain, so only a real table is marked as changed.
  if (auto* table = dynamic_cast<TTblData*>(OwnerObject)) table->SetChanged(true);
}

// Copies the definition field by field, so a new attribute has to be added here or it is lost in
// copies. The owner object and table name are not taken over: the copy stays where it belongs.
void TFldData::Assign(const TFldData& other) {
  SetName(other.GetName());
  DataType = other.DataType;
  StorageType = other.StorageType;
  ByteLength = other.ByteLength;
  Length = other.Length;
  IBFieldType = other.IBFieldType;
  Precision = other.Precision;
  Scale = other.Scale;
  Nullable = other.Nullable;
  Position = other.Position;
  FieldPosition = other.FieldPosition;
  // Taken through GetDefaultValue, so a default in double quotes arrives in the copy as a
  // single-quoted literal.
  DefaultValue = other.GetDefaultValue();
  DomainName = other.DomainName;
  CharSet = other.CharSet;
  CharSetId = other.CharSetId;
  Source = other.Source;
  CheckSource = other.CheckSource;
  Collation = other.Collation;
  CollationId = other.CollationId;
  Description = other.Description;
  SubType = other.SubType;
  SegmentSize = other.SegmentSize;
  ParamMode = other.ParamMode;
  ByValue = other.ByValue;
  ByDescriptor = other.ByDescriptor;
  ParamNumber = other.ParamNumber;
  TypeOf = other.TypeOf;
  TypeOfRelation = other.TypeOfRelation;
  TypeOfField = other.TypeOfField;
  Identity = other.Identity;
  DefaultKeyword = other.DefaultKeyword;
  IdentitySeed = other.IdentitySeed;
  IdentityIncrement = other.IdentityIncrement;
  RowGuidCol = other.RowGuidCol;
  Unsigned = other.Unsigned;
  ZeroFill = other.ZeroFill;
  Binary = other.Binary;
  AutoIncrement = other.AutoIncrement;
  DomainOwner = other.DomainOwner;
  CheckName = other.CheckName;
  Generated = other.Generated;
  GeneratedExpression = other.GeneratedExpression;
  Persisted = other.Persisted;
  XmlSchema = other.XmlSchema;
  IsRef = other.IsRef;
  WithTimeZone = other.WithTimeZone;
  WithLocalTimeZone = other.WithLocalTimeZone;
  KeyName = other.KeyName;
  Logged = other.Logged;
  Compact = other.Compact;
  ForBitData = other.ForBitData;
  IsJava = other.IsJava;
  JavaClass = other.JavaClass;
}

// The number of dimensions, their order and each bound all count. Two fields without dimensions do
// not differ.
bool TFldData::ArrayBoundsDiffer(const TFldData& other) const { return Dimensions != other.Dimensions; }

// Translates the field type codes of the InterBase system tables. A code not listed gives
// kDtUnknown, which the caller has to expect.
uint8_t TFldData::MapIBFieldType(int fieldType) const {
  switch (fieldType) {
    case 7: return kDtSmallInt;
    case 8: return kDtInteger;
    case 9: return kDtQuad;
    case 10: return kDtFloat;
    case 12: return kDtDate;
    case 13: return kDtTime;
    case 14: return kDtChar;
    case 16: return kDtBigInt;
    case 17:
    case 23: return kDtBoolean;
    case 27: return kDtDouble;
    // Code 35 holds date and time. Dialect 3 calls that TIMESTAMP, while the older dialect knows
    // it as DATE.
    case 35: return GetIBServerOptions().SQLDialect() == 3 ? kDtTimestamp : kDtDate;
    case 37: return kDtVarChar;
    case 40: return kDtCString;
    case 261: return kDtBlob;
    default: return kDtUnknown;
  }
}

// Compares a new type with the old one: 0 means equal, 1 a change accepted as widening, -1 one
// that is not. Domains are first replaced by their underlying type; if one cannot be found the
// result is 1 at once, before array bounds are looked at.
int CompareDataTypes(const TFldData& newIn, const TFldData& oldIn) {
  const TFldData* n = &newIn;
  const TFldData* o = &oldIn;
  if (n->DataType == kDtDomain) {
    n = n->GetDomainColumn();
    if (n == nullptr) return 1;
  }
  if (o->DataType == kDtDomain) {
    o = o->GetDomainColumn();
    if (o == nullptr) return 1;
  }
  int result;
  if (n->DataType == o->DataType && n->StorageType == o->StorageType) {
    if ((n->DataType == kDtVarChar || n->DataType == kDtChar))
      result = o->Length < n->Length ? 1 : (o->Length > n->Length ? -1 : 0);
    else
      result = 0;
  } else {
    // NUMERIC and DECIMAL are judged by the type they are stored in, if it is known. One stored as
    // kDtInteger that becomes kDtBigInt therefore gives 1.
    auto effective = [](const TFldData* c) {
      if ((c->DataType == kDtNumeric || c->DataType == kDtDecimal) && c->StorageType != 0) return int{c->StorageType};
      return int{c->DataType};
    };
    int nt = effective(n);
    int ot = effective(o);
    // The choice is made by the old type, and each case names the new types it can go to or not.
    // SMALLINT to FLOAT gives 1, INTEGER to FLOAT gives -1.
    switch (ot) {
      case kDtInteger: result = (nt != kDtFloat && nt != kDtDouble && nt != kDtSmallInt) ? 1 : -1; break;
      case kDtBigInt:
        result = (nt != kDtInteger && nt != kDtFloat && nt != kDtDouble && nt != kDtSmallInt) ? 1 : -1;
        break;
      case kDtFloat: result = nt == kDtDouble ? 1 : -1; break;
      case kDtDouble: result = -1; break;
      case kDtVarChar:
      case kDtChar: result = (nt == kDtVarChar || nt == kDtChar) ? 1 : -1; break;
      case kDtBlob: result = -1; break;
      case kDtSmallInt:
        result = (nt == kDtInteger || nt == kDtBigInt || nt == kDtFloat || nt == kDtDouble) ? 1 : -1;
        break;
      default: result = 1; break;
    }
  }
  // Different array bounds override every result above, even a widening. The fields as passed in
  // are compared here, not the domain types they were resolved to.
  if (newIn.ArrayBoundsDiffer(oldIn)) result = -1;
  return result;
}

}  // namespace updater::comparer
