// The label engine's windows open inside the screen's free area and as wide
// as their titles, like every other package window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <memory>

#include "packages/labels/report/label_designer.h"
#include "packages/labels/report/label_document.h"
#include "packages/labels/report/report_fields.h"
#include "packages/labels/report/ui/label_designer_dialog.h"
#include "packages/labels/report/ui/label_preview_dialog.h"
#include "platform/ui/lugar_janela.h"
#include "platform/ui/test_application.h"

namespace packages::labels::ui {
namespace {

// Reports one row but answers nullptr for each field, so the preview has a label to lay out and no
// data to print on it.
class SemLinhas : public LabelSource {
 public:
  size_t Count() const override { return 1; }
  const platform::db::Value* Field(size_t, const std::string&) const override { return nullptr; }
};

TEST(JanelasDeEtiquetaNaTelaTest, ThePreviewAndTheDesignerOpenInsideTheScreenAndAsWideAsTheirTitles) {
  platform::ui::TestApplication();
  LabelTemplate modelo;
  modelo.label = {60, 30, 3, 2, 2};
  const SemLinhas linhas;
  const LabelDocument documento(modelo, linhas);
  LabelDesigner designer(LabelTemplate{}, CamposDoTipo("1"));
  // Factories instead of ready windows: each one is built, shown and destroyed within its own turn
  // of the loop, so the two are never on screen together.
  const std::function<std::unique_ptr<QDialog>()> janelas[] = {
      [&] { return std::make_unique<LabelPreviewDialog>(documento); },
      [&] { return std::make_unique<LabelDesignerDialog>(designer); },
  };
  const QRect livre = QGuiApplication::primaryScreen()->availableGeometry();
  for (const auto& cria : janelas) {
    const std::unique_ptr<QDialog> janela = cria();
    janela->show();
    // The pending show and layout events must run first, or the geometry read below would be that
    // of a window not yet placed.
    QApplication::processEvents();
    const QString titulo = janela->windowTitle();
    // frameGeometry includes the title bar and borders, so the whole frame has to fit, not just
    // the client area.
    EXPECT_TRUE(livre.contains(janela->frameGeometry()))
        << titulo.toStdString() << " at " << janela->frameGeometry().x() << "," << janela->frameGeometry().y() << " "
        << janela->frameGeometry().width() << "x" << janela->frameGeometry().height();
    EXPECT_GE(janela->frameGeometry().width(), platform::LarguraDoTitulo(titulo)) << titulo.toStdString();
    janela->hide();
  }
}

}  // namespace
}  // namespace packages::labels::ui
