// Small helpers the settings panels build their widgets with.
#pragma once

#include <QString>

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

}  // namespace packages::configuracoes::ui
