/*
 * Appends the confirmation row to a dialog's layout and returns the buttons for the caller to
 * connect.
 */
#include "packages/nfe/ui/botoes_confirmacao.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace packages::nfe::ui {

// The dialog is the buttons' parent and deletes them, so the returned pointers are valid only
// while it lives.
BotoesConfirmacao AdicionaBotoesConfirmacao(QDialog* dialogo, QBoxLayout* layout, bool comCancelar) {
  BotoesConfirmacao botoes;
  auto* linha = new QHBoxLayout();
  linha->addStretch();
  botoes.btnOK = new QPushButton("&Confirmar", dialogo);
  botoes.btnOK->setObjectName("btnOK");
  botoes.btnOK->setAutoDefault(false);
  linha->addWidget(botoes.btnOK);
  if (comCancelar) {
    botoes.btnCancelar = new QPushButton("&Cancelar", dialogo);
    botoes.btnCancelar->setObjectName("btnCancelar");
    botoes.btnCancelar->setAutoDefault(false);
    linha->addWidget(botoes.btnCancelar);
  }
  layout->addLayout(linha);
  return botoes;
}

}  // namespace packages::nfe::ui
