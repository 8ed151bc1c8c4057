/*
 * Report-engine templates are read into a LabelTemplate and checked at two levels: the values the
 * reader filled in, and what LabelDocument prints from them. The printing tests call GuiApp first,
 * take records from Amostra, write a PDF into a temporary directory and read it back with pdfinfo,
 * pdftotext and a bar code scan, so they judge the finished page and not the drawing calls.
 * Palavras and TamanhoPagina turn the tools' points into millimetres, the template's own unit.
 * Where ink itself matters, a page is rendered to an image and its dark pixels are looked up. The
 * last test builds its LabelTemplate by hand instead of reading one.
 */
#include "packages/labels/report/fr3_template.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <map>
#include <sstream>

#include "packages/labels/report/label_document.h"
#include "packages/labels/report/modelo_armazenado.h"
#include "packages/labels/testing/modelos_fr3.h"
#include "platform/testing/run_tool.h"
#include "platform/testing/temp_dir.h"

namespace packages::labels {
namespace {

using platform::db::Value;
using platform::print::SymbologyRequest;

// Qt allows one application object per process, so an existing one is reused and the tests can run
// in any order or alone. QGuiApplication keeps references to argc and argv for its whole life,
// hence the statics. The object is never deleted, so it outlives each test that draws.
QGuiApplication& GuiApp() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return *app;
  static int argc = 1;
  static char name[] = "fr3_template_test";
  static char* argv[] = {name, nullptr};
  return *new QGuiApplication(argc, argv);
}

// Record source held in memory. Field returns a pointer into rows_, so it holds only while the
// object lives and its rows stay as they are. A column the row lacks gives nullptr, while a row
// past the end throws from at().
class Produtos : public LabelSource {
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

// Gives the first `quantos` of four fixed records; asking for five throws from at(). The order
// matters: the tests expect ARROZ first and CAMISETA third, the record that opens the second sheet
// when two labels fit on one. The COD_BAR values carry right EAN-13 check digits, as in
// 2000000005010: 2 + 3 * (5 + 1) = 20, so the last digit is 0.
Produtos Amostra(int quantos) {
  const std::vector<std::map<std::string, Value>> base = {
      {{"PROD_ID", Value(int64_t{101})},
       {"PROD_DESCRICAO", Value("ARROZ AGULHINHA")},
       {"TPRC_PRC_FINAL", Value(1234.5)},
       {"COD_BAR", Value("7891000315507")}},
      {{"PROD_ID", Value(int64_t{102})},
       {"PROD_DESCRICAO", Value("BISCOITO MAIZENA")},
       {"TPRC_PRC_FINAL", Value(3.5)},
       {"COD_BAR", Value("7891000055120")}},
      {{"PROD_ID", Value(int64_t{501})},
       {"PROD_DESCRICAO", Value("CAMISETA BASICA")},
       {"TPRC_PRC_FINAL", Value(39.9)},
       {"COD_BAR", Value("2000000005010")}},
      {{"PROD_ID", Value(int64_t{777})},
       {"PROD_DESCRICAO", Value("PARAFUSO SEXTAVADO")},
       {"TPRC_PRC_FINAL", Value(0.35)},
       {"COD_BAR", Value("7891000100103")}},
  };
  Produtos p;
  for (int i = 0; i < quantos; ++i) p.Add(base.at(static_cast<size_t>(i)));
  return p;
}

// A word pdftotext finds, with its box in millimetres from the page's top left.
struct Palavra {
  std::string texto;
  double x0, y0, x1, y1;
};

// Walks the `<word ` elements of pdftotext's bounding-box output. Words of all pages land in one
// list in output order, and each box counts from the corner of its own page, so the page number is
// lost. No output gives an empty list, which Acha then reports as a missing word.
std::vector<Palavra> Palavras(const std::string& pdf) {
  const auto r = platform::testing::RunTool({"pdftotext", "-bbox", pdf, "-"});
  std::vector<Palavra> palavras;
  const std::string& s = r.output;
  constexpr double kMmPorPonto = 25.4 / 72;
  for (size_t pos = s.find("<word "); pos != std::string::npos; pos = s.find("<word ", pos + 1)) {
    // The search starts at the current element, so the first match is this word's own attribute.
    // The + 2 steps over the equals sign and opening quote, and stod stops at the closing quote.
    const auto atributo = [&](const char* nome) {
      const size_t a = s.find(std::string(nome) + "=\"", pos);
      return std::stod(s.substr(a + std::string(nome).size() + 2));
    };
    const size_t inicio = s.find('>', pos) + 1;
    const size_t fim = s.find("</word>", inicio);
    palavras.push_back({s.substr(inicio, fim - inicio), atributo("xMin") * kMmPorPonto, atributo("yMin") * kMmPorPonto,
                        atributo("xMax") * kMmPorPonto, atributo("yMax") * kMmPorPonto});
  }
  return palavras;
}

// `ocorrencia` counts from 0 and goes down only on a word with the same text, because && skips the
// decrement otherwise. The result refers into the caller's vector, which must outlive it. A
// missing word marks the test as failed and yields a box at -1, so the remaining checks still run.
const Palavra& Acha(const std::vector<Palavra>& palavras, const std::string& texto, size_t ocorrencia = 0) {
  for (const Palavra& p : palavras) {
    if (p.texto == texto && ocorrencia-- == 0) return p;
  }
  static const Palavra nenhuma{"<ausente>", -1, -1, -1, -1};
  ADD_FAILURE() << "palavra ausente do PDF: " << texto;
  return nenhuma;
}

// "Page size:      113.386 x 70.866 pts" in millimetres.
std::pair<double, double> TamanhoPagina(const std::string& pdf) {
  const auto r = platform::testing::RunTool({"pdfinfo", pdf});
  const size_t a = r.output.find("Page size:");
  if (a == std::string::npos) return {0, 0};
  // The label "Page size:" is 10 characters long; `x` swallows the letter between the two numbers.
  // 113.386 points give 113.386 * 25.4 / 72 = 40.000 mm.
  std::istringstream linha(r.output.substr(a + 10));
  double w = 0, h = 0;
  std::string x;
  linha >> w >> x >> h;
  return {w * 25.4 / 72, h * 25.4 / 72};
}

// Reads a roll template without drawing it. Sizes that come from the engine's units are compared
// within 1e-6 because the conversion to millimetres is not exact in floating point.
TEST(Fr3TemplateTest, RollLabelReadsItsPaperObjectsFontsAndFormats) {
  const ModeloLido lido = LeModeloArmazenado(testing::kModeloFr3Rolo);
  EXPECT_TRUE(lido.doMotorRelatorio);
  // The message after << is evaluated only when the check fails, that is when the list has an
  // entry, so front() never meets an empty vector.
  EXPECT_TRUE(lido.naoDesenhado.empty()) << lido.naoDesenhado.front();
  const LabelTemplate& t = lido.layout;
  EXPECT_EQ(t.page, (PageSetup{40, 25, 0, 0, 0, 0}));
  EXPECT_NEAR(t.label.widthMm, 40, 1e-6);
  EXPECT_NEAR(t.label.heightMm, 25, 1e-6);
  EXPECT_EQ(t.label.columns, 1);
  ASSERT_EQ(t.items.size(), 4u);
  const LabelItem& descricao = t.items[0];
  EXPECT_EQ(descricao.kind, ItemKind::kText);
  EXPECT_EQ(descricao.text, "[frxDataSet.\"PROD_DESCRICAO\"]") << "the alias names the field";
  EXPECT_NEAR(descricao.xMm, 1, 1e-6);
  EXPECT_NEAR(descricao.yMm, 0.5, 1e-6);
  EXPECT_NEAR(descricao.widthMm, 38, 1e-6);
  EXPECT_EQ(descricao.font.family, "Arial");
  // 11 px * 72 / 96 = 8.25 pt, which the reader is expected to round to a tenth of a point.
  EXPECT_DOUBLE_EQ(descricao.font.sizePt, 8.3);  // height -11 px at 96 dpi
  EXPECT_TRUE(descricao.font.bold);
  EXPECT_EQ(t.items[1].kind, ItemKind::kBarcode);
  // Bar codes hold the bare column name in `field`, whereas memos hold the whole bracketed
  // expression in `text`.
  EXPECT_EQ(t.items[1].field, "COD_BAR");
  EXPECT_EQ(t.items[1].symbology, SymbologyRequest::kEan13);
  EXPECT_EQ(t.items[2].field, "PROD_ID");
  EXPECT_EQ(t.items[2].symbology, SymbologyRequest::kCode128);
  EXPECT_FALSE(t.items[2].showText);
  const LabelItem& preco = t.items[3];
  EXPECT_EQ(preco.text, "R$ [frxDataSet.\"TPRC_PRC_FINAL\"]") << "Memo.UTF8 read back as UTF-8";
  EXPECT_EQ(preco.format, "#,##0.00");
  EXPECT_EQ(preco.align, Align::kRight);
  EXPECT_EQ(preco.valign, VAlign::kCenter);
}

// The columns and gaps fill the printable width exactly: 3 * 66 + 2 * 2.5 = 203 = 210 - 3.5 - 3.5.
// The list of things not drawn is compared as a whole, so its order and the lack of repeats are
// both pinned.
TEST(Fr3TemplateTest, SheetReadsItsColumnsAndTellsOnceEachWhatItDoesNotDraw) {
  const ModeloLido lido = LeModeloArmazenado(testing::kModeloFr3Folha);
  const LabelTemplate& t = lido.layout;
  EXPECT_EQ(t.page, (PageSetup{210, 297, 3.5, 12.5, 3.5, 12.5}));
  EXPECT_EQ(t.label.columns, 3);
  EXPECT_NEAR(t.label.widthMm, 66, 1e-6);
  EXPECT_NEAR(t.label.heightMm, 34, 1e-6);
  EXPECT_NEAR(t.label.gapXMm, 2.5, 1e-6);
  ASSERT_EQ(t.items.size(), 5u);  // frame, description, price, two bar codes
  EXPECT_EQ(t.items[0].kind, ItemKind::kRect);
  EXPECT_EQ(t.items[2].text, "R$ [frxDataSet.\"TPRC_PRC_FINAL\"]");
  // The pattern moves out of the memo's expression into `format`, leaving a plain field expression
  // in `text`.
  EXPECT_EQ(t.items[2].format, "#,##0.00") << "FormatFloat's pattern";
  EXPECT_EQ(t.items[3].field, "COD_BAR");
  EXPECT_EQ(t.items[4].field, "PROD_ID");
  EXPECT_EQ(lido.naoDesenhado, (std::vector<std::string>{"script do relatório", "banda TfrxPageHeader",
                                                         "eventos do script", "expressão [Date]", "imagens"}));
  // The entries of the notice are parted by a carriage return and a dash, which the next check
  // looks for.
  const std::string aviso = DescreveNaoDesenhado(lido);
  EXPECT_NE(aviso.find("\r- imagens"), std::string::npos) << aviso;
}

TEST(Fr3TemplateTest, RefusesWhatIsNotAReadableTemplate) {
  // Nested entities, where one short reference grows into many characters. The reader must refuse
  // the text for its document type declaration.
  const std::string bomba =
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
      "<TfrxReport><TfrxReportPage PaperWidth=\"&b;\"/></TfrxReport>";
  const std::vector<std::string> casos = {
      "<TfrxReport><TfrxReportPage></TfrxReport>",                        // not well formed
      "<Relatorio><TfrxReportPage/></Relatorio>",                         // another root
      "<TfrxReport><TfrxDataPage/></TfrxReport>",                         // no report page
      bomba,                                                              // entities
      "<?xml version=\"1.0\"?><!DOCTYPE TfrxReport SYSTEM \"http://127.0.0.1:9/x.dtd\"><TfrxReport/>",
      "<TfrxReport>" + std::string(kMaxModeloFr3Bytes, ' ') + "<TfrxReportPage/></TfrxReport>",
  };
  // These go through LeModeloArmazenado, so they also pin that XML which cannot be read ends in an
  // error instead of being tried as our JSON. The last case is well formed and fails on size
  // alone: its blanks already fill the bound and the tags push it over.
  for (const std::string& caso : casos) {
    // Cut to 80 characters, or a failure on the oversized case would print megabytes.
    SCOPED_TRACE(caso.substr(0, 80));
    EXPECT_THROW(LeModeloArmazenado(caso), LabelTemplateError);
  }
  // Out-of-range measures fall back to what a label can hold.
  const ModeloLido estranho = LeModeloFr3(
      "<TfrxReport><TfrxReportPage PaperWidth=\"-5\" PaperHeight=\"1e400\" LeftMargin=\"abc\">"
      "<TfrxMasterData Height=\"-3\" Columns=\"999\"><TfrxMemoView Left=\"1e30\" Width=\"-4\" Font.Style=\"1.9e31\" Text=\"x\"/>"
      "<TfrxBarCodeView BarType=\"bcCodeEAN8\" Text=\"123\"/><TfrxRichView/></TfrxMasterData>"
      "</TfrxReportPage></TfrxReport>");
  // Surviving a trip through our JSON unchanged shows that the negative, huge and non-numeric
  // measures were replaced by values our own format can hold.
  EXPECT_EQ(estranho.layout, LabelTemplate::FromJson(estranho.layout.ToJson()));
  EXPECT_EQ(estranho.layout.label.columns, kMaxColumns);
  EXPECT_FALSE(estranho.layout.items.at(0).font.bold) << "a style number no writer stores is no style";
  EXPECT_EQ(estranho.naoDesenhado.size(), 3u);  // EAN-8, a bar code without field, the rich text
  // "Memo.UTF8" whose bytes are no UTF-8 (an overlong form) keeps the text
  // as written, so the stored layout reads back the same.
  const ModeloLido sobreLongo = LeModeloFr3(
      "<TfrxReport><TfrxReportPage><TfrxMasterData Height=\"90\">"
      "<TfrxMemoView Memo.UTF8=\"Pre&#192;&#167;o\"/></TfrxMasterData></TfrxReportPage></TfrxReport>");
  ASSERT_EQ(sobreLongo.layout.items.size(), 1u);
  // As UTF-8, the bytes C0 A7 would mean 0x27, an apostrophe spelled in two bytes where one is
  // enough, which UTF-8 forbids. The two references therefore stay as the characters U+00C0 and
  // U+00A7.
  EXPECT_EQ(sobreLongo.layout.items[0].text, "Pre\u00c0\u00a7o");
  EXPECT_EQ(sobreLongo.layout, LabelTemplate::FromJson(sobreLongo.layout.ToJson()));
}

// Prints the roll template with two records and reads size, codes and word positions back from the
// PDF. Each record gives two codes, one EAN-13 from COD_BAR and one Code 128 from PROD_ID.
TEST(Fr3TemplateTest, RollLabelPrintsAt40By25WithItsCodesAndTextsInPlace) {
  GuiApp();
  const ModeloLido lido = LeModeloArmazenado(testing::kModeloFr3Rolo);
  const Produtos produtos = Amostra(2);
  platform::testing::TempDir pasta("fr3");
  const std::string pdf = (pasta / "rolo.pdf").string();
  LabelDocument(lido.layout, produtos).WritePdf(pdf);
  const auto [largura, altura] = TamanhoPagina(pdf);
  EXPECT_NEAR(largura, 40, 0.005);
  EXPECT_NEAR(altura, 25, 0.005);
  const std::string info = platform::testing::RunTool({"pdfinfo", pdf}).output;
  const size_t paginas = info.find("Pages:");
  ASSERT_NE(paginas, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(paginas + 6)), 2) << "one roll label per product";

  auto codigos = platform::testing::ScanPdfBarcodes(pdf, 600, pasta.Path().string());
  // Sorted so that the comparison does not depend on the order in which the scan meets the codes.
  std::sort(codigos.begin(), codigos.end());
  EXPECT_EQ(codigos, (std::vector<std::string>{"CODE-128:101", "CODE-128:102", "EAN-13:7891000055120",
                                               "EAN-13:7891000315507"}));
  const auto palavras = Palavras(pdf);
  const Palavra& arroz = Acha(palavras, "ARROZ");
  EXPECT_NEAR(arroz.x0, 1, 0.6);  // the memo's left edge, 1 mm in
  EXPECT_GT(arroz.y0, 0.2);
  EXPECT_LT(arroz.y1, 4.5);
  // 1234.5 under the pattern "#,##0.00" must come out with Brazilian separators: a point for
  // thousands and a comma for decimals.
  const Palavra& preco = Acha(palavras, "1.234,50");
  EXPECT_NEAR(preco.x1, 39, 0.6) << "right-aligned on the memo's right edge";
  EXPECT_GT(preco.y0, 17);  // centred in the memo from 17 to 24 mm
  EXPECT_LT(preco.y1, 24);
}

// Four records on a three-column sheet show the filling order, across and then down: the second
// record lands in column two and the fourth starts row two.
TEST(Fr3TemplateTest, A4SheetPrintsThreeColumnsAndKeepsTheRowsApart) {
  GuiApp();
  const ModeloLido lido = LeModeloArmazenado(testing::kModeloFr3Folha);
  const Produtos produtos = Amostra(4);
  const LabelDocument documento(lido.layout, produtos);
  ASSERT_EQ(documento.PageCount(), 1);
  // (297 - 12.5 - 12.5) / 34 = 8 rows of 3 columns.
  EXPECT_EQ(documento.LabelsPerPage(), 24u);
  platform::testing::TempDir pasta("fr3");
  const std::string pdf = (pasta / "folha.pdf").string();
  documento.WritePdf(pdf);
  const auto [largura, altura] = TamanhoPagina(pdf);
  EXPECT_NEAR(largura, 210, 0.005);
  EXPECT_NEAR(altura, 297, 0.005);
  auto codigos = platform::testing::ScanPdfBarcodes(pdf, 300, pasta.Path().string());
  std::sort(codigos.begin(), codigos.end());
  EXPECT_EQ(codigos, (std::vector<std::string>{"CODE-128:101", "CODE-128:102", "CODE-128:501", "CODE-128:777",
                                               "EAN-13:2000000005010", "EAN-13:7891000055120",
                                               "EAN-13:7891000100103", "EAN-13:7891000315507"}));
  const auto palavras = Palavras(pdf);
  // Second column: 3.5 margin + 66 label + 2.5 gap + 2 into the label.
  EXPECT_NEAR(Acha(palavras, "BISCOITO").x0, 74, 0.6);
  // Second row, first column: 12.5 margin + 34 label + 1.5 into the label.
  const Palavra& parafuso = Acha(palavras, "PARAFUSO");
  // 3.5 margin + 2 into the label.
  EXPECT_NEAR(parafuso.x0, 5.5, 0.6);
  EXPECT_GT(parafuso.y0, 47.8);
  EXPECT_LT(parafuso.y0, 50);
  // Right edge of the first label's price memo: margin, offset and a width of 62. This is the
  // fourth record's price, in the same column one row down.
  EXPECT_NEAR(Acha(palavras, "0,35").x1, 3.5 + 2 + 62, 0.8);
}

// The text pdftotext reads on page `pagina` (1-based), words joined by blanks.
std::string TextoDaPagina(const std::string& pdf, int pagina) {
  const std::string n = std::to_string(pagina);
  const std::string bruto = platform::testing::RunTool({"pdftotext", "-f", n, "-l", n, pdf, "-"}).output;
  std::string texto;
  std::istringstream palavras(bruto);
  // Reading by words folds line breaks and the form feed that ends a page into single blanks, so
  // the expected text fits on one line.
  for (std::string p; palavras >> p;) texto += (texto.empty() ? "" : " ") + p;
  return texto;
}

// -1 when pdfinfo reports no page count, a value that no expected count can equal.
int Paginas(const std::string& pdf) {
  const std::string info = platform::testing::RunTool({"pdfinfo", pdf}).output;
  const size_t paginas = info.find("Pages:");
  return paginas == std::string::npos ? -1 : std::stoi(info.substr(paginas + 6));
}

// Without a data band the page's objects become the label's own items and pageItems stays empty.
// The label takes the paper less its margins: 102 - 10 = 92 wide and 150 - 10 = 140 high.
TEST(Fr3PageObjectsTest, ObjectsOnAPageWithoutBandPrintOneLabelAPageWithItsOwnRecord) {
  GuiApp();
  const ModeloLido lido = LeModeloArmazenado(testing::kModeloFr3EnvioNaPagina);
  EXPECT_EQ(lido.naoDesenhado, (std::vector<std::string>{"expressão [frxDataSet.\"OBSERVACAO\"]"}))
      << "only the field the data set lacks is left out";
  const LabelTemplate& t = lido.layout;
  EXPECT_EQ(t.label.columns, 1);
  EXPECT_NEAR(t.label.widthMm, 92, 1e-6);
  EXPECT_NEAR(t.label.heightMm, 140, 1e-6);
  ASSERT_EQ(t.items.size(), 5u);  // sender, description, code, rule, frame
  EXPECT_EQ(t.items[0].text, "REMETENTE: LOJA MODELO");
  EXPECT_EQ(t.items[3].kind, ItemKind::kLine);
  EXPECT_EQ(t.items[4].kind, ItemKind::kRect);
  EXPECT_TRUE(t.pageItems.empty());
  EXPECT_EQ(t, LabelTemplate::FromJson(t.ToJson()));

  const Produtos produtos = Amostra(2);
  platform::testing::TempDir pasta("fr3");
  const std::string pdf = (pasta / "envio.pdf").string();
  LabelDocument(t, produtos).WritePdf(pdf);
  const auto [largura, altura] = TamanhoPagina(pdf);
  EXPECT_NEAR(largura, 102, 0.005);
  EXPECT_NEAR(altura, 150, 0.005);
  ASSERT_EQ(Paginas(pdf), 2) << "one label a page";
  const std::string primeira = TextoDaPagina(pdf, 1);
  const std::string segunda = TextoDaPagina(pdf, 2);
  EXPECT_EQ(primeira, "REMETENTE: LOJA MODELO ARROZ AGULHINHA Cód. 101");
  EXPECT_EQ(segunda, "REMETENTE: LOJA MODELO BISCOITO MAIZENA Cód. 102");
  const auto palavras = Palavras(pdf);
  const Palavra& remetente = Acha(palavras, "REMETENTE:");
  EXPECT_NEAR(remetente.x0, 6, 0.6) << "page objects sit from the margins' corner";
  EXPECT_GT(remetente.y0, 7);
  EXPECT_LT(remetente.y1, 13);
  EXPECT_GT(Acha(palavras, "ARROZ").y0, 25);

  // The rule and the frame are drawn: ink along the frame's left edge and
  // across the rule, none outside the frame.
  const QImage pagina = LabelDocument(t, produtos).RenderPage(0, 300);
  // Pixels per millimetre at the 300 dpi of the render, about 11.8.
  const double k = 300 / 25.4;
  // Ink within half a millimetre of a point.
  const auto tinta = [&](double xMm, double yMm) {
    // Searches a small square, since a thin line may fall a pixel or two from its nominal place.
    // Around x = 5 mm it covers pixels 53 to 64.
    for (int y = static_cast<int>((yMm - 0.5) * k); y <= static_cast<int>((yMm + 0.5) * k); ++y) {
      for (int x = static_cast<int>((xMm - 0.5) * k); x <= static_cast<int>((xMm + 0.5) * k); ++x) {
        if (qGray(pagina.pixel(x, y)) < 128) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(tinta(5, 100)) << "frame";
  EXPECT_TRUE(tinta(50, 45)) << "rule";
  // Halfway between the paper's edge and the frame at 5 mm, so ink here would mean something is
  // drawn in the margin.
  EXPECT_FALSE(tinta(2.5, 100));
}

// Beside a data band the page's objects go to pageItems and the band's to items. Two labels fit on
// a sheet, so four records make two sheets, whose first records are ARROZ and CAMISETA; the "Folha
// de" line must name those.
TEST(Fr3PageObjectsTest, ObjectsOnAPageWithADataBandPrintOnceASheetWithItsFirstRecord) {
  GuiApp();
  const ModeloLido lido = LeModeloArmazenado(testing::kModeloFr3FolhaComCabecalho);
  EXPECT_TRUE(lido.naoDesenhado.empty()) << lido.naoDesenhado.front();
  const LabelTemplate& t = lido.layout;
  EXPECT_EQ(t.label.columns, 2);
  ASSERT_EQ(t.items.size(), 1u);
  ASSERT_EQ(t.pageItems.size(), 2u);
  EXPECT_EQ(t.pageItems[0].text, "LISTA DE ETIQUETAS");
  EXPECT_NEAR(t.pageItems[1].xMm, 100, 1e-6);
  EXPECT_NEAR(t.pageItems[1].yMm, 42, 1e-6);
  EXPECT_EQ(t, LabelTemplate::FromJson(t.ToJson())) << "page items are kept by our own format";

  const Produtos produtos = Amostra(4);
  const LabelDocument documento(t, produtos);
  ASSERT_EQ(documento.LabelsPerPage(), 2u);
  platform::testing::TempDir pasta("fr3");
  const std::string pdf = (pasta / "folhas.pdf").string();
  documento.WritePdf(pdf);
  ASSERT_EQ(Paginas(pdf), 2);
  EXPECT_EQ(TextoDaPagina(pdf, 1), "ARROZ AGULHINHA BISCOITO MAIZENA LISTA DE ETIQUETAS Folha de ARROZ AGULHINHA");
  EXPECT_EQ(TextoDaPagina(pdf, 2), "CAMISETA BASICA PARAFUSO SEXTAVADO LISTA DE ETIQUETAS Folha de CAMISETA BASICA");
  const auto palavras = Palavras(pdf);
  const Palavra& folha = Acha(palavras, "Folha");
  // Page items are placed from the margins' corner: the 100 mm offset comes out near 105, and 42
  // mm comes out below 47.
  EXPECT_NEAR(folha.x0, 105, 0.6);
  EXPECT_GT(folha.y0, 47);
  EXPECT_LT(folha.y1, 53.5);
}

TEST(Fr3TemplateTest, TheNextLabelsTextNeverTouchesTheBarCodeAbove) {
  GuiApp();
  // A bar code down to the label's bottom edge and a long description on
  // top, rows 3 mm apart: nothing is drawn in the gap between the rows.
  LabelTemplate t;
  t.page = {50, 60, 0, 0, 0, 0};
  // Width, height, columns, then the gaps across and down. The rows cover 0 to 25 mm and 28 to 53
  // mm, so both records fit on the 60 mm page.
  t.label = {50, 25, 1, 0, 3};
  LabelItem descricao;
  descricao.text = "[frxDataSet.\"PROD_DESCRICAO\"] [frxDataSet.\"PROD_DESCRICAO\"] [frxDataSet.\"PROD_DESCRICAO\"]";
  descricao.widthMm = 50;
  descricao.heightMm = 5;
  descricao.font.sizePt = 12;
  LabelItem barras;
  barras.kind = ItemKind::kBarcode;
  barras.field = "COD_BAR";
  barras.yMm = 6;
  barras.widthMm = 50;
  // 6 + 19 = 25, exactly the label's bottom edge.
  barras.heightMm = 19;
  t.items = {descricao, barras};
  const Produtos produtos = Amostra(2);
  const LabelDocument documento(t, produtos);
  const QImage pagina = documento.RenderPage(0, 300);
  const double k = 300 / 25.4;
  int tinta = 0, tintaEtiquetas = 0;
  for (int y = 0; y < pagina.height(); ++y) {
    const double mm = y / k;
    for (int x = 0; x < pagina.width(); ++x) {
      if (qGray(pagina.pixel(x, y)) >= 128) continue;
      // The 0.05 mm trimmed at both ends leaves out pixel rows that share an edge with a label.
      // One row is about 0.085 mm, so rows 296 to 330 are checked.
      if (mm > 25.05 && mm < 27.95) ++tinta;
      if (mm < 25 || (mm > 28 && mm < 53)) ++tintaEtiquetas;
    }
  }
  EXPECT_EQ(tinta, 0) << "ink in the gap between the rows";
  // Guards the check above: a blank page would have no ink in the gap either.
  EXPECT_GT(tintaEtiquetas, 1000);
}

}  // namespace
}  // namespace packages::labels
