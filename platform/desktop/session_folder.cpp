#include "platform/desktop/session_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/desktop/single_instance.h"

namespace platform {

void PrepararPastaDeSessao(std::string_view programa) {
  if (const char* atual = std::getenv("XDG_RUNTIME_DIR"); atual != nullptr && *atual != '\0') return;
  const std::filesystem::path pasta = PastaRuntimeUsuario();
  if (pasta.empty() || ::setenv("XDG_RUNTIME_DIR", pasta.c_str(), 1) != 0) return;
  std::fprintf(stderr, "%.*s: XDG_RUNTIME_DIR não está definido (início fora de uma sessão gráfica); a pasta de sessão "
                       "deste usuário é %s.\n",
               static_cast<int>(programa.size()), programa.data(), pasta.c_str());
}

}  // namespace platform
