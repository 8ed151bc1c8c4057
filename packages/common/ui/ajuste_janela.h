// What every package window gets as it is first shown, whatever form class
// it is: accelerators that work and a size that fits the shop's screen.
//  - A label whose text marks an accelerator ("CE&P") takes as its buddy the
//    field beside it (the next one in its layout row, else the next control
//    that takes the focus), so Alt+P focuses the field and the "&" is drawn
//    as the underline; a label with no field near drops the "&".
//  - The window opens at the size its contents ask for, never smaller, and
//    never larger than the screen's free area; contents taller than the
//    screen scroll inside their tab page (the page is wrapped in a scroll
//    area) instead of pushing the buttons off the screen. It is as wide as
//    its title needs, centred on the window it opens over (or the screen),
//    and stays inside the screen's free area when it grows later
//    (platform/ui/lugar_janela.h).
// UI thread only.
#pragma once

class QLabel;
class QTableView;
class QWidget;

namespace packages::ui {

// Gives every accelerator label of `janela` its buddy (see above).
void LigaAceleradores(QWidget* janela);

// The field a label stands for: its buddy, else the field beside it in its
// layout row (or under it), else the next control created after it; null
// when there is none.
QWidget* CampoDoRotulo(QLabel* rotulo);

// Sizes `janela` to fit the screen it will show on (see above). Call once,
// before the first show; windows already maximised or full screen are left.
void AjustaATela(QWidget* janela);

// Widens the shown `janela` so the columns of `grade` show whole, within
// the screen's free area (kept on the screen); never narrows it. Windows
// maximised or full screen are left.
void AlargaParaAGrade(QWidget* janela, const QTableView& grade);

// Both, Enter moving to the next control (enter_avanca.h) and long texts
// shown from their start (inicio_visivel.h), once per window (a second
// call does nothing).
void PreparaJanela(QWidget* janela);

}  // namespace packages::ui
