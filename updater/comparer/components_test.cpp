// Component bases, structure scripts and the other servers' object kinds.
#include <gtest/gtest.h>

#include "platform/core/dialogs.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/custom_sql_exec.h"
#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/gnr_data.h"
#include "updater/comparer/other_kinds.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/rol_data.h"
#include "updater/comparer/sch_data.h"
#include "updater/comparer/tbl_data.h"

namespace updater::comparer {
namespace {

// Follows the links between comparer, structures, containers and extractor while they are set,
// then destroys the components one at a time and checks that every pointer to the one that went is
// null.
TEST(ComparerComponents, ReferencesAreClearedWhenTheOtherComponentGoes) {
  TCustomDBComparer comparer("DBComparer");
  auto master = std::make_unique<TDBStructure>("Master");
  auto target = std::make_unique<TDBStructure>("Target");
  auto extractor = std::make_unique<TCustomExtract>("ExtractTarget");
  // The extractor is tied to the target structure before the comparer knows either, so the checks
  // below also cover links made in that order.
  extractor->SetDBStructure(target.get());
  extractor->DatabaseType = dbInterBase;
  // Switched off before any extractor is linked; the extractor set later must still take the value
  // over.
  comparer.SetShowFullLog(false);
  comparer.SetDBStructureMaster(master.get());
  comparer.SetDBStructureTarget(target.get());
  comparer.SetExtractorTarget(extractor.get());
  // The comparer was never given a type: dbInterBase came from the extractor. The container sides
  // are 1 for the master and 2 for the target, and each structure's container is the other's pair.
  EXPECT_EQ(comparer.DatabaseType, dbInterBase);
  EXPECT_FALSE(extractor->ShowFullLog);
  EXPECT_EQ(master->Container().Side, 1);
  EXPECT_EQ(target->Container().Side, 2);
  EXPECT_EQ(master->Container().PairObjs, &target->Container());
  EXPECT_EQ(comparer.TargetObjs(), &target->Container());

  // Two holders knew the extractor, the comparer and the target structure, and both must forget
  // it.
  extractor.reset();
  EXPECT_EQ(comparer.ExtractorTarget(), nullptr);
  EXPECT_EQ(target->Extractor, nullptr);
  // The master's end reaches the target's container too: its PairObjs pointed into the structure
  // just freed.
  master.reset();
  EXPECT_EQ(comparer.DBStructureMaster(), nullptr);
  EXPECT_EQ(target->Container().PairObjs, nullptr);
  EXPECT_EQ(comparer.MasterObjs(), nullptr);

  auto exec = std::make_unique<TCustomSQLExec>("Exec");
  comparer.SetSQLExec(exec.get());
  EXPECT_EQ(comparer.GetSQLExec(), exec.get());
  exec.reset();
  EXPECT_EQ(comparer.GetSQLExec(), nullptr);
  // Without Extract the compare does not run.
  EXPECT_FALSE(comparer.ExtractAndCompare());
}

// A structure taken off the comparer (replaced or cleared) leaves no
// container pointing at its container: it may be freed next.
TEST(ComparerComponents, AStructureTakenOffTheComparerIsNoLongerTheOthersPair) {
  // Here nothing is destroyed at first: the structures are only taken off the comparer, which must
  // undo the pairing on both sides.
  TCustomDBComparer comparer("DBComparer");
  auto master = std::make_unique<TDBStructure>("Master");
  TDBStructure target("Target"), other("Other");
  comparer.SetDBStructureMaster(master.get());
  comparer.SetDBStructureTarget(&target);
  // Setting null clears PairObjs in the outgoing master as well as in the target that stays.
  comparer.SetDBStructureMaster(nullptr);
  EXPECT_EQ(master->Container().PairObjs, nullptr);
  EXPECT_EQ(target.Container().PairObjs, nullptr);
  // With the old master freed, the target's container must answer null instead of following a
  // stale pair.
  master.reset();
  EXPECT_EQ(target.Container().GetMasterObjs(), nullptr);

  // The comparer accepts a new master after the null one and pairs it with the target that stayed.
  comparer.SetDBStructureMaster(&other);
  EXPECT_EQ(target.Container().PairObjs, &other.Container());
  // The same from the other side: with the target gone, the master's container finds no target,
  // and the target's ODS version reads as 0.
  comparer.SetDBStructureTarget(nullptr);
  EXPECT_EQ(other.Container().PairObjs, nullptr);
  EXPECT_EQ(other.Container().GetTargetObjs(), nullptr);
  EXPECT_EQ(other.Container().GetTargetODSMajor(), 0);
}

// A notifier decides where a message ends up. The scripted dialogs collect alerts in a list, so
// the test can read them and no window waits for an answer.
TEST(ComparerComponents, MessagesGoToTheDialogsOrTheLogNeverToAModalBoxInTests) {
  platform::ScriptedDialogs dialogs;
  DialogsNotifier notifier(dialogs);
  TCustomSQLExec exec("Exec");
  exec.Notifier = &notifier;
  // A missing file gives one alert with the path in its text, and the executor counts it as one
  // error.
  exec.LoadScriptFromFile("/nonexistent/script.sql");
  ASSERT_EQ(dialogs.Alertas().size(), 1u);
  EXPECT_EQ(dialogs.Alertas()[0].mensagem, "File not found: /nonexistent/script.sql");
  EXPECT_EQ(exec.ErrorCount(), 1);

  std::vector<std::string> logged;
  // The logging notifier hands the text to the callback, and the comparer's message arrives
  // unchanged.
  LoggingNotifier logging([&logged](const std::string& text) { logged.push_back(text); });
  TCustomDBComparer comparer;
  comparer.Notifier = &logging;
  comparer.DoErrorMessage("falhou");
  EXPECT_EQ(logged, std::vector<std::string>{"falhou"});
}

// What a loaded script hands to the parser: the handler's lines when one
// supplies them, the stream's lines, or none for no stream.
TEST(ComparerComponents, ScriptLoadingHandsTheLinesToTheParser) {
  // Overriding ParseScript records each call's lines, so the test sees how often the parser was
  // called as well as what it was given.
  struct RecordingExec : TCustomSQLExec {
    std::vector<std::vector<std::string>> parsed;
    void ParseScript(const std::vector<std::string>& lines) override { parsed.push_back(lines); }
  } exec;
  // A null stream still calls the parser once, with no lines: this is the first, empty entry of
  // the expected list.
  exec.LoadScriptFromStream(nullptr);
  exec.LoadScriptFromText("CREATE TABLE A (X INTEGER);\r\nCOMMIT;");
  std::string asked;
  // Setting loaded makes the handler's lines stand for the file's. The path does not exist, yet no
  // error is counted, and ScriptFileName still takes the name that was asked for.
  exec.OnLoadScript = [&asked](const void*, const std::string& fileName, std::vector<std::string>& lines, bool& loaded) {
    asked = fileName;
    lines = {"-- from the handler"};
    loaded = true;
  };
  exec.LoadScriptFromFile("/nonexistent/handled.sql");
  // One entry for each load, in call order. The text is split at its CR LF pairs, and the lines
  // keep no line break.
  const std::vector<std::vector<std::string>> expected = {
      {}, {"CREATE TABLE A (X INTEGER);", "COMMIT;"}, {"-- from the handler"}};
  EXPECT_EQ(exec.parsed, expected);
  EXPECT_EQ(asked, "/nonexistent/handled.sql");
  EXPECT_EQ(exec.ScriptFileName, "/nonexistent/handled.sql");
  EXPECT_EQ(exec.ErrorCount(), 0);
}

// An executor whose database type a test chooses, as the InterBase/Firebird
// executor sets its own.
struct TypedExec : TCustomSQLExec {
  explicit TypedExec(TDatabaseType type = dbAbstract) { SetDatabaseType(type); }
};

// What AddStatement keeps of each statement type: its terminator, whether it
// makes the script executable, and what it adds to the line count.
TEST(ComparerComponents, AddStatementByTypeAndTerminator) {
  struct Row {
    const char* what;
    TDatabaseType database;
    std::string sql;
    TStatType type;
    std::string terminator;  // given to AddStatement
    bool added;
    std::string kept;  // the statement's terminator
    bool executable;
    int lines;  // what the script's line count grows by
  };
  // A statement's LineCount is the number of lines in its text, and the script grows by one more.
  // The two-line procedure has 2 and adds 3; an empty comment has 0 and adds 1. An empty text is
  // refused for the other types tried here. The terminator follows the database type unless one is
  // given, except that a comment gets none of its own.
  const std::vector<Row> rows = {
      {"statement", dbInterBase, "CREATE TABLE A (X INTEGER)", stStatement, "", true, ";\r\n", true, 2},
      {"statement, given terminator", dbInterBase, "CREATE TABLE A (X INTEGER)", stStatement, "^", true, "^", true, 2},
      {"statement before any database type", dbAbstract, "CREATE TABLE A (X INTEGER)", stStatement, "", true, ";\r\n",
       true, 2},
      {"MS SQL statement", dbMSSQL, "CREATE TABLE A (X INT)", stStatement, "", true, "\r\nGO\r\n", true, 2},
      {"Sybase statement", dbSybaseASE, "CREATE TABLE A (X INT)", stStatement, "", true, "\r\ngo\r\n", true, 2},
      {"two lines", dbInterBase, "CREATE PROCEDURE P AS\r\nBEGIN END", stProcedure, "", true, ";\r\n", true, 3},
      {"trigger", dbInterBase, "CREATE TRIGGER T FOR A AS BEGIN END", stTrigger, "", true, ";\r\n", true, 2},
      {"description", dbInterBase, "COMMENT ON TABLE A IS 'a'", stDescription, "", true, ";\r\n", true, 2},
      {"insert", dbInterBase, "INSERT INTO A VALUES (1)", stInsert, "", true, ";\r\n", true, 2},
      {"update", dbInterBase, "UPDATE A SET X = 1", stUpdate, "", true, ";\r\n", true, 2},
      {"delete", dbInterBase, "DELETE FROM A", stDelete, "", true, ";\r\n", true, 2},
      {"comment", dbInterBase, "/* a */", stComment, "", true, "", false, 2},
      {"empty comment", dbInterBase, "", stComment, "", true, "", false, 1},
      {"empty comment, given terminator", dbInterBase, "", stComment, "\r\n", true, "\r\n", false, 1},
      {"select", dbInterBase, "SELECT 1 FROM RDB$DATABASE", stSelect, "", true, ";\r\n", false, 2},
      {"commit", dbInterBase, "COMMIT WORK", st_Commit, "", true, ";\r\n", false, 2},
      {"connect", dbInterBase, "CONNECT 'a.fdb'", stConnect, "", true, ";\r\n", false, 2},
      {"set names", dbInterBase, "SET NAMES WIN1252", stSetNames, "", true, ";\r\n", false, 2},
      {"execute block", dbInterBase, "EXECUTE BLOCK AS BEGIN END", stExecuteBlock, "", true, ";\r\n", false, 2},
      {"empty statement", dbInterBase, "", stStatement, "", false, "", false, 0},
      {"empty insert", dbInterBase, "", stInsert, "^", false, "", false, 0},
  };
  // Each row gets a new executor, so the counts and the executable flag belong to that one
  // statement.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TypedExec exec(row.database);
    EXPECT_EQ(exec.DatabaseType(), row.database);
    // Object name, kind, operation and field name are the same in every row; they only have to
    // come back from the statement unchanged.
    TStatement* statement = exec.AddStatement(row.sql, row.type, "A", dboTable, odbCreate, "F", row.terminator);
    EXPECT_EQ(statement != nullptr, row.added);
    EXPECT_EQ(exec.GetStatementCount(), row.added ? 1 : 0);
    EXPECT_EQ(exec.HasExecutable(), row.executable);
    EXPECT_EQ(exec.ScriptLineCount(), row.lines);
    // A refused statement has no fields to read; its row ends with the counters at zero.
    if (statement == nullptr) continue;
    EXPECT_EQ(statement->Terminator, row.kept);
    // The row holds the script's growth, which is one above the statement's own count.
    EXPECT_EQ(statement->LineCount, row.lines - 1);
    EXPECT_EQ(statement->StatType, row.type);
    EXPECT_EQ(statement->ObjName, "A");
    EXPECT_EQ(statement->ObjKind, dboTable);
    EXPECT_EQ(statement->Operation, odbCreate);
    EXPECT_EQ(statement->FieldName, "F");
    EXPECT_EQ(statement->Owner, &exec);
  }
}

// The executor's own members: statements a handler supplies or refuses,
// deletion and clearing, the owner announced, and the events its
// operations raise. The base's operations that a script runner fills in
// leave the statements and counters as they are.
TEST(ComparerComponents, ExecutorBaseMembers) {
  // One executor is carried through the whole test, so later counts build on earlier steps: two
  // statements, a comment, one deletion, two errors.
  TCustomSQLExec exec("Exec");
  EXPECT_EQ(exec.DatabaseType(), dbAbstract);
  EXPECT_FALSE(exec.BreakOnError);
  EXPECT_EQ(exec.ErrorCount(), 0);
  EXPECT_FALSE(exec.FullLog);
  EXPECT_FALSE(exec.GetFullLog());
  exec.FullLog = true;
  EXPECT_TRUE(exec.GetFullLog());
  exec.SetCurrentOwner("SYSDBA");
  EXPECT_EQ(exec.CurrentOwner, "SYSDBA");

  // A statement the handler supplies is the one listed.
  TStatement* supplied = nullptr;
  // The raw pointer is taken before ownership passes to the executor. That lets the test check
  // that the listed statement is the very object the handler made.
  exec.OnStatementCreate = [&supplied](const void*) {
    auto statement = std::make_unique<TStatement>();
    statement->Description = "from the handler";
    supplied = statement.get();
    return statement;
  };
  TStatement* first = exec.AddStatement("CREATE TABLE A (X INTEGER)", stStatement);
  EXPECT_EQ(first, supplied);
  EXPECT_EQ(first->Description, "from the handler");
  // The handler did not set Owner, so the executor fills it in on a supplied statement too.
  EXPECT_EQ(first->Owner, &exec);
  // A handler that supplies none leaves it to the executor.
  exec.OnStatementCreate = [](const void*) { return std::unique_ptr<TStatement>(); };
  TStatement* second = exec.AddStatement("CREATE TABLE B (X INTEGER)", stStatement);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Owner, &exec);
  // Two statements of one line each count two apiece, which makes 4.
  EXPECT_EQ(exec.ScriptLineCount(), 4);

  // A refused statement changes nothing.
  std::vector<std::string> offered;
  // The handler notes each text before it decides, so refused statements are in the list as well.
  exec.OnStatementAdd = [&offered](TStatement* statement, bool& accept) {
    offered.push_back(statement->Text());
    accept = statement->ObjName != "NAO";
  };
  TCustomSQLExec fresh;
  // Copying the handler copies its reference to the same list, so both executors write to one
  // record of offers.
  fresh.OnStatementAdd = exec.OnStatementAdd;
  EXPECT_EQ(fresh.AddStatement("CREATE TABLE NAO (X INTEGER)", stStatement, "NAO"), nullptr);
  EXPECT_EQ(fresh.GetStatementCount(), 0);
  EXPECT_EQ(fresh.ScriptLineCount(), 0);
  EXPECT_FALSE(fresh.HasExecutable());
  // The same refusal on an executor that already has statements: the count stays at 2 and the
  // lines at 4.
  EXPECT_EQ(exec.AddStatement("CREATE TABLE NAO (X INTEGER)", stStatement, "NAO"), nullptr);
  EXPECT_EQ(exec.GetStatementCount(), 2);
  EXPECT_EQ(exec.ScriptLineCount(), 4);
  ASSERT_NE(exec.AddStatement("/* c */", stComment, "C"), nullptr);
  // Three offers in all: the refused statement on each executor and the accepted comment. The
  // first two statements were added before the handler was set.
  EXPECT_EQ(offered.size(), 3u);

  // Of the two statements and the comment the first goes, so the second moves to index 0 and the
  // comment follows it.
  exec.DeleteStatement(0);
  ASSERT_EQ(exec.GetStatementCount(), 2);
  EXPECT_EQ(exec.GetStatement(0), second);
  exec.DeleteStatement(5);  // no such statement: nothing happens
  EXPECT_EQ(exec.GetStatementCount(), 2);

  // The events of the base's operations, and the errors they count.
  std::vector<std::string> events;
  // The text tells a null sender from a real one: "log? " would show that the executor did not
  // pass itself on.
  exec.OnLogNextLine = [&events](const void* sender, const std::string& text) {
    events.push_back(std::string(sender != nullptr ? "log " : "log? ") + text);
  };
  exec.OnProgressUpdate = [&events](const void*, int value, int max) {
    events.push_back("progress " + std::to_string(value) + "/" + std::to_string(max));
  };
  exec.OnBeforeStatementExecute = [&events](const void*, int index) { events.push_back("before " + std::to_string(index)); };
  exec.OnAfterStatementExecute = [&events](const void*, int index) { events.push_back("after " + std::to_string(index)); };
  exec.OnErrorMessage = [&events](const void*, const std::string& text) { events.push_back("error " + text); };
  // The operations are called directly to see that each raises its own event, once and in call
  // order, with its arguments unchanged.
  exec.DoLogNextLine("linha");
  exec.DoProgressUpdate(3, 7);
  exec.DoBeforeStatementExecute(1);
  exec.DoAfterStatementExecute(1);
  exec.DoErrorMessage("falha");
  exec.DoErrorMessage("outra");
  EXPECT_EQ(events, (std::vector<std::string>{"log linha", "progress 3/7", "before 1", "after 1", "error falha",
                                              "error outra"}));
  // Both error messages are counted, though they were only reported and no statement was run.
  EXPECT_EQ(exec.ErrorCount(), 2);

  // Taken as a reference value, so the loop below compares each operation with the state before
  // it.
  const int lines = exec.ScriptLineCount();
  // AddComment returns null in the base, although AddStatement with stComment added a comment
  // above. A script runner that overrides one of these operations is not bound by this table.
  const std::vector<std::pair<const char*, std::function<void()>>> nothingInTheBase = {
      {"Connect", [&] { exec.Connect(); }},
      {"Disconnect", [&] { exec.Disconnect(); }},
      {"AddComment", [&] { EXPECT_EQ(exec.AddComment("/* x */"), nullptr); }},
      {"AddReconnect", [&] { exec.AddReconnect(); }},
      {"AddCommit", [&] { exec.AddCommit(); }},
      {"SetConnectText", [&] { exec.SetConnectText("CONNECT 'a.fdb' USER 'SYSDBA'"); }},
      {"ExecuteStatement", [&] { exec.ExecuteStatement(exec.GetStatement(0)); }},
      {"ParseScript", [&] { exec.ParseScript({"CREATE TABLE Z (X INTEGER);"}); }},
      {"GetScriptText", [&] {
         std::vector<std::string> text;
         exec.GetScriptText(text, true);
         EXPECT_TRUE(text.empty());
       }},
  };
  for (const auto& [what, operation] : nothingInTheBase) {
    SCOPED_TRACE(what);
    // Cleared before each operation, so an event is blamed on the operation that raised it.
    events.clear();
    operation();
    EXPECT_EQ(exec.GetStatementCount(), 2);
    EXPECT_EQ(exec.ScriptLineCount(), lines);
    EXPECT_TRUE(exec.HasExecutable());
    EXPECT_EQ(exec.ErrorCount(), 2);
    EXPECT_TRUE(events.empty());
  }
  // The base's Execute reports success, sets the error count back from 2 to 0 and keeps both
  // statements.
  EXPECT_TRUE(exec.Execute());
  EXPECT_EQ(exec.ErrorCount(), 0);
  EXPECT_EQ(exec.GetStatementCount(), 2);

  // Clearing also resets the line count and the executable flag, not just the list.
  exec.ClearStatements();
  EXPECT_EQ(exec.GetStatementCount(), 0);
  EXPECT_EQ(exec.ScriptLineCount(), 0);
  EXPECT_FALSE(exec.HasExecutable());
}

// The include and exclude masks: a wildcard at the end or the start only,
// "*" standing for "%", case counting; no include mask lets every name in.
TEST(ComparerComponents, NameMasks) {
  struct Row {
    const char* include;
    const char* exclude;
    const char* name;
    bool included;
    bool excluded;
  };
  // An ending mask looks for the first place its text occurs and wants it to close the name. In
  // VENDA_LOG the text "_LOG" starts at 5, and 5 + 4 is the length 9, so it matches. In A_LOG_LOG
  // it starts at 1, and 1 + 4 is not 9. A mask with no wildcard, with nothing but a wildcard, with
  // one inside or with one at both ends matches nothing, not even its own text.
  const std::vector<Row> rows = {
      {"", "", "CADASTRO", true, false},
      {"CAD%", "", "CADASTRO", true, false},
      {"CAD%", "", "XCAD", false, false},
      {"CAD*", "", "CADASTRO", true, false},
      {"CAD%", "", "cadastro", false, false},
      {"%_LOG", "", "VENDA_LOG", true, false},
      {"*_LOG", "", "VENDA_LOG", true, false},
      {"%_LOG", "", "VENDA_LOGX", false, false},
      // The first occurrence of the text must end the name.
      {"%_LOG", "", "A_LOG_LOG", false, false},
      {"CAD", "", "CAD", false, false},
      {"%", "", "CADASTRO", false, false},
      {"C%O", "", "CADASTRO", false, false},
      {"%CAD%", "", "CADASTRO", false, false},
      {"  CAD%\r\nVEN%  ", "", "VENDA", true, false},
      {"", "%_LOG", "VENDA_LOG", true, true},
      {"", "TMP%\r\n%_LOG", "TMP_X", true, true},
      {"", "TMP%", "VENDA", true, false},
      {"", "", "", true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.include) + " | " + row.exclude + " | " + row.name);
    // A new extractor for each row, so no mask is left over from the row before.
    TCustomExtract extract;
    extract.SetIncludeObjsNames(row.include);
    extract.SetExcludeObjsNames(row.exclude);
    EXPECT_EQ(extract.IsIncluded(row.name), row.included);
    EXPECT_EQ(extract.IsExcluded(row.name), row.excluded);
    // Acceptance needs both answers: in the VENDA_LOG row with an exclude mask the name is
    // included and excluded at once, and is refused.
    EXPECT_EQ(extract.AcceptName(row.name, dboTable), row.included && !row.excluded);
  }
  // The masks come as one text with a line for each. They are kept trimmed, so the blanks around
  // "CAD%" and "VEN%" do not become part of them.
  TCustomExtract extract;
  extract.SetIncludeObjsNames("  CAD%\r\nVEN%  ");
  EXPECT_EQ(extract.IncludeObjsNames(), (std::vector<std::string>{"CAD%", "VEN%"}));
}

// Which name decides an object's acceptance: its own for the named kinds,
// its table's for indices and constraints; other objects always pass. The
// name event has the last word, the object event overrides both.
TEST(ComparerComponents, ObjectAcceptanceByKind) {
  TDBStructure structure("S");
  TCustomExtract extract("Extract");
  extract.SetExcludeObjsNames("X%");
  std::vector<std::pair<std::string, TDbObject>> asked;
  // The handler gets the verdict of the masks in accept and may turn it round: XLIBERADO falls
  // under X% and is let in. It also records what it was asked, which shows the name and kind used
  // for the decision.
  extract.OnAcceptObj = [&asked](const void*, const std::string& name, TDbObject kind, bool& accept) {
    asked.emplace_back(name, kind);
    if (name == "XLIBERADO") accept = true;
  };
  // Kinds judged by their own name. The event is asked once for each object, with that name and
  // the object's own kind.
  for (TDbObject kind : {dboDomain, dboFunction, dboGenerator, dboTable, dboView, dboTrigger, dboProcedure,
                         dboException, dboDefault, dboRule, dboPackage, dboRole, dboPublication, dboSchema, dboOperator,
                         dboOperatorClass, dboConversion, dboEvent}) {
    SCOPED_TRACE(static_cast<int>(kind));
    asked.clear();
    TDbObj obj(&structure.Container());
    obj.SetObjType(kind);
    obj.SetName("XNOME");
    EXPECT_FALSE(extract.AcceptObject(&obj));
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, TDbObject>>{{"XNOME", kind}}));
    obj.SetName("NOME");
    EXPECT_TRUE(extract.AcceptObject(&obj));
    obj.SetName("XLIBERADO");
    EXPECT_TRUE(extract.AcceptObject(&obj));
  }
  // For these kinds the masks are not applied and the event is not raised: XNOME passes in spite
  // of X%.
  for (TDbObject kind : {dboField, dboParam, dboGrant, dboUser, dboUnknown}) {
    SCOPED_TRACE(static_cast<int>(kind));
    asked.clear();
    TDbObj obj(&structure.Container());
    obj.SetObjType(kind);
    obj.SetName("XNOME");
    EXPECT_TRUE(extract.AcceptObject(&obj));
    EXPECT_TRUE(asked.empty());
  }
  asked.clear();
  // The constraint's own name would pass. It is refused for its table's name, and the event hears
  // of a table, not of a constraint.
  TCtrData constraint(&structure.Container());
  constraint.SetName("PK_CLIENTE");
  constraint.TableName = "XTABELA";
  EXPECT_FALSE(extract.AcceptObject(&constraint));
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, TDbObject>>{{"XTABELA", dboTable}}));
  constraint.TableName = "CLIENTE";
  EXPECT_TRUE(extract.AcceptObject(&constraint));

  // Linked to the structure, the extractor decides what its container lists.
  extract.SetDBStructure(&structure);
  auto refused = std::make_unique<TGnrData>(&structure.Container());
  refused->SetName("XGEN");
  EXPECT_EQ(structure.Container().AddObject(std::move(refused)), nullptr);
  auto listed = std::make_unique<TGnrData>(&structure.Container());
  listed->SetName("GEN_ID");
  EXPECT_NE(structure.Container().AddObject(std::move(listed)), nullptr);
  EXPECT_EQ(structure.Container().Generators.Count(), 1);
  // AddObject judges by name alone and frees what it refuses.
  auto added = std::make_unique<TGnrData>(&structure.Container());
  // Given straight to the extractor, an excluded object must not reach the container, so the count
  // stays at 1.
  added->SetName("XGEN2");
  extract.AddObject(std::move(added));
  EXPECT_EQ(structure.Container().Generators.Count(), 1);
}

// The extractor's defaults and events, the base extraction, and the
// structure passing its database type to its container.
TEST(ComparerComponents, ExtractorAndStructureBaseMembers) {
  // First the values of an extractor nobody has set up: full log on, no database type, all object
  // kinds and no masks.
  TCustomExtract extract("Extract");
  EXPECT_TRUE(extract.ShowFullLog);
  EXPECT_EQ(extract.DatabaseType, dbAbstract);
  EXPECT_EQ(extract.ExtractObjects, kAllCmpObjects);
  EXPECT_EQ(extract.GetExtractObjects(), kAllCmpObjects);
  EXPECT_TRUE(extract.IncludeObjsNames().empty());
  EXPECT_TRUE(extract.ExcludeObjsNames().empty());
  extract.ExtractObjects = TCmpObjSetType{coDomain, coTable};
  EXPECT_EQ(extract.GetExtractObjects(), (TCmpObjSetType{coDomain, coTable}));

  std::vector<std::string> events;
  // Each handler writes its arguments into a text, so one comparison checks the order of the
  // events and the values they carried.
  extract.OnStage = [&events](const void*, int level, const std::string& caption, int position, int count) {
    events.push_back("stage " + std::to_string(level) + " " + caption + " " + std::to_string(position) + "/" +
                     std::to_string(count));
  };
  extract.OnLogText = [&events](const void*, const std::string& text) { events.push_back("text " + text); };
  extract.OnProgressUpdate = [&events](const void*, int value, int max) {
    events.push_back("progress " + std::to_string(value) + "/" + std::to_string(max));
  };
  extract.OnErrorMessage = [&events](const void*, const std::string& text) { events.push_back("error " + text); };
  extract.DoStage(0, "Domains", 2, 16);
  extract.DoLogText("texto");
  extract.DoProgressUpdate(5, 9);
  extract.DoErrorMessage("falhou");
  EXPECT_EQ(events, (std::vector<std::string>{"stage 0 Domains 2/16", "text texto", "progress 5/9", "error falhou"}));
  // Of the four calls only the error leaves an entry in the message list; stage, log text and
  // progress are events and nothing more.
  ASSERT_EQ(extract.GetMessages().Items().size(), 1u);
  EXPECT_EQ(extract.GetMessages().Items()[0].Text, "falhou");
  EXPECT_EQ(extract.GetMessages().Items()[0].Kind, 2);
  // The base extraction reads nothing: it forgets the last messages.
  EXPECT_FALSE(extract.ExtractDatabase());
  EXPECT_TRUE(extract.GetMessages().Items().empty());

  TDBStructure structure("S");
  // Set on the structure and read back from its container, which is where the objects look for
  // their database type.
  structure.SetDatabaseType(dbInterBase);
  EXPECT_EQ(structure.GetDatabaseType(), dbInterBase);
  EXPECT_EQ(structure.Container().DatabaseType(), dbInterBase);
  auto generator = std::make_unique<TGnrData>(&structure.Container());
  generator->SetName("GEN_ID");
  structure.Container().AddObject(std::move(generator));
  structure.Clear();
  EXPECT_TRUE(structure.Container().Generators.Count() == 0);
  // Linked to another structure, the extractor no longer judges what the
  // first one lists; a structure that goes is forgotten.
  extract.SetExcludeObjsNames("X%");
  // The link shows on both sides: the structure's Extractor is set without being assigned here.
  extract.SetDBStructure(&structure);
  EXPECT_EQ(structure.Extractor, &extract);
  auto other = std::make_unique<TDBStructure>("Other");
  // Moving the extractor to another structure must clear the first one's pointer, or the first
  // would go on filtering by these masks.
  extract.SetDBStructure(other.get());
  EXPECT_EQ(structure.Extractor, nullptr);
  EXPECT_EQ(other->Extractor, &extract);
  auto excluded = std::make_unique<TGnrData>(&structure.Container());
  excluded->SetName("XGEN");
  // XGEN falls under X%, but this container has no extractor any more and lists it. The same name
  // is refused below by the structure that now has one.
  EXPECT_NE(structure.Container().AddObject(std::move(excluded)), nullptr);
  auto refused = std::make_unique<TGnrData>(&other->Container());
  refused->SetName("XGEN");
  EXPECT_EQ(other->Container().AddObject(std::move(refused)), nullptr);
  // Destroying the linked structure resets the extractor's pointer to it.
  other.reset();
  EXPECT_EQ(extract.DBStructure(), nullptr);

  // A structure without a container has no database type.
  TCustomDBStructure bare("Bare");
  // There is no container to hold the type, so the value is dropped and the getter answers
  // dbAbstract. Clear must also cope with the missing container.
  bare.SetDatabaseType(dbInterBase);
  EXPECT_EQ(bare.GetDatabaseType(), dbAbstract);
  bare.Clear();
}

// The comparer's defaults, its own executor, quoting by its options, its
// log event, and the extraction that decides whether the compare runs.
TEST(ComparerComponents, ComparerBaseMembers) {
  // Extract's answer is set by the test and Compare only counts its calls, which shows whether one
  // leads to the other.
  struct CountingComparer : TCustomDBComparer {
    bool extracts = false;
    int compares = 0;
    bool Extract() override { return extracts; }
    void Compare() override { ++compares; }
  } comparer;
  EXPECT_EQ(comparer.DatabaseType, dbAbstract);
  EXPECT_EQ(comparer.CompareObjects, kAllCmpObjects);
  EXPECT_TRUE(comparer.ShowFullLog());
  EXPECT_TRUE(comparer.Conversions.empty());
  EXPECT_EQ(comparer.GetSQLExec(), nullptr);
  EXPECT_EQ(comparer.IBServerOptions().SQLDialect(), 3);

  // A failed extraction makes ExtractAndCompare return false, and Compare is not called.
  EXPECT_FALSE(comparer.ExtractAndCompare());
  EXPECT_EQ(comparer.compares, 0);
  comparer.extracts = true;
  EXPECT_TRUE(comparer.ExtractAndCompare());
  EXPECT_EQ(comparer.compares, 1);

  // The internal executor serves while none is assigned; assigning another
  // frees it.
  bool internalFreed = false;
  // The destructor sets the flag, which is how the test learns when the comparer frees the
  // executor it owns.
  struct WatchedExec : TCustomSQLExec {
    bool* freed;
    explicit WatchedExec(bool* f) : freed(f) {}
    ~WatchedExec() override { *freed = true; }
  };
  auto internal = std::make_unique<WatchedExec>(&internalFreed);
  // Kept as a raw pointer because ownership passes to the comparer on the next line.
  TCustomSQLExec* internalRaw = internal.get();
  comparer.SetInternalSQLExec(std::move(internal));
  EXPECT_EQ(comparer.GetSQLExec(), internalRaw);
  TCustomSQLExec assigned("Assigned");
  // The assigned executor stays the test's own; the internal one is deleted at once, not when the
  // comparer ends.
  comparer.SetSQLExec(&assigned);
  EXPECT_TRUE(internalFreed);
  EXPECT_EQ(comparer.GetSQLExec(), &assigned);

  // Names quoted by the comparer's own options: never under dialect 1.
  comparer.DatabaseType = dbInterBase;
  comparer.IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  comparer.IBServerOptions().SetSQLDialect(1);
  // Dialect 1 has no quoted names, so the name comes back as it is. Under dialect 3 a mixed-case
  // name needs its quotes, or the server would fold it to upper case, while CLIENTE needs none.
  EXPECT_EQ(comparer.QuoteName("CLIENTE"), "CLIENTE");
  comparer.IBServerOptions().SetSQLDialect(3);
  EXPECT_EQ(comparer.QuoteName("Cliente"), "\"Cliente\"");
  EXPECT_EQ(comparer.QuoteName("CLIENTE"), "CLIENTE");

  // Option objects are copied, never shared.
  TIBComparerOptions given;
  // The dialect is changed in the source object after the assignment; the comparer must keep the 1
  // it copied.
  given.SetSQLDialect(1);
  comparer.IBServerOptions() = given;
  given.SetSQLDialect(3);
  EXPECT_EQ(comparer.IBServerOptions().SQLDialect(), 1);

  std::vector<std::string> logged;
  comparer.OnLogNextLine = [&logged](const void*, const std::string& text) { logged.push_back(text); };
  comparer.DoLogNextLine("comparando");
  EXPECT_EQ(logged, std::vector<std::string>{"comparando"});

  // The full-log switch reaches both structures' extractors; a structure
  // brings its extractor's database type.
  TDBStructure master("Master"), target("Target");
  TCustomExtract extractMaster("ExtractMaster"), extractTarget("ExtractTarget");
  extractMaster.DatabaseType = dbInterBase;
  extractMaster.SetDBStructure(&master);
  extractTarget.SetDBStructure(&target);
  // The type was set to dbInterBase further up. It goes back to dbAbstract so that the check after
  // linking can only pass through the master's extractor.
  comparer.DatabaseType = dbAbstract;
  comparer.SetDBStructureMaster(&master);
  EXPECT_EQ(comparer.DatabaseType, dbInterBase);
  comparer.SetDBStructureTarget(&target);
  // Switched both ways, so an extractor that merely kept its starting value would not pass.
  comparer.SetShowFullLog(false);
  EXPECT_FALSE(extractMaster.ShowFullLog);
  EXPECT_FALSE(extractTarget.ShowFullLog);
  comparer.SetShowFullLog(true);
  EXPECT_TRUE(extractMaster.ShowFullLog);
  EXPECT_TRUE(extractTarget.ShowFullLog);
  auto removable = std::make_unique<TCustomExtract>("Removable");
  // An extractor can also be given to the comparer directly, without a structure, and is forgotten
  // in the same way when it goes.
  comparer.SetExtractorMaster(removable.get());
  EXPECT_EQ(comparer.ExtractorMaster(), removable.get());
  removable.reset();
  EXPECT_EQ(comparer.ExtractorMaster(), nullptr);
}

// The script is built three times as the structure grows: empty, with a table and a generator,
// then with a procedure. The finders are checked on the same container at the end.
TEST(ComparerStructure, BuildScriptOfAnInterBaseStructure) {
  TDBStructure structure("S");
  TObjs& objs = structure.Container();
  objs.SetDatabaseType(dbInterBase);
  objs.IBServerOptions().SetSQLDialect(1);
  // Without a database name no creation header is expected; the script of a nameless, empty
  // structure holds blank lines only.
  objs.ConnectionOptions.DatabaseName.clear();
  std::vector<std::string> empty;
  objs.WriteScript(empty);
  EXPECT_FALSE(empty.empty());
  for (const auto& line : empty) EXPECT_EQ(line, "");  // an empty structure: empty lines only
  auto table = std::make_unique<TTblData>(&objs);
  table->SetName("T");
  table->AddField("A").DataType = kDtInteger;
  objs.AddObject(std::move(table));
  auto generator = std::make_unique<TGnrData>(&objs);
  generator->SetName("G");
  objs.AddObject(std::move(generator));
  // WriteScript adds to the lines it is given, so the line put there first must still lead. The
  // container's own ScriptLines are empty again afterwards.
  std::vector<std::string> lines{"-- before"};
  objs.WriteScript(lines);
  EXPECT_TRUE(objs.ScriptLines.empty());
  EXPECT_EQ(lines[0], "-- before");
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  EXPECT_NE(all.find("CREATE TABLE T(A INTEGER);\n"), std::string::npos) << all;
  EXPECT_NE(all.find("CREATE GENERATOR G;\n"), std::string::npos);
  // The terminator is switched only when there is a routine to write, and there is none yet.
  EXPECT_EQ(all.find("SET TERM"), std::string::npos);

  auto procedure = std::make_unique<TPrcData>(&objs);
  procedure->SetName("P");
  procedure->Source = "BEGIN EXIT; END";
  objs.AddObject(std::move(procedure));
  // Emptied by hand, since WriteScript would add the second script after the first.
  lines.clear();
  objs.WriteScript(lines);
  all.clear();
  for (const auto& line : lines) all += line + "\n";
  // The body has semicolons of its own, so the terminator becomes ^ before the procedure and goes
  // back to ; after it.
  EXPECT_NE(all.find("SET TERM ^ ;\n\nCREATE PROCEDURE P AS\nBEGIN EXIT; END\n^\n\nSET TERM ; ^\n\n"), std::string::npos) << all;
  // An unknown column and an unknown table both give null, so callers need not look for the table
  // first.
  EXPECT_EQ(FindTableField(&objs, "T", "NOPE"), nullptr);
  EXPECT_EQ(FindTableField(&objs, "NOPE", "A"), nullptr);
  EXPECT_NE(FindTableField(&objs, "T", "A"), nullptr);

  auto both = std::make_unique<TPrcData>(&objs);
  both->SetName("Q");
  // X is the name of an input and of an output parameter, and the lookup by name must return the
  // input. The pointer stays good because the procedure is moved by its owner pointer, not copied.
  TFldData* input = &both->AddInputParam("X");
  both->AddOutputParam("X");
  objs.AddObject(std::move(both));
  EXPECT_EQ(FindProcedureParam(&objs, "Q", "X"), input);
  EXPECT_EQ(FindProcedureParam(&objs, "NOPE", "X"), nullptr);
  auto user = std::make_unique<TRolData>(&objs);
  user->SetName("JOHN");
  // Users and roles share one class. With this RoleKind the entry is found by FindUser and hidden
  // from FindRole.
  user->RoleKind = 2;
  objs.AddObject(std::move(user));
  EXPECT_EQ(FindRole(&objs, "JOHN"), nullptr);
  EXPECT_NE(FindUser(&objs, "JOHN"), nullptr);
}

// Columns and parameters are found as the container finds the keys of its
// lists: exactly on InterBase, in any letter case where the server folds it.
TEST(ComparerStructure, ColumnsAndParametersFollowTheContainersLetterCase) {
  // The same lookups run under both rules: InterBase wants the exact letters, MS SQL takes any
  // case. The pointers show that the very object added is returned, not just one of that name.
  for (TDatabaseType type : {dbInterBase, dbMSSQL}) {
    SCOPED_TRACE("type " + std::to_string(type));
    const bool folds = type == dbMSSQL;
    TDBStructure structure("S");
    TObjs& objs = structure.Container();
    objs.SetDatabaseType(type);
    auto table = std::make_unique<TTblData>(&objs);
    table->SetName("T");
    TFldData* column = &table->AddField("Codigo");
    objs.AddObject(std::move(table));
    auto procedure = std::make_unique<TPrcData>(&objs);
    procedure->SetName("P");
    TFldData* param = &procedure->AddInputParam("Valor");
    objs.AddObject(std::move(procedure));
    EXPECT_EQ(FindTableField(&objs, "T", "Codigo"), column);
    EXPECT_EQ(FindTableField(&objs, "T", "CODIGO"), folds ? column : nullptr);
    EXPECT_EQ(FindProcedureParam(&objs, "P", "Valor"), param);
    EXPECT_EQ(FindProcedureParam(&objs, "P", "valor"), folds ? param : nullptr);
  }
}

// The creation script of another server's structure: its header, the
// schema every database has left out, its session and owner lines, its
// default constraints first, its routine and package terminators. Each row
// lists fragments the script holds in that order.
TEST(ComparerStructure, BuildScriptOfTheOtherServers) {
  // A fragment may begin with the end of a line and run over several, because the script is joined
  // with line breaks before the search. An empty absent list means nothing is ruled out for that
  // server.
  struct Case {
    TDatabaseType type;
    std::vector<std::string> inOrder;
    std::vector<std::string> absent;
  } cases[] = {
      {dbMSSQL,
       {"USE loja\ngo\n\n", "SET QUOTED_IDENTIFIER OFF\ngo\n\nSET ANSI_NULLS OFF\ngo\n", "CREATE SCHEMA VENDAS",
        "SET QUOTED_IDENTIFIER ON\ngo\n\n", "CREATE TABLE", "DEFAULT (0) FOR", "PRIMARY KEY", "CREATE PROCEDURE",
        "\ngo\n"},
       {"CREATE SCHEMA DBO", "^"}},
      {dbOracle,
       {"-- CONNECT loja/*****@loja;\n", "CREATE TABLE", "CREATE OR REPLACE PACKAGE PKG\nAS PROCEDURE X; END;\n/\n\n",
        "CREATE OR REPLACE PACKAGE BODY PKG\nAS PROCEDURE X IS BEGIN NULL; END; END;\n/\n\n", "PRIMARY KEY",
        "CREATE OR REPLACE PROCEDURE", "\n/\n"},
       {"segredo"}},
      {dbPostgreSQL,
       {"/* Database: loja */", "CREATE SCHEMA vendas;\n\nALTER SCHEMA vendas OWNER TO dono;\n",
        "CREATE TABLE public.itens", "ALTER TABLE public.itens OWNER TO public;\n"},
       {"CREATE SCHEMA public", "ALTER SCHEMA public"}},
      // The password a script would carry is masked.
      {dbInterBase,
       {"CREATE DATABASE 'loja'\n USER 'loja' PASSWORD '*****';\n\n", "CREATE TABLE ITENS", "SET TERM ^ ;\n\n",
        "CREATE PROCEDURE P AS\nBEGIN NULL; END;\n^\n", "SET TERM ; ^\n\n"},
       {"segredo", "PACKAGE"}},
      {dbSybaseASE,
       {"-- Loja de teste\n-- Database: loja\n-- Owner   : sa\n\nuse loja\ngo\n\nuse master\ngo\n\n",
        "if exists( select 1 from master.dbo.sysdatabases where name = 'loja')\n  drop database loja\ngo\n\n",
        "create database loja\ngo\n\nuse loja\ngo\n\n",
        "exec master.dbo.sp_dboption loja, 'select into/bulkcopy/pllsort', True\ngo\n\ncheckpoint\ngo\n\n"},
       {}},
  };
  // Every server gets the same objects; only names, owners and a few attributes follow the type.
  // What differs between the scripts therefore comes from the server's own rules.
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    TDBStructure structure("S");
    TObjs& objs = structure.Container();
    objs.SetDatabaseType(c.type);
    objs.ConnectionOptions.DatabaseName = "loja";
    objs.ConnectionOptions.UserName = "loja";
    // Put there to be looked for: the Oracle and InterBase scripts may show only the mask of
    // asterisks in its place.
    objs.ConnectionOptions.Password = "segredo";
    objs.ServerOptions.ASEServerOptions.DatabaseOptions.Title = "Loja de teste";
    objs.ServerOptions.ASEServerOptions.DatabaseOptions.Owner = "sa";
    objs.ServerOptions.ASEServerOptions.DatabaseOptions.Options = {11};
    const std::string owner = c.type == dbPostgreSQL ? "public" : c.type == dbMSSQL ? "dbo" : "";
    // One schema of the user's and one that every database has. The second must not be created in
    // the MS SQL and PostgreSQL scripts.
    for (const char* name : {"vendas", c.type == dbPostgreSQL ? "public" : "dbo"}) {
      auto schema = std::make_unique<TSchData>(&objs);
      schema->SetName(name);
      // Read back with GetName because MS SQL names are folded to upper case when set, so the two
      // texts agree.
      schema->SystemName = c.type == dbMSSQL && std::string(name) == "dbo" ? schema->GetName() : "";
      // A schema owner other than the table's, so the ALTER SCHEMA line and the ALTER TABLE line
      // cannot be taken for one another.
      if (c.type == dbPostgreSQL) schema->SetOwner("dono");
      objs.AddObject(std::move(schema));
    }
    auto table = std::make_unique<TTblData>(&objs);
    table->SetName(c.type == dbPostgreSQL ? "itens" : "ITENS");
    if (!owner.empty()) table->SetOwner(owner);
    // With both settings on, the MS SQL script has to leave the OFF it starts with and write ON
    // before the table.
    table->QuotedIdentifier = true;
    table->AnsiNulls = true;
    table->AddField("ID").DataType = kDtInteger;
    objs.AddObject(std::move(table));
    // The primary key (0) is added before the default (5), yet the MS SQL script must write the
    // default first; the order of adding does not decide.
    for (int type : {0, 5}) {
      auto constraint = std::make_unique<TCtrData>(&objs);
      constraint->SetConstraintType(static_cast<uint8_t>(type));
      constraint->SetName(type == 0 ? "PK_ITENS" : "DF_ITENS_ID");
      if (!owner.empty()) constraint->SetOwner(owner);
      constraint->SetTableName(c.type == dbPostgreSQL ? "itens" : "ITENS");
      constraint->Fields = {"ID"};
      constraint->Source = "(0)";
      objs.AddObject(std::move(constraint));
    }
    // Added for every server, though only Oracle's script is expected to hold it; InterBase's must
    // not mention a package at all.
    auto package = std::make_unique<TPkgData>(&objs);
    package->SetName("PKG");
    package->PackageSpec = "AS PROCEDURE X; END;";
    package->PackageBody = "AS PROCEDURE X IS BEGIN NULL; END; END;";
    objs.AddObject(std::move(package));
    auto procedure = std::make_unique<TPrcData>(&objs);
    procedure->SetName("P");
    procedure->Source = "BEGIN NULL; END;";
    objs.AddObject(std::move(procedure));

    std::vector<std::string> lines;
    objs.WriteScript(lines);
    std::string script;
    for (const auto& line : lines) script += line + "\n";
    // The search resumes after the last hit, so a fragment found only earlier in the script fails
    // as out of order. A missing fragment leaves the position as it was, and the ones after it are
    // still checked.
    size_t at = 0;
    for (const auto& fragment : c.inOrder) {
      const size_t found = script.find(fragment, at);
      EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << fragment << "\n" << script;
      if (found != std::string::npos) at = found + fragment.size();
    }
    // Looked for in the whole script, not just after the last fragment found.
    for (const auto& fragment : c.absent) EXPECT_EQ(script.find(fragment), std::string::npos) << fragment << "\n" << script;
  }
}

// Creation texts of the kinds that InterBase lacks, compared whole. Each object is built directly
// on a container whose database type decides quoting and letter case.
TEST(ComparerOtherKinds, Texts) {
  TObjs objs;
  objs.SetDatabaseType(dbMSSQL);
  TDefData def(&objs);
  def.SetName("D_ZERO");
  // The stored text is returned as it stands while there is no expression. Once DefaultExpression
  // is set, the statement is composed from the name and the expression, and the stored text is no
  // longer used.
  def.DefinitionText = "create default D_ZERO as 0";
  EXPECT_EQ(def.GetCreateSQL(), "create default D_ZERO as 0");
  def.DefaultExpression = "0";
  EXPECT_EQ(def.GetCreateSQL(), "CREATE DEFAULT [D_ZERO] AS 0");

  TObjs pg;
  pg.SetDatabaseType(dbPostgreSQL);
  TRulData rule(&pg);
  rule.SetName("r_nothing");
  // Event 3 is written as ON DELETE, and DoNothing takes the place of an action.
  rule.RuleEvent = 3;
  rule.RuleTable = "items";
  rule.DoNothing = true;
  EXPECT_EQ(rule.GetCreateSQL(), "CREATE RULE r_nothing AS ON DELETE TO items DO NOTHING");

  TObjs oracle;
  oracle.SetDatabaseType(dbOracle);
  TPkgData package(&oracle);
  package.SetName("PKG");
  package.PackageSpec = "AS PROCEDURE X; END;";
  // With no body yet, the text ends with the specification and has no separator line.
  EXPECT_EQ(package.GetCreateSQL(), "CREATE OR REPLACE PACKAGE PKG\r\nAS PROCEDURE X; END;");
  package.PackageBody = "AS PROCEDURE X IS BEGIN NULL; END; END;";
  // Specification and body are two statements in one text, parted by a line holding only a slash.
  EXPECT_NE(package.GetCreateSQL().find("\r\n/\r\n\r\nCREATE OR REPLACE PACKAGE BODY PKG"), std::string::npos);

  TObjs asa;
  asa.SetDatabaseType(dbSybaseASA);
  TEvtData event(&asa);
  event.SetName("E");
  // The days are a bit mask in which bit n stands for day n + 1: bits 0 and 14 give ON(1, 15). The
  // empty texts leave no trace in the statement.
  event.AddSchedule({"", "08:00", "", "", 1, 30, 10, (1U << 0) | (1U << 14), nullptr});
  EXPECT_EQ(event.GetCreateSQL(), "CREATE EVENT E\r\n SCHEDULE START TIME '08:00' EVERY 1 HOURS ON(1, 15)\r\n ENABLE");

  TObjs ms;
  ms.SetDatabaseType(dbMSSQL);
  TSchData schema(&ms);
  // Only the schema's own name is folded to upper case; the authorization is written as given.
  schema.SetName("vendas");
  schema.Authorization = "dono";
  EXPECT_EQ(schema.GetCreateSQL(), "CREATE SCHEMA VENDAS AUTHORIZATION dono");  // names fold to upper case there
  // Built on the ASA container declared further up, since publications are tested for that server.
  TPblData publication(&asa);
  publication.SetName("PUB");
  publication.Creator = "DBA";
  // An article with columns lists them in brackets. The next one has none, which publishes the
  // table without a column list.
  publication.Articles.push_back({"ITEM", "DBA", {"ID", "QTD"}});
  publication.Articles.push_back({"SALE", "DBA", {}});
  EXPECT_EQ(publication.GetCreateSQL(),
            "CREATE PUBLICATION DBA.PUB (\r\n    TABLE DBA.ITEM(ID, QTD), \r\n    TABLE DBA.SALE\r\n)");
}

// The creation script of an InterBase structure, past its kinds: constraints
// in groups of primary keys, unique keys, foreign keys and checks (each named
// in a comment; other types not written), the descriptions of a table, its
// columns and a procedure's parameters after their objects, written as
// comments for a description mode that writes the system tables (restored
// after the build). StoreDDLTexts and Clear as the compare driver uses them.
TEST(ComparerStructure, BuildScriptOrdersConstraintsAndWritesDescriptions) {
  // Builds a structure whose objects come in the wrong order and checks the order the script puts
  // them in, then what StoreDDLTexts and Clear leave behind.
  TDBStructure structure("S");
  TObjs& objs = structure.Container();
  objs.SetDatabaseType(dbInterBase);
  objs.IBServerOptions().SetSQLDialect(1);
  objs.IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  // Under this mode descriptions would go into the system tables. A script needs statements, so
  // the build changes the mode for its own time, and the check after it sees that udSysTables is
  // back.
  objs.IBServerOptions().IBCompareOptions().SetUpdateDescriptionMode(udSysTables);
  auto table = std::make_unique<TTblData>(&objs);
  table->SetName("T");
  table->SetDescription("tabela T");
  TFldData& column = table->AddField("A");
  column.DataType = kDtInteger;
  column.SetDescription("coluna A");
  objs.AddObject(std::move(table));
  // Added in reverse; type 4 is none of the four groups.
  const std::pair<const char*, int> constraints[] = {{"C_CHECK", 3}, {"C_FK", 2}, {"C_UQ", 1}, {"C_PK", 0}, {"C_X", 4}};
  // All five carry the same columns, reference and check source, so what is written for each
  // depends on its type alone.
  for (const auto& [name, type] : constraints) {
    auto constraint = std::make_unique<TCtrData>(&objs);
    constraint->SetConstraintType(static_cast<uint8_t>(type));
    constraint->SetName(name);
    constraint->SetTableName("T");
    constraint->Fields = {"A"};
    constraint->SetRefTableName("T");
    constraint->RefFields = {"A"};
    constraint->Source = "CHECK (A > 0)";
    objs.AddObject(std::move(constraint));
  }
  auto procedure = std::make_unique<TPrcData>(&objs);
  procedure->SetName("P");
  procedure->Source = "BEGIN EXIT; END";
  procedure->AddInputParam("X").DataType = kDtInteger;
  // The parameter was added on the line before; its description must follow the procedure, not the
  // table's descriptions.
  procedure->InputParams().front()->SetDescription("param X");
  objs.AddObject(std::move(procedure));

  std::vector<std::string> lines;
  objs.WriteScript(lines);
  std::string script;
  for (const auto& line : lines) script += line + "\n";
  size_t at = 0;
  // The table's comments end with a semicolon, the parameter's with ^ on its own line, because the
  // latter stands where the terminator is still switched for the procedure.
  for (const char* fragment :
       {"CREATE TABLE T(A INTEGER);\n\nCOMMENT ON TABLE T IS\n'tabela T';\n\nCOMMENT ON COLUMN T.A IS\n'coluna A';\n",
        "/* C_PK */\nALTER TABLE T ADD CONSTRAINT C_PK PRIMARY KEY (A);\n\n", "/* C_UQ */\n", "/* C_FK */\n",
        "/* C_CHECK */\n", "CREATE PROCEDURE P(X INTEGER)", "^\n\nCOMMENT ON PARAMETER P.X IS\n'param X'\n^\n"}) {
    // Each search starts behind the last hit, which turns the list into a check of order.
    const size_t found = script.find(fragment, at);
    EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << fragment << "\n" << script;
    if (found != std::string::npos) at = found + std::string(fragment).size();
  }
  // The type outside the four groups leaves neither a statement nor the comment naming it.
  EXPECT_EQ(script.find("C_X"), std::string::npos) << script;
  // The build must hand the caller's option back as it found it.
  EXPECT_EQ(objs.IBServerOptions().IBCompareOptions().UpdateDescriptionMode(), udSysTables);

  objs.StoreDDLTexts();
  TDbObj* stored = FindProcedure(&objs, "P");
  ASSERT_NE(stored, nullptr);
  // Both stored texts hold the creation statement of that moment: one is kept as the snapshot, the
  // other serves the compare.
  EXPECT_EQ(stored->CreateSnapshot, stored->GetCreateSQL());
  EXPECT_EQ(stored->CompareText, stored->GetCreateSQL());
  // Changed on purpose, so that the last check shows Clear setting the terminator back to a
  // semicolon as well as emptying the lists.
  objs.Terminator = "^";
  structure.Clear();
  EXPECT_EQ(FindTable(&objs, "T"), nullptr);
  EXPECT_EQ(FindProcedure(&objs, "P"), nullptr);
  EXPECT_EQ(objs.Terminator, ";");
}

}  // namespace
}  // namespace updater::comparer
