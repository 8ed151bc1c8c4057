/*
 * Turns a value into a drawing in separate stages. ChooseSymbology picks a symbology the value
 * fits, with Code-128 as the fallback. EncodeBarcode lets libzint lay the symbol out and copies
 * the geometry, so the result holds nothing owned by the library. DrawBarcode then only scales
 * that geometry into a box, and one symbol can be drawn many times.
 */
#include "platform/print/barcode.h"

#include <zint.h>

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace platform::print {

namespace {

struct ZintDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// Longest value we hand the encoder; Code-128 itself stops far below.
constexpr size_t kMaxValueBytes = 256;

}  // namespace

bool IsValidEan13(std::string_view value) {
  if (value.size() != 13) return false;
  int sum = 0;
  for (size_t i = 0; i < 13; ++i) {
    if (value[i] < '0' || value[i] > '9') return false;
    if (i < 12) sum += (value[i] - '0') * (i % 2 == 0 ? 1 : 3);
  }
  // For 4006381333931 the digits of weight 1 add up to 20 and those of weight 3 to 23, so the sum
  // is 20 + 69 = 89 and the check digit 10 - 9 = 1. The outer remainder turns 10 into 0 when the
  // sum is a multiple of ten.
  return (10 - sum % 10) % 10 == value[12] - '0';
}

Symbology ChooseSymbology(std::string_view value, SymbologyRequest request) {
  if (request == SymbologyRequest::kCode128) return Symbology::kCode128;
  if (request == SymbologyRequest::kCode39) {
    // all_of is true for an empty range, hence the separate test for an empty value.
    const bool cabe = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || std::string_view(" -.$/+%").find(c) != std::string_view::npos;
    });
    return cabe ? Symbology::kCode39 : Symbology::kCode128;
  }
  // Both kAuto and kEan13 end here, so asking for EAN-13 is a preference and not a demand.
  return IsValidEan13(value) ? Symbology::kEan13 : Symbology::kCode128;
}

BarcodeSymbol EncodeBarcode(std::string_view value, Symbology symbology, bool showText, bool quietZones) {
  if (value.empty()) throw std::invalid_argument("código de barras vazio");
  // The limit counts bytes, not characters: an accented letter in UTF-8 uses two. It also keeps
  // the later cast to int in range.
  if (value.size() > kMaxValueBytes) throw std::invalid_argument("código de barras longo demais");
  // The encoder would complete 12 digits with a check digit of its own and
  // refuse a wrong one; callers choose through ChooseSymbology, this guards
  // the rule for any other caller.
  if (symbology == Symbology::kEan13 && !IsValidEan13(value)) {
    throw std::invalid_argument("EAN-13 inválido: " + std::string(value));
  }
  std::unique_ptr<zint_symbol, ZintDeleter> zs(ZBarcode_Create());
  if (!zs) throw std::bad_alloc();
  switch (symbology) {
    case Symbology::kEan13: zs->symbology = BARCODE_EANX; break;
    case Symbology::kCode128: zs->symbology = BARCODE_CODE128; break;
    case Symbology::kCode39: zs->symbology = BARCODE_CODE39; break;
  }
  zs->input_mode = UNICODE_MODE;
  zs->show_hrt = showText ? 1 : 0;
  if (quietZones) zs->output_options |= BARCODE_QUIET_ZONES;
  const int rc = ZBarcode_Encode_and_Buffer_Vector(zs.get(), reinterpret_cast<const unsigned char*>(value.data()),
                                                   static_cast<int>(value.size()), 0);
  // Codes below ZINT_ERROR are warnings and the symbol is still usable. The size checks matter to
  // DrawBarcode, which divides by width and height. The exception copies errtxt before the symbol
  // is freed.
  if (rc >= ZINT_ERROR || zs->vector == nullptr || zs->vector->width <= 0 || zs->vector->height <= 0) {
    throw std::invalid_argument(std::string("código de barras não gerado: ") + zs->errtxt);
  }
  BarcodeSymbol symbol;
  symbol.symbology = symbology;
  symbol.modules = zs->width;
  symbol.width = zs->vector->width;
  symbol.height = zs->vector->height;
  for (const zint_vector_rect* r = zs->vector->rectangles; r != nullptr; r = r->next) {
    if (r->colour > 0 && r->colour != 7) continue;  // only foreground (black) bars
    symbol.bars.push_back({r->x, r->y, r->width, r->height});
  }
  for (const zint_vector_string* s = zs->vector->strings; s != nullptr; s = s->next) {
    symbol.texts.push_back({s->x, s->y, s->fsize, s->halign,
                            std::string(reinterpret_cast<const char*>(s->text), static_cast<size_t>(s->length))});
  }
  return symbol;
}

void DrawBarcode(QPainter& painter, const QRectF& box, const BarcodeSymbol& symbol, const QFont& font) {
  if (symbol.width <= 0 || symbol.height <= 0 || box.width() <= 0 || box.height() <= 0) return;
  // The axes scale independently: a symbol 100 units wide in a box 300 wide gives 3, so a bar at
  // 11 with width 2 starts 33 from the left edge and is 6 wide.
  const double sx = box.width() / symbol.width;
  const double sy = box.height() / symbol.height;
  painter.save();
  // Smoothed edges would turn grey and blur the bar widths a scanner measures.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(box, Qt::white);
  for (const auto& bar : symbol.bars) {
    painter.fillRect(QRectF(box.left() + bar.x * sx, box.top() + bar.y * sy, bar.width * sx, bar.height * sy),
                     Qt::black);
  }
  painter.setPen(Qt::black);
  for (const auto& t : symbol.texts) {
    QFont f = font;
    // Glyph height follows the vertical scale, but a line squeezed in width
    // (a narrow box) shrinks until it fits.
    f.setPixelSize(std::max(1, static_cast<int>(t.fontSize * std::min(sx, sy * 1.0) + 0.5)));
    painter.setFont(f);
    const QString text = QString::fromUtf8(t.text.data(), static_cast<qsizetype>(t.text.size()));
    double width = QFontMetricsF(f, painter.device()).horizontalAdvance(text);
    if (width > box.width()) {
      f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * box.width() / width)));
      painter.setFont(f);
      width = QFontMetricsF(f, painter.device()).horizontalAdvance(text);
    }
    double x = box.left() + t.x * sx;
    // drawText takes the left end of the baseline, so centred text moves back by half its width
    // and right-aligned text by all of it; align 1 needs no shift.
    if (t.align == 0) x -= width / 2;
    if (t.align == 2) x -= width;
    painter.drawText(QPointF(x, box.top() + t.baseline * sy), text);
  }
  painter.restore();
}

}  // namespace platform::print
