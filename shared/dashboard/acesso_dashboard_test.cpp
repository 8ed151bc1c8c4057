/*
 * Exercises the two access-settings classes against a real database that is new for each test. The
 * fixture opens a connection and lends it to a TFuncoes; the classes under test work through that
 * helper, while the stored row is read back through a second connection. Expected texts are
 * compared down to line ends and key order, because both classes share one row and must leave each
 * other's section alone.
 */
#include "shared/dashboard/acesso_dashboard.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"

namespace shared::dashboard {
namespace {

namespace db = platform::db;

constexpr char kErroCarregarDashboard[] =
    "Não foi possível buscar as configurações de acesso à Dashboard, verifique a tabela generica_blob.";

// Each test gets a fresh database: the tests create and change the one
// installation-wide row.
class AcessoDashboardTest : public ::testing::Test {
 protected:
  // The helper borrows a pointer to conn_, so the connection must be open before SetConexao and
  // TearDown takes the pointer back while conn_ still exists.
  void SetUp() override {
    db_ = std::make_unique<db::testing::TestDatabase>(db::testing::TestDatabase::Content::kSchema);
    conn_ = db_->Connect();
    funcoes_.SetConexao(&conn_);
  }
  void TearDown() override { funcoes_.SetConexao(nullptr); }

  void Executar(const std::string& sql, const db::Params& params = {}) {
    db::ExecuteAutoCommit(conn_, sql, params);
  }
  // The stored row as another program reads it.
  std::pair<int32_t, std::string> Linha() {
    // A connection of its own sees only committed data, so a test that finds its values here also
    // shows that the save was committed. No row gives id -1 and an empty text.
    db::Connection outra = db_->Connect();
    db::Transaction t(outra);
    db::Statement s(t,
                    "SELECT GEBL_ID, GEBL_BLOB1 FROM GENERICA_BLOB WHERE GEBL_GENE_EMPR_ID = 0 AND "
                    "GEBL_GENE_TGEN_ID = 40 AND GEBL_GENE_ID = 1");
    s.Execute();
    if (!s.Fetch()) return {-1, ""};
    return {s.GetInt(0).value_or(-1), s.GetText(1).value_or("")};
  }
  void GravarTexto(const std::string& texto) {
    Executar("INSERT INTO GENERICA_BLOB (GEBL_ID, GEBL_GENE_EMPR_ID, GEBL_GENE_TGEN_ID, GEBL_GENE_ID, GEBL_BLOB1) "
             "VALUES (77, 0, 40, 1, :T)",
             {{"T", texto}});
  }

  // Destroyed in reverse order: the helper first, then the connection it points to, and the
  // database last.
  std::unique_ptr<db::testing::TestDatabase> db_;
  db::Connection conn_;
  TFuncoes funcoes_;
};

TEST_F(AcessoDashboardTest, RefusesToExistWithoutAnOpenConnection) {
  TFuncoes semConexao;
  // Two ways to lack a database: no helper at all, and a helper that was never given a connection.
  // Both must give the same message.
  for (TFuncoes* f : {static_cast<TFuncoes*>(nullptr), &semConexao}) {
    try {
      TAcessoDashboard acesso(f);
      FAIL() << "created without a database";
    } catch (const EAcessoDashboard& e) {
      EXPECT_STREQ(e.what(),
                   "Para acessar os dados de acesso à Dashboard é necessário estar conectado ao banco de dados.");
    }
    EXPECT_THROW(TAcessoServerVarejon{f}, EAcessoDashboard);
  }
}

TEST_F(AcessoDashboardTest, FirstSaveCreatesRowAndGeneratorAndEverySaveAdvancesTheId) {
  TAcessoDashboard acesso(&funcoes_);
  // The inner catch compares the message and rethrows, so EXPECT_THROW still sees the exception
  // and a load that succeeds fails the test.
  EXPECT_THROW(
      {
        try {
          acesso.CarregarConfiguracaoDashboard();
        } catch (const EAcessoDashboard& e) {
          EXPECT_STREQ(e.what(), kErroCarregarDashboard);
          throw;
        }
      },
      EAcessoDashboard);
  acesso.SetServer("https://dash.exemplo");
  acesso.SetToken("tok-1");
  acesso.SetTimeout(7000);
  acesso.GravarConfiguracaoDashboard();
  EXPECT_EQ(Linha().first, 1);
  EXPECT_EQ(Linha().second, "[SERVER-RESTCONFIG]\r\nTOKEN=tok-1\r\nSERVER=https://dash.exemplo\r\nTIMEOUT=7000\r\n\r\n");
  // Nothing changed since the first save, yet the id goes from 1 to 2: it is renewed by each save,
  // not only when the row is created.
  acesso.GravarConfiguracaoDashboard();
  EXPECT_EQ(Linha().first, 2);

  TAcessoDashboard outro(&funcoes_);
  outro.CarregarConfiguracaoDashboard();
  EXPECT_EQ(outro.Server(), "https://dash.exemplo");
  EXPECT_EQ(outro.Token(), "tok-1");
  EXPECT_EQ(outro.Timeout(), 7000);
}

TEST_F(AcessoDashboardTest, EachClassRewritesOnlyItsOwnSection) {
  // The stored text varies what a reader must accept: a section name in lower case, blanks around
  // "=", a foreign section, an unknown key and a section with only its TOKEN.
  GravarTexto("[OUTRA]\r\nCHAVE=valor com espaço\r\n\r\n[server-restconfig-varejon]\r\ntoken = v-tok\r\n"
              "SERVER=https://varejon.exemplo\r\nTIMEOUT=900\r\nEXTRA=fica\r\n\r\n[SERVER-RESTCONFIG]\r\nTOKEN=velho\r\n");
  TAcessoDashboard dash(&funcoes_);
  dash.CarregarConfiguracaoDashboard();
  EXPECT_EQ(dash.Token(), "velho");
  EXPECT_EQ(dash.Server(), "");
  EXPECT_EQ(dash.Timeout(), 0);
  dash.SetToken("novo");
  dash.GravarConfiguracaoDashboard();

  TAcessoServerVarejon varejon(&funcoes_);
  varejon.CarregarConfiguracao();
  EXPECT_EQ(varejon.Token(), "v-tok");
  EXPECT_EQ(varejon.Server(), "https://varejon.exemplo");
  EXPECT_EQ(varejon.Timeout(), 900);
  const std::string texto = Linha().second;
  EXPECT_NE(texto.find("[OUTRA]\r\nCHAVE=valor com espaço\r\n"), std::string::npos) << texto;
  EXPECT_NE(texto.find("EXTRA=fica"), std::string::npos) << texto;
  EXPECT_NE(texto.find("TOKEN=novo"), std::string::npos) << texto;

  varejon.SetTimeout(1);
  varejon.GravarConfiguracao();
  // The new value stands where 900 stood, with EXTRA and the following section still behind it, so
  // a save edits in place instead of moving the section to the end.
  EXPECT_NE(Linha().second.find("TIMEOUT=1\r\nEXTRA=fica\r\n\r\n[SERVER-RESTCONFIG]"), std::string::npos)
      << Linha().second;
  dash.CarregarConfiguracaoDashboard();
  EXPECT_EQ(dash.Token(), "novo");
}

TEST_F(AcessoDashboardTest, ValuesThatWouldNotReadBackWholeAreRefusedAndTheRowKept) {
  TAcessoDashboard acesso(&funcoes_);
  acesso.SetToken("bom");
  acesso.GravarConfiguracaoDashboard();
  const auto antes = Linha();
  // The value alone fills the 5000 characters, so the section name and the keys push the whole
  // text over the limit.
  const std::string longo(kMaxTextoAcesso, 'x');
  for (const std::string& ruim : {std::string("a;b"), std::string("a\rb"), std::string("a\nb"), longo}) {
    SCOPED_TRACE(ruim.substr(0, 10));
    acesso.SetToken(ruim);
    try {
      acesso.GravarConfiguracaoDashboard();
      FAIL() << "saved";
    } catch (const EAcessoDashboard& e) {
      // rfind with position 0 tests for a prefix; the cause after the two CRs is left open.
      EXPECT_EQ(std::string(e.what()).rfind("Não foi possível salvar as configurações de conexão com a Dashboard.\r\r", 0),
                0u)
          << e.what();
    }
    // Compares the id too, so a refused save may not even advance it.
    EXPECT_EQ(Linha(), antes);
  }
  TAcessoServerVarejon varejon(&funcoes_);
  varejon.SetServer("x;y");
  try {
    varejon.GravarConfiguracao();
    FAIL() << "saved";
  } catch (const EAcessoDashboard& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Não foi possível salvar as configurações de conexão.\r\r", 0), 0u);
  }
}

TEST_F(AcessoDashboardTest, AtivoDashboardFollowsTheCompanysRow) {
  struct Caso {
    const char* nome;
    const char* insert;  // none: the company has no row
    bool ativo;
    int32_t loja;
  };
  const Caso casos[] = {
      {"sem linha", nullptr, false, -1},
      {"loja 0 ativa", "INSERT INTO CONF_DASHBOARD VALUES (1, 5, 1, 5, 0, '1')", true, -1},
      {"loja vazia ativa", "INSERT INTO CONF_DASHBOARD VALUES (1, 5, 1, 5, NULL, '1')", true, -1},
      {"loja 7 inativa", "INSERT INTO CONF_DASHBOARD VALUES (1, 5, 1, 5, 7, '0')", false, 7},
      {"loja 7 flag nula", "INSERT INTO CONF_DASHBOARD VALUES (1, 5, 1, 5, 7, NULL)", false, 7},
      {"loja 7 ativa", "INSERT INTO CONF_DASHBOARD VALUES (1, 5, 1, 5, 7, '1')", true, 7},
  };
  funcoes_.SetEmp_ID(5);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Executar("DELETE FROM CONF_DASHBOARD");
    if (caso.insert != nullptr) Executar(caso.insert);
    // A new object for each case starts at store -1. A reused one would carry the store of the
    // case before into a case without a row. An inactive row still delivers its store: flag '0'
    // with store 7 answers false and 7.
    TAcessoDashboard acesso(&funcoes_);
    EXPECT_EQ(acesso.AtivoDashboard(), caso.ativo);
    EXPECT_EQ(acesso.EmpresaAutorizada(), caso.loja);
  }
}

}  // namespace
}  // namespace shared::dashboard
