// Where a program's Omie client sends its calls, as the installation
// configures it in "varejon.ini".
#pragma once

#include <filesystem>

#include "shared/omie/omie_soap_client.h"

namespace shared::omie {

// From "varejon.ini" in `pastaPrograma`: section OMIE, key URL (the public
// HTTPS address when absent) and key ArquivoCA (roots trusted besides the
// system store; a relative name is taken from `pastaPrograma`). No file: the
// defaults.
OmieTransportSettings LerTransporteOmie(const std::filesystem::path& pastaPrograma);

}  // namespace shared::omie
