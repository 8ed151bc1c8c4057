/*
 * Builds workers through FabricasDoModulo and checks what each was handed. Three tests write a
 * varejon.ini beside a test database, open a data module on it, fill an InicioWorker, call one
 * factory and cast the result to the concrete worker. The fourth uses a folder without a database
 * and expects the Omie factory to throw. The ini must be saved before the data module is
 * constructed, and the company set before an Omie factory runs, because the client is initialised
 * from the helper's state at that moment.
 */
#include "transmitter/app/fabricas_workers.h"

#include <gtest/gtest.h>

#include "platform/core/ini_file.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
#include "platform/testing/temp_dir.h"
#include "shared/omie_client/testing/fake_omie.h"
#include "transmitter/workers/envia_omie/envia_omie.h"
#include "transmitter/workers/nfce/envia_nfce.h"
#include "transmitter/workers/omie_sync/sync_omie.h"

namespace transmitter {
namespace {

namespace dbt = platform::db::testing;

// The factory of the Omie synchronisation, on a data module connected to a
// demo database, with the Omie address taken from varejon.ini.
TEST(FabricasWorkersTest, OmieSynchronisationWorkerRunsFromTheDataModule) {
  dbt::TestDatabase banco(dbt::TestDatabase::Content::kSchemaAndDemoData);
  shared::omie::testing::FakeOmie fake;
  fake.vendedores = {{1, "Ana", "ana@exemplo.com", "N"}};
  const std::filesystem::path pasta = banco.Folder() / "uplinker";
  std::filesystem::create_directories(pasta);
  platform::IniFile ini;
  ini.WriteString("DBConfig", "DataBase", banco.File().string());
  ini.WriteString("DBConfig", "User_Name", "SYSDBA");
  ini.WriteString("DBConfig", "SQLDialect", "1");
  ini.WriteString("OMIE", "URL", fake.BaseUrl());
  ini.Save(pasta / "varejon.ini");
  EXPECT_EQ(LerTransporteOmie(pasta).baseUrl, fake.BaseUrl());
  // The parent folder gets no varejon.ini from this test, so the reader falls back to the public
  // address; this is why the ini above must name the fake.
  EXPECT_EQ(LerTransporteOmie(banco.Folder()).baseUrl, "https://app.omie.com.br");

  ConfigDmZozerirorad config;
  config.pastaPrograma = pasta;
  TDmZozerirorad dm(config);
  ASSERT_TRUE(dm.Conectado()) << dm.ErroConexao();
  dm.funcLocal().SetEmp_ID(1);
  dm.funcLocal().SetUsr_ID(1);

  FabricasWorkers fabricas = FabricasDoModulo(dm);
  ASSERT_TRUE(fabricas.syncOmie);
  InicioWorker inicio;
  inicio.pastaPrograma = pasta;
  inicio.arquivoLog = dm.CaminhoLogSincronismoOmie();
  inicio.arquivoContadores = pasta / "status_zozerirorad.txt";
  inicio.intervaloMinutos = 3;
  // Locals are destroyed in reverse order, so the worker declared here goes before the data module
  // whose helper and client it uses.
  std::unique_ptr<ServiceWorker> worker = fabricas.syncOmie(inicio);
  ASSERT_NE(worker, nullptr);
  auto* sync = dynamic_cast<TSyncOmie*>(worker.get());
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(sync->Intervalo(), 3);
  EXPECT_TRUE(dm.OmieSync().Inicializado());

  // Read before the pass, so that the nonzero value afterwards can only come from this run.
  EXPECT_EQ(dm.UltimoSincronismoOmie(), 0);
  sync->RunOnePass();
  EXPECT_TRUE(sync->UltimoArquivoErro().empty());
  EXPECT_NE(dm.UltimoSincronismoOmie(), 0);  // what the main window shows
  std::vector<std::string> linhas;
  std::string erro;
  ASSERT_TRUE(dm.funcLocal().SelectSQL("SELECT VEND_NOME FROM VENDEDOR", linhas, erro)) << erro;
  // The fake's "Ana" is expected in upper case, and the semicolon closes the column in the row
  // text SelectSQL returns.
  EXPECT_EQ(linhas, std::vector<std::string>{"ANA;"});
  EXPECT_TRUE(fake.TodasComCredenciais("demo-app-key", "demo-app-secret"));
}

// The NFC-e sender reads the queue rules from the file the rule editor
// writes: the program's path with ".ini", whatever the program is called.
TEST(FabricasWorkersTest, NfceSenderReadsTheQueueRulesTheEditorWrites) {
  dbt::TestDatabase banco(dbt::TestDatabase::Content::kSchemaAndDemoData);
  const std::filesystem::path pasta = banco.Folder() / "loja";
  std::filesystem::create_directories(pasta);
  platform::IniFile ini;
  ini.WriteString("DBConfig", "DataBase", banco.File().string());
  ini.WriteString("DBConfig", "User_Name", "SYSDBA");
  ini.WriteString("DBConfig", "SQLDialect", "1");
  ini.Save(pasta / "varejon.ini");
  ConfigDmZozerirorad config;
  config.pastaPrograma = pasta;
  // A name other than the usual one makes a fixed ini name fail here: "transmissor" must lead to
  // transmissor.ini.
  config.nomeExecutavel = "transmissor";
  TDmZozerirorad dm(config);
  ASSERT_TRUE(dm.Conectado()) << dm.ErroConexao();
  EXPECT_EQ(dm.CaminhoRegrasFila(), pasta / "transmissor.ini");
  dm.GravarRegrasFila("[RETIRAR_FILA_ERRO]\r\nERRO1=Rejeicao 539\r\n");

  FabricasWorkers fabricas = FabricasDoModulo(dm);
  ASSERT_TRUE(fabricas.nfce);
  InicioWorker inicio;
  inicio.pastaPrograma = pasta;
  inicio.arquivoLog = dm.CaminhoLogNfce();
  inicio.arquivoContadores = pasta / "status_zozerirorad.txt";
  std::unique_ptr<ServiceWorker> worker = fabricas.nfce(inicio);
  // The cast of a null pointer is null too, so the next check catches both a missing worker and
  // one of the wrong type.
  auto* nfce = dynamic_cast<TEnviaNFCE*>(worker.get());
  ASSERT_NE(nfce, nullptr);
  EXPECT_EQ(nfce->RegrasFila(), dm.CaminhoRegrasFila());
  // The rule's text, "Rejeicao 539", stands in the middle of this message, so a comparison with
  // the whole message would not find it.
  EXPECT_EQ(nfce->VerificaRegraFila("539 - Rejeicao 539: Duplicidade de NF-e"), 2);
}

// An Omie client that cannot be prepared gives no worker, and says why.
TEST(FabricasWorkersTest, OmieSynchronisationWithoutAPreparedClientFailsWithTheReason) {
  platform::testing::TempDir pasta("sem-banco");
  ConfigDmZozerirorad config;
  config.pastaPrograma = pasta.Path();
  TDmZozerirorad dm(config);
  // Confirms the precondition: with no varejon.ini in the folder the data module has no
  // connection, which is what makes the client's preparation fail.
  ASSERT_FALSE(dm.Conectado());
  FabricasWorkers fabricas = FabricasDoModulo(dm);
  InicioWorker inicio;
  inicio.pastaPrograma = pasta.Path();
  inicio.intervaloMinutos = 3;
  try {
    (void)fabricas.syncOmie(inicio);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the cause that follows it open.
    EXPECT_EQ(std::string(e.what()).rfind("cliente Omie não preparado: ", 0), 0u) << e.what();
  }
}

// The factory of the Omie NFC-e sender: it initialises the data module's own
// sender client and hands the worker its files.
TEST(FabricasWorkersTest, OmieSalesSenderComesFromTheDataModule) {
  dbt::TestDatabase banco(dbt::TestDatabase::Content::kSchemaAndDemoData);
  shared::omie::testing::FakeOmie fake;
  const std::filesystem::path pasta = banco.Folder() / "uplinker";
  std::filesystem::create_directories(pasta);
  platform::IniFile ini;
  ini.WriteString("DBConfig", "DataBase", banco.File().string());
  ini.WriteString("DBConfig", "User_Name", "SYSDBA");
  ini.WriteString("DBConfig", "SQLDialect", "1");
  ini.WriteString("OMIE", "URL", fake.BaseUrl());
  ini.Save(pasta / "varejon.ini");

  ConfigDmZozerirorad config;
  config.pastaPrograma = pasta;
  TDmZozerirorad dm(config);
  ASSERT_TRUE(dm.Conectado()) << dm.ErroConexao();
  dm.funcLocal().SetEmp_ID(1);
  dm.funcLocal().SetUsr_ID(1);

  FabricasWorkers fabricas = FabricasDoModulo(dm);
  ASSERT_TRUE(fabricas.omieNfce);
  InicioWorker inicio;
  inicio.pastaPrograma = pasta;
  inicio.arquivoLog = dm.CaminhoLogNfceOmie();
  // The worker must count into the very file the data module reads, or the LerContador check below
  // would look elsewhere.
  inicio.arquivoContadores = dm.CaminhoStatus();
  std::unique_ptr<ServiceWorker> worker = fabricas.omieNfce(inicio);
  ASSERT_NE(worker, nullptr);
  auto* envio = dynamic_cast<TEnviaOMIE*>(worker.get());
  ASSERT_NE(envio, nullptr);
  EXPECT_TRUE(envio->Conectado());
  EXPECT_TRUE(dm.OmieEnvio().Inicializado());
  // The two Omie clients are separate objects: preparing the one for sales must leave the
  // synchronisation's untouched.
  EXPECT_FALSE(dm.OmieSync().Inicializado());
  EXPECT_EQ(envio->Log().Path(), dm.CaminhoLogNfceOmie());
  EXPECT_EQ(envio->Contadores().Path(), dm.CaminhoStatus());
  const int pendentes = envio->ContarCupons();
  // Without this, a count of zero could agree with a counter that was never written, and the
  // comparison below would prove nothing.
  EXPECT_GT(pendentes, 0);
  // Read under the worker's own day, after ContarCupons has put its result in the counters file.
  EXPECT_EQ(dm.LerContador(envio->DiaContadores(), platform::kNfceOmieAguardando), pendentes);
}

}  // namespace
}  // namespace transmitter
