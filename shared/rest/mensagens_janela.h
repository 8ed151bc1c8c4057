// The window's pending messages during a REST client's retries: a program
// with a window names its thread and how to run what waits there; a retry
// handler or a retry pause that runs on that thread lets those messages run
// first, so the window keeps painting and answering. On any other thread, or
// when no program named one, nothing is run. Thread-safe.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace shared::rest {

// `processar` runs the pending messages of the window thread `janela`; empty
// forgets it (before the window's application ends).
void DefinirProcessadorDeMensagens(std::thread::id janela, std::function<void()> processar);

// Runs the pending window messages when called on the window's thread.
void ProcessarMensagensDaJanela();

// Waits `pausa`: on the window's thread answering its messages meanwhile,
// elsewhere simply asleep.
void PausaAtendendoJanela(std::chrono::milliseconds pausa);

}  // namespace shared::rest
