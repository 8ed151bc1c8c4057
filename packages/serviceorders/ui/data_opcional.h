// Date edits of the service-order windows that may hold no date: an empty
// edit shows a blank, never the edit's first day, and reads back as 0.
// UI thread only.
#pragma once

#include "platform/core/date_time.h"
#include "platform/db/value.h"

class QDateEdit;
class QWidget;

namespace packages::serviceorders::ui {

// A date edit named `nome`, empty.
QDateEdit* DataOpcional(QWidget* pai, const char* nome);
// Shows the stored date `valor`, or a blank when it is null.
void MostraData(QDateEdit* edit, const platform::db::Value& valor);
// Empties the edit.
void LimpaData(QDateEdit* edit);
// The date on show, 0 when the edit is empty.
platform::TDateTime DataDigitada(const QDateEdit* edit);

}  // namespace packages::serviceorders::ui
