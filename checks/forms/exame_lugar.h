// Where a window stands and whether its title bar can show its title: a
// finding when the window's frame leaves its screen's free area, and when
// the window is narrower than its title's text in a title bar's font (bold,
// at least 10 points) with room for the bar's buttons beside it. Measured
// here on its own terms, not with the windows' own sizing. UI thread only.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace checks::forms {

// The findings, one line each ("<window>: <what>").
std::vector<std::string> ExaminaLugarETitulo(const QWidget* janela);

}  // namespace checks::forms
