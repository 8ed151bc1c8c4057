// The uplinker program block: keep-awake on, data module (which connects),
// the holds of the senders its user switched on (one uplinker per sender and
// database), main window, message loop, keep-awake off on every way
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
#include "platform/desktop/tray_icon.h"
#include "platform/desktop/url_opener.h"
#include "transmitter/core/dm_zozerirorad.h"
#include "transmitter/core/orquestrador_servicos.h"
#include "transmitter/workers/posse_fila.h"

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

// What a start or a switch says, after the sender's name ("Envio de NFC-e: ")
// and before who holds it, when another uplinker (of any OS user or
// workstation on this database) runs that sender.
inline constexpr char kFilaOcupada[] =
    "a fila de transmissão deste serviço já está com outro uplinker; só um uplinker trabalha a fila de cada serviço "
    "de cada vez. Quem a tem: ";
// What a start says, before the reason, when the database could not tell who
// works the queue: it does not run then.
inline constexpr char kFilaNaoVerificada[] =
    "não foi possível verificar no banco de dados quem trabalha a fila de transmissão; o uplinker não foi aberto: ";
// What a running uplinker says, after the sender's name and before who holds
// it now, when it lost a sender's hold.
inline constexpr char kFilaPerdida[] =
    "a fila de transmissão passou a outro uplinker (este ficou sem sinal além do prazo); nada mais é enviado daqui. "
    "Quem a tem: ";

// The same, after the sender's name, when an older uplinker that works the
// whole queue took it: this one was not silent, both versions run at once.
inline constexpr char kFilaCedidaVersaoAnterior[] =
    "um uplinker de versão anterior, que trabalha a fila de transmissão inteira, começou a trabalhá-la; nada mais "
    "é enviado daqui deste serviço (atualize os programas de todos os usuários e estações juntos). Quem a tem: ";

// What the shell log says of a sender's hold: taken (before who holds it now,
// then the sender's name), not taken at start (no service on), and given up
// (before the sender's name).
inline constexpr char kFilaTomadaPor[] = "Fila de transmissão tomada por ";
inline constexpr char kFilaNaoTomada[] =
    "Fila de transmissão não tomada: nenhum serviço está marcado para iniciar com este usuário; ela fica livre "
    "para o uplinker de outro usuário ou estação, e é tomada quando um serviço for ligado aqui.";
inline constexpr char kFilaLiberada[] =
    "Fila de transmissão liberada: este uplinker não executa mais o serviço; ela fica livre para o uplinker de "
    "outro usuário ou estação, e é tomada de novo quando o serviço for ligado aqui. Serviço: ";

// The sender a switch runs, as the messages name it, and its hold's row.
const char* NomeDoServico(Servico servico);
const char* PosseDoServico(Servico servico);
// "<name>: " + kFilaOcupada + who + ".".
std::string TextoServicoOcupado(Servico servico, const DetentorFila& detentor);

// The lease's bound of the installation in `pasta` (varejon.ini, [Instalacao]
// PrazoPosseFila in seconds; 60 when absent, never under 3 nor over 600).
PrazoPosse PrazoPosseDaInstalacao(const std::filesystem::path& pasta);

// Exit code of a run that could not open its database.
inline constexpr int kSaidaSemBanco = 2;
// Exit code of a start refused because other uplinkers run every sender its
// user switched on.
inline constexpr int kSaidaFilaOcupada = 3;
// Exit code of a start that could not learn who works the queue.
inline constexpr int kSaidaFilaNaoVerificada = 4;
// Exit code of a run that lost a sender's hold to another uplinker.
inline constexpr int kSaidaFilaPerdida = 5;

// Runs the program until its window closes or it ends by itself; returns the
// exit code: kSaidaFilaOcupada when other uplinkers run every sender this
// user switched on (who, where and since when, per sender, on standard
// error, in the log and, with a screen, in a box; a sender held elsewhere
// among others this start takes is said on standard error and left off by
// the window, which says it too), kSaidaFilaNaoVerificada when that could
// not be learnt (the same places), kSaidaFilaPerdida when the senders it
// held passed to others while it ran (one lost among others it holds only
// turns that one's switch off, said as a refused switch is),
// kSaidaSemBanco when the database did not open.
// Every service pointer is required.
int RunUplinker(const LinhaComando& linha, ServicosDesktop& servicos);

}  // namespace transmitter
