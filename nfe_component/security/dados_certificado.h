// TDadosCertificado: the data of one loaded certificate (holder, CNPJ, issuer,
// validity, serial, DER in Base64) and TListaCertificados, the owning list a
// store listing fills. Owned by a crypt back end; not shared between threads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/date_time.h"

namespace nfe {

enum class TTipoCertificado { tcDesconhecido, tcA1, tcA3 };

class TDadosCertificado {
 public:
  const std::string& ImpressaoDigital() const { return impressaoDigital_; }
  void SetImpressaoDigital(const std::string& value) { impressaoDigital_ = value; }
  const std::string& Certificadora() const { return certificadora_; }
  const std::string& CNPJ() const { return cnpj_; }
  void SetCNPJ(const std::string& value) { cnpj_ = value; }
  platform::TDateTime DataVenc() const { return dataVenc_; }
  void SetDataVenc(platform::TDateTime value) { dataVenc_ = value; }
  const std::string& IssuerName() const { return issuerName_; }
  // A changed issuer recomputes Certificadora; an unchanged one does nothing.
  void SetIssuerName(const std::string& value);
  const std::string& NumeroSerie() const { return numeroSerie_; }
  void SetNumeroSerie(const std::string& value) { numeroSerie_ = value; }
  const std::string& RazaoSocial() const { return razaoSocial_; }
  const std::string& SubjectName() const { return subjectName_; }
  // A changed subject recomputes RazaoSocial and CNPJ; an unchanged one does nothing.
  void SetSubjectName(const std::string& value);
  TTipoCertificado Tipo() const { return tipo_; }
  void SetTipo(TTipoCertificado value) { tipo_ = value; }
  const std::string& CertificadoBase64() const { return certificadoBase64_; }
  void SetCertificadoBase64(const std::string& value) { certificadoBase64_ = value; }
  platform::TDateTime DataInicioValidade() const { return dataInicioValidade_; }
  void SetDataInicioValidade(platform::TDateTime value) { dataInicioValidade_ = value; }

  // Empties every field; Tipo becomes tcDesconhecido.
  void Limpar();

 private:
  std::string impressaoDigital_;
  std::string certificadora_;
  std::string cnpj_;
  platform::TDateTime dataVenc_ = 0;
  std::string issuerName_;
  std::string numeroSerie_;
  std::string razaoSocial_;
  std::string subjectName_;
  TTipoCertificado tipo_ = TTipoCertificado::tcDesconhecido;
  std::string certificadoBase64_;
  platform::TDateTime dataInicioValidade_ = 0;
};

class TListaCertificados {
 public:
  // Appends an empty record and returns it; the list owns it.
  TDadosCertificado& New();
  void Clear() { items_.clear(); }
  size_t Count() const { return items_.size(); }
  // Requires: index < Count().
  const TDadosCertificado& operator[](size_t index) const { return *items_[index]; }

 private:
  std::vector<std::unique_ptr<TDadosCertificado>> items_;
};

// The holder name of a subject: after the first "CN=", up to the first ":" or
// else the first ",", or the end; not trimmed. Empty without "CN=".
std::string RazaoSocialDoSubject(const std::string& subjectName);

// The 14 characters after the ":" of the subject's common name, digits only,
// when they form a valid CNPJ or CPF; otherwise empty.
std::string CNPJDoSubject(const std::string& subjectName);

// The issuing authority: after the first "CN=" up to "RFB", else ",", else the
// end; trimmed.
std::string CertificadoraDoIssuer(const std::string& issuerName);


}  // namespace nfe
