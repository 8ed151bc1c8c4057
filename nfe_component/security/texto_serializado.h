// Whether the text a document was read from is, byte for byte, what
// libxml2's serialiser writes back for its tree as the signer writes it
// (UTF-8, no empty-element tags, line ends left out). Notes this system
// writes are, so the signer can hand back the original text with the
// signature put in, instead of writing the whole document again. Anything
// the check is not certain of (a DTD, comments, CDATA, character or entity
// references, line ends, quotes in namespace names, a declaration that is not
// UTF-8) answers false, and the document is serialised as before.
// Safe from any thread; the tree is only read.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace nfe {

// Where the root element starts and ends in the text, and where the closing
// tag of `elemento` (an element of the tree) starts.
struct PontosDoTexto {
  size_t inicioRaiz = 0;
  size_t fimRaiz = 0;
  size_t fechamentoElemento = 0;
};

bool TextoComoSerializado(const xmlDoc* doc, std::string_view texto, const xmlNode* elemento, PontosDoTexto& pontos);

// The XML declaration the serialiser writes for the document, in UTF-8.
std::string DeclaracaoSerializada(const xmlDoc* doc);

}  // namespace nfe
