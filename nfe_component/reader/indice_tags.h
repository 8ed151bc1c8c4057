// IndiceTags: the tag names of a text (any letter case), whether each has a
// closing tag and where it first occurs, so the NF-e reader can answer at
// once the tag-reader lookups that would search the text in vain, and can
// tell whether a later part of the text reads the same as the whole text.
// Keeps views into the indexed text, which must outlive its use.
// One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nfe {

class IndiceTags {
 public:
  // Replaces the index with the tags of `texto`: every "<name" and "</name",
  // the name running up to the first '>', ' ', ':' or '<', outside comments,
  // processing instructions, CDATA sections and a DTD. With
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
  // An open-addressing table kept from one text to the next: the reader
  // indexes every item of a note, and a node-based map would allocate and
  // free each name of each item. An entry is live when its generation is
  // the table's; emptying the table is a new generation.
  struct Entrada {
    const char* nome = nullptr;
    uint32_t tamanho = 0;
    uint32_t geracao = 0;
    size_t hash = 0;
    size_t primeira = std::string::npos;
    bool fechamento = false;
  };

  static size_t Hash(std::string_view nome);
  const Entrada* Achar(std::string_view nome) const;
  Entrada& Inserir(const char* nome, size_t tamanho, size_t hash);

  std::vector<Entrada> tabela_;  // size a power of two
  size_t usadas_ = 0;
  uint32_t geracao_ = 1;
};

}  // namespace nfe
