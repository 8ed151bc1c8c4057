/*
 * Helpers the settings tabs share: Protegido turns a std::exception into an alert, AcaoNaTela runs
 * save, action and reload inside it, so that a throw skips the steps after it, and RecarregaGrades
 * resets each grid's model and rebuilds which columns show.
 */
#include "packages/configuracoes/ui/tela_conf.h"

#include <QTableView>
#include <algorithm>

#include "packages/common/ui/colunas_grade.h"
#include "platform/ui/data_set_model.h"

namespace packages::configuracoes::ui {

void Protegido(EditorConfSistema& editor, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    editor.Funcoes().Alerta(e.what(), platform::kAlertaErro);
  }
}

void AcaoNaTela(TelaConf& tela, EditorConfSistema& editor, const std::function<void()>& acao) {
  Protegido(editor, [&] {
    tela.GravaTela();
    acao();
    tela.RecarregaTela();
  });
}

void RecarregaGrades(const std::vector<GradeConf>& grades) {
  for (const GradeConf& g : grades) {
    g.modelo->Reset();
    // With no column list, or over a closed data set, the reset is all: no column is hidden or
    // resized.
    if (g.colunas.empty() || !g.ds->IsOpen()) continue;
    for (int c = 0; c < g.modelo->columnCount(); ++c) {
      const std::string nome = g.ds->FieldName(static_cast<size_t>(c));
      g.view->setColumnHidden(c, std::find(g.colunas.begin(), g.colunas.end(), nome) == g.colunas.end());
    }
    // Titles whole and values readable, as every grid of the system.
    packages::ui::ResizeColunas(*g.view);
  }
}

}  // namespace packages::configuracoes::ui
