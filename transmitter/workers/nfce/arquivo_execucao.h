// The NFC-e worker's own files in the run-time folder (kept authorisations,
// the side copies of cancellation events): written whole through the file
// gate in a folder made as the shared run-time folder's are (group
// read-write in a set-group-ID folder), and read back through the gate with
// a bound of their own. Free functions; any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace transmitter {

// Makes the file's folder when missing, holds the file's gate and replaces
// its content with `bytes`, flushed to disk. Throws platform::FileError
// naming the file (or its folder) when it cannot be written.
void GravarArquivoDeExecucao(const std::filesystem::path& arquivo, std::string_view bytes);

// The file's bytes, read through its gate: nothing when it does not exist
// (`motivo` empty) or cannot be read, is not a regular file or is larger
// than `maximo` bytes (`motivo` says which). Never throws.
std::optional<std::string> LerArquivoDeExecucao(const std::filesystem::path& arquivo, size_t maximo,
                                                std::string& motivo) noexcept;

}  // namespace transmitter
