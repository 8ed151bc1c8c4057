// IndiceTags: the tag names of a text (any letter case), whether each has a
// closing tag and where it first occurs, so the NF-e reader can answer at
// once the tag-reader lookups that would search the text in vain, and can
// tell whether a later part of the text reads the same as the whole text.
// Keeps views into the indexed text, which must outlive its use.
// One thread at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nfe {

class IndiceTags {
 public:
  // Replaces the index with the tags of `texto`: every "<name" and "</name",
  // the name running up to the first '>', ' ', ':' or '<'. With
  // `soFechamentos` only closing tags are kept (PrimeiraPosicao then answers
  // for those alone).
  void Indexar(std::string_view texto, bool soFechamentos = false);
  void Limpar();

  // False only when `texto` has no "</tag>" and no "</tag:" in any letter
  // case: then the tag reader finds neither the group nor the field.
  bool TemFechamento(std::string_view tag) const;
  // 0-based position of the first "<tag" or "</tag" (any letter case);
  // std::string::npos when the name does not occur as a tag.
  size_t PrimeiraPosicao(std::string_view tag) const;

 private:
  struct HashSemCaixa {
    size_t operator()(std::string_view s) const;
  };
  struct IgualSemCaixa {
    bool operator()(std::string_view a, std::string_view b) const;
  };
  struct Ocorrencias {
    size_t primeira = std::string::npos;
    bool fechamento = false;
  };

  std::unordered_map<std::string_view, Ocorrencias, HashSemCaixa, IgualSemCaixa> tags_;
};

}  // namespace nfe
