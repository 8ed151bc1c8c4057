// The "Geral" sub-tab of the settings editor's "&1.Empresa" tab: the CPF/CNPJ
// checks of the four registers with their scans, the agenda and log
// options, the default customer of sales, negative stock, the shared
// product register, and the printers and updater buttons. UI thread only.
#pragma once

#include <QWidget>

#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/ui/tela_conf.h"

class QCheckBox;

namespace packages::configuracoes::ui {

class AbaGeral : public QWidget {
 public:
  AbaGeral(EditorConfSistema& editor, TelaConf& tela, QWidget* parent = nullptr);

  // As the editor opens: the negative-stock flag, and the controls the
  // company's settings enable.
  void Mostra();
  // The negative-stock flag into its row.
  void Grava();

 private:
  EditorConfSistema& editor_;
  TelaConf& tela_;
  QCheckBox* chkEstoqueNegativo_ = nullptr;
};

}  // namespace packages::configuracoes::ui
