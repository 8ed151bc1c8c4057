// TDFeOpenSSL: the crypt back end over OpenSSL: loads the certificate and key
// from PKCS#12 data, fills the certificate data, computes digests and RSA
// signatures and checks them, and loads public certificates from signatures.
// Owned by one TDFeSSL; one thread at a time.
#pragma once

#include "nfe_component/security/dfe_ssl_crypt_class.h"
#include "nfe_component/security/tls_credentials.h"

typedef struct evp_pkey_ctx_st EVP_PKEY_CTX;

namespace nfe {

class TDFeOpenSSL : public TDFeSSLCryptClass {
 public:
  explicit TDFeOpenSSL(TDFeSSL& ssl) : TDFeSSLCryptClass(ssl) {}
  ~TDFeOpenSSL() override;

  std::string ClassName() const override { return "TDFeOpenSSL"; }
  // Throws EFiscalDFeException "Erro ao ler informações do Certificado.\r\nProvavelmente
  // a senha está errada" + the OpenSSL error for a wrong password or damaged data.
  void CarregarCertificadoDeDadosPFX() override;
  void Limpar() override;
  std::string VersaoBiblioteca() override;
  std::string CalcHash(std::istream& stream, TSSLDgst digest, bool assina) override;
  bool ValidarHash(std::istream& stream, TSSLDgst digest, bool assinado, const std::string& hash) override;
  void DescarregarCertificado() override;
  bool CarregarCertificadoPublico(const std::string& dadosX509Base64) override;
  std::shared_ptr<const TlsCredentials> CredenciaisTLS() override;

 protected:
  // Takes ownership of a decoded PKCS#12 content and fills the certificate data.
  void Adotar(Pkcs12Conteudo conteudo);
  void PreencherDados(X509* certificado);

  struct PkeyCtxDeleter {
    void operator()(EVP_PKEY_CTX* ctx) const;
  };
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter> contextoAssinatura_;
  EvpPkeyPtr chave_;
  X509Ptr certificado_;
  std::vector<X509Ptr> cadeia_;
};

// Digest name of OpenSSL for a TSSLDgst ("sha256").
std::string NomeDigest(TSSLDgst digest);

}  // namespace nfe
