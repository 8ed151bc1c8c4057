// TTrgData: a table, view or database trigger; a body change is one ALTER
// TRIGGER, a header change a drop and a create; bodies are emptied before
// what they use goes and restored at the end.
#pragma once

#include <string>

#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/db_obj.h"

namespace updater::comparer {

class TTrgData : public TDbObj {
 public:
  explicit TTrgData(TCustomObjs* objs);
  std::string ClassName() const override { return "TTrgData"; }

  std::string StoredSource;
  std::string CreatedSource;
  bool Active = true;
  int Position = 0;
  int TriggerType = 0;
  std::string DatabaseEvent;  // "CONNECT", "TRANSACTION COMMIT" ... of a database trigger

  const std::string& TableName() const { return tableName_; }
  TDbObj* TableObject() const { return tableObject_; }
  // Looks the table (or else the view) up in the trigger's container.
  void SetTableName(const std::string& name);
  bool BodyEmptied() const { return bodyEmptied_; }
  void SetBodyEmptied(bool value);

  std::string GetHeader() const;
  std::string GetTypeText() const;
  std::string GetCreateSQL() const override;
  std::string GetDropSQL() const override { return "DROP TRIGGER " + QuoteName(GetName()); }
  std::string GetAlterSQL() const override;
  std::string GetOriginalSQL() const override;
  void DropDependents() override;
  void NoteCreatedByScript() override { CreatedSource = Source; }
  // " AS Declare variable I integer;" CR LF "BEGIN I = 0; END".
  std::string GetEmptyBody() const override;
  std::string GetEmptyBodySQL() const;
  void EmptyBody();

 private:
  std::string tableName_;
  TDbObj* tableObject_ = nullptr;
  bool bodyEmptied_ = false;
};

// INSERT, UPDATE, DELETE for 1, 2, 3; empty for 0.
std::string TriggerActionName(int action);

void CompareTriggersEmptyBeforeDrop(TCustomDBComparer& comparer);
void CompareTriggersDrop(TCustomDBComparer& comparer);
void CompareTriggersCreate(TCustomDBComparer& comparer);
void CompareTriggersAlter(TCustomDBComparer& comparer);

}  // namespace updater::comparer
