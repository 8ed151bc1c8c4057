#include "shared/omie_client/omie_interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "platform/core/file_gate.h"
#include "platform/core/ini_file.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/testing/fake_server.h"
#include "platform/testing/refused_address.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_certificates.h"
#include "shared/omie/ports.h"
#include "platform/testing/test_locale.h"
#include "shared/omie_client/omie_texto.h"
#include "shared/omie_client/testing/fake_omie.h"
#include "shared/omie_client/transporte_ini.h"

namespace shared::omie {
namespace {

using platform::db::testing::TestDatabase;

// Decimals keep their point under a Brazilian locale too (the programs run
// under the machine's, which writes a comma).
TEST(OmieTextoTest, DecimalsWithAPointUnderEveryLocale) {
  const auto locais = platform::testing::RunUnderEachLocale([] {
    EXPECT_EQ(FormatValor(2, 1234.5), "1234.50");
    EXPECT_EQ(FormatValor(2, 18), "18.00");
    EXPECT_EQ(TextoDecimal(10.1 + 20.2), "30.3");
    EXPECT_EQ(TextoDecimal(2.5), "2.5");
    EXPECT_DOUBLE_EQ(LerDecimal("1,234.5"), 1234.5);
    ArredondamentoParaCima paraCima;
    EXPECT_EQ(FormatValor(2, 89.991), "90.00");
  });
  EXPECT_EQ(locais.size(), 2u);
}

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
  // Sums and products are written as the 15 digits of the general format,
  // without the binary noise of their last digits.
  for (const auto& [valor, texto] : std::vector<std::pair<double, const char*>>{
           {0.1 + 0.2, "0.3"}, {10.1 + 20.2, "30.3"}, {1.1 * 3, "3.3"}, {-2.5, "-2.5"}, {123456789.123, "123456789.123"},
           {0.0000001, "0.0000001"}}) {
    EXPECT_EQ(TextoDecimal(valor), texto);
  }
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

  // The first column of the first row, "" when there is none or it is null.
  std::string Valor(const std::string& sql) {
    return platform::db::testing::PrimeiroTexto(conexao_, sql, {.semLinha = ""});
  }
  void Executar(const ListaSql& lista) {
    for (const std::string& sql : lista) Executar(sql);
  }

  std::unique_ptr<TestDatabase> db_;
  platform::db::Connection conexao_;
  TFuncoes funcoes_;
  testing::FakeOmie fake_;
  TOmieInterface omie_;
};

// What a listing reply does not hold is not taken for a value: a page that
// counts no records is a failed call (nothing of it is taken, nothing is
// removed for not being in it), a table without its rules gets none (no
// validity dates, no flags), a position without its cost or balance leaves the
// product's own, and an NCM reply is read only as far as it goes.
TEST_F(OmieInterfaceTest, ListingRepliesAreTakenOnlyForWhatTheyHold) {
  omie_.Inicializar(funcoes_, false, "");
  Executar("INSERT INTO VENDEDOR (VEND_ID, VEND_EMPR_ID, VEND_NOME, VEND_ATIVO, VEND_OMIE_ID, VEND_OMSY_EMPR_ID, "
           "VEND_OMSY_ID) VALUES (1, 1, 'BIA', '1', '6', 1, 1)");
  // The synchronisation makes sure of its sequences before its script, each
  // past the fixture's own rows.
  for (const char* sequencia : {"GEN_KARDEX_1", "GEN_VENDEDOR_1", "GEN_TAB_PRECO_1"}) {
    Executar(std::string("CREATE SEQUENCE ") + sequencia);
    Executar(std::string("ALTER SEQUENCE ") + sequencia + " RESTART WITH 1000");
  }
  const std::string semVendedores =
      "<vendListarResponse><pagina>1</pagina><total_de_paginas>1</total_de_paginas><registros>1</registros>"
      "<total_de_registros>0</total_de_registros><cadastro><cadastro><codigo>7</codigo><nome>Ana</nome></cadastro>"
      "</cadastro></vendListarResponse>";
  const std::string tabelaSemRegistros =
      "<tprListarResponse><nPagina>1</nPagina><nTotPaginas>1</nTotPaginas><nRegistros>0</nRegistros>"
      "<nTotRegistros>1</nTotRegistros><listaTabelasPreco><listaTabelasPreco><nCodTabPreco>5</nCodTabPreco>"
      "<cNome>Atacado</cNome><cAtiva>S</cAtiva></listaTabelasPreco></listaTabelasPreco></tprListarResponse>";
  const std::string itensSemRegistros =
      "<tprItensListarResponse><nPagina>1</nPagina><nTotPaginas>1</nTotPaginas><nRegistros>0</nRegistros>"
      "<nTotRegistros>0</nTotRegistros><listaTabelaPreco><nCodTabPreco>5</nCodTabPreco><itensTabela><itensTabela>"
      "<nCodProd>42</nCodProd><nValorTabela>9.99</nValorTabela></itensTabela></itensTabela></listaTabelaPreco>"
      "</tprItensListarResponse>";
  auto estoque = [](const std::string& registros, const std::string& posicoes) {
    return "<ListarEstPosResponse><nPagina>1</nPagina><nTotPaginas>1</nTotPaginas><nRegistros>" + registros +
           "</nRegistros><nTotRegistros>2</nTotRegistros><produtos>" + posicoes + "</produtos></ListarEstPosResponse>";
  };
  auto ncm = [](const std::string& registros, const std::string& lista) {
    return "<ncmListarResponse><nPagina>1</nPagina><nTotPaginas>1</nTotPaginas><nRegistros>" + registros +
           "</nRegistros><nTotRegistros>1</nTotRegistros>" + lista + "</ncmListarResponse>";
  };
  // Product 1 costs 18.9 with 120 on hand, 118 available; product 3 costs 29.9 with 15.5 of both.
  const std::string precosDe1 = "SELECT COUNT(*) FROM TAB_PRECO WHERE TPRC_PROD_ID = 1 AND TPRC_PROD_EMPR_ID = 1";
  const std::string estoqueDe1 =
      "SELECT PROD_PRC_CUSTO || ' ' || KARD_ESTOQUE_ATUAL || ' ' || KARD_ESTOQUE_DISP FROM PRODUTOS JOIN KARDEX ON "
      "KARD_PROD_ID = PROD_ID AND KARD_PROD_EMPR_ID = PROD_EMPR_ID WHERE PROD_ID = 1 AND PROD_EMPR_ID = 1";
  const std::string estoqueDe3 = "SELECT PROD_PRC_CUSTO || ' ' || KARD_ESTOQUE_ATUAL || ' ' || KARD_ESTOQUE_DISP "
                                 "FROM PRODUTOS JOIN KARDEX ON KARD_PROD_ID = PROD_ID AND KARD_PROD_EMPR_ID = "
                                 "PROD_EMPR_ID WHERE PROD_ID = 3 AND PROD_EMPR_ID = 1";
  const std::string antes1 = Valor(estoqueDe1), antes3 = Valor(estoqueDe3), precosAntes = Valor(precosDe1);
  MapaProdutos mapa;
  mapa.Adicionar("42", 1);
  mapa.Adicionar("43", 3);
  // Product 1 came from Omie in an earlier batch.
  Executar("UPDATE PRODUTOS SET PROD_OMIE_ID = '42', PROD_OMSY_EMPR_ID = 1, PROD_OMSY_ID = 1 WHERE PROD_ID = 1 AND "
           "PROD_EMPR_ID = 1");

  const struct {
    const char* nome;
    const char* operacao;
    std::string resposta;
    std::function<ListaSql(std::string&)> puxar;
    const char* erroContem;  // "" when the pull reports nothing
    std::function<void()> conferir;
  } casos[] = {
      {"sellers counted 0 although one came", "ListarVendedores", semVendedores,
       [&](std::string& erro) { return omie_.SyncVendedores(2, 1, erro); },
       "Erro ao sincronizar o(s) Vendedore(s). =>",
       [&] {
         EXPECT_EQ(Valor("SELECT VEND_ATIVO FROM VENDEDOR WHERE VEND_ID = 1 AND VEND_EMPR_ID = 1"), "1");
         EXPECT_EQ(Valor("SELECT COUNT(*) FROM VENDEDOR WHERE VEND_OMIE_ID = '7'"), "0");
       }},
      {"products counted 0", "ListarProdutos",
       "<produto_servico_listfull_response><pagina>1</pagina><total_de_paginas>1</total_de_paginas><registros>0"
       "</registros><total_de_registros>0</total_de_registros><produto_servico_cadastro/>"
       "</produto_servico_listfull_response>",
       [&](std::string& erro) {
         MapaProdutos lidos;
         ListaSql precos, barras, pesquisas;
         ListaSql lista = omie_.SyncProdutos(2, 1, lidos, precos, barras, pesquisas, erro);
         EXPECT_TRUE(precos.empty() && barras.empty() && pesquisas.empty());
         return lista;
       },
       "ListarProdutos",
       [&] { EXPECT_EQ(Valor("SELECT PROD_FLG_ATIVO FROM PRODUTOS WHERE PROD_ID = 1 AND PROD_EMPR_ID = 1"), "1"); }},
      {"price tables counted 0", "ListarTabelasPreco", tabelaSemRegistros,
       [&](std::string& erro) {
         std::vector<TabelaPrecoOmie> tabelas;
         ListaSql lista = omie_.SyncTabeladePrecos(2, 1, tabelas, erro);
         EXPECT_TRUE(tabelas.empty());
         return lista;
       },
       "ListarTabelaPrecos",
       [&] { EXPECT_EQ(Valor("SELECT COUNT(*) FROM GENERICA WHERE GENE_TGEN_ID = 514 AND GENE_NUMBER3 = 5"), "0"); }},
      {"price table without its rules", "ListarTabelasPreco",
       "<tprListarResponse><nPagina>1</nPagina><nTotPaginas>1</nTotPaginas><nRegistros>1</nRegistros>"
       "<nTotRegistros>1</nTotRegistros><listaTabelasPreco><listaTabelasPreco><nCodTabPreco>5</nCodTabPreco>"
       "<cNome>Atacado</cNome><cAtiva>S</cAtiva></listaTabelasPreco></listaTabelasPreco></tprListarResponse>",
       [&](std::string& erro) {
         std::vector<TabelaPrecoOmie> tabelas;
         ListaSql lista = omie_.SyncTabeladePrecos(2, 1, tabelas, erro);
         EXPECT_EQ(tabelas.size(), 1u);
         return lista;
       },
       "",
       [&] {
         EXPECT_EQ(Valor("SELECT TPCA_FLG_TEM_VALIDADE || TPCA_FLG_TEM_DESCONTO || TPCA_FLG_TODOS_CLIENTES || "
                         "TPCA_FLG_TODOS_PRODUTOS || ' ' || TPCA_PERC_DESC_MAXIMO || ' ' || "
                         "COALESCE(CAST(TPCA_DATA_VIGENCIA AS VARCHAR(30)), 'sempre') FROM TAB_PRECO_CABECALHO "
                         "WHERE TPCA_OMIE_ID = '5' AND TPCA_EMPR_ID = 1"),
                   "0000 0.0000 sempre");
       }},
      {"price-table items counted 0", "ListarTabelaItens", itensSemRegistros,
       [&](std::string& erro) { return omie_.SyncTabeladePrecosItens(mapa, 5, 1, 0, 0, erro); },
       "ListarTabelaPrecosItens", [&] { EXPECT_EQ(Valor(precosDe1), precosAntes); }},
      {"stock counted 0", "ListarPosEstoque",
       estoque("0", "<produtos><nCodProd>42</nCodProd><nSaldo>1</nSaldo><nCMC>1</nCMC></produtos>"),
       [&](std::string& erro) { return omie_.SyncEstoqueProdutos(mapa, 2, 1, erro); },
       "Erro ao sincronizar o(s) Estoque do Produto(s). =>", [&] { EXPECT_EQ(Valor(estoqueDe1), antes1); }},
      {"positions without cost or balance", "ListarPosEstoque",
       estoque("2",
               "<produtos><nCodProd>42</nCodProd><nSaldo>100</nSaldo></produtos>"
               "<produtos><nCodProd>43</nCodProd><nCMC>31</nCMC></produtos>"),
       [&](std::string& erro) { return omie_.SyncEstoqueProdutos(mapa, 2, 1, erro); }, "",
       [&] {
         EXPECT_EQ(Valor(estoqueDe1), "18.9000 100.0000 98.0000");  // its cost kept, what is reserved stays reserved
         EXPECT_EQ(Valor(estoqueDe3), "31.0000 15.5000 15.5000");  // its stock kept
       }},
      // A listing is walked whole, whatever it counts on the page.
      {"price-table items counted fewer than listed", "ListarTabelaItens",
       "<tprItensListarResponse><nPagina>1</nPagina><nTotPaginas>1</nTotPaginas><nRegistros>1</nRegistros>"
       "<nTotRegistros>1</nTotRegistros><listaTabelaPreco><nCodTabPreco>5</nCodTabPreco><itensTabela><itensTabela>"
       "<nCodProd>42</nCodProd><nValorTabela>9.99</nValorTabela></itensTabela><itensTabela><nCodProd>43</nCodProd>"
       "<nValorTabela>5.50</nValorTabela></itensTabela></itensTabela></listaTabelaPreco></tprItensListarResponse>",
       [&](std::string& erro) { return omie_.SyncTabeladePrecosItens(mapa, 5, 1, 0, 0, erro); }, "",
       [&] {
         EXPECT_EQ(Valor("SELECT LIST(TPRC_PROD_ID || '=' || TPRC_PRC_FINAL, ' ') FROM (SELECT TPRC_PROD_ID, "
                         "TPRC_PRC_FINAL FROM TAB_PRECO JOIN TAB_PRECO_CABECALHO ON TPCA_GENE_ID_TAB_PRC = "
                         "TPRC_GENE_ID_TAB_PRC AND TPCA_EMPR_ID = TPRC_EMPR_ID WHERE TPCA_OMIE_ID = '5' AND "
                         "TPRC_EMPR_ID = 1 ORDER BY TPRC_PROD_ID)"),
                   "1=9.9900 3=5.5000");
       }},
      {"positions counted fewer than listed", "ListarPosEstoque",
       estoque("1",
               "<produtos><nCodProd>42</nCodProd><nSaldo>7</nSaldo><nCMC>2</nCMC></produtos>"
               "<produtos><nCodProd>43</nCodProd><nSaldo>8</nSaldo><nCMC>3</nCMC></produtos>"),
       [&](std::string& erro) { return omie_.SyncEstoqueProdutos(mapa, 2, 1, erro); }, "",
       [&] {
         EXPECT_EQ(Valor(estoqueDe1), "2.0000 7.0000 5.0000");
         EXPECT_EQ(Valor(estoqueDe3), "3.0000 8.0000 8.0000");
       }},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    fake_.respostas = {{caso.operacao, caso.resposta}};
    std::string erro;
    const ListaSql lista = caso.puxar(erro);
    if (std::string(caso.erroContem).empty()) {
      EXPECT_EQ(erro, "");
      EXPECT_TRUE(omie_.UltimaListagemCompleta());
    } else {
      EXPECT_NE(erro.find(caso.erroContem), std::string::npos) << erro;
      EXPECT_NE(erro.find("sem registros"), std::string::npos) << erro;
      EXPECT_TRUE(lista.empty()) << lista.front();
    }
    EXPECT_NO_THROW(Executar(lista));
    caso.conferir();
  }
  EXPECT_FALSE(antes1.empty());
  EXPECT_FALSE(antes3.empty());

  // The NCM description is taken only from an entry of a reply that counts one.
  const struct {
    const char* nome;
    std::string resposta;
    const char* descricao;
  } ncms[] = {
      {"counted and listed", ncm("1", "<listaNCM><listaNCM><cDescricao>Arroz</cDescricao></listaNCM></listaNCM>"),
       "Arroz"},
      {"counted 0 although listed", ncm("0", "<listaNCM><listaNCM><cDescricao>Arroz</cDescricao></listaNCM></listaNCM>"),
       ""},
      {"counted but the list empty", ncm("3", "<listaNCM/>"), ""},
      {"counted but no list", ncm("3", ""), ""},
  };
  for (const auto& caso : ncms) {
    SCOPED_TRACE(caso.nome);
    fake_.respostas = {{"ListarNCM", caso.resposta}};
    std::string descricao = "antiga", erro;
    EXPECT_EQ(omie_.OmieGetNcmParams("10063021", descricao, erro), std::string(caso.descricao) != "");
    EXPECT_EQ(descricao, caso.descricao);
    EXPECT_EQ(erro, "");
  }
}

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

// Blanks and line breaks pasted around the credentials are not part of them:
// the calls carry the bare key and secret, and a key of blanks alone is no key.
TEST_F(OmieInterfaceTest, CredentialsAreReadWithoutTheBlanksAroundThem) {
  struct Caso {
    const char* chave;
    const char* segredo;
    bool ativo;
  };
  for (const Caso& c : std::vector<Caso>{{" demo-app-key \r\n", "\tdemo-app-secret  ", true},
                                         {"   ", "demo-app-secret", false},
                                         {"demo-app-key", "\r\n", false}}) {
    SCOPED_TRACE(c.chave);
    platform::db::Transaction t(conexao_);
    t.Execute("UPDATE CONF_OMIE SET COOM_APP_KEY = :K, COOM_SECRET_KEY = :S WHERE COOM_EMPR_ID = 1",
              {{"K", std::string(c.chave)}, {"S", std::string(c.segredo)}});
    t.Commit();
    // The helper that decides whether the Omie workers start reads them alike.
    TFuncoes f;
    f.SetConexao(&conexao_);
    f.SetEmp_ID(1);
    EXPECT_EQ(f.GetAtivoOmie(), c.ativo);
    TOmieInterface omie;
    omie.SetTransporte({fake_.BaseUrl(), "", 60000, 60000});
    omie.Inicializar(funcoes_, false, "");
    EXPECT_EQ(omie.AtivoOmie(), c.ativo);
    if (!c.ativo) continue;
    EXPECT_EQ(omie.Omie_AppKey(), "demo-app-key");
    EXPECT_EQ(omie.Omie_AppSecret(), "demo-app-secret");
    std::string erro;
    omie.SyncClientes(1, 1, erro);
    EXPECT_GT(fake_.Chamadas("ListarClientes"), 0u);
    EXPECT_TRUE(fake_.TodasComCredenciais("demo-app-key", "demo-app-secret"));
  }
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

  // Initialised again for another company, nothing read for the first one
  // answers for it: company 2 has no till account nor categories, and its
  // default origin "-1" keeps Omie off although its helper holds a key.
  EXPECT_TRUE(omie_.AtivoOmie());
  EXPECT_EQ(omie_.CodCCCaixa(), 1001);
  EXPECT_EQ(omie_.CategoriaSuprimento(), "1.01.01");
  EXPECT_EQ(omie_.CategoriaSangria(), "2.01.01");
  Executar("UPDATE CONF_OMIE SET COOM_SECRET_KEY = 'demo-app-secret-2' WHERE COOM_EMPR_ID = 2");
  TFuncoes outra;
  outra.SetConexao(&conexao_);
  outra.SetEmp_ID(2);
  outra.SetUsr_ID(7);
  ASSERT_TRUE(outra.GetAtivoOmie());
  omie_.Inicializar(outra, false, "");
  EXPECT_FALSE(omie_.AtivoOmie());
  EXPECT_EQ(omie_.CodCCCaixa(), 0);
  EXPECT_EQ(omie_.CategoriaSuprimento(), "");
  EXPECT_EQ(omie_.CategoriaSangria(), "");
  EXPECT_EQ(omie_.GetNextOmieSyncID(erro), 1) << erro;
  std::vector<std::string> lotes;
  EXPECT_TRUE(omie_.SelectSQL("OMSY_ID, OMSY_USER_ID", "OMIE_SYNC", ";", erro, lotes, "OMSY_EMPR_ID = 2"));
  EXPECT_EQ(lotes, std::vector<std::string>{"1;7;"});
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
  // A batch number already taken (a database restored behind its rows): -1
  // with the database's words and the statement; the number is used up.
  Executar("INSERT INTO OMIE_SYNC (OMSY_ID, OMSY_EMPR_ID) VALUES (2, 1)");
  EXPECT_EQ(omie_.GetNextOmieSyncID(erro), -1);
  EXPECT_NE(erro.find("PK_OMIE_SYNC"), std::string::npos) << erro;
  EXPECT_NE(erro.find("\r\ninsert into OMIE_SYNC"), std::string::npos) << erro;
  EXPECT_EQ(omie_.GetNextOmieSyncID(erro), 3) << erro;
  EXPECT_EQ(erro, "");
  // A one-column row that is empty is left out, yet the query had a row.
  EXPECT_TRUE(omie_.SelectSQL("CAST('' AS VARCHAR(5))", "RDB$DATABASE", ";", erro, linhas, ""));
  EXPECT_TRUE(linhas.empty());
  EXPECT_FALSE(omie_.ExecuteSQL("UPDATE TABELA_QUE_NAO_EXISTE SET X = 1", erro));
  EXPECT_NE(erro.find("TABELA_QUE_NAO_EXISTE"), std::string::npos);
}

// Two workstations' pulls numbering new GENERICA rows of one type at the same
// time never get the same id, and the sequence ends at the last one given.
TEST_F(OmieInterfaceTest, GenericaIdsFromTwoWritersAtOnceAreNeverRepeated) {
  platform::db::Connection outraConexao = db_->Connect();
  TFuncoes outraEstacao;
  outraEstacao.SetConexao(&outraConexao);
  outraEstacao.SetEmp_ID(1);
  TOmieInterface outro;
  omie_.Inicializar(funcoes_, false, "");
  outro.Inicializar(outraEstacao, false, "");
  ASSERT_EQ(omie_.ProximoIdGenerica("0", "888", "1"), 1);
  constexpr int kPorEstacao = 150;
  std::vector<int> ids, outros;
  std::thread primeira([&] {
    for (int i = 0; i < kPorEstacao; ++i) ids.push_back(omie_.ProximoIdGenerica("0", "888", "1"));
  });
  std::thread segunda([&] {
    for (int i = 0; i < kPorEstacao; ++i) outros.push_back(outro.ProximoIdGenerica("0", "888", "1"));
  });
  primeira.join();
  segunda.join();
  std::set<int> todos(ids.begin(), ids.end());
  todos.insert(outros.begin(), outros.end());
  EXPECT_EQ(todos.size(), 2u * kPorEstacao);
  EXPECT_EQ(*todos.begin(), 2);
  EXPECT_EQ(omie_.LerGenerator("GENERICA888", false), *todos.rbegin());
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

// A till movement Omie refuses: false with the component's error text,
// written once to its log; the next try goes under the next number, dated
// by the database server, with the amount in the general format. One Omie
// took but whose answer was lost is found under its number and not sent
// again.
TEST_F(OmieInterfaceTest, MovementRefusedOrUnanswered) {
  const auto log = db_->Folder() / "logs" / "omie_caixa.txt";
  omie_.Inicializar(funcoes_, false, log.string());
  fake_.faltas["IncluirLancCC"] = "SOAP-ENV:Client-5113 Categoria não cadastrada";
  std::string erro;
  EXPECT_FALSE(omie_.MovimentaContaCorrente(1001, "9.99.99", "Suprimento de abertura", 30.3, erro));
  ASSERT_EQ(erro.rfind("[Bpl: erpbridge.bpl / Procedure: SaqueContaCorrente / Error: ", 0), 0u) << erro;
  EXPECT_NE(erro.find("] - "), std::string::npos);
  EXPECT_NE(erro.find("Categoria não cadastrada"), std::string::npos) << erro;
  const std::string linhas = Ler(log);
  EXPECT_EQ(std::count(linhas.begin(), linhas.end(), '\n'), 1) << linhas;
  EXPECT_NE(linhas.find("]-[Bpl: erpbridge.bpl / Procedure: SaqueContaCorrente / Error: "), std::string::npos);

  fake_.faltas.clear();
  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><cCodStatus>0</cCodStatus></lanccIncluirResponse>";
  EXPECT_TRUE(omie_.MovimentaContaCorrente(1001, "1.01.01", "Suprimento de abertura", 10.1 + 20.2, erro)) << erro;
  EXPECT_EQ(erro, "");
  const std::string pedido = fake_.UltimoPedido("IncluirLancCC");
  EXPECT_NE(pedido.find("<cCodIntLanc>2-"), std::string::npos) << pedido;
  EXPECT_NE(pedido.find("<nValorLanc>30.3</nValorLanc>"), std::string::npos) << pedido;
  const std::string hoje = platform::FormatDateTime("dd/mm/yyyy", TFuncoes::DataServidor(conexao_, false));
  EXPECT_NE(pedido.find("<dDtLanc>" + hoje + "</dDtLanc>"), std::string::npos) << pedido;
  EXPECT_NE(pedido.find("<cCodCateg>1.01.01</cCodCateg>"), std::string::npos) << pedido;
  EXPECT_NE(pedido.find("<nCodCC>1001</nCodCC>"), std::string::npos) << pedido;

  fake_.respostas.clear();
  fake_.respostasPerdidas["IncluirLancCC"] = 1;
  EXPECT_TRUE(omie_.MovimentaContaCorrente(1001, "1.01.01", "Suprimento de abertura", 50, erro)) << erro;
  EXPECT_EQ(erro, "");
  ASSERT_EQ(fake_.Lancamentos().size(), 1u);
  EXPECT_EQ(fake_.Lancamentos()[0].cCodIntLanc.rfind("3-", 0), 0u) << fake_.Lancamentos()[0].cCodIntLanc;
  EXPECT_EQ(fake_.Lancamentos()[0].cCodIntLanc.size(), 10u) << fake_.Lancamentos()[0].cCodIntLanc;
  EXPECT_EQ(fake_.Chamadas("IncluirLancCC"), 3u);

  // A database restored from a backup hands number 4 out again, and Omie
  // holds an older movement under it (same account and amount, another day
  // and note): the answer to this one unreadable, it is not taken as sent.
  fake_.AdicionarLancamento({900, "4", 1001, "01/02/2020", "50", "1.01.01", "Abertura antiga"});
  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><cCodStatus>";
  EXPECT_FALSE(omie_.MovimentaContaCorrente(1001, "1.01.01", "Suprimento de abertura", 50, erro));
  EXPECT_NE(erro.find("Procedure: SaqueContaCorrente"), std::string::npos) << erro;
  EXPECT_EQ(fake_.Lancamentos().size(), 2u);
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

// Each catalogue pull asks for its page, its page size and its filters and for
// nothing else: an optional element left unset is not sent at all; the NCM
// look-up never sets its page fields.
TEST_F(OmieInterfaceTest, PullRequestsCarryOnlyTheirOwnElements) {
  omie_.Inicializar(funcoes_, false, "");
  testing::ProdutoFake p;
  p.codigo = 42;
  p.caracteristicas = {{"Cor", "Azul"}};
  fake_.produtos.push_back(p);
  testing::TabelaFake tabela;
  tabela.codigo = 5;
  tabela.nome = "Atacado";
  tabela.itens = {{42}};
  fake_.tabelas.push_back(tabela);
  fake_.vendedores.push_back({1, "Ana", "", "N"});
  fake_.ncms = {{"22021000", "Águas minerais"}};
  std::string erro, descricao;
  (void)omie_.SyncClientes(1, 1, erro);
  MapaProdutos mapa;
  ListaSql precos, barras, pesquisas;
  (void)omie_.SyncProdutos(1, 1, mapa, precos, barras, pesquisas, erro);
  mapa.Limpar();
  mapa.Adicionar("42", 1);
  std::vector<TabelaPrecoOmie> tabelas;
  (void)omie_.SyncTabeladePrecos(1, 1, tabelas, erro);
  (void)omie_.SyncTabeladePrecosItens(mapa, 5, 1, 0, 0, erro);
  (void)omie_.SyncEstoqueProdutos(mapa, 1, 1, erro);
  (void)omie_.SyncCaracteristicasProduto(mapa, 1, 1, erro);
  (void)omie_.SyncVendedores(1, 1, erro);
  EXPECT_TRUE(omie_.OmieGetNcmParams("22021000", descricao, erro));
  const std::pair<const char*, const char*> casos[] = {  // the request object, a pattern
      {"ListarClientes",
       "<clientes_list_request><pagina>1</pagina><registros_por_pagina>50</registros_por_pagina>"
       "<apenas_importado_api>N</apenas_importado_api><clientesFiltro xsi:nil=\"true\"/>"
       "<clientesPorCodigo></clientesPorCodigo></clientes_list_request>"},
      {"ListarProdutos",
       "<produto_servico_list_request><pagina>1</pagina><registros_por_pagina>50</registros_por_pagina>"
       "<apenas_importado_api>N</apenas_importado_api><filtrar_apenas_omiepdv>S</filtrar_apenas_omiepdv>"
       "</produto_servico_list_request>"},
      {"ListarTabelasPreco", "<tprListarRequest><nPagina>1</nPagina><nRegPorPagina>50</nRegPorPagina></tprListarRequest>"},
      {"ListarTabelaItens",
       "<tprItensListarRequest><nPagina>1</nPagina><nRegPorPagina>50</nRegPorPagina><nCodTabPreco>5</nCodTabPreco>"
       "</tprItensListarRequest>"},
      {"ListarPosEstoque",
       "<ListarEstPosRequest><nPagina>1</nPagina><nRegPorPagina>50</nRegPorPagina>"
       "<dDataPosicao>[0-3][0-9]/[01][0-9]/20[0-9][0-9]</dDataPosicao><cExibeTodos>S</cExibeTodos>"
       "</ListarEstPosRequest>"},
      {"ListarCaractProduto",
       "<prcListarCaractRequest><nPagina>1</nPagina><nRegPorPagina>50</nRegPorPagina><nCodProd>42</nCodProd>"
       "</prcListarCaractRequest>"},
      {"ListarVendedores",
       "<vendListarRequest><pagina>1</pagina><registros_por_pagina>100</registros_por_pagina>"
       "<apenas_importado_api>N</apenas_importado_api></vendListarRequest>"},
      {"ListarNCM",
       "<ncmListarRequest><nPagina>0</nPagina><nRegPorPagina>0</nRegPorPagina><cCodigo>22021000</cCodigo>"
       "</ncmListarRequest>"},
  };
  for (const auto& [operacao, objeto] : casos) {
    SCOPED_TRACE(operacao);
    const std::string pedido = fake_.UltimoPedido(operacao);
    EXPECT_TRUE(std::regex_search(pedido, std::regex(objeto))) << pedido;
  }
}

// The installation's Omie address and trusted roots: a relative roots file is
// the program folder's, whatever folder the program was started from.
TEST_F(OmieInterfaceTest, TransportReadFromTheProgramsIni) {
  const auto& certs = platform::testing::SharedTestCertificates();
  platform::testing::FakeServer servidor(platform::testing::FakeServerOptions::Https(certs));
  platform::testing::ScriptedReply resposta;
  resposta.body = "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
                  "<clientes_listfull_response><registros>0</registros></clientes_listfull_response>"
                  "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  servidor.SetDefaultReply(resposta);
  platform::testing::TempDir pasta("omie-ini");
  std::filesystem::create_directories(pasta.Path() / "certs");
  std::filesystem::copy_file(certs.caCert, pasta.Path() / "certs" / "ca.pem");
  platform::IniFile ini;
  ini.WriteString("OMIE", "URL", servidor.BaseUrl() + "/");
  ini.WriteString("OMIE", "ArquivoCA", "certs\\ca.pem");
  ini.Save(pasta.Path() / "varejon.ini");

  shared::omie::OmieSoapClient cliente(LerTransporteOmie(pasta.Path()));
  shared::omie::SoapMessage pedido(shared::omie::ClientesCadastroPort(), "clientes_list_request");
  EXPECT_NO_THROW(cliente.Call(shared::omie::ClientesCadastroPort(), "ListarClientes", pedido, {"chave-ini", "segredo-ini"}));
  ASSERT_EQ(servidor.Requests().size(), 1u);
  EXPECT_EQ(servidor.Requests()[0].target, "/api/v1/geral/clientes/");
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

// A till movement goes to Omie with its header and details only: no transfer
// (a nil element), no departments (an empty list), the amount with a
// decimal point whatever the machine's number format.
TEST_F(OmieInterfaceTest, TillMovementIsWrittenWithItsHeaderAndDetailsOnly) {
  std::string erro;
  omie_.Inicializar(funcoes_, false, "");
  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><cCodStatus>0</cCodStatus></lanccIncluirResponse>";
  const auto locales = platform::testing::RunUnderEachLocale([&] {
    ASSERT_TRUE(omie_.MovimentaContaCorrente(1001, "1.01.01", "Suprimento", 1234.5, erro)) << erro;
    const std::string pedido = fake_.UltimoPedido("IncluirLancCC");
    const size_t inicio = pedido.find("<lanccIncluirRequest>");
    ASSERT_NE(inicio, std::string::npos) << pedido;
    std::string corpo = pedido.substr(inicio, pedido.find("</lanccIncluirRequest>") - inicio);
    // The date is the server's: left out of the comparison.
    const size_t data = corpo.find("<dDtLanc>") + 9;
    corpo.erase(data, corpo.find("</dDtLanc>") - data);
    EXPECT_EQ(corpo.substr(corpo.find("</cCodIntLanc>")),
              "</cCodIntLanc><cabecalho><nCodCC>1001</nCodCC><dDtLanc></dDtLanc><nValorLanc>1234.5</nValorLanc>"
              "</cabecalho><detalhes><cCodCateg>1.01.01</cCodCateg><cTipo>DIN</cTipo><cObs>Suprimento</cObs>"
              "</detalhes><transferencia xsi:nil=\"true\"/><departamentos></departamentos>");
  });
  EXPECT_EQ(locales.size(), 2u) << "pt_BR.UTF-8 could not be made available";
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
  // Settings changed while the host runs: the till account and the
  // withdrawal category are read again on the next call; the supply
  // category is kept from its first read.
  Executar("UPDATE CONF_OMIE SET COOM_COD_CC_CAIXA = 1002, COMM_COD_CATEGORIA_SANGRIA = '2.01.09',"
           " COOM_COD_CATEGORIA_SUPRIMENTO = '1.01.09' WHERE COOM_EMPR_ID = 1");
  EXPECT_EQ(omie_.CodCCCaixa(), 1002);
  EXPECT_EQ(omie_.CategoriaSangria(), "2.01.09");
  EXPECT_EQ(omie_.CategoriaSuprimento(), "1.01.01");

  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><nCodLanc>55</nCodLanc><cCodStatus>0</cCodStatus>"
                                     "<cDesStatus>ok</cDesStatus></lanccIncluirResponse>";
  EXPECT_TRUE(omie_.MovimentaContaCorrente(1001, "1.01.01", "Suprimento", 150.5, erro)) << erro;
  const std::string pedido = fake_.UltimoPedido("IncluirLancCC");
  EXPECT_NE(pedido.find("<cCodIntLanc>1-"), std::string::npos) << pedido;
  EXPECT_NE(pedido.find("<nValorLanc>150.5</nValorLanc>"), std::string::npos) << pedido;
  EXPECT_NE(pedido.find("<cTipo>DIN</cTipo>"), std::string::npos) << pedido;
  // Another status: false without an error text; the sequence still moves on.
  fake_.respostas["IncluirLancCC"] = "<lanccIncluirResponse><cCodStatus>3</cCodStatus><cDesStatus>x</cDesStatus>"
                                     "</lanccIncluirResponse>";
  EXPECT_FALSE(omie_.MovimentaContaCorrente(1001, "2.01.01", "Sangria", 10, erro));
  EXPECT_EQ(erro, "");
  EXPECT_NE(fake_.UltimoPedido("IncluirLancCC").find("<cCodIntLanc>2-"), std::string::npos);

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

// The till's Omie state as the transmitter writes it after a deposit: a try
// that failed never sets back a till another program (a repeated closing,
// the transmitter's own earlier try) already recorded as deposited, which
// would list it as pending again; a deposit done is recorded whatever the
// till held.
class EstadoCaixaOmieTest : public OmieInterfaceTest {};

TEST_F(EstadoCaixaOmieTest, APendingStateNeverReplacesADepositedOne) {
  omie_.Inicializar(funcoes_, false, "");
  struct Caso {
    const char* antes;  // CAIX_OMIE_STATUS_ID before
    int escrito;
    const char* depois;
  };
  const Caso casos[] = {{"2", 1, "2"}, {"1", 1, "1"}, {"NULL", 1, "1"}, {"1", 2, "2"}, {"NULL", 2, "2"}, {"2", 2, "2"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.antes) + " -> " + std::to_string(c.escrito));
    Executar(std::string("UPDATE CAIXA SET CAIX_OMIE_STATUS_ID = ") + c.antes + " WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 1");
    std::string erro = "anterior";
    omie_.SetStatusOmieCaixa(1, c.escrito, erro);
    EXPECT_EQ(erro, "");
    EXPECT_EQ(Valor("SELECT CAIX_OMIE_STATUS_ID FROM CAIXA WHERE CAIX_ID = 1 AND CAIX_EMPR_ID = 1"), c.depois);
  }
}

}  // namespace
}  // namespace shared::omie
