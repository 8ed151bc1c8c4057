// A long query read gradually: the first rows at once, the rest in batches,
// each announced; whatever needs the whole set reads the rest first, and
// opening again drops the cursor and its transaction.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/data_set.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/test_database.h"

namespace platform::db {
namespace {

using testing::TestDatabase;

constexpr int kLinhas = 25;

class DataSetGradualTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = std::make_unique<TestDatabase>(TestDatabase::Content::kEmpty);
    Connection c = db_->Connect();
    Transaction t(c);
    t.ExecuteImmediate("CREATE TABLE ITENS (IT_ID INTEGER NOT NULL PRIMARY KEY, IT_NOME VARCHAR(20), IT_QTD INTEGER)");
    t.Commit();
  }
  static void TearDownTestSuite() { db_.reset(); }

  void SetUp() override {
    conn_ = db_->Connect();
    ExecuteAutoCommit(conn_, "DELETE FROM ITENS");
    Transaction t(conn_);
    Statement s(t, "INSERT INTO ITENS VALUES (:ID, :NOME, 0)");
    for (int i = 1; i <= kLinhas; ++i) {
      s.Set("ID", i);
      s.Set("NOME", "item " + std::to_string(i));
      s.Execute();
    }
    t.Commit();
  }

  // The set over every item, 10 read at once; the batches it announces.
  void Open(DataSet& ds) {
    ds.BeforeRowsFetched = [this](size_t first, size_t last) { antes_.emplace_back(first, last); };
    ds.AfterRowsFetched = [this, &ds](size_t first, size_t last) {
      depois_.emplace_back(first, last);
      EXPECT_EQ(ds.RowsFetched(), last + 1);  // the rows are in by then
    };
    ds.AfterLastRowFetched = [this, &ds] {
      ++fins_;
      EXPECT_FALSE(ds.Fetching());
    };
    ds.OpenGradually(conn_, "SELECT IT_ID, IT_NOME, IT_QTD FROM ITENS ORDER BY IT_ID", {}, 10);
  }

  // Transactions open on the attachment, the one counting included.
  int64_t Transacoes() {
    return platform::db::testing::Conta(
        conn_, "SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
  }

  static inline std::unique_ptr<TestDatabase> db_;
  Connection conn_;
  std::vector<std::pair<size_t, size_t>> antes_, depois_;
  int fins_ = 0;
};

TEST_F(DataSetGradualTest, FirstRowsAtOnceTheRestInAnnouncedBatchesThenTheCursorCloses) {
  DataSet ds("ITENS", {"IT_ID"});
  Open(ds);
  EXPECT_TRUE(ds.Fetching());
  EXPECT_EQ(ds.RowsFetched(), 10u);
  EXPECT_EQ(Transacoes(), 2);  // the cursor's snapshot and the count's own
  EXPECT_EQ(ds.FetchMore(10), 10u);
  EXPECT_EQ(fins_, 0);
  EXPECT_EQ(ds.FetchMore(10), 5u);
  EXPECT_FALSE(ds.Fetching());
  EXPECT_EQ(fins_, 1);
  EXPECT_EQ(ds.FetchMore(10), 0u);
  EXPECT_EQ(fins_, 1);
  EXPECT_EQ((std::vector<std::pair<size_t, size_t>>{{10, 19}, {20, 24}}), antes_);
  EXPECT_EQ(antes_, depois_);
  for (size_t r = 0; r < ds.RowCount(); ++r) EXPECT_EQ(ds.Get(r, "IT_ID").AsInteger(), static_cast<int64_t>(r + 1));
  EXPECT_EQ(Transacoes(), 1);
}

// Each use that needs rows not read yet reads them first, announced as well.
TEST_F(DataSetGradualTest, WholeSetUsesReadTheRestFirst) {
  const std::vector<std::pair<const char*, std::function<void(DataSet&)>>> usos = {
      {"RowCount", [](DataSet& ds) { EXPECT_EQ(ds.RowCount(), static_cast<size_t>(kLinhas)); }},
      {"Get past the rows read",
       [](DataSet& ds) {
         EXPECT_EQ(ds.Get(14, "IT_ID").AsInteger(), 15);
         EXPECT_EQ(ds.RowsFetched(), 15u);  // just up to the row asked for
         ds.FetchAll();
       }},
      {"Locate", [](DataSet& ds) { EXPECT_EQ(ds.Locate("IT_NOME", {Value("item 23")}), 22u); }},
      {"SetFilter",
       [](DataSet& ds) {
         ds.SetFilter([](const FieldLookup& row) { return row("IT_ID")->AsInteger() > 20; });
         EXPECT_EQ(ds.RowCount(), 5u);
       }},
      {"Append", [](DataSet& ds) { EXPECT_EQ(ds.Append(), static_cast<size_t>(kLinhas)); }},
  };
  for (const auto& [nome, uso] : usos) {
    SCOPED_TRACE(nome);
    antes_.clear();
    depois_.clear();
    DataSet ds("ITENS", {"IT_ID"});
    Open(ds);
    uso(ds);
    EXPECT_FALSE(ds.Fetching());
    size_t anunciadas = 0;
    for (const auto& [primeira, ultima] : depois_) anunciadas += ultima - primeira + 1;
    EXPECT_EQ(anunciadas, static_cast<size_t>(kLinhas - 10));
  }
  EXPECT_EQ(Transacoes(), 1);
}

// A change to a row read early is stored with every row read, in its order.
TEST_F(DataSetGradualTest, ApplyUpdatesReadsTheRestAndStoresTheChange) {
  DataSet ds("ITENS", {"IT_ID"});
  Open(ds);
  ds.Set(2, "IT_QTD", Value(int64_t{7}));
  Transaction t(conn_);
  ASSERT_TRUE(ds.ApplyUpdates(t).Ok());
  t.Commit();
  EXPECT_FALSE(ds.Fetching());
  EXPECT_EQ(ds.RowCount(), static_cast<size_t>(kLinhas));
  ds.Delete(24);
  ds.CancelUpdates();
  EXPECT_EQ(ds.Get(24, "IT_ID").AsInteger(), kLinhas);
  Transaction l(conn_);
  Statement s(l, "SELECT IT_QTD FROM ITENS WHERE IT_ID = 3");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.Get(0).AsInteger(), 7);
  l.Commit();
}

// Opening again mid-read drops the old cursor: only the new query's rows
// arrive, and no transaction is left behind; nor when the set goes.
TEST_F(DataSetGradualTest, OpeningAgainMidReadDropsTheOldCursor) {
  {
    DataSet ds("ITENS", {"IT_ID"});
    Open(ds);
    ds.OpenGradually(conn_, "SELECT IT_ID, IT_NOME FROM ITENS WHERE IT_ID > 20 ORDER BY IT_ID DESC", {}, 2);
    EXPECT_EQ(Transacoes(), 2);
    EXPECT_EQ(fins_, 0);  // the dropped cursor ended nothing
    ds.FetchAll();
    EXPECT_EQ(fins_, 1);
    ASSERT_EQ(ds.RowCount(), 5u);
    EXPECT_EQ(ds.Get(0, "IT_ID").AsInteger(), 25);
    EXPECT_EQ(ds.Get(4, "IT_ID").AsInteger(), 21);
    EXPECT_EQ(Transacoes(), 1);
    Open(ds);
    Transaction t(conn_);
    ds.Open(t, "SELECT IT_ID, IT_NOME FROM ITENS WHERE IT_ID = 1");
    t.Commit();
    EXPECT_FALSE(ds.Fetching());
    EXPECT_EQ(ds.RowCount(), 1u);
    EXPECT_EQ(Transacoes(), 1);
    Open(ds);
    EXPECT_EQ(Transacoes(), 2);
  }
  EXPECT_EQ(Transacoes(), 1);
}

// A copy is the whole set or nothing: never part of the rows passed for all.
TEST_F(DataSetGradualTest, ASetStillReadingIsNotCopied) {
  DataSet ds("ITENS", {"IT_ID"});
  Open(ds);
  EXPECT_THROW({ DataSet copia(ds); }, DbError);
  ds.FetchAll();
  DataSet copia(ds);
  EXPECT_EQ(copia.RowCount(), static_cast<size_t>(kLinhas));
  EXPECT_FALSE(copia.Fetching());
}

}  // namespace
}  // namespace platform::db
