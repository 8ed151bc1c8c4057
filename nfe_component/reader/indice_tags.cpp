#include "nfe_component/reader/indice_tags.h"

namespace nfe {

namespace {

char Maiuscula(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

size_t IndiceTags::HashSemCaixa::operator()(std::string_view s) const {
  size_t h = 1469598103934665603ull;
  for (char c : s) {
    h ^= static_cast<unsigned char>(Maiuscula(c));
    h *= 1099511628211ull;
  }
  return h;
}

bool IndiceTags::IgualSemCaixa::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Maiuscula(a[i]) != Maiuscula(b[i])) return false;
  return true;
}

void IndiceTags::Indexar(std::string_view texto) {
  Limpar();
  // Every '<' starts a candidate, also one inside another candidate's name,
  // so that no occurrence the tag reader could match is left out.
  for (size_t p = texto.find('<'); p != std::string_view::npos; p = texto.find('<', p + 1)) {
    const bool fecha = p + 1 < texto.size() && texto[p + 1] == '/';
    const size_t inicio = p + (fecha ? 2 : 1);
    size_t fim = texto.find_first_of(">:< ", inicio);
    if (fim == std::string_view::npos) fim = texto.size();
    Ocorrencias& o = tags_[texto.substr(inicio, fim - inicio)];
    if (o.primeira == std::string::npos) o.primeira = p;
    if (fecha && fim < texto.size() && (texto[fim] == '>' || texto[fim] == ':'))
      o.fechamento = true;
  }
}

void IndiceTags::Limpar() { tags_.clear(); }

bool IndiceTags::TemFechamento(std::string_view tag) const {
  auto it = tags_.find(tag);
  return it != tags_.end() && it->second.fechamento;
}

size_t IndiceTags::PrimeiraPosicao(std::string_view tag) const {
  auto it = tags_.find(tag);
  return it == tags_.end() ? std::string::npos : it->second.primeira;
}

}  // namespace nfe
