/*
 * Turns the installation's ini file into transport settings for the Omie client; a missing file or
 * URL key leaves the built-in address in place.
 */
#include "shared/omie_client/transporte_ini.h"

#include "platform/core/ini_file.h"
#include "platform/core/paths.h"

namespace shared::omie {

OmieTransportSettings LerTransporteOmie(const std::filesystem::path& pastaPrograma) {
  OmieTransportSettings transporte;
  const std::filesystem::path ini = pastaPrograma / "varejon.ini";
  if (!std::filesystem::exists(ini)) return transporte;
  const platform::IniFile arquivo = platform::IniFile::Load(ini, platform::IniEncoding::kWin1252);
  // The current value is passed as the fallback, so an absent key changes nothing.
  transporte.baseUrl = arquivo.ReadString("OMIE", "URL", transporte.baseUrl);
  // A relative roots file is the installation's, not the working folder's.
  transporte.caFile = platform::CaminhoDoPrograma(arquivo.ReadString("OMIE", "ArquivoCA", ""), pastaPrograma);
  return transporte;
}

}  // namespace shared::omie
