// Signing straight from a note's text must give the bytes signing over the
// libxml2 tree gives, and every text the reader is not certain of must go to
// the tree and still be signed (or refused) as before.
#include <gtest/gtest.h>

#include <string>

#include "nfe_component/security/canonico_do_texto.h"
#include "nfe_component/security/dfe_exceptions.h"
#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/security/dfe_ssl_xml_sign_libxml2.h"
#include "nfe_component/testing/certificados_teste.h"

namespace nfe {
namespace {

using teste::TestPki;

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kNs = " xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

// attrsInf is pasted straight after "<infNFe", so it must bring its own leading space. Neither
// argument is escaped, which lets the cases pass malformed content through unchanged.
std::string Nota(const std::string& dentro, const std::string& attrsInf = " versao=\"4.00\" Id=\"NFe1\"") {
  return kDecl + "<NFe" + kNs + "><infNFe" + attrsInf + ">" + dentro + "</infNFe></NFe>";
}

// Drops the canonical bytes: TextoAceito needs only the reader's verdict, and the bytes themselves
// are covered by comparing finished signatures.
void Nada(void*, const char*, size_t) {}

// Asks the reader directly whether it takes the text, since a signed result does not show which
// path produced it. An empty `inf` or `pai` makes the reader use the root element for that role.
bool TextoAceito(const std::string& xml, const std::string& inf = "infNFe", const std::string& pai = "NFe") {
  PontosDoTexto pontos;
  return CanonicoDoTexto(xml, AlvosNoTexto{inf, pai, "Signature"}, Nada, nullptr, pontos);
}

// GoogleTest builds a new fixture for each test, so a digest chosen through ssl_ in one test does
// not carry over to the next.
class AssinaturaNoTextoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ssl_.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl_.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ssl_.SetDadosPFX(teste::LerArquivoTeste(TestPki().clientP12));
    ssl_.SetSenha(TestPki().senha);
    nfce_ = teste::DadoDeTeste("nfce_sem_assinatura.xml");
  }

  // Depends on SetUp having selected xsLibXml2: the cast is to a reference, so a signer of another
  // type would throw std::bad_cast rather than yield null.
  TDFeSSLXmlSignLibXml2& Assinador() { return dynamic_cast<TDFeSSLXmlSignLibXml2&>(ssl_.SSLXmlSignClass()); }

  // Goes through the ordinary entry point, which may still end in the tree. Tests that need the
  // text path proved also check TextoAceito.
  std::string PeloTexto(const std::string& xml, const std::string& doc = "NFe", const std::string& inf = "infNFe") {
    return Assinador().Assinar(xml, doc, inf, "", "", "", "Id", "");
  }
  // Takes the same arguments as PeloTexto, so a difference between the two results can only come
  // from the path.
  std::string PelaArvore(const std::string& xml, const std::string& doc = "NFe", const std::string& inf = "infNFe") {
    return Assinador().AssinarNaArvore(xml, doc, inf, "", "", "", "Id", "");
  }

  // A second verifier beside the signer's own ValidarAssinatura, so that an error shared by
  // signing and validating still shows. The tool's output in `saida` is discarded.
  bool XmlSecVerifica(const std::string& xml) {
    std::string saida;
    return teste::AssinaturaConfere(xml, "infNFe", saida);
  }

  TDFeSSL ssl_;
  std::string nfce_;
};

// Equality with the tree proves the bytes, and the verifiers prove that those bytes are a valid
// signature; neither check replaces the other.
TEST_F(AssinaturaNoTextoTest, TextPathGivesTheTreePathsBytesAndVerifies) {
  std::string profundo;
  // With NFe and infNFe around them, the 150 levels make 152, under the reader's limit of 200. The
  // closing loop counts down so that names match in reverse: i = 149 opened "n2", so "</n2>" comes
  // first.
  for (int i = 0; i < 150; ++i) profundo += "<n" + std::to_string(i % 7) + " i=\"" + std::to_string(i) + "\">";
  profundo += "fundo";
  for (int i = 149; i >= 0; --i) profundo += "</n" + std::to_string(i % 7) + ">";
  // Cutting at "<NFe" drops the note's own XML declaration, which may stand only at the start of a
  // document. The 6 added further down is the length of "</NFe>". The protocol after the note
  // makes NFe a child with a following sibling instead of the root.
  std::string nfceEmProc = nfce_.substr(nfce_.find("<NFe"));
  nfceEmProc = kDecl + "<nfeProc" + kNs + " versao=\"4.00\">" + nfceEmProc.substr(0, nfceEmProc.find("</NFe>") + 6) +
               "<protNFe versao=\"4.00\"><infProt><cStat>100</cStat></infProt></protNFe></nfeProc>";
  std::string semNsNaNota = nfceEmProc;
  // The 4 is the length of "<NFe": the tag stays and only its declaration goes. The namespace is
  // then in scope only through nfeProc, and the canonical infNFe has to render it from there.
  semNsNaNota.replace(semNsNaNota.find("<NFe" + kNs), 4 + kNs.size(), "<NFe");
  const struct {
    const char* caso;
    std::string xml;
  } casos[] = {
      {"NFC-e", nfce_},
      {"NF-e", teste::NFeDeItens(nfce_, 3)},
      {"nota dentro de nfeProc", nfceEmProc},
      {"nota que herda o namespace do nfeProc", semNsNaNota},
      {"atributos fora de ordem", Nota("<a z=\"1\" b=\"2\" m=\"3\">x</a>", " versao=\"4.00\" Id=\"NFe1\" a=\"0\"")},
      {"escapes no texto e nos atributos",
       Nota("<a v=\"&lt;b&gt; &amp; &quot;c&quot; 'd'\">1 &lt; 2 &gt; 0 &amp; \"q\" 'a'\tfim</a>")},
      {"sinal de maior escapado num atributo já em ordem", Nota("<a b=\"x&gt;y\" c=\"1\"></a>")},
      {"elementos vazios", Nota("<a></a><b x=\"1\"></b><c><d></d></c>")},
      {"namespace padrão redeclarado",
       Nota("<a xmlns=\"http://x.example/ns\"><b>t</b><c xmlns=\"http://x.example/ns\">igual</c>"
            "<e xmlns=\"urn:outro:nome\">outro</e></a><d" + kNs + ">o mesmo da nota</d>")},
      {"nota sem namespace", kDecl + "<NFe><infNFe Id=\"NFe9\"><a>1</a></infNFe></NFe>"},
      {"aninhamento profundo", Nota(profundo)},
      {"UTF-8 de vários tamanhos", Nota("<xNome>AÇÃO ÿ € 𝄞 \xC2\x85</xNome>", " Id=\"NFe1\" x=\"é€\"")},
      {"nota sem Id assina o documento todo", kDecl + "<NFe" + kNs + "><infNFe versao=\"4.00\"><a>1</a></infNFe></NFe>"},
      {"brancos em volta da raiz", kDecl + "\r\n \t<NFe" + kNs + "><infNFe Id=\"NFe1\">x</infNFe></NFe>\n\n"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    // Without this check a refused text would be signed over the tree and the comparison below
    // would hold trivially, hence ASSERT. A note with no Id passes an empty target, so the root is
    // taken as the signed element.
    ASSERT_TRUE(TextoAceito(caso.xml, caso.xml.find("Id=") == std::string::npos ? "" : "infNFe"));
    for (TSSLDgst digest : {TSSLDgst::dgstSHA1, TSSLDgst::dgstSHA256, TSSLDgst::dgstSHA512}) {
      // Set before either signature is made, so both paths sign with the same digest.
      ssl_.SetSSLDgst(digest);
      const std::string texto = PeloTexto(caso.xml);
      EXPECT_EQ(texto, PelaArvore(caso.xml));
      std::string msg;
      EXPECT_TRUE(Assinador().ValidarAssinatura(texto, msg, "infNFe")) << msg;
      // The external check covers SHA-1 and SHA-256; SHA-512 rests on the tree comparison and
      // ValidarAssinatura.
      if (digest != TSSLDgst::dgstSHA512) {
        EXPECT_TRUE(XmlSecVerifica(texto));
      }
    }
  }
}

// Some of these notes are valid XML in a form the serialiser would not write, others are
// malformed. The test therefore asks for the same outcome on both paths, be it a signature or an
// error, and not for success.
TEST_F(AssinaturaNoTextoTest, TextsTheReaderDoesNotTakeGoToTheTree) {
  // A signed note serves as input here because the reader turns down a text that already holds a
  // Signature element.
  const std::string assinada = PeloTexto(nfce_);
  std::string fundo;
  // 300 nested elements exceed the reader's depth limit of 200, unlike the 150 of the deep note
  // that must be accepted.
  for (int i = 0; i < 300; ++i) fundo += "<a>";
  for (int i = 0; i < 300; ++i) fundo += "</a>";
  const struct {
    const char* caso;
    std::string xml;
  } casos[] = {
      {"comentário", Nota("<a>1</a><!-- c --><b>2</b>")},
      {"instrução de processamento", Nota("<?pi x?><a>1</a>")},
      {"CDATA", Nota("<a><![CDATA[x < y]]></a>")},
      {"DTD", kDecl + "<!DOCTYPE NFe><NFe" + kNs + "><infNFe Id=\"NFe1\">x</infNFe></NFe>"},
      {"prefixo", Nota("<n:a xmlns:n=\"http://a.example/b\">1</n:a>")},
      {"xml:lang num ancestral", kDecl + "<NFe" + kNs + " xml:lang=\"pt\"><infNFe Id=\"NFe1\">x</infNFe></NFe>"},
      {"tabulação literal num atributo", Nota("<a b=\"x\ty\">1</a>")},
      {"quebra de linha literal num atributo", Nota("<a b=\"x\ny\">1</a>")},
      {"quebras de linha entre elementos", Nota("\n  <a>1</a>\n")},
      {"assinatura antiga", assinada},
      {"referência de caractere", Nota("<a>S&#233;</a>")},
      {"&apos;", Nota("<a>d&apos;a</a>")},
      {"sinal de maior literal no texto", Nota("<a>2 > 1</a>")},
      {"&quot; no texto", Nota("<a>&quot;</a>")},
      {"tag vazia", Nota("<a/>")},
      {"aspas simples", Nota("<a b='1'>x</a>")},
      {"espaço antes do fim da tag", Nota("<a b=\"1\" >x</a>")},
      {"dois espaços entre atributos", Nota("<a b=\"1\"  c=\"2\">x</a>")},
      {"xmlns depois de outro atributo", Nota("<a b=\"1\" xmlns=\"http://a.example/b\">x</a>")},
      {"xmlns vazio", Nota("<a xmlns=\"\">x</a>")},
      {"xmlns com o namespace xml", Nota("<a xmlns=\"http://www.w3.org/XML/1998/namespace\">x</a>")},
      {"xmlns com o namespace xmlns", Nota("<a xmlns=\"http://www.w3.org/2000/xmlns/\">x</a>")},
      {"xmlns do elemento assinado com o namespace xml",
       Nota("x", " xmlns=\"http://www.w3.org/XML/1998/namespace\" versao=\"4.00\" Id=\"NFe1\"")},
      {"xmlns do elemento assinado com o namespace xmlns",
       Nota("x", " xmlns=\"http://www.w3.org/2000/xmlns/\" versao=\"4.00\" Id=\"NFe1\"")},
      {"declaração em minúsculas", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + Nota("x").substr(kDecl.size())},
      {"sem declaração", Nota("x").substr(kDecl.size())},
      {"declaração com standalone",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>" + Nota("x").substr(kDecl.size())},
      {"marca de ordem de bytes", "\xEF\xBB\xBF" + Nota("x")},
      {"namespace relativo", kDecl + "<NFe xmlns=\"nfe\"><infNFe Id=\"NFe1\">x</infNFe></NFe>"},
      {"nome não ASCII", Nota("<ação>x</ação>")},
      {"nome reservado", Nota("<xmlx>1</xmlx>")},
      {"UTF-8 inválido", Nota("<a>\xC3\x28</a>")},
      {"UTF-16 substituto em UTF-8", Nota("<a>\xED\xA0\x80</a>")},
      {"caractere de controle", Nota(std::string("<a>\x01</a>"))},
      {"nomes trocados", Nota("<a><b>1</a></b>")},
      {"atributo repetido", Nota("<a b=\"1\" c=\"2\" b=\"3\">x</a>")},
      {"sobra depois da raiz", Nota("x") + "<b></b>"},
      {"raiz sem fim", Nota("x").substr(0, Nota("x").size() - 6)},
      {"sem o elemento assinado", kDecl + "<NFe" + kNs + "><outro Id=\"NFe1\">x</outro></NFe>"},
      {"aninhamento além do limite", Nota(fundo)},
  };
  for (const auto& [caso, xml] : casos) {
    SCOPED_TRACE(caso);
    EXPECT_FALSE(TextoAceito(xml));
    // Each path leaves either a signed text or an error message, the other staying empty.
    // Comparing both pairs also catches one path signing what the other refuses.
    std::string texto, arvore, erroTexto, erroArvore;
    // Only EFiscalDFeException counts as a refusal; an exception of another type escapes and fails
    // the test.
    try {
      texto = PeloTexto(xml);
    } catch (const EFiscalDFeException& e) {
      erroTexto = e.what();
    }
    try {
      arvore = PelaArvore(xml);
    } catch (const EFiscalDFeException& e) {
      erroArvore = e.what();
    }
    EXPECT_EQ(texto, arvore);
    EXPECT_EQ(erroTexto, erroArvore);
    // Reached with equal outcomes, an empty message means that the note was signed, so there is a
    // signature to validate.
    if (erroTexto.empty()) {
      std::string msg;
      EXPECT_TRUE(Assinador().ValidarAssinatura(texto, msg, "infNFe")) << msg;
    }
  }
}


// The two namespace names libxml2 refuses as a default namespace leave its
// tree without the declaration: such a note is signed over the tree, and the
// signature is one xmlsec1 accepts.
class NamespaceReservadoNoTextoTest : public AssinaturaNoTextoTest {};

TEST_F(NamespaceReservadoNoTextoTest, ReservedNamespaceNamesGoToTheTreeAndVerify) {
  for (const char* ns : {"http://www.w3.org/XML/1998/namespace", "http://www.w3.org/2000/xmlns/"}) {
    SCOPED_TRACE(ns);
    // Nota puts these attributes on infNFe, so the reserved name is declared on the signed element
    // itself, where it would affect the canonical form's first tag.
    const std::string xml =
        Nota("<a>1</a>", std::string(" xmlns=\"") + ns + "\" versao=\"4.00\" Id=\"NFe1\"");
    // The reader compares these two names explicitly, before its general test for an absolute
    // namespace.
    EXPECT_FALSE(TextoAceito(xml));
    const std::string assinada = PeloTexto(xml);
    EXPECT_EQ(assinada, PelaArvore(xml));
    EXPECT_TRUE(XmlSecVerifica(assinada)) << assinada;
  }
}

// The Reference names the Id of the element signed, also when another
// attribute of it ends in "Id" and comes first.
class ReferenciaNoTextoTest : public AssinaturaNoTextoTest {};

TEST_F(ReferenciaNoTextoTest, ReferenceNamesTheSignedElementsOwnId) {
  // A plain search for "Id=\"" would stop inside xId and give "Z"; the reference must be "#NFe1".
  const std::string xml = Nota("<a>1</a>", " versao=\"4.00\" xId=\"Z\" Id=\"NFe1\"");
  // Both paths are held to the literal expectation, because comparing them with each other would
  // miss a mistake they share.
  for (const bool pelaArvore : {false, true}) {
    SCOPED_TRACE(pelaArvore ? "árvore" : "texto");
    const std::string assinada = pelaArvore ? PelaArvore(xml) : PeloTexto(xml);
    EXPECT_NE(assinada.find("<Reference URI=\"#NFe1\">"), std::string::npos) << assinada;
    std::string msg;
    EXPECT_TRUE(Assinador().ValidarAssinatura(assinada, msg, "infNFe")) << msg;
    EXPECT_TRUE(XmlSecVerifica(assinada)) << assinada;
  }
}

// An element signed without an Id of its own is signed whole, with an empty
// Reference, on either path: the Id of an element inside it (or after it) is
// never named. A document without the element named is refused, not signed
// whole.
class ReferenciaSemIdTest : public AssinaturaNoTextoTest {};

TEST_F(ReferenciaSemIdTest, ASignedElementWithoutItsOwnIdIsSignedWholeWithAnEmptyReference) {
  // The two notes place the foreign Id differently: inside the signed element here, on a sibling
  // after it in comIrmao. The reader refuses the empty tag "<b Id=\"Y\"/>", so that second note is
  // one for the tree.
  const std::string xml = Nota("<ide Id=\"X\">1</ide>", " versao=\"4.00\"");
  const std::string comIrmao = kDecl + "<NFe" + kNs + "><infNFe versao=\"4.00\"><a>1</a></infNFe><b Id=\"Y\"/></NFe>";
  for (const std::string& nota : {xml, comIrmao}) {
    for (const bool pelaArvore : {false, true}) {
      SCOPED_TRACE(std::string(pelaArvore ? "árvore: " : "texto: ") + nota);
      const std::string assinada = pelaArvore ? PelaArvore(nota) : PeloTexto(nota);
      EXPECT_NE(assinada.find("<Reference URI=\"\">"), std::string::npos) << assinada;
      // Together with the check above, this rules out a result that holds an empty reference and a
      // named one as well.
      EXPECT_EQ(assinada.find("URI=\"#"), std::string::npos) << assinada;
      EXPECT_TRUE(XmlSecVerifica(assinada)) << assinada;
    }
  }
  // Here infNFe itself is absent, not just its Id. Falling back to an empty reference would sign a
  // document that lacks the requested element, so both paths must throw.
  const std::string semInfNFe = kDecl + "<NFe" + kNs + "><outro Id=\"X\">1</outro></NFe>";
  for (const bool pelaArvore : {false, true}) {
    SCOPED_TRACE(pelaArvore ? "árvore" : "texto");
    EXPECT_THROW(pelaArvore ? PelaArvore(semInfNFe) : PeloTexto(semInfNFe), EFiscalDFeException);
  }
}

}  // namespace
}  // namespace nfe
