// Linear bar codes for printouts: the choice between EAN-13 and Code-128 for
// a value, the symbol's geometry as libzint lays it out (bars, human-readable
// text and the standard quiet zones), and its drawing into any QPainter box
// (PDF, printer, screen). Encoding is a pure function, safe from any thread;
// drawing follows the painter's own thread rule.
#pragma once

#include <QFont>
#include <QRectF>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace platform::print {

enum class Symbology { kEan13, kCode128, kCode39 };

// What a layout asks for: a fixed symbology or "whatever fits the value".
enum class SymbologyRequest { kAuto, kEan13, kCode128, kCode39 };

// True for exactly 13 ASCII digits whose last one is the GS1 check digit of
// the other twelve.
bool IsValidEan13(std::string_view value);

// The symbology a value is printed in. EAN-13 only for a valid EAN-13 value
// (auto or ean13 asked); anything else, a wrong check digit or 12 digits
// included, becomes Code-128, so the printed symbol always decodes to the
// value as stored and never to a number the encoder completed or corrected.
// Code 39 when asked for and the value keeps to its characters (digits,
// capitals, space and - . $ / + %); Code-128 otherwise.
Symbology ChooseSymbology(std::string_view value, SymbologyRequest request);

// Geometry in the encoder's units (one unit = one module for bars).
struct BarcodeSymbol {
  struct Bar {
    double x = 0, y = 0, width = 0, height = 0;
  };
  struct Text {
    double x = 0;         // reference point, see `align`
    double baseline = 0;
    double fontSize = 0;  // in units
    int align = 0;        // 0 centred on x, 1 starting at x, 2 ending at x
    std::string text;     // UTF-8
  };
  Symbology symbology = Symbology::kCode128;
  int modules = 0;    // the symbol's width in modules, quiet zones excluded
  double width = 0;   // quiet zones included when asked for
  double height = 0;  // text included
  std::vector<Bar> bars;
  std::vector<Text> texts;
};

// Encodes `value` (UTF-8) in `symbology`, with the human-readable line when
// `showText` and the standard quiet zones unless `quietZones` is false (a
// printout that draws its own margins). Throws std::invalid_argument with the
// encoder's reason when the value cannot be encoded (empty, too long, a wrong
// EAN-13).
BarcodeSymbol EncodeBarcode(std::string_view value, Symbology symbology, bool showText, bool quietZones = true);

// Draws `symbol` stretched to `box` (device units of `painter`): bars in
// black on the box's white ground; text in `font`'s family, sized from the
// symbol, never wider than the box.
void DrawBarcode(QPainter& painter, const QRectF& box, const BarcodeSymbol& symbol, const QFont& font);

}  // namespace platform::print
