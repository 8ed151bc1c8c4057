// The number-range voiding service (inutNFe signed / retInutNFe): on 102
// (and 563, which still returns false) builds and saves the ProcInutNFe.
// Owned by TWebServices; one thread at a time.
#pragma once

#include <string>

#include "nfe_component/webservices/nfe_webservice.h"

namespace nfe {

class TNFeInutilizacao : public TNFeWebService {
 public:
  explicit TNFeInutilizacao(TFiscalNFe& componente);
  std::string NomeClasse() const override { return "TNFeInutilizacao"; }
  void Limpar() override;

  // Trimmed. Raises (through LevantarErro) "Informar uma Justificativa ..."
  // when empty and "... deve ter no minimo 15 caracteres" when shorter.
  void SetJustificativa(const std::string& valor);
  const std::string& Justificativa() const { return justificativa_; }

  std::string ID;
  std::string Protocolo;
  int Modelo = 0;
  int Serie = 0;
  std::string CNPJ;
  int Ano = 0;
  int NumeroInicial = 0;
  int NumeroFinal = 0;
  std::string versao;
  TpcnTipoAmbiente tpAmb = taHomologacao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  platform::TDateTime dhRecbto = 0;
  std::string NomeArquivo;
  std::string XML_ProcInutNFe;

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoLog() const override;
  // The digits of the request's identifier.
  std::string PrefixoArquivo() override;

 private:
  std::string justificativa_;
};

}  // namespace nfe
