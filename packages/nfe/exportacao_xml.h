// The XML export of the emission module: the company's authorised and
// cancelled notes of an emission-date range (or, by number, also the
// contingency ones) written as XML files into a new subfolder of a chosen
// folder. Notes are read one row at a time, so one container is in memory
// at once however many notes the range holds. Messages go through the
// helper's Alerta. UI thread (the data module's helper).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "packages/nfe/dm_nfe.h"
#include "platform/core/date_time.h"

namespace packages::nfe {

class ExportacaoXml {
 public:
  explicit ExportacaoXml(TdmNfe& dm);

  // The folder the dialog offers: `pastaPrograma` + "/xml" when it exists or
  // can be created and is writable; otherwise "xml" in the user's home (or
  // the temporary directory), created when missing. "" when none can be made.
  static std::string PastaPadrao(const std::filesystem::path& pastaPrograma);

  // Subfolder names of the two ranges ("De_01-02-25_a_28-02-25", "De_10_a_20").
  static std::string NomePastaPeriodo(platform::TDateTime inicio, platform::TDateTime fim);
  static std::string NomePastaNumeros(int64_t primeiro, int64_t ultimo);

  // Exports the notes emitted from the first day to the last (status 3 and
  // 4) into `pasta`/De_... Returns true when the dialog should close: false
  // for an invalid range or an empty selection (told with Alerta kind 0).
  bool PorPeriodo(const std::string& pasta, std::optional<platform::TDateTime> inicio,
                  std::optional<platform::TDateTime> fim);
  // The same for the numbers of a range, any series (status 3, 4 and 6).
  bool PorNumero(const std::string& pasta, int64_t primeiro, int64_t ultimo);

  // The subfolder of the last export ("" before one) and its file count.
  const std::string& UltimaPasta() const { return ultimaPasta_; }
  size_t ArquivosGerados() const { return arquivos_; }

 private:
  struct Filtro;
  bool Exporta(const std::string& pasta, const std::string& subpasta, const Filtro& filtro);

  TdmNfe& dm_;
  std::string ultimaPasta_;
  size_t arquivos_ = 0;
};

}  // namespace packages::nfe
