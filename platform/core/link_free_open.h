// Opening the programs' files and folders so that nothing another user put
// in a shared folder can send them elsewhere or hold them: a link in a folder
// others may change is never followed, the file's own name is never followed
// where the caller says so, no open waits on a FIFO, and only a regular file
// is handed back. Free functions; thread-safe.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace platform {

// What stood in the way of an open, for the words shown to the user: empty
// when the open failed for an ordinary reason (errno says which) or worked.
struct RecusaDeArquivo {
  std::filesystem::path caminho;  // the file or folder refused
  std::string texto;              // the whole sentence, naming it and what to do
  bool Recusado() const { return !texto.empty(); }
};

// How the file's own name is treated when it is a link.
enum class UltimoNome {
  kNuncaSeguir,              // refused (the run-time files: logs, counters, claims)
  kSeguirEmPastaDoDono,      // followed only where its folder is changed by its owner alone
};

// Opens `pasta` as a folder handle (O_PATH) walking from the root one name at
// a time: a link is followed only when the folder holding it may be changed
// by its owner alone (a link in a group- or world-writable folder is
// refused). With `criar`, missing folders are made on the way (as the umask
// leaves them). Returns the descriptor, or -1 with errno set; `recusa`
// (may be null) then names what stood in a folder's place when that was the
// cause.
int AbrirPastaSemLinks(const std::filesystem::path& pasta, bool criar, RecusaDeArquivo* recusa);

// Opens `arquivo` (open(2) `flags` and `modo`, O_CREAT allowed) inside its
// folder opened as AbrirPastaSemLinks does (making it when `criarPastas`).
// O_NONBLOCK is always added, so a FIFO standing in the file's place never
// holds the caller; after the open anything but a regular file is refused
// before a byte moves. Returns the descriptor (its O_NONBLOCK has no effect on a
// regular file), or -1 with errno set (ENOENT: missing) and `recusa` filled
// when something other than the file stood there.
int AbrirArquivoSemLinks(const std::filesystem::path& arquivo, int flags, mode_t modo, UltimoNome ultimo,
                         bool criarPastas, RecusaDeArquivo* recusa);

// As AbrirArquivoSemLinks, in the folder `pastaFd` already opened by
// AbrirPastaSemLinks; `arquivo` is the whole path, for the words and the name.
int AbrirArquivoNaPasta(int pastaFd, const std::filesystem::path& arquivo, int flags, mode_t modo, UltimoNome ultimo,
                        RecusaDeArquivo* recusa);

// The words for a file or folder that cannot be used because something else
// stands under its name (`oQueHa`: "um link para \"…\"", "um FIFO", …). They
// end with what the administrator does, which starts kRemocaoPeloAdministrador.
inline constexpr char kRemocaoPeloAdministrador[] = "O administrador deve remover";
std::string TextoDaRecusa(const std::filesystem::path& caminho, bool pasta, const std::string& oQueHa);

// What stands at `caminho` (not following a last link), as TextoDaRecusa
// takes it: "" when it is a regular file or nothing is there.
std::string OQueHaNoLugar(const std::filesystem::path& caminho);

// The refusals the program met while running, each told once: a window that
// has a banner shows Recusas(); every new one is also written once to
// standard error. Thread-safe.
void AnotarRecusa(const RecusaDeArquivo& recusa);
std::string Recusas();

}  // namespace platform
