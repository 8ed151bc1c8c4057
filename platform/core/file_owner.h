// Who owns a file, by name: what a command line run as that user (runuser -u)
// needs. Free functions; thread-safe.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace platform {

// The login name of an OS user; the number itself when the system knows no
// name for it.
std::string NomeDoUsuarioDoSistema(uid_t uid);

// The login name of the file's owner; of this process's user when the file
// cannot be read.
std::string DonoDoArquivo(const std::filesystem::path& arquivo);

}  // namespace platform
