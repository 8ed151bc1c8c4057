/*
 * Runs the receivable settlement through a shared library that is opened for a single call. Both
 * public functions go through AbreRotina, which picks the folder, opens the library and looks up
 * the routine; one only reports why that failed, the other also calls the routine and turns its
 * answer into a ResultadoBaixa. The library handle is a local of each caller, so the routine's
 * pointer must not be kept after that caller returns.
 */
#include "packages/customerslips/receivable_settle.h"

#include <dlfcn.h>

#include <exception>
#include <vector>

#include "packages/common/menu.h"
#include "platform/core/shared_library.h"

namespace packages::customerslips {

// Asks the dynamic loader which loaded object contains this function's own address; an empty path
// means it could not tell.
std::filesystem::path PastaDoModulo() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&PastaDoModulo), &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code ec;
  // Resolving links gives the folder of the real file; if that fails, the name the loader reported
  // is used as it stands.
  std::filesystem::path arquivo = std::filesystem::canonical(info.dli_fname, ec);
  if (ec) arquivo = info.dli_fname;
  return arquivo.parent_path();
}

namespace {

// Opens the settlement library of `pasta` and finds its routine; on failure
// `motivo` says, in the clerk's words, what is missing and who installs it.
BaixarContasReceberFn AbreRotina(const std::filesystem::path& pasta, platform::SharedLibrary& biblioteca,
                                 std::string& motivo) {
  const std::filesystem::path onde = pasta.empty() ? PastaDoModulo() : pasta;
  // The menus' package name maps to its shared object as every package
  // does; the folder is this module's own, so the mapping's "bpl" folder
  // is the one we live in.
  const std::optional<std::filesystem::path> caminho =
      CaminhoPacote(std::string("bpl\\") + kPacoteBaixa, onde.parent_path());
  std::string erro;
  // Just the file name of the mapping is used, joined to onde, so the folder need not be called
  // bpl. Without a mapping the library stays closed and erro stays empty.
  biblioteca = caminho ? platform::SharedLibrary::Open(onde / caminho->filename(), erro) : platform::SharedLibrary();
  if (!biblioteca.IsOpen()) {
    motivo = "O pacote de baixa de contas a receber (" + std::string(kPacoteBaixa) +
             ") não está instalado neste computador ou não pode ser carregado.\r"
             "Peça ao suporte que o instale na pasta bpl dos programas.\r(" + erro + ")";
    return nullptr;
  }
  auto rotina = reinterpret_cast<BaixarContasReceberFn>(biblioteca.Symbol(kRotinaBaixa));
  if (rotina == nullptr) {
    motivo = "O pacote de baixa de contas a receber (" + std::string(kPacoteBaixa) + ") instalado não tem a rotina " +
             kRotinaBaixa +
             ": é de outra versão.\rPeça ao suporte que instale a versão certa na pasta bpl dos programas.";
  }
  return rotina;
}

}  // namespace

std::string ReceivablesettleIndisponivel(const std::filesystem::path& pasta) {
  try {
    platform::SharedLibrary biblioteca;
    std::string motivo;
    (void)AbreRotina(pasta, biblioteca, motivo);
    return motivo;
  } catch (const std::exception& e) {
    return e.what();
  }
}

ResultadoBaixa CarregarReceivablesettle(const std::string& texto, const std::filesystem::path& pasta) {
  ResultadoBaixa resultado;
  try {
    platform::SharedLibrary biblioteca;
    // On failure the reason is already in resultado.mensagem, and the defaults baixado false and
    // tipo 1 go back with it.
    const BaixarContasReceberFn rotina = AbreRotina(pasta, biblioteca, resultado.mensagem);
    if (rotina == nullptr) return resultado;
    // Filled with zeros, so a refusal that writes no reason reads as empty text.
    std::vector<char> buffer(4096, '\0');
    const bool ok = rotina(texto.c_str(), buffer.data(), buffer.size());
    // Ends the text even if the routine filled all 4096 bytes, because it is read below as a C
    // string.
    buffer.back() = '\0';
    if (ok) {
      resultado.baixado = true;
      resultado.mensagem = "Boleto(s) baixado(s) com sucesso!";
      resultado.tipo = 1;
    } else {
      resultado.mensagem = std::string("Não foi baixar os boletos!") + "\r\r" + buffer.data();
      resultado.tipo = 2;
    }
  } catch (const std::exception& e) {
    resultado.baixado = false;
    resultado.mensagem = e.what();
    resultado.tipo = 1;
  }
  return resultado;
}

}  // namespace packages::customerslips
