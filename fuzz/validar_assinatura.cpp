// Fuzz target: signature verification of an arbitrary document by the libxml2
// signer, as a signed NF-e is checked. Any input gives true or false with a
// reason, never a crash or an escaping exception.
#include <cstddef>
#include <cstdint>
#include <string>

#include "nfe_component/security/dfe_ssl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static nfe::TDFeSSL* ssl = [] {
    auto* s = new nfe::TDFeSSL();
    s->SetSSLCryptLib(nfe::TSSLCryptLib::cryOpenSSL);
    s->SetSSLXmlSignLib(nfe::TSSLXmlSignLib::xsLibXml2);
    return s;
  }();
  const std::string xml(reinterpret_cast<const char*>(data), size);
  std::string msg;
  for (const char* inf : {"infNFe", "infEvento", ""}) {
    if (!ssl->SSLXmlSignClass().ValidarAssinatura(xml, msg, inf) && msg.empty()) __builtin_trap();
  }
  return 0;
}
