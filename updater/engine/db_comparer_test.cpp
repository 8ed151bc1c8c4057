// The schema compare driver on hand-built structures: the header alone for
// equal structures, the step groups in their order, the compare set, the
// WITH CHECK OPTION spelling, the options the executor ends with, and a
// script run on embedded databases built by isql-fb.
#include <gtest/gtest.h>

#include <tuple>

#include "platform/testing/temp_dir.h"
#include "updater/comparer/connection_ibx.h"
#include "updater/comparer/custom_objs.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/gnr_data.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/rol_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/viw_data.h"
#include "updater/engine/db_comparer.h"
#include "updater/engine/ib_db_extract.h"
#include "updater/engine/sql_exec.h"
#include "updater/testing/isql_runner.h"

namespace updater::engine {
namespace {

using namespace updater::comparer;
namespace fs = std::filesystem;

// Holds two hand-filled structures, an executor and a comparer wired together. A test fills the
// containers, calls Compare() and reads the resulting statements back from the executor; tests
// that also run the script point connection_ at a database file first.
class SchemaCompare : public ::testing::Test {
 protected:
  void SetUp() override {
    // The connection is built on this registry, so the IBX kind is registered before the
    // connection is told to use it.
    RegisterConnectionIBX(registry_);
    connection_.SetDatabaseType(dbInterBase);
    connection_.SetConnectionType(cnIBX);
    connection_.IBServerOptions().SetSQLDialect(1);
    connection_.IBServerOptions().SetDBCharSet("NONE");
    connection_.ConnectionOptions.UserName = "SYSDBA";
    // Both sides get the same dialect and server version, so a difference in the script comes from
    // what the test itself adds or sets.
    for (TDBStructure* s : {&master_, &target_}) {
      s->SetDatabaseType(dbInterBase);
      s->Container().IBServerOptions().SetSQLDialect(1);
      s->Container().IBServerOptions().SetSQLServerVersion(st_Firebird_21);
    }
    exec_.SetDBCConnection(&connection_);
    exec_.BreakOnError = true;
    // Executor and comparer report into the same list, which the tests print when a step fails.
    exec_.OnErrorMessage = [this](const void*, const std::string& text) { errors_.push_back(text); };
    // What the program's form sets; the compare replaces it (see
    // EffectiveOptionsFollowTheTargetContainer).
    exec_.IBServerOptions().IBCompareOptions().UseRECONNECT = false;
    exec_.IBServerOptions().IBCompareOptions().UpdateFieldPosition = false;
    comparer_.DatabaseType = dbInterBase;
    comparer_.SetDBStructureMaster(&master_);
    comparer_.SetDBStructureTarget(&target_);
    comparer_.SetSQLExec(&exec_);
    comparer_.IBServerOptions().SetSQLServerVersion(st_Firebird_21);
    comparer_.IBServerOptions().IBCompareOptions().AllowDataTypeConversion = true;
    comparer_.IBServerOptions().IBCompareOptions().IgnoreIBEObjects = false;
    comparer_.OnErrorMessage = [this](const void*, const std::string& text) { errors_.push_back(text); };
  }
  // Unlinks comparer, executor and connection from one another while all three are still alive.
  void TearDown() override {
    comparer_.SetSQLExec(nullptr);
    exec_.SetDBCConnection(nullptr);
  }

  TObjs& M() { return master_.Container(); }
  TObjs& T() { return target_.Container(); }

  // Names the object before handing it over, then gives its ownership to the container. The raw
  // pointer is taken before the move and is meant for filling the object in afterwards; a
  // container that refuses the object fails the test.
  template <typename K>
  K* Add(TObjs& objs, const std::string& name) {
    auto obj = std::make_unique<K>(&objs);
    obj->SetName(name);
    K* raw = obj.get();
    EXPECT_NE(objs.AddObject(std::move(obj)), nullptr);
    return raw;
  }
  // Returns the column itself so that a caller can go on setting it, as with Nullable. Length and
  // ByteLength are made equal, which fits a character set of one byte per character.
  static TFldData& Column(TTblData& table, const std::string& name, uint8_t type, int length = 0) {
    TFldData& column = table.AddField(name);
    column.DataType = type;
    column.Length = length;
    column.ByteLength = length;
    return column;
  }

  // Leaves comment statements out unless asked, so notes in the script do not disturb expected
  // lists. Positions in the result can therefore differ from the executor's own statement numbers.
  std::vector<std::string> Texts(bool withComments = false) const {
    std::vector<std::string> texts;
    for (int i = 0; i < exec_.GetStatementCount(); ++i) {
      TStatement* s = exec_.GetStatement(i);
      if (withComments || s->StatType != stComment) texts.push_back(s->Text());
    }
    return texts;
  }
  // Gives the position within Texts(), comments not counted, of the first statement that starts
  // with the prefix, or -1 when there is none.
  int IndexOf(const std::string& prefix) const {
    auto texts = Texts();
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i].starts_with(prefix)) return static_cast<int>(i);
    return -1;
  }
  std::string AllText() const {
    std::string all;
    for (const auto& t : Texts()) all += t + "\n";
    return all;
  }
  // Runs the same builder on the master and then on the target. A builder that must make them
  // differ looks at Side, which is 1 for the master.
  void Both(const std::function<void(TObjs&)>& build) {
    build(M());
    build(T());
  }

  platform::testing::TempDir dir_{"dbupgrader-schema"};
  // The declaration order matters: connection_ is constructed from registry_, so the registry has
  // to come first and is destroyed after it.
  TDBCConnectionRegistry registry_;
  TDBCConnection connection_{registry_, "DDBLocal"};
  TDBStructure master_{"StructMaster"};
  TDBStructure target_{"StructLocal"};
  TIBSQLExec exec_{"LocalExec"};
  TDBComparer comparer_{"CompararDB"};
  std::vector<std::string> errors_;
};

// The two sides differ in nothing but the letter case of one view clause, so an extra statement
// here means that the comparer sees a difference where there is none.
TEST_F(SchemaCompare, EqualStructuresGiveTheHeaderAlone) {
  // These three values make up the CONNECT line. The header test further down sets none of them
  // and expects no such line.
  T().ConnectionOptions.DatabaseName = "/srv/varejon.gdb";
  T().ConnectionOptions.UserName = "SYSDBA";
  T().ConnectionOptions.Password = "segredo";
  Both([this](TObjs& o) {
    TTblData* t = Add<TTblData>(o, "CLIENTES");
    Column(*t, "ID", kDtInteger).Nullable = false;
    Column(*t, "NOME", kDtVarChar, 40);
    Add<TGnrData>(o, "GEN_CLIENTES_0");
    TViwData* v = Add<TViwData>(o, "V_CLIENTES");
    v->AddColumn("ID");
    // The clause is in capitals on one side and in small letters on the other; a plain text
    // compare of the sources would recreate the view.
    v->Source = o.Side == 1 ? "SELECT ID FROM CLIENTES WHERE ID > 0 WITH CHECK OPTION"
                            : "SELECT ID FROM CLIENTES WHERE ID > 0 with check option";
  });
  comparer_.Compare();
  std::vector<std::string> expected = {"CONNECT '/srv/varejon.gdb' USER 'SYSDBA' PASSWORD 'segredo'",
                                       "SET AUTODDL ON"};
  EXPECT_EQ(Texts(), expected);
  // The saved script never carries the password.
  std::vector<std::string> script;
  // The statement held for execution contains the password, as the expected list shows, while the
  // text made for saving has to come out without it.
  exec_.GetScriptText(script, true);
  std::string text;
  for (const auto& l : script) text += l;
  EXPECT_EQ(text.find("segredo"), std::string::npos) << text;
  // A second compare starts from nothing.
  comparer_.Compare();
  EXPECT_EQ(Texts(), expected);
}

// The conversion notes name the domain, the target's definition and the new
// type; a second compare lists them once, not again after the first ones.
TEST_F(SchemaCompare, ConversionNotesOfOneCompareOnly) {
  Both([this](TObjs& o) {
    TDmnData* d = Add<TDmnData>(o, "D_NOME");
    d->TypeField().DataType = kDtVarChar;
    // Master 60 and target 40 make this a widening. The default below is equal on both sides, so
    // the type is the one thing to change.
    d->TypeField().Length = d->TypeField().ByteLength = o.Side == 1 ? 60 : 40;
    d->TypeField().DefaultValue = "''";
  });
  // The default shows up in the old definition although it does not change; the new side names the
  // bare type, just as the ALTER statement does.
  const std::vector<std::string> expected = {"Domain D_NOME: DataType conversion VARCHAR(40) DEFAULT '' -> VARCHAR(60)"};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    comparer_.Compare();
    std::vector<std::string> captions;
    for (const auto& note : comparer_.Conversions) captions.push_back(note.caption);
    EXPECT_EQ(captions, expected);
    // An ASSERT, because the next line reads element 0 and must not be reached with an empty list.
    ASSERT_EQ(comparer_.Conversions.size(), 1u);
    EXPECT_EQ(comparer_.Conversions[0].statement, "ALTER DOMAIN D_NOME TYPE VARCHAR(60)");
    EXPECT_GE(IndexOf("ALTER DOMAIN D_NOME TYPE VARCHAR(60)"), 0) << AllText();
  }
}

// Read from two databases, a domain widened in the update database is
// widened in the installation's, with the note that says from what to what.
TEST_F(SchemaCompare, ExtractedDomainWideningIsNotedAndMade) {
  fs::path masterFile = dir_ / "master.fdb";
  fs::path targetFile = dir_ / "target.fdb";
  updater::testing::CreateDatabaseWithIsql(masterFile, 1,
                                           "CREATE DOMAIN D_NOME AS VARCHAR(60);\nCREATE TABLE CLIENTE (NOME D_NOME);");
  // The table holds a row, so the domain is widened under stored data and not just in an empty
  // database.
  updater::testing::CreateDatabaseWithIsql(
      targetFile, 1,
      "CREATE DOMAIN D_NOME AS VARCHAR(40);\nCREATE TABLE CLIENTE (NOME D_NOME);\nINSERT INTO CLIENTE VALUES ('Ana');");
  // The master needs a connection of its own; connection_ serves the target, because the executor
  // is bound to it and will run the script there.
  TDBCConnection masterConnection(registry_, "DDBMaster");
  masterConnection.SetDatabaseType(dbInterBase);
  masterConnection.SetConnectionType(cnIBX);
  masterConnection.IBServerOptions().SetSQLDialect(1);
  masterConnection.ConnectionOptions.UserName = "SYSDBA";
  masterConnection.ConnectionOptions.DatabaseName = masterFile.string();
  connection_.ConnectionOptions.DatabaseName = targetFile.string();
  TIBDBExtract extractMaster("ExtractMaster"), extractTarget("ExtractLocal");
  // Each extractor gets its own connection and fills the structure that the comparer already holds
  // for that side.
  for (auto [extract, connection, structure] :
       {std::tuple{&extractMaster, &masterConnection, &master_}, {&extractTarget, &connection_, &target_}}) {
    extract->SetDBCConnection(connection);
    extract->SetDBStructure(structure);
    extract->ShowFullLog = false;
    extract->OnErrorMessage = [this](const void*, const std::string& text) { errors_.push_back(text); };
  }
  comparer_.SetExtractorMaster(&extractMaster);
  comparer_.SetExtractorTarget(&extractTarget);
  // The result is kept until the extractors are unlinked, since a failing ASSERT leaves the test
  // at once and would skip that loop.
  const bool compared = comparer_.ExtractAndCompare();
  for (TIBDBExtract* extract : {&extractMaster, &extractTarget}) {
    extract->SetDBStructure(nullptr);
    extract->SetDBCConnection(nullptr);
  }
  ASSERT_TRUE(compared) << (errors_.empty() ? "" : errors_.front());
  std::vector<std::string> captions;
  for (const auto& note : comparer_.Conversions) captions.push_back(note.caption);
  // The domains were created without a default, so the old definition is the type alone, unlike in
  // the test before.
  EXPECT_EQ(captions, std::vector<std::string>{"Domain D_NOME: DataType conversion VARCHAR(40) -> VARCHAR(60)"})
      << AllText();
  ASSERT_TRUE(exec_.Execute()) << (errors_.empty() ? AllText() : errors_.front());
  // The final proof: after the script has run, the DDL read from both files has to be the same.
  EXPECT_EQ(updater::testing::ExtractDdl(targetFile), updater::testing::ExtractDdl(masterFile));
}

// The InterBase/Firebird header lines and the change of the database's
// character set that follows them.
TEST_F(SchemaCompare, HeaderAndCharacterSetChange) {
  // A row gives the character sets of both sides, the target's dialect, two compare options and
  // the complete list of statements expected, so an extra or misplaced line fails too.
  struct Case {
    const char* masterSet;
    const char* targetSet;
    int dialect;
    bool compareSets;
    bool generateCommit;
    std::vector<std::string> expected;
  } cases[] = {
      {"WIN1252", "WIN1252", 3, true, false, {"SET NAMES WIN1252", "SET SQL DIALECT 3", "SET AUTODDL ON"}},
      {"WIN1252", "NONE", 1, true, false,
       {"SET AUTODDL ON", "UPDATE RDB$DATABASE SET RDB$CHARACTER_SET_NAME = 'WIN1252'", "SET NAMES WIN1252",
        "RECONNECT"}},
      {"", "WIN1252", 1, true, true,
       {"SET NAMES WIN1252", "UPDATE RDB$DATABASE SET RDB$CHARACTER_SET_NAME = Null", "SET NAMES NONE", "RECONNECT"}},
      {"WIN1252", "NONE", 1, false, false, {"SET AUTODDL ON"}},
  };
  // The rows share one fixture, so the loop sets the five inputs anew for each row; one left out
  // would carry over from the row before. An empty master set turns into Null in the UPDATE and
  // NONE in SET NAMES, and with GenerateCOMMIT on the AUTODDL line is gone.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.masterSet) + " over " + c.targetSet);
    M().IBServerOptions().SetDBCharSet(c.masterSet);
    T().IBServerOptions().SetDBCharSet(c.targetSet);
    T().IBServerOptions().SetSQLDialect(c.dialect);
    comparer_.IBServerOptions().IBCompareOptions().DbCharsetCompare = c.compareSets;
    comparer_.IBServerOptions().IBCompareOptions().GenerateCOMMIT = c.generateCommit;
    comparer_.Compare();
    EXPECT_EQ(Texts(), c.expected);
  }
}

// One compare has to create, drop and alter at the same time, which makes the order of the groups
// visible; the second one repeats it without triggers.
TEST_F(SchemaCompare, StepGroupsFollowTheFixedOrderAndTheCompareSet) {
  // Master: a new table with its generator and trigger, a changed procedure;
  // target: a table and a trigger the master no longer has.
  TTblData* nova = Add<TTblData>(M(), "NOVA");
  Column(*nova, "ID", kDtInteger).Nullable = false;
  Add<TGnrData>(M(), "GEN_NOVA_0");
  TTrgData* trigger = Add<TTrgData>(M(), "NOVA_BI");
  trigger->SetTableName("NOVA");
  trigger->Source = "AS BEGIN NEW.ID = GEN_ID(GEN_NOVA_0, 1); END";
  // Records that the trigger uses column ID of the new table, the dependency that goes with its
  // source text.
  TDbObj::AddDependency(&M(), trigger, nova, "ID");
  Column(*Add<TTblData>(T(), "VELHA"), "ID", kDtInteger);
  TTrgData* old = Add<TTrgData>(T(), "VELHA_BI");
  old->SetTableName("VELHA");
  old->Source = "AS BEGIN NEW.ID = 1; END";
  Both([this](TObjs& o) {
    TPrcData* p = Add<TPrcData>(o, "P_TOTAL");
    p->AddOutputParam("N").DataType = kDtInteger;
    // Name and parameter are equal on both sides and the bodies differ, so an ALTER is expected
    // and not a drop with a new create.
    p->Source = o.Side == 1 ? "BEGIN N = 2; SUSPEND; END" : "BEGIN N = 1; SUSPEND; END";
  });
  comparer_.Compare();
  int dropTrigger = IndexOf("DROP TRIGGER VELHA_BI");
  int createTable = IndexOf("CREATE TABLE NOVA");
  int dropTable = IndexOf("DROP TABLE VELHA");
  int createGenerator = IndexOf("CREATE GENERATOR GEN_NOVA_0");
  int alterProcedure = IndexOf("ALTER PROCEDURE P_TOTAL");
  int createTrigger = IndexOf("CREATE TRIGGER NOVA_BI");
  // Testing the first position is enough. A statement that is missing has position -1, so the
  // chain of comparisons below breaks at it: with the drop at 2 and no CREATE TABLE, 2 < -1 fails.
  ASSERT_GE(dropTrigger, 0) << AllText();
  EXPECT_LT(dropTrigger, createTable);
  EXPECT_LT(createTable, dropTable);
  EXPECT_LT(dropTable, createGenerator);
  EXPECT_LT(createGenerator, alterProcedure) << AllText();
  EXPECT_LT(alterProcedure, createTrigger) << AllText();
  // Starts at statement 0 so that the pointer is set in case nothing matches. The loop searches
  // the executor directly, because positions from IndexOf() leave out comments and would not fit
  // GetStatement().
  TStatement* create = exec_.GetStatement(0);
  for (int i = 0; i < exec_.GetStatementCount(); ++i)
    if (exec_.GetStatement(i)->Text().starts_with("CREATE TABLE NOVA")) create = exec_.GetStatement(i);
  EXPECT_EQ(create->ObjKind, dboTable);
  EXPECT_EQ(create->Operation, odbCreate);
  EXPECT_EQ(create->ObjName, "NOVA");

  // The compare set can be changed between two runs; the next Compare() replaces the statements of
  // the first.
  comparer_.CompareObjects.Exclude(coTrigger);
  comparer_.Compare();
  // Only the drop that goes with its table's drop remains.
  EXPECT_EQ(AllText().find("CREATE TRIGGER"), std::string::npos) << AllText();
  EXPECT_EQ(AllText().find("ALTER TRIGGER"), std::string::npos) << AllText();
  EXPECT_GE(IndexOf("CREATE TABLE NOVA"), 0);
}

// The grant steps run for grants in general, to roles or to users; grants
// to objects alone do not call them.
TEST_F(SchemaCompare, GrantStepsRunOnlyWithGrantsRoleGrantsOrUserGrantsCompared) {
  // The tables are equal, so a GRANT can come from nothing but the one grant added to the master
  // below.
  Both([this](TObjs& o) { Column(*Add<TTblData>(o, "ITEM"), "ID", kDtInteger); });
  auto grant = std::make_unique<TGntData>(&M());
  grant->ObjectName = "ITEM";
  grant->ObjectKind = dboTable;
  // No view of this name is in either structure. That is enough here, since the statement is
  // looked at and not executed.
  grant->Grantee = "V_ITEM";
  grant->GranteeKind = dboView;
  grant->Add(gpSelect);
  grant->GrantCategory = coObjGrant;
  ASSERT_NE(AddGrant(M(), std::move(grant)), nullptr);
  for (TCmpObjType kind : {coGrant, coRoleGrant, coUserGrant}) comparer_.CompareObjects.Exclude(kind);
  comparer_.CompareObjects.Include(coObjGrant);
  comparer_.Compare();
  // The grant's own category is in the compare set and still yields nothing; adding coGrant below
  // is what brings the statement out.
  EXPECT_EQ(IndexOf("GRANT"), -1) << AllText();
  comparer_.CompareObjects.Include(coGrant);
  comparer_.Compare();
  EXPECT_GE(IndexOf("GRANT SELECT ON ITEM TO VIEW V_ITEM"), 0) << AllText();
}

// Shows which options count in the end: the fixture switched reconnects and column positions off
// on the executor, and both have to be on after the compare.
TEST_F(SchemaCompare, EffectiveOptionsFollowTheTargetContainer) {
  Both([this](TObjs& o) {
    TTblData* t = Add<TTblData>(o, "T");
    // The master has A, B and the target B, A, so the order of the columns is the difference to be
    // found.
    Column(*t, o.Side == 1 ? "A" : "B", kDtInteger);
    Column(*t, o.Side == 1 ? "B" : "A", kDtInteger);
  });
  comparer_.Compare();
  // Clearing the statements reset what the form set; the target
  // container's options came in: reconnects on, column positions written.
  EXPECT_TRUE(exec_.IBServerOptions().IBCompareOptions().UseRECONNECT);
  EXPECT_GE(IndexOf("ALTER TABLE T ALTER COLUMN A POSITION 1"), 0) << AllText();
  // Asks for a reconnect directly, which shows the option at work and not just its stored value.
  exec_.AddReconnect();
  EXPECT_EQ(Texts().back(), "RECONNECT");
  EXPECT_EQ(exec_.IBServerOptions().SQLDialect(), 1);
}

// The structures are filled by hand to mirror the two files and no extractor is set, so this tests
// compare and execution without the reading. A change to the SQL below needs the same change in
// the structures, or the script will not fit the database.
TEST_F(SchemaCompare, ScriptBringsTheTargetToTheMaster) {
  fs::path masterFile = dir_ / "master.fdb";
  fs::path targetFile = dir_ / "target.fdb";
  updater::testing::CreateDatabaseWithIsql(
      masterFile, 1,
      "CREATE GENERATOR GEN_NOVA_0;\nCREATE TABLE NOVA (ID INTEGER NOT NULL, NOME VARCHAR(10));\n"
      "CREATE TABLE FICA (ID INTEGER);");
  updater::testing::CreateDatabaseWithIsql(targetFile, 1,
                                           "CREATE TABLE VELHA (ID INTEGER);\nCREATE TABLE FICA (ID INTEGER, SOBRA INTEGER);");
  connection_.ConnectionOptions.DatabaseName = targetFile.string();
  // The target's name and user go into the CONNECT line of the script, which therefore has to name
  // the same file as the executor's connection.
  T().ConnectionOptions.DatabaseName = targetFile.string();
  T().ConnectionOptions.UserName = "SYSDBA";
  Add<TGnrData>(M(), "GEN_NOVA_0");
  TTblData* nova = Add<TTblData>(M(), "NOVA");
  Column(*nova, "ID", kDtInteger).Nullable = false;
  Column(*nova, "NOME", kDtVarChar, 10);
  Column(*Add<TTblData>(M(), "FICA"), "ID", kDtInteger);
  TTblData* fica = Add<TTblData>(T(), "FICA");
  Column(*fica, "ID", kDtInteger);
  // The master's FICA has no such column, so it has to be dropped, as does the whole table VELHA.
  Column(*fica, "SOBRA", kDtInteger);
  Column(*Add<TTblData>(T(), "VELHA"), "ID", kDtInteger);
  comparer_.Compare();
  // The text after the expectation is evaluated on failure alone, so front() is not called on an
  // empty list.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  ASSERT_TRUE(exec_.Execute()) << (errors_.empty() ? AllText() : errors_.front());
  EXPECT_EQ(updater::testing::ExtractDdl(targetFile), updater::testing::ExtractDdl(masterFile));
}

// Goes through three states of one comparer: no extractors, a target that fails, and two that
// succeed. Later steps rely on the state left by the earlier ones.
TEST_F(SchemaCompare, ExtractNeedsItsExtractorsAndStopsAtATargetError) {
  EXPECT_FALSE(comparer_.Extract());
  ASSERT_FALSE(errors_.empty());
  EXPECT_EQ(errors_.front(), "TDBComparer(CompararDB): property ExtractorTarget not assigned.");
  // A failed extraction keeps the compare from running.
  comparer_.Compare();
  EXPECT_EQ(exec_.GetStatementCount(), 0);

  // Stands for a database that cannot be read: it reports an error and returns false.
  struct FailingExtract : TCustomExtract {
    using TCustomExtract::TCustomExtract;
    bool ExtractDatabase() override {
      DoErrorMessage("cannot read");
      return false;
    }
  };
  // Succeeds without reading and counts its calls, which tells an extractor that was skipped from
  // one that ran.
  struct CountingExtract : TCustomExtract {
    using TCustomExtract::TCustomExtract;
    int runs = 0;
    bool ExtractDatabase() override {
      ++runs;
      return true;
    }
  };
  FailingExtract target("ExtractLocal");
  CountingExtract master("ExtractMaster");
  target.DatabaseType = dbInterBase;
  master.DatabaseType = dbInterBase;
  comparer_.SetExtractorTarget(&target);
  comparer_.SetExtractorMaster(&master);
  std::vector<std::string> events;
  // Makes a handler that appends its own name to the list. The list is captured by reference and
  // the name by value, because the name parameter is gone by the time the handler is called.
  auto note = [&events](const char* name) { return [&events, name](const void*) { events.push_back(name); }; };
  comparer_.OnBeforeExtract = note("BeforeExtract");
  comparer_.OnBeforeExtractTarget = note("BeforeExtractTarget");
  comparer_.OnAfterExtractTarget = note("AfterExtractTarget");
  comparer_.OnBeforeExtractMaster = note("BeforeExtractMaster");
  comparer_.OnAfterExtractMaster = note("AfterExtractMaster");
  comparer_.OnAfterExtract = note("AfterExtract");
  comparer_.OnBeforeCompare = note("BeforeCompare");
  comparer_.OnAfterCompare = note("AfterCompare");
  EXPECT_FALSE(comparer_.Extract());
  EXPECT_EQ(master.runs, 0);
  // The master's turn begins, but its extraction does not run; the end step does.
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeExtract", "BeforeExtractTarget", "AfterExtractTarget",
                                              "BeforeExtractMaster", "AfterExtract"}));
  comparer_.Compare();
  EXPECT_EQ(exec_.GetStatementCount(), 0);

  // A whole extraction and compare raise their events in this order.
  events.clear();
  // Replaces the failing target while the master stays; the success of this extraction is what
  // lets the compare below run again.
  CountingExtract readable("ExtractLocal");
  readable.DatabaseType = dbInterBase;
  comparer_.SetExtractorTarget(&readable);
  EXPECT_TRUE(comparer_.Extract());
  comparer_.Compare();
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeExtract", "BeforeExtractTarget", "AfterExtractTarget",
                                              "BeforeExtractMaster", "AfterExtractMaster", "AfterExtract",
                                              "BeforeCompare", "AfterCompare"}));
  EXPECT_EQ(readable.runs, 1);
  // Still one run: the failed round before did not reach the master's extraction.
  EXPECT_EQ(master.runs, 1);
  // The extractors are locals and die before the fixture's comparer, so it has to let go of them
  // here.
  comparer_.SetExtractorTarget(nullptr);
  comparer_.SetExtractorMaster(nullptr);
}

}  // namespace
}  // namespace updater::engine
