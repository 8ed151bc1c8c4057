// The uplinker workers' own files in the run-time folder (the NFC-e
// sender's kept authorisations and cancellation copies, the SaibWeb sender's
// repaired notes and owed cancellations): written whole through the file
// gate in a folder made as the shared run-time folder's are (group
// read-write in a set-group-ID folder), and read back through the gate with
// a bound of their own. Free functions; any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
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

// Changes the file under its gate in one step: `alterar` gets the current
// bytes (empty for a file the gate has just made) and answers the new
// content, or nothing to leave the file as it is. The folder is made when
// missing.
// Throws platform::FileError naming the file when it cannot be had, is not a
// regular file, is larger than `maximo` bytes or cannot be written; the file
// is then left as it was.
void AlterarArquivoDeExecucao(const std::filesystem::path& arquivo, size_t maximo,
                              const std::function<std::optional<std::string>(const std::string&)>& alterar);

}  // namespace transmitter
