// TFldData: one column, and in the same shape every other typed item of the
// object model (procedure parameter, external-function argument, a domain's
// type, a view column, an index or constraint key column). It gives the type
// and definition texts for each database type, the add and drop texts, the
// dependant and prerequisite walks of a column, and the data-type comparison
// the column alteration uses. A column is owned by its table (or view,
// procedure, domain ...); OwnerObject points back without owning.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "updater/comparer/db_obj.h"

namespace updater::comparer {

class TGnrData;
class TTblData;

// Data-type codes of the fixed type-name table (0..93); 94 = typed by a domain.
enum : uint8_t {
  kDtUnknown = 0, kDtInteger = 1, kDtBigInt = 2, kDtFloat = 3, kDtDouble = 4, kDtVarChar = 13, kDtChar = 14,
  kDtDate = 17, kDtTime = 18, kDtTimestamp = 19, kDtBlob = 37, kDtNumeric = 42, kDtDecimal = 43, kDtNChar = 45,
  kDtNVarChar = 46, kDtSmallInt = 50, kDtQuad = 51, kDtCString = 52, kDtBoolean = 93, kDtDomain = 94,
  kDtTimeTz = 20, kDtTimestampTz = 21, kDtTable = 81
};

// The SQL name of a data-type code; empty for 94 and out-of-range codes.
std::string DataTypeName(int code);

// A character type (VARCHAR, CHAR, CSTRING): one with a character set and a collation.
inline bool IsCharCode(int code) { return code == kDtVarChar || code == kDtChar || code == kDtCString; }

class TFldData : public TDbObj {
 public:
  explicit TFldData(TCustomObjs* objs);
  ~TFldData() override;
  std::string ClassName() const override { return "TFldData"; }

  std::string DefaultValue;
  uint8_t DataType = kDtUnknown;
  uint8_t StorageType = 0;
  int ByteLength = 0;
  int Length = 0;
  int IBFieldType = 0;
  int Precision = 0;
  int Scale = 0;
  bool Nullable = true;
  int Position = 0;
  int FieldPosition = 0;
  std::string DomainName;
  std::string TableName;
  TDbObj* OwnerObject = nullptr;  // not owned
  std::string CharSet;
  // A computed column yielding text: the character set the engine gave its
  // result ("NONE" too). Written out with its type, so that a column made
  // over an attachment of another character set keeps the update database's.
  std::string ComputedCharSet;
  int CharSetId = 0;
  std::string CheckSource;
  std::string Collation;
  int CollationId = 0;
  int SubType = 0;
  int SegmentSize = 0;
  bool TypeOf = false;
  std::string TypeOfRelation;
  std::string TypeOfField;
  std::vector<std::pair<int, int>> Dimensions;
  uint8_t ParamMode = 0;  // 0 none, 1 in, 2 out, 3 inout, 4 variadic
  bool ByValue = false;
  bool ByDescriptor = false;
  int ParamNumber = 0;
  bool DefaultKeyword = false;  // a parameter's default written "DEFAULT x", not "= x"
  bool Identity = false;
  int IdentitySeed = 0;
  int IdentityIncrement = 0;
  bool Descending = false;  // sort order of an index key column
  bool RowGuidCol = false;  // MS SQL ROWGUIDCOL

  // The other servers' attributes (their texts: fld_data_servers.cpp).
  bool Unsigned = false;  // MySQL
  bool ZeroFill = false;
  bool Binary = false;
  bool AutoIncrement = false;
  std::string DomainOwner;  // MS SQL: schema of the domain (user type)
  std::string CheckName;  // constraint name of the check
  std::vector<std::string> EnumValues;  // MySQL ENUM and SET members
  char Generated = 0;  // DB2 GENERATED: 'A' always, 'D' by default, 0 none
  std::string GeneratedExpression;  // DB2 GENERATED ... AS (expression)
  bool Persisted = false;  // MS SQL computed column
  std::string XmlSchema;  // MS SQL typed XML schema collection
  bool IsRef = false;  // Oracle REF
  bool WithTimeZone = false;  // Oracle TIMESTAMP
  bool WithLocalTimeZone = false;
  std::string KeyName;  // MySQL KEY of the column
  int Logged = -1;  // DB2 LOB: -1 not stated, 0 NOT LOGGED, 1 LOGGED
  int Compact = -1;  // DB2 LOB: -1 not stated, 0 NOT COMPACT, 1 COMPACT
  bool ForBitData = false;  // DB2
  bool IsJava = false;  // Sybase ASE Java class type
  std::string JavaClass;  // after "java.lang."
  // The identity column's sequence, created with the column in its container.
  TGnrData& Generator() { return *generator_; }
  const TGnrData& Generator() const { return *generator_; }
  // Oracle and MS SQL table-typed item (code 81): its columns; null until set.
  TTblData* TableType() const { return tableType_.get(); }
  TTblData& MakeTableType();

  TDbObj* ParentObj() const override { return OwnerObject; }
  std::string GetCaption() const override { return GetName(); }
  // The column text: name, a blank, the definition.
  std::string GetCreateSQL() const override;
  void DropDependents() override;
  void AfterDrop() override;
  void CreatePrerequisites() override;
  // "ALTER TABLE <table> ADD <column text>".
  std::string GetScriptCreateSQL() override;
  // "ALTER TABLE <table> DROP <column>".
  std::string GetDropSQL() const override;

  bool IsComputed() const { return !Source.empty(); }
  // The default; a text in double quotes comes back as a single-quoted string.
  std::string GetDefaultValue() const;
  // The domain named by DomainName (domain-typed columns only); null otherwise.
  TDbObj* GetDomain() const;
  // The domain's own column (its type), when the column is domain-typed.
  TFldData* GetDomainColumn() const;
  bool HasCharacterSet() const;
  // A routine's parameter that gives a value back: mode out or inout, or one
  // of its procedure's output parameters.
  bool IsOutParameter() const;
  std::string GetEffectiveCharSet() const;
  void SetCharsetCollation(int charSetId, const std::string& charSet, const std::string& collation, int collationId);
  std::string GetTypeSQL() const;
  std::string GetDefinitionSQL() const;
  std::string GetIBDefinitionSQL() const;
  bool InExternalRoutine() const;
  // Copies everything but TableName, OwnerObject, Dimensions and the kind.
  void Assign(const TFldData& other);
  bool ArrayBoundsDiffer(const TFldData& other) const;

  // The data-type code for an RDB$FIELD_TYPE number; TIMESTAMP (35) reads as
  // DATE unless the container's dialect is 3.
  uint8_t MapIBFieldType(int fieldType) const;

 private:
  // The definition and drop texts of the other servers.
  std::string ServerDefinitionSQL() const;
  std::string ServerDropSQL() const;
  // The table an added or dropped column belongs to, as each server names it.
  std::string ServerTableName() const;
  // MS SQL: the default constraint of a NOT NULL column added to a table,
  // written with it and then marked existing.
  std::string MSSQLDefaultConstraint();

  std::unique_ptr<TGnrData> generator_;
  std::unique_ptr<TTblData> tableType_;
};

// 1 when the old column's values fit the new type, 0 for the same type, -1
// when they may not.
int CompareDataTypes(const TFldData& newColumn, const TFldData& oldColumn);

}  // namespace updater::comparer
