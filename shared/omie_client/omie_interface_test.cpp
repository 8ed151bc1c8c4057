#include "shared/omie_client/omie_interface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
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
    omie_.SetTransporte({fake_.BaseUrl(), "", 5000, 30000});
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
  EXPECT_NE(lista[1].find(", 1, 900, 1, 7.5, 7.5,"), std::string::npos) << lista[1];
  EXPECT_EQ(lista[2].rfind("DELETE FROM KARDEX_MOV", 0), 0u);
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
  omie_.Inicializar(funcoes_, false, "");
  const std::vector<GrupoFiscal> grupos = omie_.Dm()->CarregarGruposFiscais(1);
  ASSERT_FALSE(grupos.empty());
  EXPECT_EQ(TDmInterfaceOmie::DescricaoOrigem(0), "0 - NACIONAL, EXCETO AS INDICAÇÕES NOS CÓDIGOS 3,4,5 E 8");
  const std::string sql = TDmInterfaceOmie::TextoConsultaGrupoFiscal(7);
  EXPECT_NE(sql.find("WHERE GF.GRFC_ATIVO    = 1\r\nAND GF.GRFC_EMPR_ID = 7"), std::string::npos);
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
  std::string erro;
  ListaSql lista = omie_.SyncClientes(1, 1, erro);
  ASSERT_FALSE(lista.empty()) << erro;
  EXPECT_EQ(lista[0].find("VALUES (77,"), std::string::npos) << lista[0];
}

}  // namespace
}  // namespace shared::omie
