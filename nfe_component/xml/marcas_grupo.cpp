#include "nfe_component/xml/marcas_grupo.h"

#include <cstring>
#include <string>

namespace nfe {

namespace {

inline char Maiuscula(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

inline size_t Misturar(size_t h, char c) {
  return (h ^ static_cast<unsigned char>(Maiuscula(c))) * 1099511628211ull;
}

constexpr size_t kHashInicial = 1469598103934665603ull;
constexpr size_t kTamanhoInicial = 64;

// `a` (from the text, `n` bytes) against '/' + `nome` or `nome` alone.
bool MesmoNome(const char* a, size_t n, std::string_view nome, bool fechamento) {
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

void MarcasGrupo::Crescer() {
  std::vector<Entrada> antiga = std::move(tabela_);
  tabela_.assign(antiga.empty() ? kTamanhoInicial : antiga.size() * 2, Entrada{});
  const size_t mascara = tabela_.size() - 1;
  for (const Entrada& e : antiga) {
    if (e.geracao != geracao_) continue;
    size_t i = e.hash & mascara;
    while (tabela_[i].geracao == geracao_) i = (i + 1) & mascara;
    tabela_[i] = e;
  }
}

void MarcasGrupo::Indexar(std::string_view texto) {
  usadas_ = 0;
  if (++geracao_ == 0) {
    // The generations wrapped: no stale entry may pass for a live one.
    for (Entrada& e : tabela_) e.geracao = 0;
    geracao_ = 1;
  }
  const char* const inicio = texto.data();
  const char* const fimTexto = inicio + texto.size();
  const char* maior = nullptr;  // the first '>' at or after the current name
  for (const char* p = inicio; p < fimTexto; ++p) {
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

    if ((usadas_ + 1) * 2 > tabela_.size()) Crescer();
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
  if (tabela_.empty() || geracao_ == 0) return std::string_view::npos;
  size_t hash = kHashInicial;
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
