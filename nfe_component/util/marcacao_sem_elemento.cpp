#include "nfe_component/util/marcacao_sem_elemento.h"

#include <cstring>

#include "nfe_component/util/xml_escape.h"

namespace nfe {

namespace {

constexpr std::string_view kComentario = "<!--";
constexpr std::string_view kCdata = "<![CDATA[";
constexpr std::string_view kTipoDocumento = "<!DOCTYPE";

bool AbreCom(std::string_view texto, size_t pos, std::string_view marca) {
  return texto.compare(pos, marca.size(), marca) == 0;
}

// Just past the first `fim` at or after `de`; the text's size without one.
size_t Depois(std::string_view texto, size_t de, std::string_view fim) {
  const size_t p = texto.find(fim, de);
  return p == std::string_view::npos ? texto.size() : p + fim.size();
}

// The document type declaration ends at the first ">" outside quotes and
// outside its internal subset, whose declarations may hold quoted "<" and
// ">", comments and processing instructions of their own.
size_t FimDoTipoDocumento(std::string_view texto, size_t de) {
  int colchetes = 0;
  size_t i = de;
  while (i < texto.size()) {
    const char c = texto[i];
    if (c == '"' || c == '\'') {
      const size_t fecha = texto.find(c, i + 1);
      if (fecha == std::string_view::npos) return texto.size();
      i = fecha + 1;
    } else if (AbreCom(texto, i, kComentario)) {
      i = Depois(texto, i + kComentario.size(), "-->");
    } else if (AbreCom(texto, i, "<?")) {
      i = Depois(texto, i + 2, "?>");
    } else if (c == '[') {
      ++colchetes;
      ++i;
    } else if (c == ']') {
      if (colchetes > 0) --colchetes;
      ++i;
    } else if (c == '>' && colchetes == 0) {
      return i + 1;
    } else {
      ++i;
    }
  }
  return texto.size();
}

bool Branco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<TrechoSemElemento> TrechoEm(std::string_view texto, size_t pos) {
  if (pos + 1 >= texto.size() || texto[pos] != '<') return std::nullopt;
  if (texto[pos + 1] == '?') return TrechoSemElemento{MarcacaoSemElemento::Instrucao, Depois(texto, pos + 2, "?>")};
  if (texto[pos + 1] != '!') return std::nullopt;
  if (AbreCom(texto, pos, kComentario))
    return TrechoSemElemento{MarcacaoSemElemento::Comentario, Depois(texto, pos + kComentario.size(), "-->")};
  if (AbreCom(texto, pos, kCdata))
    return TrechoSemElemento{MarcacaoSemElemento::Cdata, Depois(texto, pos + kCdata.size(), "]]>")};
  if (AbreCom(texto, pos, kTipoDocumento))
    return TrechoSemElemento{MarcacaoSemElemento::TipoDocumento,
                             FimDoTipoDocumento(texto, pos + kTipoDocumento.size())};
  return std::nullopt;
}

size_t TamanhoDaDeclaracao(std::string_view texto) {
  if (texto.size() < 6 || texto.compare(0, 5, "<?xml") != 0 || !Branco(texto[5])) return 0;
  const size_t fim = texto.find("?>", 6);
  if (fim == std::string_view::npos) return 0;
  // A "<" inside is no declaration's: what it hides must not be skipped over.
  if (texto.substr(0, fim).find('<', 1) != std::string_view::npos) return 0;
  return fim + 2;
}

bool TemTrechoSemElemento(std::string_view texto) {
  // Each construct opens with "<!" or "<?": both marks are rare in a note's
  // text (a "?" stands in the QR code's address), so they are looked for
  // rather than every "<".
  const size_t inicio = TamanhoDaDeclaracao(texto);
  const char* const base = texto.data();
  const char* const fim = base + texto.size();
  for (const char marca : {'!', '?'}) {
    for (const char* p = base + inicio; p < fim; ++p) {
      p = static_cast<const char*>(std::memchr(p, marca, static_cast<size_t>(fim - p)));
      if (p == nullptr) break;
      if (p > base + inicio && p[-1] == '<' && TrechoEm(texto, static_cast<size_t>(p - 1 - base))) return true;
    }
  }
  return false;
}

std::string TextoSoDeElementos(std::string_view texto) {
  if (!TemTrechoSemElemento(texto)) return std::string(texto);
  std::string saida;
  saida.reserve(texto.size());
  size_t copiado = TamanhoDaDeclaracao(texto);
  saida.append(texto.substr(0, copiado));
  for (size_t pos = texto.find('<', copiado); pos != std::string_view::npos; pos = texto.find('<', pos)) {
    const std::optional<TrechoSemElemento> trecho = TrechoEm(texto, pos);
    if (!trecho) {
      ++pos;
      continue;
    }
    saida.append(texto.substr(copiado, pos - copiado));
    if (trecho->tipo == MarcacaoSemElemento::Cdata) {
      const size_t inicio = pos + kCdata.size();
      const size_t fecha = texto.find("]]>", inicio);
      const size_t fimTexto = fecha == std::string_view::npos ? texto.size() : fecha;
      saida += EscaparTextoXml(texto.substr(inicio, fimTexto - inicio));
    }
    pos = copiado = trecho->fim;
  }
  saida.append(texto.substr(copiado));
  return saida;
}

}  // namespace nfe
