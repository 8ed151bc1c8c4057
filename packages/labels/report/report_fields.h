// The fields a label template may read, per report data set, with the names
// the designer's field picker shows: the product data set (ordinary labels)
// and the sequential bar-code data set (label type 2). Both are read under
// the one name "frxDataSet". Constant tables; any thread.
#pragma once

#include <string_view>
#include <vector>

namespace packages::labels {

struct ReportField {
  std::string_view name;   // column of the data set
  std::string_view alias;  // shown in the picker; empty: not offered
};

// Label type id whose layouts print the sequential bar-code data set.
inline constexpr int kTipoEtiquetaSequencial = 2;

// The product data set as the layout designer offers it (internal columns
// hidden).
const std::vector<ReportField>& CamposProdutos();
// The sequential bar-code data set: every field offered.
const std::vector<ReportField>& CamposCodBarraSeq();
// The list for a label type id ("2" sequential, anything else products).
const std::vector<ReportField>& CamposDoTipo(std::string_view tipoEtiqueta);

// How the printing form's grid shows a field: its caption, or hidden.
struct RotuloGrade {
  std::string_view name;
  std::string_view caption;  // empty: the field's own name
  bool hidden = false;
};

// The grid of the product list and of the sequential list.
const std::vector<RotuloGrade>& GradeProdutos();
const std::vector<RotuloGrade>& GradeCodBarraSeq();

}  // namespace packages::labels
