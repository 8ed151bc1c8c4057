#include "nfe_component/reader/indice_tags.h"

#include <cstring>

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

void IndiceTags::Indexar(std::string_view texto, bool soFechamentos) {
  Limpar();
  const char* const fimTexto = texto.data() + texto.size();
  // Every '<' starts a candidate, also one inside another candidate's name,
  // so that no occurrence the tag reader could match is left out.
  for (const char* p = texto.data(); p < fimTexto; ++p) {
    p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(fimTexto - p)));
    if (p == nullptr) break;
    const char* nome = p + 1;
    const bool fecha = nome < fimTexto && *nome == '/';
    if (fecha) ++nome;
    else if (soFechamentos) continue;
    const char* fim = nome;
    while (fim < fimTexto && *fim != '>' && *fim != ':' && *fim != '<' && *fim != ' ') ++fim;
    Ocorrencias& o = tags_[std::string_view(nome, static_cast<size_t>(fim - nome))];
    if (o.primeira == std::string::npos) o.primeira = static_cast<size_t>(p - texto.data());
    if (fecha && fim < fimTexto && (*fim == '>' || *fim == ':')) o.fechamento = true;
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
