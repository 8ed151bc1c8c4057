// Edit masks as the shops' forms write them ("###.###.###-##;0;_": the
// pattern, whether literals are saved, the blank character) turned into a
// QLineEdit input mask. In the pattern '0' is a required digit, '9' an
// optional digit, '#' an optional digit or sign, 'L'/'l' a required/optional
// letter, 'A'/'a' a required/optional letter or digit, 'C'/'c' a
// required/optional character, '>', '<' and '!' change case or alignment,
// and '\' makes the next character literal; anything else is literal.
#pragma once

#include <QString>
#include <string_view>

class QLineEdit;

namespace packages::ui {

struct MascaraEdicao {
  QString inputMask;           // for QLineEdit::setInputMask
  bool salvaLiterais = true;   // false: the stored value leaves the literals out
  QChar branco = '_';          // shown in positions not yet typed
};

MascaraEdicao ConverteMascara(std::string_view mascara);

// The text of an edit under `mascara` as stored: without the mask's literals
// when the mask says they are not saved; never with blanks.
QString TextoMascarado(const QLineEdit& edit, const MascaraEdicao& mascara);

// A stored value as the mask shows it ("11222333000181" under
// "00.000.000/0000-00;0;_" reads "11.222.333/0001-81"). A value that does
// not fill the mask's positions (or fills more) is shown as it stands, as
// is one already holding the literals.
QString AplicaMascara(std::string_view mascara, const QString& valor);

}  // namespace packages::ui
