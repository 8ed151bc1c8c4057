// TDFeSSLXmlSignClass: the XML-signature back end's base, refusing every
// operation with a clear message, plus the text helpers every signer shares
// (digest from a signature, text template insertion, signed-text adjustment).
// Owned by one TDFeSSL; one thread at a time.
#pragma once

#include <string>

#include "nfe_component/security/dfe_ssl_types.h"
#include "nfe_component/util/assinatura_dfe.h"

namespace nfe {

class TDFeSSL;

class TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignClass(TDFeSSL& ssl) : ssl_(ssl) {}
  virtual ~TDFeSSLXmlSignClass() = default;
  TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass&) = delete;
  TDFeSSLXmlSignClass& operator=(const TDFeSSLXmlSignClass&) = delete;

  virtual std::string ClassName() const { return "TDFeSSLXmlSignClass"; }

  // Returns the signed text. Throws EFiscalDFeException.
  virtual std::string Assinar(const std::string& conteudoXml, const std::string& docElement,
                              const std::string& infElement, const std::string& signatureNode,
                              const std::string& selectionNamespaces, const std::string& idSignature,
                              const std::string& idAttr, const std::string& idSignatureValue);
  // True when the document is valid against the schema file; otherwise false
  // with the reason in `msgErro`.
  virtual bool Validar(const std::string& conteudoXml, const std::string& arqSchema, std::string& msgErro);
  // True when the digest and the signature verify; otherwise false with the
  // reason in `msgErro`.
  virtual bool ValidarAssinatura(const std::string& conteudoXml, std::string& msgErro,
                                 const std::string& infElement, const std::string& signatureNode = "",
                                 const std::string& selectionNamespaces = "", const std::string& idSignature = "",
                                 const std::string& idAttr = "");

  // The digest named by the SignatureMethod of a signed text. Throws
  // EFiscalDFeException when it is missing or not supported.
  static TSSLDgst DigestDoXML(const std::string& xml);
  // The same for the Algorithm value of a SignatureMethod element itself.
  static TSSLDgst DigestDoAlgoritmo(const std::string& algoritmo);
  // The text with the signature template inserted before the last "</docElement>".
  std::string InserirModeloTexto(const std::string& conteudoXml, bool comX509Data, const std::string& docElement,
                                 const std::string& idSignature, const std::string& idAttr,
                                 const std::string& idSignatureValue) const;
  // Normalises a signed text made by another signer (declaration, line breaks,
  // certificate, blanks in the signature).
  static std::string AjustarXMLAssinado(const std::string& xml, const std::string& certificadoBase64);

 protected:
  TDFeSSL& ssl_;
};

// The digest of the signature template for a TSSLDgst: SHA-256 and SHA-512
// as such, anything else SHA-1.
DigestAssinatura DigestDoModelo(TSSLDgst digest);

}  // namespace nfe
