// Fuzz target: the retConsReciNFe reader, on the text as given and on the
// message unwrapped from a SOAP envelope. Readers must never crash and never
// read outside the text; refusing it (false or a DFe exception) is fine.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "nfe_component/webservices/nfe_ret_recepcao.h"
#include "nfe_component/webservices/nfe_webservice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  for (const std::string& xml : {texto, nfe::ConteudoResultadoSoap(texto)}) {
    nfe::TRetConsReciDFe r;
    r.Leitor.SetArquivo(xml);
    try {
      (void)r.LerXml();
    } catch (const std::exception&) {
      // Only the distribution reader raises, for a docZip it cannot unpack.
    }
  }
  return 0;
}
