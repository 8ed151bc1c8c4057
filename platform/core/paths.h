// Folders and files the programs find at run time: the executable's folder,
// a private temporary folder for this process, the install folder, Windows
// style relative paths, file versions. All functions are thread-safe.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The running executable's folder with a trailing "/".
std::string CaminhoExecutavel();

// The running executable's full path.
std::filesystem::path ExecutavelAtual();

// This process's own temporary folder with a trailing "/": created on first
// use under $TMPDIR (or /tmp) with mode 0700, and removed with its content
// when the process exits normally. Another process or user cannot see or
// replace the files in it. Throws FileError when it cannot be created.
std::string GetTempDirectory();

// Removes the temporary folders (as GetTempDirectory makes them, under the
// same base) that earlier processes of this OS user left when they were
// killed before they could remove them: only folders this user owns, whose
// process is gone. A folder of a running process, of another user, or a
// symlink is left alone. Best effort: what cannot be removed stays.
void RemoveAbandonedTempFolders();

// A path as the Windows programs write it, relative ("db\varejon.gdb") or
// not, with its backslashes turned into "/".
std::string CaminhoLocal(std::string_view caminhoWindows);

// A folder or file named in the settings (schemas, services, certificates,
// logos, export folders, trusted roots), as the programs use it: backslashes
// become "/", and a relative name is taken from `pastaPrograma` (the
// running executable's folder when empty), never from the working folder,
// which depends on how the program was started. Empty stays empty; an
// absolute name is kept as written.
std::string CaminhoDoPrograma(std::string_view valor, const std::filesystem::path& pastaPrograma = {});

// The value of the environment variable `nome`; empty when absent.
std::string LeVariavelAmbiente(std::string_view nome);

// The environment's VAREJONDIR, or the executable's folder when that is empty.
std::string GetInstallDIR();

// "major.minor.release.build" of a program or module of this system (the
// version compiled into it); "0.0.0.0" for a file without one or that cannot
// be read.
std::string GetFileVersionStr(const std::filesystem::path& arquivo);

// The version compiled into this program, "major.minor.release.build".
std::string VersaoCompilada();

}  // namespace platform
