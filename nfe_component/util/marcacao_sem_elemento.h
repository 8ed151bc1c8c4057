// Markup of an XML text that is no element and holds none: comments,
// processing instructions, CDATA sections and the document type declaration.
// The readers that find elements by searching the text step over it as a
// parser does, so that "<vNF>" written inside a comment (which a signature
// does not cover) is never taken for the note's own value.
// Pure functions; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nfe {

enum class MarcacaoSemElemento : uint8_t { Comentario, Instrucao, Cdata, TipoDocumento };

struct TrechoSemElemento {
  MarcacaoSemElemento tipo;
  size_t fim;  // just past the construct; the text's size when it never ends
};

// The construct that opens at texto[pos] ("<!--", "<?", "<![CDATA[" or
// "<!DOCTYPE"); nullopt when none opens there. A construct that never ends
// runs to the end of the text, as a parser reads it.
std::optional<TrechoSemElemento> TrechoEm(std::string_view texto, size_t pos);

// Length of the XML declaration that opens the text ("<?xml ...?>", holding
// no "<"); 0 when the text does not open with one.
size_t TamanhoDaDeclaracao(std::string_view texto);

// True when the text holds such a construct besides its opening declaration.
bool TemTrechoSemElemento(std::string_view texto);

// The text with its elements, attributes and text nodes as they are, and no
// other markup: comments, processing instructions and the document type
// declaration left out, each CDATA section written as its text escaped. The
// opening declaration is kept. The text itself when it holds none.
std::string TextoSoDeElementos(std::string_view texto);

}  // namespace nfe
