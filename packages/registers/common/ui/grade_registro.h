// Captions and visible columns of a register's browse grid: the grid's
// header reads its captions from this proxy of the browse model, and the
// columns not listed stay hidden, also after the model is reloaded. Attach
// after the browse data set was given to the form. UI thread only.
#pragma once

#include <QIdentityProxyModel>
#include <string>
#include <utility>
#include <vector>

class QTableView;

namespace packages::registers::ui {

class GradeRegistro : public QIdentityProxyModel {
 public:
  // `colunas`: field name and caption of each visible column.
  GradeRegistro(QTableView* grade, std::vector<std::pair<std::string, QString>> colunas);

  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Hides the unlisted columns of the grid again.
  void Aplica();

 private:
  QTableView* grade_;
  std::vector<std::pair<std::string, QString>> colunas_;
};

}  // namespace packages::registers::ui
