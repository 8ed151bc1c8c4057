// Enter moves to the next control, as Tab does, in every package window: the
// counter's keyboard flow, where a number typed for the next field must not
// land in the current one. Installed on the window by the common window
// setup (PreparaJanela) and by the dialogs a form opens itself. Enter keeps
// its own meaning where it has one: in multi-line text, in grids (the row is
// activated), on push buttons (they are clicked), and in any field or window
// marked with MarcaEnterProprio (a search field that searches, a list whose
// Enter clears its filter). UI thread only.
#pragma once

class QWidget;

namespace packages::ui {

// Installs the behaviour on `janela` (a second call does nothing).
void InstalaEnterAvanca(QWidget* janela);

// Whether Enter pressed with the focus on `campo` moves to the next control.
bool EnterAvancaEm(const QWidget* campo);

// `widget` (a field, or a whole window) gives Enter its own meaning.
void MarcaEnterProprio(QWidget* widget);

}  // namespace packages::ui
