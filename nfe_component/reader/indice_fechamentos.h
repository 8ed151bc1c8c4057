// IndiceFechamentos: the names of the closing tags found in a text, so that
// the NF-e reader can answer at once the tag-reader lookups that would search
// the text in vain (a group or field whose closing tag the text lacks reads
// empty). Keeps views into the indexed text, which must outlive its use.
// One thread at a time.
#pragma once

#include <string_view>
#include <unordered_set>

namespace nfe {

class IndiceFechamentos {
 public:
  // Replaces the index with the closing tags of `texto`.
  void Indexar(std::string_view texto);
  void Limpar();

  // True when `texto` holds "</tag>" or "</tag:" (letter case counts), the
  // closing forms TLeitor::ExtrairGrupo looks for.
  bool TemGrupo(std::string_view tag) const;
  // True when `texto` holds "</tag>" in any ASCII letter case, the closing
  // form TLeitor::LerCampo needs to find any content.
  bool TemCampo(std::string_view tag) const;

 private:
  struct HashSemCaixa {
    size_t operator()(std::string_view s) const;
  };
  struct IgualSemCaixa {
    bool operator()(std::string_view a, std::string_view b) const;
  };

  std::unordered_set<std::string_view> grupos_;
  std::unordered_set<std::string_view, HashSemCaixa, IgualSemCaixa> campos_;
};

}  // namespace nfe
