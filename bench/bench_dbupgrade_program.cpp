// bench_dbupgrade --programa: the dbupgrader program itself, in its install
// layout, over an update database of 800 tables, 300 procedures and 200
// triggers (with views, indices and foreign keys) and an empty shop
// database: the first update, then a second run that finds nothing to do.
// Each run is the whole of it (backup, both extractions, compare, script,
// rows of the new tables, generators and the check after the run), pinned
// to one core. Prints seconds and the outcome line of each run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

[[maybe_unused]] double RunOnce(const fs::path& bin) {
  fs::remove(bin / "dbupgrader.log");
  std::string command = "cd '" + bin.string() + "' && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 " +
                        (std::system("command -v taskset >/dev/null 2>&1") == 0 ? "taskset -c 0 " : "") +
                        "./dbupgrader >/dev/null 2>&1";
  auto start = std::chrono::steady_clock::now();
  int status = std::system(command.c_str());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status != 0) std::fprintf(stderr, "dbupgrader ended with status %d\n", status);
  return seconds;
}

}  // namespace

int RunProgramBench(const fs::path& folder) {
#ifndef DBUPGRADER_EXE
  (void)folder;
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
  updater::testing::CreateDatabaseWithIsql(folder / "dbupdate" / "varejon.gdb", 1, Dialect1DbScript(size));
  updater::testing::CreateDatabaseWithIsql(folder / "dados" / "varejon.gdb", 1, "");
  std::ofstream(bin / "varejon.ini") << "[DBConfig]\r\nDataBase=localhost:" << (folder / "dados" / "varejon.gdb").string()
                                     << "\r\nUser_Name=SYSDBA\r\nPassword=bench\r\nAtualizar=1\r\n";
  std::ofstream(bin / "dbupgrader.ini") << "[VAREJON_TABLES]\r\n";
  fs::copy_file(DBUPGRADER_EXE, bin / "dbupgrader", fs::copy_options::overwrite_existing);
  std::printf("dbupgrader: %d tables, %d procedures, %d triggers, %d views, %d indices and keys, one core\n",
              size.tables, size.procedures, size.triggers, size.views, size.indices);
  double first = RunOnce(bin);
  std::printf("  first update: %.2f s, %s\n", first, Outcome(bin / "dbupgrader.log").c_str());
  double second = RunOnce(bin);
  std::printf("  second run (nothing to do): %.2f s, %s\n", second, Outcome(bin / "dbupgrader.log").c_str());
  return 0;
#endif
}

}  // namespace bench
