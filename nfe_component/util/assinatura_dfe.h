// Helpers around the XML signature and the DFe texts: the enveloped-signature
// template, the Id of the element to sign, cutting the NFe element with its
// namespace, and the hashCSRT of the technical responsible.
// Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nfe {

// Digest of the signature template (the security layer maps its own digest
// setting: SHA-256 and SHA-512 as such, anything else SHA-1).
enum class DigestAssinatura : uint8_t { Sha1, Sha256, Sha512 };

// True when the lower-cased text contains "<signature".
bool XMLEstaAssinado(std::string_view xml);

// The enveloped XML-DSig template as one line: Signature (XML-DSig namespace,
// then AtributosSignature verbatim), SignedInfo with C14N 1.0, the RSA
// signature method and digest method of `digest`, Reference URI "#" + URI (""
// when URI is empty) with the enveloped and C14N transforms, empty DigestValue,
// SignatureValue (AtributosSignatureValue verbatim), and KeyInfo with an empty
// X509Data/X509Certificate when ComX509.
std::string MontarModeloAssinatura(std::string_view URI, bool ComX509,
                                   std::string_view AtributosSignature = "",
                                   DigestAssinatura digest = DigestAssinatura::Sha1,
                                   std::string_view AtributosSignatureValue = "");

// The value of attribute `atributoId` (default "Id") of the element to sign:
// the first element named `elemento` (any prefix; the first element of the
// text when empty), its own attribute only: when it carries none the result
// is "" (the whole document is signed), never the Id of an element inside
// it or after it. Elements are
// found as a parser finds them (comments, processing instructions, CDATA and
// the DTD are stepped over) and attributes by their whole name, in double or
// single quotes, as written. "" when the element or the attribute is absent.
// Throws EFiscalDFeException "Não encontrei inicio do URI: aspas inicial" /
// "Não encontrei inicio do URI: aspas final" for a value without its quotes.
std::string ExtrairURI(std::string_view xml, std::string_view elemento = "",
                       std::string_view atributoId = "");

// The element `nome` of `xml` with its namespace: the element as written when
// it already declares one ("<nome xmlns..." to "</nome>"), else the content of
// the first element `nome` wrapped in "<nome xmlns=\"namespace\">...</nome>";
// preceded by the XML declaration of `xml` when it has one; "" when absent.
std::string ExtrairElementoDFe(std::string_view xml, std::string_view nome,
                               std::string_view namespaceUri);

// Base64 of SHA-1(CSRT + chave): 28 characters. Throws EFiscalDFeException
// only when the digest itself fails (OpenSSL unusable).
std::string CalcularHashCSRT(std::string_view CSRT, std::string_view chave);

// Plain Base64 (RFC 4648, with padding) and its reverse; DecodificarBase64
// ignores whitespace and returns false on malformed input.
std::string CodificarBase64(std::string_view dados);
bool DecodificarBase64(std::string_view texto, std::string& dados);

}  // namespace nfe
