/*
 * Compares the canonical XML writer with libxml2's own canonicaliser, which serves as the
 * reference. Each input is parsed by Ler, the element under test is found by name or taken as the
 * root, and its canonical text is produced by FormaCanonicaEmTexto. CanonicoLibxml2 renders the
 * same element through a visibility callback that admits only its subtree, and the two texts must
 * be equal. Trees the writer does not support are tested apart: they must be refused with no
 * output at all.
 */
#include "nfe_component/security/forma_canonica.h"

#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <memory>
#include <string>

#include "nfe_component/util/libxml2_silencioso.h"

namespace nfe {
namespace {

struct DocDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

// Returns null when the parser yields no tree. Entity references and CDATA sections stay as nodes
// of their own because neither XML_PARSE_NOENT nor XML_PARSE_NOCDATA is passed; the cases about
// them depend on that.
DocPtr Ler(const std::string& xml) {
  SilenciarLibXml2();
  xmlSetStructuredErrorFunc(nullptr, IgnorarErroLibXml2);
  return DocPtr(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET));
}

// Searches the siblings from `node` on, each with its descendants before the next, so the first
// match in document order wins. Null when there is none.
xmlNode* Primeiro(xmlNode* node, const char* nome) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (xmlStrEqual(node->name, BAD_CAST nome)) return node;
    if (xmlNode* achado = Primeiro(node->children, nome)) return achado;
  }
  return nullptr;
}

// libxml2 takes the returned count as the bytes written and a negative one as an error, so the
// full size is reported.
int Acrescentar(void* contexto, const char* dados, int tamanho) {
  static_cast<std::string*>(contexto)->append(dados, static_cast<size_t>(tamanho));
  return tamanho;
}

int Fechar(void*) { return 0; }

// Visibility callback for libxml2: 1 when the node lies in the subtree of `contexto`, found by
// climbing the parents. A namespace arrives as an xmlNs cast to xmlNode and has no parent field to
// climb, so the search starts from `parent`. Declarations inherited from ancestors are asked about
// with the element itself as parent, and so count as visible.
int Dentro(void* contexto, xmlNode* node, xmlNode* parent) {
  const auto* elemento = static_cast<const xmlNode*>(contexto);
  const xmlNode* n =
      node == nullptr || node->type == XML_NAMESPACE_DECL || node->type == XML_ATTRIBUTE_NODE ? parent : node;
  for (; n != nullptr; n = n->parent) {
    if (n == elemento) return 1;
  }
  return 0;
}

// What libxml2's canonicaliser renders for the element as a document subset.
std::string CanonicoLibxml2(xmlDoc* doc, xmlNode* elemento) {
  std::string texto;
  xmlOutputBuffer* buffer = xmlOutputBufferCreateIO(Acrescentar, Fechar, &texto, nullptr);
  const int escrito = xmlC14NExecute(doc, Dentro, elemento, XML_C14N_1_0, nullptr, 0, buffer);
  // Closing flushes what the buffer still holds into `texto`, so it must come before the text is
  // returned.
  xmlOutputBufferClose(buffer);
  // Canonical text of an element starts with "<", so this marker can never equal it and a failure
  // shows up in the comparison.
  return escrito < 0 ? "(falhou)" : texto;
}

// Serves both tables; the refused trees leave `esperado` empty because they produce no text.
struct Caso {
  const char* nome;
  const char* xml;
  const char* elemento;
  const char* esperado;
};

// Each case shows one rule of the canonical form; the expected text is also
// what libxml2 renders for the same element.
const Caso kCasos[] = {
    {"namespaces herdados, o mais proximo vence, ordenados pelo prefixo",
     "<r xmlns=\"urn:r\" xmlns:z=\"urn:z\" xmlns:a=\"urn:a\"><s xmlns:z=\"urn:z2\"><alvo b=\"1\" a=\"2\"/></s></r>",
     "alvo", "<alvo xmlns=\"urn:r\" xmlns:a=\"urn:a\" xmlns:z=\"urn:z2\" a=\"2\" b=\"1\"></alvo>"},
    {"atributos por namespace e nome, os sem namespace primeiro",
     "<alvo xmlns:b=\"urn:b\" xmlns:a=\"urn:a\" b:x=\"1\" a:y=\"2\" z=\"3\" a:a=\"4\"/>", "alvo",
     "<alvo xmlns:a=\"urn:a\" xmlns:b=\"urn:b\" z=\"3\" a:a=\"4\" a:y=\"2\" b:x=\"1\"></alvo>"},
    {"atributos xml: herdados, o proprio e o mais proximo vencem",
     "<r xml:lang=\"pt\" xml:space=\"preserve\"><s xml:lang=\"en\"><alvo xml:space=\"default\"/></s></r>", "alvo",
     "<alvo xml:lang=\"en\" xml:space=\"default\"></alvo>"},
    {"abaixo do topo so o que muda o escopo; xmlns vazio so quando desfaz um padrao",
     "<alvo xmlns=\"urn:a\" xmlns:p=\"urn:p\"><f xmlns=\"urn:a\" xmlns:p=\"urn:p2\"><g xmlns=\"\"><h xmlns=\"\"/></g></f></alvo>",
     "alvo",
     "<alvo xmlns=\"urn:a\" xmlns:p=\"urn:p\"><f xmlns:p=\"urn:p2\"><g xmlns=\"\"><h></h></g></f></alvo>"},
    {"xmlns vazio no topo nao aparece", "<r xmlns=\"urn:r\"><alvo xmlns=\"\"><f/></alvo></r>", "alvo",
     "<alvo><f></f></alvo>"},
    {"escapes de texto e de atributo, CDATA como texto, comentarios fora",
     "<alvo v=\"&#9;&#10;&#13;&amp;&lt;&gt;&quot;'\">&#13;&amp;&lt;&gt;\"'<!-- c --><![CDATA[<&>]]>é</alvo>", "alvo",
     "<alvo v=\"&#x9;&#xA;&#xD;&amp;&lt;>&quot;'\">&#xD;&amp;&lt;&gt;\"'&lt;&amp;&gt;é</alvo>"},
    {"o prefixo xml nunca e declarado",
     "<alvo xmlns:xml=\"http://www.w3.org/XML/1998/namespace\" xml:lang=\"pt\"><f/></alvo>", "alvo",
     "<alvo xml:lang=\"pt\"><f></f></alvo>"},
};

TEST(FormaCanonicaTest, RendersEachRuleAsLibxml2Does) {
  for (const Caso& caso : kCasos) {
    DocPtr doc = Ler(caso.xml);
    ASSERT_TRUE(doc) << caso.nome;
    xmlNode* alvo = Primeiro(doc->children, caso.elemento);
    ASSERT_NE(alvo, nullptr) << caso.nome;
    std::string texto;
    ASSERT_TRUE(FormaCanonicaEmTexto(alvo, texto)) << caso.nome;
    // The literal pins the rule itself, and the next check confirms that libxml2 agrees with it.
    EXPECT_EQ(texto, caso.esperado) << caso.nome;
    EXPECT_EQ(texto, CanonicoLibxml2(doc.get(), alvo)) << caso.nome;
  }
}

// Texts larger than the writer's block and a deep tree come out whole and in order.
TEST(FormaCanonicaTest, LongTextAndDeepTreesComeOutWhole) {
  std::string xml = "<alvo xmlns=\"urn:a\">";
  for (int i = 0; i < 200; ++i) xml += "<n i=\"" + std::to_string(i) + "\">";
  // Both runs exceed the writer's 16384-byte block and go straight to the callback. The 5 bytes of
  // "&amp;" between them are held in the block, so they come out in place only if the block is
  // emptied before the 20000 "y" are passed on.
  xml += std::string(70000, 'x') + "&amp;" + std::string(20000, 'y');
  for (int i = 0; i < 200; ++i) xml += "</n>";
  xml += "</alvo>";
  DocPtr doc = Ler(xml);
  ASSERT_TRUE(doc);
  xmlNode* alvo = xmlDocGetRootElement(doc.get());
  std::string texto;
  ASSERT_TRUE(FormaCanonicaEmTexto(alvo, texto));
  EXPECT_EQ(texto, CanonicoLibxml2(doc.get(), alvo));
  // The input is already in canonical form, with explicit end tags, one declaration and an escaped
  // "&", so not a byte may be gained or lost.
  EXPECT_EQ(texto.size(), xml.size());
}

// What this writer cannot promise to render as libxml2 does is refused
// before anything is written; the signer then uses libxml2's.
TEST(FormaCanonicaTest, RefusesTreesItDoesNotRenderWithoutWriting) {
  const Caso recusados[] = {
      {"DTD e referencia a entidade", "<!DOCTYPE r [<!ENTITY e \"x\">]><r><alvo>&e;</alvo></r>", "alvo", ""},
      {"instrucao de processamento", "<r><alvo><?pi dado?></alvo></r>", "alvo", ""},
      {"namespace relativo no proprio elemento", "<r><alvo xmlns=\"relativo\"/></r>", "alvo", ""},
      {"namespace relativo fora do elemento, que o libxml2 tambem recusa",
       "<r><alvo xmlns:p=\"http://p/\" p:a=\"1\"/><b xmlns:q=\"relativo\"/></r>", "alvo", ""},
      {"namespace com caractere que um leitor de URI recusa", "<r xmlns:p=\"http://a b/\"><alvo/></r>", "alvo", ""},
      {"namespace com \"&\", que o libxml2 escreve sem escapar", "<r><alvo xmlns=\"t:&amp;\"/></r>", "alvo", ""},
      {"namespace com porta vazia, que o leitor de URI recusa", "<r xmlns:p=\"http://h:/\"><alvo p=\"1\"/></r>", "alvo",
       ""},
  };
  for (const Caso& caso : recusados) {
    DocPtr doc = Ler(caso.xml);
    // The parser must still return a tree for these inputs, so that the refusal comes from the
    // writer's check and not from a failed parse.
    ASSERT_TRUE(doc) << caso.nome;
    xmlNode* alvo = Primeiro(doc->children, caso.elemento);
    ASSERT_NE(alvo, nullptr) << caso.nome;
    EXPECT_FALSE(FormaCanonicaSuportada(alvo)) << caso.nome;
    size_t escritas = 0;
    // The lambda captures nothing, as it must to convert to the plain function pointer
    // EscritaCanonica; the counter travels through `contexto`.
    EXPECT_FALSE(FormaCanonica(
        alvo, [](void* contexto, const char*, size_t) { ++*static_cast<size_t*>(contexto); }, &escritas))
        << caso.nome;
    // A caller that falls back on libxml2 after a refusal may already have passed its digest as
    // the target, and even one block written here would corrupt the result.
    EXPECT_EQ(escritas, 0u) << caso.nome;
  }
  // A null element is refused like an unsupported tree, not dereferenced.
  EXPECT_FALSE(FormaCanonicaSuportada(nullptr));
}

}  // namespace
}  // namespace nfe
