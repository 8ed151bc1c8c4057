#include "shared/funcoes/texto_documento.h"

#include <algorithm>
#include <cctype>

#include "platform/core/ascii_text.h"
#include "platform/core/win1252.h"

namespace shared {

namespace {

// Plain letter of each accented WIN1252 letter from 0xC0 on ("" for none).
const char* LetraSimples(unsigned char c) {
  static const char* const kLetras[64] = {
      "A", "A", "A", "A", "A", "A", "A", "C", "E", "E", "E", "E", "I", "I", "I", "I",  // C0-CF
      "D", "N", "O", "O", "O", "O", "O", "",  "O", "U", "U", "U", "U", "Y", "",  "ss",  // D0-DF
      "a", "a", "a", "a", "a", "a", "a", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // E0-EF
      "d", "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "",  "y",  // F0-FF
  };
  return kLetras[c - 0xC0];
}

// The WIN1252 bytes of `texto`, leaving out every character the code page
// lacks (the converter would put a "?" in its place).
std::string BytesRepresentaveis(std::string_view texto) {
  std::string bytes;
  for (size_t i = 0; i < texto.size();) {
    const auto lider = static_cast<unsigned char>(texto[i]);
    size_t tamanho = lider < 0x80 ? 1 : lider >= 0xF0 ? 4 : lider >= 0xE0 ? 3 : lider >= 0xC0 ? 2 : 1;
    tamanho = std::min(tamanho, texto.size() - i);
    const std::string_view caractere = texto.substr(i, tamanho);
    const std::string convertido = platform::Utf8ToWin1252(caractere);
    if (tamanho == 1 || convertido != "?") bytes += convertido;
    i += tamanho;
  }
  return bytes;
}

}  // namespace

std::string QuebrasDeLinhaEmBranco(std::string_view texto) {
  static constexpr std::string_view kSeparadorLinha = "\xE2\x80\xA8";
  static constexpr std::string_view kSeparadorParagrafo = "\xE2\x80\xA9";
  std::string saida;
  saida.reserve(texto.size());
  for (size_t i = 0; i < texto.size(); ++i) {
    const std::string_view resto = texto.substr(i);
    if (resto.starts_with("\r\n")) {
      saida += ' ';
      ++i;
    } else if (texto[i] == '\r' || texto[i] == '\n') {
      saida += ' ';
    } else if (resto.starts_with(kSeparadorLinha) || resto.starts_with(kSeparadorParagrafo)) {
      saida += ' ';
      i += kSeparadorLinha.size() - 1;
    } else {
      saida += texto[i];
    }
  }
  return saida;
}

std::string EliminaCaracteres(std::string_view texto) {
  // A line break typed in a reason separates two words: dropping it would
  // glue them ("DE" and "ESTOQUE" into "DEESTOQUE").
  const std::string bytes = BytesRepresentaveis(QuebrasDeLinhaEmBranco(texto));
  std::string saida;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c <= 0x7E) {
      if (c != '&' && c != '<' && c != '>' && c != '"' && c != '\'') saida += static_cast<char>(c);
    } else if (c >= 0xC0) {
      saida += LetraSimples(c);
    } else if (c == 0xAA) {
      saida += 'a';
    } else if (c == 0xBA || c == 0xB0) {
      saida += 'o';
    }
  }
  return saida;
}

std::string InformacaoComplementarNormalizada(std::string_view texto) {
  // Line by line: EliminaCaracteres would turn the line breaks the clerk
  // typed into blanks.
  std::string saida;
  std::string linha;
  for (size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
      saida += platform::ToUpper(EliminaCaracteres(linha)) + "\n";
      linha.clear();
    } else {
      linha.push_back(c);
    }
  }
  return saida + platform::ToUpper(EliminaCaracteres(linha));
}

std::vector<std::string> split(std::string_view separador, std::string_view texto, int limite) {
  std::vector<std::string> partes;
  if (separador.empty()) {
    partes.emplace_back(texto);
    return partes;
  }
  size_t inicio = 0;
  while (true) {
    if (limite > 0 && static_cast<int>(partes.size()) == limite - 1) break;
    size_t pos = texto.find(separador, inicio);
    if (pos == std::string_view::npos) break;
    partes.emplace_back(texto.substr(inicio, pos - inicio));
    inicio = pos + separador.size();
  }
  partes.emplace_back(texto.substr(inicio));
  return partes;
}

}  // namespace shared
