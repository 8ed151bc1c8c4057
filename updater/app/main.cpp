// dbupgrader: brings the installation's database to the structure and
// reference data of the update database shipped beside it, then starts the
// host program. It reads varejon.ini and dbupgrader.ini in its own folder,
// shows its window, runs once by itself and ends. Without a display (or on
// Qt's offscreen platform) no box waits for an answer: the log tells all.
#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/paths.h"
#include "platform/core/runtime_folder.h"
#include "platform/db/engine_root.h"
#include "platform/db/root_alheio.h"
#include "platform/desktop/session_folder.h"
#include "platform/ui/display.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/traducao_qt.h"
#include "updater/app/fprincipal.h"
#include "updater/app/metadata_extractors.h"

int main(int argc, char** argv) {
  // Logs, kept authorisations and the NF-e component's files: this user's alone.
  platform::CriarSoParaOUsuario();
  // Before anything reaches the database or starts a thread: the engine mode
  // the other programs of the installation open the database in.
  (void)platform::db::UsarRaizDoMotor(platform::ExecutavelAtual().parent_path());
  if (const std::string recusa =
          platform::db::MotivoRootNaoRoda("dbupgrader", platform::ExecutavelAtual().parent_path());
      !recusa.empty()) {
    std::fprintf(stderr, "%s\n", recusa.c_str());
    return 1;
  }
  platform::PrepararPastaDeSessao("dbupgrader");
  // A run killed outright (SIGKILL, power cut) leaves its work folder with a
  // whole copy of the update database; nothing else would ever remove it.
  platform::RemoveAbandonedTempFolders();
  // With no screen at all the run goes on unattended, as on the offscreen platform.
  if (!platform::HaTela()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  (void)platform::ui::TraduzirQtParaPortugues(app);
  QApplication::setApplicationName("Varejon Zorazozezuv");
  QString platformName = QGuiApplication::platformName();
  std::unique_ptr<platform::QtDialogs> dialogs;
  if (platformName != "offscreen" && platformName != "minimal") dialogs = std::make_unique<platform::QtDialogs>();
  updater::app::TFPrincipal form(platform::ExecutavelAtual(), updater::app::MetadataExtractors(), dialogs.get());
  form.show();
  int code = QApplication::exec();
  return code == 0 && form.Succeeded() ? 0 : 1;
}
