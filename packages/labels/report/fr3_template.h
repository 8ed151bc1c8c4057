// The report engine's own template format (the XML of its "fr3" files), as
// the shops' label layouts were stored before this system: a TfrxReport root,
// a TfrxReportPage (paper and margins in mm, page columns) holding bands, and
// in the master-data band the objects of one label (memos with field
// expressions, bar codes, lines, rectangles) in the engine's units of 96 per
// inch. Objects set on the page itself, outside the bands, are printed on
// every page: without a data band they are the label, one a page with its own
// record; beside one, they go once on each sheet with the sheet's first
// record. The reader maps what a label needs onto LabelTemplate and lists, once
// each, what the template holds that our engine does not draw (scripts,
// pictures, other bands and object kinds, expressions it cannot evaluate).
// The stored text is never written back: only read. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "packages/labels/report/label_template.h"

namespace packages::labels {

// The engine's units: 96 per inch.
inline constexpr double kUnidadesPorMm = 96.0 / 25.4;

// Largest template read (pictures inside make them larger than ours).
inline constexpr size_t kMaxModeloFr3Bytes = 8u << 20;

struct ModeloLido {
  LabelTemplate layout;
  // What the template holds that is not drawn, in Portuguese, each once, in
  // the order met.
  std::vector<std::string> naoDesenhado;
  // True when the stored text was the report engine's template.
  bool doMotorRelatorio = false;
};

// True when the stored text is XML (the report engine's template) rather
// than our JSON.
bool PareceModeloFr3(std::string_view stored);

// Reads a report-engine template. Throws LabelTemplateError when the text is
// not well-formed XML with a TfrxReport root and one report page, carries a
// document type declaration, or is over the bound.
ModeloLido LeModeloFr3(std::string_view stored);

}  // namespace packages::labels
