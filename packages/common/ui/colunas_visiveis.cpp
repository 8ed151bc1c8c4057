/*
 * Walks the header by visual position, so columns that were moved come out in the order seen on
 * screen, and maps each position to its logical index to find the field name.
 */
#include "packages/common/ui/colunas_visiveis.h"

#include <QHeaderView>
#include <QTableView>

namespace packages::ui {

std::vector<ColunaVisivel> ColunasVisiveis(const QTableView& grade, const std::vector<std::string>& campos) {
  std::vector<ColunaVisivel> colunas;
  const QHeaderView* cabecalho = grade.horizontalHeader();
  const QAbstractItemModel* modelo = cabecalho != nullptr ? cabecalho->model() : nullptr;
  for (int visual = 0; cabecalho != nullptr && visual < cabecalho->count(); ++visual) {
    const int coluna = cabecalho->logicalIndex(visual);
    // Columns beyond the end of `campos` have no field name and are left out like hidden ones.
    if (coluna < 0 || static_cast<size_t>(coluna) >= campos.size() || grade.isColumnHidden(coluna)) continue;
    QString titulo = modelo != nullptr ? modelo->headerData(coluna, Qt::Horizontal).toString() : QString();
    if (titulo.isEmpty()) titulo = QString::fromStdString(campos[static_cast<size_t>(coluna)]);
    colunas.push_back({coluna, campos[static_cast<size_t>(coluna)], titulo});
  }
  return colunas;
}

}  // namespace packages::ui
