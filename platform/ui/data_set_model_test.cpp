/*
 * Runs DataSetModel against a real database: gradual reading, captions, edits, appended and
 * removed rows, a record form and text typed into several column types. Edits pass from the model
 * into the data set's cache, and where a test calls ApplyUpdates, a statement on the same
 * transaction reads the result back. Each suite builds its database once, while each test gets its
 * own connection, transaction and data set. No test commits its transaction.
 */
#include "platform/ui/data_set_model.h"

#include <gtest/gtest.h>

#include <QDataWidgetMapper>
#include <QLineEdit>

#include <QCoreApplication>
#include <memory>
#include <utility>
#include <vector>

#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"
#include "platform/ui/test_application.h"

namespace platform::ui {
namespace {

namespace db = platform::db;

class DataSetModelTest : public ::testing::Test {
 protected:
  // The gradual suite inherits this and fills the same static pointer; googletest tears one suite
  // down before it sets up the next, so they never hold it together.
  static void SetUpTestSuite() {
    database_ = std::make_unique<db::testing::TestDatabase>(db::testing::TestDatabase::Content::kSchemaAndDemoData);
  }
  static void TearDownTestSuite() { database_.reset(); }

  void SetUp() override {
    TestApplication();
    connection_ = database_->Connect();
    transaction_ = std::make_unique<db::Transaction>(connection_);
    // Tests rely on this column order (0 key, 1 name, 2 date) and on the rows being sorted by key.
    dataSet_.Open(*transaction_, "SELECT EMPR_ID, EMPR_RAZAO_SOCIAL, EMPR_DTA_CADASTRO FROM EMPRESA ORDER BY EMPR_ID");
  }

  static std::unique_ptr<db::testing::TestDatabase> database_;
  // Members are destroyed in reverse order: the data set, then the transaction, then the
  // connection. A model local to a test goes earlier still, so its destructor can take its
  // callbacks off a live data set.
  db::Connection connection_;
  std::unique_ptr<db::Transaction> transaction_;
  db::DataSet dataSet_{"EMPRESA", {"EMPR_ID"}};
};

std::unique_ptr<db::testing::TestDatabase> DataSetModelTest::database_;

// A set read gradually: the rows read so far show, the rest come as the
// view asks or the event loop idles, each batch announced as inserted rows,
// and the end is told once.
class DataSetModelGradualTest : public DataSetModelTest {};

TEST_F(DataSetModelGradualTest, GraduallyReadRowsArriveAsInsertedRows) {
  const char* sql = "SELECT EMPR_ID, EMPR_RAZAO_SOCIAL FROM EMPRESA ORDER BY EMPR_ID";
  dataSet_.OpenGradually(connection_, sql, {}, 1);
  DataSetModel model(dataSet_);
  model.LeGradualmente(1);
  std::vector<std::pair<int, int>> inseridas;
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int primeira, int ultima) {
    inseridas.emplace_back(primeira, ultima);
    // The signal comes from endInsertRows, when the data set already holds the batch, so the count
    // includes it.
    EXPECT_EQ(model.rowCount(), ultima + 1);
  });
  int fins = 0;
  model.AoLerTudo = [&] { ++fins; };
  // Reset marks the reading as under way and starts the timer; without it the end would never be
  // told, since Acabou does nothing while lendo_ is false.
  model.Reset();
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_TRUE(model.canFetchMore({}));
  // Reads within this very call; no event loop runs here, so the timer cannot add rows.
  model.fetchMore({});
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(inseridas, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), "2");
  model.fetchMore({});  // finds the end
  EXPECT_FALSE(model.canFetchMore({}));
  EXPECT_EQ(fins, 1);

  // Again, with nobody asking: the idle event loop brings the rest.
  inseridas.clear();
  dataSet_.OpenGradually(connection_, sql, {}, 1);
  model.Reset();
  // The count goes on from 1, so 2 means this second reading ended; the limit of 100 turns makes a
  // lost ending fail instead of hang.
  for (int i = 0; i < 100 && fins < 2; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(fins, 2);
  EXPECT_EQ(model.rowCount(), 2);
  // The batch size may have grown to 2 in the first reading, but only one row was left to read, so
  // the announcement is the same.
  EXPECT_EQ(inseridas, (std::vector<std::pair<int, int>>{{1, 1}}));
  QCoreApplication::processEvents();
  EXPECT_EQ(fins, 2);
}

TEST_F(DataSetModelTest, GridEditsReachTheDatabaseOnlyThroughApplyUpdates) {
  DataSetModel model(dataSet_);
  ASSERT_EQ(model.rowCount(), 2);
  ASSERT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "EMPR_RAZAO_SOCIAL");
  // Captions are kept by upper-case name, so the lower-case field still finds its column; the
  // unknown one below is stored but no column looks it up.
  model.SetTitulo("empr_razao_social", QString::fromUtf8("Razão social"));
  model.SetTitulo("NAO_EXISTE", "x");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Razão social"));
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "EMPR_ID");
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "1");

  EXPECT_TRUE(model.setData(model.index(0, 1), QString::fromUtf8("Mercearia São João")));
  EXPECT_FALSE(model.setData(model.index(0, 0), "um"));  // an integer cell refuses words
  EXPECT_TRUE(model.setData(model.index(0, 2), "05/03/2024 14:07:09"));
  EXPECT_FALSE(model.setData(model.index(0, 2), "31/02/2024"));
  EXPECT_EQ(model.data(model.index(0, 2)).toString(), "05/03/2024 14:07:09");
  EXPECT_EQ(dataSet_.State(0), db::RowState::kModified);

  ASSERT_TRUE(dataSet_.ApplyUpdates(*transaction_).Ok());
  db::Statement read(*transaction_, "SELECT EMPR_RAZAO_SOCIAL FROM EMPRESA WHERE EMPR_ID = 1");
  read.Execute();
  ASSERT_TRUE(read.Fetch());
  EXPECT_EQ(read.GetText(0).value_or(""), "Mercearia São João");
}

TEST_F(DataSetModelTest, AppendedRowTakesItsKeyFromBeforePostAndRemovedRowsLeave) {
  dataSet_.BeforePost = [](db::DataSet& set, size_t row) {
    // Only a null key is filled, so posting a row that already has one leaves it alone.
    if (set.Get(row, "EMPR_ID").IsNull()) set.Set(row, "EMPR_ID", db::Value(int64_t{9}));
  };
  DataSetModel model(dataSet_);
  ASSERT_TRUE(model.insertRows(2, 1));
  EXPECT_FALSE(model.insertRows(0, 1));
  EXPECT_TRUE(model.setData(model.index(2, 1), "Nova Loja"));
  std::string erro;
  ASSERT_TRUE(model.PostRow(2, erro)) << erro;
  EXPECT_EQ(model.data(model.index(2, 0)).toString(), "9");

  // Drops the row with key 2; the appended one moves up from index 2 to 1.
  ASSERT_TRUE(model.removeRows(1, 1));
  EXPECT_EQ(model.rowCount(), 2);
  ASSERT_TRUE(dataSet_.ApplyUpdates(*transaction_).Ok());
  db::Statement count(*transaction_, "SELECT COUNT(*) FROM EMPRESA WHERE EMPR_ID IN (2, 9)");
  count.Execute();
  ASSERT_TRUE(count.Fetch());
  EXPECT_EQ(count.GetInt64(0).value_or(-1), 1);  // 2 removed, 9 added
}

TEST_F(DataSetModelTest, RecordFormEditsTheCurrentRow) {
  DataSetModel model(dataSet_);
  QDataWidgetMapper mapper;
  QLineEdit razao;
  mapper.setModel(&model);
  // The typed text stays in the line edit until submit(), which passes it to the model's setData.
  mapper.setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
  mapper.addMapping(&razao, 1);
  mapper.toFirst();
  EXPECT_EQ(razao.text(), "Mercearia Modelo Ltda");
  razao.setText("Mercearia Central");
  ASSERT_TRUE(mapper.submit());
  EXPECT_EQ(dataSet_.Get(0, "EMPR_RAZAO_SOCIAL").AsText(), "Mercearia Central");
}

// Cells of every column type, read by the column's declared type whatever the
// cell holds now: a new row and a null cell take dates as dates (day first),
// numbers as numbers, and refuse text that does not read.
class DataSetModelTiposTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    database_ = std::make_unique<db::testing::TestDatabase>(db::testing::TestDatabase::Content::kSchema);
    db::Connection c = database_->Connect();
    db::ExecuteAutoCommit(c,
                          "CREATE TABLE TIPOS_TESTE (ID INTEGER NOT NULL PRIMARY KEY, QTD INTEGER, "
                          "VALOR NUMERIC(15,2), PRECO NUMERIC(9,4), QUANDO TIMESTAMP, NOME VARCHAR(20), "
                          "FOTO BLOB SUB_TYPE 0)");
    // Only the key is given, so all the other columns start out null.
    db::ExecuteAutoCommit(c, "INSERT INTO TIPOS_TESTE (ID) VALUES (1)");
  }
  static void TearDownTestSuite() { database_.reset(); }

  void SetUp() override {
    TestApplication();
    connection_ = database_->Connect();
    transaction_ = std::make_unique<db::Transaction>(connection_);
    dataSet_.Open(*transaction_, "SELECT ID, QTD, VALOR, PRECO, QUANDO, NOME, FOTO FROM TIPOS_TESTE ORDER BY ID");
  }

  static std::unique_ptr<db::testing::TestDatabase> database_;
  db::Connection connection_;
  std::unique_ptr<db::Transaction> transaction_;
  db::DataSet dataSet_{"TIPOS_TESTE", {"ID"}};
};

std::unique_ptr<db::testing::TestDatabase> DataSetModelTiposTest::database_;

TEST_F(DataSetModelTiposTest, NullCellsAndNewRowsReadTextAsTheColumnsType) {
  DataSetModel model(dataSet_);
  ASSERT_TRUE(model.insertRows(1, 1));
  // Decimals are written as unscaled digits and places: "1234,5" in a two-place column becomes
  // 123450 with 2, and "0,005" rounds up to 1 with 2, that is 0.01. An accepted empty text expects
  // a null value.
  const struct {
    const char* coluna;
    const char* texto;
    db::Value esperado;  // null Value with `aceito` false: refused
    bool aceito;
  } casos[] = {
      {"QUANDO", "05/03/2024", db::Timestamp{platform::EncodeDateTime(2024, 3, 5, 0, 0, 0)}, true},
      {"QUANDO", "05/03/2024 14:07", db::Timestamp{platform::EncodeDateTime(2024, 3, 5, 14, 7, 0)}, true},
      {"QUANDO", "2024-03-05", {}, false},
      {"QUANDO", "31/02/2024", {}, false},
      {"QUANDO", "", {}, true},
      {"QTD", "42", int64_t{42}, true},
      {"QTD", "abc", {}, false},
      {"QTD", "1,5", {}, false},
      {"VALOR", "1234,5", db::Decimal(123450, 2), true},
      {"VALOR", "0,005", db::Decimal(1, 2), true},  // rounded to the column's places
      {"VALOR", "dez", {}, false},
      {"PRECO", "2.5", db::Decimal(25000, 4), true},
      {"NOME", "05/03/2024", std::string("05/03/2024"), true},
      {"FOTO", "bytes", {}, false},
      {"ID", "", {}, false},  // NOT NULL
      {"ID", "x", {}, false},
  };
  for (int row : {0, 1}) {  // a loaded row with null cells, and a new row
    for (const auto& caso : casos) {
      SCOPED_TRACE(std::string(caso.coluna) + " <- \"" + caso.texto + "\" na linha " + std::to_string(row));
      const int coluna = static_cast<int>(dataSet_.FieldIndex(caso.coluna));
      // Clears the cell directly in the data set, past the model's NOT NULL check, so no case
      // starts from the value left by the one before.
      dataSet_.SetAt(static_cast<size_t>(row), static_cast<size_t>(coluna), db::Value());
      EXPECT_EQ(model.setData(model.index(row, coluna), QString::fromUtf8(caso.texto)), caso.aceito);
      if (caso.aceito) {
        EXPECT_EQ(dataSet_.GetAt(static_cast<size_t>(row), static_cast<size_t>(coluna)), caso.esperado);
      }
    }
  }
}

TEST_F(DataSetModelTiposTest, DateTypedIntoANewRowReachesTheDatabaseDayFirst) {
  DataSetModel model(dataSet_);
  ASSERT_TRUE(model.insertRows(1, 1));
  ASSERT_TRUE(model.setData(model.index(1, 0), "2"));
  // 5 March; read month first it would give day 3 and month 5.
  ASSERT_TRUE(model.setData(model.index(1, 4), "05/03/2024"));
  ASSERT_TRUE(model.setData(model.index(0, 4), "06/04/2024 10:00"));  // a null cell of a loaded row
  ASSERT_TRUE(dataSet_.ApplyUpdates(*transaction_).Ok());
  // The engine itself extracts day and month, so the check does not rest on how the program
  // formats dates.
  db::Statement read(*transaction_, "SELECT EXTRACT(DAY FROM QUANDO), EXTRACT(MONTH FROM QUANDO) FROM TIPOS_TESTE "
                                    "ORDER BY ID");
  read.Execute();
  for (const auto& [dia, mes] : {std::pair{6, 4}, std::pair{5, 3}}) {
    ASSERT_TRUE(read.Fetch());
    EXPECT_EQ(read.GetInt(0).value_or(0), dia);
    EXPECT_EQ(read.GetInt(1).value_or(0), mes);
  }
}

}  // namespace
}  // namespace platform::ui
