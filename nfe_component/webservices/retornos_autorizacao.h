// Replies on the road of a note: TretEnvDFe (retEnviNFe of an asynchronous
// batch: status, receipt time and receipt), TProcDFe (one note's protocol) and
// TRetConsSitNFe (retConsSitNFe, also the reader of a synchronous retEnviNFe:
// status, protocol, old-style cancellation, the events registered for the
// note). Readers never
// raise: LerXml returns false for empty or malformed text and keeps what was
// read before the failure. Plain values; one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/webservices/ret_evento_nfe.h"
#include "platform/core/date_time.h"

namespace nfe {

// The receipt under which the batch's result is fetched later. The time the
// batch was received is not part of it: the answer gives that at its root.
struct TInfRec {
  std::string nRec;
  int tMed = 0;
};

class TretEnvDFe {
 public:
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  int cStat = 0;
  int cUF = 0;
  std::string verAplic;
  std::string xMotivo;
  platform::TDateTime dhRecbto = 0;
  TInfRec infRec;
  std::string XML;

  bool LerXml();
};

class TProcDFe {
 public:
  TProcDFe(std::string versao, std::string nameSpace, std::string tagProc, std::string tagDFe)
      : Versao(std::move(versao)), NameSpace(std::move(nameSpace)), TagProc(std::move(tagProc)),
        TagDFe(std::move(tagDFe)) {}
  std::string Versao;
  std::string NameSpace;
  std::string TagProc;
  std::string TagDFe;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::string chDFe;
  platform::TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  int cMsg = 0;
  std::string xMsg;
};

class TRetCancNFe {
 public:
  TpcnTipoAmbiente tpAmb = taProducao;
  platform::TDateTime dhRecbto = 0;
  int cStat = 0;
  int cUF = 0;
  std::string chNFe;
  std::string verAplic;
  std::string nProt;
  std::string xMotivo;
};

// One event registered for the note (procEventoNFe): its whole reading, and
// the result fields the situation query's callers look at first.
struct TEventoConsultado {
  std::string XML;        // the procEventoNFe element, declaring its namespace itself
  std::string tpEvento;   // of retEvento/infEvento
  std::string chNFe;      // the note the event was registered for
  std::string nProt;
  platform::TDateTime dhRegEvento = 0;
  int cStat = 0;
  std::string xMotivo;
  // The event (with its detail) and its results; a failed reading keeps what
  // was read before it and does not spoil the answer.
  TRetEventoNFe RetEventoNFe;
};

class TRetConsSitNFe {
 public:
  explicit TRetConsSitNFe(std::string versao);

  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  platform::TDateTime dhRecbto = 0;
  std::string chNFe;
  TProcDFe protNFe;
  TRetCancNFe retCancNFe;
  std::string nRec;
  std::string XMLprotNFe;
  std::vector<TEventoConsultado> procEventoNFe;
  std::string XML;

  bool LerXml();
};

}  // namespace nfe
