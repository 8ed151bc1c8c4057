// The situation query by access key (consSitNFe / retConsSitNFe): the note's
// protocol, an old-style cancellation and its events; a cancellation wins
// over the authorisation for Protocolo and DhRecbto. A loaded note with that
// key is brought up to date (protocol fields, nfeProc, saved file). Owned by
// TWebServices; one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "nfe_component/model/proc_nfe.h"
#include "nfe_component/webservices/nfe_webservice.h"
#include "nfe_component/webservices/retornos_autorizacao.h"

namespace nfe {

class TNotasFiscais;

// The request consSitNFe: the environment, the key and the layout version.
class TConsSitNFe {
 public:
  TpcnTipoAmbiente tpAmb = taHomologacao;
  std::string chNFe;
  std::string Versao;
  std::string GerarXML() const;
};

class TNFeConsulta : public TNFeWebService {
 public:
  TNFeConsulta(TFiscalNFe& componente, TNotasFiscais& notas);
  std::string NomeClasse() const override { return "TNFeConsulta"; }
  void Limpar() override;

  const std::string& NFeChave() const { return nfeChave_; }
  // Stores the digits. Throws EFiscalNFeException "Chave \"<valor>\" inválida."
  // for a value that is not a valid access key.
  void SetNFeChave(const std::string& valor);
  bool ExtrairEventos = false;

  std::string Protocolo;
  platform::TDateTime DhRecbto = 0;
  std::string xMotivo;
  std::string versao;
  TpcnTipoAmbiente tpAmb = taHomologacao;
  std::string verAplic;
  int cStat = 0;
  int cUF = 0;
  TProcNFe procNFe;
  TRetCancNFe retCancNFe;
  std::vector<TEventoConsultado> procEventoNFe;
  // The note's nfeProc and its events in one document (NFeDFe), when the
  // answer carried events for a loaded note.
  std::string XMLNFeDFe;

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  std::string GerarCUFSoap() override;
  bool TratarResposta() override;
  std::string TextoLog() const override;
  std::string PrefixoArquivo() override { return nfeChave_; }

 private:
  // Saves each event of the answer as <event id>-procEventoNFe.xml, under
  // the event's own version; a copy already saved under that name stays when
  // the answer's event does not pass the event schema.
  void SalvarEventos();
  // The version number of an event of the answer: its procEventoNFe's, else
  // its evento's, else the answer's.
  std::string VersaoDoEvento(const std::string& procEvento) const;
  // True when the event document passes the published procEventoNFe schema
  // of its version; false also when no such schema is at hand.
  bool EventoValido(const std::string& documento);
  TNotasFiscais& notas_;
  std::string nfeChave_;
};

}  // namespace nfe
