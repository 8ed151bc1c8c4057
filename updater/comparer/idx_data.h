// TIdxData: a free-standing index of a table (not the index behind a key
// constraint), with its texts and the index compare steps that create,
// re-create, activate or deactivate and drop indices.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/fld_data.h"

namespace updater::comparer {

class TIdxData : public TDbObj {
 public:
  explicit TIdxData(TCustomObjs* objs);
  std::string ClassName() const override { return "TIdxData"; }

  bool Unique = false;
  bool Descending = false;
  std::string TableName;
  bool Active = true;
  int SegmentCount = 0;

  // The other servers' index attributes (their forms: idx_data_servers.cpp).
  TTableSpace TableSpace;                   // Oracle storage
  bool Clustered = false;                   // MS SQL
  std::string FileGroup;                    // MS SQL "ON " clause
  bool Primary = false;                     // MS SQL PRIMARY XML index
  bool Xml = false;                         // MS SQL XML index
  std::vector<std::string> IncludedFields;  // non-key columns (INCLUDE)
  std::string WithOptions;                  // MS SQL option text
  std::string Filter;                       // MS SQL "WHERE " predicate
  std::string IndexType;                    // Oracle INDEXTYPE IS
  std::string Parameters;                   // Oracle PARAMETERS
  bool NoLogging = false;                   // Oracle
  std::string TableSpaceName;               // Oracle TABLESPACE
  bool Compress = false;                    // Oracle
  bool NoCompress = false;                  // Oracle
  TIndexOptions Options;                    // not read by the index texts
  TIndexOptions MySQLOptions;               // MySQL: " USING " index type
  bool FullText = false;                    // MySQL
  bool Spatial = false;                     // MySQL
  bool AllowReverseScans = false;           // DB2
  // Set on a master index that a view's plan had re-created before its own
  // step: the alter step leaves it as it is.
  bool RebuiltForView = false;

  // A key column; `descending` is its own sort order.
  TFldData& AddField(const std::string& name, bool descending = false);
  const std::vector<std::unique_ptr<TFldData>>& Fields() const { return fields_; }

  std::string OwningTableName() const override { return TableName; }
  std::string GetFieldList() const;
  std::string GetIncludeList() const;
  // MySQL lists indices by "table.index", MS SQL by "owner.table.index".
  std::string GetKey() const override;
  std::string GetDropSQL() const override;
  std::string GetCreateSQL() const override;
  // The create texts differ (MS SQL: not in letter case alone).
  bool DiffersFrom(const TIdxData& other) const;
  // Every DROP INDEX on Firebird follows a reconnect statement.
  void DropDependents() override;

 private:
  std::string ServerCreateSQL() const;
  std::string ServerDropSQL() const;

  std::vector<std::unique_ptr<TFldData>> fields_;
};

void CompareIndicesCreate(TCustomDBComparer& comparer);
void CompareIndicesAlter(TCustomDBComparer& comparer);
void CompareIndicesDrop(TCustomDBComparer& comparer);

}  // namespace updater::comparer
