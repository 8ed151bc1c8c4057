/*
 * Turns a typed or looked-up note number into an entry of the form's chosen-note list. Typing sets
 * modificado_; leaving the edit with that mark set, pressing Enter or clicking "+" leads to
 * SaiDoNumero, which searches cdsPesq_Nota and passes a match to AddListaNota. Localiza only fills
 * the edits and sets the mark, so the picked note joins the list in a later step.
 */
#include "packages/nfe/ui/busca_nota_fiscal.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "packages/common/ui/enter_avanca.h"
#include "packages/nfe/ui/tf_nfe.h"
#include "platform/core/dialogs.h"

namespace packages::nfe::ui {

namespace {
// The order matters: Buscar_Coluna reads position 1 as the number and position 2 as the customer.
constexpr char kColunas[] = "NTFI_NUMERO_NOTA;NTFI_DEST_NOME;NTFI_SERIE_NOTA";
}

// The number edit is the QObject parent, so this object is deleted with it.
BuscaNotaFiscal::BuscaNotaFiscal(TfNfe& form, QLineEdit& numero, QLineEdit& cliente, QPushButton& localiza,
                                 QPushButton& adiciona)
    : QObject(&numero),
      form_(form),
      numero_(numero),
      cliente_(cliente),
      localiza_(localiza) {
  numero_.setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), &numero_));
  numero_.installEventFilter(this);
  // Enter with a number adds that note to the list (eventFilter).
  packages::ui::MarcaEnterProprio(&numero_);
  // textEdited fires for the user's typing but not for setText or clear, so Limpa does not mark
  // the edit as changed.
  connect(&numero_, &QLineEdit::textEdited, this, [this] { modificado_ = true; });
  connect(&localiza_, &QPushButton::clicked, this, [this] { Localiza(); });
  connect(&adiciona, &QPushButton::clicked, this, [this] { Adiciona(); });
}

void BuscaNotaFiscal::Limpa() {
  numero_.clear();
  cliente_.clear();
}

void BuscaNotaFiscal::SaiDoNumero() {
  const std::string texto = numero_.text().trimmed().toStdString();
  if (texto.empty()) {
    Limpa();
    return;
  }
  auto& pesquisa = form_.Dm().cdsPesq_Nota;
  // Opens the search list only when it is closed, while Localiza calls AbrePesq_Nota every time.
  if (!pesquisa.IsOpen()) form_.Dm().AbrePesq_Nota();
  // The edit takes digits only, so the condition is a plain comparison.
  const std::string achado = form_.FuncBasico()->Busca_Registro(pesquisa, kColunas, "NTFI_NUMERO_NOTA = " + texto);
  if (achado.empty()) {
    Limpa();
    return;
  }
  form_.AddListaNota(TFuncoes::Buscar_Coluna(achado, 1), TFuncoes::Buscar_Coluna(achado, 2));
  Limpa();
  numero_.setFocus();
  modificado_ = false;
}

void BuscaNotaFiscal::Localiza() {
  form_.Dm().AbrePesq_Nota();
  const std::string achado = form_.FuncBasico()->Busca_Registro(form_.Dm().cdsPesq_Nota, kColunas, "");
  if (achado.empty()) {
    Limpa();
  } else {
    numero_.setText(QString::fromStdString(TFuncoes::Buscar_Coluna(achado, 1)));
    cliente_.setText(QString::fromStdString(TFuncoes::Buscar_Coluna(achado, 2)));
    // Set by hand because setText does not emit textEdited; without it, leaving the edit would not
    // add the picked note.
    modificado_ = true;
  }
  numero_.setFocus();
}

void BuscaNotaFiscal::Adiciona() {
  if (numero_.text().trimmed().isEmpty()) {
    form_.FuncBasico()->Alerta("Informe uma Nota a ser atribuido à lista.", platform::kAlertaInformacao);
    return;
  }
  SaiDoNumero();
  Limpa();
  numero_.setFocus();
}

// Returning true keeps the key from the edit; focus changes return false so that the edit still
// handles them.
bool BuscaNotaFiscal::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto != &numero_) return false;
  if (evento->type() == QEvent::FocusOut) {
    if (modificado_) SaiDoNumero();
    return false;
  }
  if (evento->type() != QEvent::KeyPress) return false;
  const auto* tecla = static_cast<QKeyEvent*>(evento);
  if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
    if (numero_.text().isEmpty()) {
      if (QWidget* proximo = numero_.nextInFocusChain()) proximo->setFocus();
    } else {
      Adiciona();
    }
    return true;
  }
  if (tecla->key() == Qt::Key_Escape) {
    form_.close();
    return true;
  }
  if (tecla->key() == Qt::Key_Down && (tecla->modifiers() & Qt::AltModifier)) {
    localiza_.click();
    return true;
  }
  return false;
}

}  // namespace packages::nfe::ui
