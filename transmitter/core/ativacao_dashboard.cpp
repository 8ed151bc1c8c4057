/*
 * Decides whether the company's dashboard integration is on and, only when it is, copies its
 * access settings into the client. A refusal without a query error returns false and leaves the
 * client untouched; one with an error text becomes an exception, so that a caller can tell
 * "switched off" from "could not be read".
 */
#include "transmitter/core/ativacao_dashboard.h"

#include <cctype>
#include <stdexcept>
#include <string>

namespace transmitter {

bool AtivarDashboard(shared::TFuncoes& funcoes, shared::dashboard::TDashboardInterface& cliente) {
  shared::dashboard::TAcessoDashboard acesso(&funcoes);
  if (!acesso.AtivoDashboard()) {
    // A query that failed (a lost connection, a damaged table) says nothing
    // about the company's authorisation: the user is told what failed.
    if (!acesso.ErroConsulta().empty()) {
      std::string causa = acesso.ErroConsulta();
      // The sentence below adds its own full stop after the cause, so trailing dots and blanks go
      // first: "timeout. " becomes "timeout".
      while (!causa.empty() && (causa.back() == '.' || std::isspace(static_cast<unsigned char>(causa.back())))) {
        causa.pop_back();
      }
      throw std::runtime_error("Não foi possível ler as configurações da Dashboard da empresa " +
                               std::to_string(funcoes.Emp_ID()) + " (tabela CONF_DASHBOARD): " + causa +
                               ". Verifique a conexão com o banco de dados e tente ligar de novo.");
    }
    return false;
  }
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
