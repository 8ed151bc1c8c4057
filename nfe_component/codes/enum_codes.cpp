/*
 * Converts between enum ordinals and code texts by scanning two parallel tables, with a text
 * comparison that ignores case. The comparison decodes both UTF-8 strings one code point at a time
 * and folds each before comparing, so Ç matches ç. Neither scan stops at its first hit, which is
 * what makes the last matching row win.
 */
#include "nfe_component/codes/enum_codes.h"

#include <cstdint>

namespace nfe {
namespace {

// Reads one code point; a malformed byte is returned as itself (0xDC00 + byte
// keeps it distinct from any real letter) and consumes one byte.
char32_t LerCodePoint(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xDC00 + b0;
  }
  // A lead byte cut off by the end of the text counts as malformed: a lone 0xC3 gives 0xDCC3.
  // Without this test s[i + k] would read past the end.
  if (i + extra >= s.size()) {
    ++i;
    return 0xDC00 + b0;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so the bytes after it are decoded afresh by the next call.
      ++i;
      return 0xDC00 + b0;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return cp;
}

char32_t Dobrar(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // Ç is 0xC7 and folds to 0xE7. 0xD7 lies inside the range but is the multiplication sign, which
  // has no case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

}  // namespace

bool MesmoTextoSemCaixa(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (Dobrar(LerCodePoint(a, i)) != Dobrar(LerCodePoint(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

std::string EnumParaTexto(int value, std::span<const std::string_view> texts,
                          std::span<const int> ordinais) {
  std::string result;
  const size_t n = texts.size() < ordinais.size() ? texts.size() : ordinais.size();
  for (size_t i = 0; i < n; ++i) {
    if (ordinais[i] == value) result.assign(texts[i]);
  }
  return result;
}

int TextoParaEnum(bool& ok, std::string_view text, std::span<const std::string_view> texts,
                  std::span<const int> ordinais) {
  int result = -1;
  const size_t n = texts.size() < ordinais.size() ? texts.size() : ordinais.size();
  for (size_t i = 0; i < n; ++i) {
    if (MesmoTextoSemCaixa(text, texts[i])) result = ordinais[i];
  }
  // -1 stands for no match, so a table must not use it as an ordinal.
  ok = result != -1;
  if (!ok) result = ordinais.empty() ? 0 : ordinais[0];
  return result;
}

std::string EnumParaTextoPorIndice(int value, std::span<const std::string_view> texts) {
  if (value < 0 || static_cast<size_t>(value) >= texts.size()) return {};
  return std::string(texts[static_cast<size_t>(value)]);
}

}  // namespace nfe
