// The program's last catch for user-interface handlers: an exception that
// would reach the event loop is logged in the shell log as "#exception#"
// followed by its message, and no dialog is shown. User-interface thread.
#pragma once

#include <exception>
#include <functional>

#include "transmitter/core/dm_zozerirorad.h"

namespace transmitter {

inline void ApplicationEvents1Exception(const TDmZozerirorad& dm, const char* mensagem) {
  try {
    dm.GravarLog("#exception#");
    dm.GravarLog(mensagem);
  } catch (...) {
    // The log itself failed; nothing may escape into the event loop.
  }
}

// Runs `handler`, sending any exception to ApplicationEvents1Exception.
inline void Protegido(const TDmZozerirorad& dm, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ApplicationEvents1Exception(dm, e.what());
  } catch (...) {
    ApplicationEvents1Exception(dm, "erro desconhecido");
  }
}

}  // namespace transmitter
