// LabelTemplate: a label layout as ETIQUETAS.ETIQ_CONTEUDO stores it: the page,
// the label grid (size, columns, gaps; labels fill a row left to right, then
// the next row) and the items drawn on every label (text with field
// expressions, bar code, line, rectangle), in millimetres from the label's top
// left corner, and the items drawn once on each page with the page's first
// row (a sheet's heading), in millimetres from the margins' top left corner.
// Stored as our own JSON document, ASCII only:
//   {"format":"varejon-label","version":1,"page":{...},"label":{...},"items":[...]}
// with "pageItems":[...] after "items" when there are any.
// A plain value type; any thread.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/barcode.h"

namespace packages::labels {

// A stored template we cannot read: not ours (an old report-engine template),
// another version, or out of bounds. The message says which.
class LabelTemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PageSetup {
  double widthMm = 210;
  double heightMm = 297;
  double marginLeftMm = 10;
  double marginTopMm = 10;
  double marginRightMm = 10;
  double marginBottomMm = 10;
  friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

struct LabelGrid {
  double widthMm = 60;
  double heightMm = 30;
  int columns = 3;
  double gapXMm = 2;
  double gapYMm = 2;
  friend bool operator==(const LabelGrid&, const LabelGrid&) = default;
};

struct FontSpec {
  std::string family = "Arial";
  double sizePt = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum class ItemKind { kText, kBarcode, kLine, kRect };
enum class Align { kLeft, kCenter, kRight, kJustify };
enum class VAlign { kTop, kCenter, kBottom };

struct LabelItem {
  ItemKind kind = ItemKind::kText;
  double xMm = 0, yMm = 0, widthMm = 10, heightMm = 5;  // a line runs corner to corner
  FontSpec font;
  // Text: literal text with field expressions [frxDataSet."FIELD"].
  std::string text;
  Align align = Align::kLeft;
  VAlign valign = VAlign::kTop;
  // Text and bar code: turned counter-clockwise by 0, 90, 180 or 270 degrees
  // about the box, which keeps its place and size on the label.
  int rotation = 0;
  // Text: how field values are shown ("#,##0.00", "dd/mm/yyyy"); "" as the field shows itself.
  std::string format;
  // Bar code: the field whose value is encoded.
  std::string field;
  platform::print::SymbologyRequest symbology = platform::print::SymbologyRequest::kAuto;
  bool showText = true;  // bar code: the human-readable line
  double lineWidthMm = 0.2;  // line and rectangle
  friend bool operator==(const LabelItem&, const LabelItem&) = default;
};

// Bounds a stored template must keep; anything beyond is refused on reading.
inline constexpr size_t kMaxTemplateBytes = 1 << 20;
inline constexpr size_t kMaxItems = 500;
inline constexpr size_t kMaxTextBytes = 2000;
inline constexpr int kMaxColumns = 50;
inline constexpr double kMaxSizeMm = 2000;

struct LabelTemplate {
  PageSetup page;
  LabelGrid label;
  std::vector<LabelItem> items;
  std::vector<LabelItem> pageItems;
  friend bool operator==(const LabelTemplate&, const LabelTemplate&) = default;

  // The stored form: compact JSON, non-ASCII text as \u escapes.
  std::string ToJson() const;
  // Reads a stored template. Throws LabelTemplateError for anything that is
  // not a well-formed template of our format and version within the bounds.
  static LabelTemplate FromJson(std::string_view stored);
};

// Names of the stored symbology values: "auto", "ean13", "code128", "code39".
std::string_view SymbologyName(platform::print::SymbologyRequest request);

}  // namespace packages::labels
