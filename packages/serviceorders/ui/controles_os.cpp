/*
 * Builds the named controls of the order form, which tests and code can find by object name, and
 * formats its numbers. The key filter sits in front of the edits and decides for each key press
 * whether the edit gets it.
 */
#include "packages/serviceorders/ui/controles_os.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "platform/db/display_format.h"

namespace packages::serviceorders::ui {

QLineEdit* Edit(QWidget* pai, const char* nome, bool somenteLeitura) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(somenteLeitura);
  if (somenteLeitura) e->setFocusPolicy(Qt::NoFocus);
  return e;
}

QTableWidget* GradeItens(QWidget* pai, const char* nome) {
  auto* grade = new QTableWidget(0, 5, pai);
  grade->setObjectName(nome);
  grade->setHorizontalHeaderLabels({"Código", "Descrição", "Qtde", "Valor Unit.", "Total"});
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  return grade;
}

QToolButton* Pesquisa(QWidget* pai, const char* nome) {
  auto* b = new QToolButton(pai);
  b->setObjectName(nome);
  b->setText("...");
  return b;
}

QString Formata(double valor, const char* formato) {
  return QString::fromStdString(platform::db::FormatDisplay(platform::db::Value(valor), formato));
}

// `cancelar` is not owned and may be null. `fracionado` is asked at each comma, so the answer
// follows the item being typed; an empty function means no fractions.
FiltroTeclas::FiltroTeclas(Modo modo, QPushButton* cancelar, std::function<bool()> fracionado, QObject* parent)
    : QObject(parent), modo_(modo), cancelar_(cancelar), fracionado_(std::move(fracionado)) {}

// True swallows the key, false hands it on to the edit.
bool FiltroTeclas::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress) return QObject::eventFilter(objeto, evento);
  auto* tecla = static_cast<QKeyEvent*>(evento);
  if (tecla->key() == Qt::Key_Escape) {
    // In a price edit Esc is swallowed without pressing Cancel.
    if (modo_ != Modo::kPreco && cancelar_ != nullptr) cancelar_->click();
    return true;
  }
  const QString texto = tecla->text();
  // Arrows, Tab and control combinations carry no printable text and must pass, or the edit could
  // not be left or corrected.
  if (texto.isEmpty() || tecla->key() == Qt::Key_Backspace || !texto.at(0).isPrint()) return false;
  const QChar c = texto.at(0);
  if (c.isDigit()) return false;
  if (c == ',' && (modo_ == Modo::kPreco || (modo_ == Modo::kQuantidade && fracionado_ && fracionado_()))) {
    return false;
  }
  return true;
}

}  // namespace packages::serviceorders::ui
