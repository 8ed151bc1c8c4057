/*
 * Checks how a DataSet reads rows through a transaction, caches edits, and turns them into
 * statements when ApplyUpdates runs. Tests on the database follow one path: the fixture refills
 * GENERICA, a set is opened in a transaction, rows are changed in memory, ApplyUpdates runs and
 * the caller commits or rolls back. What reached the table is then read in a separate transaction,
 * so the cache and the stored rows are judged apart. Row numbers count the rows the set currently
 * shows, so a delete or a filter shifts them. The last tests need no database: they cover sets in
 * memory and the checks on names.
 */
#include "platform/db/data_set.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"

namespace platform::db {
namespace {

using testing::TestDatabase;

// Gives every test the same three GENERICA rows, ids 1 to 3, whatever an earlier test committed.
// Other tables are not refilled, so a test that depends on EMPRESA's contents must prepare them
// itself.
class DataSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { db_ = std::make_unique<TestDatabase>(TestDatabase::Content::kSchema); }
  // Runs after the last test object of the suite is gone, and conn_ with it, so no fixture
  // connection outlives the database.
  static void TearDownTestSuite() { db_.reset(); }

  void SetUp() override {
    conn_ = db_->Connect();
    ExecuteAutoCommit(conn_, "DELETE FROM GENERICA");
    for (int id = 1; id <= 3; ++id) {
      // The number is built from an unscaled integer and a scale: id 3 gives 375 with scale 2,
      // that is 3.75.
      ExecuteAutoCommit(conn_,
                        "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) "
                        "VALUES (1, 6, :ID, :DESCR, :N)",
                        {{"ID", id}, {"DESCR", "forma " + std::to_string(id)}, {"N", Decimal(id * 125, 2)}});
    }
  }

  // The transaction stays the caller's to commit or roll back. The order of the selected columns
  // matters: a test reads GENE_DESCR by its index, 3.
  DataSet Load(Transaction& t) {
    DataSet ds("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"});
    ds.Open(t,
            "SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1 FROM GENERICA "
            "WHERE GENE_TGEN_ID = :T ORDER BY GENE_ID",
            {{"T", 6}});
    return ds;
  }

  // Reads in a transaction of its own, so it shows committed rows and misses whatever a test still
  // holds open. Call it after the commit or rollback under test. A null description comes back as
  // the text <null>.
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

// A list the browse forms read again narrowed by their filter dialog.
class DataSetReleituraTest : public DataSetTest {};

TEST_F(DataSetReleituraTest, ReadAgainThroughADerivedTableItStillWritesItsTable) {
  Transaction t(conn_);
  DataSet ds = Load(t);
  EXPECT_NE(ds.LastQuery().find("WHERE GENE_TGEN_ID = :T"), std::string::npos);
  ASSERT_EQ(ds.LastParams().size(), 1u);
  // A list narrowed by wrapping its own query, the typed value a parameter.
  Params params = ds.LastParams();
  // The wrapped query still contains :T, so the earlier parameters are kept and F1 is added to
  // them; passing F1 alone would leave :T without a value.
  params.emplace_back("F1", std::string("forma 2"));
  ds.Open(t, "SELECT * FROM (" + ds.LastQuery() + ") FILTRO WHERE FILTRO.GENE_DESCR = :F1", params);
  ASSERT_EQ(ds.RowCount(), 1u);
  // The columns now come through the alias FILTRO, yet the set must still recognise them as
  // GENERICA's, or the edit below would be left out of the update.
  EXPECT_TRUE(ds.InUpdate(ds.FieldIndex("GENE_DESCR")));
  ds.Set(0, "GENE_DESCR", std::string("forma dois"));
  ASSERT_TRUE(ds.ApplyUpdates(t).Ok());
  t.Commit();
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"forma 1", "forma dois", "forma 3"}));
}

TEST_F(DataSetTest, AppliesEditsAppendsAndDeletesByKey) {
  Transaction t(conn_);
  DataSet ds = Load(t);
  ASSERT_EQ(ds.RowCount(), 3u);
  // 3.75 was inserted, but the value takes the scale of the column, which is 4, hence the two
  // extra zeros.
  EXPECT_EQ(ds.Get(2, "GENE_NUMBER1").AsDecimal().ToString(), "3.7500");

  int nextId = 10;
  // The key is given only to an inserted row that has none, so posting a row twice does not use up
  // a second number. Nothing here calls Post, so ApplyUpdates has to run this handler itself.
  ds.BeforePost = [&nextId](DataSet& set, size_t row) {
    if (set.State(row) == RowState::kInserted && set.Get(row, "GENE_ID").IsNull()) {
      set.Set(row, "GENE_ID", nextId++);
    }
  };
  ds.Set(0, "GENE_DESCR", "Dinheiro à vista");
  EXPECT_EQ(ds.State(0), RowState::kModified);
  ds.Delete(1);
  // The deleted row no longer counts: ids 1 and 3 are rows 0 and 1, and the appended row becomes
  // row 2.
  size_t added = ds.Append();
  ds.Set(added, "GENE_EMPR_ID", 1);
  ds.Set(added, "GENE_TGEN_ID", 6);
  ds.Set(added, "GENE_DESCR", "Pix");
  EXPECT_TRUE(ds.HasChanges());

  ApplyResult result = ds.ApplyUpdates(t);
  EXPECT_TRUE(result.Ok());
  // One update, one delete and one insert.
  EXPECT_EQ(result.applied, 3);
  t.Commit();
  EXPECT_FALSE(ds.HasChanges());
  EXPECT_EQ(ds.Get(2, "GENE_ID").AsInteger(), 10);
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"Dinheiro à vista", "forma 3", "Pix"}));
}

TEST_F(DataSetTest, CancelUpdatesRestoresTheLoadedRowsInTheirPlaces) {
  Transaction t(conn_);
  DataSet ds = Load(t);
  auto descricoes = [&] {
    std::vector<std::string> out;
    for (size_t r = 0; r < ds.RowCount(); ++r) out.push_back(ds.Get(r, "GENE_DESCR").AsText());
    return out;
  };
  ds.SetAt(0, ds.FieldIndex("GENE_DESCR"), "mudado");
  EXPECT_EQ(ds.GetAt(0, 3).AsText(), "mudado");
  ds.Delete(1);
  ds.Append();
  // Undoes all three kinds of change at once: the edit is reverted, the deleted row returns to the
  // middle and the appended one disappears.
  ds.CancelUpdates();
  EXPECT_FALSE(ds.HasChanges());
  EXPECT_EQ(descricoes(), (std::vector<std::string>{"forma 1", "forma 2", "forma 3"}));

  // After a store, cancelling goes back to what was stored, not to the load.
  ds.Set(2, "GENE_DESCR", "gravado");
  ds.Delete(0);
  ASSERT_TRUE(ds.ApplyUpdates(t).Ok());
  // After the stored delete, row 0 is forma 2 and row 1 is the one holding gravado. Both are
  // changed again here, one edited and one deleted, so the cancel has to restore each from the
  // last store.
  ds.Set(1, "GENE_DESCR", "de novo");
  ds.Delete(0);
  ds.CancelUpdates();
  EXPECT_EQ(descricoes(), (std::vector<std::string>{"forma 2", "gravado"}));
  EXPECT_FALSE(ds.HasChanges());

  // Cancelling one row's edit keeps what was posted before it; an appended
  // row still being typed goes.
  ds.Set(0, "GENE_DESCR", "postado");
  // Post fixes the point that Cancel returns to: digitando is dropped and postado stays.
  ds.Post(0);
  ds.Set(0, "GENE_DESCR", "digitando");
  EXPECT_TRUE(ds.Editing(0));
  ds.Cancel(0);
  ds.Cancel(ds.Append());
  EXPECT_FALSE(ds.Editing(0));
  EXPECT_EQ(descricoes(), (std::vector<std::string>{"postado", "gravado"}));
  // Posted is not stored: the row still differs from the database and waits for ApplyUpdates.
  EXPECT_EQ(ds.State(0), RowState::kModified);
}

TEST_F(DataSetTest, ReportsRowsChangedOrRemovedMeanwhileInsteadOfOverwriting) {
  // Declared outside the block so that it outlives the transaction it is loaded in; the edits and
  // the later store work from the cached rows.
  DataSet ds("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"});
  {
    Transaction t(conn_);
    ds = Load(t);
    // Ends the loading transaction before the other changes are made, so the store further down
    // has to notice them by comparing with what was loaded.
    t.Commit();
  }
  // Someone else changes row 1 and removes row 2 after we loaded them.
  ExecuteAutoCommit(conn_, "UPDATE GENERICA SET GENE_DESCR = 'outro' WHERE GENE_ID = 1");
  ExecuteAutoCommit(conn_, "DELETE FROM GENERICA WHERE GENE_ID = 2");

  const Value carregada = ds.Get(0, "GENE_DESCR");
  ds.Set(0, "GENE_DESCR", "meu");
  // What was loaded stays readable beside the change.
  EXPECT_EQ(ds.GetStored(0, "GENE_DESCR"), carregada);
  EXPECT_EQ(ds.Get(0, "GENE_DESCR"), Value("meu"));
  ds.Set(1, "GENE_DESCR", "meu também");
  ds.Set(2, "GENE_DESCR", "sem conflito");
  size_t dup = ds.Append();
  ds.Set(dup, "GENE_EMPR_ID", 1);
  ds.Set(dup, "GENE_TGEN_ID", 6);
  ds.Set(dup, "GENE_ID", 3);  // key clash

  Transaction t(conn_);
  ApplyResult result = ds.ApplyUpdates(t);
  // Row 2, with id 3, is accepted, while the two stale rows and the duplicate key are refused. All
  // three refusals are reported in one call, in row order.
  ASSERT_EQ(result.conflicts.size(), 3u);
  EXPECT_EQ(result.conflicts[0].state, RowState::kModified);
  // The key values follow the order of the key fields given to the constructor, so index 2 is
  // GENE_ID.
  EXPECT_EQ(result.conflicts[0].key[2], Value(1));
  EXPECT_EQ(result.conflicts[1].key[2], Value(2));
  EXPECT_EQ(result.conflicts[2].state, RowState::kInserted);
  // Only the rows found otherwise than loaded were changed meanwhile; the
  // key clash is the database's own refusal.
  EXPECT_TRUE(result.conflicts[0].changedMeanwhile);
  EXPECT_TRUE(result.conflicts[1].changedMeanwhile);
  EXPECT_FALSE(result.conflicts[2].changedMeanwhile);
  // Also takes back the accepted edit of id 3, which is why the table shows forma 3 again below.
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
  // An empty optional stores a null, which is the case the handler refuses.
  ds.Set(0, "GENE_DESCR", std::nullopt);
  EXPECT_THROW(ds.Post(0), std::runtime_error);
  // The refused row is still pending, so the store posts it again. The handler's exception reaches
  // the caller as it is and is not turned into a conflict.
  EXPECT_THROW((void)ds.ApplyUpdates(t), std::runtime_error);
}

// The data set keeps each column's declared type, scale and nullability from
// the moment it opens, with no row loaded at all.
class DataSetTiposTest : public DataSetTest {};

TEST_F(DataSetTiposTest, RecordsEachColumnsTypeScaleAndNullability) {
  // With no rows left, the types can only come from the description of the query, not from values
  // read.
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
  // The cast null is an expression and not a table column, yet it must still report the declared
  // scale of 2 and be nullable.
  todos.Open(t, "SELECT EMPR_ID, EMPR_DTA_CADASTRO, EMPR_LOGOTIPO, CAST(NULL AS NUMERIC(15,2)) AS VALOR FROM EMPRESA");
  EXPECT_EQ(todos.FieldType(1), tipo(Value::Kind::kTimestamp, 0, true));
  EXPECT_EQ(todos.FieldType(2), tipo(Value::Kind::kBinary, 0, true));
  EXPECT_EQ(todos.FieldType(3), tipo(Value::Kind::kDecimal, 2, true));
}


// Stores as a provider with cached updates does: joined columns, expressions
// and calculated fields shown but never written, update modes, a store that
// goes on past refused rows, new-record defaults, locating and filtering, and
// sets that live in memory only.
class DataSetProviderTest : public DataSetTest {
 protected:
  DataSet Joined(Transaction& t) {
    DataSet ds("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"});
    // The calculated field and its handler are set before Open so that they cover the rows it
    // loads. The handler writes through the ordinary Set, which must not mark the row as modified.
    ds.AddCalculatedField("ROTULO", ColumnType{Value::Kind::kText});
    ds.OnCalcFields = [](DataSet& set, size_t row) {
      set.Set(row, "ROTULO", "#" + FormatValue(set.Get(row, "GENE_ID")));
    };
    // The left join keeps GENERICA rows that have no matching EMPRESA row. DOBRO is an expression
    // and EMPR_RAZAO_SOCIAL belongs to another table, so neither can be written back to GENERICA.
    ds.Open(t,
            "SELECT G.GENE_EMPR_ID, G.GENE_TGEN_ID, G.GENE_ID, G.GENE_DESCR, G.GENE_NUMBER1,"
            " E.EMPR_RAZAO_SOCIAL, G.GENE_ID * 2 AS DOBRO "
            "FROM GENERICA G LEFT JOIN EMPRESA E ON E.EMPR_ID = G.GENE_EMPR_ID "
            "WHERE G.GENE_TGEN_ID = 6 ORDER BY G.GENE_ID");
    return ds;
  }
};

TEST_F(DataSetProviderTest, JoinedExpressionAndCalculatedFieldsNeverReachTheStatements) {
  // The fixture does not refill EMPRESA, so the test puts in the one row that GENE_EMPR_ID 1 joins
  // to.
  ExecuteAutoCommit(conn_, "DELETE FROM EMPRESA");
  ExecuteAutoCommit(conn_, "INSERT INTO EMPRESA (EMPR_ID, EMPR_RAZAO_SOCIAL) VALUES (1, 'Loja Um')");
  Transaction t(conn_);
  DataSet ds = Joined(t);
  std::vector<std::string> log;
  ds.OnStatement = [&](const std::string& sql) { log.push_back(sql); };
  EXPECT_TRUE(ds.InUpdate(ds.FieldIndex("GENE_DESCR")));
  EXPECT_FALSE(ds.InUpdate(ds.FieldIndex("EMPR_RAZAO_SOCIAL")));
  EXPECT_FALSE(ds.InUpdate(ds.FieldIndex("DOBRO")));
  EXPECT_FALSE(ds.InUpdate(ds.FieldIndex("ROTULO")));
  EXPECT_EQ(FormatValue(ds.Get(1, "ROTULO")), "#2");
  EXPECT_FALSE(ds.HasChanges());  // calculating is no edit
  EXPECT_EQ(FormatValue(ds.Get(0, "EMPR_RAZAO_SOCIAL")), "Loja Um");

  ds.Set(0, "GENE_DESCR", "alterada");
  ds.Set(0, "EMPR_RAZAO_SOCIAL", "Outra Razão");
  ds.Set(0, "DOBRO", 99);
  ds.Set(1, "EMPR_RAZAO_SOCIAL", "Só o nome da empresa");
  size_t novo = ds.Append();
  ds.Set(novo, "GENE_EMPR_ID", 1);
  ds.Set(novo, "GENE_TGEN_ID", 6);
  ds.Set(novo, "GENE_ID", 9);
  ds.Set(novo, "EMPR_RAZAO_SOCIAL", "não grava");
  // Row 2 is id 3, so ids 1, 2 and 9 remain.
  ds.Delete(2);
  ApplyResult result = ds.ApplyUpdates(t);
  // The streamed text is evaluated only when the assertion fails, so conflicts[0] is not touched
  // on an empty list.
  ASSERT_TRUE(result.Ok()) << result.conflicts[0].message;
  t.Commit();

  ASSERT_EQ(log.size(), 3u);  // the delete, one update (row 1 changed only shown columns), the insert
  for (const std::string& sql : log) {
    EXPECT_EQ(sql.find("EMPR_RAZAO_SOCIAL"), std::string::npos) << sql;
    EXPECT_EQ(sql.find("DOBRO"), std::string::npos) << sql;
    EXPECT_EQ(sql.find("ROTULO"), std::string::npos) << sql;
  }
  // Id 9 was inserted without a description and sorts last, hence the final <null>.
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"alterada", "forma 2", "<null>"}));
  Transaction r(conn_);
  Statement s(r, "SELECT EMPR_RAZAO_SOCIAL FROM EMPRESA WHERE EMPR_ID = 1");
  s.Execute();
  ASSERT_TRUE(s.Fetch());
  EXPECT_EQ(s.GetText(0).value_or(""), "Loja Um");
}

TEST_F(DataSetProviderTest, WhereAllRefusesARowAnotherConnectionChangedInAnyColumn) {
  auto carrega = [&](Transaction& t) {
    DataSet ds("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"});
    ds.Open(t, "SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_PAR1 FROM GENERICA ORDER BY GENE_ID");
    return ds;
  };
  // These one-column keys are placeholders. Assigning from carrega brings the three-column key
  // along, which key[2] relies on below.
  DataSet porTudo("GENERICA", {"GENE_ID"});
  DataSet porMudanca("GENERICA", {"GENE_ID"});
  DataSet porChave("GENERICA", {"GENE_ID"});
  DataSet porChaveEPar("GENERICA", {"GENE_ID"});
  {
    Transaction t(conn_);
    porTudo = carrega(t);
    porMudanca = carrega(t);
    porChave = carrega(t);
    porChaveEPar = carrega(t);
    t.Commit();
  }
  // porMudanca keeps the default mode, under which a change by others to a column it did not edit
  // is no conflict.
  porTudo.SetUpdateMode(UpdateMode::kWhereAll);
  porChave.SetUpdateMode(UpdateMode::kWhereKeyOnly);
  // Key only, but also located by one more column as it was read.
  porChaveEPar.SetUpdateMode(UpdateMode::kWhereKeyOnly);
  porChaveEPar.SetLocatedAlsoBy({"GENE_PAR1"});
  // Another program changes a column none of the three edits.
  Connection other = db_->Connect();
  ExecuteAutoCommit(other, "UPDATE GENERICA SET GENE_PAR1 = 'mudou' WHERE GENE_ID IN (1, 2, 3)");

  porTudo.Set(0, "GENE_DESCR", "por tudo");
  porMudanca.Set(1, "GENE_DESCR", "por mudança");
  porChave.Set(2, "GENE_PAR1", "minha");  // overwrites the other program's value
  Transaction t(conn_);
  ApplyResult tudo = porTudo.ApplyUpdates(t);
  // Refused although it edited only GENE_DESCR: in this mode the GENE_PAR1 it had read must also
  // still match.
  ASSERT_EQ(tudo.conflicts.size(), 1u);
  EXPECT_EQ(tudo.conflicts[0].key[2], Value(1));
  EXPECT_TRUE(porMudanca.ApplyUpdates(t).Ok());
  EXPECT_TRUE(porChave.ApplyUpdates(t).Ok());
  // By now GENE_PAR1 of id 3 holds minha, written by porChave in this same transaction. That is
  // not what this set read, so its row is not found.
  porChaveEPar.Set(2, "GENE_DESCR", "por chave e par");
  EXPECT_EQ(porChaveEPar.ApplyUpdates(t).conflicts.size(), 1u);
  t.Commit();
  // Id 1 was refused, id 2 was stored, and id 3 had only GENE_PAR1 changed, so its description
  // stays.
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"forma 1", "por mudança", "forma 3"}));
}

TEST_F(DataSetProviderTest, WithoutAnErrorLimitRefusedRowsStayPendingAndTheOthersAreStored) {
  ExecuteAutoCommit(conn_, "CREATE EXCEPTION E_RECUSA_FORMA 'forma recusada pelo gatilho'");
  // Refuses one particular value, so of the three updates just the middle one fails, inside the
  // database.
  ExecuteAutoCommit(conn_,
                    "CREATE TRIGGER TR_RECUSA_FORMA FOR GENERICA BEFORE UPDATE AS "
                    "BEGIN IF (NEW.GENE_DESCR = 'proibida') THEN EXCEPTION E_RECUSA_FORMA; END");
  Transaction t(conn_);
  DataSet ds = Load(t);
  ds.Set(0, "GENE_DESCR", "um");
  ds.Set(1, "GENE_DESCR", "proibida");
  ds.Set(2, "GENE_DESCR", "três");
  std::vector<ApplyConflict> recusas;
  ds.OnReconcileError = [&](DataSet&, const ApplyConflict& c) { recusas.push_back(c); };
  ApplyResult result = ds.ApplyUpdates(t, kNoErrorLimit);
  t.Commit();
  // The trigger goes first because it uses the exception, and only after the commit that ends the
  // updates on its table. Both are dropped before the assertions, since an ASSERT that fails
  // returns at once and would leave them for later tests.
  ExecuteAutoCommit(conn_, "DROP TRIGGER TR_RECUSA_FORMA");
  ExecuteAutoCommit(conn_, "DROP EXCEPTION E_RECUSA_FORMA");

  EXPECT_EQ(result.applied, 2);
  ASSERT_EQ(recusas.size(), 1u);
  EXPECT_EQ(recusas[0].key[2], Value(2));
  EXPECT_NE(recusas[0].message.find("forma recusada pelo gatilho"), std::string::npos) << recusas[0].message;
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"um", "forma 2", "três"}));
  // The refused row is still pending; the stored ones are not.
  EXPECT_EQ(ds.State(0), RowState::kUnchanged);
  EXPECT_EQ(ds.State(1), RowState::kModified);
  EXPECT_EQ(ds.State(2), RowState::kUnchanged);
  // Cancelling drops only what is still pending.
  ds.CancelUpdates();
  EXPECT_EQ(FormatValue(ds.Get(0, "GENE_DESCR")), "um");
  EXPECT_EQ(FormatValue(ds.Get(1, "GENE_DESCR")), "forma 2");
}

TEST_F(DataSetProviderTest, NewRecordsEditingAnEmptySetLocateAndFilter) {
  ExecuteAutoCommit(conn_, "DELETE FROM GENERICA WHERE GENE_ID > 1");
  Transaction t(conn_);
  DataSet ds("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"});
  ds.Open(t, "SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR FROM GENERICA WHERE GENE_TGEN_ID = 99");
  int proximo = 50;
  ds.OnNewRecord = [&](DataSet& set, size_t row) {
    set.Set(row, "GENE_EMPR_ID", 1);
    set.Set(row, "GENE_TGEN_ID", 99);
    set.Set(row, "GENE_ID", proximo++);
  };
  ASSERT_EQ(ds.RowCount(), 0u);
  // The inserted row passes through OnNewRecord like an appended one, so it takes id 50 and the
  // Append below takes 51.
  size_t linha = ds.Edit();  // an empty set inserts
  EXPECT_EQ(ds.State(linha), RowState::kInserted);
  EXPECT_EQ(ds.Get(linha, "GENE_ID"), Value(50));
  ds.Set(linha, "GENE_DESCR", "primeira");
  size_t outra = ds.Append();
  ds.Set(outra, "GENE_DESCR", "segunda  ");
  EXPECT_EQ(ds.Edit(0), 0u);  // not empty any more: edits the row

  EXPECT_EQ(ds.Locate("GENE_ID", {Value(51)}), std::optional<size_t>(1));
  // Several fields are separated by semicolons and matched to the values in order. The cached text
  // ends in two spaces, which the comparison ignores.
  EXPECT_EQ(ds.Locate("GENE_TGEN_ID;GENE_DESCR", {Value(99), Value("segunda")}), std::optional<size_t>(1));
  EXPECT_EQ(ds.Locate("GENE_DESCR", {Value("terceira")}), std::nullopt);
  EXPECT_EQ(ds.Locate("GENE_DESCR", {Value()}), std::nullopt);
  // Two fields with one value is a mistake in the call and throws, unlike a search that finds
  // nothing.
  EXPECT_THROW((void)ds.Locate("GENE_ID;GENE_DESCR", {Value(1)}), DbError);

  // The lookup returns a pointer, tested for null before it is read.
  ds.SetFilter([](const FieldLookup& row) { return row("GENE_ID") != nullptr && *row("GENE_ID") == Value(51); });
  ASSERT_EQ(ds.RowCount(), 1u);
  EXPECT_EQ(FormatValue(ds.Get(0, "GENE_DESCR")), "segunda  ");
  // Row 0 counts within the filter, so this deletes id 51 and not id 50.
  ds.Delete(0);
  EXPECT_EQ(ds.RowCount(), 0u);
  ds.SetFilter(nullptr);
  ASSERT_EQ(ds.RowCount(), 1u);
  ASSERT_TRUE(ds.ApplyUpdates(t).Ok());
  t.Commit();
  // Id 51 was appended and deleted before any store, so it leaves no trace in the table.
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"forma 1", "primeira"}));
}

TEST_F(DataSetProviderTest, ASetWithACommandTextOpensWhenFirstNeeded) {
  DataSet ds("GENERICA", {"GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID"});
  EXPECT_FALSE(ds.IsOpen());
  Transaction t(conn_);
  // Opening with just a transaction runs the command text set earlier, and throws while there is
  // none.
  EXPECT_THROW(ds.Open(t), DbError);
  ds.SetCommandText("SELECT GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR FROM GENERICA WHERE GENE_ID = :ID",
                    {{"ID", 2}});
  ds.Open(t);
  EXPECT_TRUE(ds.IsOpen());
  ASSERT_EQ(ds.RowCount(), 1u);
  EXPECT_EQ(FormatValue(ds.Get(0, "GENE_DESCR")), "forma 2");
}

TEST(DataSetMemoryTest, InMemorySetsKeepRowsButNeverTouchTheDatabase) {
  // With no query to describe the columns, the caller supplies each name and type.
  DataSet ds = DataSet::EmMemoria({{"CODIGO", ColumnType{Value::Kind::kInteger}},
                                   {"NOME", ColumnType{Value::Kind::kText}}});
  EXPECT_EQ(ds.FieldCount(), 2u);
  size_t row = ds.Append();
  ds.Set(row, "CODIGO", 7);
  ds.Set(row, "NOME", "sete");
  // Makes the appended row the accepted state. Without it the row would still count as an insert,
  // and CancelUpdates would remove it rather than return its name to sete.
  ds.MergeChangeLog();
  EXPECT_FALSE(ds.HasChanges());
  ds.Set(0, "NOME", "mudou");
  ds.CancelUpdates();
  EXPECT_EQ(FormatValue(ds.Get(0, "NOME")), "sete");
  EXPECT_EQ(ds.Locate("CODIGO", {Value(7)}), std::optional<size_t>(0));
  EXPECT_FALSE(ds.InUpdate(0));
  // Field names are held to plain identifiers here too, even though this set has no table.
  EXPECT_THROW(DataSet::EmMemoria({{"NOME; DROP", ColumnType{}}}), DbError);
}

// Table and key names become part of the statement text, where a parameter cannot stand in for
// them, so the constructor refuses them before any query is built. An empty key is refused as
// well, as it could not identify a row.
TEST(DataSetNamesTest, RefusesTableAndKeyNamesThatAreNotPlainIdentifiers) {
  EXPECT_THROW(DataSet("GENERICA; DROP TABLE X", {"GENE_ID"}), DbError);
  EXPECT_THROW(DataSet("GENERICA", {"GENE_ID = 1 OR 1"}), DbError);
  EXPECT_THROW(DataSet("GENERICA", {}), DbError);
}

}  // namespace
}  // namespace platform::db
