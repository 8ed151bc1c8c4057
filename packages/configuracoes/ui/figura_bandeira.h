// The small card picture shown beside each accepted card brand of the
// payment-forms tab: drawn here, a plain card with a chip and the brand's
// name in letters (no maker's mark is reproduced), so nothing is shipped as
// an image file. UI thread only.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QString>

namespace packages::configuracoes::ui {

// A card of 48 x 30 device-independent pixels; `indice` picks its colour
// from a fixed palette, so neighbouring brands differ.
QPixmap FiguraBandeira(const QString& nome, int indice);

// A label showing the brand's picture that clicks `caixa` when clicked, as
// the brand's own caption does.
QLabel* NovaFiguraBandeira(const QString& nome, int indice, QCheckBox* caixa, QWidget* pai);

}  // namespace packages::configuracoes::ui
