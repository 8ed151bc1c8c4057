// Metadata extraction of a large generated dialect-1 database: seconds per
// extraction stage, for parsing and linking the bodies (also per MB of
// PSQL), against isql-fb -x on the same file in the same run.
//
//   bench_dbextract [--scale N] [--db FILE]
//
// --scale N divides every object count by N (a quick run); --db extracts an
// existing database instead of generating one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/dialect1_db_script.h"
#include "platform/db/testing/test_database.h"
#include "updater/comparer/connection_ibx.h"
#include "updater/comparer/db_structure.h"
#include "updater/engine/ib_db_extract.h"
#include "updater/testing/isql_runner.h"

namespace fs = std::filesystem;
using namespace updater::comparer;
using updater::engine::TIBDBExtract;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Indexed by the extractor's stage number: the order must follow its stages, and the last name
// belongs to index kStageTotal, which holds the time for parsing and linking.
const char* const kStages[] = {"connect and probe", "functions",    "domains",      "tables",
                               "views",             "generators",   "procedures",   "triggers",
                               "indices",           "exceptions",   "unique keys",  "primary keys",
                               "foreign keys",      "checks",       "roles",        "grants",
                               "parsing and linking"};

}  // namespace

int main(int argc, char** argv) {
  int scale = 1;
  std::string existing;
  for (int i = 1; i < argc; ++i) {
    // An option without a value after it is ignored. The lower bound of 1 keeps the divisions
    // below from dividing by zero.
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) scale = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--db") == 0 && i + 1 < argc) existing = argv[++i];
  }
  // Stays empty with --db, which is how the end of main knows that there is no generated folder to
  // delete.
  fs::path folder;
  fs::path database = existing;
  if (existing.empty()) {
    folder = platform::db::testing::MakeTempFolder("varejon-bench-dbx-");
    database = folder / "large.fdb";
    bench::Dialect1DbSize size;
    // Integer division: a count smaller than the scale becomes 0, and that kind of object is then
    // left out.
    size.tables /= scale;
    size.views /= scale;
    size.procedures /= scale;
    size.triggers /= scale;
    size.indices /= scale;
    const auto started = std::chrono::steady_clock::now();
    updater::testing::CreateDatabaseWithIsql(database, 1, bench::Dialect1DbScript(size));
    std::printf("generated: %d tables (15 columns), %d views, %d procedures, %d triggers, %d indices/FKs in %.2f s\n",
                size.tables, size.views, size.procedures, size.triggers, size.indices, Seconds(started));
  }

  auto started = std::chrono::steady_clock::now();
  // Runs before the extractor connects, so the extractor works on a file that has already been
  // read through once.
  const std::string ddl = updater::testing::ExtractDdl(database);
  const double isqlSeconds = Seconds(started);
  std::printf("isql-fb -x: %.3f s (%zu bytes of DDL)\n", isqlSeconds, ddl.size());

  TDBCConnectionRegistry registry;
  RegisterConnectionIBX(registry);
  TDBCConnection connection(registry, "Bench");
  connection.ConnectionOptions.DatabaseName = database.string();
  connection.ConnectionOptions.UserName = "SYSDBA";
  // Dialect 1 is set for a database given with --db too, not only for the generated one.
  connection.IBServerOptions().SetSQLDialect(1);
  connection.SetDatabaseType(dbInterBase);
  connection.SetConnectionType(cnIBX);
  TDBStructure structure;
  structure.Container().SetDatabaseType(dbInterBase);
  structure.Container().IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  TIBDBExtract extractor;
  extractor.SetDBCConnection(&connection);
  extractor.SetDBStructure(&structure);
  extractor.ShowFullLog = false;
  int errors = 0;
  std::string firstError;
  // Counts every message but keeps only the first text, usually the most telling one. Messages
  // alone don't fail the bench; the result of ExtractDatabase decides.
  extractor.OnErrorMessage = [&](const void*, const std::string& text) {
    if (errors++ == 0) firstError = text;
  };
  started = std::chrono::steady_clock::now();
  const bool ok = extractor.ExtractDatabase();
  const double total = Seconds(started);
  // The extractor lets go of both objects once the time is taken. The stage times are still read
  // from it below, and the objects from structure.
  extractor.SetDBStructure(nullptr);
  extractor.SetDBCConnection(nullptr);
  if (!ok) {
    std::printf("extraction failed: %s\n", firstError.c_str());
    return 1;
  }
  // The bound is inclusive because the entry at kStageTotal is a stage of its own here, the
  // parsing.
  for (int stage = 0; stage <= TIBDBExtract::kStageTotal; ++stage)
    std::printf("  %-20s %.3f s\n", kStages[stage], extractor.StageSeconds(stage));
  size_t psqlBytes = 0;
  // Only these three kinds count as PSQL; the sum of their source sizes is the base for the
  // seconds per MB.
  for (ObjList* list : {&structure.Container().Procedures, &structure.Container().Triggers, &structure.Container().Views})
    for (const auto& entry : *list) psqlBytes += entry.obj->Source.size();
  const double parse = extractor.StageSeconds(TIBDBExtract::kStageTotal);
  const double mb = static_cast<double>(psqlBytes) / (1024.0 * 1024.0);
  std::printf("objects: %d tables, %d views, %d procedures, %d triggers, %d indices, %d constraints\n",
              structure.Container().Tables.Count(), structure.Container().Views.Count(),
              structure.Container().Procedures.Count(), structure.Container().Triggers.Count(),
              structure.Container().Indices.Count(), structure.Container().Constraints.Count());
  std::printf("parsing and linking: %.3f s for %.2f MB of PSQL (%.3f s/MB); body errors: %d\n", parse, mb,
              mb > 0 ? parse / mb : 0.0, errors);
  // The total spans the whole ExtractDatabase call: 5.0 s against 2.0 s for isql-fb prints 2.50x.
  // The target is only printed and does not affect the exit code.
  std::printf("extraction plus parsing: %.3f s = %.2fx isql-fb -x (target: within 3x)\n", total,
              isqlSeconds > 0 ? total / isqlSeconds : 0.0);
  // Deletes the generated database with its folder; one given with --db is left alone.
  if (!folder.empty()) fs::remove_all(folder);
  return 0;
}
