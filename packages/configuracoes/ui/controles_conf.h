// Small builders the settings editor's tab files share: named controls,
// digit-only code edits and read-only descriptions. UI thread only.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "packages/common/ui/link_label.h"
#include <QRegularExpressionValidator>
#include <QString>

namespace packages::configuracoes::ui {

inline QString Texto(const char* utf8) { return QString::fromUtf8(utf8); }

template <typename T>
T* ComNome(T* widget, const char* nome) {
  widget->setObjectName(nome);
  return widget;
}

// A code edit: at most 8 characters, digits only.
inline QLineEdit* EditCodigo(const char* nome, QWidget* dono) {
  auto* edit = ComNome(new QLineEdit(dono), nome);
  edit->setMaxLength(8);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
  return edit;
}

inline QLineEdit* EditSomenteLeitura(QWidget* dono) {
  auto* edit = new QLineEdit(dono);
  edit->setReadOnly(true);
  return edit;
}

// A caption that opens a register when clicked, with the link look.
inline QLabel* RotuloRotina(const QString& texto, std::function<void()> acao, QWidget* dono) {
  auto* rotulo = new QLabel(texto, dono);
  packages::ui::LigaLink(rotulo, std::move(acao));
  return rotulo;
}

inline QPushButton* BotaoBusca(const char* nome, QWidget* dono) { return ComNome(new QPushButton("...", dono), nome); }

}  // namespace packages::configuracoes::ui
