// TDFeWinCrypt: the crypt back end chosen by cryWinCrypt. The system certificate
// store it stands for is a folder of PKCS#12 files (<root>/
// <CurrentUser|LocalMachine>/<StoreName>), indexed by serial number (upper-case
// hex, most significant byte first); the files open with the facade's Senha
// (files without a password open too). Keys there are software keys (A1).
// The CurrentUser store is the OS user's own (PastaCertificadosUsuario); a
// certificate is sought there first, then in the installation's stores
// (TDFeSSL::PastasStore gives the order).
// With a token module set (ModuloPKCS11), the tokens present are part of the
// store too: a certificate found there by its serial signs on the token (A3),
// with Senha as the PIN.
// Owned by one TDFeSSL; one thread at a time.
#pragma once

#include "nfe_component/security/dfe_open_ssl.h"

namespace nfe {

class TDFeWinCrypt : public TDFeOpenSSL {
 public:
  explicit TDFeWinCrypt(TDFeSSL& ssl) : TDFeOpenSSL(ssl) {}

  std::string ClassName() const override { return "TDFeWinCrypt"; }
  // The PKCS#12 file of the loaded certificate when it came from the store.
  std::string DadosPFXCertificado() override;
  // PKCS#12 data (or a file read into it) that is no PKCS#12, that the
  // password does not open, or that holds no private key fails with the
  // matching "PFXDataToCertContextWinApi: ..." message and where to fix it.
  void CarregarCertificadoDeDadosPFX() override;
  // Throws EFiscalDFeException "Certificado Série: \"<serial>\", não encontrado!" with the folder and
  // where to fix it, or a wrong-password message when the password opens none of the files.
  void CarregarCertificadoDeNumeroSerie() override;
  // Fills ListaCertificados with one record per certificate of the store.
  void LerCertificadosStore() override;
  std::string VersaoBiblioteca() override;
  void DescarregarCertificado() override;
  // The store's provider has no RIPEMD-160: dgstRMD160 throws
  // EFiscalDFeException "Digest dgstRMD160 não suportado em TDFeWinCrypt";
  // dgstSHA and dgstSHA1 are both SHA-1.
  std::string CalcHash(std::istream& stream, TSSLDgst digest, bool assina) override;
  bool ValidarHash(std::istream& stream, TSSLDgst digest, bool assinado, const std::string& hash) override;

 private:
  struct ArquivoStore {
    std::string caminho;
    std::string dados;
  };
  // The store's files, folder by folder in the order of TDFeSSL::PastasStore.
  std::vector<ArquivoStore> ArquivosDoStore() const;
  // TDFeSSL::PastasStore's folders that exist (and this user may enter).
  std::vector<std::string> PastasExistentes() const;
  // "na pasta "<a>"" or "nas pastas "<a>", "<b>"", for the messages.
  static std::string NaPasta(const std::vector<std::string>& pastas);
  bool CarregarDoToken(const std::string& serial);
  void ListarToken();
  bool AbrirArquivo(const std::string& dados, Pkcs12Conteudo& conteudo) const;
  // The digest the store's provider computes for `digest` (dgstSHA is SHA-1).
  TSSLDgst DigestDoProvedor(TSSLDgst digest) const;

  std::string dadosDoStore_;
};

}  // namespace nfe
