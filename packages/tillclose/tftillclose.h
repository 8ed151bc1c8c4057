// Tftillclose: the form on which the operator closes this workstation's
// cash session, seeing its totals by account plan ("Histórico") and by
// payment type ("Resumo"). The steps live in FechamentoCaixa. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "packages/common/package_module.h"
#include "packages/common/ui/tf_basico.h"
#include "packages/tillclose/fechamento_caixa.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace platform::ui {
class DataSetModel;
}

namespace packages::tillclose {

class Tftillclose : public ui::TfBasico {
 public:
  explicit Tftillclose(QWidget* mainForm);
  ~Tftillclose() override;

  FechamentoCaixa& Dm() { return *dm_; }
  void FormShow() override;
  void btnPesquisarClick() override {}
  // The closing by the form.
  void btnOKClick();

 private:
  void preencheEdits();

  std::unique_ptr<FechamentoCaixa> dm_;
  std::vector<std::string> caixaAberto_;
  std::unique_ptr<platform::ui::DataSetModel> dsPag_;
  // Shown when this terminal has no open session.
  QLabel* lblSemCaixa_;
  QLineEdit* edtCaixa_;
  QLineEdit* edtAbertura_;
  QLineEdit* edtUsuario_;
  QTableView* grdResumoPag_;
  QLineEdit* edtSoma_;
  QLineEdit* edtSaldoInicial_;
  QLineEdit* edtSaldoFinal_;
  QPushButton* btnOK_;
  QPushButton* btnCancelar_;
};

void Register(PackageRegistry& registry);

}  // namespace packages::tillclose
