// CortadorItens: walks the items of an NF-e text in order, each from its
// "<det nItem=" through the first "</det>" that follows. The walk gives what
// cutting the first item out of the remaining text and searching that text
// from its start again gives, without copying the remaining text per item:
// the remainder is the text from an offset on, preceded by whatever was left
// before the items already cut (normally nothing but blanks).
// Owns its text, or views one that must outlive it. One thread at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nfe {

class CortadorItens {
 public:
  // `itens`: the text of the items, from the first "<det nItem=" on; kept.
  explicit CortadorItens(std::string itens);
  // The same over a text the caller keeps alive while the cutter is used.
  explicit CortadorItens(std::string_view itens);
  CortadorItens(const CortadorItens&) = delete;
  CortadorItens& operator=(const CortadorItens&) = delete;

  // The current item; empty when no further item is complete (no opening,
  // no closing, or a closing before the next opening).
  std::string_view Atual() const { return atual_; }

  // Removes the current item from the remaining text and cuts the next one.
  void Avancar();

 private:
  // Position of `padrao` in the remaining text (sobra_ followed by texto_
  // from posicao_ on); npos when absent.
  size_t Buscar(std::string_view padrao, size_t primeiraNaSobra) const;
  void Cortar();
  void RecalcularSobra();

  std::string dono_;
  std::string_view texto_;
  size_t posicao_ = 0;
  // What was left in front of the items already removed. Kept so that
  // searches see the same text as searching the shortened text would.
  std::string sobra_;
  size_t inicioNaSobra_ = std::string::npos;  // first "<det nItem=" inside sobra_
  size_t fimNaSobra_ = std::string::npos;     // first "</det>" inside sobra_
  size_t inicioAtual_ = 0;                    // current item in the remaining text
  std::string atual_;
};

}  // namespace nfe
