/*
 * Asks for a login and password and hands the pair, in upper case, to the callback given to the
 * constructor. Showing the dialog empties both fields through FormShow, so each showing starts
 * from nothing. A click on OK and Enter on a typed password both end in btnOKClick, which checks
 * the fields, runs the callback and then accepts. Cancelling rejects without calling it.
 */
#include "packages/serviceorders/ui/tfpermissao_os.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"

namespace packages::serviceorders::ui {

namespace {

// Typed letters become upper case as they are typed.
void ForcaMaiusculas(QLineEdit* edit) {
  // textEdited fires for the user's edits but not for setText, so the replacement below does not
  // call this slot again.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& texto) {
    const QString maiusculo = texto.toUpper();
    if (maiusculo == texto) return;
    // setText moves the cursor to the end. Putting it back lets a letter typed in the middle stay
    // there: "AbC" with the cursor at 2 becomes "ABC", still at 2.
    const int cursor = edit->cursorPosition();
    edit->setText(maiusculo);
    edit->setCursorPosition(cursor);
  });
}

}  // namespace

Tfpermissao_OS::Tfpermissao_OS(TFuncoes& funcoes,
                               std::function<void(const std::string&, const std::string&)> entrega, QWidget* parent)
    : QDialog(parent), f_(funcoes), entrega_(std::move(entrega)) {
  setObjectName("fpermissao_OS");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle("Autorização");
  auto* layout = new QVBoxLayout(this);
  auto* campos = new QFormLayout();
  edtUsuario_ = new QLineEdit(this);
  edtUsuario_->setObjectName("edtUsuario");
  edtSenha_ = new QLineEdit(this);
  edtSenha_->setObjectName("edtSenha");
  edtSenha_->setEchoMode(QLineEdit::Password);
  ForcaMaiusculas(edtUsuario_);
  ForcaMaiusculas(edtSenha_);
  // Enter on a typed password confirms instead of moving on to the buttons.
  edtSenha_->installEventFilter(this);
  campos->addRow("Usuário", edtUsuario_);
  campos->addRow("Senha", edtSenha_);
  layout->addLayout(campos);
  auto* botoes = new QHBoxLayout();
  botoes->addStretch();
  btnOK_ = new QPushButton("&OK", this);
  btnOK_->setObjectName("btnOK");
  btnCancelar_ = new QPushButton("&Cancelar", this);
  btnCancelar_->setObjectName("btnCancelar");
  // Enter confirms: OK is the dialog's default button, Cancelar only ever
  // answers Enter while it holds the focus itself.
  btnOK_->setAutoDefault(false);
  btnOK_->setDefault(true);
  botoes->addWidget(btnOK_);
  botoes->addWidget(btnCancelar_);
  layout->addLayout(botoes);
  connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancelar_, &QPushButton::clicked, this, [this] { reject(); });
}

bool Tfpermissao_OS::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edtSenha_ && evento->type() == QEvent::KeyPress) {
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that flag is masked out before the test.
    // Shift+Enter or an empty password falls through to the usual handling.
    if (enter && (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !edtSenha_->text().isEmpty()) {
      btnOK_->click();
      // Returning true consumes the key, so the field does not process the same Enter after the
      // click.
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void Tfpermissao_OS::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
  FormShow();
}

void Tfpermissao_OS::FormShow() {
  edtUsuario_->clear();
  edtSenha_->clear();
  edtUsuario_->setFocus();
}

void Tfpermissao_OS::btnOKClick() {
  if (edtUsuario_->text().isEmpty() || edtSenha_->text().isEmpty()) {
    f_.Alerta("Informe usuário e senha antes de continuar.", platform::kAlertaInformacao);
    return;
  }
  // Text set by code does not pass through the textEdited slot, so upper case is applied again
  // here. The callback runs before accept, and an empty callback is skipped while the dialog still
  // accepts.
  if (entrega_) entrega_(edtUsuario_->text().toUpper().toStdString(), edtSenha_->text().toUpper().toStdString());
  accept();
}

}  // namespace packages::serviceorders::ui
