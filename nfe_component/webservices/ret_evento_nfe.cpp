/*
 * Fills a TRetEventoNFe from the XML of an event reply or a stored event. LerXml chooses by the
 * root's local name: procEventoNFe and envEvento go to LerEvento for the request and then to
 * LerLote for the results, retEnvEvento to LerLote alone, evento to LerEvento alone. Both write
 * straight into the object, so a read that fails midway keeps what was filled before the failure.
 * Lists are appended to while plain fields are overwritten, so a second read of one object doubles
 * the lists.
 */
#include "nfe_component/webservices/ret_evento_nfe.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>

#include "nfe_component/webservices/leitura_retorno.h"
#include "nfe_component/xml/fiscal_xml_document.h"
#include "nfe_component/xml/leitura_dom.h"

namespace nfe {

using namespace retorno;

namespace {

// The ok flag is dropped here: an unknown code gives whatever StrToTpEventoNFe returns for it,
// whereas Codigo would replace that with T{}.
TpcnTpEvento TipoDoEvento(const std::string& codigo) {
  bool ok = false;
  return StrToTpEventoNFe(ok, codigo);
}

// An enumerated text through its code table; an unknown text gives the table's first value.
template <typename T>
T Codigo(T (*conversor)(bool&, std::string_view), const std::string& texto) {
  bool ok = false;
  const T valor = conversor(ok, texto);
  return ok ? valor : T{};
}

Currency Valor(const TFiscalXmlNode* no, std::string_view nome) {
  return Currency::ParseOrZero(Texto(no, nome));
}

// A missing element gives 0.0 without calling the converter, so a coordinate of 0 and an absent
// one look the same to the caller.
double Decimal(const TFiscalXmlNode* no, std::string_view nome) {
  const TFiscalXmlNode* filho = Filho(no, nome);
  return filho == nullptr ? 0.0 : LerConteudoTag(filho, TipoCampo::Dec6).AsDouble();
}

// A number written as an attribute, read as atoi would (blanks and a sign
// allowed), except that a value past 32 bits gives 0 rather than a wrapped
// smaller number.
int AtributoInteiro32(const TFiscalXmlNode* no, std::string_view nome) {
  // strtoll saturates at the 64-bit limits, so a number too long even for it still fails the range
  // test below. 4294967396 gives 0, not the 100 that a plain cast would leave; a text without
  // digits gives 0 too.
  const long long valor = std::strtoll(Atributo(no, nome).c_str(), nullptr, 10);
  if (valor < std::numeric_limits<int32_t>::min() || valor > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int>(valor);
}

// CNPJ wins; CPF is looked at only when CNPJ is absent or empty. With neither, the result is
// empty.
std::string Documento(const TFiscalXmlNode* no) {
  std::string doc = Texto(no, "CNPJ");
  return doc.empty() ? Texto(no, "CPF") : doc;
}

// EPEC, delivery proof and its cancellation, interested party.
void LerDetalheEntregaEpec(const TFiscalXmlNode* det, TDetEvento& d) {
  d.tpAutor = Codigo(StrToTipoAutor, Texto(det, "tpAutor"));
  d.dhEmi = DataHora(det, "dhEmi");
  d.tpNF = Codigo(StrToTpNF, Texto(det, "tpNF"));
  d.IE = Texto(det, "IE");
  // An NF-e's EPEC carries the amounts inside dest, an NFC-e's directly in the detail.
  d.vNF = Valor(det, "vNF");
  d.vICMS = Valor(det, "vICMS");
  d.vST = Valor(det, "vST");
  if (const TFiscalXmlNode* dest = Filho(det, "dest")) {
    d.dest.UF = Texto(dest, "UF");
    d.dest.CNPJCPF = Documento(dest);
    d.dest.idEstrangeiro = Texto(dest, "idEstrangeiro");
    d.dest.IE = Texto(dest, "IE");
    // The test is for presence, not for value: a dest without vNF must not replace the amount
    // already read from det with a zero.
    if (Filho(dest, "vNF") != nullptr) d.vNF = Valor(dest, "vNF");
    if (Filho(dest, "vICMS") != nullptr) d.vICMS = Valor(dest, "vICMS");
    if (Filho(dest, "vST") != nullptr) d.vST = Valor(dest, "vST");
  }
  d.dhEntrega = DataHora(det, "dhEntrega");
  d.nDoc = Texto(det, "nDoc");
  d.xNome = Texto(det, "xNome");
  d.latGPS = Decimal(det, "latGPS");
  d.longGPS = Decimal(det, "longGPS");
  d.hashComprovante = Texto(det, "hashComprovante");
  d.dhHashComprovante = DataHora(det, "dhHashComprovante");
  d.nProtEvento = Texto(det, "nProtEvento");
  const std::string autorizacao = Texto(det, "tpAutorizacao");
  // Absence is settled before the table is asked, so it gives auNenhum; an unknown text still
  // falls to Codigo's T{}.
  d.tpAutorizacao = autorizacao.empty() ? auNenhum : Codigo(StrToAutorizacao, autorizacao);
}

void LerDetalheInsucesso(const TFiscalXmlNode* det, TDetEvento& d) {
  d.dhTentativaEntrega = DataHora(det, "dhTentativaEntrega");
  d.nTentativa = Inteiro32(det, "nTentativa");
  d.tpMotivo = Codigo(StrToTipoMotivo, Texto(det, "tpMotivo"));
  d.xJustMotivo = Texto(det, "xJustMotivo");
  d.hashTentativaEntrega = Texto(det, "hashTentativaEntrega");
  d.dhHashTentativaEntrega = DataHora(det, "dhHashTentativaEntrega");
}

// autXML (one party), the items of an extension request and the payments of
// a financial reconciliation.
void LerDetalheListas(const TFiscalXmlNode* det, TDetEvento& d) {
  d.idPedidoCancelado = Texto(det, "idPedidoCancelado");
  for (const TFiscalXmlNode* no : det->Children().FindAll("itemPedido")) {
    TitemPedidoCollectionItem item;
    item.numItem = AtributoInteiro32(no, "numItem");
    item.qtdeItem = Valor(no, "qtdeItem");
    d.itemPedido.push_back(item);
  }
  // One child is taken, so a read adds at most one entry; an autXML without CNPJ and CPF adds an
  // empty text.
  if (const TFiscalXmlNode* aut = Filho(det, "autXML")) d.autXML.push_back(Documento(aut));
  for (const TFiscalXmlNode* no : det->Children().FindAll("detPag")) {
    TdetPagCollectionItem pag;
    // Raises on anything but "0", "1", "2" or "": the whole read fails.
    pag.indPag = IndicadorPagamentoToStr(StrToIndicadorPagamento(Texto(no, "indPag")));
    pag.tPag = Texto(no, "tPag");
    pag.xPag = Texto(no, "xPag");
    pag.vPag = Valor(no, "vPag");
    pag.dPag = Data(no, "dPag");
    pag.CNPJPag = Texto(no, "CNPJPag");
    pag.UFPag = Texto(no, "UFPag");
    pag.CNPJIF = Texto(no, "CNPJIF");
    pag.tBand = Texto(no, "tBand");
    pag.cAut = Texto(no, "cAut");
    pag.CNPJReceb = Texto(no, "CNPJReceb");
    pag.UFReceb = Texto(no, "UFReceb");
    d.detPag.push_back(std::move(pag));
  }
}

void LerEvento(const TFiscalXmlNode* inf, TInfEvento& evento) {
  // An evento without infEvento is no error: the target keeps its values and the read goes on.
  if (inf == nullptr) return;
  evento.Id = Atributo(inf, "Id");
  evento.cOrgao = Inteiro32(inf, "cOrgao");
  evento.tpAmb = Ambiente(inf, "tpAmb");
  evento.CNPJ = Texto(inf, "CNPJ");
  if (evento.CNPJ.empty()) evento.CNPJ = Texto(inf, "CPF");
  evento.chNFe = Texto(inf, "chNFe");
  evento.dhEvento = DataHora(inf, "dhEvento");
  evento.tpEvento = TipoDoEvento(Texto(inf, "tpEvento"));
  evento.nSeqEvento = Inteiro32(inf, "nSeqEvento");
  evento.versaoEvento = Texto(inf, "verEvento");
  if (const TFiscalXmlNode* det = Filho(inf, "detEvento")) {
    TDetEvento& d = evento.detEvento;
    d.descEvento = Texto(det, "descEvento");
    d.xCorrecao = Texto(det, "xCorrecao");
    d.SetxCondUso(Texto(det, "xCondUso"));
    d.nProt = Texto(det, "nProt");
    d.xJust = Texto(det, "xJust");
    d.cOrgaoAutor = Inteiro32(det, "cOrgaoAutor");
    d.verAplic = Texto(det, "verAplic");
    d.chNFeRef = Texto(det, "chNFeRef");
    // The three readers run whatever tpEvento says. The groups an event does not carry are simply
    // absent from det, so no choice by event type has to be kept in step with the code table.
    LerDetalheEntregaEpec(det, d);
    LerDetalheInsucesso(det, d);
    LerDetalheListas(det, d);
  }
}

// Takes the batch fields from the direct children of the node. The root of a stored procEventoNFe
// usually has no cStat there, so the event's own status must be looked up in ret.retEvento.
void LerLote(const TFiscalXmlNode* no, TRetEventoNFe& ret) {
  ret.versao = Atributo(no, "versao");
  ret.idLote = Inteiro(no, "idLote");
  ret.tpAmb = Ambiente(no, "tpAmb");
  ret.verAplic = Texto(no, "verAplic");
  ret.cOrgao = Inteiro32(no, "cOrgao");
  ret.cStat = Inteiro32(no, "cStat");
  ret.xMotivo = Texto(no, "xMotivo");
  for (const TFiscalXmlNode* retEvento : no->Children().FindAll("retEvento")) {
    const TFiscalXmlNode* inf = Filho(retEvento, "infEvento");
    // An empty retEvento is skipped, so the list may be shorter than the number of retEvento
    // elements.
    if (inf == nullptr) continue;
    TRetInfEvento item;
    // The kept text is that of infEvento, without the retEvento around it.
    item.XML = inf->GetOuterXml();
    item.Id = Atributo(inf, "Id");
    item.tpAmb = Ambiente(inf, "tpAmb");
    item.verAplic = Texto(inf, "verAplic");
    item.cOrgao = Inteiro32(inf, "cOrgao");
    item.cStat = Inteiro32(inf, "cStat");
    item.xMotivo = Texto(inf, "xMotivo");
    item.chNFe = Texto(inf, "chNFe");
    item.tpEvento = TipoDoEvento(Texto(inf, "tpEvento"));
    item.xEvento = Texto(inf, "xEvento");
    item.nSeqEvento = Inteiro32(inf, "nSeqEvento");
    item.CNPJDest = Texto(inf, "CNPJDest");
    if (item.CNPJDest.empty()) item.CNPJDest = Texto(inf, "CPFDest");
    item.emailDest = Texto(inf, "emailDest");
    item.cOrgaoAutor = Inteiro32(inf, "cOrgaoAutor");
    item.dhRegEvento = DataHora(inf, "dhRegEvento");
    item.nProt = Texto(inf, "nProt");
    for (const TFiscalXmlNode* pend : inf->Children().FindAll("chNFePend")) {
      item.chNFePend.push_back(LerConteudoTag(pend, TipoCampo::Texto).AsString());
    }
    // Appended only once complete: an unreadable dhRegEvento drops this item, while those before
    // it stay.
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
      // Leaves before LerLote and the signature, so apart from versao nothing is taken from such a
      // document.
      if (evento == nullptr) return false;
      LerEvento(Filho(evento, "infEvento"), InfEvento);
      LerLote(raiz, *this);
    } else if (nome == "retEnvEvento") {
      LerLote(raiz, *this);
    } else if (nome == "evento") {
      LerEvento(Filho(raiz, "infEvento"), InfEvento);
    }
    // Looks among the root's direct children only. With evento as the root this is the event's
    // signature; inside a procEventoNFe that same signature lies one level deeper and is not read.
    if (const TFiscalXmlNode* assinatura = raiz->Children().Find("Signature")) LerAssinatura(assinatura, signature);
    return true;
  });
}

}  // namespace nfe
