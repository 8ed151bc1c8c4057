/*
 * Reads the reply to a batch submission and the reply to a query on one note. The situation reader
 * takes the root fields first, because cStat decides whether the protocol and the old-style
 * cancellation are read at all; events are read whatever the status. Each procEventoNFe is cut out
 * as a document of its own by ElementoAutonomo, gives its main result fields, and is then read
 * whole by its own TRetEventoNFe.
 */
#include "nfe_component/webservices/retornos_autorizacao.h"

#include <exception>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/util/xml_escape.h"
#include "nfe_component/webservices/leitura_retorno.h"
#include "nfe_component/xml/fiscal_xml_document.h"

namespace nfe {

using namespace retorno;

namespace {

// The element as a document of its own. The answer declares the NF-e
// namespace once, on its root: an event kept or stored by itself must
// declare it on its own root, or it is no NF-e event at all for the schema.
// The signature is not touched: its canonical form takes the namespace in
// scope, which stays the same.
std::string ElementoAutonomo(const TFiscalXmlNode& no) {
  std::string xml = no.GetOuterXml();
  const xmlNs* ns = no.XmlNode() != nullptr ? no.XmlNode()->ns : nullptr;
  // An element with a prefix is left alone: a default xmlns would not declare the prefix it uses.
  if (ns == nullptr || ns->href == nullptr || ns->prefix != nullptr) return xml;
  const size_t fimTag = xml.find('>');
  // Ruling out position 0 keeps fimTag - 1 valid below.
  if (fimTag == std::string::npos || fimTag == 0) return xml;
  if (xml.substr(0, fimTag).find("xmlns=") != std::string::npos) return xml;
  // In a self-closed tag the declaration goes before the slash: <procEventoNFe/> becomes
  // <procEventoNFe xmlns="..."/>.
  const size_t insere = xml[fimTag - 1] == '/' ? fimTag - 1 : fimTag;
  xml.insert(insere,
             " xmlns=\"" + EscaparAtributoXml(reinterpret_cast<const char*>(ns->href)) + "\"");
  return xml;
}

}  // namespace

bool TretEnvDFe::LerXml() {
  return LerDocumento(XML, true, [&](const TFiscalXmlNode* raiz) {
    versao = Atributo(raiz, "versao");
    tpAmb = Ambiente(raiz, "tpAmb");
    cUF = Inteiro32(raiz, "cUF");
    verAplic = Texto(raiz, "verAplic");
    cStat = Inteiro32(raiz, "cStat");
    xMotivo = Texto(raiz, "xMotivo");
    dhRecbto = DataHora(raiz, "dhRecbto");
    // Without infRec the receipt of an earlier read stays in place.
    if (const TFiscalXmlNode* rec = Filho(raiz, "infRec")) {
      infRec.nRec = Texto(rec, "nRec");
      infRec.tMed = Inteiro32(rec, "tMed");
    }
    return true;
  });
}

// The argument goes to protNFe alone; versao of the reader itself is empty until LerXml takes it
// from the reply.
TRetConsSitNFe::TRetConsSitNFe(std::string versaoLayout)
    : protNFe(std::move(versaoLayout), std::string("xmlns=\"") + kNamespaceNFe + "\"", "nfeProc", "NFe") {}

bool TRetConsSitNFe::LerXml() {
  return LerDocumento(XML, false, [&](const TFiscalXmlNode* raiz) {
    versao = Atributo(raiz, "versao");
    verAplic = Texto(raiz, "verAplic");
    tpAmb = Ambiente(raiz, "tpAmb");
    cUF = Inteiro32(raiz, "cUF");
    nRec = Texto(raiz, "nRec");
    cStat = Inteiro32(raiz, "cStat");
    xMotivo = Texto(raiz, "xMotivo");
    dhRecbto = DataHora(raiz, "dhRecbto");
    chNFe = Texto(raiz, "chNFe");

    // With any other status, such as 110, a protNFe in the reply is ignored, and protNFe and
    // XMLprotNFe keep what an earlier read left there.
    const bool comProtocolo = cStat == 100 || cStat == 101 || cStat == 104 || cStat == 150 || cStat == 151 ||
                              cStat == 155;
    if (const TFiscalXmlNode* prot = Filho(raiz, "protNFe"); comProtocolo && prot != nullptr) {
      XMLprotNFe = prot->GetOuterXml();
      if (const TFiscalXmlNode* inf = Filho(prot, "infProt")) {
        protNFe.tpAmb = Ambiente(inf, "tpAmb");
        protNFe.verAplic = Texto(inf, "verAplic");
        protNFe.chDFe = Texto(inf, "chNFe");
        protNFe.dhRecbto = DataHora(inf, "dhRecbto");
        protNFe.nProt = Texto(inf, "nProt");
        protNFe.digVal = Texto(inf, "digVal");
        protNFe.cStat = Inteiro32(inf, "cStat");
        protNFe.xMotivo = Texto(inf, "xMotivo");
        protNFe.cMsg = Inteiro32(inf, "cMsg");
        protNFe.xMsg = Texto(inf, "xMsg");
      }
    }

    // Only the status is reset, so a caller must check retCancNFe.cStat before using the other
    // cancellation fields, which may stem from an earlier answer.
    retCancNFe.cStat = 0;
    if (cStat == 101 || cStat == 151 || cStat == 155) {
      if (const TFiscalXmlNode* inf = Filho(Filho(raiz, "retCancNFe"), "infCanc")) {
        retCancNFe.tpAmb = Ambiente(inf, "tpAmb");
        retCancNFe.verAplic = Texto(inf, "verAplic");
        retCancNFe.cStat = Inteiro32(inf, "cStat");
        retCancNFe.xMotivo = Texto(inf, "xMotivo");
        retCancNFe.cUF = Inteiro32(inf, "cUF");
        retCancNFe.chNFe = Texto(inf, "chNFe");
        retCancNFe.dhRecbto = DataHora(inf, "dhRecbto");
        retCancNFe.nProt = Texto(inf, "nProt");
      }
    }

    // Cleared here, after the root fields, so that the list holds the events of this answer alone.
    procEventoNFe.clear();
    for (const TFiscalXmlNode* proc : raiz->Children().FindAllAnyNs("procEventoNFe")) {
      TEventoConsultado evento;
      evento.XML = ElementoAutonomo(*proc);
      try {
        const TFiscalXmlNode* inf = Filho(Filho(proc, "retEvento"), "infEvento");
        evento.tpEvento = Texto(inf, "tpEvento");
        evento.chNFe = Texto(inf, "chNFe");
        evento.nProt = Texto(inf, "nProt");
        evento.dhRegEvento = DataHora(inf, "dhRegEvento");
        evento.cStat = Inteiro32(inf, "cStat");
        evento.xMotivo = Texto(inf, "xMotivo");
      } catch (const std::exception&) {
        // A malformed event does not spoil the answer.
      }
      // The outcome of this read is not examined: an event that fails it is still listed with what
      // could be read. The reader is new for each event, so its appending lists start empty.
      evento.RetEventoNFe.XML = evento.XML;
      evento.RetEventoNFe.LerXml();
      procEventoNFe.push_back(std::move(evento));
    }
    return true;
  });
}

}  // namespace nfe
