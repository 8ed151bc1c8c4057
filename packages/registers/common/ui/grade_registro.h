// Captions, order and visible columns of a register's browse grid: the
// grid's header reads its captions from this proxy of the browse model, the
// listed columns show in the order listed, and the columns not listed stay
// hidden, also after the model is reloaded. Attach
// after the browse data set was given to the form. Numeric columns may carry
// a display mask as the registers give them: ",0.00%" shows 12.5 as
// "12,50%" (',' groups thousands, the places after '.', text after the
// pattern kept), right-aligned. UI thread only.
#pragma once

#include <QIdentityProxyModel>
#include <string>
#include <utility>
#include <vector>

class QTableView;

namespace packages::registers::ui {

class GradeRegistro : public QIdentityProxyModel {
 public:
  // `colunas`: field name and caption of each visible column; `mascaras`:
  // field name and display mask of the masked ones.
  GradeRegistro(QTableView* grade, std::vector<std::pair<std::string, QString>> colunas,
                std::vector<std::pair<std::string, std::string>> mascaras = {});

  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Hides the unlisted columns of the grid again.
  void Aplica();

 private:
  QTableView* grade_;
  std::vector<std::pair<std::string, QString>> colunas_;
  std::vector<std::pair<std::string, std::string>> mascaras_;
};

// A number's text ("12.5", "-1234,5") shown through a mask (",0.00%"); the
// text as it stands when it is not a number.
QString AplicaMascara(const QString& numero, std::string_view mascara);

}  // namespace packages::registers::ui
