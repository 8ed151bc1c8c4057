// The reply objects of TDashboardInterface and their readers. Unlike the
// SaibWeb replies these know only the flag "sucesso". Plain values; the caller
// owns what a call returns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"

namespace shared::dashboard {

// The replies of Online, VendasAdicionar, UsuarioSalvar and ProdutosSincronizar.
struct TDashboardResp {
  bool sucesso = false;
  std::string mensagem;
  std::string dados;
  std::string erro;

  // Reads `texto`; true when read. A text that is not a JSON object, or a
  // reply of the wrong shape, leaves sucesso false and the reason in
  // `mensagem` and `erro`, and returns false.
  bool Ler(std::string_view texto);
};
struct TDashboardOnlineResp : TDashboardResp {};
struct TDashboardAdicionarVendaResp : TDashboardResp {};
struct TDashboardUsuarioSalvarResp : TDashboardResp {};
struct TDashboardProdutosSyncResp : TDashboardResp {};

struct TDashboardAutorizarEmpresaResp {
  bool sucesso = false;
  std::string mensagem;
  std::string erro;
  std::string dados;
  int32_t codigoEmpresa = 0;
  std::string token;  // the company's token at the service; a secret

  // Returns false, changing nothing, for an empty text, one that is not a
  // JSON object or an object without members; otherwise reads (a refusal or a
  // reply of the wrong shape gives codigoEmpresa -1 and an empty token) and
  // returns true.
  bool Ler(std::string_view texto);
};

struct TDashboardUsuariosListarDadoResp {
  int32_t Emus_Id = 0;
  int32_t Emus_Empr_Id = 0;
  int32_t Emus_Status_Id = 0;
  std::string Emus_Nome;
  std::string Emus_Email;
  std::string Emus_Ddd;
  std::string Emus_Celular;
  platform::TDateTime Emus_Ultimo_Login = 0;
  platform::TDateTime Emus_Dta_Cadastro = 0;
  platform::TDateTime Emus_Dta_Alteracao = 0;
};
using TDashboardUsuariosListarDadosResp = std::vector<TDashboardUsuariosListarDadoResp>;

struct TDashboardUsuariosListarResp {
  bool sucesso = false;
  std::string mensagem;
  std::string erro;
  TDashboardUsuariosListarDadosResp dados;

  // As TDashboardAutorizarEmpresaResp::Ler, filling one user per element of
  // "dados" when the reply is a success.
  bool Ler(std::string_view texto);
};

}  // namespace shared::dashboard
