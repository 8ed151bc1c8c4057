#include "nfe_component/security/dfe_ssl.h"

#include <gtest/gtest.h>

#include "nfe_component/testing/certificados_teste.h"

namespace nfe {
namespace {

using teste::Mensagem;
using teste::TestPki;

void ConfigurarOpenSSL(TDFeSSL& ssl) {
  ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  ssl.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
  ssl.SetDadosPFX(teste::LerArquivoTeste(TestPki().clientP12));
  ssl.SetSenha(TestPki().senha);
}

TEST(TDFeSSLTest, DefaultsAndBaseBackEndsRefuseByName) {
  TDFeSSL ssl;
  EXPECT_EQ(ssl.SSLType(), TSSLType::LT_TLSv1_2);
  EXPECT_EQ(ssl.SSLDgst(), TSSLDgst::dgstSHA1);
  EXPECT_EQ(ssl.StoreName(), "My");
  EXPECT_EQ(ssl.TimeOut(), 5000);
  EXPECT_TRUE(ssl.UseCertificateHTTP());
  EXPECT_EQ(Mensagem([&] { ssl.CalcHash("abc", TSSLDgst::dgstSHA1); }),
            "\"CalcHash\" não suportado em: TDFeSSLCryptClass");
  EXPECT_EQ(Mensagem([&] { ssl.GarantirCertificadoCarregado(); }),
            "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !\r"
            "Corrija o certificado em Configurações › 8.NF-e.");
  std::string msg;
  EXPECT_EQ(Mensagem([&] { ssl.SSLXmlSignClass().Validar("<a/>", "x.xsd", msg); }),
            "\"Validar\" não suportado em: TDFeSSLXmlSignClass");
  EXPECT_EQ(Mensagem([&] { ssl.SSLXmlSignClass().Assinar("<a/>", "", "", "", "", "", "", ""); }),
            "TDFeSSLXmlSignClass.Assinar, não implementado");

  // The COM-based choices keep their values; their own checks come first,
  // then the missing COM library says so.
  ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsMsXmlCapicom);
  EXPECT_EQ(ssl.SSLXmlSignClass().ClassName(), "TDFeSSLXmlSignMsXmlCapicom");
  EXPECT_EQ(Mensagem([&] { ssl.Assinar("<a Id=\"x\"/>", "", "a"); }),
            "Erro de configuração. SSLCryptClass não é TDFeCapicom");
  ssl.SetSSLCryptLib(TSSLCryptLib::cryCapicom);
  ssl.SetSSLHttpLib(TSSLHttpLib::httpIndy);
  EXPECT_EQ(ssl.SSLCryptLib(), TSSLCryptLib::cryCapicom);
  EXPECT_EQ(ssl.SSLCryptClass().ClassName(), "TDFeCapicom");
  EXPECT_EQ(Mensagem([&] { ssl.Assinar("<a Id=\"x\"/>", "", "a"); }), "Erro ao inicializar biblioteca COM");
  // PKCS#12 data alone opens no CAPICOM certificate.
  ssl.SetDadosPFX(teste::LerArquivoTeste(TestPki().clientP12));
  ssl.SetSenha(TestPki().senha);
  EXPECT_EQ(Mensagem([&] { ssl.GarantirCertificadoCarregado(); }), "Certificado Digital não Carregado!");
  EXPECT_FALSE(ssl.CertificadoLido());
  // Digests are the store back end's.
  EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstSHA1, TFormatoHash::fhHexa).size(), 40u);
  ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsMsXml);
  EXPECT_EQ(Mensagem([&] { ssl.SSLXmlSignClass().Validar("<a/>", "x.xsd", msg); }),
            "Erro ao inicializar biblioteca COM");
}

TEST(TDFeSSLTest, XmlSecChoiceIsRefusedAndThePreviousSignerStays) {
  TDFeSSL ssl;
  ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  EXPECT_NE(Mensagem([&] { ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsXmlSec); }).find(
                "Suporte a \"xsXmlSec\" foi desativado por compilação"),
            std::string::npos);
  EXPECT_EQ(ssl.SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);
  EXPECT_EQ(ssl.SSLXmlSignClass().ClassName(), "TDFeSSLXmlSignLibXml2");
}

TEST(TDFeSSLTest, CertificateSourcesExcludeEachOther) {
  TDFeSSL ssl;
  ssl.SetArquivoPFX("/tmp/a.pfx");
  ssl.SetNumeroSerie(" 1a 2b ");
  EXPECT_EQ(ssl.NumeroSerie(), "1A2B");
  EXPECT_EQ(ssl.ArquivoPFX(), "");
  ssl.SetURLPFX("https://exemplo/cert.pfx");
  EXPECT_EQ(ssl.NumeroSerie(), "");
  ssl.SetArquivoPFX("/tmp/cache.pfx");
  EXPECT_EQ(ssl.URLPFX(), "https://exemplo/cert.pfx");  // the URL keeps its cache file
  ssl.SetDadosPFX("dados");
  EXPECT_EQ(ssl.ArquivoPFX(), "");
  EXPECT_EQ(ssl.URLPFX(), "");
  // An empty value clears nothing.
  ssl.SetNumeroSerie("");
  EXPECT_EQ(ssl.DadosPFX(), "dados");
}

TEST(TDFeSSLTest, PasswordIsScrambledAndOnlyAChangeUnloads) {
  TDFeSSL ssl;
  ConfigurarOpenSSL(ssl);
  ssl.GarantirCertificadoCarregado();
  ASSERT_TRUE(ssl.CertificadoLido());
  ssl.SetSenha(TestPki().senha);
  EXPECT_TRUE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.Senha(), TestPki().senha);
  ssl.SetSenha("outra");
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.Senha(), "outra");
  // DadosPFX set to empty keeps a loaded certificate.
  ssl.SetSenha(TestPki().senha);
  ssl.GarantirCertificadoCarregado();
  ssl.SetDadosPFX("");
  EXPECT_TRUE(ssl.CertificadoLido());
}

TEST(TDFeSSLTest, CalcHashMatchesTheCommandLineTools) {
  TDFeSSL ssl;
  ConfigurarOpenSSL(ssl);
  const std::string pasta = teste::PastaTemporaria("hash");
  const std::string dados = pasta + "/dados.txt";
  std::string texto = "Zozerirorad Varejon çãé\n";
  for (int i = 0; i < 5000; ++i) texto += std::to_string(i);  // more than one 32 KiB block
  teste::GravarArquivoTeste(dados, texto);

  const std::string assinado = teste::Executar("openssl dgst -sha256 -sign " + TestPki().clientKey + " " + dados +
                                               " | base64 -w0");
  EXPECT_EQ(ssl.CalcHash(texto, TSSLDgst::dgstSHA256, TFormatoHash::fhBase64, true), assinado);

  std::string sha1 = teste::Executar("sha1sum " + dados).substr(0, 40);
  for (char& c : sha1) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(ssl.CalcHash(texto, TSSLDgst::dgstSHA1, TFormatoHash::fhHexa), sha1);

  EXPECT_EQ(ssl.CalcHash("x", TSSLDgst::dgstSHA256, TFormatoHash::fhHexa).size(), 64u);
  EXPECT_EQ(ssl.CalcHash("x", TSSLDgst::dgstSHA1, TFormatoHash::fhBase64).size(), 28u);
  EXPECT_EQ(ssl.CalcHash("x", TSSLDgst::dgstSHA256, TFormatoHash::fhBase64).size(), 44u);
  EXPECT_EQ(ssl.CalcHash("x", TSSLDgst::dgstSHA256, TFormatoHash::fhBinario).size(), 32u);
  EXPECT_EQ(Mensagem([&] { ssl.CalcHash("", TSSLDgst::dgstSHA1); }), "Stream vazio");
  EXPECT_EQ(Mensagem([&] { ssl.CalcHash(static_cast<std::istream*>(nullptr), TSSLDgst::dgstSHA1); }),
            "Stream inválido");
  EXPECT_EQ(Mensagem([&] { ssl.ValidarHash("abc", TSSLDgst::dgstSHA1, ""); }), "Hash vazio");
}

TEST(TDFeSSLTest, ValidarHashChecksSignaturesAndFindsDigests) {
  TDFeSSL ssl;
  ConfigurarOpenSSL(ssl);
  const std::string assinatura = ssl.CalcHash("conteudo", TSSLDgst::dgstSHA256, TFormatoHash::fhBinario, true);
  EXPECT_TRUE(ssl.ValidarHash("conteudo", TSSLDgst::dgstSHA256, assinatura, true));
  EXPECT_FALSE(ssl.ValidarHash("conteudO", TSSLDgst::dgstSHA256, assinatura, true));
  const std::string digest = ssl.CalcHash("conteudo", TSSLDgst::dgstSHA1, TFormatoHash::fhBinario);
  EXPECT_TRUE(ssl.ValidarHash("conteudo", TSSLDgst::dgstSHA1, digest));
  EXPECT_FALSE(ssl.ValidarHash("outro", TSSLDgst::dgstSHA1, digest));
  // The digest is found inside a longer value (a DigestInfo, for instance).
  EXPECT_TRUE(ssl.ValidarHash("conteudo", TSSLDgst::dgstSHA1, "xx" + digest + "yy"));
  EXPECT_FALSE(ssl.ValidarHash("conteudo", TSSLDgst::dgstSHA1, "xx" + digest.substr(1) + "yy"));
}

TEST(TDFeSSLTest, ConferirCnpjComparesTheCompanyRootOnly) {
  TDFeSSL ssl;
  ConfigurarOpenSSL(ssl);
  EXPECT_NO_THROW(ssl.ConferirCNPJCertificado("12.345.678/0002-76"));  // another branch, same company
  EXPECT_EQ(Mensagem([&] { ssl.ConferirCNPJCertificado("11222333000181"); }),
            "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
  EXPECT_NE(Mensagem([&] { ssl.ConferirCNPJCertificado("11222333000182"); }).find("Erro CNPJ Documento: "),
            std::string::npos);
  EXPECT_NO_THROW(ssl.ConferirCNPJCertificado("52998224725"));  // a CPF is not compared
}

}  // namespace
}  // namespace nfe
