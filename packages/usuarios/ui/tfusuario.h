// TfUsuario ("Cadastro de Usuários"): the users' browse form, the class the
// package registers. Lists the users the logged user may see and offers
// "Desbloquear Usuário" on the grid's pop-up menu. Users are not deleted
// from this browse; the USER_ATIVO column reads "Ativo" on green or
// "Inativo" on red. Owns the data module and the edit form. UI thread only.
#pragma once

#include <QMenu>
#include <functional>
#include <memory>

#include "packages/common/ui/tf_basico.h"
#include "packages/usuarios/dm_usuario.h"
#include "packages/usuarios/ui/tfcad_usuario.h"

class QPrinter;

namespace packages::usuarios::ui {

class TfUsuario : public packages::ui::TfBasico {
 public:
  // `mainForm` carries "funcBasico".
  explicit TfUsuario(QWidget* mainForm);
  ~TfUsuario() override;

  TdmUsuario& dmUsuario() const { return *dm_; }
  QMenu* PopupMenu1() const { return popup_; }
  TfCad_Usuario* fCad_Usuario() const { return cadastro_.get(); }

  void OpenClientDataSet();
  void FormShow() override;
  // Closes the selected user's open logins after confirmation.
  void DesbloquearUsurioo1Click();
  // The edit form on the selected user / on a new one; the list is read
  // again afterwards.
  void btnAlterarClick() override;
  void btnNovoClick() override;
  // "&Imprimir": the users' report of the list as it stands, in a print
  // preview.
  void btnImprimirClick() override;

  // Called with the report's printer before the preview (tests send it to
  // a PDF file).
  std::function<void(QPrinter&)> PrepararImpressora;

 private:
  void Edita(int32_t userId);
  // Paints the USER_ATIVO column after each reload of the list.
  void PintaAtivo();

  std::unique_ptr<TdmUsuario> dm_;
  std::unique_ptr<TfCad_Usuario> cadastro_;
  QMenu* popup_;
  QAbstractItemDelegate* delegadoAtivo_;
};

}  // namespace packages::usuarios::ui
