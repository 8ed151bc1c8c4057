/*
 * Checks bar codes mainly by reading them back: Scan draws a symbol into a PNG and runs zbarimg on
 * it, and the output must give both the expected type and the exact value. The remaining tests
 * need no image; they look at the check digit, the refusals and the positions of the bars.
 */
#include "platform/print/barcode.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <stdexcept>

#include "platform/testing/run_tool.h"
#include "platform/testing/temp_dir.h"

namespace platform::print {
namespace {

// Qt allows one application object per process, so an existing one is reused. The arguments are
// static because Qt keeps referring to them for as long as the application lives, which here is
// until the process ends.
QGuiApplication& GuiApp() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return *app;
  static int argc = 1;
  static char name[] = "barcode_test";
  static char* argv[] = {name, nullptr};
  return *new QGuiApplication(argc, argv);
}

// Draws the symbol at 4 pixels a module and reads it back with zbarimg:
// "TYPE:value" lines, as a scanner would see the printout.
std::string Scan(const BarcodeSymbol& symbol, const std::filesystem::path& png) {
  GuiApp();
  // The extra 40 pixels are a white margin of 20 on each side: a symbol 113 units wide gives an
  // image 492 pixels across.
  QImage image(static_cast<int>(symbol.width * 4) + 40, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner scope ends the painter before the image is saved, so that all drawing has reached
    // it.
    QPainter painter(&image);
    DrawBarcode(painter, QRectF(20, 20, symbol.width * 4, 160), symbol, QFont("DejaVu Sans"));
  }
  EXPECT_TRUE(image.save(QString::fromStdString(png.string())));
  auto result = testing::RunTool({"zbarimg", "-q", png.string()});
  return result.output;
}

TEST(BarcodeTest, ChoosesTheSymbologyAndTheSymbolDecodesToTheValue) {
  struct Case {
    const char* value;
    SymbologyRequest request;
    Symbology expected;
    const char* scanned;
  };
  // The scanned text includes the type, so a symbol drawn in the wrong symbology fails even when
  // its digits are right.
  const Case cases[] = {
      {"4006381333931", SymbologyRequest::kAuto, Symbology::kEan13, "EAN-13:4006381333931\n"},
      {"4006381333931", SymbologyRequest::kEan13, Symbology::kEan13, "EAN-13:4006381333931\n"},
      {"4006381333931", SymbologyRequest::kCode128, Symbology::kCode128, "CODE-128:4006381333931\n"},
      // A wrong check digit is never "corrected" into another number.
      {"4006381333932", SymbologyRequest::kAuto, Symbology::kCode128, "CODE-128:4006381333932\n"},
      {"4006381333932", SymbologyRequest::kEan13, Symbology::kCode128, "CODE-128:4006381333932\n"},
      // Twelve digits are not completed with a check digit of the encoder's.
      {"400638133393", SymbologyRequest::kEan13, Symbology::kCode128, "CODE-128:400638133393\n"},
      {"78912345", SymbologyRequest::kAuto, Symbology::kCode128, "CODE-128:78912345\n"},
      {"ABC-123 x", SymbologyRequest::kAuto, Symbology::kCode128, "CODE-128:ABC-123 x\n"},
      {"789123456789A", SymbologyRequest::kEan13, Symbology::kCode128, "CODE-128:789123456789A\n"},
      // Code 39 for the old layouts that asked for it, when the value keeps to its characters.
      {"ABC-123", SymbologyRequest::kCode39, Symbology::kCode39, "CODE-39:ABC-123\n"},
      {"abc-123", SymbologyRequest::kCode39, Symbology::kCode128, "CODE-128:abc-123\n"},
  };
  testing::TempDir dir("barcode");
  // Numbers the image files, because some values appear in several rows and would otherwise share
  // a name.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const Symbology chosen = ChooseSymbology(c.value, c.request);
    EXPECT_EQ(chosen, c.expected);
    const BarcodeSymbol symbol = EncodeBarcode(c.value, chosen, true);
    EXPECT_FALSE(symbol.bars.empty());
    EXPECT_FALSE(symbol.texts.empty());
    EXPECT_EQ(Scan(symbol, dir / ("c" + std::to_string(n++) + ".png")), c.scanned);
  }
}

TEST(BarcodeTest, Ean13CheckDigit) {
  // The weighted sum is 22 + 3 * 17 = 73, so the check digit is 7.
  EXPECT_TRUE(IsValidEan13("7891000315507"));
  // A sum of 0 exercises the case where 10 - 0 must wrap to 0.
  EXPECT_TRUE(IsValidEan13("0000000000000"));
  EXPECT_FALSE(IsValidEan13("7891000315508"));
  EXPECT_FALSE(IsValidEan13("789100031550"));
  EXPECT_FALSE(IsValidEan13("78910003155070"));
  // The letter sits in the check position, which adds nothing to the sum, so only the digit test
  // can reject it.
  EXPECT_FALSE(IsValidEan13("789100031550a"));
  EXPECT_FALSE(IsValidEan13(""));
}

TEST(BarcodeTest, RefusesWhatCannotBeEncoded) {
  EXPECT_THROW(EncodeBarcode("", Symbology::kCode128, true), std::invalid_argument);
  // Calls the encoder without ChooseSymbology, which would have turned this value into Code-128;
  // the encoder's own guard must refuse it.
  EXPECT_THROW(EncodeBarcode("4006381333932", Symbology::kEan13, true), std::invalid_argument);
  // 300 bytes exceed the limit of 256, so the refusal comes before libzint is asked.
  EXPECT_THROW(EncodeBarcode(std::string(300, '1'), Symbology::kCode128, true), std::invalid_argument);
}

TEST(BarcodeTest, QuietZonesLeaveTheEdgesWhite) {
  const BarcodeSymbol ean = EncodeBarcode("4006381333931", Symbology::kEan13, false);
  // Each starts at the opposite edge, so the first bar replaces both and the loop ends with the
  // outermost bar edges.
  double first = ean.width, last = 0;
  for (const auto& bar : ean.bars) {
    first = std::min(first, bar.x);
    last = std::max(last, bar.x + bar.width);
  }
  EXPECT_GE(first, 11.0);            // EAN-13: 11 modules on the left
  EXPECT_GE(ean.width - last, 7.0);  // and 7 on the right
  const BarcodeSymbol c128 = EncodeBarcode("ABC", Symbology::kCode128, false);
  first = c128.width;
  for (const auto& bar : c128.bars) first = std::min(first, bar.x);
  // Ten modules is the standard quiet zone of Code-128.
  EXPECT_GE(first, 10.0);
}

}  // namespace
}  // namespace platform::print
