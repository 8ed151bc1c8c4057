// Fields read on first use: opening leaves their contents in the database,
// a Get reads one cell by key, and a cell never read nor set is never written.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/data_set.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/test_database.h"

namespace platform::db {
namespace {

using testing::TestDatabase;

class DataSetOnDemandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = std::make_unique<TestDatabase>(TestDatabase::Content::kEmpty);
    Connection c = db_->Connect();
    Transaction t(c);
    t.ExecuteImmediate(
        "CREATE TABLE DOCUMENTOS (DOC_ID INTEGER NOT NULL PRIMARY KEY, DOC_NOME VARCHAR(20), "
        "DOC_XML BLOB SUB_TYPE 1, DOC_LOG BLOB SUB_TYPE 1)");
    t.Commit();
  }
  static void TearDownTestSuite() { db_.reset(); }

  void SetUp() override {
    conn_ = db_->Connect();
    ExecuteAutoCommit(conn_, "DELETE FROM DOCUMENTOS");
    ExecuteAutoCommit(conn_, "INSERT INTO DOCUMENTOS VALUES (1, 'um', '<xml>1</xml>', 'log 1')");
    ExecuteAutoCommit(conn_, "INSERT INTO DOCUMENTOS VALUES (2, 'dois', NULL, 'log 2')");
  }

  // Opens the set with both blobs read on demand.
  DataSet Open() {
    DataSet ds("DOCUMENTOS", {"DOC_ID"});
    ds.ReadOnDemand({"DOC_XML", "DOC_LOG"}, [this]() -> const Connection& { return conn_; });
    Transaction t(conn_);
    ds.Open(t, "SELECT DOC_ID, DOC_NOME, DOC_XML, DOC_LOG FROM DOCUMENTOS ORDER BY DOC_ID");
    t.Commit();
    return ds;
  }

  std::string Stored(int id, const char* field) {
    return testing::PrimeiroTexto(conn_, std::string("SELECT ") + field + " FROM DOCUMENTOS WHERE DOC_ID = :ID",
                                  {.semLinha = "<sem linha>", .nulo = "<null>"}, {{"ID", id}});
  }

  void Store(DataSet& ds) {
    Transaction t(conn_);
    ASSERT_TRUE(ds.ApplyUpdates(t).Ok());
    t.Commit();
  }

  static std::unique_ptr<TestDatabase> db_;
  Connection conn_;
};

std::unique_ptr<TestDatabase> DataSetOnDemandTest::db_;

TEST_F(DataSetOnDemandTest, ReadsACellOnFirstUseByKey) {
  DataSet ds = Open();
  // Changed after the open: a cell read on demand shows what is stored when
  // first used, and keeps that afterwards.
  ExecuteAutoCommit(conn_, "UPDATE DOCUMENTOS SET DOC_XML = '<xml>novo</xml>' WHERE DOC_ID = 1");
  EXPECT_EQ(ds.Get(0, "DOC_XML").AsText(), "<xml>novo</xml>");
  ExecuteAutoCommit(conn_, "UPDATE DOCUMENTOS SET DOC_XML = '<xml>outro</xml>' WHERE DOC_ID = 1");
  EXPECT_EQ(ds.GetAt(0, ds.FieldIndex("DOC_XML")).AsText(), "<xml>novo</xml>");
  EXPECT_TRUE(ds.Get(1, "DOC_XML").IsNull());
  EXPECT_EQ(ds.Get(1, "DOC_LOG").AsText(), "log 2");
  EXPECT_EQ(ds.Get(1, "DOC_NOME").AsText(), "dois");
  EXPECT_EQ(ds.Locate("DOC_LOG", {"log 1"}), std::optional<size_t>(0));
  EXPECT_EQ(ds.State(0), RowState::kUnchanged);
  EXPECT_FALSE(ds.HasChanges());
}

TEST_F(DataSetOnDemandTest, NeverWritesACellNeitherReadNorSet) {
  DataSet ds = Open();
  // Another workstation adds to the log after the open; this set edits only
  // the name, so the log it never read must survive.
  ExecuteAutoCommit(conn_, "UPDATE DOCUMENTOS SET DOC_LOG = 'log de outro' WHERE DOC_ID = 1");
  ds.Set(0, "DOC_NOME", "um editado");
  Store(ds);
  EXPECT_EQ(Stored(1, "DOC_NOME"), "um editado");
  EXPECT_EQ(Stored(1, "DOC_LOG"), "log de outro");
  EXPECT_EQ(Stored(1, "DOC_XML"), "<xml>1</xml>");
}

TEST_F(DataSetOnDemandTest, WritesACellSetWithoutReadingIt) {
  DataSet ds = Open();
  ds.Set(0, "DOC_XML", Value());  // a null set on an unread cell still counts
  ds.Set(1, "DOC_LOG", "log trocado");
  EXPECT_EQ(ds.State(0), RowState::kModified);
  EXPECT_TRUE(ds.Get(0, "DOC_XML").IsNull());
  Store(ds);
  EXPECT_EQ(Stored(1, "DOC_XML"), "<null>");
  EXPECT_EQ(Stored(1, "DOC_LOG"), "log 1");
  EXPECT_EQ(Stored(2, "DOC_LOG"), "log trocado");
  EXPECT_FALSE(ds.HasChanges());
}

TEST_F(DataSetOnDemandTest, ReadThenPrependedKeepsTheStoredValue) {
  DataSet ds = Open();
  const std::string anterior = ds.Get(0, "DOC_LOG").AsText();
  ds.Set(0, "DOC_LOG", "novo\r\n" + anterior);
  Store(ds);
  EXPECT_EQ(Stored(1, "DOC_LOG"), "novo\r\nlog 1");
}

TEST_F(DataSetOnDemandTest, CancelForgetsABlindSetAndReadsTheRowAgain) {
  DataSet ds = Open();
  ds.Set(0, "DOC_XML", "<xml>descartado</xml>");
  ds.CancelUpdates();
  ExecuteAutoCommit(conn_, "UPDATE DOCUMENTOS SET DOC_XML = '<xml>de outro</xml>' WHERE DOC_ID = 1");
  EXPECT_EQ(ds.Get(0, "DOC_XML").AsText(), "<xml>de outro</xml>");
  EXPECT_FALSE(ds.HasChanges());
}

TEST_F(DataSetOnDemandTest, ARowRemovedMeanwhileReadsAsNull) {
  DataSet ds = Open();
  ExecuteAutoCommit(conn_, "DELETE FROM DOCUMENTOS WHERE DOC_ID = 2");
  EXPECT_TRUE(ds.Get(1, "DOC_LOG").IsNull());
}

TEST_F(DataSetOnDemandTest, RefusesAFieldFromAnotherTable) {
  DataSet ds("DOCUMENTOS", {"DOC_ID"});
  ds.ReadOnDemand({"OUTRO"}, [this]() -> const Connection& { return conn_; });
  Transaction t(conn_);
  EXPECT_THROW(ds.Open(t, "SELECT DOC_ID, DOC_NOME || 'x' AS OUTRO FROM DOCUMENTOS"), DbError);
}

// A list that loads only some columns: the table's others are fields too,
// read all at once for a row on its first use, and written only once seen.
class DataSetRestoDaLinhaTest : public DataSetOnDemandTest {
 protected:
  DataSet OpenNarrow(const std::string& sql = "SELECT DOC_ID FROM DOCUMENTOS ORDER BY DOC_ID") {
    DataSet ds("DOCUMENTOS", {"DOC_ID"});
    ds.ReadOnDemand({"DOC_XML"}, [this]() -> const Connection& { return conn_; });
    ds.ReadRestOfRowOnDemand([this]() -> const Connection& { return conn_; });
    Transaction t(conn_);
    ds.Open(t, sql);
    t.Commit();
    return ds;
  }
  static std::vector<std::string> Names(const DataSet& ds) {
    std::vector<std::string> names;
    for (size_t f = 0; f < ds.FieldCount(); ++f) names.push_back(ds.FieldName(f));
    return names;
  }
};

TEST_F(DataSetRestoDaLinhaTest, EveryColumnOfTheTableIsAFieldOnceWhateverTheQueryBrings) {
  const struct {
    const char* sql;
    std::vector<std::string> fields;
  } cases[] = {
      {"SELECT DOC_ID FROM DOCUMENTOS", {"DOC_ID", "DOC_NOME", "DOC_XML", "DOC_LOG"}},
      // A column under another name is not brought twice; an expression is no column.
      {"SELECT DOC_ID, DOC_NOME AS NOME, UPPER(DOC_NOME) AS DOC_LOG2 FROM DOCUMENTOS",
       {"DOC_ID", "NOME", "DOC_LOG2", "DOC_XML", "DOC_LOG"}},
      {"SELECT * FROM DOCUMENTOS", {"DOC_ID", "DOC_NOME", "DOC_XML", "DOC_LOG"}},
  };
  for (const auto& c : cases) {
    DataSet ds = OpenNarrow(c.sql);
    EXPECT_EQ(Names(ds), c.fields) << c.sql;
    EXPECT_EQ(ds.FieldType(ds.FieldIndex("DOC_LOG")).kind, Value::Kind::kText) << c.sql;
    EXPECT_TRUE(ds.InUpdate(ds.FieldIndex("DOC_XML"))) << c.sql;
  }
}

TEST_F(DataSetRestoDaLinhaTest, ARowsOtherColumnsAreReadTogetherOnFirstUse) {
  DataSet ds = OpenNarrow();
  ExecuteAutoCommit(conn_, "UPDATE DOCUMENTOS SET DOC_NOME = 'um depois', DOC_LOG = 'log depois' WHERE DOC_ID = 1");
  EXPECT_EQ(ds.Get(0, "DOC_NOME").AsText(), "um depois");
  // Read with the name: a later change is not seen, the row keeps what it read.
  ExecuteAutoCommit(conn_, "UPDATE DOCUMENTOS SET DOC_LOG = 'log mais tarde', DOC_XML = '<xml>novo</xml>' "
                           "WHERE DOC_ID = 1");
  EXPECT_EQ(ds.Get(0, "DOC_LOG").AsText(), "log depois");
  // A document read on demand still waits for its own first use.
  EXPECT_EQ(ds.Get(0, "DOC_XML").AsText(), "<xml>novo</xml>");
  EXPECT_TRUE(ds.Get(1, "DOC_XML").IsNull());
  EXPECT_EQ(ds.GetAt(1, ds.FieldIndex("DOC_LOG")).AsText(), "log 2");
  EXPECT_EQ(ds.Locate("DOC_NOME", {"dois"}), std::optional<size_t>(1));
  EXPECT_FALSE(ds.HasChanges());
}

TEST_F(DataSetRestoDaLinhaTest, WritesOnlyWhatWasSetAndChecksItAgainstWhatWasRead) {
  DataSet ds = OpenNarrow();
  std::vector<std::string> statements;
  ds.OnStatement = [&](const std::string& sql) { statements.push_back(sql); };
  ds.Set(0, "DOC_LOG", "novo");
  EXPECT_EQ(ds.State(0), RowState::kModified);
  // Another writer changes a column this list never read: it stays.
  ExecuteAutoCommit(conn_, "UPDATE DOCUMENTOS SET DOC_NOME = 'de outro' WHERE DOC_ID = 2");
  Store(ds);
  ASSERT_EQ(statements.size(), 1u);
  EXPECT_EQ(statements[0].find("DOC_NOME"), std::string::npos) << statements[0];
  EXPECT_EQ(Stored(1, "DOC_LOG"), "novo");
  EXPECT_EQ(Stored(1, "DOC_NOME"), "um");
  EXPECT_EQ(Stored(2, "DOC_NOME"), "de outro");

  // Set after another writer changed what the row read: a conflict, not an overwrite.
  DataSet outra = OpenNarrow();
  EXPECT_EQ(outra.Get(1, "DOC_NOME").AsText(), "de outro");
  ExecuteAutoCommit(conn_, "UPDATE DOCUMENTOS SET DOC_NOME = 'terceiro' WHERE DOC_ID = 2");
  outra.Set(1, "DOC_NOME", "meu");
  Transaction t(conn_);
  EXPECT_EQ(outra.ApplyUpdates(t).conflicts.size(), 1u);
  t.Rollback();
  EXPECT_EQ(Stored(2, "DOC_NOME"), "terceiro");
}

TEST_F(DataSetRestoDaLinhaTest, CancelBringsBackWhatWasReadAndARemovedRowReadsAsNull) {
  DataSet ds = OpenNarrow();
  ds.Set(0, "DOC_NOME", "descartado");
  ds.CancelUpdates();
  EXPECT_EQ(ds.Get(0, "DOC_NOME").AsText(), "um");
  EXPECT_FALSE(ds.HasChanges());
  ExecuteAutoCommit(conn_, "DELETE FROM DOCUMENTOS WHERE DOC_ID = 2");
  EXPECT_TRUE(ds.Get(1, "DOC_NOME").IsNull());
  EXPECT_TRUE(ds.Get(1, "DOC_XML").IsNull());
  EXPECT_EQ(ds.Get(1, "DOC_ID").AsInteger(), 2);
}

TEST_F(DataSetRestoDaLinhaTest, AnAppendedRowHasEveryFieldAndIsInsertedWhole) {
  DataSet ds = OpenNarrow();
  const size_t r = ds.Append();
  ds.Set(r, "DOC_ID", 3);
  ds.Set(r, "DOC_NOME", "tres");
  ds.Set(r, "DOC_LOG", "log 3");
  Store(ds);
  EXPECT_EQ(Stored(3, "DOC_NOME"), "tres");
  EXPECT_EQ(Stored(3, "DOC_LOG"), "log 3");
  EXPECT_EQ(Stored(3, "DOC_XML"), "<null>");
}

}  // namespace
}  // namespace platform::db
