#include "packages/configuracoes/backup_estacao.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/core/error.h"
#include "platform/core/file_gate.h"
#include "platform/core/ini_file.h"
#include "platform/core/runtime_folder.h"
#include "platform/core/whole_file.h"

namespace packages::configuracoes {

namespace fs = std::filesystem;

namespace {

constexpr char kArquivo[] = "varejon.ini";
constexpr char kSecao[] = "Backup";

std::string Minusculas(std::string texto) {
  std::transform(texto.begin(), texto.end(), texto.begin(), [](unsigned char c) { return std::tolower(c); });
  return texto;
}

// The section name of a header line ("[Nome]" with blanks around), or "".
std::string Cabecalho(std::string_view linha) {
  const size_t ini = linha.find_first_not_of(" \t");
  if (ini == std::string_view::npos || linha[ini] != '[') return {};
  const size_t fim = linha.find(']', ini);
  if (fim == std::string_view::npos) return {};
  return std::string(linha.substr(ini + 1, fim - ini - 1));
}

// A choice that could not be written to `arquivo`: why, and who can make it.
std::string MensagemSemGravar(const fs::path& arquivo, const std::string& motivo) {
  return "Não foi possível gravar a escolha de backup desta estação em \"" + arquivo.string() + "\": " + motivo +
         ".\rO arquivo fica na pasta do programa: o usuário do sistema que instalou o Varejon deve fazer essa escolha, "
         "ou liberar a gravação desse arquivo para este usuário.";
}

}  // namespace

std::string PastaBackupPadrao(const fs::path& pastaPrograma) {
  std::string pasta = pastaPrograma.string();
  if (!pasta.empty() && pasta.back() == '/') pasta.pop_back();
  return pasta + "_backup/";
}

BackupEstacao LeBackup(const fs::path& pastaPrograma) {
  const platform::IniFile ini = platform::IniFile::Load(pastaPrograma / kArquivo);
  BackupEstacao b;
  b.executar = ini.ReadBool(kSecao, "ExecutarBackup", false);
  b.pasta = ini.ReadString(kSecao, "PastaBackup", PastaBackupPadrao(pastaPrograma));
  return b;
}

std::string SubstituiSecaoBackup(std::string_view texto, const std::optional<std::string>& pasta) {
  // The text is edited line by line, so the other sections keep their bytes
  // (line ends included); only the Backup section goes and comes back.
  // A last line ended by a lone CR becomes CR LF when it is completed, so such
  // a text counts as CR LF too; otherwise the next edit would read it so and
  // rewrite the section with other line ends.
  const bool crlf = texto.empty() || texto.find("\r\n") != std::string::npos || texto.back() == '\r';
  const std::string fimLinha = crlf ? "\r\n" : "\n";
  std::string saida;
  bool naSecao = false;
  size_t pos = 0;
  while (pos < texto.size()) {
    size_t fim = texto.find('\n', pos);
    fim = fim == std::string::npos ? texto.size() : fim + 1;
    const std::string_view linha(texto.data() + pos, fim - pos);
    const std::string secao = Cabecalho(linha);
    if (!secao.empty()) naSecao = Minusculas(secao) == Minusculas(kSecao);
    if (!naSecao) saida.append(linha);
    pos = fim;
  }
  if (pasta) {
    if (!saida.empty() && saida.back() != '\n') saida += saida.back() == '\r' ? "\n" : fimLinha;
    saida += std::string("[") + kSecao + "]" + fimLinha + "PastaBackup=" + *pasta + fimLinha + "ExecutarBackup=1" +
             fimLinha;
  }
  return saida;
}

void GravaBackup(const fs::path& pastaPrograma, const std::optional<std::string>& pasta) {
  const fs::path arquivo = pastaPrograma / kArquivo;
  platform::FileGate gate = platform::FileGate::Acquire(arquivo);
  if (!gate.Held()) {
    if (gate.Recusa().Recusado()) throw platform::FileError(gate.Recusa().texto);
    if (gate.Error() == EWOULDBLOCK || gate.Error() == EAGAIN) {
      throw platform::FileError("O arquivo \"" + arquivo.string() +
                                "\" está em uso por outro programa: a escolha de backup não foi gravada. Tente de novo "
                                "em instantes.");
    }
    // Installed programs run as shop users who own neither the program's
    // folder nor this file: said as such, never taken for a file in use.
    throw platform::FileError(MensagemSemGravar(arquivo, platform::MotivoDoErro(gate.Error())));
  }
  const std::string texto = platform::ReadWholeFileIfExists(arquivo).value_or("");
  // A line break in the folder would write keys of its own into the file.
  const bool existe = pasta && !pasta->empty() && pasta->find_first_of("\r\n") == std::string::npos &&
                      fs::is_directory(*pasta);
  const std::string saida = SubstituiSecaoBackup(texto, existe ? pasta : std::nullopt);
  try {
    platform::ReplaceFileAtomically(arquivo, saida);
  } catch (const platform::FileError& e) {
    // The file may be this user's while its folder is not (the new content
    // goes through a file beside it).
    throw platform::FileError(MensagemSemGravar(arquivo, e.what()));
  }
}

}  // namespace packages::configuracoes
