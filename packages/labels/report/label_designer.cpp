/*
 * Edits one label layout in memory, checking a change before it is stored. The item builders fill
 * a LabelItem and hand it to Add, which enforces the item limit; those that print a field first
 * pass it through Exige. A refused change throws and leaves both the layout and modificado_ as
 * they were. Nothing here sets modificado_ back to false.
 */
#include "packages/labels/report/label_designer.h"

#include <stdexcept>

#include "packages/labels/report/label_text.h"

namespace packages::labels {

LabelDesigner::LabelDesigner(LabelTemplate layout, const std::vector<ReportField>& fields)
    : layout_(std::move(layout)), fields_(fields) {}

// An empty alias marks a field that is known but not offered. Oferece applies the same rule, so
// the two must change together.
std::vector<ReportField> LabelDesigner::Campos() const {
  std::vector<ReportField> offered;
  for (const auto& f : fields_) {
    if (!f.alias.empty()) offered.push_back(f);
  }
  return offered;
}

bool LabelDesigner::Oferece(std::string_view field) const {
  for (const auto& f : fields_) {
    if (f.name == field && !f.alias.empty()) return true;
  }
  return false;
}

void LabelDesigner::Exige(std::string_view field) const {
  if (!Oferece(field)) throw std::invalid_argument("campo não disponível nesta etiqueta: " + std::string(field));
}

void LabelDesigner::SetPage(const PageSetup& page) {
  // Written as what must hold, so a NaN measure fails too. The margins must leave some paper: 20 +
  // 20 on a width of 40 is refused.
  const bool cabe = page.widthMm >= 1 && page.heightMm >= 1 && page.widthMm <= kMaxSizeMm &&
                    page.heightMm <= kMaxSizeMm && page.marginLeftMm >= 0 && page.marginRightMm >= 0 &&
                    page.marginTopMm >= 0 && page.marginBottomMm >= 0 &&
                    page.marginLeftMm + page.marginRightMm < page.widthMm &&
                    page.marginTopMm + page.marginBottomMm < page.heightMm;
  if (!cabe) throw std::invalid_argument("tamanho de papel ou margens inválidos");
  layout_.page = page;
  modificado_ = true;
}

void LabelDesigner::SetGrid(const LabelGrid& grid) {
  if (grid.columns < 1 || grid.columns > kMaxColumns || grid.widthMm <= 0 || grid.heightMm <= 0) {
    throw std::invalid_argument("tamanho de etiqueta inválido");
  }
  layout_.label = grid;
  modificado_ = true;
}

// New items go last. The index returned is a position, good until an earlier item is removed.
size_t LabelDesigner::Add(LabelItem item) {
  if (layout_.items.size() >= kMaxItems) throw std::invalid_argument("itens demais na etiqueta");
  layout_.items.push_back(std::move(item));
  modificado_ = true;
  return layout_.items.size() - 1;
}

// Stores the field as an expression in `text`, unlike AddBarras, which keeps the bare name in
// `field`.
size_t LabelDesigner::AddCampo(std::string_view field, double xMm, double yMm, double widthMm, double heightMm,
                               std::string format) {
  Exige(field);
  LabelItem item;
  item.kind = ItemKind::kText;
  item.text = FieldExpression(field);
  item.format = std::move(format);
  item.xMm = xMm;
  item.yMm = yMm;
  item.widthMm = widthMm;
  item.heightMm = heightMm;
  return Add(std::move(item));
}

size_t LabelDesigner::AddTexto(std::string text, double xMm, double yMm, double widthMm, double heightMm) {
  LabelItem item;
  item.kind = ItemKind::kText;
  item.text = std::move(text);
  item.xMm = xMm;
  item.yMm = yMm;
  item.widthMm = widthMm;
  item.heightMm = heightMm;
  return Add(std::move(item));
}

size_t LabelDesigner::AddBarras(std::string_view field, platform::print::SymbologyRequest symbology, double xMm,
                                double yMm, double widthMm, double heightMm) {
  // Runs before the item is built, so an unavailable field adds nothing.
  Exige(field);
  LabelItem item;
  item.kind = ItemKind::kBarcode;
  item.field = std::string(field);
  item.symbology = symbology;
  item.xMm = xMm;
  item.yMm = yMm;
  item.widthMm = widthMm;
  item.heightMm = heightMm;
  return Add(std::move(item));
}

size_t LabelDesigner::AddLinha(double xMm, double yMm, double widthMm, double heightMm) {
  LabelItem item;
  item.kind = ItemKind::kLine;
  item.xMm = xMm;
  item.yMm = yMm;
  item.widthMm = widthMm;
  item.heightMm = heightMm;
  return Add(std::move(item));
}

size_t LabelDesigner::AddRetangulo(double xMm, double yMm, double widthMm, double heightMm) {
  LabelItem item;
  item.kind = ItemKind::kRect;
  item.xMm = xMm;
  item.yMm = yMm;
  item.widthMm = widthMm;
  item.heightMm = heightMm;
  return Add(std::move(item));
}

void LabelDesigner::SetItem(size_t index, LabelItem item) {
  // at() throws for a bad index before the flag is set.
  layout_.items.at(index) = std::move(item);
  modificado_ = true;
}

void LabelDesigner::RemoveItem(size_t index) {
  // Needed because erasing at or past the end is undefined. Later items move down: removing 1
  // turns the old 2 into 1.
  if (index >= layout_.items.size()) throw std::out_of_range("item inexistente");
  layout_.items.erase(layout_.items.begin() + static_cast<std::ptrdiff_t>(index));
  modificado_ = true;
}

}  // namespace packages::labels
