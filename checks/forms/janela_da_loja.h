// What the forms check programs share: the shop's 1366×768 screen for the
// offscreen platform, the rules of this system's windows, and the walk over
// a window's tab pages that examines each and saves its picture.
// Test support; UI thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "checks/forms/exame_janela.h"

class QWidget;

namespace checks::forms {

// Points the offscreen platform at a 1366×768 screen described in `pasta`
// (created). Call before the application object exists.
void PreparaTelaDaLoja(const std::filesystem::path& pasta);

// The rules of this system (the field-named NF-e and slips columns).
RegrasExame RegrasDoSistema();

// Examines `janela` as it shows, then each page of each visible tab widget,
// adding new findings to `achados`; saves `<pasta>/<nome>[-<tabs>-<n>].png`.
void ExaminaComAbas(QWidget* janela, const std::filesystem::path& pasta, const std::string& nome,
                       std::vector<std::string>& achados);

// The findings one per line, for a failure message.
std::string Relatorio(const std::vector<std::string>& achados);

}  // namespace checks::forms
