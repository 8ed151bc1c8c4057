#include "nfe_component/webservices/ret_evento_nfe.h"

#include <exception>

#include "nfe_component/webservices/leitura_retorno.h"
#include "nfe_component/xml/fiscal_xml_document.h"
#include "nfe_component/xml/leitura_dom.h"

namespace nfe {

using namespace retorno;

namespace {

TpcnTpEvento TipoDoEvento(const std::string& codigo) {
  bool ok = false;
  return StrToTpEventoNFe(ok, codigo);
}

void LerEvento(const TFiscalXmlNode* inf, TInfEvento& evento) {
  if (inf == nullptr) return;
  evento.Id = Atributo(inf, "Id");
  evento.cOrgao = static_cast<int>(Inteiro(inf, "cOrgao"));
  evento.tpAmb = Ambiente(inf, "tpAmb");
  evento.CNPJ = Texto(inf, "CNPJ");
  if (evento.CNPJ.empty()) evento.CNPJ = Texto(inf, "CPF");
  evento.chNFe = Texto(inf, "chNFe");
  evento.dhEvento = DataHora(inf, "dhEvento");
  evento.tpEvento = TipoDoEvento(Texto(inf, "tpEvento"));
  evento.nSeqEvento = static_cast<int>(Inteiro(inf, "nSeqEvento"));
  evento.versaoEvento = Texto(inf, "verEvento");
  if (const TFiscalXmlNode* det = Filho(inf, "detEvento")) {
    TDetEvento& d = evento.detEvento;
    d.descEvento = Texto(det, "descEvento");
    d.xCorrecao = Texto(det, "xCorrecao");
    d.SetxCondUso(Texto(det, "xCondUso"));
    d.nProt = Texto(det, "nProt");
    d.xJust = Texto(det, "xJust");
    d.cOrgaoAutor = static_cast<int>(Inteiro(det, "cOrgaoAutor"));
    d.verAplic = Texto(det, "verAplic");
    d.chNFeRef = Texto(det, "chNFeRef");
  }
}

void LerLote(const TFiscalXmlNode* no, TRetEventoNFe& ret) {
  ret.versao = Atributo(no, "versao");
  ret.idLote = Inteiro(no, "idLote");
  ret.tpAmb = Ambiente(no, "tpAmb");
  ret.verAplic = Texto(no, "verAplic");
  ret.cOrgao = static_cast<int>(Inteiro(no, "cOrgao"));
  ret.cStat = static_cast<int>(Inteiro(no, "cStat"));
  ret.xMotivo = Texto(no, "xMotivo");
  for (const TFiscalXmlNode* retEvento : no->Children().FindAll("retEvento")) {
    const TFiscalXmlNode* inf = Filho(retEvento, "infEvento");
    if (inf == nullptr) continue;
    TRetInfEvento item;
    item.XML = inf->GetOuterXml();
    item.Id = Atributo(inf, "Id");
    item.tpAmb = Ambiente(inf, "tpAmb");
    item.verAplic = Texto(inf, "verAplic");
    item.cOrgao = static_cast<int>(Inteiro(inf, "cOrgao"));
    item.cStat = static_cast<int>(Inteiro(inf, "cStat"));
    item.xMotivo = Texto(inf, "xMotivo");
    item.chNFe = Texto(inf, "chNFe");
    item.tpEvento = TipoDoEvento(Texto(inf, "tpEvento"));
    item.xEvento = Texto(inf, "xEvento");
    item.nSeqEvento = static_cast<int>(Inteiro(inf, "nSeqEvento"));
    item.CNPJDest = Texto(inf, "CNPJDest");
    if (item.CNPJDest.empty()) item.CNPJDest = Texto(inf, "CPFDest");
    item.emailDest = Texto(inf, "emailDest");
    item.dhRegEvento = DataHora(inf, "dhRegEvento");
    item.nProt = Texto(inf, "nProt");
    ret.retEvento.push_back(std::move(item));
  }
}

}  // namespace

bool TRetEventoNFe::LerXml() {
  return LerDocumento(XML, true, [&](const TFiscalXmlNode* raiz) {
    const std::string nome = raiz->GetLocalName();
    if (nome == "procEventoNFe" || nome == "envEvento") {
      versao = Atributo(raiz, "versao");
      const TFiscalXmlNode* evento = Filho(raiz, "evento");
      if (evento == nullptr) return false;
      LerEvento(Filho(evento, "infEvento"), InfEvento);
      LerLote(raiz, *this);
    } else if (nome == "retEnvEvento") {
      LerLote(raiz, *this);
    } else if (nome == "evento") {
      LerEvento(Filho(raiz, "infEvento"), InfEvento);
    }
    if (const TFiscalXmlNode* assinatura = raiz->Children().Find("Signature")) LerAssinatura(assinatura, signature);
    return true;
  });
}

}  // namespace nfe
