#include "transmitter/workers/omie_sync/sync_omie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/whole_file.h"
#include "platform/core/win1252.h"
#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
#include "platform/testing/espera_ate.h"
#include "platform/testing/test_locale.h"
#include "shared/omie_client/sincronismo_completo.h"
#include "shared/omie_client/testing/fake_omie.h"

namespace transmitter {
namespace {

using platform::db::testing::TestDatabase;
using shared::omie::testing::ClienteFake;
using shared::omie::testing::FakeOmie;
using shared::omie::testing::ItemTabelaFake;
using shared::omie::testing::ProdutoFake;
using shared::omie::testing::TabelaFake;
using shared::omie::testing::VendedorFake;

// A valid CPF from nine digits.
std::string Cpf(int n) {
  std::string d = std::to_string(100000000 + n);
  for (int k = 9; k <= 10; ++k) {
    int soma = 0;
    for (int i = 0; i < k; ++i) soma += (d[i] - '0') * (k + 1 - i);
    int dv = (soma * 10) % 11;
    d += static_cast<char>('0' + (dv == 10 ? 0 : dv));
  }
  return d;
}

std::string Ler(const std::filesystem::path& arquivo) { return platform::ReadWholeFile(arquivo); }

// The catalogue of the acceptance run: clients over 3 pages, products over 2,
// a price table whose items span 2 pages, stock, characteristics, sellers.
void PreencherCatalogo(FakeOmie& omie) {
  for (int i = 1; i <= 120; ++i) {
    ClienteFake c;
    c.codigo = 5000 + i;
    c.cnpjCpf = i % 3 == 0 ? "" : Cpf(i);
    c.razaoSocial = "Cliente Número " + std::to_string(i);
    c.nomeFantasia = "Fantasia " + std::to_string(i);
    c.cidade = i % 2 ? "São Paulo (SP)" : "Curitiba (PR)";
    c.cidadeIbge = i % 2 ? "3550308" : "4106902";
    c.ddd1 = "11";
    c.telefone1 = "3333" + std::to_string(1000 + i);
    c.ddd2 = i % 4 == 0 ? "11" : "";
    c.telefone2 = "99999" + std::to_string(1000 + i);
    c.endereco = "Rua " + std::to_string(i);
    c.numero = std::to_string(i);
    c.bairro = "Centro";
    c.cep = "01001-000";
    c.email = "CLIENTE" + std::to_string(i) + "@EXEMPLO.COM";
    c.ie = i % 5 == 0 ? "" : "123.456.789";
    omie.clientes.push_back(c);
  }
  ClienteFake fornecedor;
  fornecedor.codigo = 9001;
  fornecedor.razaoSocial = "Só Fornecedor";
  fornecedor.tags = {"Fornecedor"};
  omie.clientes.push_back(fornecedor);
  ClienteFake quinta;
  quinta.codigo = 9002;
  quinta.razaoSocial = "Cliente na quinta tag";
  quinta.tags = {"A", "B", "C", "D", "Cliente"};
  omie.clientes.push_back(quinta);

  for (int i = 1; i <= 60; ++i) {
    ProdutoFake p;
    p.codigo = 70000 + i;
    p.codigoPesquisa = "PESQ" + std::to_string(i);
    p.descricao = "Produto ação " + std::to_string(i);
    p.ean = "789" + std::to_string(1000000 + i);
    p.valorUnitario = std::to_string(10 + i) + ".50";
    p.familia = i % 2 ? "Bebidas" : "Mercearia";
    p.saldo = std::to_string(i);
    p.cmc = "3.25";
    if (i <= 5) p.caracteristicas = {{"Cor", i % 2 ? "Azul" : "Vermelho"}, {"Tamanho", "Único"}};
    // An NCM the shop's register lacks: Omie describes it and the pull adds it.
    if (i == 60) p.ncm = "2202.10.00";
    omie.produtos.push_back(p);
  }
  TabelaFake tabela;
  tabela.codigo = 880001;
  tabela.nome = "Atacado";
  tabela.dataInicial = "01/02/2026";
  for (int i = 1; i <= 60; ++i) {
    ItemTabelaFake item;
    item.produto = 70000 + i;
    item.valor = "100";
    item.temDesconto = "S";
    item.descSugerido = "10";
    tabela.itens.push_back(item);
  }
  tabela.itens.push_back({123456789, "5"});  // a product the pull did not map
  omie.tabelas.push_back(tabela);
  TabelaFake inativa;
  inativa.codigo = 880009;
  inativa.nome = "Fora de uso";
  inativa.ativa = "N";
  inativa.itens = {{70001, "1"}};
  omie.tabelas.push_back(inativa);
  omie.ncms = {{"22021000", "Águas minerais e gaseificadas"}};
  omie.vendedores = {{601, "João Vendedor", "joao@exemplo.com", "N"},
                     {602, "Maria", "maria@exemplo.com", "N"},
                     {603, "Inativo", "x@exemplo.com", "S"}};
}

class SyncOmieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(TestDatabase::Content::kSchemaAndDemoData);
    conexao_ = db_->Connect();
    funcoes_.SetConexao(&conexao_);
    funcoes_.SetEmp_ID(1);
    funcoes_.SetUsr_ID(7);
    funcoes_.SetBplAtiva("C:\\Varejon\\uplinker.exe");
    pasta_ = db_->Folder() / "programa";
    std::filesystem::create_directories(pasta_);
    execucao_ = db_->Folder() / "execucao";
    std::filesystem::create_directories(execucao_);
    PreencherCatalogo(fake_);
  }

  std::unique_ptr<TSyncOmie> NovoWorker(int timeoutMs = 60000) {
    omie_ = std::make_unique<shared::omie::TOmieInterface>();
    omie_->SetTransporte({fake_.BaseUrl(), "", 60000, timeoutMs});
    omie_->Inicializar(funcoes_, false, "");
    auto worker = std::make_unique<TSyncOmie>(funcoes_, *omie_, false);
    worker->SetPastaPrograma(pasta_);
    // As installed: the worker's files go to the run-time folder, not beside the program.
    worker->SetPastaExecucao(execucao_);
    worker->SetArquivoLog(pasta_ / "log_sincronismo_omie_zozerirorad.txt");
    worker->SetArquivoContadores(pasta_ / "status_zozerirorad.txt");
    return worker;
  }

  // Every row of a one- or many-column query as text, in order.
  std::vector<std::string> Linhas(const std::string& sql) {
    std::vector<std::string> linhas;
    std::string erro;
    EXPECT_TRUE(funcoes_.SelectSQL(sql, linhas, erro)) << erro;
    return linhas;
  }
  long long Contar(const std::string& sql) {
    auto l = Linhas(sql);
    return l.empty() ? -1 : std::stoll(shared::TFuncoes::Buscar_Coluna(l[0], 1));
  }
  // What identifies the synchronised rows: a second cycle must leave it equal.
  std::map<std::string, std::vector<std::string>> Retrato();
  void Executar(const std::string& sql) { platform::db::ExecuteAutoCommit(conexao_, sql); }

  std::unique_ptr<TestDatabase> db_;
  platform::db::Connection conexao_;
  shared::TFuncoes funcoes_;
  FakeOmie fake_;
  std::unique_ptr<shared::omie::TOmieInterface> omie_;
  std::filesystem::path pasta_;
  std::filesystem::path execucao_;
};

std::map<std::string, std::vector<std::string>> SyncOmieTest::Retrato() {
  const std::map<std::string, std::string> consultas = {
      {"clientes", "SELECT CLIE_ID, CLIE_OMIE_ID, CLIE_RAZAO_SOCIAL FROM CLIENTES WHERE CLIE_EMPR_ID = 1 ORDER BY CLIE_ID"},
      {"enderecos", "SELECT CLEN_ID, CLEN_CLIE_ID, CLEN_GENE_ID_CIDADE FROM CLIENTE_END ORDER BY CLEN_ID"},
      {"cidades", "SELECT GENE_EMPR_ID, GENE_ID, GENE_DESCR FROM GENERICA WHERE GENE_TGEN_ID IN (501, 502) ORDER BY 1, 2"},
      {"produtos", "SELECT PROD_ID, PROD_OMIE_ID, PROD_GRFC_ID, PROD_GENE_ID_GRUPO FROM PRODUTOS ORDER BY PROD_ID"},
      {"barras", "SELECT PRBA_ID, PRBA_PROD_ID, PRBA_COD_BARRA FROM PRODUTO_BAR ORDER BY PRBA_ID"},
      {"pesquisas", "SELECT PRPQ_ID, PRPQ_PROD_ID, PRPQ_COD_PESQUISA FROM PRODUTO_PESQUISA ORDER BY PRPQ_ID"},
      {"precos", "SELECT TPRC_ID, TPRC_GENE_ID_TAB_PRC, TPRC_PROD_ID FROM TAB_PRECO ORDER BY TPRC_ID"},
      {"cabecalhos", "SELECT TPCA_ID, TPCA_OMIE_ID, TPCA_GENE_ID_TAB_PRC FROM TAB_PRECO_CABECALHO ORDER BY TPCA_ID"},
      {"kardex", "SELECT KARD_ID, KARD_PROD_ID FROM KARDEX ORDER BY KARD_ID"},
      {"caracteristicas", "SELECT PRCA_ID, PRCA_PROD_ID, PRCA_GENE_ID_CARAC FROM PRODUTO_CARAC ORDER BY PRCA_ID"},
      {"genericas", "SELECT GENE_TGEN_ID, GENE_ID, GENE_DESCR FROM GENERICA WHERE GENE_TGEN_ID IN (503, 514, 545, 534) ORDER BY 1, 2"},
      {"grupos", "SELECT GRFC_ID FROM GRUPO_FISCAL ORDER BY 1"},
      {"vendedores", "SELECT VEND_ID, VEND_OMIE_ID, VEND_ATIVO FROM VENDEDOR ORDER BY 1"},
      {"telefones", "SELECT COUNT(*) FROM CLIENTE_TEL"},
  };
  std::map<std::string, std::vector<std::string>> r;
  for (const auto& [nome, sql] : consultas) r[nome] = Linhas(sql);
  return r;
}

// The worker runs under the machine's locale; a Brazilian one writes a
// comma for the decimal point, which the batch's statements must not take.
TEST_F(SyncOmieTest, ACycleUnderABrazilianLocaleCommitsTheCatalogue) {
  static platform::testing::LocaleFolder brasileiro;
  if (!brasileiro.Activate()) GTEST_SKIP() << "no pt_BR locale here";
  struct VoltaAoC {
    ~VoltaAoC() { std::setlocale(LC_ALL, "C"); }
  } volta;
  Executar("UPDATE CONF_NFE SET CNFE_ALIQ_ICMS = 0 WHERE CNFE_EMPR_ID = 1");
  NovoWorker()->RunOnePass();
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONF_NFE WHERE CNFE_EMPR_ID = 1 AND CNFE_ALIQ_ICMS = 18"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL AND PROD_FLG_ATIVO = 1"), 60);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM TAB_PRECO WHERE TPRC_GENE_ID_TAB_PRC = 1 AND TPRC_OMSY_ID IS NOT NULL"), 60);
}

TEST_F(SyncOmieTest, OneCycleCommitsTheCatalogueAndASecondChangesNoIds) {
  auto worker = NovoWorker();
  worker->RunOnePass();

  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IS NOT NULL"), 120);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IN ('9001', '9002')"), 0);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTE_END WHERE CLEN_CLIE_EMPR_ID = 1"), 121);  // + the demo client
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTE_TEL WHERE CLIT_CLIE_EMPR_ID = 1"), 1 + 120 + 30);
  // CPF holders are people, the rest companies; an empty IE is type 9.
  EXPECT_EQ(Linhas("SELECT CLIE_TIPO_PESSOA, CLIE_TP_IE, CLIE_RAZAO_SOCIAL, CLIE_EMAIL FROM CLIENTES WHERE "
                   "CLIE_OMIE_ID = '5001'"),
            std::vector<std::string>{"F;1;CLIENTE NUMERO 1;cliente1@exemplo.com;"});
  EXPECT_EQ(Linhas("SELECT CLIE_TIPO_PESSOA, CLIE_TP_IE FROM CLIENTES WHERE CLIE_OMIE_ID = '5015'"),
            std::vector<std::string>{"J;9;"});
  // The demo data knows Sao Paulo; Curitiba and its state are created once.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM GENERICA WHERE GENE_TGEN_ID = 501 AND GENE_DESCR = 'CURITIBA'"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM GENERICA WHERE GENE_TGEN_ID = 501 AND GENE_DESCR = 'SAO PAULO'"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM GENERICA WHERE GENE_TGEN_ID = 502 AND GENE_PAR1 = 'PR'"), 1);

  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL AND PROD_FLG_ATIVO = 1"), 60);
  EXPECT_EQ(Linhas("SELECT PROD_DESCRICAO, PROD_UNIDADE, PROD_GENE_ID_NCM, PROD_GENE_ID_ALQ_ECF FROM PRODUTOS "
                   "WHERE PROD_OMIE_ID = '70001'"),
            std::vector<std::string>{"PRODUTO ACAO 1;UN;1;1;"});
  // Demo products are not in Omie: the closing statement takes them off sale.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NULL AND PROD_FLG_ATIVO = 1"),
            Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NULL AND PROD_OMSY_ID IS NULL"));
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTO_BAR PB JOIN PRODUTOS P ON (P.PROD_ID = PB.PRBA_PROD_ID AND "
                   "P.PROD_EMPR_ID = PB.PRBA_PROD_EMPR_ID) WHERE P.PROD_OMIE_ID IS NOT NULL"),
            60);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM KARDEX K JOIN PRODUTOS P ON (P.PROD_ID = K.KARD_PROD_ID AND P.PROD_EMPR_ID "
                   "= K.KARD_PROD_EMPR_ID) WHERE P.PROD_OMIE_ID IS NOT NULL"),
            60);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTO_CARAC"), 10);
  // Azul/Vermelho and Unico: three characteristics, each created once.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM GENERICA WHERE GENE_TGEN_ID = 545"), 3);
  // One new fiscal group serves every product (same CFOP, origin, situations, rates).
  EXPECT_EQ(Contar("SELECT COUNT(DISTINCT PROD_GRFC_ID) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONF_NFE WHERE CNFE_EMPR_ID = 1 AND CNFE_ALIQ_ICMS = 18"), 1);

  // Default table: the unit price; the Omie table: 100 less 10 % except the final price.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM TAB_PRECO WHERE TPRC_GENE_ID_TAB_PRC = 1 AND TPRC_OMSY_ID IS NOT NULL"), 60);
  EXPECT_EQ(Linhas("SELECT T.TPRC_PRC_FINAL, T.TPRC_PRC_ESP, T.TPRC_PRC_VAREJO, T.TPRC_PRC_MINIMO FROM TAB_PRECO T "
                   "JOIN TAB_PRECO_CABECALHO C ON (C.TPCA_GENE_ID_TAB_PRC = T.TPRC_GENE_ID_TAB_PRC AND "
                   "C.TPCA_GENE_EMPR_ID_TAB_PRC = T.TPRC_GENE_EMPR_ID_TAB_PRC) JOIN PRODUTOS P ON (P.PROD_ID = "
                   "T.TPRC_PROD_ID AND P.PROD_EMPR_ID = T.TPRC_PROD_EMPR_ID) WHERE P.PROD_OMIE_ID = '70060'"),
            std::vector<std::string>{"100;90;90;90;"});
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM TAB_PRECO T JOIN TAB_PRECO_CABECALHO C ON (C.TPCA_GENE_ID_TAB_PRC = "
                   "T.TPRC_GENE_ID_TAB_PRC) WHERE C.TPCA_OMIE_ID = '880001'"),
            60);
  EXPECT_EQ(Linhas("SELECT T.TPRC_DTA_VIGENCIA FROM TAB_PRECO T JOIN TAB_PRECO_CABECALHO C ON "
                   "(C.TPCA_GENE_ID_TAB_PRC = T.TPRC_GENE_ID_TAB_PRC) JOIN PRODUTOS P ON (P.PROD_ID = T.TPRC_PROD_ID) "
                   "WHERE C.TPCA_OMIE_ID = '880001' AND P.PROD_OMIE_ID = '70001'"),
            std::vector<std::string>{"01/02/2026;"});
  EXPECT_EQ(Linhas("SELECT VEND_NOME, VEND_ATIVO FROM VENDEDOR WHERE VEND_EMPR_ID = 1 ORDER BY VEND_OMIE_ID"),
            (std::vector<std::string>{"JOAO VENDEDOR;1;", "MARIA;1;", "INATIVO;0;"}));

  EXPECT_EQ(Contar("SELECT COUNT(*) FROM OMIE_SYNC WHERE OMSY_EMPR_ID = 1"), 1);
  EXPECT_TRUE(worker->UltimoArquivoErro().empty());
  EXPECT_TRUE(std::filesystem::exists(worker->CaminhoScript()));
  EXPECT_EQ(worker->CaminhoScript().parent_path(), execucao_);
  EXPECT_FALSE(std::filesystem::exists(pasta_ / "omie_sync.sql"));
  EXPECT_NE(platform::CountersFile(pasta_ / "status_zozerirorad.txt").UltimoSincronismoOmie(), 0);
  EXPECT_TRUE(fake_.TodasComCredenciais("demo-app-key", "demo-app-secret"));
  const std::string log = Ler(pasta_ / "log_sincronismo_omie_zozerirorad.txt");
  EXPECT_NE(log.find("#Sucesso! Sincronismo completo"), std::string::npos);

  // An inactive Omie table is neither registered nor given a header.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM GENERICA WHERE GENE_TGEN_ID = 514 AND GENE_NUMBER3 = 880009"), 0);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM TAB_PRECO_CABECALHO WHERE TPCA_OMIE_ID = '880009'"), 0);

  // Omie renames a seller and puts a product out of use: same rows, new values.
  fake_.vendedores[0].nome = "João Renomeado";
  fake_.vendedores[0].email = "joao.novo@exemplo.com";
  fake_.produtos[1].inativo = "S";
  const auto antes = Retrato();
  worker->RunOnePass();
  const auto depois = Retrato();
  for (const auto& [nome, linhas] : antes) {
    SCOPED_TRACE(nome);
    EXPECT_EQ(depois.at(nome), linhas);
  }
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM OMIE_SYNC WHERE OMSY_EMPR_ID = 1"), 2);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL AND PROD_FLG_ATIVO = 1"), 59);
  EXPECT_EQ(Linhas("SELECT PROD_FLG_ATIVO FROM PRODUTOS WHERE PROD_OMIE_ID = '70002'"), std::vector<std::string>{"0;"});
  EXPECT_EQ(Linhas("SELECT VEND_NOME, VEND_EMAIL FROM VENDEDOR WHERE VEND_OMIE_ID = '601'"),
            std::vector<std::string>{"JOAO RENOMEADO;joao.novo@exemplo.com;"});
  // The NCM the first cycle added is found again: Omie was asked once.
  EXPECT_EQ(Linhas("SELECT GENE_EMPR_ID, GENE_DESCR FROM GENERICA WHERE GENE_TGEN_ID = 534 AND GENE_PAR1 = "
                   "'22021000'"),
            std::vector<std::string>{"1;AGUAS MINERAIS E GASEIFICADAS;"});
  EXPECT_EQ(fake_.Chamadas("ListarNCM"), 1u);
}

// Families are looked for under company 0 when the integration is on; the
// ones a pull creates under the company are found again by the next pull.
TEST_F(SyncOmieTest, WithTheIntegrationOnAFamilyIsCreatedOnceAndFoundAgain) {
  Executar("UPDATE CONF_SISTEMA SET CSIS_FLG_INTEGRACAO = 1 WHERE CSIS_EMPR_ID = 0");
  fake_.clientes.clear();
  fake_.tabelas.clear();
  fake_.vendedores.clear();
  fake_.produtos.resize(2);
  for (auto& p : fake_.produtos) p.caracteristicas.clear();
  auto worker = NovoWorker();
  ASSERT_TRUE(omie_->Integracao());
  worker->RunOnePass();
  worker->RunOnePass();
  EXPECT_EQ(Linhas("SELECT GENE_DESCR, COUNT(*) FROM GENERICA WHERE GENE_TGEN_ID = 503 AND GENE_DESCR IN "
                   "('BEBIDAS', 'MERCEARIA') GROUP BY GENE_DESCR ORDER BY 1"),
            (std::vector<std::string>{"BEBIDAS;1;", "MERCEARIA;1;"}));
}

TEST_F(SyncOmieTest, FailedProductPageKeepsPageOneAndDeactivatesNothing) {
  auto worker = NovoWorker();
  fake_.falhas.insert({"ListarProdutos", 2});
  worker->RunOnePass();
  EXPECT_TRUE(worker->UltimoArquivoErro().empty());
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL"), 50);
  // Nothing was taken off sale: neither the demo products nor anything else.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_FLG_ATIVO = 0"), 0);

  // A later complete cycle, then one failing again: page-2 products stay on sale.
  fake_.falhas.clear();
  worker->RunOnePass();
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL AND PROD_FLG_ATIVO = 1"), 60);
  fake_.falhas.insert({"ListarProdutos", 2});
  worker->RunOnePass();
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL AND PROD_FLG_ATIVO = 1"), 60);
  // Sellers and clients fail the same way: no seller deactivated.
  fake_.falhas.insert({"ListarVendedores", 1});
  worker->RunOnePass();
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDEDOR WHERE VEND_ATIVO = '1'"), 2);
}

TEST_F(SyncOmieTest, SeveralStalePriceTablesDoNotBreakLaterCycles) {
  for (int i = 2; i <= 3; ++i) {
    TabelaFake t;
    t.codigo = 880000 + i;
    t.nome = "Tabela " + std::to_string(i);
    t.itens = {{70001, "50"}};
    fake_.tabelas.push_back(t);
  }
  auto worker = NovoWorker();
  worker->RunOnePass();
  ASSERT_EQ(Contar("SELECT COUNT(*) FROM TAB_PRECO_CABECALHO"), 3);
  ASSERT_EQ(Contar("SELECT COUNT(*) FROM GENERICA WHERE GENE_TGEN_ID = 514 AND GENE_EMPR_ID = 1"), 4);

  fake_.tabelas.resize(1);  // two tables are gone from Omie
  worker->RunOnePass();
  EXPECT_TRUE(worker->UltimoArquivoErro().empty());
  EXPECT_EQ(Linhas("SELECT GENE_NUMBER3 FROM GENERICA WHERE GENE_TGEN_ID = 514 AND GENE_EMPR_ID = 1 AND "
                   "GENE_NUMBER3 > 0"),
            std::vector<std::string>{"880001;"});
  worker->RunOnePass();
  EXPECT_TRUE(worker->UltimoArquivoErro().empty());
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM OMIE_SYNC"), 3);
}

// A price table Omie no longer offers (deleted or made inactive there)
// leaves with its prices and header; one Omie still lists but this run could
// not take (its tag refused here) keeps its table and prices.
TEST_F(SyncOmieTest, APriceTableGoneFromOmieTakesItsPricesAlong) {
  const std::string semTabela =
      "SELECT COUNT(*) FROM TAB_PRECO T WHERE NOT EXISTS (SELECT 1 FROM GENERICA G WHERE G.GENE_EMPR_ID = "
      "T.TPRC_GENE_EMPR_ID_TAB_PRC AND G.GENE_TGEN_ID = T.TPRC_GENE_TGEN_ID_TAB_PRC AND G.GENE_ID = "
      "T.TPRC_GENE_ID_TAB_PRC)";
  const std::string cabecalhosSemTabela =
      "SELECT COUNT(*) FROM TAB_PRECO_CABECALHO C WHERE NOT EXISTS (SELECT 1 FROM GENERICA G WHERE G.GENE_EMPR_ID = "
      "C.TPCA_GENE_EMPR_ID_TAB_PRC AND G.GENE_TGEN_ID = 514 AND G.GENE_ID = C.TPCA_GENE_ID_TAB_PRC)";
  const auto precos = [&](int64_t codigo) {
    return Contar("SELECT COUNT(*) FROM TAB_PRECO T JOIN GENERICA G ON (G.GENE_EMPR_ID = T.TPRC_GENE_EMPR_ID_TAB_PRC "
                  "AND G.GENE_TGEN_ID = 514 AND G.GENE_ID = T.TPRC_GENE_ID_TAB_PRC) WHERE G.GENE_NUMBER3 = " +
                  std::to_string(codigo));
  };
  const auto cabecalhos = [&](int64_t codigo) {
    return Contar("SELECT COUNT(*) FROM TAB_PRECO_CABECALHO WHERE TPCA_OMIE_ID = '" + std::to_string(codigo) + "'");
  };
  struct Caso {
    const char* nome;
    int64_t codigo;
    std::function<void(TabelaFake&)> mudar;  // null: deleted in Omie
    bool fica;
  };
  const std::vector<Caso> casos = {
      {"apagada no Omie", 880002, nullptr, false},
      {"inativada no Omie", 880003, [](TabelaFake& t) { t.ativa = "N"; }, false},
      {"tag recusada aqui", 880004, [](TabelaFake& t) { t.tagCliente = "Atacadistas"; }, true},
  };
  std::vector<TabelaFake> originais;
  for (const Caso& caso : casos) {
    TabelaFake t;
    t.codigo = caso.codigo;
    t.nome = caso.nome;
    t.itens = {{70001, "50"}, {70002, "60"}};
    fake_.tabelas.push_back(t);
    originais.push_back(t);
  }
  auto worker = NovoWorker();
  worker->RunOnePass();
  for (const Caso& caso : casos) ASSERT_EQ(precos(caso.codigo), 2) << caso.nome;

  Executar("ALTER TABLE GENERICA ADD CONSTRAINT CK_SEM_TAG CHECK (GENE_TGEN_ID <> 546)");
  fake_.tabelas.resize(1);
  for (size_t i = 0; i < casos.size(); ++i) {
    if (!casos[i].mudar) continue;
    TabelaFake t = originais[i];
    casos[i].mudar(t);
    fake_.tabelas.push_back(t);
  }
  worker->RunOnePass();
  EXPECT_TRUE(worker->UltimoArquivoErro().empty());
  EXPECT_EQ(Contar(semTabela), 0);
  EXPECT_EQ(Contar(cabecalhosSemTabela), 0);
  EXPECT_EQ(precos(880001), 60);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(precos(caso.codigo), caso.fica ? 2 : 0);
    EXPECT_EQ(cabecalhos(caso.codigo), caso.fica ? 1 : 0);
  }

  // Offered again, the tables come back whole, with nothing of the old rows left.
  fake_.tabelas.resize(1);
  fake_.tabelas.insert(fake_.tabelas.end(), originais.begin(), originais.end());
  worker->RunOnePass();
  EXPECT_EQ(Contar(semTabela), 0);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(precos(caso.codigo), 2);
    EXPECT_EQ(cabecalhos(caso.codigo), 1);
  }
}

TEST_F(SyncOmieTest, FailingScriptRollsBackEverythingAndLeavesTheFiles) {
  Executar("ALTER TABLE VENDEDOR ADD CONSTRAINT CK_VENDEDOR_TESTE CHECK (VEND_NOME <> 'RECUSADO')");
  fake_.vendedores.push_back({604, "Recusado", "r@exemplo.com", "N"});
  auto worker = NovoWorker();
  worker->RunOnePass();

  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IS NOT NULL"), 0);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL"), 0);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDEDOR"), 0);
  // The batch number was written outside the rolled-back transaction.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM OMIE_SYNC WHERE OMSY_EMPR_ID = 1"), 1);

  const std::string script = Ler(worker->CaminhoScript());
  EXPECT_NE(script.find("UPDATE OR INSERT INTO CLIENTES"), std::string::npos);
  EXPECT_NE(script.find("'RECUSADO'"), std::string::npos);
  const std::string nome = worker->UltimoArquivoErro().filename().string();
  ASSERT_TRUE(std::regex_match(nome, std::regex(R"(omie_err_\d{14}\.txt)"))) << nome;
  const std::string hoje = platform::FormatDateTime("yyyymmdd", platform::Now());
  EXPECT_EQ(nome.substr(9, 8), hoje);
  EXPECT_NE(Ler(worker->UltimoArquivoErro()).find("DURANTE EXECUÇÃO DO SCRIPT"), std::string::npos);
  const std::string log = Ler(pasta_ / "log_sincronismo_omie_zozerirorad.txt");
  EXPECT_NE(log.find("Existem informa"), std::string::npos);
  // The time of the cycle is recorded all the same.
  EXPECT_NE(platform::CountersFile(pasta_ / "status_zozerirorad.txt").UltimoSincronismoOmie(), 0);
}

// Another program holds a row the pull writes locked (the settings editor's
// edit of the fiscal settings not yet committed): the cycle's script gives
// up after a short wait instead of holding the worker, nothing of the cycle
// is written, the log says the cycle waited on a locked row and the error
// file names the statement; once the lock is let go the next cycle lands
// whole.
class TravaDeOutroProgramaSyncOmieTest : public SyncOmieTest {};

TEST_F(TravaDeOutroProgramaSyncOmieTest, ACycleThatMeetsALockedRowWritesNothingAndTheNextLands) {
  auto worker = NovoWorker();
  platform::db::Connection outroPrograma = db_->Connect();
  auto trava = std::make_unique<platform::db::Transaction>(outroPrograma);
  trava->Execute("UPDATE CONF_NFE SET CNFE_EMPR_ID = CNFE_EMPR_ID WHERE CNFE_EMPR_ID = 1");
  worker->RunOnePass();
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IS NOT NULL"), 0);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL"), 0);
  ASSERT_FALSE(worker->UltimoArquivoErro().empty());
  EXPECT_NE(Ler(worker->UltimoArquivoErro()).find("UPDATE CONF_NFE"), std::string::npos)
      << Ler(worker->UltimoArquivoErro());
  const auto log = [&] {
    return platform::Win1252ToUtf8(Ler(pasta_ / "log_sincronismo_omie_zozerirorad.txt"));
  };
  EXPECT_NE(log().find("O sincronismo com o Omie esperou por um registro que outro programa mantém travado"),
            std::string::npos)
      << log();
  trava->Rollback();
  trava.reset();

  worker->RunOnePass();
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IS NOT NULL"), 120);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL AND PROD_FLG_ATIVO = 1"), 60);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONF_NFE WHERE CNFE_EMPR_ID = 1 AND CNFE_ALIQ_ICMS = 18"), 1);
  EXPECT_NE(log().find(shared::omie::kSincronismoSucesso), std::string::npos) << log();
}

TEST_F(SyncOmieTest, ValuesWithQuotesAreStoredExactly) {
  fake_.clientes.resize(1);
  fake_.clientes[0].razaoSocial = "D'Ávila & Filhos'; DROP TABLE CLIENTES; --";
  fake_.clientes[0].observacao = "it's";
  fake_.produtos.resize(1);
  fake_.produtos[0].ean = "789'1";
  fake_.produtos[0].codigoPesquisa = "A'B";
  fake_.produtos[0].cest = "12'3";
  fake_.produtos[0].descricao = "Copo d'água";
  fake_.vendedores = {{610, "O'Neil", "o'neil@exemplo.com", "N"}};
  auto worker = NovoWorker();
  worker->RunOnePass();
  EXPECT_TRUE(worker->UltimoArquivoErro().empty());
  EXPECT_EQ(Linhas("SELECT CLIE_RAZAO_SOCIAL FROM CLIENTES WHERE CLIE_OMIE_ID = '5001'"),
            std::vector<std::string>{"D'AVILA & FILHOS', DROP TABLE CLIENTES, --;"});
  EXPECT_EQ(Linhas("SELECT PROD_DESCRICAO, PROD_CEST FROM PRODUTOS WHERE PROD_OMIE_ID = '70001'"),
            std::vector<std::string>{"COPO D'AGUA;12'3;"});
  EXPECT_EQ(Linhas("SELECT PRBA_COD_BARRA FROM PRODUTO_BAR WHERE PRBA_COD_BARRA = '789''1'"),
            std::vector<std::string>{"789'1;"});
  EXPECT_EQ(Linhas("SELECT PRPQ_COD_PESQUISA FROM PRODUTO_PESQUISA WHERE PRPQ_COD_PESQUISA = 'A''B'"),
            std::vector<std::string>{"A'B;"});
  EXPECT_EQ(Linhas("SELECT VEND_NOME, VEND_EMAIL FROM VENDEDOR"), std::vector<std::string>{"O'NEIL;o'neil@exemplo.com;"});
}

TEST_F(SyncOmieTest, ExistingRowsAreFoundAgainByBarcodeAndOmieCode) {
  // A demo product known by its barcode only takes the Omie code.
  const auto demo = Linhas("SELECT PB.PRBA_PROD_ID FROM PRODUTO_BAR PB WHERE PB.PRBA_COD_BARRA = '7891234567895'");
  ASSERT_EQ(demo.size(), 1u);
  // Company 2 has a seller with the Omie code of company 1's first one.
  Executar("INSERT INTO VENDEDOR (VEND_ID, VEND_EMPR_ID, VEND_NOME, VEND_OMIE_ID, VEND_ATIVO) VALUES (1, 2, 'DA "
           "OUTRA EMPRESA', '601', '1')");
  fake_.produtos.resize(1);
  fake_.produtos[0].ean = "7891234567895";
  fake_.produtos[0].codigoPesquisa = "";
  auto worker = NovoWorker();
  worker->RunOnePass();
  EXPECT_EQ(Linhas("SELECT PROD_ID FROM PRODUTOS WHERE PROD_OMIE_ID = '70001'"), demo);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL"), 1);

  // A seller renamed in Omie keeps its local id through the Omie code.
  const auto antes = Linhas("SELECT VEND_ID FROM VENDEDOR WHERE VEND_OMIE_ID = '601' AND VEND_EMPR_ID = 1");
  ASSERT_EQ(antes.size(), 1u);
  fake_.vendedores[0].nome = "João Renomeado";
  fake_.vendedores[0].email = "novo@exemplo.com";
  worker->RunOnePass();
  EXPECT_EQ(Linhas("SELECT VEND_ID FROM VENDEDOR WHERE VEND_NOME = 'JOAO RENOMEADO' AND VEND_EMPR_ID = 1"), antes);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDEDOR WHERE VEND_EMPR_ID = 1"), 3);
  EXPECT_EQ(Linhas("SELECT VEND_NOME, VEND_ATIVO FROM VENDEDOR WHERE VEND_EMPR_ID = 2"),
            std::vector<std::string>{"DA OUTRA EMPRESA;1;"});
}

// Shared register rows (cities, NCM, the ECF rate) belong to company 0: every
// reference the pulls write names the row by the company that holds it, so
// the readers that join the three columns find it.
TEST_F(SyncOmieTest, ReferencesNameEachRowByTheCompanyThatHoldsIt) {
  fake_.tabelas[0].ncm = "1006.30.21";
  fake_.tabelas[0].tagProduto = "Azul";
  auto worker = NovoWorker();
  worker->RunOnePass();
  ASSERT_TRUE(worker->UltimoArquivoErro().empty());
  const struct {
    const char* nome;
    const char* consulta;
  } casos[] = {
      {"client's city",
       "SELECT COUNT(*) FROM CLIENTE_END E JOIN CLIENTES C ON (C.CLIE_ID = E.CLEN_CLIE_ID AND C.CLIE_EMPR_ID = "
       "E.CLEN_CLIE_EMPR_ID) LEFT JOIN GENERICA G ON (G.GENE_EMPR_ID = E.CLEN_GENE_EMPR_ID_CIDADE AND G.GENE_TGEN_ID = "
       "E.CLEN_GENE_TGEN_ID_CIDADE AND G.GENE_ID = E.CLEN_GENE_ID_CIDADE) WHERE C.CLIE_OMIE_ID IS NOT NULL AND "
       "G.GENE_DESCR IS DISTINCT FROM CASE WHEN MOD(CAST(C.CLIE_OMIE_ID AS INTEGER), 2) = 1 THEN 'SAO PAULO' ELSE "
       "'CURITIBA' END"},
      {"product's NCM",
       "SELECT COUNT(*) FROM PRODUTOS P LEFT JOIN GENERICA G ON (G.GENE_EMPR_ID = P.PROD_GENE_EMPR_ID_NCM AND "
       "G.GENE_TGEN_ID = P.PROD_GENE_TGEN_ID_NCM AND G.GENE_ID = P.PROD_GENE_ID_NCM) WHERE P.PROD_OMIE_ID IS NOT NULL "
       "AND G.GENE_PAR1 IS DISTINCT FROM CASE WHEN P.PROD_OMIE_ID = '70060' THEN '22021000' ELSE '10063021' END"},
      {"product's ECF rate",
       "SELECT COUNT(*) FROM PRODUTOS P LEFT JOIN GENERICA G ON (G.GENE_EMPR_ID = P.PROD_GENE_EMPR_ID_ALQ_ECF AND "
       "G.GENE_TGEN_ID = P.PROD_GENE_TGEN_ID_ALQ_ECF AND G.GENE_ID = P.PROD_GENE_ID_ALQ_ECF) WHERE P.PROD_OMIE_ID IS "
       "NOT NULL AND G.GENE_PAR1 IS DISTINCT FROM '0,00'"},
      {"product's family",
       "SELECT COUNT(*) FROM PRODUTOS P LEFT JOIN GENERICA G ON (G.GENE_EMPR_ID = P.PROD_GENE_EMPR_ID_GRUPO AND "
       "G.GENE_TGEN_ID = P.PROD_GENE_TGEN_ID_GRUPO AND G.GENE_ID = P.PROD_GENE_ID_GRUPO) WHERE P.PROD_OMIE_ID IS NOT "
       "NULL AND G.GENE_DESCR IS DISTINCT FROM CASE WHEN MOD(CAST(P.PROD_OMIE_ID AS INTEGER), 2) = 1 THEN 'BEBIDAS' "
       "ELSE 'MERCEARIA' END"},
      {"price table's NCM",
       "SELECT COUNT(*) FROM TAB_PRECO_CABECALHO T LEFT JOIN GENERICA G ON (G.GENE_EMPR_ID = T.TPCA_GENE_EMPR_ID_NCM "
       "AND G.GENE_TGEN_ID = T.TPCA_GENE_TGEN_ID_NCM AND G.GENE_ID = T.TPCA_GENE_ID_NCM) WHERE G.GENE_PAR1 IS "
       "DISTINCT FROM '10063021'"},
      {"price table's product tag",
       "SELECT COUNT(*) FROM TAB_PRECO_CABECALHO T LEFT JOIN GENERICA G ON (G.GENE_EMPR_ID = "
       "T.TPCA_GENE_EMPR_ID_TAG_PROD AND G.GENE_TGEN_ID = T.TPCA_GENE_TGEN_ID_TAG_PROD AND G.GENE_ID = "
       "T.TPCA_GENE_ID_TAG_PROD) WHERE G.GENE_DESCR IS DISTINCT FROM 'AZUL'"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Contar(c.consulta), 0);
  }
}

// Clients as the Part's rows: the company's own client is left alone, a city
// text without its state is refused with its message and the loop goes on, a
// failing page costs its own clients only, fax numbers have their type,
// blanks and line breaks around an e-mail go, and a duplicate register (one
// client with the Omie code, another with its CPF) does not break the batch.
TEST_F(SyncOmieTest, ClientRowsOfTheCompany) {
  Executar("UPDATE CLIENTES SET CLIE_OMIE_ID = '5001', CLIE_RAZAO_SOCIAL = 'NOSSA LOJA' WHERE CLIE_EMPR_ID = 1 AND "
           "CLIE_ID = (SELECT CSIS_CLIE_ID FROM CONF_SISTEMA WHERE CSIS_EMPR_ID = 1)");
  Executar("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_CNPJ, CLIE_RAZAO_SOCIAL) VALUES (900, 1, '" + Cpf(2) +
           "', 'DUPLICADO PELO CPF')");
  Executar("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_OMIE_ID, CLIE_RAZAO_SOCIAL) VALUES (901, 1, '5002', "
           "'LIGADO AO OMIE')");
  fake_.clientes[2].dddFax = "41";
  fake_.clientes[2].fax = "32221111";
  fake_.clientes[3].email = "  Cliente4@Exemplo.COM \r\n";
  fake_.falhas.insert({"ListarClientes", 2});        // page 2 fails: the loop goes on
  fake_.clientes[10].cidade = "Outra Sem Estado";    // page 1 and
  fake_.clientes[110].cidade = "Cidade Sem Estado";  // page 3: each alone is left out
  fake_.produtos.resize(1);
  auto worker = NovoWorker();
  worker->RunOnePass();
  ASSERT_TRUE(worker->UltimoArquivoErro().empty());

  EXPECT_EQ(Linhas("SELECT CLIE_RAZAO_SOCIAL FROM CLIENTES WHERE CLIE_OMIE_ID = '5001'"),
            std::vector<std::string>{"NOSSA LOJA;"});
  EXPECT_EQ(Linhas("SELECT CLIE_ID, CLIE_OMIE_ID FROM CLIENTES WHERE CLIE_ID IN (900, 901) ORDER BY 1"),
            (std::vector<std::string>{"900;;", "901;5002;"}));
  EXPECT_EQ(Linhas("SELECT CLIT_DDD, CLIT_NUMERO, CLIT_GENE_ID_TP_TEL FROM CLIENTE_TEL T JOIN CLIENTES C ON "
                   "(C.CLIE_ID = T.CLIT_CLIE_ID AND C.CLIE_EMPR_ID = T.CLIT_CLIE_EMPR_ID) WHERE C.CLIE_OMIE_ID = "
                   "'5003' ORDER BY 3"),
            (std::vector<std::string>{"11;33331003;2;", "41;32221111;5;"}));
  EXPECT_EQ(Linhas("SELECT CLIE_EMAIL FROM CLIENTES WHERE CLIE_OMIE_ID = '5004'"),
            std::vector<std::string>{"cliente4@exemplo.com;"});
  // Pages 1 (the own client and 5002 as they were found) and 3 but the
  // clients whose city has no state; the reasons of both are logged.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IS NOT NULL"), 49 + 19);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IN ('5011', '5051', '5111')"), 0);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IN ('5110', '5112', '5120')"), 3);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM GENERICA WHERE GENE_TGEN_ID = 502 AND COALESCE(GENE_PAR1, '') = ''"), 0);
  const std::string log = platform::Win1252ToUtf8(Ler(pasta_ / "log_sincronismo_omie_zozerirorad.txt"));
  EXPECT_NE(log.find("A cidade CIDADE SEM ESTADO não está cadastrada no Varejon, "), std::string::npos) << log;
  EXPECT_NE(log.find("A cidade OUTRA SEM ESTADO não está cadastrada no Varejon, "), std::string::npos) << log;
}

// Products Omie lists that a run cannot take (a register entry missing here,
// fiscal data missing there) are logged with their reason and stay on sale
// with their last data; a product gone from Omie leaves. The default-table
// prices follow the automatic percentages set while the worker runs.
TEST_F(SyncOmieTest, RefusedProductsStayOnSaleAndPricesFollowTheSettings) {
  fake_.clientes.clear();
  fake_.tabelas.clear();
  fake_.produtos.resize(5);
  auto worker = NovoWorker();
  worker->RunOnePass();
  ASSERT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL AND PROD_FLG_ATIVO = 1"), 5);

  Executar("UPDATE CONF_OMIE SET COOM_FLG_PERC_AUTO = 1, COOM_PERC_DESC_FINAL = 0, COOM_PERC_DESC_MINIMO = 10, "
           "COOM_PERC_DESC_ESPECIAL = 5, COOM_PERC_DESC_ATACADO = 50, COOM_FLG_ARREDONDA_PRECO = 1 WHERE "
           "COOM_EMPR_ID = 1");
  fake_.produtos[0].valorUnitario = "10.50";
  fake_.produtos[1].cfop = "9.999";         // a CFOP the register lacks
  fake_.produtos[2].ncm = "9999.99.99";     // an NCM neither the register nor Omie knows
  fake_.produtos[3].cstPis = "";            // fiscal data missing in Omie
  fake_.produtos.pop_back();                // gone from Omie
  worker->RunOnePass();
  EXPECT_TRUE(worker->UltimoArquivoErro().empty());
  EXPECT_EQ(Linhas("SELECT PROD_OMIE_ID, PROD_FLG_ATIVO FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL ORDER BY 1"),
            (std::vector<std::string>{"70001;1;", "70002;1;", "70003;1;", "70004;1;", "70005;0;"}));
  // 10.50 less 0, 5, 50 and 10 %, rounded halves to even.
  EXPECT_EQ(Linhas("SELECT T.TPRC_PRC_FINAL, T.TPRC_PRC_ESP, T.TPRC_PRC_VAREJO, T.TPRC_PRC_MINIMO FROM TAB_PRECO T "
                   "JOIN PRODUTOS P ON (P.PROD_ID = T.TPRC_PROD_ID AND P.PROD_EMPR_ID = T.TPRC_PROD_EMPR_ID) WHERE "
                   "P.PROD_OMIE_ID = '70001' AND T.TPRC_GENE_ID_TAB_PRC = 1"),
            std::vector<std::string>{"10;10;5;9;"});
  const std::string log = platform::Win1252ToUtf8(Ler(pasta_ / "log_sincronismo_omie_zozerirorad.txt"));
  for (const char* motivo : {"Varejon: Cadastre o CFOP 9999 em Adm. Estoque->Fiscal->Cad. CFOP...",
                             "NCM 99999999 não cadastrado!",
                             "Verifique os parametros fiscais da CFOP no Omie: Origem Mercadoria, CSOSN ICMS, CST PIS e "
                             "CST COFINS."}) {
    SCOPED_TRACE(motivo);
    EXPECT_NE(log.find(motivo), std::string::npos);
  }

  // The exempt ECF rate missing from the register refuses every product:
  // the catalogue stays on sale all the same.
  Executar("DELETE FROM GENERICA WHERE GENE_TGEN_ID = 5 AND GENE_EMPR_ID = 0 AND GENE_PAR1 = '0,00'");
  worker->RunOnePass();
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL AND PROD_FLG_ATIVO = 1"), 4);
  EXPECT_NE(platform::Win1252ToUtf8(Ler(pasta_ / "log_sincronismo_omie_zozerirorad.txt"))
                .find("Aliquota 0,00 de ICMS não cadastrada!"),
            std::string::npos);
}

// A price table changed in Omie: renamed, an item withdrawn. The local table
// takes the new name and the withdrawn product loses its price there, while
// the products the table still lists keep theirs (same rows).
TEST_F(SyncOmieTest, PriceTableChangedInOmie) {
  fake_.tabelas[0].dataFinal = "31/01/2027";
  auto worker = NovoWorker();
  worker->RunOnePass();
  EXPECT_EQ(Linhas("SELECT TPCA_DATA_VIGENCIA, TPCA_DATA_VALIDADE, TPCA_FLG_TEM_VALIDADE FROM TAB_PRECO_CABECALHO "
                   "WHERE TPCA_OMIE_ID = '880001'"),
            std::vector<std::string>{"01/02/2026;31/01/2027;1;"});
  const std::string precos =
      "SELECT T.TPRC_ID, P.PROD_OMIE_ID FROM TAB_PRECO T JOIN TAB_PRECO_CABECALHO C ON (C.TPCA_GENE_ID_TAB_PRC = "
      "T.TPRC_GENE_ID_TAB_PRC AND C.TPCA_GENE_EMPR_ID_TAB_PRC = T.TPRC_GENE_EMPR_ID_TAB_PRC) JOIN PRODUTOS P ON "
      "(P.PROD_ID = T.TPRC_PROD_ID AND P.PROD_EMPR_ID = T.TPRC_PROD_EMPR_ID) WHERE C.TPCA_OMIE_ID = '880001' ORDER BY 2";
  std::vector<std::string> antes = Linhas(precos);
  ASSERT_EQ(antes.size(), 60u);

  fake_.tabelas[0].nome = "Atacado Sul";
  fake_.tabelas[0].itens.erase(fake_.tabelas[0].itens.begin());  // product 70001 withdrawn
  worker->RunOnePass();
  EXPECT_TRUE(worker->UltimoArquivoErro().empty());
  EXPECT_EQ(Linhas("SELECT GENE_DESCR FROM GENERICA WHERE GENE_TGEN_ID = 514 AND GENE_NUMBER3 = 880001"),
            std::vector<std::string>{"ATACADO SUL;"});
  antes.erase(antes.begin());
  EXPECT_EQ(Linhas(precos), antes);
  // The product keeps its default-table price.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM TAB_PRECO T JOIN PRODUTOS P ON (P.PROD_ID = T.TPRC_PROD_ID AND P.PROD_EMPR_ID "
                   "= T.TPRC_PROD_EMPR_ID) WHERE P.PROD_OMIE_ID = '70001'"),
            1);
}

// Stock and characteristics changed in Omie: the balance is the stock on
// hand while what is reserved here for a service order stays reserved; a
// characteristic changed in Omie replaces the old one on the product, also
// past the first page of a product's characteristics.
TEST_F(SyncOmieTest, StockKeepsLocalReservationsAndCharacteristicsFollowOmie) {
  fake_.produtos.resize(3);
  fake_.produtos[0].saldo = "10";
  fake_.produtos[1].caracteristicas.clear();
  for (int i = 0; i < 60; ++i) fake_.produtos[1].caracteristicas.push_back({"Medida " + std::to_string(i), "X"});
  auto worker = NovoWorker();
  worker->RunOnePass();
  const std::string kardex =
      "SELECT K.KARD_ESTOQUE_ATUAL, K.KARD_ESTOQUE_DISP FROM KARDEX K JOIN PRODUTOS P ON (P.PROD_ID = K.KARD_PROD_ID "
      "AND P.PROD_EMPR_ID = K.KARD_PROD_EMPR_ID) WHERE P.PROD_OMIE_ID = '70001'";
  ASSERT_EQ(Linhas(kardex), std::vector<std::string>{"10;10;"});
  // A service order reserves 2 (the available stock only), then Omie sells 3.
  Executar("UPDATE KARDEX SET KARD_ESTOQUE_DISP = KARD_ESTOQUE_DISP - 2 WHERE KARD_PROD_ID = (SELECT PROD_ID FROM "
           "PRODUTOS WHERE PROD_OMIE_ID = '70001')");
  fake_.produtos[0].saldo = "7";
  fake_.produtos[0].caracteristicas = {{"Cor", "Verde"}, {"Tamanho", "Único"}};
  worker->RunOnePass();
  EXPECT_EQ(Linhas(kardex), std::vector<std::string>{"7;5;"});
  const std::string caracteristicas =
      "SELECT G.GENE_DESCR || '=' || G.GENE_PAR1 FROM PRODUTO_CARAC C JOIN PRODUTOS P ON (P.PROD_ID = C.PRCA_PROD_ID "
      "AND P.PROD_EMPR_ID = C.PRCA_PROD_EMPR_ID) JOIN GENERICA G ON (G.GENE_EMPR_ID = C.PRCA_GENE_EMPR_ID_CARAC AND "
      "G.GENE_TGEN_ID = C.PRCA_GENE_TGEN_ID_CARAC AND G.GENE_ID = C.PRCA_GENE_ID_CARAC) WHERE P.PROD_OMIE_ID = ";
  EXPECT_EQ(Linhas(caracteristicas + "'70001' ORDER BY 1"),
            (std::vector<std::string>{"COR=VERDE;", "TAMANHO=UNICO;"}));
  EXPECT_EQ(Linhas(caracteristicas + "'70002'").size(), 60u);
  // Omie drops them all: none is left on the product.
  fake_.produtos[0].caracteristicas.clear();
  worker->RunOnePass();
  EXPECT_TRUE(Linhas(caracteristicas + "'70001'").empty());
  EXPECT_EQ(Linhas(caracteristicas + "'70002'").size(), 60u);
}

// Blanks and line breaks typed around a text in Omie are not stored: a
// barcode the till matches, one register row per characteristic or tag
// whatever the typing.
TEST_F(SyncOmieTest, BlanksAndLineBreaksAroundOmieTextsAreNotStored) {
  fake_.produtos.resize(3);
  fake_.produtos[0].ean = " 7890000000017\r\n";
  fake_.produtos[0].codigoPesquisa = "PESQ1 ";
  fake_.produtos[0].descricao = "  Produto Ação\r\n";
  fake_.produtos[0].unidade = " un";
  fake_.tabelas.resize(1);
  fake_.tabelas[0].nome = " Atacado\r\n";
  fake_.tabelas[0].tagCliente = " Vip ";
  fake_.produtos[0].caracteristicas = {{" Cor ", "Azul\r\n"}};
  fake_.produtos[1].caracteristicas = {{"Cor", "Azul"}};
  fake_.produtos[2].caracteristicas = {{"\r\nCor", "  Azul"}};
  fake_.vendedores = {{601, "  Ana Souza\r\n", " ana@exemplo.com\r\n", "N"}};
  auto worker = NovoWorker();
  worker->RunOnePass();
  EXPECT_EQ(Linhas("SELECT '[' || GENE_DESCR || '][' || GENE_PAR1 || ']' FROM GENERICA WHERE GENE_TGEN_ID = 545 AND "
                   "GENE_EMPR_ID = 1"),
            std::vector<std::string>{"[COR][AZUL];"});
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTO_CARAC WHERE PRCA_EMPR_ID = 1"), 3);
  EXPECT_EQ(Linhas("SELECT '[' || VEND_NOME || '][' || VEND_EMAIL || ']' FROM VENDEDOR WHERE VEND_OMIE_ID = '601'"),
            std::vector<std::string>{"[ANA SOUZA][ana@exemplo.com];"});
  const std::string produto =
      " FROM PRODUTOS P WHERE P.PROD_OMIE_ID = '70001' AND P.PROD_EMPR_ID = 1";
  EXPECT_EQ(Linhas("SELECT '[' || PROD_DESCRICAO || '][' || PROD_UNIDADE || '][' || (SELECT B.PRBA_COD_BARRA FROM "
                   "PRODUTO_BAR B WHERE B.PRBA_PROD_ID = P.PROD_ID AND B.PRBA_PROD_EMPR_ID = P.PROD_EMPR_ID) || '][' || "
                   "(SELECT Q.PRPQ_COD_PESQUISA FROM PRODUTO_PESQUISA Q WHERE Q.PRPQ_PROD_ID = P.PROD_ID AND "
                   "Q.PRPQ_PROD_EMPR_ID = P.PROD_EMPR_ID) || ']'" +
                   produto),
            std::vector<std::string>{"[PRODUTO ACAO][UN][7890000000017][PESQ1];"});
  EXPECT_EQ(Linhas("SELECT '[' || GENE_DESCR || ']' FROM GENERICA WHERE GENE_EMPR_ID = 1 AND (GENE_TGEN_ID = 546 OR "
                   "(GENE_TGEN_ID = 514 AND GENE_NUMBER3 = 880001))"),
            (std::vector<std::string>{"[ATACADO];", "[VIP];"}));
  // Typed without the blanks the next time: the same rows, no second tag.
  fake_.vendedores = {{601, "Ana Souza", "ana@exemplo.com", "N"}};
  fake_.tabelas[0].tagCliente = "Vip";
  worker->RunOnePass();
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDEDOR WHERE VEND_OMIE_ID = '601'"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM GENERICA WHERE GENE_EMPR_ID = 1 AND GENE_TGEN_ID = 546"), 1);
}

TEST_F(SyncOmieTest, IntervalBelowOneMinuteIsFive) {
  auto worker = NovoWorker();
  EXPECT_EQ(worker->Intervalo(), 5);
  for (int lido : {0, -3}) {
    worker->SetIntervalo(lido);
    EXPECT_EQ(worker->Intervalo(), 5);
  }
  worker->SetIntervalo(2);
  EXPECT_EQ(worker->Intervalo(), 2);
}

TEST_F(SyncOmieTest, ThreadRunsACycleAndStopsWhenTerminated) {
  auto worker = NovoWorker();
  worker->SetIntervalo(60);
  worker->Start();
  // The first cycle ends in the wait; the log tells (it is created by the first line).
  (void)platform::testing::EsperaAte(
      [&] {
        return platform::ReadWholeFileIfExists(pasta_ / "log_sincronismo_omie_zozerirorad.txt")
                   .value_or("")
                   .find("#Esperar#") != std::string::npos;
      },
      std::chrono::seconds(120), std::chrono::milliseconds(50));
  worker->Terminate();
  worker->WaitFor();
  EXPECT_TRUE(worker->Finished());
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM OMIE_SYNC"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IS NOT NULL"), 120);
}

TEST_F(SyncOmieTest, TerminatingCutsARunningCallShortAndTheClientServesAgain) {
  // Omie would answer a day later and the client would wait as long: only
  // the termination ends the call, and a worker that let it run hangs here
  // until the run's time limit reports it.
  constexpr int kUmDiaMs = 24 * 60 * 60 * 1000;
  auto worker = NovoWorker(kUmDiaMs);
  fake_.atraso = std::chrono::hours(24);
  worker->Start();
  ASSERT_TRUE(fake_.Server().WaitForRequests(1, std::chrono::seconds(60)));
  worker->Terminate();
  worker->WaitFor();
  // Nothing was run: the cycle ended by termination.
  EXPECT_FALSE(std::filesystem::exists(worker->CaminhoScript()));
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IS NOT NULL"), 0);
  fake_.atraso = std::chrono::milliseconds(0);
  std::string erro;
  EXPECT_EQ(omie_->SyncVendedores(1, 1, erro).size(), 4u) << erro;
}

// The database server restarted between two cycles: the next cycle opens
// the worker's and its client's connections afresh and lands whole.
TEST_F(SyncOmieTest, AfterTheDatabaseDropsItsConnectionsTheNextCycleLands) {
  auto worker = NovoWorker();
  worker->RunOnePass();
  ASSERT_EQ(Contar("SELECT COUNT(*) FROM OMIE_SYNC"), 1);
  Executar("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
  fake_.produtos[0].descricao = "Produto renomeado";
  worker->RunOnePass();
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM OMIE_SYNC"), 2);
  EXPECT_EQ(Linhas("SELECT PROD_DESCRICAO FROM PRODUTOS WHERE PROD_OMIE_ID = '70001'"),
            std::vector<std::string>{"PRODUTO RENOMEADO;"});
  EXPECT_TRUE(worker->UltimoArquivoErro().empty());
}

// Stopped during a call while the database dropped its connections: the
// cycle's transaction ends with the connection, and the worker ends quietly.
TEST_F(SyncOmieTest, StoppedWhileTheDatabaseIsGoneTheWorkerEndsQuietly) {
  auto worker = NovoWorker();
  fake_.atraso = std::chrono::seconds(60);
  worker->Start();
  ASSERT_TRUE(fake_.Server().WaitForRequests(1, std::chrono::seconds(60)));
  Executar("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
  worker->Terminate();
  worker->WaitFor();
  worker.reset();
  EXPECT_NE(Ler(pasta_ / "log_sincronismo_omie_zozerirorad.txt").find("Encerrando sincronismo OMIE..."),
            std::string::npos);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IS NOT NULL"), 0);
}

// A step that raises ends the steps: what was built before it is run and
// committed, the error comes out to the loop, and the run is not said to be
// complete.
TEST_F(SyncOmieTest, ACycleAStepCutShortIsNotSaidComplete) {
  omie_ = std::make_unique<shared::omie::TOmieInterface>();
  omie_->SetTransporte({fake_.BaseUrl(), "", 60000, 60000});
  omie_->Inicializar(funcoes_, false, "");
  std::vector<std::string> marcas;
  shared::omie::OpcoesSincronismo opcoes;
  opcoes.pasta = pasta_;
  opcoes.marcador = [&](const std::string& texto) {
    marcas.push_back(texto);
    if (texto == "#OmieFullSincronize#SyncProdutos") throw std::runtime_error("connection shutdown");
  };
  EXPECT_THROW(shared::omie::SincronizarCadastrosOmie(funcoes_, *omie_, opcoes), std::runtime_error);
  EXPECT_EQ(std::count(marcas.begin(), marcas.end(), std::string(shared::omie::kSincronismoSucesso)), 0);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IS NOT NULL"), 120);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL"), 0);
}

// A step Omie fails leaves its lines out and the others land, as in every
// cycle; but the log never calls such a cycle complete, not even when Omie
// answered nothing at all and there was nothing to run.
TEST_F(SyncOmieTest, ACycleWithAFailedOmieStepIsNotSaidComplete) {
  struct Caso {
    const char* nome;
    std::vector<std::string> operacoesFalhas;
    bool completo;
    long long clientes, produtos;
  };
  // In this order on one database: what each cycle lands adds up.
  const std::vector<Caso> casos = {
      {"Omie fora do ar",
       {"ListarClientes", "ListarVendedores", "ListarProdutos", "ListarTabelaPrecos", "ListarPosEstoque"},
       false, 0, 0},
      {"clientes falham", {"ListarClientes"}, false, 0, 60},
      {"estoque falha", {"ListarPosEstoque"}, false, 120, 60},
      {"nada falha", {}, true, 120, 60},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::filesystem::remove(pasta_ / "log_sincronismo_omie_zozerirorad.txt");
    fake_.faltas.clear();
    for (const std::string& op : caso.operacoesFalhas) fake_.faltas[op] = "Omie fora do ar";
    auto worker = NovoWorker();
    worker->RunOnePass();
    const std::string log = Ler(pasta_ / "log_sincronismo_omie_zozerirorad.txt");
    EXPECT_EQ(log.find("#Sucesso! Sincronismo completo") != std::string::npos, caso.completo) << log;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IS NOT NULL"), caso.clientes);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL"), caso.produtos);
    // The time of the cycle is recorded all the same.
    EXPECT_NE(platform::CountersFile(pasta_ / "status_zozerirorad.txt").UltimoSincronismoOmie(), 0);
  }
}

// The sequences a cycle draws keys from and the database lacks start after
// the company's highest key: the rows the shop already has stay as they are.
TEST_F(SyncOmieTest, AMissingSequenceStartsAfterTheCompanysHighestKey) {
  struct Caso {
    const char* sequencia;
    const char* linhas;  // key first
    const char* maior;
  };
  const Caso casos[] = {
      {"GEN_KARDEX_1", "SELECT KARD_ID, KARD_PROD_ID, KARD_ESTOQUE_ATUAL FROM KARDEX WHERE KARD_EMPR_ID = 1",
       "SELECT MAX(KARD_ID) FROM KARDEX WHERE KARD_EMPR_ID = 1"},
      {"GEN_TAB_PRECO_1", "SELECT TPRC_ID, TPRC_GENE_ID_TAB_PRC, TPRC_PROD_ID FROM TAB_PRECO WHERE TPRC_EMPR_ID = 1",
       "SELECT MAX(TPRC_ID) FROM TAB_PRECO WHERE TPRC_EMPR_ID = 1"},
      {"GEN_PRODUTO_BAR_1",
       "SELECT PRBA_ID, PRBA_PROD_ID, PRBA_COD_BARRA FROM PRODUTO_BAR WHERE PRBA_PROD_EMPR_ID = 1",
       "SELECT MAX(PRBA_ID) FROM PRODUTO_BAR WHERE PRBA_PROD_EMPR_ID = 1"},
      {"GEN_CLIENTE_TEL_1", "SELECT CLIT_ID, CLIT_CLIE_ID FROM CLIENTE_TEL WHERE CLIT_CLIE_EMPR_ID = 1",
       "SELECT MAX(CLIT_ID) FROM CLIENTE_TEL WHERE CLIT_CLIE_EMPR_ID = 1"},
  };
  std::map<std::string, std::vector<std::string>> antes;
  std::map<std::string, long long> maiores;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sequencia);
    ASSERT_EQ(Contar(std::string("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = '") + c.sequencia +
                     "'"),
              0);
    antes[c.sequencia] = Linhas(c.linhas);
    maiores[c.sequencia] = Contar(c.maior);
    ASSERT_GT(maiores[c.sequencia], 0);
  }
  auto worker = NovoWorker();
  worker->RunOnePass();
  ASSERT_TRUE(worker->UltimoArquivoErro().empty());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sequencia);
    const std::vector<std::string> depois = Linhas(c.linhas);
    EXPECT_GT(depois.size(), antes[c.sequencia].size());
    for (const std::string& linha : antes[c.sequencia]) {
      EXPECT_NE(std::find(depois.begin(), depois.end(), linha), depois.end()) << linha;
    }
    EXPECT_GE(Contar(std::string("SELECT GEN_ID(") + c.sequencia + ", 0) FROM RDB$DATABASE"),
              maiores[c.sequencia] + static_cast<long long>(depois.size() - antes[c.sequencia].size()));
  }
}

// The database cannot be reached (its server restarted and is not back):
// each failed cycle is logged and the next one follows after a pause, not in
// a tight loop; once the database answers again a cycle lands whole.
TEST_F(SyncOmieTest, ACycleTheDatabaseCannotServeIsLoggedAndTriedAgainAfterAPause) {
  auto worker = NovoWorker();
  worker->SetIntervalo(60);
  Executar("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
  const std::filesystem::path fora = db_->File().string() + ".fora";
  std::filesystem::rename(db_->File(), fora);
  struct Devolver {
    std::filesystem::path de, para;
    ~Devolver() {
      std::error_code ec;
      if (std::filesystem::exists(de)) std::filesystem::rename(de, para, ec);
    }
  } devolver{fora, db_->File()};
  const auto log = [&] {
    return platform::Win1252ToUtf8(
        platform::ReadWholeFileIfExists(pasta_ / "log_sincronismo_omie_zozerirorad.txt").value_or(""));
  };
  const auto ocorrencias = [](const std::string& texto, const std::string& trecho) {
    int n = 0;
    for (size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1)) ++n;
    return n;
  };
  const std::string erro = "]-Erro não tratado!!!!\r";
  worker->Start();
  ASSERT_TRUE(platform::testing::EsperaAte([&] { return ocorrencias(log(), erro) >= 2; })) << log();
  std::filesystem::rename(fora, db_->File());
  EXPECT_TRUE(platform::testing::EsperaAte([&] {
    return log().find(shared::omie::kSincronismoSucesso) != std::string::npos;
  })) << log();
  worker->Terminate();
  worker->WaitFor();

  const std::string texto = log();
  EXPECT_EQ(texto.find("TSyncOmie->"), std::string::npos) << texto;
  EXPECT_EQ(ocorrencias(texto, shared::omie::kSincronismoSucesso), 1) << texto;
  // The log's own clock: at least the pause between the first two failures
  // (the stamps have whole seconds), with the wait logged in between.
  const auto segundos = [&](size_t fim) {
    const size_t inicio = texto.rfind('[', fim);
    const std::string hora = texto.substr(inicio + 12, 8);  // hh:mm:ss
    return std::stoi(hora.substr(0, 2)) * 3600 + std::stoi(hora.substr(3, 2)) * 60 + std::stoi(hora.substr(6, 2));
  };
  const size_t primeiro = texto.find(erro);
  const size_t segundo = texto.find(erro, primeiro + 1);
  ASSERT_NE(segundo, std::string::npos);
  EXPECT_NE(texto.substr(primeiro, segundo - primeiro).find("#Esperar#"), std::string::npos) << texto;
  EXPECT_GE((segundos(segundo) - segundos(primeiro) + 86400) % 86400, 4) << texto;
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM OMIE_SYNC"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IS NOT NULL"), 120);
}

TEST_F(SyncOmieTest, TerminatedBeforeTheCycleRunsNoScript) {
  auto worker = NovoWorker();
  worker->Terminate();
  worker->OmieFullSincronize();
  EXPECT_FALSE(std::filesystem::exists(worker->CaminhoScript()));
  EXPECT_EQ(fake_.TotalChamadas(), 0u);
}

// ---- The worker's frame: its making, its first line and its wait ----------------

class SyncOmieCicloTest : public SyncOmieTest {};

// A worker made without a database it can reach ends without a cycle: it
// says it started, asks Omie nothing and writes no script.
TEST_F(SyncOmieCicloTest, AWorkerWithoutADatabaseEndsWithoutACycle) {
  platform::db::Connection fechada;
  for (platform::db::Connection* conexao : {static_cast<platform::db::Connection*>(nullptr), &fechada}) {
    SCOPED_TRACE(conexao == nullptr ? "no connection" : "a closed connection");
    const std::filesystem::path log = pasta_ / "log_sincronismo_omie_zozerirorad.txt";
    std::filesystem::remove(log);
    shared::TFuncoes semBanco;
    semBanco.SetConexao(conexao);
    semBanco.SetEmp_ID(1);
    shared::omie::TOmieInterface omie;
    omie.SetTransporte({fake_.BaseUrl(), "", 60000, 60000});
    TSyncOmie worker(semBanco, omie, false);
    EXPECT_FALSE(worker.Conectado());
    EXPECT_TRUE(worker.Terminated());
    worker.SetPastaPrograma(pasta_);
    worker.SetPastaExecucao(execucao_);
    worker.SetArquivoLog(log);
    worker.SetArquivoContadores(pasta_ / "status_zozerirorad.txt");
    worker.Start();
    worker.WaitFor();
    EXPECT_TRUE(worker.Finished());
    const std::string texto = platform::Win1252ToUtf8(Ler(log));
    EXPECT_NE(texto.find("]-Iniciando sincronismo OMIE...\r\n"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("#OmieFullSincronize#"), std::string::npos) << texto;
    EXPECT_EQ(fake_.TotalChamadas(), 0u);
    EXPECT_FALSE(std::filesystem::exists(worker.CaminhoScript()));
  }
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM OMIE_SYNC"), 0);
}

// With the stored interval of 5 minutes the worker opens its log with
// "Iniciando sincronismo OMIE...", runs a cycle, waits 300,000 ms (in pauses
// of at most a minute, on the clock the test gives it) and only then runs the
// next cycle.
TEST_F(SyncOmieCicloTest, SaysItStartedAndWaitsTheIntervalBetweenTwoCycles) {
  auto worker = NovoWorker();
  worker->SetIntervalo(5);
  std::mutex mutex;
  std::chrono::steady_clock::time_point agora{};
  std::vector<std::chrono::milliseconds> pausas;
  std::vector<long long> ciclosNaPausa;
  TSyncOmie* w = worker.get();
  worker->SetEspera(
      [&] {
        std::lock_guard trava(mutex);
        return agora;
      },
      [&, w](std::chrono::milliseconds limite) {
        // How many cycles had landed when each pause began.
        const long long ciclos = Contar("SELECT COUNT(*) FROM OMIE_SYNC");
        std::lock_guard trava(mutex);
        pausas.push_back(limite);
        ciclosNaPausa.push_back(ciclos);
        if (pausas.size() == 6) {
          // The first pause after the second cycle: the run ends here.
          w->Terminate();
          return true;
        }
        agora += limite;
        return false;
      });
  worker->Start();
  worker->WaitFor();
  ASSERT_EQ(pausas.size(), 6u);
  std::chrono::milliseconds total{0};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(pausas[i], std::chrono::milliseconds(60000));
    EXPECT_EQ(ciclosNaPausa[i], 1);
    total += pausas[i];
  }
  EXPECT_EQ(total, std::chrono::milliseconds(300000));
  EXPECT_EQ(ciclosNaPausa[5], 2) << "the second cycle came after the whole wait";
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM OMIE_SYNC"), 2);
  const std::string texto = platform::Win1252ToUtf8(Ler(pasta_ / "log_sincronismo_omie_zozerirorad.txt"));
  const size_t inicio = texto.find("]-Iniciando sincronismo OMIE...\r\n");
  ASSERT_NE(inicio, std::string::npos) << texto;
  EXPECT_EQ(texto.find('\r'), inicio + std::string("]-Iniciando sincronismo OMIE...").size()) << "its first line";
  const size_t registro = texto.find("#LogSincronismo#");
  ASSERT_NE(registro, std::string::npos) << texto;
  EXPECT_NE(texto.find("#Esperar#", registro), std::string::npos) << texto;
}

// A first cycle makes sure of every sequence its statements draw keys from:
// the six of the master data and those of clients, phones, characteristics,
// sellers, products and fiscal groups, each with its mark in the log.
TEST_F(SyncOmieCicloTest, AFirstCycleMakesSureOfEverySequenceItDrawsFrom) {
  const std::pair<const char*, const char*> sequencias[] = {
      {"KARDEX", "#GenKardex"},
      {"TAB_PRECO", "#GenTabPreco"},
      {"PRODUTO_BAR", "#GenProdutoBar"},
      {"PRODUTO_PESQUISA", "#GenProdutoPesquisa"},
      {"OMIE_SYNC", "#GenOmieSync"},
      {"TAB_PRECO_CABECALHO", "#GenTabPrecoCabecalho"},
      {"CLIENTES", "#GenClientes"},
      {"CLIENTE_TEL", "#GenClienteTel"},
      {"PRODUTO_CARAC", "#GenProdutoCarac"},
      {"VENDEDOR", "#GenVendedor"},
      {"PRODUTO", "#GenProduto"},
      {"GRUPO_FISCAL", "#GenGrupoFiscal"},
      {"GRUPO_FISCAL_ITENS", "#GenGrupoFiscalItens"},
  };
  auto worker = NovoWorker();
  worker->RunOnePass();
  ASSERT_TRUE(worker->UltimoArquivoErro().empty());
  const std::string texto = platform::Win1252ToUtf8(Ler(pasta_ / "log_sincronismo_omie_zozerirorad.txt"));
  size_t antes = 0;
  for (const auto& [nome, marca] : sequencias) {
    SCOPED_TRACE(nome);
    EXPECT_EQ(Contar(std::string("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_") + nome +
                     "_1'"),
              1);
    const size_t onde = texto.find(std::string("]-") + marca + "\r\n");
    ASSERT_NE(onde, std::string::npos) << texto;
    EXPECT_GT(onde, antes) << "in this order";
    antes = onde;
  }
}

// Keys the shop enters while the worker runs are the next cycle's; keys it
// clears (Omie switched off) pull nothing and record no synchronisation,
// said once in the log.
class SyncOmieChavesTest : public SyncOmieTest {};

TEST_F(SyncOmieChavesTest, EachCycleTakesTheKeysAsTheSettingsHoldThem) {
  auto worker = NovoWorker();
  Executar("UPDATE CONF_OMIE SET COOM_APP_KEY = 'chave-nova', COOM_SECRET_KEY = 'segredo-novo' WHERE COOM_EMPR_ID = 1");
  worker->RunOnePass();
  const std::string pedido = fake_.UltimoPedido("ListarClientes");
  EXPECT_NE(pedido.find(">chave-nova<"), std::string::npos) << pedido;
  EXPECT_NE(pedido.find(">segredo-novo<"), std::string::npos) << pedido;

  Executar("UPDATE CONF_OMIE SET COOM_APP_KEY = NULL, COOM_SECRET_KEY = NULL WHERE COOM_EMPR_ID = 1");
  std::filesystem::remove(pasta_ / "status_zozerirorad.txt");
  const size_t chamadas = fake_.TotalChamadas();
  worker->RunOnePass();
  worker->RunOnePass();
  EXPECT_EQ(fake_.TotalChamadas(), chamadas);
  EXPECT_FALSE(std::filesystem::exists(pasta_ / "status_zozerirorad.txt"));
  // The log is written in the Windows code page.
  const std::string log = platform::Win1252ToUtf8(
      platform::ReadWholeFileIfExists(pasta_ / "log_sincronismo_omie_zozerirorad.txt").value_or(""));
  const std::string dito = "O Omie foi desligado nas configurações da empresa 1 (sem a chave ou o segredo): nada é "
                           "sincronizado até que sejam informados de novo.";
  EXPECT_NE(log.find(dito), std::string::npos) << log;
  EXPECT_EQ(log.find(dito), log.rfind(dito)) << "said once: " << log;
}

}  // namespace
}  // namespace transmitter
