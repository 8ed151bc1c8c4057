#pragma once

#include <QString>

namespace platform {

// A caption as a widget that draws mnemonics shows it: each "&" that marks
// the Alt key dropped, "&&" read as one "&".
QString SemMnemonico(QString texto);

}  // namespace platform
