/*
 * Answers a record search from a data set held in memory. The condition is stored first; then a
 * row is chosen, from the queue if the condition is empty and otherwise by comparing formatted
 * texts, and the requested fields of that row are joined. No row gives an empty string.
 */
#include "packages/labels/testing/busca_de_teste.h"

#include <algorithm>

namespace packages::labels::testing {

namespace {

std::string Limpo(std::string s) {
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '(' || c == ')'; }), s.end());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

}  // namespace

std::string BuscaDeTeste::operator()(const platform::db::DataSet& ds, std::string_view campos,
                                     std::string_view condicao) {
  condicoes.emplace_back(condicao);
  std::optional<size_t> linha;
  if (condicao.empty()) {
    if (!escolhas.empty()) {
      linha = escolhas.front();
      escolhas.pop_front();
    }
  } else {
    // Rows are tried in order, and one true OR term is enough to end the search.
    for (size_t r = 0; r < ds.RowCount() && !linha; ++r) {
      std::string resto = Limpo(std::string(condicao));
      while (!resto.empty()) {
        const size_t ou = resto.find(" OR ");
        const std::string termo = resto.substr(0, ou);
        resto = ou == std::string::npos ? "" : resto.substr(ou + 4);
        const size_t igual = termo.find('=');
        if (igual == std::string::npos) continue;
        if (Limpo(platform::db::FormatValue(ds.Get(r, Limpo(termo.substr(0, igual))))) == Limpo(termo.substr(igual + 1))) {
          linha = r;
        }
      }
    }
  }
  if (!linha) return {};
  std::string resultado;
  const std::string lista(campos);
  // Each value is followed by ";", the last one too: "A;B" gives "1;2;" for values 1 and 2.
  for (size_t p = 0; p <= lista.size();) {
    const size_t q = std::min(lista.find(';', p), lista.size());
    resultado += Limpo(platform::db::FormatValue(ds.Get(*linha, lista.substr(p, q - p)))) + ";";
    p = q + 1;
  }
  return resultado;
}

}  // namespace packages::labels::testing
