// Small builders the settings editor's tabs and panels share: named
// controls, digit-only code edits (plain or bound to a column), read-only
// descriptions, lookup rows and captions that open a register. UI thread only.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QString>
#include <functional>

#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/link_label.h"

namespace packages::configuracoes::ui {

// The sources are UTF-8: captions with accents go through this.
inline QString Q(const char* texto) { return QString::fromUtf8(texto); }

// Names a widget in place, so a control is created and named in one expression
// (tests and the host find controls by objectName).
template <typename T>
T* Nomeado(T* widget, const char* nome) {
  widget->setObjectName(nome);
  return widget;
}

inline QValidator* SoDigitos(QObject* dono) {
  return new QRegularExpressionValidator(QRegularExpression("[0-9]*"), dono);
}

// A code edit: at most 8 characters, digits only.
inline QLineEdit* EditCodigo(const char* nome, QWidget* dono) {
  auto* edit = Nomeado(new QLineEdit(dono), nome);
  edit->setMaxLength(8);
  edit->setValidator(SoDigitos(edit));
  return edit;
}

// The same bound to column `campo` of the settings row.
inline packages::ui::DbEdit* EditCodigoDb(const char* campo, const char* nome, QWidget* dono) {
  auto* edit = Nomeado(new packages::ui::DbEdit(campo, dono), nome);
  edit->setMaxLength(8);
  edit->setValidator(SoDigitos(edit));
  return edit;
}

inline QLineEdit* EditSomenteLeitura(QWidget* dono) {
  auto* edit = new QLineEdit(dono);
  edit->setReadOnly(true);
  return edit;
}

// The description shown beside a code, from column `campo`.
inline packages::ui::DbEdit* DescricaoDb(const char* campo, QWidget* dono) {
  auto* edit = new packages::ui::DbEdit(campo, dono);
  edit->setReadOnly(true);
  return edit;
}

// A row of a lookup: code edit, search button and the shown description.
inline QHBoxLayout* LinhaBusca(QWidget* codigo, QPushButton* botao, QWidget* descricao) {
  auto* linha = new QHBoxLayout;
  linha->addWidget(codigo);
  linha->addWidget(botao);
  linha->addWidget(descricao, 1);
  return linha;
}

// The same line with the code's caption before it and the description's
// before the description.
inline QHBoxLayout* LinhaBusca(QWidget* rotuloCodigo, QWidget* codigo, QPushButton* botao, QWidget* rotuloDescricao,
                               QWidget* descricao) {
  QHBoxLayout* linha = LinhaBusca(codigo, botao, descricao);
  linha->insertWidget(0, rotuloCodigo);
  linha->insertWidget(3, rotuloDescricao);
  return linha;
}

// A caption that opens a register when clicked, with the link look.
inline QLabel* RotuloRotina(const QString& texto, std::function<void()> acao, QWidget* dono) {
  auto* rotulo = new QLabel(texto, dono);
  packages::ui::LigaLink(rotulo, std::move(acao));
  return rotulo;
}

// The same, run when the mouse button is released over it.
class RotuloLink : public QLabel {
 public:
  RotuloLink(const QString& texto, std::function<void()> acao, QWidget* dono)
      : QLabel(texto, dono), acao_(std::move(acao)) {
    packages::ui::LigaLink(this);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* evento) override {
    QLabel::mouseReleaseEvent(evento);
    if (acao_) acao_();
  }

 private:
  std::function<void()> acao_;
};

inline QPushButton* BotaoBusca(const char* nome, QWidget* dono) { return Nomeado(new QPushButton("...", dono), nome); }

}  // namespace packages::configuracoes::ui
