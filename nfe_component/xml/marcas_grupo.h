// MarcasGrupo: where each "<name>" first occurs in a text, the name compared
// without ASCII letter case, so that the tag reader answers each field of a
// group from one pass over the group instead of searching the group twice
// per field. A name is whatever stands between a '<' and the first '>' after
// it ("/vBC" for a closing tag), so the first "<X>" of the text, for any X
// without '>', is the first entry named X. Keeps views into the indexed
// text, which must outlive its use. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace nfe {

class MarcasGrupo {
 public:
  // Replaces the index with the marks of `texto`.
  void Indexar(std::string_view texto);
  // 0-based position of the first "<nome>" (or "</nome>" with `fechamento`)
  // in any letter case; npos when absent.
  size_t Primeira(std::string_view nome, bool fechamento = false) const;

 private:
  struct Entrada {
    const char* nome = nullptr;
    uint32_t tamanho = 0;
    uint32_t geracao = 0;  // live when equal to the table's
    size_t hash = 0;
    size_t primeira = 0;
  };

  std::vector<Entrada> tabela_;  // size a power of two, at most half full
  size_t usadas_ = 0;
  uint32_t geracao_ = 0;
};

}  // namespace nfe
