#include "shared/omie_client/omie_interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/file_gate.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
#include "platform/testing/refused_address.h"
#include "shared/omie_client/omie_texto.h"
#include "shared/omie_client/testing/fake_omie.h"

namespace shared::omie {
namespace {

using platform::db::testing::TestDatabase;

TEST(OmieTextoTest, ConversionsOfValues) {
  struct Caso {
    const char* texto;
    double valor;
  };
  for (const Caso& c : std::vector<Caso>{{"1,234.5", 1234.5}, {"18", 18}, {"abc", 0}, {"", 0}, {" 2.25 ", 2.25}}) {
    SCOPED_TRACE(c.texto);
    EXPECT_DOUBLE_EQ(LerDecimal(c.texto), c.valor);
  }
  EXPECT_EQ(TextoDecimal(18), "18");
  EXPECT_EQ(TextoDecimal(2.5), "2.5");
  EXPECT_EQ(TextoDecimal(0.1), "0.1");
  EXPECT_EQ(TextoDecimal(1e20), "100000000000000000000");
  EXPECT_EQ(FormatValor(2, 0), "0");
  EXPECT_EQ(FormatValor(2, -3), "0");
  EXPECT_EQ(FormatValor(2, 1234.5), "1234.50");
  EXPECT_EQ(FormatValor(2, 18), "18.00");
  EXPECT_EQ(FormatValor(2, 89.994), "89.99");
  EXPECT_EQ(TextoDecimal(19.9), "19.9");
  {
    ArredondamentoParaCima paraCima;
    EXPECT_EQ(FormatValor(2, 89.991), "90.00");
    EXPECT_EQ(FormatValor(2, 18), "18.00");
    EXPECT_EQ(FormatValor(2, 0.1 + 0.2), "0.30");
    EXPECT_EQ(TextoDecimal(19.9), "19.9");  // exact forms are not rounded
    paraCima.Restaurar();
    EXPECT_EQ(FormatValor(2, 89.991), "89.99");
  }
  EXPECT_EQ(RemoveAcentos("Ação; Éçüñ ÅØÝåøý"), "Acao, Ecun ÅØÝåøý");
  EXPECT_EQ(EscapaXML("  <a href=\"x\">Tom & 'Jerry'|</a> "),
            "&lt;a href=&quot;x&quot;&gt;Tom &amp; &apos;Jerry&apos;&#124;&lt;/a&gt;");
  EXPECT_EQ(QuotedStr("D'Ávila"), "'D''Ávila'");
  EXPECT_EQ(SomenteNumeros("12.345.678/0001-95"), "12345678000195");
  EXPECT_EQ(Primeiros("Ação", 2), "Aç");
  EXPECT_EQ(ArredondarPar(2.5), 2);
  EXPECT_EQ(ArredondarPar(3.5), 4);
  EXPECT_EQ(ArredondarPar(89.6), 90);
  EXPECT_TRUE(CpfCnpjValido("11222333000181"));
  EXPECT_FALSE(CpfCnpjValido("11222333000182"));
  EXPECT_TRUE(CpfCnpjValido("52998224725"));
  EXPECT_FALSE(CpfCnpjValido("11111111111"));
  EXPECT_FALSE(CpfCnpjValido("123"));
  EXPECT_EQ(TOmieInterface::Buscar_Coluna("12;ABC;", 2), "ABC");
  EXPECT_EQ(TOmieInterface::Buscar_Coluna("12;ABC;", 3), "");
}

class OmieInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TestDatabase>(TestDatabase::Content::kSchemaAndDemoData);
    conexao_ = db_->Connect();
    funcoes_.SetConexao(&conexao_);
    funcoes_.SetEmp_ID(1);
    funcoes_.SetUsr_ID(3);
    funcoes_.SetBplAtiva("C:\\Varejon\\bpl\\erpbridge.bpl");
    omie_.SetTransporte({fake_.BaseUrl(), "", 60000, 60000});
  }
  void Executar(const std::string& sql) { platform::db::ExecuteAutoCommit(conexao_, sql); }
  std::string Ler(const std::filesystem::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::unique_ptr<TestDatabase> db_;
  platform::db::Connection conexao_;
  TFuncoes funcoes_;
  testing::FakeOmie fake_;
  TOmieInterface omie_;
};

TEST_F(OmieInterfaceTest, OperationsBeforeInicializarRaise) {
  EXPECT_FALSE(omie_.Inicializado());
  std::string erro;
  EXPECT_THROW(omie_.VerificaInicializado(), EOmieNaoInicializado);
  EXPECT_THROW(omie_.SyncClientes(1, 1, erro), EOmieNaoInicializado);
  EXPECT_THROW(omie_.GetNextOmieSyncID(erro), EOmieNaoInicializado);
  try {
    omie_.VerificaInicializado();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Não consegui me comunicar com o Omie.\r\rComponente de interface não inicializado!");
  }
  // Without a connection the data module refuses and nothing is initialised.
  TFuncoes semConexao;
  EXPECT_THROW(omie_.Inicializar(semConexao, true, ""), std::runtime_error);
  EXPECT_FALSE(omie_.Inicializado());
  try {
    TDmInterfaceOmie().SetConexao(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "Não é possível inicializar a interface de conexão Omie.\r\rA conexão com banco de dados não localizada!");
  }
}

TEST_F(OmieInterfaceTest, ActivationReadsTheCompanyCredentials) {
  omie_.Inicializar(funcoes_, false, "");
  EXPECT_TRUE(omie_.Inicializado());
  EXPECT_TRUE(omie_.AtivoOmie());
  EXPECT_EQ(omie_.Omie_AppKey(), "demo-app-key");
  EXPECT_EQ(omie_.Omie_AppSecret(), "demo-app-secret");
  EXPECT_EQ(omie_.User_ID(), 3);
  EXPECT_EQ(omie_.BplAtiva(), "C:\\Varejon\\bpl\\erpbridge.bpl");
  // Key loaded and origin known: the cached answer, even after a change.
  Executar("UPDATE CONF_OMIE SET COOM_ORIGEM_PROD_PADRAO = '-1' WHERE COOM_EMPR_ID = 1");
  EXPECT_TRUE(omie_.AtivoOmie());

  // A fresh component sees origin "-1": inactive, placeholders kept.
  TOmieInterface outro;
  outro.Inicializar(funcoes_, true, "");
  EXPECT_FALSE(outro.AtivoOmie());
  EXPECT_EQ(outro.Omie_AppKey(), "no_key");
  // While the helper that starts the switch ignores the origin.
  TFuncoes f;
  f.SetConexao(&conexao_);
  f.SetEmp_ID(1);
  EXPECT_TRUE(f.GetAtivoOmie());
}

TEST_F(OmieInterfaceTest, InicializarAgainReplacesConnectionAndDataModule) {
  omie_.Inicializar(funcoes_, false, "");
  TDmInterfaceOmie* primeiro = omie_.Dm();
  ASSERT_NE(omie_.Conexao(), &conexao_);
  omie_.Inicializar(funcoes_, true, "");
  EXPECT_EQ(omie_.Conexao(), &conexao_);
  EXPECT_NE(omie_.Dm(), nullptr);
  (void)primeiro;
  std::string erro;
  EXPECT_GT(omie_.GetNextOmieSyncID(erro), 0) << erro;
  EXPECT_EQ(TDmInterfaceOmie::NomesTransportes().size(), 18u);
  EXPECT_NO_THROW(omie_.Dm()->Transporte("httpListarClientes"));
  EXPECT_THROW(omie_.Dm()->Transporte("httpNaoExiste"), std::out_of_range);
}

TEST_F(OmieInterfaceTest, SequenceHelpers) {
  omie_.Inicializar(funcoes_, false, "");
  EXPECT_FALSE(omie_.GeneratorExiste("TESTE_OMIE"));
  EXPECT_EQ(omie_.GetProximoGenerator("teste_omie", "1"), "1");
  EXPECT_TRUE(omie_.GeneratorExiste("TESTE_OMIE"));
  EXPECT_EQ(omie_.GetProximoGenerator("TESTE_OMIE", "1"), "2");
  EXPECT_THROW(omie_.GetProximoGenerator("X; DROP TABLE CLIENTES", "1"), std::runtime_error);
  // A type without rows and without a sequence starts at 1; the sequence
  // then holds the last id handed out.
  EXPECT_EQ(omie_.LerGenerator("GENERICA999", false), -1);
  EXPECT_EQ(omie_.ProximoIdGenerica("0", "999", "1"), 1);
  EXPECT_EQ(omie_.LerGenerator("GENERICA999", false), 1);
  EXPECT_EQ(omie_.ProximoIdGenerica("0", "999", "1"), 2);
  // A type with rows continues after the highest id.
  EXPECT_EQ(omie_.ProximoIdGenerica("0", "514", "1"), 2);
  std::string erro;
  const int lote = omie_.GetNextOmieSyncID(erro);
  EXPECT_EQ(lote, 1) << erro;
  std::vector<std::string> linhas;
  EXPECT_TRUE(omie_.SelectSQL("OMSY_ID, OMSY_USER_ID", "OMIE_SYNC", ";", erro, linhas, "OMSY_EMPR_ID = 1"));
  EXPECT_EQ(linhas, std::vector<std::string>{"1;3;"});
  // A one-column row that is empty is left out, yet the query had a row.
  EXPECT_TRUE(omie_.SelectSQL("CAST('' AS VARCHAR(5))", "RDB$DATABASE", ";", erro, linhas, ""));
  EXPECT_TRUE(linhas.empty());
  EXPECT_FALSE(omie_.ExecuteSQL("UPDATE TABELA_QUE_NAO_EXISTE SET X = 1", erro));
  EXPECT_NE(erro.find("TABELA_QUE_NAO_EXISTE"), std::string::npos);
}

TEST_F(OmieInterfaceTest, ErrorTextAndLog) {
  const auto log = db_->Folder() / "logs" / "omie.txt";
  omie_.Inicializar(funcoes_, false, "");
  // No log path: nothing is written anywhere.
  std::string texto = omie_.MontaMensagemErro("C:\\bpl\\erpbridge.bpl", "ListarClientes", "falhou");
  EXPECT_FALSE(std::filesystem::exists(log));
  ASSERT_EQ(texto.rfind("[Bpl: erpbridge.bpl / Procedure: ListarClientes / Error: ", 0), 0u) << texto;
  EXPECT_EQ(texto.substr(texto.size() - std::string("] - falhou").size()), "] - falhou");

  omie_.SetIniLog(log.string());
  EXPECT_EQ(omie_.MontaMensagemErro("erpbridge.bpl", "X", "Could not connect to app.omie.com.br/api/v1/geral"),
            "Verifique a sua conexão com a internet e tente novamente!");
  const std::string linha = Ler(log);
  EXPECT_NE(linha.find("]-[Bpl: erpbridge.bpl / Procedure: X / Error: "), std::string::npos) << linha;

  // The log's gate: a missing folder and file are made; a file another
  // writer holds past the tries loses the line.
  const auto novo = db_->Folder() / "outra" / "pasta" / "arquivo.txt";
  EXPECT_TRUE(TOmieInterface::AguardaLiberarArquivo(novo, 100));
  EXPECT_TRUE(std::filesystem::exists(novo));
  {
    platform::FileGate ocupado = platform::FileGate::Acquire(log);
    ASSERT_TRUE(ocupado.Held());
    EXPECT_FALSE(TOmieInterface::AguardaLiberarArquivo(log, 3));
  }
  EXPECT_TRUE(TOmieInterface::AguardaLiberarArquivo(log, 3));
}

// Omie out of reach: the transport's failure names the address it tried,
// so the till gets the connection message rather than libcurl's words.
TEST_F(OmieInterfaceTest, UnreachableOmieGivesTheConnectionMessage) {
  // Held for the whole test: a closed peer's port may go to another peer.
  const platform::testing::RefusedAddress semServidor;
  omie_.SetTransporte({semServidor.HttpUrl(), "", 60000, 60000});
  omie_.Inicializar(funcoes_, false, "");
  // The till's float goes to Omie's petty cash as a current-account entry.
  std::string erro;
  EXPECT_FALSE(omie_.MovimentaContaCorrente(123, "1.01.01", "Abertura de caixa", 50.0, erro));
  EXPECT_EQ(erro, "Verifique a sua conexão com a internet e tente novamente!");
}

TEST_F(OmieInterfaceTest, ListingsReadEveryPageWithTheCompanyCredentials) {
  omie_.Inicializar(funcoes_, false, "");
  std::string erro;
  // No client at all: "Nenhum registro" on page 1 is an empty, complete listing.
  EXPECT_TRUE(omie_.SyncClientes(1, 1, erro).empty());
  EXPECT_EQ(erro, "");
  EXPECT_TRUE(omie_.UltimaListagemCompleta());

  for (int i = 1; i <= 205; ++i) fake_.vendedores.push_back({i, "V" + std::to_string(i), "", "N"});
  std::vector<std::string> progresso;
  omie_.OnProgresso = [&](const std::string& t) { progresso.push_back(t); };
  ListaSql lista = omie_.SyncVendedores(9, 1, erro);
  EXPECT_EQ(erro, "");
  ASSERT_EQ(lista.size(), 206u);
  EXPECT_EQ(lista.back(), "UPDATE VENDEDOR SET VEND_ATIVO = 0 WHERE VEND_OMSY_EMPR_ID =1 AND VEND_OMSY_ID <>9;");
  EXPECT_EQ(fake_.Chamadas("ListarVendedores"), 3u);
  ASSERT_FALSE(progresso.empty());
  EXPECT_EQ(progresso.front(), "\r\nVendedores - Página 1/3\r\nVendedor 0/205");
  EXPECT_TRUE(fake_.TodasComCredenciais("demo-app-key", "demo-app-secret"));

  // A failed page: its error is returned and the closing statement left out.
  fake_.falhas.insert({"ListarVendedores", 2});
  lista = omie_.SyncVendedores(10, 1, erro);
  EXPECT_FALSE(omie_.UltimaListagemCompleta());
  EXPECT_EQ(lista.size(), 105u);
  EXPECT_EQ(erro, "");  // page 3 succeeded after it and cleared the text
  fake_.falhas.insert({"ListarVendedores", 3});
  lista = omie_.SyncVendedores(11, 1, erro);
  EXPECT_NE(erro.find("Erro ao sincronizar o(s) Vendedore(s). =>"), std::string::npos);
  EXPECT_NE(erro.find("Falha simulada"), std::string::npos);
}

TEST_F(OmieInterfaceTest, StockOnlyForMappedProducts) {
  omie_.Inicializar(funcoes_, false, "");
  testing::ProdutoFake p;
  p.codigo = 42;
  p.saldo = "7.5";
  p.cmc = "1,234.5";
  fake_.produtos.push_back(p);
  p.codigo = 43;
  fake_.produtos.push_back(p);
  MapaProdutos mapa;
  std::string erro;
  EXPECT_TRUE(omie_.SyncEstoqueProdutos(mapa, 1, 1, erro).empty());  // nothing mapped: no movement deletion
  mapa.Adicionar("42", 900);
  ListaSql lista = omie_.SyncEstoqueProdutos(mapa, 1, 1, erro);
  ASSERT_EQ(lista.size(), 3u) << erro;
  EXPECT_EQ(lista[0], "update PRODUTOS set    PROD_PRC_CUSTO = 1234.5where (PROD_ID = 900) and      (PROD_EMPR_ID = 1);");
  EXPECT_NE(lista[1].find(", 1, 900, 1, 7.5, 7.5 - COALESCE("), std::string::npos) << lista[1];
  EXPECT_EQ(lista[2].rfind("DELETE FROM KARDEX_MOV", 0), 0u);

  // A failed listing: the run's error, then the call's own, and no movement
  // of a product whose stock was not read is deleted.
  fake_.falhas.insert({"ListarPosEstoque", 1});
  erro.clear();
  EXPECT_TRUE(omie_.SyncEstoqueProdutos(mapa, 1, 1, erro).empty());
  EXPECT_EQ(erro.rfind("Erro ao sincronizar o(s) Estoque do Produto(s). =>[Bpl: ", 0), 0u) << erro;
  const size_t chamada = erro.find("\r\r");
  ASSERT_NE(chamada, std::string::npos) << erro;
  EXPECT_LT(erro.find("Procedure: SyncEstoqueProdutos"), chamada) << erro;
  EXPECT_NE(erro.find("Procedure: ListarPosEstoque", chamada), std::string::npos) << erro;

  // A listing failing after its first page: the first page's positions stay,
  // the movements are not deleted, and the error says so.
  for (int i = 0; i < 60; ++i) {
    p.codigo = 1000 + i;
    fake_.produtos.push_back(p);
    mapa.Adicionar(std::to_string(p.codigo), 2000 + i);
  }
  fake_.falhas = {{"ListarPosEstoque", 2}};
  erro.clear();
  lista = omie_.SyncEstoqueProdutos(mapa, 1, 1, erro);
  EXPECT_EQ(lista.size(), 2u * 49) << erro;  // page 1: 42, 43 (not mapped) and 48 of the new ones
  EXPECT_EQ(std::count_if(lista.begin(), lista.end(),
                          [](const std::string& sql) { return sql.rfind("DELETE FROM KARDEX_MOV", 0) == 0; }),
            0);
  EXPECT_EQ(erro.rfind("Erro ao sincronizar o(s) Estoque do Produto(s). =>", 0), 0u) << erro;
  // An empty stock is no failure.
  fake_.falhas.clear();
  fake_.produtos.clear();
  erro.clear();
  EXPECT_TRUE(omie_.SyncEstoqueProdutos(mapa, 1, 1, erro).empty());
  EXPECT_EQ(erro, "");
}

// The product pull's own settings: without the company's Omie settings or a
// default price table nothing is synchronised and the text says where to fix it.
TEST_F(OmieInterfaceTest, ProductPullWithoutItsSettings) {
  testing::ProdutoFake p;
  p.codigo = 42;
  fake_.produtos.push_back(p);
  const struct {
    const char* nome;
    const char* preparo;
    const char* inicio;
  } casos[] = {
      // Read in this order: the settings come first, so each row adds its gap.
      {"no default price table", "UPDATE GENERICA SET GENE_NUMBER1 = 0 WHERE GENE_TGEN_ID = 514 AND GENE_EMPR_ID = 1",
       "Não é possível fazer a sincronização.\r\n\r\nDefina antes uma tabela de preços padrão em Adm. "
       "Estoque->Tabelas de Preços\r\n"},
      {"no Omie settings", "DELETE FROM CONF_OMIE WHERE COOM_EMPR_ID = 1",
       "Não é possível fazer a sincronização.\r\n\r\nVerifique os parametros de integração em Adm. Sistema->Conf. do "
       "Sistema->Configuração do Sistema (% Desconto / Acréscimo Valor Unitário Produto - PDV)\r\n"},
  };
  omie_.Inicializar(funcoes_, false, "");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Executar(c.preparo);
    MapaProdutos mapa;
    ListaSql precos, barras, pesquisas;
    std::string erro;
    EXPECT_TRUE(omie_.SyncProdutos(1, 1, mapa, precos, barras, pesquisas, erro).empty());
    EXPECT_EQ(erro.rfind(c.inicio, 0), 0u) << erro;
    EXPECT_TRUE(mapa.Vazio());
    EXPECT_EQ(fake_.Chamadas("ListarProdutos"), 0u);
  }
}

// A characteristic call that fails: its text is added to the error, the
// product's links are left as they are, and the other products go on.
TEST_F(OmieInterfaceTest, CharacteristicCallFailingKeepsTheLinks) {
  omie_.Inicializar(funcoes_, false, "");
  for (int codigo : {42, 43}) {
    testing::ProdutoFake p;
    p.codigo = codigo;
    p.caracteristicas = {{"Cor", "Azul"}};
    fake_.produtos.push_back(p);
  }
  MapaProdutos mapa;
  mapa.Adicionar("42", 1);
  mapa.Adicionar("43", 2);
  fake_.falhas = {{"ListarCaractProduto", 1}};
  std::string erro;
  ListaSql lista = omie_.SyncCaracteristicasProduto(mapa, 1, 1, erro);
  EXPECT_TRUE(lista.empty());
  EXPECT_EQ(erro.rfind("\r\n[Bpl: erpbridge.bpl / Procedure: SyncCaracteristicasProduto", 0), 0u) << erro;
  EXPECT_NE(erro.find("\r\n[Bpl: ", 2), std::string::npos) << "one text per product: " << erro;
  fake_.falhas.clear();
  erro.clear();
  lista = omie_.SyncCaracteristicasProduto(mapa, 1, 1, erro);
  EXPECT_EQ(erro, "");
  EXPECT_EQ(std::count_if(lista.begin(), lista.end(),
                          [](const std::string& sql) { return sql.rfind("DELETE FROM PRODUTO_CARAC", 0) == 0; }),
            2);
}

TEST_F(OmieInterfaceTest, NcmDescriptionFromOmie) {
  omie_.Inicializar(funcoes_, false, "");
  fake_.ncms = {{"22021000", "Águas minerais"}};
  std::string descricao, erro;
  EXPECT_TRUE(omie_.OmieGetNcmParams("22021000", descricao, erro));
  EXPECT_EQ(descricao, "Águas minerais");
  EXPECT_FALSE(omie_.OmieGetNcmParams("99999999", descricao, erro));
  EXPECT_EQ(erro.rfind("#OmieGetNcmParams#:", 0), 0u);
}

TEST_F(OmieInterfaceTest, FiscalGroupQueryReadsTheDemoGroups) {
  // The demo's simple-regime group, its item given an other-state set.
  Executar("INSERT INTO GRUPO_FISCAL_ITENS_S (GRFS_ID, GRFS_EMPR_ID, GRFS_GENE_EMPR_ID_CFOP, GRFS_GENE_TGEN_ID_CFOP, "
           "GRFS_GENE_ID_CFOP, GRFS_GENE_EMPR_ID_ICMS_SIMP, GRFS_GENE_TGEN_ID_ICMS_SIMP, GRFS_GENE_ID_ICMS_SIMP, "
           "GRFS_GENE_EMPR_ID_PIS, GRFS_GENE_TGEN_ID_PIS, GRFS_GENE_ID_PIS, GRFS_GENE_EMPR_ID_COFINS, "
           "GRFS_GENE_TGEN_ID_COFINS, GRFS_GENE_ID_COFINS, GRFS_ALIQ_ICMS, GRFS_ALIQ_ICMS_SIMP, GRFS_ALIQ_PIS, "
           "GRFS_ALIQ_COFINS) VALUES (1, 1, 0, 533, 5102, 0, 539, 102, 0, 536, 49, 0, 537, 49, 18, 1.25, 0.65, 3)");
  Executar("UPDATE GRUPO_FISCAL_ITENS SET GRFI_GRFS_ID = 1, GRFI_GRFS_EMPR_ID = 1 WHERE GRFI_ID = 1 AND GRFI_EMPR_ID = 1");
  omie_.Inicializar(funcoes_, false, "");
  const std::vector<GrupoFiscal> grupos = omie_.Dm()->CarregarGruposFiscais(1);
  ASSERT_FALSE(grupos.empty());
  const GrupoFiscal& g = grupos.front();
  EXPECT_EQ(g.grupoFiscalId, 1);
  EXPECT_EQ(g.itens.cfop, "5102");
  EXPECT_EQ(g.itens.cfopDesc, "VENDA DE MERCADORIA");
  EXPECT_EQ(g.grfcTributacao, 1);
  EXPECT_EQ(g.descGrfcTributacao, "SIMPLES");
  EXPECT_EQ(g.descGrfcOrigemProd, TDmInterfaceOmie::DescricaoOrigem(0));
  EXPECT_EQ(g.itens.cstIcms, "102") << "the simple regime's situation";
  EXPECT_EQ(g.itens.cstPis, "49");
  EXPECT_EQ(g.itens.cstCofins, "49");
  EXPECT_EQ(g.grfcDescricao, "REVENDA SIMPLES");
  EXPECT_EQ(g.itensS.cfop, "5102");
  EXPECT_EQ(g.itensS.cfopDesc, "VENDA DE MERCADORIA");
  EXPECT_DOUBLE_EQ(g.itensS.aliqIcms, 1.25) << "the simple regime's rate";
  EXPECT_EQ(g.itensS.cstIcms, "102");
  EXPECT_DOUBLE_EQ(g.itensS.aliqPis, 0.65);
  EXPECT_DOUBLE_EQ(g.itensS.aliqCofins, 3);
  EXPECT_EQ(g.itensS.cstPis, "49");
  EXPECT_EQ(g.itensS.cstCofins, "49");
  EXPECT_EQ(g.itensS.cstIpi, "");
  EXPECT_EQ(TDmInterfaceOmie::DescricaoOrigem(0), "0 - NACIONAL, EXCETO AS INDICAÇÕES NOS CÓDIGOS 3,4,5 E 8");
  const std::string sql = TDmInterfaceOmie::TextoConsultaGrupoFiscal(7);
  EXPECT_NE(sql.find("WHERE GF.GRFC_ATIVO    = 1\r\nAND GF.GRFC_EMPR_ID = 7"), std::string::npos);
}

TEST_F(OmieInterfaceTest, FiscalGroupsAreTheCompanysActiveOnes) {
  // Beside the demo's group: a normal-regime group of company 1 without
  // items, its description 60 accented letters; an inactive group of
  // company 1; an active group of company 2.
  std::string descricao;
  for (int i = 0; i < 6; ++i) descricao += "ÁÉÍÓÚÇÃÕÂÊ";
  Executar("INSERT INTO GRUPO_FISCAL (GRFC_ID, GRFC_EMPR_ID, GRFC_DESCRICAO, GRFC_ATIVO, GRFC_TRIBUTACAO, "
           "GRFC_ORIGEM_PROD) VALUES (2, 1, '" + descricao + "', 1, 0, 7)");
  Executar("INSERT INTO GRUPO_FISCAL (GRFC_ID, GRFC_EMPR_ID, GRFC_DESCRICAO, GRFC_ATIVO, GRFC_TRIBUTACAO, "
           "GRFC_ORIGEM_PROD) VALUES (3, 1, 'INATIVO', 0, 0, 0)");
  Executar("INSERT INTO GRUPO_FISCAL (GRFC_ID, GRFC_EMPR_ID, GRFC_DESCRICAO, GRFC_ATIVO, GRFC_TRIBUTACAO, "
           "GRFC_ORIGEM_PROD) VALUES (4, 2, 'OUTRA EMPRESA', 1, 0, 0)");
  omie_.Inicializar(funcoes_, false, "");
  std::vector<GrupoFiscal> grupos = omie_.Dm()->CarregarGruposFiscais(1);
  std::sort(grupos.begin(), grupos.end(),
            [](const GrupoFiscal& a, const GrupoFiscal& b) { return a.grupoFiscalId < b.grupoFiscalId; });
  ASSERT_EQ(grupos.size(), 2u);
  EXPECT_EQ(grupos[0].grupoFiscalId, 1);
  const GrupoFiscal& normal = grupos[1];
  EXPECT_EQ(normal.grupoFiscalId, 2);
  EXPECT_EQ(normal.grfcDescricao, descricao);
  EXPECT_EQ(normal.descGrfcTributacao, "NORMAL");
  EXPECT_EQ(normal.descGrfcOrigemProd,
            "7 - ESTRANGEIRA - ADQUIRIDA NO MERCADO INTERNO, SEM SIMILAR NACIONAL, CONSTANTE EM LISTA DA CAMEX");
  EXPECT_EQ(normal.itens.cfop, "");
  EXPECT_EQ(normal.itensS.cfop, "");
  const std::vector<GrupoFiscal> outra = omie_.Dm()->CarregarGruposFiscais(2);
  ASSERT_EQ(outra.size(), 1u);
  EXPECT_EQ(outra[0].grfcDescricao, "OUTRA EMPRESA");
}

TEST_F(OmieInterfaceTest, ClientsAreMatchedWithinTheirCompany) {
  // Company 2 holds a client with the CNPJ Omie sends for company 1.
  Executar("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_CNPJ, CLIE_RAZAO_SOCIAL) VALUES (77, 2, "
           "'11222333000181', 'OUTRA EMPRESA')");
  omie_.Inicializar(funcoes_, false, "");
  testing::ClienteFake c;
  c.codigo = 1234;
  c.cnpjCpf = "11.222.333/0001-81";
  c.razaoSocial = "Nova";
  fake_.clientes.push_back(c);
  // An invalid CNPJ is stored as its digits but finds no client by them:
  // company 1's client 78 with those digits is left alone.
  Executar("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_CNPJ, CLIE_RAZAO_SOCIAL) VALUES (78, 1, "
           "'11222333000100', 'CNPJ ERRADO')");
  testing::ClienteFake invalido;
  invalido.codigo = 1235;
  invalido.cnpjCpf = "11.222.333/0001-00";
  invalido.razaoSocial = "Outra";
  fake_.clientes.push_back(invalido);
  std::string erro;
  ListaSql lista = omie_.SyncClientes(1, 1, erro);
  ASSERT_FALSE(lista.empty()) << erro;
  EXPECT_EQ(lista[0].find("VALUES (77,"), std::string::npos) << lista[0];
  const auto cliente = std::find_if(lista.begin(), lista.end(), [](const std::string& sql) {
    return sql.rfind("UPDATE OR INSERT INTO CLIENTES", 0) == 0 && sql.find("'OUTRA'") != std::string::npos;
  });
  ASSERT_NE(cliente, lista.end());
  EXPECT_EQ(cliente->find("VALUES (78,"), std::string::npos) << *cliente;
  EXPECT_NE(cliente->find("'J', 'OUTRA', '', '11222333000100'"), std::string::npos) << *cliente;
}

TEST_F(OmieInterfaceTest, HostMembersOnTheirPorts) {
  std::string erro;
  // Before Inicializar: the kept values, and the calls refuse.
  EXPECT_EQ(omie_.CodCCCaixa(), 0);
  EXPECT_EQ(omie_.CategoriaSuprimento(), "");
  EXPECT_THROW(omie_.MovimentaContaCorrente(1, "x", "y", 1, erro), EOmieNaoInicializado);
  omie_.Inicializar(funcoes_, false, "");
  EXPECT_EQ(omie_.CodCCCaixa(), 1001);
  EXPECT_EQ(omie_.CategoriaSuprimento(), "1.01.01");
  EXPECT_EQ(omie_.CategoriaSangria(), "2.01.01");

  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><nCodLanc>55</nCodLanc><cCodStatus>0</cCodStatus>"
                                     "<cDesStatus>ok</cDesStatus></lanccIncluirResponse>";
  EXPECT_TRUE(omie_.MovimentaContaCorrente(1001, "1.01.01", "Suprimento", 150.5, erro)) << erro;
  const std::string pedido = fake_.UltimoPedido("IncluirLancCC");
  EXPECT_NE(pedido.find("<cCodIntLanc>1</cCodIntLanc>"), std::string::npos) << pedido;
  EXPECT_NE(pedido.find("<nValorLanc>150.5</nValorLanc>"), std::string::npos) << pedido;
  EXPECT_NE(pedido.find("<cTipo>DIN</cTipo>"), std::string::npos) << pedido;
  // Another status: false without an error text; the sequence still moves on.
  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><cCodStatus>3</cCodStatus><cDesStatus>x</cDesStatus>"
                                     "</lanccIncluirResponse>";
  EXPECT_FALSE(omie_.MovimentaContaCorrente(1001, "2.01.01", "Sangria", 10, erro));
  EXPECT_EQ(erro, "");
  EXPECT_NE(fake_.UltimoPedido("IncluirLancCC").find("<cCodIntLanc>2</cCodIntLanc>"), std::string::npos);

  fake_.respostas["ListarExtrato"] =
      "<eccListarExtratoResponse><nCodCC>1001</nCodCC><nSaldoAnterior>0</nSaldoAnterior><nSaldoAtual>1234.56"
      "</nSaldoAtual><listaMovimentos/></eccListarExtratoResponse>";
  EXPECT_DOUBLE_EQ(omie_.SaldoContaCorrente(1001, erro), 1234.56);
  EXPECT_EQ(erro, "");
  fake_.respostas.erase("ListarExtrato");
  EXPECT_DOUBLE_EQ(omie_.SaldoContaCorrente(1001, erro), 0);
  EXPECT_NE(erro, "");

  fake_.respostas["ListarContasCorrentes"] =
      "<fin_conta_corrente_listar_response><pagina>1</pagina><total_de_paginas>1</total_de_paginas><registros>2"
      "</registros><total_de_registros>2</total_de_registros><ListarContasCorrentes><i><nCodCC>1</nCodCC>"
      "<tipo_conta_corrente>CX</tipo_conta_corrente><descricao>Caixinha</descricao><pdv_categoria>1.01.02"
      "</pdv_categoria></i><i><nCodCC>2</nCodCC><tipo_conta_corrente>CC</tipo_conta_corrente><descricao>Banco"
      "</descricao></i></ListarContasCorrentes></fin_conta_corrente_listar_response>";
  std::vector<ContaCorrenteOmie> contas;
  ASSERT_TRUE(omie_.GetContasCorrente(TipoContaCorrente::kCaixa, contas, erro)) << erro;
  ASSERT_EQ(contas.size(), 1u);
  EXPECT_EQ(contas[0].codigo, 1);
  EXPECT_EQ(contas[0].descricao, "Caixinha");
  EXPECT_EQ(contas[0].categoria, "1.01.02");

  fake_.respostas["ListarCategorias"] =
      "<categoria_listfull_response><pagina>1</pagina><total_de_paginas>1</total_de_paginas><registros>2</registros>"
      "<total_de_registros>2</total_de_registros><categoria_cadastro><i><codigo>1.01.01</codigo><descricao>Vendas"
      "</descricao><conta_receita>S</conta_receita><conta_despesa>N</conta_despesa><natureza>R</natureza></i><i>"
      "<codigo>2.01.01</codigo><descricao>Compras</descricao><conta_receita>N</conta_receita><conta_despesa>S"
      "</conta_despesa></i></categoria_cadastro></categoria_listfull_response>";
  std::vector<CategoriaOmie> categorias;
  ASSERT_TRUE(omie_.GetCategoriasContasCorrente(TipoCategoria::kDebito, categorias, erro)) << erro;
  ASSERT_EQ(categorias.size(), 1u);
  EXPECT_EQ(categorias[0].codigo, "2.01.01");
  EXPECT_EQ(categorias[0].contaDespesa, "S");

  fake_.respostas["IncluirCliente"] = "<clientes_status><codigo_cliente_omie>998877</codigo_cliente_omie>"
                                      "<codigo_status>0</codigo_status><descricao_status>ok</descricao_status>"
                                      "</clientes_status>";
  std::string omieId;
  ASSERT_TRUE(omie_.IncluirCliente({42, "Transportes Sul", "11.222.333/0001-81", "CURITIBA", "PR",
                                    "Cliente;Transportadora"},
                                   omieId, erro))
      << erro;
  EXPECT_EQ(omieId, "998877");
  const std::string inclusao = fake_.UltimoPedido("IncluirCliente");
  EXPECT_NE(inclusao.find("<tags><tags><tag>Cliente</tag></tags><tags><tag>Transportadora</tag></tags></tags>"),
            std::string::npos)
      << inclusao;
  EXPECT_NE(inclusao.find("<codigo_cliente_integracao>42</codigo_cliente_integracao>"), std::string::npos);

  fake_.respostas["ConsultarCliente"] = "<clientes_cadastro><codigo_cliente_omie>998877</codigo_cliente_omie>"
                                        "</clientes_cadastro>";
  ASSERT_TRUE(omie_.GetClienteOmie_ID(42, omieId, erro)) << erro;
  EXPECT_EQ(omieId, "998877");

  fake_.respostas["ListarEtapasFaturamento"] =
      "<etaproListarResponse><pagina>1</pagina><total_de_paginas>1</total_de_paginas><registros>1</registros>"
      "<total_de_registros>1</total_de_registros><cadastros><i><cCodOperacao>11</cCodOperacao><etapas><e><cCodigo>50"
      "</cCodigo><cDescricao>Faturar</cDescricao></e></etapas></i></cadastros></etaproListarResponse>";
  std::unique_ptr<SoapMessage> etapas;
  ASSERT_TRUE(omie_.ListarEtapasFaturamento(1, 50, etapas, erro)) << erro;
  ASSERT_EQ(etapas->List("cadastros").size(), 1u);
  EXPECT_EQ(etapas->List("cadastros")[0]->List("etapas")[0]->Text("cDescricao"), "Faturar");
}

}  // namespace
}  // namespace shared::omie
