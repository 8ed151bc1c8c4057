// TDashboardInterface: the client of the maker's dashboard service. Each call
// checks the configuration (a missing one raises EDashboardConfiguracao before
// anything is sent), sends JSON with the token as the Authorization header,
// repeats failed requests a bounded number of times and returns a reply
// object the caller owns; transport failures and unreadable replies end in a
// reply whose `sucesso` is false, never in an exception. One instance serves
// one caller at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "shared/dashboard/dashboard_config.h"
#include "shared/dashboard/dashboard_replies.h"
#include "shared/dashboard/dashboard_requests.h"
#include "shared/rest/json_values.h"
#include "shared/rest/rest_client.h"

namespace shared::dashboard {

class EDashboardConfiguracao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Value conversions of the readers.
class TDashboard {
 public:
  static int32_t VariantToInt(const rest::Json* value) { return rest::VariantToInt(value); }
  static bool VariantToBool(const rest::Json* value) { return rest::VariantToBool(value); }
  static std::string VariantToStr(const rest::Json* value) { return rest::VariantToStr(value); }
  static platform::TDateTime VariantToDateTime(const rest::Json* value) { return rest::VariantToDateTime(value); }
};

class TDashboardInterface {
 public:
  // A time-out of 0 in the configuration means this one.
  static constexpr int32_t kTimeoutPadraoMs = 30000;

  // Unconfigured (`lojaId` -999) until SetConfig.
  explicit TDashboardInterface(rest::RestTlsSettings tls = {});

  const TDashboardConfig& Config() const { return config_; }
  void SetConfig(const TDashboardConfig& config);

  std::unique_ptr<TDashboardOnlineResp> Online();
  std::unique_ptr<TDashboardAutorizarEmpresaResp> EmpresaAutorizar(const std::string& cnpj, int32_t codigo_integracao,
                                                                   const std::string& razao_social,
                                                                   const std::string& nome_fantasia);
  std::unique_ptr<TDashboardUsuariosListarResp> UsuariosListar();
  // The bodies below are sent as the caller wrote them.
  std::unique_ptr<TDashboardUsuarioSalvarResp> UsuarioSalvar(const std::string& json);
  std::unique_ptr<TDashboardAdicionarVendaResp> VendasAdicionar(const std::string& json);
  std::unique_ptr<TDashboardProdutosSyncResp> ProdutosSincronizar(const std::string& json);

 private:
  void ChecarConfiguracao() const;
  // Sends until `ler` reads a reply or the attempt counter passes 3; after a
  // failed request reads the last text received (empty when none) once more.
  void Executar(const std::string& metodo, const std::string& caminho, const std::string& corpo,
                int32_t contadorInicial, const std::function<bool(const std::string&)>& ler);
  template <typename Resp>
  std::unique_ptr<Resp> Chamar(const std::string& metodo, const std::string& caminho, const std::string& corpo,
                               int32_t contadorInicial);

  rest::RestTlsSettings tls_;
  TDashboardConfig config_;
  std::string token_;
  std::string server_;
  int32_t contador_ = 0;
};

}  // namespace shared::dashboard
