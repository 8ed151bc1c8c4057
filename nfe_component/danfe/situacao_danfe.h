// SituacaoDanfe: what a printout must say about the state of its note
// (homologation, cancelled, denied, contingency, not yet authorised) and the
// authorisation line, worked out once from the note and the settings so the
// A4 document and the receipt print the same facts.
// A plain value; safe to copy between threads.
#pragma once

#include <string>
#include <vector>

#include "nfe_component/danfe/opcoes_danfe.h"
#include "nfe_component/model/nfe.h"

namespace nfe {

class SituacaoDanfe {
 public:
  bool Homologacao = false;
  bool Cancelada = false;
  bool Denegada = false;
  bool Contingencia = false;
  bool Autorizada = false;  // an authorisation protocol is there (cStat 100 or 150)
  // The authorisation line: the settings' text, else "<nProt> <dd/mm/yyyy hh:mm:ss>"
  // of protNFe; "" without a protocol.
  std::string Protocolo;
  // Large stamp across the page ("SEM VALOR FISCAL", "NF-e CANCELADA",
  // "NF-e DENEGADA"); "" for none. A cancelled or denied note gets its own
  // stamp even in homologation; the homologation notice then stays in Avisos.
  // The stamp is a drawing; Avisos say the same in text.
  std::string MarcaDagua;
  // Notices printed in full, in order (cancelled, denied, homologation,
  // contingency, missing authorisation). The contingency's entry time and reason belong to the
  // additional data.
  std::vector<std::string> Avisos;
};

// The state of `nfe` as its printouts show it; a model 65 note is named
// "NFC-e" in the texts, any other "NF-e". Never throws.
SituacaoDanfe AvaliarSituacao(const TNFe& nfe, const OpcoesDanfe& opcoes);

}  // namespace nfe
