// The look the packages give caption labels that open something: underlined
// and blue with a pointing hand while the mouse is over them (PrintLabel on
// enter, UnPrintLabel on leave), and rounded corners for panels and buttons.
// These are the helper's PrintLabel, UnPrintLabel and ArredondarBordas for
// widgets. UI thread only.
#pragma once

#include <functional>

class QLabel;
class QWidget;

namespace packages::ui {

// Gives `label` the link look; remembers its own look for UnPrintLabel.
void PrintLabel(QLabel* label);
// Gives `label` back the look it had before PrintLabel.
void UnPrintLabel(QLabel* label);
// Rounds `controle`'s corners with ellipses of `largura` x `altura` pixels.
void ArredondarBordas(QWidget* controle, int largura, int altura);

// Makes `label` call PrintLabel/UnPrintLabel as the mouse enters and leaves,
// and `aoClicar` (when given) when it is clicked.
void LigaLink(QLabel* label, std::function<void()> aoClicar = {});

}  // namespace packages::ui
