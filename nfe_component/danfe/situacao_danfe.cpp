/*
 * Works out from the note's protocol, environment and emission type, and from the settings, what a
 * printout has to say about its state. The flags and the authorisation line are settled first,
 * because the stamp and the notices are derived from them. At most one stamp is chosen, by
 * precedence, whereas the notices add up.
 */
#include "nfe_component/danfe/situacao_danfe.h"

#include "nfe_component/danfe/formatacao_danfe.h"
#include "nfe_component/util/texto.h"

namespace nfe {

namespace {

// Answers that mean the tax authority registered a cancellation, and the
// ones that deny the use of the note.
bool CodigoCancelamento(int cStat) { return cStat == 101 || cStat == 151 || cStat == 155; }
bool CodigoDenegacao(int cStat) { return cStat == 110 || (cStat >= 301 && cStat <= 303); }

}  // namespace

SituacaoDanfe AvaliarSituacao(const TNFe& nfe, const OpcoesDanfe& opcoes) {
  const bool nfce = nfe.ide.mod == 65;
  const std::string documento = nfce ? "NFC-e" : "NF-e";
  const TProcNFe& prot = nfe.protNFe;
  SituacaoDanfe s;
  s.Homologacao = nfe.ide.tpAmb == taHomologacao;
  s.Cancelada = opcoes.Cancelada || CodigoCancelamento(prot.cStat);
  s.Denegada = CodigoDenegacao(prot.cStat);
  // Both parts are needed: a cancelled or denied note can carry a protocol number too, so the
  // number alone proves nothing.
  s.Autorizada = !Trim(prot.nProt).empty() && (prot.cStat == 100 || prot.cStat == 150);
  s.Contingencia = nfe.ide.tpEmis != teNormal;

  s.Protocolo = Trim(opcoes.Protocolo);
  // The note's own protocol is used only when the settings' text is blank; the receipt time is
  // added only when known.
  if (s.Protocolo.empty() && !Trim(prot.nProt).empty()) {
    s.Protocolo = Trim(prot.nProt);
    if (prot.dhRecbto != 0) s.Protocolo += " " + FormatarDataHora(prot.dhRecbto);
  }

  // Cancelled beats denied, and denied beats homologation.
  if (s.Cancelada) {
    s.MarcaDagua = documento + " CANCELADA";
  } else if (s.Denegada) {
    s.MarcaDagua = documento + " DENEGADA";
  } else if (s.Homologacao) {
    s.MarcaDagua = "SEM VALOR FISCAL";
  }

  if (s.Cancelada) s.Avisos.push_back(documento + " CANCELADA");
  if (s.Denegada) s.Avisos.push_back(documento + " DENEGADA - USO DENEGADO");
  if (s.Homologacao) s.Avisos.push_back("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
  switch (nfe.ide.tpEmis) {
    case teNormal:
      break;
    case teContingencia:
    case teFSDA:
      s.Avisos.push_back("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS");
      break;
    case teDPEC:
      s.Avisos.push_back(
          "DANFE IMPRESSO EM CONTINGÊNCIA - EPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL");
      break;
    case teOffLine:
      s.Avisos.push_back("EMITIDA EM CONTINGÊNCIA");
      break;
    default:
      // Takes each emission type without a case above; all but teSCAN are named SVC.
      s.Avisos.push_back(documento + " EMITIDA EM CONTINGÊNCIA (" +
                         std::string(nfe.ide.tpEmis == teSCAN ? "SCAN" : "SVC") + ")");
      break;
  }
  // An authorisation line typed into the settings is enough to suppress this notice, even when
  // protNFe is empty.
  if (!s.Autorizada && !s.Cancelada && !s.Denegada && s.Protocolo.empty()) {
    s.Avisos.push_back(s.Contingencia ? "Pendente de autorização"
                                      : documento + " SEM AUTORIZAÇÃO DE USO");
  }
  return s;
}

}  // namespace nfe
