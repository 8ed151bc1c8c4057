/*
 * Turns bytes into Base64 text and back. Encoding takes three bytes at a time as one 24-bit number
 * and writes it as four digits of six bits; the version in lines cuts that finished text. Decoding
 * first drops the blanks, then takes four characters at a time through a reverse table and
 * rebuilds the 24 bits, giving up at the first character that does not fit.
 */
#include "platform/core/base64.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kColunas = 76;

// Reverse of the alphabet, worked out at compile time: 'A' gives 0, '/' gives 63, and a byte
// outside the alphabet gives -1, which the decoder refuses. '=' is also -1, so the decoder must
// deal with it before looking here.
constexpr std::array<int8_t, 256> Tabela() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlfabeto[i])] = static_cast<int8_t>(i);
  return t;
}
constexpr std::array<int8_t, 256> kValores = Tabela();

bool EhBranco(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

}  // namespace

std::string Base64Codifica(std::string_view bytes) {
  std::string saida;
  saida.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // "foo" is 0x666F6F, which splits into 25, 38, 61 and 47: "Zm9v". The casts to uint8_t keep a
    // byte above 0x7F from spreading its sign over the other bits.
    const uint32_t n = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                       static_cast<uint8_t>(bytes[i + 2]);
    saida += kAlfabeto[(n >> 18) & 63];
    saida += kAlfabeto[(n >> 12) & 63];
    saida += kAlfabeto[(n >> 6) & 63];
    saida += kAlfabeto[n & 63];
  }
  const size_t resto = bytes.size() - i;
  if (resto > 0) {
    // One byte left fills two digits and takes "==", two bytes fill three digits and take "=". For
    // "f" the digits are 25 and 32, the low bits being zero: "Zg==".
    uint32_t n = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
    if (resto == 2) n |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
    saida += kAlfabeto[(n >> 18) & 63];
    saida += kAlfabeto[(n >> 12) & 63];
    saida += resto == 2 ? kAlfabeto[(n >> 6) & 63] : '=';
    saida += '=';
  }
  return saida;
}

std::string Base64CodificaEmLinhas(std::string_view bytes) {
  const std::string linha = Base64Codifica(bytes);
  std::string saida;
  saida.reserve(linha.size() + linha.size() / kColunas * 2 + 2);
  for (size_t i = 0; i < linha.size(); i += kColunas) {
    const size_t n = std::min(kColunas, linha.size() - i);
    saida.append(linha, i, n);
    // Only a full line gets the break; a shorter last line ends bare.
    if (n == kColunas) saida += "\r\n";
  }
  return saida;
}

std::optional<std::string> Base64Decodifica(std::string_view texto) {
  std::string limpo;
  limpo.reserve(texto.size());
  for (char c : texto) {
    if (!EhBranco(c)) limpo += c;
  }
  // Empty or all-blank input passes this check and gives an empty string, not nullopt.
  if (limpo.size() % 4 != 0) return std::nullopt;
  std::string saida;
  saida.reserve(limpo.size() / 4 * 3);
  for (size_t i = 0; i < limpo.size(); i += 4) {
    const bool ultimo = i + 4 == limpo.size();
    int valores[4];
    int preenchimento = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = limpo[i + k];
      if (c == '=') {
        // Padding only closes the last group, in its last one or two places.
        if (!ultimo || k < 2) return std::nullopt;
        ++preenchimento;
        valores[k] = 0;
        continue;
      }
      // After a '=' only another '=' may follow, so "Zg=a" is refused.
      if (preenchimento > 0) return std::nullopt;
      valores[k] = kValores[static_cast<unsigned char>(c)];
      if (valores[k] < 0) return std::nullopt;
    }
    const uint32_t n = (static_cast<uint32_t>(valores[0]) << 18) | (static_cast<uint32_t>(valores[1]) << 12) |
                       (static_cast<uint32_t>(valores[2]) << 6) | static_cast<uint32_t>(valores[3]);
    saida += static_cast<char>((n >> 16) & 0xFF);
    // Each '=' stands for one byte less: "Zm8=" gives two bytes, "Zg==" one.
    if (preenchimento < 2) saida += static_cast<char>((n >> 8) & 0xFF);
    if (preenchimento < 1) saida += static_cast<char>(n & 0xFF);
  }
  return saida;
}

}  // namespace platform
