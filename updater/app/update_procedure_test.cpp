// dbupgrader end to end on an install folder: varejon.ini and dbupgrader.ini
// beside the program, the update database in ../dbupdate, the local database
// elsewhere and a stand-in frontdesk that leaves a marker. The structures
// are read by an extractor that knows this fixture's tables and generators
// and lists those the database holds. The program itself runs offscreen
// and ends by itself.
#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/db/backup_mode.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/isql.h"
#include "platform/db/transaction.h"
#include "platform/core/run_program.h"
#include "platform/testing/other_user.h"
#include "platform/testing/source_tree.h"
#include "platform/testing/temp_dir.h"
#include "updater/app/metadata_extractors.h"
#include "updater/app/update_procedure.h"
#include "updater/comparer/gnr_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/testing/isql_runner.h"
#include "updater/testing/update_log.h"

namespace updater::app {
namespace {

namespace fs = std::filesystem;
using namespace updater::comparer;

const char* kPassword = "segredo123";

struct ColumnDef {
  const char* name;
  uint8_t type;
  int length;
  bool notNull;
};
struct TableDef {
  const char* name;
  std::vector<ColumnDef> columns;
};

const std::vector<TableDef> kTables = {
    {"CLIENTES", {{"ID", kDtInteger, 0, true}, {"NOME", kDtVarChar, 40, false}, {"SALDO", kDtDouble, 0, false}}},
    {"NOVA", {{"ID", kDtInteger, 0, true}, {"DESCR", kDtVarChar, 20, false}}},
};
const std::vector<const char*> kGenerators = {"GEN_CLIENTES_0", "GEN_NOVA_0"};

// Lists the fixture's tables and generators that the database holds.
class FixtureExtract : public TCustomExtract {
 public:
  FixtureExtract(std::string name, TDBCCustomConnection* connection)
      : TCustomExtract(std::move(name)), connection_(connection) {}
  bool ExtractDatabase() override {
    GetMessages().Clear();
    auto* objs = static_cast<TObjs*>(DBStructure()->Objs());
    objs->SetDatabaseType(dbInterBase);
    objs->IBServerOptions().SetSQLDialect(1);
    objs->ConnectionOptions.Assign(connection_->ConnectionOptions);
    try {
      platform::db::ConnectionParams params;
      params.database = connection_->ConnectionOptions.DatabaseName;
      auto connection = platform::db::Connection::Open(params);
      platform::db::Transaction transaction(connection);
      auto exists = [&](const std::string& sql, const std::string& name) {
        platform::db::Statement statement(transaction, sql);
        statement.Set("N", name);
        statement.Execute();
        return statement.Fetch();
      };
      for (const TableDef& def : kTables) {
        if (!exists("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N AND RDB$VIEW_BLR IS NULL", def.name))
          continue;
        auto table = std::make_unique<TTblData>(objs);
        table->SetName(def.name);
        for (const ColumnDef& c : def.columns) {
          TFldData& column = table->AddField(c.name);
          column.DataType = c.type;
          column.Length = c.length;
          column.ByteLength = c.length;
          column.Nullable = !c.notNull;
        }
        objs->AddObject(std::move(table));
      }
      for (const char* name : kGenerators) {
        if (!exists("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :N", name)) continue;
        auto generator = std::make_unique<TGnrData>(objs);
        generator->SetName(name);
        objs->AddObject(std::move(generator));
      }
    } catch (const std::exception& e) {
      DoErrorMessage(e.what());
      return false;
    }
    return true;
  }

 private:
  TDBCCustomConnection* connection_;
};

const char* kMasterDdl =
    "CREATE GENERATOR GEN_CLIENTES_0;\nSET GENERATOR GEN_CLIENTES_0 TO 100;\n"
    "CREATE GENERATOR GEN_NOVA_0;\n"
    // Dialect 1 spells no number beyond 32 bits: 2147483655 in two steps.
    "SELECT GEN_ID(GEN_NOVA_0, 2147483647) FROM RDB$DATABASE;\nSELECT GEN_ID(GEN_NOVA_0, 8) FROM RDB$DATABASE;\n"
    "CREATE TABLE CLIENTES (ID INTEGER NOT NULL, NOME VARCHAR(40), SALDO DOUBLE PRECISION);\n"
    "CREATE TABLE NOVA (ID INTEGER NOT NULL, DESCR VARCHAR(20));\n"
    "INSERT INTO CLIENTES VALUES (1, 'Ana', 10.5);\n"
    "INSERT INTO CLIENTES VALUES (2, 'D''Avila', 0.30000000000000004);\n"
    "INSERT INTO NOVA VALUES (1, 'um');\nINSERT INTO NOVA VALUES (2, 'dois');\n";

const char* kLocalDdl =
    "CREATE GENERATOR GEN_CLIENTES_0;\n"
    "SELECT GEN_ID(GEN_CLIENTES_0, 2147483647) FROM RDB$DATABASE;\n"
    "SELECT GEN_ID(GEN_CLIENTES_0, 2147483647) FROM RDB$DATABASE;\n"
    "SELECT GEN_ID(GEN_CLIENTES_0, 705032706) FROM RDB$DATABASE;\n"
    "CREATE TABLE CLIENTES (ID INTEGER NOT NULL, NOME VARCHAR(40), SALDO DOUBLE PRECISION);\n"
    "INSERT INTO CLIENTES VALUES (1, 'Ana velha', 10.5);\n"
    "INSERT INTO CLIENTES VALUES (3, 'Local', 1);\n";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class UpdateRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(bin_);
    fs::create_directories(dir_ / "dbupdate");
    fs::create_directories(dir_ / "dados");
  }

  void Install(const std::string& masterDdl, const std::string& localDdl, const std::string& upgraderIni) {
    updater::testing::CreateDatabaseWithIsql(dir_ / "dbupdate" / "varejon.gdb", 1, masterDdl);
    updater::testing::CreateDatabaseWithIsql(local_, 1, localDdl);
    InstallProgramFolder(upgraderIni);
  }

  // varejon.ini (update requested), dbupgrader.ini and the stand-in
  // frontdesk in bin_, a folder beside ../dbupdate.
  void InstallProgramFolder(const std::string& upgraderIni) {
    fs::create_directories(bin_);
    // A path of this machine: one user's embedded database ("localhost:" names the server).
    std::ofstream(bin_ / "varejon.ini") << "[DBConfig]\r\nDataBase=" << local_.string()
                                        << "\r\nUser_Name=SYSDBA\r\nPassword=" << kPassword
                                        << "\r\nAtualizar=1\r\n[DBParam]\r\nDriverName=InterBase\r\n";
    std::ofstream(bin_ / "dbupgrader.ini") << upgraderIni;
    std::ofstream(bin_ / "frontdesk") << "#!/bin/sh\ntouch '" << (dir_ / "marker").string() << "'\n";
    fs::permissions(bin_ / "frontdesk", fs::perms::owner_all);
  }

  bool Run(bool realExtractors = false) {
    UpdateHooks hooks;
    hooks.status = [this](const std::string& text) {
      shown_.push_back(text);
      if (onStatus_) onStatus_(text);
    };
    hooks.startHost = [](const fs::path& program) { return std::system(("'" + program.string() + "'").c_str()) == 0; };
    ExtractorFactory extractors = [](const std::string& name, TDBCCustomConnection* connection) {
      return std::make_unique<FixtureExtract>(name, connection);
    };
    if (realExtractors) extractors = MetadataExtractors();
    UpdateProcedure procedure(bin_ / "dbupgrader", extractors, hooks, nullptr);
    bool ok = procedure.Run();
    erro_ = procedure.Erro();
    return ok;
  }

  // isql-fb -x of the database, generator values aside.
  static std::string Structure(const fs::path& database) {
    return std::regex_replace(updater::testing::ExtractDdl(database), std::regex(" START WITH -?[0-9]+"), "");
  }
  std::string Log() const { return ReadFile(bin_ / "dbupgrader.log"); }
  std::string Atualizar() const {
    return platform::IniFile::Load(bin_ / "varejon.ini").ReadString("DBConfig", "Atualizar");
  }
  int64_t Generator(const fs::path& database, const std::string& name) {
    platform::db::ConnectionParams params;
    params.database = database.string();
    params.dialect = 3;  // GEN_ID beyond 32 bits
    params.noDbTriggers = true;  // reading must not run a connect trigger
    auto connection = platform::db::Connection::Open(params);
    return platform::db::testing::Conta(connection, "SELECT GEN_ID(" + name + ", 0) FROM RDB$DATABASE");
  }
  std::string Rows(const fs::path& database, const std::string& table) {
    auto result = updater::testing::RunIsql(database, "SET LIST ON;\nSELECT * FROM " + table + " ORDER BY ID;\n");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
  }
  void ExpectFailedRun(const std::string& expectedError) {
    std::string log = Log();
    size_t error = log.find("#ERRO:" + expectedError);
    size_t end = log.find("[****Fim da atualização:");
    ASSERT_NE(error, std::string::npos) << log;
    EXPECT_LT(error, end);
    EXPECT_EQ(log.find("#SUCESSO#"), std::string::npos);
    EXPECT_EQ(Atualizar(), "1");
    EXPECT_FALSE(fs::exists(dir_ / "marker"));
    for (const char* file : {"dbupgrader.log", "Script_Struct.SQL", "Script_Tables.SQL"})
      if (fs::exists(bin_ / file)) {
        EXPECT_EQ(ReadFile(bin_ / file).find(kPassword), std::string::npos) << file;
      }
  }

  // Each text in the log in this order; those marked shown on the status
  // label too, in the same order.
  struct Step {
    std::string text;
    bool shown;
  };
  void ExpectSteps(const std::vector<Step>& steps) {
    const std::string log = Log();
    size_t at = 0;
    size_t label = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.text);
      const size_t found = log.find(step.text, at);
      ASSERT_NE(found, std::string::npos) << log;
      at = found + step.text.size();
      auto line = std::find_if(shown_.begin() + static_cast<std::ptrdiff_t>(label), shown_.end(),
                               [&](const std::string& s) { return s.starts_with(step.text); });
      EXPECT_EQ(line != shown_.end(), step.shown);
      if (line != shown_.end()) label = static_cast<size_t>(line - shown_.begin()) + 1;
    }
  }

  platform::testing::TempDir dir_{"dbupgrader-run"};
  fs::path bin_ = dir_ / "bin";
  fs::path local_ = dir_ / "dados" / "varejon.gdb";
  std::vector<std::string> shown_;
  std::function<void(const std::string&)> onStatus_;  // after each status line
  std::string erro_;
};

const char* kClientesIni = "[VAREJON_TABLES]\r\n1=CLIENTES\r\n[CLIENTES]\r\nKEY=ID\r\n";

TEST_F(UpdateRun, UpdatesStructureRowsAndGeneratorsThenHandsOver) {
  Install(kMasterDdl, kLocalDdl, kClientesIni);
  ASSERT_TRUE(Run()) << erro_ << "\n" << Log();
  std::string log = Log();
  EXPECT_TRUE(log.starts_with("[****Inicio da atualização:")) << log;
  size_t success = log.find("#SUCESSO#\n[****Fim da atualização:");
  EXPECT_NE(success, std::string::npos) << log;
  EXPECT_EQ(log.find(kPassword), std::string::npos);
  fs::path master = dir_ / "dbupdate" / "varejon.gdb";
  EXPECT_EQ(Structure(local_), Structure(master));
  // Inserted and updated as in the master; row 3 stays (no deletes).
  std::string rows = Rows(local_, "CLIENTES");
  EXPECT_NE(rows.find("D'Avila"), std::string::npos) << rows;
  EXPECT_EQ(rows.find("Ana velha"), std::string::npos) << rows;
  EXPECT_NE(rows.find("Local"), std::string::npos) << rows;
  EXPECT_EQ(Rows(local_, "NOVA"), Rows(master, "NOVA"));
  // Generators: copied exactly above 2^31; a higher local value kept.
  EXPECT_EQ(Generator(local_, "GEN_NOVA_0"), 2147483655);
  EXPECT_EQ(Generator(local_, "GEN_CLIENTES_0"), 5000000000);
  EXPECT_EQ(Atualizar(), "0");
  EXPECT_TRUE(fs::exists(dir_ / "marker"));
  EXPECT_EQ(platform::IniFile::Load(bin_ / "varejon.ini").ReadString("DBConfig", "DbUpdate"), master.string());
  // The backup beside the local database opens.
  ASSERT_TRUE(fs::exists(dir_ / "dados" / "backup"));
  fs::path backup = fs::directory_iterator(dir_ / "dados" / "backup")->path();
  EXPECT_EQ(updater::testing::RunIsql(backup, "SELECT COUNT(*) FROM CLIENTES;").exitCode, 0);
  EXPECT_FALSE(shown_.empty());
  ExpectSteps({{"[****Inicio da atualização:", false},
               {"Fazendo cópia de segurança antes da atualização do banco de dados...", true},
               {"Inicializando as conexões com os banco de dados...", true},
               {"Conexão com banco de dados do Zorazozezuv conectado com sucesso!", true},
               {"Conexão com banco de dados Local conectado com sucesso!", true},
               {"BlobFileName=>" + fs::path(platform::GetTempDirectory()).string() + "result.LOB", false},
               {"ScriptFileName=>" + fs::path(platform::GetTempDirectory()).string() + "result.sql", false},
               {"Analisando estrutura do banco de dados do atualizador...", true},
               {"Analisando estrutura do banco de dados que será atualizado...", true},
               {"Comparando a estrutura dos banco de dados...", true},
               {"Executando atualização no banco de dados, AGUARDE...", true},
               {"#CREATE TABLE NOVA", false},
               {"Estrutura do banco de dados local sincronizada!", true},
               {"Comparando a tabela CLIENTES...", true},
               {"Executando sincronismo da tabela CLIENTES...", true},
               {"Tabela CLIENTES atualizada com sucesso\"", true},
               {"Comparando a tabela NOVA...", true},
               {"Executando sincronismo da tabela NOVA...", true},
               {"Tabela NOVA atualizada com sucesso!", true},
               {"Sincronismo das tabelas e da estrutura do BD, OK!!", false},
               {"Banco de dados sincronizado com sucesso!", true},
               {"#SUCESSO#", false},
               {"[****Fim da atualização:", false}});
  // The table compare's script and blob files go once the run succeeded.
  EXPECT_FALSE(fs::exists(platform::GetTempDirectory() + "result.sql"));
  EXPECT_FALSE(fs::exists(platform::GetTempDirectory() + "result.LOB"));

  // A second run: nothing left to change.
  fs::remove(dir_ / "marker");
  fs::remove(bin_ / "dbupgrader.log");
  ASSERT_TRUE(Run()) << erro_;
  log = Log();
  // A reference table with nothing to change is neither run nor said updated.
  EXPECT_NE(log.find("Comparando a tabela CLIENTES..."), std::string::npos) << log;
  EXPECT_EQ(log.find("Executando sincronismo da tabela CLIENTES"), std::string::npos) << log;
  EXPECT_EQ(log.find("Tabela CLIENTES atualizada"), std::string::npos) << log;
  size_t from = log.find("Executando atualização no banco de dados, AGUARDE...");
  size_t to = log.find("Estrutura do banco de dados local sincronizada!");
  ASSERT_LT(from, to) << log;
  std::string structure = log.substr(from, to - from);
  for (const char* word : {"#CREATE", "#ALTER", "#DROP"})
    EXPECT_EQ(structure.find(word), std::string::npos) << structure;
  EXPECT_NE(log.find("Equal: 2, Inserted: 0, Updated: 0, Deleted: 0, All: 2"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(dir_ / "marker"));
}

TEST_F(UpdateRun, TheEnginesExtractorsDriveTheSameUpdate) {
  Install(std::string(kMasterDdl) +
              "COMMIT;\nCREATE INDEX IX_NOVA_DESCR ON NOVA (DESCR);\nALTER TABLE CLIENTES ADD EMAIL VARCHAR(60);\n"
              "SET TERM ^ ;\nCREATE PROCEDURE P_TOTAL RETURNS (N INTEGER) AS BEGIN SELECT COUNT(*) FROM NOVA INTO :N; "
              "SUSPEND; END^\nSET TERM ; ^\n",
          kLocalDdl, kClientesIni);
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  EXPECT_EQ(Structure(local_), Structure(dir_ / "dbupdate" / "varejon.gdb"));
  EXPECT_EQ(Rows(local_, "NOVA"), Rows(dir_ / "dbupdate" / "varejon.gdb", "NOVA"));
  EXPECT_EQ(Generator(local_, "GEN_NOVA_0"), 2147483655);
  // Without the host program beside it the run still succeeds, starting nothing.
  fs::remove(bin_ / "dbupgrader.log");
  fs::remove(bin_ / "frontdesk");
  fs::remove(dir_ / "marker");
  ASSERT_TRUE(Run(true)) << erro_;
  EXPECT_FALSE(fs::exists(dir_ / "marker"));
  EXPECT_EQ(Atualizar(), "0");
  std::string log = Log();
  size_t from = log.find("Executando atualização no banco de dados, AGUARDE...");
  size_t to = log.find("Estrutura do banco de dados local sincronizada!");
  ASSERT_LT(from, to) << log;
  std::string structure = log.substr(from, to - from);
  for (const char* word : {"#CREATE", "#ALTER", "#DROP"})
    EXPECT_EQ(structure.find(word), std::string::npos) << structure;
}

TEST_F(UpdateRun, ATableNameThatIsNoIdentifierStopsBeforeAnyChange) {
  Install(kMasterDdl, kLocalDdl, "[VAREJON_TABLES]\r\n1=X;DROP\r\n");
  std::string before = updater::testing::ExtractDdl(local_);
  EXPECT_FALSE(Run());
  ExpectFailedRun("#ERRO: Nome inválido em dbupgrader.ini: X;DROP");
  EXPECT_EQ(updater::testing::ExtractDdl(local_), before);
  EXPECT_FALSE(fs::exists(dir_ / "dados" / "backup")) << "a run bound to fail copied the database";
}

// What the run can know before the backup copy stops it before the copy.
TEST_F(UpdateRun, WhatCannotServeStopsTheRunBeforeTheCopy) {
  const fs::path master = dir_ / "dbupdate" / "varejon.gdb";
  const fs::path log = bin_ / "dbupgrader.log";
  const struct {
    const char* name;
    std::function<void()> spoil;
    std::string error;  // the run's error; empty: any
    bool logClosed;
  } cases[] = {
      {"update database missing", [&] { fs::remove(master); },
       "Não foi possivel encontrar o banco de dados do atualizador.\r" + master.string(), false},
      {"update database not a database", [&] { std::ofstream(master, std::ios::trunc) << "nada de banco de dados"; },
       "", false},
      // DbUpdate naming another database that exists does not stand in for it.
      {"update database missing, DbUpdate naming another",
       [&] {
         fs::remove(master);
         platform::IniFile ini = platform::IniFile::Load(bin_ / "varejon.ini");
         ini.WriteString("DBConfig", "DbUpdate", local_.string());
         ini.Save(bin_ / "varejon.ini");
       },
       "Não foi possivel encontrar o banco de dados do atualizador.\r" + master.string(), false},
      // A log another user left closed, in a folder this user may not write.
      {"log closed",
       [&] {
         std::ofstream(log) << "linha anterior\n";
         fs::permissions(log, fs::perms(0444));
         fs::permissions(bin_, fs::perms(0555));
       },
       "#ERRO: Não foi possível gravar o log da atualização.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Install(kMasterDdl, kLocalDdl, kClientesIni);
    c.spoil();
    {
      platform::testing::SemPassarPermissoes asAnyUser;
      EXPECT_FALSE(Run());
    }
    fs::permissions(bin_, fs::perms(0755));
    if (!c.error.empty()) {
      EXPECT_EQ(erro_, c.error);
    }
    EXPECT_FALSE(fs::exists(dir_ / "dados" / "backup")) << "a run bound to fail copied the database";
    if (c.logClosed) {
      EXPECT_EQ(Log(), "linha anterior\n");
    } else {
      EXPECT_NE(Log().find("#ERRO: Não foi possível conectar ao banco de dados do Zorazozezuv!"), std::string::npos)
          << Log();
      EXPECT_EQ(Log().find("Fazendo cópia de segurança"), std::string::npos) << Log();
      ExpectFailedRun("");
    }
    for (const fs::path& made : {dir_ / "dados", master, log}) fs::remove_all(made);
    fs::create_directories(dir_ / "dados");
  }
}

// varejon.ini closed to this user before the end of a run that succeeded:
// Atualizar is left as it was, said in the log, and the file keeps every byte.
TEST_F(UpdateRun, AVarejonIniThisUserCannotReadAtTheEndIsNotWrittenOver) {
  Install(kMasterDdl, kLocalDdl, kClientesIni);
  const fs::path ini = bin_ / "varejon.ini";
  std::string antes;
  // Only from then on does the run obey permissions as a shop user: the
  // engine's lock folder is root's.
  std::optional<platform::testing::SemPassarPermissoes> asAnyUser;
  onStatus_ = [&](const std::string& text) {
    if (text != "Banco de dados sincronizado com sucesso!") return;
    antes = ReadFile(ini);
    fs::permissions(ini, fs::perms::owner_write);
    asAnyUser.emplace();
  };
  const bool ok = Run();
  asAnyUser.reset();
  onStatus_ = nullptr;
  ASSERT_FALSE(antes.empty());
  fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(ok) << erro_;
  EXPECT_EQ(ReadFile(ini), antes);
  EXPECT_NE(Log().find("Atualizar não foi zerado: O arquivo " + ini.string() + " não pode ser lido por este usuário"),
            std::string::npos)
      << Log();
}

// dbupgrader.ini closed to this user: no run that would pass over every
// reference table; the failure names the file, before any backup.
TEST_F(UpdateRun, ADbupgraderIniThisUserCannotReadStopsTheRunNamingIt) {
  Install(kMasterDdl, kLocalDdl, kClientesIni);
  const fs::path ini = bin_ / "dbupgrader.ini";
  const std::string antes = ReadFile(ini);
  fs::permissions(ini, fs::perms::owner_write);
  bool ok = true;
  {
    platform::testing::SemPassarPermissoes asAnyUser;
    ok = Run();
  }
  fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(ok);
  EXPECT_EQ(erro_.rfind("#ERRO: O arquivo " + ini.string() + " não pode ser lido por este usuário", 0), 0u) << erro_;
  EXPECT_FALSE(fs::exists(dir_ / "dados" / "backup"));
  EXPECT_EQ(ReadFile(ini), antes);
  EXPECT_EQ(Atualizar(), "1");
}

TEST_F(UpdateRun, AReferenceRowTheTargetRefusesFailsItsTable) {
  Install(std::string(kMasterDdl) + "INSERT INTO CLIENTES VALUES (4, 'Negativo', -1);\n",
          std::string(kLocalDdl) + "ALTER TABLE CLIENTES ADD CONSTRAINT CK_SALDO CHECK (SALDO >= 0);\n",
          kClientesIni);
  EXPECT_FALSE(Run());
  ExpectFailedRun("#ERRO: Erro ao atualizar a tabela CLIENTES.");
  std::string script = ReadFile(bin_ / "Script_Tables.SQL");
  EXPECT_NE(script.find("Negativo"), std::string::npos) << script;
  EXPECT_NE(script.find("CONNECT"), std::string::npos) << script;
  ExpectSteps({{"Executando sincronismo da tabela CLIENTES...", true},
               {"Erro ao atualizar a tabela CLIENTES.", true},
               {"inicio script----------------------------------------", false},
               {"'Negativo'", false},
               {"fim script----------------------------------------", false},
               {"#ERRO:#ERRO: Erro ao atualizar a tabela CLIENTES.", false}});
  EXPECT_EQ(Log().find("Comparando a tabela NOVA"), std::string::npos) << Log();
}

// Only the GEN_<table>_0 generators of the reference and new tables get the
// update database's values: the shop's own generator is never dropped nor
// moved, and another generator of a reference table is created but keeps 0.
TEST_F(UpdateRun, OnlyTheTablesFirstGeneratorsTakeTheUpdatesValues) {
  Install(std::string(kMasterDdl) + "CREATE GENERATOR GEN_CLIENTES_1;\nSET GENERATOR GEN_CLIENTES_1 TO 77;\n",
          std::string(kLocalDdl) + "CREATE GENERATOR GEN_LOJA_5;\nSET GENERATOR GEN_LOJA_5 TO 7;\n", kClientesIni);
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  EXPECT_EQ(Generator(local_, "GEN_LOJA_5"), 7);
  EXPECT_EQ(Generator(local_, "GEN_CLIENTES_1"), 0);
  EXPECT_EQ(Generator(local_, "GEN_NOVA_0"), 2147483655);
  EXPECT_EQ(Log().find("#DROP GENERATOR GEN_LOJA_5"), std::string::npos) << Log();
  EXPECT_NE(Log().find("#-- não executado: DROP GENERATOR GEN_LOJA_5"), std::string::npos) << Log();
}

// Roles and grants of every shape come over as the update database has them:
// a membership's admin option gained or lost, a grant option changed either
// way, a grant with its grant option that only the shop's database has
// (taken back whole), column lists, a procedure as grantee, a grant on a
// view the update makes again, a role only one side has. A second run right after changes
// nothing.
TEST_F(UpdateRun, RolesAndGrantsComeOverWholeAndASecondRunChangesNothing) {
  const std::string tables =
      "CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, PRECO NUMERIC(15,2), NOME VARCHAR(40));\n"
      "CREATE TABLE CLIENTE (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40));\n"
      "SET TERM ^ ;\nCREATE PROCEDURE SP_X RETURNS (N INTEGER) AS BEGIN SELECT COUNT(*) FROM ITEM INTO :N; "
      "SUSPEND; END^\nSET TERM ; ^\n";
  Install(tables +
              "CREATE VIEW V_ITEM (ID, NOME, PRECO) AS SELECT ID, NOME, PRECO FROM ITEM;\n"
              "CREATE ROLE VENDAS;\nCREATE ROLE CAIXA;\n"
              "GRANT SELECT ON ITEM TO VENDAS;\nGRANT UPDATE (PRECO, NOME) ON ITEM TO CLERK;\n"
              "GRANT ALL ON CLIENTE TO CLERK;\nGRANT SELECT ON V_ITEM TO VENDAS;\n"
              "GRANT VENDAS TO JOHN WITH ADMIN OPTION;\nGRANT VENDAS TO ANA;\nGRANT CAIXA TO MARIA;\n"
              "GRANT INSERT ON ITEM TO CLERK WITH GRANT OPTION;\nGRANT EXECUTE ON PROCEDURE SP_X TO VENDAS;\n"
              "GRANT SELECT ON ITEM TO PROCEDURE SP_X;\n",
          tables +
              "CREATE VIEW V_ITEM (ID, NOME) AS SELECT ID, NOME FROM ITEM;\n"
              "CREATE ROLE VENDAS;\nCREATE ROLE VELHO;\n"
              "GRANT SELECT ON ITEM TO VENDAS;\nGRANT UPDATE (NOME) ON ITEM TO CLERK;\n"
              "GRANT SELECT ON CLIENTE TO CLERK;\nGRANT SELECT ON V_ITEM TO VENDAS;\n"
              "GRANT VENDAS TO JOHN;\nGRANT VENDAS TO ANA WITH ADMIN OPTION;\nGRANT VELHO TO PEDRO;\n"
              "GRANT INSERT ON ITEM TO CLERK;\nGRANT EXECUTE ON PROCEDURE SP_X TO VENDAS WITH GRANT OPTION;\n"
              "GRANT DELETE ON ITEM TO CLERK WITH GRANT OPTION;\nGRANT EXECUTE ON PROCEDURE SP_X TO MARIA WITH GRANT "
              "OPTION;\n",
          "[VAREJON_TABLES]\r\n");
  const fs::path master = dir_ / "dbupdate" / "varejon.gdb";
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  EXPECT_EQ(Structure(local_), Structure(master));

  fs::remove(bin_ / "dbupgrader.log");
  ASSERT_TRUE(Run(true)) << erro_;
  const std::string log = Log();
  const size_t from = log.find("Executando atualização no banco de dados, AGUARDE...");
  const size_t to = log.find("Estrutura do banco de dados local sincronizada!");
  ASSERT_LT(from, to) << log;
  const std::string structure = log.substr(from, to - from);
  for (const char* word : {"#CREATE", "#ALTER", "#DROP", "#GRANT", "#REVOKE"})
    EXPECT_EQ(structure.find(word), std::string::npos) << structure;
}

// Reference rows keyed by texts that the database orders by their own
// collation (case-blind, or UTF8 by code point) pair with the shop's rows,
// texts keep the blanks that start them and a closing line break, and a
// second run writes nothing.
TEST_F(UpdateRun, ReferenceRowsOfEveryCollationComeOverWholeOnce) {
  const std::string tables =
      "CREATE TABLE KC (K VARCHAR(10) CHARACTER SET WIN1252 NOT NULL COLLATE WIN_PTBR, V VARCHAR(20),\n"
      " PRIMARY KEY (K));\n"
      "CREATE TABLE KU (K CHAR(4) CHARACTER SET UTF8 NOT NULL, V VARCHAR(20), PRIMARY KEY (K));\n";
  Install(tables + "INSERT INTO KC VALUES ('a', '  m');\nINSERT INTO KC VALUES ('B', 'm');\n"
                   "INSERT INTO KU VALUES ('É', 'm');\n"
                   "INSERT INTO KU VALUES ('€', 'm' || ASCII_CHAR(13) || ASCII_CHAR(10));\n",
          tables + "INSERT INTO KC VALUES ('B', 'loja');\nINSERT INTO KU VALUES ('€', 'loja');\n",
          "[VAREJON_TABLES]\r\n1=KC\r\n2=KU\r\n[KC]\r\nKEY=K\r\n[KU]\r\nKEY=K\r\n");
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  const std::string select = "SET LIST ON;\nSELECT K, '[' || V || ']' AS V FROM KC ORDER BY K;\n"
                             "SELECT K, '[' || V || ']' AS V FROM KU ORDER BY K;\n";
  const auto local = updater::testing::RunIsql(local_, select);
  EXPECT_EQ(local.output, updater::testing::RunIsql(dir_ / "dbupdate" / "varejon.gdb", select).output);
  EXPECT_NE(local.output.find("[  m]"), std::string::npos) << local.output;

  fs::remove(bin_ / "dbupgrader.log");
  ASSERT_TRUE(Run(true)) << erro_;
  const std::string log = Log();
  EXPECT_EQ(log.find("Executando sincronismo"), std::string::npos) << log;
  size_t equal = log.find("Equal: 2, Inserted: 0, Updated: 0, Deleted: 0, All: 2");
  ASSERT_NE(equal, std::string::npos) << log;
  EXPECT_NE(log.find("Equal: 2, Inserted: 0, Updated: 0, Deleted: 0, All: 2", equal + 1), std::string::npos) << log;
}

// A domain the update makes NOT NULL over a NULL the shop stored: the engine
// refuses it before another domain's change drops the view standing on it,
// so the failed run leaves the view and the rows; once the shop fills the
// value, the next run brings the structure over.
TEST_F(UpdateRun, ADomainGainingNotNullOverAStoredNullFailsBeforeAnyViewIsDropped) {
  const std::string view = "CREATE VIEW V_CLI (ID, NOME) AS SELECT ID, NOME FROM CLI;\n";
  Install("CREATE DOMAIN D_NOME AS VARCHAR(60);\nCREATE DOMAIN D_OPC AS INTEGER NOT NULL;\n"
          "CREATE TABLE CLI (ID INTEGER NOT NULL PRIMARY KEY, NOME D_NOME, OPC D_OPC);\n" + view,
          "CREATE DOMAIN D_NOME AS VARCHAR(40);\nCREATE DOMAIN D_OPC AS INTEGER;\n"
          "CREATE TABLE CLI (ID INTEGER NOT NULL PRIMARY KEY, NOME D_NOME, OPC D_OPC);\n" + view +
              "INSERT INTO CLI VALUES (1, 'Ana', NULL);\n",
          "[VAREJON_TABLES]\r\n");
  EXPECT_FALSE(Run(true));
  EXPECT_NE(Log().find("NULLs present"), std::string::npos) << Log();
  EXPECT_NE(Rows(local_, "V_CLI").find("Ana"), std::string::npos);

  ASSERT_EQ(updater::testing::RunIsql(local_, "UPDATE CLI SET OPC = 0;\nCOMMIT;\n").exitCode, 0);
  fs::remove(bin_ / "dbupgrader.log");
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  EXPECT_EQ(Structure(local_), Structure(dir_ / "dbupdate" / "varejon.gdb"));
  EXPECT_NE(Rows(local_, "V_CLI").find("Ana"), std::string::npos);
}

// A domain the update no longer has, still the type of a procedure's
// parameters and of another's variable in the shop's database: the
// procedures take the update's parameters and bodies, the domain goes, and
// a second run writes nothing.
TEST_F(UpdateRun, ADomainGoneFromTheUpdateLeavesTheProceduresThatTookItFirst) {
  Install("SET TERM ^ ;\nCREATE PROCEDURE P3 (N VARCHAR(40)) RETURNS (R VARCHAR(40)) AS BEGIN R = N; SUSPEND; END^\n"
          "CREATE PROCEDURE P4 RETURNS (R INTEGER) AS DECLARE VARIABLE X INTEGER; BEGIN X = 1; R = X; SUSPEND; END^\n"
          "SET TERM ; ^\n",
          "CREATE DOMAIN D_VELHO AS VARCHAR(40);\nCREATE DOMAIN D_VAR AS INTEGER;\nSET TERM ^ ;\n"
          "CREATE PROCEDURE P3 (N D_VELHO) RETURNS (R D_VELHO) AS BEGIN R = N; SUSPEND; END^\n"
          "CREATE PROCEDURE P4 RETURNS (R INTEGER) AS DECLARE VARIABLE X D_VAR; BEGIN X = 1; R = X; SUSPEND; END^\n"
          "SET TERM ; ^\n",
          "[VAREJON_TABLES]\r\n");
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  EXPECT_EQ(Structure(local_), Structure(dir_ / "dbupdate" / "varejon.gdb"));
  fs::remove(bin_ / "dbupgrader.log");
  ASSERT_TRUE(Run(true)) << erro_;
  EXPECT_EQ(updater::testing::StructureStatements(Log()), "") << Log();
}

// A reference table whose compare fails fails the run, after the tables
// after it were still brought over; the final box names the log to send.
TEST_F(UpdateRun, AReferenceTableWhoseCompareFailsFailsTheRunAfterTheOthers) {
  Install(kMasterDdl, kLocalDdl, "[VAREJON_TABLES]\r\n1=INEXISTENTE\r\n2=CLIENTES\r\n[CLIENTES]\r\nKEY=ID\r\n");
  EXPECT_FALSE(Run());
  ExpectFailedRun("#ERRO: Erro ao comparar a tabela INEXISTENTE.");
  EXPECT_EQ(erro_, "#ERRO: Erro ao comparar a tabela INEXISTENTE.");
  EXPECT_NE(Rows(local_, "CLIENTES").find("D'Avila"), std::string::npos);
  // The new table is not reached: its rows stay owed to the next run.
  EXPECT_EQ(Log().find("Comparando a tabela NOVA"), std::string::npos) << Log();
  ExpectSteps({{"Comparando a tabela INEXISTENTE...", true},
               {"Comparando a tabela CLIENTES...", true},
               {"Tabela CLIENTES atualizada com sucesso\"", true},
               {"[Mensagem] Erro na atualização do banco de dados.Envie o arquivo " + (bin_ / "dbupgrader.log").string() +
                    " para o suporte.\r#ERRO: ERRO AO COMPARAR A TABELA INEXISTENTE.",
                false},
               {"#ERRO:#ERRO: Erro ao comparar a tabela INEXISTENTE.", false}});
  // Once the setting names tables that exist, the next run finishes the work.
  std::ofstream(bin_ / "dbupgrader.ini", std::ios::trunc) << kClientesIni;
  fs::remove(bin_ / "dbupgrader.log");
  ASSERT_TRUE(Run()) << erro_ << "\n" << Log();
  EXPECT_EQ(Rows(local_, "NOVA"), Rows(dir_ / "dbupdate" / "varejon.gdb", "NOVA"));
  EXPECT_EQ(Atualizar(), "0");
}

// A step after the backup that fails once, for a reason the shop then
// removes: the run ends with its error, changes nothing more, and the next
// run finishes the update.
TEST_F(UpdateRun, AFailureAfterTheBackupIsSaidAndTheNextRunFinishes) {
  const fs::path master = dir_ / "dbupdate" / "varejon.gdb";
  const fs::path aside = dir_ / "afastado.gdb";
  // No new table: nothing opens the local database by its name between the
  // rows and the generator values.
  const std::string masterDdl =
      "CREATE GENERATOR GEN_CLIENTES_0;\nSET GENERATOR GEN_CLIENTES_0 TO 100;\n"
      "CREATE TABLE CLIENTES (ID INTEGER NOT NULL, NOME VARCHAR(40), SALDO DOUBLE PRECISION);\n"
      "INSERT INTO CLIENTES VALUES (1, 'Ana', 10.5);\n"
      "GRANT ALL ON CLIENTES TO PUBLIC;\nGRANT USAGE ON GENERATOR GEN_CLIENTES_0 TO PUBLIC;\n";
  const std::string localDdl =
      "CREATE GENERATOR GEN_CLIENTES_0;\n"
      "CREATE TABLE CLIENTES (ID INTEGER NOT NULL, NOME VARCHAR(40), SALDO DOUBLE PRECISION);\n"
      "INSERT INTO CLIENTES VALUES (1, 'Ana velha', 10.5);\n"
      "GRANT ALL ON CLIENTES TO PUBLIC;\nGRANT USAGE ON GENERATOR GEN_CLIENTES_0 TO PUBLIC;\n"
      "GRANT ALTER DATABASE TO USER OPERADOR;\n";
  auto setUser = [&](const char* user) {
    platform::IniFile ini = platform::IniFile::Load(bin_ / "varejon.ini");
    ini.WriteString("DBConfig", "User_Name", user);
    ini.Save(bin_ / "varejon.ini");
  };
  const struct {
    const char* name;
    const char* when;                 // the status line after which it happens
    std::function<void()> happen;     // what makes the step fail
    std::function<void()> undo;       // what the shop does about it
    std::string error;                // the run's error starts so
    std::string logged;               // and the log says
  } cases[] = {
      {"local database gone after the backup", "Cópia de segurança do banco de dados:",
       [&] { fs::rename(local_, aside); }, [&] { fs::rename(aside, local_); }, "",
       "#ERRO: Não foi possível conectar ao banco de dados Local!"},
      {"update database gone before the generator values", "Tabela CLIENTES atualizada com sucesso",
       [&] { fs::rename(master, aside); }, [&] { fs::rename(aside, master); },
       "#ERRO: Erro no sincronismo, Master, dos generators de sistema ConectarMasterDbx =>"
       "Não foi possivel encontrar o banco de dados do atualizador.\r" + master.string(),
       "#ERRO: Erro no sincronismo, Master, dos generators de sistema ConectarMasterDbx =>"},
      {"local database gone before the generator values", "Tabela CLIENTES atualizada com sucesso",
       [&] { fs::rename(local_, aside); }, [&] { fs::rename(aside, local_); },
       "#ERRO: Erro no sincronismo, Local, dos generators de sistema ConectarLocalDbx =>",
       "#ERRO: Erro no sincronismo, Local, dos generators de sistema ConectarLocalDbx =>"},
      // A user of the shop who may not restart the generator.
      {"generator the user may not set", "", [&] { setUser("OPERADOR"); }, [&] { setUser("SYSDBA"); },
       "#ERRO: Erro no sincronismo do Generator: GEN_CLIENTES_0",
       "no permission for ALTER access to GENERATOR GEN_CLIENTES_0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const fs::path& made : {dir_ / "dados", dir_ / "dbupdate", bin_, aside, dir_ / "marker"}) fs::remove_all(made);
    SetUp();
    Install(masterDdl, localDdl, kClientesIni);
    bool happened = false;
    if (*c.when == '\0') {
      c.happen();
      happened = true;
    } else {
      onStatus_ = [&](const std::string& text) {
        if (!happened && text.starts_with(c.when)) {
          happened = true;
          c.happen();
        }
      };
    }
    EXPECT_FALSE(Run(true));
    onStatus_ = nullptr;
    EXPECT_TRUE(happened);
    c.undo();
    EXPECT_TRUE(erro_.starts_with(c.error)) << erro_;
    ExpectFailedRun("");
    EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    // Past the structure, the log says the structure stays updated; before
    // it, nothing of the kind.
    const bool afterTheStructure = std::string(c.error).starts_with("#ERRO: Erro no sincronismo");
    EXPECT_EQ(Log().find("A estrutura do banco de dados já ficou atualizada antes do erro") != std::string::npos,
              afterTheStructure)
        << Log();
    EXPECT_EQ(Generator(local_, "GEN_CLIENTES_0"), 0);

    fs::remove(bin_ / "dbupgrader.log");
    ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
    EXPECT_EQ(Generator(local_, "GEN_CLIENTES_0"), 100);
    EXPECT_EQ(Rows(local_, "CLIENTES").find("Ana velha"), std::string::npos);
    EXPECT_EQ(Atualizar(), "0");
  }
}

// What a reference table's section says decides which row statements run:
// no operation at all means insert and update; a WHERE item that the
// generated SQL holds, as written in capitals, skips that statement. The
// table's generator takes the update's value in every case, also when
// dbupgrader.ini names the table in small letters.
TEST_F(UpdateRun, AReferenceTablesSectionDecidesWhichRowsChange) {
  const struct {
    const char* name;
    const char* section;
    bool inserted;  // row 2 (D'Avila) comes over
    bool updated;   // row 1 becomes 'Ana'
    bool deleted;   // row 3, the shop's own, goes
    const char* table = "CLIENTES";  // as dbupgrader.ini names it
  } cases[] = {
      {"no operation allowed: insert and update", "KEY=ID\r\nINSERT=0\r\nUPDATE=0\r\nDELETE=0\r\n", true, true,
       false},
      {"only deletes", "KEY=ID\r\nINSERT=0\r\nUPDATE=0\r\nDELETE=1\r\n", false, false, true},
      // "values(2" is taken as VALUES(2 and hits the insert; "ana" as ANA
      // hits nothing, since the SQL writes 'Ana'.
      {"WHERE items in capitals", "KEY=ID\r\nWHERE=values(2,ana\r\n", false, true, false},
      // The empty item after the comma names no column: the key is ID.
      {"KEY with a trailing comma", "KEY=ID,\r\n", true, true, false},
      {"only updates", "KEY=ID\r\nINSERT=0\r\n", false, true, false},
      {"table and key in small letters", "KEY=id\r\n", true, true, false, "clientes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const fs::path& made : {dir_ / "dados", dir_ / "dbupdate", bin_}) fs::remove_all(made);
    SetUp();
    Install(kMasterDdl, kLocalDdl,
            std::string("[VAREJON_TABLES]\r\n1=") + c.table + "\r\n[" + c.table + "]\r\n" + c.section);
    ASSERT_EQ(updater::testing::RunIsql(local_, "SET GENERATOR GEN_CLIENTES_0 TO 7;").exitCode, 0);
    ASSERT_TRUE(Run()) << erro_ << "\n" << Log();
    EXPECT_EQ(Generator(local_, "GEN_CLIENTES_0"), 100);
    const std::string rows = Rows(local_, "CLIENTES");
    EXPECT_EQ(rows.find("D'Avila") != std::string::npos, c.inserted) << rows;
    EXPECT_EQ(rows.find("Ana velha") == std::string::npos, c.updated) << rows;
    EXPECT_EQ(rows.find("Local") == std::string::npos, c.deleted) << rows;
    if (std::string(c.section).find("WHERE") != std::string::npos) {
      EXPECT_NE(Log().find("#-- não executado: INSERT INTO CLIENTES"), std::string::npos) << Log();
    }
    // The new table receives its rows whatever the reference table allowed.
    EXPECT_EQ(Rows(local_, "NOVA"), Rows(dir_ / "dbupdate" / "varejon.gdb", "NOVA"));
  }
}

// Three new tables; NOVA_B's trigger, brought over with it, refuses row 2.
const char* kRefusingNewTablesDdl =
    "CREATE TABLE NOVA_A (ID INTEGER NOT NULL, DESCR VARCHAR(20));\n"
    "CREATE TABLE NOVA_B (ID INTEGER NOT NULL, DESCR VARCHAR(20));\n"
    "CREATE TABLE NOVA_C (ID INTEGER NOT NULL, DESCR VARCHAR(20));\n"
    "INSERT INTO NOVA_A VALUES (1, 'a1');\nINSERT INTO NOVA_A VALUES (2, 'a2');\n"
    "INSERT INTO NOVA_B VALUES (1, 'b1');\nINSERT INTO NOVA_B VALUES (2, 'b2');\n"
    "INSERT INTO NOVA_C VALUES (1, 'c1');\nCOMMIT;\n"
    "CREATE EXCEPTION E_RECUSA 'recusado';\n"
    "SET TERM ^ ;\nCREATE TRIGGER NOVA_B_BI FOR NOVA_B BEFORE INSERT AS BEGIN IF (NEW.ID = 2) THEN "
    "EXCEPTION E_RECUSA; END^\nSET TERM ; ^\n";

TEST_F(UpdateRun, ANewTableWhoseRowsFailKeepsTheRowsOfTheNewTablesBeforeIt) {
  Install(std::string(kMasterDdl) + kRefusingNewTablesDdl, kLocalDdl, kClientesIni);
  EXPECT_FALSE(Run(true));
  ExpectFailedRun("#ERRO: Erro ao atualizar a tabela NOVA_B.");
  fs::path master = dir_ / "dbupdate" / "varejon.gdb";
  EXPECT_EQ(Rows(local_, "NOVA_A"), Rows(master, "NOVA_A"));
  // The failing table is undone whole, and no table after it is copied.
  std::string failed = Rows(local_, "NOVA_B");
  EXPECT_EQ(failed.find("b1"), std::string::npos) << failed;
  std::string after = Rows(local_, "NOVA_C");
  EXPECT_EQ(after.find("c1"), std::string::npos) << after;
  std::string log = Log();
  EXPECT_NE(log.find("Tabela NOVA_A atualizada com sucesso!"), std::string::npos) << log;
  EXPECT_EQ(log.find("Executando sincronismo da tabela NOVA_C"), std::string::npos) << log;
}

// New tables whose rows a run did not copy are filled by a later run.
class OwedRows : public UpdateRun {
 protected:
  // The tables the local database's record still owes, one a line; empty
  // when the record's table is gone.
  std::string Owed() const {
    platform::db::ConnectionParams params;
    params.database = local_.string();
    params.noDbTriggers = true;
    auto connection = platform::db::Connection::Open(params);
    platform::db::Transaction transaction(connection);
    platform::db::Statement exists(transaction,
                                   "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'DBUPGRADER_PENDENTES'");
    exists.Execute();
    if (!exists.Fetch()) return "";
    platform::db::Statement statement(transaction, "SELECT TABELA FROM DBUPGRADER_PENDENTES ORDER BY ORDEM");
    statement.Execute();
    std::string tables;
    while (statement.Fetch()) tables += statement.GetText(0).value_or("") + "\n";
    return tables;
  }
  // Stopped as a kill would stop it, once the structure script committed and
  // before any row of the new tables.
  void KillAfterTheStructureCommit() {
    struct Killed {};
    onStatus_ = [](const std::string& text) {
      if (text == "Estrutura do banco de dados local sincronizada!") throw Killed{};
    };
    EXPECT_THROW(Run(true), Killed);
    onStatus_ = nullptr;
    fs::remove(bin_ / "dbupgrader.log");
  }
  void ExpectSuccessfulRun() {
    std::string log = Log();
    EXPECT_NE(log.find("#SUCESSO#\n[****Fim da atualização:"), std::string::npos) << log;
    EXPECT_EQ(Atualizar(), "0");
    EXPECT_TRUE(fs::exists(dir_ / "marker"));
  }
  fs::path master_ = dir_ / "dbupdate" / "varejon.gdb";
};

TEST_F(OwedRows, ARerunAfterAFailedRowsStepFillsTheNewTables) {
  Install(std::string(kMasterDdl) + kRefusingNewTablesDdl, kLocalDdl, kClientesIni);
  EXPECT_FALSE(Run(true));
  ExpectFailedRun("#ERRO: Erro ao atualizar a tabela NOVA_B.");
  EXPECT_EQ(Owed(), "NOVA_B\nNOVA_C\n");
  // The update database loses the refusing trigger; the next run drops it
  // from the target too and copies what the first one left.
  ASSERT_EQ(updater::testing::RunIsql(master_, "DROP TRIGGER NOVA_B_BI;\nCOMMIT;\n").exitCode, 0);
  fs::remove(bin_ / "dbupgrader.log");
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  ExpectSuccessfulRun();
  for (const char* table : {"NOVA", "NOVA_A", "NOVA_B", "NOVA_C"})
    EXPECT_EQ(Rows(local_, table), Rows(master_, table)) << table;
  EXPECT_NE(Log().find("ainda sem os registros: NOVA_B, NOVA_C."), std::string::npos) << Log();
  EXPECT_EQ(Owed(), "");
}

TEST_F(OwedRows, AKillAfterTheStructureCommitIsFinishedByTheNextRun) {
  Install(kMasterDdl, kLocalDdl, kClientesIni);
  // Stopped as a kill would stop it: the new table NOVA is created, no row
  // copied yet.
  struct Killed {};
  onStatus_ = [](const std::string& text) {
    if (text == "Estrutura do banco de dados local sincronizada!") throw Killed{};
  };
  EXPECT_THROW(Run(true), Killed);
  EXPECT_EQ(Rows(local_, "NOVA").find("DESCR"), std::string::npos) << Rows(local_, "NOVA");
  EXPECT_EQ(Owed(), "NOVA\n");
  EXPECT_EQ(Atualizar(), "1");

  onStatus_ = nullptr;
  fs::remove(bin_ / "dbupgrader.log");
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  ExpectSuccessfulRun();
  EXPECT_EQ(Rows(local_, "NOVA"), Rows(master_, "NOVA"));
  EXPECT_EQ(Owed(), "");
  // Nothing is owed any more: a third run copies nothing into NOVA.
  fs::remove(bin_ / "dbupgrader.log");
  ASSERT_TRUE(Run(true)) << erro_;
  EXPECT_EQ(Log().find("Comparando a tabela NOVA..."), std::string::npos) << Log();
}

// The record of what is owed goes with the database: to another program
// folder on it, and through a backup and restore.
using OwedRowsTravel = OwedRows;

TEST_F(OwedRowsTravel, AnotherProgramFolderOnTheSameDatabaseFinishesWhatAKilledRunLeft) {
  Install(kMasterDdl, kLocalDdl, kClientesIni);
  KillAfterTheStructureCommit();
  ASSERT_EQ(Owed(), "NOVA\n");

  bin_ = dir_ / "estacao2";
  InstallProgramFolder(kClientesIni);
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  ExpectSuccessfulRun();
  EXPECT_EQ(Rows(local_, "NOVA"), Rows(master_, "NOVA"));
  EXPECT_EQ(Owed(), "");
  EXPECT_EQ(Structure(local_), Structure(master_));
  EXPECT_EQ(updater::testing::StructureStatements(Log()), "") << "the record's table was taken for the shop's";
}

TEST_F(OwedRowsTravel, ABackupAndRestoreKeepsWhatIsOwed) {
  Install(kMasterDdl, kLocalDdl, kClientesIni);
  KillAfterTheStructureCommit();
  ASSERT_EQ(Owed(), "NOVA\n");
  const fs::path copy = dir_ / "varejon.fbk";
  for (const std::string& command : {"gbak -b -user SYSDBA '" + local_.string() + "' '" + copy.string() + "'",
                                     "gbak -rep -user SYSDBA '" + copy.string() + "' '" + local_.string() + "'"})
    ASSERT_EQ(std::system((command + " > '" + (dir_ / "gbak.out").string() + "' 2>&1").c_str()), 0)
        << command << "\n" << ReadFile(dir_ / "gbak.out");
  ASSERT_EQ(Owed(), "NOVA\n");

  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  ExpectSuccessfulRun();
  EXPECT_EQ(Rows(local_, "NOVA"), Rows(master_, "NOVA"));
  EXPECT_EQ(Owed(), "");
}

TEST_F(OwedRowsTravel, TheFileAnEarlierVersionLeftBesideTheProgramIsTakenOnce) {
  // An earlier version created NOVA, recorded it in its file and was killed.
  Install(kMasterDdl, std::string(kLocalDdl) + "CREATE TABLE NOVA (ID INTEGER NOT NULL, DESCR VARCHAR(20));\n",
          kClientesIni);
  platform::db::ConnectionParams params;
  params.database = local_.string();
  params.dialect = 3;  // as the program reads it: a dialect 1 statement spells the time otherwise
  const std::string identity = IdentidadeDoBanco(platform::db::Connection::Open(params));
  std::ofstream(bin_ / "dbupgrader_pendentes.ini") << "[Banco1]\r\nBanco=" << local_.string()
                                                   << "\r\nIdentidade=" << identity << "\r\nTabela1=NOVA\r\n";
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  ExpectSuccessfulRun();
  EXPECT_EQ(Rows(local_, "NOVA"), Rows(master_, "NOVA"));
  EXPECT_FALSE(fs::exists(bin_ / "dbupgrader_pendentes.ini"));
  EXPECT_EQ(Owed(), "");
}

// Identity columns continue after the rows an update copied into their
// tables, whatever wrote the rows, and a run with nothing to copy leaves
// them where they are.
struct IdentityCase {
  const char* name;
  std::string masterDdl;
  std::string localDdl;
  std::string upgraderIni;
  const char* table;  // with columns ID (the identity) and DESCR
  int64_t firstKey;   // of the first row the shop adds after the update
  int64_t rowsPerAttach;  // rows a connect trigger adds on every attach
};

const std::vector<IdentityCase> kIdentityCases = {
    // A new table; the update database's identity is past its highest key
    // (row 3 deleted): the key of a deleted row is not handed out again.
    {"new table",
     "CREATE TABLE ITENS (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, DESCR VARCHAR(20));\nCOMMIT;\n"
     "INSERT INTO ITENS (DESCR) VALUES ('a');\nINSERT INTO ITENS (DESCR) VALUES ('b');\n"
     "INSERT INTO ITENS (DESCR) VALUES ('c');\nDELETE FROM ITENS WHERE ID = 3;\n",
     "", kClientesIni, "ITENS", 4, 0},
    // A reference table both have; the shop's own identity is behind.
    {"configured table",
     "CREATE TABLE PRECOS (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, DESCR VARCHAR(20));\nCOMMIT;\n"
     "INSERT INTO PRECOS (DESCR) VALUES ('a');\nINSERT INTO PRECOS (DESCR) VALUES ('b');\n"
     "INSERT INTO PRECOS (DESCR) VALUES ('c');\nINSERT INTO PRECOS (DESCR) VALUES ('d');\n",
     "CREATE TABLE PRECOS (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, DESCR VARCHAR(20));\nCOMMIT;\n"
     "INSERT INTO PRECOS (DESCR) VALUES ('loja');\n",
     "[VAREJON_TABLES]\r\n1=CLIENTES\r\n2=PRECOS\r\n[CLIENTES]\r\nKEY=ID\r\n[PRECOS]\r\nKEY=ID\r\n", "PRECOS", 5, 0},
    // A reference table whose rows an earlier update copied, its identity
    // left behind them: nothing to copy, the identity still moves.
    {"configured table left behind",
     "CREATE TABLE PRECOS (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, DESCR VARCHAR(20));\nCOMMIT;\n"
     "INSERT INTO PRECOS (DESCR) VALUES ('a');\nINSERT INTO PRECOS (DESCR) VALUES ('b');\n",
     "CREATE TABLE PRECOS (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, DESCR VARCHAR(20));\nCOMMIT;\n"
     "INSERT INTO PRECOS VALUES (1, 'a');\nINSERT INTO PRECOS VALUES (2, 'b');\n",
     "[VAREJON_TABLES]\r\n1=CLIENTES\r\n2=PRECOS\r\n[CLIENTES]\r\nKEY=ID\r\n[PRECOS]\r\nKEY=ID\r\n", "PRECOS", 3, 0},
    // A new table a connect trigger writes, its rows given their keys (the
    // update database's identity never moved): a connection to the shop's
    // database must still be accepted after the update.
    {"table a connect trigger writes",
     "CREATE TABLE ACESSOS (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, DESCR VARCHAR(31));\nCOMMIT;\n"
     "INSERT INTO ACESSOS VALUES (1, 'a');\nINSERT INTO ACESSOS VALUES (2, 'b');\n"
     "INSERT INTO ACESSOS VALUES (3, 'c');\nCOMMIT;\n"
     "SET TERM ^ ;\nCREATE TRIGGER T_ACESSO ACTIVE ON CONNECT POSITION 0 AS BEGIN "
     "INSERT INTO ACESSOS (DESCR) VALUES (CURRENT_USER); END^\nSET TERM ; ^\n",
     "", kClientesIni, "ACESSOS", 5, 1},
};

void PrintTo(const IdentityCase& c, std::ostream* out) { *out << c.name; }

class IdentityColumns : public UpdateRun, public ::testing::WithParamInterface<IdentityCase> {
 protected:
  // Adds a row without a key as the shop's programs attach (the database's
  // triggers run) and returns its key.
  int64_t AddShopRow(const std::string& table) {
    platform::db::ConnectionParams params;
    params.database = local_.string();
    auto connection = platform::db::Connection::Open(params);
    platform::db::Transaction transaction(connection);
    transaction.Execute("INSERT INTO " + table + " (DESCR) VALUES ('loja')");
    platform::db::Statement statement(transaction, "SELECT MAX(ID) FROM " + table);
    statement.Execute();
    statement.Fetch();
    int64_t key = statement.GetInt64(0).value_or(-1);
    transaction.Commit();
    return key;
  }
};

TEST_P(IdentityColumns, ContinueAfterTheCopiedRowsAndASecondRunLeavesThem) {
  const IdentityCase& c = GetParam();
  Install(std::string(kMasterDdl) + c.masterDdl, std::string(kLocalDdl) + c.localDdl, c.upgraderIni);
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  int64_t key = -1;
  ASSERT_NO_THROW(key = AddShopRow(c.table));
  EXPECT_EQ(key, c.firstKey);
  EXPECT_NE(Log().find("Identidade da coluna " + std::string(c.table) + ".ID avançada"), std::string::npos) << Log();

  fs::remove(bin_ / "dbupgrader.log");
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  EXPECT_EQ(Log().find("Identidade da coluna"), std::string::npos) << Log();
  EXPECT_EQ(updater::testing::StructureStatements(Log()), "");
  EXPECT_EQ(AddShopRow(c.table), key + 1 + c.rowsPerAttach);
}

INSTANTIATE_TEST_SUITE_P(Tables, IdentityColumns, ::testing::ValuesIn(kIdentityCases),
                         [](const ::testing::TestParamInfo<IdentityCase>& info) {
                           std::string name;
                           for (const char* at = info.param.name; *at != '\0'; ++at)
                             if (*at != ' ') name += *at;
                           return name;
                         });

// Sources Firebird keeps with their line comments, on the shops' dialect.
using LineComments = UpdateRun;

TEST_F(LineComments, ADomainWhoseDefaultAndCheckBothEndInCommentsAndACommentedIndexComeOverOnce) {
  Install(std::string(kMasterDdl) +
              "CREATE DOMAIN D_QUEM AS VARCHAR(31) DEFAULT USER -- quem rodou\n"
              "  CHECK (VALUE IS NULL OR VALUE <> '') -- nao vazio\n;\n"
              "CREATE TABLE USO (ID INTEGER NOT NULL, QUEM D_QUEM, NOTA VARCHAR(20) DEFAULT 'x' -- nota\n"
              "  , CONSTRAINT PK_USO PRIMARY KEY (ID));\n"
              "CREATE INDEX IX_USO ON USO COMPUTED BY (ID -- chave\n + 1);\n",
          kLocalDdl, kClientesIni);
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  std::string structure = Structure(local_);
  EXPECT_NE(structure.find("DEFAULT USER -- quem rodou"), std::string::npos) << structure;
  EXPECT_NE(structure.find("(VALUE IS NULL OR VALUE <> '') -- nao vazio"), std::string::npos) << structure;
  fs::remove(bin_ / "dbupgrader.log");
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  EXPECT_EQ(updater::testing::StructureStatements(Log()), "") << "the second run still changed the structure";
}

// Descriptions typed over several lines: the executor writes them back
// with CR LF, so both sides must read them that way or every run writes
// the COMMENT ON again. Defaults typed with a line break or a comment right
// after their keyword come over as their values.
TEST_F(LineComments, DescriptionsAndDefaultsOfSeveralLinesComeOverOnceForEveryKindOfObject) {
  Install(std::string(kMasterDdl) +
              "DECLARE EXTERNAL FUNCTION F_ABS DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE "
              "ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf';\n"
              "CREATE DOMAIN D_OBS AS VARCHAR(20) DEFAULT\n'-';\n"
              "CREATE EXCEPTION E_OBS 'falhou';\n"
              "CREATE ROLE R_OBS;\n"
              "CREATE TABLE OBS (ID INTEGER NOT NULL, TEXTO D_OBS, QTD INTEGER DEFAULT/*zero*/0);\n"
              "CREATE INDEX IX_OBS ON OBS (TEXTO);\n"
              "CREATE VIEW V_OBS AS SELECT ID, TEXTO FROM OBS;\n"
              "SET TERM ^ ;\n"
              "CREATE PROCEDURE P_OBS (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = A; SUSPEND; END^\n"
              "CREATE TRIGGER OBS_BI FOR OBS ACTIVE BEFORE INSERT POSITION 0 AS BEGIN END^\n"
              "SET TERM ; ^\n"
              "COMMENT ON EXTERNAL FUNCTION F_ABS IS 'valor\nabsoluto';\n"
              "COMMENT ON DOMAIN D_OBS IS 'texto\nlivre';\n"
              "COMMENT ON EXCEPTION E_OBS IS 'quando\nfalha';\n"
              "COMMENT ON ROLE R_OBS IS 'papel\nde leitura';\n"
              "COMMENT ON SEQUENCE GEN_NOVA_0 IS 'chave\nda nova';\n"
              "COMMENT ON TABLE OBS IS 'observacoes\r\ndo cliente\nem duas linhas';\n"
              "COMMENT ON COLUMN OBS.TEXTO IS 'o texto\nda nota';\n"
              "COMMENT ON INDEX IX_OBS IS 'busca\npor texto';\n"
              "COMMENT ON VIEW V_OBS IS 'vista\ndas notas';\n"
              "COMMENT ON COLUMN V_OBS.TEXTO IS 'coluna\nda vista';\n"
              "COMMENT ON PROCEDURE P_OBS IS 'devolve\no valor';\n"
              "COMMENT ON PARAMETER P_OBS.A IS 'entrada\nnumerica';\n"
              "COMMENT ON TRIGGER OBS_BI IS 'antes\nde incluir';\n",
          kLocalDdl, kClientesIni);
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  const std::string structure = Structure(local_);
  EXPECT_TRUE(std::regex_search(structure, std::regex("CREATE DOMAIN D_OBS AS VARCHAR\\(20\\)\\s+DEFAULT '-';")))
      << structure;
  EXPECT_NE(structure.find("QTD INTEGER DEFAULT 0"), std::string::npos) << structure;
  fs::remove(bin_ / "dbupgrader.log");
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  EXPECT_EQ(updater::testing::StructureStatements(Log()), "") << "the second run still changed the structure";
}

// Indices, keys and exceptions read from both databases: an index made
// again keeps the master's inactive state and description, a message typed
// with a line break matches once written, a key keeps the index named
// behind it; the second run writes nothing.
TEST_F(UpdateRun, IndicesKeysAndExceptionsComeOverOnce) {
  Install(std::string(kMasterDdl) +
              "CREATE TABLE IDX (A INTEGER NOT NULL, B INTEGER NOT NULL,\n"
              "  CONSTRAINT PK_IDX PRIMARY KEY (A) USING DESC INDEX IX_PK_IDX, CONSTRAINT UQ_IDX UNIQUE (B));\n"
              "CREATE INDEX IX_IDX ON IDX (B, A);\nALTER INDEX IX_IDX INACTIVE;\n"
              "COMMENT ON INDEX IX_IDX IS 'mantida';\n"
              "CREATE EXCEPTION E_LINHAS 'linha um\nlinha dois';\n",
          std::string(kLocalDdl) +
              "CREATE TABLE IDX (A INTEGER NOT NULL, B INTEGER NOT NULL);\n"
              "CREATE INDEX IX_IDX ON IDX (A, B);\nCOMMENT ON INDEX IX_IDX IS 'mantida';\n"
              "CREATE EXCEPTION E_LINHAS 'linha um';\nINSERT INTO IDX VALUES (1, 2);\n",
          kClientesIni);
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  // The script writes a line break as CR LF, as it does in descriptions.
  EXPECT_EQ(std::regex_replace(Structure(local_), std::regex("\r\n"), "\n"),
            Structure(dir_ / "dbupdate" / "varejon.gdb"));
  auto index = updater::testing::RunIsql(
      local_, "SET LIST ON;\nSELECT RDB$INDEX_INACTIVE INACTIVE, RDB$DESCRIPTION DESCRIPTION FROM RDB$INDICES "
              "WHERE RDB$INDEX_NAME = 'IX_IDX';\nSELECT RDB$INDEX_TYPE KEY_INDEX FROM RDB$INDICES "
              "WHERE RDB$INDEX_NAME = 'IX_PK_IDX';\n");
  EXPECT_TRUE(std::regex_search(index.output, std::regex("INACTIVE +1\\b"))) << index.output;
  EXPECT_NE(index.output.find("mantida"), std::string::npos) << index.output;
  EXPECT_TRUE(std::regex_search(index.output, std::regex("KEY_INDEX +1\\b"))) << index.output;
  auto rows = updater::testing::RunIsql(local_, "SET LIST ON;\nSELECT A * 10 + B KEPT FROM IDX;\n");
  EXPECT_TRUE(std::regex_search(rows.output, std::regex("KEPT +12\\b"))) << rows.output;
  fs::remove(bin_ / "dbupgrader.log");
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  EXPECT_EQ(updater::testing::StructureStatements(Log()), "") << "the second run still changed the structure";
}

// A view or procedure whose plan names the index of a key: a new key stands
// before the view, a changed one goes once the view is dropped and the
// procedure emptied, and both come back.
TEST_F(UpdateRun, AViewWhosePlanNamesTheIndexOfAKeyComesOverWithTheKey) {
  const std::string views =
      "CREATE VIEW V_KP_B AS SELECT A FROM KP WHERE B > 0 PLAN (KP INDEX (IX_UQ_KP));\n"
      "CREATE VIEW V_KP_A AS SELECT B FROM KP WHERE A > 0 PLAN (KP INDEX (PK_KP));\n"
      "SET TERM ^ ;\nCREATE PROCEDURE P_KP RETURNS (N INTEGER) AS BEGIN\n"
      "  FOR SELECT A FROM KP WHERE B > 0 PLAN (KP INDEX (IX_UQ_KP)) INTO :N DO SUSPEND; END^\nSET TERM ; ^\n";
  Install(std::string(kMasterDdl) +
              "CREATE TABLE KP (A INTEGER NOT NULL, B INTEGER, C INTEGER, CONSTRAINT PK_KP PRIMARY KEY (A),\n"
              "  CONSTRAINT UQ_KP UNIQUE (B, C) USING INDEX IX_UQ_KP);\n"
              "CREATE TABLE KN (A INTEGER NOT NULL, B INTEGER, CONSTRAINT UQ_KN UNIQUE (B) USING INDEX IX_UQ_KN);\n" +
              views + "CREATE VIEW V_KN AS SELECT A FROM KN WHERE B > 0 PLAN (KN INDEX (IX_UQ_KN));\n",
          std::string(kLocalDdl) +
              "CREATE TABLE KP (A INTEGER NOT NULL, B INTEGER, C INTEGER, CONSTRAINT PK_KP PRIMARY KEY (A),\n"
              "  CONSTRAINT UQ_KP UNIQUE (B) USING INDEX IX_UQ_KP);\n" +
              views + "INSERT INTO KP VALUES (1, 2, 3);\n",
          kClientesIni);
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  // A view made again comes later in the listing: the same lines, in another order.
  auto lines = [](const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(std::regex_replace(text, std::regex("\r\n"), "\n"));
    for (std::string line; std::getline(in, line);) all.push_back(line);
    std::sort(all.begin(), all.end());
    return all;
  };
  EXPECT_EQ(lines(Structure(local_)), lines(Structure(dir_ / "dbupdate" / "varejon.gdb")));
  auto rows = updater::testing::RunIsql(local_, "SET LIST ON;\nSELECT A * 100 + B * 10 + C KEPT FROM KP;\n");
  EXPECT_TRUE(std::regex_search(rows.output, std::regex("KEPT +123\\b"))) << rows.output;
  fs::remove(bin_ / "dbupgrader.log");
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  EXPECT_EQ(updater::testing::StructureStatements(Log()), "") << "the second run still changed the structure";
}

TEST_F(UpdateRun, AStructureChangeThatCannotApplyWritesTheScript) {
  // The target holds a view where the master has the new table NOVA.
  Install(kMasterDdl, std::string(kLocalDdl) + "CREATE VIEW NOVA (ID) AS SELECT ID FROM CLIENTES;\n", kClientesIni);
  EXPECT_FALSE(Run());
  ExpectFailedRun("#ERRO: Erro ao executar a sincronização de estrutura do banco de dados:1");
  EXPECT_NE(ReadFile(bin_ / "Script_Struct.SQL").find("CREATE TABLE NOVA"), std::string::npos);
}

TEST_F(UpdateRun, AMissingDatabaseFailsTheBackupAndNothingElseHappens) {
  Install(kMasterDdl, kLocalDdl, kClientesIni);
  fs::remove(local_);
  EXPECT_FALSE(Run());
  ExpectFailedRun("#ERRO: Não foi possível fazer a cópia de segurança antes da atualização.");
  EXPECT_EQ(Log().find("Inicializando as conexões"), std::string::npos);
}

// The backup copy is taken with the database in backup mode, which not
// every user may begin: then the run changes nothing and says why.
using BackupRefused = UpdateRun;

TEST_F(BackupRefused, AUserWhoMayNotBeginBackupModeChangesNothingAndSaysWhy) {
  Install(kMasterDdl, kLocalDdl, kClientesIni);
  // Neither SYSDBA nor the owner, no RDB$ADMIN role nor ALTER DATABASE.
  platform::IniFile ini = platform::IniFile::Load(bin_ / "varejon.ini");
  ini.WriteString("DBConfig", "User_Name", "OPERADOR");
  ini.Save(bin_ / "varejon.ini");
  const std::string structure = Structure(local_);
  const std::string rows = Rows(local_, "CLIENTES");
  {
    // Another program of the shop works on the database meanwhile.
    platform::db::testing::IsqlSession other(local_, platform::db::testing::IsqlSession::Engine::kSameAsThisProcess);
    ASSERT_TRUE(other.Open()) << other.Output();
    EXPECT_FALSE(Run());
  }
  ExpectFailedRun("#ERRO: Não foi possível fazer a cópia de segurança antes da atualização.");
  const std::string reason = "O usuário OPERADOR não pode pôr o banco de dados " + local_.string() +
                             " em modo de cópia (ALTER DATABASE BEGIN BACKUP): só o SYSDBA, o dono do banco de dados, "
                             "um usuário com o papel RDB$ADMIN ou com a permissão ALTER DATABASE pode.";
  std::string log = Log();
  EXPECT_NE(log.find(reason), std::string::npos) << log;
  // The window: its status line, and the box (logged when none can be shown).
  EXPECT_TRUE(
      std::any_of(shown_.begin(), shown_.end(), [&](const std::string& line) { return line.starts_with(reason); }));
  EXPECT_NE(log.find("\r\r" + reason), std::string::npos) << log;
  EXPECT_EQ(log.find("Inicializando as conexões"), std::string::npos) << log;
  EXPECT_EQ(Structure(local_), structure);
  EXPECT_EQ(Rows(local_, "CLIENTES"), rows);
  EXPECT_TRUE(!fs::exists(dir_ / "dados" / "backup") || fs::is_empty(dir_ / "dados" / "backup"));
  platform::db::ConnectionParams params;
  params.database = local_.string();
  EXPECT_FALSE(platform::db::InBackupMode(platform::db::Connection::Open(params)));
}

// A connection log kept by a connect trigger, in a reference table the
// update copies: every attach that runs the trigger adds a row.
const char* kConnectLogDdl =
    "CREATE TABLE CONEXOES (ID INTEGER NOT NULL PRIMARY KEY, QUEM VARCHAR(31));\n"
    "CREATE GENERATOR G_CONEXAO;\n"
    "SET TERM ^ ;\nCREATE TRIGGER T_CONECTA ACTIVE ON CONNECT POSITION 0 AS BEGIN "
    "INSERT INTO CONEXOES VALUES (GEN_ID(G_CONEXAO, 1), CURRENT_USER); END^\nSET TERM ; ^\n"
    "GRANT ALL ON CONEXOES TO PUBLIC;\nGRANT USAGE ON GENERATOR G_CONEXAO TO PUBLIC;\n";
const char* kConnectLogIni = "[VAREJON_TABLES]\r\n1=CLIENTES\r\n2=CONEXOES\r\n[CLIENTES]\r\nKEY=ID\r\n[CONEXOES]\r\nKEY=ID\r\n";

// The rows of CONEXOES, read without running the trigger that writes them.
std::string ConnectLog(const fs::path& database) {
  platform::db::ConnectionParams params;
  params.database = database.string();
  params.noDbTriggers = true;
  auto connection = platform::db::Connection::Open(params);
  platform::db::Transaction transaction(connection);
  platform::db::Statement statement(transaction, "SELECT ID, QUEM FROM CONEXOES ORDER BY ID");
  statement.Execute();
  std::string rows;
  while (statement.Fetch())
    rows += std::to_string(statement.GetInt(0).value_or(-1)) + ":" + statement.GetText(1).value_or("") + "\n";
  return rows;
}

// The update's own attaches leave the databases' triggers out.
using DatabaseTriggers = UpdateRun;

TEST_F(DatabaseTriggers, TheDatabasesConnectTriggersNeverRunOnTheUpdatesConnections) {
  Install(std::string(kMasterDdl) + kConnectLogDdl + "INSERT INTO CONEXOES VALUES (1, 'REF1');\n" +
              "INSERT INTO CONEXOES VALUES (2, 'REF2');\nSET GENERATOR G_CONEXAO TO 100;\n",
          std::string(kLocalDdl) + kConnectLogDdl, kConnectLogIni);
  fs::path master = dir_ / "dbupdate" / "varejon.gdb";
  const std::string reference = "1:REF1\n2:REF2\n";
  ASSERT_EQ(ConnectLog(master), reference);
  ASSERT_EQ(ConnectLog(local_), "");
  ASSERT_TRUE(Run(true)) << erro_ << "\n" << Log();
  // Neither database logged a connection of the update: the target holds
  // exactly the master's rows and the master is as it was.
  EXPECT_EQ(ConnectLog(local_), reference);
  EXPECT_EQ(ConnectLog(master), reference);
  EXPECT_EQ(Generator(master, "G_CONEXAO"), 100);
  EXPECT_EQ(Generator(local_, "G_CONEXAO"), 0);
  // The backup copy was verified without its trigger too.
  fs::path backup = fs::directory_iterator(dir_ / "dados" / "backup")->path();
  EXPECT_EQ(ConnectLog(backup), "");
  EXPECT_EQ(Log().find("gatilhos de conexão"), std::string::npos) << Log();
}

TEST_F(DatabaseTriggers, AUserTheEngineRefusesConnectsWithTheTriggersAndSaysSo) {
  // Granted ALTER DATABASE, which the backup copy needs, yet neither SYSDBA
  // nor the owner (the databases were made by SYSDBA).
  Install(std::string(kMasterDdl) + kConnectLogDdl,
          std::string(kLocalDdl) + kConnectLogDdl + "GRANT ALTER DATABASE TO USER OPERADOR;\n", kConnectLogIni);
  platform::IniFile ini = platform::IniFile::Load(bin_ / "varejon.ini");
  ini.WriteString("DBConfig", "User_Name", "OPERADOR");
  ini.Save(bin_ / "varejon.ini");
  Run(true);
  std::string log = Log();
  for (const fs::path& database : {dir_ / "dbupdate" / "varejon.gdb", local_})
    EXPECT_NE(log.find("Aviso: o usuário OPERADOR não é o SYSDBA nem o dono do banco de dados " + database.string() +
                       ": os gatilhos de conexão do próprio banco de dados serão executados."),
              std::string::npos)
        << log;
  EXPECT_NE(log.find("Conexão com banco de dados Local conectado com sucesso!"), std::string::npos) << log;
  EXPECT_NE(ConnectLog(local_).find(":OPERADOR"), std::string::npos);
}

#ifdef DBUPGRADER_EXE
// The real program on one user's installation (the embedded road): bin/,
// the update database and the shop's database all that user's. Root is sent
// to that user before anything is read or written; the user updates, writing
// only beside the programs (the run-time folder of the program folder's owner).
class ProgramOfOneUser : public ::testing::Test {
 protected:
  static constexpr uid_t kDono = platform::testing::kUsuarioA;

  void SetUp() override {
    if (!platform::testing::PodeTrocarDeUsuario()) GTEST_SKIP() << "running as other OS users needs root";
    fs::permissions(dir_.Path(), fs::perms(0755));
    for (const fs::path& folder : {bin_, dir_ / "dbupdate", dados_, trocas_, temp_}) fs::create_directories(folder);
    const platform::ProgramResult root = platform::RunProgram(
        {"bash", platform::testing::SourceDir() + "/platform/db/firebird/criar_raiz.sh", (bin_ / "firebird").string()});
    ASSERT_EQ(root.exitCode, 0) << root.output;
    updater::testing::CreateDatabaseWithIsql(master_, 1, kMasterDdl);
    updater::testing::CreateDatabaseWithIsql(local_, 1, kLocalDdl);
    fs::copy_file(DBUPGRADER_EXE, bin_ / "dbupgrader");
    std::ofstream(bin_ / "dbupgrader.ini") << kClientesIni;
    std::ofstream(bin_ / "frontdesk") << "#!/bin/sh\ntouch '" << trocas_.string() << "/frontdesk-'$(id -u)\n";
    std::ofstream(bin_ / "varejon.ini", std::ios::trunc)
        << "[DBConfig]\r\nDataBase=" << local_.string() << "\r\nUser_Name=SYSDBA\r\nAtualizar=1\r\n";
    // Everything the user's own, as `runuser -u USER -- cmake --install` and
    // nova-loja.sh make it.
    const platform::ProgramResult chown = platform::RunProgram(
        {"chown", "-R", std::to_string(kDono) + ":" + std::to_string(kDono), bin_.string(),
         (dir_ / "dbupdate").string(), dados_.string()});
    ASSERT_EQ(chown.exitCode, 0) << chown.output;
    ::chmod((bin_ / "frontdesk").c_str(), 0755);
    ::chmod(dados_.c_str(), 0700);
    ::chmod(local_.c_str(), 0600);
    ::chmod(trocas_.c_str(), 01777);
    ::chmod(temp_.c_str(), 01777);
  }

  // Runs bin/dbupgrader as `user` (root: 0) from its folder; its exit code,
  // 128 + the signal that ended it.
  int RunAs(uid_t user) {
    const fs::path home = dir_ / ("home-" + std::to_string(user));
    fs::create_directories(home);
    if (::chown(home.c_str(), user, user) != 0) return -1;
    output_ = trocas_ / ("saida-" + std::to_string(user) + "-" + std::to_string(++runs_) + ".txt");
    const auto run = [&]() -> int {
      const int fd = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0 || ::chdir(bin_.c_str()) != 0) return 126;
      for (const std::string& variable : {"HOME=" + home.string(), "TMPDIR=" + temp_.string()})
        ::putenv(::strdup(variable.c_str()));
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      ::unsetenv("XDG_RUNTIME_DIR");
      ::execl((bin_ / "dbupgrader").c_str(), "dbupgrader", static_cast<char*>(nullptr));
      return 127;
    };
    if (user == 0) {
      const pid_t pid = ::fork();
      if (pid == 0) ::_exit(run());
      return platform::testing::AguardarFilho(pid);
    }
    return platform::testing::ComoUsuario(user, static_cast<gid_t>(user), run);
  }

  std::string LastRun() const {
    const std::string log = ReadFile(bin_ / "dbupgrader.log");
    const size_t from = log.rfind("[****Inicio da atualização:");
    return from == std::string::npos ? "(no run in the log)\n" + log : log.substr(from);
  }

  // Every entry of the installation and the database folder with its owner,
  // mode, size and time of change.
  std::string Tree() const {
    std::vector<std::string> entries;
    for (const fs::path& folder : {bin_, dados_, dir_ / "dbupdate"}) {
      for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        entries.push_back(entry.path().string() + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) +
                          " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                          std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec));
      }
    }
    std::sort(entries.begin(), entries.end());
    std::string text;
    for (const auto& line : entries) text += line + "\n";
    return text;
  }

  bool HostStartedBy(uid_t user) const {
    const fs::path marker = trocas_ / ("frontdesk-" + std::to_string(user));
    for (int attempt = 0; attempt < 1200 && !fs::exists(marker); ++attempt) ::usleep(100 * 1000);
    return fs::exists(marker);
  }

  platform::testing::TempDir dir_{"dbupgrader-um-usuario"};
  fs::path bin_ = dir_ / "bin";
  fs::path dados_ = dir_ / "dados";
  fs::path trocas_ = dir_ / "trocas";
  fs::path temp_ = dir_ / "temporaria";
  fs::path master_ = dir_ / "dbupdate" / "varejon.gdb";
  fs::path local_ = dados_ / "varejon.gdb";
  fs::path output_;
  int runs_ = 0;
};

TEST_F(ProgramOfOneUser, RootIsSentToTheOwnerAndTheOwnerUpdatesWritingOnlyItsOwnFiles) {
  const std::string antes = Tree();
  EXPECT_EQ(RunAs(0), 1) << ReadFile(output_);
  EXPECT_NE(ReadFile(output_).find("dbupgrader: não roda como root nesta instalação: a pasta dos programas \"" +
                                   bin_.string() + "\" pertence ao usuário " + std::to_string(kDono)),
            std::string::npos)
      << ReadFile(output_);
  EXPECT_EQ(Tree(), antes) << "root's refused run changed the installation";
  EXPECT_FALSE(fs::exists(trocas_ / "frontdesk-0"));

  ASSERT_EQ(RunAs(kDono), 0) << LastRun() << ReadFile(output_);
  EXPECT_NE(LastRun().find("#SUCESSO#\n[****Fim da atualização:"), std::string::npos) << LastRun();
  EXPECT_TRUE(HostStartedBy(kDono));
  const platform::IniFile ini = platform::IniFile::Load(bin_ / "varejon.ini");
  EXPECT_EQ(ini.ReadString("DBConfig", "Atualizar"), "0");
  // Its backup: its own folder and a copy only it reads.
  for (const auto& entry : fs::recursive_directory_iterator(dir_.Path())) {
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    if (entry.path().parent_path() == dados_ / "backup") {
      EXPECT_EQ(st.st_uid, kDono) << entry.path();
      EXPECT_EQ(st.st_mode & 077, 0u) << entry.path();
    }
    if (entry.path().string().starts_with(trocas_.string())) continue;
    EXPECT_TRUE(st.st_uid == kDono || st.st_uid == 0) << entry.path();
  }
  struct stat pasta {};
  ASSERT_EQ(::stat((dados_ / "backup").c_str(), &pasta), 0);
  EXPECT_EQ(pasta.st_mode & 07777, 0700u);
}

TEST_F(UpdateRun, TheProgramRunsOffscreenAndEndsByItself) {
  Install(kMasterDdl, kLocalDdl, "[VAREJON_TABLES]\r\n1=X;DROP\r\n");
  fs::copy_file(DBUPGRADER_EXE, bin_ / "dbupgrader");
  fs::permissions(bin_ / "dbupgrader", fs::perms::owner_all);
  std::string command = "cd '" + bin_.string() + "' && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 timeout 120 ./dbupgrader";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);  // ended by itself (not the time-out's 124), failed
  ExpectFailedRun("#ERRO:");
  EXPECT_TRUE(Log().starts_with("[****Inicio da atualização:"));
  EXPECT_NE(Log().find("[****Fim da atualização:"), std::string::npos);
}

// A run killed outright (SIGKILL) leaves its work folder, with a whole copy of
// the update database, in the temporary folder. The next run removes such
// folders of this user whose process is gone, and leaves a running process's
// folder and anything that is not such a folder alone. Before, they stayed
// for ever, one copy of the update database per killed run.
using AbandonedWorkFolders = UpdateRun;
TEST_F(AbandonedWorkFolders, TheNextRunRemovesTheFoldersOfKilledRunsOnly) {
  Install(kMasterDdl, kLocalDdl, kClientesIni);
  fs::copy_file(DBUPGRADER_EXE, bin_ / "dbupgrader");
  fs::permissions(bin_ / "dbupgrader", fs::perms::owner_all);
  const fs::path temp = dir_ / "tmp";
  fs::create_directories(temp);
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const fs::path killed = temp / ("varejon-" + std::to_string(gone) + "-Ab12Cd");
  fs::create_directories(killed / "atualizador_Xy34Zw");
  std::ofstream(killed / "atualizador_Xy34Zw" / "varejon.gdb") << "copy of the update database";
  const fs::path running = temp / ("varejon-" + std::to_string(getpid()) + "-Ef56Gh");
  const fs::path notOurs = temp / ("varejon-" + std::to_string(gone) + "-notes");
  for (const fs::path& kept : {running, notOurs}) fs::create_directories(kept);
  const fs::path file = temp / ("varejon-" + std::to_string(gone) + "-Ij78Kl");
  std::ofstream(file) << "a file";

  std::string command = "cd '" + bin_.string() + "' && TMPDIR='" + temp.string() +
                        "' QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 timeout 300 ./dbupgrader >/dev/null 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << Log();
  EXPECT_FALSE(fs::exists(killed)) << "the killed run's folder stays";
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(notOurs));
  EXPECT_TRUE(fs::exists(file));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(temp)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left.size(), 3u) << "the run's own folder is removed as it ends";
}

// One user: every start of dbupgrader backs the whole database up beside it.
// After a backup the run keeps the newest 7 of the folder, newest by the stamp
// in the name (the file times say the opposite here), and touches no other
// file. Before, nothing removed any and the disk filled up.
using BackupsKept = UpdateRun;
TEST_F(BackupsKept, ARunKeepsTheNewestSevenBackupsByTheirNames) {
  Install(kMasterDdl, kLocalDdl, kClientesIni);
  fs::copy_file(DBUPGRADER_EXE, bin_ / "dbupgrader");
  fs::permissions(bin_ / "dbupgrader", fs::perms::owner_all);
  const fs::path backups = local_.parent_path() / "backup";
  fs::create_directories(backups);
  fs::permissions(backups, fs::perms::owner_all, fs::perm_options::replace);
  const std::vector<std::string> old = {"varejon_20250101080000.gdb",   "varejon_20250102080000.gdb",
                                        "varejon_20250103080000.gdb",   "varejon_20250103080000_2.gdb",
                                        "varejon_20250104080000.gdb",   "varejon_20250105080000.gdb",
                                        "varejon_20250106080000.gdb",   "varejon_20250107080000.gdb"};
  const auto now = fs::file_time_type::clock::now();
  for (size_t i = 0; i < old.size(); ++i) {
    std::ofstream(backups / old[i]) << "an old copy";
    fs::last_write_time(backups / old[i], now - std::chrono::hours(static_cast<int>(i)));
  }
  const std::vector<std::string> others = {"notas.txt", "incompleta_varejon_20240101080000.gdb",
                                           "varejon_2024.gdb"};
  for (const auto& name : others) std::ofstream(backups / name) << "not a backup";

  std::string command = "cd '" + bin_.string() +
                        "' && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 timeout 300 ./dbupgrader >/dev/null 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << Log();
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(backups)) left.insert(entry.path().filename().string());
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(left.count(old[i]), 0u) << old[i];
  for (size_t i = 2; i < old.size(); ++i) EXPECT_EQ(left.count(old[i]), 1u) << old[i];
  for (const auto& name : others) EXPECT_EQ(left.count(name), 1u) << name;
  EXPECT_EQ(left.size(), 6 + 1 + others.size()) << "six old copies, this run's and the other files";
}
#endif

// A `host` key in varejon.ini (which the shop's programs never read) beside a
// database of this machine: the update still changes the database it backed
// up, the one the shop uses, from its own copy of the update database.
TEST_F(UpdateRun, AHostKeyLeavesTheUpdateOnTheShopsDatabase) {
  Install(kMasterDdl, kLocalDdl, kClientesIni);
  platform::IniFile ini = platform::IniFile::Load(bin_ / "varejon.ini");
  ini.WriteString("DBConfig", "host", "localhost");
  ini.Save(bin_ / "varejon.ini");
  ASSERT_TRUE(Run()) << erro_ << "\n" << Log();
  EXPECT_EQ(Structure(local_), Structure(dir_ / "dbupdate" / "varejon.gdb"));
  EXPECT_EQ(Generator(local_, "GEN_NOVA_0"), 2147483655);
}

}  // namespace
}  // namespace updater::app
