/*
 * Exercises the TFuncoes helper against a real test database: statements and scripts, its own
 * transaction, number generators, kept settings and alerts. The fixture's tests share one database
 * built for the suite, while the connection, scripted dialogs and helper are new for each test.
 * Checks on stored rows act through the helper and then count from a second connection, which sees
 * committed work only. Because the database is shared, tests that commit rows or change a setting
 * undo it before they end, and the generator tests draw from names of their own. The isql test has
 * a private database.
 */
#include "shared/funcoes/funcoes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "platform/db/statement.h"
#include "platform/db/testing/isql.h"
#include "platform/db/testing/test_database.h"

namespace shared {
namespace {

using platform::db::Connection;
namespace db = platform::db;

class TFuncoesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Schema and demo rows are created once for the whole suite, so what one test commits is there
    // for the next. Checks such as the count of 2 terminals depend on the other tests restoring
    // TERMINAL.
    db_ = std::make_unique<db::testing::TestDatabase>(db::testing::TestDatabase::Content::kSchemaAndDemoData);
  }
  static void TearDownTestSuite() { db_.reset(); }

  void SetUp() override {
    conn_ = db_->Connect();
    funcoes_ = std::make_unique<TFuncoes>(&dialogs_);
    funcoes_->SetConexao(&conn_);
  }

  // Reads through a separate connection: what other programs see.
  int64_t Count(const std::string& sql, const db::Params& params = {}) {
    Connection other = db_->Connect();
    // The transaction starts anew on each call, so it sees what was committed before the call and
    // none of the helper's pending work. It only reads, so it is left to its destructor without a
    // commit.
    db::Transaction t(other);
    db::Statement s(t, sql);
    for (const auto& [name, value] : params) s.Set(name, value);
    s.Execute();
    EXPECT_TRUE(s.Fetch());
    return s.GetInt64(0).value_or(-1);
  }

  static std::unique_ptr<db::testing::TestDatabase> db_;
  // Declaration order matters: members are destroyed in reverse, so funcoes_ goes before the
  // dialogs and the connection it was given pointers to.
  Connection conn_;
  platform::ScriptedDialogs dialogs_;
  std::unique_ptr<TFuncoes> funcoes_;
};

std::unique_ptr<db::testing::TestDatabase> TFuncoesTest::db_;

TEST_F(TFuncoesTest, ObterSequenciaCreatesTheGeneratorWithoutTouchingTheCallersTransaction) {
  // StartCommit opens the helper's own transaction, so the insert below stays pending until Commit
  // or Rollback. Without it the statement would commit on its own and there would be no caller's
  // work to disturb.
  ASSERT_TRUE(funcoes_->StartCommit());
  std::string erro;
  ASSERT_TRUE(funcoes_->ExecuteSQL("INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (90, :S)",
                                   {{"S", "pendente"}}, erro))
      << erro;
  platform::db::Transaction* before = funcoes_->Transact();

  // The first draw creates the generator and gives 1, the second finds it and gives 2. The stored
  // name joins both arguments in upper case: nfce_lote and 3 become GEN_NFCE_LOTE_3.
  EXPECT_EQ(funcoes_->ObterSequencia("nfce_lote", "3"), "1");
  EXPECT_EQ(funcoes_->ObterSequencia("nfce_lote", "3"), "2");
  // System tables pad names with blanks, hence the TRIM. The count comes from another connection,
  // so 1 shows that the generator was committed while the caller's insert was still pending.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$GENERATORS WHERE TRIM(RDB$GENERATOR_NAME) = 'GEN_NFCE_LOTE_3'"), 1);

  // The caller's insert is still pending in the same transaction...
  EXPECT_EQ(funcoes_->Transact(), before);
  ASSERT_NE(before, nullptr);
  EXPECT_TRUE(before->IsActive());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TERMINAL WHERE TERM_ID = 90"), 0);
  // ...and can still be rolled back.
  EXPECT_TRUE(funcoes_->Rollback());
  EXPECT_EQ(funcoes_->Transact(), nullptr);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TERMINAL WHERE TERM_ID = 90"), 0);
  EXPECT_TRUE(dialogs_.Alertas().empty());
}

TEST_F(TFuncoesTest, HelpersOnSeveralThreadsNeverShareANumber) {
  // Workers each own a connection and a helper; they race to create the
  // generator on first use and then draw from it.
  constexpr int kThreads = 4;
  constexpr int kCalls = 25;
  // One slot per worker, sized before any thread starts: each thread appends only to its own slot,
  // so no lock is needed.
  std::vector<std::vector<std::string>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      Connection own = db_->Connect();
      platform::ScriptedDialogs quiet;
      TFuncoes f(&quiet);
      f.SetConexao(&own);
      for (int n = 0; n < kCalls; ++n) drawn[i].push_back(f.ObterSequencia("corrida", "9"));
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::string> all;
  for (const auto& values : drawn) all.insert(values.begin(), values.end());
  // 4 workers times 25 draws is 100 calls, and a set drops duplicates, so exactly 100 entries mean
  // that no number was handed out twice. The absence of an empty string shows that no draw failed,
  // and finding 1 and 100 checks both ends of the range.
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kCalls));
  EXPECT_EQ(all.count(""), 0u);
  EXPECT_EQ(all.count("1"), 1u);
  EXPECT_EQ(all.count(std::to_string(kThreads * kCalls)), 1u);
}

TEST_F(TFuncoesTest, ObterSequenciaRefusesNamesThatAreNotPlainGeneratorNames) {
  EXPECT_EQ(funcoes_->ObterSequencia("x; DROP TABLE TERMINAL", "1"), "");
  ASSERT_EQ(dialogs_.Alertas().size(), 1u);
  EXPECT_EQ(dialogs_.Alertas()[0].tipo, platform::kAlertaErro);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TERMINAL"), 2);
}

TEST_F(TFuncoesTest, BuscaProximoNumeroLoteUsesTheCompanyGenerator) {
  funcoes_->SetEmp_ID(7);
  // 65 and 0 draw from different generators: two calls with 65 give 1 and 2, and the first with 0
  // starts again at 1. These values hold only while no other test draws lots for company 7, since
  // generators stay in the shared database.
  EXPECT_EQ(funcoes_->BuscaProximoNumeroLote(65), 1);
  EXPECT_EQ(funcoes_->BuscaProximoNumeroLote(65), 2);
  EXPECT_EQ(funcoes_->BuscaProximoNumeroLote(0), 1);
  EXPECT_TRUE(funcoes_->GeneratorExiste("NFCE_LOTE"));
  EXPECT_TRUE(funcoes_->GeneratorExiste("NFE_LOTE"));
  EXPECT_FALSE(funcoes_->GeneratorExiste("NADA"));
}

TEST_F(TFuncoesTest, ExecuteScriptStopsAtTheFailingLineAndSaysWhich) {
  const std::vector<std::string> linhas = {
      "INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (201, 'um')",
      "INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (202, 'dois')",
      "INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (1)",
      "INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (204, 'quatro')",
      "INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (205, 'cinco')",
  };
  std::string erro;
  EXPECT_FALSE(funcoes_->ExecuteScript(linhas, erro));

  std::string sqlErro;
  // Running the failing line alone yields the engine's message as ExecuteSQL words it, so the next
  // check can compare the whole script error without spelling out engine text. Lines are numbered
  // from zero: the third of five is index 2, the last is index 4, hence 2/4.
  EXPECT_FALSE(funcoes_->ExecuteSQL(linhas[2], sqlErro));
  EXPECT_EQ(erro, sqlErro + "ERRO NA LINHA : 2/4 DURANTE EXECUÇÃO DO SCRIPT.");
  EXPECT_NE(erro.find("TABELA_QUE_NAO_EXISTE"), std::string::npos);
  EXPECT_EQ(erro.find("\r\n" + linhas[2] + "\r\nERRO NA LINHA"), erro.find("\r\n" + linhas[2]));

  // Outside StartCommit every line commits on its own: the first two stay,
  // the fourth and fifth never ran.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TERMINAL WHERE TERM_ID IN (201, 202)"), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TERMINAL WHERE TERM_ID IN (204, 205)"), 0);
  ASSERT_TRUE(funcoes_->ExecuteSQL("DELETE FROM TERMINAL WHERE TERM_ID > 200", erro));
}

TEST_F(TFuncoesTest, ExecuteScriptSkipsEmptyLinesAndLetsMessagesRun) {
  int processed = 0;
  funcoes_->ProcessarMensagens = [&processed] { ++processed; };
  // 301 empty strings, with one real statement at index 5. Messages run at indexes 0 and 300, both
  // empty here, so skipped lines still count toward the interval of 300.
  std::vector<std::string> linhas(301);
  linhas[5] = "UPDATE TERMINAL SET TERM_SERIAL = TERM_SERIAL WHERE TERM_ID = 1";
  std::string erro;
  EXPECT_TRUE(funcoes_->ExecuteScript(linhas, erro)) << erro;
  EXPECT_TRUE(erro.empty());
  EXPECT_EQ(processed, 2);  // lines 0 and 300
}

// The programs set no hook: the dialogs they hand the helper let the window
// events run during a long script (a worker's dialogs run none on its thread).
TEST_F(TFuncoesTest, WithoutAHookTheProgramsDialogsLetWindowEventsRun) {
  struct ContaRodadas : platform::ScriptedDialogs {
    int rodadas = 0;

   protected:
    void DoProcessaMensagens() override { ++rodadas; }
  } dialogs;
  TFuncoes f(&dialogs);
  f.SetConexao(&conn_);
  std::vector<std::string> linhas(601);
  linhas[300] = "UPDATE TERMINAL SET TERM_SERIAL = TERM_SERIAL WHERE TERM_ID = 1";
  std::string erro;
  EXPECT_TRUE(f.ExecuteScript(linhas, erro)) << erro;
  EXPECT_EQ(dialogs.rodadas, 3);  // lines 0, 300 and 600
}

TEST_F(TFuncoesTest, SelectSqlEdgeCases) {
  std::vector<std::string> lista = {"velho"};
  std::string erro = "velho";
  // No rows: the plain form succeeds with an empty list, the built form fails.
  EXPECT_TRUE(funcoes_->SelectSQL("SELECT TERM_ID FROM TERMINAL WHERE TERM_ID < 0", lista, erro));
  EXPECT_TRUE(lista.empty());
  EXPECT_TRUE(erro.empty());
  EXPECT_FALSE(funcoes_->SelectSQL("TERM_ID", "TERMINAL", "TERM_ID < 0", lista, erro));
  // False with an empty erro means that no row was found, while false with text means that the
  // statement failed. Callers of the built form must look at erro to tell the two apart.
  EXPECT_TRUE(erro.empty());

  // A row that is only one empty column is left out; others end in the separator.
  EXPECT_TRUE(funcoes_->SelectSQL("SELECT CAST(NULL AS VARCHAR(5)) FROM RDB$DATABASE", lista, erro));
  EXPECT_TRUE(lista.empty());
  EXPECT_TRUE(funcoes_->SelectSQL("SELECT 1, 'ABC', CAST(NULL AS VARCHAR(5)) FROM RDB$DATABASE", lista, erro));
  ASSERT_EQ(lista.size(), 1u);
  // Each column is followed by the separator, the last one too: 1, ABC and a null give "1;",
  // "ABC;" and ";". Buscar_Coluna counts columns from 1 and gives the empty string both for the
  // null column 3 and for column 9, which does not exist.
  EXPECT_EQ(lista[0], "1;ABC;;");
  EXPECT_EQ(TFuncoes::Buscar_Coluna(lista[0], 1), "1");
  EXPECT_EQ(TFuncoes::Buscar_Coluna(lista[0], 2), "ABC");
  EXPECT_EQ(TFuncoes::Buscar_Coluna(lista[0], 3), "");
  EXPECT_EQ(TFuncoes::Buscar_Coluna(lista[0], 9), "");

  // The built form, with a condition, and the shops' number format.
  EXPECT_TRUE(funcoes_->SelectSQL("TPRC_PRC_FINAL, TPRC_DTA_VIGENCIA", "TAB_PRECO", "TPRC_ID = 2 AND TPRC_EMPR_ID = 1",
                                  lista, erro, "|"));
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0], "8,99|02/01/2024|");

  // Failure: message, CRLF, the SQL, CRLF.
  EXPECT_FALSE(funcoes_->SelectSQL("SELECT X FROM NAO_EXISTE", lista, erro));
  EXPECT_NE(erro.find("NAO_EXISTE"), std::string::npos);
  // 28 is 2 for the first CRLF, 24 for the statement and 2 for the closing CRLF.
  EXPECT_EQ(erro.substr(erro.size() - 28), "\r\nSELECT X FROM NAO_EXISTE\r\n");
}

TEST_F(TFuncoesTest, TextThroughParametersIsStoredAsWin1252AndReadsBack) {
  std::string erro;
  ASSERT_TRUE(funcoes_->ExecuteSQL("INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (300, :S)",
                                   {{"S", "Ação D'Oeste"}}, erro))
      << erro;
  std::vector<std::string> lista;
  ASSERT_TRUE(funcoes_->SelectSQL("SELECT TERM_SERIAL FROM TERMINAL WHERE TERM_ID = 300", lista, erro));
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0], "Ação D'Oeste;");
  // OCTETS compares the stored bytes with no character set conversion. The text takes 12 bytes
  // here, with E7 and E3 for its two accented letters, where UTF-8 would take 14.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TERMINAL WHERE CAST(TERM_SERIAL AS VARCHAR(60) CHARACTER SET OCTETS) = "
                  ":BYTES",
                  {{"BYTES", db::Binary{"A\xE7\xE3o D'Oeste"}}}),
            1);
  ASSERT_TRUE(funcoes_->ExecuteSQL("DELETE FROM TERMINAL WHERE TERM_ID = 300", erro));
}

TEST_F(TFuncoesTest, CommitFailureIsReturnedAndLoggedNotSwallowed) {
  std::string erro;
  // A commit trigger that refuses when the transaction asks it to.
  ASSERT_TRUE(funcoes_->ExecuteSQL("CREATE EXCEPTION E_RECUSA_COMMIT 'commit recusado'", erro)) << erro;
  // The trigger fires on every commit in the database, so it tests a flag in the context of the
  // committing transaction. Commits that did not set RECUSAR, such as those that later drop the
  // trigger, go through.
  ASSERT_TRUE(funcoes_->ExecuteSQL(
      "CREATE TRIGGER T_RECUSA_COMMIT ON TRANSACTION COMMIT AS BEGIN "
      "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RECUSAR') = '1') THEN EXCEPTION E_RECUSA_COMMIT; END",
      erro))
      << erro;

  std::filesystem::path folder = db::testing::MakeTempFolder("varejon-funcoes-log-");
  platform::LogWriter log(folder / "log.txt");
  TFuncoes f(&dialogs_, &log);
  f.SetConexao(&conn_);
  ASSERT_TRUE(f.StartCommit());
  ASSERT_TRUE(f.ExecuteSQL("INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (400, 'x')", erro));
  // USER_TRANSACTION variables live and die with one transaction. The flag therefore has to be set
  // inside the one StartCommit opened, and only that transaction's commit is refused.
  ASSERT_TRUE(f.ExecuteSQL("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN "
                           "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'RECUSAR', '1'); END",
                           erro))
      << erro;
  EXPECT_FALSE(f.Commit());
  EXPECT_NE(f.UltimoErro().find("commit recusado"), std::string::npos) << f.UltimoErro();
  std::ifstream in(folder / "log.txt");
  std::stringstream logged;
  logged << in.rdbuf();
  EXPECT_NE(logged.str().find("commit recusado"), std::string::npos);
  // The transaction is still the owner's to end.
  ASSERT_NE(f.Transact(), nullptr);
  EXPECT_TRUE(f.Rollback());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TERMINAL WHERE TERM_ID = 400"), 0);

  // The trigger goes first because it depends on the exception, which the engine will not drop
  // while something uses it. Left in place, both would stay in the shared database for later
  // tests.
  ASSERT_TRUE(funcoes_->ExecuteSQL("DROP TRIGGER T_RECUSA_COMMIT", erro)) << erro;
  ASSERT_TRUE(funcoes_->ExecuteSQL("DROP EXCEPTION E_RECUSA_COMMIT", erro)) << erro;
  std::filesystem::remove_all(folder);
}

TEST_F(TFuncoesTest, CommitWithoutTransactionIsTrueAndStartCommitReusesTheOpenOne) {
  EXPECT_TRUE(funcoes_->Commit());
  ASSERT_TRUE(funcoes_->StartCommit());
  platform::db::Transaction* first = funcoes_->Transact();
  // A second StartCommit does not nest: it keeps the open transaction, so the single Commit below
  // ends everything and makes both rows visible together.
  ASSERT_TRUE(funcoes_->StartCommit());
  EXPECT_EQ(funcoes_->Transact(), first);
  std::string erro;
  ASSERT_TRUE(funcoes_->ExecuteSQL("INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (500, 'a')", erro));
  ASSERT_TRUE(funcoes_->ExecuteSQL("INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (501, 'b')", erro));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TERMINAL WHERE TERM_ID >= 500"), 0);
  EXPECT_TRUE(funcoes_->Commit());
  EXPECT_EQ(funcoes_->Transact(), nullptr);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TERMINAL WHERE TERM_ID >= 500"), 2);
  ASSERT_TRUE(funcoes_->ExecuteSQL("DELETE FROM TERMINAL WHERE TERM_ID >= 500", erro));
}

TEST_F(TFuncoesTest, AtivoOmieKeepsOnlyAPositiveAnswerOfItsCompany) {
  // Company 2 is asked before and after company 1. The first change shows that a negative answer
  // is not kept, the second that a kept positive answer is not carried over to a company whose
  // pair of keys is incomplete.
  funcoes_->SetEmp_ID(2);  // key set, secret empty
  EXPECT_FALSE(funcoes_->AtivoOmie());
  EXPECT_EQ(funcoes_->Omie_AppKey(), "no_key");
  funcoes_->SetEmp_ID(1);  // asked again: now active
  EXPECT_TRUE(funcoes_->AtivoOmie());
  EXPECT_EQ(funcoes_->Omie_AppKey(), "demo-app-key");
  EXPECT_EQ(funcoes_->Omie_AppSecret(), "demo-app-secret");
  EXPECT_TRUE(funcoes_->AtivoOmie());  // kept for the company
  funcoes_->SetEmp_ID(2);  // another company: its own answer, never company 1's keys
  EXPECT_FALSE(funcoes_->AtivoOmie());
  EXPECT_EQ(funcoes_->Omie_AppKey(), "no_key");
  EXPECT_EQ(funcoes_->Omie_AppSecret(), "no_key");
}

TEST_F(TFuncoesTest, IntegracaoIsKeptUntilWrittenAndAFailureWarns) {
  EXPECT_FALSE(funcoes_->Integracao());
  std::string erro;
  ASSERT_TRUE(funcoes_->ExecuteSQL("UPDATE CONF_SISTEMA SET CSIS_FLG_INTEGRACAO = 1 WHERE CSIS_EMPR_ID = 0", erro));
  EXPECT_FALSE(funcoes_->Integracao());  // kept
  funcoes_->SetIntegracao(true);         // forgets
  EXPECT_TRUE(funcoes_->Integracao());
  ASSERT_TRUE(funcoes_->ExecuteSQL("UPDATE CONF_SISTEMA SET CSIS_FLG_INTEGRACAO = 0 WHERE CSIS_EMPR_ID = 0", erro));

  // Without a connection the answer is false and silent, whereas the failed read further down, on
  // a database with no tables, gives false with a warning.
  TFuncoes semConexao(&dialogs_);
  EXPECT_FALSE(semConexao.Integracao());
  EXPECT_TRUE(dialogs_.Alertas().empty());

  db::testing::TestDatabase vazio(db::testing::TestDatabase::Content::kEmpty);
  Connection c = vazio.Connect();
  TFuncoes f(&dialogs_);
  f.SetConexao(&c);
  EXPECT_FALSE(f.Integracao());
  ASSERT_EQ(dialogs_.Alertas().size(), 1u);
  EXPECT_EQ(dialogs_.Alertas()[0].tipo, platform::kAlertaAviso);
  EXPECT_EQ(dialogs_.Alertas()[0].mensagem.rfind("Erro na leitura da integração dos dados entre empresas.\r[", 0),
            0u);
}

// The plain message box is captioned from the tag of the helper that asks.
TEST(TFuncoesAlerta, TheHelpersTagReachesThePlainBoxCaption) {
  platform::ScriptedDialogs dialogs;
  TFuncoes funcoes(&dialogs);
  // The last three digits of the tag stay together and those before them are split by dots, so
  // 123456 gives 1.2.3.456.
  const std::pair<int, std::string> casos[] = {{123456, "Varejon Automação [1.2.3.456]"},
                                               {654321, "Varejon Automação [6.5.4.321]"}};
  for (const auto& [tag, legenda] : casos) {
    SCOPED_TRACE(tag);
    funcoes.SetTag(tag);
    funcoes.Alerta("Falhou", platform::kAlertaErro);
    ASSERT_FALSE(dialogs.Alertas().empty());
    EXPECT_EQ(dialogs.Alertas().back().tag, tag);
    EXPECT_EQ(platform::AlertaMessageBoxCaption(dialogs.Alertas().back().tag), legenda);
  }
}

using platform::db::testing::RunIsql;

// What the helper leaves in the database, as another program sees it: the
// generator it created, the script lines that took effect and the bytes of
// text written through a parameter.
TEST(TFuncoesIsqlTest, EngineToolSeesTheGeneratorTheScriptLinesAndWin1252Text) {
  db::testing::TestDatabase banco(db::testing::TestDatabase::Content::kSchemaAndDemoData);
  {
    Connection c = banco.Connect();
    platform::ScriptedDialogs dialogs;
    TFuncoes f(&dialogs);
    f.SetConexao(&c);
    std::string erro;
    ASSERT_TRUE(f.StartCommit());
    ASSERT_TRUE(f.ExecuteSQL("INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (90, 'pendente')", erro)) << erro;
    EXPECT_EQ(f.ObterSequencia("nfce_lote", "3"), "1");
    EXPECT_EQ(f.ObterSequencia("nfce_lote", "3"), "2");
    // The rollback drops terminal 90 but not the generator's position, which stands outside
    // transactions: the tool is still expected to read 2 afterwards.
    EXPECT_TRUE(f.Rollback());

    EXPECT_FALSE(f.ExecuteScript({"INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (201, 'um')",
                                  "INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (202, 'dois')",
                                  "INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (1)",
                                  "INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (204, 'quatro')",
                                  "INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (205, 'cinco')"},
                                 erro));
    EXPECT_NE(erro.find("ERRO NA LINHA : 2/4 DURANTE EXECUÇÃO DO SCRIPT."), std::string::npos) << erro;

    ASSERT_TRUE(f.ExecuteSQL("INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (300, :S)", {{"S", "Ação D'Oeste"}},
                             erro))
        << erro;
    EXPECT_TRUE(dialogs.Alertas().empty());
  }
  // The tool opens the file through an engine of its own, so only once every
  // attachment of this process is gone.
  const std::string out = RunIsql(banco.File(),
                                  "SHOW GENERATORS;\n"
                                  "SELECT 'LINHA' || TERM_ID FROM TERMINAL WHERE TERM_ID >= 90 ORDER BY TERM_ID;\n"
                                  "SELECT CAST(TERM_SERIAL AS VARCHAR(60) CHARACTER SET OCTETS) FROM TERMINAL\n"
                                  "WHERE TERM_ID = 300;\n");
  // The LINHA prefix that the query puts before each id keeps a bare number elsewhere in the
  // output, such as a generator value, from passing for a row.
  EXPECT_NE(out.find("Generator GEN_NFCE_LOTE_3, current value: 2"), std::string::npos) << out;
  // The caller's rolled-back insert is gone; the script's first two lines
  // stayed, the two after the failing one never ran.
  for (const char* ausente : {"LINHA90", "LINHA204", "LINHA205"}) {
    EXPECT_EQ(out.find(ausente), std::string::npos) << ausente << "\n" << out;
  }
  for (const char* presente : {"LINHA201", "LINHA202", "LINHA300"}) {
    EXPECT_NE(out.find(presente), std::string::npos) << presente << "\n" << out;
  }
  // WIN1252: "ç" is E7 and "ã" is E3, one byte each.
  EXPECT_NE(out.find("41E7E36F2044274F65737465"), std::string::npos) << out;
}

TEST_F(TFuncoesTest, DataServidorTruncatesToTheSecondOrTheDay) {
  platform::TDateTime comHora = TFuncoes::DataServidor(conn_, true);
  platform::TDateTime dia = TFuncoes::DataServidor(conn_, false);
  EXPECT_EQ(platform::DecodeDateTime(comHora).millisecond, 0);
  // A TDateTime counts days and holds the time as the fraction (noon adds 0.5), so a value equal
  // to its own floor is a date at midnight.
  EXPECT_EQ(dia, std::floor(dia));
  EXPECT_LE(comHora - dia, 1.0);
  EXPECT_GE(comHora, dia);
}

}  // namespace
}  // namespace shared
