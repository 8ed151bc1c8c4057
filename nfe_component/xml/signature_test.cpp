/*
 * Checks the Signature template that TSignature writes, first as exact text and then by having it
 * signed. The second part runs openssl and xmlsec1 through the shell, so both must be installed.
 * It signs a small note, verifies it, confirms that a changed note is refused, and reads the
 * signature back with both LerAssinatura and TLeitor.
 */
#include "nfe_component/xml/signature.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "nfe_component/xml/fiscal_xml_document.h"
#include "nfe_component/xml/leitor.h"
#include "nfe_component/xml/leitura_dom.h"
#include "platform/core/whole_file.h"

namespace nfe {
namespace {

const std::string kChave = "35240511222333000181550010000000011000000015";

// Compared character by character, so the empty elements must appear in long form,
// "<DigestValue></DigestValue>". It uses kChave, which must stay defined above it: constants of
// one source file are initialised in order.
const std::string kModeloVazio =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
    "<Reference URI=\"#NFe" + kChave + "\"><Transforms>"
    "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
    "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
    "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
    "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>";

std::string Ler(const std::filesystem::path& caminho) { return platform::ReadWholeFile(caminho); }

// Lets base64 texts compare equal however their lines are wrapped.
std::string SemBrancos(std::string texto) {
  std::erase_if(texto, [](char c) { return c == '\n' || c == '\r' || c == ' '; });
  return texto;
}

TEST(TSignatureTest, EmptyTemplateHasLongFormElementsForTheSigner) {
  TSignature assinatura;
  assinatura.SetURI("#NFe" + kChave);
  EXPECT_TRUE(assinatura.GerarXML());
  EXPECT_EQ(assinatura.Gerador().ArquivoFormatoXML(), kModeloVazio);
  // Writing again replaces the text instead of appending to it.
  EXPECT_TRUE(assinatura.GerarXML());
  EXPECT_EQ(assinatura.Gerador().ArquivoFormatoXML(), kModeloVazio);
}

TEST(TSignatureTest, IndentedTemplateReturnsToItsStartingLevel) {
  TSignature assinatura;
  assinatura.Gerador().Opcoes().SetIdentarXML(true);
  assinatura.SetURI("#NFe1");
  assinatura.GerarXML();
  // Level 0 after writing shows that the self-closed groups left no extra indentation behind.
  EXPECT_EQ(assinatura.Gerador().Opcoes().NivelAtual(), 0);
  const std::string& xml = assinatura.Gerador().ArquivoFormatoXML();
  EXPECT_NE(xml.find("\r\n   <SignedInfo>\r\n      <CanonicalizationMethod"), std::string::npos);
  // SignatureMethod must stand at the same six spaces as CanonicalizationMethod, although that one
  // closes itself and has no closing call.
  EXPECT_NE(xml.find("\r\n      <SignatureMethod"), std::string::npos);
  EXPECT_NE(xml.find("\r\n   </SignedInfo>\r\n"), std::string::npos);
}

TEST(TSignatureTest, AssignCopiesTheFourValuesOnly) {
  TSignature origem, destino;
  origem.SetURI("#a");
  origem.SetDigestValue("d");
  origem.SetSignatureValue("s");
  origem.SetX509Certificate("c");
  // Gives the source generator some text, so that the empty destination at the end proves the
  // generator is not copied.
  origem.Gerador().GerarTexto("x");
  destino.Assign(origem);
  EXPECT_EQ(destino.URI(), "#a");
  EXPECT_EQ(destino.DigestValue(), "d");
  EXPECT_EQ(destino.SignatureValue(), "s");
  EXPECT_EQ(destino.X509Certificate(), "c");
  EXPECT_EQ(destino.Gerador().ArquivoFormatoXML(), "");
}

// Gives each test a working folder named after the process id, so that test processes running at
// the same time do not share files.
class AssinaturaComXmlsecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = std::filesystem::temp_directory_path() /
             ("xml-assinatura-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta_);
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a failed clean-up cannot end the run.
    std::error_code ec;
    std::filesystem::remove_all(pasta_, ec);
  }
  int Executar(const std::string& comando) {
    // The shell changes into the folder first, so commands use bare file names. Each command
    // overwrites saida.txt, which therefore holds the output of the latest one for the failure
    // messages.
    const std::string completo = "cd '" + pasta_.string() + "' && " + comando + " >saida.txt 2>&1";
    return std::system(completo.c_str());
  }
  std::filesystem::path pasta_;
};

TEST_F(AssinaturaComXmlsecTest, SignedTemplateVerifiesAndReadsBack) {
  // Makes a throwaway key with a self-signed certificate, which can then serve as its own root in
  // the verification.
  ASSERT_EQ(Executar("openssl req -x509 -newkey rsa:2048 -nodes -keyout chave.pem -out cert.pem "
                     "-days 2 -subj /CN=Teste"),
            0);
  ASSERT_EQ(Executar("openssl pkcs12 -export -inkey chave.pem -in cert.pem -out cert.p12 "
                     "-passout pass:segredo"),
            0);

  TSignature modelo;
  modelo.SetURI("#NFe" + kChave);
  ASSERT_TRUE(modelo.GerarXML());
  // The Id is "NFe" plus the key, matching the Reference URI without its "#". The signature is a
  // sibling of infNFe, outside the element it covers.
  const std::string nota = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe" +
                           kChave + "\" versao=\"4.00\"><ide><cUF>35</cUF><xNat>Venda</xNat>"
                           "</ide></infNFe>" + modelo.Gerador().ArquivoFormatoXML() + "</NFe>";
  std::ofstream(pasta_ / "nota.xml", std::ios::binary) << nota;

  // --id-attr declares Id of infNFe as an ID attribute; with no DTD to say so, xmlsec1 could not
  // resolve the Reference URI.
  ASSERT_EQ(Executar("xmlsec1 --sign --pkcs12 cert.p12 --pwd segredo --id-attr:Id infNFe "
                     "--output assinada.xml nota.xml"),
            0)
      << Ler(pasta_ / "saida.txt");
  EXPECT_EQ(Executar("xmlsec1 --verify --trusted-pem cert.pem --id-attr:Id infNFe assinada.xml"),
            0)
      << Ler(pasta_ / "saida.txt");

  const std::string assinada = Ler(pasta_ / "assinada.xml");
  std::string adulterada = assinada;
  // Replaces five letters by five others, so the XML stays well formed and only the signed content
  // differs from its digest.
  adulterada.replace(adulterada.find("Venda"), 5, "Troca");
  std::ofstream(pasta_ / "adulterada.xml", std::ios::binary) << adulterada;
  EXPECT_NE(Executar("xmlsec1 --verify --trusted-pem cert.pem --id-attr:Id infNFe "
                     "adulterada.xml"),
            0);

  TFiscalXmlDocument documento;
  documento.LoadFromXml(assinada);
  TSignature lida;
  LerAssinatura(documento.Root()->Children().FindAnyNs("Signature"), lida);
  EXPECT_EQ(lida.URI(), "#NFe" + kChave);
  // A digest of 20 bytes takes 7 groups of 3, the last one padded, and 7 times 4 characters is 28.
  EXPECT_EQ(lida.DigestValue().size(), 28u);  // base64 of a SHA-1 digest
  EXPECT_FALSE(lida.SignatureValue().empty());
  std::string pem = Ler(pasta_ / "cert.pem");
  // Drops the BEGIN line and everything from the END line on, leaving the base64 body that
  // X509Certificate must equal.
  pem = pem.substr(pem.find('\n') + 1);
  pem = pem.substr(0, pem.find("-----END"));
  EXPECT_EQ(SemBrancos(lida.X509Certificate()), SemBrancos(pem));

  // The text-based reader gets the whole document as its group and must agree with the DOM reader
  // on all four values.
  TLeitor leitor;
  leitor.SetArquivo(assinada);
  leitor.SetGrupo(assinada);
  EXPECT_EQ(leitor.LerAtributo("Reference URI="), lida.URI());
  EXPECT_EQ(leitor.LerCampo(fcTexto, "DigestValue").AsString(), lida.DigestValue());
  EXPECT_EQ(leitor.LerCampo(fcTexto, "SignatureValue").AsString(), lida.SignatureValue());
  EXPECT_EQ(leitor.LerCampo(fcTexto, "X509Certificate").AsString(), lida.X509Certificate());
}

}  // namespace
}  // namespace nfe
