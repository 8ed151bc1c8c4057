// PrecosOS: the price bands of a service order's lines and of its discount.
// Below the table price a line's unit price must reach one of three floors
// (band 1: the final or else the minimum price, right 1522; band 2: the
// minimum or else the special price, 1524; band 3: the special or else the
// retail price, 1523); only the band's own right lets it pass, and a
// supervisor holding that right may authorise it once. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "packages/serviceorders/dm_os_simplificada.h"

namespace packages::serviceorders {

inline constexpr int kItemServico = 1;
inline constexpr int kItemPeca = 2;

// The right that lets a price of band 1, 2 or 3 pass.
int32_t DireitoDaFaixa(int faixa);

// True when `preco` passes band `faixa` of the four prices (final, minimum,
// special, retail; null ones count as 0).
bool PassaFaixa(const std::array<double, 4>& precos, int faixa, double preco);

class PrecosOS {
 public:
  explicit PrecosOS(TdmOs_Simplificada& dm);

  // The four prices of the line's own price row; nullopt when there is none.
  std::optional<std::array<double, 4>> PrecosDaLinha(int tipoItem, size_t linha);
  // The line's unit price passes band `faixa`; false (after its message) on a
  // database error.
  bool ValidaPrecoItem(int faixa, int tipoItem, size_t linha);
  // Whether the line's unit price may be posted: at or above the final price
  // always; below it the first band that passes decides, with its right or a
  // supervisor (`autoriza`, given the right). Refusals show their message.
  bool AutorizaPrecoItem(int tipoItem, size_t linha, const std::function<bool(int32_t direito)>& autoriza);
  // The payments kept (paid less change) reach the band's floor summed over
  // the lines the phase charges (the lines as edited, each priced from its
  // own row).
  bool ValidaDesconto(int faixa);
  // Whether the order's discount (OSSP_VALOR_DESCONTO) may stand: none given
  // always; otherwise the first band whose floor the payments reach decides,
  // passed by its right or a better band's (band 1 by 1522, 1524 or 1523;
  // band 2 by 1524 or 1523; band 3 by 1523), else by a supervisor holding
  // the band's right (`autoriza`). Refusals show their message.
  bool AutorizaDesconto(const std::function<bool(int32_t direito)>& autoriza);

 private:
  TdmOs_Simplificada& dm_;
  TFuncoes& f_;
};

}  // namespace packages::serviceorders
