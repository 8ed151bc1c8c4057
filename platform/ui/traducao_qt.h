// Qt's own texts in Brazilian Portuguese, the language of every window of the
// system: the standard buttons of message boxes and button boxes ("Sim",
// "Não", "Salvar", "Cancelar"), file dialogs, the context menus of text
// fields. Qt ships them as "qtbase_pt_BR.qm"; an installation carries a copy
// in "translations/" beside the programs, and Qt's own translations folder
// (Debian's qt6-translations-l10n) serves the build tree. Header-only, so the
// test application (test_application.h) has it in every test program. What
// the translation leaves in English in the file dialogs (a folder's type,
// dates and sizes in the session's locale) is mended by
// dialogo_arquivos_pt.h, installed with it.
// UI thread; once per application, right after it is created.
#pragma once

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include "platform/core/paths.h"
#include "platform/ui/dialogo_arquivos_pt.h"

namespace platform::ui {

// Installs the translation into `app` (the translator lives as long as the
// application). Returns false when no copy was found or it could not be read:
// Qt's texts then stay in English.
inline bool TraduzirQtParaPortugues(QCoreApplication& app) {
  InstalaDialogosDeArquivosEmPortugues(app);
  const QString pastas[] = {
      QString::fromStdString(platform::CaminhoExecutavel()) + "translations",
      QLibraryInfo::path(QLibraryInfo::TranslationsPath),
  };
  auto* traducao = new QTranslator(&app);
  for (const QString& pasta : pastas) {
    if (traducao->load(QStringLiteral("qtbase_pt_BR"), pasta)) return QCoreApplication::installTranslator(traducao);
  }
  delete traducao;
  return false;
}

}  // namespace platform::ui
