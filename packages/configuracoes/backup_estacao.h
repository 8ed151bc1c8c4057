// The workstation's local backup choice, section "Backup" of "varejon.ini" in
// the program's folder: ExecutarBackup and PastaBackup. Writes go through the
// file gate and replace the file atomically; every other section stays byte
// for byte. Any thread; the gate serialises writers.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace packages::configuracoes {

struct BackupEstacao {
  bool executar = false;
  std::string pasta;
};

// The folder a backup goes to when none was chosen: the program's folder + "_backup/".
std::string PastaBackupPadrao(const std::filesystem::path& pastaPrograma);
// The choice stored in `pastaPrograma`/varejon.ini (defaults when missing).
BackupEstacao LeBackup(const std::filesystem::path& pastaPrograma);
// `texto` (a varejon.ini) with its Backup section removed and, when `pasta`
// is given, a new one naming it; every other line keeps its bytes.
std::string SubstituiSecaoBackup(std::string_view texto, const std::optional<std::string>& pasta);
// Erases the section, then, when `pasta` names an existing folder, writes
// PastaBackup and ExecutarBackup. Throws platform::FileError, in words for the
// user, when the file cannot be written (another OS user's file or folder,
// as on an installation shared by the shop's users) or is held by another
// program; nothing is written then.
void GravaBackup(const std::filesystem::path& pastaPrograma, const std::optional<std::string>& pasta);

}  // namespace packages::configuracoes
