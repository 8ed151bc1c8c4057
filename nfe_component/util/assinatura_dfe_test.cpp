/*
 * Pins the text and failure behaviour of the XML signing helpers: the unfilled signature template,
 * the Id its Reference points at, the cut of one element out of its wrapper, the CSRT hash and
 * Base64. Inputs and expected results are literals held inside the tests, so a case can be read
 * and changed alone. The TEST_P cases get their parameter from the instantiation at the end, while
 * the table of Id cases is a plain TEST and runs once.
 */
#include "nfe_component/util/assinatura_dfe.h"

#include <gtest/gtest.h>

#include "nfe_component/util/locale_teste.h"

#include <vector>

#include "nfe_component/codes/exceptions.h"

namespace nfe {
namespace {

// Adds nothing to its base; the separate type gives these tests a suite name that the
// instantiation at the end can refer to.
class AssinaturaDFe : public teste::TesteSobLocale {};

// The whole string is compared, so the blank before "/>", the order of the elements and the empty
// DigestValue, SignatureValue and X509Certificate are all part of the contract. The two-argument
// call also fixes SHA-1 as the default digest.
TEST_P(AssinaturaDFe, TemplateWithCertificateAndSha1) {
  EXPECT_EQ(
      MontarModeloAssinatura("NFe123", true),
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
      "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
      "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
      "<Reference URI=\"#NFe123\"><Transforms>"
      "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
      "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
      "</Transforms>"
      "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
      "<DigestValue></DigestValue></Reference></SignedInfo>"
      "<SignatureValue></SignatureValue>"
      "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>");
}

TEST_P(AssinaturaDFe, TemplateVariants) {
  // The attribute texts carry their own leading blank because they are placed directly behind the
  // existing tag text.
  const std::string sha256 =
      MontarModeloAssinatura("", false, " Id=\"ID1\"", DigestAssinatura::Sha256, " Id=\"SV1\"");
  // rfind with start 0 can match only at the beginning, which makes this a prefix test.
  EXPECT_EQ(sha256.rfind("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"ID1\">", 0),
            0u);
  // An empty URI yields URI="" without the "#" that a named one gets.
  EXPECT_NE(sha256.find("<Reference URI=\"\">"), std::string::npos);
  EXPECT_NE(sha256.find("xmldsig-more#rsa-sha256\" />"), std::string::npos);
  EXPECT_NE(sha256.find("xmlenc#sha256\" />"), std::string::npos);
  // Without the certificate, KeyInfo stays in the template but empty; only its X509Data content
  // goes.
  EXPECT_NE(sha256.find("<SignatureValue Id=\"SV1\"></SignatureValue><KeyInfo></KeyInfo>"),
            std::string::npos);
  const std::string sha512 = MontarModeloAssinatura("x", false, "", DigestAssinatura::Sha512);
  EXPECT_NE(sha512.find("xmldsig-more#rsa-sha512"), std::string::npos);
  EXPECT_NE(sha512.find("xmlenc#sha512"), std::string::npos);
  // The search ignores case, yet needs the full element name: "Sign" alone does not count as a
  // signature.
  EXPECT_TRUE(XMLEstaAssinado("<NFe><SIGNATURE/></NFe>"));
  EXPECT_FALSE(XMLEstaAssinado("<NFe><Sign/></NFe>"));
}

TEST_P(AssinaturaDFe, ExtractsTheIdToSign) {
  const std::string xml =
      "<enviNFe versao=\"4.00\"><idLote>1</idLote><NFe><infNFe versao=\"4.00\" "
      "Id=\"NFe35240311222333000181550010000000011000000015\"></infNFe></NFe></enviNFe>";
  EXPECT_EQ(ExtrairURI(xml, "infNFe"), "NFe35240311222333000181550010000000011000000015");
  // Without a name the first element is the signed one, and enviNFe has no Id.
  EXPECT_EQ(ExtrairURI(xml), "");
  // An element that is absent gives an empty text, not an exception. The same holds for an element
  // present without an Id, as two lines below.
  EXPECT_EQ(ExtrairURI(xml, "infEvento"), "");
  // The third argument replaces Id as the attribute to read.
  EXPECT_EQ(ExtrairURI(xml, "infNFe", "versao"), "4.00");
  EXPECT_EQ(ExtrairURI("<a b=\"1\"/>", "a"), "");
  // An Id that is there but badly quoted raises, unlike a missing one. The catch is written out
  // because the message is checked too, and FAIL ends the test if nothing was thrown.
  try {
    ExtrairURI("<a Id=abc>", "a");
    FAIL() << "expected EFiscalDFeException";
  } catch (const EFiscalDFeException& e) {
    EXPECT_STREQ(e.what(), "Não encontrei inicio do URI: aspas inicial");
  }
  try {
    // The opening quote is present here, so the error must name the closing one.
    ExtrairURI("<a Id=\"abc>", "a");
    FAIL() << "expected EFiscalDFeException";
  } catch (const EFiscalDFeException& e) {
    EXPECT_STREQ(e.what(), "Não encontrei inicio do URI: aspas final");
  }
}

TEST_P(AssinaturaDFe, ExtractsTheElementWithItsNamespace) {
  const std::string ns = "http://www.portalfiscal.inf.br/nfe";
  // The XML declaration is kept in front of the cut element, while the nfeProc wrapper and the
  // protNFe sibling are dropped.
  EXPECT_EQ(ExtrairElementoDFe("<?xml version=\"1.0\"?><nfeProc><NFe xmlns=\"" + ns +
                                   "\"><infNFe/></NFe><protNFe/></nfeProc>",
                               "NFe", ns),
            "<?xml version=\"1.0\"?><NFe xmlns=\"" + ns + "\"><infNFe/></NFe>");
  // NFeX must not match NFe, although it starts with the same letters. The opening tag is rebuilt
  // with only the namespace, so versao="1" disappears while the attributes of inner elements
  // remain.
  EXPECT_EQ(ExtrairElementoDFe("<NFeX/><NFe versao=\"1\"><infNFe Id=\"1\"/></NFe>", "NFe", ns),
            "<NFe xmlns=\"" + ns + "\"><infNFe Id=\"1\"/></NFe>");
  EXPECT_EQ(ExtrairElementoDFe("<nfeProc/>", "NFe", ns), "");
  // An element that is never closed gives the same empty result as an absent one.
  EXPECT_EQ(ExtrairElementoDFe("<NFe><infNFe>", "NFe", ns), "");
}

TEST_P(AssinaturaDFe, HashCsrtAndBase64) {
  const std::string hash = CalcularHashCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO",
                                            "41180678393592000146558900000006041028190697");
  EXPECT_EQ(hash, "aWv6LeEM4X6u4+qBI2OYZ8grigw=");
  // A 20-byte digest takes seven Base64 groups, the last one padded: 7 * 4 = 28 characters.
  EXPECT_EQ(hash.size(), 28u);
  // Lengths 0 to 4 go through the padding cases. The last item needs its explicit length 3, since
  // a plain C string would end at the leading NUL.
  for (const std::string& dados : std::vector<std::string>{"", "a", "ab", "abc", "abcd", std::string("\0\xff\x10", 3)}) {
    const std::string codificado = CodificarBase64(dados);
    // Starts non-empty so that decoding "" must really clear the output.
    std::string decodificado = "x";
    ASSERT_TRUE(DecodificarBase64(codificado, decodificado));
    EXPECT_EQ(decodificado, dados);
  }
  EXPECT_EQ(CodificarBase64("abc"), "YWJj");
  std::string saida;
  // Line breaks inside the text are skipped; a length that is not a whole group of four, or a
  // character outside the alphabet, makes the call return false.
  EXPECT_TRUE(DecodificarBase64("YW\nJj", saida));
  EXPECT_EQ(saida, "abc");
  EXPECT_FALSE(DecodificarBase64("YWJ", saida));
  EXPECT_FALSE(DecodificarBase64("Y!Jj", saida));
}

// The Reference names the Id of the element signed: its own attribute of that
// whole name, found as a parser finds elements, never the first "Id=" the
// text holds after its tag (an element inside it, or after it).
TEST(ExtrairUriTest, TakesTheIdAttributeOfTheSignedElement) {
  // The decoy Ids are Z, X and B, so a wrong match shows in the failure text which element or
  // attribute was taken. An empty elemento asks for the first element of the document.
  const struct {
    const char* caso;
    const char* xml;
    const char* elemento;
    const char* esperado;
  } casos[] = {
      {"atributo cujo nome termina em Id", "<NFe><infNFe xId=\"Z\" Id=\"NFe1\"></infNFe></NFe>", "infNFe", "NFe1"},
      {"o pai sem Id próprio", "<NFe><infNFe xId=\"Z\" Id=\"NFe1\"></infNFe></NFe>", "NFe", ""},
      {"atributo cujo nome começa com Id", "<NFe><infNFe IdX=\"Z\" Id=\"NFe1\"/></NFe>", "infNFe", "NFe1"},
      {"Id= dentro do valor de outro atributo", "<NFe><infNFe a=\"b Id='Z'\" Id=\"NFe1\"/></NFe>", "infNFe",
       "NFe1"},
      {"o pai com Id próprio", "<NFe Id=\"P\"><infNFe Id=\"NFe1\"/></NFe>", "infNFe", "NFe1"},
      {"elemento cujo nome começa com o do pai", "<NFex Id=\"Z\"/><NFe Id=\"P\"><infNFe Id=\"NFe1\"/></NFe>",
       "NFe", "P"},
      {"elemento num comentário", "<NFe><!-- <infNFe Id=\"Z\"> --><infNFe Id=\"NFe1\"/></NFe>", "infNFe",
       "NFe1"},
      {"elemento num CDATA", "<NFe><a><![CDATA[<infNFe Id=\"Z\">]]></a><infNFe Id=\"NFe1\"/></NFe>", "infNFe",
       "NFe1"},
      {"elemento numa instrução", "<NFe><?x <infNFe Id=\"Z\">?><infNFe Id=\"NFe1\"/></NFe>", "infNFe", "NFe1"},
      {"brancos em volta do igual", "<NFe><infNFe Id = \"NFe1\"/></NFe>", "infNFe", "NFe1"},
      {"aspas simples", "<NFe><infNFe versao='4.00' Id='NFe1'/></NFe>", "infNFe", "NFe1"},
      {"elemento com prefixo", "<n:NFe xmlns:n=\"urn:x\"><n:infNFe Id=\"NFe1\"/></n:NFe>", "infNFe", "NFe1"},
      {"evento", "<evento versao=\"1.00\"><infEvento Id=\"ID1101113524\"><tpAmb>2</tpAmb></infEvento></evento>",
       "infEvento", "ID1101113524"},
      {"sem elemento dado: o primeiro elemento", "<?xml version=\"1.0\"?><a Id=\"A\"><b Id=\"B\"/></a>", "", "A"},
      {"sem elemento dado, o primeiro sem Id", "<?xml version=\"1.0\"?><a><b Id=\"B\"/></a>", "", ""},
      {"sem Id, com um filho que tem", "<NFe><infNFe versao=\"4.00\"><ide Id=\"X\"/></infNFe></NFe>", "infNFe",
       ""},
      {"sem Id, com um elemento seguinte que tem", "<NFe><infNFe versao=\"4.00\"/><b Id=\"X\"/></NFe>", "infNFe",
       ""},
      {"elemento ausente", "<NFe><infNFe Id=\"NFe1\"/></NFe>", "infEvento", ""},
      {"atributo ausente", "<NFe><infNFe versao=\"4.00\"/></NFe>", "infNFe", ""},
  };
  // The trace adds the row's description to a failure, and EXPECT lets the remaining rows run.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(ExtrairURI(c.xml, c.elemento), c.esperado);
  }
}

// TEST_P bodies do not run without an instantiation of their suite.
INSTANTIATE_SOB_LOCALES(AssinaturaDFe);

}  // namespace
}  // namespace nfe
