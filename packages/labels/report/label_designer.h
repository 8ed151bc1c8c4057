// LabelDesigner: what the layout designer (frxDesigner1) edits, without a
// screen: the label size and grid, the items, a field picker over the report
// data set's offered fields and a preview of sample rows. The designer window
// binds to it; tests script it directly. Holds a copy of the layout; the
// caller takes it back with Layout() when the designer closes. UI thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "packages/labels/report/label_template.h"
#include "packages/labels/report/report_fields.h"

namespace packages::labels {

class LabelDesigner {
 public:
  // `layout` is the template being edited; `fields` what the picker offers.
  LabelDesigner(LabelTemplate layout, const std::vector<ReportField>& fields);

  const LabelTemplate& Layout() const { return layout_; }
  // Fields the picker offers (hidden ones left out), in the data set's order.
  std::vector<ReportField> Campos() const;
  bool Oferece(std::string_view field) const;

  // ---- Editing (each marks the layout modified) ----------------------------
  void SetPage(const PageSetup& page);
  void SetGrid(const LabelGrid& grid);
  // Adds a text item showing `field` (must be offered; std::invalid_argument
  // otherwise) at a box in mm; returns its index.
  size_t AddCampo(std::string_view field, double xMm, double yMm, double widthMm, double heightMm,
                  std::string format = {});
  // Adds a literal text item (it may hold field expressions).
  size_t AddTexto(std::string text, double xMm, double yMm, double widthMm, double heightMm);
  // Adds a bar code of `field` (must be offered).
  size_t AddBarras(std::string_view field, platform::print::SymbologyRequest symbology, double xMm, double yMm,
                   double widthMm, double heightMm);
  size_t AddLinha(double xMm, double yMm, double widthMm, double heightMm);
  size_t AddRetangulo(double xMm, double yMm, double widthMm, double heightMm);
  // Replaces item `index` (std::out_of_range when there is none).
  void SetItem(size_t index, LabelItem item);
  void RemoveItem(size_t index);

  // True once anything was edited.
  bool Modificado() const { return modificado_; }
  // The user's "Salvar" inside the designer.
  void Salva() { salvo_ = true; }
  bool Salvo() const { return salvo_; }

 private:
  size_t Add(LabelItem item);
  void Exige(std::string_view field) const;

  LabelTemplate layout_;
  std::vector<ReportField> fields_;
  bool modificado_ = false;
  bool salvo_ = false;
};

}  // namespace packages::labels
