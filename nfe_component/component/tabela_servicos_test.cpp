// The built-in services table: its structure, and that every service the
// system calls resolves for every state and environment of both models.
#include <gtest/gtest.h>

#include <fstream>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/testing/componente_teste.h"

namespace nfe {
namespace {

// The 26 states and the Federal District. The loops below run over this list, so a state missing
// here would go untested.
constexpr const char* kEstados[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                    "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RS", "RR", "SC", "SE", "SP", "TO"};

// GoogleTest builds a new fixture for each test, so a state or emission form set in one test does
// not reach the next. The folders are set before any table lookup.
class TabelaServicosTest : public ::testing::Test {
 protected:
  void SetUp() override { teste::ConfigurarPastas(nfe_, teste::PastaTemporaria("tabela")); }
  TFiscalNFe nfe_;
};

TEST_F(TabelaServicosTest, BuiltInTableHasTheSectionsOfEveryModelStateAndEnvironment) {
  const platform::IniFile& tabela = nfe_.TabelaServicos();
  const auto secoes = tabela.ReadSections();
  // 27 states, 2 environments and 2 models make 108 sections; the other 19 are not tied to a
  // state. The count is exact, so adding or removing a section in the table means updating it
  // here.
  EXPECT_EQ(secoes.size(), 127u);
  for (const char* uf : kEstados) {
    for (const char* amb : {"P", "H"}) {
      for (const char* modelo : {"NFe", "NFCe"}) {
        const std::string secao = std::string(modelo) + "_" + uf + "_" + amb;
        EXPECT_TRUE(tabela.SectionExists(secao)) << secao;
      }
    }
  }
  for (const char* s : {"NFe_SVAN_P", "NFe_SVRS_H", "NFe_SVC-AN_P", "NFe_SVC-RS_H", "NFe_AN_P", "NFCe_SVAN_H",
                        "NFCe_SVRS_P", "WSDL_V4", "SOAP_V4", "WSDL_V4_SP", "SOAP_V4_SP", "SOAP_V4_BA"}) {
    EXPECT_TRUE(tabela.SectionExists(s)) << s;
  }
  // These keys hold the name of another section instead of an address, so a wrong name would only
  // show when a service is looked up.
  EXPECT_EQ(tabela.ReadString("NFe_BA_P", "SoapAction"), "SOAP_V4_BA");
  EXPECT_EQ(tabela.ReadString("NFe_MA_H", "Usar"), "NFe_SVAN_H");
  EXPECT_EQ(tabela.ReadString("NFCe_RJ_P", "Usar"), "NFCe_SVRS_P");
  // Minas Gerais answers NFC-e register queries nowhere, and its sections send
  // nowhere else.
  for (TpcnTipoAmbiente amb : {taProducao, taHomologacao}) {
    // The message must name the section of the state asked for, with the suffix of its
    // environment, P or H.
    EXPECT_EQ(teste::Mensagem([&] { nfe_.LerURLServico("NFCe", "MG", amb, "NfeConsultaCadastro", 4.00); }),
              std::string("URL para o serviço \"NfeConsultaCadastro\" não encontrada na sessão \"NFCe_MG_") +
                  (amb == taProducao ? "P" : "H") + "\" no arquivo \"FiscalNFeServicos\"");
  }
}

// Makes 648 service lookups (27 states, 2 environments, 2 models, 6 services) and 108 more for the
// two NFC-e pages. The traces name the combination that failed.
TEST_F(TabelaServicosTest, EveryCalledServiceResolvesForEveryStateAndEnvironment) {
  struct Servico {
    const char* nome;
    double versao;
  };
  const Servico servicos[] = {{"NfeAutorizacao", 4.00},       {"NfeRetAutorizacao", 4.00},
                              {"NfeConsultaProtocolo", 4.00}, {"NfeStatusServico", 4.00},
                              {"NfeInutilizacao", 4.00},      {"RecepcaoEvento", 4.00}};
  for (const char* uf : kEstados) {
    for (TpcnTipoAmbiente amb : {taProducao, taHomologacao}) {
      for (const char* modelo : {"NFe", "NFCe"}) {
        for (const Servico& s : servicos) {
          SCOPED_TRACE(std::string(modelo) + " " + uf + " " + TpAmbToStr(amb) + " " + s.nome);
          // The lookup takes the version by reference and may change it, so each pass starts from
          // a fresh copy.
          double versao = s.versao;
          std::string url, wsdl, acao;
          ASSERT_NO_THROW(nfe_.LerServicoDaTabela(modelo, uf, amb, s.nome, versao, url, wsdl, acao));
          // rfind with position 0 matches only at the start of the text, which makes it a prefix
          // test.
          EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
          EXPECT_GT(versao, 0);
        }
        if (std::string(modelo) == "NFCe") {
          for (const char* pagina : {"URL-QRCode", "URL-ConsultaNFCe"}) {
            SCOPED_TRACE(std::string(uf) + " " + TpAmbToStr(amb) + " " + pagina);
            double versao = 2.00;
            std::string url, wsdl, acao;
            // ASSERT leaves the test at the first lookup that throws, since the checks after it
            // would only look at empty results.
            ASSERT_NO_THROW(nfe_.LerServicoDaTabela(modelo, uf, amb, pagina, versao, url, wsdl, acao));
            EXPECT_FALSE(url.empty());
            EXPECT_DOUBLE_EQ(versao, 2.00) << "a 2.00 address is published for every state";
          }
        }
      }
    }
  }
}

// Goes through LerServicoLayout, which picks section and version from the configuration; the
// version starts at 0 so that 4.00 can only come from the lookup.
TEST_F(TabelaServicosTest, ContingencyAuthorisersServeTheNFeServices) {
  auto& c = nfe_.Configuracoes();
  for (TpcnTipoEmissao forma : {teSVCAN, teSVCRS}) {
    c.Geral().SetFormaEmissao(forma);
    double versao = 0;
    std::string url, wsdl, acao;
    nfe_.LerServicoLayout(LayNfeAutorizacao, versao, url, wsdl, acao);
    EXPECT_EQ(url.rfind("https://", 0), 0u);
    EXPECT_DOUBLE_EQ(versao, 4.00);
  }
}

// The section for Bahia names SOAP_V4_BA as its SoapAction. The expected value is the full action
// text, which shows that the reference was followed and not returned as it stands.
TEST_F(TabelaServicosTest, BahiaTakesItsSoapActionsFromItsReferenceSection) {
  nfe_.Configuracoes().WebServices().SetUF("BA");
  double versao = 0;
  std::string url, wsdl, acao;
  nfe_.LerServicoLayout(LayNfeConsulta, versao, url, wsdl, acao);
  EXPECT_EQ(acao, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsulta4/nfeConsultaNF");
}

// Replacement is all or nothing: a table holding one section hides every built-in one, while a
// file of blanks counts as no table.
TEST_F(TabelaServicosTest, AReplacementFileBesideTheProgramReplacesTheWholeTable) {
  const std::string substituta = "[NFe_SP_H]\r\nNfeStatusServico_4.00=https://127.0.0.1:1/status\r\n";
  const struct {
    const char* nome;
    std::string conteudo;
    bool substitui;
  } casos[] = {
      {"a table", substituta, true},
      {"saved with a byte-order mark, blanks around names and values",
       "\xEF\xBB\xBF[nfe_sp_h]\r\n  NfeStatusServico_4.00 = https://127.0.0.1:1/status \r\n", true},
      {"a blank file leaves the built-in table", " \r\n\r\n", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string pasta = teste::PastaTemporaria("substituta");
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the component is created and pointed at the folder.
    std::ofstream(pasta + "/FiscalNFeServicos.ini", std::ios::binary) << c.conteudo;
    TFiscalNFe nfe;
    teste::ConfigurarPastas(nfe, pasta);
    const std::string url = nfe.LerURLServico("NFe", "SP", taHomologacao, "NfeStatusServico", 4.00);
    // Compares two booleans, so it also fails when the blank file yields the replacement address.
    EXPECT_EQ(url == "https://127.0.0.1:1/status", c.substitui) << url;
    if (c.substitui) {
      // RS is in the built-in table but not in the replacement, so this error proves that the two
      // are not merged.
      EXPECT_EQ(teste::Mensagem([&] { nfe.LerURLServico("NFe", "RS", taHomologacao, "NfeStatusServico", 4.00); }),
                "Sessão \"NFe_RS_H\", não encontrada no arquivo \"FiscalNFeServicos\"");
    } else {
      EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    }
  }
}

}  // namespace
}  // namespace nfe
