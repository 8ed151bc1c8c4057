// Canonical XML 1.0 (without comments) of one element of a parsed libxml2
// tree, written in a single walk of the element's subtree. It renders what
// libxml2's canonicaliser renders for the same element taken as a document
// subset (the element, its descendants, their attributes and namespaces, the
// namespaces and xml: attributes it inherits), without the per-node
// visibility calls and namespace stacks that make that one cost more than the
// parse of a small note. Trees it does not render the same way for certain
// (a DTD, entity references, processing instructions, empty or relative
// namespace names) are refused before anything is written, and the caller
// falls back on libxml2's. Safe from any thread; the tree is only read.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <string>

namespace nfe {

// Receives the canonical text in blocks, in order.
using EscritaCanonica = void (*)(void* contexto, const char* dados, size_t tamanho);

// Whether a namespace name plainly is an absolute URI (a scheme, then only
// characters any URI parser accepts, and libxml2's URI reader takes it): the
// only names rendered here; libxml2 refuses relative ones and decides the
// odd ones itself.
bool NomeDeNamespaceAbsoluto(const char* nome);

// Whether FormaCanonica renders `elemento` (false: use libxml2's canonicaliser).
bool FormaCanonicaSuportada(const xmlNode* elemento);

// Writes the canonical form of `elemento` to `escrever`; false, with nothing
// written, when FormaCanonicaSuportada is false.
bool FormaCanonica(const xmlNode* elemento, EscritaCanonica escrever, void* contexto);

// The canonical form as text; false when not supported.
bool FormaCanonicaEmTexto(const xmlNode* elemento, std::string& texto);

}  // namespace nfe
