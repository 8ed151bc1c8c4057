/*
 * Tests the preview dialog through its real widgets, found by object name, and through the files
 * it writes. The first test leafs through two pages and reads the text back from the exported PDF.
 * The second turns the PDF back into pixels at the preview's resolution and measures both pictures
 * with the same helpers: Tracada looks for the label borders and FolgaDoPreco measures the room
 * right of the price. The two label sources compute their rows, so no database is needed.
 */
#include "packages/labels/report/ui/label_preview_dialog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/testing/run_tool.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/test_application.h"

namespace packages::labels::ui {
namespace {

using platform::db::Value;

// Source of n rows with one field, "ITEM 1" for row 0 and so on; other fields give null. Field
// returns a pointer to the one valor_ member, so a value holds only until the next call.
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
  // Qt widgets need a running application object, so this comes before the dialog.
  platform::ui::TestApplication();
  LabelTemplate t;
  t.label = {60, 30, 3, 2, 2};  // 24 a page
  LabelItem texto;
  texto.text = "[frxDataSet.\"PROD_DESCRICAO\"]";
  texto.widthMm = 58;
  t.items = {texto};
  // At 24 labels a page, 30 rows fill one page and put 6 on a second, which gives the "1 de 2"
  // expected below.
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
  // Answers in place of the file dialog, which would block the test at the click.
  dialog.EscolheArquivoPdf = [&] { return pdf; };
  dialog.findChild<QPushButton*>("btnExportarPdf")->click();
  const std::string texto_pdf = platform::testing::PdfText(pdf);
  // The line break keeps "ITEM 10" to "ITEM 19" from matching. "ITEM 30" is on the second page, so
  // finding it shows that the export goes past the first one.
  EXPECT_NE(texto_pdf.find("ITEM 1\n"), std::string::npos) << texto_pdf;
  EXPECT_NE(texto_pdf.find("ITEM 30"), std::string::npos);
}

// ---- The preview as printed ----------------------------------------------------------

// The demo's gondola layout: three 62 × 35 mm labels a row on A4, each
// framed by a 0.2 mm rectangle, the price right-aligned 1 mm inside it.
constexpr const char* kGondola =
    R"({"format":"varejon-label","version":1,"page":{"widthMm":210,"heightMm":297,"marginLeftMm":10,"marginTopMm":10,)"
    R"("marginRightMm":10,"marginBottomMm":10},"label":{"widthMm":62,"heightMm":35,"columns":3,"gapXMm":2,"gapYMm":2},)"
    R"("items":[{"type":"text","xMm":1,"yMm":1,"widthMm":60,"heightMm":9,"text":"[frxDataSet.\"PROD_DESCRICAO\"]",)"
    R"("font":{"family":"Arial","sizePt":9,"bold":true,"italic":false},"align":"left"},)"
    R"({"type":"text","xMm":1,"yMm":10,"widthMm":60,"heightMm":6,"text":"R$ [frxDataSet.\"TPRC_PRC_FINAL\"]",)"
    R"("font":{"family":"Arial","sizePt":12,"bold":true,"italic":false},"align":"right","format":"#,##0.00"},)"
    R"({"type":"rect","xMm":0,"yMm":0,"widthMm":62,"heightMm":35,"lineWidthMm":0.2}]})";

// Twelve rows, four lines of three labels, which fit on one page of the gondola layout. Prices
// alternate between a wide and a narrow one: row 0 gives 1234.5, row 1 gives 9.9. As in Linhas, a
// returned pointer holds only until the next Field call.
class Produtos : public LabelSource {
 public:
  size_t Count() const override { return 12; }
  const Value* Field(size_t row, const std::string& field) const override {
    if (field == "PROD_DESCRICAO") {
      valor_ = Value("PRODUTO " + std::to_string(row + 1));
    } else if (field == "TPRC_PRC_FINAL") {
      valor_ = Value(row % 2 == 0 ? 1234.5 : 8.9 + static_cast<double>(row));
    } else {
      return nullptr;
    }
    return &valor_;
  }

 private:
  mutable Value valor_;
};

// A point outside the picture counts as not dark, so callers may probe past the edge. The limit of
// 170 accepts greys: a 0.2 mm line is about 0.76 px wide at 96 dpi and may be blended with the
// white around it.
bool Escuro(const QImage& imagem, int x, int y) {
  return imagem.rect().contains(x, y) && qGray(imagem.pixel(x, y)) < 170;
}

// Whether the line from `a` to `b` (horizontal or vertical) is drawn: a dark
// pixel within 2 px across it at nine tenths of its points.
bool Tracada(const QImage& imagem, QPoint a, QPoint b) {
  const bool horizontal = a.y() == b.y();
  const int de = horizontal ? a.x() : a.y();
  const int ate = horizontal ? b.x() : b.y();
  int tracados = 0, pontos = 0;
  // A tenth is left out at each end, where the crossing borders would count as dark. For a line
  // from 0 to 100, i runs from 10 to 90, which is 81 points, and at least 73 must be dark. The
  // point `a` must be the left or upper end.
  for (int i = de + (ate - de) / 10; i <= ate - (ate - de) / 10; ++i, ++pontos) {
    for (int d = -2; d <= 2; ++d) {
      if (horizontal ? Escuro(imagem, i, a.y() + d) : Escuro(imagem, a.x() + d, i)) {
        ++tracados;
        break;
      }
    }
  }
  return pontos > 0 && tracados * 10 >= pontos * 9;
}

// The pixels between the price's last dark column and the label's right
// border, in the price's rows.
int FolgaDoPreco(const QImage& imagem, const QRect& etiqueta, double pxPorMm) {
  // The price box starts 10 mm below the label's top and is 6 mm high; at 96 dpi that is rows 37
  // to 60 from the top.
  const int topo = etiqueta.top() + static_cast<int>(10 * pxPorMm);
  const int base = etiqueta.top() + static_cast<int>(16 * pxPorMm);
  const int borda = etiqueta.right();
  int fimDoTexto = etiqueta.left();
  for (int y = topo; y <= base; ++y) {
    // Starting 3 px inside keeps the right border itself from being taken for text. The scan goes
    // leftwards, so the first dark pixel is the row's last text column, and the largest of these
    // over the rows counts.
    for (int x = borda - 3; x > etiqueta.left(); --x) {
      if (Escuro(imagem, x, y)) {
        fimDoTexto = std::max(fimDoTexto, x);
        break;
      }
    }
  }
  return borda - fimDoTexto;
}

// The preview and the PDF of the same labels, the PDF drawn back to pixels
// at the preview's resolution: every label has its four borders in both,
// and the prices keep their distance from the right border in both.
TEST(PreviaComoImpressaTest, ThePreviewDrawsEveryBorderThePdfHasAndThePricesClearTheRightBorder) {
  platform::ui::TestApplication();
  const LabelTemplate t = LabelTemplate::FromJson(kGondola);
  const Produtos produtos;
  const LabelDocument documento(t, produtos);
  LabelPreviewDialog dialog(documento);
  const QImage previa = dialog.findChild<QLabel*>("imgPagina")->pixmap().toImage();
  ASSERT_FALSE(previa.isNull());

  platform::testing::TempDir pasta("previa-impressa");
  const std::string pdf = (pasta / "etiquetas.pdf").string();
  ASSERT_TRUE(dialog.ExportaPdf(pdf));
  // The picture stores whole dots per metre, so 96 dpi comes back as 3780 * 0.0254 = 96.01 and is
  // rounded.
  const int dpi = static_cast<int>(std::lround(previa.dotsPerMeterX() * 0.0254));
  ASSERT_EQ(dpi, 96);
  // With -singlefile the tool adds no page number, so the output is exactly pagina.png.
  ASSERT_EQ(platform::testing::RunTool({"pdftoppm", "-r", std::to_string(dpi), "-png", "-f", "1", "-l", "1",
                                        "-singlefile", pdf, (pasta / "pagina").string()})
                .exitCode,
            0);
  const QImage impressa(QString::fromStdString((pasta / "pagina.png").string()));
  ASSERT_FALSE(impressa.isNull());
  if (const char* fotos = std::getenv("VAREJON_SCREENSHOTS")) {
    previa.save(QString::fromStdString((std::filesystem::path(fotos) / "etiquetas-previa.png").string()));
    impressa.save(QString::fromStdString((std::filesystem::path(fotos) / "etiquetas-pdf.png").string()));
  }

  const double pxPorMm = dpi / 25.4;
  for (size_t i = 0; i < produtos.Count(); ++i) {
    const QRectF mm = documento.LabelRectMm(i);
    // Built from two corner points because QRect then returns exactly those pixels as right() and
    // bottom(); a rectangle built from a width would end one pixel earlier. At 96 dpi, 10 mm
    // becomes pixel 38.
    const QRect r(QPoint(static_cast<int>(std::lround(mm.left() * pxPorMm)), static_cast<int>(std::lround(mm.top() * pxPorMm))),
                  QPoint(static_cast<int>(std::lround(mm.right() * pxPorMm)), static_cast<int>(std::lround(mm.bottom() * pxPorMm))));
    const std::pair<const char*, std::pair<QPoint, QPoint>> lados[] = {
        {"topo", {r.topLeft(), r.topRight()}},
        {"base", {r.bottomLeft(), r.bottomRight()}},
        {"esquerda", {r.topLeft(), r.bottomLeft()}},
        {"direita", {r.topRight(), r.bottomRight()}},
    };
    for (const auto& [lado, linha] : lados) {
      EXPECT_TRUE(Tracada(impressa, linha.first, linha.second)) << "PDF, etiqueta " << i + 1 << ", " << lado;
      EXPECT_TRUE(Tracada(previa, linha.first, linha.second)) << "prévia, etiqueta " << i + 1 << ", " << lado;
    }
    const int folgaPrevia = FolgaDoPreco(previa, r, pxPorMm);
    const int folgaImpressa = FolgaDoPreco(impressa, r, pxPorMm);
    // The price's box ends 1 mm inside the frame.
    EXPECT_GE(folgaPrevia, static_cast<int>(0.75 * pxPorMm)) << "etiqueta " << i + 1;
    EXPECT_NEAR(folgaPrevia, folgaImpressa, 2) << "etiqueta " << i + 1;
  }
}

}  // namespace
}  // namespace packages::labels::ui
