// The bottom row of the module's dialogs: "&Confirmar" (btnOK) and, when the
// dialog has one, "&Cancelar" (btnCancelar), right-aligned. Neither is an
// automatic default, so Enter inside a memo stays a line break. The caller
// connects the clicks: each dialog confirms and cancels its own way.
#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

namespace packages::nfe::ui {

struct BotoesConfirmacao {
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancelar = nullptr;  // null without a cancel button
};

BotoesConfirmacao AdicionaBotoesConfirmacao(QDialog* dialogo, QBoxLayout* layout, bool comCancelar = true);

}  // namespace packages::nfe::ui
