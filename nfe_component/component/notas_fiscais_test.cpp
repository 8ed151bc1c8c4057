// The note list with real parts: stored NFC-e files loaded, signed with the
// test PKI's e-CNPJ certificate, the QR code checked against one computed by
// the openssl tool, schema validation against the in-tree schemas and the
// signature verified by xmlsec1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "nfe_component/component/dfe_report.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/testing/certificados_teste.h"
#include "nfe_component/testing/componente_teste.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/writer/nfe_w.h"
#include "nfe_component/xml/fiscal_xml_document.h"
#include "nfe_component/xml/leitura_dom.h"
#include "platform/core/ini_file.h"
#include "platform/core/whole_file.h"
#include "platform/testing/source_tree.h"

namespace nfe {
namespace {

// Goes only into the text that is hashed, right after the token id. Expected codes below carry the
// SHA-1 of that text and not this value, so a test that finds the right hash also proves that the
// component read it from its settings.
constexpr const char* kCSC = "CSC0TESTE0VAREJON0123";

// The NF-e text of a fixture document whose emitter is the certificate's company.
std::string XmlDaNota(void (*fixture)(TNFe&), const std::function<void(TNFe&)>& ajustar = {},
                      bool retirarAcentos = true) {
  // The adjustment runs after the emitter is set and before the writer, so a test may put another
  // CNPJ in place of the certificate's one, as the emitter check below does, and the written text
  // still follows it. Passing false for the accents is needed when a test compares accented names.
  TNFe nfe;
  fixture(nfe);
  nfe.emit.CNPJCPF = teste::kCnpjCertificado;
  if (ajustar) ajustar(nfe);
  TNFeW w(nfe);
  w.Gerador().Opcoes().SetRetirarAcentos(retirarAcentos);
  w.GerarXml();
  return w.Gerador().ArquivoFormatoXML();
}

std::string LerArquivo(const std::string& caminho) { return platform::ReadWholeFile(caminho); }

void Gravar(const std::string& caminho, const std::string& texto) { platform::ReplaceFileAtomically(caminho, texto); }

std::string Sha1HexMaiusculoPorOpenssl(const std::string& texto) {
  const std::string pasta = teste::PastaTemporaria("sha1");
  Gravar(pasta + "/entrada.txt", texto);
  // With -r the tool prints the digest first and the file name after it, so the first 40
  // characters are the 20 bytes of the SHA-1 in hex. They are raised to upper case because the
  // codes carry the hash that way.
  const std::string saida = teste::Executar("openssl dgst -sha1 -r " + pasta + "/entrada.txt");
  return MaiusculasAscii(saida.substr(0, 40));
}

std::string Hex(const std::string& texto, bool minusculo) {
  std::string saida;
  char par[3];
  // The unsigned type matters: a byte from 0x80 up held in a signed char would reach the format as
  // a negative int and print more than two digits. Characters are encoded as they stand, so the
  // base64 text "Qm" gives "516d" in lower case or "516D" in upper case.
  for (unsigned char c : texto) {
    std::snprintf(par, sizeof par, minusculo ? "%02x" : "%02X", c);
    saida += par;
  }
  return saida;
}

std::string InfNFe(const std::string& xml) {
  const size_t inicio = xml.find("<infNFe");
  const size_t fim = xml.find("</infNFe>");
  // The 9 is the length of the closing tag, which is kept in the result. A text without either tag
  // gives an empty string, so a caller comparing two results has to check first that one is not
  // empty, or two failures would count as equal.
  return inicio == std::string::npos || fim == std::string::npos ? std::string()
                                                                : xml.substr(inicio, fim + 9 - inicio);
}

const platform::IniFile& TabelaEmbutida() {
  // Read once, at the first call, straight from the source tree. Expected addresses therefore come
  // from the table itself and not through the component being tested.
  static const platform::IniFile tabela =
      platform::IniFile::Load(platform::testing::SourceDir() + "/nfe_component/services/FiscalNFeServicos.ini");
  return tabela;
}

// Each test starts with its own folder and a component pointed at it. Both are plain members, so a
// test may replace the folder or build further components, provided it keeps the order used in
// SetUp: the folder first, then Configurar.
class NotasFiscaisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = teste::PastaTemporaria("notas");
    Configurar(nfe_);
  }
  void Configurar(TFiscalNFe& nfe) {
    // Uses the current value of pasta_, so a test that wants another folder must assign it before
    // this call. The component is a parameter because several tests set up a second one over the
    // same files.
    teste::ConfigurarPastas(nfe, pasta_);
    teste::ConfigurarCertificado(nfe);
    auto& c = nfe.Configuracoes();
    c.Geral().SetModeloDF(moNFCe);
    c.Geral().SetCSC(kCSC);
    c.Geral().SetIdCSC("1");
    c.Geral().SetVersaoQRCode(veqr200);
    // Together with the state of the fixture note this selects the NFCe_SP_P section that the
    // expected addresses are read from, and it is the "1" that follows the version in the QR code.
    c.WebServices().SetAmbiente(taProducao);
  }
  std::string Armazenar(const std::string& nome, const std::string& xml) {
    const std::string caminho = pasta_ + "/" + nome;
    Gravar(caminho, xml);
    return caminho;
  }
  // Loads the NFC-e emitted offline and signs it; gives its key, whose
  // emission type is 9.
  void AssinaNotaOffline(std::string& chave) {
    // The emission type has to be set before the text is written, as it is part of the access key.
    // The key goes out through a parameter because the ASSERT macros need a function returning
    // void; they leave only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    const std::string xml = XmlDaNota(fixtures::NFCe400, [](TNFe& n) { n.ide.tpEmis = teOffLine; });
    ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(xml, false));
    NotaFiscal& nota = nfe_.NotasFiscais().Items(0);
    nota.Assinar();
    chave = nota.NumID();
    // The emission type is the 35th digit of the key: state (2), year and month (4), CNPJ (14),
    // model (2), series (3) and number (9) make the 34 digits before it.
    ASSERT_EQ(chave[34], '9');
  }
  bool VerificarComXmlsec(const std::string& xml, std::string& saida) {
    return teste::AssinaturaConfere(xml, "infNFe", saida);
  }

  std::string pasta_;
  TFiscalNFe nfe_;
};

TEST_F(NotasFiscaisTest, StoredNFCeIsSignedWithItsQrCodeValidatedAndVerified) {
  const std::string caminho = Armazenar("nfce.xml", XmlDaNota(fixtures::NFCe400));
  ASSERT_TRUE(nfe_.NotasFiscais().LoadFromFile(caminho, false));
  NotaFiscal& nota = nfe_.NotasFiscais().Items(0);
  EXPECT_EQ(nota.NomeArquivo(), caminho);
  nota.Assinar();

  const std::string chave = nota.NumID();
  ASSERT_EQ(chave.size(), 44u);
  // Version 2, online: the key, the version 2 and the environment 1, each followed by a bar. The
  // token id comes next without padding, and the hash covers this text, the id and the CSC joined
  // with no separator, while the code itself shows only "1|" and the hash.
  const std::string p = chave + "|2|1|";
  const std::string base = TabelaEmbutida().ReadString("NFCe_SP_P", "URL-QRCode_2.00");
  ASSERT_FALSE(base.empty());
  const std::string esperado = base + (base.find("?p=") == std::string::npos ? "?p=" : "") + p + "1|" +
                               Sha1HexMaiusculoPorOpenssl(p + "1" + kCSC);
  EXPECT_EQ(nota.NFe().infNFeSupl.qrCode, esperado);
  EXPECT_EQ(nota.NFe().infNFeSupl.urlChave, TabelaEmbutida().ReadString("NFCe_SP_P", "URL-ConsultaNFCe_2.00"));
  EXPECT_NE(nota.XMLAssinado().find(esperado), std::string::npos) << "the signed XML carries infNFeSupl";
  // The digest is checked in the document, not in the text, because signing has to read the
  // signature back for later uses such as the offline QR code.
  EXPECT_FALSE(nota.NFe().Signature.DigestValue().empty());

  EXPECT_NO_THROW(nota.Validar());
  std::string saida;
  EXPECT_TRUE(VerificarComXmlsec(nota.XMLAssinado(), saida)) << saida;
  // The name kept at loading decides this: the note is alone in its file, so the signed text
  // replaces the stored one.
  EXPECT_EQ(LerArquivo(caminho), nota.XMLAssinado()) << "signing saves over the loaded file";
}

// The signature values the note keeps after signing are read from the signed
// text without a tree: they must be exactly what a parser of that text reads.
TEST_F(NotasFiscaisTest, SignatureValuesKeptAreThoseOfTheSignedText) {
  // One NFC-e and one NF-e, since only the first gets QR data added to its signed text. The list
  // is cleared each time so that position 0 is the note just loaded.
  for (void (*fixture)(TNFe&) : {fixtures::NFCe400, fixtures::NFe400SimplesNacional}) {
    nfe_.NotasFiscais().Clear();
    ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(XmlDaNota(fixture), false));
    NotaFiscal& nota = nfe_.NotasFiscais().Items(0);
    nota.Assinar();
    TFiscalXmlDocument documento;
    documento.LoadFromXml(nota.XMLAssinado());
    const TFiscalXmlNode* assinatura = documento.Root()->Children().FindAnyNs("Signature");
    ASSERT_NE(assinatura, nullptr);
    TSignature lida;
    LerAssinatura(assinatura, lida);
    const TSignature& guardada = nota.NFe().Signature;
    // Without this check two empty signatures would agree in the comparisons that follow.
    EXPECT_FALSE(guardada.SignatureValue().empty());
    EXPECT_EQ(guardada.URI(), lida.URI());
    EXPECT_EQ(guardada.DigestValue(), lida.DigestValue());
    EXPECT_EQ(guardada.SignatureValue(), lida.SignatureValue());
    EXPECT_EQ(guardada.X509Certificate(), lida.X509Certificate());
  }
}

TEST_F(NotasFiscaisTest, LoadedNoteRegeneratesTheSameInfNFe) {
  const std::string caminho = Armazenar("nfce.xml", XmlDaNota(fixtures::NFCe400));
  ASSERT_TRUE(nfe_.NotasFiscais().LoadFromFile(caminho, false));
  nfe_.NotasFiscais().Items(0).Assinar();
  const std::string armazenado = LerArquivo(caminho);

  // A second component knows nothing of the first, so whatever it writes comes from the stored
  // text alone. Any field the reader dropped or the writer formatted differently would show up as
  // a changed infNFe, and would break a signature made over it.
  TFiscalNFe outro;
  Configurar(outro);
  ASSERT_TRUE(outro.NotasFiscais().LoadFromFile(caminho, false));
  const std::string gerado = outro.NotasFiscais().Items(0).GerarXML();
  // Guards the comparison below, which would also hold if both extracts were empty.
  ASSERT_FALSE(InfNFe(armazenado).empty());
  EXPECT_EQ(InfNFe(gerado), InfNFe(armazenado));

  // Signed again after the load, the note still verifies.
  outro.NotasFiscais().Items(0).Assinar();
  std::string saida;
  EXPECT_TRUE(VerificarComXmlsec(outro.NotasFiscais().Items(0).XMLAssinado(), saida)) << saida;
}

TEST_F(NotasFiscaisTest, OfflineNoteHashesTheLowerCaseDigestHexInSaoPaulo) {
  std::string chave;
  ASSERT_NO_FATAL_FAILURE(AssinaNotaOffline(chave));
  NotaFiscal& nota = nfe_.NotasFiscais().Items(0);
  const TNFe& n = nota.NFe();
  char dia[4];
  std::snprintf(dia, sizeof dia, "%02d", platform::DecodeDateTime(n.ide.dhEmi).day);
  // The offline form adds the day, the total and the digest between the environment and the token
  // id. The digest enters as hex of its base64 characters, not of its raw bytes, so every
  // character takes two digits; for this state the hex is lower case before it is hashed.
  const std::string p = chave + "|2|1|" + dia + "|" + n.total.ICMSTot.vNF.ToString(2) + "|" +
                        Hex(n.Signature.DigestValue(), true) + "|";
  const std::string hash = Sha1HexMaiusculoPorOpenssl(p + "1" + kCSC);
  const std::string& qr = n.infNFeSupl.qrCode;
  ASSERT_GT(qr.size(), p.size() + 43);
  // Compares the tail only, leaving the address out: p, two characters for "1|" and 40 for the
  // hash. The assertion above asks for more than p plus 43 so that this subtraction cannot wrap
  // around.
  EXPECT_EQ(qr.substr(qr.size() - (p.size() + 2 + 40)), p + "1|" + hash);
}

TEST_F(NotasFiscaisTest, EmptyCscStillGivesACodeAndLogsAWarning) {
  nfe_.Configuracoes().Geral().SetCSC("");
  std::vector<std::string> linhas;
  // The hook must be set before signing, because the warning is logged while the QR code is built.
  // The test then expects it as the first line collected.
  nfe_.SetOnGerarLog([&](const std::string& l, bool&) { linhas.push_back(l); });
  ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(XmlDaNota(fixtures::NFCe400), false));
  nfe_.NotasFiscais().Items(0).Assinar();
  EXPECT_FALSE(nfe_.NotasFiscais().Items(0).NFe().infNFeSupl.qrCode.empty());
  ASSERT_FALSE(linhas.empty());
  // Searching backwards from position 0 can match only at the very start, so this reads as "begins
  // with". The same form is used for other prefixes in these tests.
  EXPECT_EQ(linhas[0].rfind("AVISO: CSC não configurado", 0), 0u);
}

TEST_F(NotasFiscaisTest, Layout310NoteGetsAVersionOneCodeAndNoQueryAddress) {
  nfe_.Configuracoes().Geral().SetVersaoDF(ve310);
  ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(XmlDaNota(fixtures::NFCe310), false));
  NotaFiscal& nota = nfe_.NotasFiscais().Items(0);
  nota.Assinar();
  const std::string& qr = nota.NFe().infNFeSupl.qrCode;
  const std::string base = TabelaEmbutida().ReadString("NFCe_SP_P", "URL-QRCode");
  // Layout 3.10 turns the version 2 chosen in the settings into a version 1 code, with named
  // parameters and nVersao=100. The token id "1" is padded to six digits here, unlike in version
  // 2.
  EXPECT_EQ(qr.rfind(base + "?chNFe=" + nota.NumID() + "&nVersao=100&tpAmb=1&dhEmi=", 0), 0u) << qr;
  EXPECT_NE(qr.find("&cIdToken=000001&cHashQRCode="), std::string::npos);
  EXPECT_EQ(qr.find("&cDest="), std::string::npos) << "no recipient";
  EXPECT_TRUE(nota.NFe().infNFeSupl.urlChave.empty());

  // The whole version 1 text and its hash: the recipient only when known,
  // dhEmi with its offset, the states whose hashed hex is lower case, a
  // layout-4.00 note asked for no version, and a missing CSC replaced by its
  // substitute (pieces of the key, the fixed pair and the padded token).
  TNFe& n = nota.NFe();
  const std::string chave = nota.NumID();
  const std::string digVal = n.Signature.DigestValue();
  ASSERT_FALSE(digVal.empty());
  // Fixed so that the hex of dhEmi can be written out below, offset included. The note is not
  // signed again: each case changes the document and asks for a new code, while the key and the
  // digest stay those of the signing above.
  n.ide.dhEmi = platform::EncodeDateTime(2024, 3, 10, 9, 5, 7);
  struct Caso {
    const char* nome;
    int cUF;
    const char* idEstrangeiro;
    const char* documento;
    const char* cDest;
    bool minusculo;
    double versaoLeiaute = 3.10;
    const char* csc = kCSC;
  };
  // The document number is expected without its punctuation, and a foreign id takes its place when
  // both are present. The upper or lower case concerns the hex of dhEmi and of the digest, and so
  // changes the hash as well.
  const Caso casos[] = {
      {"SP without recipient", 35, "", "", "", true},
      {"SP with a CPF", 35, "", "123.456.789-09", "12345678909", true},
      {"RS with a foreign id before the CNPJ", 43, "X1234567", "11444777000161", "X1234567", false},
      {"PR, lower case", 41, "", "11444777000161", "11444777000161", true},
      {"layout 4.00 with no version asked", 43, "", "", "", false, 4.00},
      {"no CSC", 43, "", "", "", false, 3.10, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The version is left open here, so the layout would have to decide it. The 4.00 case shows
    // that such a note still gets nVersao=100 and the named parameters.
    nfe_.Configuracoes().Geral().SetVersaoQRCode(veqr000);
    nfe_.Configuracoes().Geral().SetCSC(c.csc);
    n.ide.cUF = c.cUF;
    n.infNFe.versao = c.versaoLeiaute;
    n.dest.idEstrangeiro = c.idEstrangeiro;
    n.dest.CNPJCPF = c.documento;
    // The order of the parameters is part of the result, since this very text is hashed. It ends
    // at "&cIdToken=", so the hashed text is this, the padded id and the CSC; neither the "?" nor
    // the name cHashQRCode is included.
    const std::string params =
        "chNFe=" + chave + "&nVersao=100&tpAmb=1" + (*c.cDest ? std::string("&cDest=") + c.cDest : "") +
        "&dhEmi=" + Hex("2024-03-10T09:05:07-03:00", c.minusculo) + "&vNF=" + n.total.ICMSTot.vNF.ToString(2) +
        "&vICMS=" + n.total.ICMSTot.vICMS.ToString(2) + "&digVal=" + Hex(digVal, c.minusculo) + "&cIdToken=";
    // Takes eight digits of the emitter's CNPJ from position 6 of the key and the two digits of
    // the year from position 2. A key beginning 35181211444777 would thus give 11444777VJ180001.
    const std::string csc = *c.csc ? std::string(c.csc) : chave.substr(6, 8) + "VJ" + chave.substr(2, 2) + "0001";
    const std::string esperado = "?" + params + "000001&cHashQRCode=" + Sha1HexMaiusculoPorOpenssl(params + "000001" + csc);
    const std::string gerado = nfe_.MontarURLQRCode(n);
    ASSERT_GT(gerado.size(), esperado.size());
    // Only the end is compared because the address before it changes with the state. The size
    // assertion keeps the subtraction from wrapping around when the code is too short.
    EXPECT_EQ(gerado.substr(gerado.size() - esperado.size()), esperado);
  }
}

// A services file beside the program may give QR-code addresses that
// already hold their query: version 1 then joins its parameters with "&",
// versions 2 and 3 add no second "?p=".
TEST_F(NotasFiscaisTest, QrCodeBaseThatAlreadyHoldsItsQueryIsNotGivenASecond) {
  std::string tabela = LerArquivo(platform::testing::SourceDir() + "/nfe_component/services/FiscalNFeServicos.ini");
  // Replaces the first match only. The assertion inside leaves just the lambda, not the test, but
  // a line that is no longer in the table still fails the test and is named in the message. The
  // line end in the searched text makes the whole address match, not a longer one that begins
  // alike.
  const auto trocar = [&](const std::string& de, const std::string& para) {
    const size_t p = tabela.find(de);
    ASSERT_NE(p, std::string::npos) << de;
    tabela.replace(p, de.size(), para);
  };
  trocar("URL-QRCode=https://www.nfce.fazenda.sp.gov.br/qrcode\r\n",
         "URL-QRCode=https://www.nfce.fazenda.sp.gov.br/qrcode?versao=1\r\n");
  trocar("URL-QRCode_2.00=https://www.nfce.fazenda.sp.gov.br/qrcode\r\n",
         "URL-QRCode_2.00=https://www.nfce.fazenda.sp.gov.br/qrcode?p=\r\n");
  Gravar(pasta_ + "/FiscalNFeServicos.ini", tabela);
  // Has to follow the writing of the table, so that the component takes its addresses from the
  // changed copy.
  nfe_.Configuracoes().WebServices().LerParams();

  struct Caso {
    TpcnVersaoQrCode versao;
    const char* inicio;  // what follows the base address
  };
  const Caso casos[] = {{veqr100, "?versao=1&chNFe="}, {veqr200, "?p="}, {veqr300, "?p="}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.versao));
    nfe_.Configuracoes().Geral().SetVersaoQRCode(c.versao);
    nfe_.NotasFiscais().Clear();
    ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(XmlDaNota(fixtures::NFCe400), false));
    NotaFiscal& nota = nfe_.NotasFiscais().Items(0);
    nota.Assinar();
    const std::string& qr = nota.NFe().infNFeSupl.qrCode;
    const std::string esperado = std::string("https://www.nfce.fazenda.sp.gov.br/qrcode") + c.inicio;
    EXPECT_EQ(qr.rfind(esperado, 0), 0u) << qr;
    // The first question mark is also the last one, so no second query was started. For version 1
    // the base "?versao=1" continues with "&chNFe=", and for versions 2 and 3 the key follows
    // "?p=" at once.
    EXPECT_EQ(qr.find('?'), qr.rfind('?')) << qr;
    // The version 1 code contains "&", so finding it unchanged also proves that the XML holds it
    // unescaped.
    EXPECT_NE(nota.XMLAssinado().find(qr), std::string::npos);
  }
}

// Whether `assinaturaBase64` is the RSA-SHA1 signature of `texto` under the
// test e-CNPJ certificate's key, checked by the openssl tool with the
// certificate's public key.
bool AssinaturaDoCertificadoConfere(const std::string& texto, const std::string& assinaturaBase64) {
  const std::string pasta = teste::PastaTemporaria("qr3");
  Gravar(pasta + "/texto.txt", texto);
  Gravar(pasta + "/assinatura.b64", assinaturaBase64 + "\n");
  int rc = -1;
  // Three steps joined by "&&": take the public key out of the certificate, turn the base64 into
  // raw bytes, then verify. A failure in any step gives a non-zero code, so false can also mean
  // that the tool did not run, and a test should expect true at least once.
  teste::Executar("openssl x509 -pubkey -noout -in '" + teste::TestPki().clientCert + "' > '" + pasta +
                      "/publica.pem' && openssl base64 -d -A -in '" + pasta + "/assinatura.b64' -out '" + pasta +
                      "/assinatura.bin' && openssl dgst -sha1 -verify '" + pasta + "/publica.pem' -signature '" +
                      pasta + "/assinatura.bin' '" + pasta + "/texto.txt' 2>&1",
                  &rc);
  return rc == 0;
}

// Version 3 of the NFC-e QR code: an online note's code is the key, the
// version and the environment, with no hash and no CSC (none configured
// either); an offline note's adds the day (two digits), vNF, the recipient's
// type and id, and the RSA-SHA1 signature of all that under the
// certificate's key. The recipient's type follows the last rule that applies:
// a foreign id gives 3, 11 digits 2, 14 digits 1, no recipient nothing.
class QrCodeVersao3Test : public NotasFiscaisTest {};

TEST_F(QrCodeVersao3Test, OnlineAndOfflineFormsWithTheRecipientTypeAndTheSignature) {
  nfe_.Configuracoes().Geral().SetVersaoQRCode(veqr300);
  // The expected address comes from the 2.00 entry, so the component must fall back to it when
  // version 3 is asked for.
  const std::string base = TabelaEmbutida().ReadString("NFCe_SP_P", "URL-QRCode_2.00");  // no 3.00 key for SP
  ASSERT_FALSE(base.empty());
  const std::string inicio = base + (base.find("?p=") == std::string::npos ? "?p=" : "");

  // Online, through signing, with and without CSC.
  for (const char* csc : {kCSC, ""}) {
    SCOPED_TRACE(*csc ? "with CSC" : "without CSC or its id");
    nfe_.Configuracoes().Geral().SetCSC(csc);
    nfe_.Configuracoes().Geral().SetIdCSC(*csc ? "1" : "");
    nfe_.NotasFiscais().Clear();
    ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(XmlDaNota(fixtures::NFCe400), false));
    NotaFiscal& nota = nfe_.NotasFiscais().Items(0);
    nota.Assinar();
    // Rules out an offline key, for which a longer code would be right. The full comparison below
    // then proves that nothing follows the environment, with or without a CSC.
    ASSERT_NE(nota.NumID()[34], '9');
    EXPECT_EQ(nota.NFe().infNFeSupl.qrCode, inicio + nota.NumID() + "|3|1");
  }
  nfe_.Configuracoes().Geral().SetCSC(kCSC);
  nfe_.Configuracoes().Geral().SetIdCSC("1");

  // Offline: the recipient's type and id, the day on the 1st and the 25th.
  nfe_.NotasFiscais().Clear();
  std::string chave;
  ASSERT_NO_FATAL_FAILURE(AssinaNotaOffline(chave));
  NotaFiscal& nota = nfe_.NotasFiscais().Items(0);
  struct Caso {
    const char* nome;
    const char* idEstrangeiro;
    const char* documento;
    int dia;
    const char* esperado;  // "|dd|vNF|tpIdDest|dest" after the environment
    bool comoAssinada = false;  // the code signing wrote into the note itself
  };
  // Type and id are chosen apart. With a foreign id and 11 digits in the document field the result
  // is "2|X1234567": the type follows the digits, but the id written is still the foreign one.
  // With no recipient both are empty, yet their bars remain.
  const Caso casos[] = {
      {"no recipient (the note as signed, on the 1st)", "", "", 1, "|01|40.25||", true},
      {"CNPJ", "", "11444777000161", 1, "|01|40.25|1|11444777000161"},
      {"CPF", "", "123.456.789-09", 1, "|01|40.25|2|12345678909"},
      {"foreign id", "X1234567", "", 25, "|25|40.25|3|X1234567"},
      {"foreign id and 11 digits: the last rule wins", "X1234567", "12345678909", 25, "|25|40.25|2|X1234567"},
      {"foreign id and 14 digits: the last rule wins", "X1234567", "11444777000161", 25, "|25|40.25|1|X1234567"},
      {"no recipient, on the 9th", "", "", 9, "|09|40.25||"},
  };
  // Kept as a copy before the cases change the document, so that the first case checks the code
  // made during signing and the others the code made on request.
  const std::string qrAssinado = nota.NFe().infNFeSupl.qrCode;
  TNFe& n = nota.NFe();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    n.dest.idEstrangeiro = c.idEstrangeiro;
    n.dest.CNPJCPF = c.documento;
    n.ide.dhEmi = platform::EncodeDateTime(2018, 12, c.dia, 10, 15, 0);
    // The expected texts spell this total out, so a change in the fixture fails here with a clear
    // cause and not as a wrong code.
    ASSERT_EQ(n.total.ICMSTot.vNF.ToString(2), "40.25");
    const std::string qr = c.comoAssinada ? qrAssinado : nfe_.MontarURLQRCode(n);
    // What is signed starts at the key, without the address, and stops before the bar that
    // introduces the signature.
    const std::string assinado = chave + "|3|1" + c.esperado;
    ASSERT_EQ(qr.rfind(inicio + assinado + "|", 0), 0u) << qr;
    const std::string assinatura = qr.substr(inicio.size() + assinado.size() + 1);
    EXPECT_EQ(assinatura.find('|'), std::string::npos) << assinatura;
    EXPECT_TRUE(AssinaturaDoCertificadoConfere(assinado, assinatura)) << qr;
    // One character more must break the verification, which shows that the check above does not
    // accept just anything.
    EXPECT_FALSE(AssinaturaDoCertificadoConfere(assinado + "0", assinatura));
  }
}

TEST_F(NotasFiscaisTest, SigningChecksTheEmitterAgainstTheCertificateUnlessAHookSigns) {
  // The adjustment overrides the certificate's CNPJ that the helper had set, so the text is sound
  // but its emitter and the certificate disagree.
  const std::string xml = XmlDaNota(fixtures::NFCe400, [](TNFe& n) { n.emit.CNPJCPF = "11222333000181"; });
  ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(xml, false));
  EXPECT_EQ(teste::Mensagem([&] { nfe_.NotasFiscais().Assinar(); }),
            "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");

  // A hook that runs before signing takes the check over.
  bool chamado = false;
  // The hook only records the call and fills in no text. The note still ends up with a signature
  // value, so setting a hook drops the emitter check but leaves the signing to the component.
  nfe_.SetOnAntesDeAssinar([&](std::string&, const std::string&, const std::string&, const std::string&,
                               const std::string&, const std::string&) { chamado = true; });
  EXPECT_NO_THROW(nfe_.NotasFiscais().Assinar());
  EXPECT_TRUE(chamado);
  EXPECT_FALSE(nfe_.NotasFiscais().Items(0).NFe().Signature.SignatureValue().empty());
}

// Signing saves the signed text only when every note is to be saved: over
// the file the note came from, else under its default name.
TEST_F(NotasFiscaisTest, SigningSavesTheSignedTextWhenEveryNoteIsSaved) {
  const struct {
    const char* nome;
    bool salvar, apenasProcessadas, deArquivo;
    int notasNoArquivo = 1;
  } casos[] = {
      {"loaded from a file", true, false, true},
      {"loaded from a text: the default name", true, false, false},
      {"only processed notes are saved", true, true, true},
      {"saving off", false, false, false},
      {"a file of two notes: each signed note under its key beside it, the file kept", true, false, true, 2},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Replaced before Configurar, which builds the component's folders from it. A fresh folder per
    // case keeps a file saved by one case from being found by the next.
    pasta_ = teste::PastaTemporaria("assinar-salvar");
    TFiscalNFe nfe;
    Configurar(nfe);
    nfe.Configuracoes().Arquivos().SetSalvar(c.salvar);
    nfe.Configuracoes().Arquivos().SetSalvarApenasNFeProcessadas(c.apenasProcessadas);
    std::string xml = XmlDaNota(fixtures::NFCe400);
    // The number is part of the key, so the second note gets a file name of its own. With equal
    // keys both would be saved under one name.
    if (c.notasNoArquivo == 2) xml += XmlDaNota(fixtures::NFCe400, [](TNFe& n) { n.ide.nNF = 2; });
    const std::string caminho = Armazenar("carregada.xml", xml);
    if (c.deArquivo) {
      ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(caminho, false));
    } else {
      ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(xml, false));
    }
    if (c.notasNoArquivo == 2) {
      ASSERT_EQ(nfe.NotasFiscais().Count(), 2);
      nfe.NotasFiscais().Assinar();
      for (int i = 0; i < 2; ++i) {
        NotaFiscal& nota = nfe.NotasFiscais().Items(i);
        EXPECT_EQ(nota.NomeArquivo(), caminho);
        // The signed notes go to the folder of the loaded file, not to Docs, where a note without
        // a file of its own would go.
        EXPECT_EQ(LerArquivo(pasta_ + "/" + nota.NumID() + "-nfe.xml"), nota.XMLAssinado());
      }
      // The shared file must stay as it was: writing one signed note over it would lose the other.
      EXPECT_EQ(LerArquivo(caminho), xml);
      continue;
    }
    NotaFiscal& nota = nfe.NotasFiscais().Items(0);
    nota.Assinar();
    const std::string padrao = pasta_ + "/Docs/" + nota.NumID() + "-nfe.xml";
    const bool salva = c.salvar && !c.apenasProcessadas;
    // Both sides are booleans, so this demands the signed text in the file when it should be saved
    // and also its absence otherwise. The next line does the same for the default name, which
    // applies only to a note loaded from a text.
    EXPECT_EQ(LerArquivo(caminho) == nota.XMLAssinado(), salva && c.deArquivo);
    EXPECT_EQ(std::filesystem::exists(padrao), salva && !c.deArquivo);
  }
}

// The authorised-note envelope of the text's note, under `raiz` (nfeProc or
// procNFe), with protocol number `nProt`.
std::string Envelope(const std::string& nota, const std::string& raiz, const std::string& nProt) {
  // The 7 skips the attribute up to the prefix NFe and leaves the 44 digits of the key. The text
  // must therefore hold that attribute. Taking the key from the note gives each protocol the key
  // of its own document, which is what the test below compares.
  const std::string chave = nota.substr(nota.find("Id=\"NFe") + 7, 44);
  return "<" + raiz + " versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + nota +
         "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + chave +
         "</chNFe><dhRecbto>2018-12-01T10:20:30-02:00</dhRecbto><nProt>" + nProt +
         "</nProt><digVal>Qm9ndXM=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
         "</protNFe></" + raiz + ">";
}

// Each document of a text becomes one note with its own protocol, whatever
// mix of bare notes and envelopes the text holds.
TEST_F(NotasFiscaisTest, OneTextMayHoldSeveralNotesBareOrProcessed) {
  const std::string uma = XmlDaNota(fixtures::NFCe400);
  const std::string outra = XmlDaNota(fixtures::NFCe400, [](TNFe& n) { n.ide.nNF = 2; });
  struct Nota {
    int nNF;
    const char* nProt;  // "" for a bare note
  };
  // The mixed orders matter most: a bare note before an envelope must not pick up the protocol
  // that follows it, and one after an envelope must not inherit the protocol before it. Different
  // numbers and protocols make any such mix-up visible.
  const struct {
    const char* nome;
    std::string texto;
    std::vector<Nota> notas;
  } casos[] = {
      {"two bare notes", uma + "\r\n" + outra, {{1001, ""}, {2, ""}}},
      {"one nfeProc", Envelope(uma, "nfeProc", "135180000000001"), {{1001, "135180000000001"}}},
      {"a bare note, then another note's nfeProc", uma + Envelope(outra, "nfeProc", "135180000000002"),
       {{1001, ""}, {2, "135180000000002"}}},
      {"a procNFe, then another note's nfeProc",
       Envelope(uma, "procNFe", "135180000000001") + Envelope(outra, "nfeProc", "135180000000002"),
       {{1001, "135180000000001"}, {2, "135180000000002"}}},
      {"an nfeProc, then a bare note", Envelope(uma, "nfeProc", "135180000000001") + outra,
       {{1001, "135180000000001"}, {2, ""}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TFiscalNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(c.texto, false));
    ASSERT_EQ(nfe.NotasFiscais().Count(), static_cast<int>(c.notas.size()));
    for (size_t i = 0; i < c.notas.size(); ++i) {
      const NotaFiscal& nota = nfe.NotasFiscais().Items(static_cast<int>(i));
      EXPECT_EQ(nota.NFe().ide.nNF, c.notas[i].nNF);
      EXPECT_EQ(nota.NFe().protNFe.nProt, c.notas[i].nProt);
      const bool autorizada = *c.notas[i].nProt != '\0';
      EXPECT_EQ(nota.Confirmada(), autorizada);
      // The text kept for a note is its own piece of the input: the envelope stays with its note,
      // and a bare note has no protocol in its text.
      EXPECT_EQ(nota.XMLOriginal().find("<protNFe") != std::string::npos, autorizada);
      if (autorizada) { EXPECT_EQ(nota.NFe().protNFe.chNFe, nota.NumID()) << "a protocol of another note"; }
    }
  }

  // A text with no note in it is not an error: nothing is added, and the false result says the
  // list is still empty.
  EXPECT_FALSE(TFiscalNFe().NotasFiscais().LoadFromString("<semNota/>", false));
}

TEST_F(NotasFiscaisTest, FilesLoadAsUtf8WithOrWithoutMarkAndDeclaration) {
  const std::string corpo = XmlDaNota(fixtures::NFCe400, [](TNFe& n) { n.emit.xNome = "LOJA AÇÃO LTDA"; }, false);
  const std::string declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // The last variant has neither mark nor declaration, so the file has to be taken as UTF-8 by
  // default. Read in a one-byte encoding, the accented letters would come out as pairs of other
  // characters.
  const std::string variantes[] = {"\xEF\xBB\xBF" + declaracao + corpo, declaracao + corpo, corpo};
  for (const std::string& texto : variantes) {
    TFiscalNFe nfe;
    Configurar(nfe);
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(Armazenar("utf8.xml", texto), false));
    EXPECT_EQ(nfe.NotasFiscais().Items(0).NFe().emit.xNome, "LOJA AÇÃO LTDA");
  }
}

TEST_F(NotasFiscaisTest, GravarXMLWithoutArgumentsUsesTheKeyInTheDefaultFolder) {
  ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(XmlDaNota(fixtures::NFCe400), false));
  NotaFiscal& nota = nfe_.NotasFiscais().Items(0);
  // Loading has already given the note its text, so nothing is generated here. Saving also changes
  // the note's file name, which the later steps rely on.
  ASSERT_TRUE(nota.GravarXML());
  const std::string esperado = pasta_ + "/Docs/" + nota.NumID() + "-nfe.xml";
  EXPECT_EQ(nota.NomeArquivo(), esperado);
  EXPECT_TRUE(std::filesystem::exists(esperado));

  // A folder chosen with or without its delimiter; a name with a folder of its own.
  for (const std::string& pasta : {pasta_ + "/escolhida", pasta_ + "/escolhida/"}) {
    SCOPED_TRACE(pasta);
    // Removed each time so that the folder has to be created again, and a file left by the other
    // spelling cannot pass for a new one.
    std::filesystem::remove_all(pasta_ + "/escolhida");
    ASSERT_TRUE(nota.GravarXML("", pasta));
    EXPECT_EQ(nota.NomeArquivo(), pasta_ + "/escolhida/" + nota.NumID() + "-nfe.xml");
    EXPECT_EQ(LerArquivo(nota.NomeArquivo()), nota.XMLOriginal());
  }
  ASSERT_TRUE(nota.GravarXML(pasta_ + "/propria/nota.xml", pasta_ + "/escolhida"));
  EXPECT_EQ(nota.NomeArquivo(), pasta_ + "/propria/nota.xml");
  EXPECT_TRUE(std::filesystem::exists(nota.NomeArquivo()));

  nfe_.Configuracoes().Arquivos().SetSepararPorCNPJ(true);
  nfe_.Configuracoes().Arquivos().SetSepararPorMes(true);
  // The month folder follows the note's emission date, so the expected 201812 does not depend on
  // the day the test runs.
  nfe_.Configuracoes().Arquivos().SetEmissaoPathNFe(true);
  ASSERT_TRUE(nota.GravarXML());
  EXPECT_EQ(nota.NomeArquivo(),
            pasta_ + "/Docs/" + teste::kCnpjCertificado + "/201812/" + nota.NumID() + "-nfe.xml");

  // Written again, the name stays while the key does and follows a new key
  // in the folder it had, whatever the folder settings say now.
  const std::string pastaAnterior = pasta_ + "/Docs/" + teste::kCnpjCertificado + "/201812/";
  nfe_.Configuracoes().Arquivos().SetSepararPorCNPJ(false);
  nfe_.Configuracoes().Arquivos().OrdenacaoPath().clear();
  const std::string chaveAnterior = nota.NumID();
  nota.GerarXML();
  EXPECT_EQ(nota.NomeArquivo(), pastaAnterior + chaveAnterior + "-nfe.xml");
  // A new number means a new key. The file name follows it inside the folder the note already had,
  // although the settings above no longer ask for those subfolders.
  nota.NFe().ide.nNF += 1;
  nota.GerarXML();
  ASSERT_NE(nota.NumID(), chaveAnterior);
  EXPECT_EQ(nota.NomeArquivo(), pastaAnterior + nota.NumID() + "-nfe.xml");

  NotaFiscal& vazia = nfe_.NotasFiscais().Add();
  EXPECT_EQ(teste::Mensagem([&] { (void)vazia.NomeArquivoPadrao(); }), "ID Inválido. Impossível Salvar XML");
}

TEST_F(NotasFiscaisTest, ValidationAndPrintingFailuresSayWhy) {
  NotaFiscal& nota = nfe_.NotasFiscais().Add();
  nota.NFe().ide.nNF = 77;
  // Well-formed XML without an NFe element, so validation fails for want of the note itself. The
  // number in the message, 77, comes from the document and not from this text.
  nota.SetXMLOriginal("<outro/>");
  const std::string mensagem = teste::Mensagem([&] { nota.Validar(); });
  EXPECT_EQ(mensagem.rfind("Falha na validação dos dados da nota: 77\r\n", 0), 0u) << mensagem;
  EXPECT_NE(mensagem.find("NFe não encontrada no XML"), std::string::npos);
  // With this off, the message keeps its heading and leaves out the detailed reason.
  nfe_.Configuracoes().Geral().SetExibirErroSchema(false);
  EXPECT_EQ(teste::Mensagem([&] { nota.Validar(); }).find("NFe não encontrada"), std::string::npos);

  // Corrected and signed, the note validates and keeps no error of before.
  ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(XmlDaNota(fixtures::NFCe400), false));
  // Position 1, because the empty note above still holds position 0. The reference to that note
  // stays valid while the list grows, as the list stores pointers to the notes, so it can be used
  // again further down.
  NotaFiscal& corrigida = nfe_.NotasFiscais().Items(1);
  corrigida.SetXMLOriginal("<outro/>");
  EXPECT_THROW(corrigida.Validar(), EFiscalNFeException);
  ASSERT_FALSE(corrigida.ErroValidacao().empty());
  // Signing writes the text anew from the document, which the replaced text never touched, and so
  // brings back a valid note. A validation that passes must then clear both error texts left by
  // the failed one.
  corrigida.Assinar();
  EXPECT_NO_THROW(corrigida.Validar());
  EXPECT_EQ(corrigida.ErroValidacao(), "");
  EXPECT_EQ(corrigida.ErroValidacaoCompleto(), "");

  // The report named in the message follows the model: the component is set to NFC-e, so it asks
  // for DANFCe.
  EXPECT_EQ(teste::Mensagem([&] { nota.Imprimir(); }), "Componente DANFCe não associado.");
  TFiscalDFeDANFeReport danfe;
  nfe_.SetDANFE(&danfe);
  EXPECT_EQ(teste::Mensagem([&] { nota.Imprimir(); }), "ImprimirDANFE não implementado em: TFiscalDFeDANFeReport");
}

TEST_F(NotasFiscaisTest, TruncatedOrCutTextsAreRefusedWithoutHarm) {
  const std::string nfce = XmlDaNota(fixtures::NFCe400);
  const std::string nfe = XmlDaNota(fixtures::NFe400SimplesNacional);
  const std::string texto = "\xEF\xBB\xBF" + nfce + nfe;
  std::set<std::string> chaves;
  // Each whole note is loaded alone to learn its key. These two keys are the only ones a cut text
  // may produce, so a note pieced together from two fragments would be noticed.
  for (const std::string& xml : {nfce, nfe}) {
    TFiscalNFe inteiro;
    ASSERT_TRUE(inteiro.NotasFiscais().LoadFromString(xml, false));
    chaves.insert(inteiro.NotasFiscais().Items(0).NumID());
  }
  ASSERT_EQ(chaves.size(), 2u);
  // A step of 53 bytes lands inside tags, values and attributes alike without trying every
  // position. The first cut is at 0, so its first part is empty and its second is the full text
  // with the byte order mark.
  for (size_t corte = 0; corte < texto.size(); corte += 53) {
    SCOPED_TRACE(corte);
    TFiscalNFe componente;
    TNotasFiscais& notas = componente.NotasFiscais();
    for (const std::string& parte : {texto.substr(0, corte), texto.substr(corte)}) {
      // Counted per part, since both parts go into the same list and the second may start with
      // notes from the first.
      const int antes = notas.Count();
      try {
        notas.LoadFromString(parte, false);
      } catch (const std::exception&) {
        // A cut document may be refused: then it leaves nothing behind.
        EXPECT_EQ(notas.Count(), antes) << "a refused text left a half-read note in the list";
      }
    }
    // Whatever was taken is one of the two whole notes, read under its own key.
    for (int i = 0; i < notas.Count(); ++i) {
      EXPECT_EQ(chaves.count(notas.Items(i).NumID()), 1u) << notas.Items(i).NumID();
    }
    // Uncut, the text gives both notes.
    if (corte == 0) {
      EXPECT_EQ(notas.Count(), 2);
    }
  }
  // A text cut before its end holds no note: a caller that asks for one
  // anyway is told so in words.
  TFiscalNFe componente;
  // Half a note is not counted as one: the call returns false, and the list stays empty for the
  // request that follows.
  EXPECT_FALSE(componente.NotasFiscais().LoadFromString(nfce.substr(0, nfce.size() / 2), false));
  EXPECT_EQ(teste::Mensagem([&] { (void)componente.NotasFiscais().Items(0); }),
            "Nenhuma nota fiscal carregada na posição 0 (a lista tem 0 notas).");
}

TEST_F(NotasFiscaisTest, NewNotesCarryTheComponentDefaults) {
  // The settings and the report are given before the note is added, because the defaults are
  // copied into the document when it is made. The print type comes from the linked report and the
  // emission type from the settings.
  nfe_.Configuracoes().Geral().SetFormaEmissao(teOffLine);
  TFiscalDFeDANFeReport danfe;
  danfe.TipoDANFE = tiNFCe;
  nfe_.SetDANFE(&danfe);
  const TNFe& n = nfe_.NotasFiscais().Add().NFe();
  EXPECT_EQ(n.ide.mod, 65);
  EXPECT_DOUBLE_EQ(n.infNFe.versao, 4.0);
  EXPECT_EQ(n.ide.tpAmb, taProducao);
  EXPECT_EQ(n.ide.tpEmis, teOffLine);
  EXPECT_EQ(n.ide.tpImp, tiNFCe);
  EXPECT_EQ(n.ide.verProc, "FiscalNFe");
  EXPECT_EQ(n.emit.enderEmit.nro, "SEM NUMERO");
  EXPECT_EQ(n.dest.enderDest.cPais, 1058);
}

}  // namespace
}  // namespace nfe

namespace nfe {
namespace {

// An NFC-e is signed once: the QR code, which may need the signature's
// digest, and the signature are written onto the infNFe the signer was
// given. The signed text and the alerts are what writing the whole signed
// note again gives, and the signature verifies.
class NfceAssinadaUmaVezTest : public NotasFiscaisTest {};

TEST_F(NfceAssinadaUmaVezTest, SignedTextIsTheWholeNoteWrittenAgain) {
  // Each case signs a note that differs in what surrounds infNFe: a code that needs the digest, an
  // old code to be replaced, a protocol, or a field that raises an alert. An empty function means
  // the fixture is used unchanged.
  const struct {
    const char* nome;
    std::function<void(TNFe&)> ajustar;
    bool jaAssinadaComOutroCsc;
  } casos[] = {
      {"online", {}, false},
      {"offline, the code carries the digest", [](TNFe& n) { n.ide.tpEmis = teOffLine; }, false},
      {"signed before with another CSC: its old code goes", {}, true},
      {"a stored code too short for its field goes with its complaint",
       [](TNFe& n) {
         // Both values are stored in the text before it is loaded. Signing replaces them, so a
         // complaint about the short code must not survive in the alerts, which this case expects
         // to be empty.
         n.infNFeSupl.qrCode = "http://qr/?p=1";
         n.infNFeSupl.urlChave = "http://consulta";
       },
       false},
      {"with a protocol (nfeProc)",
       [](TNFe& n) {
         n.protNFe.tpAmb = taProducao;
         n.protNFe.verAplic = "SP_NFCE_PL_009_V400";
         n.protNFe.chNFe = SomenteNumeros(n.infNFe.Id);
         n.protNFe.dhRecbto = n.ide.dhEmi;
         n.protNFe.nProt = "135240000000001";
         n.protNFe.digVal = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
         n.protNFe.cStat = 100;
         n.protNFe.xMotivo = "Autorizado o uso da NF-e";
       },
       false},
      {"an empty required field: an alert", [](TNFe& n) { n.emit.xNome.clear(); }, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    nfe_.NotasFiscais().Clear();
    nfe_.Configuracoes().Geral().SetCSC(kCSC);
    std::string xml = XmlDaNota(fixtures::NFCe400, c.ajustar);
    // The note is signed once with the other CSC and its signed text becomes the input, so the
    // loaded text holds a signature and a code whose hash is wrong for the CSC set back
    // afterwards.
    if (c.jaAssinadaComOutroCsc) {
      nfe_.Configuracoes().Geral().SetCSC("OUTRO0CSC0DE0TESTE0000");
      ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(xml, false));
      nfe_.NotasFiscais().Items(0).Assinar();
      xml = nfe_.NotasFiscais().Items(0).XMLAssinado();
      nfe_.NotasFiscais().Clear();
      nfe_.Configuracoes().Geral().SetCSC(kCSC);
    }
    ASSERT_TRUE(nfe_.NotasFiscais().LoadFromString(xml, false));
    NotaFiscal& nota = nfe_.NotasFiscais().Items(0);
    nota.Assinar();
    // The text and the alerts are copied because the call to GerarXML below replaces what the note
    // holds. Comparing with references would compare the new values with themselves.
    const std::string assinado = nota.XMLAssinado();
    const std::string alertas = nota.Alertas();
    // Alerts are expected only in the case whose name contains "alert", so renaming a case can
    // change what is demanded of it.
    EXPECT_EQ(alertas.empty(), c.ajustar == nullptr || std::string(c.nome).find("alert") == std::string::npos)
        << alertas;
    EXPECT_EQ(assinado, nota.XMLOriginal());
    // The document now contains the signature and the QR data, so writing it in full must give the
    // same text byte for byte. A difference would mean that a later rewrite could alter a note
    // that was already signed.
    EXPECT_EQ(nota.GerarXML(), assinado);
    EXPECT_EQ(nota.Alertas(), alertas);
    EXPECT_NE(assinado.find(nota.NFe().infNFeSupl.qrCode), std::string::npos);
    std::string saida;
    EXPECT_TRUE(VerificarComXmlsec(assinado, saida)) << saida;
  }
}

}  // namespace
}  // namespace nfe
