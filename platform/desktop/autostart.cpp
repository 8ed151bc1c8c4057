/*
 * Keeps one desktop entry file whose Exec line holds a whole command. Registrar quotes each
 * argument, joins the results with spaces and saves the entry; Comando reads the Exec value back
 * from the file, quotes included, and Existe is true when that text is not empty. The object holds
 * just the name and the path fixed at construction, so every query looks at the disk again.
 */
#include "platform/desktop/autostart.h"

#include <cstdlib>

#include "platform/core/ini_file.h"

namespace platform {
namespace {

constexpr std::string_view kSecao = "Desktop Entry";

std::filesystem::path PastaAutostartPadrao() {
  // A relative or empty XDG_CONFIG_HOME is passed over and the home folder is used.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
    return std::filesystem::path(config) / "autostart";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/") / ".config" / "autostart";
}

}  // namespace

// The first pass decides on quotes for the whole argument, because the second adds backslashes
// only inside quotes. An empty argument counts as needing them and comes out as "", which keeps
// its place in the command.
std::string QuotaArgumentoExec(std::string_view argumento) {
  bool seguro = !argumento.empty();
  for (char c : argumento) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                    c == '.' || c == '-' || c == '_' || c == '+' || c == ',' || c == ':' || c == '=' || c == '%';
    if (!ok) seguro = false;
  }
  std::string saida;
  if (!seguro) saida += '"';
  for (char c : argumento) {
    if (c == '%') {
      saida += "%%";
      continue;
    }
    if (!seguro && (c == '"' || c == '`' || c == '$' || c == '\\')) saida += '\\';
    saida += c;
  }
  if (!seguro) saida += '"';
  return saida;
}

XdgAutostart::XdgAutostart(std::string nome, std::filesystem::path pasta) : nome_(std::move(nome)) {
  if (pasta.empty()) pasta = PastaAutostartPadrao();
  arquivo_ = pasta / (nome_ + ".desktop");
}

std::string XdgAutostart::Comando() const {
  return IniFile::Load(arquivo_, IniEncoding::kAsIs).ReadString(kSecao, "Exec");
}

bool XdgAutostart::Existe() const { return !Comando().empty(); }

void XdgAutostart::Registrar(const std::vector<std::string>& argumentos) {
  std::string exec;
  for (const std::string& argumento : argumentos) {
    if (!exec.empty()) exec += ' ';
    exec += QuotaArgumentoExec(argumento);
  }
  IniFile entrada;
  entrada.WriteString(kSecao, "Type", "Application");
  entrada.WriteString(kSecao, "Name", nome_);
  entrada.WriteString(kSecao, "Exec", exec);
  entrada.WriteString(kSecao, "Terminal", "false");
  entrada.WriteString(kSecao, "X-GNOME-Autostart-enabled", "true");
  std::filesystem::create_directories(arquivo_.parent_path());
  entrada.Save(arquivo_);
}

void XdgAutostart::Remover() {
  // With an error_code, a missing file or a failed delete does not throw.
  std::error_code ignorado;
  std::filesystem::remove(arquivo_, ignorado);
}

}  // namespace platform
