// Schemas (Oracle, MS SQL, PostgreSQL, DB2) and Sybase ASA publications with
// their articles. The InterBase/Firebird extraction fills neither list, so
// on that road their steps find nothing to do.
#pragma once

#include <string>
#include <vector>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/db_obj.h"

namespace updater::comparer {

class TSchData : public TDbObj {
 public:
  explicit TSchData(TCustomObjs* objs);
  std::string ClassName() const override { return "TSchData"; }
  std::string Authorization;  // MS SQL
  std::string GetCreateSQL() const override;
  std::string GetDropSQL() const override { return "DROP SCHEMA " + QuoteName(GetName()); }
};

struct TPblArtData {
  std::string TableName;
  std::string TableOwner;
  std::vector<std::string> Columns;
};

class TPblData : public TDbObj {
 public:
  explicit TPblData(TCustomObjs* objs);
  std::string ClassName() const override { return "TPblData"; }
  std::vector<TPblArtData> Articles;
  std::string GetArticleSQL(const TPblArtData& article) const;
  std::string GetCreateSQL() const override;
  std::string GetDropSQL() const override;
  void CreatePrerequisites() override;
};

void CompareSchemasCreate(TCustomDBComparer& comparer);
void CompareSchemasAlter(TCustomDBComparer& comparer);
void CompareSchemasDrop(TCustomDBComparer& comparer);
void ComparePublicationsCreate(TCustomDBComparer& comparer);
void ComparePublicationsAlter(TCustomDBComparer& comparer);
void ComparePublicationsDrop(TCustomDBComparer& comparer);

}  // namespace updater::comparer
