/*
 * Checks prepared statements against a real database: values go in through named parameters, come
 * back through typed reads, and are compared with what was bound. The tests share one table,
 * emptied before each test, so a test can reuse the same IDs and count rows from zero. A typical
 * test opens a transaction, prepares, binds, executes and fetches before it reads a column.
 * Further tests cover error kinds, transaction isolation, and statements that are kept and rebound
 * to later transactions.
 */
#include "platform/db/statement.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/db/error.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"

namespace platform::db {
namespace {

using testing::TestDatabase;

// The database is created once per suite because it is shared through a static member, while the
// connection belongs to the single test and is replaced in SetUp. A suite derived from this
// fixture runs the same static setup again and gets its own fresh database.
class StatementTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = std::make_unique<TestDatabase>(TestDatabase::Content::kEmpty);
    Connection c = db_->Connect();
    // The numeric columns differ on purpose: in dialect 1, NUMERIC(15,2) and NUMERIC(18,0) are
    // wider than 9 digits and are held as doubles, while NUMERIC(9,4) stays an exact scaled
    // number.
    ExecuteAutoCommit(c,
                      "CREATE TABLE TIPOS (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), SIGLA CHAR(4),"
                      " GRANDE NUMERIC(18,0), VALOR NUMERIC(15,2), TAXA NUMERIC(9,4), REAL_ DOUBLE PRECISION,"
                      " QUANDO DATE, MEMO BLOB SUB_TYPE 1, DADOS BLOB SUB_TYPE 0)");
  }
  static void TearDownTestSuite() { db_.reset(); }

  void SetUp() override {
    conn_ = db_->Connect();
    // Runs before the test body, so rows committed by an earlier test cannot clash on the primary
    // key or change a count.
    ExecuteAutoCommit(conn_, "DELETE FROM TIPOS");
  }

  int64_t CountRows() { return platform::db::testing::Conta(conn_, "SELECT COUNT(*) FROM TIPOS"); }

  static std::unique_ptr<TestDatabase> db_;
  Connection conn_;
};

std::unique_ptr<TestDatabase> StatementTest::db_;

TEST_F(StatementTest, WritesAndReadsEveryTypeThroughParameters) {
  const std::string memo = "linha 1\r\nlinha 2 com acentuação: ção";
  // The length is given explicitly because the first byte is zero: built from the bare literal,
  // the string would end there and be empty.
  const std::string dados("\x00\x01\xFF\x78\xDA", 5);
  const platform::TDateTime quando = platform::EncodeDateTime(2024, 3, 5, 14, 7, 9, 7);
  {
    Transaction t(conn_);
    Statement s(t,
                "INSERT INTO TIPOS (ID, NOME, SIGLA, GRANDE, VALOR, TAXA, REAL_, QUANDO, MEMO, DADOS) "
                "VALUES (:ID, :NOME, :SIGLA, :GRANDE, :VALOR, :TAXA, :REAL, :QUANDO, :MEMO, :DADOS)");
    // Bound in lower case although the SQL says :ID, so this also checks that parameter names
    // match without regard to case.
    s.Set("id", 1);
    s.Set("NOME", "Ação D'Oeste");
    s.Set("SIGLA", "AB");
    // Too large for 32 bits but well below 2^53, so it survives exactly even in a column held as a
    // double.
    s.Set("GRANDE", int64_t{4000000000123});
    s.Set("VALOR", Decimal(123456, 2));
    s.Set("TAXA", Decimal(175, 2));
    s.Set("REAL", 0.125);
    s.Set("QUANDO", Timestamp{quando});
    s.Set("MEMO", memo);
    s.Set("DADOS", Binary{dados});
    s.Execute();
    EXPECT_EQ(s.RowsAffected(), 1);
    // Bound values outlive Execute, so the second row needs a new ID and an explicit NULL for the
    // other nine parameters; one left out would repeat the first row's value.
    s.Set("ID", 2);
    for (const char* name : {"NOME", "SIGLA", "GRANDE", "VALOR", "TAXA", "REAL", "QUANDO", "MEMO", "DADOS"}) {
      s.Set(name, std::nullopt);
    }
    s.Execute();
    t.Commit();
  }
  Transaction t(conn_, {.readOnly = true});
  Statement s(t, "SELECT * FROM TIPOS ORDER BY ID");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetInt("ID"), 1);
  EXPECT_EQ(s.GetText("NOME"), "Ação D'Oeste");
  // CHAR(4) is blank-padded by the engine and the read keeps the padding, so "AB" returns with two
  // spaces.
  EXPECT_EQ(s.GetText("SIGLA"), "AB  ");
  EXPECT_EQ(s.GetInt64("GRANDE"), 4000000000123);
  EXPECT_EQ(s.GetDecimal("VALOR")->ToString(), "1234.56");
  // Bound as 1.75 with two places, read back with the four places the column declares.
  EXPECT_EQ(s.GetDecimal("TAXA")->ToString(), "1.7500");
  EXPECT_EQ(s.GetDouble("REAL_"), 0.125);
  EXPECT_NEAR(*s.GetDateTime("QUANDO"), quando, 1e-9);
  EXPECT_EQ(platform::DecodeDateTime(*s.GetDateTime("QUANDO")).millisecond, 7);
  EXPECT_EQ(s.GetText("MEMO"), memo);
  EXPECT_EQ(s.GetBinary("DADOS"), dados);
  ASSERT_TRUE(s.Fetch());
  // Starts at 1 because column 0 is ID, which is NOT NULL and holds 2 in this row.
  for (int i = 1; i < s.ColumnCount(); ++i) {
    SCOPED_TRACE(s.ColumnName(i));
    EXPECT_TRUE(s.IsNull(i));
    EXPECT_FALSE(s.GetText(i).has_value());
  }
  EXPECT_FALSE(s.Fetch());
}

// A blob comes back whole whatever its length against the read segment:
// empty, one byte, either side of a segment and several segments.
TEST_F(StatementTest, BlobsOfEveryLengthReadBackWhole) {
  const size_t tamanhos[] = {0, 1, 32767, 32768, 32769, 100001};
  {
    Transaction t(conn_);
    Statement s(t, "INSERT INTO TIPOS (ID, DADOS, MEMO) VALUES (:ID, :DADOS, :MEMO)");
    int id = 0;
    for (const size_t tamanho : tamanhos) {
      // Empties the bindings between rounds, so all three parameters must be set again before
      // Execute accepts the statement.
      s.ClearParams();
      s.Set("ID", ++id);
      // The id was already incremented, so row 1 is filled with 'b' and row 6 with 'g'; the read
      // below rebuilds the same letter from the ID column.
      s.Set("DADOS", Binary{std::string(tamanho, static_cast<char>('a' + id))});
      s.Set("MEMO", std::string(tamanho, 'm'));
      s.Execute();
    }
    t.Commit();
  }
  Transaction t(conn_, {.readOnly = true});
  Statement s(t, "SELECT ID, DADOS, MEMO FROM TIPOS ORDER BY ID");
  s.Execute();
  for (const size_t tamanho : tamanhos) {
    SCOPED_TRACE(tamanho);
    ASSERT_TRUE(s.Fetch());
    const int id = *s.GetInt(0);
    // An empty blob must read as an empty string and not as NULL. The fallback has four
    // characters, a length not in the list, so a NULL can never pass for the expected content.
    EXPECT_EQ(s.GetBinary(1).value_or("nulo"), std::string(tamanho, static_cast<char>('a' + id)));
    EXPECT_EQ(s.GetText(2).value_or("nulo"), std::string(tamanho, 'm'));
  }
  EXPECT_FALSE(s.Fetch());
}

TEST_F(StatementTest, StoresTextAsSingleByteWin1252) {
  ExecuteAutoCommit(conn_, "INSERT INTO TIPOS (ID, NOME) VALUES (1, :NOME)", {{"NOME", "Ação D'Oeste"}});
  Transaction t(conn_);
  // Casting to OCTETS returns the stored bytes without character conversion: ç must be the single
  // byte E7 and ã the single byte E3, where UTF-8 would use two bytes for each.
  Statement s(t, "SELECT CAST(NOME AS VARCHAR(40) CHARACTER SET OCTETS), NOME FROM TIPOS WHERE ID = 1");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetBinary(0), std::string("A\xE7\xE3o D'Oeste"));
  EXPECT_EQ(s.GetText(1), "Ação D'Oeste");
}

TEST_F(StatementTest, RoundsDialectOneWideNumericToItsDeclaredScale) {
  // NUMERIC(15,2) is DOUBLE PRECISION in dialect 1: the stored double is not
  // the decimal, the read must be.
  ExecuteAutoCommit(conn_, "INSERT INTO TIPOS (ID, VALOR) VALUES (1, :V)", {{"V", 0.285}});
  ExecuteAutoCommit(conn_, "INSERT INTO TIPOS (ID, VALOR) VALUES (2, :V)", {{"V", 0.1 + 0.2}});
  Transaction t(conn_);
  Statement s(t, "SELECT VALOR FROM TIPOS ORDER BY ID");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.ColumnScale(0), 2);
  // The double nearest to 0.285 lies slightly below it, about 0.28499999999999998. Rounding that
  // exact binary value would give 0.28; the read must round the decimal it stands for and give
  // 0.29.
  EXPECT_EQ(s.GetDecimal(0)->ToString(), "0.29");
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetDecimal(0)->ToString(), "0.30");
}

TEST_F(StatementTest, RepeatedNameBindsEveryOccurrence) {
  ExecuteAutoCommit(conn_, "INSERT INTO TIPOS (ID, GRANDE, TAXA) VALUES (:N, :N, :N)", {{"N", 7}});
  Transaction t(conn_);
  // The two occurrences differ in case, yet one Set must fill both; if either stayed unbound,
  // Execute would throw.
  Statement s(t, "SELECT GRANDE, TAXA FROM TIPOS WHERE ID = :N AND GRANDE = :n");
  s.Set("N", 7);
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetInt(0), 7);
  EXPECT_EQ(s.GetDecimal(1)->ToString(), "7.0000");
}

TEST_F(StatementTest, UnknownOrUnboundNameFailsBeforeExecution) {
  Transaction t(conn_);
  Statement s(t, "INSERT INTO TIPOS (ID, NOME) VALUES (:ID, :NOME)");
  try {
    s.Set("NOPE", 1);
    ADD_FAILURE() << "unknown name accepted";
  } catch (const DbError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::kUsage);
  }
  // Leaves NOME as the one unbound parameter, so the error text can be checked for its name.
  s.Set("ID", 1);
  try {
    s.Execute();
    ADD_FAILURE() << "unbound name accepted";
  } catch (const DbError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::kUsage);
    EXPECT_NE(std::string(e.what()).find("NOME"), std::string::npos);
  }
  // Commits on purpose: had the failed Execute written a row, it would now be permanent and the
  // count would show it.
  t.Commit();
  EXPECT_EQ(CountRows(), 0);
}

TEST_F(StatementTest, DestructorRollsBackWhenOwnerDoesNotCommit) {
  {
    Transaction t(conn_);
    t.Execute("INSERT INTO TIPOS (ID) VALUES (1)");
  }
  EXPECT_EQ(CountRows(), 0);
  // Reuses ID 1, which would violate the primary key if the uncommitted insert above had survived.
  ExecuteAutoCommit(conn_, "INSERT INTO TIPOS (ID) VALUES (1)");
  // A second connection sees committed rows only, so its count of 1 shows the automatic commit
  // really took place.
  Connection other = db_->Connect();
  Transaction t(other);
  Statement s(t, "SELECT COUNT(*) FROM TIPOS");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetInt(0), 1);
}

TEST_F(StatementTest, ErrorsCarryKindMessageAndSqlButNoParameterValues) {
  ExecuteAutoCommit(conn_, "INSERT INTO TIPOS (ID) VALUES (1)");
  try {
    ExecuteAutoCommit(conn_, "INSERT INTO TIPOS (ID, NOME) VALUES (:ID, :SEGREDO)",
                      {{"ID", 1}, {"SEGREDO", "senha-super-secreta"}});
    ADD_FAILURE() << "duplicate key accepted";
  } catch (const DbError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::kConstraintViolation);
    EXPECT_NE(e.Message().find("PRIMARY"), std::string::npos) << e.Message();
    EXPECT_EQ(e.Sql(), "INSERT INTO TIPOS (ID, NOME) VALUES (:ID, :SEGREDO)");
    EXPECT_EQ(std::string(e.what()).find("senha-super-secreta"), std::string::npos);
    EXPECT_FALSE(e.Codes().empty());
    EXPECT_NE(e.SqlCode(), 0);
  }
  try {
    Transaction t(conn_);
    // The constructor prepares the SQL, so the syntax error surfaces here without any Execute.
    Statement s(t, "SELEC * FROM TIPOS");
    ADD_FAILURE() << "bad SQL prepared";
  } catch (const DbError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::kOther);
    EXPECT_EQ(e.Sql(), "SELEC * FROM TIPOS");
  }
}

TEST_F(StatementTest, ConcurrentUpdateOfOneRowIsAnUpdateConflict) {
  ExecuteAutoCommit(conn_, "INSERT INTO TIPOS (ID, NOME) VALUES (1, 'a')");
  Connection other = db_->Connect();
  Transaction first(conn_);
  first.Execute("UPDATE TIPOS SET NOME = 'b' WHERE ID = 1");
  // Without waiting, the conflict is reported at once. A waiting transaction would block this
  // thread, the same one that would have to end the first transaction.
  Transaction second(other, {.wait = false});
  try {
    second.Execute("UPDATE TIPOS SET NOME = 'c' WHERE ID = 1");
    ADD_FAILURE() << "conflict not reported";
  } catch (const DbError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::kUpdateConflict);
  }
}

TEST_F(StatementTest, DialectOneReadsDoubleQuotesAsTextAndReportsItsDialect) {
  EXPECT_EQ(conn_.DatabaseDialect(), 1);
  Transaction t(conn_);
  // Dialect 1 takes double quotes as a text literal; in dialect 3 the same token would be a column
  // name.
  Statement s(t, "SELECT \"VAREJON\", CURRENT_TIMESTAMP FROM RDB$DATABASE");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetText(0), "VAREJON");
  EXPECT_TRUE(s.GetDateTime(1).has_value());
}

TEST_F(StatementTest, ReturningRowComesBackThroughFetch) {
  Transaction t(conn_);
  Statement s(t, "INSERT INTO TIPOS (ID, NOME) VALUES (:ID, 'x') RETURNING ID, NOME");
  s.Set("ID", 9);
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetInt("ID"), 9);
  EXPECT_EQ(s.GetText("NOME"), "x");
  // RETURNING yields a single row, so the second Fetch must report the end.
  EXPECT_FALSE(s.Fetch());
}

TEST_F(StatementTest, LargeBlobsCrossSegmentBoundaries) {
  std::string dados;
  // 7 and 256 share no factor, so any 256 consecutive bytes hold each byte value once, zero
  // included.
  for (int i = 0; i < 100000; ++i) dados.push_back(static_cast<char>(i * 7 % 256));
  std::string memo(70000, 'x');
  // The accented ending makes the lengths differ: 70005 bytes in UTF-8 but 70003 in the database's
  // single-byte text.
  memo += "ção";
  ExecuteAutoCommit(conn_, "INSERT INTO TIPOS (ID, MEMO, DADOS) VALUES (1, :M, :D)",
                    {{"M", memo}, {"D", Binary{dados}}});
  Transaction t(conn_);
  Statement s(t, "SELECT MEMO, DADOS FROM TIPOS WHERE ID = 1");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetText(0), memo);
  EXPECT_EQ(s.GetBinary(1), dados);
}

TEST_F(StatementTest, SnapshotKeepsItsViewWhileReadCommittedSeesNewCommits) {
  Transaction snapshot(conn_, {.isolation = Isolation::kSnapshot});
  Transaction readCommitted(conn_);
  auto count = [](Transaction& t) {
    Statement s(t, "SELECT COUNT(*) FROM TIPOS");
    s.Execute();
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a lambda
    // that returns a count.
    EXPECT_TRUE(s.Fetch());
    return *s.GetInt(0);
  };
  EXPECT_EQ(count(snapshot), 0);
  ExecuteAutoCommit(conn_, "INSERT INTO TIPOS (ID) VALUES (1)");
  EXPECT_EQ(count(snapshot), 0);
  EXPECT_EQ(count(readCommitted), 1);
}

TEST_F(StatementTest, PreparedOnceExecutesManyTimes) {
  Transaction t(conn_);
  Statement insert(t, "INSERT INTO TIPOS (ID, NOME) VALUES (:ID, :NOME)");
  for (int id = 1; id <= 50; ++id) {
    insert.Set("ID", id);
    insert.Set("NOME", "n" + std::to_string(id));
    insert.Execute();
  }
  // Runs in the same transaction as the inserts, so it sees their rows before the commit.
  Statement select(t, "SELECT NOME FROM TIPOS WHERE ID = :ID");
  for (int id : {1, 25, 50}) {
    select.Set("ID", id);
    select.Execute();
    ASSERT_TRUE(select.Fetch());
    EXPECT_EQ(select.GetText(0), "n" + std::to_string(id));
  }
  t.Commit();
  EXPECT_EQ(CountRows(), 50);
}

// A statement prepared once runs in the transactions that follow it on the
// same attachment (a blob parameter and a cursor left open included); one of
// another attachment is refused and the statement stays usable where it was.
TEST_F(StatementTest, PreparedOnceRunsAgainInLaterTransactions) {
  // Optional because a Statement needs a transaction to be prepared in, and the first one exists
  // only inside the loop. Both statements outlive that transaction and must be rebound before
  // their next use.
  std::optional<Statement> grava;
  std::optional<Statement> le;
  for (int id = 1; id <= 3; ++id) {
    Transaction t(conn_);
    if (!grava) {
      grava.emplace(t, "INSERT INTO TIPOS (ID, NOME, DADOS) VALUES (:ID, :NOME, :DADOS)");
      le.emplace(t, "SELECT ID, DADOS FROM TIPOS ORDER BY ID");
    } else {
      ASSERT_TRUE(grava->Rebind(t));
      ASSERT_TRUE(le->Rebind(t));
    }
    grava->Set("ID", id);
    grava->Set("NOME", "nota " + std::to_string(id));
    grava->Set("DADOS", Binary{std::string(70000, static_cast<char>('a' + id))});
    grava->Execute();
    EXPECT_EQ(grava->RowsAffected(), 1);
    le->Execute();
    ASSERT_TRUE(le->Fetch());  // the cursor stays open past the commit
    EXPECT_EQ(le->GetInt(0), 1);
    t.Commit();
  }
  EXPECT_EQ(CountRows(), 3);
  Connection other = db_->Connect();
  Transaction outra(other);
  // A refusal returns false and leaves the statement as it was, which the successful Rebind and
  // full read below confirm.
  EXPECT_FALSE(le->Rebind(outra));
  Transaction t(conn_);
  ASSERT_TRUE(le->Rebind(t));
  le->Execute();
  int lidas = 0;
  while (le->Fetch()) {
    ++lidas;
    // The counter is raised before the comparison, so it equals the row's ID and selects the fill
    // letter written for it.
    EXPECT_EQ(le->GetBinary(1), std::string(70000, static_cast<char>('a' + lidas)));
  }
  EXPECT_EQ(lidas, 3);
  t.Commit();
  // The new transaction is on the right attachment but is committed at once, so Rebind throws for
  // an inactive transaction instead of returning false.
  t = Transaction(conn_);
  t.Commit();
  EXPECT_THROW(le->Rebind(t), DbError);
}

// A kept SELECT whose cursor is closed while its transaction runs gives no
// more rows and is rebound and run again in the next transaction.
class StatementCursorTest : public StatementTest {};

TEST_F(StatementCursorTest, ACursorClosedBeforeTheCommitIsReboundAndRunsAgain) {
  std::optional<Statement> le;
  for (int id = 1; id <= 3; ++id) {
    Transaction t(conn_);
    t.Execute("INSERT INTO TIPOS (ID, NOME) VALUES (:ID, :NOME)", {{"ID", id}, {"NOME", "n" + std::to_string(id)}});
    if (!le) {
      // The limit grows with the round: in rounds 2 and 3 rows are still unread after the first
      // Fetch, so the later false comes from closing the cursor and not from running out of rows.
      le.emplace(t, "SELECT NOME FROM TIPOS WHERE ID <= :ID ORDER BY ID");
    } else {
      ASSERT_TRUE(le->Rebind(t));
    }
    le->Set("ID", id);
    le->Execute();
    ASSERT_TRUE(le->Fetch());
    EXPECT_EQ(le->GetText(0), "n1");
    le->CloseCursor();
    EXPECT_FALSE(le->Fetch()) << "no rows after the close";
    le->CloseCursor();  // closing again is harmless
    t.Commit();
  }
  EXPECT_EQ(CountRows(), 3);
}

}  // namespace
}  // namespace platform::db
