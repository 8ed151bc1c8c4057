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
  // Id of the company's most recent session (of `usuario` unless `todos`),
  // 0 when none; a database error is shown and gives 0.
  int32_t RetornaUltimoCaixa(const std::string& usuario, bool todos) { return dm_->RetornaUltimoCaixa(usuario, todos); }
  // The cash total of the most recent session (AberturaCaixa::
  // ConfereValorAbertura); the text is not used. The opening itself does
  // not ask for it.
  double ConfereValorAbertura(const std::string& /*texto*/) { return dm_->ConfereValorAbertura(); }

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
