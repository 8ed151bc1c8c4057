// The structure part of bench_dbupgrade: two generated dialect-1 databases,
// the master with 10 % of its tables changed (a column added, one dropped,
// one widened) and their procedures and triggers altered; seconds to
// extract both, to compare them (pairing and every step) and to run the
// script on the target.
#include <algorithm>
#include <chrono>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/dialect1_db_script.h"
#include "updater/comparer/connection_ibx.h"
#include "updater/comparer/db_structure.h"
#include "updater/engine/db_comparer.h"
#include "updater/engine/ib_db_extract.h"
#include "updater/engine/sql_exec.h"
#include "updater/testing/isql_runner.h"

namespace bench {

namespace {

namespace fs = std::filesystem;
using namespace updater::comparer;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Builds the isql script that makes the master differ from the target. Every loop steps by ten, so
// 25 tables give TB0, TB10 and TB20. The object names, and the columns UF and CITY, must exist in
// what Dialect1DbScript generates, or isql rejects the statements.
std::string MasterChanges(int tables, int procedures, int triggers) {
  std::string s;
  for (int i = 0; i < tables; i += 10) {
    std::string t = "TB" + std::to_string(i);
    s += "ALTER TABLE " + t + " ADD NEW_CODE VARCHAR(10);\n";
    s += "ALTER TABLE " + t + " DROP UF;\n";
    s += "ALTER TABLE " + t + " ALTER COLUMN CITY TYPE VARCHAR(60);\n";
  }
  // Procedure and trigger bodies contain semicolons, so the terminator becomes ^ while they are
  // sent; otherwise isql would cut a body at its first semicolon. The last line of the script puts
  // the semicolon back.
  s += "SET TERM ^ ;\n";
  for (int i = 0; i < procedures; i += 10)
    s += "ALTER PROCEDURE SP_" + std::to_string(i) +
         " (AID INTEGER, AQTY NUMERIC(15,3)) RETURNS (ONAME VARCHAR(60), OTOTAL NUMERIC(15,2)) AS\n"
         "BEGIN\n  ONAME = 'x';\n  OTOTAL = :AQTY;\n  SUSPEND;\nEND^\n";
  // With neither table nor event named, ALTER TRIGGER replaces the body and keeps the trigger's
  // timing and position.
  for (int i = 0; i < triggers; i += 10)
    s += "ALTER TRIGGER TG_" + std::to_string(i) + " AS\nBEGIN\n  NEW.NAME = TRIM(NEW.NAME);\nEND^\n";
  s += "SET TERM ; ^\n";
  return s;
}

}  // namespace

// Builds both databases, then extracts, compares and executes in that order, since each stage
// works on what the previous one left. The scale divides the object counts, so it must not be
// zero; larger values give a smaller run.
void RunStructureBench(int scale, const fs::path& folder) {
  Dialect1DbSize size;
  // Integer division truncates: a scale above a count leaves none of that object.
  size.tables /= scale;
  size.views /= scale;
  size.procedures /= scale;
  size.triggers /= scale;
  size.indices /= scale;
  std::string script = Dialect1DbScript(size);
  fs::path master = folder / "master_structure.fdb";
  fs::path target = folder / "target_structure.fdb";
  // Both databases come from the same script, so the differences to be found are those
  // MasterChanges then makes in the master alone.
  updater::testing::CreateDatabaseWithIsql(master, 1, script);
  updater::testing::CreateDatabaseWithIsql(target, 1, script);
  auto changed = updater::testing::RunIsql(master, MasterChanges(size.tables, size.procedures, size.triggers));
  if (changed.exitCode != 0) std::fprintf(stderr, "%s\n", changed.output.c_str());

  // Declared before the connections built on it, so it is destroyed after them.
  TDBCConnectionRegistry registry;
  RegisterConnectionIBX(registry);
  TDBCConnection masterConnection(registry, "DDBMaster");
  TDBCConnection targetConnection(registry, "DDBLocal");
  // The first element spells out std::pair, which fixes the list's type and lets the second be
  // bare braces.
  for (auto [c, file] : {std::pair{&masterConnection, master}, {&targetConnection, target}}) {
    c->ConnectionOptions.DatabaseName = file.string();
    c->ConnectionOptions.UserName = "SYSDBA";
    c->IBServerOptions().SetSQLDialect(1);
    c->IBServerOptions().SetSQLServerVersion(st_Firebird_21);
    c->SetDatabaseType(dbInterBase);
    c->SetConnectionType(cnIBX);
  }
  TDBStructure masterStructure("StructMaster");
  TDBStructure targetStructure("StructLocal");
  updater::engine::TIBDBExtract extractMaster("ExtractMaster");
  updater::engine::TIBDBExtract extractTarget("ExtractLocal");
  extractMaster.SetDBCConnection(&masterConnection);
  extractMaster.SetDBStructure(&masterStructure);
  extractTarget.SetDBCConnection(&targetConnection);
  extractTarget.SetDBStructure(&targetStructure);
  for (auto* e : {&extractMaster, &extractTarget}) {
    e->ShowFullLog = false;
    e->OnErrorMessage = [](const void*, const std::string&) {};
  }
  for (TDBStructure* s : {&masterStructure, &targetStructure}) {
    s->SetDatabaseType(dbInterBase);
    s->Container().IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  }
  auto start = Clock::now();
  extractMaster.ExtractDatabase();
  extractTarget.ExtractDatabase();
  // Disconnecting falls inside the timed span, so the extract figure includes closing both
  // connections.
  masterConnection.SetConnected(false);
  targetConnection.SetConnected(false);
  double extract = Since(start);

  updater::engine::TIBSQLExec exec("LocalExec");
  exec.SetDBCConnection(&targetConnection);
  exec.BreakOnError = true;
  int errors = 0;
  // Counts the errors but prints only the first one's text.
  exec.OnErrorMessage = [&](const void*, const std::string& text) {
    if (errors++ == 0) std::fprintf(stderr, "first error: %s\n", text.c_str());
  };
  updater::engine::TDBComparer comparer("CompararDB");
  comparer.DatabaseType = dbInterBase;
  comparer.SetDBStructureMaster(&masterStructure);
  comparer.SetDBStructureTarget(&targetStructure);
  // The comparer writes its script into exec: Compare fills the statement list, and Execute later
  // runs it on the target connection.
  comparer.SetSQLExec(&exec);
  comparer.IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  comparer.IBServerOptions().IBCompareOptions().AllowDataTypeConversion = true;
  comparer.OnErrorMessage = [](const void*, const std::string&) {};
  start = Clock::now();
  comparer.Compare();
  double compare = Since(start);
  // Read between the two timed spans, so it counts what the comparison produced and costs neither
  // of them.
  int statements = exec.GetStatementCount();
  start = Clock::now();
  bool ok = exec.Execute();
  double execute = Since(start);
  for (int i = 0; i < exec.GetStatementCount(); ++i)
    if (!exec.GetStatement(i)->ErrorText.empty()) {
      std::fprintf(stderr, "failing statement: %s\n", exec.GetStatement(i)->Text().c_str());
      break;
    }
  // Adding 9 before dividing rounds up, matching the loop in MasterChanges: 25 tables give 34 / 10
  // = 3 changed.
  std::printf("structure: %d tables, %d changed; extract both %.2f s, compare %.2f s (%d statements), "
              "execute %.2f s (%s), whole %.2f s\n",
              size.tables, (size.tables + 9) / 10, extract, compare, statements, execute, ok ? "ok" : "errors",
              extract + compare + execute);
  // Read back after the last timing, so the check adds nothing to the printed seconds.
  std::string targetDdl = updater::testing::ExtractDdl(target);
  std::string masterDdl = updater::testing::ExtractDdl(master);
  // Views dropped and created again come later in isql's listing: compare
  // the lines regardless of their order.
  auto sortedLines = [](const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text ended by a newline becomes a line. Duplicates are kept, so a line occurring twice
    // on one side and once on the other still counts as a difference.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  bool same = sortedLines(targetDdl) == sortedLines(masterDdl);
  // Setting the variable to any value, even an empty one, turns this on. The files hold the
  // unsorted listings, so the diff also shows objects that merely moved.
  if (!same && std::getenv("BENCH_DDL_DIFF") != nullptr) {
    std::ofstream(folder / "target.sql") << targetDdl;
    std::ofstream(folder / "master.sql") << masterDdl;
    std::system(("diff '" + (folder / "master.sql").string() + "' '" + (folder / "target.sql").string() + "' | head -40").c_str());
  }
  std::printf("structure: isql-fb -x of the target %s the master's (object order aside)\n", same ? "equals" : "DIFFERS FROM");
  // The links are cleared while the objects at both ends still exist; the locals are then
  // destroyed in reverse order of declaration, starting with the comparer.
  comparer.SetSQLExec(nullptr);
  exec.SetDBCConnection(nullptr);
  extractMaster.SetDBStructure(nullptr);
  extractTarget.SetDBStructure(nullptr);
}

}  // namespace bench
