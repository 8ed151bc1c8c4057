#include "packages/registers/common/ui/grade_registro.h"

#include <QHeaderView>
#include <QTableView>

#include "packages/common/ui/colunas_grade.h"
#include "platform/core/ascii_text.h"

namespace packages::registers::ui {

GradeRegistro::GradeRegistro(QTableView* grade, std::vector<std::pair<std::string, QString>> colunas)
    : QIdentityProxyModel(grade), grade_(grade), colunas_(std::move(colunas)) {
  setSourceModel(grade->model());
  grade->horizontalHeader()->setModel(this);
  connect(this, &QAbstractItemModel::modelReset, this, [this] { Aplica(); });
  Aplica();
}

QVariant GradeRegistro::headerData(int section, Qt::Orientation orientation, int role) const {
  QVariant nome = QIdentityProxyModel::headerData(section, orientation, role);
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return nome;
  for (const auto& [campo, titulo] : colunas_) {
    if (platform::EqualsIgnoreCase(campo, nome.toString().toStdString())) return titulo;
  }
  return nome;
}

void GradeRegistro::Aplica() {
  if (sourceModel() == nullptr) return;
  for (int coluna = 0; coluna < sourceModel()->columnCount(); ++coluna) {
    const std::string nome = sourceModel()->headerData(coluna, Qt::Horizontal).toString().toStdString();
    bool visivel = false;
    for (const auto& par : colunas_) visivel = visivel || platform::EqualsIgnoreCase(par.first, nome);
    grade_->setColumnHidden(coluna, !visivel);
  }
  packages::ui::ResizeColunas(*grade_);
}

}  // namespace packages::registers::ui
