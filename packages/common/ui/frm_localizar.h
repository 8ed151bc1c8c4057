// TfrmLocalizar (frmLocalizar): the browse forms' search window. The rows of
// the browse grid as the grid shows them (captions, formats, visible columns
// only), narrowed as the user types in one column or in all of them; the
// chosen row becomes the grid's current row. The package hands it the browse
// data set, the helper and a caption; the base form opens it. UI thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "packages/common/funcoes.h"
#include "packages/common/ui/colunas_visiveis.h"
#include "platform/db/data_set.h"

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QTableView;

namespace packages::ui {

class TfrmLocalizar {
 public:
  void SetDataSet(platform::db::DataSet* dataSet) { dataSet_ = dataSet; }
  platform::db::DataSet* DataSet() const { return dataSet_; }
  void SetFuncoes(TFuncoes* funcoes) { funcoes_ = funcoes; }
  TFuncoes* Funcoes() const { return funcoes_; }
  void SetCaption(QString caption) { caption_ = std::move(caption); }
  const QString& Caption() const { return caption_; }

  // Shows the window over `parent` on `modelo` (the grid's model, whose row
  // numbers are the data set's) and its visible `colunas`; the chosen row, or
  // nullopt. `onShown` runs once the window shows (tests drive it there).
  std::optional<int> Localiza(QWidget* parent, QAbstractItemModel& modelo, const std::vector<ColunaVisivel>& colunas,
                              const std::function<void(QDialog& janela)>& onShown = {}) const;

 private:
  platform::db::DataSet* dataSet_ = nullptr;
  TFuncoes* funcoes_ = nullptr;
  QString caption_ = "Localizar";
};

}  // namespace packages::ui
