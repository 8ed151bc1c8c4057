// Fuzz target: the single-walk canonical writer against libxml2's
// canonicaliser. For every element of an arbitrary document (the first 64),
// when the writer takes the tree it must render exactly what libxml2 renders
// for that element as a document subset; a difference or a tree it takes and
// libxml2 refuses is a crash.
#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nfe_component/security/forma_canonica.h"

namespace {

int Acrescentar(void* contexto, const char* dados, int tamanho) {
  static_cast<std::string*>(contexto)->append(dados, static_cast<size_t>(tamanho));
  return tamanho;
}

int Fechar(void*) { return 0; }

int Dentro(void* contexto, xmlNode* node, xmlNode* parent) {
  const xmlNode* elemento = static_cast<const xmlNode*>(contexto);
  const xmlNode* n = node == nullptr || node->type == XML_NAMESPACE_DECL || node->type == XML_ATTRIBUTE_NODE ? parent : node;
  for (; n != nullptr; n = n->parent) {
    if (n == elemento) return 1;
  }
  return 0;
}

bool CanonicoLibxml2(xmlDoc* doc, xmlNode* elemento, std::string& texto) {
  xmlOutputBuffer* buffer = xmlOutputBufferCreateIO(Acrescentar, Fechar, &texto, nullptr);
  if (buffer == nullptr) return false;
  const int escrito = xmlC14NExecute(doc, Dentro, elemento, XML_C14N_1_0, nullptr, 0, buffer);
  const int fechado = xmlOutputBufferClose(buffer);
  return escrito >= 0 && fechado >= 0;
}

void Elementos(xmlNode* node, std::vector<xmlNode*>& out) {
  for (; node != nullptr && out.size() < 64; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    out.push_back(node);
    Elementos(node->children, out);
  }
}

void Silencio(void*, xmlErrorPtr) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  xmlSetStructuredErrorFunc(nullptr, Silencio);
  xmlDoc* doc = xmlReadMemory(reinterpret_cast<const char*>(data), static_cast<int>(size), nullptr, nullptr,
                              XML_PARSE_NONET);
  if (doc == nullptr) return 0;
  std::vector<xmlNode*> elementos;
  Elementos(doc->children, elementos);
  for (xmlNode* elemento : elementos) {
    std::string nosso;
    if (!nfe::FormaCanonicaEmTexto(elemento, nosso)) continue;
    std::string deles;
    if (!CanonicoLibxml2(doc, elemento, deles) || nosso != deles) __builtin_trap();
  }
  xmlFreeDoc(doc);
  return 0;
}
