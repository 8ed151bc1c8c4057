// For offscreen tests of forms: text entered into an edit the two ways a test
// needs it. Digita sends each key as the user presses it (the edit's
// validators, completers and key handlers all run) and leaves with Enter;
// Preenche sets the whole text at once and leaves the field, which is what the
// form's own reaction to an edited field waits for. A null edit fails the
// running test. User-interface thread only.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace platform::testing {

// One key pressed and released on `w`, carrying `texto` as the typed text.
inline void Tecla(QWidget* w, int key, const QString& texto = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, texto);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, texto);
  QApplication::sendEvent(w, &release);
}

// Replaces the edit's text key by key, as the user would, and leaves it with Enter.
inline void Digita(QLineEdit* edit, const QString& texto) {
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  edit->selectAll();
  Tecla(edit, Qt::Key_Backspace);
  for (QChar c : texto) Tecla(edit, c.unicode(), QString(c));
  Tecla(edit, Qt::Key_Return);
}

// Sets the edit's text as typed by the user and leaves the field.
inline void Preenche(QLineEdit* edit, const QString& texto) {
  ASSERT_NE(edit, nullptr);
  edit->setText(texto);
  edit->setModified(true);
  Q_EMIT edit->editingFinished();
}

}  // namespace platform::testing
