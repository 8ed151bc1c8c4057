/*
 * Checks label placement as plain geometry, then checks real output by extracting text and
 * scanning bar codes from written PDFs and by counting dark pixels in a rendered page. MemoryRows
 * supplies the rows and PriceLabel the template shared by the output tests. Tests that paint or
 * write call GuiApp first, because Qt fonts need a running QGuiApplication.
 */
#include "packages/labels/report/label_document.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <map>

#include "platform/testing/run_tool.h"
#include "platform/testing/temp_dir.h"

namespace packages::labels {
namespace {

using platform::db::Value;

// Reuses an application that already exists, since Qt allows one per process. The arguments are
// static because Qt keeps referring to them, and the object is deliberately left alive until the
// process ends.
QGuiApplication& GuiApp() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return *app;
  static int argc = 1;
  static char name[] = "label_document_test";
  static char* argv[] = {name, nullptr};
  return *new QGuiApplication(argc, argv);
}

// Appends the EAN-13 check digit, weighting the digits 1, 3, 1, 3 from the left. For 789100031550
// the sum is 73, so the digit is 10 - 3 = 7. The outer remainder turns 10 into 0 when the sum is
// already a multiple of ten. The input must hold at least twelve digits.
std::string WithCheckDigit(const std::string& twelve) {
  int sum = 0;
  for (size_t i = 0; i < 12; ++i) sum += (twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return twelve + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Rows held as maps from field name to value. A field missing from the map gives null, while a
// field stored with an empty Value gives a pointer to it, so tests can tell the two cases apart. A
// row index past the end throws.
class MemoryRows : public LabelSource {
 public:
  void Add(std::map<std::string, Value> row) { rows_.push_back(std::move(row)); }
  size_t Count() const override { return rows_.size(); }
  const Value* Field(size_t row, const std::string& field) const override {
    auto it = rows_.at(row).find(field);
    return it == rows_.at(row).end() ? nullptr : &it->second;
  }

 private:
  std::vector<std::map<std::string, Value>> rows_;
};

// A 62 x 40 mm label with description, price, bar code and a frame on its very edge. Three columns
// take 3 * 62 + 2 * 2 = 190 mm, exactly the width of an A4 page inside 10 mm margins.
LabelTemplate PriceLabel(int columns) {
  LabelTemplate t;
  t.label = {62, 40, columns, 2, 3};
  LabelItem description;
  description.text = "[frxDataSet.\"PROD_DESCRICAO\"]";
  description.widthMm = 60;
  description.heightMm = 6;
  LabelItem price;
  price.text = "R$ [frxDataSet.\"TPRC_PRC_FINAL\"]";
  price.format = "#,##0.00";
  price.yMm = 6;
  price.widthMm = 60;
  price.heightMm = 6;
  price.align = Align::kRight;
  LabelItem barcode;
  barcode.kind = ItemKind::kBarcode;
  barcode.field = "COD_BAR";
  barcode.yMm = 13;
  barcode.widthMm = 50;
  barcode.heightMm = 24;
  LabelItem frame;
  frame.kind = ItemKind::kRect;
  frame.widthMm = 62;
  frame.heightMm = 40;
  t.items = {description, price, barcode, frame};
  return t;
}

TEST(LabelDocumentTest, LaysLabelsOutLeftToRightThenDownThenOnNewPages) {
  LabelTemplate t;  // A4, 10 mm margins
  t.label = {60, 30, 3, 2, 2};
  MemoryRows rows;
  for (int i = 0; i < 49; ++i) rows.Add({});
  const LabelDocument doc(t, rows);
  EXPECT_EQ(doc.LabelsPerRow(), 3u);
  EXPECT_EQ(doc.RowsPerPage(), 8u);  // (277 + 2) / (30 + 2)
  EXPECT_EQ(doc.LabelsPerPage(), 24u);
  EXPECT_EQ(doc.PageCount(), 3);
  EXPECT_EQ(doc.LabelRectMm(0), QRectF(10, 10, 60, 30));
  // One column to the right adds width and gap, 10 + 60 + 2 = 72; one row down gives 10 + 30 + 2 =
  // 42.
  EXPECT_EQ(doc.LabelRectMm(1), QRectF(72, 10, 60, 30));
  EXPECT_EQ(doc.LabelRectMm(3), QRectF(10, 42, 60, 30));
  EXPECT_EQ(doc.LabelRectMm(25), QRectF(72, 10, 60, 30));  // second page, second column

  LabelTemplate huge = t;
  huge.label.heightMm = 400;  // larger than the page: still one per row
  const LabelDocument big(huge, rows);
  EXPECT_EQ(big.RowsPerPage(), 1u);
  // Three columns and a single row make 3 labels per page, so 49 rows need (49 + 2) / 3 = 17
  // pages.
  EXPECT_EQ(big.PageCount(), 17);

  MemoryRows none;
  EXPECT_EQ(LabelDocument(t, none).PageCount(), 0);
}

TEST(LabelDocumentTest, PdfCarriesTheRowsTextInOrderAndBarcodesThatScanToTheStoredValues) {
  GuiApp();
  // The four rows cover a valid EAN-13 value, an alphanumeric code, null price and code, and
  // thirteen digits whose check digit should be 7 but is 8.
  MemoryRows rows;
  rows.Add({{"PROD_DESCRICAO", Value("Café São João 500g")},
            {"TPRC_PRC_FINAL", Value(1234.5)},
            {"COD_BAR", Value("7891000315507")}});
  rows.Add({{"PROD_DESCRICAO", Value("Parafuso sextavado")},
            {"TPRC_PRC_FINAL", Value(0.35)},
            {"COD_BAR", Value("INT-000123")}});
  rows.Add({{"PROD_DESCRICAO", Value("Sem codigo")}, {"TPRC_PRC_FINAL", Value()}, {"COD_BAR", Value()}});
  rows.Add({{"PROD_DESCRICAO", Value("Check errado")},
            {"TPRC_PRC_FINAL", Value(2.0)},
            {"COD_BAR", Value("7891000315508")}});
  const LabelTemplate t = PriceLabel(1);
  platform::testing::TempDir dir("labels");
  const std::string pdf = (dir / "etiquetas.pdf").string();
  LabelDocument(t, rows).WritePdf(pdf);

  const std::string text = platform::testing::PdfText(pdf);
  const size_t a = text.find("Café São João 500g");
  const size_t b = text.find("R$ 1.234,50");
  const size_t c = text.find("Parafuso sextavado");
  const size_t d = text.find("R$ 0,35");
  const size_t e = text.find("Sem codigo");
  ASSERT_NE(a, std::string::npos) << text;
  ASSERT_NE(b, std::string::npos) << text;
  ASSERT_NE(c, std::string::npos) << text;
  ASSERT_NE(d, std::string::npos) << text;
  ASSERT_NE(e, std::string::npos) << text;
  // Text order in the file must follow row order, here the first, second and third descriptions.
  EXPECT_LT(a, c);
  EXPECT_LT(c, e);
  EXPECT_EQ(text.find("R$ \n"), std::string::npos) << "a null price shows nothing, not a stray symbol";

  auto codes = platform::testing::ScanPdfBarcodes(pdf, 300, dir.Path().string());
  std::sort(codes.begin(), codes.end());
  // The wrong check digit falls back to Code 128 with the value unchanged, and the null code adds
  // no symbol. Sorting makes the comparison independent of the scanning order.
  EXPECT_EQ(codes, (std::vector<std::string>{"CODE-128:7891000315508", "CODE-128:INT-000123",
                                              "EAN-13:7891000315507"}));
}

TEST(LabelDocumentTest, PreviewImageAndPdfComeFromTheSamePainting) {
  GuiApp();
  MemoryRows rows;
  for (int i = 0; i < 5; ++i) {
    rows.Add({{"PROD_DESCRICAO", Value("Item " + std::to_string(i))},
              {"TPRC_PRC_FINAL", Value(1.0 + i)},
              {"COD_BAR", Value(WithCheckDigit("7891000315" + std::to_string(10 + i)))}});
  }
  const LabelTemplate t = PriceLabel(3);
  const LabelDocument doc(t, rows);
  ASSERT_EQ(doc.PageCount(), 1);
  const QImage page = doc.RenderPage(0, 150);
  EXPECT_EQ(page.width(), static_cast<int>(std::ceil(210 * 150 / 25.4)));
  // Ink inside the sixth label's cell (empty row) must not exist; the fifth has some.
  const auto inkIn = [&](const QRectF& mm) {
    const double k = 150 / 25.4;
    int dark = 0;
    // The inset of 3 pixels leaves the label's own frame out of the count, so ink found here comes
    // from text or bars.
    for (int y = static_cast<int>(mm.top() * k) + 3; y < static_cast<int>(mm.bottom() * k) - 3; ++y) {
      for (int x = static_cast<int>(mm.left() * k) + 3; x < static_cast<int>(mm.right() * k) - 3; ++x) {
        if (qGray(page.pixel(x, y)) < 128) ++dark;
      }
    }
    return dark;
  };
  // Five rows in three columns end in the middle of the second line, so index 4 is painted and
  // index 5 is an empty cell.
  EXPECT_GT(inkIn(doc.LabelRectMm(4)), 100);
  EXPECT_EQ(inkIn(doc.LabelRectMm(5)), 0);
  platform::testing::TempDir dir("labels");
  const std::string pdf = (dir / "tres_colunas.pdf").string();
  doc.WritePdf(pdf);
  const auto codes = platform::testing::ScanPdfBarcodes(pdf, 300, dir.Path().string());
  // The scanner merges equal symbols, so each label carries its own code.
  EXPECT_EQ(codes.size(), 5u);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  for (const auto& code : codes) EXPECT_EQ(code.rfind("EAN-13:789100031", 0), 0u) << code;
}

TEST(LabelDocumentTest, WritingToAnUnwritablePlaceThrows) {
  GuiApp();
  MemoryRows rows;
  rows.Add({});
  const LabelTemplate t;
  EXPECT_THROW(LabelDocument(t, rows).WritePdf("/nonexistent-folder/x.pdf"), std::runtime_error);
}

}  // namespace
}  // namespace packages::labels
