// The texts the comparer writes for the servers other than InterBase/
// Firebird: for each object kind a table of objects and database types with
// the whole statement each type gets. The program itself only ever takes
// the Firebird road; these forms are checked as texts.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "updater/comparer/column_alteration.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/gnr_data.h"
#include "updater/comparer/idx_data.h"
#include "updater/comparer/opr_data.h"
#include "updater/comparer/other_kinds.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/rol_data.h"
#include "updater/comparer/sch_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/viw_data.h"
#include "updater/engine/db_comparer.h"
#include "updater/engine/sql_exec.h"

namespace updater::comparer {
namespace {

// Gives each database type a readable label for SCOPED_TRACE, so that a failing row of a table
// names its server. Types without a case of their own, such as dbCustomOLEDB, come out as
// InterBase.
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
  // The type is set before any object is added, because names, keys and statement texts all depend
  // on it.
  explicit Server(TDatabaseType type) { objs_.SetDatabaseType(type); }
  // Creates an object of kind K, names it and hands it to the container, which owns it from then
  // on. The plain pointer is taken before the move, since the unique_ptr is empty afterwards, and
  // it is good only while this Server lives. The name is set first so that the container receives
  // an object that already has one.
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

// A master and a target structure of one server type, paired by hand, with
// the comparer and the executor the compare steps write to.
class ServerCompare {
 public:
  // Both containers and the comparer get the same type and write to one executor. Steps write
  // through the comparer, while objects asked to create or drop themselves write through their
  // container, so sharing the executor keeps all statements in a single sequence that the tests
  // can compare in order.
  explicit ServerCompare(TDatabaseType type) {
    for (TDBStructure* s : {&master_, &target_}) {
      s->Container().SetDatabaseType(type);
      s->Container().SQLExec = &exec_;
    }
    comparer_.DatabaseType = type;
    comparer_.SetDBStructureMaster(&master_);
    comparer_.SetDBStructureTarget(&target_);
    comparer_.SetSQLExec(&exec_);
  }
  TObjs& M() { return master_.Container(); }
  TObjs& T() { return target_.Container(); }
  TCustomDBComparer& Comparer() { return comparer_; }

  // Works like Server::Add, but the caller picks the side. It pairs nothing: an object added here
  // counts as missing on the other side until a test calls SetPair or Pair, or a step finds its
  // partner by name.
  template <typename K>
  K* Add(TObjs& objs, const std::string& name) {
    auto obj = std::make_unique<K>(&objs);
    obj->SetName(name);
    K* raw = obj.get();
    objs.AddObject(std::move(obj));
    return raw;
  }
  // A table of that name on both sides, paired.
  std::pair<TTblData*, TTblData*> Tables(const std::string& name) {
    TTblData* m = Add<TTblData>(M(), name);
    TTblData* t = Add<TTblData>(T(), name);
    // The link is set in both directions because create and alter steps start from the master's
    // object, while drop steps ask the target's object whether it has a pair.
    m->SetPair(t);
    t->SetPair(m);
    return {m, t};
  }
  // Adds a column to the table and fills its type. The length stays 0 for types that have none,
  // and the returned reference lets a test set further fields on the column that is now in the
  // table.
  static TFldData& Column(TTblData& table, const std::string& name, uint8_t type, int length = 0) {
    TFldData& column = table.AddField(name);
    column.DataType = type;
    column.Length = length;
    return column;
  }
  // (type, operation) of each statement written, comments included.
  std::vector<std::pair<TStatType, TDbOperation>> Kinds() const {
    // Used where only the sort of statement matters, for example whether a routine was created
    // whole or with an empty body, without fixing its text.
    std::vector<std::pair<TStatType, TDbOperation>> kinds;
    for (int i = 0; i < exec_.GetStatementCount(); ++i)
      kinds.emplace_back(exec_.GetStatement(i)->StatType, exec_.GetStatement(i)->Operation);
    return kinds;
  }
  // The statements written, comments included.
  std::vector<std::string> Texts() const {
    // The order is the order of writing. Group comments appear as entries of their own and a
    // closing line break appears as an empty string, so a comparison of this list also checks how
    // the script is laid out.
    std::vector<std::string> texts;
    for (int i = 0; i < exec_.GetStatementCount(); ++i) texts.push_back(exec_.GetStatement(i)->Text());
    return texts;
  }

 private:
  // Members are destroyed in reverse order, so the comparer goes first, then the executor and last
  // the two structures. Nothing that the comparer points to is gone before the comparer itself.
  TDBStructure master_{"Master"};
  TDBStructure target_{"Target"};
  updater::engine::TIBSQLExec exec_{"LocalExec"};
  TCustomDBComparer comparer_{"DBComparer"};
};

using Strings = std::vector<std::string>;

// A routine the target lacks, used by an object being created: created
// whole where the server needs its body at once, else with an empty body.
// A trigger using an object being dropped: dropped where the server cannot
// keep it without that object, else emptied.
struct DependencyCase {
  TDatabaseType type;
  // Also turns the routine into a function in the test below, because only a function can return a
  // table. It matters on MS SQL, where such a function has to be created with its real body.
  bool returnsTable;
  // The first statement expected when the missing routine is asked for by the object that uses it.
  std::pair<TStatType, TDbOperation> routine;
  // The single statement expected for the trigger when the table it depends on is about to be
  // dropped.
  std::pair<TStatType, TDbOperation> trigger;
};

TEST(OtherServerDependencies, MissingRoutinesAndTriggersOfADroppedObjectByType) {
  const std::vector<DependencyCase> cases = {
      {dbMSSQL, true, {stProcedure, odbCreate}, {stTrigger, odbEmpty}},
      {dbMSSQL, false, {stProcedure, odbEmptyCreate}, {stTrigger, odbEmpty}},
      {dbPostgreSQL, false, {stProcedure, odbCreate}, {stStatement, odbDrop}},
      {dbSybaseASE, false, {stProcedure, odbCreate}, {stStatement, odbDrop}},
      {dbOracle, false, {stProcedure, odbEmptyCreate}, {stTrigger, odbEmpty}},
      {dbSybaseASA, false, {stProcedure, odbEmptyCreate}, {stTrigger, odbEmpty}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(TypeName(c.type)) + (c.returnsTable ? " table-valued" : ""));
    ServerCompare compare(c.type);
    // SP_BASE is marked as not existing and SP_USER depends on it. CreatePrerequisites on the user
    // must therefore write SP_BASE, either whole or with an empty body.
    TPrcData* used = compare.Add<TPrcData>(compare.M(), "SP_BASE");
    used->IsFunction = c.returnsTable;
    used->ReturnsTable = c.returnsTable;
    used->Source = "begin Return 0 end";
    used->SetExists(false);
    TPrcData* user = compare.Add<TPrcData>(compare.M(), "SP_USER");
    // The dependent object comes first and the one it needs second. Swapped, SP_USER would have no
    // prerequisite and nothing would be written for it.
    TDbObj::AddDependency(&compare.M(), user, used);
    user->CreatePrerequisites();
    ASSERT_FALSE(compare.Kinds().empty());
    // Only the first statement is checked, so the expectation does not depend on what may follow
    // it.
    EXPECT_EQ(compare.Kinds().front(), c.routine);
    // Writing the routine also marks it as existing, which is how later steps know that it no
    // longer needs to be created.
    EXPECT_TRUE(used->GetExists());

    // A second comparer starts with an empty executor, so the statement count below covers the
    // dropped table's dependents and nothing from the first half.
    ServerCompare drops(c.type);
    TTblData* table = drops.Add<TTblData>(drops.T(), "ITEM");
    TTrgData* trigger = drops.Add<TTrgData>(drops.T(), "TR_ITEM");
    trigger->SetTableName("ITEM");
    trigger->Source = "begin select 1 end";
    TDbObj::AddDependency(&drops.T(), trigger, table);
    // The qualified call runs the base class version directly and skips any override in TTblData,
    // so only the handling of the dependents is measured and not the drop of the table.
    table->TDbObj::DropDependents();
    ASSERT_EQ(drops.Kinds().size(), 1U);
    EXPECT_EQ(drops.Kinds().front(), c.trigger);
  }
}

// Display names and compare texts as each server writes them.
TEST(OtherServerNames, CaptionsKeysAndCompareTexts) {
  Server asa(dbSybaseASA);
  TTblData* asaTable = asa.Add<TTblData>("ITEM");
  // Sybase ASA shows the creator in front of a table's name, where MS SQL shows the owner.
  asaTable->Creator = "DBA";
  EXPECT_EQ(asaTable->GetCaption(), "DBA.ITEM");
  Server ms(dbMSSQL);
  TTblData* msTable = ms.Add<TTblData>("ITEM");
  msTable->Owner = "dbo";
  EXPECT_EQ(msTable->GetCaption(), "dbo.ITEM");
  EXPECT_EQ(msTable->GetKey(), "dbo.ITEM");
  // A column's caption is its bare name, although its table is shown with the owner.
  EXPECT_EQ(msTable->AddField("NOME").GetCaption(), "NOME");
  Server oracle(dbOracle);
  TTblData* oraTable = oracle.Add<TTblData>("ITEM");
  oraTable->Owner = "LOJA";
  EXPECT_EQ(oraTable->GetKey(), "LOJA.ITEM");
  // On Oracle the owner belongs to the key but not to the caption, so code must not take one for
  // the other when looking a table up.
  EXPECT_EQ(oraTable->GetCaption(), "ITEM");
  // Qualified names: PostgreSQL and DB2 by owner (never a column's); a
  // custom OLE DB source quotes by its quote style.
  Server pg(dbPostgreSQL);
  TTblData* pgTable = pg.Add<TTblData>("item");
  pgTable->Owner = "loja";
  // The owner goes in front of the table in both the qualified name and the key, while a column of
  // that table stays unqualified.
  EXPECT_EQ(pgTable->GetQualifiedName(), "loja.item");
  EXPECT_EQ(pgTable->GetKey(), "loja.item");
  EXPECT_EQ(pgTable->AddField("nome").GetQualifiedName(), "nome");
  Server db2(dbDB2);
  TTblData* db2Table = db2.Add<TTblData>("ITEM");
  db2Table->Owner = "LOJA";
  EXPECT_EQ(db2Table->GetQualifiedName(), "LOJA.ITEM");
  EXPECT_EQ(db2Table->GetKey(), "LOJA.ITEM");
  Server ole(dbCustomOLEDB);
  TTblData* oleTable = ole.Add<TTblData>("ITEM");
  // The style numbers select the marks: 2 gives single quotes, 3 double quotes, 4 square brackets,
  // and 0 leaves the name bare.
  const std::pair<uint8_t, const char*> styles[] = {{2, "'ITEM'"}, {3, "\"ITEM\""}, {4, "[ITEM]"}, {0, "ITEM"}};
  for (const auto& [style, written] : styles) {
    // The same table is asked again after each change of style, which shows that the qualified
    // name is worked out on every call and not stored when the object is added.
    ole.Objs().QuoteStyle = style;
    EXPECT_EQ(oleTable->GetQualifiedName(), written) << int(style);
  }
  // An unnamed object is shown by its system name, else by its create text.
  Server ib(dbInterBase);
  TCtrData* check = ib.Add<TCtrData>("");
  check->SetConstraintType(3);
  check->TableName = "ITEM";
  check->Source = "(QTD > 0)";
  // With neither a name nor a system name the whole create statement serves as the caption. Once
  // SystemName is filled it takes over, as the next two lines show.
  EXPECT_EQ(check->GetCaption(), "ALTER TABLE ITEM ADD CHECK(QTD > 0)");
  check->SystemName = "INTEG_7";
  EXPECT_EQ(check->GetCaption(), "INTEG_7");
  // A PostgreSQL view compares with its line breaks and blank runs folded.
  TViwData* view = pg.Add<TViwData>("v_item");
  view->Source = "SELECT id,\r\n       nome\nFROM item";
  // The comma is followed by a line break and seven spaces, which fold into one space, and the
  // lone line feed before FROM does the same. A view that was merely laid out anew therefore does
  // not count as changed.
  EXPECT_EQ(view->GetCompareSQL(), "CREATE VIEW v_item AS SELECT id, nome FROM item");
  TViwData* ibView = ib.Add<TViwData>("V_ITEM");
  ibView->Source = "SELECT ID\r\nFROM ITEM";
  // InterBase compares the create text as it stands, so line breaks inside the view do count
  // there.
  EXPECT_EQ(ibView->GetCompareSQL(), ibView->GetCreateSQL());
}

// Both sides of a pair, each present where it is.
void Pair(TDbObj& master, TDbObj& target) {
  master.SetPair(&target);
  target.SetPair(&master);
  // Some steps create whatever is not both paired and existing; CompareEventsCreate is one.
  // Without this mark a paired master would be created again instead of being compared.
  master.SetExists(true);
}

// The compare steps of the kinds only other servers have: what each writes
// for an object the target lacks, one that changed and one the master lacks.
struct StepCase {
  // Label for the trace only. Several rows share a database type, so the type alone would not tell
  // which row failed.
  const char* what;
  TDatabaseType type;
  // Fills both sides before any step runs. The comparer is already wired at this point, so setup
  // only has to add objects and mark them.
  std::function<void(ServerCompare&)> setup;
  std::function<void(TCustomDBComparer&)> steps;
  // Everything the steps write, in order, including group comments and the empty strings of
  // closing line breaks. An empty list states that nothing at all may be written.
  Strings texts;
};

TEST(OtherServerSteps, CreateAlterAndDropOfTheOtherServersKinds) {
  auto schemas = [](TCustomDBComparer& c) {
    CompareSchemasCreate(c);
    CompareSchemasAlter(c);
    CompareSchemasDrop(c);
  };
  // The order inside these helpers is part of the expectation. Publications and packages drop
  // first and create last, while schemas, events, defaults and rules create first.
  auto publications = [](TCustomDBComparer& c) {
    ComparePublicationsDrop(c);
    ComparePublicationsAlter(c);
    ComparePublicationsCreate(c);
  };
  auto events = [](TCustomDBComparer& c) {
    CompareEventsCreate(c);
    CompareEventsAlter(c);
    CompareEventsDrop(c);
  };
  auto defaults = [](TCustomDBComparer& c) {
    CompareDefaultsCreate(c);
    CompareDefaultsAlter(c);
    CompareDefaultsDrop(c);
  };
  auto rules = [](TCustomDBComparer& c) {
    CompareRulesCreate(c);
    CompareRulesAlter(c);
    CompareRulesDrop(c);
  };
  auto packages = [](TCustomDBComparer& c) {
    ComparePackagesDrop(c);
    ComparePackagesNone(c);
    ComparePackagesCreate(c);
  };
  // Leaves out the create step for sequences, which has its own test further down, so only changed
  // and surplus sequences appear in the texts.
  auto sequences = [](TCustomDBComparer& c) {
    CompareGeneratorsAlter(c);
    CompareGeneratorsDrop(c);
  };
  const std::vector<StepCase> cases = {
      {"schemas", dbPostgreSQL,
       [](ServerCompare& s) {
         // Four situations in one row: vendas is missing on the target, estoque differs only in
         // its description, velho is surplus, and public is surplus too but must stay.
         s.Add<TSchData>(s.M(), "vendas")->SetExists(false);
         TSchData* m = s.Add<TSchData>(s.M(), "estoque");
         TSchData* t = s.Add<TSchData>(s.T(), "estoque");
         Pair(*m, *t);
         m->Description = "Estoque";
         s.Add<TSchData>(s.T(), "velho");
         // PostgreSQL sets this schema up in each new database by itself. The master does not list
         // it here, yet no DROP SCHEMA public may be written.
         s.Add<TSchData>(s.T(), "public");
       },
       schemas,
       {"CREATE SCHEMA vendas", "COMMENT ON SCHEMA estoque IS 'Estoque'", "DROP SCHEMA velho"}},
      {"schemas: not a schema server", dbMySQL,
       [](ServerCompare& s) {
         // The same kind of difference as in the row above, on a server where the schema steps do
         // not apply, so the result has to be empty.
         s.Add<TSchData>(s.M(), "VENDAS")->SetExists(false);
         s.Add<TSchData>(s.T(), "VELHO");
       },
       schemas, {}},
      {"publications", dbSybaseASA,
       [](ServerCompare& s) {
         // Builds a publication with one article. The empty braces are the article's column list,
         // which makes it cover the whole table and leaves the columns out of the text.
         auto publication = [&s](TObjs& objs, const std::string& name, const std::string& table) {
           TPblData* p = s.Add<TPblData>(objs, name);
           p->Creator = "DBA";
           p->Articles.push_back({table, "DBA", {}});
           return p;
         };
         publication(s.M(), "NOVA", "ITEM")->SetExists(false);
         // The two publications differ in their article's table, ITEM against VENDA. That is
         // enough for a drop followed by a create, and the drop of VELHA comes earlier because its
         // step runs first.
         Pair(*publication(s.M(), "MUDOU", "ITEM"), *publication(s.T(), "MUDOU", "VENDA"));
         publication(s.T(), "VELHA", "ITEM");
       },
       publications,
       {"DROP PUBLICATION DBA.VELHA", "DROP PUBLICATION DBA.MUDOU",
        "CREATE PUBLICATION DBA.MUDOU (\r\n    TABLE DBA.ITEM\r\n)",
        "CREATE PUBLICATION DBA.NOVA (\r\n    TABLE DBA.ITEM\r\n)"}},
      {"events", dbSybaseASA,
       [](ServerCompare& s) {
         // Uses nearly every optional part of an event, so the expected text fixes the order of
         // type, condition, schedules, state, location and handler.
         TEvtData* fresh = s.Add<TEvtData>(s.M(), "E_NOVO");
         fresh->SetExists(false);
         fresh->EventType = "Connect";
         fresh->Condition = "event_condition('IdleTime') > 600";
         // Filled by position: name, start, end, start date, hours, minutes, seconds, days, owner.
         // The 30 lands in the minutes and gives EVERY 30 MINUTES. The null owner is replaced by
         // AddSchedule.
         fresh->AddSchedule({"NOITE", "22:00", "23:00", "", 0, 30, 0, 0, nullptr});
         // Without a name or an end time the text goes straight to START TIME. The 45 stands in
         // the seconds, and the two day bits become ON(0, 31).
         fresh->AddSchedule({"", "08:00", "", "2024-01-01", 0, 0, 45, 0x80000000U | (1U << 30), nullptr});
         fresh->Enabled = false;
         fresh->Location = "CONSOLIDATED";
         fresh->Source = "begin message 'x' end";
         TEvtData* m = s.Add<TEvtData>(s.M(), "E_MUDOU");
         TEvtData* t = s.Add<TEvtData>(s.T(), "E_MUDOU");
         Pair(*m, *t);
         // The pair differs only in the enabled state. Because the state is part of the create
         // text, the event is dropped and created again.
         t->Enabled = false;
         s.Add<TEvtData>(s.T(), "E_VELHO");
       },
       events,
       {"% Create event...",
        "CREATE EVENT E_NOVO\r\n TYPE Connect\r\n WHERE event_condition('IdleTime') > 600\r\n"
        " SCHEDULE NOITE BETWEEN '22:00' AND '23:00' EVERY 30 MINUTES,\r\n"
        " SCHEDULE START TIME '08:00' EVERY 45 SECONDS ON(0, 31) START DATE '2024-01-01'\r\n"
        " DISABLE AT CONSOLIDATED\r\nHANDLER\r\nbegin message 'x' end",
        "", "% Alter event...", "DROP EVENT E_MUDOU", "CREATE EVENT E_MUDOU\r\n ENABLE", "", "% Drop event...",
        "DROP EVENT E_VELHO", ""}},
      {"defaults", dbMSSQL,
       [](ServerCompare& s) {
         s.Add<TDefData>(s.M(), "D_NOVO")->DefaultExpression = "1";
         // The object is looked up through the container's Defaults list, which also shows that
         // AddObject filed it there under its name.
         s.M().Defaults.Find("D_NOVO")->SetExists(false);
         TDefData* m = s.Add<TDefData>(s.M(), "D_MUDOU");
         TDefData* t = s.Add<TDefData>(s.T(), "D_MUDOU");
         Pair(*m, *t);
         // Only the expression differs, 2 against 3. TDefData has no drop text of its own, so the
         // drop uses the inherited form with its leading comment naming object and class.
         m->DefaultExpression = "2";
         t->DefaultExpression = "3";
         s.Add<TDefData>(s.T(), "D_VELHO")->DefaultExpression = "0";
       },
       defaults,
       {"/* Create Default... */", "CREATE DEFAULT [D_NOVO] AS 1", "", "/* Alter Default... */",
        "/* Drop: D_MUDOU (TDefData) */\r\nDROP DEFAULT D_MUDOU", "CREATE DEFAULT [D_MUDOU] AS 2", "",
        "/* Drop Default... */", "/* Drop: D_VELHO (TDefData) */\r\nDROP DEFAULT D_VELHO", ""}},
      {"rules", dbPostgreSQL,
       [](ServerCompare& s) {
         // Builds rules that differ only in name and event number, all on one table and with no
         // action beyond NOTHING.
         auto rule = [&s](TObjs& objs, const std::string& name, uint8_t event) {
           TRulData* r = s.Add<TRulData>(objs, name);
           r->RuleEvent = event;
           r->RuleTable = "itens";
           r->DoNothing = true;
           return r;
         };
         rule(s.M(), "r_novo", 1)->SetExists(false);
         // Same name but UPDATE on the master and DELETE on the target. The key matches while the
         // create text differs, so the rule goes through drop and create.
         Pair(*rule(s.M(), "r_mudou", 2), *rule(s.T(), "r_mudou", 3));
         rule(s.T(), "r_velho", 5);
       },
       rules,
       {"/* Create Rule... */", "CREATE RULE r_novo AS ON INSERT TO itens DO NOTHING", "", "/* Alter Rule... */",
        "DROP RULE IF EXISTS r_mudou ON itens", "CREATE RULE r_mudou AS ON UPDATE TO itens DO NOTHING", "",
        "/* Drop Rule... */", "DROP RULE IF EXISTS r_velho ON itens", ""}},
      {"MS SQL rules", dbMSSQL,
       [](ServerCompare& s) {
         // MS SQL writes its rules with a bracketed name and the bare body, with no event or
         // table. Its drop is the inherited form, unlike the PostgreSQL one above.
         s.Add<TRulData>(s.M(), "R_NOVO")->RuleBody = "@V > 0";
         s.M().Rules.Find("R_NOVO")->SetExists(false);
         s.Add<TRulData>(s.T(), "R_VELHO")->RuleBody = "@V < 0";
       },
       rules,
       {"/* Create Rule... */", "CREATE RULE [R_NOVO] AS @V > 0", "", "/* Drop Rule... */",
        "/* Drop: R_VELHO (TRulData) */\r\nDROP RULE R_VELHO", ""}},
      {"PostgreSQL rule with a kind, a table owner and a body", dbPostgreSQL,
       [](ServerCompare& s) {
         TRulData* fresh = s.Add<TRulData>(s.M(), "r_ativos");
         fresh->SetExists(false);
         fresh->RuleEvent = 5;
         // The create text takes the prefix of the table from RuleTableOwner, giving loja.itens.
         fresh->RuleTableOwner = "loja";
         fresh->RuleTable = "itens";
         fresh->RuleKind = "INSTEAD";
         fresh->RuleBody = "SELECT * FROM loja.itens_ativos";
         TRulData* old = s.Add<TRulData>(s.T(), "r_velho");
         // The drop text takes the prefix of the table from the rule's Owner, which is why this
         // side fills that field.
         old->Owner = "loja";
         old->RuleEvent = 3;
         old->RuleTable = "itens";
       },
       rules,
       {"/* Create Rule... */", "CREATE RULE r_ativos AS ON SELECT TO loja.itens DO INSTEAD\r\n SELECT * FROM loja.itens_ativos",
        "", "/* Drop Rule... */", "DROP RULE IF EXISTS r_velho ON loja.itens", ""}},
      {"MS SQL rule known only by its definition", dbMSSQL,
       [](ServerCompare& s) {
         TRulData* fresh = s.Add<TRulData>(s.M(), "R_TEXTO");
         fresh->SetExists(false);
         // With RuleBody left empty the create text falls back to this definition, and it must
         // come out unchanged down to its lower case.
         fresh->DefinitionText = "create rule R_TEXTO as @v in (1, 2)";
       },
       rules, {"/* Create Rule... */", "create rule R_TEXTO as @v in (1, 2)", ""}},
      {"MS SQL default known only by its definition", dbMSSQL,
       [](ServerCompare& s) {
         TDefData* fresh = s.Add<TDefData>(s.M(), "D_TEXTO");
         fresh->SetExists(false);
         fresh->DefinitionText = "create default D_TEXTO as 0";
       },
       defaults, {"/* Create Default... */", "create default D_TEXTO as 0", ""}},
      {"defaults and rules of a server with no form of its own", dbSybaseASE,
       [](ServerCompare& s) {
         // Sybase ASE has no branch of its own for defaults and rules, so both take the general
         // form: no brackets and no event clause.
         TDefData* fresh = s.Add<TDefData>(s.M(), "D_NOVO");
         fresh->SetExists(false);
         fresh->DefaultExpression = "1";
         s.Add<TDefData>(s.T(), "D_VELHO")->DefaultExpression = "0";
         TRulData* rule = s.Add<TRulData>(s.M(), "R_NOVO");
         rule->SetExists(false);
         rule->RuleBody = "@v > 0";
       },
       [defaults, rules](TCustomDBComparer& c) {
         // The helper lambdas are captured by copy, so the row can run both groups one after the
         // other and fix their order in a single list.
         defaults(c);
         rules(c);
       },
       {"/* Create Default... */", "CREATE DEFAULT D_NOVO AS 1", "", "/* Drop Default... */",
        "/* Drop: D_VELHO (TDefData) */\r\nDROP DEFAULT D_VELHO", "", "/* Create Rule... */",
        "CREATE RULE R_NOVO AS @v > 0", ""}},
      {"packages", dbOracle,
       [](ServerCompare& s) {
         // Not marked as missing, yet it is created, because the package step looks for the name
         // on the target instead of asking whether the object exists.
         s.Add<TPkgData>(s.M(), "PKG_NOVO")->PackageSpec = "AS PROCEDURE X; END;";
         TPkgData* m = s.Add<TPkgData>(s.M(), "PKG_MUDOU");
         TPkgData* t = s.Add<TPkgData>(s.T(), "PKG_MUDOU");
         Pair(*m, *t);
         // The specifications of the pair differ, but no statement follows for PKG_MUDOU: the
         // alter step for packages writes nothing and the create step sees the name on both sides.
         m->PackageSpec = "AS PROCEDURE Y; END;";
         s.Add<TPkgData>(s.T(), "PKG_VELHO");
       },
       packages,
       {"/* Drop package... */", "DROP PACKAGE PKG_VELHO", "", "/* Create package... */",
        "CREATE OR REPLACE PACKAGE PKG_NOVO\r\nAS PROCEDURE X; END;", ""}},
      {"sequences", dbOracle,
       [](ServerCompare& s) {
         TGnrData* m = s.Add<TGnrData>(s.M(), "SQ_ITEM");
         TGnrData* t = s.Add<TGnrData>(s.T(), "SQ_ITEM");
         Pair(*m, *t);
         // Every property that changed gets an ALTER SEQUENCE of its own, in the order increment,
         // maximum, cycle, order, cache, so five changes make five statements. They carry no group
         // comment, while the drop does.
         m->IncrementBy = "2";
         m->SetMaxValue("1000");
         m->Cycle = true;
         m->Order = true;
         m->SetNoCache(true);
         s.Add<TGnrData>(s.T(), "SQ_VELHO");
       },
       sequences,
       {"ALTER SEQUENCE SQ_ITEM increment by 2", "ALTER SEQUENCE SQ_ITEM maxvalue 1000", "ALTER SEQUENCE SQ_ITEM cycle",
        "ALTER SEQUENCE SQ_ITEM order", "ALTER SEQUENCE SQ_ITEM nocache", "/* Drop sequence... */",
        "DROP SEQUENCE SQ_VELHO", ""}},
      {"PostgreSQL sequences", dbPostgreSQL,
       [](ServerCompare& s) {
         TGnrData* m = s.Add<TGnrData>(s.M(), "sq_item");
         TGnrData* t = s.Add<TGnrData>(s.T(), "sq_item");
         Pair(*m, *t);
         // Here the target has the switches and the master does not, so they have to be taken back
         // with nocycle and noorder instead of being skipped.
         t->Cycle = true;
         t->Order = true;
         m->SetCache("50");
       },
       sequences, {"ALTER SEQUENCE sq_item nocycle", "ALTER SEQUENCE sq_item noorder", "ALTER SEQUENCE sq_item cache 50"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh pair of containers and a fresh executor for each row keep one row's statements out
    // of the next row's list.
    ServerCompare compare(c.type);
    c.setup(compare);
    c.steps(compare.Comparer());
    EXPECT_EQ(compare.Texts(), c.texts);
  }
}

struct TriggerCase {
  TDatabaseType type;
  // Runs after the trigger has its default name, table and body, so a row states only what sets it
  // apart and may also replace those defaults.
  std::function<void(TTrgData&)> setup;
  std::string create;
  std::string drop;
};

TEST(OtherServerTriggers, CreateAndDropTextsByType) {
  // All rows share this body, so the expected texts differ only in the header that each server
  // needs.
  const std::string body = "BEGIN END";
  const std::vector<TriggerCase> cases = {
      {dbMySQL,
       [](TTrgData& t) {
         t.Moment = TTrgData::kMomentBefore;
         // Two events are set but the text carries UPDATE alone, as a MySQL trigger fires on a
         // single event. FOR EACH ROW is written without being asked for.
         t.Events = TTrgData::kEventInsert | TTrgData::kEventUpdate;
       },
       "CREATE TRIGGER T_ITEM BEFORE UPDATE ON ITEM\r\n     FOR EACH ROW\r\nBEGIN END", "DROP TRIGGER T_ITEM"},
      {dbSybaseASA,
       [](TTrgData& t) {
         t.Creator = "DBA";
         // The Transact-SQL form names the table straight after the trigger and lists the events
         // after FOR. The next row shows the other ASA form, where moment, events and order come
         // before the table.
         t.TransactSQLForm = true;
         t.Events = TTrgData::kEventInsert | TTrgData::kEventDelete;
       },
       "CREATE TRIGGER \r\nT_ITEM ON DBA.ITEM\r\n  FOR INSERT, DELETE\r\n  AS\r\nBEGIN END", "DROP TRIGGER DBA.ITEM.T_ITEM"},
      {dbSybaseASA,
       [](TTrgData& t) {
         t.Creator = "DBA";
         t.Moment = TTrgData::kMomentAfter;
         t.Events = TTrgData::kEventUpdate;
         // The columns are attached to UPDATE as an OF list. The position becomes ORDER 2, and the
         // two aliases share one REFERENCING clause.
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
         // On MS SQL the owner goes in front of both the trigger and its table, and the events are
         // joined with commas.
         t.Owner = "dbo";
         t.Moment = TTrgData::kMomentAfter;
         t.Events = TTrgData::kEventInsert | TTrgData::kEventUpdate;
         t.NotForReplication = true;
       },
       "CREATE TRIGGER dbo.T_ITEM ON dbo.ITEM\r\n AFTER INSERT, UPDATE NOT FOR REPLICATION AS\r\nBEGIN END",
       "DROP TRIGGER dbo.T_ITEM"},
      // A database-level trigger is named without its owner.
      {dbMSSQL,
       [](TTrgData& t) {
         t.Owner = "dbo";
         // The table name DATABASE turns this into a database trigger. The event list then comes
         // from DatabaseEvent instead of the event bits, and the drop must end in ON DATABASE.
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
         // Adds WITH APPEND after the events. Moment and event are written just as on MS SQL.
         t.WithAppend = true;
       },
       "CREATE TRIGGER T_ITEM ON ITEM\r\n INSTEAD OF DELETE WITH APPEND AS\r\nBEGIN END", "DROP TRIGGER T_ITEM"},
      {dbSybaseASE,
       [](TTrgData& t) {
         t.Owner = "dbo";
         // ALL SERVER works like DATABASE above: the owner is left out of the name and the drop
         // repeats the scope.
         t.SetTableName("ALL SERVER");
         t.Moment = TTrgData::kMomentFor;
         t.DatabaseEvent = "CREATE_DATABASE";
       },
       "CREATE TRIGGER T_ITEM ON ALL SERVER\r\n FOR CREATE_DATABASE AS\r\nBEGIN END", "DROP TRIGGER T_ITEM ON ALL SERVER"},
      {dbOracle,
       [](TTrgData& t) {
         t.Owner = "LOJA";
         t.Moment = TTrgData::kMomentBefore;
         // Oracle joins the events with OR, and the column list belongs to UPDATE alone even
         // though it stands between the other two: INSERT OR UPDATE OF QTD OR DELETE.
         t.Events = TTrgData::kEventInsert | TTrgData::kEventUpdate | TTrgData::kEventDelete;
         t.UpdateColumns = {"QTD"};
         t.NewAlias = "N";
         t.ForEachRow = true;
         // The condition brings its own brackets, so the text adds only the word WHEN. Since just
         // the new alias is set, the REFERENCING clause has no OLD part.
         t.WhenCondition = "(N.QTD > 0)";
       },
       "CREATE OR REPLACE TRIGGER LOJA.T_ITEM\r\n  BEFORE INSERT OR UPDATE OF QTD OR DELETE ON LOJA.ITEM\r\n"
       "  REFERENCING NEW AS N\r\n  FOR EACH ROW\r\n  WHEN (N.QTD > 0)\r\nBEGIN END",
       "DROP TRIGGER LOJA.T_ITEM"},
      {dbOracle,
       [](TTrgData& t) {
         t.Moment = TTrgData::kMomentInsteadOf;
         t.Events = TTrgData::kEventUpdate;
         // The statement level is written only because this switch is on; the Oracle row above
         // asks for rows instead.
         t.ForEachStatement = true;
       },
       "CREATE OR REPLACE TRIGGER T_ITEM\r\n  INSTEAD OF UPDATE ON ITEM\r\n  FOR EACH STATEMENT\r\nBEGIN END",
       "DROP TRIGGER T_ITEM"},
      {dbPostgreSQL,
       [](TTrgData& t) {
         // PostgreSQL keeps a trigger under its table, so the schema goes in front of the table
         // and not the trigger, and the drop has to name the table.
         t.Owner = "public";
         t.Moment = TTrgData::kMomentAfter;
         t.Events = TTrgData::kEventInsert | TTrgData::kEventDelete;
         t.ForEachRow = true;
       },
       "CREATE TRIGGER t_item\r\n  AFTER INSERT OR DELETE\r\n  ON public.item\r\n  FOR EACH ROW\r\nBEGIN END",
       "DROP TRIGGER t_item ON public.item"},
      {dbDB2,
       [](TTrgData& t) {
         // A BEFORE trigger on DB2 is written as NO CASCADE BEFORE. The mode follows FOR EACH ROW
         // on the same line.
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
    // PostgreSQL folds unquoted names to lower case, so its names are given in lower case here.
    // Capitals would bring quotes into every expected text.
    const bool pg = c.type == dbPostgreSQL;
    TTrgData* trigger = server.Add<TTrgData>(pg ? "t_item" : "T_ITEM");
    trigger->SetTableName(pg ? "item" : "ITEM");
    trigger->Source = body;
    // Comes after the table name is set, because the database-level rows replace that name with
    // their scope.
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
  // Only the leading word differs from the create text; the header is written again in full, since
  // ALTER TRIGGER replaces the whole trigger.
  EXPECT_EQ(trigger->GetAlterSQL(), "ALTER TRIGGER T_ITEM ON ITEM\r\n AFTER INSERT AS\r\nBEGIN SET NOCOUNT ON END");
  // MS SQL wants at least one statement in a trigger, so the emptied body declares a variable and
  // sets it to zero. The trigger can then stay in place without touching any object that is about
  // to change.
  EXPECT_EQ(trigger->GetEmptyBodySQL(),
            "CREATE TRIGGER T_ITEM ON ITEM\r\n AFTER INSERT AS\r\n declare @i integer;\r\nbegin set @i = 0; end");
  // With the source gone there is nothing to build a header for, so the stored definition is
  // returned as it is.
  trigger->Source.clear();
  trigger->DefinitionText = "create trigger T_ITEM on ITEM for insert as return";
  EXPECT_EQ(trigger->GetCreateSQL(), "create trigger T_ITEM on ITEM for insert as return");
}

// On the other servers a trigger's changed body is not altered in place:
// the target one is dropped and the master's created; a trigger this
// script created gets its body by its alter text. Sybase ASA describes a
// new trigger with COMMENT ON TRIGGER.
TEST(OtherServerTriggers, AlterDropsAndCreatesAndASADescribesANewTrigger) {
  {
    ServerCompare compare(dbMySQL);
    // Both triggers of the pair come from one helper and share moment, event and table, so the
    // body is the only difference the step can find.
    auto trigger = [&compare](TObjs& objs, const std::string& body, const std::string& name = "T_ITEM") {
      TTrgData* t = compare.Add<TTrgData>(objs, name);
      t->SetTableName("ITEM");
      t->Moment = TTrgData::kMomentBefore;
      t->Events = TTrgData::kEventInsert;
      t->Source = body;
      return t;
    };
    TTrgData* m = trigger(compare.M(), "BEGIN SET NEW.QTD = 1; END");
    TTrgData* t = trigger(compare.T(), "BEGIN SET NEW.QTD = 0; END");
    Pair(*m, *t);
    TTrgData* created = trigger(compare.M(), "BEGIN SET NEW.QTD = 2; END", "T_NOVO");
    // Records the body that the script gave the trigger when it created it. Since it differs from
    // Source, the step still has to write the real body, under its own group comment and without a
    // drop.
    created->CreatedSource = "BEGIN END";
    CompareTriggersAlter(compare.Comparer());
    EXPECT_EQ(compare.Texts(),
              (Strings{"/* Alter exist trigger... */", "DROP TRIGGER T_ITEM",
                       "CREATE TRIGGER T_ITEM BEFORE INSERT ON ITEM\r\n     FOR EACH ROW\r\nBEGIN SET NEW.QTD = 1; END",
                       "/* Alter created trigger... */",
                       "CREATE TRIGGER T_NOVO BEFORE INSERT ON ITEM\r\n     FOR EACH ROW\r\nBEGIN SET NEW.QTD = 2; END"}));
    // The restored trigger is filed as a trigger creation, although the group comment before it
    // speaks of altering.
    EXPECT_EQ(compare.Kinds().back(), std::make_pair(stTrigger, odbCreate));
  }
  {
    ServerCompare compare(dbSybaseASA);
    TTrgData* trigger = compare.Add<TTrgData>(compare.M(), "T_ITEM");
    trigger->SetTableName("ITEM");
    trigger->Moment = TTrgData::kMomentAfter;
    trigger->Events = TTrgData::kEventInsert;
    trigger->Source = "begin end";
    trigger->Description = "Baixa o estoque do 'caixa'";
    // Marked as missing, so the create step writes it and follows with its description.
    trigger->SetExists(false);
    CompareTriggersCreate(compare.Comparer());
    Strings texts = compare.Texts();
    // Four entries: the group comment, the create statement, the description and one closing
    // entry. Stopping here on a wrong count keeps the index accesses below in range.
    ASSERT_EQ(texts.size(), 4U);
    EXPECT_EQ(texts[0], "% Create trigger...");
    // A quote in the description stays inside the literal.
    EXPECT_EQ(texts[2], "COMMENT ON TRIGGER T_ITEM IS 'Baixa o estoque do ''caixa'''");
    // On ASA the description goes out as an ordinary statement with the description operation, not
    // as the description statement kind that the event step uses.
    EXPECT_EQ(compare.Kinds()[2], std::make_pair(stStatement, odbDescription));
  }
}

struct ColumnCase {
  TDatabaseType type;
  // Receives two columns that are equal at first, NOME VARCHAR(20), one per side. Whatever a row
  // changes is therefore the whole difference that the step sees.
  std::function<void(TFldData& master, TFldData& target)> change;
  // Empty where the comparer must write nothing, as for a longer column on DB2 in the last row.
  Strings statements;
};

TEST(OtherServerColumns, AlterationByType) {
  const std::vector<ColumnCase> cases = {
      {dbSybaseASA,
       [](TFldData& m, TFldData& t) {
         // Three differences give three statements in the order type, nullability, default. With a
         // type change present the default also uses MODIFY; the next rows, where the default
         // changes alone, use ALTER with SET or DROP DEFAULT.
         m.Length = 40;
         m.Nullable = false;
         m.DefaultValue = "'X'";
         t.DefaultValue = "'Y'";
       },
       {"ALTER TABLE DBA.ITEM MODIFY NOME VARCHAR(40)", "ALTER TABLE DBA.ITEM MODIFY NOME NOT NULL",
        "ALTER TABLE DBA.ITEM MODIFY NOME DEFAULT 'X'"}},
      {dbSybaseASA, [](TFldData& m, TFldData&) { m.DefaultValue = "'X'"; },
       {"ALTER TABLE DBA.ITEM ALTER NOME SET DEFAULT 'X'"}},
      {dbSybaseASA, [](TFldData&, TFldData& t) { t.DefaultValue = "'X'"; },
       {"ALTER TABLE DBA.ITEM ALTER NOME DROP DEFAULT"}},
      {dbMySQL, [](TFldData& m, TFldData&) { m.Length = 40; },
       {"ALTER TABLE ITEM MODIFY COLUMN NOME VARCHAR(40)"}},
      {dbOracle,
       [](TFldData& m, TFldData&) {
         // Oracle puts each change into a MODIFY with brackets around the column, one for the type
         // and one for the default.
         m.Length = 40;
         m.DefaultValue = "'X'";
       },
       {"ALTER TABLE ITEM MODIFY(NOME VARCHAR(40))", "ALTER TABLE ITEM MODIFY(NOME DEFAULT 'X')"}},
      {dbMSSQL,
       [](TFldData& m, TFldData&) {
         m.Length = 40;
         // MS SQL has one ALTER COLUMN for type, collation and nullability, so these come in a
         // single statement. The default is added separately and goes first, before the column
         // turns NOT NULL.
         m.Collation = "Latin1_General_CI_AS";
         m.Nullable = false;
         m.DefaultValue = "'X'";
       },
       {"ALTER TABLE ITEM ADD DEFAULT 'X' FOR NOME",
        "ALTER TABLE ITEM ALTER COLUMN NOME VARCHAR(40) COLLATE Latin1_General_CI_AS NOT NULL"}},
      // A column becoming NOT NULL gets its default constraint first.
      {dbMSSQL,
       [](TFldData& m, TFldData&) {
         m.Nullable = false;
         // Here the default is a constraint object of the master and not the column's
         // DefaultValue. It is marked as missing so that it still has to be written, and the
         // master's container owns it once it is added.
         auto constraint = std::make_unique<TCtrData>(m.Objs());
         constraint->SetName("DF_NOME");
         constraint->SetConstraintType(5);
         constraint->SetTableName("ITEM");
         constraint->Fields = {"NOME"};
         constraint->Source = "('X')";
         constraint->SetExists(false);
         m.Objs()->AddObject(std::move(constraint));
       },
       {"ALTER TABLE ITEM ADD CONSTRAINT DF_NOME DEFAULT ('X') FOR NOME",
        "ALTER TABLE ITEM ALTER COLUMN NOME VARCHAR(20) NOT NULL"}},
      // A column that becomes computed is dropped and added anew.
      {dbMSSQL, [](TFldData& m, TFldData&) { m.Source = "(QTD * 2)"; },
       {"ALTER TABLE ITEM DROP COLUMN NOME", "ALTER TABLE ITEM ADD NOME AS (QTD * 2)"}},
      {dbMSSQL, [](TFldData& m, TFldData&) { m.DataType = kDtBlob; },
       {"/* Datatype conversion is not allowed: VARCHAR(20) -> BLOB\r\nALTER TABLE ITEM ALTER COLUMN NOME BLOB NULL */"}},
      {dbMSSQL,
       [](TFldData& m, TFldData&) {
         m.Length = 40;
         // ROWGUIDCOL cannot ride along with the type change, so it gets an ALTER COLUMN of its
         // own after it.
         m.RowGuidCol = true;
       },
       {"ALTER TABLE ITEM ALTER COLUMN NOME VARCHAR(40) NULL", "ALTER TABLE ITEM ALTER COLUMN NOME ADD ROWGUIDCOL"}},
      {dbPostgreSQL,
       [](TFldData& m, TFldData& t) {
         // PostgreSQL splits the work into one statement each for type, default and nullability.
         // The default is dropped because only the target has one.
         m.Length = 40;
         t.DefaultValue = "'Y'";
         m.Nullable = false;
       },
       // PostgreSQL folds names to lower case: capitals are quoted.
       {R"(ALTER TABLE "ITEM" ALTER COLUMN "NOME" TYPE varchar(40))",
        R"(ALTER TABLE "ITEM" ALTER COLUMN "NOME" DROP DEFAULT)", R"(ALTER TABLE "ITEM" ALTER COLUMN "NOME" SET NOT NULL)"}},
      {dbPostgreSQL, [](TFldData& m, TFldData&) { m.DefaultValue = "'X'"; },
       {R"(ALTER TABLE "ITEM" ALTER COLUMN "NOME" SET DEFAULT 'X')"}},
      {dbSybaseASE, [](TFldData& m, TFldData&) { m.DefaultValue = "'X'"; },
       {"ALTER TABLE ITEM REPLACE NOME DEFAULT 'X'"}},
      {dbSybaseASE, [](TFldData&, TFldData& t) { t.DefaultValue = "'X'"; }, {"ALTER TABLE ITEM REPLACE NOME DEFAULT NULL"}},
      {dbDB2, [](TFldData& m, TFldData&) { m.Length = 40; }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TypeName(c.type));
    ServerCompare compare(c.type);
    auto [m, t] = compare.Tables("ITEM");
    // Only the master's table gets a creator, yet the ASA statements start with DBA, so the prefix
    // is read from the master's side.
    if (c.type == dbSybaseASA) m->Creator = "DBA";
    TFldData& mc = ServerCompare::Column(*m, "NOME", kDtVarChar, 20);
    TFldData& tc = ServerCompare::Column(*t, "NOME", kDtVarChar, 20);
    // Paired by hand because the step alters a column against its pair, and in both directions, as
    // for tables.
    mc.SetPair(&tc);
    tc.SetPair(&mc);
    // Applied last, after the columns are paired and equal, so that no row has to repeat the
    // common setup.
    c.change(mc, tc);
    CompareColumns(compare.Comparer());
    EXPECT_EQ(compare.Texts(), c.statements);
  }
}

// Where the typed item lives: a table column, a routine's input or output
// parameter, or a parameter of an external routine.
enum class ItemOwner { kTable, kInput, kOutput, kExternal };

// One column or parameter with its expected texts. The add and drop texts are checked only when
// given, which lets most rows state just the definition.
struct ColumnTextCase {
  TDatabaseType type;
  ItemOwner owner;
  std::function<void(TFldData&)> setup;
  std::string text;  // name and definition
  std::string add;   // the add-column statement (table columns)
  std::string drop;  // the drop-column statement (table columns)
};

TEST(OtherServerColumns, ColumnAddAndDropTextsByType) {
  // Makes a setup function for a VARCHAR of the given length. The extra step runs last and may
  // therefore override what was set before, even the type. Both arguments are captured by copy
  // because the result outlives this call.
  auto varchar = [](int length, std::function<void(TFldData&)> more = nullptr) {
    return [length, more](TFldData& c) {
      c.DataType = kDtVarChar;
      c.Length = length;
      if (more) more(c);
    };
  };
  const std::vector<ColumnTextCase> cases = {
      {dbSybaseASA, ItemOwner::kTable, varchar(40, [](TFldData& c) {
         // ASA writes the default before the collation and the nullability last.
         c.DefaultValue = "'X'";
         c.Collation = "1252LATIN1";
         c.Nullable = false;
       }),
       "TOTAL VARCHAR(40) DEFAULT 'X' COLLATE 1252LATIN1 NOT NULL",
       "ALTER TABLE DBA.ITEM ADD TOTAL VARCHAR(40) DEFAULT 'X' COLLATE 1252LATIN1 NOT NULL", "ALTER TABLE DBA.ITEM DROP TOTAL"},
      {dbSybaseASA, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = kDtNumeric;
         c.Precision = 15;
         c.Scale = 2;
         c.Identity = true;
         // Seed and increment appear as a pair in brackets. Precision 15 and scale 2 give
         // NUMERIC(15,2), and a nullable table column says NULL explicitly on this server.
         c.IdentitySeed = 1;
         c.IdentityIncrement = 1;
       },
       "TOTAL NUMERIC(15,2) IDENTITY (1, 1) NULL", "", ""},
      {dbSybaseASA, ItemOwner::kOutput, [](TFldData& c) { c.DataType = kDtInteger; c.DefaultValue = "0"; },
       "TOTAL INTEGER = 0 OUTPUT", "", ""},
      {dbMySQL, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = 66;
         // The quote inside a value is escaped with a backslash in the MySQL text. The default
         // arrives with the quote doubled and leaves with the same backslash form, so both
         // notations end up alike.
         c.EnumValues = {"a", "O'Brien"};
         c.CharSet = "utf8";
         c.Collation = "utf8_bin";
         c.Nullable = false;
         c.DefaultValue = "'O''Brien'";
       },
       R"(TOTAL ENUM('a','O\'Brien') CHARACTER SET utf8 COLLATE utf8_bin NOT NULL DEFAULT 'O\'Brien')", "",
       "ALTER TABLE ITEM DROP TOTAL"},
      {dbMySQL, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = kDtInteger;
         // UNSIGNED and ZEROFILL belong to the type and come directly after it, while
         // AUTO_INCREMENT closes the definition.
         c.Unsigned = true;
         c.ZeroFill = true;
         c.AutoIncrement = true;
         c.Nullable = false;
       },
       "TOTAL INTEGER UNSIGNED ZEROFILL NOT NULL AUTO_INCREMENT", "", ""},
      {dbMySQL, ItemOwner::kTable, varchar(20, [](TFldData& c) { c.Binary = true; }), "TOTAL VARCHAR(20) BINARY", "", ""},
      {dbMySQL, ItemOwner::kTable,
       [](TFldData& c) {
         // A nullable MySQL column says nothing about NULL, unlike the MS SQL and ASA rows, which
         // spell it out.
         c.DataType = kDtDecimal;
         c.Precision = 10;
         c.Scale = 2;
       },
       "TOTAL DECIMAL(10,2)", "", ""},
      {dbOracle, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = 10;
         // Precision and scale end up in the brackets of NUMBER(10,2). Oracle wants the default
         // ahead of NOT NULL, and the drop puts the column in brackets.
         c.Precision = 10;
         c.Scale = 2;
         c.DefaultValue = "0";
         c.Nullable = false;
       },
       "TOTAL NUMBER(10,2) DEFAULT 0 NOT NULL", "ALTER TABLE LOJA.ITEM ADD TOTAL NUMBER(10,2) DEFAULT 0 NOT NULL",
       "ALTER TABLE LOJA.ITEM DROP (TOTAL)"},
      {dbOracle, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = kDtDomain;
         c.DomainName = "T_ENDERECO";
         // Turns the use of the named type into a reference by putting REF in front of it.
         c.IsRef = true;
       },
       "TOTAL REF T_ENDERECO", "", ""},
      {dbOracle, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = 83;
         // For this interval the precision is the number of year digits and no scale is written.
         c.Precision = 2;
       },
       "TOTAL INTERVAL YEAR(2) TO MONTH", "", ""},
      {dbOracle, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = 84;
         // Here both numbers are used: precision 3 counts the day digits and scale 2 the digits of
         // the second's fraction.
         c.Precision = 3;
         c.Scale = 2;
       },
       "TOTAL INTERVAL DAY(3) TO SECOND(2)", "", ""},
      {dbOracle, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = kDtTimestamp;
         c.Precision = 6;
         // The zone words follow the precision, giving TIMESTAMP(6) WITH LOCAL TIME ZONE.
         c.WithLocalTimeZone = true;
       },
       "TOTAL TIMESTAMP(6) WITH LOCAL TIME ZONE", "", ""},
      {dbOracle, ItemOwner::kTable, varchar(0, [](TFldData& c) {
         // Overrides the type and the length that the helper set, so the zero passed above has no
         // effect and the text shows 30.
         c.DataType = 16;
         c.Length = 30;
       }),
       "TOTAL VARCHAR2(30)", "", ""},
      {dbMSSQL, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = kDtDomain;
         c.DomainName = "VALOR";
         // The owner of the user type is written in front of it. The expected add text also names
         // DF_TOTAL, which makes the loop below create that constraint.
         c.DomainOwner = "dbo";
         c.Nullable = false;
       },
       "TOTAL dbo.VALOR NOT NULL", "ALTER TABLE dbo.ITEM ADD TOTAL dbo.VALOR NOT NULL CONSTRAINT DF_TOTAL DEFAULT (0)",
       "ALTER TABLE dbo.ITEM DROP COLUMN TOTAL"},
      {dbMSSQL, ItemOwner::kTable,
       [](TFldData& c) {
         c.Source = "(QTD * PRECO)";
         // A computed column has no type and no nullability, only its expression, so PERSISTED
         // follows directly.
         c.Persisted = true;
       },
       "TOTAL AS (QTD * PRECO) PERSISTED", "", ""},
      {dbMSSQL, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = 82;
         // The schema collection goes into the brackets where other types have their length.
         c.XmlSchema = "dbo.NotaSchema";
       },
       "TOTAL XML(dbo.NotaSchema) NULL", "", ""},
      {dbMSSQL, ItemOwner::kTable, varchar(-1, [](TFldData& c) {
         // A length of -1, as passed to the helper above, is written as MAX.
         c.Collation = "Latin1_General_CI_AS";
         c.RowGuidCol = true;
       }),
       "TOTAL VARCHAR(MAX) COLLATE Latin1_General_CI_AS ROWGUIDCOL NULL", "", ""},
      {dbMSSQL, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = kDtInteger;
         c.Identity = true;
         // Starting at 100 and stepping by 1 gives IDENTITY (100, 1), which stands before the
         // nullability.
         c.IdentitySeed = 100;
         c.IdentityIncrement = 1;
         c.Nullable = false;
       },
       "TOTAL INTEGER IDENTITY (100, 1) NOT NULL", "ALTER TABLE dbo.ITEM ADD TOTAL INTEGER IDENTITY (100, 1) NOT NULL", ""},
      {dbMSSQL, ItemOwner::kOutput,
       [](TFldData& c) {
         // MS SQL parameter names start with an at sign, so the name from the shared setup is
         // replaced. As an output parameter it ends in OUTPUT and shows no nullability.
         c.SetName("@TOTAL");
         c.DataType = kDtInteger;
         c.DefaultValue = "0";
       },
       "@TOTAL INTEGER = 0 OUTPUT", "", ""},
      {dbMSSQL, ItemOwner::kInput,
       [](TFldData& c) {
         c.SetName("@ITENS");
         c.DataType = kDtTable;
         // A table-typed parameter carries a table type of its own. Its columns are written inside
         // the brackets as table columns, which is why ID has NULL there though the parameter has
         // not.
         TFldData& id = c.MakeTableType().AddField("ID");
         id.DataType = kDtInteger;
       },
       "@ITENS TABLE (ID INTEGER NULL)", "", ""},
      {dbPostgreSQL, ItemOwner::kTable,
       [](TFldData& c) {
         // The precision goes inside the type's name: timestamp(3) with time zone. PostgreSQL
         // keywords come out in lower case, while the capitals in TOTAL force quotes.
         c.DataType = kDtTimestampTz;
         c.Precision = 3;
         c.Nullable = false;
         c.DefaultValue = "now()";
       },
       R"("TOTAL" timestamp(3) with time zone not null default now())", "",
       R"(ALTER TABLE loja."ITEM" DROP "TOTAL")"},
      {dbPostgreSQL, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = kDtInteger;
         c.Dimensions = {{1, 10}};
         c.CheckName = "ck_total";
         c.CheckSource = "(VALUE > 0)";
         c.Collation = "C";
       },
       R"("TOTAL" integer collate C[] CONSTRAINT ck_total CHECK(VALUE > 0))", "", ""},
      {dbDB2, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = kDtInteger;
         c.Nullable = false;
         c.Identity = true;
         // A gives GENERATED ALWAYS and D, two rows further on, gives GENERATED BY DEFAULT.
         c.Generated = 'A';
         // The identity options are written by the column's own generator. CACHE 20 appears
         // although it was not set, so it is the generator's starting value.
         c.Generator().StartWith = "1";
         c.Generator().IncrementBy = "1";
       },
       "TOTAL INTEGER NOT NULL GENERATED ALWAYS AS IDENTITY(START WITH 1, INCREMENT BY 1, CACHE 20)",
       "ALTER TABLE ITEM ADD TOTAL INTEGER NOT NULL GENERATED ALWAYS AS IDENTITY(START WITH 1, INCREMENT BY 1, CACHE 20)",
       "ALTER TABLE ITEM DROP TOTAL"},
      {dbDB2, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = 38;  // CLOB
         // Zero here is a real answer and not an unset value: it produces NOT LOGGED.
         c.Logged = 0;
         c.Compact = 1;
       },
       "TOTAL CLOB NOT LOGGED COMPACT", "", ""},
      {dbDB2, ItemOwner::kTable, varchar(8, [](TFldData& c) {
         c.DataType = kDtChar;
         c.ForBitData = true;
         // With an expression the generated clause holds that expression in place of the identity
         // options. The helper's VARCHAR is replaced by CHAR and keeps the length 8.
         c.Generated = 'D';
         c.GeneratedExpression = "ID * 2";
         c.DefaultValue = "'0'";
       }),
       "TOTAL CHAR(8) FOR BIT DATA GENERATED BY DEFAULT AS(ID * 2) WITH DEFAULT '0'", "", ""},
      {dbSybaseASE, ItemOwner::kTable,
       [](TFldData& c) {
         c.IsJava = true;
         // A Java column is written with its class under java.lang in place of an SQL type.
         c.JavaClass = "String";
       },
       "TOTAL java.lang.String NULL", "", "ALTER TABLE ITEM DROP TOTAL"},
      {dbSybaseASE, ItemOwner::kTable,
       [](TFldData& c) {
         c.DataType = kDtNumeric;
         c.Precision = 10;
         // Sybase ASE writes IDENTITY without seed and increment. The scale is zero and left out,
         // so NUMERIC(10) remains.
         c.Identity = true;
         c.Nullable = false;
       },
       "TOTAL NUMERIC(10) IDENTITY NOT NULL", "", ""},
      {dbSybaseASE, ItemOwner::kOutput,
       [](TFldData& c) {
         c.SetName("@TOTAL");
         c.DataType = kDtInteger;
         // For a procedure of this server the mode follows the type, as in "@TOTAL INTEGER out".
         c.ParamMode = 2;
       },
       "@TOTAL INTEGER out", "", ""},
      {dbDB2, ItemOwner::kExternal,
       [](TFldData& c) {
         c.DataType = kDtInteger;
         // For an external routine the mode comes before the name instead. Over the ASE and DB2
         // rows, 1 is in, 2 is out and 3 is inout.
         c.ParamMode = 3;
       },
       "inout TOTAL INTEGER", "", ""},
      {dbSybaseASE, ItemOwner::kExternal,
       [](TFldData& c) {
         c.DataType = kDtInteger;
         c.ParamMode = 1;
       },
       "in TOTAL INTEGER", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(TypeName(c.type)) + " " + c.text);
    Server server(c.type);
    TFldData* column = nullptr;
    TCtrData* constraint = nullptr;
    if (c.owner == ItemOwner::kTable) {
      TTblData* table = server.Add<TTblData>("ITEM");
      // Each server gets the owner that its expected add and drop texts carry; MySQL, DB2 and ASE
      // stay without one.
      if (c.type == dbOracle) table->Owner = "LOJA";
      if (c.type == dbMSSQL) table->Owner = "dbo";
      if (c.type == dbPostgreSQL) table->Owner = "loja";
      column = &table->AddField("TOTAL");
      // MS SQL writes a NOT NULL column's default constraint with it.
      if (c.add.find("DF_TOTAL") != std::string::npos) {
        constraint = server.Add<TCtrData>("DF_TOTAL");
        constraint->SetConstraintType(5);
        constraint->TableName = "ITEM";
        // Given in lower case although the column is TOTAL: on MS SQL the constraint has to be
        // found for its column without regard to case.
        constraint->Fields = {"total"};
        constraint->Source = "(0)";
        // It must count as missing, because the column's add statement is meant to bring it along.
        constraint->SetExists(false);
      }
    } else {
      TPrcData* routine = server.Add<TPrcData>("SP_ITEM");
      // The routine's language is what makes its parameters those of an external routine.
      if (c.owner == ItemOwner::kExternal) routine->Language = "JAVA";
      column = c.owner == ItemOwner::kOutput ? &routine->AddOutputParam("TOTAL") : &routine->AddInputParam("TOTAL");
    }
    c.setup(*column);
    EXPECT_EQ(column->GetCreateSQL(), c.text);
    if (!c.add.empty()) {
      // Only asked for where a row expects it, since this call can change state, unlike the plain
      // definition above.
      EXPECT_EQ(column->GetScriptCreateSQL(), c.add);
    }
    if (constraint != nullptr) {
      // Writing the add statement marked the constraint as existing, so a later constraint step
      // does not add it a second time.
      EXPECT_TRUE(constraint->GetExists());
    }
    if (!c.drop.empty()) {
      EXPECT_EQ(column->GetDropSQL(), c.drop);
    }
  }
}

TEST(OtherServerColumns, MySQLMovesColumnsIntoTheMastersOrderAndNotesModifications) {
  // The master has ID then NOME(40), the target NOME(20) then ID. Moving needs one statement per
  // column: ID goes FIRST and NOME goes AFTER ID.
  ServerCompare compare(dbMySQL);
  auto [m, t] = compare.Tables("ITEM");
  ServerCompare::Column(*m, "ID", kDtInteger);
  ServerCompare::Column(*m, "NOME", kDtVarChar, 40);
  ServerCompare::Column(*t, "NOME", kDtVarChar, 20);
  ServerCompare::Column(*t, "ID", kDtInteger);
  // The columns are not paired by hand here, unlike in the alteration table above, so the step has
  // to match them by name.
  CompareColumns(compare.Comparer());
  EXPECT_EQ(compare.Texts(), (Strings{"ALTER TABLE ITEM MODIFY COLUMN ID INTEGER FIRST",
                                      "ALTER TABLE ITEM MODIFY COLUMN NOME VARCHAR(40) AFTER ID",
                                      "ALTER TABLE ITEM MODIFY COLUMN NOME VARCHAR(40)"}));
  ASSERT_EQ(compare.Comparer().Conversions.size(), 1U);
  // Only the type change is recorded as a conversion. The moves leave no entry, and the caption
  // names the table with the column in brackets.
  EXPECT_EQ(compare.Comparer().Conversions[0].caption, "Modify column: ITEM(NOME)/");
}

TEST(OtherServerColumns, MSSQLTypeConversionsAllowed) {
  Server server(dbMSSQL);
  // Makes a loose column that belongs to no table and has only its type set, so the answers below
  // rest on the two types alone. The temporaries live until the end of each check, which is long
  // enough for the call.
  auto column = [&](uint8_t type) {
    auto c = std::make_unique<TFldData>(&server.Objs());
    c->DataType = type;
    return c;
  };
  EXPECT_TRUE(ConversionAllowedMSSQL(*column(kDtBigInt), *column(kDtInteger)));
  EXPECT_TRUE(ConversionAllowedMSSQL(*column(kDtVarChar), *column(kDtTimestamp)));
  // BLOB against BLOB is allowed, while BLOB against VARCHAR is refused, so being the same type is
  // enough even for BLOB.
  EXPECT_TRUE(ConversionAllowedMSSQL(*column(kDtBlob), *column(kDtBlob)));
  EXPECT_FALSE(ConversionAllowedMSSQL(*column(kDtDate), *column(kDtInteger)));
  EXPECT_FALSE(ConversionAllowedMSSQL(*column(kDtBlob), *column(kDtVarChar)));
}

struct DescriptionCase {
  TDatabaseType type;
  std::string object;  // TABLE, COLUMN, TRIGGER, INDEX, CONSTRAINT
  std::string statement;
};

TEST(OtherServerDescriptions, StatementByObjectAndType) {
  const std::vector<DescriptionCase> cases = {
      {dbSybaseASA, "TABLE", "COMMENT ON TABLE DBA.ITEM IS\r\n'Itens'"},
      {dbSybaseASA, "COLUMN", "COMMENT ON COLUMN DBA.ITEM.NOME IS\r\n'Itens'"},
      {dbSybaseASA, "TRIGGER", "COMMENT ON TRIGGER T_ITEM IS\r\n'Itens'"},
      {dbOracle, "TABLE", "COMMENT ON TABLE LOJA.ITEM IS\r\n'Itens'"},
      {dbOracle, "CONSTRAINT", "/* COMMENT ON... */"},
      {dbMySQL, "TABLE", "ALTER TABLE ITEM COMMENT = 'Itens'"},
      {dbMySQL, "COLUMN", "ALTER TABLE ITEM MODIFY COLUMN NOME VARCHAR(20) COMMENT 'Itens'"},
      {dbMySQL, "TRIGGER", ""},
      {dbPostgreSQL, "TABLE", "COMMENT ON TABLE loja.item IS 'Itens'"},
      {dbPostgreSQL, "COLUMN", "COMMENT ON COLUMN loja.item.nome IS 'Itens'"},
      {dbPostgreSQL, "CONSTRAINT", "COMMENT ON CONSTRAINT pk_item ON loja.item IS 'Itens'"},
      {dbPostgreSQL, "TRIGGER", "COMMENT ON TRIGGER t_item ON loja.item IS 'Itens'"},
      {dbPostgreSQL, "INDEX", "COMMENT ON INDEX loja.ix_item IS 'Itens'"},
      {dbMSSQL, "TABLE",
       "exec sys.sp_addextendedproperty N'MS_Description', N'Itens', N'SCHEMA', N'LOJA', N'TABLE', N'ITEM'"},
      {dbMSSQL, "COLUMN",
       "exec sys.sp_addextendedproperty N'MS_Description', N'Itens', N'SCHEMA', N'dbo', N'TABLE', N'ITEM', "
       "N'COLUMN', N'NOME'"},
      {dbMSSQL, "TRIGGER",
       "exec sys.sp_addextendedproperty N'MS_Description', N'Itens', N'SCHEMA', N'LOJA', N'TABLE', N'ITEM', "
       "N'TRIGGER', N'T_ITEM'"},
      {dbMSSQL, "INDEX",
       "exec sys.sp_addextendedproperty N'MS_Description', N'Itens', N'SCHEMA', N'LOJA', N'TABLE', N'ITEM', "
       "N'INDEX', N'IX_ITEM'"},
      {dbDB2, "TABLE", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(TypeName(c.type)) + " " + c.object);
    Server server(c.type);
    // MS SQL descriptions depend on the server version, and the starting one, 2000, gives none.
    // Without this line the MS SQL rows would all come out empty.
    server.Objs().ServerOptions.MSSQLServerOptions.SQLServerVersion = st_MSSQL2008;
    const bool pg = c.type == dbPostgreSQL;
    // Lowers a name for PostgreSQL and returns it unchanged otherwise. The cast to unsigned char
    // is needed because std::tolower is undefined for negative values, which a plain char may
    // hold.
    auto name = [pg](std::string text) {
      if (pg)
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return text;
    };
    // ASA objects take no owner here. Their expected texts still start with DBA, so that is what
    // an empty creator is written as.
    const std::string owner = c.type == dbSybaseASA ? "" : name("LOJA");
    TTblData* table = server.Add<TTblData>(name("ITEM"));
    table->Owner = owner;
    TDbObj* obj = table;
    if (c.object == "COLUMN") {
      // Columns are made through their table, since their description needs the table's name. The
      // object under test then changes from the table to the column.
      obj = &ServerCompare::Column(*table, name("NOME"), kDtVarChar, 20);
    } else if (c.object == "TRIGGER") {
      auto* trigger = server.Add<TTrgData>(name("T_ITEM"));
      trigger->SetTableName(name("ITEM"));
      obj = trigger;
    } else if (c.object == "INDEX") {
      auto* index = server.Add<TIdxData>(name("IX_ITEM"));
      index->TableName = name("ITEM");
      obj = index;
    } else if (c.object == "CONSTRAINT") {
      auto* constraint = server.Add<TCtrData>(name("PK_ITEM"));
      // The constraint only needs its kind, name and table, because the description statement
      // refers to it by name.
      constraint->SetConstraintType(0);
      constraint->TableName = name("ITEM");
      obj = constraint;
    }
    // The column's owner is empty, so the MS SQL row expects the schema dbo, while the other MS
    // SQL objects carry LOJA.
    obj->Owner = c.object == "COLUMN" ? "" : owner;
    obj->Description = "Itens";
    // An empty text states that the server has no statement for that object, as for MySQL
    // triggers. The Oracle constraint gets a comment instead of a statement.
    EXPECT_EQ(obj->GetDescriptionSQL(), c.statement);
  }
}

TEST(OtherServerDescriptions, MSSQLProcedureByCompatibilityLevelAndNoneFor2000) {
  Server server(dbMSSQL);
  TTblData* table = server.Add<TTblData>("ITEM");
  table->Description = "Itens";
  // Held by reference, so the changes below reach the container that the table reads its options
  // from.
  auto& options = server.Objs().ServerOptions.MSSQLServerOptions;
  // The version is still the starting one, MS SQL 2000, for which no description statement is
  // written even though a description is set.
  EXPECT_EQ(table->GetDescriptionSQL(), "");
  options.SQLServerVersion = st_MSSQL2005;
  // Level 80 on a 2005 server still calls the procedure through dbo. The table above, with version
  // 2008 and no level set, goes through sys instead.
  options.DatabaseOptions.CompatibilityLevel = 80;
  EXPECT_EQ(table->GetDescriptionSQL(),
            "exec dbo.sp_addextendedproperty N'MS_Description', N'Itens', N'SCHEMA', N'dbo', N'TABLE', N'ITEM'");
}

struct ViewCase {
  TDatabaseType type;
  std::function<void(TViwData&)> setup;
  std::string create;
};

TEST(OtherServerViews, CreateTextsByType) {
  const std::string select = "SELECT ID, QTD FROM ITEM";
  const std::vector<ViewCase> cases = {
      {dbOracle,
       [](TViwData& v) {
         v.Owner = "LOJA";
         // An object view names its type after the view and its identifying columns in WITH OBJECT
         // IDENTIFIER.
         v.OfType = "T_ITEM";
         v.ObjectIdColumns = {"ID"};
       },
       "CREATE OR REPLACE VIEW LOJA.V_ITEM OF T_ITEM\r\n   WITH OBJECT IDENTIFIER(ID)(\r\nID,\r\nQTD)\r\n   AS \r\n"
       "SELECT ID, QTD FROM ITEM"},
      {dbOracle,
       [](TViwData& v) {
         // Giving the identifier a name puts that name in place of the word IDENTIFIER, and
         // several columns are joined with commas.
         v.ObjectIdName = "OID";
         v.ObjectIdColumns = {"ID", "QTD"};
       },
       "CREATE OR REPLACE VIEW V_ITEM\r\n   WITH OBJECT OID(ID, QTD)(\r\nID,\r\nQTD)\r\n   AS \r\nSELECT ID, QTD FROM ITEM"},
      {dbMSSQL,
       [](TViwData& v) {
         v.Owner = "dbo";
         // The three options share one WITH list in a fixed order. The next row sets just one of
         // them and shows that no comma is left behind.
         v.Encryption = true;
         v.SchemaBinding = true;
         v.ViewMetadata = true;
       },
       "CREATE VIEW dbo.V_ITEM(\r\nID,\r\nQTD)\r\n  WITH ENCRYPTION, SCHEMABINDING, VIEW_METADATA\r\n AS \r\n"
       "SELECT ID, QTD FROM ITEM"},
      {dbMSSQL, [](TViwData& v) { v.ViewMetadata = true; },
       "CREATE VIEW V_ITEM(\r\nID,\r\nQTD)\r\n  WITH VIEW_METADATA\r\n AS \r\nSELECT ID, QTD FROM ITEM"},
      {dbMSSQL,
       [](TViwData& v) {
         // The columns added by the loop are still there, but with an empty source the stored
         // definition is taken whole and they are not used.
         v.Source.clear();
         v.DefinitionText = "create view V_ITEM as select 1 as ID";
       },
       "create view V_ITEM as select 1 as ID"},
      {dbMySQL,
       [](TViwData& v) {
         // MySQL puts both settings between CREATE and VIEW, the algorithm first.
         v.Algorithm = "MERGE";
         v.SqlSecurity = "INVOKER";
       },
       "CREATE ALGORITHM=MERGE SQL SECURITY INVOKER VIEW V_ITEM(\r\nID,\r\nQTD)\r\n AS \r\nSELECT ID, QTD FROM ITEM"},
      {dbPostgreSQL, [](TViwData& v) { v.Owner = "loja"; },
       "CREATE VIEW loja.v_item(\r\nid,\r\nqtd)\r\n AS \r\nSELECT ID, QTD FROM ITEM"},
      {dbDB2, [](TViwData& v) { v.Owner = "LOJA"; },
       "CREATE VIEW LOJA.V_ITEM(\r\nID,\r\nQTD)\r\n AS \r\nSELECT ID, QTD FROM ITEM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TypeName(c.type));
    Server server(c.type);
    const bool pg = c.type == dbPostgreSQL;
    TViwData* view = server.Add<TViwData>(pg ? "v_item" : "V_ITEM");
    // Column names are given apart from the select. They appear as a list after the view's name,
    // one per line, while the select itself is passed on unchanged.
    view->AddColumn(pg ? "id" : "ID");
    view->AddColumn(pg ? "qtd" : "QTD");
    view->Source = select;
    c.setup(*view);
    EXPECT_EQ(view->GetCreateSQL(), c.create);
    // The expected drop is put together from the view's own qualified name, so this line checks
    // the form of the statement and leaves the name to the create text.
    EXPECT_EQ(view->GetDropSQL(), "DROP VIEW " + view->GetQualifiedName());
  }
}

TEST(OtherServerViews, DB2SwitchesToTheViewsSchemaOnce) {
  ServerCompare compare(dbDB2);
  // Both views belong to LOJA. The first one switches the current schema, and the second finds it
  // already switched and writes no second SET CURRENT SCHEMA.
  for (const char* name : {"V_A", "V_B"}) {
    TViwData* view = compare.Add<TViwData>(compare.M(), name);
    view->Owner = "LOJA";
    view->Source = "SELECT 1 FROM SYSIBM.SYSDUMMY1";
    view->SetExists(false);
    // Called on the object itself, with no compare step around it, so the texts hold each view's
    // own comment but no group comment or closing line break.
    view->CreateDependDef();
  }
  EXPECT_EQ(compare.Texts(),
            (Strings{"SET CURRENT SCHEMA = LOJA", "/* Create view: V_A (ViwData.CreateDependDef) */",
                     "CREATE VIEW LOJA.V_A\r\n AS \r\nSELECT 1 FROM SYSIBM.SYSDUMMY1",
                     "/* Create view: V_B (ViwData.CreateDependDef) */",
                     "CREATE VIEW LOJA.V_B\r\n AS \r\nSELECT 1 FROM SYSIBM.SYSDUMMY1"}));
}

struct IndexCase {
  TDatabaseType type;
  std::function<void(TIdxData&)> setup;
  std::string create;
  std::string drop;
};

TEST(OtherServerIndices, CreateAndDropTextsByType) {
  const std::vector<IndexCase> cases = {
      {dbMSSQL,
       [](TIdxData& i) {
         i.Owner = "dbo";
         i.Unique = true;
         i.Clustered = true;
         // Included columns stand in a clause of their own, apart from the key columns in brackets
         // after the table.
         i.IncludedFields = {"QTD", "PRECO"};
         i.Filter = "(QTD > 0)";
         // Options and file group are stored as finished text. The writer only adds the line
         // breaks and the word ON before the file group.
         i.WithOptions = "WITH (FILLFACTOR = 80)";
         i.FileGroup = "[PRIMARY]";
       },
       "CREATE UNIQUE CLUSTERED INDEX IX_ITEM ON dbo.ITEM(NOME)\r\n  INCLUDE (QTD, PRECO)\r\nWHERE (QTD > 0)\r\n"
       "   WITH (FILLFACTOR = 80)\r\nON [PRIMARY]",
       "DROP INDEX dbo.ITEM.IX_ITEM"},
      {dbMSSQL,
       [](TIdxData& i) {
         // PRIMARY and XML are independent switches that both stand between CREATE and INDEX.
         i.Primary = true;
         i.Xml = true;
       },
       "CREATE PRIMARY XML INDEX IX_ITEM ON ITEM(NOME)", "DROP INDEX ITEM.IX_ITEM"},
      {dbMSSQL, [](TIdxData& i) { i.Source = "(UPPER(NOME))"; }, "CREATE INDEX IX_ITEM ON ITEM COMPUTED BY(UPPER(NOME))",
       "DROP INDEX ITEM.IX_ITEM"},
      {dbSybaseASA, [](TIdxData& i) { i.Creator = "DBA"; }, "CREATE INDEX IX_ITEM ON DBA.ITEM(NOME)",
       "DROP INDEX DBA.ITEM.IX_ITEM"},
      {dbMySQL,
       [](TIdxData& i) {
         i.MySQLOptions.IndexType = "BTREE";
         // The loop adds NOME before the setup runs, so the field is there to change. Its length
         // indexes only the first ten characters and is written as NOME(10).
         i.Fields().front()->Length = 10;
       },
       "CREATE INDEX IX_ITEM USING BTREE ON ITEM(NOME(10))", "DROP INDEX IX_ITEM ON ITEM"},
      {dbMySQL, [](TIdxData& i) { i.FullText = true; }, "CREATE FULLTEXT INDEX IX_ITEM ON ITEM(NOME)",
       "DROP INDEX IX_ITEM ON ITEM"},
      {dbOracle,
       [](TIdxData& i) {
         i.Owner = "LOJA";
         i.Compress = true;
         i.NoLogging = true;
         i.TableSpaceName = "USERS";
         // Storage numbers are written when they are not zero: 10 and 2 appear here, and the
         // settings left at zero leave no trace in the text.
         i.TableSpace.PctFree = 10;
         i.TableSpace.IniTrans = 2;
         i.TableSpace.Storage = "(INITIAL 64K)";
       },
       "CREATE INDEX LOJA.IX_ITEM ON LOJA.ITEM(NOME)\r\nCOMPRESS\r\nNOLOGGING\r\nTABLESPACE USERS\r\n"
       "pctfree 10\r\n   initrans 2\r\n   storage\r\n(INITIAL 64K)",
       "/* Drop: IX_ITEM (TIdxData) */\r\nDROP INDEX IX_ITEM"},
      {dbOracle,
       [](TIdxData& i) {
         // On Oracle the expression stands directly after the table, in place of the column list,
         // without the COMPUTED BY that MS SQL gets two rows above it in this table's MS SQL
         // group.
         i.Source = "(UPPER(NOME))";
         i.IndexType = "CTXSYS.CONTEXT";
         i.Parameters = "('SYNC (ON COMMIT)')";
       },
       "CREATE INDEX IX_ITEM ON ITEM(UPPER(NOME))\r\n   INDEXTYPE IS CTXSYS.CONTEXT\r\n   PARAMETERS ('SYNC (ON COMMIT)')",
       "/* Drop: IX_ITEM (TIdxData) */\r\nDROP INDEX IX_ITEM"},
      {dbPostgreSQL, [](TIdxData& i) { i.Owner = "loja"; }, "CREATE INDEX ix_item ON loja.item(nome)",
       "DROP INDEX loja.ix_item"},
      {dbDB2,
       [](TIdxData& i) {
         i.Unique = true;
         // Adds a closing line on DB2. Its drop, like Oracle's, uses the general form with the
         // leading comment.
         i.AllowReverseScans = true;
       },
       "CREATE UNIQUE INDEX IX_ITEM ON ITEM(NOME)\r\n  ALLOW REVERSE SCANS", "/* Drop: IX_ITEM (TIdxData) */\r\nDROP INDEX IX_ITEM"},
      {dbSybaseASE, [](TIdxData&) {}, "CREATE INDEX IX_ITEM ON ITEM(NOME)", "DROP INDEX ITEM.IX_ITEM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TypeName(c.type));
    Server server(c.type);
    const bool pg = c.type == dbPostgreSQL;
    TIdxData* index = server.Add<TIdxData>(pg ? "ix_item" : "IX_ITEM");
    index->TableName = pg ? "item" : "ITEM";
    // Each index gets one column, also those defined by an expression. Once Source is filled the
    // column no longer appears in the text.
    index->AddField(pg ? "nome" : "NOME");
    c.setup(*index);
    EXPECT_EQ(index->GetCreateSQL(), c.create);
    EXPECT_EQ(index->GetDropSQL(), c.drop);
  }
}

// MS SQL compares index texts without regard to letter case; the others
// see a change.
TEST(OtherServerIndices, MSSQLAltersNoIndexForLetterCaseAlone) {
  for (TDatabaseType type : {dbMSSQL, dbPostgreSQL}) {
    SCOPED_TRACE(TypeName(type));
    ServerCompare compare(type);
    TIdxData* m = compare.Add<TIdxData>(compare.M(), "ix_item");
    TIdxData* t = compare.Add<TIdxData>(compare.T(), "ix_item");
    m->SetPair(t);
    t->SetPair(m);
    // Name, table and column are the same on both sides, so the letter case set below is the only
    // difference left.
    m->TableName = t->TableName = "item";
    m->AddField("nome");
    t->AddField("nome");
    // The texts differ only in letter case.
    if (type == dbMSSQL) {
      // MS SQL is tried with a filter and PostgreSQL with an expression, so each type differs in a
      // part of the text that it can write.
      m->Filter = "(qtd > 0)";
      t->Filter = "(QTD > 0)";
    } else {
      m->Source = "(upper(nome))";
      t->Source = "(UPPER(nome))";
    }
    // For PostgreSQL an index is altered by drop and create under one group comment. For MS SQL
    // the list must stay empty.
    CompareIndicesAlter(compare.Comparer());
    if (type == dbMSSQL)
      EXPECT_EQ(compare.Texts(), Strings{});
    else
      EXPECT_EQ(compare.Texts(), (Strings{"/* Alter index (Drop, Create)... */", "DROP INDEX ix_item",
                                          "CREATE INDEX ix_item ON item COMPUTED BY(upper(nome))", ""}));
  }
}

TEST(OtherServerIndices, KeysAndStorageMerging) {
  Server mysql(dbMySQL);
  TIdxData* index = mysql.Add<TIdxData>("IX_ITEM");
  index->TableName = "ITEM";
  // MySQL index names are unique only inside their table, so the table belongs to the key. MS SQL
  // adds the owner in front of that.
  EXPECT_EQ(index->GetKey(), "ITEM.IX_ITEM");
  Server mssql(dbMSSQL);
  TIdxData* other = mssql.Add<TIdxData>("IX_ITEM");
  other->TableName = "ITEM";
  other->Owner = "dbo";
  EXPECT_EQ(other->GetKey(), "dbo.ITEM.IX_ITEM");
  // PostgreSQL names an index once in its schema: the table is not part of its key.
  Server postgres(dbPostgreSQL);
  TIdxData* named = postgres.Add<TIdxData>("IX_ITEM");
  named->TableName = "ITEM";
  named->Owner = "loja";
  EXPECT_EQ(named->GetKey(), "loja.IX_ITEM");

  TTableSpace master{10, 0, 0, 0, ""};
  TTableSpace target{0, 40, 0, 0, "(INITIAL 64K)"};
  // Each side takes over what only the other one states. The master has pctfree 10 and the target
  // pctused 40 with a storage text; afterwards both have all three, so a setting that one side
  // leaves out is not seen as a difference.
  MergeTableSpaces(master, target);
  EXPECT_EQ(master.GetStorageClause(), target.GetStorageClause());
  EXPECT_EQ(master.GetStorageClause(), "pctfree 10\r\n   pctused 40\r\n   storage\r\n(INITIAL 64K)");
  // With nothing set the clause is empty, so it adds no line to a statement it is appended to.
  EXPECT_EQ(TTableSpace{}.GetStorageClause(), "");
}

// A schedule repeats at one interval: the first of hours, minutes and
// seconds that is set.
TEST(OtherServerEvents, AScheduleWritesTheFirstIntervalSetOnly) {
  const struct {
    // The rows switch the units off from the top: with 1, 2, 3 the hours win, with 0, 2, 3 the
    // minutes, and with 0, 0, 3 the seconds.
    int hours, minutes, seconds;
    const char* text;
  } cases[] = {{1, 2, 3, "SCHEDULE EVERY 1 HOURS"}, {0, 2, 3, "SCHEDULE EVERY 2 MINUTES"}, {0, 0, 3, "SCHEDULE EVERY 3 SECONDS"}};
  for (const auto& c : cases) {
    // A schedule without an event is enough here, because the event is needed only for quoting a
    // schedule name and there is none.
    TEvtSdlData schedule;
    schedule.EveryHours = c.hours;
    schedule.EveryMinutes = c.minutes;
    schedule.EverySeconds = c.seconds;
    EXPECT_EQ(schedule.GetScheduleText(), c.text);
  }
}

// An event made again loses its description, and one whose texts match
// may still differ in it: both get the master's description.
TEST(OtherServerEvents, DescriptionsComeOverWithAndWithoutARecreation) {
  ServerCompare compare(dbSybaseASA);
  // The event step looks at descriptions only while this switch is in the set. Without it E_NOTA
  // would count as unchanged.
  compare.Comparer().CompareObjects.Include(coDescription);
  const struct {
    const char* name;
    // Tells whether the pair's create texts shall differ, which is what forces a drop and a
    // create.
    bool recreated;
    const char* master;
    // E_REFEITO has equal descriptions but is made again, E_NOTA differs in the description alone,
    // and E_MESMO differs in nothing and so must not show up.
    const char* target;
  } cases[] = {{"E_REFEITO", true, "igual", "igual"}, {"E_NOTA", false, "nova", "velha"}, {"E_MESMO", false, "x", "x"}};
  for (const auto& c : cases) {
    TEvtData* m = compare.Add<TEvtData>(compare.M(), c.name);
    TEvtData* t = compare.Add<TEvtData>(compare.T(), c.name);
    Pair(*m, *t);
    m->Description = c.master;
    t->Description = c.target;
    // The master stays enabled, so turning the target off makes their create texts differ for the
    // row that is to be made again.
    t->Enabled = !c.recreated;
  }
  CompareEventsAlter(compare.Comparer());
  std::vector<std::string> described;
  // The descriptions are picked out by statement kind, and comments, drops and creates are passed
  // over. What counts is which objects got one and with what text.
  for (int i = 0; i < compare.Comparer().GetSQLExec()->GetStatementCount(); ++i) {
    const TStatement* statement = compare.Comparer().GetSQLExec()->GetStatement(i);
    if (statement->StatType == stDescription) described.push_back(statement->ObjName + "=" + statement->Description);
  }
  EXPECT_EQ(described, (Strings{"E_NOTA=nova", "E_REFEITO=igual"}));  // in key order
}

struct ConstraintCase {
  TDatabaseType type;
  std::string name;
  // As the expected texts show, 0 is a primary key, 1 unique, 2 a foreign key, 3 a check, 5 a
  // default, 6 NOT NULL and 7 a bare REFERENCES.
  uint8_t kind;
  std::function<void(TCtrData&)> setup;
  std::string create;
  std::string drop;
};

TEST(OtherServerConstraints, CreateAndDropTextsByType) {
  const std::vector<ConstraintCase> cases = {
      {dbMSSQL, "PK_ITEM", 0, [](TCtrData& c) { c.Owner = "dbo"; },
       "ALTER TABLE dbo.ITEM ADD CONSTRAINT PK_ITEM PRIMARY KEY NONCLUSTERED (ID)",
       "ALTER TABLE dbo.ITEM DROP CONSTRAINT PK_ITEM"},
      {dbMSSQL, "UQ_ITEM", 1,
       [](TCtrData& c) {
         c.Clustered = true;
         // The use of this field depends on the server: a trailing option on MS SQL, the index's
         // own name on MySQL, and a USING INDEX clause on Oracle. The text is passed on as given.
         c.IndexName = "WITH FILLFACTOR = 80";
       },
       "ALTER TABLE ITEM ADD CONSTRAINT UQ_ITEM UNIQUE CLUSTERED (ID) WITH FILLFACTOR = 80",
       "ALTER TABLE ITEM DROP CONSTRAINT UQ_ITEM"},
      {dbMSSQL, "FK_ITEM", 2,
       [](TCtrData& c) {
         // Owner and table are given in lower case and come out as VENDAS.VENDA, so these setters
         // raise the letters. Delete rule 2 is written as CASCADE.
         c.SetRefOwner("vendas");
         c.SetRefTableName("venda");
         c.RefFields = {"ID"};
         c.DeleteRule = 2;
         c.NotForReplication = true;
       },
       "ALTER TABLE ITEM ADD CONSTRAINT FK_ITEM FOREIGN KEY (ID) REFERENCES VENDAS.VENDA (ID) ON DELETE CASCADE "
       "NOT FOR REPLICATION",
       "ALTER TABLE ITEM DROP CONSTRAINT FK_ITEM"},
      {dbMSSQL, "CK_ITEM", 3,
       [](TCtrData& c) {
         c.Source = "(ID > 0)";
         // In a check the words stand between CHECK and the condition, while in the foreign key
         // above they end the statement.
         c.NotForReplication = true;
       },
       "ALTER TABLE ITEM ADD CONSTRAINT CK_ITEM CHECK NOT FOR REPLICATION(ID > 0)",
       "ALTER TABLE ITEM DROP CONSTRAINT CK_ITEM"},
      {dbMSSQL, "DF_ITEM", 5, [](TCtrData& c) { c.Source = "(0)"; },
       "ALTER TABLE ITEM ADD CONSTRAINT DF_ITEM DEFAULT (0) FOR ID", "ALTER TABLE ITEM DROP CONSTRAINT DF_ITEM"},
      {dbSybaseASA, "", 2,
       [](TCtrData& c) {
         c.Creator = "DBA";
         c.RefCreator = "DBA";
         // An ASA foreign key without a constraint name is known by its role name, which both the
         // create and the drop text use.
         c.FKRoleName = "VENDA_ITEM";
         c.CheckOnCommit = true;
       },
       "ALTER TABLE DBA.ITEM ADD FOREIGN KEY VENDA_ITEM (ID) REFERENCES DBA.VENDA CHECK ON COMMIT",
       "ALTER TABLE DBA.ITEM DROP FOREIGN KEY VENDA_ITEM"},
      {dbSybaseASA, "", 0,
       [](TCtrData& c) {
         c.Creator = "DBA";
         // Without a name the primary key is dropped by its kind alone, which is enough because a
         // table has just one.
         c.Clustered = true;
       },
       "ALTER TABLE DBA.ITEM ADD PRIMARY KEY CLUSTERED (ID)", "ALTER TABLE DBA.ITEM DROP PRIMARY KEY"},
      {dbSybaseASA, "", 1, [](TCtrData& c) { c.Creator = "DBA"; }, "ALTER TABLE DBA.ITEM ADD UNIQUE (ID)",
       "ALTER TABLE DBA.ITEM DROP UNIQUE(ID)"},
      {dbSybaseASA, "", 3,
       [](TCtrData& c) {
         c.Creator = "DBA";
         // The drop for an unnamed check names only the kind, DROP CHECK, while the unnamed unique
         // key above repeats its columns.
         c.Source = "(ID > 0)";
       },
       "ALTER TABLE DBA.ITEM ADD CHECK(ID > 0)", "ALTER TABLE DBA.ITEM DROP CHECK"},
      {dbMySQL, "UQ_ITEM", 1, [](TCtrData& c) { c.IndexName = "IX_UQ"; },
       "ALTER TABLE ITEM ADD CONSTRAINT UQ_ITEM UNIQUE IX_UQ (ID)", "ALTER TABLE ITEM DROP KEY IX_UQ"},
      {dbMySQL, "PK_ITEM", 0, [](TCtrData&) {}, "ALTER TABLE ITEM ADD CONSTRAINT PK_ITEM PRIMARY KEY (ID)",
       "ALTER TABLE ITEM DROP PRIMARY KEY"},
      {dbMySQL, "FK_ITEM", 2, [](TCtrData& c) { c.UpdateRule = 1; },
       "ALTER TABLE ITEM ADD CONSTRAINT FK_ITEM FOREIGN KEY (ID) REFERENCES VENDA ON UPDATE RESTRICT",
       "ALTER TABLE ITEM DROP FOREIGN KEY FK_ITEM"},
      {dbOracle, "FK_ITEM", 2,
       [](TCtrData& c) {
         // No owner is given for the referenced table, so it takes the constraint's own and
         // becomes LOJA.VENDA.
         c.Owner = "LOJA";
         c.Deferrable = true;
         // The storage clause follows the deferral on a new line, and pctfree is all it holds.
         c.TableSpace.PctFree = 5;
       },
       "ALTER TABLE LOJA.ITEM ADD CONSTRAINT FK_ITEM FOREIGN KEY (ID) REFERENCES LOJA.VENDA\r\n"
       "DEFERRABLE INITIALLY DEFERRED\r\npctfree 5",
       "ALTER TABLE LOJA.ITEM DROP CONSTRAINT FK_ITEM"},
      {dbOracle, "NN_ITEM", 6, [](TCtrData&) {}, "ALTER TABLE ITEM MODIFY (ID CONSTRAINT NN_ITEM NOT NULL)",
       "ALTER TABLE ITEM DROP CONSTRAINT NN_ITEM"},
      {dbOracle, "PK_ITEM", 0, [](TCtrData& c) { c.IndexName = "USING INDEX TABLESPACE USERS"; },
       "ALTER TABLE ITEM ADD CONSTRAINT PK_ITEM PRIMARY KEY (ID) USING INDEX TABLESPACE USERS",
       "ALTER TABLE ITEM DROP CONSTRAINT PK_ITEM"},
      {dbPostgreSQL, "pk_item", 0, [](TCtrData& c) { c.Owner = "loja"; },
       "ALTER TABLE loja.item ADD CONSTRAINT pk_item PRIMARY KEY (id)", "ALTER TABLE loja.item DROP CONSTRAINT pk_item"},
      {dbDB2, "", 3, [](TCtrData& c) { c.Source = "(ID > 0)"; }, "ALTER TABLE ITEM ADD CHECK(ID > 0)",
       "/* drop constraint: ALTER TABLE ITEM ADD CHECK(ID > 0) */\r\n"},
      {dbMySQL, "CK_ITEM", 3, [](TCtrData& c) { c.Source = "(ID > 0)"; }, "ALTER TABLE ITEM ADD CONSTRAINT CK_ITEM CHECK(ID > 0)",
       "ALTER TABLE ITEM DROP CONSTRAINT CK_ITEM"},
      {dbMySQL, "UQ_ITEM", 1, [](TCtrData&) {}, "ALTER TABLE ITEM ADD CONSTRAINT UQ_ITEM UNIQUE (ID)",
       "ALTER TABLE ITEM DROP UNIQUE"},
      {dbMSSQL, "RF_ITEM", 7,
       [](TCtrData& c) {
         // As with the Oracle foreign key, the referenced table takes over the owner dbo. The drop
         // works by name like that of any named constraint here.
         c.Owner = "dbo";
         c.RefFields = {"ID"};
       },
       "ALTER TABLE dbo.ITEM ADD CONSTRAINT RF_ITEM REFERENCES dbo.VENDA(ID)", "ALTER TABLE dbo.ITEM DROP CONSTRAINT RF_ITEM"},
      {dbOracle, "RF_ITEM", 7,
       [](TCtrData& c) {
         c.Owner = "LOJA";
         // An owner given for the referenced table wins over the constraint's own, so the two
         // tables carry different prefixes.
         c.SetRefOwner("VENDAS");
       },
       "ALTER TABLE LOJA.ITEM ADD CONSTRAINT RF_ITEM REFERENCES VENDAS.VENDA", "ALTER TABLE LOJA.ITEM DROP CONSTRAINT RF_ITEM"},
      {dbSybaseASA, "", 7,
       [](TCtrData& c) {
         c.Creator = "DBA";
         c.RefCreator = "DBA";
         // Having no name, and a kind without a drop form of its own, leaves nothing to drop by.
         // The drop text is then just a comment that quotes the create statement, as in the DB2
         // check row.
         c.RefFields = {"ID"};
       },
       "ALTER TABLE DBA.ITEM ADD REFERENCES DBA.VENDA(ID)",
       "/* drop constraint: ALTER TABLE DBA.ITEM ADD REFERENCES DBA.VENDA(ID) */\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(TypeName(c.type)) + " " + c.name);
    Server server(c.type);
    const bool pg = c.type == dbPostgreSQL;
    // The name may be empty, and the create text then leaves out the word CONSTRAINT as well.
    TCtrData* constraint = server.Add<TCtrData>(c.name);
    constraint->SetConstraintType(c.kind);
    constraint->SetTableName(pg ? "item" : "ITEM");
    constraint->Fields = {pg ? "id" : "ID"};
    // Only foreign keys and bare references point to another table. It is set before the row's
    // setup, so a row can still replace it.
    if (c.kind == 2 || c.kind == 7) constraint->SetRefTableName("VENDA");
    c.setup(*constraint);
    EXPECT_EQ(constraint->GetCreateSQL(), c.create);
    EXPECT_EQ(constraint->GetDropSQL(), c.drop);
  }
}

// Default constraints come in the second group on MS SQL targets, in the
// last one elsewhere, and in none without checks compared.
TEST(OtherServerConstraints, DefaultConstraintGroupsByTarget) {
  struct Case {
    TDatabaseType type;
    // Default constraints follow the switch for checks; they have none of their own.
    bool checks;
    // The empty string at the end of the ASE row is the line break after the last group. MS SQL
    // writes its defaults in an earlier group and gets none here.
    Strings texts;
  } cases[] = {
      {dbMSSQL, true, {"/* Create Default... */", "ALTER TABLE ITEM ADD CONSTRAINT DF_ITEM DEFAULT (0) FOR ID"}},
      {dbSybaseASE, true, {"/* Create Default... */", "ALTER TABLE ITEM ADD CONSTRAINT DF_ITEM DEFAULT (0) FOR ID", ""}},
      {dbMSSQL, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(TypeName(c.type)) + (c.checks ? "" : " without checks"));
    ServerCompare compare(c.type);
    // Taken out of a set that contains it from the start, since the other rows get their
    // constraint without including anything.
    if (!c.checks) compare.Comparer().CompareObjects.Exclude(coCheck);
    TCtrData* constraint = compare.Add<TCtrData>(compare.M(), "DF_ITEM");
    constraint->SetConstraintType(5);
    constraint->SetTableName("ITEM");
    constraint->Fields = {"ID"};
    constraint->Source = "(0)";
    constraint->SetExists(false);
    // The second argument limits the step to the given constraint kinds, here the defaults alone.
    CompareConstraintsCreate(compare.Comparer(), {5});
    EXPECT_EQ(compare.Texts(), c.texts);
  }
}

struct SequenceCase {
  TDatabaseType type;
  std::function<void(TGnrData&)> setup;
  std::string create;
  std::string drop;
  // The options as a DB2 identity column would carry them. It is empty for the other types, and
  // the loop checks that as well.
  std::string db2Identity;
};

TEST(OtherServerSequences, CreateDropAndIdentityTextsByType) {
  const std::vector<SequenceCase> cases = {
      {dbOracle,
       [](TGnrData& g) {
         g.Owner = "LOJA";
         // Every clause gets its own line in a fixed order, whatever order the fields are set in
         // here. The cache line is written with 20 although this row does not set it.
         g.MinValue = "10";
         g.SetMaxValue("99999");
         g.IncrementBy = "5";
         g.Order = true;
         g.Cycle = true;
       },
       "CREATE SEQUENCE LOJA.GEN_ITEM\r\nminvalue 10\r\nmaxvalue 99999\r\nincrement by 5\r\ncache 20\r\norder\r\ncycle",
       "DROP SEQUENCE LOJA.GEN_ITEM", ""},
      {dbOracle,
       [](TGnrData& g) {
         g.MinValue = "1";
         g.IncrementBy = "1";
         // A minimum and an increment of 1 together with this maximum count as the defaults and
         // are left out, so only the cache setting remains. A cache of zero is written as nocache.
         g.SetMaxValue("999999999999999999999999999");
         g.SetCache("0");
       },
       "CREATE SEQUENCE GEN_ITEM\r\nnocache", "DROP SEQUENCE GEN_ITEM", ""},
      {dbPostgreSQL,
       [](TGnrData& g) {
         g.Owner = "loja";
         // PostgreSQL writes the whole sequence on one line, with TEMPORARY before the kind and
         // OWNED BY at the end.
         g.Temporary = true;
         g.IncrementBy = "2";
         g.MinValue = "1";
         g.SetMaxValue("1000");
         g.StartWith = "10";
         g.Cycle = true;
         g.OwnedBy = "loja.item.id";
       },
       "CREATE TEMPORARY SEQUENCE loja.gen_item INCREMENT BY 2 MINVALUE 1 MAXVALUE 1000 START WITH 10 CACHE 20 CYCLE "
       "OWNED BY loja.item.id",
       "DROP SEQUENCE loja.gen_item", ""},
      {dbDB2,
       [](TGnrData& g) {
         // On DB2 these values appear in the identity options but not in the create text, which is
         // the plain generator form. No drop text is written.
         g.StartWith = "1";
         g.IncrementBy = "1";
       },
       "CREATE GENERATOR GEN_ITEM", "", "(START WITH 1, INCREMENT BY 1, CACHE 20)"},
      {dbMSSQL, [](TGnrData&) {}, "CREATE GENERATOR GEN_ITEM", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TypeName(c.type));
    Server server(c.type);
    TGnrData* generator = server.Add<TGnrData>(c.type == dbPostgreSQL ? "gen_item" : "GEN_ITEM");
    c.setup(*generator);
    EXPECT_EQ(generator->GetCreateSQL(), c.create);
    EXPECT_EQ(generator->GetDropSQL(), c.drop);
    // Also asked on the other servers, where it has to stay empty, so that a column text can
    // append it without checking the type.
    EXPECT_EQ(generator->GetDB2IdentityOptions(), c.db2Identity);
  }
}

TEST(OtherServerSequences, CreateStepCommentsSequencesOnOracleAndPostgreSQLOnly) {
  for (TDatabaseType type : {dbOracle, dbPostgreSQL, dbDB2}) {
    SCOPED_TRACE(TypeName(type));
    ServerCompare compare(type);
    TGnrData* generator = compare.Add<TGnrData>(compare.M(), type == dbPostgreSQL ? "gen_item" : "GEN_ITEM");
    // A master object marked as missing and without a pair is what the create step looks for.
    generator->SetExists(false);
    CompareGeneratorsCreate(compare.Comparer());
    Strings expected;
    // DB2 gets the statement without a heading; the two servers with real sequences get one.
    if (type != dbDB2) expected.push_back("/* Create sequence... */");
    // Taken from the object itself, because the wording has its own table above. What counts here
    // is only what the step writes around it.
    expected.push_back(generator->GetCreateSQL());
    expected.push_back("");  // the closing line break
    EXPECT_EQ(compare.Texts(), expected);
  }
}

struct RoleCase {
  TDatabaseType type;
  std::function<void(TRolData&)> setup;
  std::string create;
  std::string drop;
};

TEST(OtherServerRoles, CreateAndDropTextsByType) {
  const std::vector<RoleCase> cases = {
      {dbMSSQL, [](TRolData&) {}, "exec sp_addrole N'VENDAS'", "exec sp_droprole @rolename = N'VENDAS'"},
      {dbMSSQL, [](TRolData& r) { r.ApplicationRole = true; }, "exec sp_addapprole N'VENDAS', N''",
       "exec sp_dropapprole @rolename = N'VENDAS'"},
      {dbMSSQL,
       [](TRolData& r) {
         // Kind 2 is a user with a login. On MS SQL the create text adds the login CAIXA, while
         // the drop takes the user VENDAS out of the database and leaves the login.
         r.RoleKind = 2;
         r.LoginName = "CAIXA";
       },
       "exec sp_addlogin @loginame = N'CAIXA'", "exec sp_revokedbaccess @name_in_db = N'VENDAS'"},
      {dbSybaseASE, [](TRolData&) {},
       "use master\r\nif (not exists(select name from master.dbo.syssrvroles where name = 'VENDAS'))\r\n"
       "  CREATE ROLE VENDAS",
       "DROP ROLE VENDAS"},
      {dbSybaseASE, [](TRolData& r) { r.RoleKind = 1; },
       "use master\r\nif (not exists(select name from master.dbo.syslogins where name = 'VENDAS'))\r\n"
       "  exec sp_addlogin 'VENDAS'",
       "DROP ROLE VENDAS"},
      {dbSybaseASE,
       [](TRolData& r) {
         // Roles and logins belong to the whole ASE server, so their texts switch to master first.
         // A user belongs to the current database and gets no switch, only the test whether it is
         // already there.
         r.RoleKind = 2;
         r.LoginName = "CAIXA";
       },
       "if (not exists(select name from dbo.sysusers where name = 'VENDAS'))\r\n  exec sp_adduser 'CAIXA', 'VENDAS'",
       "DROP ROLE VENDAS"},
      {dbOracle, [](TRolData&) {}, "CREATE ROLE VENDAS", "DROP ROLE VENDAS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TypeName(c.type));
    Server server(c.type);
    // All rows share this name, so the expected texts show where the role's name is used and where
    // the login's.
    TRolData* role = server.Add<TRolData>("VENDAS");
    c.setup(*role);
    EXPECT_EQ(role->GetCreateSQL(), c.create);
    EXPECT_EQ(role->GetDropSQL(), c.drop);
  }
}

TEST(OtherServerRoles, MSSQLUsersGetTheirLoginAndDatabaseAccessAndSystemUsersStay) {
  ServerCompare compare(dbMSSQL);
  TRolData* user = compare.Add<TRolData>(compare.M(), "VENDAS");
  // The step needs two statements for such a user: the login first, and then the access to the
  // database that refers to it.
  user->RoleKind = 2;
  user->LoginName = "CAIXA";
  CompareRolesCreate(compare.Comparer());
  EXPECT_EQ(compare.Texts(), (Strings{"/* Creating users */", "exec sp_addlogin @loginame = N'CAIXA'",
                                      "exec sp_grantdbaccess @loginame = N'CAIXA', @name_in_db = N'VENDAS'", ""}));
  Server server(dbMSSQL);
  TRolData* guest = server.Add<TRolData>("GUEST");
  guest->RoleKind = 2;
  // The guest user comes with the server, so its drop text is empty and a drop step has nothing to
  // run.
  EXPECT_EQ(guest->GetDropSQL(), "");
}

struct GrantCase {
  TDatabaseType type;
  std::function<void(TGntData&)> setup;
  std::string grant;
  std::string revoke;
};

TEST(OtherServerGrants, GrantAndRevokeTextsByType) {
  const std::vector<GrantCase> cases = {
      {dbMSSQL,
       [](TGntData& g) {
         // Without an object the privileges apply to the database as a whole, and the ON part is
         // left out.
         g.ObjectName.clear();
         g.Add(gpCreateTable);
         g.Add(gpBackupDatabase);
         g.Add(gpTruncateTable);
       },
       "GRANT CREATE TABLE, BACKUP DATABASE, TRUNCATE TABLE TO VENDAS", "REVOKE CREATE TABLE, BACKUP DATABASE FROM VENDAS"},
      {dbMSSQL,
       [](TGntData& g) {
         g.ObjectKind = dboTable;
         // On MS SQL these five together on a table are shortened to ALL. The ASE and Oracle rows
         // with the same five list them one by one, in a fixed order that differs from the order
         // of adding.
         for (auto p : {gpInsert, gpUpdate, gpDelete, gpSelect, gpReferences}) g.Add(p);
       },
       "GRANT ALL ON ITEM TO VENDAS", "REVOKE ALL ON ITEM FROM VENDAS"},
      {dbMSSQL,
       [](TGntData& g) {
         g.ObjectKind = dboProcedure;
         g.ObjectName = "SP_ITEM";
         g.Add(gpExecute);
         // The option adds WITH GRANT OPTION at the end of the grant and is named at the front of
         // the revoke.
         g.GrantOption = 1;
       },
       "GRANT EXECUTE ON SP_ITEM TO VENDAS WITH GRANT OPTION", "REVOKE GRANT OPTION FOR EXECUTE ON SP_ITEM FROM VENDAS"},
      {dbMSSQL,
       [](TGntData& g) {
         // For a role the object name is itself what is granted, so neither a privilege nor ON is
         // written.
         g.ObjectKind = dboRole;
         g.ObjectName = "GERENTES";
       },
       "GRANT GERENTES TO VENDAS", "REVOKE GERENTES FROM VENDAS"},
      {dbMSSQL,
       [](TGntData& g) {
         g.ObjectName = "ENDPOINT1";
         // CONNECT turns the roles around: the object becomes the receiver, and the grantee
         // follows after AS.
         g.Add(gpConnect);
       },
       "GRANT CONNECT TO ENDPOINT1 AS VENDAS", "REVOKE CONNECT FROM ENDPOINT1 AS VENDAS"},
      {dbSybaseASE,
       [](TGntData& g) {
         g.ObjectKind = dboRole;
         g.ObjectName = "GERENTES";
         // When a role is granted on ASE, the same field gives WITH ADMIN OPTION, and the grant
         // says ROLE while the revoke does not.
         g.GrantOption = 1;
       },
       "GRANT ROLE GERENTES TO VENDAS WITH ADMIN OPTION", "REVOKE GERENTES FROM VENDAS"},
      {dbSybaseASE,
       [](TGntData& g) {
         g.ObjectKind = dboTable;
         for (auto p : {gpInsert, gpUpdate, gpDelete, gpSelect, gpReferences}) g.Add(p);
       },
       "GRANT DELETE, INSERT, SELECT, UPDATE, REFERENCES ON ITEM TO VENDAS",
       "REVOKE DELETE, INSERT, SELECT, UPDATE, REFERENCES ON ITEM FROM VENDAS"},
      {dbOracle,
       [](TGntData& g) {
         g.ObjectKind = dboTable;
         g.Add(gpSelect);
         g.Add(gpUpdate);
       },
       "GRANT SELECT, UPDATE ON ITEM TO VENDAS", "REVOKE SELECT, UPDATE ON ITEM FROM VENDAS"},
      {dbOracle,
       [](TGntData& g) {
         // Oracle's system privileges also go without ON, and here the revoke lists the same three
         // as the grant.
         g.ObjectName.clear();
         g.Add(gpCreateSession);
         g.Add(gpCreateTable);
         g.Add(gpUnlimitedTablespace);
       },
       "GRANT CREATE SESSION, CREATE TABLE, UNLIMITED TABLESPACE TO VENDAS",
       "REVOKE CREATE SESSION, CREATE TABLE, UNLIMITED TABLESPACE FROM VENDAS"},
      {dbOracle,
       [](TGntData& g) {
         g.ObjectKind = dboRole;
         g.ObjectName = "GERENTES";
       },
       "GRANT GERENTES TO VENDAS", "REVOKE GERENTES FROM VENDAS"},
      {dbOracle, [](TGntData& g) { g.RawText = "DBA TO VENDAS"; }, "GRANT DBA TO VENDAS", "REVOKE DBA FROM VENDAS"},
      {dbOracle,
       [](TGntData& g) {
         g.ObjectKind = dboTable;
         for (auto p : {gpInsert, gpUpdate, gpDelete, gpSelect, gpReferences}) g.Add(p);
         g.GrantOption = 1;
       },
       "GRANT DELETE, INSERT, SELECT, UPDATE, REFERENCES ON ITEM TO VENDAS",
       "REVOKE DELETE, INSERT, SELECT, UPDATE, REFERENCES ON ITEM FROM VENDAS"},
      {dbOracle,
       [](TGntData& g) {
         g.ObjectKind = dboProcedure;
         // Execution on a procedure needs no special form; the object is named after ON as for a
         // table.
         g.ObjectName = "SP_ITEM";
         g.Add(gpExecute);
       },
       "GRANT EXECUTE ON SP_ITEM TO VENDAS", "REVOKE EXECUTE ON SP_ITEM FROM VENDAS"},
      {dbMSSQL, [](TGntData& g) { g.RawText = "GRANT SHOWPLAN TO VENDAS"; }, "GRANT SHOWPLAN TO VENDAS",
       "REVOKE SHOWPLAN FROM VENDAS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TypeName(c.type));
    Server server(c.type);
    // The grant is made for the container but not added to it. The container only supplies the
    // database type that selects the text.
    auto grant = std::make_unique<TGntData>(&server.Objs());
    grant->Grantee = "VENDAS";
    grant->ObjectName = "ITEM";
    // Runs after grantee and object are set, so a row may clear the object name or replace both by
    // raw text. Raw text is used as it stands, with GRANT put in front if missing, and TO becomes
    // FROM in the revoke.
    c.setup(*grant);
    EXPECT_EQ(grant->GetCreateSQL(), c.grant);
    EXPECT_EQ(grant->GetDropSQL(), c.revoke);
  }
  // Names with several words come from a lookup and not from the enumerator's spelling, so two of
  // them are checked directly.
  EXPECT_EQ(PrivilegeName(gpForceAnyTransaction), "FORCE ANY TRANSACTION");
  EXPECT_EQ(PrivilegeName(gpCreateDatabase), "CREATE DATABASE");
}

TEST(OtherServerOptions, SybaseOptionRecords) {
  EXPECT_EQ(TASEDatabaseOptions::GetOptionName(0), "abort tran on log full");
  EXPECT_EQ(TASEDatabaseOptions::GetOptionName(11), "select into/bulkcopy/pllsort");
  // A number without a name gives an empty text instead of failing.
  EXPECT_EQ(TASEDatabaseOptions::GetOptionName(15), "");
  // Copying ASE options keeps the receiver's CompareDBOptions.
  TASEServerOptions source;
  // Each switch is set against its starting value, so a field that Assign skipped would show up.
  // CompareDBOptions is the one that has to stay as the receiver had it.
  source.ASECompareOptions.IgnoreFileGroup = true;
  source.ASECompareOptions.IgnoreSysName = false;
  source.ASECompareOptions.CaseSensitiveIdentifiers = true;
  source.ASECompareOptions.CompareDBOptions = false;
  TASEServerOptions copy;
  copy.Assign(source);
  EXPECT_TRUE(copy.ASECompareOptions.IgnoreFileGroup);
  EXPECT_FALSE(copy.ASECompareOptions.IgnoreSysName);
  EXPECT_TRUE(copy.ASECompareOptions.CaseSensitiveIdentifiers);
  EXPECT_TRUE(copy.ASECompareOptions.CompareDBOptions);
  // Each server's compare switches start at their own defaults.
  EXPECT_TRUE(TMySQLServerOptions().MySQLCompareOptions.CaseSensitiveIdentifiers);
  EXPECT_FALSE(TASAServerOptions().ASACompareOptions.CaseSensitiveIdentifiers);
  EXPECT_FALSE(TMSSQLServerOptions().MSSQLCompareOptions.CaseSensitiveIdentifiers);
  EXPECT_TRUE(TMSSQLServerOptions().MSSQLCompareOptions.IgnoreSysName);
  TASAServerOptions asa;
  asa.DatabaseOptions.CharSet = "windows-1252";
  asa.Clear();
  // These two start as true, so a reset that simply set everything to false or empty would be
  // caught here.
  EXPECT_TRUE(asa.DatabaseOptions.BlankPaddingOff);
  EXPECT_TRUE(asa.DatabaseOptions.CaseInsensitive);
  EXPECT_EQ(asa.DatabaseOptions.CharSet, "");
  // A container's reset forgets what the databases reported, Sybase ASA's too.
  TObjs objs;
  // The values sit two levels down in the container's options, which shows that Clear reaches
  // through to each server's database record.
  objs.ServerOptions.ASAServerOptions.DatabaseOptions.CharSet = "windows-1252";
  objs.ServerOptions.ASAServerOptions.DatabaseOptions.PageSize = 4096;
  objs.ServerOptions.MSSQLServerOptions.DatabaseOptions.CompatibilityLevel = 80;
  objs.ServerOptions.MSSQLServerOptions.DatabaseOptions.QuotedIdentifier = true;
  objs.Clear();
  EXPECT_FALSE(objs.ServerOptions.MSSQLServerOptions.DatabaseOptions.QuotedIdentifier);
  // The MS SQL reset leaves the column-position switch as it was.
  TMSSQLServerOptions ms;
  // Every field below is moved off its default before the reset, so each check tells whether Clear
  // wrote it or, for the column position, left it.
  ms.SQLServerVersion = st_MSSQL2012;
  ms.Collation = "Latin1_General_CI_AS";
  ms.MSSQLCompareOptions.UpdateColumnPosition = true;
  ms.MSSQLCompareOptions.IgnoreFileGroup = true;
  ms.DatabaseOptions.RecursiveTriggers = true;
  ms.Clear();
  EXPECT_EQ(ms.SQLServerVersion, st_MSSQL2000);
  EXPECT_EQ(ms.Collation, "");
  EXPECT_TRUE(ms.MSSQLCompareOptions.UpdateColumnPosition);
  EXPECT_FALSE(ms.MSSQLCompareOptions.IgnoreFileGroup);
  EXPECT_FALSE(ms.DatabaseOptions.RecursiveTriggers);
  // Goes back to the container cleared above; the separate MS SQL options in between have no
  // effect on it.
  EXPECT_EQ(objs.ServerOptions.ASAServerOptions.DatabaseOptions.CharSet, "");
  EXPECT_EQ(objs.ServerOptions.ASAServerOptions.DatabaseOptions.PageSize, 0);
  EXPECT_EQ(objs.ServerOptions.MSSQLServerOptions.DatabaseOptions.CompatibilityLevel, 0);
}

struct TypeCase {
  TDatabaseType type;
  std::function<void(TDmnData&)> setup;
  std::string create;
  std::string drop;
};

TEST(OtherServerTypes, CreateAndDropTextsByType) {
  const std::vector<TypeCase> cases = {
      {dbOracle,
       [](TDmnData& d) {
         // Kind 2 gives an object type, with attributes and methods in one list inside the
         // brackets.
         d.OracleKind = 2;
         // NewItem makes an item that belongs to this type but is not yet in any list, so the
         // caller decides whether it becomes an attribute or an added one.
         d.Attributes.push_back(d.NewItem("NOME", kDtVarChar, 40));
         d.Attributes.push_back(d.NewItem("QTD", kDtInteger));
         TMemberPrcData& total = d.AddMethod("TOTAL", true);
         // The parameters are given as finished text and written directly after the name. The
         // unnamed output parameter supplies the type after RETURN.
         total.Signature = "(TAXA INTEGER)";
         total.AddOutputParam("").DataType = kDtInteger;
         // Passing false makes a procedure. OVERRIDING applies to this method alone, while NOT
         // FINAL, set on the type itself, follows the closing bracket.
         d.AddMethod("LIMPA", false).Directive.Overriding = true;
         d.Directive.NotFinal = true;
       },
       "CREATE OR REPLACE TYPE T_ITEM AS OBJECT\r\n(\r\n   NOME VARCHAR(40),\r\n   QTD INTEGER,\r\n"
       "   MEMBER FUNCTION TOTAL(TAXA INTEGER) RETURN INTEGER,\r\n   OVERRIDING MEMBER PROCEDURE LIMPA)\r\n   NOT FINAL ",
       "DROP TYPE T_ITEM"},
      {dbOracle,
       [](TDmnData& d) {
         d.OracleKind = 3;
         // The element type is the VARCHAR(40) that the loop gives every type, so kind 3 with
         // limit 10 becomes VARRAY(10) OF VARCHAR(40).
         d.VarrayLimit = 10;
         d.TypeOid = "19A57209ECB73F91E03400400B40BBE3";
       },
       "CREATE OR REPLACE TYPE T_ITEM\r\n OID '19A57209ECB73F91E03400400B40BBE3'\r\n AS VARRAY(10) OF VARCHAR(40)",
       "DROP TYPE T_ITEM"},
      {dbOracle,
       [](TDmnData& d) {
         d.OracleKind = 5;
         // Attributes added later are not part of the create statement. They follow in an ALTER
         // TYPE after a blank line, and CASCADE belongs to that second statement.
         d.AddedAttributes.push_back(d.NewItem("OBS", kDtVarChar, 80));
         d.Cascade = true;
       },
       "CREATE OR REPLACE TYPE T_ITEM IS TABLE OF VARCHAR(40);\r\n\r\nALTER TYPE T_ITEM ADD ATTRIBUTE (\r\n"
       "   OBS VARCHAR(80))\r\n   CASCADE",
       "DROP TYPE T_ITEM"},
      {dbOracle,
       [](TDmnData& d) {
         // A supertype replaces AS OBJECT by UNDER, and the kind need not be set for it.
         d.SuperType = "T_BASE";
         d.Attributes.push_back(d.NewItem("QTD", kDtInteger));
       },
       "CREATE OR REPLACE TYPE T_ITEM UNDER T_BASE\r\n(\r\n   QTD INTEGER)", "DROP TYPE T_ITEM"},
      {dbMSSQL,
       [](TDmnData& d) {
         // An alias type is built from the base type of the shared setup, and its nullability is
         // written only because it is switched off here.
         d.AliasType = true;
         d.Owner = "dbo";
         d.TypeField().Nullable = false;
       },
       "CREATE TYPE dbo.T_ITEM FROM VARCHAR(40) NOT NULL", "DROP TYPE dbo.T_ITEM"},
      {dbMSSQL,
       [](TDmnData& d) {
         // The collection's kind is held in BaseType and goes into both statements, and the schema
         // text is written as a Unicode literal.
         d.BaseType = "XML SCHEMA COLLECTION";
         d.Source = "<xsd:schema/>";
       },
       "CREATE XML SCHEMA COLLECTION T_ITEM AS N'<xsd:schema/>'", "DROP XML SCHEMA COLLECTION T_ITEM"},
      {dbSybaseASE, [](TDmnData& d) { d.BaseType = "varchar(40)"; },
       "EXEC sp_addtype N'T_ITEM', N'varchar(40)', N'NULL'", "exec sp_droptype 'T_ITEM'"},
      {dbPostgreSQL,
       [](TDmnData& d) {
         d.Owner = "loja";
         // A PostgreSQL domain without attributes stays a domain; its check comes straight after
         // the type.
         d.TypeField().CheckSource = "(VALUE <> '')";
       },
       "CREATE DOMAIN loja.t_item varchar(40) CHECK(VALUE <> '')", "DROP DOMAIN loja.t_item"},
      {dbPostgreSQL,
       [](TDmnData& d) {
         // Adding attributes turns the text from CREATE DOMAIN into a composite CREATE TYPE, and
         // the drop changes with it.
         d.PGOptions.Attributes.push_back(d.NewItem("nome", kDtVarChar, 40));
         d.PGOptions.Attributes.push_back(d.NewItem("qtd", kDtInteger));
       },
       "CREATE TYPE t_item AS (\r\nnome varchar(40),\r\nqtd integer)", "DROP TYPE t_item"},
      {dbPostgreSQL,
       [](TDmnData& d) {
         // Marks a base type, which is described by its functions and storage. Alignment and
         // storage appear with int4 and plain although this row does not set them.
         d.PGOptions.IsBaseType = true;
         d.PGOptions.Input = "item_in";
         d.PGOptions.Output = "item_out";
         d.PGOptions.InternalLength = 16;
         d.PGOptions.PassedByValue = true;
         d.PGOptions.Delimiter = ",";
       },
       "CREATE TYPE t_item(\r\nINPUT = item_in,\r\nOUTPUT = item_out,\r\nINTERNALLENGTH = 16,\r\nPASSEDBYVALUE,\r\n"
       "ALIGNMENT = int4,\r\nSTORAGE = plain,\r\nDELIMITER = ',')",
       "DROP TYPE t_item"},
      {dbDB2, [](TDmnData&) {}, "CREATE DOMAIN T_ITEM VARCHAR(40)", "/* Drop: T_ITEM (TDmnData) */\r\nDROP DOMAIN T_ITEM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TypeName(c.type));
    Server server(c.type);
    // Given explicitly because the options start at MS SQL 2000, and CREATE TYPE came to that
    // server only with 2005.
    server.Objs().ServerOptions.MSSQLServerOptions.SQLServerVersion = st_MSSQL2008;
    TDmnData* domain = server.Add<TDmnData>(c.type == dbPostgreSQL ? "t_item" : "T_ITEM");
    // Every type starts as VARCHAR(40). Rows that define attributes or a base type simply do not
    // use it.
    domain->TypeField().DataType = kDtVarChar;
    domain->TypeField().Length = 40;
    c.setup(*domain);
    EXPECT_EQ(domain->GetCreateSQL(), c.create);
    EXPECT_EQ(domain->GetDropSQL(), c.drop);
  }
}

TEST(OtherServerTypes, GroupCommentsAndPostgreSQLCheckAlteration) {
  // The heading depends on what the server calls such objects: user datatypes, types or domains.
  // Only the first entry is compared, since the statements have their own table above.
  for (auto [type, comment] : {std::pair{dbMSSQL, "/* Create User datatypes... */"},
                               {dbOracle, "/* Create types... */"}, {dbPostgreSQL, "/* Create Domains... */"}}) {
    SCOPED_TRACE(TypeName(type));
    ServerCompare compare(type);
    TDmnData* domain = compare.Add<TDmnData>(compare.M(), "t_item");
    domain->TypeField().DataType = kDtInteger;
    // Filled for all three servers, though it is the MS SQL datatype that needs a base type by
    // name.
    domain->BaseType = "int";
    domain->SetExists(false);
    CompareDomainsCreate(compare.Comparer());
    ASSERT_FALSE(compare.Texts().empty());
    EXPECT_EQ(compare.Texts().front(), comment);
  }
  for (auto [type, comment] : {std::pair{dbMSSQL, "/* Drop user datatypes... */"},
                               {dbOracle, "/* Drop types... */"}, {dbPostgreSQL, "/* Drop domains... */"}}) {
    SCOPED_TRACE(TypeName(type));
    ServerCompare compare(type);
    // Added to the target this time, because a drop concerns what the master lacks.
    TDmnData* domain = compare.Add<TDmnData>(compare.T(), "t_item");
    domain->TypeField().DataType = kDtInteger;
    domain->BaseType = "int";
    domain->SetExists(true);
    CompareDomainsDrop(compare.Comparer());
    ASSERT_FALSE(compare.Texts().empty());
    EXPECT_EQ(compare.Texts().front(), comment);
  }
  ServerCompare compare(dbPostgreSQL);
  TDmnData* m = compare.Add<TDmnData>(compare.M(), "t_item");
  TDmnData* t = compare.Add<TDmnData>(compare.T(), "t_item");
  m->SetPair(t);
  t->SetPair(m);
  // Both domains are plain integers, so the check is the only thing the two alter runs can find.
  m->TypeField().DataType = t->TypeField().DataType = kDtInteger;
  m->TypeField().CheckSource = "(VALUE > 0)";
  CompareDomainsAlter(compare.Comparer());
  // Turns the situation around for the second run: now the target has a check and the master none.
  // Both runs write to the same executor, so the list below holds one statement from each.
  t->TypeField().CheckSource = "(VALUE > 1)";
  m->TypeField().CheckSource.clear();
  CompareDomainsAlter(compare.Comparer());
  EXPECT_EQ(compare.Texts(), (Strings{"ALTER DOMAIN t_item ADD CHECK(VALUE > 0)", "ALTER DOMAIN t_item DROP CONSTRAINT"}));
  // Each of the two runs also left an entry among the recorded conversions.
  ASSERT_EQ(compare.Comparer().Conversions.size(), 2U);
  EXPECT_EQ(compare.Comparer().Conversions[0].caption, "Domain t_item: Alter constraint");
}

TEST(OtherServerTypes, PostgreSQLConversionsCreatedAlteredAndDropped) {
  ServerCompare compare(dbPostgreSQL);
  // The encodings are the same for every conversion, so the function name alone decides whether a
  // pair differs.
  auto conversion = [&](TObjs& objs, const std::string& name, const std::string& function) {
    TCnvData* c = compare.Add<TCnvData>(objs, name);
    c->Owner = "loja";
    c->SourceEncoding = "LATIN1";
    c->DestEncoding = "UTF8";
    c->FunctionName = function;
    return c;
  };
  TCnvData* created = conversion(compare.M(), "cnv_new", "latin1_to_utf8");
  // Adds the word DEFAULT to the create text of this one.
  created->IsDefault = true;
  created->SetExists(false);
  TCnvData* m = conversion(compare.M(), "cnv_alt", "latin1_to_utf8");
  // A different function is enough for a change, and as a conversion cannot be altered in that
  // respect it is dropped and created again.
  TCnvData* t = conversion(compare.T(), "cnv_alt", "old_latin1_to_utf8");
  m->SetPair(t);
  t->SetPair(m);
  conversion(compare.T(), "cnv_old", "latin1_to_utf8");
  CompareConversionsCreate(compare.Comparer());
  CompareConversionsAlter(compare.Comparer());
  CompareConversionsDrop(compare.Comparer());
  // The owner stands before the conversion and before its function. No group comments or line
  // breaks are written for this kind.
  EXPECT_EQ(compare.Texts(),
            (Strings{"CREATE DEFAULT CONVERSION loja.cnv_new FOR 'LATIN1' TO 'UTF8' FROM loja.latin1_to_utf8",
                     "DROP CONVERSION loja.cnv_alt",
                     "CREATE CONVERSION loja.cnv_alt FOR 'LATIN1' TO 'UTF8' FROM loja.latin1_to_utf8",
                     "DROP CONVERSION loja.cnv_old"}));
}

TEST(OtherServerTables, CreateTextsByType) {
  {
    Server server(dbOracle);
    TTblData* table = server.Add<TTblData>("ITEM");
    table->Owner = "LOJA";
    ServerCompare::Column(*table, "ID", kDtInteger);
    // Table options follow the column list in a fixed order, storage first and partitions last,
    // whatever the order of these assignments.
    table->TableSpace.PctFree = 10;
    table->TableSpaceName = "USERS";
    table->Compress = true;
    table->NoLogging = true;
    // The key comes with its own brackets and the writer puts PARTITION BY RANGE before it.
    table->PartitionBy = "(ID)";
    table->Partitions = "(PARTITION P1 VALUES LESS THAN (1000))";
    EXPECT_EQ(table->GetCreateSQL(),
              "CREATE TABLE LOJA.ITEM(ID INTEGER)\r\npctfree 10\r\nTABLESPACE USERS\r\nCOMPRESS\r\nNOLOGGING\r\n"
              "PARTITION BY RANGE (ID) (PARTITION P1 VALUES LESS THAN (1000))");
  }
  {
    Server server(dbPostgreSQL);
    TTblData* table = server.Add<TTblData>("item");
    table->Owner = "loja";
    ServerCompare::Column(*table, "id", kDtInteger);
    // Adds the clause directly behind the bracket and on the same line.
    table->WithOids = true;
    EXPECT_EQ(table->GetCreateSQL(), "CREATE TABLE loja.item(id integer) WITH OIDS");
    EXPECT_EQ(table->GetDropSQL(), "DROP TABLE loja.item");
  }
  {
    Server server(dbMySQL);
    TTblData* table = server.Add<TTblData>("ITEM");
    ServerCompare::Column(*table, "ID", kDtInteger).Nullable = false;
    ServerCompare::Column(*table, "NOME", kDtVarChar, 40);
    table->MySQLOptions.Engine = "InnoDB";
    table->MySQLOptions.SetCharSet("utf8");
    // On MySQL a table's missing keys and indices are written inside its create statement, so both
    // are added here and marked as not existing.
    TCtrData* key = server.Add<TCtrData>("PK_ITEM");
    key->SetConstraintType(0);
    key->TableName = "ITEM";
    key->Fields = {"ID"};
    key->SetExists(false);
    TIdxData* index = server.Add<TIdxData>("IX_NOME");
    index->TableName = "ITEM";
    // The prefix length of ten shows up inside the table text as NOME(10), in the same form as in
    // a separate index statement.
    index->AddField("NOME").Length = 10;
    index->MySQLOptions.IndexType = "BTREE";
    index->SetExists(false);
    const std::string expected =
        "CREATE TABLE ITEM(ID INTEGER NOT NULL,\r\nNOME VARCHAR(40),\r\nCONSTRAINT PK_ITEM PRIMARY KEY(ID),\r\n"
        "KEY IX_NOME USING BTREE (NOME(10)))\r\nENGINE=InnoDB\r\nDEFAULT CHARSET=utf8";
    EXPECT_EQ(table->GetCreateSQL(), expected);
    // Asking for the create text only reads. The script variant below gives the same text but also
    // marks key and index as existing, so that later steps do not create them again.
    EXPECT_FALSE(key->GetExists());
    EXPECT_EQ(table->GetScriptCreateSQL(), expected);
    EXPECT_TRUE(key->GetExists());
    EXPECT_TRUE(index->GetExists());
    // The table text without CREATE names each column's key after the columns.
    table->FindField("NOME")->KeyName = "K_NOME";
    EXPECT_EQ(table->GetTableSQL(), "TABLE ITEM(ID INTEGER NOT NULL,\r\nNOME VARCHAR(40),\r\nKEY K_NOME(NOME))");
  }
}

TEST(OtherServerTables, MySQLEngineAndCharacterSetAreAltered) {
  ServerCompare compare(dbMySQL);
  auto [m, t] = compare.Tables("ITEM");
  m->MySQLOptions.Engine = "InnoDB";
  t->MySQLOptions.Engine = "MyISAM";
  m->MySQLOptions.DefaultCharset = "utf8mb4";
  t->MySQLOptions.DefaultCharset = "latin1";
  // Must run before the alter step. It finds that the two tables differ although neither has a
  // column, since engine and character set count as well.
  CompareTablesMatch(compare.Comparer());
  EXPECT_FALSE(m->Unchanged);
  CompareTablesAlter(compare.Comparer());
  // Engine and character set each get a statement of their own.
  EXPECT_EQ(compare.Texts(), (Strings{"ALTER TABLE ITEM ENGINE=InnoDB", "ALTER TABLE ITEM DEFAULT CHARSET=utf8mb4"}));
}

// MS SQL matches a table's columns without regard to case, also where its
// identifiers keep their case; the other servers match them exactly.
TEST(OtherServerTables, MSSQLMatchesColumnsWithoutRegardToCase) {
  for (TDatabaseType type : {dbMSSQL, dbPostgreSQL}) {
    SCOPED_TRACE(TypeName(type));
    ServerCompare compare(type);
    for (TObjs* objs : {&compare.M(), &compare.T()})
      objs->ServerOptions.MSSQLServerOptions.MSSQLCompareOptions.CaseSensitiveIdentifiers = true;
    auto [m, t] = compare.Tables("ITEM");
    ServerCompare::Column(*m, "Nome", kDtVarChar, 40);
    ServerCompare::Column(*t, "NOME", kDtVarChar, 40);
    CompareTablesMatch(compare.Comparer());
    // Nome against NOME is the same column for MS SQL and two different ones for PostgreSQL, so
    // only the first table counts as unchanged.
    EXPECT_EQ(m->Unchanged, type == dbMSSQL);
    EXPECT_EQ(t->FindField("nome") != nullptr, type == dbMSSQL);
  }
}

TEST(OtherServerTables, MSSQLRebuildsATableForItsColumnOrder) {
  ServerCompare compare(dbMSSQL);
  // Rebuilding for the sake of column order happens on request only, and the comparer's own
  // options hold the request.
  compare.Comparer().ServerOptions.MSSQLServerOptions.MSSQLCompareOptions.UpdateColumnPosition = true;
  auto [m, t] = compare.Tables("ITEM");
  // The identity column makes the copying harder: its values must be kept, so explicit inserts
  // have to be allowed while the rows are moved.
  auto id = [](TTblData& table) {
    TFldData& column = ServerCompare::Column(table, "ID", kDtInteger);
    column.Identity = true;
    column.Nullable = false;
  };
  // The master has ID then NOME and the target NOME then ID, with equal definitions, so the order
  // is the only difference.
  id(*m);
  ServerCompare::Column(*m, "NOME", kDtVarChar, 40);
  ServerCompare::Column(*t, "NOME", kDtVarChar, 40);
  id(*t);
  CompareTablesMatch(compare.Comparer());
  CompareTablesAlter(compare.Comparer());
  // The alter step cannot fix the order and leaves the table marked as changed, which is what the
  // position step goes by.
  EXPECT_TRUE(m->Changed());
  std::vector<std::string> log;
  // The callback stores a reference to the log, so the vector has to live as long as the comparer
  // may call it.
  compare.Comparer().OnLogNextLine = [&log](const void*, const std::string& text) { log.push_back(text); };
  CompareTablesFieldPositions(compare.Comparer());
  EXPECT_EQ(log, (Strings{"ReCreate table (upd. column position): ITEM"}));
  // The rows take a detour: a helper table DBC$ITEM is made and filled, ITEM is dropped and
  // created in the master's order, the rows come back and the helper goes. IDENTITY_INSERT is
  // switched on around each copy and off again after it.
  EXPECT_EQ(compare.Texts(),
            (Strings{"CREATE TABLE DBC$ITEM(ID INTEGER IDENTITY NOT NULL,\r\nNOME VARCHAR(40) NULL)",
                     "SET IDENTITY_INSERT DBC$ITEM ON",
                     "insert into DBC$ITEM(ID, NOME)\r\nselect ID, NOME from ITEM", "SET IDENTITY_INSERT DBC$ITEM OFF",
                     "DROP TABLE ITEM", "CREATE TABLE ITEM(ID INTEGER IDENTITY NOT NULL,\r\nNOME VARCHAR(40) NULL)", "",
                     "SET IDENTITY_INSERT ITEM ON", "insert into ITEM(ID, NOME)\r\nselect ID, NOME from DBC$ITEM",
                     "SET IDENTITY_INSERT ITEM OFF", "DROP TABLE DBC$ITEM"}));
  // The rebuild clears the mark, so nothing later treats the table as still to be changed.
  EXPECT_FALSE(m->Changed());
}

TEST(OtherServerOperators, OperatorAndOperatorClassTexts) {
  Server server(dbPostgreSQL);
  TOprData* op = server.Add<TOprData>("===");
  op->Owner = "loja";
  op->Procedure = "item_eq";
  // PostgreSQL tells operators apart by their argument types, so these become part of the key and
  // of the drop statement.
  op->LeftArg = "item";
  op->RightArg = "item";
  op->Commutator = "===";
  op->Hashes = true;
  EXPECT_EQ(op->GetArgTypes(), "(item, item)");
  EXPECT_EQ(op->GetKey(), "loja.=== (item, item)");
  EXPECT_EQ(op->GetCreateSQL(),
            "CREATE OPERATOR loja.===(\r\nPROCEDURE = item_eq,\r\nLEFTARG = item,\r\nRIGHTARG = item,\r\n"
            "COMMUTATOR = ===,\r\nHASHES)");
  EXPECT_EQ(op->GetDropSQL(), "DROP OPERATOR loja.===(item, item)");
  op->LeftArg.clear();
  // A missing left argument is written as NONE, which is how PostgreSQL names a prefix operator.
  EXPECT_EQ(op->GetArgTypes(), "(NONE, item)");

  TOpcData* opc = server.Add<TOpcData>("item_ops");
  opc->Owner = "loja";
  opc->IsDefault = true;
  opc->TypeName = "item";
  opc->IndexMethod = "btree";
  // Each entry is a strategy number, the operator and its two argument types. The first leaves the
  // types empty and is written without brackets, the second with them.
  opc->Operators = {{1, "<", "", ""}, {3, "=", "item", "item"}};
  // Support functions have a number too, and their argument types come as a list.
  opc->Functions = {{1, "item_cmp", {"item", "item"}}};
  opc->StorageType = "int4";
  // The key is built from name and index method, since one name may serve several methods. The
  // drop names the method for the same reason.
  EXPECT_EQ(opc->GetKey(), "item_ops(btree)");
  EXPECT_EQ(opc->GetCreateSQL(),
            "CREATE OPERATOR CLASS loja.item_ops DEFAULT FOR TYPE item USING btree AS\r\nOPERATOR 1 <,\r\n"
            "OPERATOR 3 = (item, item),\r\nFUNCTION 1 item_cmp(item, item),\r\nSTORAGE int4");
  EXPECT_EQ(opc->GetDropSQL(), "DROP OPERATOR CLASS loja.item_ops USING btree");
}

TEST(OtherServerOperators, StepsCreateRecreateAndDropOnPostgreSQLOnly) {
  for (TDatabaseType type : {dbPostgreSQL, dbOracle}) {
    SCOPED_TRACE(TypeName(type));
    ServerCompare compare(type);
    // Makes an operator with a right argument only, so the keys on both sides agree and just the
    // procedure can differ.
    auto add = [&](TObjs& objs, const std::string& procedure) {
      TOprData* op = compare.Add<TOprData>(objs, "===");
      op->Procedure = procedure;
      op->RightArg = "item";
      return op;
    };
    TOprData* m = add(compare.M(), "item_eq");
    TOprData* t = add(compare.T(), "item_eq_old");
    m->SetPair(t);
    t->SetPair(m);
    TOpcData* created = compare.Add<TOpcData>(compare.M(), "item_ops");
    created->TypeName = "item";
    created->IndexMethod = "hash";
    // One class exists only on the master and one only on the target, so every step of the
    // operator classes except alter has something to do.
    created->SetExists(false);
    TOpcData* dropped = compare.Add<TOpcData>(compare.T(), "old_ops");
    dropped->TypeName = "item";
    dropped->IndexMethod = "hash";
    // Operators run before their classes, and within each the order is drop, alter, create. The
    // expected list follows that order.
    CompareOperatorsDrop(compare.Comparer());
    CompareOperatorsAlter(compare.Comparer());
    CompareOperatorsCreate(compare.Comparer());
    CompareOperatorClassesDrop(compare.Comparer());
    CompareOperatorClassesAlter(compare.Comparer());
    CompareOperatorClassesCreate(compare.Comparer());
    // Stays empty for Oracle: the very same objects must lead to no statement there.
    Strings expected;
    if (type == dbPostgreSQL)
      expected = {"DROP OPERATOR ===(NONE, item)",
                  "CREATE OPERATOR ===(\r\nPROCEDURE = item_eq,\r\nRIGHTARG = item)",
                  "DROP OPERATOR CLASS old_ops USING hash",
                  "CREATE OPERATOR CLASS item_ops FOR TYPE item USING hash AS"};
    EXPECT_EQ(compare.Texts(), expected);
  }
}

struct RoutineCase {
  TDatabaseType type;
  // Builds the routine under test. It is called once, and all the texts of the row are read from
  // that one object.
  std::function<void(TPrcData&)> setup;
  std::string create;
  std::string alter;
  std::string drop;
  std::string emptyCreate = {};  // checked when given
};

TEST(OtherServerRoutines, TextsByType) {
  const std::vector<RoutineCase> cases = {
      {dbSybaseASA,
       [](TPrcData& p) {
         p.Creator = "DBA";
         p.AddInputParam("ID").DataType = kDtInteger;
         // The parameter just added is the last in the list, so back() reaches it without keeping
         // a reference.
         p.InputParams().back()->DefaultValue = "0";
         // Mode 3 gives InOut, while the parameter before it has no mode and is written as In.
         p.AddInputParam("QTD").ParamMode = 3;
         p.InputParams().back()->DataType = kDtInteger;
         // On an ASA procedure the output parameters describe the rows it returns and go into the
         // Result clause.
         TFldData& name = p.AddOutputParam("NOME");
         name.DataType = kDtVarChar;
         name.Length = 40;
         p.Source = "as begin select 'x' end";
       },
       "CREATE PROCEDURE DBA.SP_ITEM(In ID INTEGER = 0,\r\nInOut QTD INTEGER)\r\n Result(NOME VARCHAR(40))\r\n"
       "as begin select 'x' end",
       "ALTER PROCEDURE DBA.SP_ITEM(In ID INTEGER = 0,\r\nInOut QTD INTEGER)\r\n Result(NOME VARCHAR(40))\r\n"
       "as begin select 'x' end",
       "DROP PROCEDURE DBA.SP_ITEM",
       "CREATE PROCEDURE DBA.SP_ITEM(In ID INTEGER = 0,\r\nInOut QTD INTEGER)\r\n Result(NOME VARCHAR(40))\r\n"
       "as begin Return end"},
      {dbSybaseASA,
       [](TPrcData& p) {
         p.IsFunction = true;
         p.Creator = "LOJA";  // the routine is named by its creator
         p.AddInputParam("A").DataType = kDtInteger;
         // A function's return type is held as an output parameter without a name.
         p.AddOutputParam("").DataType = kDtInteger;
         p.Source = "as begin return A end";
       },
       "CREATE FUNCTION LOJA.SP_ITEM(In A INTEGER)\r\nRETURNS INTEGER\r\nas begin return A end",
       "ALTER FUNCTION LOJA.SP_ITEM(In A INTEGER)\r\nRETURNS INTEGER\r\nas begin return A end", "DROP FUNCTION LOJA.SP_ITEM",
       "CREATE FUNCTION LOJA.SP_ITEM(In A INTEGER)\r\nreturns integer as begin Return end"},
      {dbMySQL,
       [](TPrcData& p) {
         p.AddInputParam("ID").DataType = kDtInteger;
         p.AddOutputParam("QTD").DataType = kDtInteger;
         p.Description = "Itens";
         // The two bits and the second number stand for DETERMINISTIC, READS SQL DATA and SQL
         // SECURITY INVOKER, each on its own line before the body.
         p.Characteristics = {2 | 32, 1};
         p.Source = "BEGIN SELECT 1; END";
       },
       "CREATE PROCEDURE SP_ITEM(IN ID INTEGER, OUT QTD INTEGER)\r\n     COMMENT 'Itens'\r\n     DETERMINISTIC\r\n"
       "     READS SQL DATA\r\n     SQL SECURITY INVOKER\r\nBEGIN SELECT 1; END",
       "ALTER PROCEDURE SP_ITEM(IN ID INTEGER, OUT QTD INTEGER)\r\n     COMMENT 'Itens'\r\n     DETERMINISTIC\r\n"
       "     READS SQL DATA\r\n     SQL SECURITY INVOKER\r\nBEGIN SELECT 1; END",
       "DROP PROCEDURE  IF EXISTS SP_ITEM",
       "CREATE PROCEDURE SP_ITEM(IN ID INTEGER, OUT QTD INTEGER)\r\n     COMMENT 'Itens'\r\n     DETERMINISTIC\r\n"
       "     READS SQL DATA\r\n     SQL SECURITY INVOKER\r\n BEGIN END"},
      {dbMySQL,
       [](TPrcData& p) {
         p.IsFunction = true;
         p.AddInputParam("A").DataType = kDtInteger;
         p.AddOutputParam("").DataType = kDtInteger;
         // Five bits give the five clauses in the expected text. Here SQL SECURITY DEFINER comes
         // from this first number, with the second one left at zero.
         p.Characteristics = {1 | 4 | 16 | 64 | 128, 0};
         p.Source = "RETURN A";
       },
       "CREATE FUNCTION SP_ITEM(A INTEGER)\r\nRETURNS INTEGER\r\n     LANGUAGE SQL\r\n     NOT DETERMINISTIC\r\n"
       "     NO SQL\r\n     MODIFIES SQL DATA\r\n     SQL SECURITY DEFINER\r\nRETURN A",
       "ALTER FUNCTION SP_ITEM(A INTEGER)\r\nRETURNS INTEGER\r\n     LANGUAGE SQL\r\n     NOT DETERMINISTIC\r\n"
       "     NO SQL\r\n     MODIFIES SQL DATA\r\n     SQL SECURITY DEFINER\r\nRETURN A",
       "DROP FUNCTION  IF EXISTS SP_ITEM"},
      {dbOracle,
       [](TPrcData& p) {
         p.Owner = "LOJA";
         // For Oracle the source starts at the parameter list, so the text only adds the kind and
         // the name. Because it says CREATE OR REPLACE, create and alter texts are the same.
         p.Source = "(ID IN NUMBER) AS BEGIN NULL; END;";
       },
       "CREATE OR REPLACE PROCEDURE SP_ITEM\r\n(ID IN NUMBER) AS BEGIN NULL; END;",
       "CREATE OR REPLACE PROCEDURE SP_ITEM\r\n(ID IN NUMBER) AS BEGIN NULL; END;", "DROP PROCEDURE LOJA.SP_ITEM",
       // Emptied, it keeps the signature its source states.
       "CREATE OR REPLACE PROCEDURE SP_ITEM\r\n(ID IN NUMBER) AS BEGIN NULL; END;"},
      {dbOracle,
       [](TPrcData& p) {
         p.IsFunction = true;
         // The emptied function keeps RETURN NUMBER from its source and answers NULL, as a
         // function has to return something.
         p.Source = "RETURN NUMBER AS BEGIN RETURN 1; END;";
       },
       "CREATE OR REPLACE FUNCTION SP_ITEM\r\nRETURN NUMBER AS BEGIN RETURN 1; END;",
       "CREATE OR REPLACE FUNCTION SP_ITEM\r\nRETURN NUMBER AS BEGIN RETURN 1; END;", "DROP FUNCTION SP_ITEM",
       "CREATE OR REPLACE FUNCTION SP_ITEM\r\nRETURN NUMBER AS BEGIN RETURN NULL; END;"},
      {dbMSSQL,
       [](TPrcData& p) {
         p.Owner = "dbo";
         p.AddInputParam("@ID").DataType = kDtInteger;
         p.InputParams().back()->DefaultValue = "1";
         p.AddOutputParam("@QTD").DataType = kDtInteger;
         // MS SQL lists a procedure's parameters without brackets, with defaults after an equals
         // sign, and puts the option behind them.
         p.WithOption = "RECOMPILE";
         p.Source = "AS SELECT @QTD = 1";
       },
       "CREATE PROCEDURE dbo.SP_ITEM @ID INTEGER = 1, @QTD INTEGER OUTPUT WITH RECOMPILE\r\n AS SELECT @QTD = 1",
       "ALTER PROCEDURE dbo.SP_ITEM @ID INTEGER = 1, @QTD INTEGER OUTPUT WITH RECOMPILE\r\n AS SELECT @QTD = 1",
       "DROP PROCEDURE dbo.SP_ITEM"},
      {dbMSSQL,
       [](TPrcData& p) {
         // The number marks one member of a procedure group and is added as ;2. The drop leaves it
         // out, because MS SQL drops a group as a whole.
         p.Number = 2;
         // This source does not begin with AS, so the text supplies it; the rows whose source has
         // it get no second one.
         p.Source = "begin Return 0 end";
       },
       "CREATE PROCEDURE SP_ITEM;2 AS begin Return 0 end", "ALTER PROCEDURE SP_ITEM;2 AS begin Return 0 end",
       "DROP PROCEDURE SP_ITEM"},
      {dbMSSQL,
       [](TPrcData& p) {
         p.IsFunction = true;
         // The result becomes RETURNS TABLE and no output parameter is needed for it.
         p.ReturnsTable = true;
         p.AddInputParam("@ID").DataType = kDtInteger;
         p.Source = "AS RETURN (SELECT 1 AS X)";
       },
       "CREATE FUNCTION SP_ITEM(@ID INTEGER) RETURNS TABLE AS RETURN (SELECT 1 AS X)",
       "ALTER FUNCTION SP_ITEM(@ID INTEGER) RETURNS TABLE AS RETURN (SELECT 1 AS X)", "DROP FUNCTION SP_ITEM"},
      {dbMSSQL,
       [](TPrcData& p) {
         p.IsFunction = true;
         p.AddInputParam("@A").DataType = kDtInteger;
         // A scalar function takes its type from the unnamed output parameter, and the emptied
         // form returns 0 so that it still delivers a value.
         p.AddOutputParam("").DataType = kDtInteger;
         p.Source = "AS BEGIN RETURN @A END";
       },
       "CREATE FUNCTION SP_ITEM(@A INTEGER) RETURNS INTEGER AS BEGIN RETURN @A END",
       "ALTER FUNCTION SP_ITEM(@A INTEGER) RETURNS INTEGER AS BEGIN RETURN @A END", "DROP FUNCTION SP_ITEM",
       "CREATE FUNCTION SP_ITEM(@A INTEGER) RETURNS INTEGER AS begin Return 0 end"},
      {dbSybaseASE,
       [](TPrcData& p) {
         p.IsFunction = true;
         p.AddInputParam("@A").DataType = kDtInteger;
         p.AddOutputParam("").DataType = kDtInteger;
         p.Source = "AS RETURN @A";
       },
       "CREATE FUNCTION SP_ITEM(@A INTEGER) RETURNS INTEGER AS RETURN @A",
       "ALTER FUNCTION SP_ITEM(@A INTEGER) RETURNS INTEGER AS RETURN @A", "DROP FUNCTION SP_ITEM"},
      {dbSybaseASA,
       [](TPrcData& p) {
         TFldData& total = p.AddInputParam("TOTAL");
         total.DataType = kDtInteger;
         // An input-list parameter with mode 2 stays in the brackets as Out, unlike a real output
         // parameter, which would go to Result. With no creator set the name is prefixed with DBA.
         total.ParamMode = 2;
         p.Source = "as begin set TOTAL = 1 end";
       },
       "CREATE PROCEDURE DBA.SP_ITEM(Out TOTAL INTEGER)\r\nas begin set TOTAL = 1 end",
       "ALTER PROCEDURE DBA.SP_ITEM(Out TOTAL INTEGER)\r\nas begin set TOTAL = 1 end", "DROP PROCEDURE DBA.SP_ITEM"},
      {dbPostgreSQL,
       [](TPrcData& p) {
         p.IsFunction = true;
         TFldData& a = p.AddInputParam("a");
         a.DataType = kDtInteger;
         a.ParamMode = 3;
         TFldData& b = p.AddInputParam("b");
         b.DataType = kDtInteger;
         // Mode 4 is VARIADIC on PostgreSQL. The drop names the function by its argument types
         // alone, without modes or names.
         b.ParamMode = 4;
         p.ReturnType = "integer";
         p.Language = "plpgsql";
         p.Source = " BEGIN RETURN a; END ";
       },
       "CREATE FUNCTION sp_item(INOUT a integer, VARIADIC b integer)\r\nRETURNS integer\r\nAS $$ BEGIN RETURN a; END $$\r\n"
       "LANGUAGE 'plpgsql'",
       "CREATE OR REPLACE FUNCTION sp_item(INOUT a integer, VARIADIC b integer)\r\nRETURNS integer\r\n"
       "AS $$ BEGIN RETURN a; END $$\r\nLANGUAGE 'plpgsql'",
       "DROP FUNCTION sp_item(integer, integer)"},
      {dbSybaseASE,
       [](TPrcData& p) {
         p.Language = "java";
         // An external routine has no body. Its language, its data access and the name of the
         // outside method are written instead.
         p.ModifiesSqlData = true;
         p.ExternalName = "Item.run";
         p.Source = "";
       },
       "CREATE PROCEDURE SP_ITEM  modifies sql data  language java  external name 'Item.run' ",
       "ALTER PROCEDURE SP_ITEM  modifies sql data  language java  external name 'Item.run' ",
       "DROP PROCEDURE SP_ITEM"},
      {dbPostgreSQL,
       [](TPrcData& p) {
         p.IsFunction = true;
         p.Owner = "loja";
         p.AddInputParam("qtd").DataType = kDtInteger;
         p.ReturnType = "integer";
         // Adds SETOF before the return type, while volatility and STRICT follow the language at
         // the end.
         p.ReturnsSet = true;
         p.Language = "sql";
         p.Volatility = "IMMUTABLE";
         p.Strict = true;
         p.Source = " SELECT qtd ";
       },
       "CREATE FUNCTION loja.sp_item(IN qtd integer)\r\nRETURNS SETOF integer\r\nAS $$ SELECT qtd $$\r\n"
       "LANGUAGE 'sql' IMMUTABLE STRICT",
       "CREATE OR REPLACE FUNCTION loja.sp_item(IN qtd integer)\r\nRETURNS SETOF integer\r\nAS $$ SELECT qtd $$\r\n"
       "LANGUAGE 'sql' IMMUTABLE STRICT",
       "DROP FUNCTION loja.sp_item(integer)"},
      {dbPostgreSQL,
       [](TPrcData& p) {
         p.IsFunction = true;
         p.ReturnType = "item";
         // A function in C is defined by its library file and symbol, which take the place of the
         // body between dollar signs.
         p.ObjectFile = "$libdir/item";
         p.LinkSymbol = "item_in";
         p.Language = "C";
       },
       "CREATE FUNCTION sp_item()\r\nRETURNS item\r\nAS '$libdir/item', 'item_in'\r\nLANGUAGE 'C'",
       "CREATE OR REPLACE FUNCTION sp_item()\r\nRETURNS item\r\nAS '$libdir/item', 'item_in'\r\nLANGUAGE 'C'",
       "DROP FUNCTION sp_item()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TypeName(c.type));
    Server server(c.type);
    TPrcData* routine = server.Add<TPrcData>(c.type == dbPostgreSQL ? "sp_item" : "SP_ITEM");
    c.setup(*routine);
    EXPECT_EQ(routine->GetCreateSQL(), c.create);
    EXPECT_EQ(routine->GetAlterSQL(), c.alter);
    EXPECT_EQ(routine->GetDropSQL(), c.drop);
    // An empty string means that the row makes no statement about the emptied form, not that it
    // should be empty.
    if (!c.emptyCreate.empty()) {
      EXPECT_EQ(routine->GetEmptyCreateSQL(), c.emptyCreate);
    }
  }
}

TEST(OtherServerRoutines, OracleMemberRoutineWithItsModifiers) {
  Server oracle(dbOracle);
  TDmnData* type = oracle.Add<TDmnData>("T_ITEM");
  TMemberPrcData& total = type->AddMethod("TOTAL", true);
  // All five modifiers are switched on at once, though a real type would not combine them, because
  // only their order in the text is of interest.
  total.Directive = {.Overriding = true, .NotInstantiable = true, .NotFinal = true, .Instantiable = true, .Final = true};
  total.Signature = "(TAXA INTEGER)";
  total.AddOutputParam("").DataType = kDtInteger;
  EXPECT_EQ(total.GetCreateSQL(),
            "   OVERRIDING NOT INSTANTIABLE NOT FINAL INSTANTIABLE FINAL MEMBER FUNCTION TOTAL(TAXA INTEGER) RETURN INTEGER");
  EXPECT_EQ(GetTypeModifiers({}), "");
  // The text ends in a space when it is not empty, so it can be put before MEMBER without further
  // checks.
  EXPECT_EQ(GetTypeModifiers({.NotInstantiable = true, .Final = true}), "NOT INSTANTIABLE FINAL ");
}

// The routine steps where a server departs from the empty-body-first road.
TEST(OtherServerRoutines, CompareStepsByType) {
  struct StepCase {
    TDatabaseType type;
    bool paired;
    // The target is null in rows that are not paired, so such a setup must not touch it.
    std::function<void(TPrcData& master, TPrcData* target)> setup;
    Strings expected;
  };
  const std::vector<StepCase> cases = {
      {dbPostgreSQL, false, [](TPrcData& m, TPrcData*) { m.Source = " SELECT 1 "; },
       {"CREATE PROCEDURE \"SP_ITEM\"()\r\nAS $$ SELECT 1 $$", "/* Alter Procedure... */"}},
      {dbSybaseASE, false, [](TPrcData& m, TPrcData*) { m.Source = "AS SELECT 1"; },
       {"CREATE PROCEDURE SP_ITEM AS SELECT 1", "/* Alter Procedure... */"}},
      {dbMSSQL, false,
       [](TPrcData& m, TPrcData*) {
         m.IsFunction = true;
         // Because it returns a table, the function is created whole and under a heading of its
         // own, and the alter step has no body left to restore.
         m.ReturnsTable = true;
         m.Source = "AS RETURN (SELECT 1 AS X)";
       },
       {"/* Create Procedure (returns table)... */", "CREATE FUNCTION SP_ITEM() RETURNS TABLE AS RETURN (SELECT 1 AS X)",
        "/* Alter Procedure... */"}},
      {dbSybaseASE, true,
       [](TPrcData& m, TPrcData* t) {
         m.Source = "AS SELECT 2";
         // The bodies differ, and on ASE that leads to a drop and a create in place of an ALTER
         // PROCEDURE.
         t->Source = "AS SELECT 1";
       },
       {"/* Alter Procedure... */", "/* Alter (SP_ITEM) */", "DROP PROCEDURE SP_ITEM",
        "CREATE PROCEDURE SP_ITEM AS SELECT 2"}},
      {dbMySQL, false, [](TPrcData& m, TPrcData*) { m.Source = "BEGIN SELECT 1; END"; },
       {"/* Create Procedure... */", "CREATE PROCEDURE SP_ITEM()\r\n BEGIN END", "", "/* Alter Procedure... */",
        "/* Restore proc. body: SP_ITEM */", "DROP PROCEDURE  IF EXISTS SP_ITEM",
        "CREATE PROCEDURE SP_ITEM()\r\nBEGIN SELECT 1; END"}},
      {dbSybaseASA, true,
       [](TPrcData& m, TPrcData* t) {
         m.Owner = t->Owner = "DBA";
         m.Source = t->Source = "as begin end";
         // Only the descriptions differ, so a single COMMENT ON is expected and neither a heading
         // nor a new body.
         m.Description = "Itens do pedido";
         t->Description = "Itens";
       },
       {"COMMENT ON PROCEDURE DBA.SP_ITEM IS 'Itens do pedido'"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TypeName(c.type));
    ServerCompare compare(c.type);
    TPrcData* m = compare.Add<TPrcData>(compare.M(), "SP_ITEM");
    TPrcData* t = nullptr;
    if (c.paired) {
      t = compare.Add<TPrcData>(compare.T(), "SP_ITEM");
      m->SetPair(t);
      t->SetPair(m);
    }
    // Unpaired rows describe a routine that the target lacks, paired ones a routine that is
    // present on both sides.
    m->SetExists(c.paired);
    c.setup(*m, t);
    // Taken after the setup so that it reflects the target's final source; the comparison needs
    // the target's text as it was read.
    if (t != nullptr) t->CompareText = t->GetCreateSQL();
    // Both steps run in script order. The MySQL row shows why: the first writes an empty body, and
    // the second drops that and restores the real one once everything it may use exists.
    CompareProceduresCreate(compare.Comparer());
    CompareProceduresAlter(compare.Comparer());
    EXPECT_EQ(compare.Texts(), c.expected);
  }
}

// A view made anew first deals with the routines and triggers that use it:
// Sybase ASE drops them, the other servers empty them.
TEST(OtherServerViews, ASEDropsTheRoutinesAndTriggersThatUseADroppedView) {
  for (TDatabaseType type : {dbSybaseASE, dbMSSQL}) {
    SCOPED_TRACE(TypeName(type));
    ServerCompare compare(type);
    TViwData* view = compare.Add<TViwData>(compare.T(), "V_ITEM");
    view->Source = "SELECT 1 AS X";
    TPrcData* routine = compare.Add<TPrcData>(compare.T(), "SP_ITEM");
    routine->Source = "AS SELECT X FROM V_ITEM";
    TTrgData* trigger = compare.Add<TTrgData>(compare.T(), "T_ITEM");
    trigger->Source = "AS SELECT X FROM V_ITEM";
    // All three have to count as existing, or there would be nothing to drop or to empty. The list
    // type is spelled out because the three pointer types share only their base class.
    for (TDbObj* obj : std::initializer_list<TDbObj*>{view, routine, trigger}) obj->SetExists(true);
    // The routine and the trigger both use the view, and the dependent object is again the first
    // of the two.
    TDbObj::AddDependency(&compare.T(), routine, view);
    TDbObj::AddDependency(&compare.T(), trigger, view);
    view->DropDependDef();
    Strings texts = compare.Texts();
    ASSERT_FALSE(texts.empty());
    // The view itself has to go last, when nothing refers to it any more. It is then taken off the
    // list so that the rest can be compared by server.
    EXPECT_EQ(texts.back(), "DROP VIEW V_ITEM");
    texts.pop_back();
    if (type == dbSybaseASE) {
      EXPECT_EQ(texts, (Strings{"DROP PROCEDURE SP_ITEM", "DROP TRIGGER T_ITEM"}));
      // On ASE the routine is gone and marked so, which lets a later step create it again. On MS
      // SQL it was only emptied and still exists.
      EXPECT_FALSE(routine->GetExists());
    } else {
      EXPECT_EQ(texts, (Strings{"ALTER PROCEDURE SP_ITEM AS begin Return 0 end",
                                "ALTER TRIGGER T_ITEM ON \r\n FOR  AS\r\n declare @i integer;\r\nbegin set @i = 0; end"}));
      EXPECT_TRUE(routine->GetExists());
    }
  }
}

TEST(OtherServerRoutines, KeysEmptyBodiesAndTableResults) {
  Server ase(dbSybaseASE);
  TPrcData* group = ase.Add<TPrcData>("SP_GRUPO");
  group->Number = 2;
  // The group number is part of the key, so that members of one group do not take each other's
  // place in the list.
  EXPECT_EQ(group->GetKey(), "SP_GRUPO;2");
  Server mssql(dbMSSQL);
  TPrcData* numbered = mssql.Add<TPrcData>("SP_ITEM");
  numbered->Number = 3;
  EXPECT_EQ(numbered->GetKey(), "SP_ITEM;3");
  // Three shapes of empty body follow from the kind of result: with no table it returns 0, with a
  // table variable as output it returns without a value, and as a table function it returns a
  // select.
  EXPECT_EQ(numbered->GetEmptyBody(), "begin Return 0 end");
  EXPECT_FALSE(numbered->ReturnsTableRows());
  // This output parameter is what turns ReturnsTableRows from false to true.
  numbered->AddOutputParam("@T").DataType = 81;
  EXPECT_TRUE(numbered->ReturnsTableRows());
  EXPECT_EQ(numbered->GetEmptyBody(), "begin Return end");
  numbered->ReturnsTable = true;
  EXPECT_EQ(numbered->GetEmptyBody(), "Return (select 0 as Result)");
  Server pg(dbPostgreSQL);
  TPrcData* function = pg.Add<TPrcData>("sp_item");
  function->Owner = "loja";
  function->AddInputParam("a").DataType = kDtInteger;
  function->AddInputParam("b").DataType = kDtVarChar;
  // PostgreSQL allows several routines of one name, so the key lists the input types as well.
  EXPECT_EQ(function->GetKey(), "loja.sp_item(integer, varchar)");
}

// An Oracle or PostgreSQL routine emptied for the script is one its server
// compiles: it keeps its signature, a procedure does nothing and a function
// answers NULL (or a bare RETURN where PL/pgSQL allows no value); emptied
// again, it stays as it is.
TEST(OtherServerRoutines, EmptiedRoutinesKeepTheirSignature) {
  struct Case {
    const char* what;
    TDatabaseType type;
    std::function<void(TPrcData&)> setup;
    std::string emptyAlter;
  };
  const std::vector<Case> cases = {
      {"Oracle procedure", dbOracle,
       [](TPrcData& p) { p.Source = "(ID IN NUMBER, QTD OUT NUMBER) IS\r\n  X NUMBER := 0; -- AS IS\r\nBEGIN QTD := X; END;"; },
       "CREATE OR REPLACE PROCEDURE SP_ITEM\r\n(ID IN NUMBER, QTD OUT NUMBER) AS BEGIN NULL; END;"},
      {"Oracle procedure without parameters", dbOracle, [](TPrcData& p) { p.Source = "AS BEGIN DBMS_OUTPUT.PUT_LINE('AS'); END;"; },
       "CREATE OR REPLACE PROCEDURE SP_ITEM\r\nAS BEGIN NULL; END;"},
      {"Oracle function known by its parameters", dbOracle,
       [](TPrcData& p) {
         p.IsFunction = true;
         // There is no source to cut here, so the signature is put together from the parameters,
         // and the mode IN is written out.
         p.AddInputParam("A").DataType = 10;
         p.AddOutputParam("").DataType = 10;
       },
       "CREATE OR REPLACE FUNCTION SP_ITEM\r\n(A IN NUMBER) RETURN NUMBER AS BEGIN RETURN NULL; END;"},
      {"PostgreSQL procedure", dbPostgreSQL,
       [](TPrcData& p) {
         p.AddInputParam("a").DataType = kDtInteger;
         p.Language = "plpgsql";
         // The table used by the body disappears from the emptied text, which is the purpose of
         // emptying: nothing is left that could hinder a change to that table.
         p.Source = " BEGIN INSERT INTO log VALUES (a); END ";
       },
       "CREATE OR REPLACE PROCEDURE sp_item(IN a integer)\r\nAS $$ BEGIN NULL; END$$\r\nLANGUAGE 'plpgsql'"},
      {"PostgreSQL SQL function", dbPostgreSQL,
       [](TPrcData& p) {
         p.IsFunction = true;
         p.ReturnType = "integer";
         // The emptied body is a PL/pgSQL block, so the language changes from sql to plpgsql,
         // while IMMUTABLE is kept.
         p.Language = "sql";
         p.Volatility = "IMMUTABLE";
         p.Source = " SELECT 1 ";
       },
       "CREATE OR REPLACE FUNCTION sp_item()\r\nRETURNS integer\r\nAS $$ BEGIN RETURN NULL; END$$\r\nLANGUAGE 'plpgsql' IMMUTABLE"},
      {"PostgreSQL set-returning function", dbPostgreSQL,
       [](TPrcData& p) {
         p.IsFunction = true;
         p.ReturnType = "integer";
         // A function that returns a set may not give RETURN a value, so its emptied body has a
         // bare RETURN. The void function below needs the same.
         p.ReturnsSet = true;
         p.Language = "plpgsql";
         p.Source = " BEGIN RETURN NEXT 1; END ";
       },
       "CREATE OR REPLACE FUNCTION sp_item()\r\nRETURNS SETOF integer\r\nAS $$ BEGIN RETURN; END$$\r\nLANGUAGE 'plpgsql'"},
      {"PostgreSQL void function", dbPostgreSQL,
       [](TPrcData& p) {
         p.IsFunction = true;
         p.ReturnType = "void";
         p.Language = "plpgsql";
         p.Source = " BEGIN PERFORM 1; END ";
       },
       "CREATE OR REPLACE FUNCTION sp_item()\r\nRETURNS void\r\nAS $$ BEGIN RETURN; END$$\r\nLANGUAGE 'plpgsql'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Server server(c.type);
    TPrcData* routine = server.Add<TPrcData>(c.type == dbPostgreSQL ? "sp_item" : "SP_ITEM");
    c.setup(*routine);
    EXPECT_EQ(routine->GetEmptyAlterSQL(), c.emptyAlter);
    // The emptied body is put back as the source. Emptying it once more has to give the same text,
    // and the ordinary alter text then equals the emptied one.
    routine->Source = routine->GetEmptyBody();
    EXPECT_EQ(routine->GetEmptyBody(), routine->Source);
    EXPECT_EQ(routine->GetAlterSQL(), c.emptyAlter);
  }
}

struct HeaderCase {
  TDatabaseType type;
  // Most header lines come from the target's options and connection. The master is passed as well
  // because some lines state a difference between the two.
  std::function<void(TObjs& master, TObjs& target)> setup;
  Strings header;
};

TEST(OtherServerHeaders, ScriptHeaderByType) {
  const std::vector<HeaderCase> cases = {
      {dbMySQL,
       [](TObjs&, TObjs& t) {
         // Character set and names are separate settings and give separate lines, before the
         // database is chosen.
         t.ServerOptions.MySQLServerOptions.CharSet = "utf8";
         t.ServerOptions.MySQLServerOptions.Names = "utf8";
         t.ConnectionOptions.DatabaseName = "loja";
       },
       {"SET CHARACTER SET utf8", "SET NAMES utf8", "USE loja"}},
      {dbOracle,
       [](TObjs&, TObjs& t) {
         // The connect line is only a comment and shows asterisks where the password would be. The
         // host name set below does not appear in it.
         t.ConnectionOptions.UserName = "LOJA";
         t.ConnectionOptions.DatabaseName = "VENDAS";
         t.ConnectionOptions.HostName = "servidor";
       },
       {"-- CONNECT LOJA/*****@VENDAS;", "ALTER SESSION SET CURRENT_SCHEMA = VENDAS"}},
      {dbMSSQL,
       [](TObjs& m, TObjs& t) {
         t.ServerOptions.MSSQLServerOptions.DBCharSet = "iso_1";
         t.ServerOptions.MSSQLServerOptions.Collation = "Latin1_General_CI_AS";
         t.ConnectionOptions.DatabaseName = "LOJA";
         // On for the master and off for the target, so an ALTER DATABASE has to bring the target
         // in line.
         m.ServerOptions.MSSQLServerOptions.DatabaseOptions.RecursiveTriggers = true;
       },
       {"-- Default character set: iso_1", "-- Default collation: Latin1_General_CI_AS", "USE LOJA",
        "ALTER DATABASE LOJA SET RECURSIVE_TRIGGERS ON"}},
      {dbSybaseASE,
       [](TObjs& m, TObjs& t) {
         auto& options = t.ServerOptions.ASEServerOptions.DatabaseOptions;
         options.Title = "Loja";
         options.Size = "200 MB";
         options.Owner = "sa";
         // The target has option 13 and the master option 11. The one missing on the target is set
         // to True, the surplus one to False, and a checkpoint follows.
         options.Options = {13};
         m.ServerOptions.ASEServerOptions.DatabaseOptions.Options = {11};
         t.ConnectionOptions.DatabaseName = "loja";
       },
       {"-- Loja", "-- Database: loja", "-- Size    : 200 MB", "-- Owner   : sa", "", "use loja",
        "exec master.dbo.sp_dboption loja, 'select into/bulkcopy/pllsort', True",
        "exec master.dbo.sp_dboption loja, 'trunc log on chkpt', False", "checkpoint"}},
      {dbDB2, [](TObjs&, TObjs& t) { t.ConnectionOptions.DatabaseName = "LOJA"; }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TypeName(c.type));
    TDBStructure master("Master");
    TDBStructure target("Target");
    updater::engine::TIBSQLExec exec("LocalExec");
    // The header belongs to the engine's comparer class, so the wiring of ServerCompare is
    // repeated here with that type.
    updater::engine::TDBComparer comparer("DBComparer");
    for (TDBStructure* s : {&master, &target}) {
      s->Container().SetDatabaseType(c.type);
      s->Container().SQLExec = &exec;
    }
    comparer.DatabaseType = c.type;
    comparer.SetDBStructureMaster(&master);
    comparer.SetDBStructureTarget(&target);
    comparer.SetSQLExec(&exec);
    c.setup(master.Container(), target.Container());
    comparer.AddScriptHeader();
    Strings texts;
    for (int i = 0; i < exec.GetStatementCount(); ++i) {
      // Trailing line breaks are cut off so that the rows can state bare lines. An entry that is
      // nothing but a line break becomes an empty string and still counts.
      std::string text = exec.GetStatement(i)->Text();
      while (text.ends_with("\r\n")) text.resize(text.size() - 2);
      texts.push_back(text);
    }
    EXPECT_EQ(texts, c.header);
  }
}

}  // namespace
}  // namespace updater::comparer
