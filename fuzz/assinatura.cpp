// The XML-signature validator over a signed note whose bytes the fuzzer
// changes (the corpus starts from correctly signed notes): it answers valid or
// invalid with a reason, and never crashes or throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/security/dfe_ssl_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static nfe::TDFeSSL* ssl = [] {
    auto* s = new nfe::TDFeSSL;
    s->SetSSLCryptLib(nfe::TSSLCryptLib::cryOpenSSL);
    s->SetSSLXmlSignLib(nfe::TSSLXmlSignLib::xsLibXml2);
    return s;
  }();
  const std::string xml(reinterpret_cast<const char*>(data), size);
  std::string mensagem;
  const bool valida = ssl->SSLXmlSignClass().ValidarAssinatura(xml, mensagem, "infNFe");
  if (!valida && mensagem.empty()) std::abort();  // an invalid note always says why
  return 0;
}
