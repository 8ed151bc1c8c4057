/*
 * Exercises the OpenSSL crypt back end through TDFeSSL, using certificates made for the tests.
 * Each case selects the back end, sets a source and a password, and triggers the load, either
 * directly or through a getter. The cases then check the certificate data, the exact error texts
 * and what stays loaded after a failure.
 */
#include "nfe_component/security/dfe_open_ssl.h"

#include <gtest/gtest.h>

#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/security/local_time.h"
#include "nfe_component/testing/certificados_teste.h"

namespace nfe {
namespace {

using teste::Mensagem;
using teste::TestPki;

// Runs the same checks over two PKCS#12 files, so both encodings must give identical certificate
// data. The source moves from path to bytes during the load, and the bytes must equal the file.
TEST(TDFeOpenSSLTest, LoadsModernAndLegacyPkcs12AndReadsTheCertificateData) {
  for (const std::string& arquivo : {TestPki().clientP12, TestPki().clientLegacyP12}) {
    SCOPED_TRACE(arquivo);
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetArquivoPFX(arquivo);
    ssl.SetSenha(TestPki().senha);
    ssl.GarantirCertificadoCarregado();
    // Loading from the file leaves its bytes in DadosPFX.
    EXPECT_EQ(ssl.ArquivoPFX(), "");
    EXPECT_EQ(ssl.DadosPFX(), teste::LerArquivoTeste(arquivo));
    const TDadosCertificado& dados = ssl.GetDadosCertificado();
    EXPECT_EQ(dados.RazaoSocial(), "EMPRESA TESTE LTDA");
    EXPECT_EQ(dados.CNPJ(), "12345678000195");
    EXPECT_EQ(dados.NumeroSerie(), TestPki().clientSerial);
    EXPECT_EQ(dados.Tipo(), TTipoCertificado::tcA1);
    // A SHA-1 fingerprint has 20 bytes, written as two characters each.
    EXPECT_EQ(dados.ImpressaoDigital().size(), 40u);
    EXPECT_FALSE(dados.CertificadoBase64().empty());
    EXPECT_GT(dados.DataVenc(), AgoraLocal() + 300);
    EXPECT_LT(dados.DataInicioValidade(), AgoraLocal());
    EXPECT_NE(dados.SubjectName().find("CN=EMPRESA TESTE LTDA:12345678000195"), std::string::npos);
  }
}

// A failed load must keep the configured path, unlike a successful one, which empties it, so that
// the message and a later attempt still refer to the same file.
TEST(TDFeOpenSSLTest, AMissingFileIsNamedAndNothingIsLoaded) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  const std::string arquivo = std::string(testing::TempDir()) + "/nao_existe/certificado.pfx";
  ssl.SetArquivoPFX(arquivo);
  ssl.SetSenha(TestPki().senha);
  EXPECT_EQ(Mensagem([&] { ssl.GarantirCertificadoCarregado(); }), "Arquivo: " + arquivo + " não encontrado");
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.ArquivoPFX(), arquivo);
}

// An e-CPF: the holder's data (birth date, CPF, …) in the other-name 2.16.76.1.3.1.
std::string ECpfP12() {
  // Builds the file with the openssl command line: first a self-signed certificate carrying the
  // other-name, then its PKCS#12 export under the shared test password.
  const std::string base = teste::PastaTemporaria("ecpf") + "/ecpf";
  int rc = -1;
  teste::Executar("openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj '/CN=FULANO DE TAL' -addext "
                  "'subjectAltName=otherName:2.16.76.1.3.1;OCT:0101198052998224725000000000000' -keyout " +
                      base + "-key.pem -out " + base + ".pem 2>&1 && openssl pkcs12 -export -in " + base +
                      ".pem -inkey " + base + "-key.pem -passout pass:" + TestPki().senha + " -out " + base +
                      ".pfx 2>&1",
                  &rc);
  // The two commands are joined by &&, so a zero code means that both succeeded.
  EXPECT_EQ(rc, 0);
  return base + ".pfx";
}

// Covers both fallbacks of the certificate reader: the company's CNPJ field, and the person's
// field, from which the 11 digits after the eight-digit birth date are taken. Neither case loads
// explicitly, so GetCertCNPJ has to bring the load about.
TEST(TDFeOpenSSLTest, CnpjOnlyInTheSubjectAlternativeNameIsFound) {
  const struct {
    std::string arquivo;
    const char* documento;
    const char* razao;
  } casos[] = {
      {TestPki().sanP12, "12345678000195", "EMPRESA TESTE LTDA"},
      {ECpfP12(), "52998224725", "FULANO DE TAL"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.documento);
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetDadosPFX(teste::LerArquivoTeste(caso.arquivo));
    ssl.SetSenha(TestPki().senha);
    EXPECT_EQ(ssl.GetCertCNPJ(), caso.documento);
    EXPECT_EQ(ssl.GetDadosCertificado().RazaoSocial(), caso.razao);
  }
}

// Pairs a good file with a wrong password, and bytes that are no PKCS#12 with the right password.
// A caller cannot tell the two apart except by the OpenSSL text at the end.
TEST(TDFeOpenSSLTest, WrongPasswordAndDamagedDataGiveTheSameMessage) {
  for (const auto& [dados, senha] : {std::pair{teste::LerArquivoTeste(TestPki().clientP12), std::string("Xy-segredo-9")},
                                     std::pair{std::string("isto nao e pkcs12"), TestPki().senha}}) {
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetDadosPFX(dados);
    ssl.SetSenha(senha);
    const std::string msg = Mensagem([&] { ssl.GarantirCertificadoCarregado(); });
    // Searching backwards from position 0 makes this a test for the prefix; the rest comes from
    // OpenSSL and is left open.
    EXPECT_EQ(msg.rfind("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada\r\nError: ", 0),
              0u)
        << msg;
    // The password must not leak into the message.
    EXPECT_EQ(msg.find(senha), std::string::npos);
    EXPECT_FALSE(ssl.CertificadoLido());
  }
}

// With just a serial number set, the load reaches a method that this back end does not override,
// and the message names the class.
TEST(TDFeOpenSSLTest, SerialOnlyConfigurationIsNotServedByThisBackEnd) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  ssl.SetNumeroSerie("1A2B");
  EXPECT_EQ(Mensagem([&] { ssl.GarantirCertificadoCarregado(); }),
            "\"CarregarCertificadoDeNumeroSerie\" não suportado em: TDFeOpenSSL");
  // An unsigned hash needs no certificate, so the same object gets as far as the digest lookup and
  // fails there instead.
  EXPECT_EQ(Mensagem([&] { ssl.CalcHash("x", TSSLDgst::dgstMD2); }).rfind("Erro ao carregar Digest: md2\r\n", 0),
            0u);
}

// Signs with the full certificate, swaps in its public half and verifies with that alone.
TEST(TDFeOpenSSLTest, PublicCertificateFromASignatureReplacesTheSigningOne) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  ssl.SetDadosPFX(teste::LerArquivoTeste(TestPki().clientP12));
  ssl.SetSenha(TestPki().senha);
  ssl.GarantirCertificadoCarregado();
  // Taken as a copy, because loading the public certificate clears and refills the data it came
  // from.
  const std::string base64 = ssl.GetDadosCertificado().CertificadoBase64();
  const std::string assinatura = ssl.CalcHash("abc", TSSLDgst::dgstSHA256, TFormatoHash::fhBinario, true);
  ASSERT_TRUE(ssl.CarregarCertificadoPublico(base64));
  EXPECT_EQ(ssl.GetDadosCertificado().CNPJ(), "12345678000195");
  EXPECT_TRUE(ssl.ValidarHash("abc", TSSLDgst::dgstSHA256, assinatura, true));
  // Input that yields no certificate is answered with false, not with an exception.
  EXPECT_FALSE(ssl.CarregarCertificadoPublico("bm90IGEgY2VydA=="));
}

}  // namespace
}  // namespace nfe
