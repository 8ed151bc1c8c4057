// Command lines of the NF-e module's command mailbox, written by other
// packages: any text decodes without failing, and the decoded caller and
// fields agree with each other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "packages/nfe/comandos_nfe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace n = packages::nfe;
  const std::string_view linha(reinterpret_cast<const char*>(data), size);
  const n::TCaller chamador = n::Chamador(linha);
  const n::ComandoNfe c = n::DecodificarComandos(linha);
  const n::ComandoInvoicegens i = n::DecodificarComandosInvoicegens(linha);
  // The fields are pieces of the line and the ids are what the fields say.
  if (c.comando.size() > linha.size() || c.extra.size() > linha.size()) std::abort();
  if (c.comando.find(';') != std::string::npos) std::abort();
  // The extra text is the line's own tail from the fifth field on.
  if (!c.extra.empty() && linha.substr(linha.size() - c.extra.size()) != c.extra) std::abort();
  if (i.pedido != c.pedido) std::abort();
  if (i.origem != c.nota) std::abort();
  if (chamador == n::TCaller::clNone && (linha.find("SERVICEORDERS") != std::string_view::npos ||
                                          linha.find("PEDIDO_VENDAS") != std::string_view::npos ||
                                          linha.find("INVOICEGENS") != std::string_view::npos)) {
    std::abort();
  }
  if (n::ComandoAceito(c.comando) && c.comando.empty()) std::abort();
  if (n::TextoComandoNaoReconhecido(linha).size() < linha.size()) std::abort();
  return 0;
}
