// Component bases, structure scripts and the other servers' object kinds.
#include <gtest/gtest.h>

#include "platform/core/dialogs.h"
#include "updater/comparer/ctr_data.h"
#include "updater/comparer/custom_sql_exec.h"
#include "updater/comparer/db_comparer_base.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/gnr_data.h"
#include "updater/comparer/other_kinds.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/rol_data.h"
#include "updater/comparer/sch_data.h"
#include "updater/comparer/tbl_data.h"

namespace updater::comparer {
namespace {

TEST(ComparerComponents, ReferencesAreClearedWhenTheOtherComponentGoes) {
  TCustomDBComparer comparer("DBComparer");
  auto master = std::make_unique<TDBStructure>("Master");
  auto target = std::make_unique<TDBStructure>("Target");
  auto extractor = std::make_unique<TCustomExtract>("ExtractTarget");
  extractor->SetDBStructure(target.get());
  extractor->DatabaseType = dbInterBase;
  comparer.SetShowFullLog(false);
  comparer.SetDBStructureMaster(master.get());
  comparer.SetDBStructureTarget(target.get());
  comparer.SetExtractorTarget(extractor.get());
  EXPECT_EQ(comparer.DatabaseType, dbInterBase);
  EXPECT_FALSE(extractor->ShowFullLog);
  EXPECT_EQ(master->Container().Side, 1);
  EXPECT_EQ(target->Container().Side, 2);
  EXPECT_EQ(master->Container().PairObjs, &target->Container());
  EXPECT_EQ(comparer.TargetObjs(), &target->Container());

  extractor.reset();
  EXPECT_EQ(comparer.ExtractorTarget(), nullptr);
  EXPECT_EQ(target->Extractor, nullptr);
  master.reset();
  EXPECT_EQ(comparer.DBStructureMaster(), nullptr);
  EXPECT_EQ(target->Container().PairObjs, nullptr);
  EXPECT_EQ(comparer.MasterObjs(), nullptr);

  auto exec = std::make_unique<TCustomSQLExec>("Exec");
  comparer.SetSQLExec(exec.get());
  EXPECT_EQ(comparer.GetSQLExec(), exec.get());
  exec.reset();
  EXPECT_EQ(comparer.GetSQLExec(), nullptr);
  // Without Extract the compare does not run.
  EXPECT_FALSE(comparer.ExtractAndCompare());
}

// A structure taken off the comparer (replaced or cleared) leaves no
// container pointing at its container: it may be freed next.
TEST(ComparerComponents, AStructureTakenOffTheComparerIsNoLongerTheOthersPair) {
  TCustomDBComparer comparer("DBComparer");
  auto master = std::make_unique<TDBStructure>("Master");
  TDBStructure target("Target"), other("Other");
  comparer.SetDBStructureMaster(master.get());
  comparer.SetDBStructureTarget(&target);
  comparer.SetDBStructureMaster(nullptr);
  EXPECT_EQ(master->Container().PairObjs, nullptr);
  EXPECT_EQ(target.Container().PairObjs, nullptr);
  master.reset();
  EXPECT_EQ(target.Container().GetMasterObjs(), nullptr);

  comparer.SetDBStructureMaster(&other);
  EXPECT_EQ(target.Container().PairObjs, &other.Container());
  comparer.SetDBStructureTarget(nullptr);
  EXPECT_EQ(other.Container().PairObjs, nullptr);
  EXPECT_EQ(other.Container().GetTargetObjs(), nullptr);
  EXPECT_EQ(other.Container().GetTargetODSMajor(), 0);
}

TEST(ComparerComponents, MessagesGoToTheDialogsOrTheLogNeverToAModalBoxInTests) {
  platform::ScriptedDialogs dialogs;
  DialogsNotifier notifier(dialogs);
  TCustomSQLExec exec("Exec");
  exec.Notifier = &notifier;
  exec.LoadScriptFromFile("/nonexistent/script.sql");
  ASSERT_EQ(dialogs.Alertas().size(), 1u);
  EXPECT_EQ(dialogs.Alertas()[0].mensagem, "File not found: /nonexistent/script.sql");
  EXPECT_EQ(exec.ErrorCount(), 1);

  std::vector<std::string> logged;
  LoggingNotifier logging([&logged](const std::string& text) { logged.push_back(text); });
  TCustomDBComparer comparer;
  comparer.Notifier = &logging;
  comparer.DoErrorMessage("falhou");
  EXPECT_EQ(logged, std::vector<std::string>{"falhou"});
}

// What a loaded script hands to the parser: the handler's lines when one
// supplies them, the stream's lines, or none for no stream.
TEST(ComparerComponents, ScriptLoadingHandsTheLinesToTheParser) {
  struct RecordingExec : TCustomSQLExec {
    std::vector<std::vector<std::string>> parsed;
    void ParseScript(const std::vector<std::string>& lines) override { parsed.push_back(lines); }
  } exec;
  exec.LoadScriptFromStream(nullptr);
  exec.LoadScriptFromText("CREATE TABLE A (X INTEGER);\r\nCOMMIT;");
  std::string asked;
  exec.OnLoadScript = [&asked](const void*, const std::string& fileName, std::vector<std::string>& lines, bool& loaded) {
    asked = fileName;
    lines = {"-- from the handler"};
    loaded = true;
  };
  exec.LoadScriptFromFile("/nonexistent/handled.sql");
  const std::vector<std::vector<std::string>> expected = {
      {}, {"CREATE TABLE A (X INTEGER);", "COMMIT;"}, {"-- from the handler"}};
  EXPECT_EQ(exec.parsed, expected);
  EXPECT_EQ(asked, "/nonexistent/handled.sql");
  EXPECT_EQ(exec.ScriptFileName, "/nonexistent/handled.sql");
  EXPECT_EQ(exec.ErrorCount(), 0);
}

TEST(ComparerStructure, BuildScriptOfAnInterBaseStructure) {
  TDBStructure structure("S");
  TObjs& objs = structure.Container();
  objs.SetDatabaseType(dbInterBase);
  objs.IBServerOptions().SetSQLDialect(1);
  objs.ConnectionOptions.DatabaseName.clear();
  std::vector<std::string> empty;
  objs.WriteScript(empty);
  EXPECT_FALSE(empty.empty());
  for (const auto& line : empty) EXPECT_EQ(line, "");  // an empty structure: empty lines only
  auto table = std::make_unique<TTblData>(&objs);
  table->SetName("T");
  table->AddField("A").DataType = kDtInteger;
  objs.AddObject(std::move(table));
  auto generator = std::make_unique<TGnrData>(&objs);
  generator->SetName("G");
  objs.AddObject(std::move(generator));
  std::vector<std::string> lines{"-- before"};
  objs.WriteScript(lines);
  EXPECT_TRUE(objs.ScriptLines.empty());
  EXPECT_EQ(lines[0], "-- before");
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  EXPECT_NE(all.find("CREATE TABLE T(A INTEGER);\n"), std::string::npos) << all;
  EXPECT_NE(all.find("CREATE GENERATOR G;\n"), std::string::npos);
  EXPECT_EQ(all.find("SET TERM"), std::string::npos);

  auto procedure = std::make_unique<TPrcData>(&objs);
  procedure->SetName("P");
  procedure->Source = "BEGIN EXIT; END";
  objs.AddObject(std::move(procedure));
  lines.clear();
  objs.WriteScript(lines);
  all.clear();
  for (const auto& line : lines) all += line + "\n";
  EXPECT_NE(all.find("SET TERM ^ ;\n\nCREATE PROCEDURE P AS\nBEGIN EXIT; END\n^\n\nSET TERM ; ^\n\n"), std::string::npos) << all;
  EXPECT_EQ(FindTableField(&objs, "T", "NOPE"), nullptr);
  EXPECT_EQ(FindTableField(&objs, "NOPE", "A"), nullptr);
  EXPECT_NE(FindTableField(&objs, "T", "A"), nullptr);

  auto both = std::make_unique<TPrcData>(&objs);
  both->SetName("Q");
  TFldData* input = &both->AddInputParam("X");
  both->AddOutputParam("X");
  objs.AddObject(std::move(both));
  EXPECT_EQ(FindProcedureParam(&objs, "Q", "X"), input);
  EXPECT_EQ(FindProcedureParam(&objs, "NOPE", "X"), nullptr);
  auto user = std::make_unique<TRolData>(&objs);
  user->SetName("JOHN");
  user->RoleKind = 2;
  objs.AddObject(std::move(user));
  EXPECT_EQ(FindRole(&objs, "JOHN"), nullptr);
  EXPECT_NE(FindUser(&objs, "JOHN"), nullptr);
}

// Columns and parameters are found as the container finds the keys of its
// lists: exactly on InterBase, in any letter case where the server folds it.
TEST(ComparerStructure, ColumnsAndParametersFollowTheContainersLetterCase) {
  for (TDatabaseType type : {dbInterBase, dbMSSQL}) {
    SCOPED_TRACE("type " + std::to_string(type));
    const bool folds = type == dbMSSQL;
    TDBStructure structure("S");
    TObjs& objs = structure.Container();
    objs.SetDatabaseType(type);
    auto table = std::make_unique<TTblData>(&objs);
    table->SetName("T");
    TFldData* column = &table->AddField("Codigo");
    objs.AddObject(std::move(table));
    auto procedure = std::make_unique<TPrcData>(&objs);
    procedure->SetName("P");
    TFldData* param = &procedure->AddInputParam("Valor");
    objs.AddObject(std::move(procedure));
    EXPECT_EQ(FindTableField(&objs, "T", "Codigo"), column);
    EXPECT_EQ(FindTableField(&objs, "T", "CODIGO"), folds ? column : nullptr);
    EXPECT_EQ(FindProcedureParam(&objs, "P", "Valor"), param);
    EXPECT_EQ(FindProcedureParam(&objs, "P", "valor"), folds ? param : nullptr);
  }
}

// The creation script of another server's structure: its header, the
// schema every database has left out, its session and owner lines, its
// default constraints first, its routine and package terminators. Each row
// lists fragments the script holds in that order.
TEST(ComparerStructure, BuildScriptOfTheOtherServers) {
  struct Case {
    TDatabaseType type;
    std::vector<std::string> inOrder;
    std::vector<std::string> absent;
  } cases[] = {
      {dbMSSQL,
       {"USE loja\ngo\n\n", "SET QUOTED_IDENTIFIER OFF\ngo\n\nSET ANSI_NULLS OFF\ngo\n", "CREATE SCHEMA VENDAS",
        "SET QUOTED_IDENTIFIER ON\ngo\n\n", "CREATE TABLE", "DEFAULT (0) FOR", "PRIMARY KEY", "CREATE PROCEDURE",
        "\ngo\n"},
       {"CREATE SCHEMA DBO", "^"}},
      {dbOracle,
       {"-- CONNECT loja/*****@loja;\n", "CREATE TABLE", "CREATE OR REPLACE PACKAGE PKG\nAS PROCEDURE X; END;\n/\n\n",
        "CREATE OR REPLACE PACKAGE BODY PKG\nAS PROCEDURE X IS BEGIN NULL; END; END;\n/\n\n", "PRIMARY KEY",
        "CREATE OR REPLACE PROCEDURE", "\n/\n"},
       {"segredo"}},
      {dbPostgreSQL,
       {"/* Database: loja */", "CREATE SCHEMA vendas;\n\nALTER SCHEMA vendas OWNER TO dono;\n",
        "CREATE TABLE public.itens", "ALTER TABLE public.itens OWNER TO public;\n"},
       {"CREATE SCHEMA public", "ALTER SCHEMA public"}},
      // The password a script would carry is masked.
      {dbInterBase,
       {"CREATE DATABASE 'loja'\n USER 'loja' PASSWORD '*****';\n\n", "CREATE TABLE ITENS", "SET TERM ^ ;\n\n",
        "CREATE PROCEDURE P AS\nBEGIN NULL; END;\n^\n", "SET TERM ; ^\n\n"},
       {"segredo", "PACKAGE"}},
      {dbSybaseASE,
       {"-- Loja de teste\n-- Database: loja\n-- Owner   : sa\n\nuse loja\ngo\n\nuse master\ngo\n\n",
        "if exists( select 1 from master.dbo.sysdatabases where name = 'loja')\n  drop database loja\ngo\n\n",
        "create database loja\ngo\n\nuse loja\ngo\n\n",
        "exec master.dbo.sp_dboption loja, 'select into/bulkcopy/pllsort', True\ngo\n\ncheckpoint\ngo\n\n"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    TDBStructure structure("S");
    TObjs& objs = structure.Container();
    objs.SetDatabaseType(c.type);
    objs.ConnectionOptions.DatabaseName = "loja";
    objs.ConnectionOptions.UserName = "loja";
    objs.ConnectionOptions.Password = "segredo";
    objs.ServerOptions.ASEServerOptions.DatabaseOptions.Title = "Loja de teste";
    objs.ServerOptions.ASEServerOptions.DatabaseOptions.Owner = "sa";
    objs.ServerOptions.ASEServerOptions.DatabaseOptions.Options = {11};
    const std::string owner = c.type == dbPostgreSQL ? "public" : c.type == dbMSSQL ? "dbo" : "";
    for (const char* name : {"vendas", c.type == dbPostgreSQL ? "public" : "dbo"}) {
      auto schema = std::make_unique<TSchData>(&objs);
      schema->SetName(name);
      schema->SystemName = c.type == dbMSSQL && std::string(name) == "dbo" ? schema->GetName() : "";
      if (c.type == dbPostgreSQL) schema->SetOwner("dono");
      objs.AddObject(std::move(schema));
    }
    auto table = std::make_unique<TTblData>(&objs);
    table->SetName(c.type == dbPostgreSQL ? "itens" : "ITENS");
    if (!owner.empty()) table->SetOwner(owner);
    table->QuotedIdentifier = true;
    table->AnsiNulls = true;
    table->AddField("ID").DataType = kDtInteger;
    objs.AddObject(std::move(table));
    for (int type : {0, 5}) {
      auto constraint = std::make_unique<TCtrData>(&objs);
      constraint->SetConstraintType(static_cast<uint8_t>(type));
      constraint->SetName(type == 0 ? "PK_ITENS" : "DF_ITENS_ID");
      if (!owner.empty()) constraint->SetOwner(owner);
      constraint->SetTableName(c.type == dbPostgreSQL ? "itens" : "ITENS");
      constraint->Fields = {"ID"};
      constraint->Source = "(0)";
      objs.AddObject(std::move(constraint));
    }
    auto package = std::make_unique<TPkgData>(&objs);
    package->SetName("PKG");
    package->PackageSpec = "AS PROCEDURE X; END;";
    package->PackageBody = "AS PROCEDURE X IS BEGIN NULL; END; END;";
    objs.AddObject(std::move(package));
    auto procedure = std::make_unique<TPrcData>(&objs);
    procedure->SetName("P");
    procedure->Source = "BEGIN NULL; END;";
    objs.AddObject(std::move(procedure));

    std::vector<std::string> lines;
    objs.WriteScript(lines);
    std::string script;
    for (const auto& line : lines) script += line + "\n";
    size_t at = 0;
    for (const auto& fragment : c.inOrder) {
      const size_t found = script.find(fragment, at);
      EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << fragment << "\n" << script;
      if (found != std::string::npos) at = found + fragment.size();
    }
    for (const auto& fragment : c.absent) EXPECT_EQ(script.find(fragment), std::string::npos) << fragment << "\n" << script;
  }
}

TEST(ComparerOtherKinds, Texts) {
  TObjs objs;
  objs.SetDatabaseType(dbMSSQL);
  TDefData def(&objs);
  def.SetName("D_ZERO");
  def.DefinitionText = "create default D_ZERO as 0";
  EXPECT_EQ(def.GetCreateSQL(), "create default D_ZERO as 0");
  def.DefaultExpression = "0";
  EXPECT_EQ(def.GetCreateSQL(), "CREATE DEFAULT [D_ZERO] AS 0");

  TObjs pg;
  pg.SetDatabaseType(dbPostgreSQL);
  TRulData rule(&pg);
  rule.SetName("r_nothing");
  rule.RuleEvent = 3;
  rule.RuleTable = "items";
  rule.DoNothing = true;
  EXPECT_EQ(rule.GetCreateSQL(), "CREATE RULE r_nothing AS ON DELETE TO items DO NOTHING");

  TObjs oracle;
  oracle.SetDatabaseType(dbOracle);
  TPkgData package(&oracle);
  package.SetName("PKG");
  package.PackageSpec = "AS PROCEDURE X; END;";
  EXPECT_EQ(package.GetCreateSQL(), "CREATE OR REPLACE PACKAGE PKG\r\nAS PROCEDURE X; END;");
  package.PackageBody = "AS PROCEDURE X IS BEGIN NULL; END; END;";
  EXPECT_NE(package.GetCreateSQL().find("\r\n/\r\n\r\nCREATE OR REPLACE PACKAGE BODY PKG"), std::string::npos);

  TObjs asa;
  asa.SetDatabaseType(dbSybaseASA);
  TEvtData event(&asa);
  event.SetName("E");
  event.AddSchedule({"", "08:00", "", "", 1, 30, 10, (1U << 0) | (1U << 14), nullptr});
  EXPECT_EQ(event.GetCreateSQL(), "CREATE EVENT E\r\n SCHEDULE START TIME '08:00' EVERY 1 HOURS ON(1, 15)\r\n ENABLE");

  TObjs ms;
  ms.SetDatabaseType(dbMSSQL);
  TSchData schema(&ms);
  schema.SetName("vendas");
  schema.Authorization = "dono";
  EXPECT_EQ(schema.GetCreateSQL(), "CREATE SCHEMA VENDAS AUTHORIZATION dono");  // names fold to upper case there
  TPblData publication(&asa);
  publication.SetName("PUB");
  publication.Creator = "DBA";
  publication.Articles.push_back({"ITEM", "DBA", {"ID", "QTD"}});
  publication.Articles.push_back({"SALE", "DBA", {}});
  EXPECT_EQ(publication.GetCreateSQL(),
            "CREATE PUBLICATION DBA.PUB (\r\n    TABLE DBA.ITEM(ID, QTD), \r\n    TABLE DBA.SALE\r\n)");
}

// The creation script of an InterBase structure, past its kinds: constraints
// in groups of primary keys, unique keys, foreign keys and checks (each named
// in a comment; other types not written), the descriptions of a table, its
// columns and a procedure's parameters after their objects, written as
// comments for a description mode that writes the system tables (restored
// after the build). StoreDDLTexts and Clear as the compare driver uses them.
TEST(ComparerStructure, BuildScriptOrdersConstraintsAndWritesDescriptions) {
  TDBStructure structure("S");
  TObjs& objs = structure.Container();
  objs.SetDatabaseType(dbInterBase);
  objs.IBServerOptions().SetSQLDialect(1);
  objs.IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  objs.IBServerOptions().IBCompareOptions().SetUpdateDescriptionMode(udSysTables);
  auto table = std::make_unique<TTblData>(&objs);
  table->SetName("T");
  table->SetDescription("tabela T");
  TFldData& column = table->AddField("A");
  column.DataType = kDtInteger;
  column.SetDescription("coluna A");
  objs.AddObject(std::move(table));
  // Added in reverse; type 4 is none of the four groups.
  const std::pair<const char*, int> constraints[] = {{"C_CHECK", 3}, {"C_FK", 2}, {"C_UQ", 1}, {"C_PK", 0}, {"C_X", 4}};
  for (const auto& [name, type] : constraints) {
    auto constraint = std::make_unique<TCtrData>(&objs);
    constraint->SetConstraintType(static_cast<uint8_t>(type));
    constraint->SetName(name);
    constraint->SetTableName("T");
    constraint->Fields = {"A"};
    constraint->SetRefTableName("T");
    constraint->RefFields = {"A"};
    constraint->Source = "CHECK (A > 0)";
    objs.AddObject(std::move(constraint));
  }
  auto procedure = std::make_unique<TPrcData>(&objs);
  procedure->SetName("P");
  procedure->Source = "BEGIN EXIT; END";
  procedure->AddInputParam("X").DataType = kDtInteger;
  procedure->InputParams().front()->SetDescription("param X");
  objs.AddObject(std::move(procedure));

  std::vector<std::string> lines;
  objs.WriteScript(lines);
  std::string script;
  for (const auto& line : lines) script += line + "\n";
  size_t at = 0;
  for (const char* fragment :
       {"CREATE TABLE T(A INTEGER);\n\nCOMMENT ON TABLE T IS\n'tabela T';\n\nCOMMENT ON COLUMN T.A IS\n'coluna A';\n",
        "/* C_PK */\nALTER TABLE T ADD CONSTRAINT C_PK PRIMARY KEY (A);\n\n", "/* C_UQ */\n", "/* C_FK */\n",
        "/* C_CHECK */\n", "CREATE PROCEDURE P(X INTEGER)", "^\n\nCOMMENT ON PARAMETER P.X IS\n'param X'\n^\n"}) {
    const size_t found = script.find(fragment, at);
    EXPECT_NE(found, std::string::npos) << "missing, or out of order: " << fragment << "\n" << script;
    if (found != std::string::npos) at = found + std::string(fragment).size();
  }
  EXPECT_EQ(script.find("C_X"), std::string::npos) << script;
  EXPECT_EQ(objs.IBServerOptions().IBCompareOptions().UpdateDescriptionMode(), udSysTables);

  objs.StoreDDLTexts();
  TDbObj* stored = FindProcedure(&objs, "P");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->CreateSnapshot, stored->GetCreateSQL());
  EXPECT_EQ(stored->CompareText, stored->GetCreateSQL());
  objs.Terminator = "^";
  structure.Clear();
  EXPECT_EQ(FindTable(&objs, "T"), nullptr);
  EXPECT_EQ(FindProcedure(&objs, "P"), nullptr);
  EXPECT_EQ(objs.Terminator, ";");
}

}  // namespace
}  // namespace updater::comparer
