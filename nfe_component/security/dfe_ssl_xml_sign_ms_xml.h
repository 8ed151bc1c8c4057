// The MSXML signers: TDFeSSLXmlSignMsXml (xsMsXml, key from the certificate's
// CryptoAPI provider) and TDFeSSLXmlSignMsXmlCapicom (xsMsXmlCapicom, key and
// store from the CAPICOM back end). Both drive the MSXML digital-signature
// COM objects, which do not exist on this platform: after their own checks
// every operation fails with the COM start's message. No state; one thread
// at a time, with their facade.
#pragma once

#include "nfe_component/security/dfe_ssl_xml_sign_class.h"

namespace nfe {

class TDFeSSLXmlSignMsXml : public TDFeSSLXmlSignClass {
 public:
  using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;
  std::string ClassName() const override { return "TDFeSSLXmlSignMsXml"; }

  // Each throws EFiscalDFeException "Erro ao inicializar biblioteca COM".
  std::string Assinar(const std::string& conteudoXml, const std::string& docElement, const std::string& infElement,
                      const std::string& signatureNode, const std::string& selectionNamespaces,
                      const std::string& idSignature, const std::string& idAttr,
                      const std::string& idSignatureValue) override;
  bool Validar(const std::string& conteudoXml, const std::string& arqSchema, std::string& msgErro) override;
  bool ValidarAssinatura(const std::string& conteudoXml, std::string& msgErro, const std::string& infElement,
                         const std::string& signatureNode, const std::string& selectionNamespaces,
                         const std::string& idSignature, const std::string& idAttr) override;
};

class TDFeSSLXmlSignMsXmlCapicom : public TDFeSSLXmlSignMsXml {
 public:
  using TDFeSSLXmlSignMsXml::TDFeSSLXmlSignMsXml;
  std::string ClassName() const override { return "TDFeSSLXmlSignMsXmlCapicom"; }

  // Throws EFiscalDFeException "Erro de configuração. SSLCryptClass não é
  // TDFeCapicom" with any other crypt back end, else the COM start's failure.
  std::string Assinar(const std::string& conteudoXml, const std::string& docElement, const std::string& infElement,
                      const std::string& signatureNode, const std::string& selectionNamespaces,
                      const std::string& idSignature, const std::string& idAttr,
                      const std::string& idSignatureValue) override;
};

}  // namespace nfe
