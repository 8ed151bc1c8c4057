#include "transmitter/core/ativacao_dashboard.h"

#include "shared/dashboard/acesso_dashboard.h"

namespace transmitter {

bool AtivarDashboard(shared::TFuncoes& funcoes, shared::dashboard::TDashboardInterface& cliente) {
  shared::dashboard::TAcessoDashboard acesso(&funcoes);
  if (!acesso.AtivoDashboard()) return false;
  acesso.CarregarConfiguracaoDashboard();
  shared::dashboard::TDashboardConfig config;
  config.server = acesso.Server();
  config.token = acesso.Token();
  config.timeout = acesso.Timeout();
  config.empresaId = funcoes.Emp_ID();
  config.lojaId = acesso.EmpresaAutorizada();
  cliente.SetConfig(config);
  return true;
}

}  // namespace transmitter
