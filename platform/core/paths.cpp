/*
 * Answers where the program runs, where it may keep temporary files and which version a binary
 * carries. The temporary folder is shared state, made once per process; its name holds the pid,
 * and that is how a later process recognises folders whose owner is gone. The version travels as a
 * marked text inside each binary, read directly for the running program and searched for in the
 * bytes of any other file. Relative names from settings are resolved against the program's folder.
 */
#include "platform/core/paths.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/core/error.h"

#ifndef VAREJON_VERSION
#define VAREJON_VERSION "0.0.0.0"
#endif

namespace platform {
namespace {

// The version mark every program and module linking this file carries, found
// by GetFileVersionStr in any of our files. Kept even when unreferenced.
[[gnu::used]] const char kVersionMark[] = "@(#)varejon-version:" VAREJON_VERSION;
// Must stay equal to the start of kVersionMark: VersaoCompilada skips exactly this many characters
// of it.
constexpr std::string_view kMarkPrefix = "@(#)varejon-version:";

// "a.b.c.d" with one to five digits per number.
bool IsVersionText(std::string_view text) {
  int numbers = 0;
  size_t digits = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (++digits > 5) return false;
    } else if (c == '.' && digits > 0 && numbers < 3) {
      ++numbers;
      digits = 0;
    } else {
      return false;
    }
  }
  return numbers == 3 && digits > 0;
}

struct TempFolder {
  std::once_flag once;
  std::string path;
  // The process that made the folder, compared with the current pid before anything is removed.
  pid_t owner = 0;
};

TempFolder& ProcessTemp() {
  static TempFolder folder;
  return folder;
}

void RemoveProcessTemp() {
  TempFolder& folder = ProcessTemp();
  // A forked child inherits the handler but not the folder.
  if (folder.path.empty() || folder.owner != ::getpid()) return;
  std::error_code ec;
  std::filesystem::remove_all(folder.path, ec);
}

}  // namespace

std::filesystem::path ExecutavelAtual() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

std::string CaminhoExecutavel() {
  std::string folder = ExecutavelAtual().parent_path().string();
  // An executable in the root folder already gives "/", which is not doubled. The result is never
  // empty, and CaminhoDoPrograma relies on that when it looks at the last character.
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

namespace {

std::string TempBase() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, which also keeps back() below from meeting an empty string.
  std::string path = (base != nullptr && *base != '\0') ? base : "/tmp";
  if (path.back() != '/') path.push_back('/');
  return path;
}

// The pid in a name "varejon-<pid>-XXXXXX"; 0 when the name is not such.
pid_t PidOfTempFolderName(const std::string& name) {
  constexpr std::string_view kPrefix = "varejon-";
  if (!name.starts_with(kPrefix)) return 0;
  const size_t dash = name.find('-', kPrefix.size());
  // The first number may have 1 to 9 digits, so the largest, 999999999, fits in pid_t without
  // overflow.
  if (dash == std::string::npos || dash == kPrefix.size() || dash > kPrefix.size() + 9) return 0;
  // A dash and six characters must end the name: in "varejon-1234-AbCdEf" the dash is at 12 and
  // the size is 19.
  if (name.size() != dash + 7) return 0;
  pid_t pid = 0;
  for (size_t i = kPrefix.size(); i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

// Signal 0 delivers nothing and only checks. A process of another user fails with EPERM, not
// ESRCH, and so counts as running.
bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

void RemoveAbandonedTempFolders() {
  std::error_code ec;
  std::filesystem::directory_iterator entries(TempBase(), ec);
  if (ec) return;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    const pid_t pid = PidOfTempFolderName(name);
    // A pid of 0 marks a foreign name; passed on to kill it would mean the caller's own process
    // group.
    if (pid <= 0 || pid == ::getpid()) continue;
    struct stat info {};
    // lstat describes the entry itself, so a link is seen as a link and skipped, not judged by the
    // folder it names.
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
    if (!ProcessIsGone(pid)) continue;
    std::filesystem::remove_all(entry.path(), ec);
  }
}

std::string GetTempDirectory() {
  TempFolder& folder = ProcessTemp();
  // If the creation throws, the flag stays unset and the next call tries again.
  std::call_once(folder.once, [&folder] {
    std::string tmpl = TempBase();
    // PidOfTempFolderName reads this same pattern back, so the two must change together. mkdtemp
    // replaces the six X's in place.
    tmpl += "varejon-" + std::to_string(::getpid()) + "-XXXXXX";
    // mkdtemp creates the folder with mode 0700.
    if (::mkdtemp(tmpl.data()) == nullptr) {
      throw FileError("Não foi possível criar a pasta temporária \"" + tmpl + "\": " +
                      std::strerror(errno));
    }
    folder.path = tmpl + "/";
    folder.owner = ::getpid();
    // Registered after the static TempFolder was constructed, so at exit the handler runs before
    // that object is destroyed.
    std::atexit(RemoveProcessTemp);
  });
  if (folder.path.empty()) throw FileError("Pasta temporária indisponível");
  return folder.path;
}

std::string CaminhoLocal(std::string_view caminhoWindows) {
  std::string path(caminhoWindows);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string CaminhoDoPrograma(std::string_view valor, const std::filesystem::path& pastaPrograma) {
  const std::string caminho = CaminhoLocal(valor);
  if (caminho.empty() || caminho.front() == '/') return caminho;
  std::string base = pastaPrograma.empty() ? CaminhoExecutavel() : pastaPrograma.string();
  if (base.back() != '/') base.push_back('/');
  // "./Schemas" and "Schemas" name the same folder beside the program.
  return base + (caminho.starts_with("./") ? caminho.substr(2) : caminho);
}

std::string LeVariavelAmbiente(std::string_view nome) {
  const char* value = std::getenv(std::string(nome).c_str());
  return value != nullptr ? value : "";
}

std::string GetInstallDIR() {
  std::string dir = LeVariavelAmbiente("VAREJONDIR");
  return dir.empty() ? CaminhoExecutavel() : dir;
}

std::string VersaoCompilada() { return std::string(kVersionMark + kMarkPrefix.size()); }

std::string GetFileVersionStr(const std::filesystem::path& arquivo) {
  std::error_code ec;
  const std::filesystem::path self = ExecutavelAtual();
  // Compares the files, not the spelling of their paths. On an error it gives false, and the scan
  // below decides.
  if (!self.empty() && std::filesystem::equivalent(arquivo, self, ec)) return VersaoCompilada();

  std::ifstream in(arquivo, std::ios::binary);
  if (!in) return "0.0.0.0";
  // Scan in blocks; the overlap keeps a mark split across two blocks whole.
  constexpr size_t kBlock = 1 << 16;
  // Enough for the longest mark: 20 characters of prefix, 23 of version (four numbers of five
  // digits and three dots) and the closing zero make 44.
  constexpr size_t kOverlap = 64;
  std::string window;
  std::vector<char> block(kBlock);
  // The last read usually comes up short and ends the loop, but the bytes it did get are still
  // added and searched.
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    window.append(block.data(), static_cast<size_t>(in.gcount()));
    size_t pos = 0;
    while ((pos = window.find(kMarkPrefix, pos)) != std::string::npos) {
      const size_t start = pos + kMarkPrefix.size();
      const size_t end = window.find('\0', start);
      if (end == std::string::npos) break;  // completes in the next block
      // The prefix also occurs without a version, as kMarkPrefix itself may in a binary; the text
      // up to the zero is then empty, and the search goes on after it.
      if (IsVersionText(std::string_view(window).substr(start, end - start))) {
        return window.substr(start, end - start);
      }
      pos = start;
    }
    // Done after the search, so only bytes already looked through are dropped and the window stays
    // within one block plus the overlap.
    if (window.size() > kOverlap) window.erase(0, window.size() - kOverlap);
  }
  return "0.0.0.0";
}

}  // namespace platform
