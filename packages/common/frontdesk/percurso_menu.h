// The walk through the menu that frontdesk runs with --percorrer-menu (a test
// and measuring switch): once the window shows, every listed entry is opened
// in turn and closed as soon as its form is showing, `voltas` times over.
// Each opening reports the time from choosing the entry to the form shown,
// whether it showed, and the boxes it raised; with a folder, a PNG of each
// form is kept there. UI thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "packages/common/ui/frontdesk_window.h"
#include "platform/core/dialogs.h"

namespace packages::frontdesk {

struct AberturaMedida {
  int volta = 0;
  std::string descricao;
  std::string classe;
  double ms = 0;       // choosing the entry to the form shown
  bool mostrado = false;
  std::vector<std::string> caixas;  // texts of the boxes raised meanwhile
  std::string erro;    // why the host could not open it
};

// Walks the menu of `janela`; `dialogs` must be the recording dialogs the
// host's helper uses (its boxes are read back from it).
std::vector<AberturaMedida> PercorrerMenu(ui::FrontdeskWindow& janela, const platform::ScriptedDialogs& dialogs,
                                          int voltas, const std::filesystem::path& fotos);

// One line per opening, tab-separated: "form", round, milliseconds,
// "ok" or "ERRO", class, description, then the boxes' texts (line breaks as
// " | "). The lines the bench and the journey read.
std::string LinhaMedida(const AberturaMedida& medida);

}  // namespace packages::frontdesk
