// TDFeSSLCryptClass: the crypt back end's base. Chooses the certificate source
// of its TDFeSSL, reads PKCS#12 files and cached URL downloads, and holds the
// loaded certificate's data. Every operation a concrete back end supplies
// refuses here with a clear message. Owned by one TDFeSSL; one thread at a time.
#pragma once

#include <istream>
#include <memory>
#include <string>

#include "nfe_component/security/dados_certificado.h"
#include "nfe_component/security/dfe_ssl_types.h"
#include "nfe_component/security/tls_credentials.h"

namespace nfe {

class TDFeSSL;

class TDFeSSLCryptClass {
 public:
  explicit TDFeSSLCryptClass(TDFeSSL& ssl);
  virtual ~TDFeSSLCryptClass();
  TDFeSSLCryptClass(const TDFeSSLCryptClass&) = delete;
  TDFeSSLCryptClass& operator=(const TDFeSSLCryptClass&) = delete;

  // Run-time class name, as the refusal messages show it.
  virtual std::string ClassName() const { return "TDFeSSLCryptClass"; }

  // No Windows certificate context exists on this platform: always nullptr.
  virtual void* ContextoCertificadoWinApi();
  // PKCS#12 data of the loaded certificate; the base returns the facade's DadosPFX.
  virtual std::string DadosPFXCertificado();
  // Reads ArquivoPFX into DadosPFX, then CarregarCertificadoDeDadosPFX.
  // Throws EFiscalDFeException "Arquivo: <path> não encontrado" for a missing file.
  virtual void CarregarCertificadoDoArquivo();
  // Downloads URLPFX, keeping ArquivoPFX (when set) as a cache file of mode 0600.
  // A cache that does not open is downloaded anew. After a failure the URL and
  // the cache path are the facade's sources again and nothing is loaded.
  virtual void CarregarCertificadoDaURL();
  virtual void CarregarCertificadoDeDadosPFX();
  virtual void CarregarCertificadoDeNumeroSerie();
  virtual void AposCarregarCertificado() {}
  virtual void Limpar();
  virtual std::string VersaoBiblioteca() { return ""; }
  // Raw digest of the stream from position 0, or the raw RSA (PKCS#1 v1.5)
  // signature of that digest when `assina`.
  virtual std::string CalcHash(std::istream& stream, TSSLDgst digest, bool assina);
  // With `assinado`, true when `hash` is the signature of the stream's digest
  // under the loaded certificate; otherwise true when the digest occurs in `hash`.
  virtual bool ValidarHash(std::istream& stream, TSSLDgst digest, bool assinado, const std::string& hash);
  virtual void DescarregarCertificado();
  virtual std::string SelecionarCertificado();
  virtual void LerCertificadosStore();
  virtual bool CarregarCertificadoPublico(const std::string& dadosX509Base64);
  // Certificate and key for a TLS client; the base parses DadosPFXCertificado()
  // with the facade's password. Throws EFiscalDFeException when that fails.
  virtual std::shared_ptr<const TlsCredentials> CredenciaisTLS();

  // Unloads, clears, loads from the first non-empty source (URLPFX, DadosPFX,
  // ArquivoPFX, NumeroSerie), then AposCarregarCertificado. Throws
  // EFiscalDFeException; after a failure nothing is loaded.
  void CarregarCertificado();
  void GarantirCertificadoCarregado();
  void GarantirDadosCertificado();
  platform::TDateTime GetCertDataVenc();
  std::string GetCertCNPJ();

  bool CertificadoLido() const { return carregado_; }
  TDadosCertificado& DadosCertificado() { return dados_; }
  const TDadosCertificado& DadosCertificado() const { return dados_; }
  TListaCertificados& ListaCertificados() { return lista_; }

 protected:
  [[noreturn]] void NaoSuportado(const std::string& operacao) const;
  // The download steps of CarregarCertificadoDaURL, which restores the
  // facade's sources when they fail.
  void BaixarCertificadoDaURL(const std::string& url, const std::string& cache);
  TDFeSSL& ssl_;
  TDadosCertificado dados_;
  TListaCertificados lista_;
  bool carregado_ = false;
};

}  // namespace nfe
