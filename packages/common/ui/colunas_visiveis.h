// The columns a browse grid shows (not hidden), with the captions its header
// gives them, in the grid's order: what the search window and the filter
// dialog offer. UI thread only.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QTableView;

namespace packages::ui {

struct ColunaVisivel {
  int coluna = 0;      // index in the data set
  std::string campo;   // the data set's field name
  QString titulo;      // as the grid's header shows it
};

// `campos` gives the data set's field names by column index.
std::vector<ColunaVisivel> ColunasVisiveis(const QTableView& grade, const std::vector<std::string>& campos);

}  // namespace packages::ui
