// Fuzz target: what the SaibWeb coupon worker takes from a stored note row.
// The input is the row's NTFI_ARQUIVO_XML text, a NUL byte, then the bytes
// of its NTFI_XML container. Any input must end without crashing, with a
// plain base name (or none), and with a key repair that names exactly 44
// digits and writes a container holding the same XML under the new name as
// its last entry (the other entries kept, none under that name).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/plain_name.h"
#include "shared/xmlzip/xml_zip.h"
#include "transmitter/workers/envia_saib/nota_armazenada.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view entrada(reinterpret_cast<const char*>(data), size);
  const size_t separador = entrada.find('\0');
  const std::string_view arquivo = entrada.substr(0, separador);
  const std::string_view container = separador == std::string_view::npos ? std::string_view() : entrada.substr(separador + 1);

  const std::string nome = transmitter::NomeBaseArquivo(arquivo);
  if (!nome.empty() && !platform::IsPlainFileName(nome)) std::abort();

  // Small limits: a forged size must be refused, not allocated.
  shared::XmlZipLimits limites;
  limites.maxInflatedBytes = 1 << 20;
  limites.maxEntryBytes = 1 << 20;
  try {
    (void)transmitter::EntradaDaNota(container, nome, limites);
    if (const auto reparo = transmitter::PlanejarReparoChave(container, limites)) {
      if (!transmitter::ChaveValida(reparo->chave)) std::abort();
      const auto entradas = shared::DescomprimirBytes(reparo->container);
      if (entradas.empty() || entradas.back().name != reparo->chave + "-nfe.xml" || entradas.back().data != reparo->xml) {
        std::abort();
      }
      for (size_t i = 0; i + 1 < entradas.size(); ++i) {
        if (entradas[i].name == entradas.back().name) std::abort();
      }
    }
  } catch (const shared::XmlZipError&) {
    // A damaged or oversized container is refused: the row stays pending.
  }
  return 0;
}
