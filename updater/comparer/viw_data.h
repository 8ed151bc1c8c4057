// TViwData: a view with its columns. A view is never altered in place: a
// changed one is dropped and created again, with what stands on it
// (triggers, procedures, grants, other views) emptied or dropped before and
// restored after.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/fld_data.h"

namespace updater::comparer {

class TIdxData;
class TCtrData;

class TViwData : public TDbObj {
 public:
  explicit TViwData(TCustomObjs* objs);
  std::string ClassName() const override { return "TViwData"; }

  // The order the database created its views in (RDB$RELATION_ID): new
  // views are created in it, so the target lists them as the master does.
  int CreationOrder = 0;

  // The other servers' view options (their forms: viw_data_servers.cpp).
  std::string OfType;                        // Oracle " OF " type
  std::string ObjectIdName;                  // Oracle: before the WITH OBJECT identifier list
  std::vector<std::string> ObjectIdColumns;  // Oracle WITH OBJECT identifier columns
  std::string Algorithm;                     // MySQL ALGORITHM=
  std::string SqlSecurity;                   // MySQL SQL SECURITY
  bool Encryption = false;                   // MS SQL view options
  bool SchemaBinding = false;
  bool ViewMetadata = false;

  TFldData& AddColumn(const std::string& name);
  std::vector<TDbObj*> ColumnObjs() const override;

  bool GetRecreate() const { return recreate_; }
  // Sets the flag here and along the pair.
  void SetRecreate(bool value);

  std::string GetColumnList() const;
  std::string GetCreateSQL() const override;
  std::string GetDropSQL() const override { return "DROP VIEW " + GetQualifiedName(); }
  void CreateDependDef() override;
  void CreatePrerequisites() override;
  void AfterCreate() override;
  void DropDependents() override;
  void AfterDrop() override;

 private:
  std::string ServerCreateSQL() const;
  // The descriptions of the view and its columns, with the create.
  void AddDescriptions();
  // An index the view's plan names, made before the view.
  void CreateIndexFirst(TIdxData& index);
  void CreateKeyFirst(TCtrData& key);
  // DB2: a view of another schema than the current one switches to it first.
  void SetCurrentSchema();
  // A domain's check that reads the view holds it: it goes before the drop.
  void DropDomainCheck(TDbObj& domain);
  // The master's checks of the domains the target's drop let go, back.
  void RestoreDomainChecks();

  std::vector<std::unique_ptr<TFldData>> columns_;
  bool recreate_ = false;
  // Target side: the domains whose check (reading this view) the drop let go.
  std::vector<TDbObj*> checksDropped_;
};

void CompareViewsDrop(TCustomDBComparer& comparer);
void CompareViewsCreate(TCustomDBComparer& comparer);
void CompareViewsAlter(TCustomDBComparer& comparer);

}  // namespace updater::comparer
