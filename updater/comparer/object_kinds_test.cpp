// The object kinds on hand-built master and target structures: golden DDL,
// the statement sequences of the dependency walks, and scripts executed on
// embedded databases built by isql-fb, whose extract must then equal the
// master's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>

#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
#include "updater/comparer/column_alteration.h"
#include "updater/comparer/connection_ibx.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/exc_data.h"
#include "updater/comparer/gnr_data.h"
#include "updater/comparer/idx_data.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/rol_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/udf_data.h"
#include "updater/comparer/viw_data.h"
#include "updater/engine/sql_exec.h"
#include "updater/testing/isql_runner.h"

namespace updater::comparer {
namespace {

namespace fs = std::filesystem;
using updater::engine::TIBSQLExec;

// Pairs the objects of the two containers by key and stores the create
// texts, as the compare driver does before its steps.
void PairObjects(TCustomObjs& master, TCustomObjs& target) {
  // Only the first entry spells out std::pair. The element type of the list is deduced from it and
  // the braced entries are converted to that type, so a container added here must be of the same
  // container class as the others. Master stands first and target second in each entry, and the
  // flags set below depend on that order.
  for (auto [m, t] : {std::pair{&master.Tables, &target.Tables}, {&master.Views, &target.Views},
                      {&master.Domains, &target.Domains}, {&master.Procedures, &target.Procedures},
                      {&master.Triggers, &target.Triggers}, {&master.Generators, &target.Generators},
                      {&master.Exceptions, &target.Exceptions}, {&master.Indices, &target.Indices},
                      {&master.Constraints, &target.Constraints}, {&master.Grants, &target.Grants},
                      {&master.Functions, &target.Functions}, {&master.Roles, &target.Roles}}) {
    // The master's pass links both directions at once: the master object learns its partner, and
    // the partner learns the master object. The exists flag of a master object says whether the
    // target already has it, so it is false for something the create steps still have to make.
    // Assigning the pair even when it is null clears a link left from an earlier pairing.
    for (const auto& entry : *m) {
      TDbObj* other = t->Find(entry.key);
      entry.obj->SetPair(other);
      if (other != nullptr) other->SetPair(entry.obj);
      entry.obj->SetExists(other != nullptr);
    }
    // This pass has to follow the master's, because a null pair means "the master lacks it" only
    // once the links have been made. Objects found in the target alone are flagged as existing,
    // which is what the drop steps work from. A paired target object is left as it is, so a test
    // that relies on its flag sets it afterwards.
    for (const auto& entry : *t) {
      if (entry.obj->Pair() == nullptr) entry.obj->SetExists(true);
    }
  }
  // Table columns are paired and flagged too.
  for (const auto& entry : master.Tables) {
    // A table new in the master has no pair, and dynamic_cast of a null pointer gives null again.
    // Its columns then go through the same loop, find no partner and are flagged as missing, so no
    // separate branch for new tables is needed.
    auto* m = static_cast<TTblData*>(entry.obj);
    auto* t = dynamic_cast<TTblData*>(m->Pair());
    for (const auto& column : m->Fields()) {
      TFldData* other = t != nullptr ? t->FindField(column->GetName()) : nullptr;
      column->SetPair(other);
      if (other != nullptr) other->SetPair(column.get());
      column->SetExists(other != nullptr);
    }
  }
  // Covers the columns of target tables that have no partner as well as single extra columns of a
  // paired table. With T(A) in the master and T(A, B) in the target, A was linked above and B
  // alone is flagged here.
  for (const auto& entry : target.Tables)
    for (const auto& column : static_cast<TTblData*>(entry.obj)->Fields())
      if (column->Pair() == nullptr) column->SetExists(true);
  master.StoreDDLTexts();
  target.StoreDDLTexts();
}

// Two hand-built structures, an executor that collects statements and the comparer that connects
// them. A test fills both containers, pairs them, calls the compare steps it is about and reads
// the collected statements back through Texts or IndexOf. GoogleTest makes a new fixture object
// for each test, so nothing carries over between tests. Within one test the containers, the
// statements and the options do persist, and a test with several cases has to reset them itself.
class Compare : public ::testing::Test {
 protected:
  // Server type, dialect and version are held separately by the two containers and by the
  // comparer, so they are set three times and a test that changes one has to think of the others.
  // The starting point is dialect 1 on Firebird 2.1 with data type conversion allowed; tests for
  // other roads change it from there.
  void SetUp() override {
    for (TDBStructure* s : {&master_, &target_}) {
      s->Container().SetDatabaseType(dbInterBase);
      s->Container().IBServerOptions().SetSQLDialect(1);
      s->Container().IBServerOptions().SetSQLServerVersion(st_Firebird_21);
      s->Container().SQLExec = &exec_;
    }
    comparer_.DatabaseType = dbInterBase;
    comparer_.IBServerOptions().SetSQLDialect(1);
    comparer_.IBServerOptions().SetSQLServerVersion(st_Firebird_21);
    comparer_.IBServerOptions().IBCompareOptions().AllowDataTypeConversion = true;
    comparer_.SetDBStructureMaster(&master_);
    comparer_.SetDBStructureTarget(&target_);
    comparer_.SetSQLExec(&exec_);
    comparer_.OnLogNextLine = [this](const void*, const std::string& text) { log_.push_back(text); };
  }

  // The Firebird 3 road: the target reports ODS 12, as its extraction would.
  void TargetIsFirebird3() { target_.Container().IBServerOptions().DatabaseOptions().ODSMajorVersion = 12; }

  TObjs& M() { return master_.Container(); }
  TObjs& T() { return target_.Container(); }

  // Builds an object of the wanted kind, names it and hands its ownership to the container. The
  // raw pointer is taken before the move and stays usable for as long as the container keeps the
  // object, so it must not be used after Clear(). A refused object shows up as a failed
  // expectation; ASSERT_NE cannot be used here because it needs a function returning void.
  template <typename K>
  K* Add(TObjs& objs, const std::string& name) {
    auto obj = std::make_unique<K>(&objs);
    obj->SetName(name);
    K* raw = obj.get();
    EXPECT_NE(objs.AddObject(std::move(obj)), nullptr);
    return raw;
  }

  // Length and ByteLength get the same number, which means one byte per character; a test that
  // changes the length of a column and expects a system table update has to change both. The
  // reference stays valid when more columns are added, because the table holds its columns through
  // smart pointers. Types without a length leave the default 0.
  static TFldData& Column(TTblData& table, const std::string& name, uint8_t type, int length = 0) {
    TFldData& column = table.AddField(name);
    column.DataType = type;
    column.Length = length;
    column.ByteLength = length;
    return column;
  }

  // One case of a table of compare steps: what it builds, what to change
  // between pairing and the steps, and every statement the steps write.
  struct StepCase {
    // Shown through SCOPED_TRACE when an expectation of the case fails, since all cases of a table
    // share the same source line.
    const char* what;
    // Runs on emptied containers before pairing. Options it changes on the comparer, such as the
    // server version, have to be among those that RunStepCases sets back, otherwise they leak into
    // the next case.
    std::function<void()> setup;
    // The complete list in order, group comments, RECONNECT lines and empty separator texts
    // included. An extra statement therefore fails the case just as a missing one does.
    std::vector<std::string> texts;
    // Needed for flags that pairing itself would overwrite. PairObjects sets the exists flag of
    // every master object, so a case that pretends an earlier step already dropped or created
    // something can do so only after it. The default does nothing.
    std::function<void()> afterPairing = [] {};
  };
  // Each case on fresh containers under Firebird 2.1: build, pair, run the
  // steps, compare the statements.
  void RunStepCases(const std::vector<StepCase>& cases, const std::function<void()>& steps) {
    // The reset comes before the setup and not after it, so that a setup may choose its own server
    // version or leave out an object kind. Pairing has to come after the setup, which builds the
    // objects, and the statements are cleared first because the executor is shared by the cases.
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      M().Clear();
      T().Clear();
      exec_.ClearStatements();
      comparer_.IBServerOptions().SetSQLServerVersion(st_Firebird_21);
      comparer_.CompareObjects = kAllCmpObjects;
      c.setup();
      PairObjects(M(), T());
      c.afterPairing();
      steps();
      EXPECT_EQ(Texts(), c.texts);
    }
    // The last case may have left another version or a reduced set of kinds behind. Setting both
    // back lets the code after this call, or a second call in the same test, start from the
    // fixture's usual state.
    comparer_.IBServerOptions().SetSQLServerVersion(st_Firebird_21);
    comparer_.CompareObjects = kAllCmpObjects;
  }

  // Copies the texts out of the executor on each call, so a vector taken earlier does not show
  // statements written later. Comment statements count like the others, which is why tests that
  // look at a fixed index skip the heading at index 0.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < exec_.GetStatementCount(); ++i) texts.push_back(exec_.GetStatement(i)->Text());
    return texts;
  }
  std::string AllText() const {
    std::string all;
    for (const auto& t : Texts()) all += t + "\n";
    return all;
  }
  // Finds the first statement that begins with the prefix, or gives -1. Because -1 is smaller than
  // a real index, an order check such as EXPECT_LT(drop, create) would also pass when the drop is
  // missing altogether; the tests therefore assert with ASSERT_GE that the first statement of a
  // chain exists. A short prefix also matches longer names, so "CREATE VIEW V" would find a view
  // called V2.
  int IndexOf(const std::string& prefix) const {
    auto texts = Texts();
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i].starts_with(prefix)) return static_cast<int>(i);
    return -1;
  }
  void ExpectNoSystemTableWrites() const {
    // Searches anywhere in a statement and ignores letter case, so a write inside a longer block
    // is found as well as "Update Rdb$Fields". The dollar sign is escaped because it would
    // otherwise mean the end of the text. An UPDATE of an ordinary table, as the rebuild of a
    // column writes it, does not match.
    std::regex systemWrite("(update|delete\\s+from)\\s+rdb\\$", std::regex::icase);
    for (const auto& text : Texts()) EXPECT_FALSE(std::regex_search(text, systemWrite)) << text;
  }

  // The comparer is declared after the two structures and the executor it is given pointers to.
  // Members are destroyed in reverse order, so it goes before them and does not outlive what it
  // points to.
  TDBStructure master_{"Master"};
  TDBStructure target_{"Target"};
  TIBSQLExec exec_{"LocalExec"};
  TCustomDBComparer comparer_{"DBComparer"};
  std::vector<std::string> log_;
};

// One table holds a column for each rule of the type text, so the golden CREATE TABLE below shows
// them side by side. The texts are made when asked for, from the container's current dialect and
// version, which is what lets the later parts of the test switch those and ask the same objects
// again.
TEST_F(Compare, ColumnTypeTextsInDialect1) {
  TTblData* table = Add<TTblData>(M(), "PRODUTO");
  Column(*table, "ID", kDtInteger).Nullable = false;
  // A CHAR of length 1 is written without its length, while the VARCHAR of length 1 further down
  // keeps it: "UN CHAR" against "V1 VARCHAR(1)". A bare VARCHAR would not be valid SQL.
  Column(*table, "UN", kDtChar, 1);
  Column(*table, "UF", kDtChar, 3);
  TFldData& nome = Column(*table, "NOME", kDtVarChar, 60);
  nome.DefaultValue = "\"X'Y\"";
  nome.Nullable = false;
  TFldData& preco = Column(*table, "PRECO", kDtNumeric);
  preco.Precision = 15;
  preco.Scale = 2;
  // Dialect 1 has a single date type that also carries the time, and its name is DATE. The same
  // column is written as TIMESTAMP once the container is switched to dialect 3 below.
  Column(*table, "CADASTRO", kDtTimestamp);
  TFldData& obs = Column(*table, "OBS", kDtBlob);
  obs.SubType = 1;
  // A segment size of 100 is written out, while the 80 of the next BLOB is not, because 80 is the
  // size the server takes when none is given. Omitting it keeps two equal columns from getting
  // different texts.
  obs.SegmentSize = 100;
  TFldData& foto = Column(*table, "FOTO", kDtBlob);
  foto.SegmentSize = 80;
  Column(*table, "DIAS", kDtInteger).Dimensions = {{1, 10}};
  Column(*table, "V1", kDtVarChar, 1);
  EXPECT_EQ(table->GetCreateSQL(),
            "CREATE TABLE PRODUTO(ID INTEGER NOT NULL,\r\n"
            "UN CHAR,\r\n"
            "UF CHAR(3),\r\n"
            "NOME VARCHAR(60) DEFAULT 'X''Y' NOT NULL,\r\n"
            "PRECO NUMERIC(15,2),\r\n"
            "CADASTRO DATE,\r\n"
            "OBS BLOB SUB_TYPE 1 SEGMENT SIZE 100,\r\n"
            "FOTO BLOB,\r\n"
            "DIAS INTEGER [1:10],\r\n"
            "V1 VARCHAR(1))");
  EXPECT_EQ(table->GetDropSQL(), "DROP TABLE PRODUTO");
  EXPECT_EQ(nome.GetScriptCreateSQL(), "ALTER TABLE PRODUTO ADD NOME VARCHAR(60) DEFAULT 'X''Y' NOT NULL");
  EXPECT_EQ(nome.GetDropSQL(), "ALTER TABLE PRODUTO DROP NOME");
  // The type code 35 is read according to the dialect: a DATE in dialect 1 and a TIMESTAMP in
  // dialect 3. The column it is called on does not matter for the answer here; the dialect comes
  // from the container that the column belongs to.
  EXPECT_EQ(nome.MapIBFieldType(35), kDtDate);
  M().IBServerOptions().SetSQLDialect(3);
  EXPECT_EQ(nome.MapIBFieldType(35), kDtTimestamp);
  EXPECT_EQ(table->FindField("CADASTRO")->GetTypeSQL(), "TIMESTAMP");

  TDmnData* domain = Add<TDmnData>(M(), "D_VALOR");
  domain->TypeField().DataType = kDtNumeric;
  domain->TypeField().Precision = 15;
  domain->TypeField().Scale = 2;
  domain->TypeField().DefaultValue = "0";
  domain->TypeField().Nullable = false;
  M().IBServerOptions().SetSQLDialect(1);
  EXPECT_EQ(domain->GetCreateSQL(), "CREATE DOMAIN D_VALOR AS NUMERIC(15,2) DEFAULT 0 NOT NULL");
  // A column typed by a domain is written with the domain's name alone; type, precision and NOT
  // NULL stay with the domain. Its default is compared with the domain's: the "0" that both have
  // is left out, and the "1" that differs is written as DEFAULT 1.
  TFldData& typed = Column(*table, "TOTAL", kDtDomain);
  typed.DomainName = "D_VALOR";
  typed.DefaultValue = "0";
  EXPECT_EQ(typed.GetCreateSQL(), "TOTAL D_VALOR");
  typed.DefaultValue = "1";
  EXPECT_EQ(typed.GetCreateSQL(), "TOTAL D_VALOR DEFAULT 1");

  TExcData* exception = Add<TExcData>(M(), "E_SALDO");
  exception->MessageText = "Saldo insuficiente d'estoque";
  EXPECT_EQ(exception->GetCreateSQL(), "CREATE EXCEPTION E_SALDO 'Saldo insuficiente d''estoque'");
  // The drop text of an exception starts with a comment line naming the object and its class,
  // while that of a generator on this version does not. Tests that search by prefix have to
  // include the comment line where there is one.
  EXPECT_EQ(exception->GetDropSQL(), "/* Drop: E_SALDO (TExcData) */\r\nDROP EXCEPTION E_SALDO");
  TGnrData* generator = Add<TGnrData>(M(), "G_PRODUTO");
  EXPECT_EQ(generator->GetCreateSQL(), "CREATE GENERATOR G_PRODUTO");
  EXPECT_EQ(generator->GetDropSQL(), "DROP GENERATOR G_PRODUTO");
  // For InterBase 6 the generator's drop becomes a delete from RDB$GENERATORS, led by its own
  // comment line. Only the container's version changed; the generator object is the same one that
  // gave DROP GENERATOR just above.
  M().IBServerOptions().SetSQLServerVersion(st_InterBase_6x);
  EXPECT_EQ(generator->GetDropSQL(),
            "/* Drop generator: G_PRODUTO */\r\nDELETE FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'G_PRODUTO'");
}

// A dialect-1 default typed in double quotes is written as the same text in
// single quotes, for a column and for a procedure's parameter alike.
TEST_F(Compare, DefaultsTypedInDoubleQuotes) {
  struct Row {
    const char* stored;
    const char* written;
  };
  // The outer double quotes go, a doubled double quote inside becomes one, and a single quote
  // inside is doubled for the new delimiters. So "X'Y" turns into 'X''Y', and "12""" first becomes
  // 12" and then '12"'. A default already in single quotes and a number pass through unchanged,
  // and an empty text in double quotes becomes an empty text in single quotes.
  const std::vector<Row> rows = {
      {"\"X'Y\"", "'X''Y'"},
      {"\"12\"\"\"", "'12\"'"},  // twelve inches: a doubled double quote is one
      {"\"a \"\"b\"\" c\"", "'a \"b\" c'"},
      {"\"\"", "''"},
      {"'12\"'", "'12\"'"},
      {"0", "0"},
  };
  TTblData* table = Add<TTblData>(M(), "MEDIDA");
  TFldData& column = Column(*table, "TAM", kDtVarChar, 10);
  // The parameter is made by the procedure, not by the Column helper, so its type and length are
  // set by hand. Both objects get the same stored default in the loop, and the texts differ only
  // in the lead: a column writes DEFAULT before the value, a parameter an equals sign.
  TPrcData* procedure = Add<TPrcData>(M(), "P_MEDIDA");
  TFldData& parameter = procedure->AddInputParam("T");
  parameter.DataType = kDtVarChar;
  parameter.Length = 10;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    column.DefaultValue = parameter.DefaultValue = row.stored;
    EXPECT_EQ(column.GetDefaultValue(), row.written);
    EXPECT_EQ(column.GetScriptCreateSQL(), std::string("ALTER TABLE MEDIDA ADD TAM VARCHAR(10) DEFAULT ") + row.written);
    EXPECT_EQ(parameter.GetCreateSQL(), std::string("T VARCHAR(10) = ") + row.written);
  }
}

// CompareDataTypes takes the new column first and the old one second. 0 means the same type, 1
// that the old values are taken to fit the new type, and -1 that they may not. The result is about
// a direction of change: VARCHAR(10) to VARCHAR(20) gives 1, and the way back gives -1.
TEST_F(Compare, DataTypeComparison) {
  TTblData* table = Add<TTblData>(M(), "T");
  auto& integer = Column(*table, "A", kDtInteger);
  auto& bigint = Column(*table, "B", kDtBigInt);
  auto& v10 = Column(*table, "C", kDtVarChar, 10);
  auto& v20 = Column(*table, "D", kDtVarChar, 20);
  auto& date = Column(*table, "E", kDtDate);
  auto& smallint = Column(*table, "F", kDtSmallInt);
  auto& array1 = Column(*table, "G", kDtInteger);
  array1.Dimensions = {{1, 5}};
  EXPECT_EQ(CompareDataTypes(bigint, integer), 1);
  EXPECT_EQ(CompareDataTypes(integer, bigint), -1);
  EXPECT_EQ(CompareDataTypes(v20, v10), 1);
  EXPECT_EQ(CompareDataTypes(v10, v20), -1);
  EXPECT_EQ(CompareDataTypes(v10, v10), 0);
  EXPECT_EQ(CompareDataTypes(integer, date), 1);
  EXPECT_EQ(CompareDataTypes(smallint, integer), -1);
  EXPECT_EQ(CompareDataTypes(integer, smallint), 1);
  // An array and a plain column of the same element type do not fit each other, although both are
  // INTEGER. The dimensions have to be looked at as well as the type.
  EXPECT_EQ(CompareDataTypes(array1, integer), -1);

  // The old type decides; a NUMERIC counts as the type that stores it, and a
  // column typed by a domain the container lacks is taken as fitting.
  auto& flt = Column(*table, "H", kDtFloat);
  auto& dbl = Column(*table, "I", kDtDouble);
  auto& blob = Column(*table, "J", kDtBlob);
  auto& chr = Column(*table, "K", kDtChar, 10);
  auto& num4 = Column(*table, "L", kDtNumeric);
  // StorageType is the type in which the server keeps the number, and it is what counts when one
  // NUMERIC is compared with another: SMALLINT storage into INTEGER storage fits, the reverse does
  // not. DECIMAL kept as DOUBLE PRECISION does not take an INTEGER-stored NUMERIC, even though a
  // plain SMALLINT column may become DOUBLE PRECISION.
  num4.StorageType = kDtSmallInt;
  auto& num9 = Column(*table, "M", kDtNumeric);
  num9.StorageType = kDtInteger;
  auto& dec18 = Column(*table, "N", kDtDecimal);
  dec18.StorageType = kDtDouble;
  auto& lost = Column(*table, "O", kDtDomain);
  // No domain of this name is ever added, so the real type of the column cannot be found. The
  // comparison answers 1 here instead of failing, which means an unresolved domain does not by
  // itself block a change.
  lost.DomainName = "D_NAO_EXISTE";
  struct Row {
    const char* what;
    // References, not copies: the columns belong to the table in the container and stay alive
    // until the test ends. The order new, old repeats the argument order of CompareDataTypes,
    // while the text in front reads old to new.
    const TFldData& newColumn;
    const TFldData& oldColumn;
    int expected;
  };
  const std::vector<Row> rows = {
      {"FLOAT to DOUBLE PRECISION", dbl, flt, 1},
      {"DOUBLE PRECISION to FLOAT", flt, dbl, -1},
      {"DOUBLE PRECISION to INTEGER", integer, dbl, -1},
      {"BLOB to VARCHAR", v20, blob, -1},
      {"CHAR to VARCHAR", v20, chr, 1},
      {"VARCHAR to INTEGER", integer, v10, -1},
      {"SMALLINT-stored NUMERIC to INTEGER-stored NUMERIC", num9, num4, 1},
      {"INTEGER-stored NUMERIC to SMALLINT-stored NUMERIC", num4, num9, -1},
      {"INTEGER-stored NUMERIC to DOUBLE-stored DECIMAL", dec18, num9, -1},
      {"SMALLINT to DOUBLE PRECISION", dbl, smallint, 1},
      {"BIGINT to FLOAT", flt, bigint, -1},
      {"a domain the container lacks", integer, lost, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(CompareDataTypes(row.newColumn, row.oldColumn), row.expected);
  }
}

// The trigger's number selects the event text: 17 gives BEFORE INSERT OR UPDATE and 113 adds OR
// DELETE. The same trigger object is changed from one kind to the next, and its text follows on
// the next call.
TEST_F(Compare, TriggerTextsByType) {
  TTblData* table = Add<TTblData>(M(), "ITEM");
  (void)table;
  TTrgData* trigger = Add<TTrgData>(M(), "T_ITEM_BIU");
  trigger->SetTableName("ITEM");
  trigger->TriggerType = 17;
  trigger->Source = "AS BEGIN NEW.QTD = 1; END";
  // SetTableName stores a name, and the table object is found from it in the same container. The
  // table was added first here, so the lookup gives exactly the object made above.
  EXPECT_EQ(trigger->TableObject(), table);
  EXPECT_EQ(trigger->GetCreateSQL(),
            "CREATE TRIGGER T_ITEM_BIU FOR ITEM\r\nACTIVE BEFORE INSERT OR UPDATE POSITION 0 \r\nAS BEGIN NEW.QTD = 1; END");
  trigger->TriggerType = 113;
  EXPECT_NE(trigger->GetCreateSQL().find("BEFORE INSERT OR UPDATE OR DELETE POSITION 0"), std::string::npos);
  // A trigger on a database event has no table. Its text drops the FOR clause even though the
  // table name ITEM set earlier is still there, so the type decides and not the name. The event
  // comes from DatabaseEvent.
  trigger->TriggerType = 8192;
  trigger->DatabaseEvent = "CONNECT";
  EXPECT_EQ(trigger->GetCreateSQL(),
            "CREATE TRIGGER T_ITEM_BIU\r\nACTIVE ON CONNECT\r\n POSITION 0 \r\nAS BEGIN NEW.QTD = 1; END");
  // The empty body is a complete one that compiles but touches no other object, which is what
  // frees the things the real body depends on. It starts with a blank before AS, and the order
  // checks in this file use that blank to tell an emptied trigger from one with its real body.
  EXPECT_EQ(trigger->GetEmptyBody(), " AS Declare variable I integer;\r\nBEGIN I = 0; END");
  // ALTER TRIGGER carries the body alone. Position, active state and event are not repeated, which
  // is why a change in those cannot be made with this text.
  EXPECT_EQ(trigger->GetAlterSQL(), "ALTER TRIGGER T_ITEM_BIU\r\nAS BEGIN NEW.QTD = 1; END");
}


// The trigger create and alter steps case by case, on the Firebird road and
// on the old InterBase road that cannot alter a trigger in place.
TEST_F(Compare, TriggerStepsByCase) {
  // Adds the table ITEM on the first call for a container and leaves it alone on later ones, so a
  // case may build several triggers on it. The trigger type 1 stands for BEFORE INSERT, as the
  // expected texts show.
  auto trigger = [this](TObjs& objs, const std::string& name, const std::string& body) {
    if (objs.Tables.Find("ITEM") == nullptr) Add<TTblData>(objs, "ITEM");
    TTrgData* t = Add<TTrgData>(objs, name);
    t->SetTableName("ITEM");
    t->TriggerType = 1;
    t->Source = body;
    return t;
  };
  // Builds the same trigger on both sides and returns the master's as first and the target's as
  // second. The cases change one half of the pair to say what differs, so mixing up the order
  // would turn a case around.
  auto both = [this, &trigger](const std::string& name, const std::string& master, const std::string& target) {
    return std::pair{trigger(M(), name, master), trigger(T(), name, target)};
  };
  const std::string one = "AS BEGIN NEW.QTD = 1; END";
  const std::string two = "AS BEGIN NEW.QTD = 2; END";
  RunStepCases(
      {{"a new trigger with a description",
       [&]() { trigger(M(), "T_NOVO", one)->Description = "Quantidade inicial"; },
       {"/* Create trigger... */", "CREATE TRIGGER T_NOVO FOR ITEM\r\nACTIVE BEFORE INSERT POSITION 0 \r\n" + one,
        "UPDATE RDB$TRIGGERS SET RDB$DESCRIPTION = \r\n'Quantidade inicial'\r\nWHERE RDB$TRIGGER_NAME = 'T_NOVO'", ""}},
      {"unchanged, its target body emptied earlier in the script",
       [&]() { both("T_VOLTA", one, one).first->SetBodyEmptied(true); },
       {"ALTER TRIGGER T_VOLTA\r\n" + one}},
      {"unchanged, its target emptied by this script (a procedure it calls changed)",
       [&]() { both("T_CHAMA", one, one).second->StoredSource = one; },
       {"ALTER TRIGGER T_CHAMA\r\n AS Declare variable I integer;\r\nBEGIN I = 0; END", "ALTER TRIGGER T_CHAMA\r\n" + one},
       [this]() {
         // Both sides have the same body, so nothing would be written if the target had not been
         // emptied. EmptyBody writes its ALTER while the case is still being prepared, which is
         // why that statement comes first in the expected list; the alter step then sees the
         // emptied target and puts the master's body back.
         auto* target = static_cast<TTrgData*>(T().Triggers.Find("T_CHAMA"));
         target->SetExists(true);
         target->EmptyBody();
       }},
      {"made empty by its view's creation, its body given afterwards", [&]() { trigger(M(), "T_VIEW", one); },
       {"/* Alter created trigger... */", "ALTER TRIGGER T_VIEW\r\n" + one},
       [this]() {
         // Plays the part of a view creation that has already made the trigger with an empty body.
         // The exists flag keeps the create step from making it again, and CreatedSource tells the
         // alter step what the database holds now. Since that is not the real body, an ALTER
         // follows, under a heading of its own.
         auto* created = static_cast<TTrgData*>(M().Triggers.Find("T_VIEW"));
         created->SetExists(true);
         created->CreatedSource = created->GetEmptyBody();
       }},
      {"only the description differs",
       [&]() {
         // The bodies are equal, so the one expected statement is the description's. It comes
         // without a heading, unlike the body changes.
         auto [m, t] = both("T_DESC", one, one);
         m->Description = "Nova";
         t->Description = "Velha";
       },
       {"UPDATE RDB$TRIGGERS SET RDB$DESCRIPTION = \r\n'Nova'\r\nWHERE RDB$TRIGGER_NAME = 'T_DESC'"}},
      {"a changed body on InterBase 5 is dropped and created",
       [&]() {
         // The version is set on the comparer inside the setup, after RunStepCases has put back
         // the usual one. On this server a changed body is not altered in place: the old trigger
         // goes and the complete new one is created, header included.
         comparer_.IBServerOptions().SetSQLServerVersion(st_InterBase_5x);
         both("T_ANTIGO", two, one);
       },
       {"/* Alter exist trigger... */", "DROP TRIGGER T_ANTIGO",
        "CREATE TRIGGER T_ANTIGO FOR ITEM\r\nACTIVE BEFORE INSERT POSITION 0 \r\n" + two}}},
      [this]() {
        CompareTriggersCreate(comparer_);
        CompareTriggersAlter(comparer_);
      });
}

TEST_F(Compare, DescriptionStatementsPerMode) {
  TTblData* table = Add<TTblData>(M(), "T");
  table->Description = "Itens";
  TFldData& column = Column(*table, "C", kDtInteger);
  column.Description = "Quantidade";
  TPrcData* procedure = Add<TPrcData>(M(), "P");
  procedure->Description = "Calcula";
  procedure->AddInputParam("A").Description = "Entrada";
  procedure->AddOutputParam("B").Description = "Saída";
  // The update mode is read from the container that owns the object, so it is switched on M() and
  // takes effect on the next GetDescriptionSQL call. The three modes give an UPDATE of the system
  // table, a DESCRIBE statement and a COMMENT ON statement for the same description.
  M().IBServerOptions().IBCompareOptions().SetUpdateDescriptionMode(udSysTables);
  EXPECT_EQ(table->GetDescriptionSQL(),
            "UPDATE RDB$RELATIONS SET RDB$DESCRIPTION = \r\n'Itens'\r\nWHERE RDB$RELATION_NAME = 'T'");
  // A column needs two keys in its WHERE clause, the table and the field, because a field name
  // alone may occur in many tables.
  EXPECT_EQ(column.GetDescriptionSQL(), "UPDATE RDB$RELATION_FIELDS SET RDB$DESCRIPTION = \r\n'Quantidade'\r\n"
                                        "WHERE RDB$RELATION_NAME = 'T' AND RDB$FIELD_NAME = 'C'");
  M().IBServerOptions().IBCompareOptions().SetUpdateDescriptionMode(udDescribe);
  EXPECT_EQ(column.GetDescriptionSQL(), "DESCRIBE FIELD C TABLE T\r\n'Quantidade'");
  M().IBServerOptions().IBCompareOptions().SetUpdateDescriptionMode(udComment);
  EXPECT_EQ(procedure->InputParams()[0]->GetDescriptionSQL(), "COMMENT ON PARAMETER P.A IS\r\n'Entrada'");

  // Every kind with a description statement, in the three modes.
  struct KindCase {
    // The object is made while the array is being filled, so each row holds a live pointer into
    // the master container.
    TDbObj* object;
    const char* table;  // the system table and its key column
    const char* key;
    const char* word;  // DESCRIBE and COMMENT ON take the same word but for functions
    const char* commentWord;
  };
  // All the objects share the name X without getting in each other's way, because objects of
  // different kinds are kept in separate containers. External functions are the one kind whose
  // word changes between the modes: FUNCTION for DESCRIBE and EXTERNAL FUNCTION for COMMENT ON.
  const KindCase kinds[] = {
      {Add<TDmnData>(M(), "X"), "RDB$FIELDS", "RDB$FIELD_NAME", "DOMAIN", "DOMAIN"},
      {Add<TViwData>(M(), "X"), "RDB$RELATIONS", "RDB$RELATION_NAME", "VIEW", "VIEW"},
      {Add<TTrgData>(M(), "X"), "RDB$TRIGGERS", "RDB$TRIGGER_NAME", "TRIGGER", "TRIGGER"},
      {Add<TExcData>(M(), "X"), "RDB$EXCEPTIONS", "RDB$EXCEPTION_NAME", "EXCEPTION", "EXCEPTION"},
      {Add<TIdxData>(M(), "X"), "RDB$INDICES", "RDB$INDEX_NAME", "INDEX", "INDEX"},
      {Add<TUdfData>(M(), "X"), "RDB$FUNCTIONS", "RDB$FUNCTION_NAME", "FUNCTION", "EXTERNAL FUNCTION"},
      {Add<TGnrData>(M(), "X"), "RDB$GENERATORS", "RDB$GENERATOR_NAME", "GENERATOR", "GENERATOR"},
      {Add<TRolData>(M(), "X"), "RDB$ROLES", "RDB$ROLE_NAME", "ROLE", "ROLE"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.word);
    k.object->Description = "Nota";
    M().IBServerOptions().IBCompareOptions().SetUpdateDescriptionMode(udSysTables);
    EXPECT_EQ(k.object->GetDescriptionSQL(), std::string("UPDATE ") + k.table + " SET RDB$DESCRIPTION = \r\n'Nota'\r\nWHERE " +
                                                 k.key + " = 'X'");
    M().IBServerOptions().IBCompareOptions().SetUpdateDescriptionMode(udDescribe);
    EXPECT_EQ(k.object->GetDescriptionSQL(), std::string("DESCRIBE ") + k.word + " X\r\n'Nota'");
    M().IBServerOptions().IBCompareOptions().SetUpdateDescriptionMode(udComment);
    EXPECT_EQ(k.object->GetDescriptionSQL(), std::string("COMMENT ON ") + k.commentWord + " X IS\r\n'Nota'");
  }
  // With descriptions left out of the compare the text is empty although the table still has its
  // description. Callers can therefore ask without checking the option first, and the kind is put
  // back for the rest of the test.
  M().CompareObjects.Exclude(coDescription);
  EXPECT_EQ(table->GetDescriptionSQL(), "");
  M().CompareObjects.Include(coDescription);

  // A described procedure with two described parameters: three statements.
  M().IBServerOptions().IBCompareOptions().SetUpdateDescriptionMode(udSysTables);
  TargetIsFirebird3();
  // CreateDependDef is called directly, without pairing, so the flag is cleared by hand to say
  // that the target lacks the procedure. The mode set just above asks for system table updates,
  // yet the texts come out as COMMENT ON, since the target counts as Firebird 3.
  procedure->SetExists(false);
  procedure->CreateDependDef();
  // The create statement comes first, then the description of the procedure and those of its two
  // parameters, input before output. The last one carries the procedure's name in FieldName,
  // although its text is about the parameter B.
  ASSERT_EQ(exec_.GetStatementCount(), 4);
  EXPECT_EQ(exec_.GetStatement(0)->Operation, odbCreate);
  EXPECT_EQ(exec_.GetStatement(1)->Text(), "COMMENT ON PROCEDURE P IS\r\n'Calcula'");
  EXPECT_EQ(exec_.GetStatement(3)->Text(), "COMMENT ON PARAMETER P.B IS\r\n'Saída'");
  EXPECT_EQ(exec_.GetStatement(3)->FieldName, "P");
}

TEST_F(Compare, DependenciesAreRecordedOnceAndOnlyForExistingColumns) {
  TTblData* table = Add<TTblData>(M(), "T");
  Column(*table, "A", kDtInteger);
  TViwData* view = Add<TViwData>(M(), "V");
  // Three calls leave one entry: the second repeats the first and adds nothing, and the third
  // names a column the table does not have and is dropped without a trace. The entry refers to the
  // column object itself, not to the table, and the column in turn lists the view among its users.
  // Both lists have to agree, since the walks go in either direction.
  TDbObj::AddDependency(&M(), view, table, "A");
  TDbObj::AddDependency(&M(), view, table, "A");
  TDbObj::AddDependency(&M(), view, table, "NOPE");
  ASSERT_EQ(view->Uses().size(), 1u);
  EXPECT_EQ(view->Uses()[0]->RefObj, table->FindField("A"));
  EXPECT_EQ(table->FindField("A")->UsedBy().size(), 1u);
  EXPECT_EQ(view->Uses()[0]->GetCaption(), "A");

  // Container rules.
  TObjs objs;
  EXPECT_EQ(objs.ConnectionOptions.UserName, "SYSDBA");
  EXPECT_EQ(objs.Terminator, ";");
  EXPECT_EQ(objs.CompareObjects, kAllCmpObjects);
  // A fresh container is used here so that the defaults checked above are really those of
  // construction. The server type matters for what follows: names are looked up by the rules of
  // the type that is set.
  objs.SetDatabaseType(dbInterBase);
  // Names beginning with IBE$ are turned away while IgnoreIBEObjects is on, which it is by
  // default. AddObject answers null in that case and the object is gone, so a new one has to be
  // built before trying again with the option off.
  auto ibe = std::make_unique<TTblData>(&objs);
  ibe->SetName("IBE$LOG");
  EXPECT_EQ(objs.AddObject(std::move(ibe)), nullptr);
  objs.IBServerOptions().IBCompareOptions().IgnoreIBEObjects = false;
  ibe = std::make_unique<TTblData>(&objs);
  ibe->SetName("IBE$LOG");
  EXPECT_NE(objs.AddObject(std::move(ibe)), nullptr);
  auto lower = std::make_unique<TTblData>(&objs);
  lower->SetName("Clientes");
  objs.AddObject(std::move(lower));
  // InterBase names are case-sensitive here, so Clientes is not found as CLIENTES. After the
  // switch to SQL Server the same stored entry is found, which shows that the rule is applied at
  // lookup and is not fixed when the object is added.
  EXPECT_EQ(objs.Tables.Find("CLIENTES"), nullptr);
  objs.SetDatabaseType(dbMSSQL);
  EXPECT_NE(objs.Tables.Find("CLIENTES"), nullptr);
  TCustomExtract extract("Extract");
  extract.SetDBStructure(&master_);
  std::vector<std::string> errors;
  // The container reports through the extraction attached to its structure. A plain TDependObj
  // belongs to no kind the container knows, so adding it produces the message with the class name
  // instead of an entry.
  extract.OnErrorMessage = [&errors](const void*, const std::string& e) { errors.push_back(e); };
  M().AddObject(std::make_unique<TDependObj>(&M()));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Unknown DbObject to add (TDependObj)");
  // The percent sign and the star both work as wildcards: CAD% lets CADASTRO in and XCAD not, and
  // *_LOG keeps VENDA_LOG out. A mask without a wildcard has to match the complete name, so CAD
  // does not match CADASTRO. A lone percent sign matches nothing, unlike in an SQL LIKE.
  extract.SetIncludeObjsNames("CAD%");
  EXPECT_TRUE(extract.AcceptName("CADASTRO", dboTable));
  EXPECT_FALSE(extract.AcceptName("XCAD", dboTable));
  extract.SetIncludeObjsNames("");
  extract.SetExcludeObjsNames("*_LOG");
  EXPECT_FALSE(extract.AcceptName("VENDA_LOG", dboTable));
  EXPECT_TRUE(TCustomExtract::MatchMask("VENDA_LOG", "%_LOG"));
  EXPECT_FALSE(TCustomExtract::MatchMask("CADASTRO", "CAD"));
  EXPECT_FALSE(TCustomExtract::MatchMask("CADASTRO", "%"));
  // An index goes by its table's name; the object event has the last word.
  extract.SetExcludeObjsNames("");
  extract.SetIncludeObjsNames("CAD%");
  // The index lives on the stack and is never added, because AcceptObject only looks at it. Its
  // own name CAD_IX fits the mask CAD% from the start, yet the first answer is no: the table VENDA
  // decides. Changing the table to CADASTRO turns the answer around.
  TIdxData index(&M());
  index.SetName("CAD_IX");
  index.TableName = "VENDA";
  EXPECT_FALSE(extract.AcceptObject(&index));
  index.TableName = "CADASTRO";
  EXPECT_TRUE(extract.AcceptObject(&index));
  // The event gets the decision by reference after the masks have been applied. Inverting it turns
  // the accepted index into a refused one, which proves that the event runs last and that its
  // value is the one returned.
  extract.OnAccept_Obj = [](const void*, TDbObj*, bool& accept) { accept = !accept; };
  EXPECT_FALSE(extract.AcceptObject(&index));
}

// Grants of one object to one grantee with the same grant option become one
// grant: table-level privileges are united, the columns of column grants of
// equal privileges collected; any other pair stays two grants.
TEST_F(Compare, GrantsOfOneObjectAndGranteeAreMergedInTheContainer) {
  // One row is two grants added in turn. The first has no grant option; the second takes the one
  // given in the row.
  struct GrantRow {
    const char* what;
    // Bit sets with one bit per privilege, the bit's position being the value of the privilege's
    // enumerator. The empty column lists that may follow them mean a grant on the table as a
    // whole.
    uint64_t first, second;
    std::vector<std::string> firstColumns, secondColumns;
    int secondOption;
    std::vector<std::string> keys;  // the container's grants after both
  };
  // The 1 is widened to 64 bits before it is shifted. Shifting a plain int would be undefined for
  // an enumerator beyond its width.
  const uint64_t select = uint64_t{1} << gpSelect, update = uint64_t{1} << gpUpdate,
                 references = uint64_t{1} << gpReferences;
  // In the second row the column lists A and B, A unite to A, B, without doubling A. Where two
  // grants remain they are expected in the order of their keys and not in the order added, so
  // REFERENCES (B) stands before UPDATE (A) although it came second.
  const std::vector<GrantRow> rows = {
      {"two table grants", select, update, {}, {}, 0, {"GRANT SELECT, UPDATE ON T TO U"}},
      {"column grants of equal privileges", update, update, {"A"}, {"B", "A"}, 0, {"GRANT UPDATE (A, B) ON T TO U"}},
      {"column grants of other privileges", update, references, {"A"}, {"B"}, 0,
       {"GRANT REFERENCES (B) ON T TO U", "GRANT UPDATE (A) ON T TO U"}},
      {"a table grant and a column grant", select, update, {}, {"A"}, 0,
       {"GRANT SELECT ON T TO U", "GRANT UPDATE (A) ON T TO U"}},
      {"another grant option", select, update, {}, {}, 1,
       {"GRANT SELECT ON T TO U", "GRANT UPDATE ON T TO U WITH GRANT OPTION"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TObjs objs;
    objs.SetDatabaseType(dbInterBase);
    auto grant = [&objs](uint64_t privileges, const std::vector<std::string>& columns, int option) {
      auto g = std::make_unique<TGntData>(&objs);
      g->ObjectName = "T";
      g->ObjectKind = dboTable;
      g->Grantee = "U";
      g->Privileges = privileges;
      g->GrantColumns = columns;
      g->GrantOption = option;
      return g;
    };
    ASSERT_NE(AddGrant(objs, grant(row.first, row.firstColumns, 0)), nullptr);
    // AddGrant gives null when the new grant was taken into one that is already there; the passed
    // object is then gone and only its privileges live on in the other. The first call in a
    // container has nothing to merge with, hence the ASSERT_NE before it.
    bool merged = AddGrant(objs, grant(row.second, row.secondColumns, row.secondOption)) == nullptr;
    EXPECT_EQ(merged, row.keys.size() == 1);
    std::vector<std::string> keys;
    // A grant's key is its own text, so a merge changes it: GRANT SELECT ON T TO U becomes GRANT
    // SELECT, UPDATE ON T TO U. Unless the container files the entry under the new key, a later
    // lookup misses it and pairing would take an unchanged grant for a different one. The loop
    // checks the stored key, the object's key and the lookup against each other.
    for (const auto& entry : objs.Grants) {
      keys.push_back(entry.key);
      EXPECT_EQ(entry.key, entry.obj->GetKey());
      EXPECT_EQ(objs.Grants.Find(entry.obj->GetKey()), entry.obj);
    }
    EXPECT_EQ(keys, row.keys);
  }
}

TEST_F(Compare, Firebird21RoadWritesTheSystemTablesItNeeds) {
  // The road older targets take: what ALTER cannot do is written into the
  // system tables (the updater's settings: conversion allowed).
  for (TObjs* objs : {&M(), &T()}) {
    // The five columns stand for one change each: NOME gets shorter, QTD goes from INTEGER to
    // BIGINT, VALOR the other way, CIDADE gains NOT NULL and OBS gains a default. Having them in
    // one table shows that the changes do not disturb one another.
    bool master = objs == &M();
    TTblData* t = Add<TTblData>(*objs, "T");
    Column(*t, "NOME", kDtVarChar, master ? 20 : 40).ByteLength = master ? 20 : 40;
    Column(*t, "QTD", master ? kDtBigInt : kDtInteger);
    Column(*t, "VALOR", master ? kDtInteger : kDtBigInt);
    Column(*t, "CIDADE", kDtVarChar, 30).Nullable = !master;
    Column(*t, "OBS", kDtVarChar, 10).DefaultValue = master ? "'x'" : "";
  }
  PairObjects(M(), T());
  CompareTablesMatch(comparer_);
  CompareTablesAlter(comparer_);
  // The checks look for parts of the joined text, so the order of the columns' statements is left
  // open. Widening QTD and the default go through ALTER TABLE; the shorter NOME, the smaller VALOR
  // and the NOT NULL are written into the system tables.
  std::string all = AllText();
  EXPECT_NE(all.find("/* Alter Field: T.NOME: (VARCHAR(40) -> VARCHAR(20)) */"), std::string::npos) << all;
  EXPECT_NE(all.find("UPDATE RDB$FIELDS SET\r\n RDB$FIELD_LENGTH=20, RDB$CHARACTER_LENGTH=20,\r\n RDB$FIELD_TYPE=37"),
            std::string::npos);
  EXPECT_NE(all.find("ALTER TABLE T ALTER COLUMN QTD TYPE BIGINT"), std::string::npos);
  EXPECT_NE(all.find("UPDATE RDB$FIELDS SET\r\n RDB$FIELD_LENGTH=4, RDB$FIELD_TYPE=8"), std::string::npos);
  EXPECT_NE(all.find("UPDATE RDB$RELATION_FIELDS SET RDB$NULL_FLAG = 1 WHERE RDB$FIELD_NAME='CIDADE'"),
            std::string::npos);
  EXPECT_NE(all.find("ALTER TABLE T ALTER COLUMN OBS SET DEFAULT 'x'"), std::string::npos);
  EXPECT_EQ(all.find("WARNING"), std::string::npos);
  bool noted = false;
  // A type change also leaves a note with a readable caption for whoever looks over the
  // conversions. Its text reads old type first, then new, with table and column at the end.
  for (const auto& note : comparer_.Conversions)
    noted = noted || note.caption == "DataType conversion: INTEGER -> BIGINT /T(QTD)/";
  EXPECT_TRUE(noted);

  // Without conversion allowed, the narrowing is a warning only.
  exec_.ClearStatements();
  // The second run works on the same paired objects; only the statements are cleared. That is
  // possible because the comparer reads the option during the step. The narrowing of NOME then
  // ends as a comment, and its system table update is gone.
  comparer_.IBServerOptions().IBCompareOptions().AllowDataTypeConversion = false;
  CompareTablesAlter(comparer_);
  all = AllText();
  EXPECT_NE(all.find("/* WARNING:\r\nCannot perform safe conversion of T.NOME datatype from VARCHAR(40) to VARCHAR(20) */"),
            std::string::npos)
      << all;
  EXPECT_EQ(all.find("RDB$FIELD_LENGTH=20"), std::string::npos);
}

TEST_F(Compare, UnchangedStructuresGiveNoStatements) {
  for (TObjs* objs : {&M(), &T()}) {
    // Both sides get one object of nearly every kind from the same code, so any statement written
    // below is an error of a step and not a difference in the data. The view's dependency is
    // recorded too, since the steps that walk dependencies must also stay quiet.
    TTblData* t = Add<TTblData>(*objs, "T");
    Column(*t, "A", kDtInteger).Nullable = false;
    Column(*t, "B", kDtVarChar, 10).DefaultValue = "'b'";
    TViwData* v = Add<TViwData>(*objs, "V");
    v->AddColumn("A");
    v->Source = "SELECT A FROM T";
    TDbObj::AddDependency(objs, v, t, "A");
    TTrgData* trigger = Add<TTrgData>(*objs, "T_BI");
    trigger->SetTableName("T");
    trigger->Source = "AS BEGIN NEW.A = 1; END";
    TPrcData* p = Add<TPrcData>(*objs, "P");
    p->AddOutputParam("N").DataType = kDtInteger;
    p->Source = "BEGIN SUSPEND; END";
    Add<TGnrData>(*objs, "G");
    Add<TExcData>(*objs, "E")->MessageText = "e";
    TDmnData* d = Add<TDmnData>(*objs, "D");
    d->TypeField().DataType = kDtInteger;
    TIdxData* index = Add<TIdxData>(*objs, "IX_B");
    index->TableName = "T";
    index->AddField("B");
    TCtrData* pk = Add<TCtrData>(*objs, "PK_T");
    pk->SetConstraintType(0);
    pk->TableName = "T";
    pk->Fields = {"A"};
  }
  PairObjects(M(), T());
  // The steps run in one sequence on one pair of structures, so a step that wrongly changed a flag
  // would show up in the output of a later one. The zero at the end also covers headings,
  // separators and RECONNECT: a step may write those only when it has a change to go with them.
  CompareTablesMatch(comparer_);
  CompareConstraintsDrop(comparer_);
  CompareDomainsCreate(comparer_);
  CompareTriggersEmptyBeforeDrop(comparer_);
  CompareProceduresDrop(comparer_);
  CompareIndicesDrop(comparer_);
  CompareViewsDrop(comparer_);
  CompareExceptionsDrop(comparer_);
  CompareTriggersDrop(comparer_);
  CompareTablesCreate(comparer_);
  CompareTablesAddFields(comparer_);
  CompareTablesAlter(comparer_);
  CompareTablesDrop(comparer_);
  CompareProceduresCreate(comparer_);
  CompareDomainsAlter(comparer_);
  CompareDomainsDrop(comparer_);
  CompareViewsCreate(comparer_);
  CompareViewsAlter(comparer_);
  CompareIndicesCreate(comparer_);
  CompareIndicesAlter(comparer_);
  CompareGeneratorsCreate(comparer_);
  CompareExceptionsCreate(comparer_);
  CompareExceptionsAlter(comparer_);
  CompareConstraintsCreate(comparer_, {0, 1, 2, 3, 4, 6, 7});
  CompareProceduresAlter(comparer_);
  CompareTriggersCreate(comparer_);
  CompareTriggersAlter(comparer_);
  CompareGeneratorsAlter(comparer_);
  CompareGeneratorsDrop(comparer_);
  CompareTablesFieldPositions(comparer_);
  CompareGrantsDrop(comparer_);
  CompareGrantsCreate(comparer_);
  CompareRolesDrop(comparer_);
  EXPECT_EQ(exec_.GetStatementCount(), 0) << AllText();
}

TEST_F(Compare, ColumnOrderChangeGetsPositionStatements) {
  // Both sides have the same two columns in opposite order, so there is nothing to add, drop or
  // convert and the positions are the one difference.
  for (TObjs* objs : {&M(), &T()}) {
    TTblData* t = Add<TTblData>(*objs, "T");
    if (objs == &M()) {
      Column(*t, "A", kDtInteger);
      Column(*t, "B", kDtInteger);
    } else {
      Column(*t, "B", kDtInteger);
      Column(*t, "A", kDtInteger);
    }
  }
  PairObjects(M(), T());
  CompareTablesMatch(comparer_);
  CompareTablesAlter(comparer_);
  CompareTablesFieldPositions(comparer_);
  // Positions count from 1 here, and every column of the table gets its statement, in the master's
  // order. Moving A alone would also give the right order in this case, but stating them all does
  // not depend on where the target's columns stood.
  std::vector<std::string> expected = {"ALTER TABLE T ALTER COLUMN A POSITION 1", "ALTER TABLE T ALTER COLUMN B POSITION 2"};
  EXPECT_EQ(Texts(), expected);
  EXPECT_EQ(exec_.GetStatement(0)->GetCaption(), "T (A): alter");
}

// The table steps case by case, every statement in order.
TEST_F(Compare, TableStepsByCase) {
  // Builds a table whose columns are all INTEGER, enough where only names, order or table
  // properties matter. The list may name a single column.
  auto table = [this](TObjs& objs, const std::string& name, std::vector<std::string> columns) {
    TTblData* t = Add<TTblData>(objs, name);
    for (const auto& column : columns) Column(*t, column, kDtInteger);
    return t;
  };
  // A table whose temporary kind changed, with a trigger, an index and a
  // view on it on both sides.
  auto temporary = [&](bool onCommitOnly) {
    // With the argument false, the master's table is temporary and the target's is an ordinary
    // one. With true, both are temporary and differ in OnCommit alone, 1 against 2. The value 1 is
    // the one written as ON COMMIT DELETE ROWS in the expected texts.
    for (TObjs* objs : {&M(), &T()}) {
      const bool master = objs == &M();
      TTblData* t = table(*objs, "TMP", {"ID"});
      t->Temporary = master || onCommitOnly;
      t->OnCommit = master ? 1 : (onCommitOnly ? 2 : 0);
      // The case about ON COMMIT needs the bare table, so the trigger, index and view are left out
      // and the expected list stays at a drop and a create.
      if (onCommitOnly) continue;
      TTrgData* trigger = Add<TTrgData>(*objs, "TMP_BI");
      trigger->SetTableName("TMP");
      trigger->TriggerType = 1;
      trigger->Source = "AS BEGIN NEW.ID = 1; END";
      TIdxData* index = Add<TIdxData>(*objs, "IX_TMP");
      index->TableName = "TMP";
      index->AddField("ID");
      TViwData* v = Add<TViwData>(*objs, "V_TMP");
      v->Source = "SELECT ID FROM TMP";
      // As the extraction records a view: on the table and on each column.
      TDbObj::AddDependency(objs, v, t);
      TDbObj::AddDependency(objs, v, t, "ID");
    }
  };
  // Matching comes first, because the later steps work from what it finds out about each pair of
  // tables. Creating precedes adding columns and altering, dropping follows them, and the
  // positions come last, when the columns are all in place.
  const std::function<void()> allSteps = [this]() {
    CompareTablesMatch(comparer_);
    CompareTablesCreate(comparer_);
    CompareTablesAddFields(comparer_);
    CompareTablesAlter(comparer_);
    CompareTablesDrop(comparer_);
    CompareTablesFieldPositions(comparer_);
  };
  RunStepCases(
      {{"a paired table whose description changed: one statement",
        [&]() {
          table(M(), "T", {"A"})->Description = "Nova";
          table(T(), "T", {"A"})->Description = "Velha";
        },
        {"UPDATE RDB$RELATIONS SET RDB$DESCRIPTION = \r\n'Nova'\r\nWHERE RDB$RELATION_NAME = 'T'"}},
       {"a table the master lacks goes after a reconnect", [&]() { table(T(), "VELHA", {"ID"}); },
        {"RECONNECT", "/* Drop tables... */", "DROP TABLE VELHA", ""}},
       {"InterBase 5 writes the positions into the system table",
        [&]() {
          // The old server has no ALTER COLUMN ... POSITION, so the positions are updates of
          // RDB$FIELD_POSITION. The added column N comes first as an ALTER TABLE; after it both
          // columns are numbered, A as 1 and N as 2.
          comparer_.IBServerOptions().SetSQLServerVersion(st_InterBase_5x);
          table(M(), "T", {"A", "N"});
          table(T(), "T", {"A"});
        },
        {"ALTER TABLE T ADD N INTEGER",
         "UPDATE RDB$RELATION_FIELDS SET RDB$FIELD_POSITION = 1\r\n WHERE RDB$RELATION_NAME = 'T' AND RDB$FIELD_NAME = 'A'",
         "UPDATE RDB$RELATION_FIELDS SET RDB$FIELD_POSITION = 2\r\n WHERE RDB$RELATION_NAME = 'T' AND RDB$FIELD_NAME = 'N'"}},
       // Made global temporary: what stands on the table goes first, then the
       // table, which comes back with its trigger (empty until the trigger
       // step); the index and the view come back in their own steps.
       {"temporary kind changed", [&]() { temporary(false); },
        {"DROP TRIGGER TMP_BI", "RECONNECT", "/* Drop: IX_TMP (TIdxData) */\r\nDROP INDEX IX_TMP", "DROP VIEW V_TMP",
         "DROP TABLE TMP", "CREATE GLOBAL TEMPORARY TABLE TMP(ID INTEGER)\r\n ON COMMIT DELETE ROWS",
         "CREATE TRIGGER TMP_BI FOR TMP\r\nACTIVE BEFORE INSERT POSITION 0 \r\n AS Declare variable I integer;\r\n"
         "BEGIN I = 0; END"}},
       {"ON COMMIT kind changed alone", [&]() { temporary(true); },
        {"DROP TABLE TMP", "CREATE GLOBAL TEMPORARY TABLE TMP(ID INTEGER)\r\n ON COMMIT DELETE ROWS"}},
       // The file's name as a string literal, its quote doubled.
       {"a new external table",
        [&]() { table(M(), "EXTERNA", {"ID"})->ExternalFile = "/dados/d'agua.txt"; },
        {"/* Create Table... */", "CREATE TABLE EXTERNA\r\nEXTERNAL FILE '/dados/d''agua.txt'\r\n(ID INTEGER)", "",
         ""}}},
      allSteps);
  // Same count, one name differs: the order check flags nothing.
  RunStepCases({{"one name differs",
                 [&]() {
                   // Both tables have two columns, but A is missing in the target and X in the
                   // master. The create and drop steps are left out on purpose: what is checked is
                   // that B, first on one side and second on the other, is not taken for a moved
                   // column.
                   table(M(), "T", {"A", "B"});
                   table(T(), "T", {"B", "X"});
                 },
                 {}}},
               [this]() {
                 CompareTablesMatch(comparer_);
                 CompareTablesAlter(comparer_);
                 CompareTablesFieldPositions(comparer_);
               });
}

TEST_F(Compare, TargetTriggerOnAViewIsEmptiedThenDropped) {
  TTblData* table = Add<TTblData>(T(), "T");
  Column(*table, "A", kDtInteger);
  Add<TViwData>(T(), "V")->Source = "SELECT A FROM T";
  TTrgData* trigger = Add<TTrgData>(T(), "TV");
  trigger->SetTableName("V");
  trigger->Source = "AS BEGIN END";
  PairObjects(M(), T());
  // Two steps share the work: the first gives the trigger an empty body so that nothing is held by
  // it any longer, the second drops it. Between them the update can remove the objects the old
  // body used.
  CompareTriggersEmptyBeforeDrop(comparer_);
  CompareTriggersDrop(comparer_);
  std::vector<std::string> expected = {"/* Empty trigger body before drop... */",
                                       "ALTER TRIGGER TV\r\n AS Declare variable I integer;\r\nBEGIN I = 0; END",
                                       "/* Drop Trigger... */", "DROP TRIGGER TV", ""};
  EXPECT_EQ(Texts(), expected);
  // Index 0 is the heading, so the ALTER stands at 1. Its operation is marked as emptying before a
  // drop, which sets it apart from the plain emptying of a trigger that gets its body back later.
  EXPECT_EQ(exec_.GetStatement(1)->Operation, odbEmptyDrop);
}

TEST_F(Compare, IndexActiveStateAloneAndUnnamedChecksThatMatch) {
  for (TObjs* objs : {&M(), &T()}) {
    TIdxData* index = Add<TIdxData>(*objs, "IX");
    index->TableName = "T";
    index->AddField("A");
    // The indexes differ in the active state alone: off in the master, on in the target. Such a
    // change is made with ALTER INDEX ... INACTIVE and needs no drop.
    index->Active = objs == &T();
    // Unnamed constraints are keyed by their text: filled before listing.
    auto check = std::make_unique<TCtrData>(objs);
    check->SetConstraintType(3);
    check->TableName = "T";
    check->Source = "(A > 0)";
    // The server numbers unnamed constraints itself, so the same check is INTEG_1 in one database
    // and INTEG_7 in another. The system name must not count as a difference, and the expected
    // list indeed has no statement for the check.
    check->SystemName = objs == &M() ? "INTEG_1" : "INTEG_7";
    ASSERT_NE(objs->AddObject(std::move(check)), nullptr);
  }
  // An unnamed constraint is filed under its create text, so two equal checks pair although their
  // system names differ. The text must be complete before the object is added, or the key would be
  // that of an unfinished constraint.
  EXPECT_EQ(M().Constraints.Key(0), "ALTER TABLE T ADD CHECK(A > 0)");
  // A new index the master keeps inactive is created, then switched off.
  TIdxData* fresh = Add<TIdxData>(M(), "IX_NOVO");
  fresh->TableName = "T";
  fresh->AddField("B");
  fresh->Active = false;
  PairObjects(M(), T());
  CompareConstraintsDrop(comparer_);
  CompareIndicesCreate(comparer_);
  CompareIndicesAlter(comparer_);
  CompareConstraintsCreate(comparer_, {0, 1, 2, 3, 4, 6, 7});
  // CREATE INDEX has no word for an inactive index, so the new one is created first and switched
  // off by a second statement. The existing IX follows under the heading of the alter step, which
  // speaks of drop and create although one ALTER INDEX is enough here.
  std::vector<std::string> expected = {"/* Create index... */", "CREATE INDEX IX_NOVO ON T(B)", "ALTER INDEX IX_NOVO INACTIVE",
                                       "", "/* Alter index (Drop, Create)... */", "ALTER INDEX IX INACTIVE", ""};
  EXPECT_EQ(Texts(), expected);
}

// An index the alter step drops and creates again comes back as the
// master has it: inactive, described.
TEST_F(Compare, IndexAlterStepByCase) {
  auto pairOfIndices = [this](bool masterActive, const std::string& masterDescription,
                              const std::string& targetDescription) {
    for (TObjs* objs : {&M(), &T()}) {
      bool master = objs == &M();
      TIdxData* index = Add<TIdxData>(*objs, "IX");
      index->TableName = "T";
      index->AddField("A");
      // The additional column in the master makes the two definitions differ, and that forces the
      // drop and create in each of the cases. The arguments then decide what has to be restored on
      // the new index.
      if (master) index->AddField("B");
      index->Active = master ? masterActive : true;
      index->Description = master ? masterDescription : targetDescription;
    }
  };
  const std::string drop = "/* Drop: IX (TIdxData) */\r\nDROP INDEX IX";
  // Firebird 2.1 keeps an index's description in its system table row.
  auto described = [](const std::string& text) {
    return "UPDATE RDB$INDICES SET RDB$DESCRIPTION = \r\n'" + text + "'\r\nWHERE RDB$INDEX_NAME = 'IX'";
  };
  // A dropped index takes its state and its description with it. That is why the description is
  // written again even when both sides have the same text, and why an index the master keeps
  // inactive has to be switched off after the create.
  RunStepCases(
      {{"re-created, inactive in the master",
        [&] { pairOfIndices(false, "", ""); },
        {"/* Alter index (Drop, Create)... */", "RECONNECT", drop, "CREATE INDEX IX ON T(A, B)", "ALTER INDEX IX INACTIVE", ""}},
       {"re-created, the same description on both sides",
        [&] { pairOfIndices(true, "busca", "busca"); },
        {"/* Alter index (Drop, Create)... */", "RECONNECT", drop, "CREATE INDEX IX ON T(A, B)",
         described("busca"), ""}},
       {"re-created, a new description",
        [&] { pairOfIndices(true, "nova", "velha"); },
        {"/* Alter index (Drop, Create)... */", "RECONNECT", drop, "CREATE INDEX IX ON T(A, B)",
         described("nova"), ""}}},
      [this] {
        CompareIndicesCreate(comparer_);
        CompareIndicesAlter(comparer_);
      });
}

// A constraint of a kind left out of the compare is neither dropped nor
// created, whatever changed.
TEST_F(Compare, ConstraintKindsLeftOutOfTheCompareStayAsTheyAre) {
  // Sets both the columns and the check expression to different values, so the same helper gives a
  // real difference for each of the four kinds. The number selects the kind of the constraint, and
  // the second argument is the matching entry of the compare options.
  auto pairOfConstraints = [this](uint8_t type, TCmpObjType kind) {
    for (TObjs* objs : {&M(), &T()}) {
      TCtrData* constraint = Add<TCtrData>(*objs, "C_T");
      constraint->SetConstraintType(type);
      constraint->TableName = "T";
      constraint->Fields = {objs == &M() ? "A" : "B"};
      constraint->Source = objs == &M() ? "(A > 0)" : "(B > 0)";
    }
    // Taken out in the setup, after the options were reset for the case. RunStepCases puts the
    // full set back before the next one, so each case leaves out exactly one kind.
    comparer_.CompareObjects.Exclude(kind);
  };
  RunStepCases({{"primary key", [&] { pairOfConstraints(0, coPrimaryKey); }, {}},
                {"unique", [&] { pairOfConstraints(1, coUnique); }, {}},
                {"foreign key", [&] { pairOfConstraints(2, coForeignKey); }, {}},
                {"check", [&] { pairOfConstraints(3, coCheck); }, {}}},
               [this] {
                 CompareConstraintsDrop(comparer_);
                 CompareConstraintsCreate(comparer_, {0, 1, 2, 3, 4, 6, 7});
               });
}

TEST_F(Compare, ExceptionDescriptionOnlyAndTrailingBlanks) {
  // E1 differs in its description, E2 by a trailing blank and E3 by letter case. The last two
  // count as changed messages, since the text is shown to users as it is stored.
  TExcData* m1 = Add<TExcData>(M(), "E1");
  m1->MessageText = "falta";
  m1->Description = "nova";
  Add<TExcData>(T(), "E1")->MessageText = "falta";
  Add<TExcData>(M(), "E2")->MessageText = "sobra ";
  Add<TExcData>(T(), "E2")->MessageText = "sobra";
  Add<TExcData>(M(), "E3")->MessageText = "Caixa";
  Add<TExcData>(T(), "E3")->MessageText = "caixa";
  TargetIsFirebird3();
  PairObjects(M(), T());
  CompareExceptionsAlter(comparer_);
  // The description of E1 stands before the heading: the heading is written when the first changed
  // message turns up, and E1 has none. E2 and E3 then share that one heading and the empty text
  // that closes the group.
  std::vector<std::string> expected = {"COMMENT ON EXCEPTION E1 IS\r\n'nova'", "/* Alter Exception... */",
                                       "ALTER EXCEPTION E2 'sobra '", "ALTER EXCEPTION E3 'Caixa'", ""};
  EXPECT_EQ(Texts(), expected);
}

// Firebird keeps an expression as typed: one that differs in letter case
// alone is a change, and the index is made again.
TEST_F(Compare, IndexExpressionDifferingInLetterCaseIsMadeAgain) {
  for (TObjs* objs : {&M(), &T()}) {
    TIdxData* index = Add<TIdxData>(*objs, "IX");
    index->TableName = "T";
    // The parentheses belong to the stored expression, and the create text puts COMPUTED BY
    // directly in front of them. UPPER and upper mean the same to the server, but the comparison
    // goes by the characters, so the index is dropped and made again.
    index->Source = objs == &M() ? "(UPPER(A))" : "(upper(A))";
  }
  PairObjects(M(), T());
  CompareIndicesCreate(comparer_);
  CompareIndicesAlter(comparer_);
  std::vector<std::string> expected = {"/* Alter index (Drop, Create)... */", "RECONNECT",
                                       "/* Drop: IX (TIdxData) */\r\nDROP INDEX IX",
                                       "CREATE INDEX IX ON T COMPUTED BY(UPPER(A))", ""};
  EXPECT_EQ(Texts(), expected);
}

// Builds master and target databases from isql scripts, runs the given
// steps with the target connected, and compares the extracts.
// One domain pair through the domain alteration: the server version and
// the two options decide between ALTER DOMAIN, the system tables and a
// warning.
struct DomainCase {
  const char* what;
  TIBSQLServerVersionType version;
  // Works on the target container, while the version above is set on the comparer. Rows for
  // Firebird 3 have to set both, since the road depends on what the target database reports about
  // itself.
  bool firebird3;  // the target reports ODS 12
  bool charsetCompare;
  bool allowConversion;
  int dialect;
  // Gets the types of the two domains, which start out equal as VARCHAR(40). What it does not
  // touch stays the same on both sides and may not lead to a statement.
  std::function<void(TFldData& master, TFldData& target)> change;
  std::vector<std::string> texts;  // comments included
  // The captions of the conversion notes, when the row names them.
  std::optional<std::vector<std::string>> notes = std::nullopt;
};

TEST_F(Compare, DomainAlterationByServerAndOptions) {
  // Returns a change function for two character set names, the master's first. The pointers are
  // captured by value and point to string literals, so they are still good when the function is
  // called later in the loop.
  auto charset = [](const char* m, const char* t) {
    return [m, t](TFldData& mc, TFldData& tc) {
      mc.CharSet = m;
      tc.CharSet = t;
    };
  };
  const std::string toWin1252 =
      "Update Rdb$Fields set Rdb$Character_Set_ID =\r\n(Select C.Rdb$Character_Set_ID from Rdb$Character_Sets C\r\n"
      "where C.Rdb$Character_Set_Name='WIN1252')\r\nwhere Rdb$Field_Name='D_NOME'";
  const std::vector<DomainCase> cases = {
      {"wider", st_Firebird_21, false, false, true, 1, [](TFldData& m, TFldData&) { m.Length = 60; },
       {"ALTER DOMAIN D_NOME TYPE VARCHAR(60)"}, std::vector<std::string>{"Domain D_NOME: DataType conversion VARCHAR(40) -> VARCHAR(60)"}},
      // The note shows the target's whole definition, what the reader sees
      // the domain was before.
      {"wider, target with default and NOT NULL", st_Firebird_21, false, false, true, 1,
       [](TFldData& m, TFldData& t) {
         // Default and NOT NULL are the same on both sides, so a single ALTER DOMAIN for the type
         // is expected. The note nevertheless shows them for the old side, while the new side is
         // given as the bare type.
         m.Length = 60;
         m.DefaultValue = t.DefaultValue = "'x'";
         m.Nullable = t.Nullable = false;
       },
       {"ALTER DOMAIN D_NOME TYPE VARCHAR(60)"},
       std::vector<std::string>{"Domain D_NOME: DataType conversion VARCHAR(40) DEFAULT 'x' NOT NULL -> VARCHAR(60)"}},
      {"narrower, conversion allowed", st_Firebird_21, false, false, true, 1,
       [](TFldData& m, TFldData&) {
         // Both lengths have to be changed, because the update writes RDB$FIELD_LENGTH in bytes
         // and RDB$CHARACTER_LENGTH in characters. The wider case above changes Length alone,
         // which is enough for the type text of an ALTER DOMAIN.
         m.Length = 20;
         m.ByteLength = 20;
       },
       {"UPDATE RDB$FIELDS SET RDB$FIELD_LENGTH=20, RDB$CHARACTER_LENGTH=20\r\n  WHERE RDB$FIELD_NAME='D_NOME'"},
       std::vector<std::string>{"Domain D_NOME: character length alter"}},
      {"narrower, conversion not allowed", st_Firebird_21, false, false, false, 1,
       [](TFldData& m, TFldData&) {
         // With conversion not allowed the system table is left alone. The step writes an ordinary
         // ALTER DOMAIN for the shorter type, and the note then speaks of a type conversion and
         // not of a length change.
         m.Length = 20;
         m.ByteLength = 20;
       },
       {"ALTER DOMAIN D_NOME TYPE VARCHAR(20)"},
       std::vector<std::string>{"Domain D_NOME: DataType conversion VARCHAR(40) -> VARCHAR(20)"}},
      {"gains NOT NULL", st_Firebird_21, false, false, true, 1, [](TFldData& m, TFldData&) { m.Nullable = false; },
       {"Update Rdb$Fields set Rdb$Null_Flag = 1\r\nwhere Rdb$Field_Name='D_NOME'"},
       std::vector<std::string>{"Domain D_NOME: Nullable difference"}},
      {"loses NOT NULL", st_Firebird_21, false, false, true, 1, [](TFldData&, TFldData& t) { t.Nullable = false; },
       {"Update Rdb$Fields set Rdb$Null_Flag = NULL\r\nwhere Rdb$Field_Name='D_NOME'"},
       std::vector<std::string>{"Domain D_NOME: Nullable difference"}},
      {"default only", st_Firebird_21, false, false, true, 1, [](TFldData& m, TFldData&) { m.DefaultValue = "'x'"; },
       {"ALTER DOMAIN D_NOME SET DEFAULT 'x'"}, std::vector<std::string>{}},
      {"default dropped", st_Firebird_21, false, false, true, 1, [](TFldData&, TFldData& t) { t.DefaultValue = "'x'"; },
       {"ALTER DOMAIN D_NOME DROP DEFAULT"}, std::vector<std::string>{}},
      // Firebird 2.x changes a check in place: the old one goes, the new one
      // comes, each only when there is one.
      {"Firebird 2.1: check changed", st_Firebird_21, false, false, true, 1,
       [](TFldData& m, TFldData& t) {
         // Two different checks on the two sides need both statements, the drop before the new
         // check, since a domain holds at most one. The rows below with a check on one side alone
         // show each half of the pair by itself.
         m.CheckSource = "(VALUE <> '')";
         t.CheckSource = "(VALUE > 'A')";
       },
       {"/* Alter Domain: D_NOME - Check(...) */", "ALTER DOMAIN D_NOME DROP CONSTRAINT",
        "ALTER DOMAIN D_NOME ADD CHECK(VALUE <> '')"},
       std::vector<std::string>{}},
      {"Firebird 2.0: check added", st_Firebird_20, false, false, true, 1,
       [](TFldData& m, TFldData&) { m.CheckSource = "(VALUE <> '')"; },
       {"/* Alter Domain: D_NOME - Check(...) */", "ALTER DOMAIN D_NOME ADD CHECK(VALUE <> '')"}},
      {"Firebird 2.5: check removed", st_Firebird_25, false, false, true, 1,
       [](TFldData&, TFldData& t) { t.CheckSource = "(VALUE <> '')"; },
       {"/* Alter Domain: D_NOME - Check(...) */", "ALTER DOMAIN D_NOME DROP CONSTRAINT"}},
      // ALTER DOMAIN changes neither a BLOB's sub-type nor its segment size:
      // the system table takes them.
      {"Firebird 2.1: BLOB sub-type", st_Firebird_21, false, false, true, 1,
       [](TFldData& m, TFldData& t) {
         // The type and the segment size are made equal on both sides, so the sub-type is the one
         // difference and a single update is expected.
         m.DataType = t.DataType = kDtBlob;
         m.SubType = 1;
         t.SubType = 0;
         m.SegmentSize = t.SegmentSize = 80;
       },
       {"Update Rdb$Fields set RDB$FIELD_SUB_TYPE = 1\r\nwhere Rdb$Field_Name='D_NOME'"},
       std::vector<std::string>{"Domain D_NOME: Blob SUB_TYPE difference"}},
      {"Firebird 2.1: BLOB segment size", st_Firebird_21, false, false, true, 1,
       [](TFldData& m, TFldData& t) {
         m.DataType = t.DataType = kDtBlob;
         m.SubType = t.SubType = 1;
         m.SegmentSize = 4096;
         t.SegmentSize = 80;
       },
       {"Update Rdb$Fields set RDB$SEGMENT_LENGTH = 4096\r\nwhere Rdb$Field_Name='D_NOME'"},
       std::vector<std::string>{"Domain D_NOME: Blob SEGMENT SIZE difference"}},
      {"Firebird 2.1: BLOB sub-type and segment size", st_Firebird_21, false, false, true, 1,
       [](TFldData& m, TFldData& t) {
         // Two differences give two separate updates and two notes, sub-type first. They are not
         // joined into one statement although both go to the same row, so each note can point to
         // its own statement.
         m.DataType = t.DataType = kDtBlob;
         m.SubType = 0;
         t.SubType = 1;
         m.SegmentSize = 80;
         t.SegmentSize = 100;
       },
       {"Update Rdb$Fields set RDB$FIELD_SUB_TYPE = 0\r\nwhere Rdb$Field_Name='D_NOME'",
        "Update Rdb$Fields set RDB$SEGMENT_LENGTH = 80\r\nwhere Rdb$Field_Name='D_NOME'"},
       std::vector<std::string>{"Domain D_NOME: Blob SUB_TYPE difference", "Domain D_NOME: Blob SEGMENT SIZE difference"}},
      // The older servers change a number's scale and precision in the
      // system table (RDB$FIELD_SCALE holds the scale negated).
      {"InterBase 5: scale", st_InterBase_5x, false, false, true, 1,
       [](TFldData& m, TFldData& t) {
         // Precision and type match, so the scale alone is changed. A scale of 4 is stored as -4,
         // which is the number the update has to write.
         m.DataType = t.DataType = kDtNumeric;
         m.Precision = t.Precision = 15;
         m.Scale = 4;
         t.Scale = 2;
       },
       {"/* Alter Domain: D_NOME - scale conversion */",
        "UPDATE RDB$FIELDS SET RDB$FIELD_SCALE = -4\r\n  WHERE RDB$FIELD_NAME = 'D_NOME'"},
       std::vector<std::string>{"Domain D_NOME: Scale conversion"}},
      {"InterBase 4: scale and precision, NUMERIC to DECIMAL", st_InterBase_4x, false, false, true, 1,
       [](TFldData& m, TFldData& t) {
         // Changing NUMERIC to DECIMAL leads to no statement of its own here. The scale and the
         // precision each get a comment and an update, in that order, and the precision is written
         // as it is while the scale is negated.
         m.DataType = kDtDecimal;
         t.DataType = kDtNumeric;
         m.Precision = 9;
         t.Precision = 15;
         m.Scale = 3;
         t.Scale = 2;
       },
       {"/* Alter Domain: D_NOME - scale conversion */",
        "UPDATE RDB$FIELDS SET RDB$FIELD_SCALE = -3\r\n  WHERE RDB$FIELD_NAME = 'D_NOME'",
        "/* Alter Domain: D_NOME - precision conversion */",
        "UPDATE RDB$FIELDS SET RDB$FIELD_PRECISION = 9\r\n  WHERE RDB$FIELD_NAME = 'D_NOME'"},
       std::vector<std::string>{"Domain D_NOME: Scale conversion", "Domain D_NOME: Precision conversion"}},
      {"InterBase 5: length through the system table", st_InterBase_5x, false, false, true, 1,
       [](TFldData& m, TFldData&) {
         m.Length = 60;
         m.ByteLength = 60;
       },
       {"UPDATE RDB$FIELDS SET RDB$FIELD_LENGTH=60, RDB$CHARACTER_LENGTH=60\r\n  WHERE RDB$FIELD_NAME='D_NOME'"},
       std::vector<std::string>{"Domain D_NOME: character length alter"}},
      {"character set, option off", st_Firebird_21, false, false, true, 1, charset("WIN1252", "ISO8859_1"), {}},
      {"collation, option off", st_Firebird_21, false, false, true, 1,
       [](TFldData& m, TFldData&) { m.Collation = "PT_BR"; }, {}},
      {"character set", st_Firebird_21, false, true, true, 1, charset("WIN1252", "ISO8859_1"), {toWin1252},
       std::vector<std::string>{"Domain D_NOME: CharSet difference"}},
      {"character set to the database's", st_Firebird_21, false, true, true, 1, charset("", "ISO8859_1"),
       {"Update Rdb$Fields set Rdb$Character_Set_ID = NULL\r\nwhere Rdb$Field_Name='D_NOME'"}},
      {"collation set", st_Firebird_21, false, true, true, 1,
       [](TFldData& m, TFldData& t) {
         // The same character set on both sides keeps that part quiet, so the collation is looked
         // up by name and written alone. With the roles turned around, a collation in the target
         // alone is cleared with NULL, as the next case shows.
         m.CharSet = t.CharSet = "ISO8859_1";
         m.Collation = "PT_BR";
       },
       {"Update Rdb$Fields set Rdb$Collation_ID =\r\n(Select C.Rdb$Collation_ID from Rdb$Collations C\r\n"
        "where C.Rdb$Collation_Name='PT_BR')\r\nwhere Rdb$Field_Name='D_NOME'"},
       std::vector<std::string>{"Domain D_NOME: Collation difference"}},
      {"collation cleared", st_Firebird_21, false, true, true, 1,
       [](TFldData& m, TFldData& t) {
         m.CharSet = t.CharSet = "ISO8859_1";
         t.Collation = "PT_BR";
       },
       {"Update Rdb$Fields set Rdb$Collation_ID = NULL\r\nwhere Rdb$Field_Name = 'D_NOME'"}},
      {"Firebird 3: character set", st_Firebird_30, true, true, true, 1, charset("WIN1252", "ISO8859_1"),
       {"ALTER DOMAIN D_NOME TYPE VARCHAR(40) CHARACTER SET WIN1252"}},
      {"Firebird 3: type and character set in one statement", st_Firebird_30, true, true, true, 1,
       [](TFldData& m, TFldData& t) {
         // Length and character set are both part of the TYPE clause, so one ALTER DOMAIN makes
         // both changes. Two statements would let the first one set the wrong character set for a
         // moment.
         m.Length = 60;
         m.CharSet = "WIN1252";
         t.CharSet = "ISO8859_1";
       },
       {"ALTER DOMAIN D_NOME TYPE VARCHAR(60) CHARACTER SET WIN1252"}},
      // Its TYPE clause would otherwise set the database's character set.
      {"Firebird 3: wider keeps its character set", st_Firebird_30, true, true, true, 1,
       [](TFldData& m, TFldData& t) {
         m.Length = 60;
         m.CharSet = t.CharSet = "ISO8859_1";
       },
       {"ALTER DOMAIN D_NOME TYPE VARCHAR(60) CHARACTER SET ISO8859_1"}},
      {"Firebird 3: collation", st_Firebird_30, true, true, true, 1,
       [](TFldData& m, TFldData& t) {
         // A different collation ends as a warning on this road, with the old and the new name in
         // it. The domain is left as it was, and no statement is written for the change.
         m.CharSet = t.CharSet = "ISO8859_1";
         m.Collation = "FR_FR";
         t.Collation = "PT_BR";
       },
       {"/* WARNING:\r\nCannot perform safe conversion of domain D_NOME: COLLATE PT_BR -> FR_FR */"}},
      {"Firebird 3: text blob's character set", st_Firebird_30, true, true, true, 1,
       [](TFldData& m, TFldData& t) {
         // The text BLOB takes the same way out as the collation: the new character set is named
         // in a warning and the domain keeps the old one. For a VARCHAR domain the change is made,
         // as the cases above show.
         m.DataType = t.DataType = kDtBlob;
         m.SubType = t.SubType = 1;
         m.CharSet = "WIN1252";
         t.CharSet = "ISO8859_1";
       },
       {"/* WARNING:\r\nCannot perform safe conversion of domain D_NOME: CHARACTER SET ISO8859_1 -> WIN1252 */"}},
      {"InterBase 5, dialect 3: DATE to TIMESTAMP", st_InterBase_5x, false, false, true, 3,
       [](TFldData& m, TFldData& t) {
         // Dialect 3 tells DATE and TIMESTAMP apart, so this is a real change of type, written as
         // the type code 35 of a timestamp. The loop sets the dialect of the row on the comparer
         // and on both containers for it.
         m.DataType = kDtTimestamp;
         t.DataType = kDtDate;
       },
       {"UPDATE RDB$FIELDS SET RDB$FIELD_TYPE=35\r\n  WHERE RDB$FIELD_NAME = 'D_NOME'"},
       std::vector<std::string>{"Domain D_NOME: Date/Time/TimeStamp conversion"}},
      {"InterBase 5: default through IBC$TEMP", st_InterBase_5x, false, false, true, 1,
       [](TFldData& m, TFldData&) { m.DefaultValue = "'x'"; },
       {"CREATE DOMAIN IBC$TEMP AS VARCHAR(40) DEFAULT 'x'",
        "Update RDB$Fields set Rdb$Default_Source =\r\n(Select Rdb$Default_Source from RDB$Fields where "
        "RDB$FIELD_NAME='IBC$TEMP'),\r\nRdb$Default_Value =\r\n(Select Rdb$Default_Value from RDB$Fields where "
        "RDB$FIELD_NAME='IBC$TEMP')\r\nwhere RDB$FIELD_NAME='D_NOME'",
        "DROP DOMAIN IBC$TEMP"},
       std::vector<std::string>{"Domain D_NOME: Default-value alter"}},
      {"InterBase 6: check through IBC$TEMP", st_InterBase_6x, false, false, true, 1,
       [](TFldData& m, TFldData&) { m.CheckSource = "(VALUE <> '')"; },
       {"/* Alter Domain: D_NOME - Check(...) */", "CREATE DOMAIN IBC$TEMP AS VARCHAR(40) CHECK(VALUE <> '')",
        "Update RDB$Fields set Rdb$Validation_Source =\r\n(Select Rdb$Validation_Source from RDB$Fields where "
        "RDB$FIELD_NAME='IBC$TEMP'),\r\nRdb$Validation_Blr =\r\n(Select Rdb$Validation_Blr from RDB$Fields where "
        "RDB$FIELD_NAME='IBC$TEMP')\r\nwhere RDB$FIELD_NAME='D_NOME'",
        "DROP DOMAIN IBC$TEMP"},
       std::vector<std::string>{"Domain D_NOME: check expression alter"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    M().Clear();
    T().Clear();
    exec_.ClearStatements();
    comparer_.Conversions.clear();
    // The options are set anew for each row, since the row before may have had another version,
    // dialect or conversion setting. The notes are cleared too, because they gather on the
    // comparer and would otherwise be counted for the wrong row.
    comparer_.IBServerOptions().SetSQLServerVersion(c.version);
    comparer_.IBServerOptions().SetSQLDialect(c.dialect);
    comparer_.IBServerOptions().IBCompareOptions().FldCharsetCompare = c.charsetCompare;
    comparer_.IBServerOptions().IBCompareOptions().AllowDataTypeConversion = c.allowConversion;
    // 12 is the value that stands for Firebird 3 throughout these tests, and 11 leads to the older
    // road. Writing it in both cases keeps a Firebird 3 row from affecting the row after it.
    T().IBServerOptions().DatabaseOptions().ODSMajorVersion = c.firebird3 ? 12 : 11;
    for (TObjs* objs : {&M(), &T()}) objs->IBServerOptions().SetSQLDialect(c.dialect);
    TDmnData* m = Add<TDmnData>(M(), "D_NOME");
    TDmnData* t = Add<TDmnData>(T(), "D_NOME");
    for (TDmnData* d : {m, t}) {
      d->TypeField().DataType = kDtVarChar;
      d->TypeField().Length = d->TypeField().ByteLength = 40;
    }
    // The change is made before pairing, because PairObjects also stores the create texts of both
    // sides; those have to show the finished domains.
    c.change(m->TypeField(), t->TypeField());
    PairObjects(M(), T());
    CompareDomainsAlter(comparer_);
    EXPECT_EQ(Texts(), c.texts);
    if (c.notes) {
      std::vector<std::string> captions;
      for (const auto& note : comparer_.Conversions) captions.push_back(note.caption);
      EXPECT_EQ(captions, *c.notes);
      // Each note carries the statement that makes the change.
      for (const auto& note : comparer_.Conversions) {
        // A note is useful only if its statement is really part of the script, so each one is
        // looked up among the texts written. The comparison is for the full text, not for a part
        // of it.
        auto texts = Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), note.statement), texts.end()) << note.caption;
      }
    }
  }
}

// A BLOB domain whose sub-type the system table takes: what was made with
// the old sub-type goes first, to be made again by its own step.
TEST_F(Compare, BlobDomainSubTypeUpdateTakesItsViewsDownFirst) {
  for (TObjs* objs : {&M(), &T()}) {
    bool master = objs == &M();
    TDmnData* domain = Add<TDmnData>(*objs, "D_OBS");
    domain->TypeField().DataType = kDtBlob;
    domain->TypeField().SubType = master ? 1 : 0;
    domain->TypeField().SegmentSize = 80;
    TViwData* view = Add<TViwData>(*objs, "V_OBS");
    view->AddColumn("OBS");
    // The text of the view is the same on both sides. It goes because of the recorded dependency
    // on the domain and not because the view itself changed.
    view->Source = "SELECT CAST(NULL AS D_OBS) FROM RDB$DATABASE";
    TDbObj::AddDependency(objs, view, domain);
  }
  PairObjects(M(), T());
  CompareDomainsAlter(comparer_);
  auto texts = Texts();
  // Looks for the part anywhere in a statement, while IndexOf needs it at the beginning. A missing
  // statement gives -1 here as well, so the existence of the drop is asserted before the order is
  // compared.
  auto at = [&texts](const std::string& part) {
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i].find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  int dropView = at("DROP VIEW V_OBS");
  int update = at("Update Rdb$Fields set RDB$FIELD_SUB_TYPE = 1");
  ASSERT_GE(dropView, 0) << AllText();
  EXPECT_LT(dropView, update);
  // Dropping the view clears its flag in the target's model. The view steps that run later read
  // that flag and create the view again, so the flag has to follow the script and not the database
  // as it was read.
  EXPECT_FALSE(T().Views.Find("V_OBS")->GetExists());
}

// One column pair through the alteration on the older roads: which of
// ALTER COLUMN, a drop and add, the system tables or a refusal comment each
// change takes.
struct ColumnRoadCase {
  const char* what;
  TIBSQLServerVersionType version;
  bool allowConversion;
  // Receives the two containers as well as the two columns, because some changes need a domain to
  // be there before the column can refer to it by name.
  std::function<void(TObjs& master, TObjs& target, TFldData& m, TFldData& t)> change;
  std::vector<std::string> texts;
  // Most rows run in dialect 1. The one for dialect 3 sets it on the comparer through this field,
  // and the test puts dialect 1 back at the end.
  int dialect = 1;
  // A conversion note whose statement is the last text written.
  const char* note = nullptr;
};

TEST_F(Compare, ColumnAlterationRoads) {
  auto domain = [](TObjs& objs, const std::string& name, uint8_t type, int length) {
    auto d = std::make_unique<TDmnData>(&objs);
    d->SetName(name);
    d->TypeField().DataType = type;
    d->TypeField().Length = d->TypeField().ByteLength = length;
    objs.AddObject(std::move(d));
  };
  // Turns a column into one that takes its type from a domain. The old length stays in the column,
  // but with the domain type set it is the domain that counts for the comparison.
  auto typed = [](TFldData& c, const std::string& name) {
    c.DataType = kDtDomain;
    c.DomainName = name;
  };
  // The type of a column is not stored with the column: RDB$RELATION_FIELDS names a row of
  // RDB$FIELDS, its source, and the length and type stand there. The inner select finds that row
  // for T.C, and nearly all the type updates below end with this clause.
  const std::string where = "\r\n  WHERE RDB$FIELD_NAME=(SELECT RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS\r\n"
                            "  WHERE RDB$FIELD_NAME='C' AND RDB$RELATION_NAME='T')";
  const std::vector<ColumnRoadCase> cases = {
      // The type texts differ: no "Alter Field (Length)" comment.
      {"wider", st_Firebird_21, true, [](TObjs&, TObjs&, TFldData& m, TFldData&) { m.Length = m.ByteLength = 40; },
       {"ALTER TABLE T ALTER COLUMN C TYPE VARCHAR(40)"}},
      {"narrower without conversion", st_Firebird_21, false,
       [](TObjs&, TObjs&, TFldData& m, TFldData&) { m.Length = m.ByteLength = 10; },
       {"/* WARNING:\r\nCannot perform safe conversion of T.C datatype from VARCHAR(20) to VARCHAR(10) */"}},
      {"InterBase 5 length", st_InterBase_5x, true,
       [](TObjs&, TObjs&, TFldData& m, TFldData&) { m.Length = m.ByteLength = 40; },
       {"/* Alter Field: T.C: (VARCHAR(20) -> VARCHAR(40)) */",
        "UPDATE RDB$FIELDS SET\r\n RDB$FIELD_LENGTH=40, RDB$CHARACTER_LENGTH=40,\r\n RDB$FIELD_TYPE=37" + where}},
      {"timestamp from a floating type", st_Firebird_21, true,
       [](TObjs&, TObjs&, TFldData& m, TFldData& t) {
         // The lengths are set to 0 because neither type has one, which leaves the type itself as
         // the difference. The update writes type 35 with 8 bytes, and the comment calls the new
         // type DATE as dialect 1 does.
         t.DataType = kDtDouble;
         m.DataType = kDtDate;
         m.Length = m.ByteLength = t.Length = t.ByteLength = 0;
       },
       {"/* Alter Field: T.C: (DOUBLE PRECISION -> DATE) */",
        "UPDATE RDB$FIELDS\r\n SET RDB$FIELD_LENGTH=8,\r\n  RDB$FIELD_TYPE = 35\r\n  WHERE RDB$FIELD_NAME = (SELECT "
        "RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS\r\n  WHERE RDB$FIELD_NAME = 'C' AND RDB$RELATION_NAME = 'T')"}},
      // Dialect 1 stores DATE as a timestamp, which ALTER COLUMN TYPE cannot
      // turn into a floating type.
      {"dialect-1 DATE to a floating type", st_Firebird_21, true,
       [](TObjs&, TObjs&, TFldData& m, TFldData& t) {
         // The reverse of the case above, again through the system table: type code 27 and 8 bytes
         // for DOUBLE PRECISION. An ALTER COLUMN TYPE is not tried.
         t.DataType = kDtDate;
         m.DataType = kDtDouble;
         m.Length = m.ByteLength = t.Length = t.ByteLength = 0;
       },
       {"/* Alter Field: T.C: (DATE -> DOUBLE PRECISION) */",
        "UPDATE RDB$FIELDS SET\r\n RDB$FIELD_LENGTH=8, RDB$FIELD_TYPE=27" + where}},
      {"computed expression", st_Firebird_21, true,
       [](TObjs&, TObjs&, TFldData& m, TFldData& t) {
         // The value of a computed column is not stored, so nothing is lost by dropping and adding
         // it. Both statements share one heading and are closed by an empty text.
         m.Source = "(X * 2)";
         t.Source = "(X * 3)";
       },
       {"/* Alter Field (Computed)... */", "ALTER TABLE T DROP C", "ALTER TABLE T ADD C COMPUTED BY (X * 2)", ""}},
      {"domain to domain", st_Firebird_21, true,
       [&](TObjs& mo, TObjs& to, TFldData& m, TFldData& t) {
         // Both domains are VARCHAR(20), so the values fit and the column is only pointed at the
         // other domain. The two domains live in different containers, each where its own column
         // looks for it.
         domain(mo, "D_NOVO", kDtVarChar, 20);
         domain(to, "D_VELHO", kDtVarChar, 20);
         typed(m, "D_NOVO");
         typed(t, "D_VELHO");
       },
       {"UPDATE RDB$RELATION_FIELDS SET RDB$FIELD_SOURCE='D_NOVO' WHERE RDB$FIELD_NAME='C' AND RDB$RELATION_NAME='T'"}},
      {"domain to a type its values may not fit", st_Firebird_21, true,
       [&](TObjs&, TObjs& to, TFldData& m, TFldData& t) {
         // A helper column IBCTEMP gets the wanted type, and with it a source row in RDB$FIELDS
         // that the server made itself. The column C is then pointed at that row and the helper is
         // dropped. The helper has to exist while its source is read, so the three statements
         // cannot change places.
         domain(to, "D_VELHO", kDtVarChar, 40);
         typed(t, "D_VELHO");
         m.DataType = kDtInteger;
         m.Length = m.ByteLength = 0;
       },
       {"Alter Table T ADD IBCTEMP INTEGER",
        "Update Rdb$Relation_Fields Set Rdb$Field_Source=\r\n(Select R.Rdb$Field_Source from Rdb$Relation_Fields R\r\n"
        "where R.Rdb$Relation_Name = 'T' and R.Rdb$Field_Name='IBCTEMP')\r\nWHERE RDB$FIELD_NAME='C' AND "
        "RDB$RELATION_NAME='T'",
        "Alter Table T DROP IBCTEMP"}},
      {"type to domain", st_Firebird_21, true,
       [&](TObjs& mo, TObjs&, TFldData& m, TFldData&) {
         // The domain holds 10 characters and the column 20, but conversion is allowed in this
         // row, so the column is pointed at the domain without a check. The same change with
         // conversion off is refused with a comment in a later row.
         domain(mo, "D_NOME", kDtVarChar, 10);
         typed(m, "D_NOME");
       },
       {"Update rdb$Relation_Fields set Rdb$Field_Source = 'D_NOME'\r\nWHERE RDB$FIELD_NAME='C' AND "
        "RDB$RELATION_NAME='T'"}},
      {"DATE to BLOB", st_Firebird_21, true,
       [](TObjs&, TObjs&, TFldData& m, TFldData& t) {
         // The refusal keeps the statement that would have been needed inside a comment, so a
         // reader sees it but the server does not run it. The note carries the same comment as its
         // statement, and its caption leaves the place of the new type empty.
         t.DataType = kDtDate;
         m.DataType = kDtBlob;
         m.SubType = 1;
       },
       {"/* BLOB-datatype conversion not supported:\r\nALTER TABLE T ALTER COLUMN C TYPE BLOB SUB_TYPE 1 */"},
       1,
       "DataType conversion: DATE ->  /T(C)/"},
      {"domain narrowed without conversion", st_Firebird_21, false,
       [&](TObjs& mo, TObjs& to, TFldData& m, TFldData& t) {
         // Changing between domains falls under the same length rule as plain types: 20 characters
         // into 10 is refused while conversion is off. The refusal has its own wording, which
         // names the truncation.
         domain(mo, "D_NOVO", kDtVarChar, 10);
         domain(to, "D_VELHO", kDtVarChar, 20);
         typed(m, "D_NOVO");
         typed(t, "D_VELHO");
       },
       {"/* String-length truncation not supported:\r\nALTER TABLE T ALTER COLUMN C TYPE D_NOVO */"},
       1,
       "DataType conversion: D_VELHO ->  /T(C)/"},
      {"type to a narrower domain without conversion", st_Firebird_21, false,
       [&](TObjs& mo, TObjs&, TFldData& m, TFldData&) {
         domain(mo, "D_NOME", kDtVarChar, 10);
         typed(m, "D_NOME");
       },
       {"/* DataType conversion not supported: \r\nALTER TABLE T ALTER COLUMN C TYPE D_NOME */"}},
      // Dialect 1 keeps a NUMERIC above 9 digits as DOUBLE PRECISION.
      {"NUMERIC scale", st_Firebird_21, true,
       [](TObjs&, TObjs&, TFldData& m, TFldData& t) {
         // Both columns begin as the same NUMERIC(15), and then the scale and the master's storage
         // are changed. In dialect 1 the DOUBLE storage is written as type 27. The scale 4 appears
         // as -4, first in the update of the full definition and then in one of its own.
         for (TFldData* c : {&m, &t}) {
           c->DataType = kDtNumeric;
           c->StorageType = kDtBigInt;
           c->Precision = 15;
           c->Length = c->ByteLength = 0;
         }
         m.Scale = 4;
         t.Scale = 2;
         m.StorageType = kDtDouble;
       },
       {"/* Alter Field: T.C: (NUMERIC(15,2) -> NUMERIC(15,4)) */",
        "UPDATE RDB$FIELDS SET RDB$FIELD_LENGTH=8, RDB$FIELD_TYPE=27,\r\nRDB$CHARACTER_LENGTH=0, "
        "RDB$FIELD_PRECISION=15, RDB$FIELD_SCALE=-4, RDB$FIELD_SUB_TYPE=1" + where,
        "UPDATE RDB$FIELDS SET RDB$FIELD_SCALE = -4\r\n  WHERE RDB$FIELD_NAME = (SELECT RDB$FIELD_SOURCE FROM "
        "RDB$RELATION_FIELDS\r\n  WHERE RDB$FIELD_NAME = 'C' AND RDB$RELATION_NAME = 'T')"}},
      {"NUMERIC scale in dialect 3", st_Firebird_21, true,
       [](TObjs&, TObjs&, TFldData& m, TFldData& t) {
         // The same columns as in the case above, run in dialect 3. There the column is written as
         // type 16 although the master's StorageType says DOUBLE, so the dialect takes part in
         // choosing the type code.
         for (TFldData* c : {&m, &t}) {
           c->DataType = kDtNumeric;
           c->StorageType = kDtBigInt;
           c->Precision = 15;
           c->Length = c->ByteLength = 0;
         }
         m.Scale = 4;
         t.Scale = 2;
         m.StorageType = kDtDouble;
       },
       {"/* Alter Field: T.C: (NUMERIC(15,2) -> NUMERIC(15,4)) */",
        "UPDATE RDB$FIELDS SET RDB$FIELD_LENGTH=8, RDB$FIELD_TYPE=16,\r\nRDB$CHARACTER_LENGTH=0, "
        "RDB$FIELD_PRECISION=15, RDB$FIELD_SCALE=-4, RDB$FIELD_SUB_TYPE=1" + where,
        "UPDATE RDB$FIELDS SET RDB$FIELD_SCALE = -4\r\n  WHERE RDB$FIELD_NAME = (SELECT RDB$FIELD_SOURCE FROM "
        "RDB$RELATION_FIELDS\r\n  WHERE RDB$FIELD_NAME = 'C' AND RDB$RELATION_NAME = 'T')"},
       3},
      {"BLOB sub-type and segment", st_Firebird_21, true,
       [](TObjs&, TObjs&, TFldData& m, TFldData& t) {
         // The type stays BLOB, yet the change is first reported as a conversion that ALTER cannot
         // make. The two updates after the comment make it: one for the sub-type and one for the
         // segment length.
         for (TFldData* c : {&m, &t}) {
           c->DataType = kDtBlob;
           c->Length = c->ByteLength = 0;
         }
         m.SubType = 1;
         m.SegmentSize = 100;
       },
       {"/* BLOB-datatype conversion not supported:\r\nALTER TABLE T ALTER COLUMN C TYPE BLOB SUB_TYPE 1 SEGMENT SIZE "
        "100 */",
        "UPDATE RDB$FIELDS SET RDB$FIELD_SUB_TYPE = 1" + where,
        "UPDATE RDB$FIELDS SET RDB$SEGMENT_LENGTH = 100" + where}},
      {"default through IBCXXX", st_InterBase_6x, true,
       [](TObjs&, TObjs&, TFldData& m, TFldData&) { m.DefaultValue = "'x'"; },
       {"CREATE DOMAIN IBCXXX VARCHAR(20) DEFAULT 'x'",
        "UPDATE RDB$RELATION_FIELDS SET RDB$DEFAULT_SOURCE=\r\n(SELECT RDB$DEFAULT_SOURCE FROM RDB$FIELDS where "
        "RDB$FIELD_NAME='IBCXXX'),\r\nRDB$DEFAULT_VALUE=\r\n(SELECT RDB$DEFAULT_VALUE FROM RDB$FIELDS where "
        "RDB$FIELD_NAME='IBCXXX')\r\nWHERE RDB$FIELD_NAME='C' AND RDB$RELATION_NAME='T'",
        "DROP DOMAIN IBCXXX",
        "UPDATE RDB$FIELDS SET RDB$DEFAULT_VALUE = NULL,\r\nRDB$DEFAULT_SOURCE = '' WHERE RDB$FIELD_NAME =\r\n"
        "(SELECT RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS\r\nWHERE RDB$FIELD_NAME = 'C' AND RDB$RELATION_NAME = 'T')"}},
      {"array bounds", st_Firebird_21, true,
       [](TObjs&, TObjs&, TFldData& m, TFldData& t) {
         // The element type is INTEGER on both sides and the length is 0, which leaves the bounds
         // set below as the difference.
         for (TFldData* c : {&m, &t}) {
           c->DataType = kDtInteger;
           c->Length = c->ByteLength = 0;
         }
         // Bounds are kept in rdb$field_dimensions, one row per dimension counted from 0. So 1 to
         // 20 for the first dimension becomes an update of the row with rdb$dimension = 0, after
         // one that writes the element type again.
         m.Dimensions = {{1, 20}};
         t.Dimensions = {{1, 10}};
       },
       {"/* Alter Field: T.C: (INTEGER [1:10] -> INTEGER [1:20]) */",
        "UPDATE RDB$FIELDS SET\r\n RDB$FIELD_LENGTH=4, RDB$FIELD_TYPE=8" + where,
        "update rdb$field_dimensions set rdb$lower_bound = 1, rdb$upper_bound = 20\r\nwhere rdb$field_name = (select "
        "rdb$field_source from rdb$relation_fields\r\nwhere rdb$relation_name = 'T' and rdb$field_name = 'C')\r\n"
        "and rdb$dimension = 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    M().Clear();
    T().Clear();
    exec_.ClearStatements();
    comparer_.IBServerOptions().SetSQLServerVersion(c.version);
    comparer_.IBServerOptions().IBCompareOptions().AllowDataTypeConversion = c.allowConversion;
    comparer_.IBServerOptions().SetSQLDialect(c.dialect);
    // Every row starts from the same table T with one VARCHAR(20) column C in both containers. The
    // columns are looked up again afterwards, since Clear() threw away those of the previous row.
    for (TObjs* objs : {&M(), &T()}) Column(*Add<TTblData>(*objs, "T"), "C", kDtVarChar, 20);
    auto* mt = static_cast<TTblData*>(M().Tables.Find("T"));
    auto* tt = static_cast<TTblData*>(T().Tables.Find("T"));
    // The change runs before the pairing, so domains it adds are paired like the rest and the
    // stored texts show the changed columns.
    c.change(M(), T(), *mt->FindField("C"), *tt->FindField("C"));
    PairObjects(M(), T());
    comparer_.Conversions.clear();
    CompareColumns(comparer_);
    EXPECT_EQ(Texts(), c.texts);
    if (c.note != nullptr) {
      auto note = std::find_if(comparer_.Conversions.begin(), comparer_.Conversions.end(),
                               [&](const ConversionNote& n) { return n.caption == c.note; });
      // Finding the note is asserted before it is used, because the iterator must not be read when
      // it points to the end. The lambda that follows is called at once and lists the captions
      // that are there, but only if the assertion fails.
      ASSERT_NE(note, comparer_.Conversions.end()) << [&] {
        std::string all;
        for (const auto& n : comparer_.Conversions) all += n.caption + "\n";
        return all;
      }();
      EXPECT_EQ(note->statement, c.texts.back());
    }
  }
  // Dialect 3 of an earlier row would otherwise stay on the comparer for code added below this
  // line.
  comparer_.IBServerOptions().SetSQLDialect(1);
}

// A column whose character set or collation differs: the system tables on
// the older road, a rebuild on Firebird 3, nothing with the option off.
struct ColumnCharacterCase {
  const char* what;
  bool firebird3;
  bool charsetCompare;
  std::function<void(TFldData& master, TFldData& target)> change;
  // The rebuild on Firebird 3 writes a whole series of statements, which the database tests run
  // for real. Here its first line, the comment with both type texts, is enough to show that this
  // road was taken.
  std::vector<std::string> texts;  // all of them; for a rebuild, its first
};

TEST_F(Compare, ColumnCharacterSetAndCollationByRoad) {
  // The beginning of the clause that finds the column's source row. It stops before the last line
  // because the two statements that use it name table and field in a different order there.
  const std::string charsetWhere =
      "\r\n  WHERE RDB$FIELD_NAME=(SELECT RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS\r\n";
  const std::vector<ColumnCharacterCase> cases = {
      {"character set, option off", false, false,
       [](TFldData& m, TFldData& t) {
         m.CharSet = "WIN1252";
         t.CharSet = "ISO8859_1";
       },
       {}},
      {"character set", false, true,
       [](TFldData& m, TFldData& t) {
         m.CharSet = "WIN1252";
         t.CharSet = "ISO8859_1";
       },
       {"UPDATE RDB$FIELDS SET RDB$Character_Set_ID =\r\n(Select C.Rdb$Character_Set_ID from Rdb$Character_Sets C\r\n"
        "where C.Rdb$Character_Set_Name='WIN1252')" +
            charsetWhere + "  WHERE RDB$FIELD_NAME='NOME' AND RDB$RELATION_NAME='T')"}},
      {"character set to the database's", false, true, [](TFldData&, TFldData& t) { t.CharSet = "ISO8859_1"; },
       {"UPDATE RDB$FIELDS SET RDB$Character_Set_ID = NULL" + charsetWhere +
            "  WHERE RDB$RELATION_NAME='T' and RDB$FIELD_NAME='NOME')"}},
      {"collation set", false, true,
       [](TFldData& m, TFldData& t) {
         // With the same character set on both sides the collation alone differs. Its lookup also
         // names the character set, since a collation belongs to one. The update goes to
         // RDB$RELATION_FIELDS, where a column keeps its own collation, and not to the source row
         // in RDB$FIELDS.
         m.CharSet = t.CharSet = "ISO8859_1";
         m.Collation = "PT_BR";
       },
       {"UPDATE RDB$RELATION_FIELDS SET RDB$Collation_ID =\r\n(Select C.Rdb$Collation_ID from Rdb$Collations C\r\n"
        "where C.Rdb$Collation_Name='PT_BR'\r\n and C.Rdb$Character_Set_ID = (select Rdb$Character_Set_ID from "
        "Rdb$character_Sets where Rdb$character_set_name = 'ISO8859_1'))\r\n"
        "  WHERE RDB$FIELD_NAME='NOME' AND RDB$RELATION_NAME='T'"}},
      {"collation cleared", false, true,
       [](TFldData& m, TFldData& t) {
         m.CharSet = t.CharSet = "ISO8859_1";
         t.Collation = "PT_BR";
       },
       {"UPDATE RDB$RELATION_FIELDS SET RDB$Collation_ID = Null\r\n"
        "  WHERE RDB$FIELD_NAME='NOME' AND RDB$RELATION_NAME='T'"}},
      {"Firebird 3: character set", true, true,
       [](TFldData& m, TFldData& t) {
         m.CharSet = "WIN1252";
         t.CharSet = "ISO8859_1";
       },
       {"/* Rebuild column T.NOME: VARCHAR(20) CHARACTER SET ISO8859_1 -> VARCHAR(20) CHARACTER SET WIN1252 */"}},
      {"Firebird 3: collation", true, true,
       [](TFldData& m, TFldData& t) {
         m.CharSet = t.CharSet = "ISO8859_1";
         m.Collation = "FR_FR";
       },
       {"/* Rebuild column T.NOME: VARCHAR(20) CHARACTER SET ISO8859_1 -> VARCHAR(20) CHARACTER SET ISO8859_1 "
        "COLLATE FR_FR */"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    M().Clear();
    T().Clear();
    exec_.ClearStatements();
    comparer_.IBServerOptions().IBCompareOptions().FldCharsetCompare = c.charsetCompare;
    T().IBServerOptions().DatabaseOptions().ODSMajorVersion = c.firebird3 ? 12 : 11;
    for (TObjs* objs : {&M(), &T()}) {
      // The option is set on the containers as well as on the comparer, because each has options
      // of its own. With the option off the expected list is empty even though the character sets
      // differ.
      objs->IBServerOptions().IBCompareOptions().FldCharsetCompare = c.charsetCompare;
      TTblData* t = Add<TTblData>(*objs, "T");
      Column(*t, "NOME", kDtVarChar, 20);
    }
    PairObjects(M(), T());
    auto* mt = static_cast<TTblData*>(M().Tables.Find("T"));
    auto* tt = static_cast<TTblData*>(T().Tables.Find("T"));
    // Here the change comes after pairing, unlike in the tests above. That works because
    // CompareColumns goes by the fields themselves and not by the create texts stored during
    // pairing.
    c.change(*mt->FindField("NOME"), *tt->FindField("NOME"));
    CompareColumns(comparer_);
    std::vector<std::string> texts = Texts();
    if (c.firebird3 && !texts.empty()) texts.resize(1);
    EXPECT_EQ(texts, c.texts);
  }
}

// Adds real database files to the fixture. Build makes a master and a target with isql, the test
// describes the same two databases by hand in the containers, the steps write their script, and
// Run executes it on the target. The description and the DDL have to agree, since the script comes
// from the one and is run against the other.
class CompareOnDatabases : public Compare {
 protected:
  void SetUp() override {
    Compare::SetUp();
    folder_ = platform::db::testing::MakeTempFolder("varejon-cmp-");
    // The connection type has to be registered before a connection is made from the registry. If
    // it fails, the assertion leaves SetUp and GoogleTest does not run the body of the test.
    ASSERT_TRUE(RegisterConnectionIBX(registry_));
    connection_ = std::make_unique<TDBCConnection>(registry_, "LocalDB");
    exec_.SetDBCConnection(connection_.get());
    // The run stops at the first statement the engine refuses. The refusal tests count on this:
    // errors_ then begins with the message of the step that really failed, and nothing after it
    // has touched the database.
    exec_.BreakOnError = true;
    exec_.OnErrorMessage = [this](const void*, const std::string& text) { errors_.push_back(text); };
    exec_.OnLogNextLine = [this](const void*, const std::string& text) { log_.push_back(text); };
  }
  void TearDown() override {
    // The executor belongs to the base fixture and lives longer than the connection, so it lets go
    // of it first. The connection is closed next, because the folder with the open database file
    // is removed last.
    exec_.SetDBCConnection(nullptr);
    connection_.reset();
    fs::remove_all(folder_);
  }

  // Creates both files but connects to the target alone; the master is needed only for its
  // extract. The dialect, the character set and the type are set on the connection here, while
  // Compare::SetUp did the same for the containers.
  void Build(const std::string& masterDdl, const std::string& targetDdl) {
    masterFile_ = folder_ / "master.fdb";
    targetFile_ = folder_ / "target.fdb";
    updater::testing::CreateDatabaseWithIsql(masterFile_, 1, masterDdl);
    updater::testing::CreateDatabaseWithIsql(targetFile_, 1, targetDdl);
    connection_->ConnectionOptions.DatabaseName = targetFile_.string();
    connection_->ConnectionOptions.UserName = "SYSDBA";
    connection_->IBServerOptions().SetSQLDialect(1);
    connection_->IBServerOptions().SetDBCharSet("NONE");
    connection_->SetDatabaseType(dbInterBase);
    connection_->SetConnectionType(cnIBX);
  }

  bool Run() {
    bool ok = exec_.Execute();
    return ok;
  }

  void ExpectTargetEqualsMaster() {
    // Extracts both databases afresh and compares the complete texts, so it also finds changes
    // that the test did not think of. It does not look at the rows, which is why tests that
    // convert data ask for them separately.
    EXPECT_EQ(updater::testing::ExtractDdl(targetFile_), updater::testing::ExtractDdl(masterFile_));
  }

  std::string Query(const std::string& sql) {
    platform::db::ConnectionParams params;
    params.database = targetFile_.string();
    auto connection = platform::db::Connection::Open(params);
    // Opens a connection of its own on each call and reads the first value as text. It sees only
    // what the run has committed, and numbers are therefore compared as strings such as "20". The
    // two markers keep a missing row and a NULL apart from real values.
    return platform::db::testing::PrimeiroTexto(connection, sql, {.semLinha = "<none>", .nulo = "<null>"});
  }

  fs::path folder_;
  fs::path masterFile_;
  fs::path targetFile_;
  // Declared before the connection that is created from it, so the registry is destroyed after the
  // connection.
  TDBCConnectionRegistry registry_;
  std::unique_ptr<TDBCConnection> connection_;
  std::vector<std::string> errors_;
};

TEST_F(CompareOnDatabases, DomainUsedByAViewIsDroppedAfterTheView) {
  Build("CREATE TABLE T (A INTEGER);\nCREATE VIEW V (X) AS SELECT A FROM T;",
        "CREATE DOMAIN D AS INTEGER;\nCREATE TABLE T (A INTEGER);\nCREATE VIEW V (X) AS SELECT CAST(A AS D) FROM T;");
  TTblData* mt = Add<TTblData>(M(), "T");
  Column(*mt, "A", kDtInteger);
  TViwData* mv = Add<TViwData>(M(), "V");
  mv->AddColumn("X");
  mv->Source = "SELECT A FROM T";
  TDbObj::AddDependency(&M(), mv, mt, "A");
  TTblData* tt = Add<TTblData>(T(), "T");
  Column(*tt, "A", kDtInteger);
  TDmnData* td = Add<TDmnData>(T(), "D");
  td->TypeField().DataType = kDtInteger;
  TViwData* tv = Add<TViwData>(T(), "V");
  tv->AddColumn("X");
  tv->Source = "SELECT CAST(A AS D) FROM T";
  // The target's view uses both the domain, through its CAST, and the column. The first dependency
  // is the one that makes the domain step notice the view; the master's view has no such entry
  // because it does without the domain.
  TDbObj::AddDependency(&T(), tv, td);
  TDbObj::AddDependency(&T(), tv, tt, "A");
  PairObjects(M(), T());
  // This one step writes the whole chain: the view is dropped, then the domain, and the view is
  // created again with the master's text. Running the script proves the order, since the engine
  // does not drop a domain that a view still uses.
  CompareDomainsDrop(comparer_);
  int dropView = IndexOf("DROP VIEW V");
  int dropDomain = IndexOf("/* Drop: D (TDmnData) */\r\nDROP DOMAIN D");
  int createView = IndexOf("CREATE VIEW V");
  ASSERT_GE(dropView, 0) << AllText();
  EXPECT_LT(dropView, dropDomain);
  EXPECT_LT(dropDomain, createView);
  EXPECT_TRUE(Run()) << (errors_.empty() ? "" : errors_.front());
  ExpectTargetEqualsMaster();
}

TEST_F(CompareOnDatabases, TriggerUsingADroppedExceptionIsEmptiedThenRestored) {
  // isql ends a statement at the terminator, so it is changed to ^ before a trigger whose body
  // contains semicolons, and changed back afterwards.
  const std::string table = "CREATE TABLE ITEM (ID INTEGER, QTD INTEGER);\nSET TERM ^ ;\n";
  Build(table + "CREATE TRIGGER T_ITEM FOR ITEM ACTIVE BEFORE INSERT POSITION 0 AS BEGIN NEW.QTD = 1; END^\nSET TERM ; ^\n",
        "CREATE EXCEPTION E_QTD 'sem quantidade';\n" + table +
            "CREATE TRIGGER T_ITEM FOR ITEM ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.QTD IS NULL) THEN "
            "EXCEPTION E_QTD; END^\nSET TERM ; ^\n");
  for (TObjs* objs : {&M(), &T()}) {
    TTblData* t = Add<TTblData>(*objs, "ITEM");
    Column(*t, "ID", kDtInteger);
    Column(*t, "QTD", kDtInteger);
  }
  TTrgData* mtr = Add<TTrgData>(M(), "T_ITEM");
  mtr->SetTableName("ITEM");
  mtr->TriggerType = 1;
  mtr->Source = "AS BEGIN NEW.QTD = 1; END";
  TExcData* exception = Add<TExcData>(T(), "E_QTD");
  exception->MessageText = "sem quantidade";
  TTrgData* ttr = Add<TTrgData>(T(), "T_ITEM");
  ttr->SetTableName("ITEM");
  ttr->TriggerType = 1;
  ttr->Source = "AS BEGIN IF (NEW.QTD IS NULL) THEN EXCEPTION E_QTD; END";
  // Recorded for the target alone, because the master's trigger no longer raises the exception.
  // The walk in the drop step finds the trigger through this entry; without it the exception would
  // be dropped while still in use, and the engine would refuse.
  TDbObj::AddDependency(&T(), ttr, exception);
  PairObjects(M(), T());
  CompareExceptionsDrop(comparer_);
  CompareTriggersAlter(comparer_);
  // Two steps share the sequence. Dropping the exception empties the trigger just before, and the
  // alter step then supplies the master's body. The texts are compared completely, so no second
  // emptying may slip in between.
  std::vector<std::string> expected = {
      "/* Drop Exception... */",
      "ALTER TRIGGER T_ITEM\r\n AS Declare variable I integer;\r\nBEGIN I = 0; END",
      "/* Drop: E_QTD (TExcData) */\r\nDROP EXCEPTION E_QTD",
      "",
      "/* Alter exist trigger... */",
      "ALTER TRIGGER T_ITEM\r\nAS BEGIN NEW.QTD = 1; END"};
  EXPECT_EQ(Texts(), expected);
  // Marked as a plain emptying, not as one before a drop, because the trigger stays and gets a
  // body again.
  EXPECT_EQ(exec_.GetStatement(1)->Operation, odbEmpty);
  EXPECT_TRUE(Run()) << (errors_.empty() ? "" : errors_.front());
  ExpectTargetEqualsMaster();
}

TEST_F(CompareOnDatabases, Firebird3WideningAndDefaultAreApplied) {
  Build("CREATE TABLE CLIENTE (ID INTEGER NOT NULL, NOME VARCHAR(60) DEFAULT 'novo', CIDADE VARCHAR(30) NOT NULL);",
        "CREATE TABLE CLIENTE (ID INTEGER NOT NULL, NOME VARCHAR(40) DEFAULT 'x', CIDADE VARCHAR(30));\n"
        "INSERT INTO CLIENTE VALUES (1, 'Ana', 'Recife');");
  TargetIsFirebird3();
  for (TObjs* objs : {&M(), &T()}) {
    bool master = objs == &M();
    TTblData* t = Add<TTblData>(*objs, "CLIENTE");
    Column(*t, "ID", kDtInteger).Nullable = false;
    TFldData& nome = Column(*t, "NOME", kDtVarChar, master ? 60 : 40);
    nome.DefaultValue = master ? "'novo'" : "'x'";
    // The master wants NOT NULL. The target's single row has a city, so the engine accepts the
    // change; the next test shows the same change over a NULL.
    Column(*t, "CIDADE", kDtVarChar, 30).Nullable = !master;
  }
  PairObjects(M(), T());
  CompareTablesMatch(comparer_);
  CompareTablesAlter(comparer_);
  // The pattern is applied to every statement written, so one system table write anywhere in the
  // script fails the test. Each of the three changes has to appear as an ALTER TABLE instead.
  ExpectNoSystemTableWrites();
  EXPECT_GE(IndexOf("ALTER TABLE CLIENTE ALTER COLUMN NOME TYPE VARCHAR(60)"), 0) << AllText();
  EXPECT_GE(IndexOf("ALTER TABLE CLIENTE ALTER COLUMN NOME SET DEFAULT 'novo'"), 0) << AllText();
  EXPECT_GE(IndexOf("ALTER TABLE CLIENTE ALTER COLUMN CIDADE SET NOT NULL"), 0) << AllText();
  EXPECT_TRUE(Run()) << (errors_.empty() ? "" : errors_.front());
  // The engine keeps the default as it was typed, with the word DEFAULT in front, so the expected
  // text includes it.
  EXPECT_EQ(Query("SELECT RDB$DEFAULT_SOURCE FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CLIENTE' AND "
                  "RDB$FIELD_NAME = 'NOME'"),
            "DEFAULT 'novo'");
  ExpectTargetEqualsMaster();
}

TEST_F(CompareOnDatabases, Firebird3NotNullOverNullsFailsWithTheEnginesMessage) {
  Build("CREATE TABLE CLIENTE (ID INTEGER NOT NULL, CIDADE VARCHAR(30) NOT NULL);",
        "CREATE TABLE CLIENTE (ID INTEGER NOT NULL, CIDADE VARCHAR(30));\nINSERT INTO CLIENTE VALUES (1, NULL);");
  TargetIsFirebird3();
  for (TObjs* objs : {&M(), &T()}) {
    TTblData* t = Add<TTblData>(*objs, "CLIENTE");
    Column(*t, "ID", kDtInteger).Nullable = false;
    Column(*t, "CIDADE", kDtVarChar, 30).Nullable = objs != &M();
  }
  PairObjects(M(), T());
  CompareTablesMatch(comparer_);
  CompareTablesAlter(comparer_);
  // The script itself is right; it is the data that does not allow it. The step does not look at
  // the rows beforehand, so the engine's refusal is the check, and its message has to reach the
  // caller through OnErrorMessage.
  EXPECT_FALSE(Run());
  ASSERT_FALSE(errors_.empty());
  EXPECT_NE(errors_[0].find("NULLs present"), std::string::npos) << errors_[0];
}

TEST_F(CompareOnDatabases, Firebird3NarrowingRebuildsTheColumnAfterCheckingItsValues) {
  Build("CREATE TABLE T (NOME VARCHAR(20), QTD SMALLINT);",
        "CREATE TABLE T (NOME VARCHAR(40), QTD INTEGER);\nINSERT INTO T VALUES ('cabe', 7);");
  TargetIsFirebird3();
  for (TObjs* objs : {&M(), &T()}) {
    bool master = objs == &M();
    TTblData* t = Add<TTblData>(*objs, "T");
    Column(*t, "NOME", kDtVarChar, master ? 20 : 40);
    Column(*t, "QTD", master ? kDtSmallInt : kDtInteger);
  }
  PairObjects(M(), T());
  CompareTablesMatch(comparer_);
  CompareTablesAlter(comparer_);
  ExpectNoSystemTableWrites();
  std::string all = AllText();
  // The parts show the way a narrowing takes. A block first reads every value into a variable of
  // the new type, which fails if one does not fit. Then a column IBCNEW is added, filled from the
  // old one and given its name after the old one is dropped, and the position is restored. The
  // order of these parts is not checked here; the run below depends on it.
  for (const char* part : {"/* Narrowing check: 'T.NOME' 'VARCHAR(20)' */", "DECLARE VARIABLE V VARCHAR(20);",
                           "FOR SELECT NOME FROM T INTO :V DO BEGIN END", "ALTER TABLE T ADD IBCNEW VARCHAR(20)",
                           "UPDATE T SET IBCNEW = NOME", "ALTER TABLE T DROP NOME",
                           "ALTER TABLE T ALTER COLUMN IBCNEW TO NOME", "ALTER TABLE T ALTER COLUMN NOME POSITION 1",
                           "/* Narrowing check: 'T.QTD' 'SMALLINT' */", "ALTER TABLE T ALTER COLUMN QTD POSITION 2"})
    EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
  EXPECT_EQ(all.find("WARNING:"), std::string::npos) << all;
  // One note for each of the two narrowed columns, NOME and QTD.
  EXPECT_EQ(comparer_.Conversions.size(), 2u);
  EXPECT_TRUE(Run()) << (errors_.empty() ? "" : errors_.front());
  // The database has the character set NONE, where one character is one byte, so the length in
  // bytes is 20 for VARCHAR(20).
  EXPECT_EQ(Query("SELECT RDB$FIELD_LENGTH FROM RDB$FIELDS F JOIN RDB$RELATION_FIELDS R ON R.RDB$FIELD_SOURCE = "
                  "F.RDB$FIELD_NAME WHERE R.RDB$RELATION_NAME = 'T' AND R.RDB$FIELD_NAME = 'NOME'"),
            "20");
  // Reads both columns in one text to show that the row came through both rebuilds: cabe has four
  // characters and 7 fits a SMALLINT.
  EXPECT_EQ(Query("SELECT NOME || '/' || QTD FROM T"), "cabe/7");
}

// The copy of a rebuilt column is no change of the shop's rows: the table's
// update triggers do not run for it and are active again afterwards. When
// the engine refuses a step of the rebuild (here the drop of the old column,
// which a procedure parameter the update does not know is declared on), the
// new column goes again and the triggers stay on: the table is as it was.
TEST_F(CompareOnDatabases, Firebird3RebuildFiresNoTriggerAndLeavesNothingWhenRefused) {
  // The trigger writes a row to LOG_T on each update of T, so the copy during the rebuild would
  // leave a trace there. Neither the trigger nor LOG_T is added to the model below, which means
  // the script has to find and switch off the trigger without knowing it from the compare.
  const std::string target =
      "CREATE TABLE T (ID INTEGER, NOME VARCHAR(40));\nCREATE TABLE LOG_T (N INTEGER);\nSET TERM ^ ;\n"
      "CREATE TRIGGER T_BU FOR T ACTIVE BEFORE UPDATE POSITION 0 AS BEGIN INSERT INTO LOG_T VALUES (1); END^\n";
  const std::string end = "SET TERM ; ^\nINSERT INTO T VALUES (1, 'Joana');\n";
  struct Case {
    const char* what;
    // Placed between the trigger and the closing of the terminator, so it has to end with ^
    // itself. The procedure declares its parameter by the column T.NOME, and that alone is enough
    // to make the engine refuse the drop.
    std::string extra;  // what else the target holds
    bool applied;
  } cases[] = {
      {"applied", "", true},
      {"refused at the drop", "CREATE PROCEDURE P (X TYPE OF COLUMN T.NOME) AS BEGIN EXIT; END^\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    M().Clear();
    T().Clear();
    exec_.ClearStatements();
    errors_.clear();
    // The folder is shared by the cases, and the databases are created anew under the same names,
    // so the files of the previous case are removed first.
    fs::remove(folder_ / "master.fdb");
    fs::remove(folder_ / "target.fdb");
    Build("CREATE TABLE T (ID INTEGER, NOME VARCHAR(20));", target + c.extra + end);
    TargetIsFirebird3();
    for (TObjs* objs : {&M(), &T()}) {
      TTblData* t = Add<TTblData>(*objs, "T");
      Column(*t, "ID", kDtInteger);
      Column(*t, "NOME", kDtVarChar, objs == &M() ? 20 : 40);
    }
    PairObjects(M(), T());
    CompareTablesMatch(comparer_);
    CompareTablesAlter(comparer_);
    ExpectNoSystemTableWrites();
    // Both outcomes go through the same code. In the refused case Run has to report false, and the
    // message has to speak of dependencies, which shows that the drop was the step that failed and
    // not an earlier one.
    EXPECT_EQ(Run(), c.applied) << (errors_.empty() ? AllText() : errors_.front());
    if (!c.applied) {
      ASSERT_FALSE(errors_.empty());
      EXPECT_NE(errors_[0].find("dependencies"), std::string::npos) << errors_[0];
    }
    // These queries hold for both cases: no log row, the trigger active and no IBCNEW left behind.
    // COALESCE is needed because an active trigger may have NULL instead of 0 in that column.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM LOG_T"), "0");
    EXPECT_EQ(Query("SELECT COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'T_BU'"), "0");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'T' AND RDB$FIELD_NAME = "
                    "'IBCNEW'"),
              "0");
    // The one result that depends on the case: 20 characters after the rebuild, the old 40 after
    // the refusal. The row itself is the same in both.
    EXPECT_EQ(Query("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$FIELDS F JOIN RDB$RELATION_FIELDS R ON R.RDB$FIELD_SOURCE "
                    "= F.RDB$FIELD_NAME WHERE R.RDB$RELATION_NAME = 'T' AND R.RDB$FIELD_NAME = 'NOME'"),
              c.applied ? "20" : "40");
    EXPECT_EQ(Query("SELECT ID || '/' || NOME FROM T"), "1/Joana");
  }
}

TEST_F(CompareOnDatabases, Firebird3NarrowingOverAValueThatDoesNotFitStopsBeforeAnyChange) {
  Build("CREATE TABLE T (QTD SMALLINT);", "CREATE TABLE T (QTD INTEGER);\nINSERT INTO T VALUES (100000);");
  TargetIsFirebird3();
  for (TObjs* objs : {&M(), &T()}) {
    TTblData* t = Add<TTblData>(*objs, "T");
    Column(*t, "QTD", objs == &M() ? kDtSmallInt : kDtInteger);
  }
  PairObjects(M(), T());
  CompareTablesMatch(comparer_);
  CompareTablesAlter(comparer_);
  // 100000 is beyond the 32767 a SMALLINT can hold, so the reading block at the start fails with
  // an overflow. Nothing has been added or dropped at that point, and the two queries confirm it:
  // T still has one column and its value is unchanged.
  EXPECT_FALSE(Run());
  ASSERT_FALSE(errors_.empty());
  EXPECT_NE(errors_[0].find("overflow"), std::string::npos) << errors_[0];
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'T'"), "1");
  EXPECT_EQ(Query("SELECT QTD FROM T"), "100000");
}

// A dialect-1 DATE is a timestamp the engine will not ALTER into a floating
// type: the column is rebuilt (its NULLs carried over), not refused by an
// ALTER COLUMN TYPE.
TEST_F(CompareOnDatabases, Firebird3DialectOneDateBecomesDoublePrecision) {
  Build("CREATE TABLE T (ID INTEGER, R DOUBLE PRECISION);",
        "CREATE TABLE T (ID INTEGER, R DATE);\nINSERT INTO T VALUES (1, NULL);");
  TargetIsFirebird3();
  for (TObjs* objs : {&M(), &T()}) {
    TTblData* t = Add<TTblData>(*objs, "T");
    Column(*t, "ID", kDtInteger);
    Column(*t, "R", objs == &M() ? kDtDouble : kDtDate);
  }
  PairObjects(M(), T());
  CompareTablesMatch(comparer_);
  CompareTablesAlter(comparer_);
  EXPECT_TRUE(Run()) << (errors_.empty() ? AllText() : errors_.front());
  // 27 is the type code of DOUBLE PRECISION, the same one the older road writes into the system
  // table in the column test above. The next query makes sure the NULL was copied as a NULL and
  // not turned into a number.
  EXPECT_EQ(Query("SELECT F.RDB$FIELD_TYPE FROM RDB$FIELDS F JOIN RDB$RELATION_FIELDS R ON R.RDB$FIELD_SOURCE = "
                  "F.RDB$FIELD_NAME WHERE R.RDB$RELATION_NAME = 'T' AND R.RDB$FIELD_NAME = 'R'"),
            "27");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T WHERE ID = 1 AND R IS NULL"), "1");
  ExpectTargetEqualsMaster();
}

TEST_F(CompareOnDatabases, DroppedColumnEmptiesTheProcedureThatUsesItAndRestoresIt) {
  const std::string proc = "SET TERM ^ ;\nCREATE PROCEDURE P_TOTAL RETURNS (N INTEGER) AS BEGIN SELECT COUNT(*) FROM T "
                           "INTO :N; SUSPEND; END^\nSET TERM ; ^\n";
  Build("CREATE TABLE T (A INTEGER);\n" + proc,
        "CREATE TABLE T (A INTEGER, B INTEGER);\nSET TERM ^ ;\nCREATE PROCEDURE P_TOTAL RETURNS (N INTEGER) AS BEGIN "
        "SELECT COUNT(B) FROM T INTO :N; SUSPEND; END^\nSET TERM ; ^\n");
  TTblData* mt = Add<TTblData>(M(), "T");
  Column(*mt, "A", kDtInteger);
  TTblData* tt = Add<TTblData>(T(), "T");
  Column(*tt, "A", kDtInteger);
  Column(*tt, "B", kDtInteger);
  TPrcData* mp = Add<TPrcData>(M(), "P_TOTAL");
  mp->AddOutputParam("N").DataType = kDtInteger;
  mp->Source = "BEGIN SELECT COUNT(*) FROM T INTO :N; SUSPEND; END";
  // The master's procedure uses the table as a whole, the target's reads the column B. The second
  // entry is the one that matters for the drop: it leads from B to the procedure that has to be
  // emptied.
  TDbObj::AddDependency(&M(), mp, mt);
  TPrcData* tp = Add<TPrcData>(T(), "P_TOTAL");
  tp->AddOutputParam("N").DataType = kDtInteger;
  tp->Source = "BEGIN SELECT COUNT(B) FROM T INTO :N; SUSPEND; END";
  TDbObj::AddDependency(&T(), tp, tt, "B");
  PairObjects(M(), T());
  CompareTablesMatch(comparer_);
  CompareTablesDrop(comparer_);
  CompareProceduresAlter(comparer_);
  // The two ALTER PROCEDURE texts have the same header and differ after AS: the empty body has a
  // blank before BEGIN, the real one has not. The prefixes have to reach that far, or both
  // searches would find the same statement.
  int empty = IndexOf("ALTER PROCEDURE P_TOTAL RETURNS(N INTEGER)\r\n AS\r\n BEGIN SUSPEND; END");
  int drop = IndexOf("ALTER TABLE T DROP B");
  int restore = IndexOf("ALTER PROCEDURE P_TOTAL RETURNS(N INTEGER)\r\n AS\r\nBEGIN SELECT COUNT(*)");
  ASSERT_GE(empty, 0) << AllText();
  EXPECT_LT(empty, drop);
  EXPECT_LT(drop, restore) << AllText();
  EXPECT_TRUE(Run()) << (errors_.empty() ? "" : errors_.front());
  ExpectTargetEqualsMaster();
}

// A header change (position, or the active state alone) is a drop and a
// create; a body change, even a blank at the end of one line, is an ALTER.
TEST_F(CompareOnDatabases, TriggerHeaderChangeDropsAndCreatesBodyChangeAlters) {
  // What may differ between master and target for one trigger. Name and type are kept outside,
  // since they are the same on both sides.
  struct Side {
    int position;
    bool active;
    std::string body;
  };
  struct Row {
    std::string name;
    int type;
    Side master, target;
  };
  // One difference per row: T_A its position, T_B its body, T_C its active state, T_D a blank
  // after BEGIN. The first and third are part of the header, which ALTER TRIGGER as written here
  // does not carry, so they are dropped and created.
  const std::vector<Row> rows = {
      {"T_A", 1, {5, true, "AS BEGIN NEW.QTD = 1; END"}, {0, true, "AS BEGIN NEW.QTD = 1; END"}},
      {"T_B", 3, {0, true, "AS BEGIN NEW.QTD = 2; END"}, {0, true, "AS BEGIN NEW.QTD = 3; END"}},
      {"T_C", 3, {1, false, "AS BEGIN NEW.ID = 4; END"}, {1, true, "AS BEGIN NEW.ID = 4; END"}},
      {"T_D", 1, {2, true, "AS\r\nBEGIN \r\n  NEW.ID = 5;\r\nEND"}, {2, true, "AS\r\nBEGIN\r\n  NEW.ID = 5;\r\nEND"}},
  };
  // Writes the isql script from the same rows that fill the containers below. Database and model
  // therefore cannot drift apart when a row is added. Type 1 becomes INSERT and any other type
  // UPDATE, which covers the types used in the rows.
  auto ddl = [&rows](bool master) {
    std::string text = "CREATE TABLE ITEM (ID INTEGER, QTD INTEGER);\nSET TERM ^ ;\n";
    for (const Row& r : rows) {
      const Side& s = master ? r.master : r.target;
      text += "CREATE TRIGGER " + r.name + " FOR ITEM " + (s.active ? "ACTIVE" : "INACTIVE") + " BEFORE " +
              (r.type == 1 ? "INSERT" : "UPDATE") + " POSITION " + std::to_string(s.position) + " " + s.body + "^\n";
    }
    return text + "SET TERM ; ^\n";
  };
  Build(ddl(true), ddl(false));
  for (TObjs* objs : {&M(), &T()}) {
    bool master = objs == &M();
    TTblData* t = Add<TTblData>(*objs, "ITEM");
    Column(*t, "ID", kDtInteger);
    Column(*t, "QTD", kDtInteger);
    for (const Row& r : rows) {
      const Side& s = master ? r.master : r.target;
      TTrgData* trigger = Add<TTrgData>(*objs, r.name);
      trigger->SetTableName("ITEM");
      trigger->TriggerType = r.type;
      trigger->Position = s.position;
      trigger->Active = s.active;
      trigger->Source = s.body;
    }
  }
  PairObjects(M(), T());
  CompareTriggersAlter(comparer_);
  // The heading is written again for each trigger and not once for the group, as some of the other
  // steps do it. The statements come in the order of the names.
  std::vector<std::string> expected = {
      "/* Alter exist trigger... */",
      "DROP TRIGGER T_A",
      "CREATE TRIGGER T_A FOR ITEM\r\nACTIVE BEFORE INSERT POSITION 5 \r\nAS BEGIN NEW.QTD = 1; END",
      "/* Alter exist trigger... */",
      "ALTER TRIGGER T_B\r\nAS BEGIN NEW.QTD = 2; END",
      "/* Alter exist trigger... */",
      "DROP TRIGGER T_C",
      "CREATE TRIGGER T_C FOR ITEM\r\nINACTIVE BEFORE UPDATE POSITION 1 \r\nAS BEGIN NEW.ID = 4; END",
      "/* Alter exist trigger... */",
      "ALTER TRIGGER T_D\r\nAS\r\nBEGIN \r\n  NEW.ID = 5;\r\nEND"};
  EXPECT_EQ(Texts(), expected);
  EXPECT_TRUE(Run()) << (errors_.empty() ? "" : errors_.front());
  ExpectTargetEqualsMaster();
}

TEST_F(CompareOnDatabases, GeneratorsExceptionsAndTablesCreatedAndDropped) {
  Build("CREATE GENERATOR G_NOVO INCREMENT BY 5;\nCREATE EXCEPTION E_MSG 'nova mensagem';\n"
        "CREATE TABLE NOVA (ID INTEGER NOT NULL, NOME VARCHAR(10));\nCREATE TABLE FICA (ID INTEGER);",
        "CREATE GENERATOR G_VELHO;\nCREATE EXCEPTION E_MSG 'mensagem';\nCREATE TABLE VELHA (ID INTEGER);\n"
        "CREATE TABLE FICA (ID INTEGER, SOBRA INTEGER);");
  // A Firebird 3 sequence keeps its step: the target's values follow the
  // master's.
  Add<TGnrData>(M(), "G_NOVO")->IncrementBy = "5";
  Add<TGnrData>(T(), "G_VELHO")->IncrementBy = "1";
  Add<TExcData>(M(), "E_MSG")->MessageText = "nova mensagem";
  Add<TExcData>(T(), "E_MSG")->MessageText = "mensagem";
  TTblData* nova = Add<TTblData>(M(), "NOVA");
  Column(*nova, "ID", kDtInteger).Nullable = false;
  Column(*nova, "NOME", kDtVarChar, 10);
  Column(*Add<TTblData>(M(), "FICA"), "ID", kDtInteger);
  TTblData* fica = Add<TTblData>(T(), "FICA");
  Column(*fica, "ID", kDtInteger);
  Column(*fica, "SOBRA", kDtInteger);
  Column(*Add<TTblData>(T(), "VELHA"), "ID", kDtInteger);
  // The table steps come before the generators and exceptions, and the positions last, after the
  // column SOBRA is gone. FICA gets a position statement even though just one column is left,
  // because its number of columns changed.
  PairObjects(M(), T());
  CompareTablesMatch(comparer_);
  CompareTablesCreate(comparer_);
  CompareTablesAddFields(comparer_);
  CompareTablesAlter(comparer_);
  CompareTablesDrop(comparer_);
  CompareGeneratorsCreate(comparer_);
  CompareExceptionsCreate(comparer_);
  CompareExceptionsAlter(comparer_);
  CompareGeneratorsDrop(comparer_);
  CompareTablesFieldPositions(comparer_);
  EXPECT_GE(IndexOf("CREATE TABLE NOVA(ID INTEGER NOT NULL,\r\nNOME VARCHAR(10))"), 0) << AllText();
  EXPECT_GE(IndexOf("ALTER TABLE FICA DROP SOBRA"), 0);
  EXPECT_GE(IndexOf("DROP TABLE VELHA"), 0);
  EXPECT_GE(IndexOf("ALTER EXCEPTION E_MSG 'nova mensagem'"), 0);
  EXPECT_GE(IndexOf("CREATE GENERATOR G_NOVO INCREMENT BY 5"), 0);
  EXPECT_GE(IndexOf("DROP GENERATOR G_VELHO"), 0);
  EXPECT_GE(IndexOf("ALTER TABLE FICA ALTER COLUMN ID POSITION 1"), 0) << AllText();
  exec_.IBServerOptions().IBCompareOptions().UseRECONNECT = true;
  EXPECT_TRUE(Run()) << (errors_.empty() ? "" : errors_.front());
  ExpectTargetEqualsMaster();
}

// An external function whose declaration changed: what uses it in the
// target is emptied (triggers, procedures) or dropped (computed columns,
// views) first; a new one is declared once; one the master lacks goes after
// the procedures that call it are emptied.
TEST_F(Compare, ExternalFunctionSteps) {
  for (TObjs* objs : {&M(), &T()}) {
    const bool master = objs == &M();
    TUdfData* f = Add<TUdfData>(*objs, "F_ABS");
    f->AddArgument().DataType = kDtDouble;
    f->ReturnValue().DataType = kDtDouble;
    f->ReturnValue().ByValue = true;
    // The entry point is the difference between the two declarations. A declaration cannot be
    // altered in this model, so the change means a drop and a new declaration, and the users have
    // to let go first.
    f->EntryPoint = master ? "IB_UDF_abs2" : "IB_UDF_abs";
    f->ModuleName = "ib_udf";
    TTblData* t = Add<TTblData>(*objs, "T");
    Column(*t, "X", kDtDouble);
    TFldData& c = Column(*t, "C", kDtDouble);
    c.Source = "(F_ABS(X))";
    TTrgData* trigger = Add<TTrgData>(*objs, "T_BI");
    trigger->SetTableName("T");
    trigger->TriggerType = 1;
    trigger->Source = "AS BEGIN NEW.X = F_ABS(NEW.X); END";
    // The trigger, the computed column and the view are all recorded as users of the function.
    // Each kind is handled differently: the trigger is emptied, the column and the view are
    // dropped.
    TDbObj::AddDependency(objs, trigger, f);
    TDbObj::AddDependency(objs, &c, f);
    TViwData* view = Add<TViwData>(*objs, "V_ABS");
    view->Source = "SELECT F_ABS(X) FROM T";
    TDbObj::AddDependency(objs, view, f);
  }
  TUdfData* fresh = Add<TUdfData>(M(), "F_NOVA");
  fresh->ReturnValue().DataType = kDtInteger;
  fresh->FreeIt = true;
  fresh->EntryPoint = "nova";
  fresh->ModuleName = "ib_udf";
  TUdfData* old = Add<TUdfData>(T(), "F_VELHA");
  old->ReturnValue().DataType = kDtInteger;
  old->EntryPoint = "velha";
  old->ModuleName = "ib_udf";
  TPrcData* caller = Add<TPrcData>(T(), "P_VELHA");
  caller->Source = "BEGIN EXIT; END";
  // The body of the procedure does not mention the function at all. The recorded dependency alone
  // decides that it is emptied, which is all the drop step looks at.
  TDbObj::AddDependency(&T(), caller, old);
  PairObjects(M(), T());

  CompareUDFsCreate(comparer_);
  CompareUDFsAlter(comparer_);
  CompareUDFsDrop(comparer_);
  const std::vector<std::string> texts = Texts();
  // An ordered selection of the expected statements, not the complete list, so separators may
  // stand between them. The steps are run create, alter, drop, and the groups appear in that
  // order.
  const std::vector<std::string> order = {
      "/* Declare UDF */",
      "DECLARE EXTERNAL FUNCTION F_NOVA\r\nRETURNS INTEGER FREE_IT\r\nENTRY_POINT 'nova' MODULE_NAME 'ib_udf'",
      "/* Alter UDF(Drop/Declare) */",
      "/* Empty dependent trigger body before Function Alter (Drop/Create) */",
      "ALTER TRIGGER T_BI\r\n AS Declare variable I integer;\r\nBEGIN I = 0; END",
      "/* drop calc-field for UDF alter */",
      "ALTER TABLE T DROP C",
      "/* drop view for UDF alter */",
      "DROP VIEW V_ABS",
      "DROP EXTERNAL FUNCTION F_ABS",
      "DECLARE EXTERNAL FUNCTION F_ABS\r\nDOUBLE PRECISION\r\nRETURNS DOUBLE PRECISION BY VALUE\r\n"
      "ENTRY_POINT 'IB_UDF_abs2' MODULE_NAME 'ib_udf'",
      "/* Drop UDF */",
      "ALTER PROCEDURE P_VELHA AS\r\n BEGIN EXIT; END",
      "/* Drop: F_VELHA (TUdfData) */\r\nDROP EXTERNAL FUNCTION F_VELHA"};
  int last = -1;
  for (const auto& text : order) {
    // The search goes on from behind the previous find, so the list must occur in this order.
    // Starting from the beginning each time would accept the same statements in a wrong order.
    // With last at -1 the first search covers everything.
    auto at = std::find(texts.begin() + (last + 1), texts.end(), text);
    ASSERT_NE(at, texts.end()) << text << "\n" << AllText();
    last = static_cast<int>(at - texts.begin());
  }
  // The view dropped for the change is created again by the view steps.
  EXPECT_TRUE(static_cast<TViwData*>(M().Views.Find("V_ABS"))->GetRecreate());
}


// The external function steps case by case: every statement a changed, a
// described or a vanished function brings, with the users it empties or
// drops first.
TEST_F(Compare, ExternalFunctionStepsByCase) {
  auto function = [this](TObjs& objs, const std::string& name, const std::string& entryPoint) {
    TUdfData* f = Add<TUdfData>(objs, name);
    f->AddArgument().DataType = kDtInteger;
    f->ReturnValue().DataType = kDtInteger;
    f->ReturnValue().ByValue = true;
    f->EntryPoint = entryPoint;
    f->ModuleName = "ib_udf";
    return f;
  };
  // The dependency is recorded on the view's column and not on the view, which is how a function
  // used in the select list appears. The walk has to get from the column to its view and drop
  // that, under a heading of its own.
  auto viewWithColumn = [this](TObjs& objs, const std::string& name, TUdfData* used) {
    TViwData* v = Add<TViwData>(objs, name);
    v->Source = "SELECT F_DOBRO(1) AS A FROM RDB$DATABASE";
    TDbObj::AddDependency(&objs, &v->AddColumn("A"), used);
    return v;
  };
  RunStepCases(
      {{"a changed function used by procedures and by a view's column",
       [&]() {
         function(M(), "F_DOBRO", "dobro2");
         TUdfData* f = function(T(), "F_DOBRO", "dobro");
         TPrcData* busy = Add<TPrcData>(T(), "P_USA");
         busy->Source = "BEGIN N = F_DOBRO(N); END";
         TDbObj::AddDependency(&T(), busy, f);
         TPrcData* idle = Add<TPrcData>(T(), "P_VAZIA");
         // The body is already the empty one, so emptying it again would change nothing. The
         // expected list names P_USA alone, although both procedures depend on the function.
         idle->Source = idle->GetEmptyBody();
         TDbObj::AddDependency(&T(), idle, f);
         // The master's view has to differ in what it uses, so it is tied to another function.
         // F_OUTRA is new in the master, but the create step is not among those run here, so it
         // brings no statement.
         viewWithColumn(M(), "V_DOBRO", function(M(), "F_OUTRA", "outra"));
         viewWithColumn(T(), "V_DOBRO", f);
       },
       {"/* Alter UDF(Drop/Declare) */",
        "/* Empty dependent procedure body before Function Alter (Drop/Create) */",
        "ALTER PROCEDURE P_USA AS\r\n BEGIN EXIT; END", "/* drop view (field) for UDF alter */", "DROP VIEW V_DOBRO",
        "DROP EXTERNAL FUNCTION F_DOBRO",
        "DECLARE EXTERNAL FUNCTION F_DOBRO\r\nINTEGER\r\nRETURNS INTEGER BY VALUE\r\n"
        "ENTRY_POINT 'dobro2' MODULE_NAME 'ib_udf'",
        ""}},
      {"only the description differs",
       [&]() {
         function(M(), "F_DOBRO", "dobro")->Description = "Dobra o valor";
         function(T(), "F_DOBRO", "dobro");
       },
       {"UPDATE RDB$FUNCTIONS SET RDB$DESCRIPTION = \r\n'Dobra o valor'\r\nWHERE RDB$FUNCTION_NAME = 'F_DOBRO'"}},
      {"a function gone with a view over it and a computed column",
       [&]() {
         TUdfData* f = function(T(), "F_VELHA", "velha");
         viewWithColumn(T(), "V_VELHA", f);
         viewWithColumn(M(), "V_VELHA", function(M(), "F_NOVA", "nova"));
         for (TObjs* objs : {&M(), &T()}) {
           TTblData* t = Add<TTblData>(*objs, "T");
           Column(*t, "X", kDtInteger);
           TFldData& c = Column(*t, "C", kDtInteger);
           // The target computes the column with the function that goes away, the master without
           // it. So the column can be dropped before the function and added again right after it,
           // in the same step.
           c.Source = objs == &T() ? "(F_VELHA(X))" : "(X * 2)";
           if (objs == &T()) TDbObj::AddDependency(objs, &c, f);
         }
       },
       // Its users go first; after the drop the master's view and computed
       // column take their places again.
       {"/* Drop UDF */", "DROP VIEW V_VELHA", "ALTER TABLE T DROP C",
        "/* Drop: F_VELHA (TUdfData) */\r\nDROP EXTERNAL FUNCTION F_VELHA",
        "/* Create view: V_VELHA (ViwData.CreateDependDef) */",
        "CREATE VIEW V_VELHA(\r\nA)\r\n AS \r\nSELECT F_DOBRO(1) AS A FROM RDB$DATABASE",
        "ALTER TABLE T ADD C COMPUTED BY (X * 2)", ""}}},
      [this]() {
        CompareUDFsAlter(comparer_);
        CompareUDFsDrop(comparer_);
        // A view dropped for a changed function is marked to be created again.
        if (TDbObj* view = M().Views.Find("V_DOBRO")) {
          // Holds for the one case that has a view of this name. The mark is what tells the later
          // view steps to create the view although its text did not change.
          EXPECT_TRUE(static_cast<TViwData*>(view)->GetRecreate());
        }
      });
}

// The three view steps on hand-built structures: for each case every
// statement they write, group comments and notes included, in order.
TEST_F(Compare, ViewStepsByCase) {
  auto view = [this](TObjs& objs, const std::string& name, const std::string& select) {
    TViwData* v = Add<TViwData>(objs, name);
    v->Source = select;
    return v;
  };
  auto both = [this, &view](const std::string& name, const std::string& master, const std::string& target) {
    return std::pair{view(M(), name, master), view(T(), name, target)};
  };
  RunStepCases(
      {{"new, gone, and changed by a blank only",
       [&]() {
         // The third view differs by one extra blank in its select. That is enough for a drop and
         // create, since the texts are compared as they are. The groups come in the order drop,
         // create, alter, which follows the steps and not the views.
         view(M(), "V_NOVO", "SELECT 1 FROM RDB$DATABASE");
         view(T(), "V_VELHO", "SELECT 2 FROM RDB$DATABASE");
         both("V_MUDOU", "SELECT A FROM T", "SELECT  A FROM T");
       },
       {"/* Drop View... */", "DROP VIEW V_VELHO", "", "/* Create Views... */",
        "/* Create view: V_NOVO (ViwData.CreateDependDef) */", "CREATE VIEW V_NOVO\r\n AS \r\nSELECT 1 FROM RDB$DATABASE",
        "", "/* Alter View (Drop, Create)... */", "/* Drop altered view: V_MUDOU */", "DROP VIEW V_MUDOU",
        "/* Create altered view: V_MUDOU */", "/* Create view: V_MUDOU (ViwData.CreateDependDef) */",
        "CREATE VIEW V_MUDOU\r\n AS \r\nSELECT A FROM T"}},
      {"a new view over a view whose text changed",
       [&]() {
         // The new view reads from V_BASE, which itself is out of date in the target. Creating
         // V_TOPO therefore first drops V_BASE and creates it with the master's text. The alter
         // step that follows finds V_BASE in order and writes nothing more for it.
         both("V_BASE", "SELECT A FROM T WHERE A > 0", "SELECT A FROM T");
         TViwData* top = view(M(), "V_TOPO", "SELECT A FROM V_BASE");
         TDbObj::AddDependency(&M(), top, M().Views.Find("V_BASE"));
       },
       {"/* Create Views... */", "/* Alter view (drop/create): V_BASE for view: V_TOPO */",
        "/* Alter view (drop): V_BASE for view: V_TOPO */", "DROP VIEW V_BASE",
        "/* Alter view (create): V_BASE for view: V_TOPO */", "/* Create view: V_BASE (ViwData.CreateDependDef) */",
        "CREATE VIEW V_BASE\r\n AS \r\nSELECT A FROM T WHERE A > 0",
        "/* Create view: V_TOPO (ViwData.CreateDependDef) */", "CREATE VIEW V_TOPO\r\n AS \r\nSELECT A FROM V_BASE", ""}},
      {"unchanged text, changed descriptions",
       [&]() {
         // Neither view text changed, so no drop is needed. The description of the view and that
         // of its column are separate statements, written with an empty text between them.
         auto [m, t] = both("V_DESC", "SELECT A FROM T", "SELECT A FROM T");
         m->Description = "Nova";
         t->Description = "Velha";
         m->AddColumn("A").Description = "Coluna nova";
         t->AddColumn("A").Description = "Coluna velha";
       },
       {"UPDATE RDB$RELATIONS SET RDB$DESCRIPTION = \r\n'Nova'\r\nWHERE RDB$RELATION_NAME = 'V_DESC'", "",
        "UPDATE RDB$RELATION_FIELDS SET RDB$DESCRIPTION = \r\n'Coluna nova'\r\n"
        "WHERE RDB$RELATION_NAME = 'V_DESC' AND RDB$FIELD_NAME = 'A'"}},
      {"dropped by a function change and marked for re-creation",
       [&]() {
         both("V_FUNC", "SELECT A FROM T", "SELECT A FROM T").first->SetRecreate(true);
       },
       // The first create step makes it again; the alter step has nothing left to do.
       {"/* Create Views... */", "/* Create view: V_FUNC (ViwData.CreateDependDef) */",
        "CREATE VIEW V_FUNC\r\n AS \r\nSELECT A FROM T", ""},
       [&]() { T().Views.Find("V_FUNC")->SetExists(false); }},
      {"marked for re-creation while still there",
       [&]() { both("V_FUNC", "SELECT A FROM T", "SELECT A FROM T").first->SetRecreate(true); },
       {"/* Alter View (Drop, Create)... */", "/* Drop altered view: V_FUNC (recreate) */", "DROP VIEW V_FUNC",
        "/* Create altered view: V_FUNC (recreate) */", "/* Create view: V_FUNC (ViwData.CreateDependDef) */",
        "CREATE VIEW V_FUNC\r\n AS \r\nSELECT A FROM T"}},
      {"a procedure selecting from a changed view",
       [&]() {
         // The procedure exists in the target alone and is not restored here; the procedure steps
         // are not part of this run. It is emptied before the view is dropped, since it selects
         // from it.
         auto [m, t] = both("V_ITEM", "SELECT A FROM T WHERE A > 0", "SELECT A FROM T");
         TPrcData* p = Add<TPrcData>(T(), "P_ITEM");
         p->Source = "BEGIN SELECT COUNT(*) FROM V_ITEM INTO :N; END";
         TDbObj::AddDependency(&T(), p, t);
       },
       {"/* Alter View (Drop, Create)... */", "/* Drop altered view: V_ITEM */", "ALTER PROCEDURE P_ITEM AS\r\n BEGIN EXIT; END",
        "DROP VIEW V_ITEM", "/* Create altered view: V_ITEM */", "/* Create view: V_ITEM (ViwData.CreateDependDef) */",
        "CREATE VIEW V_ITEM\r\n AS \r\nSELECT A FROM T WHERE A > 0"}},
      // Its descriptions and its column's come with the creation, once: the
      // second create step has nothing left to say of it.
      {"new, with a description on it and on a column",
       [&]() {
         // The column makes the create text carry a column list, with the name on its own line
         // inside the parentheses. Views built without AddColumn have no such list.
         TViwData* v = view(M(), "V_DESC", "SELECT A FROM T");
         v->Description = "Nova";
         v->AddColumn("A").Description = "Coluna";
       },
       {"/* Create Views... */", "/* Create view: V_DESC (ViwData.CreateDependDef) */",
        "CREATE VIEW V_DESC(\r\nA)\r\n AS \r\nSELECT A FROM T",
        "UPDATE RDB$RELATIONS SET RDB$DESCRIPTION = \r\n'Nova'\r\nWHERE RDB$RELATION_NAME = 'V_DESC'",
        "UPDATE RDB$RELATION_FIELDS SET RDB$DESCRIPTION = \r\n'Coluna'\r\n"
        "WHERE RDB$RELATION_NAME = 'V_DESC' AND RDB$FIELD_NAME = 'A'",
        ""}}},
      [this]() {
        // The create step runs a second time after the alter step. Whatever the first three steps
        // have already made must be known to it, otherwise views or descriptions would be written
        // twice.
        CompareViewsDrop(comparer_);
        CompareViewsCreate(comparer_);
        CompareViewsAlter(comparer_);
        CompareViewsCreate(comparer_);
      });
}

// The procedure steps case by case: every statement of the create, alter
// and drop steps, comments included, in order.
TEST_F(Compare, ProcedureStepsByCase) {
  // The flag decides whether the procedure returns a value R. This also changes its empty body:
  // SUSPEND for one with output parameters, EXIT for one without.
  auto procedure = [this](TObjs& objs, const std::string& name, const std::string& body, bool output) {
    TPrcData* p = Add<TPrcData>(objs, name);
    if (output) p->AddOutputParam("R").DataType = kDtInteger;
    p->Source = body;
    return p;
  };
  RunStepCases(
      {{"new procedures, with and without parameters",
       [&]() {
         // The input parameter is added after the output one, yet the create text lists inputs in
         // front and outputs after RETURNS, because the two kinds are kept apart.
         TPrcData* p = procedure(M(), "P_NOVO", "BEGIN R = 1; SUSPEND; END", true);
         p->Description = "Novo";
         p->AddInputParam("A").DataType = kDtInteger;
         procedure(M(), "P_SEM", "BEGIN EXIT; END", false);
       },
       // Made with empty bodies first, given their bodies by the first alter
       // run; the second run finds them as they should be.
       {"/* Create Procedure... */", "CREATE PROCEDURE P_NOVO(A INTEGER)\r\n RETURNS(R INTEGER)\r\n AS\r\n BEGIN SUSPEND; END",
        "UPDATE RDB$PROCEDURES SET RDB$DESCRIPTION = \r\n'Novo'\r\nWHERE RDB$PROCEDURE_NAME = 'P_NOVO'",
        "CREATE PROCEDURE P_SEM AS\r\n BEGIN EXIT; END", "", "/* Alter Procedure... */",
        "/* Restore proc. body: P_NOVO */",
        "ALTER PROCEDURE P_NOVO(A INTEGER)\r\n RETURNS(R INTEGER)\r\n AS\r\nBEGIN R = 1; SUSPEND; END",
        "/* Restore proc. body: P_SEM */", "ALTER PROCEDURE P_SEM AS\r\nBEGIN EXIT; END", "/* Alter Procedure... */"}},
      {"a changed body",
       [&]() {
         procedure(M(), "P_MUDA", "BEGIN R = 2; SUSPEND; END", true);
         procedure(T(), "P_MUDA", "BEGIN R = 1; SUSPEND; END", true);
       },
       {"/* Alter Procedure... */", "/* Alter (P_MUDA) */",
        "ALTER PROCEDURE P_MUDA RETURNS(R INTEGER)\r\n AS\r\nBEGIN R = 2; SUSPEND; END"}},
      {"a changed parameter list with a caller",
       [&]() {
         // The base procedure gains a parameter in the master, and its caller is changed to pass
         // it. P_BASE is altered twice: first with the new parameters and an empty body, then with
         // its real body, so the callers can be compiled against the new header in between.
         for (TObjs* objs : {&M(), &T()}) {
           TPrcData* base = procedure(*objs, "P_BASE", "BEGIN R = 1; SUSPEND; END", true);
           if (objs == &M()) base->AddInputParam("A").DataType = kDtInteger;
           TPrcData* caller = procedure(*objs, "P_CHAMA", objs == &M() ? "BEGIN SELECT R FROM P_BASE(1) INTO :R; SUSPEND; END"
                                                                        : "BEGIN SELECT R FROM P_BASE INTO :R; SUSPEND; END",
                                        true);
           TDbObj::AddDependency(objs, caller, base);
         }
       },
       // The caller is emptied before the procedure takes its new parameters,
       // and gets its master body back after it.
       {"/*  Empty P_CHAMA for P_BASE(param list change)  */",
        "ALTER PROCEDURE P_CHAMA RETURNS(R INTEGER)\r\n AS\r\n BEGIN SUSPEND; END",
        "/* Alter empty procedure P_BASE with new param-list */",
        "ALTER PROCEDURE P_BASE(A INTEGER)\r\n RETURNS(R INTEGER)\r\n AS\r\n BEGIN SUSPEND; END", "/* Alter Procedure... */",
        "/* Alter (P_BASE) */", "ALTER PROCEDURE P_BASE(A INTEGER)\r\n RETURNS(R INTEGER)\r\n AS\r\nBEGIN R = 1; SUSPEND; END",
        "/* Alter (P_CHAMA) */",
        "ALTER PROCEDURE P_CHAMA RETURNS(R INTEGER)\r\n AS\r\nBEGIN SELECT R FROM P_BASE(1) INTO :R; SUSPEND; END"}},
      {"a changed body of a procedure that two others call",
       [&]() {
         for (TObjs* objs : {&M(), &T()}) {
           TPrcData* base = procedure(*objs, "P_B", objs == &M() ? "BEGIN R = 2; SUSPEND; END" : "BEGIN R = 1; SUSPEND; END",
                                      true);
           // P_A sorts before P_B and P_C after it. Both are emptied before P_B is changed. P_C is
           // reached later in the same pass and is altered there, while P_A has already been
           // passed and is restored at the end under another comment.
           for (const char* name : {"P_A", "P_C"})
             TDbObj::AddDependency(objs, procedure(*objs, name, "BEGIN SELECT R FROM P_B INTO :R; SUSPEND; END", true), base);
         }
       },
       // Its callers, before and after it in the list, are emptied while it
       // changes and get their bodies back after it.
       {"/* Alter Procedure... */", "/* empty dependent procedure body */", "/* Clear: P_A for: P_B */",
        "ALTER PROCEDURE P_A RETURNS(R INTEGER)\r\n AS\r\n BEGIN SUSPEND; END", "/* empty dependent procedure body */",
        "/* Clear: P_C for: P_B */", "ALTER PROCEDURE P_C RETURNS(R INTEGER)\r\n AS\r\n BEGIN SUSPEND; END",
        "/* Alter (P_B) */", "ALTER PROCEDURE P_B RETURNS(R INTEGER)\r\n AS\r\nBEGIN R = 2; SUSPEND; END",
        "/* Alter (P_C) */", "ALTER PROCEDURE P_C RETURNS(R INTEGER)\r\n AS\r\nBEGIN SELECT R FROM P_B INTO :R; SUSPEND; END",
        "/* Restore proc. body: P_A */",
        "ALTER PROCEDURE P_A RETURNS(R INTEGER)\r\n AS\r\nBEGIN SELECT R FROM P_B INTO :R; SUSPEND; END"}},
      {"a changed parameter list with a trigger calling it",
       [&]() {
         // With a trigger as the caller, P_BASE takes its new parameters and its body in one
         // ALTER. The separate round with an empty body is written for procedures that call it, as
         // in the case further up.
         for (TObjs* objs : {&M(), &T()}) {
           TPrcData* base = procedure(*objs, "P_BASE", "BEGIN R = 1; SUSPEND; END", true);
           if (objs == &M()) base->AddInputParam("A").DataType = kDtInteger;
           Add<TTblData>(*objs, "ITEM");
           TTrgData* trigger = Add<TTrgData>(*objs, "T_ITEM");
           trigger->SetTableName("ITEM");
           trigger->TriggerType = 1;
           trigger->Source = "AS DECLARE VARIABLE R INTEGER; BEGIN SELECT R FROM P_BASE INTO :R; END";
           TDbObj::AddDependency(objs, trigger, base);
         }
       },
       // The trigger is emptied before the parameters change (the trigger
       // steps give it its body back).
       {"ALTER TRIGGER T_ITEM\r\n AS Declare variable I integer;\r\nBEGIN I = 0; END", "/* Alter Procedure... */",
        "/* Alter (P_BASE) */", "ALTER PROCEDURE P_BASE(A INTEGER)\r\n RETURNS(R INTEGER)\r\n AS\r\nBEGIN R = 1; SUSPEND; END"}},
      {"only the description differs",
       [&]() {
         // The second alter run writes the description again, since the model of the target still
         // holds the old one. The statement can be repeated without harm, as it sets the same
         // text.
         procedure(M(), "P_DESC", "BEGIN EXIT; END", false)->Description = "Nova";
         procedure(T(), "P_DESC", "BEGIN EXIT; END", false)->Description = "Velha";
       },
       // Nothing but the description, written by each of the two alter runs.
       {"UPDATE RDB$PROCEDURES SET RDB$DESCRIPTION = \r\n'Nova'\r\nWHERE RDB$PROCEDURE_NAME = 'P_DESC'",
        "UPDATE RDB$PROCEDURES SET RDB$DESCRIPTION = \r\n'Nova'\r\nWHERE RDB$PROCEDURE_NAME = 'P_DESC'"}},
      {"gone from the master while using a table",
       [&]() {
         // The dependency on ITEM is the reason for emptying P_VELHO before its drop: the table
         // becomes free earlier in the script. The two statements come under separate headings.
         TTblData* table = Add<TTblData>(T(), "ITEM");
         Column(*table, "ID", kDtInteger);
         TPrcData* old = procedure(T(), "P_VELHO", "BEGIN SELECT COUNT(*) FROM ITEM INTO :R; SUSPEND; END", true);
         TDbObj::AddDependency(&T(), old, table);
       },
       {"/* Alter Procedure (Before Drop)... */", "ALTER PROCEDURE P_VELHO RETURNS(R INTEGER)\r\n AS\r\n BEGIN SUSPEND; END",
        "", "/* Drop Procedure... */", "DROP PROCEDURE P_VELHO", ""}}},
      [this]() {
        // The alter step is called twice on purpose. The first run changes and restores the
        // bodies, and the second must find them done; for new procedures it writes just its
        // heading.
        CompareProceduresDrop(comparer_);
        CompareProceduresCreate(comparer_);
        CompareProceduresAlter(comparer_);
        CompareProceduresAlter(comparer_);
      });
}

// The role and grant steps case by case, in the driver's order: roles
// created, grants revoked and granted, roles dropped last.
TEST_F(Compare, RoleAndGrantStepsByCase) {
  // Goes through AddObject and not through AddGrant, so no merging takes place, which is fine as
  // each side has one grant per object and grantee. SELECT on a table is the one privilege used.
  auto grant = [this](TObjs& objs, const std::string& object, const std::string& grantee, int option) {
    auto g = std::make_unique<TGntData>(&objs);
    g->ObjectName = object;
    g->ObjectKind = dboTable;
    g->Grantee = grantee;
    g->Add(gpSelect);
    g->GrantOption = option;
    return static_cast<TGntData*>(objs.AddObject(std::move(g)));
  };
  RunStepCases(
      {{"a role of the master only, described, and one of the target only",
       [&]() {
         Add<TRolData>(M(), "R_NOVO")->Description = "Caixa";
         Add<TRolData>(T(), "R_VELHO");
       },
       {"/* Creating roles */", "CREATE ROLE R_NOVO",
        "UPDATE RDB$ROLES SET RDB$DESCRIPTION = \r\n'Caixa'\r\nWHERE RDB$ROLE_NAME = 'R_NOVO'", "", "/* Dropping roles */",
        "DROP ROLE R_VELHO", ""}},
      {"a role whose description changed",
       [&]() {
         Add<TRolData>(M(), "R_DESC")->Description = "Nova";
         Add<TRolData>(T(), "R_DESC")->Description = "Velha";
       },
       {"UPDATE RDB$ROLES SET RDB$DESCRIPTION = \r\n'Nova'\r\nWHERE RDB$ROLE_NAME = 'R_DESC'"}},
      {"a grant whose grant option changed, beside an unchanged one",
       [&]() {
         // A grant cannot have its option changed in place, so the old one is revoked and the new
         // one granted. The grant on CLIENTE is the same on both sides and must not appear in the
         // list.
         grant(M(), "ITEM", "VENDAS", 1);
         grant(T(), "ITEM", "VENDAS", 0);
         grant(M(), "CLIENTE", "VENDAS", 0);
         grant(T(), "CLIENTE", "VENDAS", 0);
       },
       {"/* DROP: -- GRANT SELECT ON ITEM TO VENDAS */", "REVOKE SELECT ON ITEM FROM VENDAS",
        "/* Create(Add) Crant */", "GRANT SELECT ON ITEM TO VENDAS WITH GRANT OPTION", ""}},
       {"a changed grant to a user while user grants are left out",
        [&]() {
          // The difference is real, and the category says that it is a user's grant. With that
          // category left out of the compare, the grant must be neither revoked nor given again.
          comparer_.CompareObjects.Exclude(coUserGrant);
          grant(M(), "ITEM", "JOAO", 1)->GrantCategory = coUserGrant;
          grant(T(), "ITEM", "JOAO", 0)->GrantCategory = coUserGrant;
        },
        {}}},
      [this]() {
        // Roles have to exist before something is granted to them, so they are created first. They
        // are dropped last, after the grants that name them are gone.
        CompareRolesCreate(comparer_);
        CompareRolesAlter(comparer_);
        CompareGrantsDrop(comparer_);
        CompareGrantsCreate(comparer_);
        CompareRolesDrop(comparer_);
      });
}

// A column gone from the master takes its users with it first: the
// procedure reading it is emptied, the computed column over it and the view
// selecting it are dropped, then the column.
TEST_F(Compare, DroppedColumnTakesItsUsersFirst) {
  for (TObjs* objs : {&M(), &T()}) {
    TTblData* table = Add<TTblData>(*objs, "T");
    Column(*table, "ID", kDtInteger);
    // The master's table ends here with the column ID. The columns C and D and the procedure and
    // view that use C are added to the target alone.
    if (objs == &M()) continue;
    Column(*table, "C", kDtInteger);
    TFldData& computed = Column(*table, "D", kDtInteger);
    computed.Source = "(C * 2)";
    // D is computed from C, so it has to go before C. It is itself missing in the master and would
    // be dropped anyway; the expected list has its drop once, which shows that the walk and the
    // column loop do not both write it.
    TDbObj::AddDependency(objs, &computed, table, "C");
    TPrcData* reader = Add<TPrcData>(*objs, "P_LE");
    reader->AddOutputParam("R").DataType = kDtInteger;
    reader->Source = "BEGIN SELECT MAX(C) FROM T INTO :R; SUSPEND; END";
    TDbObj::AddDependency(objs, reader, table, "C");
    TViwData* view = Add<TViwData>(*objs, "V_T");
    view->Source = "SELECT C FROM T";
    TDbObj::AddDependency(objs, view, table, "C");
  }
  PairObjects(M(), T());
  CompareTablesDrop(comparer_);
  const std::vector<std::string> expected = {"/* Drop table-fields... */",
                                             "/* Drop T(D) for drop T(C) */",
                                             "ALTER TABLE T DROP D",
                                             "/* Empty P_LE for drop T(C) */",
                                             "ALTER PROCEDURE P_LE RETURNS(R INTEGER)\r\n AS\r\n BEGIN SUSPEND; END",
                                             "DROP VIEW V_T",
                                             "ALTER TABLE T DROP C",
                                             ""};
  EXPECT_EQ(Texts(), expected);
}
TEST_F(Compare, IndexConstraintGrantAndFunctionTexts) {
  TIdxData* index = Add<TIdxData>(M(), "IDX_A");
  index->TableName = "T";
  index->Unique = true;
  index->AddField("A");
  // The second argument makes this column descending, so the list reads A, B DESC. That is a
  // property of one column and separate from the Descending flag of the index, which is written
  // before the word INDEX further down.
  index->AddField("B", true);
  EXPECT_EQ(index->GetCreateSQL(), "CREATE UNIQUE INDEX IDX_A ON T(A, B DESC)");
  EXPECT_EQ(index->GetDropSQL(), "/* Drop: IDX_A (TIdxData) */\r\nDROP INDEX IDX_A");
  // The expression takes the place of the column list even though A and B are still in the index.
  // Its leading blank is kept, which gives COMPUTED BY (UPPER(NOME)) with a space, while an
  // expression stored without one follows directly.
  index->Source = " (UPPER(NOME))";
  index->Unique = false;
  index->Descending = true;
  EXPECT_EQ(index->GetCreateSQL(), "CREATE DESC INDEX IDX_A ON T COMPUTED BY (UPPER(NOME))");

  auto fk = std::make_unique<TCtrData>(&M());
  fk->SetConstraintType(2);
  fk->TableName = "ITEM";
  fk->Fields = {"ID_SALE"};
  fk->RefTableName = "SALE";
  fk->RefFields = {"ID"};
  // The number 2 is written as ON DELETE CASCADE. Once the target reports ODS 8 below, the same
  // constraint loses this clause, because the text is fitted to what the target can take.
  fk->DeleteRule = 2;
  EXPECT_EQ(fk->GetCreateSQL(), "ALTER TABLE ITEM ADD FOREIGN KEY (ID_SALE) REFERENCES SALE (ID) ON DELETE CASCADE");
  // Without a name of its own the constraint is known by its create text. Such a key changes with
  // the text, so it differs again after the target's version has been changed.
  EXPECT_EQ(fk->GetKey(), fk->GetCreateSQL());
  T().IBServerOptions().DatabaseOptions().ODSMajorVersion = 8;
  EXPECT_EQ(fk->GetCreateSQL(), "ALTER TABLE ITEM ADD FOREIGN KEY (ID_SALE) REFERENCES SALE (ID)");
  // A constraint without a given name is dropped by the name the server assigned. The primary key
  // further down has neither name, and its drop becomes a delete in RDB$RELATION_CONSTRAINTS by
  // table and kind.
  fk->SystemName = "INTEG_12";
  EXPECT_EQ(fk->GetDropSQL(), "ALTER TABLE ITEM DROP CONSTRAINT INTEG_12");
  auto pk = std::make_unique<TCtrData>(&M());
  pk->SetConstraintType(0);
  pk->TableName = "ITEM";
  pk->Fields = {"ID"};
  EXPECT_EQ(pk->GetDropSQL(), "Delete from Rdb$Relation_Constraints\r\nwhere Rdb$Relation_Name = 'ITEM'\r\n"
                              "and Rdb$Constraint_Type = 'PRIMARY KEY'");
  pk->SetName("PK_ITEM");
  pk->IndexName = "IX_ITEM";
  EXPECT_EQ(pk->GetCreateSQL(), "ALTER TABLE ITEM ADD CONSTRAINT PK_ITEM PRIMARY KEY (ID)\r\nUSING INDEX IX_ITEM");
  auto check = std::make_unique<TCtrData>(&M());
  check->SetConstraintType(3);
  check->TableName = "ITEM";
  check->Source = "(QTY > 0)";
  EXPECT_EQ(check->GetCreateSQL(), "ALTER TABLE ITEM ADD CHECK(QTY > 0)");
  // The container files a constraint by its kind, and the object answers with dboCheck once type 3
  // is set. The foreign key and the primary key above were never added, so the count is 1.
  EXPECT_EQ(M().AddObject(std::move(check))->GetObjType(), dboCheck);
  EXPECT_EQ(M().Constraints.Count(), 1);

  auto grant = std::make_unique<TGntData>(&M());
  grant->ObjectName = "CUSTOMER";
  grant->ObjectKind = dboTable;
  grant->Grantee = "CLERK";
  grant->GranteeKind = dboRole;
  for (auto p : {gpInsert, gpUpdate, gpDelete, gpSelect, gpReferences}) grant->Add(p);
  EXPECT_EQ(grant->GetCreateSQL(), "GRANT ALL ON CUSTOMER TO CLERK");
  EXPECT_EQ(grant->GetDropSQL(), "REVOKE ALL ON CUSTOMER FROM CLERK");
  // For a view the grant still says ALL, but the revoke lists the five privileges one by one. The
  // list has a fixed order that does not depend on the order in which the privileges were added.
  grant->ObjectKind = dboView;
  EXPECT_EQ(grant->GetCreateSQL(), "GRANT ALL ON CUSTOMER TO CLERK");
  EXPECT_EQ(grant->GetDropSQL(), "REVOKE DELETE, INSERT, SELECT, UPDATE, REFERENCES ON CUSTOMER FROM CLERK");
  // ALL stands only for exactly the five table privileges.
  grant->ObjectKind = dboTable;
  // A sixth privilege means that the set is no longer exactly the five that ALL stands for, so the
  // privileges are named singly.
  grant->Add(gpExecute);
  EXPECT_EQ(grant->GetCreateSQL(), "GRANT DELETE, INSERT, SELECT, UPDATE, REFERENCES, EXECUTE ON CUSTOMER TO CLERK");
  auto execute = std::make_unique<TGntData>(&M());
  execute->ObjectName = "SP_X";
  execute->ObjectKind = dboProcedure;
  execute->Grantee = "SALES";
  execute->Add(gpExecute);
  execute->GrantOption = 1;
  EXPECT_EQ(execute->GetCreateSQL(), "GRANT EXECUTE ON PROCEDURE SP_X TO SALES WITH GRANT OPTION");
  EXPECT_EQ(execute->GetDropSQL(), "REVOKE EXECUTE ON PROCEDURE SP_X FROM SALES");
  auto member = std::make_unique<TGntData>(&M());
  member->ObjectName = "SALES";
  member->ObjectKind = dboRole;
  member->Grantee = "JOHN";
  // For membership in a role the option is called ADMIN and not GRANT. No privilege is added to
  // this object, since the role itself is what is given.
  member->GrantOption = 1;
  EXPECT_EQ(member->GetCreateSQL(), "GRANT SALES TO JOHN WITH ADMIN OPTION");

  // Two grants of one grantee on one table end as one.
  auto select = std::make_unique<TGntData>(&M());
  select->ObjectName = "ITEM";
  select->ObjectKind = dboTable;
  select->Grantee = "JOHN";
  select->Add(gpSelect);
  auto update = std::make_unique<TGntData>(&M());
  update->ObjectName = "ITEM";
  update->ObjectKind = dboTable;
  update->Grantee = "JOHN";
  update->Add(gpUpdate);
  // The second call answers null because its UPDATE was taken into the first grant. The key is
  // checked as well as the text, since the container has to file the merged grant under its new
  // wording. The grants tested above were never added, hence the count of 1.
  ASSERT_NE(AddGrant(M(), std::move(select)), nullptr);
  EXPECT_EQ(AddGrant(M(), std::move(update)), nullptr);
  ASSERT_EQ(M().Grants.Count(), 1);
  EXPECT_EQ(M().Grants[0]->GetCreateSQL(), "GRANT SELECT, UPDATE ON ITEM TO JOHN");
  EXPECT_EQ(M().Grants.Key(0), "GRANT SELECT, UPDATE ON ITEM TO JOHN");

  TRolData* role = Add<TRolData>(M(), "SALES");
  EXPECT_EQ(role->GetKey(), "Role: SALES");
  EXPECT_EQ(role->GetCreateSQL(), "CREATE ROLE SALES");

  TUdfData* udf = Add<TUdfData>(M(), "F_ROUND");
  TFldData& arg = udf->AddArgument();
  arg.DataType = kDtDouble;
  udf->ReturnValue().DataType = kDtDouble;
  udf->ReturnValue().ByValue = true;
  udf->EntryPoint = "IB_UDF_round";
  udf->ModuleName = "ib_udf";
  EXPECT_EQ(udf->GetCreateSQL(), "DECLARE EXTERNAL FUNCTION F_ROUND\r\nDOUBLE PRECISION\r\n"
                                 "RETURNS DOUBLE PRECISION BY VALUE\r\nENTRY_POINT 'IB_UDF_round' MODULE_NAME 'ib_udf'");
  udf->FreeIt = true;
  EXPECT_NE(udf->GetCreateSQL().find("BY VALUE FREE_IT\r\n"), std::string::npos);
}

TEST_F(CompareOnDatabases, PrimaryKeyChangeDropsAndRecreatesTheForeignKeys) {
  Build("CREATE TABLE T (ID INTEGER NOT NULL, CODE INTEGER NOT NULL, CONSTRAINT PK_T PRIMARY KEY (CODE));\n"
        "CREATE TABLE C (ID INTEGER NOT NULL, T_ID INTEGER, CONSTRAINT FK_C_T FOREIGN KEY (T_ID) REFERENCES T);",
        "CREATE TABLE T (ID INTEGER NOT NULL, CODE INTEGER NOT NULL, CONSTRAINT PK_T PRIMARY KEY (ID));\n"
        "CREATE TABLE C (ID INTEGER NOT NULL, T_ID INTEGER, CONSTRAINT FK_C_T FOREIGN KEY (T_ID) REFERENCES T);");
  TargetIsFirebird3();
  for (TObjs* objs : {&M(), &T()}) {
    bool master = objs == &M();
    TTblData* t = Add<TTblData>(*objs, "T");
    Column(*t, "ID", kDtInteger).Nullable = false;
    Column(*t, "CODE", kDtInteger).Nullable = false;
    TTblData* c = Add<TTblData>(*objs, "C");
    Column(*c, "ID", kDtInteger).Nullable = false;
    Column(*c, "T_ID", kDtInteger);
    TCtrData* pk = Add<TCtrData>(*objs, "PK_T");
    pk->SetConstraintType(0);
    pk->TableName = "T";
    // The primary key moves from ID to CODE. The foreign key is the same on both sides and has to
    // be dropped and created solely because it refers to this key.
    pk->Fields = {master ? "CODE" : "ID"};
    TCtrData* fk = Add<TCtrData>(*objs, "FK_C_T");
    fk->SetConstraintType(2);
    fk->TableName = "C";
    fk->Fields = {"T_ID"};
    fk->RefTableName = "T";
    // This entry leads from the primary key to the foreign key. Without it the drop of PK_T would
    // be written alone, and the engine would refuse it while FK_C_T refers to it.
    TDbObj::AddDependency(objs, fk, pk);
  }
  PairObjects(M(), T());
  CompareConstraintsDrop(comparer_);
  CompareConstraintsCreate(comparer_, {0, 1, 2, 3, 4, 6, 7});
  // Foreign keys go first when dropping and last when creating, the reverse of each other. The
  // reference is written as T without columns, because RefFields was left empty, and so it follows
  // the new primary key.
  std::vector<std::string> expected = {"RECONNECT",
                                       "ALTER TABLE C DROP CONSTRAINT FK_C_T",
                                       "ALTER TABLE T DROP CONSTRAINT PK_T",
                                       "/* Create Primary Key... */",
                                       "ALTER TABLE T ADD CONSTRAINT PK_T PRIMARY KEY (CODE)",
                                       "/* Create Foreign Key... */",
                                       "RECONNECT",
                                       "ALTER TABLE C ADD CONSTRAINT FK_C_T FOREIGN KEY (T_ID) REFERENCES T"};
  EXPECT_EQ(Texts(), expected);
  EXPECT_TRUE(Run()) << (errors_.empty() ? "" : errors_.front());
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$REF_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'FK_C_T'"), "1");
  ExpectTargetEqualsMaster();
}

TEST_F(CompareOnDatabases, ChangedViewWithTwoTriggersAndAGrant) {
  const std::string triggers =
      "SET TERM ^ ;\nCREATE TRIGGER TV_BI FOR V ACTIVE BEFORE INSERT POSITION 0 AS BEGIN INSERT INTO T (A) VALUES "
      "(NEW.A); END^\nCREATE TRIGGER TV_BD FOR V ACTIVE BEFORE DELETE POSITION 0 AS BEGIN DELETE FROM T WHERE A = "
      "OLD.A; END^\nSET TERM ; ^\nGRANT SELECT ON V TO PUBLIC;\n";
  Build("CREATE TABLE T (A INTEGER);\nCREATE VIEW V (A) AS SELECT A FROM T WHERE A > 0;\n" + triggers,
        "CREATE TABLE T (A INTEGER);\nCREATE VIEW V (A) AS SELECT A FROM T;\n" + triggers);
  for (TObjs* objs : {&M(), &T()}) {
    bool master = objs == &M();
    TTblData* t = Add<TTblData>(*objs, "T");
    Column(*t, "A", kDtInteger);
    TViwData* v = Add<TViwData>(*objs, "V");
    v->AddColumn("A");
    v->Source = master ? "SELECT A FROM T WHERE A > 0" : "SELECT A FROM T";
    TDbObj::AddDependency(objs, v, t, "A");
    TTrgData* bi = Add<TTrgData>(*objs, "TV_BI");
    bi->SetTableName("V");
    bi->TriggerType = 1;
    bi->Source = "AS BEGIN INSERT INTO T (A) VALUES (NEW.A); END";
    TTrgData* bd = Add<TTrgData>(*objs, "TV_BD");
    bd->SetTableName("V");
    bd->TriggerType = 5;
    bd->Source = "AS BEGIN DELETE FROM T WHERE A = OLD.A; END";
    // Each trigger depends on the view it stands on and on the column its body uses. Dropping the
    // view takes its triggers and its grant along, so all of them have to be found again for the
    // creation.
    for (TTrgData* trigger : {bi, bd}) {
      TDbObj::AddDependency(objs, trigger, v);
      TDbObj::AddDependency(objs, trigger, t, "A");
    }
    auto grant = std::make_unique<TGntData>(objs);
    grant->ObjectName = "V";
    grant->ObjectKind = dboView;
    grant->Grantee = "PUBLIC";
    grant->Add(gpSelect);
    TDbObj* raw = AddGrant(*objs, std::move(grant));
    ASSERT_NE(raw, nullptr);
    TDbObj::AddDependency(objs, raw, v);
  }
  PairObjects(M(), T());
  // The view step drops and creates the view and makes its triggers with empty bodies. The trigger
  // step fills the bodies in, and the grant steps give PUBLIC its right again, although triggers
  // and grant are the same on both sides.
  CompareViewsAlter(comparer_);
  CompareTriggersAlter(comparer_);
  CompareGrantsDrop(comparer_);
  CompareGrantsCreate(comparer_);
  int dropView = IndexOf("DROP VIEW V");
  int createView = IndexOf("CREATE VIEW V");
  // The prefix reaches into the body, as far as the declaration in the empty one. That separates
  // this CREATE from one that would already carry the real body.
  int emptyCreate = IndexOf("CREATE TRIGGER TV_BD FOR V\r\nACTIVE BEFORE DELETE POSITION 0 \r\n AS Declare variable");
  int alterBody = IndexOf("ALTER TRIGGER TV_BD\r\nAS BEGIN DELETE");
  int grant = IndexOf("GRANT SELECT ON V TO PUBLIC");
  ASSERT_GE(dropView, 0) << AllText();
  EXPECT_LT(IndexOf("DROP TRIGGER TV_BD"), dropView);
  EXPECT_LT(dropView, createView);
  EXPECT_LT(createView, emptyCreate);
  EXPECT_LT(emptyCreate, alterBody) << AllText();
  EXPECT_LT(alterBody, grant) << AllText();
  EXPECT_EQ(exec_.GetStatement(emptyCreate)->Operation, odbEmptyCreate);
  EXPECT_TRUE(Run()) << (errors_.empty() ? "" : errors_.front());
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = 'V' AND RDB$USER = 'PUBLIC'"),
            "1");
  ExpectTargetEqualsMaster();
}

TEST_F(CompareOnDatabases, ProcedureParameterChangeWithTwoCallers) {
  auto script = [](bool master) {
    std::string base = master ? "CREATE PROCEDURE P_BASE (A INTEGER, B INTEGER) RETURNS (R INTEGER) AS BEGIN R = A + B; "
                                "SUSPEND; END^\n"
                              : "CREATE PROCEDURE P_BASE (A INTEGER) RETURNS (R INTEGER) AS BEGIN R = A; SUSPEND; END^\n";
    // The callers have to pass two values after the change and one before it, so their own bodies
    // differ between the sides as well. They could not be compiled against the wrong version of
    // P_BASE.
    std::string call = master ? "P_BASE(1, 2)" : "P_BASE(1)";
    return "SET TERM ^ ;\n" + base + "CREATE PROCEDURE P_C1 RETURNS (X INTEGER) AS BEGIN SELECT R FROM " + call +
           " INTO :X; SUSPEND; END^\nCREATE PROCEDURE P_C2 RETURNS (X INTEGER) AS BEGIN SELECT R FROM " + call +
           " INTO :X; SUSPEND; END^\nSET TERM ; ^\n";
  };
  Build(script(true), script(false));
  for (TObjs* objs : {&M(), &T()}) {
    bool master = objs == &M();
    TPrcData* base = Add<TPrcData>(*objs, "P_BASE");
    base->AddInputParam("A").DataType = kDtInteger;
    if (master) base->AddInputParam("B").DataType = kDtInteger;
    base->AddOutputParam("R").DataType = kDtInteger;
    base->Source = master ? "BEGIN R = A + B; SUSPEND; END" : "BEGIN R = A; SUSPEND; END";
    for (const char* name : {"P_C1", "P_C2"}) {
      TPrcData* caller = Add<TPrcData>(*objs, name);
      caller->AddOutputParam("X").DataType = kDtInteger;
      caller->Source = std::string("BEGIN SELECT R FROM ") + (master ? "P_BASE(1, 2)" : "P_BASE(1)") +
                       " INTO :X; SUSPEND; END";
      TDbObj::AddDependency(objs, caller, base);
    }
  }
  PairObjects(M(), T());
  // The step is run twice, as in the case table for procedures. Each caller must come out with its
  // real body in the end, whatever the first run left over.
  CompareProceduresAlter(comparer_);
  CompareProceduresAlter(comparer_);
  int emptyC1 = IndexOf("ALTER PROCEDURE P_C1 RETURNS(X INTEGER)\r\n AS\r\n BEGIN SUSPEND; END");
  int alterBase = IndexOf("ALTER PROCEDURE P_BASE(A INTEGER,\r\nB INTEGER)\r\n RETURNS(R INTEGER)\r\n AS\r\nBEGIN R = A + B");
  int restoreC1 = IndexOf("ALTER PROCEDURE P_C1 RETURNS(X INTEGER)\r\n AS\r\nBEGIN SELECT R FROM P_BASE(1, 2)");
  // The chain is checked for the first caller: emptied, then the base altered, then restored. The
  // second caller is covered by the comparison of the extracts after the run.
  ASSERT_GE(emptyC1, 0) << AllText();
  EXPECT_LT(emptyC1, alterBase) << AllText();
  EXPECT_LT(alterBase, restoreC1) << AllText();
  EXPECT_TRUE(Run()) << (errors_.empty() ? "" : errors_.front());
  ExpectTargetEqualsMaster();
}

TEST_F(CompareOnDatabases, ChangedExternalFunctionWithItsStatementsSkipped) {
  const std::string udf = "DECLARE EXTERNAL FUNCTION F_ABS DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE "
                          "ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf';\n";
  // The engine here runs with external functions switched off (UdfAccess
  // None) and refuses to compile a body that calls one: the body calls the
  // built-in ABS while the object model records the use of F_ABS, as the
  // body parser would for a call of it.
  const std::string proc = "SET TERM ^ ;\nCREATE PROCEDURE P_ABS RETURNS (X DOUBLE PRECISION) AS BEGIN X = ABS(-1); "
                           "SUSPEND; END^\nSET TERM ; ^\n";
  Build(udf + proc, udf + proc);
  for (TObjs* objs : {&M(), &T()}) {
    bool master = objs == &M();
    TUdfData* f = Add<TUdfData>(*objs, "F_ABS");
    f->AddArgument().DataType = kDtDouble;
    f->ReturnValue().DataType = kDtDouble;
    f->ReturnValue().ByValue = true;
    // The entry points differ in the model alone; both databases are built from the same script.
    // That lets the steps plan a change of the function without the databases having to hold two
    // versions.
    f->EntryPoint = master ? "IB_UDF_abs2" : "IB_UDF_abs";
    f->ModuleName = "ib_udf";
    TPrcData* p = Add<TPrcData>(*objs, "P_ABS");
    p->AddOutputParam("X").DataType = kDtDouble;
    p->Source = "BEGIN X = ABS(-1); SUSPEND; END";
    TDbObj::AddDependency(objs, p, f);
  }
  PairObjects(M(), T());
  CompareUDFsAlter(comparer_);
  CompareProceduresAlter(comparer_);
  std::vector<std::string> texts = Texts();
  int empty = IndexOf("ALTER PROCEDURE P_ABS RETURNS(X DOUBLE PRECISION)\r\n AS\r\n BEGIN SUSPEND; END");
  int drop = IndexOf("DROP EXTERNAL FUNCTION F_ABS");
  int declare = IndexOf("DECLARE EXTERNAL FUNCTION F_ABS");
  int restore = IndexOf("ALTER PROCEDURE P_ABS RETURNS(X DOUBLE PRECISION)\r\n AS\r\nBEGIN X = ABS(-1)");
  ASSERT_GE(empty, 0) << AllText();
  EXPECT_LT(empty, drop);
  EXPECT_LT(drop, declare);
  EXPECT_LT(declare, restore) << AllText();
  // As the updater does: function statements are not run.
  for (int i = 0; i < exec_.GetStatementCount(); ++i)
    if (exec_.GetStatement(i)->ObjKind == dboFunction) exec_.GetStatement(i)->Skip = true;
  EXPECT_TRUE(Run()) << (errors_.empty() ? "" : errors_.front());
  // Skipped statements leave the old entry point in the database, even though the script contains
  // the drop and the new declaration. The procedure was emptied and restored around them and has
  // its real body again, which the next query shows.
  EXPECT_EQ(Query("SELECT TRIM(RDB$ENTRYPOINT) FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = 'F_ABS'"), "IB_UDF_abs");
  EXPECT_EQ(Query("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'P_ABS' AND "
                  "RDB$PROCEDURE_SOURCE CONTAINING 'ABS(-1)'"),
            "1");
}

TEST_F(CompareOnDatabases, Firebird3DomainChanges) {
  Build("CREATE DOMAIN D_NOME AS VARCHAR(60) DEFAULT 'novo' NOT NULL;\nCREATE DOMAIN D_COD AS VARCHAR(10);\n"
        "CREATE TABLE T (NOME D_NOME, COD D_COD);",
        "CREATE DOMAIN D_NOME AS VARCHAR(40) DEFAULT 'x';\nCREATE DOMAIN D_COD AS VARCHAR(20);\n"
        "CREATE TABLE T (NOME D_NOME, COD D_COD);\nINSERT INTO T VALUES ('Ana', 'A1');");
  TargetIsFirebird3();
  for (TObjs* objs : {&M(), &T()}) {
    bool master = objs == &M();
    TDmnData* nome = Add<TDmnData>(*objs, "D_NOME");
    nome->TypeField().DataType = kDtVarChar;
    nome->TypeField().Length = master ? 60 : 40;
    nome->TypeField().DefaultValue = master ? "'novo'" : "'x'";
    nome->TypeField().Nullable = !master;
    TDmnData* cod = Add<TDmnData>(*objs, "D_COD");
    cod->TypeField().DataType = kDtVarChar;
    // The type code of a VARCHAR, the same 37 that the older road writes into RDB$FIELD_TYPE.
    // D_COD becomes shorter in the master, which is the change that is turned down here.
    cod->TypeField().IBFieldType = 37;
    cod->TypeField().Length = master ? 10 : 20;
    // A kept type keeps its character set too: the engine would refuse the
    // type statement that names the new one.
    cod->TypeField().CharSet = master ? "UTF8" : "WIN1252";
    TTblData* t = Add<TTblData>(*objs, "T");
    TFldData& n = Column(*t, "NOME", kDtDomain);
    n.DomainName = "D_NOME";
    TFldData& c = Column(*t, "COD", kDtDomain);
    c.DomainName = "D_COD";
    // The dependencies name the column that uses each domain, so the walk can lead from a domain
    // to T.NOME or T.COD.
    TDbObj::AddDependency(objs, t, nome, "NOME");
    TDbObj::AddDependency(objs, t, cod, "COD");
  }
  PairObjects(M(), T());
  comparer_.IBServerOptions().IBCompareOptions().FldCharsetCompare = true;
  CompareDomainsAlter(comparer_);
  std::vector<std::string> expected = {"ALTER DOMAIN D_COD DROP NOT NULL",
                                       "ALTER DOMAIN D_NOME SET NOT NULL",
                                       "ALTER DOMAIN D_NOME TYPE VARCHAR(60)",
                                       "ALTER DOMAIN D_NOME SET DEFAULT 'novo'"};
  std::vector<std::string> statements;
  // Comments are left out of the comparison here, since the warning about D_COD is looked for
  // separately. What remains are the three changes of D_NOME: NOT NULL, type and default, each in
  // its own ALTER DOMAIN.
  for (const auto& text : Texts())
    if (!text.starts_with("/*")) statements.push_back(text);
  // D_COD shrinks: kept, with the warning; nothing else changes there.
  EXPECT_NE(AllText().find("WARNING:\r\nCannot perform safe conversion of domain D_COD: VARCHAR(20) -> VARCHAR(10)"),
            std::string::npos)
      << AllText();
  EXPECT_EQ(statements, std::vector<std::string>(expected.begin() + 1, expected.end())) << AllText();
  // The widening's note names the target's definition and the new type.
  std::vector<std::string> captions;
  for (const auto& note : comparer_.Conversions) captions.push_back(note.caption);
  EXPECT_NE(std::find(captions.begin(), captions.end(),
                      "Domain D_NOME: DataType conversion VARCHAR(40) DEFAULT 'x' -> VARCHAR(60)"),
            captions.end());
  ExpectNoSystemTableWrites();
  EXPECT_TRUE(Run()) << (errors_.empty() ? "" : errors_.front());
  // Both results are read from the database after the run: D_NOME has its NOT NULL flag, and D_COD
  // still has 20 characters. The extracts are not compared, because the refused change leaves the
  // target different from the master.
  EXPECT_EQ(Query("SELECT RDB$NULL_FLAG FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'D_NOME'"), "1");
  EXPECT_EQ(Query("SELECT RDB$CHARACTER_LENGTH FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'D_COD'"), "20");
}

TEST_F(CompareOnDatabases, IndexChangesAndComputedColumnsOfANewTable) {
  Build("CREATE TABLE T (A INTEGER, B INTEGER);\nCREATE INDEX IX_A ON T (A, B);\nCREATE INDEX IX_B ON T (B);\n"
        "ALTER INDEX IX_B INACTIVE;\nCREATE TABLE N (X INTEGER, Y COMPUTED BY (X * 2));",
        "CREATE TABLE T (A INTEGER, B INTEGER);\nCREATE INDEX IX_A ON T (A);\nCREATE INDEX IX_B ON T (B);");
  for (TObjs* objs : {&M(), &T()}) {
    bool master = objs == &M();
    TTblData* t = Add<TTblData>(*objs, "T");
    Column(*t, "A", kDtInteger);
    Column(*t, "B", kDtInteger);
    TIdxData* a = Add<TIdxData>(*objs, "IX_A");
    a->TableName = "T";
    a->AddField("A");
    if (master) a->AddField("B");
    TIdxData* b = Add<TIdxData>(*objs, "IX_B");
    b->TableName = "T";
    b->AddField("B");
    b->Active = !master;
  }
  TTblData* n = Add<TTblData>(M(), "N");
  Column(*n, "X", kDtInteger);
  TFldData& y = Column(*n, "Y", kDtInteger);
  y.Source = "(X * 2)";
  // The computed column Y depends on X of the same table. Since nothing outside the table is
  // needed, it can be added directly after the CREATE TABLE, which itself holds X alone.
  TDbObj::AddDependency(&M(), &y, n, "X");
  PairObjects(M(), T());
  CompareTablesMatch(comparer_);
  CompareTablesCreate(comparer_);
  CompareIndicesCreate(comparer_);
  CompareIndicesAlter(comparer_);
  // Y reads only X of its own table: it is created in place.
  std::vector<std::string> expected = {"/* Create Table... */",
                                       "CREATE TABLE N(X INTEGER)",
                                       "\r\n",
                                       "ALTER TABLE N ADD Y COMPUTED BY (X * 2)",
                                       "\r\n",
                                       "/* Alter index (Drop, Create)... */",
                                       "RECONNECT",
                                       "/* Drop: IX_A (TIdxData) */\r\nDROP INDEX IX_A",
                                       "CREATE INDEX IX_A ON T(A, B)",
                                       "ALTER INDEX IX_B INACTIVE",
                                       "\r\n"};
  std::vector<std::string> texts = Texts();
  // A statement may come back as an empty text where a line break was written. Both are brought to
  // the same form before the lists are compared, so the separators still count but their spelling
  // does not.
  for (auto& text : texts)
    if (text.empty()) text = "\r\n";  // a line-break comment splits into no lines
  EXPECT_EQ(texts, expected);
  // The database was built with a second column in the index and an inactive IX_B on the master's
  // side, so the equal extracts confirm both index changes and the new table at once.
  EXPECT_TRUE(Run()) << (errors_.empty() ? "" : errors_.front());
  ExpectTargetEqualsMaster();
}

// A new table is created with its plain columns; its computed columns are
// added after it, and every column is then moved to its place.
TEST_F(CompareOnDatabases, ANewTablesComputedColumnsAreAddedAfterItAndEveryColumnMovedToItsPlace) {
  // F stands before G but is computed from it, which a CREATE TABLE in this order could not
  // express. The master's script adds F at the end and then moves it to position 7, and the update
  // has to reach the same order.
  Build("CREATE TABLE N (A INTEGER, D1 COMPUTED BY (A * 2), B INTEGER, C INTEGER, D2 COMPUTED BY (D1 + C), "
        "E INTEGER, G INTEGER);\nALTER TABLE N ADD F COMPUTED BY (G * 3);\nALTER TABLE N ALTER F POSITION 7;",
        "CREATE TABLE OUTRA (X INTEGER);");
  TTblData* n = Add<TTblData>(M(), "N");
  Column(*n, "A", kDtInteger);
  TFldData& d1 = Column(*n, "D1", kDtInteger);
  d1.Source = "(A * 2)";
  Column(*n, "B", kDtInteger);
  Column(*n, "C", kDtInteger);
  TFldData& d2 = Column(*n, "D2", kDtInteger);
  d2.Source = "(D1 + C)";
  Column(*n, "E", kDtInteger);
  TFldData& f = Column(*n, "F", kDtInteger);
  f.Source = "(G * 3)";
  Column(*n, "G", kDtInteger);
  // The dependencies are recorded in an order other than that of the columns. D2 needs D1, which
  // is computed itself, so D1 has to be added first whatever the order of these entries.
  TDbObj::AddDependency(&M(), &f, n, "G");
  TDbObj::AddDependency(&M(), &d1, n, "A");
  TDbObj::AddDependency(&M(), &d2, n, "D1");
  TDbObj::AddDependency(&M(), &d2, n, "C");
  Add<TTblData>(T(), "OUTRA")->AddField("X").DataType = kDtInteger;
  PairObjects(M(), T());
  CompareTablesMatch(comparer_);
  CompareTablesCreate(comparer_);
  CompareTablesFieldPositions(comparer_);
  std::vector<std::string> positions;
  for (const auto& text : Texts())
    if (text.find(" POSITION ") != std::string::npos) positions.push_back(text);
  // Eight statements for eight columns, counted from 1 in the master's order. They are needed
  // because the computed columns were added behind G, so even plain columns such as B no longer
  // have their number.
  EXPECT_EQ(positions, (std::vector<std::string>{
                           "ALTER TABLE N ALTER COLUMN A POSITION 1", "ALTER TABLE N ALTER COLUMN D1 POSITION 2",
                           "ALTER TABLE N ALTER COLUMN B POSITION 3", "ALTER TABLE N ALTER COLUMN C POSITION 4",
                           "ALTER TABLE N ALTER COLUMN D2 POSITION 5", "ALTER TABLE N ALTER COLUMN E POSITION 6",
                           "ALTER TABLE N ALTER COLUMN F POSITION 7", "ALTER TABLE N ALTER COLUMN G POSITION 8"}));
  // Index 0 is the heading. The statement at 1 holds the plain columns alone, in their order, with
  // D1, D2 and F left out.
  EXPECT_EQ(Texts()[1], "CREATE TABLE N(A INTEGER,\r\nB INTEGER,\r\nC INTEGER,\r\nE INTEGER,\r\nG INTEGER)");
  ASSERT_TRUE(Run()) << (errors_.empty() ? "" : errors_.front());
  // Reads the stored order back from the database, so it checks the effect of the eight moves one
  // after the other and not just their texts.
  EXPECT_EQ(Query("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS "
                  "WHERE RDB$RELATION_NAME = 'N' ORDER BY RDB$FIELD_POSITION)"),
            "A,D1,B,C,D2,E,F,G");
}

// Firebird 3 keeps procedures and functions apart: one of each may share a
// name, and each pairs, is found and is called as itself.
TEST_F(Compare, AFunctionAndAProcedureOfTheSameNameAreTwoObjects) {
  for (TObjs* objs : {&M(), &T()}) {
    auto function = std::make_unique<TPrcData>(objs);
    function->SetName("CALCULA");
    // Set before the object goes into the container, which is why the Add helper is not used here.
    // The flag is what keeps the function apart from the procedure added next under the same name.
    function->IsFunction = true;
    TPrcData* f = static_cast<TPrcData*>(objs->AddObject(std::move(function)));
    ASSERT_NE(f, nullptr);
    TPrcData* p = Add<TPrcData>(*objs, "CALCULA");
    EXPECT_EQ(FindProcedure(objs, "CALCULA"), p);
    EXPECT_EQ(FindStoredFunction(objs, "CALCULA"), f);
    EXPECT_EQ(f->GetCaption(), "CALCULA");
    // Both are kept in the Procedures container although their names are equal. The caption stays
    // the plain name, so the distinction is not shown to a reader.
    EXPECT_EQ(objs->Procedures.Count(), 2);
  }
  PairObjects(M(), T());
  // Pairing goes by the keys of the container, and the function has to find the function of the
  // other side and not the procedure. A mixed pair would lead to a comparison of two unrelated
  // bodies.
  EXPECT_EQ(FindStoredFunction(&M(), "CALCULA")->Pair(), FindStoredFunction(&T(), "CALCULA"));
  EXPECT_EQ(FindProcedure(&M(), "CALCULA")->Pair(), FindProcedure(&T(), "CALCULA"));
  EXPECT_EQ(FindStoredFunction(&M(), "OUTRA"), nullptr);
}

}  // namespace
}  // namespace updater::comparer
