/*
 * Builds and searches an open-addressing hash table of the marks in a text. Indexar runs once per
 * text and fills the table; Primeira then answers lookups by the same hash and probe order, so
 * both must fold letters and mix bytes alike. A generation number marks live entries, which lets a
 * new text reuse the table.
 */
#include "nfe_component/xml/marcas_grupo.h"

#include <cstring>
#include <string>

#include "nfe_component/util/tabela_geracoes.h"

namespace nfe {

namespace {

inline char Maiuscula(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

inline size_t Misturar(size_t h, char c) {
  return (h ^ static_cast<unsigned char>(Maiuscula(c))) * 1099511628211ull;
}

constexpr size_t kHashInicial = 1469598103934665603ull;
// A power of two, since the probes use size - 1 as a bit mask.
constexpr size_t kTamanhoInicial = 64;

// `a` (from the text, `n` bytes) against '/' + `nome` or `nome` alone.
bool MesmoNome(const char* a, size_t n, std::string_view nome, bool fechamento) {
  // The length test comes first and keeps the reads below inside `a`.
  if (n != nome.size() + (fechamento ? 1 : 0)) return false;
  if (fechamento) {
    if (*a != '/') return false;
    ++a;
  }
  for (size_t i = 0; i < nome.size(); ++i)
    if (Maiuscula(a[i]) != Maiuscula(nome[i])) return false;
  return true;
}

}  // namespace

void MarcasGrupo::Indexar(std::string_view texto) {
  usadas_ = 0;
  NovaGeracao(tabela_, geracao_);
  const char* const inicio = texto.data();
  const char* const fimTexto = inicio + texto.size();
  const char* maior = nullptr;  // the first '>' at or after the current name
  for (const char* p = inicio; p < fimTexto; ++p) {
    // The search resumes just after this '<', so "<a<b>" yields both "a<b" and "b".
    p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(fimTexto - p)));
    if (p == nullptr) break;
    const char* const nome = p + 1;
    if (maior == nullptr || maior < nome) {
      maior = static_cast<const char*>(std::memchr(nome, '>', static_cast<size_t>(fimTexto - nome)));
      if (maior == nullptr) break;  // no name is closed any more
    }
    size_t hash = kHashInicial;
    for (const char* c = nome; c < maior; ++c) hash = Misturar(hash, *c);
    const size_t tamanho = static_cast<size_t>(maior - nome);

    // Growing before the insertion leaves free slots, without which the probe loops would not end.
    if ((usadas_ + 1) * 2 > tabela_.size()) CrescerTabela(tabela_, kTamanhoInicial, geracao_);
    const size_t mascara = tabela_.size() - 1;
    for (size_t i = hash & mascara;; i = (i + 1) & mascara) {
      Entrada& e = tabela_[i];
      if (e.geracao != geracao_) {
        e = Entrada{nome, static_cast<uint32_t>(tamanho), geracao_, hash, static_cast<size_t>(p - inicio)};
        ++usadas_;
        break;
      }
      if (e.hash == hash && e.tamanho == tamanho &&
          MesmoNome(e.nome, e.tamanho, std::string_view(nome, tamanho), false))
        break;  // seen before: the first position stays
    }
  }
}

size_t MarcasGrupo::Primeira(std::string_view nome, bool fechamento) const {
  // Without this an empty table would give a wrapped mask and an access out of bounds.
  if (tabela_.empty() || geracao_ == 0) return std::string_view::npos;
  size_t hash = kHashInicial;
  // Closing marks are stored with their slash, so it is hashed first.
  if (fechamento) hash = Misturar(hash, '/');
  for (char c : nome) hash = Misturar(hash, c);
  const size_t mascara = tabela_.size() - 1;
  for (size_t i = hash & mascara;; i = (i + 1) & mascara) {
    const Entrada& e = tabela_[i];
    if (e.geracao != geracao_) return std::string_view::npos;
    if (e.hash == hash && MesmoNome(e.nome, e.tamanho, nome, fechamento)) return e.primeira;
  }
}

}  // namespace nfe
