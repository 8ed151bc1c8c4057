#include "nfe_component/xml/espacos_marcas.h"

#include <optional>

namespace nfe {

namespace {

bool Espaco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool ParteDeNome(char c) {
  return !Espaco(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\'';
}

// One tag read from its "<": where it ends (just past ">") and whether its
// whitespace already has the reader's form. With `saida`, the tag is
// appended to it in that form. nullopt when no well-formed start or end tag
// opens there (then nothing is appended).
struct Marca {
  size_t fim = 0;
  bool padrao = true;
};

std::optional<Marca> LerMarca(std::string_view t, size_t p, std::string* saida) {
  Marca marca;
  size_t i = p + 1;
  const bool fechamento = i < t.size() && t[i] == '/';
  if (fechamento) ++i;
  const size_t inicioNome = i;
  // Declarations, comments and instructions are no tags.
  if (i < t.size() && (t[i] == '!' || t[i] == '?')) return std::nullopt;
  while (i < t.size() && ParteDeNome(t[i])) ++i;
  if (i == inicioNome) return std::nullopt;
  std::string forma;
  if (saida != nullptr) forma.append(t.substr(p, i - p));

  auto pularEspacos = [&]() {
    const size_t de = i;
    while (i < t.size() && Espaco(t[i])) ++i;
    return t.substr(de, i - de);
  };

  if (fechamento) {
    if (!pularEspacos().empty()) marca.padrao = false;
    if (i >= t.size() || t[i] != '>') return std::nullopt;
  } else {
    while (true) {
      const std::string_view espacos = pularEspacos();
      if (i >= t.size()) return std::nullopt;
      if (t[i] == '>' || (t[i] == '/' && i + 1 < t.size() && t[i + 1] == '>')) {
        if (!espacos.empty()) marca.padrao = false;
        if (t[i] == '/') {
          forma += '/';
          ++i;
        }
        break;
      }
      // An attribute: name, "=", quoted value.
      if (espacos.empty()) return std::nullopt;
      if (espacos != " ") marca.padrao = false;
      const size_t inicioAtributo = i;
      while (i < t.size() && ParteDeNome(t[i])) ++i;
      if (i == inicioAtributo) return std::nullopt;
      const std::string_view nome = t.substr(inicioAtributo, i - inicioAtributo);
      if (!pularEspacos().empty()) marca.padrao = false;
      if (i >= t.size() || t[i] != '=') return std::nullopt;
      ++i;
      if (!pularEspacos().empty()) marca.padrao = false;
      if (i >= t.size() || (t[i] != '"' && t[i] != '\'')) return std::nullopt;
      const size_t fimValor = t.find(t[i], i + 1);
      if (fimValor == std::string_view::npos) return std::nullopt;
      if (saida != nullptr) {
        forma += ' ';
        forma.append(nome);
        forma += '=';
        forma.append(t.substr(i, fimValor + 1 - i));
      }
      i = fimValor + 1;
    }
  }
  marca.fim = i + 1;  // past ">"
  if (saida != nullptr) {
    *saida += forma;
    *saida += '>';
  }
  return marca;
}

// Calls `cada(pos, marca)` for every well-formed tag, in order; stops when it
// returns false.
template <typename Cada>
void PercorrerMarcas(std::string_view t, Cada cada) {
  size_t pos = t.find('<');
  while (pos != std::string_view::npos) {
    const std::optional<Marca> marca = LerMarca(t, pos, nullptr);
    if (!marca) {
      pos = t.find('<', pos + 1);
      continue;
    }
    if (!cada(pos, *marca)) return;
    pos = t.find('<', marca->fim);
  }
}

}  // namespace

bool TemEspacoForaDoPadrao(std::string_view texto) {
  bool fora = false;
  PercorrerMarcas(texto, [&](size_t, const Marca& marca) {
    fora = !marca.padrao;
    return !fora;
  });
  return fora;
}

std::string EspacosPadronizados(std::string_view texto) {
  std::string saida;
  saida.reserve(texto.size());
  size_t copiado = 0;
  PercorrerMarcas(texto, [&](size_t pos, const Marca& marca) {
    if (!marca.padrao) {
      saida.append(texto.substr(copiado, pos - copiado));
      LerMarca(texto, pos, &saida);
      copiado = marca.fim;
    }
    return true;
  });
  saida.append(texto.substr(copiado));
  return saida;
}

}  // namespace nfe
