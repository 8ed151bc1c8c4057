// The bank-slip service reply reader over any text a peer may send: it reads
// a reply or throws ReplyReadError; nothing else may escape or crash, and a
// slip it reads writes back to JSON that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "packages/customerslips/client/boletos_json.h"
#include "shared/rest/json_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  packages::customerslips::TBoletosResp resposta;
  try {
    resposta = packages::customerslips::LerRespostaBoletos(texto);
  } catch (const shared::rest::ReplyReadError&) {
    return 0;
  }
  for (const auto& boleto : resposta.boletos) {
    const std::string json = packages::customerslips::BoletoParaJson(boleto);
    const auto relido = packages::customerslips::LerRespostaBoletos("{\"Sucesso\":true,\"Boletos\":[" + json + "]}");
    if (relido.boletos.size() != 1 || relido.boletos[0].CrecId != boleto.CrecId ||
        relido.boletos[0].Pago != boleto.Pago) {
      std::abort();
    }
  }
  return 0;
}
