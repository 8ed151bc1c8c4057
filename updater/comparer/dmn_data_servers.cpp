// The type and domain texts of the servers other than InterBase/Firebird:
// Oracle object, VARRAY and nested-table types, MS SQL and Sybase ASE user
// types and XML schema collections, PostgreSQL base and composite types,
// domains and conversions.
#include "platform/core/ascii_text.h"
#include "updater/comparer/compare_step.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/server_family.h"

namespace updater::comparer {

namespace {

// The separator goes between items only, so the last one has no trailing comma and the caller can
// append a closing bracket or further members directly.
std::string ItemTexts(const std::vector<std::unique_ptr<TFldData>>& items, const std::string& indent) {
  std::vector<std::string> texts;
  for (const auto& item : items) texts.push_back(indent + item->GetCreateSQL());
  return JoinTexts(texts, std::string(",") + kCrLf);
}

}  // namespace

// The caller owns the returned item, which is not yet in any list of this type. OwnerObject is a
// plain back pointer, so the item must not outlive the object that made it.
std::unique_ptr<TFldData> TDmnData::NewItem(const std::string& name, uint8_t dataType, int length) {
  auto item = std::make_unique<TFldData>(Objs());
  item->SetName(name);
  item->OwnerObject = this;
  item->DataType = dataType;
  item->Length = length;
  return item;
}

// The returned reference stays valid when more methods are added: a growing vector moves the
// pointers, while the method objects stay where they are on the heap.
TMemberPrcData& TDmnData::AddMethod(const std::string& name, bool isFunction) {
  auto method = std::make_unique<TMemberPrcData>(Objs());
  method->IsFunction = isFunction;
  method->SetName(name);
  Methods.push_back(std::move(method));
  return *Methods.back();
}

std::string TPGTypeOptions::GetOptionsSQL() const {
  // A composite type is described by its attributes alone. As soon as there is one, none of the
  // base type options below is written.
  if (!Attributes.empty())
    return std::string(" AS (") + kCrLf + ItemTexts(Attributes, "") + ")";
  std::string text;
  auto add = [&text](const std::string& item) { text += item + "," + kCrLf; };
  if (!Input.empty()) add("INPUT = " + Input);
  if (!Output.empty()) add("OUTPUT = " + Output);
  if (!Receive.empty()) add("RECEIVE = " + Receive);
  if (!Send.empty()) add("SEND = " + Send);
  if (!Analyze.empty()) add("ANALYZE = " + Analyze);
  // Zero is a value that gets written here and for the external length; only a negative number
  // means that the length was not set.
  if (InternalLength >= 0) add("INTERNALLENGTH = " + std::to_string(InternalLength));
  if (ExternalLength >= 0) add("EXTERNALLENGTH = " + std::to_string(ExternalLength));
  if (PassedByValue) add("PASSEDBYVALUE");
  // Alignment holds a data type code, the index DataTypeName looks up, and 0 means not set. Code
  // 9, for example, is written as "double".
  if (Alignment != 0) add("ALIGNMENT = " + platform::ToLower(DataTypeName(Alignment)));
  if (!Storage.empty()) add("STORAGE = " + Storage);
  if (!Default.empty()) add("DEFAULT = " + Default);
  if (Element != nullptr) add("ELEMENT = " + Element->GetCreateSQL());
  if (!Delimiter.empty()) add("DELIMITER = " + QuotedSQLStr(Delimiter, dbPostgreSQL));
  // Each add call ends with a comma and a two-character line break, so the last three characters
  // are cut. An INPUT option alone ends up as "INPUT = f" directly before the closing bracket.
  if (text.ends_with(std::string(",") + kCrLf)) text.resize(text.size() - 3);
  return std::string("(") + kCrLf + text + ")";
}

// Each server has its own branch, and a server without one gets a plain CREATE DOMAIN. Oracle and
// the user types of MS SQL and Sybase ASE need several forms, chosen by the fields that were
// filled.
std::string TDmnData::ServerCreateSQL() const {
  const std::string name = QuoteName(GetName());
  switch (GetDatabaseType()) {
    case dbPostgreSQL:
      // ServerDropSQL makes the same test. The two have to stay alike, or an object created with
      // CREATE TYPE would be dropped with DROP DOMAIN.
      if (PGOptions.IsBaseType || !PGOptions.Attributes.empty())
        return "CREATE TYPE " + GetQualifiedName() + PGOptions.GetOptionsSQL();
      return "CREATE DOMAIN " + GetQualifiedName() + " " + typeField_->GetCreateSQL();
    case dbOracle: {
      std::string text = "CREATE OR REPLACE TYPE " + name;
      if (!TypeTimestamp.empty() || !TypeOid.empty()) {
        text += kCrLf;
        if (!TypeTimestamp.empty()) text += "   TIMESTAMP " + QuotedStr(TypeTimestamp);
        if (!TypeOid.empty()) text += " OID " + QuotedStr(TypeOid);
        text += kCrLf;
      }
      std::string members = ItemTexts(Attributes, "   ");
      // Methods share the bracketed list with the attributes, so each one brings the comma that
      // parts it from the member before it.
      for (const auto& method : Methods) members += std::string(",") + kCrLf + method->GetCreateSQL();
      // A supertype takes precedence over OracleKind: the text is then UNDER with the member list,
      // whatever the kind.
      if (!SuperType.empty()) {
        text += " UNDER " + SuperType + kCrLf + "(" + kCrLf + members + ")";
      } else {
        // Kind 3 is a VARRAY with its limit, kinds 4 and 5 are nested tables, and all others are
        // objects. Kind 5 differs from 4 only in using IS in place of AS.
        text += OracleKind == 5 ? " IS " : " AS ";
        if (OracleKind == 3)
          text += "VARRAY(" + std::to_string(VarrayLimit) + ") OF " + typeField_->GetCreateSQL();
        else if (OracleKind == 4 || OracleKind == 5)
          text += "TABLE OF " + typeField_->GetCreateSQL();
        else
          text += std::string("OBJECT") + kCrLf + "(" + kCrLf + members + ")";
      }
      const std::string modifiers = GetTypeModifiers(Directive);
      if (!modifiers.empty()) text += std::string(kCrLf) + "   " + modifiers;
      // Added attributes make a second statement in the same text, parted by a semicolon. Callers
      // must therefore not take the result for a single statement.
      if (!AddedAttributes.empty()) {
        text += std::string(";") + kCrLf + kCrLf + "ALTER TYPE " + name + " ADD ATTRIBUTE (" + kCrLf +
                ItemTexts(AddedAttributes, "   ") + ")";
        if (Cascade) text += std::string(kCrLf) + "   CASCADE";
      }
      return text;
    }
    case dbMSSQL:
    case dbSybaseASE:
      // GetDefinitionSQL gives the type without a name, as the alias name already stands before
      // FROM. The checks run in order: alias, then schema collection, then sp_addtype for what is
      // left.
      if (AliasType)
        return "CREATE TYPE " + OwnerPrefix(QuoteName(Owner)) + name + " FROM " + typeField_->GetDefinitionSQL();
      if (IsXmlSchemaCollection())
        return "CREATE " + BaseType + " " + GetQualifiedName() + " AS N" + QuotedStr(Source);
      // sp_addtype takes its type and nullability as string arguments, which is why NULL and NOT
      // NULL are quoted here.
      return "EXEC sp_addtype N" + QuotedStr(GetName()) + ", N" + QuotedStr(BaseType) + ", N" +
             QuotedStr(typeField_->Nullable ? "NULL" : "NOT NULL");
    default: return "CREATE DOMAIN " + name + " " + typeField_->GetCreateSQL();
  }
}

std::string TDmnData::ServerDropSQL() const {
  switch (GetDatabaseType()) {
    case dbOracle: return "DROP TYPE " + QuoteName(GetName());
    case dbSybaseASE: return "exec sp_droptype " + QuotedStr(GetName());
    case dbMSSQL:
      // DROP TYPE came to SQL Server after the 2000 release, so that version needs the stored
      // procedure. Without an object collection the version is unknown and the newer form is used.
      if (Objs() != nullptr && Objs()->ServerOptions.MSSQLServerOptions.SQLServerVersion == st_MSSQL2000)
        return "exec sp_droptype " + QuotedStr(GetName());
      if (IsXmlSchemaCollection()) return "DROP " + BaseType + " " + GetQualifiedName();
      return "DROP TYPE " + GetQualifiedName();
    case dbPostgreSQL:
      return std::string(PGOptions.IsBaseType || !PGOptions.Attributes.empty() ? "DROP TYPE " : "DROP DOMAIN ") +
             GetQualifiedName();
    default: return TDbObj::GetDropSQL();
  }
}

// Equal check texts produce no step. The check is appended as stored, directly after ADD CHECK, so
// it has to bring its own brackets.
void AlterDomainCheckPG(TCustomDBComparer& comparer, TDmnData& m, TDmnData& t) {
  const std::string& check = m.TypeField().CheckSource;
  if (check == t.TypeField().CheckSource) return;
  std::string head = "ALTER DOMAIN " + m.GetQualifiedName();
  TStatement* statement = StepStatement(comparer, check.empty() ? head + " DROP CONSTRAINT" : head + " ADD CHECK" + check,
                                        stStatement, m.GetName(), dboDomain, odbAlter);
  StepNote(comparer, "Domain " + m.GetQualifiedName() + ": Alter constraint", statement);
}

// --- PostgreSQL conversions ---

TCnvData::TCnvData(TCustomObjs* objs) : TDbObj(objs) { SetObjType(dboConversion); }

// The conversion function is qualified with the conversion's own owner. CompareConversionsAlter
// compares these texts, so a property left out here would go unnoticed as a difference.
std::string TCnvData::GetCreateSQL() const {
  return std::string("CREATE ") + (IsDefault ? "DEFAULT " : "") + "CONVERSION " + QuoteName(Owner) + "." +
         QuoteName(GetName()) + " FOR " + QuotedSQLStr(SourceEncoding, dbPostgreSQL) + " TO " +
         QuotedSQLStr(DestEncoding, dbPostgreSQL) + " FROM " + QuoteName(Owner) + "." + QuoteName(FunctionName);
}

std::string TCnvData::GetDropSQL() const {
  return "DROP CONVERSION " + QuoteName(Owner) + "." + QuoteName(GetName());
}

void CompareConversionsCreate(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  // An object with a counterpart belongs to the alter step, and one already marked as existing
  // needs no second create.
  for (const auto& entry : master->Conversions)
    if (entry.obj->Pair() == nullptr && !entry.obj->GetExists()) entry.obj->CreateDependDef();
}

void CompareConversionsAlter(TCustomDBComparer& comparer) {
  TCustomObjs* master = comparer.MasterObjs();
  if (master == nullptr) return;
  for (const auto& entry : master->Conversions) {
    TDbObj* t = entry.obj->Pair();
    if (t == nullptr || t->GetCreateSQL() == entry.obj->GetCreateSQL()) continue;
    // A changed conversion is replaced as a whole. The target's one has to go first because the
    // new one may bear the same name.
    t->DropDependDef();
    entry.obj->CreateDependDef();
  }
}

void CompareConversionsDrop(TCustomDBComparer& comparer) {
  TCustomObjs* target = comparer.TargetObjs();
  if (target == nullptr) return;
  // The exists test passes over a conversion that is already gone by the time this step runs.
  for (const auto& entry : target->Conversions)
    if (entry.obj->Pair() == nullptr && entry.obj->GetExists()) entry.obj->DropDependDef();
}

}  // namespace updater::comparer
