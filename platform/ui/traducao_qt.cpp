/*
 * Tries the folder beside the executable before Qt's own, so a copy shipped with the program wins,
 * and installs the first translation that loads.
 */
#include "platform/ui/traducao_qt.h"

#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include "platform/core/paths.h"

namespace platform::ui {

bool TraduzirQtParaPortugues(QCoreApplication& app) {
  const QString pastas[] = {
      QString::fromStdString(platform::CaminhoExecutavel()) + "translations",
      QLibraryInfo::path(QLibraryInfo::TranslationsPath),
  };
  auto* traducao = new QTranslator(&app);
  for (const QString& pasta : pastas) {
    if (traducao->load(QStringLiteral("qtbase_pt_BR"), pasta)) return QCoreApplication::installTranslator(traducao);
  }
  // Nothing loaded, so the translator is freed now instead of lingering as a child of app.
  delete traducao;
  return false;
}

}  // namespace platform::ui
