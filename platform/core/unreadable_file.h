// Why a file that is there cannot be read by this process's user, told so
// that the shop knows who may read it: a settings file closed to this user
// must never read as one that is empty. Free functions; thread-safe.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

struct LeituraNegada {
  std::string motivo;  // the system's reason in Portuguese ("sem permissão de acesso")
  std::string grupo;   // the name of the file's group (its number when it has no name); empty when unknown,
                       // when the group may not read the file, or when it is root's
};

// Nothing when `arquivo` opens for reading or does not exist (a missing file
// is a matter of its own); otherwise why it does not open and its group.
// Never blocks (a FIFO is not waited on) and never throws.
std::optional<LeituraNegada> LeituraNegadaDe(const std::filesystem::path& arquivo);

}  // namespace platform
