// TIBDBExtract: reads the whole structure of one Firebird database from its
// system tables into a TDBStructure's container, in sixteen stages (external
// functions, domains, tables, views, generators, procedures, triggers,
// indices, exceptions, unique, primary and foreign keys, checks, roles,
// grants), then parses every stored body and links the dependencies. Objects
// Firebird 3 added (PSQL functions, packages and what they hold, DDL
// triggers) are never read as something else. Names reach the queries as
// bound parameters only. The connection is connected by ExtractDatabase and
// left disconnected; the extractor keeps no object. Single-threaded.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "updater/comparer/custom_extract.h"
#include "updater/comparer/dbc_connection.h"

namespace updater::comparer {
class TFldData;
class TCtrData;
}  // namespace updater::comparer

namespace updater::engine {

// What the capability probe found in the system tables.
struct TIBExtractCapabilities {
  bool HasFieldPrecision = false, HasRelationType = false, HasGeneratorDescription = false,
       HasRoleDescription = false, HasRoleSystemFlag = false, HasRoles = false, HasUpdateRule = false,
       HasDeleteRule = false, HasArgumentPrecision = false, HasParamMechanism = false, HasParamDefault = false,
       HasParamCollation = false, HasIdentityGenerator = false, HasIdentityType = false, HasParamRelation = false,
       HasGeneratorIncrement = false, HasParamNullFlag = false;
  // Firebird 3: PSQL functions beside legacy ones, packaged routines.
  bool HasLegacyFlag = false, HasPackages = false;
};

class TIBDBExtract : public comparer::TCustomExtract {
 public:
  static constexpr int kStageTotal = 16;

  explicit TIBDBExtract(std::string name = {});
  ~TIBDBExtract() override;

  comparer::TDBCCustomConnection* DBCConnection() const { return connection_; }
  void SetDBCConnection(comparer::TDBCCustomConnection* connection);

  const TIBExtractCapabilities& Capabilities() const { return caps_; }

  // True when the structure was filled without an exception. Messages of
  // the run are in GetMessages(), cleared at the start.
  bool ExtractDatabase() override;

  // Seconds the last run spent in each stage (index 1..16; 0 = probe and
  // connect).
  double StageSeconds(int stage) const { return stageSeconds_[static_cast<size_t>(stage)]; }

 protected:
  void Notification(platform::Component* gone) override;

 private:
  using Query = comparer::TDBCQuery;
  void Probe();
  void RunStages();
  std::unique_ptr<Query> NewQuery();
  void LogLine(const std::string& text);
  void ObjectDone(std::unique_ptr<comparer::TDbObj> obj, bool accept);
  comparer::TCustomObjs& Objs();

  void ExtractFunctions();
  void ExtractDomains();
  void ExtractTables();
  void ExtractViews();
  void ExtractGenerators();
  void ExtractProcedures();
  void ExtractStoredFunctions();
  // What `obj` uses, as the engine records it (RDB$DEPENDENCIES).
  void DependenciesFromEngine(comparer::TDbObj* obj);
  void ExtractTriggers();
  void ExtractIndices();
  void ExtractExceptions();
  void ExtractUniques();
  void ExtractPrimaryKeys();
  void ExtractForeignKeys();
  void ExtractChecks();
  void ExtractRoles();
  void ExtractGrants();
  void ParseBodies();

  // The NUMERIC/DECIMAL part of the data-type rule.
  void ReadParamType(comparer::TFldData& f, Query& q, const std::string& owner, comparer::TDbObj* ownerObject);
  void ApplyNumeric(comparer::TFldData& column, int scale, int subType, bool hasPrecision, Query& q,
                    const std::string& precisionField);
  void ApplyBackingIndex(comparer::TCtrData& constraint, const std::string& indexName, int indexType);

  comparer::TDBCCustomConnection* connection_ = nullptr;
  std::unique_ptr<Query> main_;
  TIBExtractCapabilities caps_;
  double stageSeconds_[kStageTotal + 1] = {};
};

// Default-source cleaning: the leading keyword DEFAULT (whatever blank,
// line break or comment follows it) or "=" removed, block comments outside
// quotes left out (line comments stay, as typed), trimmed, CR LF line
// breaks.
std::string CleanDefaultSource(const std::string& source);
// The NUMERIC and DECIMAL part of the data-type rule for a column-like
// object whose IBFieldType and DataType are set: `storedPrecision` is empty
// when the server keeps no precision column; `supportsInt64` lets BIGINT
// carry them.
void ApplyNumericRule(comparer::TFldData& column, int scale, int subType, std::optional<int> storedPrecision,
                      bool supportsInt64);
// Every line break as CR LF, the line breaks the script executor sends: a
// stored source compares equal to the one it was written from.
std::string CrLfLineBreaks(std::string_view text);
// CR LF line breaks, trimmed.
std::string NormalizeBody(const std::string& text);

}  // namespace updater::engine
