// TfCad_Impressora ("Cadastro Impressoras"): the company's printers register
// over CadastroImpressoras: the workstation's printers ("Impressoras do
// Windows"), the registered ones ("Impressoras do Sistema"), margins, kind and
// condensed printing, "+" and "-"; OK stores, Cancel drops. Created for one
// showing by the settings editor; UI thread only.
#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include "packages/common/ui/tf_cadastro.h"
#include "packages/configuracoes/cadastro_impressoras.h"

namespace platform::ui {
class DataSetModel;
}

class QButtonGroup;

namespace packages::configuracoes::ui {

class TfCad_Impressora : public packages::ui::TfCadastro {
 public:
  TfCad_Impressora(CadastroImpressoras& cadastro, TFuncoes& funcoes, QWidget* parent = nullptr);

  QTableView* gridWindows() const { return gridWindows_; }
  QTableView* gridSistema() const { return gridSistema_; }

  void FormShow() override;
  void btnOKClick() override;
  void btnCancelarClick() override;
  void btnEscolhaClick();
  void btnExcluirClick();

 private:
  CadastroImpressoras& cadastro_;
  QTableView* gridWindows_;
  QTableView* gridSistema_;
  platform::ui::DataSetModel* modeloWindows_;
  platform::ui::DataSetModel* modeloSistema_;
  QSpinBox* margemEsquerda_;
  QSpinBox* margemDireita_;
  QComboBox* modelo_;
  QButtonGroup* condensado_;
};

}  // namespace packages::configuracoes::ui
