// The uplinker program block: keep-awake on, single-instance rule, data module
// (which connects), main window, message loop, keep-awake off on every way
// out. The desktop services and the worker factories come in from main (or
// from a test, with doubles), so the whole program runs in-process.
// User-interface thread only; requires a QApplication.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/dialogs.h"
#include "platform/desktop/autostart.h"
#include "platform/desktop/keep_awake.h"
#include "platform/desktop/memory_trim.h"
#include "platform/desktop/single_instance.h"
#include "platform/desktop/tray_icon.h"
#include "platform/desktop/url_opener.h"
#include "transmitter/core/dm_zozerirorad.h"
#include "transmitter/core/orquestrador_servicos.h"

namespace transmitter {

// The command line, split into the program's own options and the arguments
// the transmitter reads (first: a company id or "minimize").
struct LinhaComando {
  // "varejon.ini", the local files and the logs live here: the executable's
  // folder, or the folder given with --demo DIR (prepared as a demo
  // installation).
  std::filesystem::path pasta;
  bool demo = false;
  // --resumo: print what the database holds and end, without a window.
  bool resumo = false;
  // --enviar-nfce (demo installations only, with --demo): one pass of the
  // NFC-e worker (voiding, sending, cancelling) without a window, then the
  // account, as the demo runs when there is no display.
  bool passeNfce = false;
  std::vector<std::string> argumentos;
  // How to start this program again with the same folder (the start entry).
  std::vector<std::string> comando;
};

// Reads argv. `executavel` is the running program's path.
LinhaComando LerLinhaComando(int argc, const char* const* argv, const std::filesystem::path& executavel);

struct ServicosDesktop {
  platform::KeepAwake* keepAwake = nullptr;
  platform::SingleInstance* instancia = nullptr;
  platform::Autostart* autostart = nullptr;
  platform::MemoryTrimmer* memoria = nullptr;
  platform::UrlOpener* navegador = nullptr;
  platform::TrayIcon* tray = nullptr;
  platform::Dialogs* dialogs = nullptr;
  // Builds the worker factories once the data module exists, so that they
  // can hand each worker what it takes from it (the connection to clone,
  // funcBasico, the service clients). Empty: no worker is available.
  std::function<FabricasWorkers(TDmZozerirorad& dm)> fabricas;
  // See ServicosPrincipal::aoEncerrar.
  std::function<void()> aoEncerrar;
  // A screen the user sees (not offscreen): a start refused before the
  // window opens is also told in a box.
  bool temTela = false;
};

// What a start says when another user of the installation runs uplinker.
inline constexpr char kSegundaInstanciaInstalacao[] =
    "uplinker: o Zozerirorad Varejon já está aberto nesta instalação por outro usuário; "
    "só um transmissor trabalha a fila de cada vez.";

// What a start says, before the reason, when it cannot check whether another
// user of the installation runs uplinker: it does not run then.
inline constexpr char kInstanciaNaoVerificada[] = "uplinker: o Zozerirorad Varejon não foi aberto: ";

// True when another uplinker of this user session runs: the claim on the
// main window's class and caption ("TFPrincipal", "Zozerirorad Varejon") is
// held. False when this run now holds it.
bool InstanciaAberta(platform::SingleInstance& instancia);

// Exit code of a run that could not open its database.
inline constexpr int kSaidaSemBanco = 2;
// Exit code of a start that could not check the installation-wide claim.
inline constexpr int kSaidaInstanciaNaoVerificada = 3;

// Runs the program until its window closes or it ends by itself; returns the
// exit code (0 also for a second instance, which ends at once and silently,
// and for a start while another OS user runs it on the same shared run-time
// folder, which ends the same way with kSegundaInstanciaInstalacao on
// standard error and, with a screen, in a box;
// kSaidaInstanciaNaoVerificada when that claim could not be checked (the
// reason on standard error and, with a screen, in a box);
// kSaidaSemBanco when the database did not open).
// Every service pointer is required.
int RunUplinker(const LinhaComando& linha, ServicosDesktop& servicos);

}  // namespace transmitter
