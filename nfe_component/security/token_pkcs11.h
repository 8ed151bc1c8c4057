// Certificates on a hardware token or smart card (A3), reached through the
// token maker's PKCS#11 module. The module is loaded and initialised once per
// process and stays loaded; its certificates are listed without a PIN; the
// private key is used through the token (the signature is computed there and
// the key never leaves it), handed to OpenSSL as an ordinary EVP_PKEY so the
// XML signer and the TLS client take it unchanged. Thread-safe.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nfe_component/security/tls_credentials.h"

namespace nfe {

// Where a token's module is named, for the error messages.
inline constexpr char kOndeModuloPkcs11[] = "varejon.ini, seção [NFe], chave ModuloPKCS11";

struct CertificadoToken {
  X509Ptr certificado;
  std::string id;          // CKA_ID: ties the certificate to its private key
  unsigned long slot = 0;
  std::string rotuloToken;  // the token's label, as its maker printed it
  std::string serieToken;   // the token's own serial number
};

class ModuloPkcs11 {
 public:
  virtual ~ModuloPkcs11() = default;
  const std::string& Caminho() const { return caminho_; }
  // Every X.509 certificate of every token present. Throws EFiscalDFeException
  // naming the module when the module cannot list its slots.
  virtual std::vector<CertificadoToken> Certificados() = 0;
  // Logs in to the certificate's token and returns its private key. The PIN is
  // `senha` when given; otherwise the one given earlier in this process for
  // that token, or it is asked once (see pin_token.h). Throws
  // EFiscalDFeException, in Portuguese, for a wrong or blocked PIN, a PIN not
  // given, or a certificate whose key is not on the token.
  virtual EvpPkeyPtr ChavePrivada(const CertificadoToken& certificado, const std::string& senha) = 0;

 protected:
  explicit ModuloPkcs11(std::string caminho) : caminho_(std::move(caminho)) {}
  std::string caminho_;
};

// The module at `caminho`, loaded on first use. Throws EFiscalDFeException
// naming the path and the ini key when the file is absent, is not a PKCS#11
// module, or does not initialise.
std::shared_ptr<ModuloPkcs11> AbrirModuloPkcs11(const std::string& caminho);

// Serial numbers as Windows and OpenSSL write them name the same certificate
// (Windows keeps a leading "00" sign byte): compares them without leading zero bytes.
bool MesmoNumeroSerie(const std::string& a, const std::string& b);

// The serial of `certificado`, upper-case hex, most significant byte first.
std::string NumeroSerieHex(X509* certificado);

}  // namespace nfe
