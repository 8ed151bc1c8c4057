/*
 * Builds a signature's XML by joining strings instead of filling a tree. The template from
 * MontarModeloAssinatura is expanded and cut into the fixed pieces of a Modelo once per thread and
 * digest slot, and both public writers then place the caller's values between those pieces. They
 * share AcrescentarSignedInfo, so for the same URI and digest value the SignedInfo to be signed
 * and the one embedded differ only in the namespace declaration. Values go in unescaped;
 * UriSimples and Base64Simples tell beforehand whether that is harmless.
 */
#include "nfe_component/security/assinatura_em_texto.h"

namespace nfe {

namespace {

const std::string_view kNamespaceDsig = " xmlns=\"http://www.w3.org/2000/09/xmldsig#\"";

// The template cut where the values go.
struct Modelo {
  std::string abertura;       // "<Signature xmlns=...>"
  std::string antesDaUri;     // "<SignedInfo>" ... "URI=\""
  std::string antesDoDigest;  // "\">" ... "<DigestValue>"
  std::string fimSignedInfo;  // "</DigestValue>" ... "</SignedInfo>"
  std::string antesDoValor;   // "<SignatureValue>"
  std::string antesDoCertificado;  // "</SignatureValue>" ... "<X509Certificate>"
  std::string fim;                 // "</X509Certificate>" ... "</Signature>"
};

// "<X a=\"v\" />" written as the serialiser writes an element with no
// content when asked for no empty-element tags: "<X a=\"v\"></X>".
std::string SemTagsVazias(std::string texto) {
  // For "<X a=\"v\" />", p is 8 and the name runs from 1 to 2, so " />" becomes "></X>" and the
  // search resumes at 13, past the inserted text. Without attributes, fimNome is p itself.
  for (size_t p = texto.find(" />"); p != std::string::npos; p = texto.find(" />", p)) {
    const size_t abre = texto.rfind('<', p);
    const size_t fimNome = texto.find(' ', abre);
    const std::string fecha = "></" + texto.substr(abre + 1, fimNome - abre - 1) + ">";
    texto.replace(p, 3, fecha);
    p += fecha.size();
  }
  return texto;
}

// Each search starts where the previous one ended, so the markers must stand in the template in
// this order. The added numbers are marker lengths, such as 5 for "URI=\"", which leave the
// opening marker in the piece before the value.
Modelo Cortar(DigestAssinatura digest) {
  const std::string t = SemTagsVazias(MontarModeloAssinatura("", true, "", digest, ""));
  const size_t signedInfo = t.find("<SignedInfo>");
  const size_t uri = t.find("URI=\"", signedInfo) + 5;
  const size_t digestValue = t.find("<DigestValue>", uri) + 13;
  const size_t fimDigest = t.find("</DigestValue>", digestValue);
  const size_t fimSignedInfo = t.find("</SignedInfo>", fimDigest) + 13;
  const size_t valor = t.find("<SignatureValue>", fimSignedInfo) + 16;
  const size_t certificado = t.find("<X509Certificate>", valor) + 17;
  Modelo m;
  m.abertura = t.substr(0, signedInfo);
  m.antesDaUri = t.substr(signedInfo, uri - signedInfo);
  m.antesDoDigest = t.substr(uri, digestValue - uri);
  m.fimSignedInfo = t.substr(fimDigest, fimSignedInfo - fimDigest);
  m.antesDoValor = t.substr(fimSignedInfo, valor - fimSignedInfo);
  m.antesDoCertificado = t.substr(valor, certificado - valor);
  m.fim = t.substr(certificado);
  return m;
}

// The reference points to thread-local storage, so no lock is needed, but it must not outlive the
// calling thread.
const Modelo& ModeloDaThread(DigestAssinatura digest) {
  thread_local Modelo modelos[3];
  thread_local bool prontos[3] = {false, false, false};
  const size_t i = static_cast<size_t>(digest) % 3;
  if (!prontos[i]) {
    modelos[i] = Cortar(digest);
    prontos[i] = true;
  }
  return modelos[i];
}

void AcrescentarSignedInfo(std::string& saida, const Modelo& m, std::string_view uri, std::string_view digestValue,
                           bool canonico) {
  // The first 11 characters are "<SignedInfo", so the declaration lands just before its ">". The
  // embedded form omits it because the enclosing Signature carries it.
  if (canonico) {
    // Canonical XML renders the default namespace SignedInfo inherits.
    saida.append(m.antesDaUri, 0, 11);
    saida += kNamespaceDsig;
    saida.append(m.antesDaUri, 11);
  } else {
    saida += m.antesDaUri;
  }
  if (!uri.empty()) {
    saida += '#';
    saida += uri;
  }
  saida += m.antesDoDigest;
  saida += digestValue;
  saida += m.fimSignedInfo;
}

bool Letra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string SignedInfoCanonico(DigestAssinatura digest, std::string_view uri, std::string_view digestValue) {
  std::string out;
  out.reserve(640);
  AcrescentarSignedInfo(out, ModeloDaThread(digest), uri, digestValue, true);
  return out;
}

void AcrescentarAssinatura(std::string& saida, DigestAssinatura digest, std::string_view uri,
                           std::string_view digestValue, std::string_view signatureValue,
                           std::string_view certificado) {
  const Modelo& m = ModeloDaThread(digest);
  saida += m.abertura;
  AcrescentarSignedInfo(saida, m, uri, digestValue, false);
  saida += m.antesDoValor;
  saida += signatureValue;
  saida += m.antesDoCertificado;
  saida += certificado;
  saida += m.fim;
}

bool UriSimples(std::string_view uri) {
  for (char c : uri) {
    if (!Letra(c) && c != '_' && c != '-' && c != '.' && c != ':') return false;
  }
  return true;
}

// Checks the alphabet only, not length or padding: "A=B" and an empty value pass, a line break
// does not.
bool Base64Simples(std::string_view valor) {
  for (char c : valor) {
    if (!Letra(c) && c != '+' && c != '/' && c != '=') return false;
  }
  return true;
}

}  // namespace nfe
