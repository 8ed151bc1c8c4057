// The demo installation's signing certificate: an e-CNPJ-like A1 certificate
// (CN "<razão social>:<CNPJ>", the CNPJ also in the ICP-Brasil otherName),
// issued by a demo CA made with it, written as a PKCS#12 file into the store
// folder the NF-e component reads (<pasta>/CurrentUser/My). For demo and test
// installations only: it signs for the homologation simulator, never for a
// tax authority. Free function; any thread.
#pragma once

#include <filesystem>
#include <string>

namespace nfe {

struct CertificadoDemo {
  std::string serie;      // upper-case hex, as CNFE_CERTIFICADO_SERIE holds it
  std::string cnpj;       // 14 digits
  std::string razaoSocial;
  std::string senha;      // of the PKCS#12 file
};

// Writes <pastaCertificados>/CurrentUser/My/demo-<CNPJ>.pfx (the store) and
// <pastaCertificados>/demo-ca.pem (its issuer), replacing earlier ones. Keys
// are RSA 2048, valid from a day ago for ten years. Throws std::runtime_error
// with OpenSSL's reason.
std::filesystem::path GravarCertificadoDemo(const std::filesystem::path& pastaCertificados,
                                            const CertificadoDemo& certificado);

}  // namespace nfe
