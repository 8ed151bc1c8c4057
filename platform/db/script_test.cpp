/*
 * Checks script handling at three levels: splitting text in memory, running scripts on a scratch
 * database, and building databases from script files. The run tests count rows afterwards to show
 * which data was committed and which was undone. The schema test asks the engine's system tables
 * about keys and indexes, so it fails when the shared scripts drift from what is listed here. The
 * last test needs no database and feeds engine codes straight to the error classifier.
 */
#include "platform/db/script.h"

#include <gtest/gtest.h>

#include <fstream>

namespace platform::db {
namespace {

// The input puts a ';' in a block comment, in both kinds of quotes and in a line comment; none of
// these may cut a statement.
TEST(ScriptTest, SplitsOnSemicolonsOutsideTextAndComments) {
  auto statements = SplitSqlScript(
      "SET SQL DIALECT 1;\n"
      "/* header; with a semicolon */\n"
      "INSERT INTO T VALUES ('a;b', \"c;d\"); -- trailing; comment\n"
      "\n;;\n"
      "COMMIT;");
  // The trailing line comment falls after the INSERT's ';', so it forms a comment-only piece and
  // is dropped, as are the empty ones from ";;". Three statements remain.
  ASSERT_EQ(statements.size(), 3u);
  EXPECT_EQ(statements[0], "SET SQL DIALECT 1");
  // A comment ahead of a statement stays part of it.
  EXPECT_EQ(statements[1], "/* header; with a semicolon */\nINSERT INTO T VALUES ('a;b', \"c;d\")");
  EXPECT_EQ(statements[2], "COMMIT");
}

}  // namespace
}  // namespace platform::db

#include <ibase.h>

#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"

namespace platform::db {
namespace {

TEST(ScriptRunTest, DefinitionsCommitOnTheirOwnAndDataAtCommit) {
  testing::TestDatabase db(testing::TestDatabase::Content::kEmpty);
  Connection c = db.Connect();
  // The second INSERT has no COMMIT after it, so the count of 2 also proves the commit at the end
  // of the script. Its text holds a ';' that must not split it.
  RunScript(c,
            "SET SQL DIALECT 1;\n"
            "CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10));\n"
            "INSERT INTO A VALUES (1, 'um');\n"
            "COMMIT;\n"
            "INSERT INTO A VALUES (2, 'dois; tres');\n");
  EXPECT_EQ(testing::Conta(c, "SELECT COUNT(*) FROM A"), 2);

  // A failing statement stops the run; data since the last COMMIT is undone.
  try {
    // Row 3 is committed. Row 4 is still pending when the duplicate key 1 fails, so it is undone
    // with it: rows 1, 2 and 3 remain.
    RunScript(c, "INSERT INTO A VALUES (3, 'x');\nCOMMIT;\nINSERT INTO A VALUES (4, 'y');\nINSERT INTO A VALUES (1, 'z');\n");
    ADD_FAILURE() << "duplicate key accepted";
  } catch (const DbError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::kConstraintViolation);
    // The error carries the one statement that failed, not the whole script.
    EXPECT_EQ(e.Sql(), "INSERT INTO A VALUES (1, 'z')");
  }
  EXPECT_EQ(testing::Conta(c, "SELECT COUNT(*) FROM A"), 3);
}

// The first statement is valid and the second is not, so the failure comes when the new file
// already exists and holds a table.
TEST(ScriptRunTest, FailedCreationLeavesNoFileBehind) {
  std::filesystem::path folder = testing::MakeTempFolder("varejon-script-");
  std::filesystem::path bad = folder / "ruim.sql";
  { std::ofstream(bad) << "CREATE TABLE OK_ (ID INTEGER);\nCREATE TABLE (;\n"; }
  ConnectionParams params;
  params.database = (folder / "novo.fdb").string();
  EXPECT_THROW(CreateDatabaseFromScripts(params, {bad}, {.forcedWrites = false}), DbError);
  EXPECT_FALSE(std::filesystem::exists(folder / "novo.fdb"));
  std::filesystem::remove_all(folder);
}

// Builds a database from the shared schema and demo data and pins the facts listed here; a
// deliberate change to those scripts has to change these numbers too.
TEST(ScriptRunTest, SharedSchemaAndDemoDataBuildWithQueueIndexesAndKeys) {
  testing::TestDatabase db(testing::TestDatabase::Content::kSchemaAndDemoData);
  Connection c = db.Connect();
  EXPECT_EQ(c.DatabaseDialect(), 1);
  for (const char* table : {"NOTAS_FISCAIS", "NOTAS_FISCAIS_ITENS", "INUTILIZACAO_NFE", "CONF_NFE", "GENERICA",
                            "PEDIDO_FAT", "TAB_PRECO_CABECALHO", "KARDEX", "PRODUTO_CARAC", "CONF_SAIBWEB"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(testing::Conta(c, std::string("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE = "
                                            "'PRIMARY KEY' AND RDB$RELATION_NAME = '") +
                                    table + "'"),
              1);
  }
  // Only the references to registered printers carry foreign keys (the
  // printers register refuses to delete a printer that is referred to).
  EXPECT_EQ(
      testing::Conta(c,
                     "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS R JOIN RDB$REF_CONSTRAINTS F ON "
                     "F.RDB$CONSTRAINT_NAME = R.RDB$CONSTRAINT_NAME JOIN RDB$RELATION_CONSTRAINTS P ON "
                     "P.RDB$CONSTRAINT_NAME = F.RDB$CONST_NAME_UQ WHERE R.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' AND "
                     "P.RDB$RELATION_NAME <> 'CONF_IMPRESSORAS'"),
      0);
  // This total keeps the zero above from passing merely because the schema had no foreign keys at
  // all.
  EXPECT_EQ(
      testing::Conta(c, "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"), 5);
  // The system table holds one row per indexed column, so 3 means an index over three columns.
  EXPECT_EQ(testing::Conta(c,
                           "SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS S JOIN RDB$INDICES I ON I.RDB$INDEX_NAME = "
                           "S.RDB$INDEX_NAME WHERE I.RDB$INDEX_NAME = 'IX_NOTAS_FISCAIS_FILA'"),
            3);
  // Notes in several situations, for both companies.
  EXPECT_EQ(testing::Conta(c, "SELECT COUNT(DISTINCT NTFI_SITUACAO_NFE) FROM NOTAS_FISCAIS"), 4);
  EXPECT_EQ(testing::Conta(c, "SELECT COUNT(DISTINCT NTFI_EMPR_ID) FROM NOTAS_FISCAIS"), 2);
  EXPECT_EQ(testing::Conta(c, "SELECT COUNT(*) FROM EMPRESA"), 2);
}

// Pins how lists of engine codes are sorted into kinds. A plain I/O error is not taken for a lost
// connection, and an empty list has to give kOther.
TEST(ErrorKindTest, EngineCodesFallIntoTheKindsCallersActOn) {
  struct Case {
    std::vector<intptr_t> codes;
    ErrorKind kind;
  };
  const Case cases[] = {
      {{isc_deadlock, isc_update_conflict}, ErrorKind::kUpdateConflict},
      {{isc_lock_conflict}, ErrorKind::kUpdateConflict},
      {{isc_unique_key_violation}, ErrorKind::kConstraintViolation},
      {{isc_foreign_key}, ErrorKind::kConstraintViolation},
      {{isc_not_valid}, ErrorKind::kConstraintViolation},
      {{isc_network_error, isc_net_read_err}, ErrorKind::kConnectionLost},
      {{isc_att_shutdown}, ErrorKind::kConnectionLost},
      {{isc_io_error}, ErrorKind::kOther},
      {{}, ErrorKind::kOther},
  };
  for (const Case& c : cases) {
    // The empty list has no first code to show, so its trace says 0.
    SCOPED_TRACE(c.codes.empty() ? 0 : c.codes[0]);
    EXPECT_EQ(ClassifyCodes(c.codes), c.kind);
  }
}

}  // namespace
}  // namespace platform::db
