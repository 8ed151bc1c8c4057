// TFOmieDepara ("Etapas Varejon <-> Omie"): maps Omie's billing stages of
// sales to the local sales-order stages for one Omie settings row. Its
// buttons refresh the Omie stages from Omie ("Atualizar Etapas Omie"), add
// the pair chosen in the combo and the stage grid ("+") and remove the
// current pair after a question ("-"); every change is stored at once.
// Opened per use by the editor's "Etapas Vendas" button. UI thread only.
#pragma once

#include <memory>

#include "packages/common/ui/tf_cadastro.h"
#include "packages/configuracoes/omie_etapas.h"
#include "platform/ui/data_set_model.h"

class QComboBox;
class QTableView;

namespace packages::configuracoes::ui {

class TFOmieDepara : public packages::ui::TfCadastro {
 public:
  // `omie` null: the host has no Omie component (the refresh then says so).
  TFOmieDepara(TdmConf_Sistema& dm, OmieConfiguracao* omie, int64_t coomId, int64_t coomEmprId,
               QWidget* parent = nullptr);
  ~TFOmieDepara() override;

  void FormShow() override;
  void PreencheComboVarejon();
  void AtualizaEtapasOmieLocal();
  void BitBtn1Click();
  void btnEscolhaClick();
  void btnExcluirClick();

  OmieEtapas& Etapas() { return etapas_; }
  QComboBox* cbEtapasVarejon() const { return combo_; }
  QTableView* grdEtapasOmie() const { return grdOmie_; }
  QTableView* grdDepara() const { return grdDepara_; }

 private:
  std::optional<size_t> Linha(QTableView* grade, const platform::db::DataSet& ds) const;

  TdmConf_Sistema& dm_;
  OmieConfiguracao* omie_;
  OmieEtapas etapas_;
  std::unique_ptr<platform::ui::DataSetModel> modeloOmie_;
  std::unique_ptr<platform::ui::DataSetModel> modeloDepara_;
  QComboBox* combo_;
  QTableView* grdOmie_;
  QTableView* grdDepara_;
};

}  // namespace packages::configuracoes::ui
