// The forms check over the programs' own windows: the uplinker main window
// with each of its embedded windows, and the dbupgrader window, on a
// 1366×768 offscreen screen, examined as the package forms are (kept apart:
// the uplinker carries the fiscal component the NF-e package also carries).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "checks/forms/janela_da_loja.h"
#include "platform/core/dialogs.h"
#include "platform/core/ini_file.h"
#include "platform/db/testing/test_database.h"
#include "platform/desktop/autostart.h"
#include "platform/desktop/keep_awake.h"
#include "platform/desktop/memory_trim.h"
#include "platform/desktop/tray_icon.h"
#include "platform/desktop/url_opener.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/test_application.h"
#include "transmitter/app/uplinker.h"
#include "transmitter/ui/fprincipal.h"
#include "updater/app/fprincipal.h"
#include "updater/app/metadata_extractors.h"

namespace checks::forms {
namespace {

const std::filesystem::path kFotos = VAREJON_FORMS_PICTURES;

// The offscreen screen of the program is a shop's 1366×768 monitor, set
// before the application object exists (static initialisation).
const bool kTelaDaLoja = [] {
  PreparaTelaDaLoja(kFotos);
  return true;
}();

TEST(FormsCheckProgramas, UplinkerWindowAndItsEmbeddedWindowsFitTheShopsScreen) {
  ASSERT_TRUE(kTelaDaLoja);
  platform::ui::TestApplication();
  platform::db::testing::TestDatabase demo(platform::db::testing::TestDatabase::Content::kSchemaAndDemoData);
  platform::testing::TempDir pasta;
  platform::IniFile ini;
  ini.WriteString("DBConfig", "DataBase", demo.File().string());
  ini.WriteString("DBConfig", "User_Name", "SYSDBA");
  ini.WriteString("DBConfig", "SQLDialect", "1");
  ini.Save(pasta / "varejon.ini");

  platform::RecordingKeepAwake keepAwake;
  platform::MemoryAutostart autostart;
  platform::CountingTrimmer memoria;
  platform::RecordingUrlOpener navegador;
  platform::RecordingTrayIcon tray;
  platform::ScriptedDialogs dialogs;
  transmitter::ServicosDesktop servicos;
  servicos.keepAwake = &keepAwake;
  servicos.autostart = &autostart;
  servicos.memoria = &memoria;
  servicos.navegador = &navegador;
  servicos.tray = &tray;
  servicos.dialogs = &dialogs;
  transmitter::LinhaComando linha;
  linha.pasta = pasta.Path();
  linha.argumentos = {"1"};
  linha.comando = {"/opt/varejon/uplinker"};

  std::vector<std::string> achados;
  bool mostrado = false;
  QTimer::singleShot(0, [&] {
    transmitter::TFPrincipal* janela = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "TFPrincipal") janela = static_cast<transmitter::TFPrincipal*>(w);
    }
    if (janela == nullptr) return QCoreApplication::exit(99);
    mostrado = true;
    ExaminaComAbas(janela, kFotos, "uplinker", achados);
    for (const char* item : {"lblDashboard", "lblRemocaoFila", "lbllLog", "lblConfig"}) {
      janela->ExecutarMenu(item);
      ExaminaComAbas(janela, kFotos, std::string("uplinker-") + item, achados);
    }
    janela->close();
  });
  EXPECT_EQ(transmitter::RunUplinker(linha, servicos), 0);
  EXPECT_TRUE(mostrado);
  EXPECT_TRUE(achados.empty()) << achados.size() << " achados:\n" << Relatorio(achados);
}

TEST(FormsCheckProgramas, DbupgraderWindowFitsTheShopsScreen) {
  ASSERT_TRUE(kTelaDaLoja);
  platform::ui::TestApplication();
  platform::testing::TempDir pasta;
  updater::app::TFPrincipal janela(pasta / "dbupgrader", updater::app::MetadataExtractors(), nullptr);
  janela.show();
  janela.tmrIniciar->stop();  // looked at, not run
  std::vector<std::string> achados;
  ExaminaComAbas(&janela, kFotos, "dbupgrader", achados);
  janela.hide();
  EXPECT_TRUE(achados.empty()) << achados.size() << " achados:\n" << Relatorio(achados);
}

}  // namespace
}  // namespace checks::forms
