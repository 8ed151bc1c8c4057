// TF_Conf_Impressora ("Impressoras."): picks the printer of one print group:
// a printer code with its search over the company's printers, "&OK" and
// "&Cancelar" (Esc). The choice is read by the caller after exec(): the
// picked row ("code;name;index;company;") or "" to clear. UI thread only.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <optional>
#include <string>

#include "packages/configuracoes/dm_fast_food.h"

namespace packages::configuracoes::ui {

class TF_Conf_Impressora : public QDialog {
 public:
  TF_Conf_Impressora(TdmFast_Food& ff, QWidget* parent = nullptr);

  // false: the delivery list's group; true: the table-service list's.
  void SetboolMesa(bool mesa) { mesa_ = mesa; }
  bool Mesa() const { return mesa_; }
  // Shows the group's current printer code.
  void MostraCodigo(const std::string& codigo);
  QLineEdit* edtCodigo() const { return codigo_; }
  // The row of the printer chosen ("" when cleared); nullopt before OK.
  const std::optional<std::string>& Escolha() const { return escolha_; }

 protected:
  // Placed and sized as every package window (as wide as its title).
  void showEvent(QShowEvent* event) override;

 private:
  void Procura(const std::string& condicao);

  TdmFast_Food& ff_;
  bool mesa_ = false;
  QLineEdit* codigo_;
  QLineEdit* nome_;
  std::optional<std::string> escolha_;
  std::string linha_;
};

}  // namespace packages::configuracoes::ui
