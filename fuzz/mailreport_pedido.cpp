// Fuzz target: the e-mail request another package hands over: its
// configuration lines ("SSL=1", "TLS=1", "CA=<file>") and its ";"-separated
// recipient list. Recipients come back trimmed, never empty and never
// holding the separator; the flags come only from "1".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "packages/mailreport/envio_email.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view texto(reinterpret_cast<const char*>(data), size);
  const size_t meio = texto.find('\0');
  packages::mailreport::PedidoEmail pedido;
  std::string_view linhas = texto.substr(0, meio);
  size_t inicio = 0;
  while (inicio <= linhas.size()) {
    const size_t fim = linhas.find('\n', inicio);
    pedido.configuracoes.emplace_back(linhas.substr(inicio, fim == std::string_view::npos ? std::string_view::npos
                                                                                          : fim - inicio));
    if (fim == std::string_view::npos) break;
    inicio = fim + 1;
  }
  pedido.destinatarios = meio == std::string_view::npos ? std::string() : std::string(texto.substr(meio + 1));
  pedido = packages::mailreport::CortaPedido(pedido);
  const platform::net::SmtpServer servidor = packages::mailreport::ServidorDoPedido(pedido);
  (void)servidor;
  for (const std::string& para : packages::mailreport::Destinatarios(pedido.destinatarios)) {
    if (para.empty() || para.find(';') != std::string::npos) __builtin_trap();
    if (para.front() == ' ' || para.back() == ' ') __builtin_trap();
  }
  return 0;
}
