#include "platform/db/engine_root.h"

#include <stdlib.h>

#include <system_error>

namespace platform::db {

bool UsarRaizDoMotor(const std::filesystem::path& pastaDosProgramas) {
  std::error_code ec;
  // Its real path: the engine takes its character-set module only from the
  // root as it resolves it, and the build tree links each program's folder to one root.
  const std::filesystem::path raiz = std::filesystem::canonical(pastaDosProgramas / kPastaMotor, ec);
  if (ec || !std::filesystem::is_regular_file(raiz / kConfiguracaoMotor, ec)) return false;
  // The lock folder goes with the root: a FIREBIRD_LOCK from the environment
  // would let this process write the shared file unseen by the others.
  const std::filesystem::path travas = raiz / kPastaTravasMotor;
  return ::setenv("FIREBIRD", raiz.c_str(), 1) == 0 && ::setenv("FIREBIRD_LOCK", travas.c_str(), 1) == 0;
}

}  // namespace platform::db
