// Refuses to rewrite a settings file that this process's user cannot read: a
// file loaded as empty because it is closed to the user would be saved back
// with only the one value being written, and every other setting in it lost.
// Free function; thread-safe.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The text that says `arquivo` cannot be read by this user, why, and which
// group reads it when known; nothing is written over it.
std::string TextoArquivoIlegivel(const std::filesystem::path& arquivo, const std::string& motivo,
                                 const std::string& grupo);

// Throws FileError with TextoArquivoIlegivel when `arquivo` exists and cannot
// be read by this user; returns otherwise (a missing file is to be created).
void ExigeLeituraAntesDeGravar(const std::filesystem::path& arquivo);

}  // namespace platform
