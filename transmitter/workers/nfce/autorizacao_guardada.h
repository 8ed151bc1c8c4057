// AutorizacoesGuardadas: the authorisations the NFC-e worker received and
// could not store, kept as files in the run-time folder's
// "AutorizacoesNaoGravadas" so that a restart of uplinker does not lose them
// (the note would otherwise go out again, or, its sale cancelled meanwhile,
// be taken for a number to void). One file per note, an XmlZip container
// holding the authorised note with its protocol and the row it answers; each
// written through the file gate, in a folder made as the shared run-time
// folder's are. A file another program planted or cut short is never taken
// for an authorisation: it reads as nothing and is reported. Each file names
// the database it belongs to (IdentidadeDoBanco); the worker applies a file
// only once the row proves it (the key, the signed note, the protocol's
// digest), and sets aside, never deletes, one that does not. One thread (the
// worker's); the files may be read by any program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transmitter/workers/nfce/gravador_autorizacao.h"

namespace transmitter {

// What a kept file holds: the database it belongs to (empty in a file an
// earlier version kept), the row (its key, the note's number, the stored
// document the authorisation answers and the file name the row keeps for
// the note) and the authorisation itself.
struct AutorizacaoGuardada {
  std::string banco;
  int32_t id = 0;
  int32_t empresa = 0;
  int32_t numero = 0;
  std::string documento;
  std::string arquivo;
  Autorizacao aut;

  bool operator==(const AutorizacaoGuardada&) const = default;
};

// The file's bytes for `a`. Throws shared::XmlZipError when the note's file
// name is not a plain file name.
std::string BytesAutorizacaoGuardada(const AutorizacaoGuardada& a);

// The authorisation a file's bytes hold; nothing for anything else (another
// format, a cut or damaged container, a field missing or out of range).
// Never throws.
std::optional<AutorizacaoGuardada> LerAutorizacaoGuardada(std::string_view bytes);

class AutorizacoesGuardadas {
 public:
  // `pasta`: the folder of the files, made when the first one is kept.
  explicit AutorizacoesGuardadas(std::filesystem::path pasta);

  const std::filesystem::path& Pasta() const { return pasta_; }
  // The file of a note.
  std::filesystem::path Arquivo(int32_t id, int32_t empresa) const;

  // Writes (or replaces) the note's file whole, flushed to disk. Throws
  // platform::FileError naming the file when it cannot be kept.
  void Guardar(const AutorizacaoGuardada& a) const;
  // Removes the note's file (named from its folder's handle); nothing when
  // there is none. Never throws; false when it stays (`motivo` says why).
  bool Descartar(int32_t id, int32_t empresa, std::string& motivo) const noexcept;
  // Sets a file of the folder aside, never to be read again: renamed
  // "<name>.recusado" (a number added when that is taken). True with the new
  // path in `destino`; false with `motivo`. Never throws.
  bool PorDeLado(const std::filesystem::path& arquivo, std::filesystem::path& destino,
                 std::string& motivo) const noexcept;
  // Every kept authorisation that reads whole. A file that does not (another
  // program's, cut short) is left as it is and handed to `ilegivel` with the
  // reason, so it is told, never taken. Never throws.
  std::vector<AutorizacaoGuardada> Ler(
      const std::function<void(const std::filesystem::path&, const std::string&)>& ilegivel) const;

 private:
  std::filesystem::path pasta_;
};

}  // namespace transmitter
