// The uplinker's worker factories for a running data module: each takes from
// the data module what its worker needs (the helper whose connection it
// clones, its service client) and hands over what the start gives (folder,
// log, counters, interval). The NFC-e sender, the Omie master-data
// synchronisation and the Omie NFC-e sales sender are built here; the SaibWeb
// and dashboard factories come from fabricas_rest.h.
#pragma once

#include "shared/omie_client/transporte_ini.h"
#include "transmitter/core/dm_zozerirorad.h"
#include "transmitter/core/orquestrador_servicos.h"

namespace transmitter {

// Where the Omie client's calls go, from "varejon.ini" in the program folder.
using shared::omie::LerTransporteOmie;

// The factories for `dm`, which must outlive every worker they build.
FabricasWorkers FabricasDoModulo(TDmZozerirorad& dm);

}  // namespace transmitter
