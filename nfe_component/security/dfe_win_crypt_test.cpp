/*
 * Checks how a TDFeSSL set to cryWinCrypt finds, loads and lists certificates kept as PKCS#12
 * files in a folder. The fixture builds a small store on disk and points a fresh TDFeSSL at it. A
 * test then sets a serial, a password, a store or raw PKCS#12 data; these only take effect when
 * GarantirCertificadoCarregado or a certificate getter loads. Results are compared with the
 * serials and names of the test certificates, failures with the full message text, so changing a
 * message means changing these tests.
 */
#include "nfe_component/security/dfe_win_crypt.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/testing/certificados_teste.h"

namespace nfe {
namespace {

using teste::TestPki;

class StoreTest : public ::testing::Test {
 protected:
  // Location and store name are left unset, so tests start from the defaults, which the expected
  // messages show to be CurrentUser and My.
  void SetUp() override {
    raiz_ = teste::PastaTemporaria("store");
    const std::string pasta = raiz_ + "/CurrentUser/My";
    std::filesystem::create_directories(pasta);
    // The "a-" and "b-" prefixes fix the order of the files, which the listing test and the
    // wrong-password message rely on.
    std::filesystem::copy_file(TestPki().sanP12, pasta + "/a-outro.pfx");
    std::filesystem::copy_file(TestPki().clientP12, pasta + "/b-empresa.p12");
    // This file must be passed over: the listing expects two records, and the wrong-password
    // message names only the other two files.
    teste::GravarArquivoTeste(pasta + "/leia-me.txt", "não é certificado");
    ssl_.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    ssl_.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ssl_.SetPastaCertificados(raiz_);
    ssl_.SetSenha(TestPki().senha);
  }

  // Rewrites a serial as a person might type it, a blank before each pair of digits: "0A1B"
  // becomes " 0a 1b".
  static std::string ComBrancosEMinusculas(const std::string& serial) {
    std::string out;
    for (size_t i = 0; i < serial.size(); i += 2) {
      out += " " + serial.substr(i, 2);
    }
    // The cast to unsigned char matters because std::tolower is undefined for negative char
    // values.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }

  std::string raiz_;
  TDFeSSL ssl_;
};

TEST_F(StoreTest, SerialWithBlanksAndLowerCaseFindsTheRightFile) {
  // The smart-card location opens the current user's store.
  ssl_.SetStoreLocation(TSSLStoreLocation::slSmartCard);
  ssl_.SetNumeroSerie(ComBrancosEMinusculas(TestPki().clientSerial));
  // The blanks and lower case are already gone when the serial is read back, before anything is
  // loaded.
  EXPECT_EQ(ssl_.NumeroSerie(), TestPki().clientSerial);
  ssl_.GarantirCertificadoCarregado();
  // The wanted certificate is in the second file, and the first opens with the same password, so
  // only the serial tells them apart.
  EXPECT_EQ(ssl_.GetDadosCertificado().NumeroSerie(), TestPki().clientSerial);
  EXPECT_EQ(ssl_.GetDadosCertificado().RazaoSocial(), "EMPRESA TESTE LTDA");
  // The loaded key signs, and the TLS side gets the file's PKCS#12 data.
  EXPECT_FALSE(ssl_.Assinar(teste::DadoDeTeste("nfce_sem_assinatura.xml"), "NFe", "infNFe").empty());
  EXPECT_EQ(ssl_.SSLCryptClass().DadosPFXCertificado(), teste::LerArquivoTeste(TestPki().clientP12));
  // The store's provider has no RIPEMD-160.
  EXPECT_EQ(teste::Mensagem([&] { ssl_.CalcHash("abc", TSSLDgst::dgstRMD160, TFormatoHash::fhHexa); }),
            "Digest dgstRMD160 não suportado em TDFeWinCrypt");
  // SHA-1 gives 20 bytes, hence 40 hexadecimal digits.
  EXPECT_EQ(ssl_.CalcHash("abc", TSSLDgst::dgstSHA1, TFormatoHash::fhHexa).size(), 40u);
  // dgstSHA is SHA-1 too, not OpenSSL's withdrawn SHA-0.
  EXPECT_EQ(ssl_.CalcHash("abc", TSSLDgst::dgstSHA, TFormatoHash::fhHexa),
            ssl_.CalcHash("abc", TSSLDgst::dgstSHA1, TFormatoHash::fhHexa));

  // Another certificate is loaded at this point and no explicit load follows, so the getters must
  // switch to the new serial themselves. Both certificates carry the same CNPJ; the serial check
  // is the one that proves the switch.
  ssl_.SetNumeroSerie(TestPki().sanSerial);
  EXPECT_EQ(ssl_.GetCertCNPJ(), "12345678000195");
  EXPECT_EQ(ssl_.GetDadosCertificado().NumeroSerie(), TestPki().sanSerial);
}

TEST_F(StoreTest, SerialWrittenWithItsSignByteFindsTheCertificate) {
  const std::string base = raiz_ + "/sinal";
  int rc = -1;
  // The first byte, 0x8A, has its top bit set, so DER stores the serial with a 00 byte in front to
  // keep it positive, and some tools show that byte. The "&&" makes rc cover both commands. Only
  // the .pfx goes into the store folder; the PEM files stay outside it.
  teste::Executar("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 "
                  "-set_serial 0x8A1B2C3D4E -subj '/CN=SINAL LTDA:11222333000181' -keyout " + base +
                      "-key.pem -out " + base + ".pem 2>&1 && openssl pkcs12 -export -in " + base + ".pem -inkey " +
                      base + "-key.pem -passout pass:" + TestPki().senha + " -out " + raiz_ +
                      "/CurrentUser/My/c-sinal.pfx 2>&1",
                  &rc);
  ASSERT_EQ(rc, 0);
  for (const std::string serial : {"00 8a 1b 2c 3d 4e", "8A1B2C3D4E"}) {
    SCOPED_TRACE(serial);
    ssl_.SetNumeroSerie(serial);
    ssl_.GarantirCertificadoCarregado();
    EXPECT_EQ(ssl_.GetDadosCertificado().NumeroSerie(), "8A1B2C3D4E");
    EXPECT_EQ(ssl_.GetCertCNPJ(), "11222333000181");
  }
  // These digits are the tail of 8A1B2C3D4E, so a match on the ending alone would wrongly succeed.
  // The message keeps the leading 00 as typed.
  ssl_.SetNumeroSerie("00 1b 2c 3d 4e");
  EXPECT_EQ(teste::Mensagem([&] { ssl_.GarantirCertificadoCarregado(); }),
            "Certificado Série: \"001B2C3D4E\", não encontrado!\rProcurado na pasta \"" + raiz_ +
                "/CurrentUser/My\".\rCorrija o certificado em Configurações › 8.NF-e.");
}

// Each problem the clerk can meet says what is wrong, with the serial and
// the folder, and where to fix it.
TEST_F(StoreTest, UnknownSerialWrongPasswordAndMissingStoreAreReportedInTheUsersWords) {
  const std::string pasta = raiz_ + "/CurrentUser/My";
  const std::string corrija = "\rCorrija o certificado em Configurações › 8.NF-e.";
  ssl_.SetNumeroSerie("0a 0b");
  // Catching by type checks the exception class as well as its text, and FAIL ends the test if
  // nothing is thrown.
  try {
    ssl_.GarantirCertificadoCarregado();
    FAIL();
  } catch (const EFiscalDFeException& e) {
    EXPECT_EQ(std::string(e.what()),
              "Certificado Série: \"0A0B\", não encontrado!\rProcurado na pasta \"" + pasta + "\"." + corrija);
  }
  // The right serial under a wrong password: the password is what is wrong.
  ssl_.SetNumeroSerie(TestPki().clientSerial);
  // Neither file opens now, so no serial can be compared, and the message names both files instead
  // of saying the serial was not found.
  ssl_.SetSenha("senha-errada");
  EXPECT_EQ(teste::Mensagem([&] { ssl_.GarantirCertificadoCarregado(); }),
            "Senha do certificado incorreta (certificado Série: \"" + TestPki().clientSerial +
                "\"): \"a-outro.pfx\", \"b-empresa.p12\" da pasta \"" + pasta +
                "\" não abre com a senha informada." + corrija);
  // With the right password back, the missing folder is the only problem left. SetUp never creates
  // LocalMachine/Root.
  ssl_.SetSenha(TestPki().senha);
  ssl_.SetStoreLocation(TSSLStoreLocation::slLocalMachine);
  ssl_.SetStoreName("Root");
  try {
    ssl_.GarantirCertificadoCarregado();
    FAIL();
  } catch (const EFiscalDFeException& e) {
    EXPECT_EQ(std::string(e.what()), "Pasta de certificados \"" + raiz_ + "/LocalMachine/Root\" não encontrada "
                                     "(certificado Série: \"" + TestPki().clientSerial + "\")." + corrija);
  }
}

// PKCS#12 data given directly (or a file read into it) is checked as the
// store import checks it: what it is, then the password, then the key.
TEST_F(StoreTest, Pkcs12DataSaysWhetherTheDataThePasswordOrTheKeyIsWrong) {
  const std::string semChave = raiz_ + "/sem-chave.p12";
  int rc = -1;
  // The file gets the usual password, so the load passes the password check and reaches the
  // missing key.
  teste::Executar("openssl pkcs12 -export -nokeys -in " + TestPki().clientCert + " -passout pass:" +
                      TestPki().senha + " -out " + semChave + " 2>&1",
                  &rc);
  ASSERT_EQ(rc, 0);
  const std::string corrija = "\rCorrija o certificado em Configurações › 8.NF-e.";
  // Each case passes the checks before the one it is meant to fail: bad data, then good data with
  // a wrong password, then both good but no key.
  const struct {
    std::string dados;
    std::string senha;
    std::string mensagem;
  } casos[] = {
      {"isto não é um PKCS#12", TestPki().senha, "PFXDataToCertContextWinApi: DadosPFX informado não são válidos"},
      {teste::LerArquivoTeste(TestPki().clientP12), "senha-errada",
       "PFXDataToCertContextWinApi: Senha informada está errada"},
      {teste::LerArquivoTeste(semChave), TestPki().senha,
       "PFXDataToCertContextWinApi: Falha ao localizar o Certificado com a Chave Privada."},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.mensagem);
    ssl_.SetDadosPFX(caso.dados);
    ssl_.SetSenha(caso.senha);
    EXPECT_EQ(teste::Mensagem([&] { ssl_.GarantirCertificadoCarregado(); }), caso.mensagem + corrija);
    // A failed load must leave no certificate behind; the same object is used for the next case
    // and for the successful load at the end.
    EXPECT_FALSE(ssl_.CertificadoLido());
  }
  ssl_.SetDadosPFX(teste::LerArquivoTeste(TestPki().clientP12));
  ssl_.SetSenha(TestPki().senha);
  ssl_.GarantirCertificadoCarregado();
  EXPECT_EQ(ssl_.GetDadosCertificado().NumeroSerie(), TestPki().clientSerial);
}

TEST_F(StoreTest, ListingReadsEveryCertificateOfTheStore) {
  // Called on the back end directly, with no serial set: listing needs only the store and the
  // password.
  ssl_.SSLCryptClass().LerCertificadosStore();
  const auto& lista = ssl_.SSLCryptClass().ListaCertificados();
  ASSERT_EQ(lista.Count(), 2u);
  EXPECT_EQ(lista[0].NumeroSerie(), TestPki().sanSerial);
  EXPECT_EQ(lista[1].NumeroSerie(), TestPki().clientSerial);
  EXPECT_EQ(lista[1].CNPJ(), "12345678000195");
  // Listing opens the files but must not make one of them the loaded certificate.
  EXPECT_FALSE(ssl_.CertificadoLido());
}

}  // namespace
}  // namespace nfe
