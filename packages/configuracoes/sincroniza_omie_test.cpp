/*
 * Runs the whole synchronisation against a fake Omie server and a test database, and judges it by
 * what is left behind: table counts, messages, script and error files, open transactions and the
 * rounding mode. The fixture prepares company 0 with known records, so a full run ends at two
 * customers and three sellers. Failures are provoked through a table constraint, through faults
 * set on the fake, or through an unusable run-time folder, and the counts are then compared with
 * those taken before the run.
 */
#include "packages/configuracoes/sincroniza_omie.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <filesystem>
#include <regex>

#include "packages/common/testing/test_host.h"
#include "packages/configuracoes/omie_configuracao_cliente.h"
#include "platform/core/date_time.h"
#include "platform/core/dialogs.h"
#include "platform/core/whole_file.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "shared/omie_client/testing/fake_omie.h"

namespace packages::configuracoes {
namespace {

namespace fs = std::filesystem;
using shared::omie::testing::ClienteFake;
using shared::omie::testing::FakeOmie;

constexpr char kChave[] = "chave-da-empresa-zero";
// Also searched for in the script and in the error file, where it must not appear.
constexpr char kSegredo[] = "segredo-da-empresa-zero";

// The standard company (0) integrated with the fake Omie: two customers and
// three sellers, no products.
class SincronizaOmieTest : public ::testing::Test {
 protected:
  // The CONF_OMIE row and the fake's address are in place before Inicializar is called at the end.
  // COOM_ORIGEM_PROD_PADRAO '0' leaves the integration active; the first test sets '-1' to switch
  // it off.
  void SetUp() override {
    Executa(std::string("INSERT INTO CONF_OMIE (COOM_ID, COOM_EMPR_ID, COOM_CSIS_ID, COOM_CSIS_EMPR_ID, COOM_APP_KEY, "
                        "COOM_SECRET_KEY, COOM_ORIGEM_PROD_PADRAO) VALUES (1, 0, 1, 0, '") +
            kChave + "', '" + kSegredo + "', '0')");
    Executa("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1, GENE_NUMBER2) "
            "VALUES (0, 514, 1, 'TABELA PADRAO', 1, 1)");
    host_.Funcoes().SetEmp_ID(0);
    for (int i = 1; i <= 2; ++i) {
      ClienteFake c;
      c.codigo = 7000 + i;
      c.razaoSocial = "Cliente " + std::to_string(i);
      // Only the first customer has a document number, so a full run also covers a customer with
      // an empty one.
      c.cnpjCpf = i == 1 ? "11144477735" : "";
      fake_.clientes.push_back(c);
    }
    // The third seller is stored as "RECUSADO", the name that the constraint in the
    // failing-statement test rejects.
    fake_.vendedores = {{801, "Ana", "ana@exemplo.com", "N"}, {802, "Bruno", "b@exemplo.com", "N"},
                        {803, "Recusado", "r@exemplo.com", "N"}};
    pasta_ = host_.Banco().Folder() / "programa";
    fs::create_directories(pasta_);
    omie_.SetTransporte({fake_.BaseUrl(), "", 60000, 60000});
    omie_.Inicializar(host_.Funcoes(), false, "");
  }
  // Commits by itself, so the preparation does not depend on the run's transaction and survives
  // its rollback.
  void Executa(const std::string& sql) { platform::db::ExecuteAutoCommit(host_.Conexao(), sql); }
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_.Conexao(), sql); }
  // Customers and sellers of company 0 as one text, "2/3" after a full run, so one comparison
  // covers both tables.
  std::string Contagens() {
    return Valor("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_EMPR_ID = 0") + "/" +
           Valor("SELECT COUNT(*) FROM VENDEDOR WHERE VEND_EMPR_ID = 0");
  }
  std::vector<platform::AlertaPedido> Alertas() { return host_.Dialogs().Alertas(); }
  // Looks through the whole list of alerts and not just the last, so a success message shown
  // before a later failure would be noticed too.
  bool Sucesso() {
    for (const auto& a : Alertas()) {
      if (a.mensagem.find("#Sucesso!") != std::string::npos) return true;
    }
    return false;
  }
  // The error file the last message names.
  fs::path ArquivoErro() {
    // Needs at least one alert, so it is called after a run. When the last message is not the
    // failure text with a path, the result is an empty path, which the tests check for before
    // reading the file.
    const std::string m = Alertas().back().mensagem;
    const std::string prefixo = shared::omie::kSincronismoFalhou;
    if (m.rfind(prefixo, 0) != 0) return {};
    return fs::path(m.substr(prefixo.size()));
  }
  // Goes straight to the run, past the menu entry's checks of company and integration.
  void Roda() { OmieFullSincronize(host_.Funcoes(), cliente_, pasta_); }

  // Declared first and so destroyed last: `omie_` is initialised with this host's Funcoes.
  packages::testing::TestHost host_;
  FakeOmie fake_;
  shared::omie::TOmieInterface omie_;
  // Has to follow `omie_`, since members are built in the order of their declaration and this one
  // takes it as argument.
  OmieConfiguracaoCliente cliente_{omie_};
  fs::path pasta_;
};

TEST_F(SincronizaOmieTest, OnlyTheStandardCompanyWithOmieActiveSynchronises) {
  host_.Funcoes().SetEmp_ID(1);
  SincronizarOmie(host_.Funcoes(), &cliente_, pasta_);
  EXPECT_EQ(Alertas().back().mensagem,
            "Não é possível sincronizar o Omie em empresa diferente da padrão do Varejon (Empresa de número 0).");
  host_.Funcoes().SetEmp_ID(0);
  SincronizarOmie(host_.Funcoes(), nullptr, pasta_);
  EXPECT_EQ(Alertas().back().mensagem, "Antes de sincronizar com o Omie é necessário ativar a integração!");
  Executa("UPDATE CONF_OMIE SET COOM_ORIGEM_PROD_PADRAO = '-1' WHERE COOM_EMPR_ID = 0");
  // A new interface is built after the update, because the fixture's one was initialised while the
  // integration was active.
  shared::omie::TOmieInterface inativo;
  inativo.SetTransporte({fake_.BaseUrl(), "", 60000, 60000});
  inativo.Inicializar(host_.Funcoes(), false, "");
  OmieConfiguracaoCliente clienteInativo(inativo);
  SincronizarOmie(host_.Funcoes(), &clienteInativo, pasta_);
  EXPECT_EQ(Alertas().back().mensagem, "Antes de sincronizar com o Omie é necessário ativar a integração!");
  EXPECT_EQ(Alertas().back().tipo, platform::kAlertaErro);
  // The inactive interface points at the same fake, so zero calls holds for all three refusals.
  EXPECT_EQ(fake_.TotalChamadas(), 0u);
  EXPECT_FALSE(fs::exists(pasta_ / "omie_sync.sql"));
}

TEST_F(SincronizaOmieTest, SuccessWritesTheOwnerOnlyScriptInOrderCommitsAndRestoresRoundingAndWaitBox) {
  SincronizarOmie(host_.Funcoes(), &cliente_, pasta_);
  EXPECT_EQ(Alertas().back().mensagem, "#Sucesso! Sincronismo completo");
  EXPECT_EQ(Contagens(), "2/3");
  // The fake sends "Ana"; names are stored in capitals.
  EXPECT_EQ(Valor("SELECT VEND_NOME FROM VENDEDOR WHERE VEND_EMPR_ID = 0 AND VEND_OMIE_ID = '801'"), "ANA");

  const fs::path script = pasta_ / "omie_sync.sql";
  ASSERT_TRUE(fs::exists(script));
  // The mask keeps just the permission bits for owner, group and others; equality then means read
  // and write for the owner and nothing for anyone else.
  EXPECT_EQ(fs::status(script).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const std::string texto = platform::ReadWholeFile(script);
  // Customers first, sellers last, one statement per CR LF line.
  EXPECT_LT(texto.rfind("INTO CLIENTES"), texto.find("VENDEDOR"));
  EXPECT_EQ(texto.substr(texto.size() - 2), "\r\n");
  EXPECT_EQ(texto.find(kSegredo), std::string::npos);

  // The rounding mode belongs to the thread, so a run that left it changed would alter later
  // calculations outside the synchronisation.
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  const auto aguardes = host_.Dialogs().Aguardes();
  ASSERT_FALSE(aguardes.empty());
  // The last request to the wait box must be the one that hides it.
  EXPECT_FALSE(aguardes.back().mostrar);
  bool marcou = false;
  for (const auto& a : aguardes) marcou |= a.texto == "#OmieFullSincronize#SyncClientes";
  EXPECT_TRUE(marcou);
  // Null means that no transaction is left open on the host.
  EXPECT_EQ(host_.Funcoes().Transact(), nullptr);
}

TEST_F(SincronizaOmieTest, AFailingMiddleStatementLeavesTheDatabaseAsItWasAndNamesTheLine) {
  const std::string antes = Contagens();
  // The comparison is with the stored, capitalised name, so the seller "Recusado" violates it.
  // Customers come before sellers in the script, so statements have already run by then and the
  // rollback has something to undo.
  Executa("ALTER TABLE VENDEDOR ADD CONSTRAINT CK_VENDEDOR_SYNC CHECK (VEND_NOME <> 'RECUSADO')");
  Roda();
  EXPECT_EQ(Contagens(), antes);
  EXPECT_FALSE(Sucesso());
  const fs::path erro = ArquivoErro();
  ASSERT_FALSE(erro.empty()) << Alertas().back().mensagem;
  EXPECT_EQ(erro.parent_path(), pasta_);
  EXPECT_TRUE(std::regex_match(erro.filename().string(), std::regex(R"(omie_err_\d{14}\.txt)")));
  const std::string hoje = platform::FormatDateTime("yyyymmdd", platform::Now());
  // "omie_err_" has 9 characters, so the 8 from position 9 on are the date, yyyymmdd, of the
  // 14-digit time stamp.
  EXPECT_EQ(erro.filename().string().substr(9, 8), hoje);
  const std::string conteudo = platform::ReadWholeFile(erro);
  EXPECT_NE(conteudo.find("ERRO NA LINHA"), std::string::npos) << conteudo;
  EXPECT_EQ(conteudo.find(kSegredo), std::string::npos);
  // The rounding mode and the wait box must be restored on the failing path as well.
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_FALSE(host_.Dialogs().Aguardes().back().mostrar);
}

// Whichever step Omie refuses after others produced statements, nothing is
// stored, the step's text is in the error file and no later step asks Omie.
TEST_F(SincronizaOmieTest, AStepFailingAfterProducedStatementsStoresNothingAndIsNotSuccess) {
  const std::string antes = Contagens();
  // Counted as well because a run that stops halfway must not leave products with a changed active
  // flag.
  const std::string produtosAtivos = Valor("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_FLG_ATIVO = 1");
  // Each pair is the call that fails and a later one that must then not be made; the last case has
  // no later call to check. The order matters: the test does not reset the fake's call counts, and
  // going from the earlier step to the later one keeps ListarPosEstoque unasked until its own
  // case.
  const std::pair<const char*, const char*> casos[] = {{"ListarVendedores", "ListarProdutos"},
                                                       {"ListarTabelasPreco", "ListarPosEstoque"},
                                                       {"ListarPosEstoque", nullptr}};
  for (const auto& [falha, seguinte] : casos) {
    // Removes the fault of the previous pass, so that one step alone fails.
    fake_.faltas.clear();
    fake_.faltas[falha] = std::string(falha) + " fora do ar";
    Roda();
    EXPECT_EQ(Contagens(), antes) << falha;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_FLG_ATIVO = 1"), produtosAtivos) << falha;
    EXPECT_FALSE(Sucesso()) << falha;
    const fs::path erro = ArquivoErro();
    ASSERT_FALSE(erro.empty()) << Alertas().back().mensagem;
    EXPECT_NE(platform::ReadWholeFile(erro).find(std::string(falha) + " fora do ar"), std::string::npos) << falha;
    if (seguinte != nullptr) {
      EXPECT_EQ(fake_.Chamadas(seguinte), 0u) << falha;
    }
    EXPECT_EQ(host_.Funcoes().Transact(), nullptr) << falha;
  }
  // Omie answers again: the same menu run now stores everything.
  fake_.faltas.clear();
  Roda();
  EXPECT_TRUE(Sucesso());
  EXPECT_EQ(Contagens(), "2/3");
}

TEST_F(SincronizaOmieTest, AnUnwritableFolderIsShownAndNothingIsStored) {
  const std::string antes = Contagens();
  // The folder named here is never created, so neither the script nor the error file can be
  // written.
  platform::ReplaceFileAtomically(pasta_ / "varejon.ini", "[Instalacao]\r\nPastaExecucao=sem/pasta\r\n");
  Roda();
  EXPECT_EQ(Contagens(), antes);
  EXPECT_FALSE(Sucesso());
  // With no error file to name, the run falls back to the message that lists the reasons itself.
  EXPECT_NE(Alertas().back().mensagem.find("não pôde ser gravado"), std::string::npos) << Alertas().back().mensagem;
  EXPECT_EQ(host_.Funcoes().Transact(), nullptr);
}

// The script and the error file go to the run-time folder the installation
// names, never beside the programs (where a shop user cannot write).
TEST_F(SincronizaOmieTest, TheScriptAndTheErrorFileGoToTheRunTimeFolder) {
  // The relative name is taken from the program folder, which gives pasta_/execucao.
  platform::ReplaceFileAtomically(pasta_ / "varejon.ini", "[Instalacao]\r\nPastaExecucao=execucao\r\n");
  fs::create_directories(pasta_ / "execucao");
  SincronizarOmie(host_.Funcoes(), &cliente_, pasta_);
  EXPECT_EQ(Alertas().back().mensagem, "#Sucesso! Sincronismo completo");
  EXPECT_TRUE(fs::exists(pasta_ / "execucao" / "omie_sync.sql"));

  // The first run produced the script; this one has to fail so that an error file is written too.
  fake_.faltas["ListarClientes"] = "Clientes fora do ar";
  SincronizarOmie(host_.Funcoes(), &cliente_, pasta_);
  const fs::path erro = ArquivoErro();
  EXPECT_EQ(erro.parent_path(), pasta_ / "execucao") << Alertas().back().mensagem;
  EXPECT_NE(platform::ReadWholeFile(erro).find("Clientes fora do ar"), std::string::npos);
  // The programs' own folder may hold its subfolders and the INI this test wrote, but no file from
  // either run.
  for (const auto& arquivo : fs::directory_iterator(pasta_)) {
    EXPECT_TRUE(arquivo.is_directory() || arquivo.path().filename() == "varejon.ini") << arquivo.path();
  }
}

// A second run in a row takes a batch of its own, replaces the script and
// leaves one row per Omie record.
TEST_F(SincronizaOmieTest, ASecondRunReplacesTheScriptAndDoublesNothing) {
  SincronizarOmie(host_.Funcoes(), &cliente_, pasta_);
  // Read before the second run, which writes to the same file name.
  const std::string primeiro = platform::ReadWholeFile(pasta_ / "omie_sync.sql");
  SincronizarOmie(host_.Funcoes(), &cliente_, pasta_);
  EXPECT_EQ(Alertas().back().mensagem, "#Sucesso! Sincronismo completo");
  const std::string segundo = platform::ReadWholeFile(pasta_ / "omie_sync.sql");
  EXPECT_NE(segundo, primeiro);
  EXPECT_EQ(Contagens(), "2/3");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM VENDEDOR WHERE VEND_EMPR_ID = 0 AND VEND_OMIE_ID = '801'"), "1");
  // Two runs leave two rows here, while the customers and sellers keep their counts.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM OMIE_SYNC WHERE OMSY_EMPR_ID = 0"), "2");
}

// The sequences are made sure of in the menu's order; one already there keeps its value.
TEST_F(SincronizaOmieTest, SequencesAreMadeSureOfInOrderAndKeepTheirValues) {
  Executa("CREATE SEQUENCE GEN_TAB_PRECO_0");
  // A value the run would not produce by itself, so finding 77 afterwards shows that the sequence
  // was neither created again nor reset.
  Executa("ALTER SEQUENCE GEN_TAB_PRECO_0 RESTART WITH 77");
  SincronizarOmie(host_.Funcoes(), &cliente_, pasta_);
  // GEN_ID with a step of 0 reads the sequence without advancing it.
  EXPECT_EQ(Valor("SELECT GEN_ID(GEN_TAB_PRECO_0, 0) FROM RDB$DATABASE"), "77");
  // The test creates only GEN_TAB_PRECO_0, so this sequence comes from the run.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_KARDEX_0'"), "1");
  std::vector<std::string> marcas;
  for (const auto& a : host_.Dialogs().Aguardes()) {
    // Keeps the first six markers that start with "#Gen", in the order in which they were shown;
    // the comparison below therefore checks the order too.
    if (a.texto.rfind("#Gen", 0) == 0 && marcas.size() < 6) marcas.push_back(a.texto);
  }
  EXPECT_EQ(marcas, (std::vector<std::string>{"#GenTabPreco", "#GenProdutoBar", "#GenProdutoPesquisa", "#GenKardex",
                                               "#GenOmieSync", "#GenTabPrecoCabecalho"}));
}

}  // namespace
}  // namespace packages::configuracoes
