// The label layout register's windows: TFEtiquetas, the list of the
// company's layouts (a TfBasico form), and TFCadEtiquetas, the edit form (a
// TfCadastro form) with the description, the label type lookup, the raw
// template memo and the "Designer" button. Both share one TDmEtiquetas owned
// by the list form; the edit form's actions go to CadEtiquetas. UI thread only.
#pragma once

#include <QLineEdit>
#include <functional>
#include <memory>

#include "packages/common/ui/tf_basico.h"
#include "packages/common/ui/tf_cadastro.h"
#include "packages/labels/etiquetas/cad_etiquetas.h"

class QPlainTextEdit;
class QPushButton;

namespace packages::labels::ui {

class TFCadEtiquetas : public packages::ui::TfCadastro {
 public:
  TFCadEtiquetas(TDmEtiquetas& dm, TFuncoes& funcoes, QWidget* parent);

  CadEtiquetas& Controlador() { return controlador_; }
  // Opens the designer on the layout; the designer window by default, tests
  // script the designer model here instead.
  std::function<void(LabelDesigner&)> AbreDesigner;
  // Runs when OK stored the layout (the list form reads its list again).
  std::function<void()> AposGravar;

  void FormShow() override;
  void btnOKClick() override;

 private:
  void MostraTipo();
  ServicosCadastro Servicos();

  TDmEtiquetas& dm_;
  TFuncoes& funcoes_;
  CadEtiquetas controlador_;
  QLineEdit* edtCodTipo_;
  QLineEdit* edtTipo_;
  QPlainTextEdit* memConteudo_;
  bool memoAlterado_ = false;
};

class TFEtiquetas : public packages::ui::TfBasico {
 public:
  explicit TFEtiquetas(QWidget* mainForm);
  ~TFEtiquetas() override;

  TDmEtiquetas& Dm() { return *dm_; }
  TFCadEtiquetas& Cadastro() { return *cadastro_; }

  void btnPesquisarClick() override;

 private:
  std::unique_ptr<TDmEtiquetas> dm_;
  std::unique_ptr<TFCadEtiquetas> cadastro_;
};

}  // namespace packages::labels::ui
