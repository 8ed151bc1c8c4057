// Alt+Down (Alt alone) in a lookup's code edit presses the lookup's search
// button, as the shop's forms have it: the key is taken there and nowhere
// else. UI thread only.
#pragma once

class QAbstractButton;
class QWidget;

namespace packages::ui {

// From now on Alt+Down in `campo` clicks `botao`.
void LigaAltBaixo(QWidget* campo, QAbstractButton* botao);

}  // namespace packages::ui
