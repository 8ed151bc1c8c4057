// Metadata extraction on embedded dialect-1 databases built by isql-fb: the
// fixture's structure against its expected listing, Firebird 3 objects that
// must not be read as something else, dependencies found in the bodies, a
// script written from the extract rebuilding the same database, the isql
// dump run through our executor, and the extraction's own rules.
#include "updater/engine/ib_db_extract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
#include "platform/core/ascii_text.h"
#include "updater/comparer/connection_ibx.h"
#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/exc_data.h"
#include "updater/comparer/gnr_data.h"
#include "updater/comparer/idx_data.h"
#include "updater/comparer/viw_data.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/rol_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/udf_data.h"
#include "updater/engine/ib_ex_parser.h"
#include "updater/engine/sql_exec.h"
#include "updater/testing/isql_runner.h"

namespace updater::engine {
namespace {

namespace fs = std::filesystem;
using namespace comparer;

// Everything older servers know too.
const char* const kClassicDdl = R"(
DECLARE EXTERNAL FUNCTION F_ABS DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf';
CREATE DOMAIN D_MONEY AS NUMERIC(15,2) DEFAULT 0 CHECK (VALUE >= 0);
CREATE DOMAIN D_NAME AS VARCHAR(60) NOT NULL;
CREATE DOMAIN D_FLAG AS CHAR(1) DEFAULT 'N' CHECK (VALUE IN ('S','N'));
CREATE EXCEPTION E_FAIL 'Falhou: estoque ';
CREATE GENERATOR G_CLIENTS;
CREATE TABLE CLIENTS (ID INTEGER NOT NULL, NAME D_NAME, CITY VARCHAR(40), ACTIVE D_FLAG, CONSTRAINT PK_CLIENTS PRIMARY KEY (ID));
CREATE TABLE PRODUCTS (ID INTEGER NOT NULL PRIMARY KEY, DESCR VARCHAR(80), PRICE D_MONEY, QTY INTEGER DEFAULT 0, TOTAL COMPUTED BY (QTY * PRICE), GRID INTEGER [1:3, 0:1]);
CREATE TABLE ORDERS (ID INTEGER NOT NULL, CLIENT_ID INTEGER, PRODUCT_ID INTEGER, AMOUNT NUMERIC(15,2), NOTE BLOB SUB_TYPE 1 SEGMENT SIZE 100,
  CONSTRAINT PK_ORDERS PRIMARY KEY (ID),
  CONSTRAINT FK_ORDERS_CLIENT FOREIGN KEY (CLIENT_ID) REFERENCES CLIENTS (ID) ON DELETE CASCADE,
  FOREIGN KEY (PRODUCT_ID) REFERENCES PRODUCTS (ID) ON UPDATE CASCADE ON DELETE SET NULL,
  CHECK (AMOUNT >= 0));
CREATE GLOBAL TEMPORARY TABLE TMP_WORK (ID INTEGER, TXT VARCHAR(10)) ON COMMIT PRESERVE ROWS;
ALTER TABLE CLIENTS ADD CONSTRAINT UQ_CLIENTS_NAME UNIQUE (NAME);
CREATE INDEX IX_CLIENTS_CITY ON CLIENTS (CITY);
CREATE DESCENDING INDEX IX_ORDERS_AMOUNT ON ORDERS (AMOUNT);
CREATE INDEX IX_CLIENTS_UPPER ON CLIENTS COMPUTED BY (UPPER(NAME));
CREATE VIEW V_ACTIVE (ID, NAME) AS SELECT ID, NAME FROM CLIENTS WHERE ACTIVE = 'S' WITH CHECK OPTION;
CREATE VIEW V_ORDERS AS SELECT O.ID, C.NAME, O.AMOUNT FROM ORDERS O JOIN CLIENTS C ON C.ID = O.CLIENT_ID;
SET TERM ^ ;
CREATE PROCEDURE P_CLIENT_NAME (AID TYPE OF COLUMN CLIENTS.ID) RETURNS (ANAME TYPE OF COLUMN CLIENTS.NAME) AS
BEGIN
  SELECT A.NAME FROM CLIENTS A WHERE A.ID = :AID INTO :ANAME;
  SUSPEND;
END^
CREATE PROCEDURE P_NEW_CLIENT (ANAME D_NAME) RETURNS (NEWID INTEGER) AS
BEGIN
  NEWID = GEN_ID(G_CLIENTS, 1);
  INSERT INTO CLIENTS (ID, NAME, ACTIVE) VALUES (:NEWID, :ANAME, 'S');
  IF (NEWID < 0) THEN EXCEPTION E_FAIL;
  EXECUTE PROCEDURE P_CLIENT_NAME :NEWID RETURNING_VALUES :ANAME;
  SUSPEND;
END^
CREATE TRIGGER CLIENTS_BI FOR CLIENTS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(G_CLIENTS, 1);
END^
CREATE TRIGGER PRODUCTS_BIU FOR PRODUCTS ACTIVE BEFORE INSERT OR UPDATE POSITION 5 AS
BEGIN
  IF (NEW.PRICE IS NULL) THEN NEW.PRICE = OLD.PRICE * 2;
END^
CREATE TRIGGER ON_CONNECT ACTIVE ON CONNECT POSITION 0 AS
BEGIN
END^
SET TERM ; ^
CREATE ROLE R_SALES;
GRANT SELECT, INSERT ON CLIENTS TO R_SALES;
GRANT UPDATE (NAME, CITY) ON CLIENTS TO USER1;
GRANT EXECUTE ON PROCEDURE P_CLIENT_NAME TO R_SALES;
GRANT R_SALES TO USER2;
COMMENT ON TABLE CLIENTS IS 'Clientes';
)";

// What only Firebird 3 has: a PSQL function, a package, a DDL trigger.
const char* const kFirebird3Ddl = R"(
SET TERM ^ ;
CREATE FUNCTION F_DOUBLE (X INTEGER) RETURNS INTEGER AS
BEGIN
  RETURN X * 2;
END^
CREATE PACKAGE PK_UTIL AS
BEGIN
  PROCEDURE P_INNER RETURNS (R INTEGER);
END^
CREATE PACKAGE BODY PK_UTIL AS
BEGIN
  PROCEDURE P_INNER RETURNS (R INTEGER) AS BEGIN R = 1; SUSPEND; END
END^
CREATE TRIGGER DDL_LOG ACTIVE AFTER CREATE TABLE POSITION 0 AS
BEGIN
END^
SET TERM ; ^
)";

// Extracts one database file into a structure.
class Extraction {
 public:
  // Wires the extractor to a connection and an empty structure without opening the database: the
  // file need not exist until Run, which one test uses to see the first call fail. Dialect 1 is
  // set on both the connection and the container because the databases here are made with that
  // dialect.
  explicit Extraction(const fs::path& database) {
    RegisterConnectionIBX(registry_);
    connection_ = std::make_unique<TDBCConnection>(registry_, "DB");
    connection_->ConnectionOptions.DatabaseName = database.string();
    connection_->ConnectionOptions.UserName = "SYSDBA";
    connection_->IBServerOptions().SetSQLDialect(1);
    connection_->SetDatabaseType(dbInterBase);
    connection_->SetConnectionType(cnIBX);
    structure.Container().SetDatabaseType(dbInterBase);
    // Declares a version older than the server that built the fixture, which knows packages and
    // PSQL functions. The exceptions test replaces this value through Objs() before calling Run,
    // as the declared version decides how that stage attaches.
    structure.Container().IBServerOptions().SetSQLServerVersion(st_Firebird_21);
    structure.Container().IBServerOptions().SetSQLDialect(1);
    extractor.SetDBCConnection(connection_.get());
    extractor.SetDBStructure(&structure);
    extractor.ShowFullLog = false;
    // Both callbacks capture this, so the object must stay at its address. It does: the destructor
    // declared below suppresses the implicit move, and the unique_ptr member rules out a copy.
    extractor.OnErrorMessage = [this](const void*, const std::string& text) { errors.push_back(text); };
    extractor.OnProgressUpdate = [this](const void*, int value, int max) {
      progress.push_back(value);
      progressMax = max;
    };
  }
  // The links are cut before the members go. Members are destroyed in reverse order of
  // declaration, so the connection would otherwise disappear while the extractor still pointed at
  // it.
  ~Extraction() {
    extractor.SetDBStructure(nullptr);
    extractor.SetDBCConnection(nullptr);
  }

  bool Run() { return extractor.ExtractDatabase(); }
  TObjs& Objs() { return structure.Container(); }

  // Declared before the extractor so that it outlives it: the extractor is destroyed first and the
  // structure it filled afterwards.
  TDBStructure structure;
  TIBDBExtract extractor;
  // The messages and progress values gather over the life of this object and are not emptied by
  // Run. A test that runs twice and looks at the second run alone has to clear them itself, unlike
  // GetMessages(), which the extractor clears at each start.
  std::vector<std::string> errors;
  std::vector<int> progress;
  int progressMax = 0;

 private:
  // The connection is built on this registry, so the registry is declared first and destroyed
  // after it.
  TDBCConnectionRegistry registry_;
  std::unique_ptr<TDBCConnection> connection_;
};

// One line per object: kind, key, create text (one line).
std::string Listing(TObjs& objs) {
  // Turning a structure into one string lets two structures be compared with plain equality. It
  // shows keys and create texts only: descriptions, recorded uses, storage types and server-made
  // names can differ without changing it, so those need checks of their own.
  std::ostringstream out;
  // A carriage return is dropped and a line feed becomes a blank, so CR LF gives one blank, not
  // two. A body "BEGIN", CR LF, two blanks, "RETURN" comes out as "BEGIN   RETURN", with three
  // blanks: one for the break and two of indentation.
  auto flat = [](std::string text) {
    std::string one;
    for (char c : text) {
      if (c == '\r') continue;
      one += c == '\n' ? ' ' : c;
    }
    return one;
  };
  auto list = [&](const char* kind, const ObjList& items) {
    for (const auto& e : items) {
      // A stored function's key carries its kind: shown as a word here.
      std::string key = e.key;
      // Stored functions live in the Procedures list next to the procedures. That is why F_DOUBLE
      // appears in the expected text as "PROCEDURE FUNCTION F_DOUBLE", the first word being the
      // list and the second the kind. For other objects the cast gives null and the key stands as
      // it is.
      if (auto* routine = dynamic_cast<TPrcData*>(e.obj); routine != nullptr && routine->IsFunction)
        key = "FUNCTION " + routine->GetName();
      out << kind << " " << key << ": " << flat(e.obj->GetCreateSQL()) << "\n";
    }
  };
  // The order of these calls is the order of the blocks in the expected text, so moving one means
  // moving its block there too. Within a block the lines follow the container's own order, which
  // is therefore part of what is compared.
  list("FUNCTION", objs.Functions);
  list("DOMAIN", objs.Domains);
  list("TABLE", objs.Tables);
  list("VIEW", objs.Views);
  list("GENERATOR", objs.Generators);
  list("PROCEDURE", objs.Procedures);
  list("TRIGGER", objs.Triggers);
  list("INDEX", objs.Indices);
  list("EXCEPTION", objs.Exceptions);
  list("CONSTRAINT", objs.Constraints);
  list("ROLE", objs.Roles);
  list("GRANT", objs.Grants);
  return out.str();
}

// The Uses entries of an object: "NAME" or "TABLE.COLUMN", in order.
std::vector<std::string> UsesOf(const TDbObj* obj) {
  // The entries are copied in the order they were recorded and nothing is sorted or merged here,
  // so the expected lists also check that order and the absence of duplicates.
  std::vector<std::string> uses;
  for (const auto& u : obj->Uses()) {
    const TDbObj* ref = u->RefObj;
    // A column is written with its table, as in "CLIENTS.NAME", because the column's own name
    // would not say which table it belongs to. Anything else is written by name, with the entry's
    // FieldName added when it has one. Each entry must have a RefObj, since the other branch uses
    // it unchecked.
    if (auto* column = dynamic_cast<const TFldData*>(ref); column != nullptr && column->OwnerObject != nullptr)
      uses.push_back(column->OwnerObject->GetName() + "." + column->GetName());
    else
      uses.push_back(ref->GetName() + (u->FieldName.empty() ? "" : "." + u->FieldName));
  }
  return uses;
}

// The two databases are built once for the whole suite and shared by its tests, which only read
// them. A test that needs to write makes its own file in the same folder under another name, so
// the order in which the tests run does not matter.
class FixtureDatabase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new fs::path(platform::db::testing::MakeTempFolder("varejon-dbx-"));
    // The scripts can be joined because the classic one sets the terminator back to ";" before it
    // ends. The second database holds the classic part alone, for the tests that rebuild it from a
    // script or parse its dump.
    updater::testing::CreateDatabaseWithIsql(*folder_ / "fixture.fdb", 1, std::string(kClassicDdl) + kFirebird3Ddl);
    updater::testing::CreateDatabaseWithIsql(*folder_ / "classic.fdb", 1, kClassicDdl);
  }
  // The folder is removed through the pointer, so the pointer is freed last.
  static void TearDownTestSuite() {
    fs::remove_all(*folder_);
    delete folder_;
  }
  static fs::path Fixture() { return *folder_ / "fixture.fdb"; }
  static fs::path Classic() { return *folder_ / "classic.fdb"; }

  static fs::path* folder_;
};
fs::path* FixtureDatabase::folder_ = nullptr;

TEST_F(FixtureDatabase, ExtractedStructureEqualsTheExpectedListing) {
  Extraction x(Fixture());
  // The message falls back to an empty text because front() on an empty vector is undefined, and a
  // run can be reported as failed with nothing collected.
  ASSERT_TRUE(x.Run()) << (x.errors.empty() ? "" : x.errors.front());
  EXPECT_EQ(x.progress.back(), 16);
  EXPECT_EQ(x.progressMax, 16);
  // Several texts differ from the DDL on purpose. CHAR(1) is written CHAR, V_ORDERS gains the
  // column list it was created without, and the rights and columns of a grant come out sorted:
  // "SELECT, INSERT" as "INSERT, SELECT" and "(NAME, CITY)" as "(CITY, NAME)". Unnamed constraints
  // and grants have their create text as key, so those lines show it twice. The indices behind
  // keys, P_INNER and DDL_LOG have no line.
  const std::string expected = R"(FUNCTION F_ABS: DECLARE EXTERNAL FUNCTION F_ABS DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf'
DOMAIN D_FLAG: CREATE DOMAIN D_FLAG AS CHAR DEFAULT 'N' CHECK(VALUE IN ('S','N'))
DOMAIN D_MONEY: CREATE DOMAIN D_MONEY AS NUMERIC(15,2) DEFAULT 0 CHECK(VALUE >= 0)
DOMAIN D_NAME: CREATE DOMAIN D_NAME AS VARCHAR(60) NOT NULL
TABLE CLIENTS: CREATE TABLE CLIENTS(ID INTEGER NOT NULL, NAME D_NAME, CITY VARCHAR(40), ACTIVE D_FLAG)
TABLE ORDERS: CREATE TABLE ORDERS(ID INTEGER NOT NULL, CLIENT_ID INTEGER, PRODUCT_ID INTEGER, AMOUNT NUMERIC(15,2), NOTE BLOB SUB_TYPE 1 SEGMENT SIZE 100)
TABLE PRODUCTS: CREATE TABLE PRODUCTS(ID INTEGER NOT NULL, DESCR VARCHAR(80), PRICE D_MONEY, QTY INTEGER DEFAULT 0, TOTAL COMPUTED BY (QTY * PRICE), GRID INTEGER [1:3, 0:1])
TABLE TMP_WORK: CREATE GLOBAL TEMPORARY TABLE TMP_WORK(ID INTEGER, TXT VARCHAR(10))  ON COMMIT PRESERVE ROWS
VIEW V_ACTIVE: CREATE VIEW V_ACTIVE( ID, NAME)  AS  SELECT ID, NAME FROM CLIENTS WHERE ACTIVE = 'S' WITH CHECK OPTION
VIEW V_ORDERS: CREATE VIEW V_ORDERS( ID, NAME, AMOUNT)  AS  SELECT O.ID, C.NAME, O.AMOUNT FROM ORDERS O JOIN CLIENTS C ON C.ID = O.CLIENT_ID
GENERATOR G_CLIENTS: CREATE GENERATOR G_CLIENTS
PROCEDURE FUNCTION F_DOUBLE: CREATE FUNCTION F_DOUBLE(X INTEGER)  RETURNS INTEGER AS BEGIN   RETURN X * 2; END
PROCEDURE P_CLIENT_NAME: CREATE PROCEDURE P_CLIENT_NAME(AID TYPE OF COLUMN CLIENTS.ID)  RETURNS(ANAME TYPE OF COLUMN CLIENTS.NAME)  AS BEGIN   SELECT A.NAME FROM CLIENTS A WHERE A.ID = :AID INTO :ANAME;   SUSPEND; END
PROCEDURE P_NEW_CLIENT: CREATE PROCEDURE P_NEW_CLIENT(ANAME D_NAME)  RETURNS(NEWID INTEGER)  AS BEGIN   NEWID = GEN_ID(G_CLIENTS, 1);   INSERT INTO CLIENTS (ID, NAME, ACTIVE) VALUES (:NEWID, :ANAME, 'S');   IF (NEWID < 0) THEN EXCEPTION E_FAIL;   EXECUTE PROCEDURE P_CLIENT_NAME :NEWID RETURNING_VALUES :ANAME;   SUSPEND; END
TRIGGER CLIENTS_BI: CREATE TRIGGER CLIENTS_BI FOR CLIENTS ACTIVE BEFORE INSERT POSITION 0  AS BEGIN   IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(G_CLIENTS, 1); END
TRIGGER ON_CONNECT: CREATE TRIGGER ON_CONNECT ACTIVE ON CONNECT  POSITION 0  AS BEGIN END
TRIGGER PRODUCTS_BIU: CREATE TRIGGER PRODUCTS_BIU FOR PRODUCTS ACTIVE BEFORE INSERT OR UPDATE POSITION 5  AS BEGIN   IF (NEW.PRICE IS NULL) THEN NEW.PRICE = OLD.PRICE * 2; END
INDEX IX_CLIENTS_CITY: CREATE INDEX IX_CLIENTS_CITY ON CLIENTS(CITY)
INDEX IX_CLIENTS_UPPER: CREATE INDEX IX_CLIENTS_UPPER ON CLIENTS COMPUTED BY(UPPER(NAME))
INDEX IX_ORDERS_AMOUNT: CREATE DESC INDEX IX_ORDERS_AMOUNT ON ORDERS(AMOUNT)
EXCEPTION E_FAIL: CREATE EXCEPTION E_FAIL 'Falhou: estoque '
CONSTRAINT ALTER TABLE ORDERS ADD CHECK(AMOUNT >= 0): ALTER TABLE ORDERS ADD CHECK(AMOUNT >= 0)
CONSTRAINT ALTER TABLE ORDERS ADD FOREIGN KEY (PRODUCT_ID) REFERENCES PRODUCTS (ID) ON UPDATE CASCADE ON DELETE SET NULL: ALTER TABLE ORDERS ADD FOREIGN KEY (PRODUCT_ID) REFERENCES PRODUCTS (ID) ON UPDATE CASCADE ON DELETE SET NULL
CONSTRAINT ALTER TABLE PRODUCTS ADD PRIMARY KEY (ID): ALTER TABLE PRODUCTS ADD PRIMARY KEY (ID)
CONSTRAINT FK_ORDERS_CLIENT: ALTER TABLE ORDERS ADD CONSTRAINT FK_ORDERS_CLIENT FOREIGN KEY (CLIENT_ID) REFERENCES CLIENTS (ID) ON DELETE CASCADE
CONSTRAINT PK_CLIENTS: ALTER TABLE CLIENTS ADD CONSTRAINT PK_CLIENTS PRIMARY KEY (ID)
CONSTRAINT PK_ORDERS: ALTER TABLE ORDERS ADD CONSTRAINT PK_ORDERS PRIMARY KEY (ID)
CONSTRAINT UQ_CLIENTS_NAME: ALTER TABLE CLIENTS ADD CONSTRAINT UQ_CLIENTS_NAME UNIQUE (NAME)
ROLE Role: R_SALES: CREATE ROLE R_SALES
GRANT GRANT EXECUTE ON PROCEDURE P_CLIENT_NAME TO R_SALES: GRANT EXECUTE ON PROCEDURE P_CLIENT_NAME TO R_SALES
GRANT GRANT INSERT, SELECT ON CLIENTS TO R_SALES: GRANT INSERT, SELECT ON CLIENTS TO R_SALES
GRANT GRANT R_SALES TO USER2: GRANT R_SALES TO USER2
GRANT GRANT UPDATE (CITY, NAME) ON CLIENTS TO USER1: GRANT UPDATE (CITY, NAME) ON CLIENTS TO USER1
)";
  EXPECT_EQ(Listing(x.Objs()), expected);
}


TEST_F(FixtureDatabase, Firebird3RoutinesAndDdlTriggersAreNotReadAsOlderKinds) {
  Extraction x(Fixture());
  ASSERT_TRUE(x.Run());
  EXPECT_EQ(FindUDF(&x.Objs(), "F_DOUBLE"), nullptr);        // a PSQL function: a routine, no UDF
  EXPECT_EQ(FindProcedure(&x.Objs(), "F_DOUBLE"), nullptr);  // functions are keyed apart from procedures
  // dynamic_cast of a null pointer gives null, so the assertion below covers both a function that
  // was not found and one stored as another class. The same pattern is used for the other lookups.
  auto* function = dynamic_cast<TPrcData*>(FindStoredFunction(&x.Objs(), "F_DOUBLE"));
  ASSERT_NE(function, nullptr);
  EXPECT_TRUE(function->IsFunction);
  EXPECT_EQ(FindProcedure(&x.Objs(), "P_INNER"), nullptr);   // a packaged procedure
  EXPECT_EQ(FindTrigger(&x.Objs(), "DDL_LOG"), nullptr);     // a DDL trigger
  // A DDL trigger is left out of the structure but not silently: a message that names it must be
  // among those of the run. The test looks for the name only, so the wording can change.
  bool noted = false;
  for (const auto& m : x.extractor.GetMessages().Items()) noted = noted || m.Text.find("DDL_LOG") != std::string::npos;
  EXPECT_TRUE(noted);
  auto* udf = dynamic_cast<TUdfData*>(FindUDF(&x.Objs(), "F_ABS"));
  ASSERT_NE(udf, nullptr);
  // F_ABS takes one value and returns one; the result is held apart and is not counted among the
  // arguments.
  EXPECT_EQ(udf->Arguments().size(), 1u);
  auto* trigger = dynamic_cast<TTrgData*>(FindTrigger(&x.Objs(), "PRODUCTS_BIU"));
  ASSERT_NE(trigger, nullptr);
  // Worked out: adding 1 to the type gives 18, binary 10010. The lowest bit is 0, which means
  // before; the next two bits are 01, insert; the two after them are 10, update. A single
  // before-insert trigger has type 1, that is 2 after the addition, with the second event empty.
  EXPECT_EQ(trigger->TriggerType, 17);  // before insert or update
  // A type of several events is read from TriggerType alone; one of a single
  // event names its moment and event too.
  EXPECT_EQ(trigger->Moment, 0);
  EXPECT_EQ(trigger->Events, 0);
  auto* single = dynamic_cast<TTrgData*>(FindTrigger(&x.Objs(), "CLIENTS_BI"));
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->Moment, TTrgData::kMomentBefore);
  EXPECT_EQ(single->Events, TTrgData::kEventInsert);
  auto* connect = dynamic_cast<TTrgData*>(FindTrigger(&x.Objs(), "ON_CONNECT"));
  ASSERT_NE(connect, nullptr);
  // A database trigger belongs to no table, so the model gives it this fixed word as its table
  // name and keeps the event in a field of its own.
  EXPECT_EQ(connect->TableName(), "DATABASE");
  EXPECT_EQ(connect->DatabaseEvent, "CONNECT");
}

TEST_F(FixtureDatabase, ColumnsParametersAndConstraintsCarryWhatTheServerHolds) {
  Extraction x(Fixture());
  ASSERT_TRUE(x.Run());
  auto* orders = dynamic_cast<TTblData*>(FindTable(&x.Objs(), "ORDERS"));
  ASSERT_NE(orders, nullptr);
  TFldData* amount = orders->FindField("AMOUNT");
  ASSERT_NE(amount, nullptr);  // NUMERIC(15,2) of dialect 1 is stored as DOUBLE PRECISION
  // DataType holds the type as declared and StorageType the one the server stores. Both are
  // needed: the create text is written from NUMERIC(15,2), while the column is physically a
  // floating-point number.
  EXPECT_EQ(amount->DataType, kDtNumeric);
  EXPECT_EQ(amount->StorageType, kDtDouble);
  EXPECT_EQ(amount->Precision, 15);
  EXPECT_EQ(amount->Scale, 2);
  auto* clients = dynamic_cast<TTblData*>(FindTable(&x.Objs(), "CLIENTS"));
  ASSERT_NE(clients, nullptr);
  EXPECT_EQ(clients->FindField("ACTIVE")->DataType, kDtDomain);
  EXPECT_EQ(clients->FindField("ACTIVE")->DefaultValue, "");  // inherited from D_FLAG
  EXPECT_EQ(clients->Description, "Clientes");
  auto* procedure = dynamic_cast<TPrcData*>(FindProcedure(&x.Objs(), "P_CLIENT_NAME"));
  ASSERT_NE(procedure, nullptr);
  // TYPE OF COLUMN is modelled as a domain-typed parameter with TypeOf set, and the table and
  // column it borrows from are kept as two names. The type is not resolved to INTEGER, so the
  // create text can repeat the declaration. The empty collation shows that none of its own was
  // declared.
  const TFldData& aid = *procedure->InputParams().at(0);
  EXPECT_TRUE(aid.TypeOf);
  EXPECT_EQ(aid.DataType, kDtDomain);
  EXPECT_EQ(aid.TypeOfRelation, "CLIENTS");
  EXPECT_EQ(aid.TypeOfField, "ID");
  EXPECT_EQ(aid.Collation, "");
  TCtrData* pk = nullptr;
  TCtrData* fk = nullptr;
  // An unnamed constraint cannot be looked up by a name, so the list is scanned by kind and table.
  // Here 0 is a primary key and 2 a foreign key. ORDERS has two foreign keys, and the empty name
  // picks the one on PRODUCT_ID rather than FK_ORDERS_CLIENT.
  for (const auto& e : x.Objs().Constraints) {
    auto* c = dynamic_cast<TCtrData*>(e.obj);
    if (c->ConstraintType() == 0 && c->TableName == "PRODUCTS") pk = c;
    if (c->ConstraintType() == 2 && c->TableName == "ORDERS" && c->GetName().empty()) fk = c;
  }
  ASSERT_NE(pk, nullptr);
  // The name the server made up is kept in SystemName while GetName() stays empty. Were it taken
  // for a real name, the script would write it out, and two databases with the same key could
  // differ by a number only.
  EXPECT_TRUE(pk->SystemName.starts_with("INTEG_"));
  EXPECT_TRUE(pk->IndexName.empty());
  ASSERT_NE(fk, nullptr);
  // The rules are held as numbers. The DDL says ON UPDATE CASCADE ON DELETE SET NULL, so 2 stands
  // for CASCADE and 4 for SET NULL.
  EXPECT_EQ(fk->UpdateRule, 2);
  EXPECT_EQ(fk->DeleteRule, 4);
  auto* exception = FindException(&x.Objs(), "E_FAIL");
  ASSERT_NE(exception, nullptr);
  EXPECT_EQ(static_cast<TExcData*>(exception)->MessageText, "Falhou: estoque ");  // untrimmed
}

TEST_F(FixtureDatabase, BodiesRecordWhatTheyUse) {
  Extraction x(Fixture());
  ASSERT_TRUE(x.Run());
  // Calling front() here is sound although the vector is expected to be empty: the streamed
  // message is evaluated only when the check fails, and then there is at least one element.
  EXPECT_TRUE(x.errors.empty()) << x.errors.front();
  using V = std::vector<std::string>;
  // The alias A is resolved to CLIENTS, and the table is recorded before its columns even though
  // A.NAME stands before FROM in the text. The columns then follow in reading order.
  EXPECT_EQ(UsesOf(FindProcedure(&x.Objs(), "P_CLIENT_NAME")), (V{"CLIENTS", "CLIENTS.NAME", "CLIENTS.ID"}));
  // The entries follow the body statement by statement: the generator, the table and the columns
  // of the INSERT, the exception and the called procedure. D_NAME, the type of the parameter, is
  // not among them, since the list comes from the body.
  EXPECT_EQ(UsesOf(FindProcedure(&x.Objs(), "P_NEW_CLIENT")),
            (V{"G_CLIENTS", "CLIENTS", "CLIENTS.ID", "CLIENTS.NAME", "CLIENTS.ACTIVE", "E_FAIL", "P_CLIENT_NAME"}));
  // NEW.ID is resolved through the table the trigger belongs to. Only the column is recorded for
  // it, not the table, as the body does not name the table itself.
  EXPECT_EQ(UsesOf(FindTrigger(&x.Objs(), "CLIENTS_BI")), (V{"CLIENTS.ID", "G_CLIENTS"}));
  // The body mentions PRICE three times, twice through NEW and once through OLD, and all three
  // lead to the same column, which is recorded once.
  EXPECT_EQ(UsesOf(FindTrigger(&x.Objs(), "PRODUCTS_BIU")), (V{"PRODUCTS.PRICE"}));
  // D_NAME through CLIENTS.NAME; CLIENTS.ACTIVE (D_FLAG) is not read.
  EXPECT_EQ(UsesOf(FindView(&x.Objs(), "V_ORDERS")),
            (V{"ORDERS.ID", "D_NAME", "ORDERS.AMOUNT", "ORDERS", "CLIENTS", "CLIENTS.NAME", "CLIENTS.ID",
               "ORDERS.CLIENT_ID"}));
  auto* products = dynamic_cast<TTblData*>(FindTable(&x.Objs(), "PRODUCTS"));
  // The uses of a computed column are recorded on the column, not on its table, so the lookup goes
  // through FindField.
  EXPECT_EQ(UsesOf(products->FindField("TOTAL")), (V{"PRODUCTS.QTY", "PRODUCTS.PRICE"}));
  EXPECT_EQ(UsesOf(FindIndex(&x.Objs(), "IX_CLIENTS_UPPER")), (V{"CLIENTS.NAME", "CLIENTS"}));
}

TEST_F(FixtureDatabase, TwoExtractsOfOneDatabaseWriteTheSameScript) {
  Extraction a(Fixture());
  Extraction b(Fixture());
  ASSERT_TRUE(a.Run());
  const std::string firstListing = Listing(a.Objs());
  // A second call on the same extractor reads everything anew.
  ASSERT_TRUE(a.Run());
  EXPECT_EQ(Listing(a.Objs()), firstListing);
  ASSERT_TRUE(b.Run());
  // The scripts hold more than the listing does, such as the header that names the source. Both
  // extracts read the same file, so even those lines must be equal.
  std::vector<std::string> sa, sb;
  a.Objs().WriteScript(sa);
  b.Objs().WriteScript(sb);
  EXPECT_EQ(sa, sb);
  EXPECT_EQ(Listing(a.Objs()), Listing(b.Objs()));
}

// Pairs the objects of two containers by key, as the compare driver does
// before its steps.
void PairByKey(TCustomObjs& master, TCustomObjs& target) {
  // Each pair holds pointers to the same list on either side, so the loop works on the containers
  // themselves. The lists are paired separately because a key is looked up only within its own
  // kind of object.
  for (auto [m, t] : {std::pair{&master.Tables, &target.Tables}, {&master.Views, &target.Views},
                      {&master.Domains, &target.Domains}, {&master.Procedures, &target.Procedures},
                      {&master.Triggers, &target.Triggers}, {&master.Generators, &target.Generators},
                      {&master.Exceptions, &target.Exceptions}, {&master.Indices, &target.Indices},
                      {&master.Constraints, &target.Constraints}, {&master.Grants, &target.Grants},
                      {&master.Functions, &target.Functions}, {&master.Roles, &target.Roles}}) {
    for (const auto& entry : *m) {
      TDbObj* other = t->Find(entry.key);
      entry.obj->SetPair(other);
      if (other != nullptr) other->SetPair(entry.obj);
      // On the master side this flag says whether the target has an object with the same key. A
      // missing one gets a null pair and false, which is how an object to be created is told from
      // one to be altered.
      entry.obj->SetExists(other != nullptr);
    }
    // A null pair marks the target objects that the master lacks. This works only if no target
    // object carries a pair from an earlier call, so the containers must be freshly extracted.
    for (const auto& entry : *t)
      if (entry.obj->Pair() == nullptr) entry.obj->SetExists(true);
  }
  // Columns are not in a list of the container, so they are paired by name inside each table once
  // the tables have their pairs. If the table has no counterpart, the cast gives null and all its
  // columns end up without a pair and not existing.
  for (const auto& entry : master.Tables) {
    auto* m = static_cast<TTblData*>(entry.obj);
    auto* t = dynamic_cast<TTblData*>(m->Pair());
    for (const auto& column : m->Fields()) {
      TFldData* other = t != nullptr ? t->FindField(column->GetName()) : nullptr;
      column->SetPair(other);
      if (other != nullptr) other->SetPair(column.get());
      column->SetExists(other != nullptr);
    }
  }
  master.StoreDDLTexts();
  target.StoreDDLTexts();
}

TEST_F(FixtureDatabase, ExtractsOfOneDatabaseCompareToOnlyTheChangedBody) {
  Extraction master(Fixture());
  Extraction target(Fixture());
  ASSERT_TRUE(master.Run());
  ASSERT_TRUE(target.Run());
  // No connection is given to the executor: it only collects the statements that the comparison
  // writes, and they are read back below without being run.
  TIBSQLExec exec{"Exec"};
  TCustomDBComparer comparer{"Comparer"};
  comparer.DatabaseType = dbInterBase;
  comparer.IBServerOptions().SetSQLDialect(1);
  comparer.IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  comparer.SetDBStructureMaster(&master.structure);
  comparer.SetDBStructureTarget(&target.structure);
  comparer.SetSQLExec(&exec);
  master.Objs().SQLExec = &exec;
  target.Objs().SQLExec = &exec;
  // A control: one changed body must show as the only statement.
  FindTrigger(&master.Objs(), "CLIENTS_BI")->Source += " ";
  // This comes after the change to the trigger because it ends by storing the DDL texts of both
  // sides; the stored text of the master then already contains the changed body.
  PairByKey(master.Objs(), target.Objs());
  for (auto step : {CompareUDFsDrop, CompareDomainsCreate, CompareDomainsAlter, CompareTablesMatch, CompareTablesCreate,
                    CompareTablesAddFields, CompareTablesAlter, CompareGeneratorsCreate, CompareExceptionsCreate,
                    CompareExceptionsAlter, CompareIndicesAlter, CompareConstraintsDrop, CompareViewsAlter,
                    CompareProceduresAlter, CompareTriggersAlter, CompareRolesCreate, CompareGrantsDrop,
                    CompareGrantsCreate, CompareTablesDrop, CompareDomainsDrop, CompareTablesFieldPositions})
    step(comparer);
  // This step takes the kinds of constraint to create as a second argument, so it cannot stand in
  // the list above, whose functions take the comparer alone.
  CompareConstraintsCreate(comparer, {0, 1, 2, 3});
  std::vector<std::string> statements;
  // Blank entries and those starting with a block comment are not counted, as they change nothing
  // in the target. A text is judged by how it begins: SQL placed behind a leading comment in the
  // same entry would not be counted either.
  for (int i = 0; i < exec.GetStatementCount(); ++i) {
    const std::string text = exec.GetStatement(i)->Text();
    const std::string trimmed(platform::TrimSpace(text));
    if (!trimmed.empty() && !trimmed.starts_with("/*")) statements.push_back(text);
  }
  ASSERT_EQ(statements.size(), 1u) << (statements.empty() ? "" : statements.back());
  EXPECT_TRUE(statements[0].starts_with("ALTER TRIGGER CLIENTS_BI")) << statements[0];
  // The comparer is unlinked from the structures and the executor while all of them still exist,
  // before the locals are destroyed.
  comparer.SetDBStructureMaster(nullptr);
  comparer.SetDBStructureTarget(nullptr);
  comparer.SetSQLExec(nullptr);
}

TEST_F(FixtureDatabase, ScriptWrittenFromTheExtractRebuildsTheSameDatabase) {
  Extraction x(Classic());
  ASSERT_TRUE(x.Run());
  std::vector<std::string> lines;
  x.Objs().WriteScript(lines);
  std::string ddl;
  // Set while the lines of the CREATE DATABASE statement are being passed over, as it may run over
  // several lines.
  bool inCreate = false;
  for (const auto& line : lines) {
    // The header's CREATE DATABASE names the source; the copy is made fresh.
    if (line.starts_with("CREATE DATABASE")) inCreate = true;
    // The line that opens the statement is tested here too. If it already holds the semicolon, the
    // flag drops at once and just that line is left out; otherwise lines are skipped up to and
    // including the first one with a semicolon.
    if (inCreate) {
      inCreate = line.find(';') == std::string::npos;
      continue;
    }
    // The dialect is given to the helper that creates the copy, so these session settings are not
    // repeated in the script.
    if (line.starts_with("SET SQL DIALECT") || line.starts_with("SET NAMES")) continue;
    ddl += line + "\n";
  }
  const fs::path copy = *folder_ / "rebuilt.fdb";
  fs::remove(copy);
  // With the variable set, the script is also kept in the named file. It is written before the
  // build, so it is there to look at when isql rejects it.
  if (const char* keep = std::getenv("VAREJON_DBX_SCRIPT")) std::ofstream(keep) << ddl;
  ASSERT_NO_THROW(updater::testing::CreateDatabaseWithIsql(copy, 1, ddl));
  // The server keeps check texts as written; the model writes "CHECK(" without a blank.
  auto checkSpelling = [](std::string text) { return std::regex_replace(text, std::regex("CHECK \\("), "CHECK("); };
  // The two databases are compared through isql's dump and not through a second extract. Something
  // the extractor loses would be missing from both of its listings and go unnoticed there, while
  // the dump shows it.
  EXPECT_EQ(checkSpelling(updater::testing::ExtractDdl(copy)), checkSpelling(updater::testing::ExtractDdl(Classic())));
}

TEST_F(FixtureDatabase, ScriptParserReadsTheIsqlDumpIntoTheExtractedStructure) {
  Extraction x(Classic());
  ASSERT_TRUE(x.Run());
  TDBStructure parsed;
  // The version matches the one the extraction declares, since both containers write their create
  // texts under it and the two listings must be equal word for word.
  parsed.Container().SetDatabaseType(dbInterBase);
  parsed.Container().IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  TIbExParser parser(&parsed.Container());
  std::vector<std::string> errors;
  parser.OnErrorMessage = [&](const void*, const std::string& text) { errors.push_back(text); };
  parser.ParseScript(SplitLines(updater::testing::ExtractDdl(Classic())));
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(Listing(parsed.Container()), Listing(x.Objs()));
  // The listing does not show the recorded uses, so they are compared separately: a body parsed
  // from a script must resolve to the same objects as one read from the system tables.
  EXPECT_EQ(UsesOf(FindProcedure(&parsed.Container(), "P_CLIENT_NAME")),
            UsesOf(FindProcedure(&x.Objs(), "P_CLIENT_NAME")));
}

TEST_F(FixtureDatabase, IsqlDumpRunByTheExecutorGivesTheSameExtract) {
  const fs::path dumpFile = *folder_ / "dump.sql";
  {
    // The inner block closes the stream before the executor opens the file; otherwise part of the
    // text might still be in the buffer. Binary mode keeps the line breaks exactly as the dump has
    // them.
    std::ofstream out(dumpFile, std::ios::binary);
    out << updater::testing::ExtractDdl(Fixture());
  }
  const fs::path fresh = *folder_ / "fresh.fdb";
  fs::remove(fresh);
  // An empty script gives a database without objects of its own, so whatever the later extract
  // finds was made by the executor.
  updater::testing::CreateDatabaseWithIsql(fresh, 1, "");
  TDBCConnectionRegistry registry;
  RegisterConnectionIBX(registry);
  TDBCConnection connection(registry, "Fresh");
  connection.ConnectionOptions.DatabaseName = fresh.string();
  connection.ConnectionOptions.UserName = "SYSDBA";
  connection.IBServerOptions().SetSQLDialect(1);
  connection.SetDatabaseType(dbInterBase);
  connection.SetConnectionType(cnIBX);
  TIBSQLExec exec;
  exec.SetDBCConnection(&connection);
  // The run stops at the first statement that fails, so the first message is the cause and not a
  // consequence of an earlier failure.
  exec.BreakOnError = true;
  // The dump's own server: a global temporary table is no statement of older ones.
  exec.IBServerOptions().SetSQLServerVersion(st_Firebird_30);
  std::vector<std::string> errors;
  exec.OnErrorMessage = [&](const void*, const std::string& text) { errors.push_back(text); };
  exec.LoadScriptFromFile(dumpFile.string());
  EXPECT_TRUE(exec.Execute()) << (errors.empty() ? "" : errors.front());
  exec.SetDBCConnection(nullptr);
  // The full fixture is used, so the stored function has to survive the round trip as well.
  // Packages and DDL triggers are outside the listing, and a difference in them would not show
  // here.
  Extraction original(Fixture());
  Extraction copy(fresh);
  ASSERT_TRUE(original.Run());
  ASSERT_TRUE(copy.Run());
  EXPECT_EQ(Listing(copy.Objs()), Listing(original.Objs()));
}

// --- the extraction's own rules ----------------------------------------------

TEST(ExtractionRules, DefaultSourcesAreCleaned) {
  const std::pair<const char*, const char*> cases[] = {
      {"DEFAULT 'A'", "'A'"},     {"= 0", "0"},           {"DEFAULT /* x */ 0", "0"},
      {"DEFAULT  'a/*b*/'", "'a/*b*/'"}, {"default 'it''s'", "'it''s'"}, {"DEFAULT 1 /* open", "1"},
      {"", ""},
      // Firebird keeps whatever followed the keyword as typed.
      {"DEFAULT\n'x'", "'x'"},   {"DEFAULT\t7", "7"},     {"DEFAULT/*c*/1", "1"},
      {"default\r\n 5", "5"},   {"DEFAULT'x'", "'x'"},    {"=\n0", "0"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CleanDefaultSource(in), out) << in;
}

// Line comments of a default stay as typed (nothing inside one opens a
// quote or a block comment), and every source's line breaks are CR LF, as
// the executor writes them back.
TEST(SourceTextExtraction, LineCommentsStayAndLineBreaksAreCrLf) {
  const std::pair<const char*, const char*> defaults[] = {
      {"DEFAULT CURRENT_ROLE -- it's", "CURRENT_ROLE -- it's"},
      {"DEFAULT 0 -- see /* note", "0 -- see /* note"},
      {"DEFAULT 1 -- um\n", "1 -- um"},
      {"DEFAULT (1 -- um\n + 1)", "(1 -- um\r\n + 1)"},
      {"= 'a' /* b */ -- c", "'a'  -- c"},
  };
  for (const auto& [in, out] : defaults) EXPECT_EQ(CleanDefaultSource(in), out) << in;
  // A lone LF, a lone CR and a CR LF each become one CR LF, so the pair is not doubled. The
  // leading blank survives because this function does not trim.
  EXPECT_EQ(CrLfLineBreaks(" (ID -- a\n + 1\r + 2\r\n)"), " (ID -- a\r\n + 1\r\n + 2\r\n)");
}

TEST(ExtractionRules, MissingPreconditionsAreReported) {
  // The conditions are checked in a fixed order: connection, its type, structure. Each call gets
  // one step further, returns false without throwing and reports a single message, so the three
  // messages at the end also prove that order.
  TIBDBExtract extractor;
  std::vector<std::string> errors;
  extractor.OnErrorMessage = [&](const void*, const std::string& text) { errors.push_back(text); };
  EXPECT_FALSE(extractor.ExtractDatabase());
  TDBCConnectionRegistry registry;
  RegisterConnectionIBX(registry);
  // Held by pointer so that it can be freed while the extractor is still alive, which the last
  // check needs.
  auto connection = std::make_unique<TDBCConnection>(registry, "DB");
  extractor.SetDBCConnection(connection.get());
  EXPECT_FALSE(extractor.ExtractDatabase());
  connection->SetConnectionType(cnIBX);
  EXPECT_FALSE(extractor.ExtractDatabase());
  EXPECT_EQ(errors, (std::vector<std::string>{"TIBDBExtract.ExtractDatabase(): Connection property not assigned.",
                                               "TIBDBExtract.ExtractDatabase(): ConnectionType in Connection not specified.",
                                               "TIBDBExtract.ExtractDatabase(): DBStructure not assigned."}));
  // A connection freed first leaves no reference behind.
  connection.reset();
  EXPECT_EQ(extractor.DBCConnection(), nullptr);
}

// The NUMERIC and DECIMAL rule over the stored types, with and without the
// server's precision column.
TEST(ExtractionRules, NumericAndDecimalAreReadFromTheirStoredTypes) {
  // A sub type of 1 gives NUMERIC and 2 gives DECIMAL; with 0, a scale below zero still makes it
  // NUMERIC, as in the first case, while 0 and 0 leave a plain INTEGER. The precision is held to
  // what the storage can carry: 6 on a SMALLINT becomes 4. Without a precision column the storage
  // decides, so an INTEGER gets 9.
  const struct {
    const char* name;
    // The server stores the scale as a negative number, and the model holds it as the positive
    // count of decimals: -2 becomes 2.
    int ibType, subType, scale;
    std::optional<int> precision;
    // When false, a BIGINT keeps its own type and gets no storage type, yet its precision and
    // scale are still filled in, as the last case shows with 18 and 4.
    bool int64;
    uint8_t dataType, storage;
    int expectedPrecision, expectedScale;
  } cases[] = {
      {"dialect-1 NUMERIC(15,2) as DOUBLE", 27, 0, -2, 15, true, kDtNumeric, kDtDouble, 15, 2},
      {"SMALLINT DECIMAL beyond its digits", 7, 2, -1, 6, true, kDtDecimal, kDtSmallInt, 4, 1},
      {"plain INTEGER", 8, 0, 0, 0, true, kDtInteger, 0, 0, 0},
      {"INTEGER NUMERIC(9,3)", 8, 1, -3, 9, true, kDtNumeric, kDtInteger, 9, 3},
      {"no precision column", 8, 0, -2, std::nullopt, true, kDtNumeric, kDtInteger, 9, 2},
      {"BIGINT NUMERIC(18,4)", 16, 1, -4, 18, true, kDtNumeric, kDtBigInt, 18, 4},
      {"BIGINT where 64-bit integers carry none", 16, 1, -4, 18, false, kDtBigInt, 0, 18, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFldData f(nullptr);
    f.IBFieldType = c.ibType;
    // The rule starts from the mapped type, so both fields have to be set before it is called. A
    // column that turns out to be NUMERIC or DECIMAL has this type moved to StorageType.
    f.DataType = f.MapIBFieldType(c.ibType);
    ApplyNumericRule(f, c.scale, c.subType, c.precision, c.int64);
    EXPECT_EQ(f.DataType, c.dataType);
    EXPECT_EQ(f.StorageType, c.storage);
    EXPECT_EQ(f.Precision, c.expectedPrecision);
    EXPECT_EQ(f.Scale, c.expectedScale);
  }
}

// An older server cannot read exception messages through a character set:
// on a WIN1252 database the exceptions stage runs on an attachment made with
// NONE and attaches with WIN1252 again after it. Only the versions declared
// before Firebird 2.1 do so (InterBase 7.5 is declared after it).
TEST(ExceptionStage, OlderServersReadExceptionsWithoutCharacterSet) {
  const fs::path folder = platform::db::testing::MakeTempFolder("varejon-dbx-1252-");
  const fs::path file = folder / "w.fdb";
  // The two escapes are single WIN1252 bytes. A hex escape takes every hex digit that follows it,
  // and this works because "o" and "l" are none; a text with a letter from a to f in that place
  // would have to be split into two literals.
  updater::testing::CreateDatabaseWithIsql(file, 1, "CREATE EXCEPTION E_PRECO 'Pre\xe7o inv\xe1lido';", "WIN1252");
  // The character set of the extractor's attachment, as the server sees it.
  auto attachmentCharSet = [&file]() {
    // A second connection asks the server which attachments exist, leaving out its own and the
    // system's. The answer is a list, so the expected single value also proves that the extractor
    // holds exactly one attachment at that moment.
    platform::db::ConnectionParams params;
    params.database = file.string();
    params.dialect = 1;
    auto connection = platform::db::Connection::Open(params);
    platform::db::Transaction transaction(connection);
    platform::db::Statement statement(transaction,
                                      "SELECT MON$CHARACTER_SET_ID FROM MON$ATTACHMENTS "
                                      "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
    statement.Execute();
    std::vector<int64_t> ids;
    while (statement.Fetch()) ids.push_back(statement.GetInt64(0).value_or(-1));
    return ids;
  };
  // These are the server's numbers for its character sets: 0 is NONE and 53 is WIN1252.
  const std::vector<int64_t> kNone = {0};
  const std::vector<int64_t> kWin1252 = {53};
  const struct {
    TIBSQLServerVersionType version;
    std::vector<int64_t> duringStage;
  } cases[] = {{st_Firebird_20, kNone}, {st_FireBird_1x, kNone}, {st_Firebird_21, kWin1252}, {st_InterBase_75, kWin1252}};
  for (const auto& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version));
    Extraction x(file);
    x.Objs().IBServerOptions().SetSQLServerVersion(c.version);
    std::vector<int64_t> during;
    std::vector<int64_t> after;
    // The log lines serve as the clock. The callback runs inside the extraction, so the server is
    // asked while the stage is open. This relies on the new attachment being made before the
    // stage's line is logged, and on the old character set being back before the next stage's
    // line. Afterwards it would be too late, because the extractor disconnects at the end.
    x.extractor.OnLogNextLine = [&](const void*, const std::string& text) {
      if (text == "Extracting exceptions...") during = attachmentCharSet();
      if (text == "Extracting unique constraints...") after = attachmentCharSet();
    };
    ASSERT_TRUE(x.Run()) << (x.errors.empty() ? "" : x.errors.front());
    // The character set was not given by the test; the extraction read it from the database, and
    // it must remain the real one even after a stage that ran with NONE.
    EXPECT_EQ(x.Objs().IBServerOptions().DBCharSet(), "WIN1252");
    EXPECT_EQ(during, c.duringStage);
    EXPECT_EQ(after, kWin1252);
    auto* exception = dynamic_cast<TExcData*>(FindException(&x.Objs(), "E_PRECO"));
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->MessageText, "Preço inválido");  // the same text on either attachment
  }
  fs::remove_all(folder);
}

// Despite its name, the database has one domain and one table, whose column A uses the domain and
// whose column B does not. It is built anew for each test.
class EmptyDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = platform::db::testing::MakeTempFolder("varejon-dbx-empty-");
    updater::testing::CreateDatabaseWithIsql(folder_ / "e.fdb", 1,
                                             "CREATE DOMAIN D_INT AS INTEGER DEFAULT 7;\n"
                                             "CREATE TABLE T (A D_INT, B INTEGER);");
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(EmptyDatabase, StagesLeftOutStillReachTheLastStepAndDomainColumnsStayDomainTyped) {
  Extraction x(folder_ / "e.fdb");
  x.extractor.ExtractObjects = kAllCmpObjects;
  // With the domains left out, the lookup for column A has nothing to find, which is the situation
  // under test.
  x.extractor.ExtractObjects.Exclude(coDomain);
  ASSERT_TRUE(x.Run());
  EXPECT_EQ(x.progress.size(), 18u);  // 0, one per stage, and 16 once more at the end
  EXPECT_EQ(x.progress.back(), 16);
  // Column A gives the one message and B, a plain INTEGER, gives none. The run still succeeds: a
  // domain that cannot be found is reported but does not end the extraction.
  ASSERT_EQ(x.errors.size(), 1u);
  EXPECT_EQ(x.errors[0], "Domain: D_INT not found for: T(A).");
  auto* table = dynamic_cast<TTblData*>(FindTable(&x.Objs(), "T"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->FindField("A")->DataType, kDtDomain);
  EXPECT_EQ(x.Objs().Domains.Count(), 0);
}

// Shapes the classic fixture has not: sequences with an increment, a
// temporary table deleting its rows, an identity column, a function
// returning one of its arguments, descriptions and defaults typed over
// several lines, a parameter with its own collation.
const char* const kNewerShapesDdl =
    "DECLARE EXTERNAL FUNCTION F_TWO INTEGER, INTEGER RETURNS PARAMETER 2 ENTRY_POINT 'two' MODULE_NAME 'm';\n"
    "CREATE SEQUENCE S_FIVE START WITH 10 INCREMENT BY 5;\n"
    "CREATE SEQUENCE S_ONE;\n"
    "CREATE DOMAIN D_SEVEN AS INTEGER DEFAULT\n 7;\n"
    "CREATE TABLE T (ID INTEGER GENERATED BY DEFAULT AS IDENTITY, A D_SEVEN, B VARCHAR(5) DEFAULT\n'x',\n"
    "  C INTEGER DEFAULT/*c*/1, D INTEGER);\n"
    "CREATE GLOBAL TEMPORARY TABLE GD (ID INTEGER) ON COMMIT DELETE ROWS;\n"
    "CREATE VIEW V AS SELECT ID, A FROM T;\n"
    "COMMENT ON SEQUENCE S_FIVE IS 'de cinco\nem cinco';\n"
    "COMMENT ON DOMAIN D_SEVEN IS 'sete';\n"
    "COMMENT ON TABLE T IS 'linha um\nlinha dois';\n"
    "COMMENT ON COLUMN T.A IS 'a\nb';\n"
    "COMMENT ON VIEW V IS 'vista\r\nde T';\n"
    "SET TERM ^ ;\nCREATE PROCEDURE P_COLL (A VARCHAR(10) CHARACTER SET WIN1252 COLLATE WIN_PTBR)\n"
    "  RETURNS (B VARCHAR(10) CHARACTER SET WIN1252) AS BEGIN B = A; SUSPEND; END^\nSET TERM ; ^\n";

// The setup makes only the folder. Each test creates the database itself, so one of them can run
// the extractor before the file exists.
class NewerShapes : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = platform::db::testing::MakeTempFolder("varejon-dbx-shapes-"); }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path Database() const { return folder_ / "s.fdb"; }
  fs::path folder_;
};

TEST_F(NewerShapes, AreReadWithTheirStagesObjectsAndLogLines) {
  updater::testing::CreateDatabaseWithIsql(Database(), 1, kNewerShapesDdl);
  Extraction x(Database());
  // Asks for the line per object, the ones starting with "---", in addition to the stage headings.
  x.extractor.ShowFullLog = true;
  std::vector<std::string> log;
  std::vector<std::string> stages;
  x.extractor.OnLogNextLine = [&](const void*, const std::string& text) { log.push_back(text); };
  // Level 0 reports the stages and level 1 the objects inside one, each with its position and
  // total, written here as "level caption position/count".
  x.extractor.OnStage = [&](const void*, int level, const std::string& caption, int position, int count) {
    stages.push_back(std::to_string(level) + " " + caption + " " + std::to_string(position) + "/" +
                     std::to_string(count));
  };
  ASSERT_TRUE(x.Run()) << (x.errors.empty() ? "" : x.errors.front());
  EXPECT_TRUE(x.errors.empty()) << x.errors.front();

  // At level 0 the position counts the stages already finished, so Functions, the first, still
  // shows 0 and Domains shows 1. Tables and generators also report object by object, beginning
  // with a line at 0; functions, domains and views do not, although the database has some of each.
  const std::vector<std::string> expectedStages = {
      "0 Starting 0/16", "0 Functions 0/16", "0 Domains 1/16", "0 Tables 2/16", "1 Tables 0/2", "1 GD 1/2",
      "1 T 2/2", "0 Views 3/16", "0 Generators 4/16", "1 Generators 0/2", "1 S_FIVE 1/2", "1 S_ONE 2/2"};
  ASSERT_GE(stages.size(), expectedStages.size());
  // The 12 is the length of the expected list, and the assertion before it makes sure that many
  // entries exist. A line added to the list needs this number raised as well; the log check below
  // works the same way.
  EXPECT_EQ(std::vector<std::string>(stages.begin(), stages.begin() + 12), expectedStages);
  EXPECT_EQ(stages.back(), "0 Finished 16/16");
  EXPECT_EQ(x.extractor.StageCount, 16);
  EXPECT_EQ(x.extractor.StagePosition, 16);
  const std::vector<std::string> expectedLog = {
      "Extracting functions...", "---F_TWO", "Extracting domains...", "---D_SEVEN", "Extracting tables...", "---GD",
      "---T", "Extracting views...", "---V", "Extracting generators...", "---S_FIVE", "---S_ONE"};
  ASSERT_GE(log.size(), expectedLog.size());
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 12), expectedLog);

  auto* two = dynamic_cast<TUdfData*>(FindUDF(&x.Objs(), "F_TWO"));
  ASSERT_NE(two, nullptr);  // argument 2 is both an argument and the result
  EXPECT_EQ(two->Arguments().size(), 2u);
  EXPECT_EQ(two->ReturnValue().ParamNumber, 2);
  auto* five = dynamic_cast<TGnrData*>(FindGenerator(&x.Objs(), "S_FIVE"));
  ASSERT_NE(five, nullptr);
  // The increment is held as text and only when it is not the usual one: S_FIVE gives "5", while
  // S_ONE, made without the clause, gives an empty text.
  EXPECT_EQ(five->IncrementBy, "5");
  EXPECT_EQ(five->Description, "de cinco\r\nem cinco");
  EXPECT_EQ(dynamic_cast<TGnrData*>(FindGenerator(&x.Objs(), "S_ONE"))->IncrementBy, "");
  auto* gd = dynamic_cast<TTblData*>(FindTable(&x.Objs(), "GD"));
  ASSERT_NE(gd, nullptr);
  EXPECT_TRUE(gd->Temporary);
  EXPECT_EQ(gd->OnCommit, 1);  // delete rows
  auto* t = dynamic_cast<TTblData*>(FindTable(&x.Objs(), "T"));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->FindField("ID")->Identity);
  EXPECT_FALSE(t->FindField("D")->Identity);
  // Descriptions get the same line breaks as bodies. The view's description was typed with CR LF
  // already and must come out with one break, not two.
  EXPECT_EQ(t->Description, "linha um\r\nlinha dois");
  EXPECT_EQ(t->FindField("A")->Description, "a\r\nb");
  EXPECT_EQ(dynamic_cast<TViwData*>(FindView(&x.Objs(), "V"))->Description, "vista\r\nde T");
  // Defaults typed with a line break or a comment right after the keyword.
  EXPECT_EQ(dynamic_cast<TDmnData*>(FindDomain(&x.Objs(), "D_SEVEN"))->TypeField().DefaultValue, "7");
  EXPECT_EQ(t->FindField("B")->DefaultValue, "'x'");
  EXPECT_EQ(t->FindField("C")->DefaultValue, "1");
  EXPECT_EQ(t->FindField("A")->DefaultValue, "");  // the domain's
  // A parameter's collation is part of its declaration: kept in the model,
  // so a procedure made again keeps it.
  auto* coll = dynamic_cast<TPrcData*>(FindProcedure(&x.Objs(), "P_COLL"));
  ASSERT_NE(coll, nullptr);
  ASSERT_EQ(coll->InputParams().size(), 1u);
  EXPECT_EQ(coll->InputParams()[0]->Collation, "WIN_PTBR");
  EXPECT_EQ(coll->InputParams()[0]->CharSet, "WIN1252");
}

TEST_F(NewerShapes, ASecondCallAfterAFailureAndAfterChangesReadsTheDatabaseAsItIsNow) {
  Extraction x(Database());
  // The run fails while connecting. The single 0 in the progress is reported before that, and no
  // stage is counted. The connection must be left disconnected after a failure too, or the next
  // call would start from a half-open one.
  EXPECT_FALSE(x.Run());  // no file yet
  ASSERT_FALSE(x.errors.empty());
  EXPECT_EQ(x.progress, (std::vector<int>{0}));
  EXPECT_FALSE(x.extractor.DBCConnection()->GetConnected());

  updater::testing::CreateDatabaseWithIsql(Database(), 1, kNewerShapesDdl);
  // Cleared by hand because the helper keeps messages from one run to the next. The extractor's
  // own list starts empty with each run, which the check on GetMessages() confirms after the
  // failed first call.
  x.errors.clear();
  ASSERT_TRUE(x.Run()) << (x.errors.empty() ? "" : x.errors.front());
  EXPECT_EQ(x.extractor.GetMessages().Items().size(), 0u);
  EXPECT_FALSE(x.extractor.DBCConnection()->GetConnected());
  // The extractor is disconnected at this point, so isql changes the database with no attachment
  // of ours open. The script removes, adds and alters objects, so that both leftovers of the
  // earlier run and values not read again would show.
  auto changed = updater::testing::RunIsql(Database(),
                                           "DROP VIEW V;\nALTER TABLE T DROP D;\nALTER TABLE T ADD E NUMERIC(9,3);\n"
                                           "DROP SEQUENCE S_ONE;\nALTER DOMAIN D_SEVEN SET DEFAULT 8;\n"
                                           "COMMENT ON TABLE T IS NULL;\nCOMMIT;\n");
  ASSERT_EQ(changed.exitCode, 0) << changed.output;
  ASSERT_TRUE(x.Run()) << (x.errors.empty() ? "" : x.errors.front());
  auto* t = dynamic_cast<TTblData*>(FindTable(&x.Objs(), "T"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->FindField("D"), nullptr);
  ASSERT_NE(t->FindField("E"), nullptr);
  EXPECT_EQ(t->FindField("E")->DataType, kDtNumeric);
  // A description set to NULL on the server is read as an empty text, and the one from the earlier
  // run must not remain.
  EXPECT_EQ(t->Description, "");
  EXPECT_EQ(FindView(&x.Objs(), "V"), nullptr);
  EXPECT_EQ(FindGenerator(&x.Objs(), "S_ONE"), nullptr);
  // The same extractor and structure read 7 before the change, so 8 proves that the domain was
  // read again and not kept.
  EXPECT_EQ(dynamic_cast<TDmnData*>(FindDomain(&x.Objs(), "D_SEVEN"))->TypeField().DefaultValue, "8");
}

}  // namespace
}  // namespace updater::engine
