/*
 * Turns the records filled by the readers of fiscal replies into JSON text, by plain string
 * building. ObjetoJson collects the fields in the order of the calls, and each of its methods ends
 * in Bruto, which places the commas; Fechar adds the braces. Nested objects and lists are finished
 * as text first and then put in with Bruto, so they are not escaped a second time. The record
 * functions build on each other: a whole event reading uses those for a single result and for the
 * event. Fields are written even when blank or zero, so the set of keys does not depend on the
 * reply.
 */
#include "bench/leitura_json.h"

#include <cstdio>

#include "nfe_component/codes/conversao_nfe.h"

namespace bench {

std::string Json(const std::string& texto) {
  std::string saida = "\"";
  // The byte has to be unsigned: with a signed char, the bytes of accented letters would be
  // negative and fall into the control character branch.
  for (unsigned char c : texto) {
    if (c == '"' || c == '\\') {
      saida += '\\';
      saida += static_cast<char>(c);
    } else if (c < 0x20) {
      // The escape takes six characters and the closing zero, which fits in eight.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      saida += buf;
    } else {
      saida += static_cast<char>(c);
    }
  }
  return saida + "\"";
}

// Zero stands for "no date" and gives an empty text instead of the date that day zero would format
// to. In the mask, "nn" is the minutes, because "mm" is the month.
std::string JsonData(platform::TDateTime valor) {
  return valor == 0 ? std::string() : platform::FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", valor);
}

// Every field passes through here. The comma goes in front of each field but the first, decided by
// whether the body is still empty. `json` is not checked: it must be one complete JSON value,
// since an empty string would leave a name without a value. A repeated name is written twice.
ObjetoJson& ObjetoJson::Bruto(const char* nome, const std::string& json) {
  if (!corpo_.empty()) corpo_ += ',';
  corpo_ += Json(nome) + ":" + json;
  return *this;
}

ObjetoJson& ObjetoJson::Texto(const char* nome, const std::string& valor) { return Bruto(nome, Json(valor)); }
ObjetoJson& ObjetoJson::Numero(const char* nome, long long valor) { return Bruto(nome, std::to_string(valor)); }

// Always six decimals, so 1.5 is written as 1.500000, unquoted. The buffer holds 39 characters,
// ample for the coordinates it is used for.
ObjetoJson& ObjetoJson::Decimal(const char* nome, double valor) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.6f", valor);
  return Bruto(nome, buf);
}

// A missing date still writes the field, with an empty text and not null.
ObjetoJson& ObjetoJson::DataHora(const char* nome, platform::TDateTime valor) { return Texto(nome, JsonData(valor)); }

ObjetoJson& ObjetoJson::Data(const char* nome, platform::TDateTime valor) {
  return Texto(nome, valor == 0 ? std::string() : platform::FormatDateTime("yyyy-mm-dd", valor));
}

namespace {

// The unmapped kind is handled before the conversion and shows as an empty text.
std::string Evento(nfe::TpcnTpEvento tipo) {
  return tipo == nfe::teNaoMapeado ? std::string() : nfe::TpEventoToStr(tipo);
}

// The converter must return a std::string that is already JSON, because the items are joined as
// they are: Json serves for lists of texts, a record function for lists of records. An empty list
// gives "[]".
template <typename Lista, typename Conversor>
std::string Array(const Lista& lista, Conversor conversor) {
  std::string j = "[";
  for (size_t i = 0; i < lista.size(); ++i) j += (i ? "," : "") + conversor(lista[i]);
  return j + "]";
}

// The amount is written as quoted text with two decimals, not as a JSON number; only the date
// lacks the time of day.
std::string JsonDetPag(const nfe::TdetPagCollectionItem& p) {
  return ObjetoJson()
      .Texto("indPag", p.indPag)
      .Texto("tPag", p.tPag)
      .Texto("xPag", p.xPag)
      .Texto("vPag", p.vPag.ToString(2))
      .Data("dPag", p.dPag)
      .Texto("CNPJPag", p.CNPJPag)
      .Texto("UFPag", p.UFPag)
      .Texto("CNPJIF", p.CNPJIF)
      .Texto("tBand", p.tBand)
      .Texto("cAut", p.cAut)
      .Texto("CNPJReceb", p.CNPJReceb)
      .Texto("UFReceb", p.UFReceb)
      .Fechar();
}

// Writes the detail fields of all event kinds side by side, without looking at the kind, so a
// reader of the output must go by tpEvento to know which of them matter.
std::string JsonDetEvento(const nfe::TDetEvento& d) {
  const std::string dest = ObjetoJson()
                               .Texto("UF", d.dest.UF)
                               .Texto("CNPJCPF", d.dest.CNPJCPF)
                               .Texto("idEstrangeiro", d.dest.idEstrangeiro)
                               .Texto("IE", d.dest.IE)
                               .Fechar();
  // Unlike its neighbours, xCondUso is a function of the detail and not a stored field. Codes kept
  // as enumerations go through their own ToStr function, so the output shows the code of the
  // layout and not the number of the enumerator.
  return ObjetoJson()
      .Texto("descEvento", d.descEvento)
      .Texto("xCorrecao", d.xCorrecao)
      .Texto("xCondUso", d.xCondUso())
      .Texto("nProt", d.nProt)
      .Texto("xJust", d.xJust)
      .Numero("cOrgaoAutor", d.cOrgaoAutor)
      .Texto("tpAutor", nfe::TipoAutorToStr(d.tpAutor))
      .Texto("verAplic", d.verAplic)
      .Texto("chNFeRef", d.chNFeRef)
      .DataHora("dhEmi", d.dhEmi)
      .Texto("tpNF", nfe::TpNFToStr(d.tpNF))
      .Texto("IE", d.IE)
      .Bruto("dest", dest)
      .Texto("vNF", d.vNF.ToString(2))
      .Texto("vICMS", d.vICMS.ToString(2))
      .Texto("vST", d.vST.ToString(2))
      .DataHora("dhEntrega", d.dhEntrega)
      .Texto("nDoc", d.nDoc)
      .Texto("xNome", d.xNome)
      .Decimal("latGPS", d.latGPS)
      .Decimal("longGPS", d.longGPS)
      .Texto("hashComprovante", d.hashComprovante)
      .DataHora("dhHashComprovante", d.dhHashComprovante)
      .Texto("nProtEvento", d.nProtEvento)
      .Bruto("autXML", Array(d.autXML, Json))
      .Texto("tpAutorizacao", nfe::AutorizacaoToStr(d.tpAutorizacao))
      .DataHora("dhTentativaEntrega", d.dhTentativaEntrega)
      .Numero("nTentativa", d.nTentativa)
      .Texto("tpMotivo", nfe::TipoMotivoToStr(d.tpMotivo))
      .Texto("xJustMotivo", d.xJustMotivo)
      .Texto("hashTentativaEntrega", d.hashTentativaEntrega)
      .DataHora("dhHashTentativaEntrega", d.dhHashTentativaEntrega)
      .Bruto("detPag", Array(d.detPag, JsonDetPag))
      .Fechar();
}

}  // namespace

// The names in the output are those of the layout, which can differ from the member's: verEvento
// is taken from versaoEvento.
std::string JsonInfEvento(const nfe::TInfEvento& e) {
  return ObjetoJson()
      .Texto("Id", e.Id)
      .Numero("cOrgao", e.cOrgao)
      .Texto("tpAmb", nfe::TpAmbToStr(e.tpAmb))
      .Texto("CNPJ", e.CNPJ)
      .Texto("chNFe", e.chNFe)
      .DataHora("dhEvento", e.dhEvento)
      .Texto("tpEvento", Evento(e.tpEvento))
      .Numero("nSeqEvento", e.nSeqEvento)
      .Texto("verEvento", e.versaoEvento)
      .Bruto("detEvento", JsonDetEvento(e.detEvento))
      .Fechar();
}

// The pending keys are plain texts, so Json itself serves as the converter of the list.
std::string JsonRetInfEvento(const nfe::TRetInfEvento& r) {
  return ObjetoJson()
      .Texto("Id", r.Id)
      .Texto("tpAmb", nfe::TpAmbToStr(r.tpAmb))
      .Texto("verAplic", r.verAplic)
      .Numero("cOrgao", r.cOrgao)
      .Numero("cStat", r.cStat)
      .Texto("xMotivo", r.xMotivo)
      .Texto("chNFe", r.chNFe)
      .Texto("tpEvento", Evento(r.tpEvento))
      .Texto("xEvento", r.xEvento)
      .Numero("nSeqEvento", r.nSeqEvento)
      .Texto("CNPJDest", r.CNPJDest)
      .Texto("emailDest", r.emailDest)
      .Numero("cOrgaoAutor", r.cOrgaoAutor)
      .DataHora("dhRegEvento", r.dhRegEvento)
      .Texto("nProt", r.nProt)
      .Bruto("chNFePend", Array(r.chNFePend, Json))
      .Fechar();
}

// The results of the batch go in as a list, which may be empty, while the event is a single object
// that is always present.
std::string JsonRetEventoNFe(const nfe::TRetEventoNFe& l) {
  return ObjetoJson()
      .Numero("idLote", l.idLote)
      .Texto("versao", l.versao)
      .Texto("tpAmb", nfe::TpAmbToStr(l.tpAmb))
      .Texto("verAplic", l.verAplic)
      .Numero("cStat", l.cStat)
      .Numero("cOrgao", l.cOrgao)
      .Texto("xMotivo", l.xMotivo)
      .Bruto("retEvento", Array(l.retEvento, JsonRetInfEvento))
      .Bruto("evento", JsonInfEvento(l.InfEvento))
      .Fechar();
}

// Writes the three blocks resDFe, resEvento and procEvento for any document, without choosing by
// its kind. The presence of a block therefore says nothing; schema and raiz tell which one to look
// at.
std::string JsonDocZip(const nfe::TdocZipCollectionItem& d) {
  ObjetoJson j;
  j.Texto("NSU", d.NSU).Texto("schema", d.schema).Texto("raiz", d.RaizDocumento);
  // tpNF and vNF are already texts in this summary and go out as they were read, while
  // JsonDetEvento converts both from typed values.
  const nfe::TresDFe& r = d.resDFe;
  j.Bruto("resDFe", ObjetoJson()
                        .Texto("chDFe", r.chDFe)
                        .Texto("CNPJCPF", r.CNPJCPF)
                        .Texto("xNome", r.xNome)
                        .Texto("IE", r.IE)
                        .DataHora("dhEmi", r.dhEmi)
                        .Texto("tpNF", r.tpNF)
                        .Texto("vNF", r.vNF)
                        .Texto("digVal", r.digVal)
                        .DataHora("dhRecbto", r.dhRecbto)
                        .Texto("nProt", r.nProt)
                        .Texto("cSitDFe", r.cSitDFe)
                        .Fechar());
  // Here tpEvento is the text that was read, so Evento is not needed and a kind unknown to the
  // enumeration stays visible.
  const nfe::TresEvento& e = d.resEvento;
  j.Bruto("resEvento", ObjetoJson()
                           .Numero("cOrgao", e.cOrgao)
                           .Texto("CNPJCPF", e.CNPJCPF)
                           .Texto("chDFe", e.chDFe)
                           .DataHora("dhEvento", e.dhEvento)
                           .Texto("tpEvento", e.tpEvento)
                           .Numero("nSeqEvento", e.nSeqEvento)
                           .Texto("xEvento", e.xEvento)
                           .DataHora("dhRecbto", e.dhRecbto)
                           .Texto("nProt", e.nProt)
                           .Fechar());
  const nfe::TprocEvento& p = d.procEvento;
  const nfe::TprocEvento_DetEvento& pd = p.detEvento;
  // Built ahead of the detail, which takes the finished list through Bruto.
  const std::string itens = Array(pd.itensAverbados, [](const nfe::TitensAverbadosCollectionItem& i) {
    return ObjetoJson()
        .DataHora("dhEmbarque", i.dhEmbarque)
        .DataHora("dhAverbacao", i.dhAverbacao)
        .Texto("nDue", i.nDue)
        .Numero("nItem", i.nItem)
        .Numero("nItemDue", i.nItemDue)
        .Numero("qItem", i.qItem)
        .Numero("motAlteracao", i.motAlteracao)
        .Fechar();
  });
  // tpAutor is a number in this block but a text in the one of JsonDetEvento, so a program reading
  // both must accept either type.
  const std::string det = ObjetoJson()
                              .Texto("versao", pd.versao)
                              .Texto("descEvento", pd.descEvento)
                              .Texto("nProt", pd.nProt)
                              .Texto("xJust", pd.xJust)
                              .Texto("xCorrecao", pd.xCorrecao)
                              .Numero("tpAutor", pd.tpAutor)
                              .Texto("verAplic", pd.verAplic)
                              .Bruto("CTe", ObjetoJson()
                                                .Texto("chCTe", pd.CTe.chCTe)
                                                .Texto("modal", pd.CTe.modal)
                                                .DataHora("dhEmi", pd.CTe.dhEmi)
                                                .Texto("nProt", pd.CTe.nProt)
                                                .DataHora("dhRecbto", pd.CTe.dhRecbto)
                                                .Fechar())
                              .Bruto("emit", ObjetoJson()
                                                 .Texto("CNPJ", pd.emit.CNPJ)
                                                 .Texto("IE", pd.emit.IE)
                                                 .Texto("xNome", pd.emit.xNome)
                                                 .Fechar())
                              .Bruto("itensAverbados", itens)
                              .Fechar();
  // Close to JsonRetInfEvento but not interchangeable with it: the key is named chDFe, and
  // emailDest, cOrgaoAutor and chNFePend do not exist here.
  const nfe::TprocEvento_RetInfEvento& pr = p.RetinfEvento;
  const std::string ret = ObjetoJson()
                              .Texto("Id", pr.Id)
                              .Texto("tpAmb", nfe::TpAmbToStr(pr.tpAmb))
                              .Texto("verAplic", pr.verAplic)
                              .Numero("cOrgao", pr.cOrgao)
                              .Numero("cStat", pr.cStat)
                              .Texto("xMotivo", pr.xMotivo)
                              .Texto("chDFe", pr.chDFe)
                              .Texto("tpEvento", pr.tpEvento)
                              .Texto("xEvento", pr.xEvento)
                              .Numero("nSeqEvento", pr.nSeqEvento)
                              .Texto("CNPJDest", pr.CNPJDest)
                              .DataHora("dhRegEvento", pr.dhRegEvento)
                              .Texto("nProt", pr.nProt)
                              .Fechar();
  j.Bruto("procEvento", ObjetoJson()
                            .Texto("Id", p.Id)
                            .Numero("cOrgao", p.cOrgao)
                            .Texto("tpAmb", nfe::TpAmbToStr(p.tpAmb))
                            .Texto("CNPJ", p.CNPJ)
                            .Texto("chDFe", p.chDFe)
                            .DataHora("dhEvento", p.dhEvento)
                            .Texto("tpEvento", p.tpEvento)
                            .Numero("nSeqEvento", p.nSeqEvento)
                            .Texto("verEvento", p.verEvento)
                            .Bruto("detEvento", det)
                            .Bruto("retEvento", ret)
                            .Fechar());
  return j.Fechar();
}

}  // namespace bench
