// The open-addressing tables the tag indexes keep from one text to the next:
// an entry is live when its `geracao` is the table's, so emptying a table is
// moving to a new generation instead of clearing or freeing its memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace nfe {

// Empties the table: a new generation.
template <class Entrada>
void NovaGeracao(std::vector<Entrada>& tabela, uint32_t& geracao) {
  if (++geracao == 0) {
    // The generations wrapped: no stale entry may pass for a live one.
    for (Entrada& e : tabela) e.geracao = 0;
    geracao = 1;
  }
}

// Doubles the table (a power of two; `tamanhoInicial` when empty), moving
// the live entries by their `hash`.
template <class Entrada>
void CrescerTabela(std::vector<Entrada>& tabela, size_t tamanhoInicial, uint32_t geracao) {
  std::vector<Entrada> antiga = std::move(tabela);
  tabela.assign(antiga.empty() ? tamanhoInicial : antiga.size() * 2, Entrada{});
  const size_t mascara = tabela.size() - 1;
  for (const Entrada& e : antiga) {
    if (e.geracao != geracao) continue;
    size_t i = e.hash & mascara;
    while (tabela[i].geracao == geracao) i = (i + 1) & mascara;
    tabela[i] = e;
  }
}

}  // namespace nfe
