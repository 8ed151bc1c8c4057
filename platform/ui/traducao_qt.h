// Qt's own texts in Brazilian Portuguese, the language of every window of the
// system: the standard buttons of message boxes and button boxes ("Sim",
// "Não", "Salvar", "Cancelar"), file dialogs, the context menus of text
// fields. Qt ships them as "qtbase_pt_BR.qm"; an installation carries a copy
// in "translations/" beside the programs, and Qt's own translations folder
// (Debian's qt6-translations-l10n) serves the build tree.
// UI thread; once per application, right after it is created.
#pragma once

#include <QCoreApplication>

namespace platform::ui {

// Installs the translation into `app` (the translator lives as long as the
// application). Returns false when no copy was found or it could not be read:
// Qt's texts then stay in English.
bool TraduzirQtParaPortugues(QCoreApplication& app);

}  // namespace platform::ui
