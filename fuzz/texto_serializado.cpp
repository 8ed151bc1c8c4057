// Fuzz target: the check that a document's text is what libxml2's serialiser
// writes back for its tree. Whenever it says so, the declaration it gives and
// the root's text must be exactly what the serialiser writes (UTF-8, no
// empty-element tags, line ends left out, as the signer writes a document);
// a difference is a crash.
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "nfe_component/security/texto_serializado.h"

namespace {

int Acrescentar(void* contexto, const char* dados, int tamanho) {
  auto* texto = static_cast<std::string*>(contexto);
  for (int i = 0; i < tamanho; ++i) {
    if (dados[i] != '\r' && dados[i] != '\n') texto->push_back(dados[i]);
  }
  return tamanho;
}

int Fechar(void*) { return 0; }

void Silencio(void*, xmlErrorPtr) {}

xmlNode* PrimeiroFilho(xmlNode* node) {
  for (xmlNode* f = node->children; f != nullptr; f = f->next) {
    if (f->type == XML_ELEMENT_NODE) return f;
  }
  return node;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  xmlSetStructuredErrorFunc(nullptr, Silencio);
  const std::string_view texto(reinterpret_cast<const char*>(data), size);
  xmlDoc* doc = xmlReadMemory(texto.data(), static_cast<int>(size), nullptr, nullptr, XML_PARSE_NONET);
  if (doc == nullptr) return 0;
  xmlNode* raiz = xmlDocGetRootElement(doc);
  nfe::PontosDoTexto pontos;
  if (raiz != nullptr && nfe::TextoComoSerializado(doc, texto, PrimeiroFilho(raiz), pontos)) {
    std::string serializado;
    xmlSaveCtxt* ctxt = xmlSaveToIO(Acrescentar, Fechar, &serializado, "UTF-8", XML_SAVE_NO_EMPTY);
    xmlSaveDoc(ctxt, doc);
    xmlSaveClose(ctxt);
    const std::string mantido = nfe::DeclaracaoSerializada(doc) +
                                std::string(texto.substr(pontos.inicioRaiz, pontos.fimRaiz - pontos.inicioRaiz));
    if (mantido != serializado) __builtin_trap();
    if (texto.substr(pontos.fechamentoElemento, 2) != "</") __builtin_trap();
  }
  xmlFreeDoc(doc);
  return 0;
}
