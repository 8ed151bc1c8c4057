// The real dbupgrader program in its install layout (bin/dbupgrader,
// bin/varejon.ini, dbupdate/varejon.gdb) over the schema scripts of
// updater/testing/schemas: each script holds a master (the update database)
// and a target, both Firebird 3 dialect-3 databases, and what the run must
// end with. A run that succeeds leaves the target identical to the master by
// isql-fb -x (generator values aside) and a second run finds nothing to do;
// a run that cannot bring everything over ends "#ERRO:" naming what is left.
// A script may ask for the shops' dialect 1 ("--@ dialect 1") and for its
// text to reach isql-fb in a client character set ("--@ names WIN1252"), and
// for the databases' default character set ("--@ charset WIN1252").
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include <sys/wait.h>

#include <thread>

#include "platform/core/win1252.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/testing/firebird_server.h"
#include "platform/testing/temp_dir.h"
#include "updater/app/atualizacao_em_andamento.h"
#include "updater/testing/isql_runner.h"
#include "updater/testing/update_log.h"
#include "platform/testing/source_tree.h"

namespace updater::app {
namespace {

namespace fs = std::filesystem;

struct SchemaCase {
  std::string master;
  std::string target;
  std::vector<std::string> expectErro;        // names the "#ERRO:" line must carry
  std::vector<std::string> expectRefused;     // TABLE.COLUMN a narrowing refuses
  std::vector<std::string> targetOnly;        // objects the target alone keeps
  std::vector<std::string> rowsKept;          // tables whose target rows must survive, each as
                                              // TABLE or TABLE(COLUMN,...) for the stored columns alone
  std::vector<std::string> logLines;          // texts the run's log must hold
  std::vector<std::string> notInLog;          // texts it must never hold (passwords)
  std::vector<std::string> rowsAsMaster;      // new tables whose rows must come over whole
  std::vector<std::string> saidBeforeScript;  // log texts the run writes before its structure script runs
  int dialect = 3;
  std::string names;                          // isql's client character set
  std::string charset = "NONE";               // the databases' default character set
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

SchemaCase LoadCase(const std::string& name) {
  std::ifstream in(fs::path(platform::testing::SourceDir()) / "updater" / "testing" / "schemas" / (name + ".sql"));
  EXPECT_TRUE(in) << name;
  SchemaCase c;
  std::string* section = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("--@ ")) {
      if (section != nullptr) *section += line + "\n";
      continue;
    }
    std::vector<std::string> words = Words(line.substr(4));
    section = nullptr;
    if (words.empty()) continue;
    std::vector<std::string> args(words.begin() + 1, words.end());
    if (words[0] == "master") section = &c.master;
    if (words[0] == "target") section = &c.target;
    if (words[0] == "expect-erro") c.expectErro = args;
    if (words[0] == "expect-refused") c.expectRefused = args;
    if (words[0] == "expect-target-only") c.targetOnly = args;
    if (words[0] == "rows") c.rowsKept = args;
    if (words[0] == "expect-log") c.logLines.push_back(line.substr(line.find("expect-log") + 11));
    if (words[0] == "expect-not-in-log") c.notInLog = args;
    if (words[0] == "expect-said-before-script")
      c.saidBeforeScript.push_back(line.substr(line.find("expect-said-before-script") + 26));
    if (words[0] == "expect-rows-as-master") c.rowsAsMaster = args;
    if (words[0] == "dialect" && !args.empty()) c.dialect = std::stoi(args[0]);
    if (words[0] == "names" && !args.empty()) c.names = args[0];
    if (words[0] == "charset" && !args.empty()) c.charset = args[0];
  }
  if (c.names == "WIN1252") {
    c.master = platform::Utf8ToWin1252(c.master);
    c.target = platform::Utf8ToWin1252(c.target);
  }
  return c;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// isql-fb -x without generator values.
std::string Structure(const fs::path& database) {
  return std::regex_replace(updater::testing::ExtractDdl(database), std::regex(" START WITH -?[0-9]+"), "");
}

// The lines of an extract, without blank lines, without the lines that name
// one of `names` (and the continuation lines of an external function they
// declare), sorted: for targets that keep objects of their own.
std::vector<std::string> LinesWithout(const std::string& ddl, const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  std::istringstream in(ddl);
  bool skipping = false;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) {
      skipping = false;
      continue;
    }
    bool named = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
      return line.find(" " + n) != std::string::npos;
    });
    if (named && line.starts_with("DECLARE EXTERNAL FUNCTION")) skipping = true;
    if (named || skipping || line.starts_with("/*")) continue;
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Rows of a table as isql lists them, trailing blanks of each line dropped
// (a CHAR narrowed keeps its value, not its padding) and a blob's id left
// out (a rebuilt column holds its texts in new blobs). `rows` names a table,
// or a table and the columns to list, as "TABLE(A,B)".
std::string Rows(const fs::path& database, const std::string& rows) {
  const size_t open = rows.find('(');
  const std::string select = open == std::string::npos
                                 ? "SELECT * FROM " + rows
                                 : "SELECT " + rows.substr(open + 1, rows.size() - open - 2) + " FROM " + rows.substr(0, open);
  auto result = updater::testing::RunIsql(database, "SET LIST ON;\n" + select + " ORDER BY 1;\n");
  EXPECT_EQ(result.exitCode, 0) << result.output;
  std::string out;
  std::istringstream in(result.output);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::string value = line.substr(line.find(' ') == std::string::npos ? line.size() : line.find(' '));
    size_t start = value.find_first_not_of(' ');
    out += line.substr(0, line.find(' ')) + "=" + (start == std::string::npos ? "" : value.substr(start)) + "\n";
  }
  return std::regex_replace(out, std::regex("=[0-9a-f]+:[0-9a-f]+\n"), "=<blob>\n");
}

class SchemaCorpus : public ::testing::Test {
 protected:
  void Install(const SchemaCase& c) {
    for (const fs::path& folder : {bin_, dir_ / "dbupdate", dir_ / "dados"}) fs::create_directories(folder);
    updater::testing::CreateDatabaseWithIsql(master_, c.dialect, c.master, c.charset, c.names);
    updater::testing::CreateDatabaseWithIsql(local_, c.dialect, c.target, c.charset, c.names);
    std::ofstream(bin_ / "varejon.ini") << "[DBConfig]\r\nDataBase=" << local_.string()
                                        << "\r\nUser_Name=SYSDBA\r\nPassword=chave-de-teste\r\nAtualizar=1\r\n";
    std::ofstream(bin_ / "dbupgrader.ini") << "[VAREJON_TABLES]\r\n";
    fs::copy_file(DBUPGRADER_EXE, bin_ / "dbupgrader", fs::copy_options::overwrite_existing);
    fs::permissions(bin_ / "dbupgrader", fs::perms::owner_all);
  }

  // Runs the program as the shop's machine does; its exit code.
  int RunProgram() {
    fs::remove(bin_ / "dbupgrader.log");
    std::string command = "cd '" + bin_.string() +
                          "' && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 timeout 600 ./dbupgrader "
                          ">/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Log() const { return ReadFile(bin_ / "dbupgrader.log"); }

  // The "#ERRO:" outcome line of the last run; empty when there is none.
  std::string ErrorLine() const {
    std::string log = Log();
    size_t end = log.rfind("[****Fim da atualização:");
    size_t at = log.rfind("\n#ERRO:", end);
    if (at == std::string::npos || end == std::string::npos) return {};
    return log.substr(at + 1, log.find('\n', at + 1) - at - 1);
  }

  // The statements the last run's structure script executed.
  std::string StructureStatements() const { return updater::testing::StructureStatements(Log()); }

  void ExpectSuccess() {
    EXPECT_EQ(ErrorLine(), "");
    EXPECT_NE(Log().find("#SUCESSO#\n[****Fim da atualização:"), std::string::npos) << Log();
  }

  // One run brings the target to the master; a second run changes nothing.
  // `carriageReturnsAside`: isql-fb prints a computed column's and a domain
  // check's source with the carriage returns of the CR LF line breaks the
  // script executor sends, where the update database was typed with bare
  // line feeds (it leaves them out of every other source).
  void ExpectBroughtOver(const std::string& name, bool carriageReturnsAside = false) {
    SchemaCase c = LoadCase(name);
    Install(c);
    std::vector<std::string> rowsBefore;
    for (const auto& table : c.rowsKept) rowsBefore.push_back(Rows(local_, table));
    ASSERT_EQ(RunProgram(), 0) << name << "\n" << Log();
    ExpectSuccess();
    auto structure = [&](const fs::path& database) {
      std::string text = Structure(database);
      if (carriageReturnsAside) std::erase(text, '\r');
      return text;
    };
    if (c.targetOnly.empty())
      EXPECT_EQ(structure(local_), structure(master_)) << name;
    else
      EXPECT_EQ(LinesWithout(Structure(local_), c.targetOnly), LinesWithout(Structure(master_), {})) << name;
    for (size_t i = 0; i < c.rowsKept.size(); ++i) EXPECT_EQ(Rows(local_, c.rowsKept[i]), rowsBefore[i]) << name;
    for (const auto& kept : c.targetOnly) EXPECT_NE(Structure(local_).find(kept), std::string::npos) << kept;
    for (const auto& text : c.logLines) EXPECT_NE(Log().find(text), std::string::npos) << text << "\n" << Log();
    for (const auto& text : c.notInLog) EXPECT_EQ(Log().find(text), std::string::npos) << text << "\n" << Log();
    for (const auto& table : c.rowsAsMaster) EXPECT_EQ(Rows(local_, table), Rows(master_, table)) << table << "\n" << Log();
    const size_t script = Log().find("Executando atualização no banco de dados");
    for (const auto& text : c.saidBeforeScript) {
      EXPECT_LT(Log().find(text), script) << text << "\n" << Log();
      EXPECT_NE(script, std::string::npos) << Log();
    }

    ASSERT_EQ(RunProgram(), 0) << name << " (second run)\n" << Log();
    ExpectSuccess();
    EXPECT_EQ(StructureStatements(), "") << name << ": the second run still changed the structure";
  }

  // The run ends "#ERRO:" naming every object it could not bring over.
  void ExpectNamedFailure(const std::string& name) {
    SchemaCase c = LoadCase(name);
    Install(c);
    std::string before = Structure(local_);
    std::vector<std::string> rowsBefore;
    for (const auto& table : c.rowsKept) rowsBefore.push_back(Rows(local_, table));
    EXPECT_EQ(RunProgram(), 1) << name;
    std::string error = ErrorLine();
    ASSERT_FALSE(error.empty()) << Log();
    EXPECT_EQ(Log().find("#SUCESSO#"), std::string::npos) << Log();
    for (const auto& object : c.expectErro) EXPECT_NE(error.find(object), std::string::npos) << object << "\n" << error;
    for (const auto& text : c.logLines) EXPECT_NE(Log().find(text), std::string::npos) << text << "\n" << Log();
    for (const auto& column : c.expectRefused) {
      EXPECT_NE(error.find(column), std::string::npos) << column << "\n" << error;
      // Refused before anything of the column changed.
      EXPECT_EQ(Structure(local_), before) << name;
    }
    for (size_t i = 0; i < c.rowsKept.size(); ++i) EXPECT_EQ(Rows(local_, c.rowsKept[i]), rowsBefore[i]) << name;
    // The backup taken before the run is the way back.
    ASSERT_TRUE(fs::exists(dir_ / "dados" / "backup")) << Log();
    fs::path backup = fs::directory_iterator(dir_ / "dados" / "backup")->path();
    EXPECT_EQ(Structure(backup), before);
  }

  // SYSDBA's connection, in dialect 3, to the database loja.fdb of a private test server.
  static platform::db::ConnectionParams SysdbaNoServidor(platform::testing::FirebirdServer& servidor) {
    platform::db::ConnectionParams sysdba;
    sysdba.database = servidor.DatabaseAddress("loja.fdb");
    sysdba.password = servidor.SysdbaPassword();
    sysdba.dialect = 3;
    return sysdba;
  }

  platform::testing::TempDir dir_{"dbupgrader-corpus"};
  fs::path bin_ = dir_ / "bin";
  fs::path master_ = dir_ / "dbupdate" / "varejon.gdb";
  fs::path local_ = dir_ / "dados" / "varejon.gdb";
};

// Objects that triggers, procedures and views use: generators, stored
// functions, packages and user collations.
using SchemaCorpusObjects = SchemaCorpus;
TEST_F(SchemaCorpusObjects, GeneratorsTheBodiesCallAreCreatedAndTheShopsOwnAreKept) { ExpectBroughtOver("generators"); }
TEST_F(SchemaCorpusObjects, StoredFunctionsComeOverAsRoutines) { ExpectBroughtOver("fb3_functions"); }
TEST_F(SchemaCorpusObjects, AFunctionAndAProcedureOfTheSameNameComeOverEachAsItself) {
  ExpectBroughtOver("same_name_routines");
}
TEST_F(SchemaCorpusObjects, APackageAndAUserCollationEndTheRunNamed) { ExpectNamedFailure("packages"); }
TEST_F(SchemaCorpusObjects, APackageAloneIsNamedByTheCheckAfterTheRun) { ExpectNamedFailure("packages_only"); }

// Keys, indices, checks, exceptions, triggers, roles and grants of a dialect-1
// database in the shapes the server stores them, a membership's admin option
// among them.
using SchemaCorpusSecurity = SchemaCorpus;
TEST_F(SchemaCorpusSecurity, KeysTriggersRolesAndGrantsComeOverWithTheirOptions) { ExpectBroughtOver("grants_keys"); }
TEST_F(SchemaCorpusSecurity, GrantsOnAViewTheUpdateDropsGoWithTheView) { ExpectBroughtOver("grants_dropped_view"); }

// Types as declared: character sets, collations, defaults, TYPE OF,
// identity, BOOLEAN, computed columns, database triggers, quoted names.
using SchemaCorpusTypes = SchemaCorpus;
TEST_F(SchemaCorpusTypes, CharacterSetsAndCollationsAreKept) { ExpectBroughtOver("charsets"); }
TEST_F(SchemaCorpusTypes, ParameterDefaultsAndTypeOfAreKept) { ExpectBroughtOver("parameters"); }
TEST_F(SchemaCorpusTypes, ComputedIdentityBooleanColumnsAndDatabaseTriggers) { ExpectBroughtOver("ddl_kinds"); }
TEST_F(SchemaCorpusTypes, NamesWithEmbeddedQuotesAreDoubled) { ExpectBroughtOver("quoted_names"); }
TEST_F(SchemaCorpusTypes, ChangedCharacterSetsAndCollationsAreBroughtOverWithTheRows) {
  ExpectBroughtOver("charset_changes");
}
TEST_F(SchemaCorpusTypes, ADomainsCollationFirebird3CannotChangeIsKeptAndNamed) { ExpectNamedFailure("domain_collation"); }

// Sources Firebird keeps as typed, line comments included.
using SchemaCorpusComments = SchemaCorpus;
TEST_F(SchemaCorpusComments, DefaultsComputedIndicesAndChecksWithLineCommentsComeOverOnce) {
  ExpectBroughtOver("line_comments", true);
}

// Bodies the parser reads: windows, POSITION ... IN, labels, CONTINUE.
using SchemaCorpusBodies = SchemaCorpus;
TEST_F(SchemaCorpusBodies, WindowsPositionLabelsAndDerivedTables) { ExpectBroughtOver("bodies"); }

// Columns changed in a target with rows, and what the target alone has.
using SchemaCorpusChanges = SchemaCorpus;
TEST_F(SchemaCorpusChanges, NarrowedColumnsAreRebuiltWithTheirValues) { ExpectBroughtOver("narrowing"); }
TEST_F(SchemaCorpusChanges, BlobSubTypesAndSegmentSizesAreRebuiltWithTheirTexts) { ExpectBroughtOver("blob_changes"); }
TEST_F(SchemaCorpusChanges, ARebuiltColumnKeepsItsTypeOfParameterAndLogsNoUpdate) {
  ExpectBroughtOver("rebuild_type_of_column");
}
TEST_F(SchemaCorpusChanges, ComputedColumnsOverARebuiltColumnComeBackAfterIt) {
  ExpectBroughtOver("rebuild_computed_columns", true);
}
TEST_F(SchemaCorpusChanges, AnArrayColumnsNewBoundsEndTheRunNamingItsTable) { ExpectNamedFailure("array_bounds"); }
TEST_F(SchemaCorpusChanges, ANarrowingWhoseValuesDoNotFitIsRefusedNamingTheColumn) {
  ExpectNamedFailure("narrowing_refused");
}
TEST_F(SchemaCorpusChanges, AnExternalFunctionAndTheCompanyGeneratorOfTheTargetStillEndInSuccess) {
  ExpectBroughtOver("target_only");
}
TEST_F(SchemaCorpusChanges, IBExpertsOwnObjectsOfTheTargetAreLeftAsTheyAreAndEndInSuccess) {
  ExpectBroughtOver("ibexpert_objects");
}
TEST_F(SchemaCorpusChanges, AProcedureAndColumnsGoneFromTheUpdateTakeWhatStandsOnThemFirst) {
  ExpectBroughtOver("dropped_users");
}
TEST_F(SchemaCorpusChanges, AColumnAParameterIsTypedByIsDroppedAfterTheProcedureTakesItsNewParameters) {
  ExpectBroughtOver("parameter_of_dropped_column");
}
TEST_F(SchemaCorpusChanges, DomainsChangedInTypeDefaultNullabilityCheckAndDescriptionComeOverWithTheRows) {
  ExpectBroughtOver("domain_changes");
}
TEST_F(SchemaCorpusChanges, ADomainTypeTheEngineRefusesIsKeptWithWhatStandsOnItAndNamed) {
  ExpectNamedFailure("domain_narrowing");
}

// The rows owed to a new table: a compare the database fails is no success.
using SchemaCorpusNewTableRows = SchemaCorpus;
TEST_F(SchemaCorpusNewTableRows, ANewTableWhoseRowsCannotBeReadEndsTheRunNamedAndStaysOwed) {
  ExpectNamedFailure("new_table_unreadable");
  // Still owed: the next run tries its rows again and fails again, naming it.
  const auto owed = updater::testing::RunIsql(local_, "SET LIST ON;\nSELECT * FROM DBUPGRADER_PENDENTES;\n");
  EXPECT_NE(owed.output.find("EXTERNA"), std::string::npos) << owed.output;
  EXPECT_EQ(RunProgram(), 1) << Log();
  EXPECT_NE(ErrorLine().find("EXTERNA"), std::string::npos) << Log();
}

// A run killed (SIGKILL) while the engine committed the CREATE TABLE of its new
// table ITENS: the database it left, kept as that kill made it
// (updater/testing/fixtures/criacao_de_tabela_interrompida.gdb.gz; the update
// database below is the one that run had), holds the pages the killed commit
// gave the table while the table and the count of table ids went back, and
// ITENS still owed. Made again over those pages, the table had no format: the
// next run and every run after ended "#ERRO:" at it. The next run frees the id
// first, creates the table, brings its rows, and the run after changes nothing.
using SchemaCorpusInterruptedRun = SchemaCorpus;
TEST_F(SchemaCorpusInterruptedRun, ARunKilledInTheCommitOfANewTableIsFinishedByTheNextRun) {
  SchemaCase c;
  c.dialect = 1;
  c.master =
      "CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40));\n"
      "CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY, DESCR VARCHAR(30));\n"
      "INSERT INTO ITENS VALUES (1, 'um');\n"
      "INSERT INTO ITENS VALUES (2, 'dois');\n";
  Install(c);
  const fs::path fixture =
      fs::path(platform::testing::SourceDir()) / "updater" / "testing" / "fixtures" / "criacao_de_tabela_interrompida.gdb.gz";
  const std::string unpack = "gzip -dc '" + fixture.string() + "' > '" + local_.string() + "'";
  ASSERT_EQ(std::system(unpack.c_str()), 0) << fixture;
  const std::string clientesBefore = Rows(local_, "CLIENTES");

  ASSERT_EQ(RunProgram(), 0) << Log();
  ExpectSuccess();
  EXPECT_NE(Log().find("Identificador de tabela 130 liberado"), std::string::npos) << Log();
  EXPECT_EQ(Structure(local_), Structure(master_));
  EXPECT_EQ(Rows(local_, "ITENS"), Rows(master_, "ITENS")) << Log();
  EXPECT_EQ(Rows(local_, "CLIENTES"), clientesBefore);
  const auto owed = updater::testing::RunIsql(local_, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                                                      "IN ('DBUPGRADER_PENDENTES', 'DBUPGRADER_ID_ORFAO');\n");
  EXPECT_NE(owed.output.find(" 0"), std::string::npos) << owed.output;

  ASSERT_EQ(RunProgram(), 0) << Log();
  ExpectSuccess();
  EXPECT_EQ(StructureStatements(), "") << "the run after still changed the structure";
  EXPECT_EQ(Log().find("Identificador de tabela"), std::string::npos) << Log();
}

// Two users start the update of one server database at once. The run that
// comes second (here after a run of the test's own, which holds its mark)
// says who runs the other and waits: no backup and no change meanwhile. Once
// the other has ended it goes on and brings the update over. Before, both
// compared and wrote at once: one of them ended "#ERRO:" at the other's
// statements, telling its user to send the log to support.
using SchemaCorpusTwoRuns = SchemaCorpus;
TEST_F(SchemaCorpusTwoRuns, AnUpdateStartedWhileAnotherRunsWaitsForItAndThenGoesOn) {
  platform::testing::FirebirdServer servidor(dir_ / "servidor");
  platform::db::ConnectionParams sysdba = SysdbaNoServidor(servidor);
  {
    platform::db::Connection c = platform::db::Connection::Create(sysdba, {.forcedWrites = false});
    platform::db::Transaction t(c);
    t.ExecuteImmediate("CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))");
    t.Commit();
  }
  SchemaCase c;
  c.master =
      "CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40));\n"
      "CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY, DESCR VARCHAR(30));\n"
      "INSERT INTO ITENS VALUES (1, 'um');\n";
  Install(c);
  std::ofstream(bin_ / "varejon.ini") << "[DBConfig]\r\nDataBase=" << sysdba.database
                                      << "\r\nUser_Name=SYSDBA\r\nPassword=" << servidor.SysdbaPassword()
                                      << "\r\nPastaBackupServidor=" << servidor.BackupFolder().string()
                                      << "\r\nAtualizar=1\r\n";
  const auto itens = [&] {
    platform::db::Connection conexao = platform::db::Connection::Open(sysdba);
    platform::db::Transaction t(conexao);
    platform::db::Statement s(t, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ITENS'");
    s.Execute();
    return s.Fetch() ? s.GetInt64(0).value_or(-1) : -1;
  };

  // The other run, holding the database as a run holds it.
  std::optional<MarcaDeAtualizacao> outra;
  outra.emplace(platform::db::Connection::Open(sysdba), "usuário maria em caixa2, processo 4242");
  ASSERT_EQ(outra->AnteriorEmAndamento(), std::nullopt);
  int saida = -1;
  std::thread programa([&] { saida = RunProgram(); });
  bool esperou = false;
  // Bounded only by the program's own time-out: it ends by itself.
  for (int i = 0; i < 6000 && !esperou; ++i) {
    esperou = Log().find("Outra atualização deste banco de dados está em andamento (usuário maria em caixa2, "
                         "processo 4242)") != std::string::npos;
    if (!esperou && Log().find("[****Fim da atualização:") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (esperou) {
    EXPECT_TRUE(fs::is_empty(servidor.BackupFolder())) << "no backup while the other runs";
    EXPECT_EQ(itens(), 0) << "nothing written while the other runs";
  }
  outra.reset();  // the other run ends
  programa.join();
  EXPECT_TRUE(esperou) << Log();
  EXPECT_EQ(saida, 0) << Log();
  ExpectSuccess();
  EXPECT_EQ(itens(), 1) << Log();
}

// A shop on a server: every object and grant of its database was made by
// SYSDBA (the new-shop script runs as SYSDBA), and dbupgrader connects as the
// shop's own user holding RDB$ADMIN. A grant the update changes is revoked
// naming SYSDBA as its grantor: the plain REVOKE was refused ("is not grantor")
// after the statements before it were committed, and every later run stopped
// at the same statement, so the shop's programs never started again.
using SchemaCorpusServerGrants = SchemaCorpus;
TEST_F(SchemaCorpusServerGrants, AGrantSysdbaMadeIsRevokedByTheShopsUserAndASecondRunChangesNothing) {
  platform::testing::FirebirdServer servidor(dir_ / "servidor");
  platform::db::ConnectionParams sysdba = SysdbaNoServidor(servidor);
  const std::string senhaDaLoja = "senha-da-loja-" + std::to_string(getpid());
  {
    platform::db::Connection c = platform::db::Connection::Create(sysdba, {.forcedWrites = false});
    for (const std::string& sql : std::vector<std::string>{
             "CREATE TABLE AUD_ITEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))",
          "GRANT SELECT, UPDATE ON AUD_ITEM TO PUBLIC", "GRANT SELECT ON AUD_ITEM TO CAIXA",
          "CREATE OR ALTER USER VAREJON_LOJA PASSWORD '" + senhaDaLoja + "' USING PLUGIN Srp",
          "GRANT RDB$ADMIN TO VAREJON_LOJA"}) {
      platform::db::Transaction t(c);
      t.ExecuteImmediate(sql);
      t.Commit();
    }
  }
  SchemaCase c;
  c.master =
      "CREATE TABLE AUD_ITEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40));\n"
      "GRANT SELECT ON AUD_ITEM TO PUBLIC;\n";
  Install(c);
  std::ofstream(bin_ / "varejon.ini") << "[DBConfig]\r\nDataBase=" << sysdba.database
                                      << "\r\nUser_Name=VAREJON_LOJA\r\nPassword=" << senhaDaLoja
                                      << "\r\nRoleName=RDB$ADMIN\r\nPastaBackupServidor="
                                      << servidor.BackupFolder().string() << "\r\nAtualizar=1\r\n";
  const auto privilegios = [&] {
    platform::db::Connection conexao = platform::db::Connection::Open(sysdba);
    platform::db::Transaction t(conexao);
    platform::db::Statement s(t, "SELECT TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES "
                                 "WHERE RDB$RELATION_NAME = 'AUD_ITEM' AND RDB$USER <> 'SYSDBA' ORDER BY 1");
    s.Execute();
    std::string text;
    while (s.Fetch()) text += s.GetText(0).value_or("?") + " ";
    return text;
  };

  ASSERT_EQ(RunProgram(), 0) << Log();
  ExpectSuccess();
  EXPECT_EQ(privilegios(), "PUBLIC:S ") << Log();
  EXPECT_NE(Log().find("GRANTED BY SYSDBA"), std::string::npos) << Log();

  ASSERT_EQ(RunProgram(), 0) << "second run\n" << Log();
  ExpectSuccess();
  EXPECT_EQ(StructureStatements(), "") << "the second run still changed the structure";
}

// Two runs attach at once and the one that attached later takes the database
// first: the earlier-attached one must still wait for it. Before, a run
// waited only for marked attachments older than its own, so here both went on.
TEST_F(SchemaCorpusTwoRuns, ARunAttachedEarlierWaitsForALaterOneThatTookTheDatabaseFirst) {
  platform::testing::FirebirdServer servidor(dir_ / "servidor");
  platform::db::ConnectionParams sysdba = SysdbaNoServidor(servidor);
  platform::db::Connection::Create(sysdba, {.forcedWrites = false});
  platform::db::Connection anterior = platform::db::Connection::Open(sysdba);
  platform::db::Connection posterior = platform::db::Connection::Open(sysdba);

  std::optional<MarcaDeAtualizacao> primeira;
  primeira.emplace(std::move(posterior), "usuário joana em caixa1, processo 101");
  ASSERT_EQ(primeira->AnteriorEmAndamento(), std::nullopt) << "the first run goes on";
  MarcaDeAtualizacao segunda(std::move(anterior), "usuário pedro em caixa3, processo 202");
  EXPECT_EQ(segunda.AnteriorEmAndamento(), std::optional<std::string>("usuário joana em caixa1, processo 101"))
      << "the second run waits, naming the first";
  primeira.reset();  // the first run ends
  EXPECT_EQ(segunda.AnteriorEmAndamento(), std::nullopt) << "then the second goes on";
}

// Views and tables in the shops' dialect 1: what a view names is there before
// it, what stands on a table made again comes back, descriptions and
// accented text come over whole.
using SchemaCorpusViewsTables = SchemaCorpus;
TEST_F(SchemaCorpusViewsTables, AViewNamingAnIndexInItsPlanIsCreatedAfterTheIndex) {
  ExpectBroughtOver("views_plan_index");
}
TEST_F(SchemaCorpusViewsTables, ViewsCreatedOrCreatedAgainKeepTheirDescriptions) {
  ExpectBroughtOver("views_descriptions");
}
TEST_F(SchemaCorpusViewsTables, ATableWhoseTemporaryOrCommitKindChangedComesBackWithWhatStandsOnIt) {
  ExpectBroughtOver("tables_temporary");
}
TEST_F(SchemaCorpusViewsTables, AViewOnAProcedureWhoseOutputsChangeIsCreatedOnTheNewOutputs) {
  ExpectBroughtOver("procedure_outputs_view");
}
TEST_F(SchemaCorpusViewsTables, AccentedTextInViewsDescriptionsAndDefaultsIsKept) {
  ExpectBroughtOver("views_accents");
}
TEST_F(SchemaCorpusViewsTables, AViewIsCreatedAfterItsProcedureHasItsNewParameters) {
  ExpectBroughtOver("views_procedures");
}
TEST_F(SchemaCorpusViewsTables, ADomainCheckReadingAViewLetsItGoAndComesBackAfterIt) {
  ExpectBroughtOver("views_domain_checks");
}
TEST_F(SchemaCorpusViewsTables, AComputedColumnReadingAViewMadeAgainComesBackInTheSameRun) {
  ExpectBroughtOver("views_computed_columns");
}

// Names the engine reserves, and what a shop's database has of its own.
using SchemaCorpusShopNames = SchemaCorpus;
TEST_F(SchemaCorpusShopNames, NamesFirebird3ReservesComeOverQuotedInDialect3) { ExpectBroughtOver("reserved_names"); }
TEST_F(SchemaCorpusShopNames, AccentedExceptionNamesAndMessagesComeOverOnceAsTyped) {
  ExpectBroughtOver("exception_accents");
}
TEST_F(SchemaCorpusShopNames, ComputedTextColumnsOfANoneDatabaseComeOverWithoutACharacterSet) {
  ExpectBroughtOver("computed_text_none", true);
}
TEST_F(SchemaCorpusShopNames, ATableAndAColumnWithDataAreKeptAndWhatIsDroppedIsListed) {
  ExpectBroughtOver("shop_objects");
}
TEST_F(SchemaCorpusShopNames, DataOfATableMadeTemporaryOrOfAColumnMadeComputedIsNamedBeforeItGoes) {
  ExpectBroughtOver("replaced_data");
}

// Rows refused after the structure committed: the log says the structure
// stays updated and which new tables still wait for their rows.
TEST_F(SchemaCorpusShopNames, ARowTheDatabaseRefusesAfterTheStructureSaysTheStructureStaysUpdated) {
  SchemaCase c = LoadCase("failing_rows");
  Install(c);
  std::ofstream(bin_ / "dbupgrader.ini") << "[VAREJON_TABLES]\r\n1=USUARIOS\r\n\r\n[USUARIOS]\r\nKEY=ID\r\n"
                                            "INSERT=1\r\nUPDATE=1\r\nDELETE=0\r\n";
  const std::string rowsBefore = Rows(local_, "USUARIOS");
  EXPECT_EQ(RunProgram(), 1);
  const std::string error = ErrorLine();
  ASSERT_FALSE(error.empty()) << Log();
  EXPECT_EQ(Log().find("#SUCESSO#"), std::string::npos) << Log();
  for (const auto& name : c.expectErro) EXPECT_NE(error.find(name), std::string::npos) << name << "\n" << error;
  for (const auto& text : c.logLines) EXPECT_NE(Log().find(text), std::string::npos) << text << "\n" << Log();
  EXPECT_EQ(Rows(local_, "USUARIOS"), rowsBefore);
  EXPECT_NE(Structure(local_).find("CREATE TABLE FORMAS"), std::string::npos);
}

// A run that fails half-way, on the shops' dialect 1 and on dialect 3: a
// change the engine refuses at several points of the structure script. The
// database is left as it was, or the log names exactly what the script
// wrote before the refusal (and the error line says how much). One master
// and one target per dialect are made for the whole suite; each case works
// on copies.
class FailingHalfWay : public SchemaCorpus {
 protected:
  static constexpr const char* kMaster =
      "CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40) NOT NULL, CPF VARCHAR(14));\n"
      "CREATE UNIQUE INDEX IX_CLIENTES_NOME ON CLIENTES (NOME);\n"
      "CREATE TABLE PEDIDOS (ID INTEGER NOT NULL PRIMARY KEY, CLIENTE INTEGER, VALOR NUMERIC(15,2));\n"
      "ALTER TABLE PEDIDOS ADD CONSTRAINT FK_PEDIDOS_CLIENTE FOREIGN KEY (CLIENTE) REFERENCES CLIENTES (ID);\n"
      "CREATE EXCEPTION E_PEDIDO 'Pedido sem cliente';\n"
      "CREATE VIEW V_PEDIDOS (ID, NOME, VALOR) AS\n"
      "  SELECT P.ID, C.NOME, P.VALOR FROM PEDIDOS P JOIN CLIENTES C ON C.ID = P.CLIENTE;\n"
      "SET TERM ^ ;\n"
      "CREATE PROCEDURE P_TOTAL RETURNS (TOTAL NUMERIC(15,2)) AS\n"
      "BEGIN\n  SELECT SUM(VALOR) FROM PEDIDOS INTO :TOTAL;\n  SUSPEND;\nEND^\n"
      "SET TERM ; ^\n";
  static constexpr const char* kTarget =
      "CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40));\n"
      "CREATE TABLE PEDIDOS (ID INTEGER NOT NULL PRIMARY KEY, CLIENTE INTEGER);\n"
      "INSERT INTO CLIENTES VALUES (1, 'Ana');\nINSERT INTO CLIENTES VALUES (2, 'Bia');\n"
      "INSERT INTO PEDIDOS VALUES (10, 1);\n";

  static void SetUpTestSuite() {
    made_ = new platform::testing::TempDir("dbupgrader-failing");
    for (int dialect : {1, 3}) {
      const fs::path folder = made_->Path() / std::to_string(dialect);
      fs::create_directories(folder);
      updater::testing::CreateDatabaseWithIsql(folder / "master.gdb", dialect, kMaster);
      updater::testing::CreateDatabaseWithIsql(folder / "target.gdb", dialect, kTarget);
    }
  }
  static void TearDownTestSuite() {
    delete made_;
    made_ = nullptr;
  }

  // This case's install layout over copies of the suite's databases.
  void InstallCopies(int dialect) {
    for (const fs::path& made : {dir_ / "dados", dir_ / "dbupdate", bin_}) fs::remove_all(made);
    for (const fs::path& folder : {bin_, dir_ / "dbupdate", dir_ / "dados"}) fs::create_directories(folder);
    const fs::path folder = made_->Path() / std::to_string(dialect);
    fs::copy_file(folder / "master.gdb", master_);
    fs::copy_file(folder / "target.gdb", local_);
    std::ofstream(bin_ / "varejon.ini") << "[DBConfig]\r\nDataBase=" << local_.string()
                                        << "\r\nUser_Name=SYSDBA\r\nPassword=chave-de-teste\r\nAtualizar=1\r\n";
    std::ofstream(bin_ / "dbupgrader.ini") << "[VAREJON_TABLES]\r\n";
    fs::copy_file(DBUPGRADER_EXE, bin_ / "dbupgrader", fs::copy_options::overwrite_existing);
    fs::permissions(bin_ / "dbupgrader", fs::perms::owner_all);
  }

  // The names isql-fb -x creates objects under.
  static std::set<std::string> ObjectNames(const std::string& ddl) {
    std::set<std::string> names;
    static const std::regex created(
        "CREATE (?:TABLE|VIEW|EXCEPTION|PROCEDURE|DOMAIN|GENERATOR|SEQUENCE|(?:UNIQUE |DESCENDING |ASCENDING )*INDEX) "
        "(\"[^\"]+\"|[A-Z0-9_$]+)");
    for (auto it = std::sregex_iterator(ddl.begin(), ddl.end(), created); it != std::sregex_iterator(); ++it)
      names.insert((*it)[1].str());
    static const std::regex constraint("CONSTRAINT (\"[^\"]+\"|[A-Z0-9_$]+)");
    for (auto it = std::sregex_iterator(ddl.begin(), ddl.end(), constraint); it != std::sregex_iterator(); ++it)
      names.insert((*it)[1].str());
    return names;
  }

  static platform::testing::TempDir* made_;
};
platform::testing::TempDir* FailingHalfWay::made_ = nullptr;

TEST_F(FailingHalfWay, WhatAFailingStatementLeavesIsNoneOrNamedExactly) {
  const struct {
    const char* name;
    const char* change;  // run on the target before the update: makes one statement fail
  } cases[] = {
      {"a customer without a name, where the name becomes required", "UPDATE CLIENTES SET NOME = NULL WHERE ID = 2;"},
      {"two customers of one name, under a new unique index", "UPDATE CLIENTES SET NOME = 'Ana' WHERE ID = 2;"},
      {"an order of no customer, under a new foreign key", "INSERT INTO PEDIDOS VALUES (11, 99);"},
      {"the shop's table with rows under the name of a new procedure",
       "CREATE TABLE P_TOTAL (X INTEGER);\nCOMMIT;\nINSERT INTO P_TOTAL VALUES (1);"},
  };
  for (int dialect : {1, 3}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", dialect " + std::to_string(dialect));
      InstallCopies(dialect);
      auto changed = updater::testing::RunIsql(local_, std::string(c.change) + "\nCOMMIT;\n");
      ASSERT_EQ(changed.exitCode, 0) << changed.output;
      const std::string before = Structure(local_);
      const std::string rowsBefore = Rows(local_, "CLIENTES(ID,NOME)") + Rows(local_, "PEDIDOS(ID,CLIENTE)");

      EXPECT_EQ(RunProgram(), 1);
      const std::string log = Log();
      const std::string error = ErrorLine();
      ASSERT_FALSE(error.empty()) << log;
      EXPECT_EQ(log.find("#SUCESSO#"), std::string::npos);
      EXPECT_EQ(Rows(local_, "CLIENTES(ID,NOME)") + Rows(local_, "PEDIDOS(ID,CLIENTE)"), rowsBefore);

      const std::string after = Structure(local_);
      std::vector<std::string> written;
      std::istringstream lines(log);
      for (std::string line; std::getline(lines, line);)
        if (line.starts_with("  gravado: ")) written.push_back(line.substr(11));
      if (written.empty()) {
        EXPECT_NE(log.find("Nada da estrutura foi gravado no banco de dados antes do erro."), std::string::npos) << log;
        EXPECT_EQ(after, before);
        continue;
      }
      EXPECT_NE(after, before);
      const std::string count = std::to_string(written.size());
      EXPECT_NE(log.find("ficou gravado no banco de dados (" + count + (written.size() == 1 ? " comando" : " comandos")),
                std::string::npos)
          << log;
      EXPECT_NE(error.find("ficaram gravados " + count), std::string::npos) << error;
      // Every object the database gained or lost is named among what the
      // script wrote.
      std::string allWritten;
      for (const auto& w : written) allWritten += w + "\n";
      const std::set<std::string> namesBefore = ObjectNames(before);
      const std::set<std::string> namesAfter = ObjectNames(after);
      std::vector<std::string> gainedOrLost;
      std::set_symmetric_difference(namesBefore.begin(), namesBefore.end(), namesAfter.begin(), namesAfter.end(),
                                    std::back_inserter(gainedOrLost));
      for (const auto& name : gainedOrLost) EXPECT_NE(allWritten.find(name), std::string::npos) << name << "\n" << allWritten;
    }
  }
}

}  // namespace
}  // namespace updater::app

