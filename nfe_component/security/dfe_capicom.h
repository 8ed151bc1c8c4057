// TDFeCapicom: the crypt back end chosen by cryCapicom. It works through the
// store back end (TDFeWinCrypt) and keeps the CAPICOM certificate object that
// its signer needs; CAPICOM is a Windows COM library, so here the loads that
// need it fail: a PKCS#12 load ends in "Certificado Digital não Carregado!"
// (there is no CAPICOM certificate), file, serial and selection loads in the
// COM start's failure. Hashes and public certificates are the store back
// end's. Owned by one TDFeSSL; one thread at a time.
#pragma once

#include "nfe_component/security/dfe_win_crypt.h"

namespace nfe {

class TDFeCapicom : public TDFeWinCrypt {
 public:
  explicit TDFeCapicom(TDFeSSL& ssl) : TDFeWinCrypt(ssl) {}

  std::string ClassName() const override { return "TDFeCapicom"; }
  // The store back end's file load, then the CAPICOM load of the same file.
  void CarregarCertificadoDoArquivo() override;
  // The store back end's search, then the CAPICOM store's.
  void CarregarCertificadoDeNumeroSerie() override;
  // Throws EFiscalDFeException "Certificado Digital não Carregado!" without
  // a CAPICOM certificate.
  void AposCarregarCertificado() override;
  std::string SelecionarCertificado() override;
};

}  // namespace nfe
