#include "transmitter/workers/omie_sync/sync_omie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "platform/core/whole_file.h"
#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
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
    PreencherCatalogo(fake_);
  }

  std::unique_ptr<TSyncOmie> NovoWorker() {
    omie_ = std::make_unique<shared::omie::TOmieInterface>();
    omie_->SetTransporte({fake_.BaseUrl(), "", 60000, 60000});
    omie_->Inicializar(funcoes_, false, "");
    auto worker = std::make_unique<TSyncOmie>(funcoes_, *omie_, false);
    worker->SetPastaPrograma(pasta_);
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
  fake_.produtos.resize(1);
  fake_.produtos[0].ean = "7891234567895";
  fake_.produtos[0].codigoPesquisa = "";
  auto worker = NovoWorker();
  worker->RunOnePass();
  EXPECT_EQ(Linhas("SELECT PROD_ID FROM PRODUTOS WHERE PROD_OMIE_ID = '70001'"), demo);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL"), 1);

  // A seller renamed in Omie keeps its local id through the Omie code.
  const auto antes = Linhas("SELECT VEND_ID FROM VENDEDOR WHERE VEND_OMIE_ID = '601'");
  ASSERT_EQ(antes.size(), 1u);
  fake_.vendedores[0].nome = "João Renomeado";
  fake_.vendedores[0].email = "novo@exemplo.com";
  worker->RunOnePass();
  EXPECT_EQ(Linhas("SELECT VEND_ID FROM VENDEDOR WHERE VEND_NOME = 'JOAO RENOMEADO'"), antes);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM VENDEDOR"), 3);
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
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (platform::ReadWholeFileIfExists(pasta_ / "log_sincronismo_omie_zozerirorad.txt")
                 .value_or("")
                 .find("#Esperar#") == std::string::npos &&
         std::chrono::steady_clock::now() < limite) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  worker->Terminate();
  worker->WaitFor();
  EXPECT_TRUE(worker->Finished());
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM OMIE_SYNC"), 1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM CLIENTES WHERE CLIE_OMIE_ID IS NOT NULL"), 120);
}

TEST_F(SyncOmieTest, TerminatingCutsARunningCallShortAndTheClientServesAgain) {
  auto worker = NovoWorker();
  fake_.atraso = std::chrono::seconds(60);
  worker->Start();
  ASSERT_TRUE(fake_.Server().WaitForRequests(1, std::chrono::seconds(60)));
  const auto inicio = std::chrono::steady_clock::now();
  worker->Terminate();
  worker->WaitFor();
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(30));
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

TEST_F(SyncOmieTest, TerminatedBeforeTheCycleRunsNoScript) {
  auto worker = NovoWorker();
  worker->Terminate();
  worker->OmieFullSincronize();
  EXPECT_FALSE(std::filesystem::exists(worker->CaminhoScript()));
  EXPECT_EQ(fake_.TotalChamadas(), 0u);
}

}  // namespace
}  // namespace transmitter
