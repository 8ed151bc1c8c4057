// TDmnData: a domain, whose type lives in an embedded column object (so
// every type, default and check text is the column's), with its DDL, its
// dependant and prerequisite walks and the three domain compare steps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/fld_data.h"
#include "updater/comparer/prc_data.h"

namespace updater::comparer {

class TDmnData;

// PostgreSQL base-type options (and a composite type's attributes).
class TPGTypeOptions {
 public:
  explicit TPGTypeOptions(TDmnData* domain) : Domain(domain) {}
  TDmnData* Domain;  // back reference, not owned
  bool IsBaseType = false;
  std::string Input, Output, Receive, Send, Analyze;
  int InternalLength = -1;  // -1: not set
  int ExternalLength = -1;
  bool PassedByValue = false;
  int Alignment = 90;  // data-type code, INT4
  std::string Storage = "plain";
  std::string Default;
  std::unique_ptr<TFldData> Element;
  std::string Delimiter;
  std::vector<std::unique_ptr<TFldData>> Attributes;

  // " AS (" attributes ")" for a composite type, else "(" the options ")".
  std::string GetOptionsSQL() const;
};

class TDmnData : public TDbObj {
 public:
  explicit TDmnData(TCustomObjs* objs);
  std::string ClassName() const override { return "TDmnData"; }

  TFldData& TypeField() { return *typeField_; }
  const TFldData& TypeField() const { return *typeField_; }

  // The other servers' type attributes (their forms: dmn_data_servers.cpp).
  std::string BaseType;  // MS SQL base type, or "XML SCHEMA COLLECTION"
  uint8_t OracleKind = 0;  // 2 object, 3 VARRAY, 4 and 5 nested table (5 written with IS)
  int VarrayLimit = 0;
  std::vector<std::unique_ptr<TFldData>> Attributes;  // Oracle object attributes
  std::vector<std::unique_ptr<TMemberPrcData>> Methods;  // Oracle member routines
  std::vector<std::unique_ptr<TFldData>> AddedAttributes;  // added by ALTER TYPE
  bool Cascade = false;
  std::string TypeTimestamp, TypeOid, SuperType;
  TTypeDirective Directive;  // Oracle modifiers
  TPGTypeOptions PGOptions{this};
  bool AliasType = false;  // MS SQL / Sybase ASE: CREATE TYPE ... FROM

  // A typed item owned by the domain (Oracle attribute, PostgreSQL attribute).
  std::unique_ptr<TFldData> NewItem(const std::string& name, uint8_t dataType, int length = 0);
  // A member routine of the Oracle object type, owned by the type.
  TMemberPrcData& AddMethod(const std::string& name, bool isFunction);
  bool IsXmlSchemaCollection() const { return BaseType == "XML SCHEMA COLLECTION"; }

  std::string GetCaption() const override { return GetName(); }
  // "CREATE DOMAIN <name> AS <type> [DEFAULT x] [NOT NULL] [CHECK (...)]".
  std::string GetCreateSQL() const override;
  std::string GetDropSQL() const override;
  void DropDependents() override;
  void CreatePrerequisites() override;

 private:
  std::string ServerCreateSQL() const;
  std::string ServerDropSQL() const;

  std::unique_ptr<TFldData> typeField_;
};

// A PostgreSQL conversion between two encodings.
class TCnvData : public TDbObj {
 public:
  explicit TCnvData(TCustomObjs* objs);
  std::string ClassName() const override { return "TCnvData"; }
  bool IsDefault = false;
  std::string SourceEncoding, DestEncoding, FunctionName;
  std::string GetCreateSQL() const override;
  std::string GetDropSQL() const override;
};

void CompareConversionsCreate(TCustomDBComparer& comparer);
void CompareConversionsAlter(TCustomDBComparer& comparer);
void CompareConversionsDrop(TCustomDBComparer& comparer);

void CompareDomainsCreate(TCustomDBComparer& comparer);
// On the Firebird 3 road nullability is ALTER DOMAIN ... SET/DROP NOT NULL
// and a narrowing length keeps the domain with a warning; elsewhere the
// system tables are written as the older servers need.
void CompareDomainsAlter(TCustomDBComparer& comparer);
void CompareDomainsDrop(TCustomDBComparer& comparer);
// PostgreSQL: a changed check is added anew or dropped.
void AlterDomainCheckPG(TCustomDBComparer& comparer, TDmnData& master, TDmnData& target);

}  // namespace updater::comparer
