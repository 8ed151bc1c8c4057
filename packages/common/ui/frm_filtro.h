// TfrmFiltro (frmFiltro): the browse forms' filter dialog: up to three
// conditions (a visible column, an operator, the value typed) that all must
// hold; "&Aplicar" hands them to the base form, which reads the list again
// from the database with the values bound as parameters, "&Limpar filtro"
// drops them. The package hands it the browse data set and the helper. UI
// thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "packages/common/filtro_lista.h"
#include "packages/common/funcoes.h"
#include "packages/common/ui/colunas_visiveis.h"
#include "platform/db/data_set.h"

namespace packages::ui {

class TfrmFiltro {
 public:
  static constexpr int kCondicoes = 3;

  void SetDataSet(platform::db::DataSet* dataSet) { dataSet_ = dataSet; }
  platform::db::DataSet* DataSet() const { return dataSet_; }
  void SetFuncoes(TFuncoes* funcoes) { funcoes_ = funcoes; }
  TFuncoes* Funcoes() const { return funcoes_; }

  // Shows the dialog over `parent` for the grid's visible `colunas`, filled
  // with the conditions now in force. The new conditions (none: the filter
  // dropped), or nullopt when the user gave up. `onShown` as in TfrmLocalizar.
  std::optional<std::vector<CondicaoFiltro>> Pede(QWidget* parent, const std::vector<ColunaVisivel>& colunas,
                                                  const std::vector<CondicaoFiltro>& atuais,
                                                  const std::function<void(QDialog& janela)>& onShown = {}) const;

 private:
  platform::db::DataSet* dataSet_ = nullptr;
  TFuncoes* funcoes_ = nullptr;
};

}  // namespace packages::ui
