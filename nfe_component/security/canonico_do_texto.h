// Canonical XML 1.0 of one element read straight from a document's text, in
// one pass and without a tree, for signing the notes this system writes. Only
// a strict subset is read: the UTF-8 declaration exactly as libxml2's
// serialiser writes it, then elements with double-quoted attributes, the
// default namespace declared (first, with an absolute name), and text with
// only the serialiser's escapes, no line ends and no empty-element tags; every
// such text is one the serialiser writes back unchanged. Anything else
// (comments, processing instructions, CDATA, a DTD, prefixes, character
// references, invalid UTF-8, mismatched or repeated names, an old signature)
// is refused, and the caller reads the document into a tree instead.
// Safe from any thread (per-thread scratch only).
#pragma once

#include <string_view>

#include "nfe_component/security/forma_canonica.h"
#include "nfe_component/security/texto_serializado.h"

namespace nfe {

struct AlvosNoTexto {
  std::string_view assinado;    // first element of this name is rendered; empty: the root
  std::string_view pai;         // first element of this name takes the signature; empty: the root
  std::string_view assinatura;  // an element of this name would be an old signature
};

// Writes the canonical form of the signed element to `escrever` and fills
// `pontos` (the root's span and where the closing tag of `pai` starts). False
// when the text is not one this reader takes, or an element named is absent;
// part of the canonical form may have been written by then and must be
// thrown away.
bool CanonicoDoTexto(std::string_view texto, const AlvosNoTexto& alvos, EscritaCanonica escrever, void* contexto,
                     PontosDoTexto& pontos);

// Whether `nome` is a name this reader takes (ASCII, no prefix).
bool NomeSimples(std::string_view nome);

}  // namespace nfe
