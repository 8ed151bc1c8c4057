// bench_dbupgrade --programa [PROGRAM]: the program itself over a whole
// schema (see bench_dbupgrade_program.cpp); PROGRAM, another build of
// dbupgrader to compare with, instead of the one built with the bench.
// bench_dbupgrade [ROWS [SCALE]]: dbupgrader on embedded databases. First
// the structure: two generated dialect-1 databases of 800 / SCALE tables,
// 10 % of the master's changed, extracted, compared and the script run.
// Then the row merge.
// A reference table of ROWS rows (50,000 by default) in the update database
// is loaded into an empty table of the local database (compare, then run
// the statements), then 1 % of the master's rows change and the table is
// synchronised again. Prints seconds and statements per second of each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "updater/comparer/connection_ibx.h"
#include "updater/engine/sql_exec.h"
#include "updater/engine/table_data_comparer.h"
#include "updater/testing/isql_runner.h"

namespace bench {
void RunStructureBench(int scale, const std::filesystem::path& folder);
int RunProgramBench(const std::filesystem::path& folder, const std::filesystem::path& program);
}

namespace {

namespace fs = std::filesystem;
using namespace updater::comparer;
using updater::engine::TIBSQLExec;
using updater::engine::TTableDataComparer;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

const char* kTable =
    "CREATE TABLE PRODUTOS (ID INTEGER NOT NULL, EMPR INTEGER NOT NULL, NOME VARCHAR(60), PRECO DOUBLE PRECISION,"
    " CUSTO NUMERIC(15,2), ALTERADO DATE, ATIVO SMALLINT, PRIMARY KEY (ID, EMPR));";

void Fill(const fs::path& database, int rows) {
  platform::db::ConnectionParams params;
  params.database = database.string();
  auto connection = platform::db::Connection::Open(params);
  platform::db::Transaction transaction(connection);
  platform::db::Statement insert(transaction,
                                 "INSERT INTO PRODUTOS VALUES (:ID, 1, :NOME, :PRECO, :CUSTO, 'NOW', 1)");
  for (int i = 1; i <= rows; ++i) {
    insert.Set("ID", i);
    insert.Set("NOME", "Produto d'exemplo " + std::to_string(i));
    insert.Set("PRECO", i * 1.1 + 0.01);
    insert.Set("CUSTO", platform::db::Decimal(i * 73 % 100000, 2));
    insert.Execute();
  }
  transaction.Commit();
}

void ChangeOnePercent(const fs::path& database) {
  auto result = updater::testing::RunIsql(database, "UPDATE PRODUTOS SET PRECO = PRECO + 1 WHERE MOD(ID, 100) = 0;\nCOMMIT;\n");
  if (result.exitCode != 0) std::fprintf(stderr, "%s\n", result.output.c_str());
}

struct Pass {
  double compare = 0;
  double execute = 0;
  int statements = 0;
};

Pass Synchronise(TTableDataComparer& comparer, TIBSQLExec& exec) {
  Pass pass;
  auto start = Clock::now();
  comparer.Compare();
  pass.compare = Seconds(start);
  pass.statements = comparer.Inserted() + comparer.Updated() + comparer.Deleted();
  start = Clock::now();
  if (!exec.Execute()) std::fprintf(stderr, "execution failed\n");
  pass.execute = Seconds(start);
  return pass;
}

void Print(const char* what, const Pass& pass) {
  double total = pass.compare + pass.execute;
  std::printf("%-28s statements %7d  compare %7.2f s  execute %7.2f s  total %7.2f s  %9.0f statements/s\n", what,
              pass.statements, pass.compare, pass.execute, total, total > 0 ? pass.statements / total : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--programa") {
    fs::path dir = fs::temp_directory_path() / ("bench_dbupgrade_programa_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int code = bench::RunProgramBench(dir, argc > 2 ? fs::path(argv[2]) : fs::path());
    std::error_code ec;
    fs::remove_all(dir, ec);
    return code;
  }
  int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
  int scale = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  fs::path dir = fs::temp_directory_path() / ("bench_dbupgrade_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  bench::RunStructureBench(scale, dir);
  updater::testing::CreateDatabaseWithIsql(dir / "master.fdb", 1, kTable);
  updater::testing::CreateDatabaseWithIsql(dir / "target.fdb", 1, kTable);
  Fill(dir / "master.fdb", rows);

  TDBCConnectionRegistry registry;
  RegisterConnectionIBX(registry);
  TDBCConnection master(registry, "DDBMaster");
  TDBCConnection target(registry, "DDBLocal");
  for (auto* c : {&master, &target}) {
    c->SetDatabaseType(dbInterBase);
    c->SetConnectionType(cnIBX);
    c->IBServerOptions().SetSQLDialect(1);
    c->IBServerOptions().SetDBCharSet("NONE");
    c->ConnectionOptions.UserName = "SYSDBA";
  }
  master.ConnectionOptions.DatabaseName = (dir / "master.fdb").string();
  target.ConnectionOptions.DatabaseName = (dir / "target.fdb").string();
  TIBSQLExec exec("LocalExec");
  exec.SetDBCConnection(&target);
  exec.BreakOnError = true;
  exec.OnErrorMessage = [](const void*, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
  TTableDataComparer comparer("CompararTable");
  comparer.SetDBCConnectionMaster(&master);
  comparer.SetDBCConnectionTarget(&target);
  comparer.SetSQLExec(&exec);
  comparer.SetScriptFileName((dir / "result.sql").string());
  comparer.TrimCharFields = true;
  comparer.AllowedOperations = {true, true, false};
  comparer.CustomKeyFields = {"ID", "EMPR"};
  comparer.SetTableNameMaster("PRODUTOS");
  comparer.SetTableNameTarget("PRODUTOS");
  comparer.OnErrorMessage = [](const void*, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };

  std::printf("bench_dbupgrade: %d rows\n", rows);
  Print("first load", Synchronise(comparer, exec));
  ChangeOnePercent(dir / "master.fdb");
  Print("resync, 1 % changed", Synchronise(comparer, exec));
  Pass rerun = Synchronise(comparer, exec);
  Print("rerun, nothing changed", rerun);
  // A rerun that still finds changes names the first statements.
  for (int i = 0, shown = 0; rerun.statements > 0 && i < exec.GetStatementCount() && shown < 3; ++i) {
    if (exec.GetStatement(i)->StatType != stUpdate && exec.GetStatement(i)->StatType != stInsert) continue;
    std::printf("  still different: %s\n", exec.GetStatement(i)->Text().c_str());
    ++shown;
  }
  comparer.SetSQLExec(nullptr);
  exec.SetDBCConnection(nullptr);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
