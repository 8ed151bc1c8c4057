// Tfpermissao_OS: the supervisor's login dialog ("Autorização"). Both edits
// force upper case, as the user register stores logins and passwords; OK
// hands the pair to the edit form only when both are filled. Enter moves on
// from the login and confirms from a typed password; the default button is
// OK, never Cancelar. UI thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "packages/common/funcoes.h"

class QLineEdit;
class QPushButton;

namespace packages::serviceorders::ui {

class Tfpermissao_OS : public QDialog {
 public:
  // `entrega` receives login and password when OK is accepted.
  Tfpermissao_OS(TFuncoes& funcoes, std::function<void(const std::string&, const std::string&)> entrega,
                 QWidget* parent = nullptr);

  QLineEdit* edtUsuario() const { return edtUsuario_; }
  QLineEdit* edtSenha() const { return edtSenha_; }
  QPushButton* btnOK() const { return btnOK_; }
  QPushButton* btnCancelar() const { return btnCancelar_; }

  void FormShow();
  void btnOKClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  TFuncoes& f_;
  std::function<void(const std::string&, const std::string&)> entrega_;
  QLineEdit* edtUsuario_;
  QLineEdit* edtSenha_;
  QPushButton* btnOK_;
  QPushButton* btnCancelar_;
};

}  // namespace packages::serviceorders::ui
