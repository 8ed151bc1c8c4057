/*
 * Answers from the environment alone: one non-empty variable among the three is enough, and no
 * display is opened or probed.
 */
#include "platform/ui/display.h"

#include <cstdlib>
#include <initializer_list>

namespace platform {

bool HaTela() {
  for (const char* nome : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* valor = std::getenv(nome);
    if (valor != nullptr && *valor != '\0') return true;
  }
  return false;
}

}  // namespace platform
