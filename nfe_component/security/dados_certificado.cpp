/*
 * Extracts the holder, the CNPJ or CPF, and the issuing authority from certificate names by plain
 * text search. The subject and issuer setters of TDadosCertificado store these results beside the
 * full name.
 */
#include "nfe_component/security/dados_certificado.h"

#include "nfe_component/util/documentos.h"
#include "nfe_component/util/texto.h"
#include "platform/core/ascii_text.h"

namespace nfe {

std::string RazaoSocialDoSubject(const std::string& subjectName) {
  size_t cn = subjectName.find("CN=");
  if (cn == std::string::npos) return "";
  size_t start = cn + 3;
  size_t end = subjectName.find(':', start);
  if (end == std::string::npos) end = subjectName.find(',', start);
  if (end == std::string::npos) end = subjectName.size();
  return subjectName.substr(start, end - start);
}

std::string CNPJDoSubject(const std::string& subjectName) {
  size_t cn = subjectName.find("CN=");
  if (cn == std::string::npos) return "";
  size_t colon = subjectName.find(':', cn + 3);
  if (colon == std::string::npos) return "";
  // An 11-digit CPF leaves three more characters in this window, such as ", O", which the digit
  // filter removes before validation.
  std::string digits = SomenteNumeros(subjectName.substr(colon + 1, 14));
  if (ValidarCNPJ(digits) || ValidarCPF(digits)) return digits;
  return "";
}

std::string CertificadoraDoIssuer(const std::string& issuerName) {
  size_t cn = issuerName.find("CN=");
  if (cn == std::string::npos) return "";
  size_t start = cn + 3;
  // "RFB" takes precedence over the comma: "CN=AC EXEMPLO RFB G5, O=X" gives "AC EXEMPLO" once
  // trimmed.
  size_t end = issuerName.find("RFB", start);
  if (end == std::string::npos) end = issuerName.find(',', start);
  if (end == std::string::npos) end = issuerName.size();
  return std::string(platform::TrimSpace(issuerName.substr(start, end - start)));
}

void TDadosCertificado::SetSubjectName(const std::string& value) {
  // Setting the same subject again keeps a CNPJ given through SetCNPJ; a different subject
  // overwrites it, even with an empty one.
  if (value == subjectName_) return;
  subjectName_ = value;
  razaoSocial_ = RazaoSocialDoSubject(value);
  cnpj_ = CNPJDoSubject(value);
}

void TDadosCertificado::SetIssuerName(const std::string& value) {
  if (value == issuerName_) return;
  issuerName_ = value;
  certificadora_ = CertificadoraDoIssuer(value);
}

void TDadosCertificado::Limpar() { *this = TDadosCertificado(); }

TDadosCertificado& TListaCertificados::New() {
  // Each record has its own allocation, so returned references survive growth of the vector, until
  // Clear.
  items_.push_back(std::make_unique<TDadosCertificado>());
  return *items_.back();
}

}  // namespace nfe
