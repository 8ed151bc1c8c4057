// TSignature: the four values of an enveloped XML-DSig signature (Reference
// URI, digest, signature value, certificate) and the writer of the Signature
// element template through its own generator. Owns that generator.
// A plain value; one thread at a time.
#pragma once

#include <string>

#include "nfe_component/xml/gerador.h"

namespace nfe {

class TSignature {
 public:
  TSignature() = default;

  TGerador& Gerador() { return gerador_; }
  const TGerador& Gerador() const { return gerador_; }
  const std::string& URI() const { return uri_; }
  void SetURI(std::string value) { uri_ = std::move(value); }
  const std::string& DigestValue() const { return digestValue_; }
  void SetDigestValue(std::string value) { digestValue_ = std::move(value); }
  const std::string& SignatureValue() const { return signatureValue_; }
  void SetSignatureValue(std::string value) { signatureValue_ = std::move(value); }
  const std::string& X509Certificate() const { return x509Certificate_; }
  void SetX509Certificate(std::string value) { x509Certificate_ = std::move(value); }

  // Rewrites Gerador().ArquivoFormatoXML with the Signature element (empty
  // values give the empty elements a signing back end fills). The generator
  // starts clean (IniciarDocumento): alerts and tag path are those of this
  // write only. Returns true when the alert list is empty afterwards.
  bool GerarXML();

  // Copies the four values (not the generator).
  void Assign(const TSignature& source);

 private:
  TGerador gerador_;
  std::string uri_;
  std::string digestValue_;
  std::string signatureValue_;
  std::string x509Certificate_;
};

// Identifiers of the XML-DSig and Canonical XML recommendations used by the
// NF-e signature.
inline constexpr const char* kXmlDsigNamespace = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr const char* kC14N10 = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
inline constexpr const char* kRsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
inline constexpr const char* kEnvelopedSignature =
    "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
inline constexpr const char* kSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";

}  // namespace nfe
