// TTrgData: a table, view or database trigger; a body change is one ALTER
// TRIGGER, a header change a drop and a create; bodies are emptied before
// what they use goes and restored at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

  // The other servers' header parts (their forms: trg_data_servers.cpp).
  enum : uint8_t { kMomentBefore = 1, kMomentAfter = 2, kMomentFor = 4, kMomentInsteadOf = 5 };
  enum : uint8_t { kEventInsert = 2, kEventUpdate = 4, kEventDelete = 8 };
  uint8_t Moment = 0;
  uint8_t Events = 0;
  std::vector<std::string> UpdateColumns;  // UPDATE OF columns
  std::string NewAlias, OldAlias, RemoteAlias, NewTableAlias, OldTableAlias, ParentAlias;
  std::string WhenCondition;
  bool ForEachRow = false;
  bool ForEachStatement = false;
  std::string Mode;              // DB2
  bool TransactSQLForm = false;  // Sybase ASA: table first, then FOR and the actions, then AS
  bool WithAppend = false;
  bool NotForReplication = false;

  const std::string& TableName() const { return tableName_; }
  TDbObj* TableObject() const { return tableObject_; }
  // Looks the table (or else the view) up in the trigger's container.
  void SetTableName(const std::string& name);
  bool BodyEmptied() const { return bodyEmptied_; }
  void SetBodyEmptied(bool value);

  std::string GetHeader() const;
  std::string GetTypeText() const;
  std::string GetCreateSQL() const override;
  std::string GetDropSQL() const override;
  std::string GetAlterSQL() const override;
  std::string GetOriginalSQL() const override;
  void DropDependents() override;
  void NoteCreatedByScript() override { CreatedSource = Source; }
  // " AS Declare variable I integer;" CR LF "BEGIN I = 0; END".
  std::string GetEmptyBody() const override;
  std::string GetEmptyBodySQL() const;
  void EmptyBody();

 private:
  // Another server's header (the body follows it), drop and alter texts.
  std::string ServerHeader() const;
  std::string ServerDropSQL() const;
  std::string ServerAlterSQL() const;
  std::string ActionNames() const;

  std::string tableName_;
  TDbObj* tableObject_ = nullptr;
  bool bodyEmptied_ = false;
};

// INSERT, UPDATE, DELETE for 1, 2, 3; empty for 0.
std::string TriggerActionName(int action);

// Creates with empty bodies the triggers of the master on `relation`, a table
// or view the script has just created, that do not exist yet; the alter step
// gives them their bodies once everything they use is there.
void CreateTriggersEmptyOn(const TDbObj& relation);

void CompareTriggersEmptyBeforeDrop(TCustomDBComparer& comparer);
void CompareTriggersDrop(TCustomDBComparer& comparer);
void CompareTriggersCreate(TCustomDBComparer& comparer);
void CompareTriggersAlter(TCustomDBComparer& comparer);

}  // namespace updater::comparer
