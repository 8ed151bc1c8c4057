#include "shared/funcoes/texto_documento.h"

#include <cctype>

#include "platform/core/win1252.h"

namespace shared {

namespace {

bool DigitosConferem(const std::string& numero, const std::vector<int>& pesos, size_t posicao) {
  int soma = 0;
  for (size_t i = 0; i < pesos.size(); ++i) soma += (numero[i] - '0') * pesos[i];
  int resto = soma % 11;
  int digito = resto < 2 ? 0 : 11 - resto;
  return numero[posicao] - '0' == digito;
}

bool TodosIguais(const std::string& numero) { return numero.find_first_not_of(numero[0]) == std::string::npos; }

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

}  // namespace

std::string SomenteNumeros(std::string_view texto) {
  std::string digitos;
  for (char c : texto) {
    if (c >= '0' && c <= '9') digitos += c;
  }
  return digitos;
}

bool ValidaCPF_CNPJ(std::string_view texto) {
  for (char c : texto) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isdigit(u) && c != '.' && c != '-' && c != '/' && c != ' ') return false;
  }
  const std::string numero = SomenteNumeros(texto);
  if (numero.size() == 11) {
    if (TodosIguais(numero)) return false;
    return DigitosConferem(numero, {10, 9, 8, 7, 6, 5, 4, 3, 2}, 9) &&
           DigitosConferem(numero, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}, 10);
  }
  if (numero.size() == 14) {
    if (TodosIguais(numero)) return false;
    return DigitosConferem(numero, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, 12) &&
           DigitosConferem(numero, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, 13);
  }
  return false;
}

std::string EliminaCaracteres(std::string_view texto) {
  const std::string bytes = platform::Utf8ToWin1252(texto);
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

std::string Busca_Troca(std::string_view texto, std::string_view busca, std::string_view troca) {
  if (busca.empty()) return std::string(texto);
  std::string saida;
  size_t inicio = 0;
  while (true) {
    size_t pos = texto.find(busca, inicio);
    if (pos == std::string_view::npos) break;
    saida.append(texto.substr(inicio, pos - inicio));
    saida.append(troca);
    inicio = pos + busca.size();
  }
  saida.append(texto.substr(inicio));
  return saida;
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
