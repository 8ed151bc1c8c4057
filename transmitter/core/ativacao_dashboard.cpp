#include "transmitter/core/ativacao_dashboard.h"

namespace transmitter {

bool AtivarDashboard(shared::TFuncoes& funcoes, shared::dashboard::TDashboardInterface& cliente) {
  shared::dashboard::TAcessoDashboard acesso(&funcoes);
  if (!acesso.AtivoDashboard()) return false;
  ConfigurarDashboard(acesso, funcoes, cliente);
  return true;
}

void ConfigurarDashboard(shared::dashboard::TAcessoDashboard& acesso, const shared::TFuncoes& funcoes,
                         shared::dashboard::TDashboardInterface& cliente) {
  acesso.CarregarConfiguracaoDashboard();
  shared::dashboard::TDashboardConfig config;
  config.server = acesso.Server();
  config.token = acesso.Token();
  config.timeout = acesso.Timeout();
  config.empresaId = funcoes.Emp_ID();
  config.lojaId = acesso.EmpresaAutorizada();
  cliente.SetConfig(config);
}

}  // namespace transmitter
