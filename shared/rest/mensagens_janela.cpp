/*
 * Holds one process-wide record of a thread and the function that runs its messages, and runs that
 * function only for callers on that thread. DestaThread makes the test under the lock and returns
 * a copy, so the function itself runs unlocked and may call DefinirProcessadorDeMensagens without
 * a deadlock. A new definition replaces the old one.
 */
#include "shared/rest/mensagens_janela.h"

#include <algorithm>
#include <mutex>

namespace shared::rest {
namespace {

struct Processador {
  std::mutex mutex;
  std::thread::id janela;
  std::function<void()> processar;
};

Processador& Registro() {
  static Processador registro;
  return registro;
}

// The processor when called on the window's thread; empty elsewhere.
std::function<void()> DestaThread() {
  Processador& r = Registro();
  std::lock_guard lock(r.mutex);
  if (!r.processar || r.janela != std::this_thread::get_id()) return {};
  return r.processar;
}

}  // namespace

void DefinirProcessadorDeMensagens(std::thread::id janela, std::function<void()> processar) {
  Processador& r = Registro();
  std::lock_guard lock(r.mutex);
  r.janela = janela;
  r.processar = std::move(processar);
}

void ProcessarMensagensDaJanela() {
  if (const std::function<void()> processar = DestaThread()) processar();
}

void PausaAtendendoJanela(std::chrono::milliseconds pausa) {
  const std::function<void()> processar = DestaThread();
  if (!processar) {
    std::this_thread::sleep_for(pausa);
    return;
  }
  // Short naps between rounds of messages: the window answers within one.
  constexpr std::chrono::milliseconds kNap{10};
  const auto fim = std::chrono::steady_clock::now() + pausa;
  for (auto agora = std::chrono::steady_clock::now(); agora < fim; agora = std::chrono::steady_clock::now()) {
    processar();
    // The last nap is cut to what is left: if the messages take no time, 25 ms passes as naps of
    // 10, 10 and 5.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kNap, fim - agora));
  }
}

}  // namespace shared::rest
