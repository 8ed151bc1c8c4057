// bench_dbupgrade --programa: the dbupgrader program itself, in its install
// layout, over an update database of 800 tables, 300 procedures and 200
// triggers (with views, indices and foreign keys) and a shop database of the
// same schema aged: a tenth of its tables lack a column the master has and
// keep one it dropped, a tenth of the procedures and triggers have older
// bodies. One update, then a second run that finds nothing to do. Each run
// is the whole of it (backup, both extractions, compare, script, generators
// and the check after the run). Then the same update database, holding a few
// reference rows in every table, brought into an empty shop database: every
// table is new, so its rows are copied too. Prints the wall time, the CPU
// time of the program (it works on one core) and the outcome line of each run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>

#include "bench/dialect1_db_script.h"
#include "updater/testing/isql_runner.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

[[maybe_unused]] std::string Outcome(const fs::path& log) {
  std::ifstream in(log);
  std::string line;
  std::string outcome = "(no outcome)";
  while (std::getline(in, line))
    if (line.starts_with("#SUCESSO#") || line.starts_with("#ERRO:")) outcome = line;
  return outcome;
}

struct Timing {
  double wall = 0;
  double cpu = 0;
};

[[maybe_unused]] double ChildrenCpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

[[maybe_unused]] Timing RunOnce(const fs::path& bin) {
  fs::remove(bin / "dbupgrader.log");
  std::string command = "cd '" + bin.string() + "' && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 " +
                        "./dbupgrader >/dev/null 2>&1";
  const double cpuBefore = ChildrenCpu();
  auto start = std::chrono::steady_clock::now();
  int status = std::system(command.c_str());
  Timing t;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.cpu = ChildrenCpu() - cpuBefore;
  if (status != 0) std::fprintf(stderr, "dbupgrader ended with status %d\n", status);
  return t;
}

// A tenth of the tables, procedures and triggers as an older version had them.
[[maybe_unused]] std::string AgedChanges(const Dialect1DbSize& size) {
  std::string s;
  for (int i = 0; i < size.tables; i += 10) s += "ALTER TABLE TB" + std::to_string(i) + " DROP CITY;\n";
  s += "SET TERM ^ ;\n";
  for (int i = 0; i < size.procedures; i += 10)
    s += "ALTER PROCEDURE SP_" + std::to_string(i) +
         " (AID INTEGER, AQTY NUMERIC(15,3)) RETURNS (ONAME VARCHAR(60), OTOTAL NUMERIC(15,2)) AS\n"
         "BEGIN\n  ONAME = 'velho';\n  OTOTAL = :AQTY;\n  SUSPEND;\nEND^\n";
  for (int i = 0; i < size.triggers; i += 10)
    s += "ALTER TRIGGER TG_" + std::to_string(i) + " AS\nBEGIN\n  NEW.NAME = UPPER(NEW.NAME);\nEND^\n";
  s += "SET TERM ; ^\n";
  return s;
}

// A few rows in every table of the update database (the new tables' rows).
[[maybe_unused]] std::string ReferenceRows(const Dialect1DbSize& size, int rowsPerTable) {
  std::string s;
  for (int i = 0; i < size.tables; ++i)
    for (int r = 1; r <= rowsPerTable; ++r)
      s += "INSERT INTO TB" + std::to_string(i) +
           " (ID, NAME, ACTIVE, PRICE, QTY, CODE, NOTE, RATE, CITY, UF) VALUES (" +
           std::to_string(r) + ", 'item " + std::to_string(r) + "', 'S', " + std::to_string(r) + ".5, 2, 'C" +
           std::to_string(r) + "', 'nota " + std::to_string(r) + "', 1.25, 'Recife', 'PE');\n";
  return s + "COMMIT;\n";
}

// Forced writes as a shop's database has them (on), or off while the bench
// builds its databases: thousands of metadata commits that are no part of
// what is measured.
[[maybe_unused]] void SetForcedWrites(const fs::path& database, bool on) {
  std::string command = std::string("gfix -user SYSDBA -write ") + (on ? "sync" : "async") + " '" + database.string() +
                        "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "gfix failed on %s\n", database.string().c_str());
}

// A dialect-1 database built by `script` with forced writes off, then on.
[[maybe_unused]] void BuildDatabase(const fs::path& database, const std::string& script) {
  updater::testing::CreateDatabaseWithIsql(database, 1, "");
  SetForcedWrites(database, false);
  auto built = updater::testing::RunIsql(database, "SET AUTODDL ON;\n" + script + "\nCOMMIT;\n");
  if (built.exitCode != 0 || built.output.find("Statement failed") != std::string::npos)
    std::fprintf(stderr, "%s\n", built.output.c_str());
}

[[maybe_unused]] void WriteIni(const fs::path& bin, const fs::path& database) {
  std::ofstream(bin / "varejon.ini") << "[DBConfig]\r\nDataBase=localhost:" << database.string()
                                     << "\r\nUser_Name=SYSDBA\r\nPassword=bench\r\nAtualizar=1\r\n";
}

}  // namespace

int RunProgramBench(const fs::path& folder, const fs::path& program) {
#ifndef DBUPGRADER_EXE
  (void)folder;
  (void)program;
  std::fprintf(stderr, "bench_dbupgrade was built without the dbupgrader program\n");
  return 1;
#else
  Dialect1DbSize size;
  size.tables = 800;
  size.procedures = 300;
  size.triggers = 200;
  size.views = 300;
  size.indices = 800;
  fs::path bin = folder / "bin";
  for (const fs::path& dir : {bin, folder / "dbupdate", folder / "dados"}) fs::create_directories(dir);
  BuildDatabase(folder / "dbupdate" / "varejon.gdb", Dialect1DbScript(size));
  BuildDatabase(folder / "dados" / "varejon.gdb", Dialect1DbScript(size) + AgedChanges(size));
  for (const char* sub : {"dbupdate", "dados"}) SetForcedWrites(folder / sub / "varejon.gdb", true);
  WriteIni(bin, folder / "dados" / "varejon.gdb");
  std::ofstream(bin / "dbupgrader.ini") << "[VAREJON_TABLES]\r\n";
  fs::copy_file(program.empty() ? fs::path(DBUPGRADER_EXE) : program, bin / "dbupgrader",
                fs::copy_options::overwrite_existing);
  std::printf("dbupgrader: %d tables, %d procedures, %d triggers, %d views, %d indices and keys; a tenth aged\n",
              size.tables, size.procedures, size.triggers, size.views, size.indices);
  Timing first = RunOnce(bin);
  std::printf("  update: %.2f s (%.2f s CPU), %s\n", first.wall, first.cpu, Outcome(bin / "dbupgrader.log").c_str());
  Timing second = RunOnce(bin);
  std::printf("  second run (nothing to do): %.2f s (%.2f s CPU), %s\n", second.wall, second.cpu,
              Outcome(bin / "dbupgrader.log").c_str());

  // Every table new: the master's rows go into an empty database.
  constexpr int kRowsPerTable = 3;
  auto rows = updater::testing::RunIsql(folder / "dbupdate" / "varejon.gdb", ReferenceRows(size, kRowsPerTable));
  if (rows.exitCode != 0) std::fprintf(stderr, "%s\n", rows.output.c_str());
  fs::create_directories(folder / "vazio");
  updater::testing::CreateDatabaseWithIsql(folder / "vazio" / "varejon.gdb", 1, "");
  WriteIni(bin, folder / "vazio" / "varejon.gdb");
  std::printf("dbupgrader: the same update database (%d rows in every table) into an empty database\n", kRowsPerTable);
  Timing empty = RunOnce(bin);
  std::printf("  update: %.2f s (%.2f s CPU), %s\n", empty.wall, empty.cpu, Outcome(bin / "dbupgrader.log").c_str());
  Timing again = RunOnce(bin);
  std::printf("  second run (nothing to do): %.2f s (%.2f s CPU), %s\n", again.wall, again.cpu,
              Outcome(bin / "dbupgrader.log").c_str());
  return 0;
#endif
}

}  // namespace bench
