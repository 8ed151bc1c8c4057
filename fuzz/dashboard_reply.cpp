// The dashboard reply readers over any text a peer may send: they always
// answer, never throw, and a reply that was not read is never a success.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shared/dashboard/dashboard_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  shared::dashboard::TDashboardAdicionarVendaResp venda;
  if (!venda.Ler(texto) && venda.sucesso) std::abort();
  shared::dashboard::TDashboardAutorizarEmpresaResp autorizar;
  if (autorizar.Ler(texto) && !autorizar.sucesso && (autorizar.codigoEmpresa != -1 || !autorizar.token.empty())) {
    std::abort();  // a refusal never hands out a company or a token
  }
  shared::dashboard::TDashboardUsuariosListarResp usuarios;
  if (usuarios.Ler(texto) && !usuarios.sucesso && !usuarios.dados.empty()) std::abort();
  return 0;
}
