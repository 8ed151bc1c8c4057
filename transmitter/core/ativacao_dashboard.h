// The data module's dashboard activation: asks the installation's access
// settings whether the helper's company may use the dashboard service and,
// when it may, configures the dashboard client for it (address, token and
// time-out of the access settings, the company and its store id).
#pragma once

#include "shared/dashboard/acesso_dashboard.h"
#include "shared/dashboard/dashboard_interface.h"
#include "shared/funcoes/funcoes.h"

namespace transmitter {

// True when the company's dashboard integration is on; the client is then
// configured. Throws shared::dashboard::EAcessoDashboard when the access
// settings cannot be read (no connection, no type-40 row).
bool AtivarDashboard(shared::TFuncoes& funcoes, shared::dashboard::TDashboardInterface& cliente);

// Loads the access settings of `acesso` (whose AtivoDashboard has answered
// true) and hands the client its server, token and time-out, the helper's
// company and the authorised store. Throws as AtivarDashboard.
void ConfigurarDashboard(shared::dashboard::TAcessoDashboard& acesso, const shared::TFuncoes& funcoes,
                         shared::dashboard::TDashboardInterface& cliente);

}  // namespace transmitter
