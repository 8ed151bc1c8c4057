#include "shared/funcoes/cifra.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/win1252.h"

namespace shared {

namespace {

// Characters that take part: printable ASCII and the printable upper half,
// less those that delimit texts in SQL, in row texts and in paths.
bool Participa(unsigned char c) {
  if (c == '\'' || c == '"' || c == ';' || c == '\\') return false;
  if (c >= 0x21 && c <= 0x7E) return true;
  return c >= 0xA1 && c != 0xAD;  // 0xA0 is a blank, 0xAD an invisible hyphen
}

// The pairing: the participating characters in a fixed pseudo-random order,
// neighbours exchanged. Stored texts depend on it: never change the seed or
// the generator.
std::array<unsigned char, 256> MontaTabela() {
  std::vector<unsigned char> ordem;
  for (int c = 0; c < 256; ++c) {
    if (Participa(static_cast<unsigned char>(c))) ordem.push_back(static_cast<unsigned char>(c));
  }
  uint32_t estado = 0x5EED1234u;
  for (size_t i = ordem.size() - 1; i > 0; --i) {
    estado = estado * 1664525u + 1013904223u;
    size_t j = (estado >> 8) % (i + 1);
    std::swap(ordem[i], ordem[j]);
  }
  std::array<unsigned char, 256> tabela{};
  for (int c = 0; c < 256; ++c) tabela[c] = static_cast<unsigned char>(c);
  for (size_t i = 0; i + 1 < ordem.size(); i += 2) {
    tabela[ordem[i]] = ordem[i + 1];
    tabela[ordem[i + 1]] = ordem[i];
  }
  return tabela;
}

const std::array<unsigned char, 256>& Tabela() {
  static const std::array<unsigned char, 256> tabela = MontaTabela();
  return tabela;
}

std::string CifraBytes(std::string_view bytes) {
  std::string saida(bytes);
  for (char& c : saida) c = static_cast<char>(Tabela()[static_cast<unsigned char>(c)]);
  return saida;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string Criptografar(std::string_view texto) {
  return platform::Win1252ToUtf8(CifraBytes(platform::Utf8ToWin1252(texto)));
}

std::string Crypt(std::string_view modo, std::string_view texto) {
  static constexpr char kDigitos[] = "0123456789ABCDEF";
  if (modo == "E") {
    std::string cifrado = CifraBytes(platform::Utf8ToWin1252(texto));
    std::string hex;
    for (unsigned char c : cifrado) {
      hex += kDigitos[c >> 4];
      hex += kDigitos[c & 0x0F];
    }
    return hex;
  }
  if (modo == "D") {
    if (texto.size() % 2 != 0) return {};
    std::string bytes;
    for (size_t i = 0; i < texto.size(); i += 2) {
      int alto = Hex(texto[i]);
      int baixo = Hex(texto[i + 1]);
      if (alto < 0 || baixo < 0) return {};
      bytes += static_cast<char>(alto * 16 + baixo);
    }
    return platform::Win1252ToUtf8(CifraBytes(bytes));
  }
  return {};
}

}  // namespace shared
