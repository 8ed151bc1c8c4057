/*
 * Checks the DOM wrapper through its public methods, mostly by building or parsing a small
 * document and comparing node counts, contents and the exact saved text. Several cases pin down
 * ownership: attributes set twice, nodes that outlive the document that made them, and contents
 * kept after a failed parse. The external-entity cases plant a marker in a temporary file and
 * count libxml2's load requests. They replace process-wide libxml2 settings and put them back, so
 * they rely on no other test running in the same process at the same time.
 */
#include "nfe_component/xml/fiscal_xml_document.h"

#include <gtest/gtest.h>
#include <libxml/parserInternals.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace nfe {
namespace {

const char* kNfeNs = "http://www.portalfiscal.inf.br/nfe";

TEST(TFiscalXmlDocumentTest, RootIsCreatedOnlyWhenNamed) {
  TFiscalXmlDocument vazio;
  EXPECT_EQ(vazio.Root(), nullptr);

  TFiscalXmlDocument proc("nfeProc", kNfeNs, "");
  ASSERT_NE(proc.Root(), nullptr);
  EXPECT_EQ(proc.Root()->GetName(), "nfeProc");
  ASSERT_EQ(proc.Root()->Namespaces().Count(), 1);
  EXPECT_EQ(proc.Root()->Namespaces().GetItem(0)->GetPrefix(), "");
  // The default is kSaveFormat | kSaveAsXml, 1 + 32. Without kSaveNoEmpty the empty root is
  // written as one closed tag.
  EXPECT_EQ(proc.SaveOptions(), 33);
  EXPECT_EQ(proc.SaveToXml(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>\n");

  // Blanks around the namespace or its prefix are not part of the declaration.
  TFiscalXmlDocument comBrancos("raiz", " urn:x\r\n", " ds ");
  const std::string xml = comBrancos.SaveToXml();
  EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<raiz xmlns:ds=\"urn:x\"/>\n");
  // Reading the text back shows that the trimmed prefix forms a declaration the parser accepts.
  TFiscalXmlDocument relido;
  relido.LoadFromXml(xml);
  ASSERT_EQ(relido.Root()->Namespaces().Count(), 1);
  EXPECT_EQ(relido.Root()->Namespaces().GetItem(0)->GetPrefix(), "ds");
}

TEST(TFiscalXmlDocumentTest, NodeNeedsDocumentAndElement) {
  TFiscalXmlDocument doc;
  try {
    // Both arguments are null, so the message also shows that the document is checked first.
    TFiscalXmlNode semDocumento(nullptr, nullptr);
    FAIL();
  } catch (const EFiscalXmlException& e) {
    EXPECT_STREQ(e.what(), "XmlDocument não pode ser nulo.");
  }
  try {
    TFiscalXmlNode semNo(&doc, nullptr);
    FAIL();
  } catch (const EFiscalXmlException& e) {
    EXPECT_STREQ(e.what(), "XmlNode não pode ser nulo.");
  }
}

TEST(TFiscalXmlDocumentTest, BuildsAndSavesATree) {
  TFiscalXmlDocument doc;
  // 2 | 4: no declaration, no indentation, and an empty element written as a start and end tag, as
  // "vazio" shows below.
  doc.SetSaveOptions(TFiscalXmlDocument::kSaveNoDecl | TFiscalXmlDocument::kSaveNoEmpty);
  TFiscalXmlNode* raiz = doc.SetRoot(doc.CreateElement("envEvento", kNfeNs));
  raiz->SetAttribute("versao", "1.00");
  raiz->SetAttribute("versao", "1.00");  // changes the value, no second wrapper
  EXPECT_EQ(raiz->Attributes().Count(), 1);
  // Given raw; the escaping appears when the text is saved.
  raiz->AddChild("idLote")->SetContent("1 < 2 & 3");
  raiz->AddChild("qrCode")->SetContent("<![CDATA[https://x?a=1&b=2]]>");
  raiz->AddChild("vazio");
  // A created element keeps its prefix in the name, unlike a parsed one, so Find and FindAnyNs
  // give different answers further down.
  TFiscalXmlNode* assinatura = raiz->AddChild("ds:Signature");
  EXPECT_EQ(assinatura->GetLocalName(), "Signature");

  EXPECT_EQ(doc.SaveToXml(),
            "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
            "<idLote>1 &lt; 2 &amp; 3</idLote><qrCode><![CDATA[https://x?a=1&b=2]]></qrCode>"
            "<vazio></vazio><ds:Signature></ds:Signature></envEvento>\n");
  TFiscalXmlNode* qr = raiz->Children().Find("qrCode");
  ASSERT_NE(qr, nullptr);
  // CDATA goes through AppendChild and so has a wrapper to count, which plain text from SetContent
  // has not.
  ASSERT_EQ(qr->Children().Count(), 1);
  EXPECT_EQ(qr->Children().GetItem(0)->XmlNode()->type, XML_CDATA_SECTION_NODE);
  EXPECT_EQ(qr->GetContent(), "https://x?a=1&b=2");
  EXPECT_EQ(raiz->Children().Find("idLote")->GetOuterXml(), "<idLote>1 &lt; 2 &amp; 3</idLote>");

  EXPECT_EQ(raiz->Children().Find("Signature"), nullptr);
  EXPECT_EQ(raiz->Children().FindAnyNs("Signature"), assinatura);

  EXPECT_THROW(raiz->SetNamespace("   "), EFiscalXmlException);
  // The throw itself is proved just above; this second call is there to read the message.
  try {
    raiz->SetNamespace(" ");
  } catch (const EFiscalXmlException& e) {
    EXPECT_STREQ(e.what(), "Erro Namespace não pode ser vazio ou nulo");
  }
  // A second default namespace on the same element is refused by libxml2.
  EXPECT_THROW(raiz->SetNamespace("urn:outro"), EFiscalXmlException);
}

TEST(TFiscalXmlDocumentTest, ParsedTreeIsWrappedWithItsListsAndPrefixesApart) {
  TFiscalXmlDocument doc;
  doc.LoadFromXml(
      "<retEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
      "<infEvento Id=\"ID1\"><cStat>135</cStat><xMotivo>Evento <![CDATA[ok]]> registrado"
      "</xMotivo><dhRegEvento>2024-05-06T07:08:09-03:00</dhRegEvento></infEvento>"
      "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignatureValue>abc"
      "</ds:SignatureValue></ds:Signature><!-- fim --></retEvento>");
  TFiscalXmlNode* raiz = doc.Root();
  ASSERT_NE(raiz, nullptr);
  EXPECT_EQ(raiz->GetName(), "retEvento");
  // The xmlns declaration is no attribute: it is counted under Namespaces, leaving "versao" alone
  // here.
  EXPECT_EQ(raiz->Attributes().Count(), 1);
  EXPECT_EQ(raiz->Attributes().Find("versao")->GetContent(), "1.00");
  EXPECT_EQ(raiz->Namespaces().Count(), 1);
  // infEvento, Signature and the comment.
  EXPECT_EQ(raiz->Children().Count(), 3);  // comments are children too

  TFiscalXmlNode* inf = raiz->Children().Find("infEvento");
  ASSERT_NE(inf, nullptr);
  EXPECT_EQ(inf->Children().Find("xMotivo")->GetContent(), "Evento ok registrado");
  // "Evento ", the CDATA "ok" and " registrado" stay three nodes, while GetContent joins them.
  EXPECT_EQ(inf->Children().Find("xMotivo")->Children().Count(), 3);

  // The parser splits the prefix from the name, so here both searches find the same node.
  TFiscalXmlNode* porNome = raiz->Children().Find("Signature");
  TFiscalXmlNode* semPrefixo = raiz->Children().FindAnyNs("Signature");
  ASSERT_NE(porNome, nullptr);
  EXPECT_EQ(porNome, semPrefixo);
  EXPECT_EQ(porNome->GetName(), "Signature");
  EXPECT_EQ(raiz->Children().FindAll("infEvento").size(), 1u);
  EXPECT_TRUE(raiz->Children().FindAllAnyNs("nada").empty());
}

TEST(TFiscalXmlDocumentTest, LoadingReplacesTheDocumentAndAFailureKeepsIt) {
  TFiscalXmlDocument doc("antigo");
  doc.Root()->AddChild("filho");
  doc.LoadFromXml("<novo><a>1</a></novo>");
  EXPECT_EQ(doc.Root()->GetName(), "novo");
  EXPECT_EQ(doc.Root()->Children().Find("a")->GetContent(), "1");

  // Covers a mismatched end tag and empty text; an unclosed element follows. After these three
  // failures the document must still be the one loaded before.
  EXPECT_THROW(doc.LoadFromXml("<quebrado><a></quebrado>"), EFiscalXmlException);
  EXPECT_THROW(doc.LoadFromXml(""), EFiscalXmlException);
  try {
    doc.LoadFromXml("<a>");
  } catch (const EFiscalXmlException& e) {
    EXPECT_GT(std::string(e.what()).size(), 0u);
  }
  ASSERT_NE(doc.Root(), nullptr);
  EXPECT_EQ(doc.Root()->GetName(), "novo");
  EXPECT_NE(doc.SaveToXml().find("<a>1</a>"), std::string::npos);

  doc.ClearRoot();
  EXPECT_EQ(doc.Root(), nullptr);
}

// Records every external resource libxml2 asks for while the test runs.
class RegistroDeCarga {
 public:
  // Remembers the loader in place and restarts the shared counter, so two objects of this type
  // must not be alive together.
  RegistroDeCarga() : anterior_(xmlGetExternalEntityLoader()) {
    pedidos_ = 0;
    xmlSetExternalEntityLoader(&Carregar);
  }
  // Restores the earlier loader, so later tests are not cut off from it.
  ~RegistroDeCarga() { xmlSetExternalEntityLoader(anterior_); }
  int Pedidos() const { return pedidos_; }

 private:
  // Static because libxml2 takes a plain function pointer, which is also why the counter is
  // static. Returning null refuses the resource, so the request is counted and nothing is opened.
  static xmlParserInputPtr Carregar(const char*, const char*, xmlParserCtxtPtr) {
    ++pedidos_;
    return nullptr;
  }
  static inline std::atomic<int> pedidos_{0};
  xmlExternalEntityLoader anterior_;
};

TEST(TFiscalXmlDocumentTest, ExternalEntitiesAndDtdsAreNeverRead) {
  // The process id in the name keeps test processes running side by side from sharing the file.
  const auto canario = std::filesystem::temp_directory_path() /
                       ("canario-" + std::to_string(::getpid()) + ".txt");
  // The temporary stream closes at the end of the statement, so the marker is on disk before the
  // first parse.
  std::ofstream(canario) << "SEGREDO-DO-CANARIO";
  const std::string url = "file://" + canario.string();

  RegistroDeCarga registro;
  TFiscalXmlDocument doc;
  // Three ways to point at the file: a general entity used in the text, an external DTD, and a
  // parameter entity inside the internal subset.
  doc.LoadFromXml("<!DOCTYPE r [<!ENTITY x SYSTEM \"" + url + "\">]><r><a>&x;</a></r>");
  doc.LoadFromXml("<!DOCTYPE r SYSTEM \"" + url + "\"><r><a>dtd</a></r>");
  doc.LoadFromXml("<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]><r><a>p</a></r>");
  std::filesystem::remove(canario);

  EXPECT_EQ(registro.Pedidos(), 0);
  EXPECT_EQ(doc.Root()->GetContent().find("SEGREDO"), std::string::npos);

  // doc holds just the last of the three texts by now, so the general entity is parsed again to
  // look at its own content and saved form.
  TFiscalXmlDocument outro;
  outro.LoadFromXml("<!DOCTYPE r [<!ENTITY x SYSTEM \"" + url + "\">]><r><a>&x;</a></r>");
  EXPECT_EQ(outro.Root()->GetContent().find("SEGREDO"), std::string::npos);
  // The saved text may repeat the entity's address; what must not appear is the content of the
  // file.
  EXPECT_EQ(outro.SaveToXml().find("SEGREDO"), std::string::npos);
  EXPECT_EQ(registro.Pedidos(), 0);
}

// Signing libraries switch on entity substitution and external DTD loading
// for the whole process (xmlsec's initialisation does): a reply parsed after
// that must still not read what its entities point at.
TEST(TFiscalXmlDocumentTest, ExternalEntitiesStayUnreadWhenProcessDefaultsSubstituteThem) {
  const auto canario = std::filesystem::temp_directory_path() /
                       ("canario-padrao-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(canario) << "SEGREDO-DO-CANARIO";
  const std::string url = "file://" + canario.string();

  // Returns the former setting, which is put back below together with the DTD default.
  const int substituirAntes = xmlSubstituteEntitiesDefault(1);
  const int dtdAntes = xmlLoadExtDtdDefaultValue;
  xmlLoadExtDtdDefaultValue = XML_DETECT_IDS | XML_COMPLETE_ATTRS;
  std::string conteudo, salvo;
  int pedidos = 0;
  {
    // The inner block ends the loader's replacement before the defaults are restored; results are
    // copied out so the expectations run afterwards.
    RegistroDeCarga registro;
    TFiscalXmlDocument doc;
    doc.LoadFromXml("<!DOCTYPE r [<!ENTITY x SYSTEM \"" + url + "\">]><r><a>&x;</a></r>");
    conteudo = doc.Root()->GetContent();
    salvo = doc.SaveToXml();
    doc.LoadFromXml("<!DOCTYPE r SYSTEM \"" + url + "\"><r><a>dtd</a></r>");
    doc.LoadFromXml("<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]><r><a>p</a></r>");
    pedidos = registro.Pedidos();
  }
  xmlSubstituteEntitiesDefault(substituirAntes);
  xmlLoadExtDtdDefaultValue = dtdAntes;
  std::filesystem::remove(canario);

  EXPECT_EQ(pedidos, 0);
  EXPECT_EQ(conteudo.find("SEGREDO"), std::string::npos);
  EXPECT_EQ(salvo.find("SEGREDO"), std::string::npos);
}

TEST(TFiscalXmlDocumentTest, NodesMovedFromAnotherDocumentOutliveIt) {
  TFiscalXmlDocument destino("lote");
  {
    TFiscalXmlDocument lido;
    // Parsing is what gives this document a name dictionary; the parsed nodes themselves are not
    // used.
    lido.LoadFromXml("<a><NFe><infNFe Id=\"NFe1\"><x>1</x></infNFe></NFe></a>");
    TFiscalXmlDocument criado;
    auto nota = lido.CreateElement("NFe");
    nota->AddChild("infNFe")->SetContent("<![CDATA[q]]>");
    // Goes in as a copy because lido has a dictionary. The element from criado, which was never
    // parsed, is moved as it is, so both paths of AppendChild are covered.
    destino.Root()->AppendChild(std::move(nota));
    auto vindo = criado.CreateElement("evento");
    vindo->AddChild("detEvento")->SetAttribute("versao", "1.00");
    destino.Root()->AppendChild(std::move(vindo));
  }
  // No flags: the declaration is written, there is no indentation, and empty elements are closed
  // in one tag.
  destino.SetSaveOptions(0);
  EXPECT_EQ(destino.SaveToXml(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lote><NFe><infNFe><![CDATA[q]]>"
            "</infNFe></NFe><evento><detEvento versao=\"1.00\"/></evento></lote>\n");
  TFiscalXmlNode* inf = destino.Root()->Children().Find("NFe")->Children().Find("infNFe");
  EXPECT_EQ(inf->Document(), &destino);
  // SetContent creates the CDATA through the node's document, so a wrapper still bound to the
  // destroyed one would fail here. The text is appended: "q" and then "r" give "qr".
  inf->SetContent("<![CDATA[r]]>");
  EXPECT_EQ(inf->GetContent(), "qr");

  // The same for a node made by a parsed document that becomes another
  // document's root.
  TFiscalXmlDocument raizVinda;
  {
    TFiscalXmlDocument lido;
    lido.LoadFromXml("<retEvento/>");
    auto evento = lido.CreateElement("envEvento");
    evento->AddChild("idLote")->SetContent("42");
    // lido was parsed, so SetRoot has to copy the subtree for it to survive the end of this block.
    raizVinda.SetRoot(std::move(evento));
  }
  raizVinda.SetSaveOptions(0);
  EXPECT_EQ(raizVinda.SaveToXml(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<envEvento><idLote>42</idLote></envEvento>\n");
  EXPECT_EQ(raizVinda.Root()->Children().Find("idLote")->Document(), &raizVinda);
}

TEST(TFiscalXmlDocumentTest, InternalEntitiesWorkButAnExpansionBombIsRefused) {
  TFiscalXmlDocument doc;
  doc.LoadFromXml("<!DOCTYPE r [<!ENTITY a \"x&amp;y\">]><r>1&a;2</r>");
  // The entity's own "&amp;" is resolved too: 1, then x&y, then 2.
  EXPECT_EQ(doc.Root()->GetContent(), "1x&y2");

  // e0 is 10 letters and each later entity refers ten times to the one before, so e9 would expand
  // to 10^10 characters from a short text. The parser must refuse it, leaving the earlier document
  // in place.
  std::string bomba = "<!DOCTYPE r [<!ENTITY e0 \"aaaaaaaaaa\">";
  for (int i = 1; i < 10; ++i) {
    bomba += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) bomba += "&e" + std::to_string(i - 1) + ";";
    bomba += "\">";
  }
  bomba += "]><r>&e9;</r>";
  EXPECT_THROW(doc.LoadFromXml(bomba), EFiscalXmlException);
  EXPECT_EQ(doc.Root()->GetContent(), "1x&y2");
}

TEST(TFiscalXmlDocumentTest, DocumentsOnSeveralThreadsAtOnce) {
  std::atomic<int> certos{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&certos, t] {
      for (int i = 0; i < 50; ++i) {
        TFiscalXmlDocument doc;
        doc.LoadFromXml("<a><b>" + std::to_string(t * 100 + i) + "</b></a>");
        // Numbers differ between threads and rounds (0 to 49, 100 to 149 and so on), so content
        // mixed up between documents would be noticed.
        if (doc.Root()->Children().Find("b")->GetContent() == std::to_string(t * 100 + i))
          ++certos;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // 4 threads times 50 rounds.
  EXPECT_EQ(certos.load(), 200);
}

}  // namespace
}  // namespace nfe
