// The status service: whether the configured state's authority is in
// operation (consStatServ / retConsStatServ), with the request writer and the
// answer reader. Owned by the holder (TWebServices); one thread at a time.
#pragma once

#include <string>

#include "nfe_component/webservices/nfe_webservice.h"

namespace nfe {

class TConsStatServ {
 public:
  TpcnTipoAmbiente tpAmb = taHomologacao;
  int cUF = 0;
  std::string Versao;
  std::string Atributos;
  std::string Sufixo;
  bool GerarCUF = true;
  std::string GerarXML() const;
};

class TRetConsStatServ {
 public:
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  platform::TDateTime dhRecbto = 0;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  std::string verAplic;
  int tMed = 0;
  platform::TDateTime dhRetorno = 0;
  std::string xObs;
  std::string XML;
  // False for an empty or malformed text; never throws.
  bool LerXml();
};

class TNFeStatusServico : public TNFeWebService {
 public:
  explicit TNFeStatusServico(TFiscalNFe& componente);
  std::string NomeClasse() const override { return "TNFeStatusServico"; }
  void Limpar() override;

  std::string versao;
  TpcnTipoAmbiente tpAmb = taHomologacao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  platform::TDateTime dhRecbto = 0;
  int tMed = 0;
  platform::TDateTime dhRetorno = 0;
  std::string xObs;

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoLog() const override;
  std::string TextoErro() const override;
};

}  // namespace nfe
