// The attachments the module e-mails: one file packed into a standard ZIP
// archive (one deflated entry) that any unzip tool opens.
#pragma once

#include <filesystem>

namespace packages::nfe {

// Writes `destino` as a ZIP holding `origem` under its file name. Throws
// std::runtime_error when a file cannot be read or written or is too large
// for the archive's 32-bit fields.
void LocalZipFile(const std::filesystem::path& origem, const std::filesystem::path& destino);

}  // namespace packages::nfe
