// The Omie SOAP reply reader over any bytes a peer may send, for the client,
// product and sales-order listings with nested records, decimals and lists,
// for the coupon include, for the current-account entry include and look-up
// (a till's deposit) and for the listings the settings read (billing stages,
// categories, current accounts): it returns a reply or throws EOmieSoap (a
// fault included); nothing else may escape or crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/omie/ports.h"
#include "shared/omie/soap_envelope.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  struct Chamada {
    const shared::omie::PortSchema& porta;
    const char* operacao;
  };
  const Chamada chamadas[] = {
      {shared::omie::ClientesCadastroPort(), "ListarClientes"},
      {shared::omie::ProdutosCadastroPort(), "ListarProdutos"},
      {shared::omie::CupomFiscalIncluirPort(), "IncluirNfce"},
      {shared::omie::PedidoVendaProdutoPort(), "ListarPedidos"},
      {shared::omie::ContaCorrenteLancamentosPort(), "IncluirLancCC"},
      {shared::omie::ContaCorrenteLancamentosPort(), "ConsultaLancCC"},
      {shared::omie::EtapasFaturamentoPort(), "ListarEtapasFaturamento"},
      {shared::omie::CategoriasCadastroPort(), "ListarCategorias"},
      {shared::omie::ContaCorrenteCadastroPort(), "ListarContasCorrentes"},
  };
  for (const Chamada& c : chamadas) {
    try {
      auto reply = shared::omie::ReadReplyEnvelope(c.porta, c.operacao, xml);
    } catch (const shared::omie::EOmieSoap&) {
    }
  }
  return 0;
}
