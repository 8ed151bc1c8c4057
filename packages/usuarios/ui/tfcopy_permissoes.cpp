/*
 * Lets a user pick a source user, by typed code or by search, and copies that user's permissions
 * through CopiaPermissoes. Both ways of picking end in edtCod_User_DeExit, which checks the code
 * against cdsPesq_Usuarios and fills or blanks the source fields. The "modified" flag of the code
 * field decides whether that check still has to run. FormShow opens the search set on the first
 * showing, before the source field gets the focus.
 */
#include "packages/usuarios/ui/tfcopy_permissoes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <stdexcept>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/usuarios/perfis.h"
#include "platform/core/dialogs.h"

namespace packages::usuarios::ui {

namespace {

constexpr int kAviso = 1;

// The field has no parent yet; adding it to the dialog's grid gives it one, so a field made here
// must go into the layout to be freed with the dialog.
QLineEdit* Edit(const char* nome, bool somenteLeitura) {
  auto* edit = new QLineEdit();
  edit->setObjectName(nome);
  edit->setReadOnly(somenteLeitura);
  return edit;
}

}  // namespace

// dm and arvore are kept as references and must outlive the dialog; the two names are moved into
// its own strings.
TfCopy_Permissoes::TfCopy_Permissoes(QWidget* parent, TdmUsuario& dm, ArvorePermissoes& arvore, int32_t empresa,
                                     int32_t alvo, std::string nomeAlvo, std::string nomeEmpresa)
    : QDialog(parent),
      dm_(dm),
      arvore_(arvore),
      empresa_(empresa),
      alvo_(alvo),
      nomeAlvo_(std::move(nomeAlvo)),
      nomeEmpresa_(std::move(nomeEmpresa)) {
  setObjectName("TfCopy_Permissoes");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle(QString::fromUtf8("Copiando permissões do usuário"));
  auto* grade = new QGridLayout(this);
  edtCod_User_De_ = Edit("edtCod_User_De", false);
  // The star also accepts an empty field. QLineEdit holds back editingFinished while its text
  // fails the validator, so a cleared code still reaches edtCod_User_DeExit.
  edtCod_User_De_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edtCod_User_De_));
  edtCod_User_De_->installEventFilter(this);
  edtNome_De_ = Edit("edtNome_De", true);
  btnLocalizaDe_ = new QPushButton("...");
  btnLocalizaDe_->setObjectName("btnLocalizaDe");
  edtCod_User_Para_ = Edit("edtCod_User_Para", true);
  edtCod_User_Para_->setFocusPolicy(Qt::NoFocus);
  edtNome_Para_ = Edit("edtNome_Para", true);
  grade->addWidget(new QLabel("De:"), 0, 0);
  grade->addWidget(edtCod_User_De_, 0, 1);
  grade->addWidget(btnLocalizaDe_, 0, 2);
  grade->addWidget(new QLabel(QString::fromUtf8("Nome do Usuário")), 0, 3);
  grade->addWidget(edtNome_De_, 0, 4);
  grade->addWidget(new QLabel("Para:"), 1, 0);
  grade->addWidget(edtCod_User_Para_, 1, 1);
  grade->addWidget(new QLabel(QString::fromUtf8("Nome do Usuário")), 1, 3);
  grade->addWidget(edtNome_Para_, 1, 4);
  auto* botoes = new QHBoxLayout();
  btnReplicar_ = new QPushButton("&Replicar");
  btnReplicar_->setObjectName("btnReplicar");
  btnCancelar_ = new QPushButton("C&ancelar");
  btnCancelar_->setObjectName("btnCancelar");
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
  // one of these instead of moving to the next field.
  for (QPushButton* b : {btnReplicar_, btnCancelar_}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  grade->addLayout(botoes, 2, 0, 1, 5);
  // A dialog of fixed size, as its few fields need no more room.
  grade->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnLocalizaDe_, &QPushButton::clicked, this, [this] { btnLocalizaDeClick(); });
  connect(edtCod_User_De_, &QLineEdit::editingFinished, this, [this] { edtCod_User_DeExit(); });
  connect(btnReplicar_, &QPushButton::clicked, this, [this] { btnReplicarClick(); });
  connect(btnCancelar_, &QPushButton::clicked, this, [this] { reject(); });
}

// FormShow runs on the first showing only. The flag is set before the call, so a failed load is
// reported once and not retried when the dialog is shown again. Exceptions stop here because they
// must not pass through Qt's event loop.
void TfCopy_Permissoes::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
  if (mostrado_) return;
  mostrado_ = true;
  try {
    FormShow();
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(std::string("Erro ao abrir a cópia de permissões.\r[") + e.what() + "]",
                         platform::kAlertaErro);
  }
}

void TfCopy_Permissoes::FormShow() {
  edtCod_User_Para_->setText(QString::number(alvo_));
  // A user not saved yet: the name typed on the edit form.
  const std::optional<std::string> nome = dm_.NomeUsuario(alvo_);
  edtNome_Para_->setText(QString::fromStdString(nome ? *nome : nomeAlvo_));
  // The search set is opened for Usr_ID(), not for alvo_, and has to be ready before either lookup
  // reads cdsPesq_Usuarios.
  dm_.AbrePesqUsuarios(dm_.Funcoes().Usr_ID());
  edtCod_User_De_->setFocus();
}

void TfCopy_Permissoes::btnLocalizaDeClick() {
  try {
    const std::string linha = dm_.Funcoes().Busca_Registro(dm_.cdsPesq_Usuarios, "USER_ID;USER_NOME_COMPLETO;", "");
    // Columns count from 1 in the order of the field list: 1 is USER_ID, 2 is USER_NOME_COMPLETO.
    // An empty result blanks both fields.
    edtCod_User_De_->setText(QString::fromStdString(linha.empty() ? "" : TFuncoes::Buscar_Coluna(linha, 1)));
    edtNome_De_->setText(QString::fromStdString(linha.empty() ? "" : TFuncoes::Buscar_Coluna(linha, 2)));
    // setText resets the modified flag, so it is set again after a pick and leaving the field runs
    // the same check as for a typed code. With nothing picked it stays false and the exit does
    // nothing.
    edtCod_User_De_->setModified(!linha.empty());
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(std::string("Erro ao localizar o usuário.\r[") + e.what() + "]", platform::kAlertaErro);
  }
  edtCod_User_De_->setFocus();
}

// Validates the code once per change; unchanged text returns at once and keeps the name already
// shown.
void TfCopy_Permissoes::edtCod_User_DeExit() {
  if (!edtCod_User_De_->isModified()) return;
  // Cleared before the lookup, so a second editingFinished for the same text does not search
  // again.
  edtCod_User_De_->setModified(false);
  const QString codigo = edtCod_User_De_->text().trimmed();
  std::string linha;
  try {
    // Only offered users (the group rule) can be found; the code is a number.
    if (!codigo.isEmpty()) {
      // The text goes through a number, so leading zeros drop out of the filter: "007" searches
      // for (USER_ID = 7).
      linha = dm_.Funcoes().Busca_Registro(dm_.cdsPesq_Usuarios, "USER_ID;USER_NOME_COMPLETO;",
                                           "(USER_ID = " + std::to_string(codigo.toLongLong()) + ")");
    }
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(std::string("Erro ao localizar o usuário.\r[") + e.what() + "]", platform::kAlertaErro);
  }
  // An empty code, an unknown user and a failed search all end here with linha empty. Clearing the
  // code is what makes btnReplicarClick refuse to copy.
  if (linha.empty()) {
    edtCod_User_De_->clear();
    edtNome_De_->clear();
  } else {
    edtNome_De_->setText(QString::fromStdString(TFuncoes::Buscar_Coluna(linha, 2)));
  }
}

void TfCopy_Permissoes::btnReplicarClick() {
  // Called directly because a click can arrive while the focus is still in the code field, before
  // editingFinished was sent. The emptiness test below then sees a checked code.
  edtCod_User_DeExit();
  if (edtCod_User_De_->text().trimmed().isEmpty()) {
    dm_.Funcoes().Alerta("Selecione o Usuário para copiar as permissões !", kAviso);
    edtCod_User_De_->setFocus();
    return;
  }
  // The result is stored before the dialog closes, so the caller can read Copiou() after exec().
  // The dialog is accepted even when the result is false, so acceptance alone does not prove a
  // copy. alvo_ is not passed on; it only fills the target fields.
  copiou_ = CopiaPermissoes(dm_, arvore_, edtCod_User_De_->text().toInt(), edtNome_De_->text().toStdString(),
                            nomeEmpresa_);
  accept();
}

// Escape goes through the Cancel button, so both leave by the same path. Enter moves the focus and
// returns before QDialog can press a default button.
void TfCopy_Permissoes::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    btnCancelar_->click();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Alt+Down in the source code field opens the search, like the "..." button. Returning true keeps
// the key from the field itself; other events go on to QDialog.
bool TfCopy_Permissoes::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edtCod_User_De_ && evento->type() == QEvent::KeyPress) {
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    if (tecla->key() == Qt::Key_Down && (tecla->modifiers() & Qt::AltModifier)) {
      btnLocalizaDe_->click();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

}  // namespace packages::usuarios::ui
