// The event service (envEvento / retEnvEvento): sends the component's event
// document as one batch, each event signed on its own and the batch and its
// details validated against the published schemas before anything is posted;
// for each registered event (135, 136, 155) builds, stores and saves the
// procEventoNFe. Owned by TWebServices; one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "nfe_component/webservices/evento_nfe.h"
#include "nfe_component/webservices/nfe_webservice.h"
#include "nfe_component/webservices/ret_evento_nfe.h"

namespace nfe {

// The detail schema of an event kind (schErro for kinds without one).
TSchemaNFe SchemaDoEvento(TpcnTpEvento tipo);

class TNFeEnvEvento : public TNFeWebService {
 public:
  TNFeEnvEvento(TFiscalNFe& componente, TEventoNFe& eventos);
  std::string NomeClasse() const override { return "TNFeEnvEvento"; }
  void Limpar() override;

  int64_t idLote = 0;
  int cStat = 0;
  std::string xMotivo;
  std::string versao;
  std::string verAplic;
  TpcnTipoAmbiente tpAmb = taHomologacao;
  std::string CNPJ;
  // The first event's author state registration (its detail's IE).
  std::string IE;
  // The last answer: the batch and one result per event, a registered
  // event's holding its processed document.
  TRetEventoNFe RetEventoNFe;

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoLog() const override;
  std::string PrefixoArquivo() override { return std::to_string(idLote); }

 private:
  // For each event of the document, the index of its result in `ret`, or -1.
  std::vector<int> RespostaDeCadaEvento(const TRetEventoNFe& ret) const;

  TEventoNFe& eventos_;
  std::vector<std::string> eventosAssinados_;
  bool temRetEvento_ = false;
  platform::TDateTime dhRegPrimeiro_ = 0;
};

}  // namespace nfe
