// Checks of a register's edit form on what the user typed before the save:
// a number the database cannot take would come back in the engine's own
// words, or a number that is none would be stored as nothing. Each check
// says in Portuguese what is wrong in which field and puts the focus there.
// UI thread only.
#pragma once

#include <QString>

#include "packages/common/funcoes.h"
#include "packages/common/ui/data_aware.h"

class QLineEdit;

namespace packages::registers::ui {

// True when `edit` is empty or holds a whole number the integer columns take
// (digits only, up to 2147483647, blanks at the ends dropped from the edit);
// otherwise a warning naming `legenda`.
bool ConfereInteiro(TFuncoes& funcoes, QLineEdit* edit, const QString& legenda);

// True when `edit` is empty or holds a number; otherwise a warning naming
// `legenda`.
bool ConfereNumero(TFuncoes& funcoes, packages::ui::DbCalcEdit* edit, const QString& legenda);

}  // namespace packages::registers::ui
