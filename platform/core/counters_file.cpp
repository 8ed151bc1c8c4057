#include "platform/core/counters_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/core/error.h"
#include "platform/core/whole_file.h"

namespace platform {

CountersFile::CountersFile(std::filesystem::path path, int attempts)
    : path_(std::move(path)), attempts_(attempts) {}

std::string CountersFile::SecaoDoDia(TDateTime dia) { return FormatDateTime("dd/mm/yyyy", dia); }

bool CountersFile::Read(const std::function<void(const IniFile&)>& read) const {
  return WithFileLocked(path_, attempts_, [&] { read(IniFile::Load(path_)); });
}

bool CountersFile::Update(const std::function<void(IniFile&)>& change, CountersDurability durability) {
  return WithFileLocked(path_, attempts_, [&] {
    IniFile ini = IniFile::Load(path_);
    const std::string before = ini.ToText();
    change(ini);
    // A change that leaves the file as it was (the same pending count written
    // again each cycle) costs no save.
    std::string after = ini.ToText();
    if (after == before && std::filesystem::exists(path_)) return;
    if (durability == CountersDurability::kOnDisk) {
      ini.Save(path_);
    } else {
      ReplaceFileForReaders(path_, after);
    }
  });
}

bool CountersFile::FlushToDisk() {
  return WithFileLocked(path_, attempts_, [&] {
    const auto flush = [this](const std::filesystem::path& what, int flags) {
      const int fd = ::open(what.c_str(), flags | O_CLOEXEC);
      const bool ok = fd >= 0 && ::fsync(fd) == 0;
      const int error = errno;
      if (fd >= 0) ::close(fd);
      if (!ok) {
        throw FileError("Não foi possível gravar \"" + path_.string() + "\" no disco: " + std::strerror(error));
      }
    };
    // The content, then the folder entry the last replacement renamed.
    flush(path_, O_RDONLY);
    const std::filesystem::path folder = path_.parent_path();
    flush(folder.empty() ? std::filesystem::path(".") : folder, O_RDONLY | O_DIRECTORY);
  });
}

int CountersFile::LerContador(TDateTime dia, std::string_view chave) const {
  int value = 0;
  Read([&](const IniFile& ini) { value = ini.ReadInteger(SecaoDoDia(dia), chave, 0); });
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
