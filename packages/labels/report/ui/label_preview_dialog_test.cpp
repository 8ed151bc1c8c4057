#include "packages/labels/report/ui/label_preview_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/testing/run_tool.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/test_application.h"

namespace packages::labels::ui {
namespace {

using platform::db::Value;

class Linhas : public LabelSource {
 public:
  explicit Linhas(int n) : n_(n) {}
  size_t Count() const override { return static_cast<size_t>(n_); }
  const Value* Field(size_t row, const std::string& field) const override {
    if (field != "PROD_DESCRICAO") return nullptr;
    valor_ = Value("ITEM " + std::to_string(row + 1));
    return &valor_;
  }

 private:
  int n_;
  mutable Value valor_;
};

TEST(LabelPreviewDialogTest, PagesThroughTheLabelsAndExportsTheSameDrawing) {
  platform::ui::TestApplication();
  LabelTemplate t;
  t.label = {60, 30, 3, 2, 2};  // 24 a page
  LabelItem texto;
  texto.text = "[frxDataSet.\"PROD_DESCRICAO\"]";
  texto.widthMm = 58;
  t.items = {texto};
  const Linhas linhas(30);
  const LabelDocument documento(t, linhas);
  LabelPreviewDialog dialog(documento);
  auto* pagina = dialog.findChild<QLabel*>("lblPagina");
  ASSERT_NE(pagina, nullptr);
  EXPECT_EQ(pagina->text(), "Página 1 de 2");
  EXPECT_FALSE(dialog.findChild<QPushButton*>("btnAnterior")->isEnabled());
  dialog.findChild<QPushButton*>("btnProximo")->click();
  EXPECT_EQ(pagina->text(), "Página 2 de 2");
  EXPECT_FALSE(dialog.findChild<QPushButton*>("btnProximo")->isEnabled());
  EXPECT_FALSE(dialog.findChild<QLabel*>("imgPagina")->pixmap().isNull());

  if (const char* pasta = std::getenv("VAREJON_SCREENSHOTS")) {
    dialog.MostraPagina(0);
    dialog.grab().save(QString::fromStdString((std::filesystem::path(pasta) / "frxPreview.png").string()));
  }
  platform::testing::TempDir pasta("previa");
  const std::string pdf = (pasta / "exportado.pdf").string();
  dialog.EscolheArquivoPdf = [&] { return pdf; };
  dialog.findChild<QPushButton*>("btnExportarPdf")->click();
  const std::string texto_pdf = platform::testing::PdfText(pdf);
  EXPECT_NE(texto_pdf.find("ITEM 1\n"), std::string::npos) << texto_pdf;
  EXPECT_NE(texto_pdf.find("ITEM 30"), std::string::npos);
}

}  // namespace
}  // namespace packages::labels::ui
