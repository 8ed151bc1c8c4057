/*
 * Edits one row of a data set in a dialog. FormShow picks or appends the row and loads the
 * controls; btnOKClick writes them back, posts the row and applies the updates, while cancelling
 * drops what is pending. The caller must set the data set, the helper and the mode before the form
 * shows, because showEvent runs FormShow once for each showing and hideEvent prepares the next.
 * fechando_ marks a close already decided, so reject does not cancel twice.
 */
#include "packages/common/ui/tf_cadastro.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include "packages/common/abort_silencioso.h"
#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/data_aware.h"

namespace packages::ui {

TfCadastro::TfCadastro(QWidget* parent) : QDialog(parent) {
  setObjectName("fCadastro");
  auto* layout = new QVBoxLayout(this);
  pageCadastro_ = new QTabWidget(this);
  pageCadastro_->setObjectName("pageCadastro");
  tabCadastro_ = new QWidget(pageCadastro_);
  tabCadastro_->setObjectName("tabCadastro");
  layoutCadastro_ = new QVBoxLayout(tabCadastro_);
  pageCadastro_->addTab(tabCadastro_, "Cadastro");
  layout->addWidget(pageCadastro_);

  auto* botoes = new QHBoxLayout();
  botoes->addStretch();
  btnOK_ = new QPushButton("&OK", this);
  btnOK_->setObjectName("btnOK");
  btnCancelar_ = new QPushButton("&Cancelar", this);
  btnCancelar_->setObjectName("btnCancelar");
  // Enter moves between the fields in keyPressEvent, so neither button may claim it as the
  // dialog's default.
  btnOK_->setAutoDefault(false);
  btnCancelar_->setAutoDefault(false);
  botoes->addWidget(btnOK_);
  botoes->addWidget(btnCancelar_);
  layout->addLayout(botoes);

  // Nothing thrown in a handler may reach the event loop: failures are shown.
  QObject::connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
  QObject::connect(btnCancelar_, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

void TfCadastro::FormCreate() {}

void TfCadastro::LigaControles() {
  for (DataAwareControl* controle : ControlesDoFormulario(this)) {
    QWidget* widget = dynamic_cast<QWidget*>(controle);
    // Runs at each showing; assigning replaces the handler of the previous showing instead of
    // adding a second one.
    controle->OnChange = [this, widget] { DbEditChange(widget); };
  }
}

void TfCadastro::DbEditChange(QWidget* /*sender*/) {}

namespace {

// Blanks alone count as empty. The text widgets are tested first, so a data-aware line edit is
// judged by the text it shows and not by Valor(). A widget of another kind counts as filled.
bool CampoVazio(const QWidget* campo) {
  if (const auto* e = qobject_cast<const QLineEdit*>(campo)) return e->text().trimmed().isEmpty();
  if (const auto* c = qobject_cast<const QComboBox*>(campo)) return c->currentText().trimmed().isEmpty();
  if (const auto* p = qobject_cast<const QPlainTextEdit*>(campo)) return p->toPlainText().trimmed().isEmpty();
  if (const auto* t = qobject_cast<const QTextEdit*>(campo)) return t->toPlainText().trimmed().isEmpty();
  if (const auto* d = dynamic_cast<const DataAwareControl*>(campo)) return d->Valor().IsNull();
  return false;
}

// Makes the pages holding `campo` current, outermost last.
void MostraPagina(QWidget* campo) {
  QWidget* filho = campo;
  // filho trails one step behind pai, so at a stack it is the page on the way to campo, which is
  // what setCurrentWidget needs. The climb ends at the window.
  for (QWidget* pai = campo->parentWidget(); pai != nullptr && !filho->isWindow(); filho = pai, pai = pai->parentWidget()) {
    if (auto* pilha = qobject_cast<QStackedWidget*>(pai)) pilha->setCurrentWidget(filho);
  }
}

}  // namespace

// Goes through the whole list even after finding an empty field, so that every gap is marked in
// one pass and fields filled since the last attempt lose their mark. Null entries are skipped;
// true means nothing is missing.
bool TfCadastro::MarcaObrigatorios(const std::vector<QWidget*>& obrigatorios) {
  QWidget* primeiro = nullptr;
  for (QWidget* campo : obrigatorios) {
    if (campo == nullptr) continue;
    const bool vazio = CampoVazio(campo);
    campo->setProperty("campoObrigatorio", vazio);
    campo->setStyleSheet(vazio ? "border: 1px solid #c00000;" : QString());
    campo->setToolTip(vazio ? QString::fromUtf8("Campo obrigatório") : QString());
    if (vazio && primeiro == nullptr) primeiro = campo;
  }
  if (primeiro == nullptr) return true;
  // The page has to be current first, since a field on a hidden page cannot show the focus.
  MostraPagina(primeiro);
  primeiro->setFocus(Qt::OtherFocusReason);
  return false;
}

void TfCadastro::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad's Enter carries KeypadModifier, which is masked out so that both Enter keys act
  // alike. With Shift, Ctrl or Alt the key goes on to QDialog.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (auto* botao = qobject_cast<QAbstractButton*>(focusWidget())) {
      botao->click();
    } else {
      focusNextChild();
    }
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfCadastro::FormShow() {
  pageCadastro_->setCurrentWidget(tabCadastro_);
  LigaControles();
  if (dataSetCadastro_ != nullptr) {
    // An insertion appends its row now, so that the controls have a row to load and OK has one to
    // write. An edit whose row is unset or out of range falls back to row 0: row 7 of 3 opens the
    // first.
    if (modo_ == Modo::kInsercao) {
      linha_ = dataSetCadastro_->Append();
    } else if (!linha_ || *linha_ >= dataSetCadastro_->RowCount()) {
      // Editing an empty set inserts, as the data-access layer did.
      linha_ = dataSetCadastro_->RowCount() == 0 ? dataSetCadastro_->Append() : 0;
    }
    CarregaControles(this, *dataSetCadastro_, *linha_);
  }
  if (primeiroControle_ != nullptr) primeiroControle_->setFocus();
}

void TfCadastro::showEvent(QShowEvent* event) {
  // A window opened by the form that owns it, not by the host, is prepared here.
  PreparaJanela(this);
  QDialog::showEvent(event);
  if (mostrado_) return;
  mostrado_ = true;
  try {
    FormShow();
  } catch (const std::exception& e) {
    if (funcCadastro_ != nullptr) funcCadastro_->Alerta(std::string("Erro ao abrir o cadastro.\r[") + e.what() + "]", platform::kAlertaErro);
  }
}

// Readies the form for its next exec(). If fechando_ stayed set, the next Esc would close the
// window without cancelling the changes.
void TfCadastro::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  mostrado_ = false;
  fechando_ = false;
}

// accept() is reached only when validation, posting and storing have all gone through; any other
// outcome leaves the form open with what was typed.
void TfCadastro::btnOKClick() {
  try {
    if (!IsValidData()) return;
    if (dataSetCadastro_ != nullptr && linha_) {
      GravaControles(this, *dataSetCadastro_, *linha_);
      dataSetCadastro_->Post(*linha_);
      if (funcCadastro_ == nullptr) throw std::logic_error("TfCadastro sem funcCadastro para gravar");
      // Rows the database refuses are shown and stay pending; the others are
      // stored (the data-access convention of the packages).
      // A data set with a refusal handler of its own has already told the
      // user (its "ReconcileError:" box): a second box would say it twice.
      const bool avisadas = static_cast<bool>(dataSetCadastro_->OnReconcileError);
      std::vector<std::string> recusas;
      // Counted apart from recusas, which stays empty when the data set has its own handler. With
      // 2 rows refused there, no box is shown here, but conflitos is 2 and the form stays open.
      size_t conflitos = 0;
      try {
        funcCadastro_->EmTransacao([&](platform::db::Transaction& t) {
          platform::db::ApplyResult result = dataSetCadastro_->ApplyUpdates(t, platform::db::kNoErrorLimit);
          conflitos = result.conflicts.size();
          if (avisadas) return;
          for (const auto& conflito : result.conflicts) recusas.push_back(conflito.message);
        });
      } catch (const std::exception& e) {
        // A failure of the transaction itself joins the list, so it is shown like a refusal and
        // also keeps the form open.
        recusas.push_back(e.what());
      }
      for (const std::string& recusa : recusas) {
        funcCadastro_->Alerta("Erro ao gravar o registro.\r[" + recusa + "]", platform::kAlertaAviso);
      }
      if (!recusas.empty() || conflitos > 0) return;
    }
    // Set before closing, so that a reject() arriving meanwhile does not go through the cancelling
    // path.
    fechando_ = true;
    accept();
  } catch (const AbortSilencioso&) {
    // Refused and already told (a post error): the form stays open.
  } catch (const std::exception& e) {
    if (funcCadastro_ != nullptr) {
      funcCadastro_->Alerta(std::string("Erro ao gravar o registro.\r[") + e.what() + "]", platform::kAlertaErro);
    }
  }
}

void TfCadastro::btnCancelarClick() {
  if (dataSetCadastro_ != nullptr) dataSetCadastro_->CancelUpdates();
  fechando_ = true;
  // The qualified call bypasses this class's own reject(), which leads back here.
  QDialog::reject();
}

void TfCadastro::reject() {
  // Esc and the window's close button cancel like btnCancelar.
  if (!fechando_) {
    btnCancelarClick();
    return;
  }
  QDialog::reject();
}

// FormCloseQuery can veto the close, and an exception from it counts as a veto.
void TfCadastro::closeEvent(QCloseEvent* event) {
  bool pode = true;
  try {
    pode = FormCloseQuery();
  } catch (const std::exception&) {
    pode = false;
  }
  if (!pode) {
    event->ignore();
    return;
  }
  // For a visible dialog this calls reject(), so the window's close button ends in
  // btnCancelarClick.
  QDialog::closeEvent(event);
}

}  // namespace packages::ui
