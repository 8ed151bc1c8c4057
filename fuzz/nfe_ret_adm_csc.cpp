// Fuzz target: the retAdmCscNFCe reader (the answer of the NFC-e security
// code administration), on the text as given and on the message unwrapped
// from a SOAP envelope. Readers must never crash and never read outside the
// text; refusing it (false) is fine.
#include <cstddef>
#include <cstdint>
#include <string>

#include "nfe_component/webservices/nfe_servicos_cadastro.h"
#include "nfe_component/webservices/nfe_webservice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  for (const std::string& xml : {texto, nfe::ConteudoResultadoSoap(texto)}) {
    nfe::TRetAdmCSCNFCe r;
    r.XML = xml;
    (void)r.LerXml();
  }
  return 0;
}
