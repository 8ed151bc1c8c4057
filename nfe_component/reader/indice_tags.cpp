/*
 * Builds a hash table of tag names in one pass over the text and answers lookups by probing it.
 * Indexar hashes each name while scanning it and passes it to Inserir, which returns the live
 * entry of that name or a new one; Achar follows the same probe sequence for the two queries.
 * Hashing, comparing and probing must therefore stay in step between the two.
 */
#include "nfe_component/reader/indice_tags.h"

#include <cstring>

#include "nfe_component/util/marcacao_sem_elemento.h"
#include "nfe_component/util/tabela_geracoes.h"

namespace nfe {

namespace {

char Maiuscula(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The caller compares lengths first: `a` has no end of its own and must hold at least b.size()
// characters.
bool IgualSemCaixa(const char* a, std::string_view b) {
  for (size_t i = 0; i < b.size(); ++i)
    if (Maiuscula(a[i]) != Maiuscula(b[i])) return false;
  return true;
}

// The hash of a name in any letter case: ASCII letters folded to one case
// (other bytes are kept, so equal names always hash alike).
inline size_t Misturar(size_t h, char c) {
  // Must fold as Maiuscula does: 'a' (97) becomes 'A' (65), so "cst" and "CST" share a hash.
  return (h ^ static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c)) *
         1099511628211ull;
}

constexpr size_t kHashInicial = 1469598103934665603ull;
constexpr size_t kTamanhoInicial = 256;

}  // namespace

size_t IndiceTags::Hash(std::string_view nome) {
  size_t h = kHashInicial;
  for (char c : nome) h = Misturar(h, c);
  return h;
}

IndiceTags::Entrada& IndiceTags::Inserir(const char* nome, size_t tamanho, size_t hash) {
  // Growing before the table is more than half full leaves free slots, without which the probe
  // loops here and in Achar would not end.
  if ((usadas_ + 1) * 2 > tabela_.size()) CrescerTabela(tabela_, kTamanhoInicial, geracao_);
  const size_t mascara = tabela_.size() - 1;
  for (size_t i = hash & mascara;; i = (i + 1) & mascara) {
    Entrada& e = tabela_[i];
    // An entry of an earlier generation counts as free and is overwritten in place.
    if (e.geracao != geracao_) {
      e = Entrada{nome, static_cast<uint32_t>(tamanho), geracao_, hash, std::string::npos, false};
      ++usadas_;
      return e;
    }
    if (e.hash == hash && e.tamanho == tamanho && IgualSemCaixa(e.nome, {nome, tamanho})) return e;
  }
}

const IndiceTags::Entrada* IndiceTags::Achar(std::string_view nome) const {
  // With no slots the mask below would wrap around and the first probe would read outside the
  // vector.
  if (tabela_.empty()) return nullptr;
  const size_t hash = Hash(nome);
  const size_t mascara = tabela_.size() - 1;
  for (size_t i = hash & mascara;; i = (i + 1) & mascara) {
    const Entrada& e = tabela_[i];
    // Entries are not removed singly, so a free slot proves the name was not placed further along.
    if (e.geracao != geracao_) return nullptr;
    if (e.hash == hash && e.tamanho == nome.size() && IgualSemCaixa(e.nome, nome)) return &e;
  }
}

void IndiceTags::Indexar(std::string_view texto, bool soFechamentos) {
  Limpar();
  const char* const fimTexto = texto.data() + texto.size();
  // Every '<' starts a candidate, also one inside another candidate's name,
  // so that no occurrence the tag reader could match is left out.
  for (const char* p = texto.data(); p < fimTexto; ++p) {
    p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(fimTexto - p)));
    if (p == nullptr) break;
    // A comment, instruction, CDATA or DTD holds no tag, whatever it reads like.
    if (p + 1 < fimTexto && (p[1] == '!' || p[1] == '?')) {
      if (const auto trecho = TrechoEm(texto, static_cast<size_t>(p - texto.data()))) {
        // One short of the end, because the loop's ++p then lands exactly on trecho->fim.
        p = texto.data() + trecho->fim - 1;
        continue;
      }
    }
    const char* nome = p + 1;
    const bool fecha = nome < fimTexto && *nome == '/';
    if (fecha) ++nome;
    else if (soFechamentos) continue;
    const char* fim = nome;
    size_t hash = kHashInicial;
    // Stopping at '<' does not consume it: p moves on from the tag's own '<', so "<a<b>" yields
    // "a" at 0 and "b" at 2.
    while (fim < fimTexto && *fim != '>' && *fim != ':' && *fim != '<' && *fim != ' ') {
      hash = Misturar(hash, *fim);
      ++fim;
    }
    Entrada& o = Inserir(nome, static_cast<size_t>(fim - nome), hash);
    // Set once, so the earliest occurrence stays, be it an opening or a closing tag.
    if (o.primeira == std::string::npos) o.primeira = static_cast<size_t>(p - texto.data());
    // A name cut off by '<', a blank or the end of the text, as in "</b<c>", is recorded without
    // counting as closed.
    if (fecha && fim < fimTexto && (*fim == '>' || *fim == ':')) o.fechamento = true;
  }
}

void IndiceTags::Limpar() {
  // Counts live entries only, so it restarts with the generation; otherwise the table would grow
  // with each text indexed.
  usadas_ = 0;
  NovaGeracao(tabela_, geracao_);
}

bool IndiceTags::TemFechamento(std::string_view tag) const {
  const Entrada* e = Achar(tag);
  return e != nullptr && e->fechamento;
}

size_t IndiceTags::PrimeiraPosicao(std::string_view tag) const {
  const Entrada* e = Achar(tag);
  return e == nullptr ? std::string::npos : e->primeira;
}

}  // namespace nfe
