/*
 * Converts label templates to and from their stored JSON text. Writing goes through ToJson and
 * ItemsToJson, which leave out some values equal to their defaults; reading goes through FromJson
 * and ItemFromJson, which put those defaults back. Reading checks the size, format marker and
 * version first, then the type and range of each member it uses, and throws LabelTemplateError at
 * the first problem. The names and defaults on the two sides must change together, or stored
 * templates stop reading back as they were written.
 */
#include "packages/labels/report/label_template.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace packages::labels {

namespace {

// Members keep the order they are written in, so the stored text starts with
// the format marker and reads in a fixed order.
using json = nlohmann::ordered_json;
using platform::print::SymbologyRequest;

// Marker and version are compared for equality in FromJson, so changing either makes templates
// already stored unreadable unless the reader also accepts the old value.
constexpr char kFormat[] = "varejon-label";
constexpr int kVersion = 1;

// Being declared as never returning lets the helpers below use their iterator right after a failed
// check without another branch.
[[noreturn]] void Fail(const std::string& what) { throw LabelTemplateError("modelo de etiqueta inválido: " + what); }

// For members that must be present. The result refers into `object`, which has to outlive it.
const json& Member(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) Fail(std::string("falta \"") + key + "\"");
  return *it;
}

// An absent key gives the fallback, but a key that is present must hold a finite number within the
// inclusive limits. Values out of range are refused, not clamped, and an explicit null counts as a
// wrong type.
double Number(const json& object, const char* key, double fallback, double min, double max) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_number()) Fail(std::string("\"") + key + "\" não é número");
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < min || v > max) Fail(std::string("\"") + key + "\" fora dos limites");
  return v;
}

// The limit counts bytes, not characters, so an accented letter in UTF-8 uses two of them.
std::string Text(const json& object, const char* key, const std::string& fallback = {}) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_string()) Fail(std::string("\"") + key + "\" não é texto");
  std::string v = it->get<std::string>();
  if (v.size() > kMaxTextBytes) Fail(std::string("\"") + key + "\" longo demais");
  return v;
}

bool Flag(const json& object, const char* key, bool fallback) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_boolean()) Fail(std::string("\"") + key + "\" não é lógico");
  return it->get<bool>();
}

// Adds the type check to Member, so callers can look up keys in the result directly.
const json& Object(const json& parent, const char* key) {
  const json& v = Member(parent, key);
  if (!v.is_object()) Fail(std::string("\"") + key + "\" não é objeto");
  return v;
}

// Accepts 1 to 63 ASCII letters, digits or underscores. The ranges are spelled out so that the
// result does not depend on the locale; spaces, quotes and accented letters are refused.
bool PlainFieldName(const std::string& name) {
  if (name.empty() || name.size() > 63) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// These words are the stored form and must match the ones ItemFromJson compares against. The final
// return covers a value outside the enumeration.
std::string_view KindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::kText: return "text";
    case ItemKind::kBarcode: return "barcode";
    case ItemKind::kLine: return "line";
    case ItemKind::kRect: return "rect";
  }
  return "text";
}

std::string_view AlignName(Align align) {
  switch (align) {
    case Align::kLeft: return "left";
    case Align::kCenter: return "center";
    case Align::kRight: return "right";
    case Align::kJustify: return "justify";
  }
  return "left";
}

std::string_view VAlignName(VAlign align) {
  switch (align) {
    case VAlign::kTop: return "top";
    case VAlign::kCenter: return "center";
    case VAlign::kBottom: return "bottom";
  }
  return "top";
}

json FontToJson(const FontSpec& f) {
  json j{{"family", f.family}, {"sizePt", f.sizePt}, {"bold", f.bold}, {"italic", f.italic}};
  // Written only when set; FontFromJson reads a missing key as false, so nothing is lost.
  if (f.underline) j["underline"] = true;
  return j;
}

// An item without a font gets the default FontSpec. Inside a font object, a missing family or size
// also keeps its default, while missing style flags mean off.
FontSpec FontFromJson(const json& item) {
  FontSpec f;
  auto it = item.find("font");
  if (it == item.end()) return f;
  if (!it->is_object()) Fail("\"font\" não é objeto");
  f.family = Text(*it, "family", f.family);
  f.sizePt = Number(*it, "sizePt", f.sizePt, 1, 200);
  f.bold = Flag(*it, "bold", false);
  f.italic = Flag(*it, "italic", false);
  f.underline = Flag(*it, "underline", false);
  return f;
}

// Reads and checks the keys of an item whatever its type, then resets those that do not belong to
// that type. An invalid alignment therefore makes even a line item fail.
LabelItem ItemFromJson(const json& j) {
  if (!j.is_object()) Fail("item não é objeto");
  LabelItem item;
  // A missing type reads as empty text, matches no branch below and is refused.
  const std::string type = Text(j, "type");
  if (type == "text") {
    item.kind = ItemKind::kText;
  } else if (type == "barcode") {
    item.kind = ItemKind::kBarcode;
  } else if (type == "line") {
    item.kind = ItemKind::kLine;
  } else if (type == "rect") {
    item.kind = ItemKind::kRect;
  } else {
    Fail("tipo de item desconhecido \"" + type + "\"");
  }
  item.xMm = Number(j, "xMm", 0, -kMaxSizeMm, kMaxSizeMm);
  item.yMm = Number(j, "yMm", 0, -kMaxSizeMm, kMaxSizeMm);
  // A line may run in any direction, so its extent may be negative or zero.
  const double minExtent = item.kind == ItemKind::kLine ? -kMaxSizeMm : 0;
  item.widthMm = Number(j, "widthMm", 10, minExtent, kMaxSizeMm);
  item.heightMm = Number(j, "heightMm", 5, minExtent, kMaxSizeMm);
  item.font = FontFromJson(j);
  item.text = Text(j, "text");
  const std::string align = Text(j, "align", "left");
  if (align == "left") {
    item.align = Align::kLeft;
  } else if (align == "center") {
    item.align = Align::kCenter;
  } else if (align == "right") {
    item.align = Align::kRight;
  } else if (align == "justify") {
    item.align = Align::kJustify;
  } else {
    Fail("alinhamento desconhecido \"" + align + "\"");
  }
  const std::string valign = Text(j, "valign", "top");
  if (valign == "top") {
    item.valign = VAlign::kTop;
  } else if (valign == "center") {
    item.valign = VAlign::kCenter;
  } else if (valign == "bottom") {
    item.valign = VAlign::kBottom;
  } else {
    Fail("alinhamento vertical desconhecido \"" + valign + "\"");
  }
  item.rotation = static_cast<int>(Number(j, "rotation", 0, 0, 270));
  // The range check lets 45 through and this remainder stops it, leaving the four quarter turns
  // that painting can handle.
  if (item.rotation % 90 != 0) Fail("rotação diferente de 0, 90, 180 ou 270");
  item.format = Text(j, "format");
  item.field = Text(j, "field");
  // Only bar codes need a field of their own; text items name their fields inside the text. A
  // missing key reads as empty and fails here for a bar code.
  if (item.kind == ItemKind::kBarcode && !PlainFieldName(item.field)) Fail("campo do código de barras inválido");
  const std::string symbology = Text(j, "symbology", "auto");
  if (symbology == "auto") {
    item.symbology = SymbologyRequest::kAuto;
  } else if (symbology == "ean13") {
    item.symbology = SymbologyRequest::kEan13;
  } else if (symbology == "code128") {
    item.symbology = SymbologyRequest::kCode128;
  } else if (symbology == "code39") {
    item.symbology = SymbologyRequest::kCode39;
  } else {
    Fail("simbologia desconhecida \"" + symbology + "\"");
  }
  item.showText = Flag(j, "showText", true);
  item.lineWidthMm = Number(j, "lineWidthMm", 0.2, 0, 20);
  // Keys of another kind are checked but not kept, so an item reads back
  // exactly as it is written (the writer stores only its own kind's keys).
  const LabelItem defaults;
  // Without this reset, a line stored with a stray text would compare differently after being
  // written and read again, because ItemsToJson does not write that key for lines.
  if (item.kind != ItemKind::kText) {
    item.text = defaults.text;
    item.align = defaults.align;
    item.valign = defaults.valign;
    item.format = defaults.format;
  }
  // Rotation and font are kept for both text and bar codes, since the bar code's readable text
  // uses the font as well.
  if (item.kind != ItemKind::kText && item.kind != ItemKind::kBarcode) item.rotation = defaults.rotation;
  if (item.kind != ItemKind::kText && item.kind != ItemKind::kBarcode) item.font = defaults.font;
  if (item.kind != ItemKind::kBarcode) {
    item.field = defaults.field;
    item.symbology = defaults.symbology;
    item.showText = defaults.showText;
  }
  if (item.kind != ItemKind::kLine && item.kind != ItemKind::kRect) item.lineWidthMm = defaults.lineWidthMm;
  return item;
}

}  // namespace

// Gives the stored word for a symbology; each must be one that ItemFromJson accepts. It stands
// outside the unnamed namespaces so that other sources can link to it.
std::string_view SymbologyName(SymbologyRequest request) {
  switch (request) {
    case SymbologyRequest::kAuto: return "auto";
    case SymbologyRequest::kEan13: return "ean13";
    case SymbologyRequest::kCode128: return "code128";
    case SymbologyRequest::kCode39: return "code39";
  }
  return "auto";
}

namespace {

// Writes the common position and size, then the keys that matter for the item's kind. A new
// property needs a line here, a read in ItemFromJson and, if it belongs to some kinds only, a
// reset there.
json ItemsToJson(const std::vector<LabelItem>& items) {
  json lista = json::array();
  for (const auto& item : items) {
    json j{{"type", KindName(item.kind)},
           {"xMm", item.xMm},
           {"yMm", item.yMm},
           {"widthMm", item.widthMm},
           {"heightMm", item.heightMm}};
    switch (item.kind) {
      case ItemKind::kText:
        j["text"] = item.text;
        j["font"] = FontToJson(item.font);
        j["align"] = AlignName(item.align);
        // Top alignment, zero rotation and an empty format are left out because the reader assumes
        // the same values when the keys are missing.
        if (item.valign != VAlign::kTop) j["valign"] = VAlignName(item.valign);
        if (item.rotation != 0) j["rotation"] = item.rotation;
        if (!item.format.empty()) j["format"] = item.format;
        break;
      case ItemKind::kBarcode:
        j["field"] = item.field;
        j["symbology"] = SymbologyName(item.symbology);
        j["showText"] = item.showText;
        j["font"] = FontToJson(item.font);
        if (item.rotation != 0) j["rotation"] = item.rotation;
        break;
      case ItemKind::kLine:
      case ItemKind::kRect:
        j["lineWidthMm"] = item.lineWidthMm;
        break;
    }
    lista.push_back(std::move(j));
  }
  return lista;
}

// The list is checked for type and length before any item is read. `nome` serves only to name the
// list in the error message, since labels and page items share this routine.
std::vector<LabelItem> ItemsFromJson(const json& lista, const char* nome) {
  if (!lista.is_array()) Fail(std::string("\"") + nome + "\" não é lista");
  if (lista.size() > kMaxItems) Fail("itens demais");
  std::vector<LabelItem> items;
  for (const auto& j : lista) items.push_back(ItemFromJson(j));
  return items;
}

}  // namespace

std::string LabelTemplate::ToJson() const {
  json doc{{"format", kFormat},
                 {"version", kVersion},
                 {"page",
                  {{"widthMm", page.widthMm},
                   {"heightMm", page.heightMm},
                   {"marginLeftMm", page.marginLeftMm},
                   {"marginTopMm", page.marginTopMm},
                   {"marginRightMm", page.marginRightMm},
                   {"marginBottomMm", page.marginBottomMm}}},
                 {"label",
                  {{"widthMm", label.widthMm},
                   {"heightMm", label.heightMm},
                   {"columns", label.columns},
                   {"gapXMm", label.gapXMm},
                   {"gapYMm", label.gapYMm}}},
                 {"items", ItemsToJson(items)}};
  // Left out when empty; FromJson then leaves the list empty too, so both forms mean the same.
  if (!pageItems.empty()) doc["pageItems"] = ItemsToJson(pageItems);
  // ensure_ascii: the blob column is read back by programs that assume one
  // byte per character; replacement of bad UTF-8 keeps a damaged text storable.
  return doc.dump(-1, ' ', true, json::error_handler_t::replace);
}

LabelTemplate LabelTemplate::FromJson(std::string_view stored) {
  // The size is checked before parsing, so oversized content costs no parsing work or memory.
  if (stored.size() > kMaxTemplateBytes) Fail("conteúdo grande demais");
  // The last argument turns parse exceptions off. Malformed text yields a discarded value, which
  // the next check reports as LabelTemplateError like other bad content.
  json doc = json::parse(stored.begin(), stored.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    throw LabelTemplateError("o conteúdo não é um modelo de etiqueta deste sistema");
  }
  auto format = doc.find("format");
  // The order matters: the key must exist before its type is read, and be a string before get,
  // which would otherwise throw the JSON library's own exception.
  if (format == doc.end() || !format->is_string() || format->get<std::string>() != kFormat) {
    throw LabelTemplateError("o conteúdo não é um modelo de etiqueta deste sistema");
  }
  auto version = doc.find("version");
  // The number must be stored as an integer, so 1.0 is refused as well as 2.
  if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() != kVersion) {
    throw LabelTemplateError("versão de modelo de etiqueta não suportada");
  }
  // Starts from the struct's defaults, which serve as fallbacks below. The page and label objects
  // themselves must exist, but a key missing inside them keeps its default.
  LabelTemplate t;
  const json& page = Object(doc, "page");
  t.page.widthMm = Number(page, "widthMm", t.page.widthMm, 1, kMaxSizeMm);
  t.page.heightMm = Number(page, "heightMm", t.page.heightMm, 1, kMaxSizeMm);
  t.page.marginLeftMm = Number(page, "marginLeftMm", t.page.marginLeftMm, 0, kMaxSizeMm);
  t.page.marginTopMm = Number(page, "marginTopMm", t.page.marginTopMm, 0, kMaxSizeMm);
  t.page.marginRightMm = Number(page, "marginRightMm", t.page.marginRightMm, 0, kMaxSizeMm);
  t.page.marginBottomMm = Number(page, "marginBottomMm", t.page.marginBottomMm, 0, kMaxSizeMm);
  const json& label = Object(doc, "label");
  t.label.widthMm = Number(label, "widthMm", t.label.widthMm, 1, kMaxSizeMm);
  t.label.heightMm = Number(label, "heightMm", t.label.heightMm, 1, kMaxSizeMm);
  // Read as a number and then cut to an integer, so 2.9 becomes 2. The lower limit of 1 still
  // holds after the cut.
  t.label.columns = static_cast<int>(Number(label, "columns", t.label.columns, 1, kMaxColumns));
  t.label.gapXMm = Number(label, "gapXMm", t.label.gapXMm, 0, kMaxSizeMm);
  t.label.gapYMm = Number(label, "gapYMm", t.label.gapYMm, 0, kMaxSizeMm);
  // The item list is required, though it may be empty; page items are optional.
  t.items = ItemsFromJson(Member(doc, "items"), "items");
  if (const auto pagina = doc.find("pageItems"); pagina != doc.end()) t.pageItems = ItemsFromJson(*pagina, "pageItems");
  return t;
}

}  // namespace packages::labels
