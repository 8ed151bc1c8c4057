// Removing and renaming the programs' files inside folders others may
// change: the folder is opened as AbrirPastaSemLinks opens it, and the file
// is named relative to that handle, so a folder swapped for a link between
// the program's open and its removal never sends the removal elsewhere. The
// file's own name is never followed: a link there is removed or renamed
// itself, never what it names. Free functions; thread-safe.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Removes `arquivo`. True when it is gone (or was never there); false with
// `motivo` (may be null) saying why, in the shop's words, naming the file.
// Never throws.
bool RemoverArquivoSemLinks(const std::filesystem::path& arquivo, std::string* motivo = nullptr) noexcept;

// Renames `arquivo` to `novoNome` (a plain name) in the same folder, never
// over a file already there. True when done; false with `motivo` (may be
// null) saying why, and errno (EEXIST: the new name is taken). Never throws.
bool RenomearNaPastaSemLinks(const std::filesystem::path& arquivo, const std::string& novoNome,
                             std::string* motivo = nullptr) noexcept;

}  // namespace platform
