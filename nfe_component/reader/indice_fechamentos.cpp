/*
 * Collects the names of a text's closing tags into two sets in one pass, so that later lookups are
 * hash probes instead of searches. Names ended by '>' or ':' go into the case-sensitive set, and
 * those ended by '>' also into the one that ignores ASCII case.
 */
#include "nfe_component/reader/indice_fechamentos.h"

namespace nfe {

namespace {

char Maiuscula(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Folds letters exactly as IgualSemCaixa does; names that compare equal must hash alike or the set
// would miss them.
size_t IndiceFechamentos::HashSemCaixa::operator()(std::string_view s) const {
  size_t h = 1469598103934665603ull;
  for (char c : s) {
    h ^= static_cast<unsigned char>(Maiuscula(c));
    h *= 1099511628211ull;
  }
  return h;
}

bool IndiceFechamentos::IgualSemCaixa::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Maiuscula(a[i]) != Maiuscula(b[i])) return false;
  return true;
}

void IndiceFechamentos::Indexar(std::string_view texto) {
  Limpar();
  for (size_t p = texto.find("</"); p != std::string_view::npos; p = texto.find("</", p + 2)) {
    const size_t inicio = p + 2;
    const size_t fim = texto.find_first_of(">:", inicio);
    // With no '>' or ':' from here on, no later "</" can end its name either.
    if (fim == std::string_view::npos) break;
    const std::string_view nome = texto.substr(inicio, fim - inicio);
    grupos_.insert(nome);
    if (texto[fim] == '>') campos_.insert(nome);
  }
}

void IndiceFechamentos::Limpar() {
  grupos_.clear();
  campos_.clear();
}

bool IndiceFechamentos::TemGrupo(std::string_view tag) const { return grupos_.count(tag) > 0; }

bool IndiceFechamentos::TemCampo(std::string_view tag) const { return campos_.count(tag) > 0; }

}  // namespace nfe
