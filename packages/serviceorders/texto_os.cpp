/*
 * Both functions walk the UTF-8 bytes and treat only ASCII and the two-byte letters led by 0xC3
 * (U+00C0 to U+00FF); other bytes pass through unchanged.
 */
#include "packages/serviceorders/texto_os.h"

namespace packages::serviceorders {

std::string Maiusculas(std::string_view entrada) {
  std::string texto(entrada);
  for (size_t i = 0; i < texto.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    if (c >= 'a' && c <= 'z') {
      texto[i] = static_cast<char>(c - 'a' + 'A');
    } else if (c == 0xC3 && i + 1 < texto.size()) {
      // The capital lies 0x20 below in the second byte: "ã" (C3 A3) becomes "Ã" (C3 83), so the
      // length never changes.
      const unsigned char d = static_cast<unsigned char>(texto[i + 1]);
      // U+00E0..U+00FE lower case letters (U+00F7 is the division sign).
      if (d >= 0xA0 && d <= 0xBE && d != 0xB7) texto[i + 1] = static_cast<char>(d - 0x20);
      // Steps over the second byte even when it was left alone.
      ++i;
    }
  }
  return texto;
}

std::string TiraAcentos(std::string_view texto) {
  // Bare letter of U+00C0..U+00FF ('\0': keep the character).
  static constexpr char kBase[] =
      "AAAAAAACEEEEIIII"   // C0..CF (C6 Æ kept as A)
      "DNOOOOO\0OUUUUY\0s"  // D0..DF
      "aaaaaaaceeeeiiii"   // E0..EF
      "dnooooo\0ouuuuy\0y";  // F0..FF
  std::string saida;
  saida.reserve(texto.size());
  for (size_t i = 0; i < texto.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    if ((c == 0xC3) && i + 1 < texto.size()) {
      const unsigned char d = static_cast<unsigned char>(texto[i + 1]);
      if (d >= 0x80 && d <= 0xBF) {
        // "ã" is C3 A3, index 0x23, which gives 'a': two bytes become one. On '\0' the lead byte
        // is copied below and its second byte in the next round.
        const char base = kBase[d - 0x80];
        if (base != '\0') {
          saida += base;
          ++i;
          continue;
        }
      }
    }
    saida += static_cast<char>(c);
  }
  return saida;
}

}  // namespace packages::serviceorders
