// Whitespace inside start and end tags, which XML lets a writer put freely
// ("</xNome >", "<det\n nItem = '1' >", "<CNPJ />"), rewritten the way the
// tag reader searches for tags: one blank before each attribute, none around
// "=", none before ">" or "/>", none after an end tag's name. Names,
// attribute values and text stay as they are, so the text means what it
// meant (and canonicalizes, for a signature, as it did).
// Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace nfe {

// True when some tag of `texto` holds whitespace other than that form.
bool TemEspacoForaDoPadrao(std::string_view texto);

// `texto` with every tag in that form; a "<" that opens no well-formed tag
// (and the declaration, comments, instructions) is kept as it is.
std::string EspacosPadronizados(std::string_view texto);

}  // namespace nfe
