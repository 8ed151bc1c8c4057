// A text longer than its box shows its start: a name, a description or a
// company filled in by the program ("Mercearia Modelo Ltda", "CALIBRACAO DE
// BALANCA") reads from its first letter, as a clerk reads it, not from its
// end where the cursor of a plain line edit would leave it. Every line edit
// of the window (an editable combo's too) gets its cursor back to the start
// when the program sets its text while the user is elsewhere and when the
// user leaves it. Installed on every package window by the common window
// setup (PreparaJanela). UI thread only.
#pragma once

class QLineEdit;
class QWidget;

namespace packages::ui {

// Installs the behaviour on the line edits `janela` holds now (a second call
// adds nothing to those already served).
void MostraInicioDosTextos(QWidget* janela);

// The same for one line edit.
void MostraInicioDoTexto(QLineEdit* campo);

}  // namespace packages::ui
