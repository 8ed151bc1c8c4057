// Services-table look-ups on a small table given through WebServices.Params,
// schema versions from the schema folder, file saving, error routing and the
// component's status and classification rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/testing/componente_teste.h"
#include "platform/testing/source_tree.h"

namespace nfe {
namespace {

// Services table for the look-ups below. A section name is built as model, state and environment,
// so "NFCe", "SP" and production give NFCe_SP_P. One key is spelled NfeAutorizacao_3.10 and the
// next NFeAutorizacao_4.00 on purpose: the same request has to find both, so key names must match
// without regard to case. PR and SC name each other to form a circle, while PI passes through
// TO_PX and TO_P to reach SVRS.
constexpr const char* kTabela =
    "[NFCe_RJ_P]\r\n"
    "Usar=NFCe_SVRS_P\r\n"
    "URL-QRCode=http://rj.example/qrcode\r\n"
    "\r\n"
    "[NFCe_SVRS_P]\r\n"
    "NfeAutorizacao_3.10=https://svrs.example/aut310\r\n"
    "NFeAutorizacao_4.00=https://svrs.example/aut400\r\n"
    "NfeStatusServico=https://svrs.example/status\r\n"
    "\r\n"
    "[NFCe_SP_P]\r\n"
    "URL-QRCode=http://sp.example/qr\r\n"
    "URL-QRCode_1.00=https://sp.example/qr1\r\n"
    "RecepcaoEvento_4.00=https://sp.example/evento\r\n"
    "\r\n"
    "[NFCe_RN_P]\r\n"
    "Usar=NFCe_SVRS_P\r\n"
    "URL-QRCode=http://rn.example/qr\r\n"
    "\r\n"
    "[NFCe_MG_P]\r\n"
    "NfeConsultaCadastro_2.0=https://mg.example/cad2\r\n"
    "NfeConsultaCadastro_4.00=\r\n"
    "URL-QRCode_2.00=https://mg.example/qr\r\n"
    "\r\n"
    "[NFCe_GO_P]\r\n"
    "WSDL=WSDL_GO\r\n"
    "SoapAction=SOAP_GO\r\n"
    "NfeStatusServico_4.00=https://go.example/status\r\n"
    "\r\n"
    "[WSDL_GO]\r\n"
    "NfeStatusServico_4.00=http://go.example/wsdl/Status4\r\n"
    "\r\n"
    "[SOAP_GO]\r\n"
    "NfeStatusServico_4.00=http://go.example/wsdl/Status4/status\r\n"
    "\r\n"
    "[NFCe_PI_P]\r\n"
    "Usar=NFCe_TO_PX\r\n"
    "\r\n"
    "[NFCe_TO_PX]\r\n"
    "Usar=NFCe_TO_P\r\n"
    "\r\n"
    "[NFCe_TO_P]\r\n"
    "Usar=NFCe_SVRS_P\r\n"
    "\r\n"
    "[NFCe_PR_P]\r\n"
    "Usar=NFCe_SC_P\r\n"
    "\r\n"
    "[NFCe_SC_P]\r\n"
    "Usar=NFCe_PR_P\r\n";

// GoogleTest builds a new fixture for each test, so folders, hooks and the loaded table do not
// carry over from one test to the next.
class FiscalDFeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = teste::PastaTemporaria("dfe");
    teste::ConfigurarPastas(nfe_, pasta_);
    // Must come before the first look-up: the table is loaded on demand and then kept. Because
    // Params is not empty, LerParams is not asked to fill it, and the results depend on kTabela
    // alone.
    nfe_.Configuracoes().WebServices().SetParamsTexto(kTabela);
  }
  // Fixes the model and the environment, so a test names only the state: Url("RJ", ...) starts in
  // section NFCe_RJ_P.
  std::string Url(const std::string& uf, const std::string& servico, double versao) {
    return nfe_.LerURLServico("NFCe", uf, taProducao, servico, versao);
  }
  std::string pasta_;
  TFiscalNFe nfe_;
};

// Works on one section at a time, so no "Usar" is followed here. A request for 3.50 passes over
// the 4.00 key and settles on 3.10; a request for 2.00 finds neither a low enough version nor an
// unversioned key, and ends with an empty value and version 0.
TEST_F(FiscalDFeTest, VersionedKeyLookupTakesTheHighestVersionNotAboveTheRequest) {
  struct Caso {
    const char* secao;
    const char* servico;
    double pedida;
    const char* valor;
    double encontrada;
  } casos[] = {{"NFCe_SVRS_P", "NfeAutorizacao", 4.00, "https://svrs.example/aut400", 4.00},
               {"NFCe_SVRS_P", "NfeAutorizacao", 3.50, "https://svrs.example/aut310", 3.10},
               {"NFCe_SVRS_P", "NfeAutorizacao", 2.00, "", 0.0},
               // A key listed with an empty value still wins as the highest version.
               {"NFCe_MG_P", "NfeConsultaCadastro", 4.00, "", 4.00},
               // A version written with one decimal counts as the same number.
               {"NFCe_MG_P", "NfeConsultaCadastro", 3.10, "https://mg.example/cad2", 2.00}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.servico) + " " + std::to_string(c.pedida));
    std::string valor;
    // The call overwrites its version argument with the one found, so it gets a copy and c.pedida
    // stays as the request.
    double versao = c.pedida;
    nfe_.LerChaveVersionada(c.secao, c.servico, valor, versao);
    EXPECT_EQ(valor, c.valor);
    EXPECT_DOUBLE_EQ(versao, c.encontrada);
  }
}

// A section's own keys come first, versioned and then unversioned, and "Usar" is followed only
// when they give no address. RN shows this: it has a redirection, yet its own URL-QRCode answers.
// In SP the _1.00 key beats the unversioned one for a request of 2.00.
TEST_F(FiscalDFeTest, RedirectionsAndFallbacksFollowTheTable) {
  EXPECT_EQ(Url("RJ", "NfeAutorizacao", 4.00), "https://svrs.example/aut400") << "RJ uses NFCe_SVRS_P";
  EXPECT_EQ(Url("SP", "URL-QRCode", 2.00), "https://sp.example/qr1") << "falls back to _1.00";
  EXPECT_EQ(Url("RN", "URL-QRCode", 2.00), "http://rn.example/qr") << "the unversioned key";
  EXPECT_EQ(Url("MG", "URL-QRCode", 2.00), "https://mg.example/qr");
  // A section whose name is part of one visited before is no circle.
  EXPECT_EQ(Url("PI", "NfeAutorizacao", 4.00), "https://svrs.example/aut400");

  // A service without schema found only under its unversioned key keeps the
  // requested version.
  double versao = 3.10;
  std::string url, wsdl, acao;
  nfe_.LerServicoDaTabela("NFCe", "RJ", taProducao, "URL-QRCode", versao, url, wsdl, acao);
  EXPECT_EQ(url, "http://rj.example/qrcode");
  EXPECT_DOUBLE_EQ(versao, 3.10);

  // A section may name where the service's namespace and SOAP action are.
  versao = 4.00;
  // The WSDL and SoapAction keys of NFCe_GO_P hold section names, not addresses. The service is
  // then looked up in WSDL_GO and SOAP_GO under its own versioned key, here NfeStatusServico_4.00.
  nfe_.LerServicoDaTabela("NFCe", "GO", taProducao, "NfeStatusServico", versao, url, wsdl, acao);
  EXPECT_EQ(url, "https://go.example/status");
  EXPECT_EQ(wsdl, "http://go.example/wsdl/Status4");
  EXPECT_EQ(acao, "http://go.example/wsdl/Status4/status");
}

TEST_F(FiscalDFeTest, LookupFailuresNameTheSectionAndTheTable) {
  // The empty 4.00 key wins over the filled 2.0 key, and the section has no "Usar", so the look-up
  // ends in an error instead of quietly returning the older address.
  EXPECT_EQ(teste::Mensagem([&] { Url("MG", "NfeConsultaCadastro", 4.00); }),
            "URL para o serviço \"NfeConsultaCadastro\" não encontrada na sessão \"NFCe_MG_P\" no arquivo "
            "\"FiscalNFeServicos\"");
  EXPECT_EQ(teste::Mensagem([&] { Url("AC", "NfeAutorizacao", 4.00); }),
            "Sessão \"NFCe_AC_P\", não encontrada no arquivo \"FiscalNFeServicos\"");
  // PR leads to SC and SC back to PR. The walk has to notice a section it has already visited, or
  // it would never end.
  EXPECT_EQ(teste::Mensagem([&] { Url("PR", "NfeAutorizacao", 4.00); }),
            "Redirecionamento circular detectado: Sessão \"NFCe_PR_P\" no arquivo \"FiscalNFeServicos\"");
  // An empty model or state is refused with its own message, before it could turn into a confusing
  // missing section error.
  EXPECT_EQ(teste::Mensagem([&] { nfe_.LerURLServico("", "SP", taProducao, "NfeAutorizacao", 4.0); }),
            "ModeloDFe não pode ser vazio");
  EXPECT_EQ(teste::Mensagem([&] { nfe_.LerURLServico("NFCe", "", taProducao, "NfeAutorizacao", 4.0); }),
            "UF não pode ser vazia");
}

TEST_F(FiscalDFeTest, RequestVersionFollowsTheSchemaFolder) {
  auto& c = nfe_.Configuracoes();
  c.Geral().SetModeloDF(moNFCe);
  c.WebServices().SetAmbiente(taProducao);
  c.WebServices().SetUF("SP");

  const std::string schemas = teste::PastaTemporaria("schemas-evento");
  // Only the file name matters, since the version is read from the text after "_v". The temporary
  // stream closes at the end of the statement, so the file is on disk before the look-up.
  std::ofstream(schemas + "/envEvento_v1.00.xsd") << "<schema/>";
  c.Arquivos().SetPathSchemas(schemas);
  // The table offers RecepcaoEvento_4.00 for SP, yet the answer is 1.00, because the schema file
  // decides the version.
  EXPECT_EQ(nfe_.VersaoServicoLayout(LayNFeEvento), "1.00");

  // The in-tree schemas hold envEvento 1.00 too; a service's own key version
  // counts only when the service has no schema.
  c.Arquivos().SetPathSchemas(platform::testing::SchemasDir());
  EXPECT_EQ(nfe_.VersaoServicoLayout(LayNFeEvento), "1.00");

  const std::string vazia = teste::PastaTemporaria("schemas-vazia");
  // The same component has already listed two other folders, so the list of schema files must be
  // renewed when the folder changes; a stale list would still answer 1.00 here. The message shows
  // the folder with a closing delimiter that the setting did not have.
  c.Arquivos().SetPathSchemas(vazia);
  EXPECT_EQ(teste::Mensagem([&] { nfe_.VersaoServicoLayout(LayNFeEvento); }),
            "Nenhum arquivo de Schema encontrado na pasta: \r\n" + vazia + "/");
}

TEST_F(FiscalDFeTest, SchemaFilesAreFoundWithoutRegardToCase) {
  double versao = 4.00;
  std::string arquivo;
  // The request says "Nfe" and the file is "nfe_v4.00.xsd"; the path returned keeps the spelling
  // found on disk, which matters on a case-sensitive file system.
  nfe_.LocalizarArquivoSchema("Nfe", versao, arquivo);
  EXPECT_EQ(arquivo, platform::testing::SchemasDir() + "nfe_v4.00.xsd");
  EXPECT_EQ(nfe_.CaminhoSchemaLayout(LayNfeAutorizacao, 4.00), platform::testing::SchemasDir() + "nfe_v4.00.xsd");
  // Between versions, the same files count as for an exact request.
  versao = 3.50;
  nfe_.LocalizarArquivoSchema("Nfe", versao, arquivo);
  EXPECT_DOUBLE_EQ(versao, 3.10);
  EXPECT_EQ(arquivo, platform::testing::SchemasDir() + "nfe_v3.10.xsd");
  // Set again because the call before lowered it to 3.10, which would make this an exact request.
  versao = 3.50;
  nfe_.LocalizarArquivoSchema("consStatServ", versao, arquivo);
  EXPECT_DOUBLE_EQ(versao, 3.10);
  EXPECT_EQ(arquivo, platform::testing::SchemasDir() + "consStatServ_v3.10.xsd");
  EXPECT_EQ(nfe_.NomeArquivoSchemaEvento(schEnvEPEC, 1.0), platform::testing::SchemasDir() + "e110140NFe_v1.00.xsd");
  EXPECT_EQ(nfe_.NomeArquivoSchemaEvento(schcancNFe, 0), "");
}

TEST_F(FiscalDFeTest, VersionTextsOfKeysAndSchemaFileNames) {
  // With both marks present, the point separates thousands and the comma decimals, so "1.000,50"
  // is 1000.50. Text that is no number gives 0 and does not throw.
  const struct {
    const char* texto;
    double versao;
  } textos[] = {{"4.00", 4.00}, {"4,00", 4.00}, {"1.000,50", 1000.50}, {"2.0", 2.00}, {"", 0}, {"v4", 0}};
  for (const auto& t : textos) EXPECT_DOUBLE_EQ(nfe_.TextoParaVersao(t.texto), t.versao) << t.texto;
  // The version starts after the first "_v", not the last, hence "X_v1.00" for the name that has
  // two.
  const struct {
    const char* arquivo;
    const char* versao;
  } nomes[] = {{"nfe_v4.00.xsd", "4.00"}, {"nfe_v4.00", "4.0"}, {"nfe.xsd", ""}, {"cons_vX_v1.00.xsd", "X_v1.00"}};
  for (const auto& n : nomes) EXPECT_EQ(nfe_.VersaoDoNomeSchema(n.arquivo), n.versao) << n.arquivo;
  EXPECT_EQ(nfe_.VersaoParaTexto(3.1), "3.10");
  EXPECT_EQ(nfe_.VersaoParaTexto(0), "");
}

TEST_F(FiscalDFeTest, SavingGoesToPathSalvarAndAnEmptyNameIsAnError) {
  const std::string declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string pasta = pasta_ + "/escolhida";
  // The order of the rows matters: three of them write the same ação.xml in the chosen folder. The
  // second replaces <a/> with <b/>, and the empty content after it must leave <b/> in place while
  // the call still returns true.
  struct Caso {
    const char* nome;
    std::string arquivo, conteudo, pasta;
    bool conteudoEhUTF8;
    std::string gravado;  // the file's content afterwards
  } casos[] = {
      {"a bare name goes to PathSalvar", "nota.xml", "<a>ção</a>", "", true, declaracao + "<a>ção</a>"},
      {"a bare name goes to the folder given", "ação.xml", "<a/>", pasta, true, declaracao + "<a/>"},
      {"the folder given with its delimiter", "ação.xml", "<b/>", pasta + "/", true, declaracao + "<b/>"},
      {"an empty content keeps the file", "ação.xml", "", pasta, true, declaracao + "<b/>"},
      {"a Windows-1252 text is converted", "latin.xml",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>a\xE7\xE3o</a>", "", false, declaracao + "<a>ação</a>"},
      {"markers are removed, a UTF-8 text is kept", "utf8.xml", declaracao + "<a><-><->ção</a>", "", true,
       declaracao + "<a>ção</a>"},
      {"a UTF-8 text under a foreign declaration gets the UTF-8 one in its place, not a second one",
       "estrangeira.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>ção</a>", "", true,
       declaracao + "<a>ção</a>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_TRUE(nfe_.GravarArquivo(c.arquivo, c.conteudo, c.pasta, c.conteudoEhUTF8));
    // The expected path joins with a single delimiter, also for the row whose folder already ends
    // in one.
    const std::string destino = (c.pasta.empty() ? pasta_ + "/Docs" : pasta) + "/" + c.arquivo;
    std::ifstream arquivo(destino);
    std::string conteudo((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    EXPECT_EQ(conteudo, c.gravado);
  }

  EXPECT_EQ(teste::Mensagem([&] { nfe_.GravarArquivo("", "<a/>"); }), "Nome de arquivo não informado");
  // /proc accepts no new folders, even from root, so the save fails whatever user runs the test.
  const std::string naoGravavel = "/proc/varejon-nao-gravavel/nota.xml";
  // rfind with position 0 tests for a prefix; the reason after the line break comes from the
  // system and may vary.
  EXPECT_EQ(teste::Mensagem([&] { nfe_.GravarArquivo(naoGravavel, "<a/>"); }).rfind("Erro ao salvar.\r\n", 0), 0u);

  std::vector<std::string> linhas;
  // This handler takes each line, which turns the two errors above from exceptions into a false
  // return.
  nfe_.SetOnGerarLog([&](const std::string& linha, bool& tratado) {
    linhas.push_back(linha);
    tratado = true;
  });
  EXPECT_FALSE(nfe_.GravarArquivo("", "<a/>"));
  EXPECT_FALSE(nfe_.GravarArquivo(naoGravavel, "<a/>"));
  // An assertion that stops the test, because the lines below index into the vector.
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0], "ERRO: Nome de arquivo não informado");
  EXPECT_EQ(linhas[1].rfind("ERRO: Erro ao salvar.\r\n", 0), 0u) << linhas[1];
}

TEST_F(FiscalDFeTest, ErrorsReachTheLogHookBeforeTheyRaise) {
  std::string linha;
  bool tratar = false;
  // Captures tratar by reference, so the test changes the handler's answer later without
  // installing it again.
  nfe_.SetOnGerarLog([&](const std::string& l, bool& tratado) {
    linha = l;
    tratado = tratar;
  });
  const std::runtime_error causa("falha de disco");
  EXPECT_EQ(teste::Mensagem([&] { nfe_.LevantarErro("Erro ao salvar.", &causa); }),
            "Erro ao salvar.\r\nfalha de disco");
  // The "ERRO: " prefix goes to the log only; the exception text above is without it.
  EXPECT_EQ(linha, "ERRO: Erro ao salvar.\r\nfalha de disco");
  tratar = true;
  EXPECT_NO_THROW(nfe_.LevantarErro("tratado"));
}

TEST(FiscalNFeTest, StatusCodesAndAuthorisationFamily) {
  EXPECT_TRUE(TFiscalNFe::EhConfirmada(150));
  EXPECT_TRUE(TFiscalNFe::EhCancelada(135));
  EXPECT_FALSE(TFiscalNFe::EhConfirmada(101));
  // In layout 3.10 the answer for NFC-e depends on the state code: 13 is refused and 35 accepted.
  // Layout 3.00 refuses 35 for NF-e, and 4.00 accepts the four states tried.
  EXPECT_FALSE(TFiscalNFe::UsaAutorizacao(ve310, moNFCe, 13));
  EXPECT_TRUE(TFiscalNFe::UsaAutorizacao(ve310, moNFCe, 35));
  EXPECT_FALSE(TFiscalNFe::UsaAutorizacao(ve300, moNFe, 35));
  for (int uf : {11, 13, 35, 53}) EXPECT_TRUE(TFiscalNFe::UsaAutorizacao(ve400, moNFe, uf));
  // The layout version limits the QR code version: under 3.10 a request for 2.00 drops to veqr000,
  // while under 4.00 veqr000 is raised to veqr100 and 3.00 stays as asked.
  EXPECT_EQ(TFiscalNFe::VersaoQRCodeEfetiva(veqr200, 3.10), veqr000);
  EXPECT_EQ(TFiscalNFe::VersaoQRCodeEfetiva(veqr000, 4.00), veqr100);
  EXPECT_EQ(TFiscalNFe::VersaoQRCodeEfetiva(veqr300, 4.00), veqr300);
}

// Mail client that accepts each step and fails at the last, so the message is fully prepared when
// the error comes. It keeps the recipient and the plain text body for checks afterwards.
class CorreioFalho : public TFiscalMail {
 public:
  void Clear() override {}
  void AddAddress(const std::string& e) override { para = e; }
  void SetSubject(const std::string&) override {}
  void SetBody(const std::string&, const std::string& texto) override { corpoTexto = texto; }
  void ClearAttachments() override {}
  void AddAttachment(const std::string&, const std::string&) override {}
  void AddAttachmentFile(const std::string&) override {}
  void AddCC(const std::string&) override {}
  void AddReplyTo(const std::string&) override {}
  void AddBCC(const std::string&) override {}
  void Send() override { throw EFiscalDFeException("SMTP indisponível"); }
  std::string para, corpoTexto;
};

TEST(FiscalNFeTest, SendingMailSetsStatusNineAndAlwaysReturnsToIdle) {
  TFiscalNFe nfe;
  std::vector<int> status;
  nfe.OnStatusChange = [&](TFiscalDFe&) { status.push_back(nfe.Status()); };
  EXPECT_EQ(teste::Mensagem([&] { nfe.EnviarPorEmail("a@b.c", "x", {}, {}, {}, nullptr, "", {}, {}); }),
            "Componente FiscalMail não associado");
  CorreioFalho correio;
  // The component stores only the pointer, so correio has to stay alive during the send below.
  nfe.SetMAIL(&correio);
  EXPECT_EQ(teste::Mensagem([&] { nfe.EnviarPorEmail("a@b.c", "x", {"<b>Olá</b>"}, {}, {}, nullptr, "", {}, {}); }),
            "SMTP indisponível");
  EXPECT_EQ(nfe.Status(), 0);
  // Two attempts, each going to 9 and back to 0. The first pair shows that the status changes even
  // when no client is linked, and both show that an exception does not leave it at 9.
  EXPECT_EQ(status, (std::vector<int>{9, 0, 9, 0}));
  // The plain text body is the message without its tags, with CR LF after the line: "<b>Olá</b>"
  // becomes "Olá" and a line break.
  EXPECT_EQ(correio.corpoTexto, "Olá\r\n");
}

}  // namespace
}  // namespace nfe
