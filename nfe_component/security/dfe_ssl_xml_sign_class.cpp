#include "nfe_component/security/dfe_ssl_xml_sign_class.h"

#include "nfe_component/security/dfe_exceptions.h"
#include "nfe_component/security/dfe_ssl.h"
#include "platform/core/ascii_text.h"

namespace nfe {

namespace {

const char* const kDsig = "http://www.w3.org/2000/09/xmldsig#";
const char* const kDsigMore = "http://www.w3.org/2001/04/xmldsig-more#";

std::string Apagar(std::string text, const std::string& what) {
  size_t p;
  while ((p = text.find(what)) != std::string::npos) text.erase(p, what.size());
  return text;
}

// The Id of the element the signature covers: the first child element of
// `docElement` (infNFe under NFe), which is what the tree signer names; the
// parent's own Id, when it has one, is not what is signed. Empty when the
// child has none.
std::string UriDoFilhoAssinado(const std::string& xml, const std::string& docElement, const std::string& idAttr) {
  const std::string abre = "<" + docElement;
  for (size_t p = xml.find(abre); p != std::string::npos; p = xml.find(abre, p + 1)) {
    const size_t depois = p + abre.size();
    if (depois >= xml.size()) break;
    const char c = xml[depois];
    if (c != '>' && c != '/' && c != ' ' && c != '\t' && c != '\r' && c != '\n') continue;
    const size_t fimTag = xml.find('>', depois);
    if (fimTag == std::string::npos || xml[fimTag - 1] == '/') return {};
    return ExtrairURI(std::string_view(xml).substr(fimTag + 1), "", idAttr);
  }
  return {};
}

}  // namespace

DigestAssinatura DigestDoModelo(TSSLDgst digest) {
  switch (digest) {
    case TSSLDgst::dgstSHA256:
      return DigestAssinatura::Sha256;
    case TSSLDgst::dgstSHA512:
      return DigestAssinatura::Sha512;
    default:
      return DigestAssinatura::Sha1;
  }
}

std::string TDFeSSLXmlSignClass::Assinar(const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&) {
  throw EFiscalDFeException(ClassName() + ".Assinar, não implementado");
}

bool TDFeSSLXmlSignClass::Validar(const std::string&, const std::string&, std::string& msgErro) {
  msgErro.clear();
  throw EFiscalDFeException("\"Validar\" não suportado em: " + ClassName());
}

bool TDFeSSLXmlSignClass::ValidarAssinatura(const std::string&, std::string& msgErro, const std::string&,
                                            const std::string&, const std::string&, const std::string&,
                                            const std::string&) {
  msgErro.clear();
  throw EFiscalDFeException("\"ValidarAssinatura\" não suportado em: " + ClassName());
}

TSSLDgst TDFeSSLXmlSignClass::DigestDoXML(const std::string& xml) {
  size_t metodo = xml.find("SignatureMethod");
  size_t fimTag = metodo == std::string::npos ? std::string::npos : xml.find('>', metodo);
  std::string resto = metodo == std::string::npos ? std::string() : xml.substr(metodo, fimTag == std::string::npos ? std::string::npos : fimTag - metodo);
  for (const char* ns : {kDsig, kDsigMore}) {
    const std::string atributo = "Algorithm=\"";
    size_t p = resto.find(atributo + ns);
    if (p == std::string::npos) continue;
    const size_t valor = p + atributo.size();
    size_t end = resto.find('"', valor);
    if (end == std::string::npos) continue;
    return DigestDoAlgoritmo(resto.substr(valor, end - valor));
  }
  return DigestDoAlgoritmo("");
}

TSSLDgst TDFeSSLXmlSignClass::DigestDoAlgoritmo(const std::string& algoritmo) {
  std::string nome;
  for (const char* ns : {kDsig, kDsigMore}) {
    if (algoritmo.rfind(ns, 0) == 0) {
      nome = platform::ToLower(algoritmo.substr(std::string(ns).size()));
      break;
    }
  }
  if (nome.empty()) throw EFiscalDFeException("Não foi possivel recuperar o \"Digest Algorithm\" do XML");
  if (nome == "rsa-sha1") return TSSLDgst::dgstSHA1;
  if (nome == "rsa-sha256") return TSSLDgst::dgstSHA256;
  if (nome == "rsa-sha512") return TSSLDgst::dgstSHA512;
  throw EFiscalDFeException("Digest Algorithm, \"" + nome + "\" não suportado");
}

std::string TDFeSSLXmlSignClass::InserirModeloTexto(const std::string& conteudoXml, bool comX509Data,
                                                    const std::string& docElement, const std::string& idSignature,
                                                    const std::string& idAttr,
                                                    const std::string& idSignatureValue) const {
  const std::string uri = UriDoFilhoAssinado(conteudoXml, docElement, idAttr);
  const std::string fechamento = "</" + docElement + ">";
  size_t p = conteudoXml.rfind(fechamento);
  if (p == std::string::npos) throw EFiscalDFeException("Não encontrei final do elemento: " + fechamento);
  return conteudoXml.substr(0, p) +
         MontarModeloAssinatura(uri, comX509Data, idSignature, DigestDoModelo(ssl_.SSLDgst()), idSignatureValue) +
         conteudoXml.substr(p);
}

std::string TDFeSSLXmlSignClass::AjustarXMLAssinado(const std::string& xmlIn, const std::string& certificadoBase64) {
  std::string xml = xmlIn;
  // 1. A declaration that does not name UTF-8 goes.
  size_t decl = xml.find("<?xml");
  if (decl != std::string::npos) {
    size_t end = xml.find("?>", decl);
    if (end != std::string::npos) {
      std::string text = platform::ToLower(xml.substr(decl, end + 2 - decl));
      if (text.find("utf-8") == std::string::npos) xml.erase(decl, end + 2 - decl);
    }
  }
  // 2. No line breaks.
  xml = Apagar(Apagar(xml, "\n"), "\r");
  // 3. Certificate.
  size_t sv = xml.rfind("<SignatureValue>");
  if (sv != std::string::npos) {
    if (!certificadoBase64.empty()) {
      size_t x509 = xml.find("<X509Data>", sv);
      size_t x509End = xml.rfind("</X509Data>");
      if (x509 != std::string::npos && x509End != std::string::npos && x509End > x509) {
        size_t contentStart = x509 + std::string("<X509Data>").size();
        xml.replace(contentStart, x509End - contentStart,
                    "<X509Certificate>" + certificadoBase64 + "</X509Certificate>");
      } else {
        size_t keyInfo = xml.find("<KeyInfo>", sv);
        size_t keyInfoEnd = xml.find("</KeyInfo>", sv);
        if (keyInfo != std::string::npos && keyInfoEnd != std::string::npos && keyInfoEnd > keyInfo) {
          size_t contentStart = keyInfo + std::string("<KeyInfo>").size();
          xml.replace(contentStart, keyInfoEnd - contentStart,
                      "<X509Data><X509Certificate>" + certificadoBase64 + "</X509Certificate></X509Data>");
        }
      }
    } else {
      size_t first = xml.find("<X509Certificate>", sv);
      size_t last = xml.rfind("<X509Certificate>");
      if (first != std::string::npos && last > first) xml.erase(first, last - first);
    }
  }
  // 4. No blanks inside the signature value and key info.
  sv = xml.rfind("<SignatureValue>");
  if (sv != std::string::npos) {
    size_t end = xml.find("</KeyInfo>", sv);
    if (end != std::string::npos) {
      std::string middle = xml.substr(sv, end - sv);
      std::string compact;
      for (char c : middle) {
        if (c != ' ') compact += c;
      }
      xml.replace(sv, end - sv, compact);
    }
  }
  return xml;
}

}  // namespace nfe
