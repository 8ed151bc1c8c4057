// TfCopy_Permissoes ("Copiando permissões do usuário"): copies the
// permissions a source user ("De:") holds in the edit form's company onto
// the edited user ("Para:"), replacing the target's there. The rows stay
// pending in the edit form's permission set until its save, so a user not
// saved yet gets them with his first save. UI thread only.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "packages/usuarios/arvore_permissoes.h"
#include "packages/usuarios/dm_usuario.h"

class QLineEdit;
class QPushButton;

namespace packages::usuarios::ui {

class TfCopy_Permissoes : public QDialog {
 public:
  // `nomeAlvo` is the name typed on the edit form, shown when the target is
  // not saved yet; `nomeEmpresa` names the company in the warning.
  TfCopy_Permissoes(QWidget* parent, TdmUsuario& dm, ArvorePermissoes& arvore, int32_t empresa, int32_t alvo,
                    std::string nomeAlvo, std::string nomeEmpresa);

  QLineEdit* edtCod_User_De() const { return edtCod_User_De_; }
  QLineEdit* edtNome_De() const { return edtNome_De_; }
  QLineEdit* edtCod_User_Para() const { return edtCod_User_Para_; }
  QLineEdit* edtNome_Para() const { return edtNome_Para_; }
  QPushButton* btnReplicar() const { return btnReplicar_; }
  QPushButton* btnCancelar() const { return btnCancelar_; }
  // True once "&Replicar" replaced the target's permissions.
  bool Copiou() const { return copiou_; }

  void btnLocalizaDeClick();
  void edtCod_User_DeExit();
  void btnReplicarClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void FormShow();

  TdmUsuario& dm_;
  ArvorePermissoes& arvore_;
  int32_t empresa_;
  int32_t alvo_;
  std::string nomeAlvo_;
  std::string nomeEmpresa_;
  bool copiou_ = false;
  bool mostrado_ = false;

  QLineEdit* edtCod_User_De_;
  QLineEdit* edtNome_De_;
  QPushButton* btnLocalizaDe_;
  QLineEdit* edtCod_User_Para_;
  QLineEdit* edtNome_Para_;
  QPushButton* btnReplicar_;
  QPushButton* btnCancelar_;
};

}  // namespace packages::usuarios::ui
