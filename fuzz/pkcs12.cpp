// Loading a PKCS#12 certificate file, possibly damaged or with the wrong
// password: the first byte picks the password, the rest is the file. It loads
// and its data can be read, or EFiscalDFeException says why not.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/security/dfe_ssl.h"
#include "nfe_component/security/dfe_ssl_types.h"

namespace {

const char* const kSenhas[] = {"senha", "", "errada", "senha\xc3\xa7"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static nfe::TDFeSSL* ssl = [] {
    auto* s = new nfe::TDFeSSL;
    s->SetSSLCryptLib(nfe::TSSLCryptLib::cryOpenSSL);
    return s;
  }();
  ssl->SetSenha(kSenhas[data[0] % std::size(kSenhas)]);
  ssl->SetDadosPFX(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  try {
    ssl->GarantirCertificadoCarregado();
    (void)ssl->GetCertDataVenc();
    (void)ssl->GetCertCNPJ();
    (void)ssl->GetDadosCertificado();
  } catch (const nfe::EFiscalDFeException&) {
  }
  ssl->DescarregarCertificado();
  return 0;
}
