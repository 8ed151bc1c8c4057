// The embedded engine's variables of this test program (its root FIREBIRD and
// lock folder FIREBIRD_LOCK, see test_engine_root.cpp), for a child process a
// test starts with an environment of its own: the child then shares the
// test's databases and never falls back to the machine's lock folder.
// Test support; read-only use of the environment.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace platform::testing {

inline std::vector<std::string> EngineEnvironment() {
  std::vector<std::string> variaveis;
  for (const char* nome : {"FIREBIRD", "FIREBIRD_LOCK"}) {
    if (const char* valor = std::getenv(nome)) variaveis.push_back(std::string(nome) + "=" + valor);
  }
  return variaveis;
}

}  // namespace platform::testing
