// The "&6.Tele-Atendimento" tab of the settings editor: the delivery and
// table-service settings of the company (the fast-food data module's
// CONF_FAST_FOOD row): the default delivery fee's neighbourhood, the extra
// products, the print groups with their printers, the default printers,
// the waiter's service and the order-slip parameters. UI thread only.
#pragma once

#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "packages/configuracoes/editor_conf_sistema.h"
#include "packages/configuracoes/ui/tela_conf.h"

class QLineEdit;
class QTabWidget;

namespace packages::configuracoes::ui {

class AbaTeleAtendimento : public QWidget {
 public:
  AbaTeleAtendimento(EditorConfSistema& editor, TelaConf& tela, QWidget* parent = nullptr);

  // The settings row, the shown descriptions and the lists into the controls.
  void Carrega();
  // The controls into the settings row.
  void Grava();
  // As the editor opens: the delivery page on show.
  void MostraPrimeiraPagina();

 private:
  // A click on the printer column of a print group's grid: the printer
  // chooser for row `linha` of the delivery (or table, `mesa`) groups.
  void CliqueImpressoraGrupo(bool mesa, int linha);

  EditorConfSistema& editor_;
  TelaConf& tela_;
  QTabWidget* paginas_ = nullptr;
  // The controls showing columns of the row outside the bound ones, by column.
  std::map<std::string, QLineEdit*> descricoes_;
  std::vector<GradeConf> grades_;
};

}  // namespace packages::configuracoes::ui
