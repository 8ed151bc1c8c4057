// The protocol built from fields goes into the stored nfeProc: whatever its
// values hold must come back as they were from a parse of that document.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "nfe_component/model/proc_nfe.h"
#include "nfe_component/xml/fiscal_xml_document.h"
#include "platform/testing/temp_dir.h"

namespace nfe {
namespace {

// A null parent gives null, so lookups can be chained: when protNFe is absent, asking for infProt
// beneath it yields null instead of a crash.
const TFiscalXmlNode* Filho(const TFiscalXmlNode* pai, std::string_view nome) {
  return pai == nullptr ? nullptr : pai->Children().FindAnyNs(nome);
}

// The marker "<ausente>" keeps a missing attribute apart from an empty one; no expected value in
// the tables equals it.
std::string Atributo(const TFiscalXmlNode* no, std::string_view nome) {
  const TFiscalXmlAttribute* a = no == nullptr ? nullptr : no->Attributes().Find(nome);
  return a == nullptr ? "<ausente>" : a->GetContent();
}

std::string Texto(const TFiscalXmlNode* pai, std::string_view nome) {
  const TFiscalXmlNode* no = Filho(pai, nome);
  return no == nullptr ? "<ausente>" : no->GetContent();
}

// With no reply file named and a key in the note, GerarXML takes the protocol from the fields.
// Each value is then compared after a real parse, not as escaped text.
TEST(TProcNFeEscapeTest, ProtocolFieldsWithMarkupCharactersRoundTripThroughTheStoredProc) {
  platform::testing::TempDir pasta("proc-nfe-campos");
  const struct {
    const char* caso;
    // This and chave are two forms of one key: "3518&lt;1" in the file must reach chNFe as the
    // value "3518<1".
    const char* idNaNota;  // as written in the note's Id, after "NFe"
    const char* chave;     // the attribute's value
    const char* verAplic;
    // A field is a plain value, not XML text. "135&amp;1" must therefore be written as
    // "135&amp;amp;1" and come back unchanged, entity look-alike included.
    const char* nProt;
    const char* digVal;
    const char* versao;
  } casos[] = {
      {"valores simples", "35181211222333000181550010000000101123456706",
       "35181211222333000181550010000000101123456706", "SP_NFE_PL009_V4", "135180000000001", "YWJj", "4.00"},
      {"sinal de menor", "3518&lt;1", "3518<1", "SP_<b>NFE", "135<1", "a<b", "4.00<"},
      {"e comercial", "3518&amp;1", "3518&1", "SP_NFE&V4", "135&amp;1", "a&b=", "4&00"},
      {"aspas", "3518&quot;1", "3518\"1", "SP_\"NFE\"", "135\"1", "\"YWJj\"", "4.00\""},
      {"tudo junto", "&lt;&amp;&quot;&gt;", "<&\">", "SP<&\">", "ID<&\">", "<&\">", "<&\">"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const std::filesystem::path arquivo = pasta / "nfe.xml";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // GerarXML reads it. Opening it again in the next case truncates the file.
    std::ofstream(arquivo, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
           "<infNFe versao=\"4.00\" Id=\"NFe"
        << c.idNaNota << "\"><ide><cUF>35</cUF></ide></infNFe></NFe>";
    TProcNFe p;
    p.ArquivoNFe = arquivo.string();
    p.tpAmb = taProducao;
    // The cases all begin with "SP", which picks the state for the UTC offset, so the odd
    // characters of the key play no part in it.
    p.verAplic = c.verAplic;
    p.dhRecbto = platform::EncodeDateTime(2018, 12, 1, 10, 20, 30);
    p.nProt = c.nProt;
    p.digVal = c.digVal;
    p.cStat = 100;
    p.xMotivo = "Autorizado o uso da NF-e";
    p.versao = c.versao;
    ASSERT_TRUE(p.GerarXML());

    TFiscalXmlDocument documento;
    // A bare "<" or "&" left in the output would make it ill-formed, and loading would fail here.
    ASSERT_NO_THROW(documento.LoadFromXml(p.Gerador.ArquivoFormatoXML())) << p.Gerador.ArquivoFormatoXML();
    const TFiscalXmlNode* proc = documento.Root();
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(Atributo(proc, "versao"), c.versao);
    const TFiscalXmlNode* prot = Filho(proc, "protNFe");
    EXPECT_EQ(Atributo(prot, "versao"), c.versao);
    const TFiscalXmlNode* inf = Filho(prot, "infProt");
    const std::string nProt = c.nProt;
    // The prefix is added only when the number holds no "ID": "135<1" becomes "ID135<1", while the
    // last case keeps its own.
    EXPECT_EQ(Atributo(inf, "Id"), nProt.find("ID") == std::string::npos ? "ID" + nProt : nProt);
    EXPECT_EQ(Texto(inf, "verAplic"), c.verAplic);
    EXPECT_EQ(Texto(inf, "chNFe"), c.chave);
    EXPECT_EQ(Texto(inf, "nProt"), c.nProt);
    EXPECT_EQ(Texto(inf, "digVal"), c.digVal);
    EXPECT_EQ(Texto(inf, "cStat"), "100");
    EXPECT_EQ(Texto(inf, "xMotivo"), "Autorizado o uso da NF-e");
    // Nothing was added to the protocol by what its values held.
    ASSERT_NE(inf, nullptr);
    int elementos = 0;
    for (const auto& filho : inf->Children())
      if (filho->XmlNode()->type == XML_ELEMENT_NODE) ++elementos;
    // The eight are tpAmb, verAplic, chNFe, dhRecbto, nProt, digVal, cStat and xMotivo. cMsg is 0
    // and xMsg empty, so that pair is left out.
    EXPECT_EQ(elementos, 8);
  }
}

// The protocol taken from a status reply: the reply's nProt is element text,
// where a quote may stand as it is and "&" comes as an entity; in the Id
// attribute it keeps the same value, and the document still parses.
TEST(TProcNFeSituacaoEscapeTest, TheRepliesProtocolNumberKeepsItsValueInTheIdAttribute) {
  platform::testing::TempDir pasta("proc-nfe-situacao");
  const std::string chave = "35181211222333000181550010000000101123456706";
  const struct {
    const char* caso;
    const char* nProtNoTexto;  // as the reply writes it
    const char* valor;         // what it means
  } casos[] = {
      {"aspas", "135\"1", "135\"1"},
      {"e comercial", "135&amp;1", "135&1"},
      {"sinais de menor e maior", "135&lt;1&gt;", "135<1>"},
      {"tudo junto", "\"&lt;&amp;&quot;&gt;", "\"<&\">"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const std::filesystem::path nota = pasta / "nfe.xml";
    const std::filesystem::path situacao = pasta / "sit.xml";
    std::ofstream(nota, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
           "<infNFe versao=\"4.00\" Id=\"NFe" << chave << "\"><ide><cUF>35</cUF></ide></infNFe></NFe>";
    // The protocol part has no chNFe of its own, which is accepted as long as the key of the reply
    // matches the note.
    std::ofstream(situacao, std::ios::binary)
        << "<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_1</verAplic><cStat>100</cStat>"
           "<xMotivo>Autorizado o uso da NF-e</xMotivo><chNFe>" << chave << "</chNFe><protNFe><infProt>"
           "<dhRecbto>2018-12-01T09:00:00-02:00</dhRecbto><nProt>" << c.nProtNoTexto
        << "</nProt><digVal>YWJj</digVal><cStat>100</cStat></infProt></protNFe></retConsSitNFe>";
    TProcNFe p;
    p.versao = "4.00";
    p.ArquivoNFe = nota.string();
    p.ArquivoRetSituacao = situacao.string();
    ASSERT_TRUE(p.GerarXML());
    TFiscalXmlDocument documento;
    ASSERT_NO_THROW(documento.LoadFromXml(p.Gerador.ArquivoFormatoXML())) << p.Gerador.ArquivoFormatoXML();
    const TFiscalXmlNode* inf = Filho(Filho(documento.Root(), "protNFe"), "infProt");
    ASSERT_NE(inf, nullptr) << p.Gerador.ArquivoFormatoXML();
    // For "135&amp;1" the builder decodes to "135&1" and escapes again for the attribute. Without
    // the decoding the parse would give "ID135&amp;1".
    EXPECT_EQ(Atributo(inf, "Id"), std::string("ID") + c.valor);
    // The element is copied from the reply as it stands, so here one parse is enough to give the
    // value.
    EXPECT_EQ(Texto(inf, "nProt"), c.valor);
  }
}

}  // namespace
}  // namespace nfe
