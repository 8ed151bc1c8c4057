// The "&2.Ordem de Serviço" tab of the settings editor: the company's
// service-order settings (CONF_OS_SIMP) with the default printer and billing
// operation, the names of the order's fields with their defaults, and three
// older pages kept hidden whose controls still load and store. UI thread only.
#pragma once

#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/ui/tela_conf.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;

namespace packages::configuracoes::ui {

class AbaOrdemServico : public QWidget {
 public:
  AbaOrdemServico(EditorConfSistema& editor, TelaConf& tela, QWidget* parent = nullptr);

  // The settings row and the shown descriptions into the controls.
  void Carrega();
  // The controls into the settings row.
  void Grava();
  // As the editor opens: the parameters page on show, the older ones hidden.
  void MostraPrimeiraPagina();

 private:
  EditorConfSistema& editor_;
  TelaConf& tela_;
  QTabWidget* paginas_ = nullptr;
  // The company's flag row for special discounts on quotes.
  QCheckBox* chkDescontoEspecial_ = nullptr;
  // The controls showing columns of the row outside the bound ones, by column.
  std::map<std::string, QLineEdit*> descricoes_;
  // The caption edits, their columns and the length a user may type in each.
  struct Rotulo {
    QLineEdit* edit;
    std::string coluna;
    int limite;
  };
  std::vector<Rotulo> rotulos_;
};

}  // namespace packages::configuracoes::ui
