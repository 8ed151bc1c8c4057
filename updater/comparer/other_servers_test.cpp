// The texts the comparer writes for the servers other than InterBase/
// Firebird: for each object kind a table of objects and database types with
// the whole statement each type gets. The program itself only ever takes
// the Firebird road; these forms are checked as texts.
#include <gtest/gtest.h>

#include <functional>

#include "updater/comparer/db_structure.h"
#include "updater/comparer/trg_data.h"

namespace updater::comparer {
namespace {

const char* TypeName(TDatabaseType type) {
  switch (type) {
    case dbSybaseASA: return "SybaseASA";
    case dbMySQL: return "MySQL";
    case dbOracle: return "Oracle";
    case dbMSSQL: return "MSSQL";
    case dbPostgreSQL: return "PostgreSQL";
    case dbDB2: return "DB2";
    case dbSybaseASE: return "SybaseASE";
    default: return "InterBase";
  }
}

// One container of the given type, as an extraction of that server fills it.
class Server {
 public:
  explicit Server(TDatabaseType type) { objs_.SetDatabaseType(type); }
  template <typename K>
  K* Add(const std::string& name) {
    auto obj = std::make_unique<K>(&objs_);
    obj->SetName(name);
    K* raw = obj.get();
    objs_.AddObject(std::move(obj));
    return raw;
  }
  TObjs& Objs() { return objs_; }

 private:
  TObjs objs_;
};

struct TriggerCase {
  TDatabaseType type;
  std::function<void(TTrgData&)> setup;
  std::string create;
  std::string drop;
};

TEST(OtherServerTriggers, CreateAndDropTextsByType) {
  const std::string body = "BEGIN END";
  const std::vector<TriggerCase> cases = {
      {dbMySQL,
       [](TTrgData& t) {
         t.Moment = TTrgData::kMomentBefore;
         t.Events = TTrgData::kEventInsert | TTrgData::kEventUpdate;
       },
       "CREATE TRIGGER T_ITEM BEFORE UPDATE ON ITEM\r\n     FOR EACH ROW\r\nBEGIN END", "DROP TRIGGER T_ITEM"},
      {dbSybaseASA,
       [](TTrgData& t) {
         t.Creator = "DBA";
         t.TransactSQLForm = true;
         t.Events = TTrgData::kEventInsert | TTrgData::kEventDelete;
       },
       "CREATE TRIGGER \r\nT_ITEM ON DBA.ITEM\r\n  FOR INSERT, DELETE\r\n  AS\r\nBEGIN END", "DROP TRIGGER DBA.ITEM.T_ITEM"},
      {dbSybaseASA,
       [](TTrgData& t) {
         t.Creator = "DBA";
         t.Moment = TTrgData::kMomentAfter;
         t.Events = TTrgData::kEventUpdate;
         t.UpdateColumns = {"QTD", "PRECO"};
         t.Position = 2;
         t.OldAlias = "O";
         t.NewAlias = "N";
         t.ForEachRow = true;
       },
       "CREATE TRIGGER \r\nT_ITEM AFTER UPDATE OF QTD, PRECO ORDER 2 ON\r\nDBA.ITEM\r\nREFERENCING OLD AS O NEW AS N\r\n"
       "FOR EACH ROW\r\nBEGIN END",
       "DROP TRIGGER DBA.ITEM.T_ITEM"},
      {dbMSSQL,
       [](TTrgData& t) {
         t.Owner = "dbo";
         t.Moment = TTrgData::kMomentAfter;
         t.Events = TTrgData::kEventInsert | TTrgData::kEventUpdate;
         t.NotForReplication = true;
       },
       "CREATE TRIGGER dbo.T_ITEM ON dbo.ITEM\r\n AFTER INSERT, UPDATE NOT FOR REPLICATION AS\r\nBEGIN END",
       "DROP TRIGGER dbo.T_ITEM"},
      {dbMSSQL,
       [](TTrgData& t) {
         t.SetTableName("DATABASE");
         t.Moment = TTrgData::kMomentFor;
         t.DatabaseEvent = "CREATE_TABLE, DROP_TABLE";
       },
       "CREATE TRIGGER T_ITEM ON DATABASE\r\n FOR CREATE_TABLE, DROP_TABLE AS\r\nBEGIN END",
       "DROP TRIGGER T_ITEM ON DATABASE"},
      {dbSybaseASE,
       [](TTrgData& t) {
         t.Moment = TTrgData::kMomentInsteadOf;
         t.Events = TTrgData::kEventDelete;
         t.WithAppend = true;
       },
       "CREATE TRIGGER T_ITEM ON ITEM\r\n INSTEAD OF DELETE WITH APPEND AS\r\nBEGIN END", "DROP TRIGGER T_ITEM"},
      {dbOracle,
       [](TTrgData& t) {
         t.Owner = "LOJA";
         t.Moment = TTrgData::kMomentBefore;
         t.Events = TTrgData::kEventInsert | TTrgData::kEventUpdate | TTrgData::kEventDelete;
         t.UpdateColumns = {"QTD"};
         t.NewAlias = "N";
         t.ForEachRow = true;
         t.WhenCondition = "(N.QTD > 0)";
       },
       "CREATE OR REPLACE TRIGGER LOJA.T_ITEM\r\n  BEFORE INSERT OR UPDATE OF QTD OR DELETE ON LOJA.ITEM\r\n"
       "  REFERENCING NEW AS N\r\n  FOR EACH ROW\r\n  WHEN (N.QTD > 0)\r\nBEGIN END",
       "DROP TRIGGER LOJA.T_ITEM"},
      {dbOracle,
       [](TTrgData& t) {
         t.Moment = TTrgData::kMomentInsteadOf;
         t.Events = TTrgData::kEventUpdate;
         t.ForEachStatement = true;
       },
       "CREATE OR REPLACE TRIGGER T_ITEM\r\n  INSTEAD OF UPDATE ON ITEM\r\n  FOR EACH STATEMENT\r\nBEGIN END",
       "DROP TRIGGER T_ITEM"},
      {dbPostgreSQL,
       [](TTrgData& t) {
         t.Owner = "public";
         t.Moment = TTrgData::kMomentAfter;
         t.Events = TTrgData::kEventInsert | TTrgData::kEventDelete;
         t.ForEachRow = true;
       },
       "CREATE TRIGGER t_item\r\n  AFTER INSERT OR DELETE\r\n  ON public.item\r\n  FOR EACH ROW\r\nBEGIN END",
       "DROP TRIGGER t_item ON public.item"},
      {dbDB2,
       [](TTrgData& t) {
         t.Moment = TTrgData::kMomentBefore;
         t.Events = TTrgData::kEventUpdate;
         t.UpdateColumns = {"QTD"};
         t.NewAlias = "N";
         t.OldAlias = "O";
         t.ForEachRow = true;
         t.Mode = "DB2SQL";
         t.WhenCondition = "(N.QTD < 0)";
       },
       "CREATE TRIGGER T_ITEM\r\n  NO CASCADE BEFORE UPDATE OF QTD ON ITEM\r\n  REFERENCING  NEW AS N  OLD AS O\r\n"
       "  FOR EACH ROW MODE DB2SQL\r\n  WHEN (N.QTD < 0)\r\nBEGIN END",
       "DROP TRIGGER T_ITEM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TypeName(c.type));
    Server server(c.type);
    const bool pg = c.type == dbPostgreSQL;
    TTrgData* trigger = server.Add<TTrgData>(pg ? "t_item" : "T_ITEM");
    trigger->SetTableName(pg ? "item" : "ITEM");
    trigger->Source = body;
    c.setup(*trigger);
    EXPECT_EQ(trigger->GetCreateSQL(), c.create);
    EXPECT_EQ(trigger->GetDropSQL(), c.drop);
  }
}

TEST(OtherServerTriggers, MSSQLAltersWithItsHeaderAndFallsBackToTheDefinition) {
  Server server(dbMSSQL);
  TTrgData* trigger = server.Add<TTrgData>("T_ITEM");
  trigger->SetTableName("ITEM");
  trigger->Moment = TTrgData::kMomentAfter;
  trigger->Events = TTrgData::kEventInsert;
  trigger->Source = "BEGIN SET NOCOUNT ON END";
  EXPECT_EQ(trigger->GetAlterSQL(), "ALTER TRIGGER T_ITEM ON ITEM\r\n AFTER INSERT AS\r\nBEGIN SET NOCOUNT ON END");
  EXPECT_EQ(trigger->GetEmptyBodySQL(),
            "CREATE TRIGGER T_ITEM ON ITEM\r\n AFTER INSERT AS\r\n declare @i integer;\r\nbegin set @i = 0; end");
  trigger->Source.clear();
  trigger->DefinitionText = "create trigger T_ITEM on ITEM for insert as return";
  EXPECT_EQ(trigger->GetCreateSQL(), "create trigger T_ITEM on ITEM for insert as return");
}

}  // namespace
}  // namespace updater::comparer
