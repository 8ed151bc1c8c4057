/*
 * Cleans, searches and measures text held as UTF-8 bytes, keeping no state between calls. Both
 * public filters go through Filtrar, which returns early when FiltroPreserva finds nothing to
 * change and otherwise removes accents, escapes, collapses blanks, swaps line breaks and trims, in
 * that order. Accent removal, character counting and name normalising all walk the text with
 * LerCodePoint, so they agree on what one character is, malformed bytes included. Positions and
 * offsets are in bytes, not characters.
 */
#include "nfe_component/util/texto.h"

#include <cstring>

#include "platform/core/ascii_text.h"

namespace nfe {
namespace {

// Decodes one code point of UTF-8 `s` at `i` and advances `i`. A malformed
// sequence yields the single byte as its own "character" (`valido` false).
char32_t LerCodePoint(std::string_view s, size_t& i, bool& valido) {
  // The caller must ensure i < s.size(); there is no check for the end here.
  const auto b0 = static_cast<unsigned char>(s[i]);
  valido = true;
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  // 0xC0 and 0xC1 are left out because they could only start an overlong form of an ASCII
  // character.
  if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    valido = false;
    ++i;
    return b0;
  }
  // The last continuation byte sits at i + extra, so that index must be inside the text. A lone
  // 0xC3 at the end gives i + 1 == s.size() and is returned as malformed.
  if (i + extra >= s.size()) {
    valido = false;
    ++i;
    return b0;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    // Only the lead byte is consumed, so the byte that broke the sequence is read again on its
    // own: 0xC3 'A' gives a malformed 0xC3, then a valid 'A'.
    if ((b & 0xC0) != 0x80) {
      valido = false;
      ++i;
      return b0;
    }
    // Each continuation byte adds six bits: 0xC3 0xA7 gives (0x03 << 6) | 0x27 = 0xE7.
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// Reverses LerCodePoint, so 0xE7 becomes 0xC3 0xA7. It does not check the range of cp; its callers
// pass only code points decoded with valido true.
void EscreverUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Plain letter of an accented Latin-1 letter; 0 for every other character.
char LetraSemAcento(char32_t cp) {
  // The range takes in U+00C6, so that ligature becomes a single 'A'. Letters outside these
  // ranges, such as U+00D8, return 0, and each caller decides what to do with them.
  if (cp >= 0xC0 && cp <= 0xC6) return 'A';
  if (cp == 0xC7) return 'C';
  if (cp >= 0xC8 && cp <= 0xCB) return 'E';
  if (cp >= 0xCC && cp <= 0xCF) return 'I';
  if (cp == 0xD1) return 'N';
  if (cp >= 0xD2 && cp <= 0xD6) return 'O';
  if (cp >= 0xD9 && cp <= 0xDC) return 'U';
  if (cp >= 0xE0 && cp <= 0xE6) return 'a';
  if (cp == 0xE7) return 'c';
  if (cp >= 0xE8 && cp <= 0xEB) return 'e';
  if (cp >= 0xEC && cp <= 0xEF) return 'i';
  if (cp == 0xF1) return 'n';
  if (cp >= 0xF2 && cp <= 0xF6) return 'o';
  if (cp >= 0xF9 && cp <= 0xFC) return 'u';
  return 0;
}

// Writes exactly one byte per character read, so a three-byte euro sign becomes one space, as does
// each malformed byte. Line breaks pass through because Filtrar may still have to replace them.
std::string RetirarAcentosTexto(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    bool valido = false;
    const char32_t cp = LerCodePoint(text, i, valido);
    char c = 0;
    if (valido) {
      const char letra = LetraSemAcento(cp);
      if (letra != 0) {
        c = letra;
      } else if ((cp >= 0x20 && cp <= 0x7E) || cp == 0x08 || cp == 0x0A || cp == 0x0D) {
        c = static_cast<char>(cp);
      }
    }
    out += c != 0 ? c : ' ';
  }
  return out;
}

std::string EscaparXml(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8 + 8);
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Only ' ' is collapsed; tabs and line breaks neither count as blanks nor disappear.
std::string ColapsarBrancos(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

std::string Filtrar(bool retirarEspacos, std::string_view text, bool retirarAcentos,
                    bool trocarQuebras, std::string_view quebraLinha, bool escapar) {
  if (FiltroPreserva(text)) return std::string(text);
  // This runs before the blanks are collapsed because it can create them: a euro sign followed by
  // a space becomes two spaces.
  std::string s = retirarAcentos ? RetirarAcentosTexto(text) : std::string(text);
  // One pass, and only over a field that has something to escape: an entity
  // already in the text is escaped once more ("&" becomes "&amp;" too).
  if (escapar && s.find_first_of("&<>\"'") != std::string::npos) s = EscaparXml(s);
  if (retirarEspacos) s = ColapsarBrancos(s);
  // A text of nothing but blanks and breaks is left for the final Trim to empty. Otherwise "\r\n"
  // with quebraLinha ";" would come out as ";".
  if (trocarQuebras && s.find_first_of("\r\n") != std::string::npos && !Trim(s).empty()) {
    // The pair goes first, or "a\r\nb" would end up with two breaks instead of one. quebraLinha is
    // inserted after escaping, so it appears exactly as given.
    SubstituirTodos(s, "\r\n", "\n");
    SubstituirTodos(s, "\r", "\n");
    if (quebraLinha != "\n") SubstituirTodos(s, "\n", quebraLinha);
  }
  return Trim(s);
}

}  // namespace

// True means that no combination of the filter's flags would change the text, so it may say false
// where a particular call would change nothing. Any step added to Filtrar that alters printable
// ASCII must be reflected here, or the early return will bypass it. Empty text gives true.
bool FiltroPreserva(std::string_view text) {
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return false;
  char anterior = 0;
  for (const char c : text) {
    if (c < ' ' || c > '~') return false;  // also every byte >= 0x80 (char may be signed)
    switch (c) {
      case '&': case '<': case '>': case '"': case '\'':
        return false;
      case ' ':
        if (anterior == ' ') return false;
        break;
      default:
        break;
    }
    anterior = c;
  }
  return true;
}

std::string FiltrarTextoGerador(bool RetirarEspacos, std::string_view text, bool RetirarAcentos,
                                bool TrocarQuebras, std::string_view QuebraLinha) {
  return Filtrar(RetirarEspacos, text, RetirarAcentos, TrocarQuebras, QuebraLinha, true);
}

// Differs from FiltrarTextoGerador only in not escaping: "a&b" stays "a&b" here and becomes
// "a&amp;b" there.
std::string FiltrarTextoDOM(bool RetirarEspacos, std::string_view text, bool RetirarAcentos,
                            bool TrocarQuebras, std::string_view QuebraLinha) {
  return Filtrar(RetirarEspacos, text, RetirarAcentos, TrocarQuebras, QuebraLinha, false);
}

std::string PreencherZeros(int64_t number, int width) {
  if (width <= 0) return {};
  // Putting width zeros in front guarantees enough characters for the cut. 7 at width 3 goes from
  // "0007" to "007"; 1234 at width 3 keeps only its last digits, "234".
  const std::string s = std::string(static_cast<size_t>(width), '0') + std::to_string(number);
  return s.substr(s.size() - static_cast<size_t>(width));
}

// Positions count from 1, and 0 means not found; an offset below 1 searches from the start.
// Looking for "a" in "abca" from offset 2 starts at index 1, finds index 3 and returns 4.
int PosAPartirDe(std::string_view pattern, std::string_view text, int offset) {
  if (pattern.empty()) return 0;
  const size_t inicio = offset < 1 ? 0 : static_cast<size_t>(offset - 1);
  if (inicio > text.size()) return 0;
  const size_t p = text.find(pattern, inicio);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string SomenteNumeros(std::string_view text) { return platform::OnlyDigits(text); }

bool EhNumerico(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void SubstituirTodos(std::string& texto, std::string_view de, std::string_view para) {
  // An empty pattern would match at the same position forever.
  if (de.empty()) return;
  std::string out;
  out.reserve(texto.size());
  size_t pos = 0;
  while (true) {
    const size_t achado = texto.find(de, pos);
    if (achado == std::string::npos) break;
    out.append(texto, pos, achado - pos);
    out += para;
    // The search resumes after the match in the original text, so inserted text is never searched
    // again, even when para contains de.
    pos = achado + de.size();
  }
  out.append(texto, pos, std::string::npos);
  texto = std::move(out);
}

// Counts from 0 and returns npos when nothing is found, unlike PosAPartirDe. An empty pattern
// matches at desde.
size_t Localizar(std::string_view texto, std::string_view padrao, size_t desde) {
  // Must come first: the unsigned subtraction below would wrap if desde were past the end.
  if (desde > texto.size()) return std::string_view::npos;
  if (padrao.empty()) return desde;
  if (texto.size() - desde < padrao.size()) return std::string_view::npos;  // also an empty view's null
  const void* p = ::memmem(texto.data() + desde, texto.size() - desde, padrao.data(), padrao.size());
  return p == nullptr ? std::string_view::npos
                      : static_cast<size_t>(static_cast<const char*>(p) - texto.data());
}

std::string Trim(std::string_view text) { return std::string(platform::TrimControls(text)); }

// Pure ASCII has one character per byte and needs no decoding. Otherwise each malformed byte
// counts as one character.
int ContarCaracteres(std::string_view text) {
  bool ascii = true;
  for (const char c : text) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii) return static_cast<int>(text.size());
  int n = 0;
  size_t i = 0;
  while (i < text.size()) {
    bool valido = false;
    LerCodePoint(text, i, valido);
    ++n;
  }
  return n;
}

// Keeps accents but drops blanks, punctuation and malformed bytes, so "São-1" gives "São1".
std::string LetrasEDigitos(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    bool valido = false;
    const char32_t cp = LerCodePoint(text, i, valido);
    if (!valido) continue;
    const bool asciiAlnum = (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
    // U+00D7 and U+00F7 are the multiplication and division signs.
    const bool latin1 = cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7;
    const bool latinA = cp >= 0x100 && cp <= 0x17F;
    if (asciiAlnum || latin1 || latinA) EscreverUtf8(out, cp);
  }
  return out;
}

std::string MaiusculasAscii(std::string_view text) { return platform::ToUpper(text); }

std::string MinusculasAscii(std::string_view text) { return platform::ToLower(text); }

std::string NormalizarNome(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t inicio = i;
    bool valido = false;
    const char32_t cp = LerCodePoint(text, i, valido);
    const char letra = valido ? LetraSemAcento(cp) : 0;
    if (letra != 0) {
      out += letra;
    } else if (valido) {
      EscreverUtf8(out, cp);
    } else {
      // Malformed bytes are copied unchanged instead of being blanked as in RetirarAcentosTexto.
      out.append(text.substr(inicio, i - inicio));
    }
  }
  // Upper case comes last because removing an accent keeps the letter's case: "João" becomes
  // "Joao", then "JOAO".
  return MaiusculasAscii(out);
}

}  // namespace nfe
