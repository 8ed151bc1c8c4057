// The "Produtos" sub-tab of the settings editor's "&1.Empresa" tab: the
// profit margins with their update of the products, and the defaults of
// the product register (group, brand, model, ECF rate, type, fiscal
// group). UI thread only.
#pragma once

#include <QWidget>

#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/ui/tela_conf.h"

namespace packages::configuracoes::ui {

class AbaProdutos : public QWidget {
 public:
  AbaProdutos(EditorConfSistema& editor, TelaConf& tela, QWidget* parent = nullptr);

  // As the editor opens: the margins enabled when they are calculated.
  void Mostra();

 private:
  EditorConfSistema& editor_;
  TelaConf& tela_;
};

}  // namespace packages::configuracoes::ui
