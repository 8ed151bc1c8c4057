/*
 * Builds the data module over real ini files and a demo database, then checks what it answers and
 * what it leaves on disk or in the database. A database test calls EscreverIni first, because the
 * constructor run by Criar is what reads "varejon.ini" and connects; without that ini the module
 * comes up unconnected. The suite shares one database, so the tests that store queue rules delete
 * them at the end, and the one that switches SaibWeb on makes a database of its own. The last test
 * needs no module and feeds a text row straight to CopiarLinhaSaibWeb.
 */
#include "transmitter/core/dm_zozerirorad.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/ini_file.h"
#include "platform/core/text_file.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/dashboard/acesso_dashboard.h"
#include "transmitter/core/linha_saibweb.h"
#include "transmitter/workers/regras_fila_banco.h"
#include "platform/db/testing/test_database.h"
#include "platform/testing/other_user.h"
#include "platform/testing/temp_dir.h"

namespace transmitter {
namespace {

namespace dbt = platform::db::testing;

// One demo database for the suite; each test gets its own program folder
// whose "varejon.ini" points at it.
class TDmZozeriroradTest : public ::testing::Test {
 protected:
  // Built once for the suite, so whatever a test commits stays visible to the tests that run after
  // it.
  static void SetUpTestSuite() { banco_ = new dbt::TestDatabase(dbt::TestDatabase::Content::kSchemaAndDemoData); }
  static void TearDownTestSuite() {
    delete banco_;
    banco_ = nullptr;
  }

  // Has to run before Criar, since the module connects while it is being constructed. An empty
  // `senha` leaves the Password key out of the ini instead of writing it blank.
  void EscreverIni(const std::string& database, const std::string& senha = {}) {
    platform::IniFile ini;
    ini.WriteString("DBConfig", "DataBase", database);
    ini.WriteString("DBConfig", "User_Name", "SYSDBA");
    if (!senha.empty()) ini.WriteString("DBConfig", "Password", senha);
    ini.WriteString("DBConfig", "SQLDialect", "1");
    ini.Save(pasta_ / "varejon.ini");
  }

  // Leaves `pastaExecucao` empty, so the local files land in `pasta_` too, and sets no
  // `dashboardAtivo`. The module holds plain pointers to `dialogs_` and `autostart_`, which belong
  // to the fixture, so it must not outlive the test.
  std::unique_ptr<TDmZozerirorad> Criar(std::vector<std::string> argumentos = {}) {
    ConfigDmZozerirorad config;
    config.pastaPrograma = pasta_.Path();
    config.argumentos = std::move(argumentos);
    config.comandoPrograma = {"/opt/varejon/uplinker"};
    config.dialogs = &dialogs_;
    config.autostart = &autostart_;
    return std::make_unique<TDmZozerirorad>(std::move(config));
  }

  static dbt::TestDatabase* banco_;
  platform::testing::TempDir pasta_;
  platform::ScriptedDialogs dialogs_;
  platform::MemoryAutostart autostart_;
};

dbt::TestDatabase* TDmZozeriroradTest::banco_ = nullptr;

// The services file closed to this user (its group's, say) is not saved
// back with one switch alone: the switch says why and the file keeps the
// choices it holds.
TEST_F(TDmZozeriroradTest, ASwitchOverAServicesFileThisUserCannotReadWritesNothing) {
  auto dm = Criar();
  const std::filesystem::path servicos = pasta_ / "servicos_zozerirorad.ini";
  // Two choices are already on: a save that took the unreadable file for an empty one would write
  // SyncSaib alone and lose both.
  const std::string antes = "[START]\r\nEnvioNFCE=1\r\nSyncOmie=1\r\n";
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // permissions change.
  std::ofstream(servicos, std::ios::binary) << antes;
  // Writing stays allowed and only reading is denied, so the refusal has to come from the read,
  // not from a failed write.
  std::filesystem::permissions(servicos, std::filesystem::perms::owner_write);
  std::string erro;
  {
    // Lives for this block only; the permissions are restored and the file is read back after it
    // has ended.
    const platform::testing::SemPassarPermissoes comoUsuario;
    try {
      dm->GravarStart(kStartSyncSaib, true);
    } catch (const std::exception& e) {
      // If nothing is thrown, `erro` stays empty, the search below finds nothing and the
      // expectation fails, so the try block needs no failure of its own.
      erro = e.what();
    }
  }
  EXPECT_NE(erro.find("O arquivo " + servicos.string() + " não pode ser lido por este usuário"), std::string::npos)
      << erro;
  std::filesystem::permissions(servicos, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::ifstream in(servicos, std::ios::binary);
  const std::string depois((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(depois, antes);
}

TEST_F(TDmZozeriroradTest, FirstArgumentGivesThePreselectedCompany) {
  EscreverIni(banco_->File().string());
  // Each row is a command line and the id expected from it. The number must fill the whole first
  // argument apart from blanks at its ends: "12x" and "1 2" give 0, not 12 or 1. Later arguments
  // do not matter, so "2" followed by "minimize" gives 2.
  const std::pair<std::vector<std::string>, int> casos[] = {
      {{}, 0},         {{"minimize"}, 0}, {{"12"}, 12}, {{"12x"}, 0}, {{"2", "minimize"}, 2},
      {{" 12"}, 12},  {{"+12"}, 12},     {{"12 "}, 12}, {{"+"}, 0},   {{"+-12"}, 0},
      {{"1 2"}, 0}};
  for (const auto& [argumentos, id] : casos) {
    // front() on an empty vector is undefined, hence the separate case for the row without
    // arguments.
    SCOPED_TRACE(argumentos.empty() ? "" : argumentos.front());
    EXPECT_EQ(Criar(argumentos)->EmpresaPreSelecionada(), id);
  }
}

TEST_F(TDmZozeriroradTest, ConnectsAndKeepsTheOmieAnswerAfterACompanyChange) {
  EscreverIni(banco_->File().string());
  auto dm = Criar();
  ASSERT_TRUE(dm->Conectado()) << dm->ErroConexao();
  // The helper works on the module's own connection, not on a second one.
  EXPECT_EQ(dm->funcLocal().Conexao(), &dm->dbVarejon());
  const auto empresas = dm->CarregarEmpresas();
  ASSERT_TRUE(empresas.has_value());
  // Stops the test on a wrong count, because the next lines index the first company.
  ASSERT_EQ(empresas->size(), 2u);
  EXPECT_EQ((*empresas)[0].id, 1);
  EXPECT_EQ((*empresas)[0].nome, "Mercearia Modelo Ltda");

  dm->funcLocal().SetEmp_ID(1);
  EXPECT_TRUE(dm->OmieAtivo());
  dm->funcLocal().SetEmp_ID(2);  // key without secret: not active, but the answer is kept
  EXPECT_TRUE(dm->OmieAtivo());
  EXPECT_FALSE(dm->SaibWebAtivo());  // flag "0" in the demo
  // False whatever the company's data says, because Criar gives the module no settings reader.
  EXPECT_FALSE(dm->DashboardAtivo());
  EXPECT_FALSE(dm->DashboardOnline());  // the client is not configured
  EXPECT_NE(TDmZozerirorad::LerArquivoTexto(dm->CaminhoLogDashboard())
                .find("Servidor da Dashboard não respondeu ao comando de inicialização:"),
            std::string::npos);
  EXPECT_TRUE(dm->LogoEmpresa(1).empty());
}

TEST_F(TDmZozeriroradTest, WrongDatabaseGivesTheEngineTextButNeverThePassword) {
  // The folder "nao-existe" is never created, so the connection cannot succeed. The password is a
  // distinctive text, so the search below would find it if it reached the error message.
  EscreverIni((pasta_ / "nao-existe" / "varejon.fdb").string(), "segredo-da-loja");
  auto dm = Criar();
  EXPECT_FALSE(dm->Conectado());
  EXPECT_FALSE(dm->ErroConexao().empty());
  EXPECT_EQ(dm->ErroConexao().find("segredo-da-loja"), std::string::npos);
  // After a failed connection the helper is left with a null connection, and code using funcLocal
  // has to allow for that.
  EXPECT_EQ(dm->funcLocal().Conexao(), nullptr);
  EXPECT_FALSE(dm->OmieAtivo());
  // No value means the query failed, which callers can tell apart from an empty list of companies.
  EXPECT_FALSE(dm->CarregarEmpresas().has_value());
}

// The dashboard's activation cannot be asked without a database: it says so
// in the settings reader's words instead of answering as a company without
// the service would.
TEST_F(TDmZozeriroradTest, DashboardActivationWithoutADatabaseRaisesTheReadersText) {
  EscreverIni((pasta_ / "nao-existe" / "varejon.fdb").string());
  // Filled by hand because Criar has no way to pass a reader. This one always answers true, so a
  // module that merely relayed its answer would return true and reach ADD_FAILURE.
  ConfigDmZozerirorad config;
  config.pastaPrograma = pasta_.Path();
  config.dialogs = &dialogs_;
  config.autostart = &autostart_;
  config.dashboardAtivo = [](shared::TFuncoes&, shared::dashboard::TDashboardInterface&) { return true; };
  TDmZozerirorad dm(std::move(config));
  ASSERT_FALSE(dm.Conectado());
  try {
    (void)dm.DashboardAtivo();
    ADD_FAILURE() << "answered without a database";
  } catch (const shared::dashboard::EAcessoDashboard& e) {
    EXPECT_STREQ(e.what(), "Para acessar os dados de acesso à Dashboard é necessário estar conectado ao banco de dados.");
  }
}

TEST_F(TDmZozeriroradTest, NoDatabaseAndNoDefaultFileFailsWithoutText) {
  // With no ini written there is no error text to show: the failure is visible in Conectado alone,
  // so callers must not judge success by an empty ErroConexao.
  auto dm = Criar();
  EXPECT_FALSE(dm->Conectado());
  EXPECT_TRUE(dm->ErroConexao().empty());
}

TEST_F(TDmZozeriroradTest, SavedServiceChoicesCountersAndPaths) {
  // No ini is written, so this also shows that choices, counters, paths and the log work without a
  // database.
  auto dm = Criar();
  for (auto chave : {kStartEnvioNfce, kStartSyncOmie, kStartSyncSaib, kStartSyncDashboard}) {
    EXPECT_FALSE(dm->LerStart(chave));  // missing file: every service off
  }
  dm->GravarStart(kStartEnvioNfce, true);
  dm->GravarStart(kStartSyncSaib, false);
  EXPECT_TRUE(dm->LerStart(kStartEnvioNfce));
  // Loaded afresh from disk to check the stored form, "1" for on and "0" for off, and not just
  // what LerStart makes of it.
  const platform::IniFile servicos = platform::IniFile::Load(pasta_ / "servicos_zozerirorad.ini");
  EXPECT_EQ(servicos.ReadString("START", "EnvioNFCE"), "1");
  EXPECT_EQ(servicos.ReadString("START", "SyncSaib"), "0");

  const platform::TDateTime hoje = platform::Now();
  // With no counters file yet, the day's count is 0, the interval falls back to 5 minutes and the
  // last synchronisation is date 0.
  EXPECT_EQ(dm->LerContador(hoje, platform::kNfceSefazSucesso), 0);
  EXPECT_EQ(dm->LerIntervaloOmie(), 5);
  EXPECT_EQ(dm->UltimoSincronismoOmie(), 0);
  dm->GravarIntervaloOmie(12);
  EXPECT_EQ(dm->LerIntervaloOmie(), 12);

  EXPECT_EQ(dm->CaminhoStatus(), pasta_ / "status_zozerirorad.txt");
  EXPECT_EQ(dm->CaminhoServicos(), pasta_ / "servicos_zozerirorad.ini");
  // The base name is the default of `nomeExecutavel`, which Criar leaves alone.
  EXPECT_EQ(dm->CaminhoRegrasFila(), pasta_ / "uplinker.ini");
  EXPECT_EQ(dm->CaminhoLogSincronismoOmie(), pasta_ / "log_sincronismo_omie_zozerirorad.txt");
  // The queue rules live in the database only: without it the save fails,
  // and the run-time ini is not written in its place.
  EXPECT_ANY_THROW(dm->GravarRegrasFila("[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 539\r\n"));
  EXPECT_FALSE(std::filesystem::exists(dm->CaminhoRegrasFila()));
  dm->GravarLog("#dbok#");
  EXPECT_NE(TDmZozerirorad::LerArquivoTexto(dm->CaminhoLogZozerirorad()).find("]-#dbok#\r\n"), std::string::npos);
}

// The queue rules every OS user's uplinker applies are the database's: the
// run-time ini's are shown only while the database holds none, and a save
// goes to the database and leaves the ini as it was.
TEST_F(TDmZozeriroradTest, QueueRulesAreReadAndSavedInTheDatabase) {
  EscreverIni(banco_->File().string());
  auto dm = Criar();
  ASSERT_TRUE(dm->Conectado()) << dm->ErroConexao();
  const std::string doArquivo = "[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeição 999\r\n";
  platform::WriteTextFile(dm->CaminhoRegrasFila(), doArquivo);
  // Holds only while the table has no rules; rows left behind by another test would be returned in
  // place of the ini's text.
  EXPECT_EQ(dm->LerRegrasFila(), doArquivo);
  EXPECT_EQ(LerRegrasFilaDoBanco(dm->dbVarejon()), std::nullopt);  // showing them stored nothing
  dm->GravarRegrasFila("[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 539\r\n");
  EXPECT_EQ(LerRegrasFilaDoBanco(dm->dbVarejon()),
            std::optional<std::string>("[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 539\r\n"));
  EXPECT_EQ(dm->LerRegrasFila(), "[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 539\r\n");
  EXPECT_EQ(platform::ReadTextFile(dm->CaminhoRegrasFila()), std::optional<std::string>(doArquivo));
  // Clears the shared database again, so that later tests start without stored rules.
  platform::db::Transaction t(dm->dbVarejon());
  t.Execute("DELETE FROM UPLINKER_REGRAS_FILA");
  t.Commit();
}

// Two editors open at once (two users' uplinkers): the later "Salvar" does
// not overwrite unseen what the other saved after it read the rules; it
// stores nothing and says so. Before, the last save silently won.
TEST_F(TDmZozeriroradTest, ASaveOverRulesSavedElsewhereSinceTheyWereReadIsRefused) {
  EscreverIni(banco_->File().string());
  // Two modules with a connection each, over the same database, play the two users' programs.
  auto primeiro = Criar();
  auto segundo = Criar();
  ASSERT_TRUE(primeiro->Conectado()) << primeiro->ErroConexao();
  ASSERT_TRUE(segundo->Conectado()) << segundo->ErroConexao();
  // Queries again at each call, so every check sees what the latest save left.
  const auto banco = [&] { return LerRegrasFilaDoBanco(primeiro->dbVarejon()); };
  const struct {
    const char* nome;
    std::optional<std::string> antes;  // nothing: no rules stored yet
  } casos[] = {
      {"rules already stored", "[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 100\r\n"},
      {"no rules stored yet", std::nullopt},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    {
      // The first case ends with rules stored, so the second would not start from none without
      // this delete. The block ends the transaction before the next steps use the connection.
      platform::db::Transaction t(primeiro->dbVarejon());
      t.Execute("DELETE FROM UPLINKER_REGRAS_FILA");
      t.Commit();
    }
    if (caso.antes) GravarRegrasFilaNoBanco(primeiro->dbVarejon(), *caso.antes, "teste");
    // Both read before either saves, so `lidasA` and `lidasB` carry the same `doBanco`.
    const RegrasFilaEmEdicao lidasA = primeiro->LerRegrasFilaParaEdicao();
    const RegrasFilaEmEdicao lidasB = segundo->LerRegrasFilaParaEdicao();
    EXPECT_EQ(lidasA.doBanco, caso.antes);
    // The database still holds what B read, so B's 539 goes in. A's copy is then out of date,
    // whether it held rule 100 or nothing at all, and its 999 is refused.
    EXPECT_TRUE(segundo->GravarRegrasFila("[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 539\r\n", lidasB));
    EXPECT_FALSE(primeiro->GravarRegrasFila("[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 999\r\n", lidasA));
    EXPECT_EQ(banco(), std::optional<std::string>("[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 539\r\n"));
    // Read again, the first editor saves over what it now saw.
    EXPECT_TRUE(primeiro->GravarRegrasFila("[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 999\r\n",
                                           primeiro->LerRegrasFilaParaEdicao()));
    EXPECT_EQ(banco(), std::optional<std::string>("[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 999\r\n"));
  }
  platform::db::Transaction t(primeiro->dbVarejon());
  t.Execute("DELETE FROM UPLINKER_REGRAS_FILA");
  t.Commit();
}

TEST_F(TDmZozeriroradTest, StartWithTheSessionRunsTheProgramMinimized) {
  auto dm = Criar();
  EXPECT_FALSE(dm->IniciaComWindows());
  dm->ConfigurarIniciarComWindows(true);
  EXPECT_TRUE(dm->IniciaComWindows());
  // "minimize" comes after the program path, so the restarted program gets it as its first
  // argument, which counts as no preselected company.
  EXPECT_EQ(autostart_.Argumentos(), (std::vector<std::string>{"/opt/varejon/uplinker", "minimize"}));
  dm->ConfigurarIniciarComWindows(false);
  EXPECT_FALSE(dm->IniciaComWindows());
}

TEST_F(TDmZozeriroradTest, ActiveSaibWebConfiguresTheClientFromItsRow) {
  // A database of its own, because the committed update would turn SaibWebAtivo true for company 1
  // in the tests that share `banco_`.
  dbt::TestDatabase banco(dbt::TestDatabase::Content::kSchemaAndDemoData);
  {
    // The block closes this connection after the commit and before the module opens its own.
    platform::db::Connection conexao = banco.Connect();
    platform::db::Transaction transacao(conexao);
    platform::db::Statement(transacao, "UPDATE CONF_SAIBWEB SET CSWE_FLG_INT_ATIVA = '1' WHERE CSWE_EMPR_ID = 1")
        .Execute();
    transacao.Commit();
  }
  EscreverIni(banco.File().string());
  auto dm = Criar();
  dm->funcLocal().SetEmp_ID(1);
  // Must come before Config is read: this call is what copies the row into the client.
  ASSERT_TRUE(dm->SaibWebAtivo());
  const shared::saibweb::TSaibWebConfig& config = dm->SaibWeb().Config();
  EXPECT_EQ(config.id, 1);
  EXPECT_EQ(config.flgIntAtiva, 1);
  EXPECT_EQ(config.token, "demo-token");
  EXPECT_EQ(config.baseUrl, "http://127.0.0.1:9/");
  EXPECT_DOUBLE_EQ(config.aliqCofins, 7.6);
  EXPECT_EQ(config.genIdEstOnline, -999);  // empty in the demo row
}

TEST(LinhaSaibWeb, RowCopyKeepsUnconvertibleFieldsAndMarksAMissingStockId) {
  shared::saibweb::TSaibWebConfig config;
  // Preset to a value the row does not contain, so a kept field can be told from one overwritten
  // with 0.
  config.flgArredondaPreco = 3;
  // Column 9 has a decimal comma and column 10 a point, and both must convert. Column 13 is "x"
  // and column 19, the stock id, is empty.
  CopiarLinhaSaibWeb("7;1;1;1;1;tok;http://127.0.0.1:9/;0;1,5;2.25;0;0;x;0;1;7.6;1.65;1;;Loja;S;", config);
  EXPECT_EQ(config.id, 7);
  EXPECT_EQ(config.flgIntAtiva, 1);
  EXPECT_EQ(config.token, "tok");
  EXPECT_EQ(config.baseUrl, "http://127.0.0.1:9/");
  EXPECT_DOUBLE_EQ(config.percDescFinal, 1.5);
  EXPECT_DOUBLE_EQ(config.percDescMinimo, 2.25);
  EXPECT_EQ(config.flgArredondaPreco, 3);  // "x" does not convert
  EXPECT_DOUBLE_EQ(config.aliqCofins, 7.6);
  EXPECT_EQ(config.genIdEstOnline, -999);
  EXPECT_EQ(config.genDescrEstOnline, "Loja");
  EXPECT_EQ(config.flgDv, "S");
}

}  // namespace
}  // namespace transmitter
