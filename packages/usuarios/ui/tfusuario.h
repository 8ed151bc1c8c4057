// TfUsuario ("Cadastro de Usuários"): the users' browse form, the class the
// package registers. Lists the users the logged user may see and offers
// "Desbloquear Usuário" on the grid's pop-up menu. Users are not deleted
// from this browse. Owns the data module. UI thread only.
#pragma once

#include <QMenu>
#include <memory>

#include "packages/common/ui/tf_basico.h"
#include "packages/usuarios/dm_usuario.h"

namespace packages::usuarios::ui {

class TfUsuario : public packages::ui::TfBasico {
 public:
  // `mainForm` carries "funcBasico".
  explicit TfUsuario(QWidget* mainForm);
  ~TfUsuario() override;

  TdmUsuario& dmUsuario() const { return *dm_; }
  QMenu* PopupMenu1() const { return popup_; }

  void OpenClientDataSet();
  void FormShow() override;
  // Closes the selected user's open logins after confirmation.
  void DesbloquearUsurioo1Click();

 private:
  std::unique_ptr<TdmUsuario> dm_;
  QMenu* popup_;
};

}  // namespace packages::usuarios::ui
