// Certificates on a hardware token (A3), with SoftHSM2 standing in for the
// token: the NFC-e is signed on the token and sent to the fake authority on
// 127.0.0.1, which demands the token's certificate for the TLS connection;
// the PIN from the settings or asked once per process; and the messages that
// tell the shop what to fix.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/security/dfe_exceptions.h"
#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/security/pin_token.h"
#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/testing/token_teste.h"
#include "nfe_component/webservices/web_services.h"
#include "nfe_component/writer/nfe_w.h"

namespace nfe {
namespace {

using teste::Mensagem;
using teste::TokenSoftHsm;

// Builds an unsigned NFC-e from the shared fixture. The emitter's CNPJ is replaced with the
// certificate's, so that note and signer are the same taxpayer, and the number goes into the
// access key, so that two numbers give two different notes to the authority.
std::string XmlNFCe(int numero) {
  TNFe nfe;
  fixtures::NFCe400(nfe);
  nfe.emit.CNPJCPF = teste::kCnpjCertificado;
  nfe.ide.tpAmb = taHomologacao;
  nfe.ide.nNF = numero;
  TNFeW w(nfe);
  w.GerarXml();
  return w.Gerador().ArquivoFormatoXML();
}

// The store back end as the programs configure it (serial, password, the
// installation's token module), with no certificate folder at all.
void ConfigurarToken(TFiscalNFe& nfe, const std::string& pasta, const std::string& serie, const std::string& senha,
                     const std::string& modulo = TokenSoftHsm().modulo) {
  auto& c = nfe.Configuracoes();
  c.Geral().SetSSLLib(libCustom);
  c.Geral().SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  c.Geral().SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
  c.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  // The folder name is only handed over and never created here, so a certificate that loads can
  // only have come through the PKCS#11 module.
  nfe.SSL().SetPastaCertificados(pasta + "/sem-pasta-de-certificados");
  nfe.SSL().SetModuloPKCS11(modulo);
  c.Certificados().SetNumeroSerie(serie);
  c.Certificados().SetSenha(senha);
}

// The PIN memory and the PIN question belong to the process and not to a component, so the fixture
// resets both around each test. A PIN remembered by one test would otherwise answer the next one
// silently and spoil its count of questions.
class TokenA3Test : public ::testing::Test {
 protected:
  void SetUp() override {
    TokenSoftHsm();
    EsquecerTodosOsPins();
    DefinirPerguntaPinToken({});
    pasta_ = teste::PastaTemporaria("token");
  }
  // The questions installed by the tests capture their local variables by reference. Those are
  // gone once the test body returns, so the question has to be removed before another token login
  // can call it.
  void TearDown() override { DefinirPerguntaPinToken({}); }

  // An NFC-e component pointed at the fake authority.
  void PrepararNFCe(TFiscalNFe& nfe) {
    teste::ConfigurarPastas(nfe, pasta_);
    auto& c = nfe.Configuracoes();
    c.Geral().SetModeloDF(moNFCe);
    c.Geral().SetCSC("CSC0TESTE0VAREJON0123");
    c.Geral().SetIdCSC("1");
    c.WebServices().SetUF("SP");
    c.WebServices().SetAmbiente(taHomologacao);
    fake_.Configurar(nfe);
  }
  // Writes the note, loads it and returns the last item of the list, which is the one just
  // appended. The reference belongs to the component's list, so it lasts no longer than that
  // list's content.
  NotaFiscal& Carregar(TFiscalNFe& nfe, int numero) {
    const std::string caminho = pasta_ + "/nfce" + std::to_string(numero) + ".xml";
    // The stream is a temporary, destroyed at the end of this statement: the file is flushed and
    // closed before LoadFromFile opens it.
    std::ofstream(caminho) << XmlNFCe(numero);
    EXPECT_TRUE(nfe.NotasFiscais().LoadFromFile(caminho, false));
    return nfe.NotasFiscais().Items(nfe.NotasFiscais().Count() - 1);
  }

  teste::AutoridadeFiscalFake fake_;
  std::string pasta_;
};

TEST_F(TokenA3Test, NFCeSignedOnTheTokenVerifiesAndIsAuthorisedOverMutualTls) {
  // TLS 1.2 signs the handshake with PKCS#1 v1.5, a later version with PSS:
  // both run on the token.
  struct Caso {
    TSSLType tls;
    int numero;
  };
  // Each round has its own note number because both share one authority, which answers a key it
  // has already authorised as a duplicate. Note 32 is therefore a new note and not a repetition of
  // 31.
  for (const Caso& caso : {Caso{TSSLType::LT_TLSv1_2, 31}, Caso{TSSLType::LT_all, 32}}) {
    SCOPED_TRACE(caso.numero);
    TFiscalNFe nfe;
    PrepararNFCe(nfe);
    ConfigurarToken(nfe, pasta_, TokenSoftHsm().serieComChave, TokenSoftHsm().pin);
    nfe.SSL().SetSSLType(caso.tls);
    NotaFiscal& nota = Carregar(nfe, caso.numero);
    // The authority's list of requests grows over both rounds, so the check below counts from
    // here: exactly one more request for this note.
    const size_t antes = fake_.Pedidos().size();
    ASSERT_TRUE(nfe.Enviar(caso.numero, false, true, false));

    EXPECT_EQ(nfe.SSL().GetDadosCertificado().Tipo(), TTipoCertificado::tcA3);
    EXPECT_EQ(nfe.SSL().GetDadosCertificado().CNPJ(), teste::kCnpjCertificado);
    const auto pedidos = fake_.Pedidos();
    ASSERT_EQ(pedidos.size(), antes + 1);
    EXPECT_EQ(pedidos.back().erros, "") << "the request passes the schema and its signature verifies";
    EXPECT_TRUE(nota.Confirmada());
    std::string saida;
    // Checked again on the stored XML, after the protocol was joined: wrapping the note into its
    // processed document must leave the signed part as it was.
    EXPECT_TRUE(teste::AssinaturaConfere(nota.XMLOriginal(), "infNFe", saida)) << saida;
  }
}

TEST_F(TokenA3Test, EmptyPasswordAsksThePinOnceForTheWholeProcess) {
  std::atomic<int> perguntas{0};
  PedidoPinToken visto;
  // The answer is optional: a string is the PIN, and an empty optional means that the user gave
  // none. This question counts its calls and keeps the last request, so that its texts can be
  // examined after the loop.
  DefinirPerguntaPinToken([&](const PedidoPinToken& pedido) -> std::optional<std::string> {
    ++perguntas;
    visto = pedido;
    return TokenSoftHsm().pin;
  });
  // Two components, each loading, unloading and loading again, as the NFC-e
  // worker and the NF-e module do between notes.
  for (int vez = 0; vez < 2; ++vez) {
    TFiscalNFe nfe;
    ConfigurarToken(nfe, pasta_, TokenSoftHsm().serieComChave, "");
    nfe.SSL().GarantirCertificadoCarregado();
    // Unloading drops the certificate but must not drop the PIN. The hash below is signed with the
    // token's key, so it has to load the certificate again, and a PIN forgotten here would raise
    // the question a second time.
    nfe.SSL().DescarregarCertificado();
    const std::string assinatura = nfe.SSL().CalcHash("texto", TSSLDgst::dgstSHA256, TFormatoHash::fhBinario, true);
    EXPECT_TRUE(nfe.SSL().ValidarHash("texto", TSSLDgst::dgstSHA256, assinatura, true));
  }
  // Two components with two loads each make four logins, all served by one answer.
  EXPECT_EQ(perguntas.load(), 1);
  EXPECT_NE(visto.token.find(TokenSoftHsm().rotulo), std::string::npos) << visto.token;
  EXPECT_EQ(visto.numeroSerie, TokenSoftHsm().serieComChave);
  EXPECT_EQ(visto.certificado, "EMPRESA TESTE LTDA:12345678000195");
}

TEST_F(TokenA3Test, AWrongPinAskedIsForgottenAndAskedAgain) {
  // The answers are given in order, the wrong one first. The at() call throws on a third question,
  // so an endless repetition would end the test instead of hanging it.
  std::vector<std::string> respostas{"0000", TokenSoftHsm().pin};
  size_t perguntas = 0;
  DefinirPerguntaPinToken([&](const PedidoPinToken&) -> std::optional<std::string> {
    return respostas.at(perguntas++);
  });
  TFiscalNFe nfe;
  ConfigurarToken(nfe, pasta_, TokenSoftHsm().serieComChave, "");
  // The first load uses up the answer 0000 and fails. The refused PIN must not stay in the process
  // memory, or the load below would present it again instead of asking.
  EXPECT_NE(Mensagem([&] { nfe.SSL().GarantirCertificadoCarregado(); }).find("PIN errado"), std::string::npos);
  EXPECT_FALSE(nfe.SSL().CertificadoLido());
  nfe.SSL().GarantirCertificadoCarregado();
  EXPECT_TRUE(nfe.SSL().CertificadoLido());
  EXPECT_EQ(perguntas, 2u);
}

TEST_F(TokenA3Test, FailuresSayWhatToFix) {
  // The user gives no PIN. Only the last row of the table gets as far as this question, since the
  // others carry a password in their settings.
  DefinirPerguntaPinToken([](const PedidoPinToken&) -> std::optional<std::string> { return std::nullopt; });
  const std::string ausente = pasta_ + "/nao-existe/libtoken.so";
  const std::string naoModulo = pasta_ + "/nao-e-modulo.so";
  // A file that exists but is no library: the loading itself fails, which has to read differently
  // from a path where nothing exists.
  std::ofstream(naoModulo) << "texto";
  // One misconfiguration and the fragments its message must contain. Each fragment has to appear
  // somewhere in the text; their order is not checked.
  struct Caso {
    const char* nome;
    std::string serie;
    std::string senha;
    std::string modulo;
    std::vector<std::string> esperado;
  };
  const Caso casos[] = {
      {"module missing", TokenSoftHsm().serieComChave, TokenSoftHsm().pin, ausente,
       {"Módulo PKCS#11 do token \"" + ausente + "\" não encontrado", "[NFe]", "ModuloPKCS11"}},
      {"not a module", TokenSoftHsm().serieComChave, TokenSoftHsm().pin, naoModulo,
       {"\"" + naoModulo + "\" não pôde ser carregado", "ModuloPKCS11"}},
      {"certificate not on the token", "0A0B0C", TokenSoftHsm().pin, TokenSoftHsm().modulo,
       {"Certificado Série: \"0A0B0C\", não encontrado!", "token do módulo PKCS#11 \"" + TokenSoftHsm().modulo,
        "Configurações › 8.NF-e"}},
      {"key elsewhere", TokenSoftHsm().serieSemChave, TokenSoftHsm().pin, TokenSoftHsm().modulo,
       {"A chave privada do certificado Série: \"" + TokenSoftHsm().serieSemChave + "\" não está no token"}},
      {"wrong PIN in the settings", TokenSoftHsm().serieComChave, "9999", TokenSoftHsm().modulo,
       {"O cartão não pode ser acessado porque o PIN errado foi apresentado.", TokenSoftHsm().rotulo,
        "Corrija a senha do certificado em Configurações › 8.NF-e."}},
      {"no PIN given", TokenSoftHsm().serieComChave, "", TokenSoftHsm().modulo,
       {"não informado (certificado Série: \"" + TokenSoftHsm().serieComChave + "\")", "Configurações › 8.NF-e"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TFiscalNFe nfe;
    ConfigurarToken(nfe, pasta_, caso.serie, caso.senha, caso.modulo);
    const std::string msg = Mensagem([&] { nfe.SSL().GarantirCertificadoCarregado(); });
    for (const std::string& trecho : caso.esperado) EXPECT_NE(msg.find(trecho), std::string::npos) << msg;
    // This is the correct PIN, which four of the six rows hold in their settings while they fail
    // for another reason; none of the messages may repeat it.
    EXPECT_EQ(msg.find(TokenSoftHsm().pin), std::string::npos) << "the PIN never shows";
    EXPECT_FALSE(nfe.SSL().CertificadoLido());
  }
}

TEST_F(TokenA3Test, ARefusedPinIsNotTriedAgainSoTheTokenIsNotLocked) {
  TFiscalNFe nfe;
  ConfigurarToken(nfe, pasta_, TokenSoftHsm().serieComChave, "8888");
  // The first attempt does reach the token and brings back its own refusal. From then on the same
  // PIN is answered from memory, with another text, so a program that retries in a loop spends one
  // attempt of the token's counter and not six.
  EXPECT_NE(Mensagem([&] { nfe.SSL().GarantirCertificadoCarregado(); }).find("PIN errado"), std::string::npos);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NE(Mensagem([&] { nfe.SSL().GarantirCertificadoCarregado(); }).find("já foi recusado"),
              std::string::npos);
  }
  // The refusal is tied to the PIN that was refused: a different password in the settings is tried
  // at once, on the same component.
  nfe.Configuracoes().Certificados().SetSenha(TokenSoftHsm().pin);
  nfe.SSL().GarantirCertificadoCarregado();
  EXPECT_TRUE(nfe.SSL().CertificadoLido());
}

// Lists the store without serial number or password and with no question installed, so reading the
// certificates must work without a login. The certificate whose private key is not on the token is
// listed like the others.
TEST_F(TokenA3Test, TheStoreListsTheTokensCertificates) {
  TFiscalNFe nfe;
  ConfigurarToken(nfe, pasta_, "", "");
  auto& crypt = nfe.SSL().SSLCryptClass();
  crypt.LerCertificadosStore();
  std::vector<std::string> series;
  for (size_t i = 0; i < crypt.ListaCertificados().Count(); ++i) {
    EXPECT_EQ(crypt.ListaCertificados()[i].Tipo(), TTipoCertificado::tcA3);
    series.push_back(crypt.ListaCertificados()[i].NumeroSerie());
  }
  // Both lists are sorted because the order in which a token hands out its objects is not part of
  // what is tested.
  std::sort(series.begin(), series.end());
  std::vector<std::string> esperadas{TokenSoftHsm().serieComChave, TokenSoftHsm().serieSemChave,
                                     TokenSoftHsm().serieEcdsa};
  std::sort(esperadas.begin(), esperadas.end());
  EXPECT_EQ(series, esperadas);
}

// An ECDSA key on the token opens the TLS connection, which is all a query
// needs, but does not sign a note: the authorities take RSA signatures only.
TEST_F(TokenA3Test, EcdsaKeyOpensTheTlsConnectionButDoesNotSignANote) {
  for (TSSLType tls : {TSSLType::LT_TLSv1_2, TSSLType::LT_all}) {
    SCOPED_TRACE(static_cast<int>(tls));
    TFiscalNFe nfe;
    PrepararNFCe(nfe);
    ConfigurarToken(nfe, pasta_, TokenSoftHsm().serieEcdsa, TokenSoftHsm().pin);
    nfe.SSL().SetSSLType(tls);
    TNFeStatusServico& status = nfe.WebServices().StatusServico;
    ASSERT_TRUE(status.ExecutarServico());
    EXPECT_EQ(status.cStat, 107);
    EXPECT_EQ(nfe.SSL().GetDadosCertificado().Tipo(), TTipoCertificado::tcA3);
    const auto recebidos = fake_.Servidor().Requests();
    ASSERT_FALSE(recebidos.empty());
    // The subject is the one the server saw in the handshake, which proves that the ECDSA
    // certificate itself opened the connection.
    EXPECT_NE(recebidos.back().clientCertSubject.find("EMPRESA TESTE ECDSA LTDA"), std::string::npos)
        << recebidos.back().clientCertSubject;
  }

  TFiscalNFe nfe;
  PrepararNFCe(nfe);
  ConfigurarToken(nfe, pasta_, TokenSoftHsm().serieEcdsa, TokenSoftHsm().pin);
  NotaFiscal& nota = Carregar(nfe, 41);
  // Taken after the status queries above, so that the comparison at the end shows whether the
  // refused note caused any request.
  const size_t antes = fake_.Pedidos().size();
  const std::string msg = Mensagem([&] { nfe.Enviar(41, false, true, false); });
  for (const std::string& trecho : {"O certificado Série: \"" + TokenSoftHsm().serieEcdsa + "\" tem chave ECDSA",
                                    std::string("exige certificado com chave RSA"),
                                    std::string("Configurações › 8.NF-e")}) {
    EXPECT_NE(msg.find(trecho), std::string::npos) << msg;
  }
  EXPECT_EQ(fake_.Pedidos().size(), antes) << "nothing unsigned reaches the authority";
  EXPECT_FALSE(nota.Confirmada());
  EXPECT_EQ(nota.XMLOriginal().find("<SignatureValue>"), std::string::npos);
}

// uplinker without a display reads the PIN from its terminal: one line, the
// line break not part of it, nothing typed meaning nothing given.
TEST(PinTerminalTest, OneLineIsThePinAndAnEmptyLineGivesNothing) {
  struct Caso {
    std::string digitado;
    std::optional<std::string> pin;
  };
  const Caso casos[] = {{"4321\n", "4321"}, {"4321\r\nresto\n", "4321"}, {"\n", std::nullopt}, {"", std::nullopt},
                        {"sem fim de linha", "sem fim de linha"}};
  for (const Caso& caso : casos) {
    int entrada[2];
    int saida[2];
    ASSERT_EQ(pipe(entrada), 0);
    ASSERT_EQ(pipe(saida), 0);
    ASSERT_EQ(write(entrada[1], caso.digitado.data(), caso.digitado.size()), static_cast<ssize_t>(caso.digitado.size()));
    // Closing the writing end gives the reader an end of file after the text. Without it, the rows
    // that have no line break would wait for ever.
    close(entrada[1]);
    EXPECT_EQ(LerPinDe(entrada[0], saida[1], "PIN: "), caso.pin) << caso.digitado;
    close(saida[1]);
    // Zero-filled and read with one byte less than its size, so the text stays terminated. The
    // five bytes expected are exactly the length of the prompt; an echoed PIN would make the count
    // larger.
    char mostrado[16] = {0};
    EXPECT_EQ(read(saida[0], mostrado, sizeof mostrado - 1), 5);
    EXPECT_STREQ(mostrado, "PIN: ") << "the prompt only; the PIN is never echoed";
    close(entrada[0]);
    close(saida[0]);
  }
}

}  // namespace
}  // namespace nfe
