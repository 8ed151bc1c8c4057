// The reason memos of the note dialogs: while the user types, the text
// becomes the helper's EliminaCaracteres of it in upper case (what fiscal
// documents accept), the caret kept where it was, cut at a maximum length.
// UI thread.
#pragma once

class QPlainTextEdit;

namespace packages::nfe::ui {

// Installs the handler on `memo` (0: no length limit).
void LigaMemoMotivo(QPlainTextEdit* memo, int maxCaracteres = 0);

}  // namespace packages::nfe::ui
