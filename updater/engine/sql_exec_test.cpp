/*
 * Checks the script executor from statement list to database. Most tests fill the executor by hand
 * or from a script text, call Execute, then compare the return value, the error reports, the log
 * and what a second connection finds in a scratch Firebird file. The fixture builds that file with
 * isql, then the connection, then the executor that refers to it, and tears them down in the
 * opposite order. A derived fixture also writes statement events and errors into the log, so one
 * vector holds the whole sequence. The plain tests need no database file: they check texts, or use
 * a canned binding that records what was sent.
 */
#include "updater/engine/sql_exec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
#include "updater/comparer/connection_ibx.h"
#include "updater/comparer/db_structure.h"
#include "updater/testing/canned_binding.h"
#include "updater/testing/isql_runner.h"

namespace updater::engine {
namespace {

namespace fs = std::filesystem;
using namespace updater::comparer;

// TearDown looks for this text in the log and error lines, so it has to be distinctive enough not
// to turn up there by chance.
constexpr const char* kPassword = "Segr3do-de-teste";
// Several tests lean on these tables: a repeated ID breaks T's primary key, CREATE TABLE T fails
// because T exists, and B takes the blob rows. The constraints test builds its second database
// from the same text so that both extracts start out equal.
constexpr const char* kFixtureTables =
    "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20));\n"
    "CREATE TABLE B (ID INTEGER NOT NULL, DADOS BLOB SUB_TYPE 0);";

// The lines of an isql-fb -x extract, blank lines out, sorted.
std::vector<std::string> SortedLines(const std::string& ddl) {
  std::vector<std::string> lines;
  std::istringstream in(ddl);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  // Sorting makes two extracts comparable whatever order their objects were created or listed in.
  // The price is that a line moved from one table to another goes unnoticed.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Gives a test its own database file, an open-on-demand connection and an executor whose log and
// error events are collected in vectors. The handlers capture the fixture, so it must outlive the
// executor and the connection.
class ScriptExecutor : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = platform::db::testing::MakeTempFolder("varejon-exec-");
    file_ = folder_ / "target.fdb";
    updater::testing::CreateDatabaseWithIsql(file_, 1, kFixtureTables);
    // A failed ASSERT here ends SetUp and the test body is skipped, but TearDown still runs. By
    // then connection_ and exec_ are still null, which its reset calls accept.
    ASSERT_TRUE(RegisterConnectionIBX(registry_));
    connection_ = std::make_unique<TDBCConnection>(registry_, "LocalDB");
    connection_->ConnectionOptions.DatabaseName = file_.string();
    connection_->ConnectionOptions.UserName = "SYSDBA";
    connection_->ConnectionOptions.Password = kPassword;
    // Dialect 1 is also what Count uses when it reads the results back.
    connection_->IBServerOptions().SetSQLDialect(1);
    connection_->IBServerOptions().SetSQLServerVersion(st_Firebird_21);
    connection_->IBServerOptions().SetDBCharSet("NONE");
    connection_->SetDatabaseType(dbInterBase);
    connection_->SetConnectionType(cnIBX);
    // Server messages raised by the connection are kept apart from the executor's own reports, so
    // a test can tell which of the two spoke.
    connection_->OnErrorMessage = [this](const void*, const std::string& t) { connectionErrors_.push_back(t); };
    exec_ = std::make_unique<TIBSQLExec>("LocalExec");
    exec_->SetDBCConnection(connection_.get());
    exec_->OnLogNextLine = [this](const void*, const std::string& t) { log_.push_back(t); };
    exec_->OnErrorMessage = [this](const void*, const std::string& t) { errors_.push_back(t); };
  }

  void TearDown() override {
    // The executor refers to the connection without owning it, so it goes first. The vectors it
    // logged into are members and are still there for the checks below.
    exec_.reset();
    connection_.reset();
    // Nothing logged or reported may carry the password.
    for (const auto& line : log_) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    for (const auto& line : errors_) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    // The folder goes last, once the connection that may hold the database file open has been
    // destroyed.
    fs::remove_all(folder_);
  }

  // Opens a new connection at each call, so it sees committed work and nothing that is still
  // pending in the executor's transaction. That is what lets a count of 0 prove that rows were
  // rolled back or are still held.
  int64_t Count(const std::string& sql) {
    platform::db::ConnectionParams params;
    params.database = file_.string();
    params.dialect = 1;
    auto connection = platform::db::Connection::Open(params);
    return platform::db::testing::Conta(connection, sql);
  }

  // Compares whole lines, so the expected text must match a log entry to the last character.
  // LoggedStartingWith takes a prefix instead and returns how many lines begin with it.
  bool Logged(const std::string& text) const { return std::find(log_.begin(), log_.end(), text) != log_.end(); }
  int LoggedStartingWith(const std::string& prefix) const {
    int n = 0;
    // starts_with gives a bool, which adds 1 for a match and 0 otherwise.
    for (const auto& line : log_) n += line.starts_with(prefix);
    return n;
  }

  fs::path folder_;
  fs::path file_;
  // Members are destroyed in reverse order, so this order keeps the registry alive longer than the
  // connection built on it, and the connection longer than the executor.
  TDBCConnectionRegistry registry_;
  std::unique_ptr<TDBCConnection> connection_;
  std::unique_ptr<TIBSQLExec> exec_;
  std::vector<std::string> log_;
  std::vector<std::string> errors_;
  std::vector<std::string> connectionErrors_;
};

TEST_F(ScriptExecutor, CommentsOnlySendNothing) {
  exec_->AddComment("/* Create Tables... */");
  exec_->AddComment("\r\n");
  EXPECT_TRUE(exec_->Execute());
  EXPECT_TRUE(Logged("< Script executed succesfully! >"));
  EXPECT_EQ(LoggedStartingWith("< Exec SQL >"), 0);
  // The run did not even open the connection: with nothing to send, Execute succeeds without a
  // database.
  EXPECT_FALSE(connection_->GetConnected());
  EXPECT_FALSE(exec_->HasExecutable());
}

TEST_F(ScriptExecutor, EmptyListAndMissingConnection) {
  // An empty list is a success with its own log line. It reports no error, which is why exactly
  // one error is expected after the second run.
  EXPECT_TRUE(exec_->Execute());
  EXPECT_TRUE(Logged("Update script is empty."));
  // With a statement waiting, a missing connection does matter: the run fails and the report names
  // the executor by its class and, in brackets, by the name given in SetUp.
  exec_->SetDBCConnection(nullptr);
  exec_->AddStatement("CREATE TABLE X (A INTEGER)", stStatement, "X", dboTable, odbCreate);
  EXPECT_FALSE(exec_->Execute());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "TIBSQLExec(LocalExec): Connection property not assigned.");
}

TEST_F(ScriptExecutor, FailingInsertRollsBackEveryInsertSinceTheLastCommit) {
  for (int i = 1; i <= 10; ++i)
    exec_->AddStatement("INSERT INTO T (ID) VALUES (" + std::to_string(i) + ")", stInsert, "T", dboTable, odbInsert);
  // ID 1 was already inserted by the first statement, so this one, at index 10, breaks the primary
  // key.
  exec_->AddStatement("INSERT INTO T (ID) VALUES (1)", stInsert, "T", dboTable, odbInsert);
  EXPECT_FALSE(exec_->Execute());
  EXPECT_EQ(exec_->ErrorCount(), 1);
  // No definition ran in between, so the ten good inserts were still waiting in the same
  // transaction and went with the failing one. A count of 10 here would mean that data statements
  // had been committed one by one.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM T"), 0);
  EXPECT_FALSE(exec_->GetStatement(10)->ErrorText.empty());
  EXPECT_TRUE(Logged("< Script executed: 1 errors... >"));
}

TEST_F(ScriptExecutor, HeldRowsWaitForTheCallersCommitAndAFailingScriptUndoesOnlyItself) {
  // The test plays the caller: it opens the connection itself, and the transaction with the held
  // rows stays open on it from one Execute to the next.
  connection_->SetConnected(true);
  exec_->HoldDataCommit = true;
  for (int i = 1; i <= 3; ++i)
    exec_->AddStatement("INSERT INTO T (ID) VALUES (" + std::to_string(i) + ")", stInsert, "T", dboTable, odbInsert);
  EXPECT_TRUE(exec_->Execute());
  EXPECT_TRUE(connection_->InTransaction());
  // The three rows are written but not committed, so the separate connection of Count finds none
  // of them, while the executor's connection reports an open transaction.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM T"), 0);

  exec_->ClearStatements();
  exec_->AddStatement("INSERT INTO T (ID, NOME) VALUES (10, 'dez')", stInsert, "T", dboTable, odbInsert);
  // ID 1 is among the rows held from the first script. The clash shows that they are still in the
  // transaction, and the failure undoes row 10 but must leave rows 1 to 3 alone.
  exec_->AddStatement("INSERT INTO T (ID) VALUES (1)", stInsert, "T", dboTable, odbInsert);
  // Runs after the undo, since the script goes on after an error. It is written behind the failure
  // and so survives it.
  exec_->AddStatement("INSERT INTO T (ID) VALUES (11)", stInsert, "T", dboTable, odbInsert);
  EXPECT_FALSE(exec_->Execute());
  EXPECT_EQ(exec_->ErrorCount(), 1);
  EXPECT_FALSE(exec_->GetStatement(1)->ErrorText.empty());
  EXPECT_TRUE(Logged("< Script executed: 1 errors... >"));

  // A script with a definition in it commits as it always has, the held
  // rows with it.
  exec_->ClearStatements();
  exec_->AddStatement("INSERT INTO T (ID) VALUES (20)", stInsert, "T", dboTable, odbInsert);
  // A definition in the list means the script is no longer data only, so its commit takes along
  // what was held: rows 1, 2, 3 and 11 from before and row 20 from this script, five in total.
  exec_->AddStatement("ALTER TABLE T ADD EXTRA INTEGER", stStatement, "EXTRA", dboField, odbCreate, "T");
  EXPECT_TRUE(exec_->Execute());
  EXPECT_FALSE(connection_->InTransaction());
  // Row 10 undone with its failing script; row 11, run after the failure
  // (no break on error here), kept as before.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM T"), 5);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM T WHERE ID = 10"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM T WHERE ID IN (11, 20)"), 2);
  connection_->SetConnected(false);
}

TEST_F(ScriptExecutor, DefinitionCommitsTheInsertsBeforeIt) {
  for (int i = 1; i <= 3; ++i)
    exec_->AddStatement("INSERT INTO T (ID) VALUES (" + std::to_string(i) + ")", stInsert, "T", dboTable, odbInsert);
  // The commit of this definition also makes rows 1 to 3 permanent. What follows it starts a new
  // group of waiting rows.
  exec_->AddStatement("ALTER TABLE T ADD EXTRA INTEGER", stStatement, "EXTRA", dboField, odbCreate, "T");
  exec_->AddStatement("INSERT INTO T (ID) VALUES (10)", stInsert, "T", dboTable, odbInsert);
  // Fails on the primary key against the committed row 1 and takes row 10 with it. The count stays
  // at 3, and the new column is kept because it was committed earlier.
  exec_->AddStatement("INSERT INTO T (ID) VALUES (1)", stInsert, "T", dboTable, odbInsert);
  EXPECT_FALSE(exec_->Execute());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM T"), 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = 'EXTRA'"), 1);
}

TEST_F(ScriptExecutor, BreakOnErrorStopsAtTheFirstFailure) {
  for (bool breakOnError : {false, true}) {
    SCOPED_TRACE(breakOnError ? "BreakOnError" : "go on");
    exec_->ClearStatements();
    log_.clear();
    exec_->BreakOnError = breakOnError;
    // Both rounds use the same database, and the first one leaves its tables behind. The suffix
    // keeps the second round's names new, so T remains the one statement that fails.
    std::string suffix = breakOnError ? "B" : "A";
    exec_->AddStatement("CREATE TABLE S1" + suffix + " (A INTEGER)", stStatement, "S1", dboTable, odbCreate);
    exec_->AddStatement("CREATE TABLE S2" + suffix + " (A INTEGER)", stStatement, "S2", dboTable, odbCreate);
    // T comes from the fixture, so this third statement fails in both rounds.
    exec_->AddStatement("CREATE TABLE T (A INTEGER)", stStatement, "T", dboTable, odbCreate);
    exec_->AddStatement("CREATE TABLE S4" + suffix + " (A INTEGER)", stStatement, "S4", dboTable, odbCreate);
    exec_->AddStatement("CREATE TABLE S5" + suffix + " (A INTEGER)", stStatement, "S5", dboTable, odbCreate);
    EXPECT_FALSE(exec_->Execute());
    // Still 1 in the second round, so errors do not add up from one round to the next.
    EXPECT_EQ(exec_->ErrorCount(), 1);
    EXPECT_EQ(Logged("< Break on Error! >"), breakOnError);
    EXPECT_TRUE(Logged("< Script executed: 1 errors... >"));
    // The failing statement is logged too: 3 lines when the run stops at it, 5 when the run goes
    // on to S4 and S5.
    EXPECT_EQ(LoggedStartingWith("< Exec SQL >"), breakOnError ? 3 : 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'S5" + suffix + "'"),
              breakOnError ? 0 : 1);
  }
}

// Statement events, log lines and errors in the order they reached the
// handlers.
class ScriptExecutorRuns : public ScriptExecutor {
 protected:
  // Replaces the error handler of the base fixture, so it has to fill errors_ itself. The log gets
  // only the word \"erro\", which keeps the expected sequences free of the server's wording.
  void SetUp() override {
    ScriptExecutor::SetUp();
    exec_->OnBeforeStatementExecute = [this](const void*, int i) { log_.push_back("antes " + std::to_string(i)); };
    exec_->OnAfterStatementExecute = [this](const void*, int i) { log_.push_back("depois " + std::to_string(i)); };
    exec_->OnErrorMessage = [this](const void*, const std::string& t) {
      errors_.push_back(t);
      log_.push_back("erro");
    };
  }

  // Reading the counter uses a transaction as well, so the difference between two readings is
  // larger than what the run itself used. Compare it with a lower bound, not for equality.
  int64_t NextTransaction() { return Count("SELECT MON$NEXT_TRANSACTION FROM MON$DATABASE"); }
  // Takes a ready list of quoted names, such as 'N0', 'N39'. Views are counted too, since Firebird
  // lists them in RDB$RELATIONS beside the tables.
  int64_t Tables(const std::string& names) {
    return Count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN (" + names + ")");
  }

  // The events of statement i as running it on its own gives them.
  std::vector<std::string> EventsOf(int i, bool fails) {
    std::vector<std::string> events = {"antes " + std::to_string(i)};
    const TStatement* st = exec_->GetStatement(i);
    // A description logs its own fixed line, other statements log their caption, and a comment
    // logs nothing between its two events.
    if (st->StatType == stDescription) events.push_back("<Update Description>");
    else if (st->StatType != stComment) events.push_back("< Exec SQL >: " + st->GetCaption());
    // An error belongs after the line that announces the statement and before its closing event,
    // also when it is the commit that fails.
    if (fails) events.push_back("erro");
    events.push_back("depois " + std::to_string(i));
    return events;
  }
};

TEST_F(ScriptExecutorRuns, EachDefinitionRunsAndCommitsInATransactionOfItsOwn) {
  // With the comment and the seven definitions after the loop the list holds 48 statements, so the
  // run must start at least 47 transactions.
  constexpr int kTables = 40;
  exec_->AddComment("/* Create Tables... */");
  for (int i = 0; i < kTables; ++i)
    exec_->AddStatement("CREATE TABLE N" + std::to_string(i) + " (ID INTEGER NOT NULL, NOME VARCHAR(20))", stStatement,
                        "N" + std::to_string(i), dboTable, odbCreate);
  // From here on definitions build on earlier ones: FK_N1 needs the key PK_N0, and the procedure
  // PN selects from the view VN. A definition that could not see the committed work before it
  // would fail.
  exec_->AddStatement("ALTER TABLE N0 ADD CONSTRAINT PK_N0 PRIMARY KEY (ID)", stStatement, "PK_N0", dboConstraint,
                      odbCreate);
  exec_->AddStatement("ALTER TABLE N1 ADD CONSTRAINT FK_N1 FOREIGN KEY (ID) REFERENCES N0 (ID)", stStatement, "FK_N1",
                      dboConstraint, odbCreate);
  exec_->AddStatement("CREATE INDEX IX_N1 ON N1 (NOME)", stStatement, "IX_N1", dboIndex, odbCreate);
  exec_->AddStatement("CREATE VIEW VN (ID, NOME) AS SELECT ID, NOME FROM N0", stStatement, "VN", dboView, odbCreate);
  exec_->AddStatement("CREATE PROCEDURE PN RETURNS (NOME VARCHAR(20)) AS\r\nBEGIN\r\n  FOR SELECT NOME FROM VN "
                      "INTO :NOME DO SUSPEND;\r\nEND",
                      stProcedure, "PN", dboProcedure, odbCreate);
  exec_->AddStatement("CREATE TRIGGER TN FOR N0 BEFORE INSERT AS\r\nBEGIN\r\n  NEW.NOME = UPPER(NEW.NOME);\r\nEND",
                      stTrigger, "TN", dboTrigger, odbCreate);
  // The description is set on the returned statement after the call, because AddStatement takes
  // only the text. Nothing refuses statements in this fixture, so the pointer is not null.
  exec_->AddStatement("COMMENT ON TABLE N0 IS 'nova'", stDescription, "N0", dboTable, odbDescription)->Description =
      "nova";
  // Read after the list is built and right before Execute, so that the difference covers little
  // more than the run.
  const int64_t before = NextTransaction();
  EXPECT_TRUE(exec_->Execute()) << (errors_.empty() ? "" : errors_.front());
  const int64_t used = NextTransaction() - before;
  // Every definition (all but the comment) took a transaction of its own.
  EXPECT_GE(used, exec_->GetStatementCount() - 1) << "transactions started by the run";
  // The first table, the last table and the view stand for the whole series.
  EXPECT_EQ(Tables("'N0', 'N39', 'VN'"), 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'PN'"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TN'"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'FK_N1'"), 1);
  std::vector<std::string> expected = {"Updating target database..."};
  for (int i = 0; i < exec_->GetStatementCount(); ++i)
    for (auto& event : EventsOf(i, false)) expected.push_back(std::move(event));
  expected.push_back("< Script executed succesfully! >");
  // Comparing the complete log catches a missing, repeated or misplaced event, which single
  // lookups would let through.
  EXPECT_EQ(log_, expected);
}

TEST_F(ScriptExecutorRuns, AFailingDefinitionIsReportedOnItsStatementAlone) {
  // Rows that make a unique index fail, which the engine finds at the commit.
  auto rows = updater::testing::RunIsql(file_, "INSERT INTO T VALUES (1, 'igual');\nINSERT INTO T VALUES (2, 'igual');\n"
                                               "COMMIT;\n");
  // If the two equal rows were not stored, the unique index would be built without trouble and the
  // second case would test nothing, so the test stops here.
  ASSERT_EQ(rows.exitCode, 0) << rows.output;
  const struct {
    const char* what;
    const char* failing;
  } cases[] = {{"the statement fails", "CREATE TABLE T (A INTEGER)"},
               {"the commit fails", "CREATE UNIQUE INDEX UX_NOME ON T (NOME)"}};
  // Numbers the four runs, two cases with two settings each, so that table names never repeat in
  // the shared database: R0_0 to R0_2, then R1_0 and so on up to R3_2.
  int round = 0;
  for (const auto& c : cases) {
    for (bool breakOnError : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (breakOnError ? ", BreakOnError" : ", go on"));
      exec_->ClearStatements();
      log_.clear();
      errors_.clear();
      exec_->BreakOnError = breakOnError;
      std::vector<std::string> names;
      for (int i = 0; i < 3; ++i) names.push_back("R" + std::to_string(round) + "_" + std::to_string(i));
      ++round;
      exec_->AddStatement("CREATE TABLE " + names[0] + " (A INTEGER)", stStatement, names[0], dboTable, odbCreate);
      exec_->AddStatement("CREATE TABLE " + names[1] + " (A INTEGER)", stStatement, names[1], dboTable, odbCreate);
      // Sits at index 2, between definitions that work, so the checks below can look at what came
      // before the failure and what came after it.
      exec_->AddStatement(c.failing, stStatement, "T", dboTable, odbCreate);
      exec_->AddStatement("CREATE TABLE " + names[2] + " (A INTEGER)", stStatement, names[2], dboTable, odbCreate);
      EXPECT_FALSE(exec_->Execute());
      EXPECT_EQ(exec_->ErrorCount(), 1);
      ASSERT_EQ(errors_.size(), 1u);
      // Only statement 2 may carry an error text. A commit failure that surfaced late would land
      // on its neighbour and show up here.
      for (int i = 0; i < 4; ++i) EXPECT_EQ(exec_->GetStatement(i)->ErrorText.empty(), i != 2) << i;
      // The first two tables had their own commits before the failure, so they stay whichever
      // setting is used.
      EXPECT_EQ(Tables("'" + names[0] + "', '" + names[1] + "'"), 2);
      EXPECT_EQ(Tables("'" + names[2] + "'"), breakOnError ? 0 : 1);
      // The index must be gone in the commit case too, where the statement itself had been
      // accepted. In the other case it was never created.
      EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UX_NOME'"), 0);
      std::vector<std::string> expected = {"Updating target database..."};
      // With BreakOnError the events end with the failing statement, so three groups are expected
      // instead of four, followed by the break line and the summary.
      for (int i = 0; i < (breakOnError ? 3 : 4); ++i)
        for (auto& event : EventsOf(i, i == 2)) expected.push_back(std::move(event));
      if (breakOnError) expected.push_back("< Break on Error! >");
      expected.push_back("< Script executed: 1 errors... >");
      EXPECT_EQ(log_, expected);
    }
  }
}

TEST_F(ScriptExecutorRuns, DataStatementsAmongDefinitionsSeeWhatCameBefore) {
  auto rows = updater::testing::RunIsql(file_, "INSERT INTO T VALUES (1, 'um');\nINSERT INTO T VALUES (2, 'dois');\n"
                                               "COMMIT;\n");
  ASSERT_EQ(rows.exitCode, 0) << rows.output;
  // A column rebuilt: the copy is written as a plain statement between
  // definitions, and must see the column added just before it.
  exec_->AddStatement("ALTER TABLE T ADD IBCNEW INTEGER", stStatement, "T", dboTable, odbAlter);
  // Written as a plain statement although its text is an UPDATE behind a comment. IBCNEW exists
  // only since the statement before it, so the update works only if that column is already
  // visible.
  exec_->AddStatement("/* cópia */\r\nUPDATE T SET IBCNEW = ID * 10", stStatement, "T", dboTable, odbAlter);
  exec_->AddStatement("ALTER TABLE T ADD OUTRA INTEGER", stStatement, "T", dboTable, odbAlter);
  exec_->AddStatement("CREATE TABLE D1 (A INTEGER)", stStatement, "D1", dboTable, odbCreate);
  exec_->AddStatement("UPDATE T SET OUTRA = IBCNEW + 1", stStatement, "T", dboTable, odbAlter);
  EXPECT_TRUE(exec_->Execute()) << (errors_.empty() ? "" : errors_.front());
  // IDs 1 and 2 give IBCNEW 10 and 20, a sum of 30. OUTRA is one more in each row, 11 and 21, a
  // sum of 32.
  EXPECT_EQ(Count("SELECT SUM(IBCNEW) + SUM(OUTRA) FROM T"), 30 + 32);
  EXPECT_EQ(LoggedStartingWith("< Exec SQL >"), 5);

  // Data waiting for the next commit is committed by the next definition,
  // also when a later definition of the script fails.
  exec_->ClearStatements();
  errors_.clear();
  exec_->BreakOnError = true;
  // Waits uncommitted until the CREATE TABLE D2 that follows commits it.
  exec_->AddStatement("INSERT INTO T (ID, NOME) VALUES (3, 'tres')", stInsert, "T", dboTable, odbInsert);
  exec_->AddStatement("CREATE TABLE D2 (A INTEGER)", stStatement, "D2", dboTable, odbCreate);
  // D1 was created in the first half of the test, so this fails and ends the run. Row 3 and table
  // D2 were committed before and must both remain.
  exec_->AddStatement("CREATE TABLE D1 (A INTEGER)", stStatement, "D1", dboTable, odbCreate);
  EXPECT_FALSE(exec_->Execute());
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM T WHERE ID = 3"), 1);
  EXPECT_EQ(Tables("'D2'"), 1);
}

TEST_F(ScriptExecutor, SkippedStatementsAreLoggedNotRun) {
  // Skip is set after the statement is in the list, so the run still meets it and logs its
  // caption. Passing over it is not an error, and Execute returns true.
  exec_->AddStatement("CREATE TABLE SKIPPED (A INTEGER)", stStatement, "SKIPPED", dboTable, odbCreate)->Skip = true;
  EXPECT_TRUE(exec_->Execute());
  EXPECT_TRUE(Logged("< Skipping statement >: SKIPPED: create"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SKIPPED'"), 0);
}

TEST_F(ScriptExecutor, ScriptTextGoldenAndRunnableByIsql) {
  // With this option AddReconnect adds a bare RECONNECT. Without it a full CONNECT statement is
  // written, as the password test further down shows.
  exec_->IBServerOptions().IBCompareOptions().UseRECONNECT = true;
  exec_->AddComment("/* Create Tables... */");
  exec_->AddStatement("CREATE TABLE ITEM (\r\n  ID INTEGER NOT NULL,\r\n  QTD INTEGER)", stStatement, "ITEM", dboTable,
                      odbCreate);
  exec_->AddReconnect();
  exec_->AddStatement("CREATE PROCEDURE P_DOBRO (X INTEGER)\r\nRETURNS (Y INTEGER)\r\nAS\r\nBEGIN\r\n  Y = :X * 2;\r\n"
                      "  SUSPEND;\r\nEND",
                      stProcedure, "P_DOBRO", dboProcedure, odbCreate);
  exec_->AddStatement("CREATE TRIGGER T_ITEM_BI FOR ITEM\r\nACTIVE BEFORE INSERT POSITION 0 \r\nAS\r\nBEGIN\r\n"
                      "  NEW.QTD = 1;\r\nEND",
                      stTrigger, "T_ITEM_BI", dboTrigger, odbCreate);
  exec_->AddStatement("ALTER TABLE ITEM ADD OBS VARCHAR(10)", stStatement, "OBS", dboField, odbCreate, "ITEM");
  std::vector<std::string> lines;
  // The second argument asks for the position of each statement in the text to be stored in its
  // StartLine, which is checked below.
  exec_->GetScriptText(lines, true);
  const std::vector<std::string> golden = {
      "/* Create Tables... */",
      "CREATE TABLE ITEM (", "  ID INTEGER NOT NULL,", "  QTD INTEGER);", "",
      "RECONNECT;", "",
      "SET TERM ^ ;", "",
      "CREATE PROCEDURE P_DOBRO (X INTEGER)", "RETURNS (Y INTEGER)", "AS", "BEGIN", "  Y = :X * 2;", "  SUSPEND;", "END",
      "^", "",
      "CREATE TRIGGER T_ITEM_BI FOR ITEM", "ACTIVE BEFORE INSERT POSITION 0 ", "AS", "BEGIN", "  NEW.QTD = 1;", "END",
      "^", "",
      "SET TERM ; ^", "",
      "ALTER TABLE ITEM ADD OBS VARCHAR(10);", ""};
  // The two routines share one SET TERM block because they stand next to each other. The block is
  // closed before the ALTER TABLE, which ends in a semicolon again.
  EXPECT_EQ(lines, golden);
  // StartLine counts from 0 and is an index into lines: the comment is 0, the table takes 1 to 3,
  // its blank line is 4, and RECONNECT is 5.
  EXPECT_EQ(exec_->GetStatement(2)->StartLine, 5);
  EXPECT_EQ(exec_->GetStatement(3)->StartLine, 9);  // after the SET TERM lines
  // The trigger ends with its terminator at 24 and a blank line at 25, SET TERM and its blank line
  // take 26 and 27, so the ALTER TABLE starts at 28.
  EXPECT_EQ(exec_->GetStatement(5)->StartLine, 28);

  // RECONNECT is left out because isql has no such command. The other lines go to isql as they
  // were written.
  std::string script;
  for (const auto& line : lines)
    if (line != "RECONNECT;") script += line + "\n";
  // AUTODDL makes isql commit after each definition, much as the executor does, so the routines
  // find the table ITEM in place.
  updater::testing::IsqlResult run = updater::testing::RunIsql(file_, "SET AUTODDL ON;\n" + script + "COMMIT;\n");
  EXPECT_EQ(run.output.find("Statement failed"), std::string::npos) << run.output;
  updater::testing::IsqlResult show = updater::testing::RunIsql(file_, "SHOW PROCEDURE P_DOBRO;\nSHOW TRIGGER T_ITEM_BI;\n"
                                                                       "SELECT OBS FROM ITEM;\n");
  // Finding the body lines in the stored source shows that the terminators split the script at the
  // right places and that no routine was cut short.
  EXPECT_NE(show.output.find("Y = :X * 2;"), std::string::npos) << show.output;
  EXPECT_NE(show.output.find("NEW.QTD = 1;"), std::string::npos) << show.output;
}

TEST_F(ScriptExecutor, GenerateCommitAndSkippedStatementsInTheScriptText) {
  exec_->IBServerOptions().IBCompareOptions().GenerateCOMMIT = true;
  exec_->AddStatement("CREATE PROCEDURE A AS BEGIN END", stProcedure, "A", dboProcedure, odbCreate);
  exec_->AddComment("/* between */");
  exec_->AddStatement("CREATE TABLE X (A INTEGER)", stStatement, "X", dboTable, odbCreate)->Skip = true;
  exec_->AddStatement("CREATE PROCEDURE B AS BEGIN END", stProcedure, "B", dboProcedure, odbCreate);
  std::vector<std::string> lines;
  exec_->GetScriptText(lines, false);
  // Inside the SET TERM block the generated commits must end in ^ as well. Neither the comment nor
  // the skipped table closes the block, and the skipped table leaves no trace in the text.
  const std::vector<std::string> golden = {"SET TERM ^ ;", "", "CREATE PROCEDURE A AS BEGIN END", "^", "",
                                           "COMMIT WORK ^", "/* between */", "CREATE PROCEDURE B AS BEGIN END",
                                           "^", "", "COMMIT WORK ^", "SET TERM ; ^", ""};
  EXPECT_EQ(lines, golden);
}

TEST_F(ScriptExecutor, BlobParameterReadsItsBytesFromTheBlobFile) {
  fs::path blobs = folder_ / "result.lob";
  std::string bytes;
  // The bytes run from 0 to 217 in steps of 7. The first is a zero byte, so a read that took the
  // content as a C string would come back empty.
  for (int i = 0; i < 32; ++i) bytes.push_back(static_cast<char>(i * 7));
  {
    // The inner block closes the stream, and so flushes it, before the run opens the same file.
    std::ofstream out(blobs, std::ios::binary);
    out << bytes;
  }
  exec_->AddStatement("SET BLOBFILE '" + blobs.string() + "'", stSetBlobFile, blobs.string());
  // The parameter name says what to read: the last eight digits are a length in hex, so 00000010
  // asks for 16 bytes. The comparison below expects bytes 0 to 15 of the file.
  exec_->AddStatement("INSERT INTO B (ID, DADOS) VALUES (1, :H00000000_00000010)", stInsert, "B", dboTable, odbInsert);
  exec_->AddStatement("INSERT INTO B (ID, DADOS) VALUES (2, :H00000000_00000000)", stInsert, "B", dboTable, odbInsert);
  // HELLO also begins with H but does not have the two groups of digits, so its value is asked for
  // through OnGetParamValue instead of being read from the file.
  exec_->AddStatement("INSERT INTO B (ID, DADOS) VALUES (3, :HELLO)", stInsert, "B", dboTable, odbInsert);
  exec_->OnGetParamValue = [](const void*, TDBCParam& param) {
    if (param.Name == "HELLO") param.LoadFromBytes("hi");
  };
  EXPECT_TRUE(exec_->Execute()) << (errors_.empty() ? "" : errors_.front());
  platform::db::ConnectionParams params;
  params.database = file_.string();
  auto connection = platform::db::Connection::Open(params);
  platform::db::Transaction transaction(connection);
  // The ORDER BY matters because the three Fetch calls below rely on rows 1, 2 and 3 coming in
  // that order.
  platform::db::Statement statement(transaction, "SELECT ID, DADOS FROM B ORDER BY ID");
  statement.Execute();
  ASSERT_TRUE(statement.Fetch());
  EXPECT_EQ(statement.GetBinary(1).value_or(""), bytes.substr(0, 16));
  ASSERT_TRUE(statement.Fetch());
  // A length of 0 must store an empty blob and not NULL. The fallback text \"null\" keeps the two
  // apart, which an empty fallback would not.
  EXPECT_EQ(statement.GetBinary(1).value_or("null"), "");
  ASSERT_TRUE(statement.Fetch());
  EXPECT_EQ(statement.GetBinary(1).value_or(""), "hi");
}

TEST_F(ScriptExecutor, BlobFileErrors) {
  // A bare file name is looked up relative to the script, and no ScriptFileName is set here, so
  // there is no folder to start from.
  exec_->AddStatement("SET BLOBFILE 'nofolder.lob'", stSetBlobFile, "nofolder.lob");
  // The text and the object name differ on purpose: the error expected below names the second, so
  // the path comes from the object name and not from the statement's text.
  exec_->AddStatement("SET BLOBFILE '/nowhere/x.lob'", stSetBlobFile, (folder_ / "missing.lob").string());
  EXPECT_FALSE(exec_->Execute());
  // Both failures are reported, since without BreakOnError the run goes on after the first.
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_EQ(errors_[0], "ScriptFileName not specified (for BlobFile).");
  EXPECT_EQ(errors_[1], "BlobFile not found: " + (folder_ / "missing.lob").string());
}

// A table as the object kinds will describe it: enough for the description
// statement of the base object.
class DescribedTable : public TDbObj {
 public:
  using TDbObj::TDbObj;
  std::string ClassName() const override { return "TTblData"; }
};

class DescribedColumn : public TDbObj {
 public:
  // The column refers to its table through a plain pointer and does not own it. ParentObj hands
  // the table over, which is how the description text gets T in front of NOME.
  DescribedColumn(TCustomObjs* objs, TDbObj* table) : TDbObj(objs), table_(table) { SetObjType(dboField); }
  TDbObj* ParentObj() const override { return table_; }

 private:
  TDbObj* table_;
};

TEST_F(ScriptExecutor, DescriptionsOnFirebird3AreCommentStatements) {
  // Connects before anything else because the target below copies the database options from the
  // connection, and their ODS version decides the form of the description statements.
  connection_->SetConnected(true);
  ASSERT_TRUE(connection_->GetConnected());
  // After ClearStatements the executor's mode is back to the system tables;
  // the target's ODS decides.
  exec_->ClearStatements();
  // Makes sure the executor's own setting asks for the system tables. Otherwise the COMMENT ON
  // texts below could come from that setting instead of from the version of the target.
  ASSERT_EQ(exec_->IBServerOptions().IBCompareOptions().UpdateDescriptionMode(), udSysTables);
  TObjs target;
  target.SetDatabaseType(dbInterBase);
  target.Side = 2;
  target.IBServerOptions().SetSQLDialect(1);
  target.IBServerOptions().DatabaseOptions() = connection_->IBServerOptions().DatabaseOptions();
  target.SQLExec = exec_.get();
  auto table = std::make_unique<DescribedTable>(&target);
  table->SetObjType(dboTable);
  table->SetName("T");
  // The apostrophe must be doubled in the statement's text and come back single in the stored
  // description. The query at the end doubles it again only because it is a literal there.
  table->Description = "Cadastro d'itens";
  DescribedColumn column(&target, table.get());
  column.SetName("NOME");
  column.Description = "Nome do item";
  ASSERT_NE(exec_->AddDescription(*table), nullptr);
  ASSERT_NE(exec_->AddDescription(column), nullptr);
  // A statement written for the system tables is run as COMMENT ON too.
  exec_->AddStatement("UPDATE RDB$RELATIONS SET RDB$DESCRIPTION = 'x' WHERE RDB$RELATION_NAME = 'B'", stDescription,
                      "B", dboTable, odbDescription)->Description = "Blobs";
  EXPECT_EQ(exec_->GetStatement(0)->Text(), "COMMENT ON TABLE T IS\r\n'Cadastro d''itens'");
  EXPECT_EQ(exec_->GetStatement(1)->Text(), "COMMENT ON COLUMN T.NOME IS\r\n'Nome do item'");
  EXPECT_TRUE(exec_->Execute()) << (errors_.empty() ? "" : errors_.front());
  connection_->SetConnected(false);

  std::vector<std::string> lines;
  exec_->GetScriptText(lines, false);
  std::regex systemWrite("update\\s+rdb\\$", std::regex::icase);
  // Covers the two generated statements only. The third keeps its system table text and is turned
  // into COMMENT ON while it runs.
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(std::regex_search(exec_->GetStatement(i)->Text(), systemWrite));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T' AND "
                  "CAST(RDB$DESCRIPTION AS VARCHAR(100)) = 'Cadastro d''itens'"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'T' AND "
                  "RDB$FIELD_NAME = 'NOME' AND CAST(RDB$DESCRIPTION AS VARCHAR(100)) = 'Nome do item'"),
            1);
  // The text of that third statement says 'x' while its Description says Blobs. Finding Blobs
  // shows that the COMMENT ON was built from the statement's fields and not from its text.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'B' AND "
                  "CAST(RDB$DESCRIPTION AS VARCHAR(100)) = 'Blobs'"),
            1);
  table.reset();
}

TEST_F(ScriptExecutor, ConnectStatementKeepsThePasswordOutOfLogsAndScripts) {
  exec_->ConnectionOptions.DatabaseName = file_.string();
  exec_->ConnectionOptions.UserName = "SYSDBA";
  // The added quote must be doubled when the CONNECT text is written and read back as one. If it
  // were not, the literal would end too early and the rest of the text would be misread.
  exec_->ConnectionOptions.Password = std::string(kPassword) + "'x";
  // Without RECONNECT, AddReconnect writes a complete CONNECT from the executor's connection
  // options, so those are filled in before the call.
  exec_->IBServerOptions().IBCompareOptions().UseRECONNECT = false;
  exec_->IBServerOptions().SetSQLDialect(1);
  exec_->AddReconnect();
  ASSERT_EQ(exec_->GetStatementCount(), 1);
  EXPECT_EQ(exec_->GetStatement(0)->StatType, stConnect);
  exec_->AddStatement("CREATE TABLE AFTER_CONNECT (A INTEGER)", stStatement, "AFTER_CONNECT", dboTable, odbCreate);
  EXPECT_TRUE(exec_->Execute()) << (errors_.empty() ? "" : errors_.front());
  EXPECT_EQ(connection_->ConnectionOptions.Password, std::string(kPassword) + "'x");  // quotes read back
  // The log line for a CONNECT names the database and nothing else from the statement.
  EXPECT_TRUE(Logged("Connect: \"" + file_.string() + "\""));
  std::vector<std::string> lines;
  exec_->GetScriptText(lines, false);
  std::string script;
  for (const auto& line : lines) script += line + "\n";
  // Searching for the constant is enough although the password has two more characters, since an
  // unmasked one would contain it.
  EXPECT_EQ(script.find(kPassword), std::string::npos) << script;
  EXPECT_NE(script.find("PASSWORD '*****'"), std::string::npos) << script;
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'AFTER_CONNECT'"), 1);
}

// Statements that connect, reconnect or create a database inside a run, and
// a connection that cannot be made: each row's outcome, reports and log.
TEST_F(ScriptExecutor, ConnectingReconnectingAndCreatingInsideARun) {
  struct Row {
    const char* name;
    // Empty in the rows that are to run on the connection's own database. The rows that create a
    // database fill it in.
    std::string executorDatabase;  // the executor's own connection options
    std::string connectionDatabase;
    std::vector<std::pair<std::string, TStatType>> statements;
    bool result;
    std::vector<std::string> errors;  // the executor's reports, in order
    std::string logged;
    std::string createdTable;  // the table the run leaves in `connectionDatabase`
  };
  // Must not exist beforehand, since creating the database is what that row tests. The path after
  // it stays absent in order to make the open fail.
  const fs::path fresh = folder_ / "nova.fdb";
  const fs::path missing = folder_ / "ausente.fdb";
  const std::vector<Row> rows = {
      {"reconnect between two statements goes on on the same database", "", file_.string(),
       {{"CREATE TABLE ANTES (A INTEGER)", stStatement}, {"RECONNECT", stReconnect},
        {"INSERT INTO ANTES (A) VALUES (1)", stInsert}},
       true, {}, "ReConnect...", "ANTES"},
      {"create database makes the file and the next statement runs in it", fresh.string(), fresh.string(),
       {{"CREATE DATABASE '" + fresh.string() + "'", stCreateDb}, {"CREATE TABLE NA_NOVA (A INTEGER)", stStatement}},
       true, {}, "< Script executed succesfully! >", "NA_NOVA"},
      {"create database refused over an existing file counts and the run ends false", file_.string(), file_.string(),
       {{"CREATE DATABASE '" + file_.string() + "'", stCreateDb}, {"CREATE TABLE DEPOIS (A INTEGER)", stStatement}},
       false, {"Cann't create database."}, "< Script executed: 1 errors... >", "DEPOIS"},
      {"a database that cannot be opened fails the statement", "", missing.string(),
       {{"CREATE TABLE NUNCA (A INTEGER)", stStatement}},
       false, {"Disconnected from database..."}, "< Script executed: 1 errors... >", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Connection and executor are shared by the rows, so each round empties the list, the log and
    // both error vectors and closes the connection before setting its own options.
    exec_->ClearStatements();
    log_.clear();
    errors_.clear();
    connectionErrors_.clear();
    connection_->SetConnected(false);
    connection_->ConnectionOptions.DatabaseName = row.connectionDatabase;
    // Has to come after ClearStatements, which resets the executor's connection and server
    // options. Set earlier, the name, the user and the dialect would be lost.
    exec_->ConnectionOptions.DatabaseName = row.executorDatabase;
    exec_->ConnectionOptions.UserName = "SYSDBA";
    exec_->ConnectionOptions.Password = kPassword;
    exec_->IBServerOptions().SetSQLDialect(1);
    for (const auto& [text, type] : row.statements) exec_->AddStatement(text, type, "X", dboTable, odbCreate);
    EXPECT_EQ(exec_->Execute(), row.result);
    EXPECT_EQ(errors_, row.errors);
    EXPECT_EQ(exec_->ErrorCount(), static_cast<int>(row.errors.size()));
    // In the refused CREATE DATABASE row the run goes on after the error: the summary counts one,
    // and the table DEPOIS is still created in the existing file.
    EXPECT_TRUE(Logged(row.logged));
    // The refusals name what the server said on the connection's own event.
    EXPECT_EQ(connectionErrors_.empty(), row.errors.empty());
    connection_->SetConnected(false);
    if (row.createdTable.empty()) {
      // The failed open must not have created the file as a side effect.
      EXPECT_FALSE(fs::exists(missing));
      continue;
    }
    // Count always reads file_, while the row under test may have worked in the new database, so
    // the check opens the row's own one.
    platform::db::ConnectionParams params;
    params.database = row.connectionDatabase;
    params.dialect = 1;
    auto check = platform::db::Connection::Open(params);
    platform::db::Transaction transaction(check);
    platform::db::Statement count(transaction, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" +
                                                   row.createdTable + "'");
    count.Execute();
    ASSERT_TRUE(count.Fetch());
    // The fallback of -1 makes a NULL result fail the comparison as well.
    EXPECT_EQ(count.GetInt64(0).value_or(-1), 1);
  }
  connection_->ConnectionOptions.DatabaseName = file_.string();
}

TEST_F(ScriptExecutor, ExecuteStatementRunsOneStatementAndMarksItDone) {
  TStatement* statement =
      exec_->AddStatement("CREATE TABLE ONE_OFF (A INTEGER)", stStatement, "ONE_OFF", dboTable, odbCreate);
  exec_->ExecuteStatement(statement);
  // A statement that succeeded is marked as skipped, so a later Execute of the list does not run
  // it a second time.
  EXPECT_TRUE(statement->Skip);
  EXPECT_TRUE(errors_.empty());
  connection_->SetConnected(false);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ONE_OFF'"), 1);
  TStatement* failing = exec_->AddStatement("CREATE TABLE T (A INTEGER)", stStatement, "T", dboTable, odbCreate);
  exec_->ExecuteStatement(failing);
  // A failed statement stays eligible for another run, and its error text is stored on it just as
  // in a full run.
  EXPECT_FALSE(failing->Skip);
  EXPECT_FALSE(failing->ErrorText.empty());
  EXPECT_EQ(errors_.size(), 1u);
  connection_->SetConnected(false);
}

TEST(ScriptExecutorText, SetConnectTextAndMasking) {
  // Neither a connection nor a file is needed here: reading a CONNECT text only fills the
  // executor's options.
  TIBSQLExec exec;
  exec.SetConnectText("CONNECT '/db/a.fdb' USER 'SYSDBA' PASSWORD 'it''s' ROLE 'R1'");
  EXPECT_EQ(exec.ConnectionOptions.DatabaseName, "/db/a.fdb");
  EXPECT_EQ(exec.ConnectionOptions.UserName, "SYSDBA");
  EXPECT_EQ(exec.ConnectionOptions.Password, "it's");
  EXPECT_EQ(exec.ConnectionOptions.RoleName, "R1");
  exec.SetConnectText("connect 'b.fdb' USER 'U' PASSWORD 'P'");
  EXPECT_EQ(exec.ConnectionOptions.DatabaseName, "b.fdb");
  // The second text has no ROLE. The role must be emptied and not keep the R1 of the first call.
  EXPECT_EQ(exec.ConnectionOptions.RoleName, "");
  EXPECT_EQ(MaskPassword("CONNECT 'a' USER 'u' PASSWORD 'x''y' ROLE 'r'"),
            "CONNECT 'a' USER 'u' PASSWORD '*****' ROLE 'r'");
  // The value hidden is the password column's, not the first literal after
  // the word: a row of a users' table is logged as its INSERT or UPDATE.
  const struct {
    // The pairs cover the ways to pick the wrong value: commas and brackets inside a literal, a
    // literal inside CAST before a NULL password, the word PASSWORD within a quoted note, and a
    // literal that never closes, which is hidden up to the end and given a closing quote.
    const char* sql;
    const char* masked;
  } rows[] = {
      {"INSERT INTO USUARIOS (ID, LOGIN, USER_PASSWORD, NOME)\r\nVALUES(1, 'ana', 's3gr''edo', 'Ana, a (1a)')",
       "INSERT INTO USUARIOS (ID, LOGIN, USER_PASSWORD, NOME)\r\nVALUES(1, 'ana', '*****', 'Ana, a (1a)')"},
      {"INSERT INTO \"Usuários\" (\"Senha\", LOGIN) VALUES('x,y', 'bia')",
       "INSERT INTO \"Usuários\" (\"Senha\", LOGIN) VALUES('*****', 'bia')"},
      {"INSERT INTO U (ID, PASSWORD) VALUES(CAST('2' AS INTEGER), NULL)",
       "INSERT INTO U (ID, PASSWORD) VALUES(CAST('2' AS INTEGER), NULL)"},
      {"UPDATE USUARIOS SET \r\nLOGIN='ana',\r\nUSER_SENHA='nova'\r\nWHERE ID=1 AND USER_SENHA = 'velha'",
       "UPDATE USUARIOS SET \r\nLOGIN='ana',\r\nUSER_SENHA='*****'\r\nWHERE ID=1 AND USER_SENHA = '*****'"},
      {"INSERT INTO T (ID, NOTA) VALUES(1, 'PASSWORD ''abc''')",
       "INSERT INTO T (ID, NOTA) VALUES(1, 'PASSWORD ''abc''')"},
      {"CREATE DATABASE 'x.fdb' USER 'SYSDBA' PASSWORD 'masterkey'",
       "CREATE DATABASE 'x.fdb' USER 'SYSDBA' PASSWORD '*****'"},
      {"CONNECT 'a' PASSWORD 'sem fim", "CONNECT 'a' PASSWORD '*****'"},
      // A double quote that never closes hides nothing after it.
      {"CONNECT \"'/d' USER 'u' PASSWORD 'x' ROLE 'r'", "CONNECT \"'/d' USER 'u' PASSWORD '*****' ROLE 'r'"},
  };
  for (const auto& row : rows) EXPECT_EQ(MaskPassword(row.sql), row.masked) << row.sql;

  // Statement bookkeeping of the base.
  TIBSQLExec other;
  bool refuse = false;
  // The lambda holds refuse by reference, so changing the variable later switches the answer
  // without setting a new handler.
  other.OnStatementAdd = [&refuse](TStatement*, bool& accept) { accept = !refuse; };
  refuse = true;
  EXPECT_EQ(other.AddStatement("CREATE TABLE W (A INTEGER)", stStatement), nullptr);
  EXPECT_FALSE(other.HasExecutable());
  // A refused statement returns null and leaves no lines in the count, as if it had never been
  // added.
  EXPECT_EQ(other.ScriptLineCount(), 0);
  refuse = false;
  // An empty text is accepted for a comment, whereas for a plain statement it gives null, as
  // checked further down. The comment gets no terminator and does not make the list executable.
  TStatement* comment = other.AddStatement("", stComment);
  EXPECT_FALSE(other.HasExecutable());
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->Terminator, "");
  TStatement* statement = other.AddStatement("CREATE TABLE X (A INTEGER)", stStatement);
  EXPECT_EQ(statement->Terminator, ";\r\n");
  EXPECT_TRUE(other.HasExecutable());
  // A terminator passed by the caller replaces the default semicolon and line break.
  EXPECT_EQ(other.AddStatement("X", stStatement, {}, dboUnknown, odbUnknown, {}, "^")->Terminator, "^");
  EXPECT_EQ(other.AddStatement("", stStatement), nullptr);
  int lines = other.ScriptLineCount();
  refuse = true;
  EXPECT_EQ(other.AddStatement("CREATE TABLE Y (A INTEGER)", stStatement), nullptr);
  EXPECT_EQ(other.ScriptLineCount(), lines);
  // The three accepted so far are the empty comment, CREATE TABLE X and the statement ended by ^.
  // The refused and the empty ones left no gap.
  EXPECT_EQ(other.GetStatementCount(), 3);
  // AddCommit goes through the same event, so a handler can refuse a commit too.
  other.AddCommit();
  EXPECT_EQ(other.GetStatementCount(), 3);
  refuse = false;
  other.AddCommit();
  EXPECT_EQ(other.GetStatement(3)->Text(), "COMMIT WORK;");
  // The object name is the commit text without its terminator.
  EXPECT_EQ(other.GetStatement(3)->ObjName, "COMMIT WORK");
}

// Each server's executor: what its statements send, in which transactions,
// and how its script text reads. A SET statement reaches only Oracle; MS SQL
// and Sybase ASE run definitions outside any transaction of ours; Oracle gets
// a routine as one LF-broken block closed by "/".
TEST(ScriptExecutorText, EachServerSendsAndWritesItsOwnForm) {
  // The texts set and routine go in, and the other fields are what must come out: the statements
  // sent, the transaction calls, the name of the commit statement and the script text.
  struct Case {
    TDatabaseType type;
    std::string set;
    std::string routine;
    std::vector<std::string> ran;
    std::vector<std::string> transactions;
    std::string commitObjName;
    std::vector<std::string> script;
  };
  // Two pairs, one for the routine and one for the table: these servers are not sent the SET
  // statement. Oracle is sent it, which makes three pairs there.
  const std::vector<std::string> perStatement = {"start", "commit", "start", "commit"};
  const Case cases[] = {
      {dbOracle, "ALTER SESSION SET CURRENT_SCHEMA = LOJA", "CREATE OR REPLACE PROCEDURE P AS\r\nBEGIN\r\n  NULL;\r\nEND;",
       {"ALTER SESSION SET CURRENT_SCHEMA = LOJA", "CREATE OR REPLACE PROCEDURE P AS\nBEGIN\n  NULL;\nEND;\n/",
        "CREATE TABLE X (A INTEGER)"},
       {"start", "commit", "start", "commit", "start", "commit"},
       "COMMIT WORK",
       {"ALTER SESSION SET CURRENT_SCHEMA = LOJA;", "", "CREATE OR REPLACE PROCEDURE P AS", "BEGIN", "  NULL;", "END;",
        "/", "", "CREATE TABLE X (A INTEGER);", "", "COMMIT WORK;"}},
      {dbMSSQL, "SET QUOTED_IDENTIFIER ON", "CREATE PROCEDURE P AS RETURN",
       {"CREATE PROCEDURE P AS RETURN", "CREATE TABLE X (A INTEGER)"},
       {},
       "COMMIT WORK",
       {"SET QUOTED_IDENTIFIER ON", "GO", "", "CREATE PROCEDURE P AS RETURN", "GO", "", "CREATE TABLE X (A INTEGER)",
        "GO", "", "COMMIT WORK;"}},
      {dbSybaseASE, "set quoted_identifier on", "create procedure P as return",
       {"create procedure P as return", "CREATE TABLE X (A INTEGER)"},
       {},
       "COMMIT WORK",
       {"set quoted_identifier on", "go", "", "create procedure P as return", "go", "", "CREATE TABLE X (A INTEGER)",
        "go", "", "COMMIT WORK;"}},
      {dbSybaseASA, "SET OPTION QUOTED_IDENTIFIER = ON", "CREATE PROCEDURE P() BEGIN END",
       {"CREATE PROCEDURE P() BEGIN END", "CREATE TABLE X (A INTEGER)"},
       perStatement,
       "Commit Work",
       {"SET OPTION QUOTED_IDENTIFIER = ON", "go", "", "CREATE PROCEDURE P() BEGIN END", "go", "",
        "CREATE TABLE X (A INTEGER)", "go", "", "Commit Work", "go"}},
      {dbPostgreSQL, "SET search_path = loja", "CREATE FUNCTION P() RETURNS void AS $$ BEGIN END $$ LANGUAGE plpgsql",
       {"CREATE FUNCTION P() RETURNS void AS $$ BEGIN END $$ LANGUAGE plpgsql", "CREATE TABLE X (A INTEGER)"},
       perStatement,
       "COMMIT WORK",
       {"SET search_path = loja;", "", "CREATE FUNCTION P() RETURNS void AS $$ BEGIN END $$ LANGUAGE plpgsql;", "",
        "CREATE TABLE X (A INTEGER);", "", "COMMIT WORK;"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("server " + std::to_string(c.type));
    // Records the statements and transaction calls that reach it. It is declared first so that it
    // outlives the registry and the connection that refer to it.
    updater::testing::CannedServer server;
    TDBCConnectionRegistry registry;
    ASSERT_TRUE(updater::testing::RegisterCannedBinding(registry, "ADO", cnADO, server));
    TDBCConnection connection(registry);
    connection.SetDatabaseType(c.type);
    connection.SetConnectionType(cnADO);
    connection.SetConnected(true);
    TSQLExec exec("Exec", c.type);
    std::vector<std::string> errors;
    exec.OnErrorMessage = [&errors](const void*, const std::string& text) { errors.push_back(text); };
    exec.SetDBCConnection(&connection);
    exec.AddStatement(c.set, stSet);
    exec.AddStatement(c.routine, stProcedure, "P", dboProcedure, odbCreate);
    exec.AddStatement("CREATE TABLE X (A INTEGER)", stStatement, "X", dboTable, odbCreate);
    // The commit appears in the script text but not among the statements sent, nor does it add a
    // commit call to the recorded transactions.
    exec.AddCommit();
    EXPECT_EQ(exec.GetStatement(3)->ObjName, c.commitObjName);

    EXPECT_TRUE(exec.Execute());
    EXPECT_EQ(errors, std::vector<std::string>{});
    // The Oracle routine is sent with bare line feeds and a closing slash, while its script text
    // holds the slash as a line of its own.
    EXPECT_EQ(server.ran, c.ran);
    EXPECT_EQ(server.transactions, c.transactions);
    std::vector<std::string> lines;
    exec.GetScriptText(lines, false);
    EXPECT_EQ(lines, c.script);
    exec.SetDBCConnection(nullptr);
  }
}

// A database older than Firebird 3 takes a description as an update of the
// system table that holds it, one row per object kind (no such server runs
// here: the statements are checked as sent, with their parameters).
TEST(ScriptExecutorText, DescriptionsBeforeFirebird3UpdateTheirSystemTable) {
  struct Row {
    TDbObject kind;
    const char* objName;
    // Holds the owner for the two kinds that have one: for a column, objName is the column C and
    // this is the table T, and for a parameter it is the procedure P. It stays empty for the other
    // kinds.
    const char* fieldName;
    std::vector<std::string> lines;
    std::string params;
  };
  const std::string set = "set rdb$description = :DESCRIPTION";
  const std::vector<Row> rows = {
      {dboTable, "T", "", {"update rdb$relations", set, "where Rdb$relation_name = :TBLNAME"}, "DESCRIPTION=Só, TBLNAME=T"},
      {dboView, "V", "", {"update rdb$relations", set, "where Rdb$relation_name = :TBLNAME"}, "DESCRIPTION=Só, TBLNAME=V"},
      {dboProcedure, "P", "", {"update rdb$procedures", set, "where Rdb$procedure_name = :OBJNAME"}, "DESCRIPTION=Só, OBJNAME=P"},
      {dboTrigger, "TR", "", {"update rdb$triggers", set, "where Rdb$trigger_name = :OBJNAME"}, "DESCRIPTION=Só, OBJNAME=TR"},
      {dboFunction, "F", "", {"update rdb$functions", set, "where Rdb$function_name = :OBJNAME"}, "DESCRIPTION=Só, OBJNAME=F"},
      {dboException, "E", "", {"update rdb$exceptions", set, "where Rdb$exception_name = :OBJNAME"}, "DESCRIPTION=Só, OBJNAME=E"},
      {dboIndex, "I", "", {"update rdb$indices", set, "where Rdb$index_name = :OBJNAME"}, "DESCRIPTION=Só, OBJNAME=I"},
      {dboDomain, "D", "", {"update rdb$fields", set, "where Rdb$field_name = :OBJNAME"}, "DESCRIPTION=Só, OBJNAME=D"},
      {dboGenerator, "G", "", {"update Rdb$Generators", set, "where Rdb$Generator_name = :OBJNAME"}, "DESCRIPTION=Só, OBJNAME=G"},
      {dboField, "C", "T",
       {"update rdb$relation_fields", set, "where Rdb$relation_name = :TBLNAME", "and Rdb$field_name = :FLDNAME"},
       "DESCRIPTION=Só, TBLNAME=T, FLDNAME=C"},
      {dboParam, "A", "P",
       {"update rdb$procedure_parameters", set, "where Rdb$procedure_name = :OBJNAME", "and Rdb$parameter_name = :FLDNAME"},
       "DESCRIPTION=Só, OBJNAME=P, FLDNAME=A"},
      {dboDatabase, "", "", {"update rdb$database", "set rdb$description = :DESCRIPTION"}, "DESCRIPTION=Só"},
      {dboRole, "R", "", {"update rdb$Roles", set, "where Rdb$Role_name = :OBJNAME"}, "DESCRIPTION=Só, OBJNAME=R"},
  };
  updater::testing::CannedServer server;
  // Makes the server append the parameters to each recorded statement in square brackets, which is
  // the form the expected texts are given below.
  server.recordParams = true;
  TDBCConnectionRegistry registry;
  ASSERT_TRUE(updater::testing::RegisterCannedBinding(registry, "IBX", cnIBX, server));
  TDBCConnection connection(registry);
  connection.SetDatabaseType(dbInterBase);
  connection.SetConnectionType(cnIBX);
  // Anything below 12 selects the system tables. It is set by hand because no real server is there
  // to report it.
  connection.IBServerOptions().DatabaseOptions().ODSMajorVersion = 11;
  connection.SetConnected(true);
  TIBSQLExec exec("LocalExec");
  std::vector<std::string> errors;
  exec.OnErrorMessage = [&errors](const void*, const std::string& text) { errors.push_back(text); };
  exec.SetDBCConnection(&connection);
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    // The COMMENT ON X text is a decoy: what is sent must be built from the object kind, the names
    // and the Description.
    exec.AddStatement("COMMENT ON X IS 'Só'", stDescription, row.objName, row.kind, odbDescription)->Description = "Só";
    exec.GetStatement(exec.GetStatementCount() - 1)->FieldName = row.fieldName;
    std::string text;
    // The lines are joined without a separator because that is how the recorded statement reads,
    // for example update rdb$relations directly followed by set.
    for (const auto& line : row.lines) text += line;
    expected.push_back(text + " [" + row.params + "]");
  }
  // In the comment mode the statement's own text is what is sent.
  exec.AddStatement("COMMENT ON TABLE T IS 'Só'", stDescription, "T", dboTable, odbDescription)->Description = "Só";
  expected.push_back("COMMENT ON TABLE T IS 'Só'");
  EXPECT_TRUE(exec.Execute());
  EXPECT_EQ(errors, std::vector<std::string>{});
  // Thirteen object kinds and the extra description make 14 statements.
  ASSERT_EQ(server.ran.size(), expected.size());
  // The last statement ran with the executor's mode switched; run it again so.
  server.ran.pop_back();
  expected.pop_back();
  EXPECT_EQ(server.ran, expected);
  // Each description committed on its own.
  EXPECT_EQ(std::count(server.transactions.begin(), server.transactions.end(), "commit"),
            static_cast<long>(rows.size()) + 1);
  server.ran.clear();
  // Takes the thirteen finished rows out of the second run, so that the single remaining statement
  // is all the server records.
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) exec.GetStatement(i)->Skip = true;
  exec.IBServerOptions().IBCompareOptions().SetUpdateDescriptionMode(udComment);
  EXPECT_TRUE(exec.Execute());
  EXPECT_EQ(server.ran, std::vector<std::string>{"COMMENT ON TABLE T IS 'Só'"});
  exec.SetDBCConnection(nullptr);
}

TEST_F(ScriptExecutor, LoadedScriptRunsWholeAndWritesBackTheSameStatements) {
  const std::string script =
      "/* a loaded script: comments, quoted terminators, SET TERM */\r\n"
      "SET NAMES WIN1252;\r\n"
      "CREATE TABLE C (ID INTEGER NOT NULL, NOME VARCHAR(20) DEFAULT 'a;b');\r\n"
      "CREATE GENERATOR G_C;\r\n"
      "SET TERM ^ ;\r\n"
      "CREATE PROCEDURE DOBRO (A INTEGER) RETURNS (B INTEGER) AS\r\n"
      "BEGIN\r\n  B = A * 2; -- ; inside a body\r\n  SUSPEND;\r\nEND^\r\n"
      "CREATE TRIGGER C_BI FOR C BEFORE INSERT AS\r\n"
      "BEGIN\r\n  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(G_C, 1);\r\nEND^\r\n"
      "EXECUTE BLOCK AS BEGIN INSERT INTO C (NOME) VALUES ('bloco;'); END^\r\n"
      "SET TERM ; ^\r\n"
      "INSERT INTO C (NOME) VALUES ('um; dois');\r\n"
      "COMMENT ON TABLE C IS 'clientes';\r\n"
      "COMMIT WORK;\r\n";
  exec_->LoadScriptFromText(script);
  // The script puts semicolons into quoted values, a line comment and routine bodies. A parser
  // that split at one of them would report errors or end up with more than eight statements.
  EXPECT_FALSE(exec_->Messages().HasErrors());
  EXPECT_EQ(exec_->IBServerOptions().DBCharSet(), "WIN1252");
  ASSERT_EQ(exec_->GetStatementCount(), 8);
  EXPECT_EQ(exec_->GetStatement(3)->StatType, stProcedure);
  EXPECT_EQ(exec_->GetStatement(3)->ObjName, "DOBRO");
  EXPECT_EQ(exec_->GetStatement(4)->StatType, stTrigger);
  // The script's SET NAMES changed the executor's character set. This puts back the one the
  // fixture's connection was set up with before the run.
  exec_->IBServerOptions().SetDBCharSet("NONE");

  EXPECT_TRUE(exec_->Execute()) << (errors_.empty() ? "" : errors_[0]);
  // One row comes from the EXECUTE BLOCK and one from the INSERT, with their semicolons intact.
  // Neither gives an ID, so both depend on the trigger having been created first to fill it from
  // the generator.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM C WHERE NOME IN ('bloco;', 'um; dois') AND ID IS NOT NULL"), 2);
  // The procedure doubles its argument, so 21 gives 42 if the body arrived whole.
  EXPECT_EQ(Count("SELECT B FROM DOBRO(21)"), 42);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'C' AND "
                  "RDB$DESCRIPTION IS NOT NULL"),
            1);

  // The written script reads back into the same statements.
  std::vector<std::string> lines;
  exec_->GetScriptText(lines, false);
  TIBSQLExec again("Again");
  // The lambda is called on the spot and joins the written lines into one text with the line
  // breaks the parser was given at first.
  again.LoadScriptFromText([&lines] {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
  }());
  EXPECT_FALSE(again.Messages().HasErrors());
  ASSERT_EQ(again.GetStatementCount(), exec_->GetStatementCount());
  for (int i = 0; i < again.GetStatementCount(); ++i) {
    SCOPED_TRACE(i);
    // Text and type must both survive the round trip. A difference in the text alone would point
    // to the writer's terminators or line breaks, a different type to the way the parser
    // classifies.
    EXPECT_EQ(again.GetStatement(i)->Text(), exec_->GetStatement(i)->Text());
    EXPECT_EQ(again.GetStatement(i)->StatType, exec_->GetStatement(i)->StatType);
  }
}

TEST_F(ScriptExecutor, ConstraintsInsideCreateTableRunOneByOneAndBuildWhatIsqlBuilds) {
  const std::string tables =
      "CREATE TABLE PAI (ID INTEGER PRIMARY KEY, COD VARCHAR(10) NOT NULL CONSTRAINT UQ_PAI_COD UNIQUE,\r\n"
      "  QTD INTEGER DEFAULT 0 CHECK (QTD >= 0));\r\n"
      "CREATE TABLE FILHO (ID INTEGER NOT NULL, PAI_ID INTEGER REFERENCES PAI (ID) ON DELETE CASCADE,\r\n"
      "  VALOR NUMERIC(15,2), CONSTRAINT PK_FILHO PRIMARY KEY (ID),\r\n"
      "  CONSTRAINT FK_FILHO_PAI FOREIGN KEY (PAI_ID) REFERENCES PAI (ID),\r\n"
      "  FOREIGN KEY (PAI_ID) REFERENCES PAI (ID) ON DELETE CASCADE, CHECK (VALOR > 0));\r\n";
  exec_->LoadScriptFromText(tables);
  EXPECT_FALSE(exec_->Messages().HasErrors());
  std::vector<std::string> kinds;
  for (int i = 0; i < exec_->GetStatementCount(); ++i) {
    const TStatement* st = exec_->GetStatement(i);
    // A constraint without a name gives an empty first half, so the kind is what identifies it in
    // the expected list.
    kinds.push_back(st->ObjName + ":" + std::to_string(st->ObjKind));
  }
  // Each table is followed by its own constraints in the order they are written, whether they
  // stand behind a column or on their own: three for PAI and five for FILHO, ten statements in
  // total.
  EXPECT_EQ(kinds, (std::vector<std::string>{
                       "PAI:" + std::to_string(dboTable), ":" + std::to_string(dboPKey),
                       "UQ_PAI_COD:" + std::to_string(dboUnique), ":" + std::to_string(dboCheck),
                       "FILHO:" + std::to_string(dboTable), ":" + std::to_string(dboFKey),
                       "PK_FILHO:" + std::to_string(dboPKey), "FK_FILHO_PAI:" + std::to_string(dboFKey),
                       ":" + std::to_string(dboFKey), ":" + std::to_string(dboCheck)}));
  // The same foreign key twice is noted; like isql, the script still makes both.
  ASSERT_FALSE(exec_->Messages().Items().empty());
  // The repeated foreign key is a note and not an error: HasErrors was false above although the
  // list of messages is not empty.
  EXPECT_EQ(exec_->Messages().Items()[0].Text, "Duplicate Foreign Key:");

  ASSERT_TRUE(exec_->Execute()) << (errors_.empty() ? "" : errors_[0]);
  // The reference behind the column, the named key and the repeated one are all created.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = 'FILHO' AND "
                  "RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"),
            3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'UQ_PAI_COD'"), 1);
  const fs::path direct = folder_ / "direct.fdb";
  // The fixture's tables go in first because file_ already has them. From there isql runs the
  // script as written, which makes its database the standard to compare with.
  updater::testing::CreateDatabaseWithIsql(direct, 1, std::string(kFixtureTables) + "\n" + tables);
  EXPECT_EQ(SortedLines(updater::testing::ExtractDdl(file_)), SortedLines(updater::testing::ExtractDdl(direct)));
}

TEST_F(ScriptExecutor, ParseErrorsReachTheMessagesAndKeepTheOtherStatements) {
  exec_->ScriptFileName = "falho.sql";
  exec_->LoadScriptFromText("CREATE TABLE X1 (A INTEGER);\r\nBOGUS STATEMENT;\r\nCREATE TABLE X2 (A INTEGER);\r\n");
  ASSERT_EQ(exec_->GetStatementCount(), 2);
  EXPECT_EQ(exec_->GetStatement(1)->ObjName, "X2");
  ASSERT_TRUE(exec_->Messages().HasErrors());
  EXPECT_EQ(exec_->Messages().Items()[0].ObjName, "falho.sql");
  // Message lines count from 1, unlike the StartLine of a statement, which counts from 0.
  EXPECT_EQ(exec_->Messages().Items()[0].Line, 2);
  ASSERT_EQ(errors_.size(), 1u);
  // The error event gets the same problem as the message list, with the file name and the line
  // written into its text.
  EXPECT_NE(errors_[0].find("Script: falho.sql Line:2"), std::string::npos);
}

}  // namespace
}  // namespace updater::engine
