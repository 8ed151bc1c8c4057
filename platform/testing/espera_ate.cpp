/*
 * Polls on the calling thread against a steady clock, which changes to the system time cannot
 * shift; even a zero limit evaluates the condition.
 */
#include "platform/testing/espera_ate.h"

#include <thread>

namespace platform::testing {

bool EsperaAte(const std::function<bool()>& condicao, std::chrono::milliseconds limite,
               std::chrono::milliseconds intervalo) {
  const auto fim = std::chrono::steady_clock::now() + limite;
  while (!condicao()) {
    if (std::chrono::steady_clock::now() >= fim) return condicao();
    std::this_thread::sleep_for(intervalo);
  }
  return true;
}

}  // namespace platform::testing
