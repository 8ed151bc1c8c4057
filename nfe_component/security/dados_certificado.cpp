#include "nfe_component/security/dados_certificado.h"

#include <cctype>

namespace nfe {

namespace {

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

int DigitoMod11(const std::string& digits, size_t count, int pesoInicial, int pesoMaximo) {
  // Weights run from the rightmost digit upward, restarting at 2 after the
  // maximum (CNPJ) or growing without restart (CPF: maximum above the length).
  int soma = 0;
  int peso = pesoInicial;
  for (size_t i = count; i-- > 0;) {
    soma += (digits[i] - '0') * peso;
    peso = peso == pesoMaximo ? 2 : peso + 1;
  }
  int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

bool TodosIguais(const std::string& digits) {
  return digits.find_first_not_of(digits[0]) == std::string::npos;
}

}  // namespace

namespace seguranca {

std::string SomenteDigitos(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c >= '0' && c <= '9') out += c;
  }
  return out;
}

bool CnpjValido(const std::string& digits) {
  if (digits.size() != 14 || SomenteDigitos(digits) != digits || TodosIguais(digits)) return false;
  return DigitoMod11(digits, 12, 2, 9) == digits[12] - '0' && DigitoMod11(digits, 13, 2, 9) == digits[13] - '0';
}

bool CpfValido(const std::string& digits) {
  if (digits.size() != 11 || SomenteDigitos(digits) != digits || TodosIguais(digits)) return false;
  return DigitoMod11(digits, 9, 2, 100) == digits[9] - '0' && DigitoMod11(digits, 10, 2, 100) == digits[10] - '0';
}

}  // namespace seguranca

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
  std::string digits = seguranca::SomenteDigitos(subjectName.substr(colon + 1, 14));
  if (seguranca::CnpjValido(digits) || seguranca::CpfValido(digits)) return digits;
  return "";
}

std::string CertificadoraDoIssuer(const std::string& issuerName) {
  size_t cn = issuerName.find("CN=");
  if (cn == std::string::npos) return "";
  size_t start = cn + 3;
  size_t end = issuerName.find("RFB", start);
  if (end == std::string::npos) end = issuerName.find(',', start);
  if (end == std::string::npos) end = issuerName.size();
  return Trim(issuerName.substr(start, end - start));
}

void TDadosCertificado::SetSubjectName(const std::string& value) {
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
  items_.push_back(std::make_unique<TDadosCertificado>());
  return *items_.back();
}

}  // namespace nfe
