// The factories of the SaibWeb coupon worker and of the dashboard sales
// worker, built for the running data module: each worker opens its own
// connection with the data module's settings and uses the data module's
// client of its service. The data module must outlive the factories.
#pragma once

#include <functional>

#include "transmitter/core/dm_zozerirorad.h"
#include "transmitter/core/orquestrador_servicos.h"

namespace transmitter {

// Sets `fabricas.saib` (TEnviaSAIB) and `fabricas.dashboard` (TEnviaAPP, for
// the company chosen when the switch goes on). `aparaMemoria`, when given,
// runs on a worker's thread after an idle recount.
void AdicionarFabricasRest(FabricasWorkers& fabricas, TDmZozerirorad& dm, std::function<void()> aparaMemoria = {});

}  // namespace transmitter
