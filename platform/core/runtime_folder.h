// The run-time folder: where the programs write what they make while running
// (logs, counters, saved switches, queue rules, kept files, default export
// folders). Each OS user has one of their own, written by nobody else: the
// user who owns the program folder (a one-user installation, the demo, the
// tests) writes beside the programs as always; any other user writes in a
// private folder under their home, never in the program folder and never in
// a folder shared with another user. Free functions; thread-safe.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Where varejon.ini may name the owner's run-time folder instead of the
// program folder: [Instalacao] PastaExecucao (a relative name is taken from
// the program folder). Only the program folder's owner takes it.
inline constexpr char kSecaoInstalacao[] = "Instalacao";
inline constexpr char kChavePastaExecucao[] = "PastaExecucao";

// True when this process's effective user owns the program folder
// `pastaPrograma` (the running executable's folder when empty).
bool DonoDaPastaDosProgramas(const std::filesystem::path& pastaPrograma = {});

// The run-time folder of this OS user for the programs in `pastaPrograma`
// (the running executable's folder when empty):
// - the program folder's owner: the folder varejon.ini names, else the
//   program folder itself;
// - any other user: PastaExecucaoDoUsuario(pastaPrograma), made (0700, its
//   missing parents too, no link followed) when missing.
// Never empty.
std::filesystem::path PastaExecucao(const std::filesystem::path& pastaPrograma = {});

// A user's private run-time folder for one installation:
// "$XDG_STATE_HOME/varejon/<installation>" ($XDG_STATE_HOME when it is an
// absolute path, else "<home>/.local/state", the home from the user database
// rather than the environment), where <installation> is the program folder's
// real path with "/" as "-" ("/opt/varejon/bin": "opt-varejon-bin"; a
// character other than a letter, digit, "-", "_" or "." as "%XX"). Not made here.
std::filesystem::path PastaExecucaoDoUsuario(const std::filesystem::path& pastaPrograma);

// `nome` inside PastaExecucao(pastaPrograma).
std::filesystem::path ArquivoDeExecucao(const std::filesystem::path& pastaPrograma, std::string_view nome);

// The "varejon.ini" the programs in `pastaPrograma` read: the one in the
// program folder when it exists, else the one in the run-time folder, where
// the first write (the default database) then makes it.
std::filesystem::path ArquivoVarejonIni(const std::filesystem::path& pastaPrograma);

// Makes `pasta` and its missing parents. No link is followed on the way where
// another user could have put it (AbrirPastaSemLinks); what stands in a
// folder's place is noted (AnotarRecusa). Never throws; false on failure.
bool CriarPastas(const std::filesystem::path& pasta);

// As CriarPastas, throwing FileError naming the folder and why (what stands
// in a folder's place, or the system's reason) when it cannot be made.
void GarantirPastas(const std::filesystem::path& pasta);

// Makes every file and folder this process creates from now on its user's
// alone (umask 077: files 0600, folders 0700), whatever mask the session
// gave. The installed programs call it first thing in main(): their logs,
// kept authorisations and the NF-e component's files may hold the shop's
// secrets and are nobody else's business. Files meant for others are
// given their mode explicitly.
void CriarSoParaOUsuario();

// The reason of an errno for a message in Portuguese.
std::string MotivoDoErro(int erro);

}  // namespace platform
