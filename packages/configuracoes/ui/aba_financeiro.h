// The "&4.Financeiro" tab of the settings editor: interest and fine, the
// reopening of the till, the company's cash options, the price-table
// options and the alerts of bank slips with direct bank integration.
// UI thread only.
#pragma once

#include <QWidget>
#include <array>

#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/ui/tela_conf.h"

class QCheckBox;

namespace packages::configuracoes::ui {

class AbaFinanceiro : public QWidget {
 public:
  AbaFinanceiro(EditorConfSistema& editor, QWidget* parent = nullptr);

  // As the editor opens: the till and price flags and the slip alerts.
  void Mostra();
  // Those into their rows.
  void Grava();

 private:
  EditorConfSistema& editor_;
  std::array<QCheckBox*, kAlertas> alertas_{};
  QCheckBox* chkReabreCaixa_ = nullptr;
  QCheckBox* chkReabreOutroTerminal_ = nullptr;
  QCheckBox* chkMotivoPreco_ = nullptr;
};

}  // namespace packages::configuracoes::ui
