#include "platform/db/data_set.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"

namespace platform::db {
namespace {

using testing::TestDatabase;

class DataSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { db_ = std::make_unique<TestDatabase>(TestDatabase::Content::kSchema); }
  static void TearDownTestSuite() { db_.reset(); }

  void SetUp() override {
    conn_ = db_->Connect();
    ExecuteAutoCommit(conn_, "DELETE FROM GENERICA");
    for (int id = 1; id <= 3; ++id) {
      ExecuteAutoCommit(conn_,
                        "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) "
                        "VALUES (1, 6, :ID, :DESCR, :N)",
                        {{"ID", id}, {"DESCR", "forma " + std::to_string(id)}, {"N", Decimal(id * 125, 2)}});
    }
  }

  DataSet Load(Transaction& t) {
    DataSet ds("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"});
    ds.Open(t,
            "SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1 FROM GENERICA "
            "WHERE GENE_TGEN_ID = :T ORDER BY GENE_ID",
            {{"T", 6}});
    return ds;
  }

  std::vector<std::string> Descriptions() {
    Transaction t(conn_);
    Statement s(t, "SELECT GENE_DESCR FROM GENERICA ORDER BY GENE_ID");
    s.Execute();
    std::vector<std::string> out;
    while (s.Fetch()) out.push_back(s.GetText(0).value_or("<null>"));
    return out;
  }

  static std::unique_ptr<TestDatabase> db_;
  Connection conn_;
};

std::unique_ptr<TestDatabase> DataSetTest::db_;

TEST_F(DataSetTest, AppliesEditsAppendsAndDeletesByKey) {
  Transaction t(conn_);
  DataSet ds = Load(t);
  ASSERT_EQ(ds.RowCount(), 3u);
  EXPECT_EQ(ds.Get(2, "GENE_NUMBER1").AsDecimal().ToString(), "3.7500");

  int nextId = 10;
  ds.BeforePost = [&nextId](DataSet& set, size_t row) {
    if (set.State(row) == RowState::kInserted && set.Get(row, "GENE_ID").IsNull()) {
      set.Set(row, "GENE_ID", nextId++);
    }
  };
  ds.Set(0, "GENE_DESCR", "Dinheiro à vista");
  EXPECT_EQ(ds.State(0), RowState::kModified);
  ds.Delete(1);
  size_t added = ds.Append();
  ds.Set(added, "GENE_EMPR_ID", 1);
  ds.Set(added, "GENE_TGEN_ID", 6);
  ds.Set(added, "GENE_DESCR", "Pix");
  EXPECT_TRUE(ds.HasChanges());

  ApplyResult result = ds.ApplyUpdates(t);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(result.applied, 3);
  t.Commit();
  EXPECT_FALSE(ds.HasChanges());
  EXPECT_EQ(ds.Get(2, "GENE_ID").AsInteger(), 10);
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"Dinheiro à vista", "forma 3", "Pix"}));
}

TEST_F(DataSetTest, CancelUpdatesRestoresTheLoadedRows) {
  Transaction t(conn_);
  DataSet ds = Load(t);
  ds.SetAt(0, ds.FieldIndex("GENE_DESCR"), "mudado");
  EXPECT_EQ(ds.GetAt(0, 3).AsText(), "mudado");
  ds.Delete(2);
  ds.Append();
  ds.CancelUpdates();
  EXPECT_FALSE(ds.HasChanges());
  ASSERT_EQ(ds.RowCount(), 3u);
  EXPECT_EQ(ds.Get(0, "GENE_DESCR").AsText(), "forma 1");
  EXPECT_EQ(ds.Get(2, "GENE_DESCR").AsText(), "forma 3");
}

TEST_F(DataSetTest, ReportsRowsChangedOrRemovedMeanwhileInsteadOfOverwriting) {
  DataSet ds("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"});
  {
    Transaction t(conn_);
    ds = Load(t);
    t.Commit();
  }
  // Someone else changes row 1 and removes row 2 after we loaded them.
  ExecuteAutoCommit(conn_, "UPDATE GENERICA SET GENE_DESCR = 'outro' WHERE GENE_ID = 1");
  ExecuteAutoCommit(conn_, "DELETE FROM GENERICA WHERE GENE_ID = 2");

  ds.Set(0, "GENE_DESCR", "meu");
  ds.Set(1, "GENE_DESCR", "meu também");
  ds.Set(2, "GENE_DESCR", "sem conflito");
  size_t dup = ds.Append();
  ds.Set(dup, "GENE_EMPR_ID", 1);
  ds.Set(dup, "GENE_TGEN_ID", 6);
  ds.Set(dup, "GENE_ID", 3);  // key clash

  Transaction t(conn_);
  ApplyResult result = ds.ApplyUpdates(t);
  ASSERT_EQ(result.conflicts.size(), 3u);
  EXPECT_EQ(result.conflicts[0].state, RowState::kModified);
  EXPECT_EQ(result.conflicts[0].key[2], Value(1));
  EXPECT_EQ(result.conflicts[1].key[2], Value(2));
  EXPECT_EQ(result.conflicts[2].state, RowState::kInserted);
  t.Rollback();
  // The cache keeps its changes so the user can decide.
  EXPECT_TRUE(ds.HasChanges());
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"outro", "forma 3"}));
}

TEST_F(DataSetTest, BeforePostCanRefuseARow) {
  Transaction t(conn_);
  DataSet ds = Load(t);
  ds.BeforePost = [](DataSet& set, size_t row) {
    if (set.Get(row, "GENE_DESCR").IsNull()) throw std::runtime_error("Descrição obrigatória");
  };
  ds.Set(0, "GENE_DESCR", std::nullopt);
  EXPECT_THROW(ds.Post(0), std::runtime_error);
  EXPECT_THROW((void)ds.ApplyUpdates(t), std::runtime_error);
}

// The data set keeps each column's declared type, scale and nullability from
// the moment it opens, with no row loaded at all.
class DataSetTiposTest : public DataSetTest {};

TEST_F(DataSetTiposTest, RecordsEachColumnsTypeScaleAndNullability) {
  ExecuteAutoCommit(conn_, "DELETE FROM GENERICA");
  Transaction t(conn_);
  DataSet ds = Load(t);
  ASSERT_EQ(ds.RowCount(), 0u);
  auto tipo = [](Value::Kind kind, int scale, bool nullable) {
    ColumnType out;
    out.kind = kind;
    out.scale = scale;
    out.nullable = nullable;
    return out;
  };
  EXPECT_EQ(ds.FieldType(ds.FieldIndex("GENE_ID")), tipo(Value::Kind::kInteger, 0, false));
  EXPECT_EQ(ds.FieldType(ds.FieldIndex("GENE_DESCR")), tipo(Value::Kind::kText, 0, true));
  EXPECT_EQ(ds.FieldType(ds.FieldIndex("GENE_NUMBER1")), tipo(Value::Kind::kDecimal, 4, true));

  DataSet todos("EMPRESA", {"EMPR_ID"});
  todos.Open(t, "SELECT EMPR_ID, EMPR_DTA_CADASTRO, EMPR_LOGOTIPO, CAST(NULL AS NUMERIC(15,2)) AS VALOR FROM EMPRESA");
  EXPECT_EQ(todos.FieldType(1), tipo(Value::Kind::kTimestamp, 0, true));
  EXPECT_EQ(todos.FieldType(2), tipo(Value::Kind::kBinary, 0, true));
  EXPECT_EQ(todos.FieldType(3), tipo(Value::Kind::kDecimal, 2, true));
}

TEST(DataSetNamesTest, RefusesTableAndKeyNamesThatAreNotPlainIdentifiers) {
  EXPECT_THROW(DataSet("GENERICA; DROP TABLE X", {"GENE_ID"}), DbError);
  EXPECT_THROW(DataSet("GENERICA", {"GENE_ID = 1 OR 1"}), DbError);
  EXPECT_THROW(DataSet("GENERICA", {}), DbError);
}

}  // namespace
}  // namespace platform::db
