// The run-time folder: where the programs write what they make while running
// (logs, counters, saved switches, queue rules, default export folders).
// An installation used by several OS users keeps one such folder shared by
// their group, set-group-ID, because the program folder stays writable by its
// installer only; without one the program folder is the place, as for a
// single user, the demo and the tests. Free functions; thread-safe.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The shared folder's name beside the program folder ("bin/" and "execucao/"
// under the installation folder).
inline constexpr char kPastaExecucao[] = "execucao";
// Where varejon.ini may name the folder instead: [Instalacao] PastaExecucao
// (a relative name is taken from the program folder).
inline constexpr char kSecaoInstalacao[] = "Instalacao";
inline constexpr char kChavePastaExecucao[] = "PastaExecucao";

// The run-time folder of the programs in `pastaPrograma` (the running
// executable's folder when empty): the folder varejon.ini names, else
// "execucao" beside the program folder when it exists, else the program
// folder itself. Never empty.
std::filesystem::path PastaExecucao(const std::filesystem::path& pastaPrograma = {});

// `nome` inside PastaExecucao(pastaPrograma).
std::filesystem::path ArquivoDeExecucao(const std::filesystem::path& pastaPrograma, std::string_view nome);

// The "varejon.ini" the programs in `pastaPrograma` read: the one in the
// program folder when it exists, else the one in the run-time folder, where
// the first write (the default database) then makes it.
std::filesystem::path ArquivoVarejonIni(const std::filesystem::path& pastaPrograma);

// True when the run-time folder is a shared one, apart from the program folder.
bool PastaExecucaoCompartilhada(const std::filesystem::path& pastaPrograma = {});

// What the programs do to a file they have just made: in a set-group-ID
// folder (the shared run-time folder) the group may read and write it too,
// whatever the umask took away. No effect elsewhere or on failure.
void AbrirAoGrupoSePastaCompartilhada(int fd, const std::filesystem::path& arquivo);

// The same for a file `fd` just made in the folder `pastaFd`.
void AbrirAoGrupoNaPastaCompartilhada(int pastaFd, int fd);

// The same for a folder the programs make inside such a folder: group
// read-write-search and set-group-ID, as its parent.
void AbrirPastaAoGrupoSeCompartilhada(const std::filesystem::path& pasta);

// Makes `pasta` and its missing parents; each made inside a shared folder
// gets AbrirPastaAoGrupoSeCompartilhada. No link is followed on the way where
// another user could have put it (AbrirPastaSemLinks); what stands in a
// folder's place is noted (AnotarRecusa). Never throws; false on failure.
bool CriarPastas(const std::filesystem::path& pasta);

// As CriarPastas, throwing FileError naming the folder and why (what stands
// in a folder's place, or the system's reason) when it cannot be made.
void GarantirPastas(const std::filesystem::path& pasta);

// The reason of an errno for a message in Portuguese.
std::string MotivoDoErro(int erro);

}  // namespace platform
