/*
 * Reads, replaces and changes whole files while holding a gate on each one. Writers make the
 * folder first, take the gate, and only then replace the content atomically; a change keeps one
 * gate from its read to its write. Writers report failure by exception, while the reader returns
 * nothing and a reason.
 */
#include "transmitter/workers/arquivo_execucao.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "platform/core/error.h"
#include "platform/core/file_gate.h"
#include "platform/core/runtime_folder.h"
#include "platform/core/whole_file.h"

namespace transmitter {

namespace {

std::string MotivoDaPorta(int erro) {
  return erro == EWOULDBLOCK ? std::string("o arquivo continua em uso por outro programa")
                             : platform::MotivoDoErro(erro);
}

// The bytes of the file the held gate `fd` names; nothing, with `motivo`,
// when it is not a regular file, is larger than `maximo` or cannot be read.
std::optional<std::string> LerPelaPorta(int fd, size_t maximo, std::string& motivo) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    motivo = platform::MotivoDoErro(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    motivo = "não é um arquivo comum";
    return std::nullopt;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory. The bound is
  // inclusive: with `maximo` at 100, a file of 100 bytes is read and one of 101 is refused.
  if (static_cast<size_t>(st.st_size) > maximo) {
    motivo = "maior do que o esperado (" + std::to_string(st.st_size) + " bytes)";
    return std::nullopt;
  }
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t lidos = 0;
  while (lidos < bytes.size()) {
    // pread takes its own offset, so the descriptor's position neither matters nor moves. It may
    // return less than asked: if 6 of 10 bytes come, `lidos` is 6 and the next call asks for 4 at
    // offset 6.
    const ssize_t n =
        ::pread(fd, bytes.data() + lidos, bytes.size() - lidos, static_cast<off_t>(lidos));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      motivo = platform::MotivoDoErro(errno);
      return std::nullopt;
    }
    // The file ended before the size fstat gave; the resize below cuts off the zeros that were
    // never filled.
    if (n == 0) break;
    lidos += static_cast<size_t>(n);
  }
  bytes.resize(lidos);
  return bytes;
}

void CriarPastaDe(const std::filesystem::path& arquivo) {
  // A bare file name has an empty parent path: there is no folder to make.
  const std::filesystem::path pasta = arquivo.parent_path();
  if (!pasta.empty() && !platform::CriarPastas(pasta)) {
    throw platform::FileError("Não foi possível criar a pasta \"" + pasta.string() +
                              "\": " + platform::MotivoDoErro(errno));
  }
}

}  // namespace

void GravarArquivoDeExecucao(const std::filesystem::path& arquivo, std::string_view bytes) {
  CriarPastaDe(arquivo);
  // Held while it is replaced, as every run-time file is written.
  const platform::FileGate porta = platform::FileGate::Acquire(arquivo);
  if (!porta) {
    throw platform::FileError("Não foi possível gravar \"" + arquivo.string() + "\": " + MotivoDaPorta(porta.Error()));
  }
  platform::ReplaceFileAtomically(arquivo, bytes);
}

std::optional<std::string> LerArquivoDeExecucao(const std::filesystem::path& arquivo, size_t maximo,
                                                std::string& motivo) noexcept {
  motivo.clear();
  // The function is noexcept, so an exception leaving it would end the program; standard ones
  // become `motivo` here.
  try {
    const platform::FileGate porta = platform::FileGate::AcquireForReading(arquivo);
    if (!porta) {
      motivo = MotivoDaPorta(porta.Error());
      return std::nullopt;
    }
    if (porta.Missing()) return std::nullopt;
    return LerPelaPorta(porta.Descriptor(), maximo, motivo);
  } catch (const std::exception& e) {
    motivo = e.what();
    return std::nullopt;
  }
}

void AlterarArquivoDeExecucao(const std::filesystem::path& arquivo, size_t maximo,
                              const std::function<std::optional<std::string>(const std::string&)>& alterar) {
  CriarPastaDe(arquivo);
  // Held from the reading to the writing, so no other writer's change
  // falls between them.
  const platform::FileGate porta = platform::FileGate::Acquire(arquivo);
  if (!porta) {
    throw platform::FileError("Não foi possível gravar \"" + arquivo.string() + "\": " + MotivoDaPorta(porta.Error()));
  }
  std::string motivo;
  // An empty file gives an empty string, which counts as read; only a missing value means failure.
  const std::optional<std::string> atual = LerPelaPorta(porta.Descriptor(), maximo, motivo);
  if (!atual) throw platform::FileError("Não foi possível ler \"" + arquivo.string() + "\": " + motivo);
  const std::optional<std::string> novo = alterar(*atual);
  // Equal content is not written again. An exception thrown by `alterar` leaves before this line,
  // so the file keeps its old bytes.
  if (novo && *novo != *atual) platform::ReplaceFileAtomically(arquivo, *novo);
}

}  // namespace transmitter
