#include "platform/core/counters_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/core/error.h"
#include "platform/core/runtime_folder.h"
#include "platform/core/whole_file.h"

namespace platform {

CountersFile::CountersFile(std::filesystem::path path, int attempts)
    : path_(std::move(path)), attempts_(attempts) {}

std::string CountersFile::SecaoDoDia(TDateTime dia) { return FormatDateTime("dd/mm/yyyy", dia); }

namespace {

// Far above the file's size after years of days (a day's section holds a
// few hundred bytes): anything larger is not the counters file, and reading
// it whole would take the memory and the time of the worker or the window
// that reads it.
constexpr off_t kMaiorArquivo = 8 * 1024 * 1024;

// The held file's bytes; nothing when they cannot be read (read as empty, as
// a load of an unreadable file is) or, with `grande` set, when the file is
// larger than kMaiorArquivo (its size in `tamanho`).
std::optional<std::string> ReadHeld(int fd, bool* grande = nullptr, off_t* tamanho = nullptr) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  if (st.st_size > kMaiorArquivo) {
    if (grande != nullptr) *grande = true;
    if (tamanho != nullptr) *tamanho = st.st_size;
    errno = EFBIG;
    return std::nullopt;
  }
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t read = 0;
  while (read < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + read, bytes.size() - read, static_cast<off_t>(read));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    read += static_cast<size_t>(n);
  }
  bytes.resize(read);
  return bytes;
}

std::string TextoGrande(const std::filesystem::path& path, off_t tamanho) {
  return "O arquivo de contadores \"" + path.string() + "\" tem " + std::to_string(tamanho) +
         " bytes, mais do que um arquivo de contadores pode ter: não foi lido e as contagens não são gravadas nele. " +
         kArquivoContadoresGrande;
}

// Why the counters file could not be read, for the windows.
std::string Motivo(const std::filesystem::path& path, int error) {
  const std::string causa =
      error == EWOULDBLOCK ? "o arquivo continua em uso por outro programa" : MotivoDoErro(error);
  return "Não foi possível ler o arquivo de contadores \"" + path.string() + "\": " + causa + ".";
}

std::string Motivo(const std::filesystem::path& path, const FileGate& gate) {
  return gate.Recusa().Recusado() ? gate.Recusa().texto : Motivo(path, gate.Error());
}

}  // namespace

bool CountersFile::Read(const std::function<void(const IniFile&)>& read) const {
  return ReadOrTell(read, nullptr);
}

bool CountersFile::ReadOrTell(const std::function<void(const IniFile&)>& read, std::string* motivo) const {
  // A reader needs to read only: opening for writing would fail, and read as
  // a 0, for a user who may read the file but not change it.
  const FileGate gate = FileGate::AcquireForReading(path_, attempts_);
  if (!gate) {
    if (motivo != nullptr) *motivo = Motivo(path_, gate);
    return false;
  }
  std::optional<std::string> bytes;
  bool grande = false;
  off_t tamanho = 0;
  if (gate.Missing()) {
    bytes = std::string();
  } else {
    errno = 0;
    bytes = ReadHeld(gate.Descriptor(), &grande, &tamanho);
  }
  if (!bytes) {
    if (motivo != nullptr) *motivo = grande ? TextoGrande(path_, tamanho) : Motivo(path_, errno != 0 ? errno : EIO);
    return false;
  }
  read(IniFile::FromText(*bytes));
  return true;
}

namespace {

// Saves `after` over `before` in the held file itself when that takes one
// write inside one page and the file does not shrink: the usual save of a
// busy road, where only today's counts at the end change. A program dying
// during it leaves the old or the new content (a page is copied whole), and
// readers pass the gate, so none sees it half done. No new file and no
// rename: a rename over the old file makes ext4 start flushing the new one
// and free the old one's blocks, at every note. False, having written
// nothing, when this way does not fit; throws FileError when the write fails
// (the old content is then put back).
bool SaveInPlace(int fd, const std::filesystem::path& path, const std::string& before, const std::string& after) {
  if (after.size() < before.size()) return false;
  const size_t first = static_cast<size_t>(
      std::mismatch(before.begin(), before.end(), after.begin()).first - before.begin());
  if (first == after.size()) return true;
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  if (first / page != (after.size() - 1) / page) return false;
  const size_t size = after.size() - first;
  ssize_t n;
  do {
    n = ::pwrite(fd, after.data() + first, size, static_cast<off_t>(first));
  } while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(size)) return true;
  const std::string reason = n < 0 ? std::strerror(errno) : "gravação incompleta";
  // The old bytes fit where they were: nothing new to allocate.
  (void)!::pwrite(fd, before.data() + first, before.size() - first, static_cast<off_t>(first));
  (void)!::ftruncate(fd, static_cast<off_t>(before.size()));
  throw FileError("Não foi possível gravar \"" + path.string() + "\": " + reason);
}

}  // namespace

bool CountersFile::Update(const std::function<void(IniFile&)>& change, CountersDurability durability) {
  const FileGate gate = FileGate::Acquire(path_, attempts_);
  // Something else under the file's name: the file cannot be saved, as on a
  // full disk, and the words say what stands there.
  if (gate.Recusa().Recusado()) throw FileError(gate.Recusa().texto);
  if (!gate) return false;
  bool grande = false;
  const std::optional<std::string> stored = ReadHeld(gate.Descriptor(), &grande);
  // A file too large to be the counters file is left as it is: nothing is
  // counted, as when the gate fails, and the windows say why.
  if (grande) return false;
  IniFile ini = IniFile::FromText(stored.value_or(std::string()));
  const std::string before = ini.ToText();
  change(ini);
  // A change that leaves the file as it was (the same pending count written
  // again each cycle) costs no save.
  std::string after = ini.ToText();
  if (after == before && std::filesystem::exists(path_)) return true;
  if (durability == CountersDurability::kOnDisk) {
    ini.Save(path_);
  } else if (!stored || !SaveInPlace(gate.Descriptor(), path_, *stored, after)) {
    ReplaceFileForReaders(path_, after);
  }
  return true;
}

bool CountersFile::FlushToDisk() {
  const FileGate gate = FileGate::Acquire(path_, attempts_);
  if (!gate) return false;
  const auto failure = [this](int error) {
    return FileError("Não foi possível gravar \"" + path_.string() + "\" no disco: " + std::strerror(error));
  };
  // The content the gate holds (the name's current file), then the folder
  // entry the last replacement renamed.
  if (::fsync(gate.Descriptor()) != 0) throw failure(errno);
  const int folder = AbrirPastaSemLinks(path_.parent_path(), false, nullptr);
  const int opened = folder < 0 ? -1 : ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool ok = opened >= 0 && ::fsync(opened) == 0;
  const int error = errno;
  if (opened >= 0) ::close(opened);
  if (folder >= 0) ::close(folder);
  if (!ok) throw failure(error);
  return true;
}

int CountersFile::LerContador(TDateTime dia, std::string_view chave) const {
  return LerContadorOuMotivo(dia, chave, nullptr).value_or(0);
}

std::optional<int> CountersFile::LerContadorOuMotivo(TDateTime dia, std::string_view chave, std::string* motivo) const {
  int value = 0;
  if (!ReadOrTell([&](const IniFile& ini) { value = ini.ReadInteger(SecaoDoDia(dia), chave, 0); }, motivo)) {
    return std::nullopt;
  }
  return value;
}

bool CountersFile::GravarContador(TDateTime dia, std::string_view chave, int valor) {
  return Update([&](IniFile& ini) { ini.WriteInteger(SecaoDoDia(dia), chave, valor); });
}

int CountersFile::Somar(IniFile& ini, const std::string& secao, std::string_view chave, int delta) {
  const int value = ini.ReadInteger(secao, chave, 0) + delta;
  ini.WriteInteger(secao, chave, value);
  return value;
}

int CountersFile::Aguardando(IniFile& ini, const std::string& secao, std::string_view chave, int n) {
  int value = n;
  if (n == -1) {
    const int stored = ini.ReadInteger(secao, chave, 0);
    value = stored > 0 ? stored - 1 : stored;
  }
  ini.WriteInteger(secao, chave, value);
  return value;
}

std::optional<int> CountersFile::Increment(TDateTime dia, std::string_view chave, int delta) {
  int value = 0;
  const bool done = Update([&](IniFile& ini) { value = Somar(ini, SecaoDoDia(dia), chave, delta); });
  if (!done) return std::nullopt;
  return value;
}

std::optional<int> CountersFile::GravarAguardando(TDateTime dia, std::string_view chave, int n) {
  int value = n;
  const bool done = Update([&](IniFile& ini) { value = Aguardando(ini, SecaoDoDia(dia), chave, n); });
  if (!done) return std::nullopt;
  return value;
}

std::optional<CountersFile::Sucesso> CountersFile::RegistrarSucesso(TDateTime dia, std::string_view sucesso,
                                                                   std::string_view aguardando,
                                                                   CountersDurability durability) {
  Sucesso values;
  const bool done = Update(
      [&](IniFile& ini) {
        const std::string secao = SecaoDoDia(dia);
        values.sucesso = Somar(ini, secao, sucesso, 1);
        values.aguardando = Aguardando(ini, secao, aguardando, -1);
      },
      durability);
  if (!done) return std::nullopt;
  return values;
}

TDateTime CountersFile::LerDataHora(std::string_view secao, std::string_view chave) const {
  TDateTime value = 0;
  Read([&](const IniFile& ini) {
    value = ParseDateTime(ini.ReadString(secao, chave)).value_or(0.0);
  });
  return value;
}

bool CountersFile::GravarDataHora(std::string_view secao, std::string_view chave, TDateTime valor) {
  return Update(
      [&](IniFile& ini) { ini.WriteString(secao, chave, FormatDateTime("dd/mm/yyyy hh:mm:ss", valor)); });
}

TDateTime CountersFile::UltimoSincronismoOmie() const {
  return LerDataHora(kSecaoUltimoSincronismoOmie, kChaveUltimoSincronismoOmie);
}

bool CountersFile::GravarUltimoSincronismoOmie(TDateTime valor) {
  return GravarDataHora(kSecaoUltimoSincronismoOmie, kChaveUltimoSincronismoOmie, valor);
}

int CountersFile::LerIntervaloOmie() const {
  int value = 0;
  Read([&](const IniFile& ini) {
    value = ini.ReadInteger(kSecaoSincronismoOmie, kChaveIntervaloTempo, kIntervaloOmiePadrao);
  });
  return value;
}

bool CountersFile::GravarIntervaloOmie(int minutos) {
  return Update([&](IniFile& ini) { ini.WriteInteger(kSecaoSincronismoOmie, kChaveIntervaloTempo, minutos); });
}

}  // namespace platform
