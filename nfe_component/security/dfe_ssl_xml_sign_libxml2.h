// TDFeSSLXmlSignLibXml2: the libxml2 signer: enveloped XML-DSig signatures
// (Canonical XML 1.0, RSA with the facade's digest, the certificate in
// KeyInfo), signature checks and XSD validation with compiled schemas cached
// per file for the whole process (compiled again once the file or one it
// includes changes). Digests and RSA come from the facade's crypt
// back end. Owned by one TDFeSSL; one thread at a time per object (the schema
// cache is shared and locked).
#pragma once

#include <string>
#include <vector>

#include "nfe_component/security/dfe_ssl_xml_sign_class.h"

namespace nfe {

class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignLibXml2(TDFeSSL& ssl) : TDFeSSLXmlSignClass(ssl) {}

  std::string ClassName() const override { return "TDFeSSLXmlSignLibXml2"; }
  // Line breaks are taken out of the document before it is signed, so the
  // signed text carries none and stays valid. An existing signature is replaced.
  std::string Assinar(const std::string& conteudoXml, const std::string& docElement, const std::string& infElement,
                      const std::string& signatureNode, const std::string& selectionNamespaces,
                      const std::string& idSignature, const std::string& idAttr,
                      const std::string& idSignatureValue) override;
  // The same signature made over libxml2's tree of the document, whatever its
  // text: Assinar reads a note written as libxml2 writes it straight from its
  // text instead, and must give the same bytes.
  std::string AssinarNaArvore(const std::string& conteudoXml, const std::string& docElement,
                              const std::string& infElement, const std::string& signatureNode,
                              const std::string& selectionNamespaces, const std::string& idSignature,
                              const std::string& idAttr, const std::string& idSignatureValue);
  bool Validar(const std::string& conteudoXml, const std::string& arqSchema, std::string& msgErro) override;
  // Checks the signature that sits beside `infElement` (the only element of
  // that name in the document; with no name, the signature over the whole
  // document, a child of the root): its own SignedInfo, a Reference URI that
  // names exactly the signed element by its Id, the digest and the signature
  // value. NF-e, event and voiding signatures must sit in NFe, evento and
  // inutNFe. False with the reason in `msgErro` otherwise.
  bool ValidarAssinatura(const std::string& conteudoXml, std::string& msgErro, const std::string& infElement,
                         const std::string& signatureNode = "", const std::string& selectionNamespaces = "",
                         const std::string& idSignature = "", const std::string& idAttr = "") override;

  // Whatever the caller names, the signature sought is "Signature" in the XML-DSig namespace.
  virtual void AjustarNomeNamespaceAssinatura(std::string& nome, std::string& nameSpace) const;

 private:
  // The signed text made from the note's text alone; false, with nothing
  // done but reading, when the text is not one the text reader takes.
  bool AssinarNoTexto(const std::string& conteudoXml, const std::string& docElement, const std::string& infElement,
                      const std::string& idSignature, const std::string& idAttr,
                      const std::string& idSignatureValue, std::string& saida);
};

// Each element named `nome` (prefix ignored) of a document, in document order,
// as a document of its own that declares every namespace the element inherits,
// so each keeps its canonical form and its signature can be checked alone (the
// events of an envEvento, the notes of an enviNFe). Throws EFiscalDFeException
// when the text does not parse.
std::vector<std::string> ElementosComoDocumentos(const std::string& conteudoXml, const std::string& nome);

// Compiled schemas kept by the process (for tests and benchmarks).
size_t SchemasEmCache();

}  // namespace nfe
