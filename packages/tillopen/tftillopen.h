// Tftillopen: the form on which the operator opens this workstation's cash
// session with its opening fund ("Fundo de caixa"). The steps live in
// AberturaCaixa; the form asks, warns and reads the edit. UI thread only.
#pragma once

#include <memory>

#include "packages/common/package_module.h"
#include "packages/common/ui/tf_basico.h"
#include "packages/tillopen/abertura_caixa.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace packages::tillopen {

class Tftillopen : public ui::TfBasico {
 public:
  explicit Tftillopen(QWidget* mainForm);
  ~Tftillopen() override;

  AberturaCaixa& Dm() { return *dm_; }
  QLineEdit* edt_fundo_caixa() const { return edtFundo_; }
  QPushButton* btnOK() const { return btnOK_; }

  void FormShow() override;
  void FormKeyPress(int key) override;
  void btnPesquisarClick() override {}
  // The opening by the form.
  void btnOKClick();
  // True when this terminal has an open session; fills or clears the labels.
  bool VerificaCaixaAberto();

 private:
  std::unique_ptr<AberturaCaixa> dm_;
  QLineEdit* dbedtUsuario_;
  QLineEdit* edtData_;
  QFrame* bevel_;
  QLabel* lblCaixa_;
  QLabel* lblInfo_;
  QLabel* lblUsuario_;
  QLineEdit* edtFundo_;
  QPushButton* btnOK_;
  QPushButton* btnCancelar_;
};

void Register(PackageRegistry& registry);

}  // namespace packages::tillopen
