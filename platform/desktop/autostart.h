// Start with the session: the entry that starts a program when the user logs
// in (the Windows Run-key value of the same name). The Linux implementation
// writes an XDG autostart file "<nome>.desktop"; MemoryAutostart is the test
// double. Objects are used from one thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Autostart {
 public:
  virtual ~Autostart() = default;
  // True when the entry exists and names a command.
  virtual bool Existe() const = 0;
  // Creates or replaces the entry so that `argumentos` (program first) run at
  // log-in. Throws FileError when it cannot be written.
  virtual void Registrar(const std::vector<std::string>& argumentos) = 0;
  // Removes the entry; no effect when there is none.
  virtual void Remover() = 0;
};

class XdgAutostart : public Autostart {
 public:
  // `pasta`: the autostart folder; empty for $XDG_CONFIG_HOME/autostart
  // (~/.config/autostart).
  explicit XdgAutostart(std::string nome, std::filesystem::path pasta = {});

  bool Existe() const override;
  void Registrar(const std::vector<std::string>& argumentos) override;
  void Remover() override;

  const std::filesystem::path& Arquivo() const { return arquivo_; }
  // The Exec line's value in the entry; empty when there is none.
  std::string Comando() const;

 private:
  std::string nome_;
  std::filesystem::path arquivo_;
};

// An argument quoted the way desktop entries' Exec keys require: as it stands
// when it holds only safe characters, otherwise in double quotes with `"`,
// "`", "$" and "\" escaped by a backslash; "%" is doubled in every case.
std::string QuotaArgumentoExec(std::string_view argumento);

class MemoryAutostart : public Autostart {
 public:
  bool Existe() const override { return !argumentos_.empty(); }
  void Registrar(const std::vector<std::string>& argumentos) override { argumentos_ = argumentos; }
  void Remover() override { argumentos_.clear(); }
  const std::vector<std::string>& Argumentos() const { return argumentos_; }

 private:
  std::vector<std::string> argumentos_;
};

}  // namespace platform
