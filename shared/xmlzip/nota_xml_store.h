// NotaXmlStore: the NFC-e worker's moves of a note's XML between the note row
// (NOTAS_FISCAIS.NTFI_XML / NTFI_XML_CANCELAMENTO, as XmlZip containers) and
// files in the worker's temporary folder. Borrows the worker's TFuncoes (and
// through it the connection), which must outlive it; one thread, like the
// helper it borrows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/statement.h"
#include "shared/funcoes/funcoes.h"
#include "shared/xmlzip/xml_zip.h"

namespace shared {

class NotaXmlStore {
 public:
  // Receives the worker's trace lines ("#UnLoadXML#").
  using Log = std::function<void(std::string_view)>;

  // `pastaTemp` is the folder the note files are written to and read from;
  // `limites` bound what a stored container may inflate to.
  NotaXmlStore(TFuncoes& funcoes, std::filesystem::path pastaTemp, Log log = {}, XmlZipLimits limites = {});

  const std::filesystem::path& PastaTemp() const { return pastaTemp_; }

  // Stores the bytes of the file `container` into the note's NTFI_XML (or
  // NTFI_XML_CANCELAMENTO with `cancelamento`) on funcoes' connection, inside
  // its StartCommit transaction when one is active, otherwise committed at
  // once. True when a row changed. Otherwise false, with `erro` = the failure's
  // message, or "Nota fiscal não encontrada!" when no row matched. Never throws.
  static bool GravarXMLNota(int32_t notaId, int32_t empId, bool cancelamento, std::string& erro, TFuncoes& funcoes,
                            const std::filesystem::path& container);

  // Packs the note's XML file (pasta temporária + trimmed `arquivo`, or its
  // cancellation name with `cancelamento`) into "<file>.Zip" and stores that
  // into the row; both files are removed afterwards, also after a failure.
  // Returns true when stored. A missing XML file stores nothing (false), also
  // when a "<file>.Zip" lies in the folder (it is removed); a failed store is
  // logged and gives false. Throws XmlZipError when the file
  // cannot be packed or `arquivo` is not a plain file name.
  bool LoadXML(int32_t notaId, int32_t empId, bool cancelamento, std::string_view arquivo);

  // Writes the note's XML file, taken from the row's stored container, into
  // the store's folder and sets `caminho` to it (folder + trimmed `arquivo`).
  // Only the entry the row names is written (found by EntradaDaNota: the
  // exact name, else the one entry equal to it without regard to case). When the file's name does not
  // carry the digits of a name the XML itself holds, the note is renamed after
  // its access key: the file becomes "<key>-nfe.xml" and NTFI_ARQUIVO_XML,
  // NTFI_CHAVE_ACESSO_NFE and the container (holding the file under its new
  // name) change in one statement, inside the helper's StartCommit transaction
  // when one is active, otherwise committed at once; a failure leaves the row
  // as it was. With `cancelamento` the cancellation container and its file are
  // read and no renaming happens. No ".Zip" file is left behind.
  // Throws XmlZipError (no row, no stored XML, damaged or oversized container,
  // no entry under the row's name, no usable access key, a name that is not a
  // plain file name) or platform::db::DbError.
  void UnLoadXML(int32_t notaId, int32_t empId, std::string& caminho, bool cancelamento, std::string_view arquivo);

  // As UnLoadXML (the same checks, renaming and errors), but the XML is
  // returned instead of written: `nomeArquivo` receives the file name the row
  // names afterwards, so nothing touches the disk for a note that is only read.
  std::string LerXML(int32_t notaId, int32_t empId, bool cancelamento, std::string_view arquivo,
                     std::string& nomeArquivo);

  // Drops the reads prepared on the helper's connection: called before that
  // connection is closed or replaced.
  void EsquecerConsultas();

  // Deletes the file when it exists. Never throws.
  static void LimpaArquivo(const std::filesystem::path& arquivo);

  // The cancellation file's name: the last four characters of `arquivo`
  // (".xml") replaced by "_Cancelamento.xml".
  static std::string NomeCancelamento(std::string_view arquivo);

 private:
  void Renomear(int32_t notaId, int32_t empId, const std::string& texto, const std::string& chave);
  std::filesystem::path ArquivoNaPasta(std::string_view arquivo) const;

  TFuncoes& funcoes_;
  std::filesystem::path pastaTemp_;
  Log log_;
  XmlZipLimits limites_;
  // The reads of NTFI_XML and NTFI_XML_CANCELAMENTO, prepared once per
  // connection: a busy worker reads one note after another.
  std::optional<platform::db::Statement> consultas_[2];
};

}  // namespace shared
