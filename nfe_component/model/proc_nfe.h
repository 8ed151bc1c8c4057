// TProcNFe: the authorisation protocol of one NF-e (protNFe) and the builder
// of the distribution XML nfeProc (the signed NFe followed by protNFe).
// Owns its generator; one instance per thread (no internal locking). UTC
// offsets come from the issuing state's tzdata zone, never from process state.
#pragma once

#include <string>

#include "nfe_component/model/model_codes.h"
#include "nfe_component/model/model_xml.h"
#include "nfe_component/model/state_time_zones.h"
#include "platform/core/date_time.h"

namespace nfe {

class TProcNFe {
 public:
  TProcNFe() = default;
  TProcNFe(const TProcNFe&) = delete;
  TProcNFe& operator=(const TProcNFe&) = delete;

  // Builds nfeProc into Gerador.ArquivoFormatoXML. Returns true when the
  // generator's alert list is empty at the end; on false nothing is written
  // and the alerts say why (missing files, key or protocol, a receipt or
  // status reply that holds no protocol number for this note, protocol fields
  // without a receipt date or handed in for another key, a protocol
  // whose status is not StatusDeProtocolo (StatusDeCancelamento for the
  // cancellation part of a status reply), or no note or protocol text to
  // join). The status rule holds in every way in: receipt reply, status
  // reply, fields, and a protocol text handed in that carries a cStat.
  // XMLNFe and XMLProt are gathered (from the files or the fields) only while
  // both are empty, and kept only when the gathering succeeded, so a call
  // after a failure gathers again.
  // Throws: file read errors of a file that exists but cannot be read.
  bool GerarXML();

  // The generator: holds the output text and the alert list.
  TGerador Gerador;
  std::string ArquivoNFe;
  std::string ArquivoRetRecibo;
  std::string ArquivoRetSituacao;
  TpcnTipoAmbiente tpAmb{};
  std::string verAplic;
  std::string chNFe;
  platform::TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  std::string versao;
  int cMsg = 0;
  std::string xMsg;
  std::string XMLNFe;
  std::string XMLProt;

  // Statuses under which a protocol joins its note: authorised (100, 150) or
  // denied (110, 301, 302, 303); and those of a cancellation (101, 151, 155).
  static bool StatusDeProtocolo(int cStat);
  static bool StatusDeCancelamento(int cStat);

  // Zones used for the UTC offset of dhRecbto (override for tests there).
  StateTimeZones& FusosHorarios() { return zones_; }

 private:
  std::string ProtocoloDeCampos();
  // The protNFe built from a status-query reply; empty, with an alert, when the
  // reply is about another note or carries no protocol number.
  std::string ProtocoloDeSituacao(const std::string& reply);
  // The alert for a protocol status that gives no processed note (-1: none).
  void AlertaStatus(int cStat);

  StateTimeZones zones_;
};

}  // namespace nfe
