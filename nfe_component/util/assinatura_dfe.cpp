/*
 * Works on XML as plain text: it scans for tags and cuts or builds strings, without building a
 * document tree. The value ExtrairURI finds suits the URI parameter of MontarModeloAssinatura, and
 * an empty one means the same to both, a reference to the whole document. The template leaves the
 * digest, signature and certificate empty for a later signing step. The Base64 pair wraps
 * OpenSSL's block functions and corrects their output lengths, and CalcularHashCSRT encodes its
 * digest through it. No state is kept between calls.
 */
#include "nfe_component/util/assinatura_dfe.h"

#include <openssl/evp.h>

#include <optional>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/util/marcacao_sem_elemento.h"
#include "nfe_component/util/texto.h"
#include "platform/core/ascii_text.h"

namespace nfe {
namespace {

constexpr std::string_view kNamespaceDSig = "http://www.w3.org/2000/09/xmldsig#";
constexpr std::string_view kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr std::string_view kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

}  // namespace

// Looked up in place: a lowered copy of the whole note cost more than the search.
bool XMLEstaAssinado(std::string_view xml) {
  constexpr std::string_view kMarca = "<signature";
  for (size_t i = xml.find('<'); i != std::string_view::npos; i = xml.find('<', i + 1)) {
    // Fewer than the 10 characters of the mark remain, and a later "<" would leave fewer still, so
    // the search can end here.
    if (xml.size() - i < kMarca.size()) return false;
    if (platform::EqualsIgnoreCase(xml.substr(i, kMarca.size()), kMarca)) return true;
  }
  return false;
}

// The pieces are appended in the order XML-DSig requires of the child elements. No argument is
// escaped, so callers must pass text that is already valid inside XML.
std::string MontarModeloAssinatura(std::string_view URI, bool ComX509,
                                   std::string_view AtributosSignature, DigestAssinatura digest,
                                   std::string_view AtributosSignatureValue) {
  std::string_view metodoAssinatura;
  std::string_view metodoDigest;
  switch (digest) {
    case DigestAssinatura::Sha256:
      metodoAssinatura = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
      metodoDigest = "http://www.w3.org/2001/04/xmlenc#sha256";
      break;
    case DigestAssinatura::Sha512:
      metodoAssinatura = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512";
      metodoDigest = "http://www.w3.org/2001/04/xmlenc#sha512";
      break;
    // Sha1 lands here together with any value outside the enumeration, so both algorithm names are
    // set on every path.
    default:
      metodoAssinatura = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
      metodoDigest = "http://www.w3.org/2000/09/xmldsig#sha1";
      break;
  }
  std::string s;
  s += "<Signature xmlns=\"";
  s += kNamespaceDSig;
  s += "\"";
  // Follows the closing quote of xmlns directly, so a non-empty value must bring its own leading
  // blank. The same holds for AtributosSignatureValue after the SignatureValue name.
  s += AtributosSignature;
  s += ">";
  s += "<SignedInfo>";
  s += "<CanonicalizationMethod Algorithm=\"";
  s += kC14N;
  s += "\" />";
  s += "<SignatureMethod Algorithm=\"";
  s += metodoAssinatura;
  s += "\" />";
  s += "<Reference URI=\"";
  // "NFe35" becomes "#NFe35". An empty URI gets no "#", since URI="" is how XML-DSig names the
  // whole document.
  if (!URI.empty()) {
    s += "#";
    s += URI;
  }
  s += "\">";
  s += "<Transforms>";
  s += "<Transform Algorithm=\"";
  s += kEnveloped;
  s += "\" />";
  s += "<Transform Algorithm=\"";
  s += kC14N;
  s += "\" />";
  s += "</Transforms>";
  s += "<DigestMethod Algorithm=\"";
  s += metodoDigest;
  s += "\" />";
  s += "<DigestValue></DigestValue>";
  s += "</Reference>";
  s += "</SignedInfo>";
  s += "<SignatureValue";
  s += AtributosSignatureValue;
  s += "></SignatureValue>";
  s += "<KeyInfo>";
  if (ComX509) s += "<X509Data><X509Certificate></X509Certificate></X509Data>";
  s += "</KeyInfo>";
  s += "</Signature>";
  return s;
}

namespace {

bool BrancoXml(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Drops a namespace prefix: "ds:Signature" gives "Signature", and a name without a colon comes
// back whole.
std::string_view NomeLocal(std::string_view nome) {
  const size_t doisPontos = nome.rfind(':');
  return doisPontos == std::string_view::npos ? nome : nome.substr(doisPontos + 1);
}

// The name that starts at texto[pos], up to a blank, ">", "/" or "=".
std::string_view NomeEm(std::string_view texto, size_t pos) {
  // The result is empty when pos is at the end or already on a delimiter, which the callers use as
  // a stop signal. pos must not exceed the size of the text, or substr throws.
  size_t fim = pos;
  while (fim < texto.size() && !BrancoXml(texto[fim]) && texto[fim] != '>' && texto[fim] != '/' &&
         texto[fim] != '=')
    ++fim;
  return texto.substr(pos, fim - pos);
}

// The value of attribute `atributo` in the start tag whose attributes begin
// at texto[pos]; nullopt when the tag does not carry it.
std::optional<std::string> AtributoDaTag(std::string_view texto, size_t pos, std::string_view atributo) {
  // Each turn consumes one whole attribute, name and quoted value. Text inside another attribute's
  // value is therefore not mistaken for the attribute sought, and a ">" between quotes does not
  // end the tag.
  while (pos < texto.size()) {
    while (pos < texto.size() && BrancoXml(texto[pos])) ++pos;
    const std::string_view nome = NomeEm(texto, pos);
    if (nome.empty()) return std::nullopt;  // the tag ends (or is not one)
    pos += nome.size();
    while (pos < texto.size() && BrancoXml(texto[pos])) ++pos;
    // A name without "=" is skipped. pos has already moved past that name, so the loop still
    // advances.
    if (pos >= texto.size() || texto[pos] != '=') continue;
    ++pos;
    while (pos < texto.size() && BrancoXml(texto[pos])) ++pos;
    const bool procurado = nome == atributo;
    // Broken quoting is an error only for the attribute sought. On any other attribute the scan
    // gives up and reports the attribute as absent.
    if (pos >= texto.size() || (texto[pos] != '"' && texto[pos] != '\'')) {
      if (procurado) throw EFiscalDFeException("Não encontrei inicio do URI: aspas inicial");
      return std::nullopt;
    }
    // The value ends at the same kind of quote that opened it, so a double-quoted value may
    // contain single quotes and the reverse.
    const size_t fecha = texto.find(texto[pos], pos + 1);
    if (fecha == std::string_view::npos) {
      if (procurado) throw EFiscalDFeException("Não encontrei inicio do URI: aspas final");
      return std::nullopt;
    }
    // The text between the quotes is returned raw; entities such as &amp; are not decoded.
    if (procurado) return std::string(texto.substr(pos + 1, fecha - pos - 1));
    pos = fecha + 1;
  }
  return std::nullopt;
}

}  // namespace

std::string ExtrairURI(std::string_view xml, std::string_view elemento,
                       std::string_view atributoId) {
  // Both names are compared case-sensitively, but only the element loses its prefix; the attribute
  // must match as written.
  const std::string_view atributo = atributoId.empty() ? std::string_view("Id") : atributoId;
  const std::string_view procurado = NomeLocal(elemento);
  // The loop header does not advance pos, so each path through the body must. For elemento
  // "infNFe" in <NFe><infNFe Id="NFe35">, the "<" at 0 yields "NFe", which differs; the next one,
  // at 5, yields "infNFe", and the result is "NFe35".
  for (size_t pos = xml.find('<'); pos != std::string_view::npos; pos = xml.find('<', pos)) {
    if (const std::optional<TrechoSemElemento> trecho = TrechoEm(xml, pos)) {
      // Resumes at the end of the stretch, so a "<" inside a comment or CDATA is not taken for a
      // tag.
      pos = trecho->fim;
      continue;
    }
    ++pos;
    if (pos >= xml.size() || xml[pos] == '/') continue;
    const std::string_view nome = NomeEm(xml, pos);
    if (nome.empty()) continue;
    if (!procurado.empty() && NomeLocal(nome) != procurado) continue;
    // The element found is the one signed: an Id further on belongs to an
    // element inside it (or after it), which its Reference must never name.
    return AtributoDaTag(xml, pos + nome.size(), atributo).value_or(std::string());
  }
  return {};
}

std::string ExtrairElementoDFe(std::string_view xml, std::string_view nome,
                               std::string_view namespaceUri) {
  std::string declaracao;
  // Takes the first "<?" up to its "?>". When either is missing, declaracao stays empty and the
  // element is returned alone.
  const size_t ini = xml.find("<?");
  if (ini != std::string_view::npos) {
    const size_t fim = xml.find("?>", ini);
    if (fim != std::string_view::npos) declaracao = std::string(xml.substr(ini, fim + 2 - ini));
  }
  const std::string abre = "<" + std::string(nome);
  const std::string fecha = "</" + std::string(nome) + ">";
  std::string elemento;
  // An element that declares its namespace is copied unchanged, start tag and attributes included.
  const size_t comNamespace = xml.find(abre + " xmlns");
  if (comNamespace != std::string_view::npos) {
    const size_t fim = xml.find(fecha, comNamespace);
    if (fim == std::string_view::npos) return {};
    elemento = std::string(xml.substr(comNamespace, fim + fecha.size() - comNamespace));
  } else {
    // The first element of that exact name: "<nome" followed by ">", "/" or a blank.
    size_t p = 0;
    // The opening text is also a prefix of longer names: "<NFe" occurs in "<NFeProc". The
    // character after it decides, and a mismatch resumes the search just past it.
    while (true) {
      p = xml.find(abre, p);
      if (p == std::string_view::npos) return {};
      const size_t depois = p + abre.size();
      if (depois < xml.size() &&
          (xml[depois] == '>' || xml[depois] == '/' || static_cast<unsigned char>(xml[depois]) <= ' ')) {
        break;
      }
      p = depois;
    }
    const size_t fimTag = xml.find('>', p);
    if (fimTag == std::string_view::npos) return {};
    std::string conteudo;
    // A self-closing element has no end tag to look for. Its content stays empty and it is written
    // out as a start and end pair.
    if (xml[fimTag - 1] != '/') {
      const size_t fim = xml.find(fecha, fimTag);
      if (fim == std::string_view::npos) return {};
      conteudo = std::string(xml.substr(fimTag + 1, fim - fimTag - 1));
    }
    // The start tag is rebuilt with xmlns as its only attribute; just the content comes from the
    // source.
    elemento = abre + " xmlns=\"" + std::string(namespaceUri) + "\">" + conteudo + fecha;
  }
  return declaracao + elemento;
}

std::string CodificarBase64(std::string_view dados) {
  // Four characters for each started group of three bytes, plus one for the terminating zero that
  // EVP_EncodeBlock writes. For 20 bytes that is 4 * 7 + 1 = 29, cut to 28 by the resize.
  std::string out(4 * ((dados.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(dados.data()),
                                static_cast<int>(dados.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// On false, dados keeps its former value, because decoding goes to a local string that is moved
// over only at the end.
bool DecodificarBase64(std::string_view texto, std::string& dados) {
  std::string limpo;
  for (char c : texto) {
    if (static_cast<unsigned char>(c) > ' ') limpo += c;
  }
  if (limpo.size() % 4 != 0) return false;
  // Empty or all-blank input is valid and decodes to no bytes.
  if (limpo.empty()) {
    dados.clear();
    return true;
  }
  std::string out(limpo.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(limpo.data()),
                                static_cast<int>(limpo.size()));
  if (n < 0) return false;
  // n includes the bytes that padding stands for. "TQ==" gives n = 3, and its two "=" bring the
  // size down to 1, the single byte "M".
  size_t tamanho = static_cast<size_t>(n);
  // EVP_DecodeBlock counts the padding as zero bytes.
  if (limpo.size() >= 1 && limpo[limpo.size() - 1] == '=') --tamanho;
  if (limpo.size() >= 2 && limpo[limpo.size() - 2] == '=') --tamanho;
  out.resize(tamanho);
  dados = std::move(out);
  return true;
}

std::string CalcularHashCSRT(std::string_view CSRT, std::string_view chave) {
  // The two parts are joined with no separator, CSRT first; another order would give a different
  // hash.
  const std::string entrada = std::string(CSRT) + std::string(chave);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  if (EVP_Digest(entrada.data(), entrada.size(), digest, &tamanho, EVP_sha1(), nullptr) != 1) {
    throw EFiscalDFeException("Falha ao calcular o hashCSRT");
  }
  // The 20 raw digest bytes are encoded, not their hexadecimal text.
  return CodificarBase64(std::string_view(reinterpret_cast<const char*>(digest), tamanho));
}

}  // namespace nfe
