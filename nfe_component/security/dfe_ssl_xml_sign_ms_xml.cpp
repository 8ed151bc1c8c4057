/*
 * Routes the signing and validation calls of both MSXML signers into InicializarCOM, whose
 * exception is their outcome, so the parameters stay unnamed and unread. The CAPICOM signer
 * overrides Assinar alone; its two validation methods run the base class bodies and do not look at
 * the crypt back end.
 */
#include "nfe_component/security/dfe_ssl_xml_sign_ms_xml.h"

#include "nfe_component/security/com_indisponivel.h"
#include "nfe_component/security/dfe_capicom.h"
#include "nfe_component/security/dfe_exceptions.h"
#include "nfe_component/security/dfe_ssl.h"

namespace nfe {

std::string TDFeSSLXmlSignMsXml::Assinar(const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&) {
  // No return statement follows, because control leaves this call only by exception.
  InicializarCOM();
}

bool TDFeSSLXmlSignMsXml::Validar(const std::string&, const std::string&, std::string&) { InicializarCOM(); }

bool TDFeSSLXmlSignMsXml::ValidarAssinatura(const std::string&, std::string&, const std::string&, const std::string&,
                                            const std::string&, const std::string&, const std::string&) {
  InicializarCOM();
}

std::string TDFeSSLXmlSignMsXmlCapicom::Assinar(const std::string&, const std::string&, const std::string&,
                                                const std::string&, const std::string&, const std::string&,
                                                const std::string&, const std::string&) {
  // The signer takes its key and store from the CAPICOM back end only.
  if (dynamic_cast<TDFeCapicom*>(&ssl_.SSLCryptClass()) == nullptr) {
    // Raised ahead of the COM start, so a wrong back end shows as a configuration error.
    throw EFiscalDFeException("Erro de configuração. SSLCryptClass não é TDFeCapicom");
  }
  InicializarCOM();
}

}  // namespace nfe
