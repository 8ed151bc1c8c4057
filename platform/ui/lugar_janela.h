// Where a window stands: centred on the window it opens over (or on the
// screen when it has none), its frame inside the screen's free area (what
// the panels leave), and kept there when it grows after it was shown; and
// as wide as its title needs, so the title bar shows it whole. The
// geometry is plain arithmetic (LugarCentrado, DentroDaArea); the rest
// works on widgets. UI thread only.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace platform {

// A frame of `moldura` size centred on `sobre` (the parent's frame) or, with
// none, on `livre`, then kept inside `livre`.
QRect LugarCentrado(QSize moldura, const QRect& livre, const std::optional<QRect>& sobre);

// `moldura` moved the least that puts it inside `livre`; one larger than
// `livre` keeps its top left corner at `livre`'s.
QRect DentroDaArea(const QRect& moldura, const QRect& livre);

// The width a window needs for its title bar to show `titulo` whole: the
// text in the bold, larger font title bars use, and room for the window's
// icon and its buttons.
int LarguraDoTitulo(const QString& titulo);

// Places `janela` (a window) as said above: centred on its parent's window
// when that is on show, else on its screen's free area. Before the window is
// first shown its frame is not known yet: the parent's is taken for it.
void PosicionaJanela(QWidget* janela);

// Keeps `janela` (a window) inside its screen's free area from now on: when
// it is shown, when it grows, and when the window manager adds its frame. A
// window the user moved is left where it is until it grows again. Maximised
// and full-screen windows are left alone. A second call does nothing.
void MantemNaTela(QWidget* janela);

}  // namespace platform
