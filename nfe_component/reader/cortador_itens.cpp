#include "nfe_component/reader/cortador_itens.h"

#include <algorithm>

#include "nfe_component/util/texto.h"

namespace nfe {

namespace {

constexpr std::string_view kInicioItem = "<det nItem=";
constexpr std::string_view kFimItem = "</det>";

}  // namespace

CortadorItens::CortadorItens(std::string itens) : dono_(std::move(itens)), texto_(dono_) {
  Cortar();
}

CortadorItens::CortadorItens(std::string_view itens) : texto_(itens) { Cortar(); }

size_t CortadorItens::Buscar(std::string_view padrao, size_t primeiraNaSobra) const {
  if (primeiraNaSobra != std::string::npos) return primeiraNaSobra;
  // An occurrence may start in the sobra and end in the rest of the text.
  const size_t lado = std::min(sobra_.size(), padrao.size() - 1);
  if (lado > 0) {
    std::string ponte = sobra_.substr(sobra_.size() - lado);
    ponte.append(texto_.substr(std::min(posicao_, texto_.size()), padrao.size() - 1));
    const size_t p = ponte.find(padrao);
    if (p != std::string::npos && p < lado) return sobra_.size() - lado + p;
  }
  const size_t p = Localizar(texto_, padrao, posicao_);
  return p == std::string_view::npos ? std::string::npos : sobra_.size() + (p - posicao_);
}

void CortadorItens::Cortar() {
  atual_.clear();
  const size_t inicio = Buscar(kInicioItem, inicioNaSobra_);
  const size_t fim = Buscar(kFimItem, fimNaSobra_);
  if (inicio == std::string::npos || fim == std::string::npos || fim < inicio) return;
  const size_t fimItem = fim + kFimItem.size();
  inicioAtual_ = inicio;
  // The item, taken from the sobra and the rest of the text as it spans them.
  if (inicio < sobra_.size()) atual_ = sobra_.substr(inicio, fimItem - inicio);
  if (fimItem > sobra_.size()) {
    const size_t de = std::max(inicio, sobra_.size()) - sobra_.size();
    atual_.append(texto_.substr(posicao_ + de, fimItem - sobra_.size() - de));
  }
}

void CortadorItens::Avancar() {
  if (atual_.empty()) return;
  const size_t a = inicioAtual_;
  const size_t b = inicioAtual_ + atual_.size();
  const size_t tamanhoSobra = sobra_.size();
  if (b <= tamanhoSobra) {
    sobra_.erase(a, b - a);
    RecalcularSobra();
  } else if (a < tamanhoSobra) {
    sobra_.resize(a);
    posicao_ += b - tamanhoSobra;
    RecalcularSobra();
  } else {
    // The usual case: the item lay in the rest of the text, and what stood
    // in front of it joins the sobra.
    const size_t juntar = a - tamanhoSobra;
    const size_t inicioBusca = sobra_.size() >= kInicioItem.size() - 1
                                   ? sobra_.size() - (kInicioItem.size() - 1)
                                   : 0;
    sobra_.append(texto_.substr(posicao_, juntar));
    posicao_ += b - tamanhoSobra;
    if (juntar > 0) {
      if (inicioNaSobra_ == std::string::npos) inicioNaSobra_ = sobra_.find(kInicioItem, inicioBusca);
      if (fimNaSobra_ == std::string::npos) fimNaSobra_ = sobra_.find(kFimItem, inicioBusca);
    }
  }
  Cortar();
}

void CortadorItens::RecalcularSobra() {
  inicioNaSobra_ = sobra_.find(kInicioItem);
  fimNaSobra_ = sobra_.find(kFimItem);
}

}  // namespace nfe
