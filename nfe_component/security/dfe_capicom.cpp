#include "nfe_component/security/dfe_capicom.h"

#include "nfe_component/security/com_indisponivel.h"
#include "nfe_component/security/dfe_exceptions.h"

namespace nfe {

void TDFeCapicom::CarregarCertificadoDoArquivo() {
  TDFeWinCrypt::CarregarCertificadoDoArquivo();
  InicializarCOM();
}

void TDFeCapicom::CarregarCertificadoDeNumeroSerie() {
  TDFeWinCrypt::CarregarCertificadoDeNumeroSerie();
  InicializarCOM();
}

void TDFeCapicom::AposCarregarCertificado() {
  // Only a CAPICOM certificate object fills the data here, and none can exist.
  throw EFiscalDFeException("Certificado Digital não Carregado!");
}

std::string TDFeCapicom::SelecionarCertificado() { InicializarCOM(); }

}  // namespace nfe
