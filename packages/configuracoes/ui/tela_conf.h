// What the tabs of the settings editor share without knowing the editor's
// form: the screen they sit on (TelaConf, which the form implements), the
// round every lookup button makes (the screen into the rows, the editor's
// action, the rows on the screen again), and the grids over the editor's
// lists. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "packages/configuracoes/editor_conf_sistema.h"

class QTableView;

namespace platform::ui {
class DataSetModel;
}

namespace packages::configuracoes::ui {

// The editor's screen as its tabs see it.
class TelaConf {
 public:
  virtual ~TelaConf() = default;
  // Every control of the screen into the rows (before an action reads them).
  virtual void GravaTela() = 0;
  // Every control shows the rows again (after an action changed them).
  virtual void RecarregaTela() = 0;
  // Brings the tab, sub-tab and control of `foco` forward.
  virtual void IrPara(const Foco& foco) = 0;
  // The screen is showing the rows (the editor opening or reloading): a
  // control that changes then is not the user's doing.
  virtual bool Carregando() const = 0;
};

// Runs `fn` with every failure shown (Alerta), none thrown into the event loop.
void Protegido(EditorConfSistema& editor, const std::function<void()>& fn);

// A tab's editor action: the screen into the rows, `acao`, the rows shown
// again; a failure is shown and the screen left as the action left it.
void AcaoNaTela(TelaConf& tela, EditorConfSistema& editor, const std::function<void()>& acao);

// A grid of a tab over one of the editor's lists, showing only `colunas`
// (every column when empty).
struct GradeConf {
  QTableView* view;
  platform::ui::DataSetModel* modelo;
  const platform::db::DataSet* ds;
  std::vector<std::string> colunas;
};

// The grids read their lists again, with only their columns on show, sized
// to titles and values.
void RecarregaGrades(const std::vector<GradeConf>& grades);

}  // namespace packages::configuracoes::ui
