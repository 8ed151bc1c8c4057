// The data module's dashboard activation: asks the installation's access
// settings whether the helper's company may use the dashboard service and,
// when it may, configures the dashboard client for it (address, token and
// time-out of the access settings, the company and its store id).
#pragma once

#include "shared/dashboard/dashboard_interface.h"
#include "shared/funcoes/funcoes.h"

namespace transmitter {

// True when the company's dashboard integration is on; the client is then
// configured. Throws shared::dashboard::EAcessoDashboard when the access
// settings cannot be read (no connection, no type-40 row).
bool AtivarDashboard(shared::TFuncoes& funcoes, shared::dashboard::TDashboardInterface& cliente);

}  // namespace transmitter
