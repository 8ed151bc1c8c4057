// LinhasOS: the rules the edit form applies to the service and part lines
// of the order being edited (the data module's cdsOs_Servicos and
// cdsOs_Pecas): a line's quantity and unit price with its total and unit
// discount, an item no longer in the table, a line given back to what it
// held, the discounts of every line again, the checks of the lines before
// a save, and the technicians of a line or of the order. It shows nothing.
// UI thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "packages/serviceorders/dm_os_simplificada.h"

namespace packages::serviceorders {

class LinhasOS {
 public:
  explicit LinhasOS(TdmOs_Simplificada& dm);

  // The service lines (`servico`) or the part lines.
  platform::db::DataSet& Lista(bool servico);

  // Every value of a line, to give it back later (Desfaz).
  static std::vector<platform::db::Value> Copia(const platform::db::DataSet& ds, size_t linha);
  // The line taken back to `original` and posted again.
  void Desfaz(bool servico, size_t linha, const std::vector<platform::db::Value>& original);
  // The line holds its item, description, unit, quantity and prices.
  bool Completa(bool servico, size_t linha) const;
  // The item not found in the table: the line's item and prices emptied.
  void LimpaItem(bool servico, size_t linha);
  // Quantity `quantidade` with the total (quantity × unit price, cut to 2 decimals).
  void AplicaQuantidade(bool servico, size_t linha, double quantidade);
  // Unit price `preco`, raised to the table price when the settings forbid
  // a discount on an item (CFOS_PERM_DESC_ITEM "0"); returns the price set.
  double AplicaPreco(bool servico, size_t linha, double preco);
  // The unit discount: table price − unit price when lower, else 0.
  void AplicaDesconto(bool servico, size_t linha);
  // The unit discount of every line again (parts, then services), each
  // line posted, the totals summed.
  void RecalculaDescontos();

  // The first line a save refuses: its message, whether it is an
  // incomplete part or service line, and the line and value to fix (the form
  // puts that line under edit and takes the user to it).
  struct Recusa {
    enum class Onde { kPecaIncompleta, kServicoIncompleto, kValor };
    enum class Campo { kItem, kQuantidade, kPreco };
    Onde onde;
    std::string mensagem;
    bool servico = false;
    size_t linha = 0;
    Campo campo = Campo::kItem;
  };
  std::optional<Recusa> Valida() const;

  // A technician search answer ("OSTC_ID;OSTC_EMPR_ID;OSTC_NOME"; "" none)
  // into the columns `id`, `empresa` and `nome` of row `linha` of `ds`.
  void DefineTecnico(platform::db::DataSet& ds, size_t linha, const char* id, const char* empresa, const char* nome,
                     const std::string& resposta);

 private:
  bool Posta(bool servico, size_t linha);

  TdmOs_Simplificada& dm_;
};

}  // namespace packages::serviceorders
