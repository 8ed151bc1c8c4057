// The table-data comparer on two embedded databases built by isql-fb: rows
// merged by key into statements, run by the executor, after which isql-fb
// reads the same rows on both sides and a second compare finds nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/date_time.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_locale.h"
#include "updater/comparer/connection_ibx.h"
#include "updater/engine/sql_exec.h"
#include "updater/engine/table_data_comparer.h"
#include "updater/testing/isql_runner.h"

namespace updater::engine {
namespace {

namespace fs = std::filesystem;
using namespace updater::comparer;
using platform::db::Value;

const char* kTable =
    "CREATE TABLE ITEM (ID INTEGER NOT NULL, EMPR INTEGER, NOME CHAR(20), PRECO DOUBLE PRECISION,\n"
    "  VALOR NUMERIC(15,2), QUANDO DATE, OBS BLOB SUB_TYPE 1, FOTO BLOB, ATIVO BOOLEAN);\n";

const char* kMasterRows =
    "INSERT INTO ITEM VALUES (1, 0, 'D''Avila', 0.30000000000000004, 1234567.89, '25.12.2023 14:30:00.1234',"
    " 'obs um', x'00FF10', TRUE);\n"
    "INSERT INTO ITEM VALUES (1, NULL, 'Sem empresa', 18.75, 100, '01.01.2024 08:00:00', NULL, NULL, FALSE);\n"
    "INSERT INTO ITEM VALUES (2, 0, 'Dois', 0.5, 0.01, '31.12.1999 23:59:59.9999', '', x'', NULL);\n"
    "INSERT INTO ITEM VALUES (3, 0, 'Tres', 2147483648, -5, NULL, 'tres', NULL, TRUE);\n"
    "INSERT INTO ITEM VALUES (5, 1, 'Cinco', 1.2345, 7.5, '02.02.2022', NULL, NULL, NULL);\n";

const char* kTargetRows =
    // 1/0 differs in the name, the fraction of a second and the BLOB bytes; 1/NULL in
    // its name; 2/0 is equal; 3/0 differs in the flag; 4/0 is only in the
    // target; 5/1 differs in the fourth decimal; 6/0 is missing.
    "INSERT INTO ITEM VALUES (1, 0, 'D Avila', 0.30000000000000004, 1234567.89, '25.12.2023 14:30:00.1230',"
    " 'obs um', x'00FF11', TRUE);\n"
    "INSERT INTO ITEM VALUES (1, NULL, 'Sem empresa antiga', 18.75, 100, '01.01.2024 08:00:00', NULL, NULL, FALSE);\n"
    "INSERT INTO ITEM VALUES (2, 0, 'Dois', 0.5, 0.01, '31.12.1999 23:59:59.9999', '', x'', NULL);\n"
    "INSERT INTO ITEM VALUES (3, 0, 'Tres', 2147483648, -5, NULL, 'tres', NULL, FALSE);\n"
    "INSERT INTO ITEM VALUES (4, 0, 'Quatro', 1, 1, NULL, NULL, NULL, NULL);\n"
    "INSERT INTO ITEM VALUES (5, 1, 'Cinco', 1.2346, 7.5, '02.02.2022', NULL, NULL, NULL);\n";

const char* kSelectRows =
    "SET LIST ON;\nSELECT ID, EMPR, NOME, PRECO, VALOR, QUANDO, CAST(OBS AS VARCHAR(100)) AS OBS_TEXT,\n"
    " CAST(FOTO AS VARCHAR(40) CHARACTER SET OCTETS) AS FOTO_BYTES, OCTET_LENGTH(FOTO) AS FOTO_LEN, ATIVO\n"
    "FROM ITEM ORDER BY ID, EMPR;\n";

class TableDataCompare : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterConnectionIBX(registry_);
    for (auto* c : {&master_, &target_}) {
      c->SetDatabaseType(dbInterBase);
      c->SetConnectionType(cnIBX);
      c->IBServerOptions().SetSQLDialect(1);
      c->IBServerOptions().SetSQLServerVersion(st_Firebird_21);
      c->IBServerOptions().SetDBCharSet("NONE");
      c->ConnectionOptions.UserName = "SYSDBA";
      c->OnErrorMessage = [this](const void*, const std::string& text) { errors_.push_back(text); };
    }
    exec_.SetDBCConnection(&target_);
    exec_.BreakOnError = true;
    exec_.OnErrorMessage = [this](const void*, const std::string& text) { errors_.push_back(text); };
    comparer_.SetDBCConnectionMaster(&master_);
    comparer_.SetDBCConnectionTarget(&target_);
    comparer_.SetSQLExec(&exec_);
    comparer_.SetScriptFileName((dir_ / "result.sql").string());
    comparer_.TrimCharFields = true;
    comparer_.OnErrorMessage = [this](const void*, const std::string& text) { errors_.push_back(text); };
    comparer_.OnLogNextLine = [this](const void*, const std::string& text) { log_.push_back(text); };
  }
  void TearDown() override {
    comparer_.SetSQLExec(nullptr);
    exec_.SetDBCConnection(nullptr);
  }

  void Build(const std::string& masterDdl, const std::string& targetDdl) {
    updater::testing::CreateDatabaseWithIsql(dir_ / "master.fdb", 1, masterDdl);
    updater::testing::CreateDatabaseWithIsql(dir_ / "target.fdb", 1, targetDdl);
    master_.ConnectionOptions.DatabaseName = (dir_ / "master.fdb").string();
    target_.ConnectionOptions.DatabaseName = (dir_ / "target.fdb").string();
  }

  bool CompareTable(const std::string& table) {
    comparer_.SetTableNameMaster(table);
    comparer_.SetTableNameTarget(table);
    return comparer_.Compare();
  }

  std::vector<std::string> DataStatements() const {
    std::vector<std::string> out;
    for (int i = 0; i < exec_.GetStatementCount(); ++i) {
      TStatement* s = exec_.GetStatement(i);
      if (s->StatType == stInsert || s->StatType == stUpdate || s->StatType == stDelete) out.push_back(s->Text());
    }
    return out;
  }

  std::string Rows(const std::string& file) {
    auto result = updater::testing::RunIsql(dir_ / file, kSelectRows);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
  }

  platform::testing::TempDir dir_{"dbupgrader-data"};
  TDBCConnectionRegistry registry_;
  TDBCConnection master_{registry_, "Master"};
  TDBCConnection target_{registry_, "Target"};
  TIBSQLExec exec_{"LocalExec"};
  TTableDataComparer comparer_{"CompararTable"};
  std::vector<std::string> errors_;
  std::vector<std::string> log_;
};

TEST_F(TableDataCompare, MergedRowsEndIdenticalAndARerunFindsNothing) {
  Build(std::string(kTable) + kMasterRows, std::string(kTable) + kTargetRows);
  // An accented text, stored as the shops store it (WIN1252 under NONE).
  {
    platform::db::ConnectionParams params;
    params.database = (dir_ / "master.fdb").string();
    auto connection = platform::db::Connection::Open(params);
    platform::db::Transaction transaction(connection);
    platform::db::Statement insert(transaction,
                                   "INSERT INTO ITEM (ID, EMPR, NOME, OBS) VALUES (6, 0, :NOME, :OBS)");
    insert.Set("NOME", std::string("Açúcar"));
    insert.Set("OBS", std::string("Observação com acentuação"));
    insert.Execute();
    transaction.Commit();
  }
  comparer_.CustomKeyFields = {"ID", "EMPR"};
  comparer_.AllowedOperations = {true, true, false};
  platform::testing::RunUnderEachLocale([&] {
    // The same script under pt_BR as under C (the second run compares
    // again: nothing was executed in between).
    ASSERT_TRUE(CompareTable("ITEM"));
  });
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(comparer_.Equal(), 1);
  EXPECT_EQ(comparer_.Inserted(), 1);
  EXPECT_EQ(comparer_.Updated(), 4);
  EXPECT_EQ(comparer_.Deleted(), 0);  // 4/0 stays: delete is not allowed
  std::string all;
  for (const auto& s : DataStatements()) all += s + "\n";
  EXPECT_NE(all.find("'D''Avila'"), std::string::npos) << all;
  EXPECT_NE(all.find("QUANDO='25.12.2023 14:30:00.1234'"), std::string::npos) << all;
  EXPECT_NE(all.find("EMPR is Null"), std::string::npos) << all;
  EXPECT_NE(all.find("ATIVO=TRUE"), std::string::npos) << all;
  EXPECT_NE(all.find("PRECO= 1.2345\r\n"), std::string::npos) << all;
  ASSERT_TRUE(exec_.Execute()) << (errors_.empty() ? "" : errors_.front());

  // Row 4 is only in the target (deletes were not allowed); without it the
  // rows are identical.
  ASSERT_EQ(updater::testing::RunIsql(dir_ / "target.fdb", "DELETE FROM ITEM WHERE ID = 4; COMMIT;").exitCode, 0);
  EXPECT_EQ(Rows("master.fdb"), Rows("target.fdb"));

  log_.clear();
  ASSERT_TRUE(CompareTable("ITEM"));
  EXPECT_TRUE(DataStatements().empty()) << DataStatements().front();
  EXPECT_NE(std::find(log_.begin(), log_.end(), "Equal: 6, Inserted: 0, Updated: 0, Deleted: 0, All: 6"), log_.end());
}

// Trimmed texts compare equal, but a key names its row as stored: a blank
// that starts a key stays in the inserted row and in every WHERE clause, or
// the statement would reach the shop's row of the trimmed key, or none.
TEST_F(TableDataCompare, TextKeysKeepTheirBlanksInInsertsAndWhereClauses) {
  const std::string table = "CREATE TABLE REFT (K VARCHAR(10) NOT NULL, V VARCHAR(10), PRIMARY KEY (K));\n";
  Build(table + "INSERT INTO REFT VALUES (' c', 'm');\nINSERT INTO REFT VALUES (' d', 'm');\n"
                "INSERT INTO REFT VALUES ('c', 'outra');\nINSERT INTO REFT VALUES ('e', 'm');\n",
        table + "INSERT INTO REFT VALUES (' d', 't');\nINSERT INTO REFT VALUES (' e', 'x');\n"
                "INSERT INTO REFT VALUES ('c', 'loja');\nINSERT INTO REFT VALUES ('e', 'm');\n");
  comparer_.CustomKeyFields = {"K"};
  ASSERT_TRUE(CompareTable("REFT"));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(DataStatements(), (std::vector<std::string>{"INSERT INTO REFT (K, V)\r\nVALUES(' c', 'm')",
                                                        "UPDATE REFT SET \r\nV='m'\r\nWHERE K = ' d'",
                                                        "DELETE FROM REFT WHERE K = ' e'",
                                                        "UPDATE REFT SET \r\nV='outra'\r\nWHERE K = 'c'"}));
  ASSERT_TRUE(exec_.Execute()) << (errors_.empty() ? "" : errors_.front());
  const std::string select = "SET LIST ON;\nSELECT '[' || K || ']' AS K, V FROM REFT ORDER BY K;\n";
  auto master = updater::testing::RunIsql(dir_ / "master.fdb", select);
  auto target = updater::testing::RunIsql(dir_ / "target.fdb", select);
  EXPECT_EQ(master.output, target.output);
  ASSERT_TRUE(CompareTable("REFT"));
  EXPECT_TRUE(DataStatements().empty()) << DataStatements().front();
}

// Text keys of a column whose collation or character set orders otherwise
// than its WIN1252 bytes (a case-blind Brazilian collation, UTF8 by code
// point): both sides are read in the order the merge compares them, so each
// row pairs with its own and none is inserted twice.
TEST_F(TableDataCompare, TextKeysOfAnyCollationPairWithTheirOwnRows) {
  const std::string tables =
      "CREATE TABLE KC (K VARCHAR(10) CHARACTER SET WIN1252 NOT NULL COLLATE WIN_PTBR, V VARCHAR(10),\n"
      " PRIMARY KEY (K));\n"
      "CREATE TABLE KU (K CHAR(4) CHARACTER SET UTF8 NOT NULL, V VARCHAR(10), PRIMARY KEY (K));\n";
  Build(tables, tables);
  auto insert = [&](const char* file, const char* table, std::vector<std::pair<std::string, std::string>> rows) {
    platform::db::ConnectionParams params;
    params.database = (dir_ / file).string();
    params.charset = "WIN1252";  // the engine takes the letters into each column's own set
    auto connection = platform::db::Connection::Open(params);
    platform::db::Transaction transaction(connection);
    for (const auto& [k, v] : rows) {
      platform::db::Statement statement(transaction, std::string("INSERT INTO ") + table + " VALUES (:K, :V)");
      statement.Set("K", k);
      statement.Set("V", v);
      statement.Execute();
    }
    transaction.Commit();
  };
  insert("master.fdb", "KC", {{"a", "m"}, {"B", "m"}, {"É", "m"}});
  insert("target.fdb", "KC", {{"B", "loja"}});
  insert("master.fdb", "KU", {{"É", "m"}, {"€", "m"}});
  insert("target.fdb", "KU", {{"€", "loja"}});
  comparer_.CustomKeyFields = {"K"};
  comparer_.AllowedOperations = {true, true, false};
  const std::string select = "SET LIST ON;\nSELECT K, V FROM KC ORDER BY K;\nSELECT K, V FROM KU ORDER BY K;\n";
  for (const char* table : {"KC", "KU"}) {
    SCOPED_TRACE(table);
    ASSERT_TRUE(CompareTable(table));
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(comparer_.Inserted(), table == std::string("KC") ? 2 : 1);
    EXPECT_EQ(comparer_.Updated(), 1);
    ASSERT_TRUE(exec_.Execute()) << (errors_.empty() ? "" : errors_.front());
    ASSERT_TRUE(CompareTable(table));
    EXPECT_TRUE(DataStatements().empty()) << DataStatements().front();
  }
  EXPECT_EQ(updater::testing::RunIsql(dir_ / "master.fdb", select).output,
            updater::testing::RunIsql(dir_ / "target.fdb", select).output);
}

// Trimmed texts lose only the blanks that pad them: blanks that start a text
// and a line break that ends it are the master's data and reach the target.
TEST_F(TableDataCompare, TrimmedTextsKeepWhatIsNoPadding) {
  const std::string table = "CREATE TABLE TXT (K INTEGER NOT NULL, C CHAR(10), V VARCHAR(20), PRIMARY KEY (K));\n";
  Build(table + "INSERT INTO TXT VALUES (1, '  ABC', '  lead');\n"
                "INSERT INTO TXT VALUES (2, 'X', 'crlf' || ASCII_CHAR(13) || ASCII_CHAR(10));\n"
                "INSERT INTO TXT VALUES (3, 'Y', 'tail   ');\n",
        table + "INSERT INTO TXT VALUES (1, 'ABC', 'lead');\nINSERT INTO TXT VALUES (2, 'X', 'crlf');\n"
                "INSERT INTO TXT VALUES (3, 'Y', 'tail');\n");
  comparer_.CustomKeyFields = {"K"};
  ASSERT_TRUE(CompareTable("TXT"));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(DataStatements(), (std::vector<std::string>{"UPDATE TXT SET \r\nC='  ABC',\r\nV='  lead'\r\nWHERE K = 1",
                                                        "UPDATE TXT SET \r\nV='crlf\r\n'\r\nWHERE K = 2"}));
  EXPECT_EQ(comparer_.Equal(), 1);  // 3: trailing blanks pad
  ASSERT_TRUE(exec_.Execute()) << (errors_.empty() ? "" : errors_.front());
  const std::string select =
      "SET LIST ON;\nSELECT '[' || C || '][' || V || ']' AS T FROM TXT WHERE K < 3 ORDER BY K;\n";
  EXPECT_EQ(updater::testing::RunIsql(dir_ / "master.fdb", select).output,
            updater::testing::RunIsql(dir_ / "target.fdb", select).output);
  ASSERT_TRUE(CompareTable("TXT"));
  EXPECT_TRUE(DataStatements().empty()) << DataStatements().front();
}

TEST_F(TableDataCompare, DefaultKeysLeaveBlobsOutAndDeletesFollowTheAllowedSet) {
  Build(std::string(kTable) + kMasterRows, std::string(kTable) + kTargetRows);
  ASSERT_TRUE(CompareTable("ITEM"));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  // Every non-BLOB column is a key: a changed row is one delete and one
  // insert; the order clause keeps nulls last and names no BLOB.
  bool sawSelect = false;
  for (const auto& line : log_) {
    if (line.starts_with("Select-SQL for master table:")) {
      sawSelect = true;
      EXPECT_NE(line.find("Order by ID NULLS LAST, EMPR NULLS LAST"), std::string::npos) << line;
      EXPECT_EQ(line.find("OBS NULLS LAST"), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(sawSelect);
  EXPECT_EQ(comparer_.Updated(), 0);
  EXPECT_GT(comparer_.Deleted(), 0);
  ASSERT_TRUE(exec_.Execute()) << (errors_.empty() ? "" : errors_.front());
  EXPECT_EQ(Rows("master.fdb"), Rows("target.fdb"));
  ASSERT_TRUE(CompareTable("ITEM"));
  EXPECT_TRUE(DataStatements().empty());
}

TEST_F(TableDataCompare, EdgesOfTheSetUp) {
  Build(std::string(kTable), std::string(kTable));
  // Both empty: the header alone and zero counts.
  ASSERT_TRUE(CompareTable("ITEM"));
  EXPECT_TRUE(DataStatements().empty());
  EXPECT_NE(std::find(log_.begin(), log_.end(), "Equal: 0, Inserted: 0, Updated: 0, Deleted: 0, All: 0"), log_.end());
  // A header that names the database never shows its password in the file.
  target_.ConnectionOptions.Password = "segredo123";
  ASSERT_TRUE(CompareTable("ITEM"));
  std::ifstream script(dir_ / "result.sql");
  std::string text((std::istreambuf_iterator<char>(script)), {});
  EXPECT_NE(text.find("CONNECT"), std::string::npos) << text;
  EXPECT_EQ(text.find("segredo123"), std::string::npos) << text;
  target_.ConnectionOptions.Password.clear();
  // A name that is no table of the database goes into no statement.
  errors_.clear();
  EXPECT_TRUE(CompareTable("X;DROP"));
  ASSERT_FALSE(errors_.empty());
  EXPECT_NE(errors_.front().find("not exists"), std::string::npos) << errors_.front();
  EXPECT_EQ(exec_.GetStatementCount(), 0);
  // Key names that the table lacks are refused before any SELECT.
  errors_.clear();
  comparer_.CustomKeyFields = {"ID", "NADA"};
  EXPECT_TRUE(CompareTable("ITEM"));
  ASSERT_FALSE(errors_.empty());
  EXPECT_EQ(comparer_.ErrorCount(), 1);
  // Different counts of data fields: refused before any connection.
  comparer_.TableOptionsMaster.DataFields = {"ID"};
  EXPECT_FALSE(CompareTable("ITEM"));
  EXPECT_FALSE(master_.GetConnected());
}

TEST_F(TableDataCompare, MasterBlobsGoToTheBlobFileNamedInTheHeader) {
  Build(std::string(kTable) + kMasterRows, std::string(kTable));
  comparer_.CustomKeyFields = {"ID", "EMPR"};
  ASSERT_TRUE(CompareTable("ITEM"));
  ASSERT_GE(exec_.GetStatementCount(), 2);
  bool header = false;
  for (int i = 0; i < exec_.GetStatementCount(); ++i)
    if (exec_.GetStatement(i)->StatType == stSetBlobFile) {
      header = true;
      EXPECT_EQ(exec_.GetStatement(i)->Text(), "SET BLOBFILE 'result.LOB'");
    }
  EXPECT_TRUE(header);
  std::string all;
  for (const auto& s : DataStatements()) all += s + "\n";
  // The empty BLOB is a reference of length 0; the null one is Null.
  EXPECT_NE(all.find("_00000000"), std::string::npos) << all;
  EXPECT_EQ(fs::file_size(dir_ / "result.LOB"), 3u + 6u + 4u);  // 00FF10, "obs um", "tres"
  ASSERT_TRUE(exec_.Execute()) << (errors_.empty() ? "" : errors_.front());
  EXPECT_EQ(Rows("master.fdb"), Rows("target.fdb"));
}

// Doubles and floats that fifteen digits do not carry (the largest doubles among
// them), octets and decimals beyond four places: written so that the engine stores
// the master's exact value, and a second compare finds nothing.
TEST_F(TableDataCompare, ExactNumbersAndOctetsSurviveTheEngine) {
  const std::string table =
      "CREATE TABLE NUMS (ID INTEGER NOT NULL, D DOUBLE PRECISION, F FLOAT, N NUMERIC(18,6), OCT CHAR(4) CHARACTER SET "
      "OCTETS, PRIMARY KEY (ID));\n";
  Build(table + "INSERT INTO NUMS VALUES (1, 0.30000000000000004, 0.1, 1.000001, x'41420043');\n"
                "INSERT INTO NUMS VALUES (2, 1.0E300, 3.4E38, -0.000001, x'00000000');\n"
                "INSERT INTO NUMS VALUES (3, -1.7976931348623157E308, NULL, NULL, NULL);\n"
                "INSERT INTO NUMS VALUES (4, 1.7976931348623155E308, NULL, NULL, NULL);\n",
        table + "INSERT INTO NUMS VALUES (1, 0.3, 0.2, 1.000002, x'41420044');\n");
  comparer_.CustomKeyFields = {"ID"};
  // A compare handler alone decides whether two values differ.
  comparer_.OnCompareFields = [](const void*, const DataField&, const DataField&) { return 0; };
  ASSERT_TRUE(CompareTable("NUMS"));
  EXPECT_EQ(comparer_.Equal(), 1);
  EXPECT_EQ(comparer_.Updated(), 0);
  comparer_.OnCompareFields = nullptr;
  ASSERT_TRUE(CompareTable("NUMS"));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  const std::vector<std::string> statements = DataStatements();
  ASSERT_EQ(statements.size(), 4u);
  EXPECT_EQ(statements[0],
            "UPDATE NUMS SET \r\nD=( 3.E-1 + 5.55111512312578E-17),\r\nF=( 1.00000001490116E-1 + 1.2490009027033E-16),"
            "\r\nN= 1.000001,\r\nOCT=x'41420043'\r\nWHERE ID = 1");
  EXPECT_NE(statements[1].find("x'00000000'"), std::string::npos) << statements[1];
  ASSERT_TRUE(exec_.Execute()) << (errors_.empty() ? "" : errors_.front());
  ASSERT_TRUE(CompareTable("NUMS"));
  EXPECT_TRUE(DataStatements().empty()) << DataStatements().front();
  EXPECT_EQ(comparer_.Equal(), 4);
}

// A BLOB file that cannot be written: said once, the BLOB values become
// Null and the statements are still made; the next compare starts afresh.
TEST_F(TableDataCompare, BlobFileFailuresAreReportedAndWriteNull) {
  Build(std::string(kTable) + kMasterRows, std::string(kTable));
  comparer_.CustomKeyFields = {"ID", "EMPR"};
  // No name, a folder that does not exist, a device that refuses every write.
  for (const std::string& blobFile :
       {std::string(), (dir_ / "sem-pasta" / "result.LOB").string(), std::string("/dev/full")}) {
    errors_.clear();
    comparer_.BlobFileName = blobFile;
    ASSERT_TRUE(CompareTable("ITEM"));
    ASSERT_EQ(errors_.size(), 1u) << blobFile;
    EXPECT_EQ(errors_.front(), blobFile.empty()             ? "Error: BlobFileName is not specified. Cann't save BLOBs."
                               : blobFile == "/dev/full" ? "Error: Cannot write the BLOB file: /dev/full"
                                                         : "Error: Cannot create the BLOB file: " + blobFile);
    const std::vector<std::string> statements = DataStatements();
    ASSERT_EQ(statements.size(), 5u);
    for (const auto& s : statements) EXPECT_EQ(s.find(":h"), std::string::npos) << s;
    EXPECT_TRUE(statements[0].ends_with("'25.12.2023 14:30:00.1234', Null, Null, TRUE)")) << statements[0];
  }
}

TEST_F(TableDataCompare, SettingsAndRoadsOfOneCompare) {
  const std::string other = "CREATE TABLE OUTRA (ID INTEGER, NOME VARCHAR(10));\n";
  Build(std::string(kTable) + kMasterRows + other,
        std::string(kTable) + kTargetRows + other +
            "INSERT INTO OUTRA VALUES (2, 'b');\nINSERT INTO OUTRA VALUES (1, 'a');\n");
  auto lastError = [this] { return errors_.empty() ? std::string() : errors_.back(); };

  // Refused before any connection, each in its words.
  comparer_.SetDBCConnectionMaster(nullptr);
  EXPECT_FALSE(CompareTable("ITEM"));
  EXPECT_EQ(lastError(), "Error: TTableDataComparer: Master connection not assigned...");
  comparer_.SetDBCConnectionMaster(&master_);
  comparer_.SetDBCConnectionTarget(nullptr);
  EXPECT_FALSE(CompareTable("ITEM"));
  EXPECT_EQ(lastError(), "Error: TTableDataComparer: Target connection not assigned...");
  comparer_.SetDBCConnectionTarget(&target_);
  comparer_.TableOptionsMaster.KeyFields = {"ID"};
  EXPECT_FALSE(CompareTable("ITEM"));
  EXPECT_EQ(lastError(), "Error: The number of key fields in Master and Target do not match.\r\n"
                         "Please correct: TableOptionsMaster.KeyFields, TableOptionsTarget.KeyFields properties.");
  comparer_.TableOptionsMaster.KeyFields.clear();
  comparer_.TableOptionsTarget.ExcludeFields = {"OBS"};
  EXPECT_FALSE(CompareTable("ITEM"));
  EXPECT_EQ(lastError(),
            "Error: The number of exclude fields in Master and Target do not match.\r\n"
            "Please correct: TableOptionsMaster.ExcludeFields, TableOptionsTarget.ExcludeFields properties.");
  comparer_.TableOptionsTarget.ExcludeFields.clear();
  EXPECT_FALSE(master_.GetConnected());
  EXPECT_FALSE(target_.GetConnected());

  // A target connection without a table name has no columns to compare.
  errors_.clear();
  comparer_.SetTableNameMaster("ITEM");
  comparer_.SetTableNameTarget("");
  EXPECT_TRUE(comparer_.Compare());
  EXPECT_EQ(lastError(), "Error: There are no data-fields for comparison. Table:  Database: " +
                             target_.ConnectionOptions.DatabaseName);
  EXPECT_EQ(exec_.GetStatementCount(), 0);

  // Without a target: every master row is an insert into the master's table.
  errors_.clear();
  comparer_.SetDBCConnectionTarget(nullptr);
  comparer_.CustomKeyFields = {"ID", "EMPR"};
  ASSERT_TRUE(comparer_.Compare());
  EXPECT_TRUE(errors_.empty()) << lastError();
  EXPECT_EQ(comparer_.Inserted(), 5);
  ASSERT_EQ(DataStatements().size(), 5u);
  EXPECT_TRUE(DataStatements()[0].starts_with("INSERT INTO ITEM (ID, EMPR, NOME, PRECO, VALOR, QUANDO, OBS, FOTO, "
                                              "ATIVO)\r\nVALUES(1, 0, 'D''Avila', "))
      << DataStatements()[0];
  comparer_.SetDBCConnectionTarget(&target_);

  // The changed flag of row 3/0 as one update, in its three lines; the
  // excluded columns (named in any case) and, without BLOBs, the BLOB
  // columns take no part, and no BLOB file is named.
  comparer_.ExcludeDataFields = {"nome", "Preco"};
  comparer_.IncludeBlobs = false;
  comparer_.AllowedOperations = {false, true, false};
  log_.clear();
  ASSERT_TRUE(CompareTable("ITEM"));
  EXPECT_TRUE(errors_.empty()) << lastError();
  EXPECT_NE(std::find(log_.begin(), log_.end(), "ITEM: ID EMPR NOME PRECO VALOR QUANDO ATIVO"), log_.end());
  const std::vector<std::string> updates = DataStatements();
  EXPECT_NE(std::find(updates.begin(), updates.end(), "UPDATE ITEM SET \r\nATIVO=TRUE\r\nWHERE ID = 3 and EMPR = 0"),
            updates.end());
  for (const auto& s : updates) EXPECT_EQ(s.find("NOME"), std::string::npos) << s;
  for (int i = 0; i < exec_.GetStatementCount(); ++i) EXPECT_NE(exec_.GetStatement(i)->StatType, stSetBlobFile);
  EXPECT_EQ(comparer_.Updated(), 2);  // 1/0 (the date), 3/0; 1/NULL and 5/1 differ only where left out
  comparer_.ExcludeDataFields.clear();
  comparer_.IncludeBlobs = true;

  // A master table without rows: one delete per target row, in key order,
  // only when deletes are allowed; the progress reaches each side's count.
  comparer_.CustomKeyFields.clear();
  std::vector<std::pair<int, int>> targetProgress;
  comparer_.OnProgressUpdateTarget = [&](const void*, int value, int max) { targetProgress.emplace_back(value, max); };
  comparer_.AllowedOperations = {true, true, false};
  ASSERT_TRUE(CompareTable("OUTRA"));
  EXPECT_TRUE(DataStatements().empty());
  EXPECT_NE(std::find(log_.begin(), log_.end(), "Equal: 0, Inserted: 0, Updated: 0, Deleted: 0, All: 0"), log_.end());
  comparer_.AllowedOperations = {true, true, true};
  ASSERT_TRUE(CompareTable("OUTRA"));
  EXPECT_EQ(DataStatements(), (std::vector<std::string>{"DELETE FROM OUTRA WHERE ID = 1 and NOME = 'a'",
                                                        "DELETE FROM OUTRA WHERE ID = 2 and NOME = 'b'"}));
  ASSERT_FALSE(targetProgress.empty());
  EXPECT_EQ(targetProgress.back(), std::make_pair(3, 2));
  comparer_.OnProgressUpdateTarget = nullptr;

  // Changed at once, without a script: the target's rows become the
  // master's, committed by the compare itself.
  comparer_.CustomKeyFields = {"ID", "EMPR"};
  comparer_.SetUpdateImmediately(true);
  ASSERT_TRUE(CompareTable("ITEM"));
  EXPECT_TRUE(errors_.empty()) << lastError();
  EXPECT_EQ(exec_.GetStatementCount(), 0);
  EXPECT_EQ(comparer_.Updated(), 4);
  EXPECT_EQ(comparer_.Deleted(), 1);
  EXPECT_FALSE(target_.GetConnected());
  EXPECT_EQ(Rows("master.fdb"), Rows("target.fdb"));
  comparer_.SetUpdateImmediately(false);
}

// Literals of one value for each server's default patterns, the script
// options' patterns (the merge's "." as date separator) and the value
// handler, which sees the master's values only.
TEST_F(TableDataCompare, LiteralsPerServerPatternAndHandler) {
  const Value when(platform::db::Timestamp{platform::EncodeDateTime(2023, 12, 5, 14, 30, 0)});
  const Value yes(int64_t{1});
  const DataField stamp{"QUANDO", ftTimeStamp, &when};
  const DataField flag{"ATIVO", ftBoolean, &yes};
  struct Case {
    TDatabaseType type;
    const char* stamp;
    const char* flag;
  };
  const Case cases[] = {
      {dbInterBase, "'05.12.2023 14:30:00'", "TRUE"},      {dbMySQL, "'05.12.2023 14:30:00'", "-1"},
      {dbParadox, "'05.12.2023 14:30:00'", "-1"},          {dbSybaseASA, "'2023-12-05 14:30:00'", "-1"},
      {dbOracle, "'2023-12-05 14:30:00'", "-1"},           {dbMSSQL, "'2023-12-05 14:30:00'", "-1"},
      {dbPostgreSQL, "'2023-12-05 14:30:00'", "-1"},       {dbSybaseASE, "'2023-12-05 14:30:00'", "-1"},
  };
  for (const Case& c : cases) {
    target_.SetDatabaseType(c.type);
    EXPECT_EQ(comparer_.GetFieldValueSQL(stamp, true), c.stamp) << c.type;
    EXPECT_EQ(comparer_.GetFieldValueSQL(flag, true), c.flag) << c.type;
  }
  target_.SetDatabaseType(dbInterBase);
  comparer_.ScriptOptions.DateTimeFormat = "dd/mm/yyyy hh:mm:ss";
  comparer_.ScriptOptions.DateFormat = "dd/mm/yyyy";
  EXPECT_EQ(comparer_.GetFieldValueSQL(stamp, true), "'05.12.2023 14:30:00'");
  EXPECT_EQ(comparer_.GetFieldValueSQL(DataField{"DIA", ftDate, &when}, true), "'05.12.2023'");
  comparer_.ScriptOptions.DateTimeFormat.clear();
  comparer_.ScriptOptions.DateFormat.clear();
  comparer_.OnGetDataValue = [](const void*, const DataField& field, std::string& value) {
    if (field.Name == "ATIVO") value = "1";
  };
  EXPECT_EQ(comparer_.GetFieldValueSQL(flag, true), "1");
  EXPECT_EQ(comparer_.GetFieldValueSQL(flag, false), "TRUE");
  // A GUID is its text, whole also when texts are trimmed.
  const Value guid(" {0A1B2C3D-0000-0000-0000-00000000000A} ");
  comparer_.OnGetDataValue = nullptr;
  EXPECT_EQ(comparer_.GetFieldValueSQL(DataField{"G", ftGuid, &guid}, true),
            "' {0A1B2C3D-0000-0000-0000-00000000000A} '");
}

}  // namespace
}  // namespace updater::engine
