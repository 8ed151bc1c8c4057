#include "packages/nfe/ui/tf_informacao_adicional.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/nfe/ui/botoes_confirmacao.h"
#include "platform/core/dialogs.h"

namespace packages::nfe::ui {

Tfinformacaoadicional::Tfinformacaoadicional(TdmNfe& dm, QWidget* parent) : QDialog(parent), informacao_(dm) {
  setObjectName("finformacaoadicional");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle(QString::fromUtf8("Informações Complementares"));
  auto* layout = new QVBoxLayout(this);
  DBMemo1_ = new QPlainTextEdit(this);
  DBMemo1_->setObjectName("DBMemo1");
  DBMemo1_->setPlainText(QString::fromStdString(informacao_.Texto()));
  layout->addWidget(DBMemo1_, 1);
  const BotoesConfirmacao botoes = AdicionaBotoesConfirmacao(this, layout);
  btnOK_ = botoes.btnOK;
  btnCancelar_ = botoes.btnCancelar;
  resize(560, 320);
  connect(DBMemo1_, &QPlainTextEdit::textChanged, this, [this] { Normaliza(); });
  connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancelar_, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

void Tfinformacaoadicional::Normaliza() {
  const std::string atual = DBMemo1_->toPlainText().toStdString();
  const std::string normal = InformacaoAdicional::Normaliza(atual);
  if (normal == atual) return;
  const int caret = DBMemo1_->textCursor().position();
  const QSignalBlocker bloqueio(DBMemo1_);
  const QString texto = QString::fromStdString(normal);
  DBMemo1_->setPlainText(texto);
  QTextCursor cursor = DBMemo1_->textCursor();
  cursor.setPosition(std::min(caret, static_cast<int>(texto.size())));
  DBMemo1_->setTextCursor(cursor);
}

void Tfinformacaoadicional::btnOKClick() {
  bool gravada = false;
  try {
    gravada = informacao_.Confirmar(DBMemo1_->toPlainText().toStdString());
  } catch (const std::exception& e) {
    // Refused rows were shown by the list's reconcile handler; this is a
    // failure of the store itself (a lost connection): the dialog stays.
    informacao_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
    return;
  }
  concluido_ = true;
  // A note finalised meanwhile: nothing was stored and nothing is left to edit.
  if (gravada) {
    accept();
  } else {
    reject();
  }
}

void Tfinformacaoadicional::btnCancelarClick() {
  informacao_.Cancelar();
  concluido_ = true;
  reject();
}

void Tfinformacaoadicional::closeEvent(QCloseEvent* event) {
  // Closing the window or Esc drop the change as the cancel button does.
  if (!concluido_) informacao_.Cancelar();
  concluido_ = true;
  QDialog::closeEvent(event);
}

bool AbreInformacaoAdicional(TdmNfe& dm, QWidget* parent) {
  Tfinformacaoadicional form(dm, parent);
  const bool gravou = form.exec() == QDialog::Accepted;
  // Esc rejects without a close event: the change must not stay pending.
  if (!gravou) dm.CancelaEdicao();
  return gravou;
}

void Tfinformacaoadicional::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
}

}  // namespace packages::nfe::ui
