/*
 * Signs a sample note with certificates from a test PKI and checks the result from two sides: the
 * facade's own ValidarAssinatura and the xmlsec1 command-line tool, so an error shared by signing
 * and checking here would still show. The fixture holds a facade set up to sign and the unsigned
 * note; tests sign, alter the text by string replacement and then compare outcomes and exact
 * messages. Other tests take the same facade through schema validation, the schema cache, external
 * entities and the signing hook. The threaded tests build a facade per thread, because one object
 * serves one thread at a time. Many replacements rely on exact fragments of the sample note, so
 * editing that file can break tests that never mention it.
 */
#include "nfe_component/security/dfe_ssl_xml_sign_libxml2.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <vector>

#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/testing/certificados_teste.h"
#include "platform/testing/source_tree.h"

namespace nfe {
namespace {

using teste::TestPki;

// File names are appended straight to this value, as in kSchemas + "nfe_v4.00.xsd", so it has to
// end in a path separator.
const std::string kSchemas = platform::testing::SchemasDir();

// GoogleTest builds a new fixture for each test, so a digest or a hook set on ssl_ in one test
// does not reach the next. What does outlive a test is process-wide: the schema cache and
// libxml2's own settings.
class AssinaturaTest : public ::testing::Test {
 protected:
  // Only the PFX bytes and the password are handed over here. No call in this method asks for the
  // certificate to be loaded, unlike the threaded signing test, which does so explicitly because
  // it reads the certificate before signing.
  void SetUp() override {
    ssl_.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl_.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ssl_.SetDadosPFX(teste::LerArquivoTeste(TestPki().clientP12));
    ssl_.SetSenha(TestPki().senha);
    nfce_ = teste::DadoDeTeste("nfce_sem_assinatura.xml");
  }

  // Names NFe as the parent that receives the signature and infNFe as the child that is signed,
  // leaving the other arguments at their defaults. Tests on events, voiding or documents without
  // an Id call ssl_.Assinar themselves.
  std::string AssinarNFe(const std::string& xml) { return ssl_.Assinar(xml, "NFe", "infNFe"); }

  // Verifies with the xmlsec1 command-line tool, trusting the test CA.
  bool XmlSecVerifica(const std::string& xml) {
    // The tool's output is dropped; callers of this helper see only whether the signature
    // verified.
    std::string saida;
    return teste::AssinaturaConfere(xml, "infNFe", saida);
  }

  // The search resumes one character after a match, so overlapping matches count: "aa" occurs
  // twice in "aaa". Callers look for "<Signature " with the trailing blank, which keeps
  // SignatureValue and SignatureMethod out of the count.
  static size_t Contar(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }

  TDFeSSL ssl_;
  // The note as read from disk, with a line break after its declaration and another at its end.
  // Tests change copies, so this text stays unsigned.
  std::string nfce_;
};

TEST_F(AssinaturaTest, SignedNfceVerifiesWithXmlSecAndTamperingBreaksBothChecks) {
  const std::string assinado = AssinarNFe(nfce_);
  EXPECT_TRUE(XmlSecVerifica(assinado));
  std::string msg;
  EXPECT_TRUE(ssl_.SSLXmlSignClass().ValidarAssinatura(assinado, msg, "infNFe")) << msg;

  std::string alterado = assinado;
  const size_t p = alterado.find("CAMISETA");
  ASSERT_NE(p, std::string::npos);
  // One letter of the text inside infNFe changes and the length stays the same. The document still
  // parses and SignedInfo is untouched, so the digest is the only thing that can disagree.
  alterado[p] = 'K';
  EXPECT_FALSE(XmlSecVerifica(alterado));
  EXPECT_FALSE(ssl_.SSLXmlSignClass().ValidarAssinatura(alterado, msg, "infNFe"));
  EXPECT_EQ(msg, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
  // The check leaves the signing certificate to be loaded again.
  EXPECT_FALSE(ssl_.CertificadoLido());
}

// Adds nothing to the fixture; it gives the forgery tests a suite name of their own, so they can
// be selected by filter while sharing the same SetUp.
class AssinaturaForjadaTest : public AssinaturaTest {};

// Forged documents that keep a genuine signature somewhere but change what it
// is taken to cover. Each must be refused; xmlsec1 refuses the first three and
// accepts the misplaced signatures, which the schema refuses as ours does.
TEST_F(AssinaturaForjadaTest, ForgedSignaturePlacementsAreRefused) {
  const std::string original = AssinarNFe(nfce_);
  std::string alterada = nfce_;
  // The count 22 is the length of "<vUnCom>10.00</vUnCom>": 8 for the opening tag, 5 for the value
  // and 9 for the closing tag.
  alterada.replace(alterada.find("<vUnCom>10.00</vUnCom>"), 22, "<vUnCom>0.01</vUnCom>");
  // The note with the changed price gets a genuine signature of its own, which supplies a digest
  // that matches the changed content for the first forgery.
  const std::string reassinada = AssinarNFe(alterada);
  // Cuts from the first `abre` through the end of the next `fecha`, both included. When `abre` is
  // absent, substr throws out_of_range and the test stops there.
  auto trecho = [](const std::string& xml, const std::string& abre, const std::string& fecha) {
    const size_t inicio = xml.find(abre);
    return xml.substr(inicio, xml.find(fecha, inicio) + fecha.size() - inicio);
  };
  const std::string signedInfoOriginal = trecho(original, "<SignedInfo", "</SignedInfo>");
  const std::string valorOriginal = trecho(original, "<SignatureValue", "</SignatureValue>");
  const std::string assinatura = trecho(original, "<Signature ", "</Signature>");
  const std::string infOriginal = trecho(original, "<infNFe", "</infNFe>");
  const std::string infAlterado = trecho(reassinada, "<infNFe", "</infNFe>");
  // Works on a copy and replaces the first occurrence only. A missing fragment is recorded as a
  // failure and the text comes back unchanged, so a case that altered nothing cannot pass
  // unnoticed.
  auto trocar = [](std::string xml, const std::string& de, const std::string& para) {
    const size_t p = xml.find(de);
    EXPECT_NE(p, std::string::npos) << de;
    if (p != std::string::npos) xml.replace(p, de.size(), para);
    return xml;
  };

  // The changed note keeps its recomputed digest, takes the original signature
  // value, and carries the original SignedInfo in an extra element before infNFe.
  std::string embrulhada = trocar(reassinada, trecho(reassinada, "<SignatureValue", "</SignatureValue>"), valorOriginal);
  // The 11 characters kept first are "<SignedInfo", so the namespace declaration lands right after
  // the element name. Inside Signature that namespace was inherited; in the extra element the
  // fragment would otherwise fall into the note's namespace. The signature value matches this
  // planted SignedInfo but not the real one, so a check that picked up the first SignedInfo in the
  // document would accept the changed price.
  embrulhada = trocar(embrulhada, "<infNFe", "<extra>" + signedInfoOriginal.substr(0, 11) +
                                                 " xmlns=\"http://www.w3.org/2000/09/xmldsig#\"" +
                                                 signedInfoOriginal.substr(11) + "</extra><infNFe");
  // The genuine infNFe stays first and the changed one follows it with the same Id. A check that
  // settled for the first match would find the digest correct, so the refusal has to come from
  // counting the elements.
  const std::string duplicada = trocar(original, infOriginal, infOriginal + infAlterado);
  // Only the attribute matches, since the Reference has a # before NFe3524. The element now
  // answers to NFe9924... while the URI still points at NFe3524..., which no element carries.
  const std::string idAusente = trocar(original, "Id=\"NFe3524", "Id=\"NFe9924");
  // The enveloped-signature transform takes the Signature out before the digest is computed, so
  // infNFe still gives the signed digest after the move. That is why xmlsec1 accepts this document
  // and only the position can be the reason for refusal.
  const std::string dentroDoInf = trocar(trocar(original, assinatura, ""), "</infNFe>", assinatura + "</infNFe>");
  const std::string protocolo =
      "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
      "<chNFe>35240112345678000195650010000000011123456780</chNFe><dhRecbto>2024-01-15T10:30:00-03:00</dhRecbto>"
      "<nProt>135240000000001</nProt><digVal>Qm9ndXNEaWdlc3RWYWx1ZTEyMzQ1Njc=</digVal><cStat>100</cStat>"
      "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
  // An XML declaration is allowed only at the very start of a document, so it goes before the note
  // is placed inside nfeProc.
  std::string nota = trocar(original, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "");
  // The first such declaration is the one on NFe. The note then inherits the same namespace from
  // nfeProc, so the canonical form of infNFe, and with it the digest, does not change.
  nota = trocar(nota, " xmlns=\"http://www.portalfiscal.inf.br/nfe\"", "");
  const std::string proc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                           "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
                           nota + protocolo + "</nfeProc>";
  std::string msg;
  // Control step: with the signature still in its place the wrapped note must verify. Otherwise
  // the refusal of foraDaNota below could come from the wrapping and not from moving the
  // signature.
  ASSERT_TRUE(ssl_.SSLXmlSignClass().ValidarAssinatura(proc, msg, "infNFe")) << msg;
  const std::string foraDaNota = trocar(trocar(proc, assinatura, ""), "</nfeProc>", assinatura + "</nfeProc>");

  // `erro` is the exact message expected, `xmlsecAceita` tells whether the external tool accepts
  // the same text, and `schema` names the XSD that must also refuse it. A null `schema` skips that
  // last step.
  const struct {
    const char* nome;
    std::string xml;
    const char* erro;
    bool xmlsecAceita;
    const char* schema;
  } casos[] = {
      {"SignedInfo plantado", embrulhada, "SignatureValue não confere", false, nullptr},
      {"infNFe duplicado", duplicada, "Erro: mais de um elemento \"infNFe\" no documento", false, nullptr},
      {"URI sem Id", idAusente,
       "Erro: Reference URI \"#NFe35240112345678000195650010000000011123456780\" não encontrada no documento", false,
       nullptr},
      {"Signature dentro de infNFe", dentroDoInf, "Erro: Falha ao localizar o nó de Assinatura", true,
       "nfe_v4.00.xsd"},
      {"Signature fora de NFe", foraDaNota, "Erro: Falha ao localizar o nó de Assinatura", true,
       "procNFe_v4.00.xsd"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_FALSE(ssl_.SSLXmlSignClass().ValidarAssinatura(caso.xml, msg, "infNFe"));
    EXPECT_EQ(msg, caso.erro);
    // Both answers of the external tool are pinned, acceptance included, so the table records
    // where this check is stricter than a plain signature verifier.
    EXPECT_EQ(XmlSecVerifica(caso.xml), caso.xmlsecAceita);
    if (caso.schema != nullptr) {
      EXPECT_FALSE(ssl_.Validar(caso.xml, kSchemas + caso.schema, msg));
      EXPECT_NE(msg.find("Signature"), std::string::npos) << msg;
    }
  }
}

// An event lot holds several signed events: each is checked in a document of
// its own, and checking the lot as one document is refused.
TEST_F(AssinaturaForjadaTest, EachEventOfALotIsCheckedAlone) {
  // A template with three placeholders: IDX for the Id, a lone N between tags for the sequence
  // number, and "numero N" in the correction text.
  const std::string evento =
      "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"IDX\"><cOrgao>35</cOrgao>"
      "<tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>35240112345678000195650010000000011123456780</chNFe>"
      "<dhEvento>2024-01-15T10:30:00-03:00</dhEvento><tpEvento>110110</tpEvento><nSeqEvento>N</nSeqEvento>"
      "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Carta de Correcao</descEvento>"
      "<xCorrecao>Texto da correcao numero N</xCorrecao><xCondUso>Uso</xCondUso></detEvento></infEvento></evento>";
  std::string lote = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                     "versao=\"1.00\"><idLote>1</idLote>";
  for (const char* n : {"1", "2"}) {
    std::string um = evento;
    // The Id is "ID", the event type 110110, the 44-digit key and a two-digit sequence, so the two
    // events end in 01 and 02. Different Ids are needed for both to live in one lot.
    um.replace(um.find("IDX"), 3, std::string("ID11011035240112345678000195650010000000011123456780") + "0" + n);
    // The angle brackets tie the match to the sequence number; the N in the correction text has a
    // blank before it and is replaced separately.
    um.replace(um.find(">N<"), 3, std::string(">") + n + "<");
    um.replace(um.find("numero N"), 8, std::string("numero ") + n);
    // The event carries no XML declaration and is returned without one, so the signed text can be
    // appended inside envEvento and the lot stays well formed.
    const std::string assinado = ssl_.Assinar(um, "evento", "infEvento");
    lote += assinado;
  }
  lote += "</envEvento>";
  std::string msg;
  EXPECT_FALSE(ssl_.SSLXmlSignClass().ValidarAssinatura(lote, msg, "infEvento"));
  EXPECT_EQ(msg, "Erro: mais de um elemento \"infEvento\" no documento");
  // The lot and its events use the same default namespace, so cutting an event out leaves the
  // canonical form it was signed with.
  const std::vector<std::string> eventos = ElementosComoDocumentos(lote, "evento");
  ASSERT_EQ(eventos.size(), 2u);
  for (const std::string& um : eventos) {
    EXPECT_TRUE(ssl_.SSLXmlSignClass().ValidarAssinatura(um, msg, "infEvento")) << msg;
  }
}

TEST_F(AssinaturaTest, SigningTwiceLeavesOneSignature) {
  const std::string duas = AssinarNFe(AssinarNFe(nfce_));
  // A second Signature beside the first would leave two candidates under the same parent, so
  // signing a signed note has to put the new one in the old one's place.
  EXPECT_EQ(Contar(duas, "<Signature "), 1u);
  EXPECT_TRUE(XmlSecVerifica(duas));
  // The signature replaced is the XML-DSig Signature whatever name and
  // namespaces the caller gives for it.
  const std::string outroNome =
      ssl_.Assinar(AssinarNFe(nfce_), "NFe", "infNFe", "ds:Assinatura", "xmlns:ds=\"urn:outro\"");
  EXPECT_EQ(Contar(outroNome, "<Signature "), 1u);
  EXPECT_TRUE(XmlSecVerifica(outroNome));
}

TEST_F(AssinaturaTest, LineBreaksAreRemovedBeforeSigningSoTheSignatureHolds) {
  std::string xml = nfce_;
  // Mixes a literal CR LF pair with decimal references to LF and CR. The breaks vanish without a
  // blank in their place, which gives "Obrigadopelasua" below.
  xml.replace(xml.find("Obrigado pela"), 13, "Obrigado\r\npela&#10;sua&#13;");
  xml.replace(xml.find("<ide>"), 5, "\n  <ide>\n");
  // Here the break sits inside a tag, between the element name and its attribute. The blank that
  // follows it still separates the two once the break is gone.
  xml.replace(xml.find("<det nItem"), 10, "<det\r\n nItem");
  const std::string assinado = AssinarNFe(xml);
  EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos);
  // A carriage return left in the text would be serialised as a character reference, so looking
  // for literal breaks alone would miss it.
  EXPECT_EQ(assinado.find("&#"), std::string::npos);
  EXPECT_NE(assinado.find("<det nItem=\"1\">"), std::string::npos);
  EXPECT_NE(assinado.find("Obrigadopelasua"), std::string::npos);
  EXPECT_TRUE(XmlSecVerifica(assinado));
}

// A single line break anywhere in the text, literal or as any character
// reference, still goes before signing.
TEST_F(AssinaturaTest, ALoneLineBreakOfAnyFormIsRemoved) {
  // Covers decimal, short hexadecimal and zero-padded hexadecimal references as well as the bare
  // characters. One break at a time makes sure that no form is caught only because another one in
  // the same text set the removal off.
  for (const char* quebra : {"&#10;", "&#xD;", "&#x0A;", "\n", "\r"}) {
    std::string xml = nfce_;
    xml.replace(xml.find("Obrigado pela"), 13, std::string("Obrigado") + quebra + "pela");
    const std::string assinado = AssinarNFe(xml);
    EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos) << quebra;
    EXPECT_EQ(assinado.find("&#"), std::string::npos) << quebra;
    EXPECT_NE(assinado.find("Obrigadopela"), std::string::npos) << quebra;
    EXPECT_TRUE(XmlSecVerifica(assinado)) << quebra;
  }
}

// What libxml2's serialiser writes for the document read from `xml` (UTF-8,
// no empty-element tags, line ends left out), as the signer writes it.
std::string ReescritoPeloSerializador(const std::string& xml) {
  // XML_PARSE_NONET keeps the parser off the network. A text that does not parse yields a marker
  // string, so the comparison in the caller fails with something readable and no null document is
  // used.
  xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
  if (doc == nullptr) return "(não interpretado)";
  std::string texto;
  // XML_SAVE_NO_EMPTY writes <a></a> where <a/> would be the default. The text arrives in pieces
  // through the callback, which appends to the string passed as context.
  xmlSaveCtxt* ctxt = xmlSaveToIO(
      [](void* contexto, const char* dados, int tamanho) {
        for (int i = 0; i < tamanho; ++i) {
          if (dados[i] != '\r' && dados[i] != '\n') static_cast<std::string*>(contexto)->push_back(dados[i]);
        }
        // Reports the whole piece as written, although line breaks were dropped from it. libxml2
        // reads this value as the bytes consumed, so returning only the number kept would tell it
        // that some are still pending.
        return tamanho;
      },
      [](void*) { return 0; }, &texto, "UTF-8", XML_SAVE_NO_EMPTY);
  xmlSaveDoc(ctxt, doc);
  // Closing flushes what the context still holds, so `texto` is complete only after this call, and
  // the document can be freed only then.
  xmlSaveClose(ctxt);
  xmlFreeDoc(doc);
  return texto;
}

// A note already in the serialiser's form keeps its text and only gains the
// signature; any other form is written again. Either way the signed text is
// exactly what the serialiser writes for it, and it verifies.
TEST_F(AssinaturaTest, SignedTextIsTheSerialisersWhetherKeptOrWrittenAgain) {
  // Trims the breaks at the end of the file, so that the text finishes on "</NFe>".
  const std::string nota = nfce_.substr(0, nfce_.find_last_not_of("\r\n") + 1);
  // Joins the text before and after the first line break, the one behind the declaration. The
  // sample must have that break: with none, both halves would be the whole note and the text would
  // be doubled.
  const std::string semQuebra = nota.substr(0, nota.find('\n')) + nota.substr(nota.find('\n') + 1);
  // Always starts from semQuebra, so the forms differ from it in one point each. A fragment that
  // is not in the note makes replace throw out_of_range.
  auto trocar = [&](const std::string& de, const std::string& para) {
    std::string xml = semQuebra;
    xml.replace(xml.find(de), de.size(), para);
    return xml;
  };
  // `mantido` marks the forms whose own text has to come through byte for byte; for the others
  // only the serialiser's result matters.
  struct Forma {
    const char* nome;
    std::string xml;
    bool mantido;
  };
  const Forma formas[] = {
      {"na forma do serializador", semQuebra, true},
      {"com a quebra depois da declaração e no fim", nfce_, true},
      {"sem declaração", semQuebra.substr(semQuebra.find("?>") + 2), false},
      {"aspas simples", trocar("<det nItem=\"1\">", "<det nItem='1'>"), false},
      {"elemento vazio abreviado", trocar("<cEAN>SEM GTIN</cEAN>", "<cEAN>SEM GTIN</cEAN><cBenef/>"), false},
      {"referência a caractere", trocar("CAMISETA", "CAMISET&#65;"), false},
      {"comentário", trocar("<ide>", "<ide><!-- c -->"), false},
      {"já assinada", AssinarNFe(semQuebra), false},
  };
  // The signature goes in just before this closing tag, so whatever precedes it can be compared
  // directly with the unsigned note.
  const size_t fimDaNota = semQuebra.rfind("</NFe>");
  for (const Forma& forma : formas) {
    const std::string assinado = AssinarNFe(forma.xml);
    // A text that had no UTF-8 declaration is handed back without one.
    std::string reescrito = ReescritoPeloSerializador(assinado);
    // The serialiser writes a declaration in any case, so it is cut from the expected text when
    // the signed one has none; without this the form "sem declaração" could not match.
    if (assinado.rfind("<?xml", 0) != 0) reescrito.erase(0, reescrito.find("?>") + 2);
    EXPECT_EQ(assinado, reescrito) << forma.nome;
    EXPECT_TRUE(XmlSecVerifica(assinado)) << forma.nome;
    EXPECT_EQ(Contar(assinado, "<Signature "), 1u) << forma.nome;
    if (forma.mantido) {
      EXPECT_EQ(assinado.substr(0, fimDaNota), semQuebra.substr(0, fimDaNota)) << forma.nome;
      // The six characters are "</NFe>". They show that the break at the end of nfce_ was dropped
      // and that nothing follows the root element.
      EXPECT_EQ(assinado.substr(assinado.size() - 6), "</NFe>") << forma.nome;
    }
  }
}

// A note inside a container is canonicalised with what it inherits there:
// namespaces, prefixed or default, and xml: attributes, as xmlsec1 does.
TEST_F(AssinaturaTest, NoteInsideAContainerSignsWhatItInherits) {
  const size_t nfe = nfce_.find("<NFe");
  // Canonical XML 1.0 brings inherited namespace declarations and xml: attributes into the signed
  // element, used or not. Here infNFe is digested with xmlns:ext and xml:lang on it, so a signer
  // that looked at the note alone would compute another digest.
  const std::string xml = nfce_.substr(0, nfe) +
                          "<lote xmlns=\"http://www.portalfiscal.inf.br/nfe\" xmlns:ext=\"urn:ext\" xml:lang=\"pt\">" +
                          nfce_.substr(nfe) + "</lote>";
  const std::string assinado = AssinarNFe(xml);
  EXPECT_TRUE(XmlSecVerifica(assinado));
  std::string msg;
  EXPECT_TRUE(ssl_.SSLXmlSignClass().ValidarAssinatura(assinado, msg, "infNFe")) << msg;
}

// The digest in the signature must be the computed one, not merely contain it.
TEST_F(AssinaturaForjadaTest, DigestValueWithExtraBytesIsRefused) {
  const std::string assinado = AssinarNFe(nfce_);
  // Thirteen is the length of "<DigestValue>", so `inicio` points at the first Base64 character.
  const size_t inicio = assinado.find("<DigestValue>") + 13;
  const size_t fim = assinado.find("</DigestValue>");
  std::string digest;
  ASSERT_TRUE(DecodificarBase64(assinado.substr(inicio, fim - inicio), digest));
  std::string alterado = assinado;
  // The extra bytes are added to the decoded digest and the whole is encoded again. The value
  // stays valid Base64 that begins with the right digest, which a comparison limited to the
  // expected length would accept.
  alterado.replace(inicio, fim - inicio, CodificarBase64(digest + "xyz"));
  std::string msg;
  EXPECT_FALSE(ssl_.SSLXmlSignClass().ValidarAssinatura(alterado, msg, "infNFe"));
  // Changing DigestValue also changes SignedInfo, so the signature value no longer fits either.
  // The message shows that the digest is compared first and that its failure is the one reported.
  EXPECT_EQ(msg, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
  EXPECT_FALSE(XmlSecVerifica(alterado));
}

TEST_F(AssinaturaTest, DeclarationIsKeptForUtf8AndDroppedOtherwise) {
  const std::string utf8 = AssinarNFe(nfce_);
  // rfind with position 0 looks only at the start of the string, so a result of 0 means "begins
  // with". NFe follows the declaration directly because the break between them was removed.
  EXPECT_EQ(utf8.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe", 0), 0u);

  std::string minusculo = nfce_;
  // The expected result keeps the single quotes and the lower-case encoding name, so the
  // declaration is recognised as UTF-8 whatever its case and handed back as the caller wrote it.
  minusculo.replace(0, minusculo.find("?>") + 2, "<?xml version='1.0' encoding='utf-8'?>");
  EXPECT_EQ(ssl_.Assinar(minusculo, "NFe", "infNFe").rfind("<?xml version='1.0' encoding='utf-8'?><NFe", 0), 0u);

  std::string latin = nfce_;
  // Only the declared encoding changes; the bytes are still those of the sample. The result starts
  // at the root element, with no declaration in front.
  latin.replace(0, latin.find("?>") + 2, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  EXPECT_EQ(AssinarNFe(latin).rfind("<NFe", 0), 0u);
}

TEST_F(AssinaturaTest, DocumentWithoutIdIsSignedWithAnEmptyReference) {
  const std::string assinado =
      ssl_.Assinar("<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc xmlns=\"urn:x\"><dado>1</dado></doc>", "doc", "");
  // With no element named and no Id on the parent, the Reference has an empty URI, which in
  // XML-DSig means the whole document.
  EXPECT_NE(assinado.find("<Reference URI=\"\">"), std::string::npos);
  std::string msg;
  EXPECT_TRUE(ssl_.SSLXmlSignClass().ValidarAssinatura(assinado, msg, "")) << msg;
  const std::string pasta = teste::PastaTemporaria("semid");
  teste::GravarArquivoTeste(pasta + "/d.xml", assinado);
  int rc = -1;
  // No --id-attr option is needed, because an empty URI does not have to be resolved through an
  // Id.
  teste::Executar("xmlsec1 --verify --trusted-pem " + TestPki().caCert + " " + pasta + "/d.xml 2>&1", &rc);
  // `rc` starts at -1, so a command that never set it would not count as a verified signature.
  EXPECT_EQ(rc, 0);
}

// With no element named, the Reference names the parent's own Id and its
// digest is the parent's, also when the parent is not the root.
TEST_F(AssinaturaTest, ParentSignedByItsOwnIdWhenNoElementIsNamed) {
  // Two declarations by two documents give four cases, with the parent below the root in one
  // document and as the root in the other.
  for (const std::string declaracao : {"", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"}) {
    for (const std::string xml : {"<lote><NFe Id=\"N1\"><a>1</a></NFe></lote>", "<NFe Id=\"N1\"><a>1</a></NFe>"}) {
      SCOPED_TRACE(declaracao + xml);
      const std::string assinado = ssl_.Assinar(declaracao + xml, "NFe", "");
      EXPECT_NE(assinado.find("<Reference URI=\"#N1\">"), std::string::npos);
      std::string saida;
      // The Id sits on NFe in these documents, so that name is passed to the checker where the
      // other tests pass infNFe.
      EXPECT_TRUE(teste::AssinaturaConfere(assinado, "NFe", saida)) << saida;
    }
  }
}

TEST_F(AssinaturaTest, Sha256SignatureVerifiesAndNamesItsAlgorithm) {
  ssl_.SetSSLDgst(TSSLDgst::dgstSHA256);
  const std::string assinado = AssinarNFe(nfce_);
  // The digest is read back from the text of the signed note, not from the setting made above, so
  // this shows which algorithm the signature really names.
  EXPECT_EQ(TDFeSSLXmlSignClass::DigestDoXML(assinado), TSSLDgst::dgstSHA256);
  EXPECT_TRUE(XmlSecVerifica(assinado));
  try {
    // A bare SignatureMethod element is enough: the method works on the text and needs no complete
    // signature. An algorithm it does not support raises an exception that names it; it does not
    // fall back to a default.
    TDFeSSLXmlSignClass::DigestDoXML(
        "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#dsa-sha1\" />");
    // FAIL records the failure and returns from the test; it does not throw here, so the handler
    // below cannot swallow it.
    FAIL();
  } catch (const EFiscalDFeException& e) {
    EXPECT_STREQ(e.what(), "Digest Algorithm, \"dsa-sha1\" não suportado");
  }
}

// Events and number voiding are signed under their own elements, and a
// standard verifier must agree, also when an ancestor between the root and the
// signed element declares namespaces of its own.
TEST_F(AssinaturaTest, EventAndVoidingSignaturesVerifyWithXmlSec) {
  // The evento element declares xmlns:xsi without using it. Canonical XML 1.0 still carries it
  // into infEvento, so leaving it out would give a digest that xmlsec1 does not reproduce.
  const std::string evento =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
      "versao=\"1.00\"><idLote>1</idLote><evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" versao=\"1.00\"><infEvento "
      "Id=\"ID1101113524011234567800019565001000000001112345678001\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>"
      "<CNPJ>12345678000195</CNPJ><chNFe>35240112345678000195650010000000011123456780</chNFe>"
      "<dhEvento>2024-01-15T10:30:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
      "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
      "<nProt>135240000000001</nProt><xJust>Cancelamento por erro de digitacao</xJust></detEvento></infEvento>"
      "</evento></envEvento>";
  // Here the parent is the root itself, so nothing stands between the root and the signed element.
  const std::string inutilizacao =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
      "versao=\"4.00\"><infInut Id=\"ID35241234567800019565001000000010000000020\"><tpAmb>2</tpAmb>"
      "<xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>24</ano><CNPJ>12345678000195</CNPJ><mod>65</mod>"
      "<serie>1</serie><nNFIni>10</nNFIni><nNFFin>20</nNFFin><xJust>Numeracao pulada por falha</xJust>"
      "</infInut></inutNFe>";
  // `docElement` is the parent that receives the signature and `infElement` the child that is
  // signed. In the last case xmlns="" cancels urn:lote, so that namespace must not appear in the
  // canonical form of infItem.
  const struct {
    const char* nome;
    std::string xml;
    const char* docElement;
    const char* infElement;
  } casos[] = {{"evento", evento, "evento", "infEvento"},
               {"inutilizacao", inutilizacao, "inutNFe", "infInut"},
               // An element that takes the root's default namespace away.
               {"sem-namespace",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><lote xmlns=\"urn:lote\"><item xmlns=\"\">"
                "<infItem Id=\"I1\"><v>1</v></infItem></item></lote>",
                "item", "infItem"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::string assinado = ssl_.Assinar(caso.xml, caso.docElement, caso.infElement);
    // The signature has to be the next sibling of the signed element, with nothing in between.
    EXPECT_NE(assinado.find("</" + std::string(caso.infElement) + "><Signature "), std::string::npos);
    const std::string pasta = teste::PastaTemporaria(caso.nome);
    teste::GravarArquivoTeste(pasta + "/doc.xml", assinado);
    int rc = -1;
    // These documents have no DTD to say which attribute is an identifier. The --id-attr:Id option
    // names it for the signed element; without it xmlsec1 could not resolve a Reference such as
    // "#ID3524...".
    const std::string saida = teste::Executar("xmlsec1 --verify --id-attr:Id " + std::string(caso.infElement) +
                                                  " --trusted-pem " + TestPki().caCert + " " + pasta +
                                                  "/doc.xml 2>&1",
                                              &rc);
    EXPECT_EQ(rc, 0) << saida;
    std::string msg;
    EXPECT_TRUE(ssl_.SSLXmlSignClass().ValidarAssinatura(assinado, msg, caso.infElement)) << msg;
  }
}

TEST_F(AssinaturaTest, MissingParentElementAndBrokenTextAreReported) {
  try {
    ssl_.Assinar(nfce_, "NaoExiste", "infNFe");
    FAIL();
  } catch (const EFiscalDFeException& e) {
    EXPECT_STREQ(e.what(), "Nenhum elemento encontrado");
  }
  try {
    // The closing NFe meets an infNFe that is still open, so the text is not well formed. Only the
    // start of the message is compared, because the rest is libxml2's own wording.
    ssl_.Assinar("<NFe><infNFe Id=\"NFe1\"></NFe>", "NFe", "infNFe");
    FAIL();
  } catch (const EFiscalDFeException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> ", 0), 0u);
  }
}

TEST_F(AssinaturaTest, ExternalEntitiesAreNeverRead) {
  const std::string pasta = teste::PastaTemporaria("xxe");
  teste::GravarArquivoTeste(pasta + "/segredo.txt", "SEGREDO");
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE NFe [<!ENTITY e SYSTEM \"file://" +
                          pasta + "/segredo.txt\">]><NFe><infNFe Id=\"NFe1\"><x>&e;</x></infNFe></NFe>";
  std::string assinado;
  try {
    // Both outcomes are allowed: signing may refuse the document or return a text. After an
    // exception `assinado` is empty, so the check that follows applies to either one.
    assinado = AssinarNFe(xml);
  } catch (const EFiscalDFeException&) {
  }
  EXPECT_EQ(assinado.find("SEGREDO"), std::string::npos);
}

// Counts attempts to open a resource whose name carries the canary word; the
// attempt itself is refused, so the default handlers take over.
std::atomic<int> aberturasCanario{0};
int ContarCanario(const char* uri) {
  // libxml2 asks the handlers registered last first, so this function sees the name before a
  // default handler can open the file. Counting the request catches an attempt even when nothing
  // read from it reaches a result.
  if (uri != nullptr && std::string(uri).find("canario-assinatura") != std::string::npos) ++aberturasCanario;
  return 0;
}

// Other libraries may turn entity substitution and external DTD loading on for
// the whole process; the signer and the validator still open nothing outside.
TEST_F(AssinaturaTest, ExternalEntitiesStayUnreadWhenProcessDefaultsSubstituteThem) {
  // The static registers the handler once per process, also when the test is repeated; a second
  // registration would count the same attempt twice. The open, read and close handlers can be null
  // because ContarCanario never claims a name.
  static const bool registrado = xmlRegisterInputCallbacks(ContarCanario, nullptr, nullptr, nullptr) >= 0;
  ASSERT_TRUE(registrado);
  const std::string pasta = teste::PastaTemporaria("xxe-padrao");
  teste::GravarArquivoTeste(pasta + "/canario-assinatura.txt", "SEGREDO");
  const std::string entidade = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE NFe [<!ENTITY e SYSTEM \"file://" +
                               pasta + "/canario-assinatura.txt\">]><NFe><infNFe Id=\"NFe1\"><x>&e;</x></infNFe></NFe>";
  // This DTD file is never created, so no content could give an attempt away; only the counter can
  // show one.
  const std::string dtd = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE NFe SYSTEM \"file://" + pasta +
                          "/canario-assinatura.dtd\"><NFe><infNFe Id=\"NFe1\"><x>1</x></infNFe></NFe>";
  // Returns the previous setting, which is put back after the loop together with the DTD default,
  // since later tests in the process would otherwise parse under the changed values.
  const int substituirAntes = xmlSubstituteEntitiesDefault(1);
  const int dtdAntes = xmlLoadExtDtdDefaultValue;
  xmlLoadExtDtdDefaultValue = XML_DETECT_IDS | XML_COMPLETE_ATTRS;
  // Reset right before the calls under test, so that only what they open is counted.
  aberturasCanario = 0;
  // Collects signed texts, exception texts and validation messages alike, because the entity's
  // content could also show up inside an error message.
  std::string textos;
  for (const std::string& xml : {entidade, dtd}) {
    try {
      textos += AssinarNFe(xml);
    } catch (const EFiscalDFeException& e) {
      textos += e.what();
    }
    std::string msg;
    // The result is ignored: these documents need not be valid, and what counts is whether
    // validating them opens anything.
    ssl_.Validar(xml, kSchemas + "nfe_v4.00.xsd", msg);
    textos += msg;
    ssl_.SSLXmlSignClass().ValidarAssinatura(xml, msg, "infNFe");
    textos += msg;
  }
  xmlSubstituteEntitiesDefault(substituirAntes);
  xmlLoadExtDtdDefaultValue = dtdAntes;
  EXPECT_EQ(aberturasCanario, 0);
  EXPECT_EQ(textos.find("SEGREDO"), std::string::npos) << textos;
}

TEST_F(AssinaturaTest, SchemaValidationOfValidAndInvalidDocumentsWithTheSchemaCached) {
  const std::string assinado = AssinarNFe(nfce_);
  std::string msg;
  EXPECT_TRUE(ssl_.Validar(assinado, kSchemas + "nfe_v4.00.xsd", msg)) << msg;
  EXPECT_EQ(msg, "");
  // Taken after the first validation, when the schema is already compiled. The same count after
  // the second one shows that the cached schema was used again and no further entry was added.
  const size_t emCache = SchemasEmCache();

  std::string invalido = assinado;
  invalido.replace(invalido.find("<mod>65</mod>"), 13, "<mod>99</mod>");
  EXPECT_FALSE(ssl_.Validar(invalido, kSchemas + "nfe_v4.00.xsd", msg));
  // Schema errors have no leading text: the message is " --> ", a code and a description. Texts
  // that do not parse begin with "Erro: Falha ao interpretar" instead.
  EXPECT_EQ(msg.rfind(" --> 1", 0), 0u) << msg;
  EXPECT_NE(msg.find("mod"), std::string::npos) << msg;
  EXPECT_EQ(SchemasEmCache(), emCache);

  std::string semAssinatura = nfce_;
  EXPECT_FALSE(ssl_.Validar(semAssinatura, kSchemas + "nfe_v4.00.xsd", msg));
  EXPECT_NE(msg.find("Signature"), std::string::npos) << msg;

  // A text that does not parse makes Validar return false with the reason in `msg`, whereas
  // Assinar throws for the same kind of input.
  EXPECT_FALSE(ssl_.Validar("<NFe", kSchemas + "nfe_v4.00.xsd", msg));
  EXPECT_EQ(msg.rfind("Erro: Falha ao interpretar o XML \"xmlParseDoc\"", 0), 0u);
}

// Threads signing at once, each with its own certificate and digest, keep
// their own reading state and template: every note carries its own Id, the
// certificate and algorithm of the thread that signed it, and verifies.
TEST_F(AssinaturaTest, SeveralThreadsSignAtOnceEachWithItsOwnCertificate) {
  const std::string id = "NFe35240112345678000195650010000000011123456780";
  const char* const certificados[] = {"client", "san"};
  constexpr int kThreads = 4;
  constexpr int kNotas = 6;
  // The vectors get their full size before a thread starts and each thread writes only at its own
  // index, so no lock is needed and no element moves while threads run.
  std::vector<std::vector<std::string>> assinados(kThreads);
  std::vector<std::string> certificadoDaThread(kThreads);
  std::vector<std::string> falhas(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      try {
        TDFeSSL ssl;
        ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        // The parity of t picks the certificate and t < 2, two lines down, picks the digest.
        // Threads 0 to 3 therefore cover client with SHA-1, san with SHA-1, client with SHA-256
        // and san with SHA-256.
        ssl.SetDadosPFX(teste::LerArquivoTeste(t % 2 == 0 ? TestPki().clientP12 : TestPki().sanP12));
        ssl.SetSenha(TestPki().senha);
        ssl.SetSSLDgst(t < 2 ? TSSLDgst::dgstSHA1 : TSSLDgst::dgstSHA256);
        // Loads the certificate now, because the next line reads its Base64 form before anything
        // has been signed.
        ssl.GarantirCertificadoCarregado();
        certificadoDaThread[static_cast<size_t>(t)] = ssl.GetDadosCertificado().CertificadoBase64();
        for (int i = 0; i < kNotas; ++i) {
          std::string xml = nfce_;
          // The last two digits become the thread and the note number: thread 3, note 5 ends in
          // 35. The length stays the same only while both numbers have one digit, so neither
          // constant may go above 10.
          const std::string outroId = id.substr(0, id.size() - 2) + std::to_string(t) + std::to_string(i);
          xml.replace(xml.find(id), id.size(), outroId);
          assinados[static_cast<size_t>(t)].push_back(ssl.Assinar(xml, "NFe", "infNFe"));
        }
      } catch (const std::exception& e) {
        falhas[static_cast<size_t>(t)] = e.what();
      } catch (...) {
        falhas[static_cast<size_t>(t)] = "exceção desconhecida";
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Stops the test at the first error, because the loops below index a full set of notes for each
  // thread and a thread that failed may have left fewer.
  for (const std::string& falha : falhas) ASSERT_EQ(falha, "");
  // If both PFX files held the same certificate, finding a thread's own certificate in its notes
  // would prove nothing.
  EXPECT_NE(certificadoDaThread[0], certificadoDaThread[1]) << certificados[0] << " e " << certificados[1];
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kNotas; ++i) {
      const std::string& assinado = assinados[static_cast<size_t>(t)][static_cast<size_t>(i)];
      const std::string outroId = id.substr(0, id.size() - 2) + std::to_string(t) + std::to_string(i);
      EXPECT_NE(assinado.find("<Reference URI=\"#" + outroId + "\">"), std::string::npos) << t << "/" << i;
      EXPECT_NE(assinado.find(certificadoDaThread[static_cast<size_t>(t)]), std::string::npos) << t << "/" << i;
      EXPECT_NE(assinado.find(t < 2 ? "xmldsig#rsa-sha1" : "xmldsig-more#rsa-sha256"), std::string::npos) << t;
      std::string msg;
      // ssl_ was given only the client certificate, yet it has to accept notes signed with the
      // other one, so the check has to take the certificate from the note.
      EXPECT_TRUE(ssl_.SSLXmlSignClass().ValidarAssinatura(assinado, msg, "infNFe")) << t << "/" << i << ": " << msg;
    }
  }
  // The external tool checks a single note, the last one of thread 3, which combines the second
  // certificate with SHA-256.
  EXPECT_TRUE(XmlSecVerifica(assinados[3][5]));
}

TEST_F(AssinaturaTest, CachedSchemaServesSeveralThreadsAtOnce) {
  const std::string assinado = AssinarNFe(nfce_);
  std::string invalido = assinado;
  invalido.replace(invalido.find("<mod>65</mod>"), 13, "<mod>99</mod>");
  std::atomic<int> certos{0};
  // An exception must not leave its thread (that would abort the whole test
  // program): each thread keeps the first one it meets for the test to report.
  std::vector<std::string> falhas(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      try {
        TDFeSSL ssl;
        // No crypt library, PFX or password is set: schema validation works without them.
        ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        for (int i = 0; i < 10; ++i) {
          std::string msg;
          // Valid and invalid notes alternate, and neighbouring threads begin with opposite ones,
          // so the shared schema meets both kinds together. An error state leaking from one
          // validation into another would turn up as a wrong answer.
          const bool valido = (i + t) % 2 == 0;
          // Counts right answers, refusals of the invalid note included. Four threads with ten
          // validations each make the 40 expected at the end.
          if (ssl.Validar(valido ? assinado : invalido, kSchemas + "nfe_v4.00.xsd", msg) == valido) ++certos;
        }
      } catch (const std::exception& e) {
        falhas[static_cast<size_t>(t)] = e.what();
      } catch (...) {
        falhas[static_cast<size_t>(t)] = "exceção desconhecida";
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const std::string& falha : falhas) EXPECT_EQ(falha, "");
  EXPECT_EQ(certos, 40);
}

// Each way a note can fail its schema gives the message the user is shown:
// the code and text of the last error met, or the reading error for a text
// that is not XML at all.
TEST_F(AssinaturaTest, SchemaMessagesOfInvalidNotes) {
  const std::string assinado = AssinarNFe(nfce_);
  // Each case changes one thing in the same signed note. The signature no longer fits afterwards,
  // which does not matter here because the schema looks at structure and values only.
  const auto trocar = [&assinado](const std::string& de, const std::string& para) {
    std::string xml = assinado;
    const size_t onde = xml.find(de);
    EXPECT_NE(onde, std::string::npos) << de;
    if (onde != std::string::npos) xml.replace(onde, de.size(), para);
    return xml;
  };
  struct Caso {
    const char* nome;
    std::string xml;
    std::string mensagem;
  };
  // The descriptions are libxml2's own, so a library that words its errors differently fails this
  // table. Two cases need care. An undeclared prefix does not stop the parser, so x:serie is
  // refused only by the schema. The truncated text names SignedInfo because half the length falls
  // there, so a sample or certificate of another size could name another tag.
  const Caso casos[] = {
      {"valor fora da lista", trocar("<mod>65</mod>", "<mod>99</mod>"), " --> 1840 - Element '{http://www.portalfiscal.inf.br/nfe}mod': [facet 'enumeration'] The value '99' is not an element of the set {'55', '65'}."},
      {"padrão não atendido", trocar("<cNF>12345678</cNF>", "<cNF>1234</cNF>"), " --> 1839 - Element '{http://www.portalfiscal.inf.br/nfe}cNF': [facet 'pattern'] The value '1234' is not accepted by the pattern '[0-9]{8}'."},
      {"elemento faltando", trocar("<cNF>12345678</cNF>", ""), " --> 1871 - Element '{http://www.portalfiscal.inf.br/nfe}natOp': This element is not expected. Expected is ( {http://www.portalfiscal.inf.br/nfe}cNF )."},
      {"elemento a mais", trocar("<serie>1</serie>", "<serie>1</serie><extra>1</extra>"), " --> 1871 - Element '{http://www.portalfiscal.inf.br/nfe}extra': This element is not expected. Expected is ( {http://www.portalfiscal.inf.br/nfe}nNF )."},
      {"atributo inválido", trocar("versao=\"4.00\"", "versao=\"9.99\""), " --> 1839 - Element '{http://www.portalfiscal.inf.br/nfe}infNFe', attribute 'versao': [facet 'pattern'] The value '9.99' is not accepted by the pattern '4\\.00'."},
      {"atributo desconhecido", trocar("<det nItem=\"1\">", "<det nItem=\"1\" outro=\"2\">"), " --> 1866 - Element '{http://www.portalfiscal.inf.br/nfe}det', attribute 'outro': The attribute 'outro' is not allowed."},
      {"espaço de nomes errado", trocar("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">", "<NFe xmlns=\"urn:outro\">"), " --> 1845 - Element '{urn:outro}NFe': No matching global declaration available for the validation root."},
      {"texto em elemento numérico", trocar("<nNF>1</nNF>", "<nNF>um</nNF>"), " --> 1839 - Element '{http://www.portalfiscal.inf.br/nfe}nNF': [facet 'pattern'] The value 'um' is not accepted by the pattern '[1-9]{1}[0-9]{0,8}'."},
      {"sem assinatura", nfce_, " --> 1871 - Element '{http://www.portalfiscal.inf.br/nfe}NFe': Missing child element(s). Expected is one of ( {http://www.portalfiscal.inf.br/nfe}infNFeSupl, {http://www.w3.org/2000/09/xmldsig#}Signature )."},
      {"fechamento trocado", trocar("</serie>", "</seri>"), "Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> 76 - Opening and ending tag mismatch: serie line 1 and seri"},
      {"entidade desconhecida", trocar("<natOp>VENDA", "<natOp>&venda;VENDA"), "Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> 26 - Entity 'venda' not defined"},
      {"prefixo sem declaração", trocar("<serie>1</serie>", "<x:serie>1</x:serie>"), " --> 1871 - Element 'x:serie': This element is not expected. Expected is ( {http://www.portalfiscal.inf.br/nfe}serie )."},
      {"texto truncado", assinado.substr(0, assinado.size() / 2), "Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> 77 - Premature end of data in tag SignedInfo line 1"},
      {"vazio", "", "Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> 4 - Document is empty"},
  };
  for (const Caso& caso : casos) {
    std::string msg;
    EXPECT_FALSE(ssl_.Validar(caso.xml, kSchemas + "nfe_v4.00.xsd", msg)) << caso.nome;
    EXPECT_EQ(msg, caso.mensagem) << caso.nome;
  }
}

TEST_F(AssinaturaTest, SchemaPathErrors) {
  std::string msg;
  try {
    // A path problem, whether empty or naming a missing file, is raised as an exception, while a
    // file that exists but is no usable schema makes Validar return false with a message.
    ssl_.Validar(nfce_, "", msg);
    FAIL();
  } catch (const EFiscalDFeException& e) {
    EXPECT_STREQ(e.what(), "Arquivo de Schema não especificado");
  }
  try {
    ssl_.Validar(nfce_, "/nao/existe.xsd", msg);
    FAIL();
  } catch (const EFiscalDFeException& e) {
    EXPECT_STREQ(e.what(), "Arquivo \r\n/nao/existe.xsd\r\nNão encontrado");
  }
  const std::string pasta = teste::PastaTemporaria("xsd");
  // Two things are wrong on purpose: the element is unknown to XML Schema, and the root is never
  // closed.
  teste::GravarArquivoTeste(pasta + "/ruim.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:bad/>");
  EXPECT_FALSE(ssl_.Validar(nfce_, pasta + "/ruim.xsd", msg));
  EXPECT_EQ(msg.rfind("Erro: Schema inválido", 0), 0u) << msg;
}

// A schema replaced while the program runs takes effect at the next
// validation: also when only a file it includes changes, and when the new file
// has the old one's size and modification time (as an archive puts them back).
TEST_F(AssinaturaTest, SchemaChangedWhileRunningIsReadAgain) {
  const std::string kXs = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">";
  // Both patterns used below have six characters, so the two forms of tipos.xsd have the same
  // size.
  const auto tipo = [&](const std::string& padrao) {
    return kXs + "<xs:simpleType name=\"T\"><xs:restriction base=\"xs:string\"><xs:pattern value=\"" + padrao +
           "\"/></xs:restriction></xs:simpleType></xs:schema>";
  };
  // `antes` and `depois` are the contents of the replaced file; the note <a>12</a> is valid under
  // the first and invalid under the second.
  struct Caso {
    const char* nome;
    const char* arquivoTrocado;  // of the two files below
    std::string antes;
    std::string depois;
  };
  const Caso casos[] = {
      {"arquivo incluído", "tipos.xsd", tipo("[0-9]+"), tipo("[a-z]+")},
      {"mesmo tamanho e data", "principal.xsd",
       kXs + "<xs:include schemaLocation=\"tipos.xsd\"/><xs:element name=\"a\" type=\"T\"/></xs:schema>",
       kXs + "<xs:include schemaLocation=\"tipos.xsd\"/><xs:element name=\"b\" type=\"T\"/></xs:schema>"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::string pasta = teste::PastaTemporaria("xsd-trocado");
    teste::GravarArquivoTeste(pasta + "/principal.xsd", kXs + "<xs:include schemaLocation=\"tipos.xsd\"/>"
                                                          "<xs:element name=\"a\" type=\"T\"/></xs:schema>");
    teste::GravarArquivoTeste(pasta + "/tipos.xsd", tipo("[0-9]+"));
    const std::string trocado = pasta + "/" + caso.arquivoTrocado;
    // Writes the same content as the lines above, whichever file the case names, so both cases
    // start from one working pair of files.
    teste::GravarArquivoTeste(trocado, caso.antes);
    std::string msg;
    // Compiles the schema and puts it in the cache, which is what could go stale in the steps that
    // follow.
    EXPECT_TRUE(ssl_.Validar("<a>12</a>", pasta + "/principal.xsd", msg)) << msg;

    // The times are read before the file is overwritten, since writing it changes them.
    struct stat antes {};
    ASSERT_EQ(stat(trocado.c_str(), &antes), 0);
    teste::GravarArquivoTeste(trocado, caso.depois);
    const struct timespec tempos[2] = {antes.st_atim, antes.st_mtim};
    // Puts the access and modification times back to the nanosecond. With the size equal too, a
    // cache that compared only those would go on using the old schema. The inode's change time
    // cannot be set this way and still moves.
    ASSERT_EQ(utimensat(AT_FDCWD, trocado.c_str(), tempos, 0), 0);
    EXPECT_FALSE(ssl_.Validar("<a>12</a>", pasta + "/principal.xsd", msg));
    // The prefix covers both outcomes: 12 no longer fits the pattern in the first case, and the
    // second schema declares b but not a. Both errors have codes in the 1800 range.
    EXPECT_EQ(msg.rfind(" --> 18", 0), 0u) << msg;
  }
}

TEST_F(AssinaturaTest, HookThatChangesTheTextReplacesSigning) {
  // The hook receives the text by reference, and changing it is what tells the facade that the
  // work is done. The sample comes back with its line breaks and without a Signature, so neither
  // the removal of breaks nor the signing took place.
  ssl_.SetAntesDeAssinar([](std::string& xml, const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&) { xml += "<!-- assinado fora -->"; });
  EXPECT_EQ(AssinarNFe(nfce_), nfce_ + "<!-- assinado fora -->");
}

// Uses no fixture: these methods only rearrange text, so the facade needs no certificate and no
// library choice.
TEST(AssinaturaTextoTest, TextTemplateAndSignedTextAdjustments) {
  TDFeSSL ssl;
  // The fourth argument goes into the Signature tag as it stands, which is why it brings its own
  // leading blank.
  const std::string comModelo = ssl.SSLXmlSignClass().InserirModeloTexto(
      "<NFe><infNFe Id=\"NFe1\"></infNFe></NFe>", false, "NFe", " Id=\"S\"", "Id", "");
  EXPECT_EQ(comModelo.rfind("<NFe><infNFe Id=\"NFe1\"></infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" "
                            "Id=\"S\">",
                            0),
            0u);
  // Handed the parent, the template names the element the signature
  // covers, the signed child, whether the parent has an Id of its own or not.
  EXPECT_NE(comModelo.find("<Reference URI=\"#NFe1\">"), std::string::npos) << comModelo;
  EXPECT_NE(ssl.SSLXmlSignClass()
                .InserirModeloTexto("<NFe Id=\"P\"><infNFe Id=\"NFe1\"></infNFe></NFe>", false, "NFe", "", "Id", "")
                .find("<Reference URI=\"#NFe1\">"),
            std::string::npos);
  // KeyInfo is left empty in the template, and the Signature ends right before the parent's
  // closing tag. The certificate comes in later, as the last check of this test shows.
  EXPECT_NE(comModelo.find("<KeyInfo></KeyInfo></Signature></NFe>"), std::string::npos);
  // The parent is written as an empty-element tag, so the text has no closing </NFe>, and the call
  // throws instead of returning a text without a template.
  EXPECT_THROW(ssl.SSLXmlSignClass().InserirModeloTexto("<NFe/>", false, "NFe", "", "Id", ""), EFiscalDFeException);
  // Four adjustments in one call: the declaration that is not UTF-8 goes, the line break after it
  // goes, the blank inside SignatureValue goes ("A B" becomes "AB"), and the empty KeyInfo
  // receives the certificate passed as the second argument.
  EXPECT_EQ(TDFeSSLXmlSignClass::AjustarXMLAssinado(
                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a><SignatureValue>A B</SignatureValue>"
                "<KeyInfo></KeyInfo></a>",
                "CERT"),
            "<a><SignatureValue>AB</SignatureValue><KeyInfo><X509Data><X509Certificate>CERT</X509Certificate>"
            "</X509Data></KeyInfo></a>");
}

}  // namespace
}  // namespace nfe
