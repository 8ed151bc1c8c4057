/*
 * Writes the request for distributed fiscal documents and reads the reply. The request carries
 * exactly one of three queries: a specific NSU, a document key, or everything after the last NSU.
 * In the reply each docZip goes through Base64 decoding, inflation under a size limit and a parse
 * of its own, and its root name then decides which part of the item is filled. Failures take two
 * paths: an unreadable envelope makes LerXml return false, while a bad packed document throws out
 * of it.
 */
#include "nfe_component/webservices/distribuicao_dfe.h"

#include <zlib.h>

#include <cctype>
#include <exception>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/util/assinatura_dfe.h"
#include "nfe_component/util/chave_acesso.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/webservices/leitura_retorno.h"
#include "nfe_component/model/currency.h"
#include "nfe_component/xml/leitura_dom.h"
#include "nfe_component/xml/fiscal_xml_document.h"

namespace nfe {

using namespace retorno;

namespace {

// Gives the NSU as 15 digits: "123" becomes "000000000000123". Text that, once trimmed, is empty,
// not all digits or longer than 15 counts as zero. The length test also keeps stoull within range
// and 15 - s.size() from going below zero.
std::string Nsu15(const std::string& texto) {
  const std::string t = Trim(texto);
  unsigned long long valor = 0;
  if (EhNumerico(t) && t.size() <= 15) valor = std::stoull(t);
  std::string s = std::to_string(valor);
  return std::string(15 - s.size(), '0') + s;
}

// Whether the bytes start as gzip (1F 8B) or zlib data (deflate method, a
// window of at most 32 KiB, header check a multiple of 31): the two formats
// the service packs documents in. Anything else is not inflated at all.
bool GzipOuZlib(const std::string& dados) {
  if (dados.size() < 2) return false;
  const auto b0 = static_cast<unsigned char>(dados[0]);
  const auto b1 = static_cast<unsigned char>(dados[1]);
  if (b0 == 0x1F && b1 == 0x8B) return true;
  // For example 78 9C passes: the low half of 78 is 8, the high half is 7, and 0x78 * 256 + 0x9C =
  // 30876 = 31 * 996.
  return (b0 & 0x0F) == 8 && (b0 >> 4) <= 7 && (b0 * 256 + b1) % 31 == 0;
}

}  // namespace

std::string DescompactarDocZip(const std::string& base64, size_t limite) {
  std::string dados;
  if (!DecodificarBase64(base64, dados)) throw EFiscalDFeException("docZip com Base64 inválido");
  if (!GzipOuZlib(dados)) throw EFiscalDFeException("O seu compilador não tem suporte nativo a ZipFile.");
  z_stream zs{};
  // 15 is the largest window and the added 32 makes zlib detect a gzip or zlib header by itself,
  // so both accepted formats share this path. Once this succeeds, each throw below must call
  // inflateEnd first or the stream's memory leaks.
  if (inflateInit2(&zs, 15 + 32) != Z_OK) throw EFiscalDFeException("Falha ao descompactar o docZip");
  std::string saida;
  char bloco[16384];
  // zlib reads straight from this buffer, so `dados` must not change or go away until the loop
  // ends.
  zs.next_in = reinterpret_cast<Bytef*>(dados.data());
  zs.avail_in = static_cast<uInt>(dados.size());
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    // Only the output side is reset on each pass; inflate itself advances the input pointer and
    // count.
    zs.next_out = reinterpret_cast<Bytef*>(bloco);
    zs.avail_out = sizeof bloco;
    rc = inflate(&zs, Z_NO_FLUSH);
    // Z_BUF_ERROR also ends here: it is what inflate answers when it has neither input left nor
    // output pending.
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&zs);
      throw EFiscalDFeException("Falha ao descompactar o docZip: dados compactados inválidos");
    }
    // What is left of avail_out tells how much was produced: 6384 bytes free of 16384 means 10000
    // to append.
    saida.append(bloco, sizeof bloco - zs.avail_out);
    // Checked after each block, so a small input that expands enormously is stopped with at most
    // one block beyond the limit in memory. Exactly `limite` bytes are still accepted.
    if (saida.size() > limite) {
      inflateEnd(&zs);
      throw EFiscalDFeException("docZip excede o tamanho máximo de " + std::to_string(limite) + " bytes");
    }
    // Input used up, room left in the block and no end of stream means the data was cut short. A
    // completely full block proves nothing, since output may still be pending, so the loop then
    // goes round once more.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
      inflateEnd(&zs);
      throw EFiscalDFeException("Falha ao descompactar o docZip: dados truncados");
    }
  }
  inflateEnd(&zs);
  return saida;
}

// Writes the request into Gerador and returns true only when its list of alerts is empty. An alert
// does not stop the writing, so the text is complete even when the answer is false. Each
// GerarGrupo needs its "/" counterpart, in nested order.
bool TDistDFeInt::GerarXML() {
  Gerador.IniciarDocumento();
  if (!TagGrupoMsg.empty()) Gerador.GerarGrupo(TagGrupoMsg);
  Gerador.GerarGrupo("distDFeInt " + NameSpace + " versao=\"" + Versao + "\"");
  Gerador.GerarCampo(fcTexto, "A03", "tpAmb", 1, 1, 1, TpAmbToStr(tpAmb), "Identificação do Ambiente");
  if (GerarcUFAutor) Gerador.GerarCampo(fcInteiro, "A04", "cUFAutor", 2, 2, 0, cUFAutor, "Sigla da UF");
  Gerador.GerarCampoCNPJCPF("A05", "A06", CNPJCPF);
  // The order sets the priority: a filled NSU wins over chDFe, and ultNSU is used only when both
  // are empty. To query by key, NSU must be empty.
  if (!NSU.empty()) {
    Gerador.GerarGrupo("consNSU");
    Gerador.GerarCampo(fcTexto, "A10", "NSU", 1, 15, 1, Nsu15(NSU), "NSU específico");
    Gerador.GerarGrupo("/consNSU");
  } else if (!chDFe.empty()) {
    Gerador.GerarGrupo(TagconsChDFe);
    Gerador.GerarCampo(fcTexto, "A12", TagchDFe, 44, 44, 1, chDFe, "Chave do DFe");
    // A key that fails validation is still written; the alert is what turns the result into false.
    if (!ValidarChaveAcesso(chDFe)) Gerador.AdicionarAlerta("A12", TagchDFe, "Chave do DFe", "Chave do DFe inválida");
    Gerador.GerarGrupo("/" + TagconsChDFe);
  } else {
    Gerador.GerarGrupo("distNSU");
    Gerador.GerarCampo(fcTexto, "A08", "ultNSU", 1, 15, 1, Nsu15(ultNSU), "Último NSU recebido pela Empresa");
    Gerador.GerarGrupo("/distNSU");
  }
  Gerador.GerarGrupo("/distDFeInt");
  if (!TagGrupoMsg.empty()) Gerador.GerarGrupo("/" + TagGrupoMsg);
  return Gerador.ListaDeAlertas().empty();
}

namespace {

std::string DocumentoDoAutor(const TFiscalXmlNode* no) {
  std::string doc = Texto(no, "CNPJ");
  return doc.empty() ? Texto(no, "CPF") : doc;
}

// The first element of that local name below `no`, at any depth.
const TFiscalXmlNode* Descendente(const TFiscalXmlNode* no, const std::string& nome) {
  // Accepting null lets searches be nested without a test at each step: a missing outer element
  // simply gives null.
  if (no == nullptr) return nullptr;
  for (const auto& filho : no->Children()) {
    if (filho->GetLocalName() == nome) return filho.get();
    // Depth first, in document order: a match nested inside an earlier child wins over a later
    // direct child.
    if (const TFiscalXmlNode* achado = Descendente(filho.get(), nome)) return achado;
  }
  return nullptr;
}

std::string Minusculas(std::string texto) {
  // The cast to unsigned char is required, because std::tolower is undefined for the negative
  // values a plain char can hold.
  for (char& c : texto) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return texto;
}

// The root names of a processed document of the family, in the order tried.
bool DocumentoProcessado(const std::string& raiz, const std::string& tagGrupo) {
  // With tagGrupo "NFe" the base is "nfe", so "nfeProc" matches. The comparison is case-sensitive,
  // and "GTVeProc" is accepted for whatever family.
  const std::string base = Minusculas(tagGrupo);
  return raiz == base + "Proc" || raiz == base + "OSProc" || raiz == base + "SimpProc" || raiz == "GTVeProc";
}

bool ValorZero(const std::string& valor) { return Currency::ParseOrZero(valor).IsZero(); }

// The summary of a complete document (nfeProc and its kin): issuer, date,
// kind, total and the protocol, whose status gives the situation.
void LerNotaCompleta(const TFiscalXmlNode* r, TresDFe& res, const std::string& tagGrupo) {
  // CTe needs its own name because its element is "infCte", which appending the tag ("infCTe")
  // would miss.
  const TFiscalXmlNode* inf = Descendente(r, tagGrupo == "CTe" ? "infCte" : "inf" + tagGrupo);
  const std::string id = Atributo(inf, "Id");
  // The Id is the family tag followed by the key: "NFe" plus 44 digits gives those 44 digits. An
  // Id without the prefix is taken whole.
  res.chDFe = id.rfind(tagGrupo, 0) == 0 ? id.substr(tagGrupo.size(), 44) : id;
  const TFiscalXmlNode* emit = Filho(inf, "emit");
  res.CNPJCPF = DocumentoDoAutor(emit);
  res.xNome = Texto(emit, "xNome");
  res.IE = Texto(emit, "IE");
  const TFiscalXmlNode* ide = Filho(inf, "ide");
  res.dhEmi = DataHora(ide, "dhEmi");
  // Notes of the older layouts carry only the date.
  if (res.dhEmi == 0) res.dhEmi = Data(ide, "dEmi");
  res.tpNF = Texto(ide, "tpNF");
  if (const TFiscalXmlNode* vNF = Descendente(Filho(inf, "total"), "vNF")) {
    res.vNF = LerConteudoTag(vNF, TipoCampo::Texto).AsString();
  }
  // Transport documents carry their total as the service's value.
  if (ValorZero(res.vNF)) {
    // Reached when the note total is absent or zero; if vTPrest is missing too, vNF stays as it
    // was.
    if (const TFiscalXmlNode* vTPrest = Descendente(Descendente(inf, "vPrest"), "vTPrest")) {
      res.vNF = LerConteudoTag(vTPrest, TipoCampo::Texto).AsString();
    }
  }
  const TFiscalXmlNode* prot = Descendente(r, "infProt");
  res.digVal = Texto(prot, "digVal");
  res.dhRecbto = DataHora(prot, "dhRecbto");
  res.nProt = Texto(prot, "nProt");
  // Turns the protocol's status into the situation code that summaries carry directly, for
  // instance 100 into "1". A status not listed leaves cSitDFe untouched.
  switch (Inteiro(prot, "cStat")) {
    case 100: res.cSitDFe = "1"; break;
    case 110: res.cSitDFe = "2"; break;
    case 101: res.cSitDFe = "3"; break;
    case 132: res.cSitDFe = "4"; break;
    default: break;
  }
}

// Reads both halves of a processed event: the event as sent, into `ev` and its detEvento, and the
// authority's answer, into RetinfEvento. Optional groups are entered only when present, so the
// fields of an absent group keep the values they had.
void LerEventoCompleto(const TFiscalXmlNode* r, TprocEvento& ev, const std::string& tagGrupo) {
  const TFiscalXmlNode* inf = Filho(Filho(r, "evento"), "infEvento");
  ev.Id = Atributo(inf, "Id");
  ev.cOrgao = Inteiro32(inf, "cOrgao");
  ev.tpAmb = Ambiente(inf, "tpAmb");
  ev.CNPJ = DocumentoDoAutor(inf);
  // The element name is built from the family, such as chNFe or chCTe.
  ev.chDFe = Texto(inf, "ch" + tagGrupo);
  ev.dhEvento = DataHora(inf, "dhEvento");
  ev.tpEvento = Texto(inf, "tpEvento");
  ev.nSeqEvento = Inteiro32(inf, "nSeqEvento");
  ev.verEvento = Texto(inf, "verEvento");
  if (const TFiscalXmlNode* det = Filho(inf, "detEvento")) {
    TprocEvento_DetEvento& d = ev.detEvento;
    d.versao = Atributo(det, "versao");
    d.nProt = Texto(det, "nProt");
    d.xJust = Texto(det, "xJust");
    d.xCorrecao = Texto(det, "xCorrecao");
    d.descEvento = Texto(det, "descEvento");
    d.tpAutor = Inteiro32(det, "tpAutor");
    d.verAplic = Texto(det, "verAplic");
    if (const TFiscalXmlNode* cte = Filho(det, "CTe")) {
      d.CTe.chCTe = Texto(cte, "chCTe");
      d.CTe.modal = Texto(cte, "modal");
      d.CTe.dhEmi = DataHora(cte, "dhEmi");
      d.CTe.nProt = Texto(cte, "nProt");
      d.CTe.dhRecbto = DataHora(cte, "dhRecbto");
    }
    if (const TFiscalXmlNode* emit = Filho(det, "emit")) {
      d.emit.CNPJ = Texto(emit, "CNPJ");
      d.emit.IE = Texto(emit, "IE");
      d.emit.xNome = Texto(emit, "xNome");
    }
    for (const TFiscalXmlNode* it : det->Children().FindAllAnyNs("itensAverbados")) {
      TitensAverbadosCollectionItem item;
      item.dhEmbarque = DataHora(it, "dhEmbarque");
      item.dhAverbacao = DataHora(it, "dhAverbacao");
      item.nDue = Texto(it, "nDue");
      item.nItem = Inteiro32(it, "nItem");
      item.nItemDue = Inteiro32(it, "nItemDue");
      item.qItem = Inteiro32(it, "qItem");
      item.motAlteracao = Inteiro32(it, "motAlteracao");
      d.itensAverbados.push_back(std::move(item));
    }
  }
  const TFiscalXmlNode* ret = Filho(r, "retEvento");
  // The answer may carry the family in its name, as in "retEventoCTe"; this is tried only when the
  // plain name is absent.
  if (ret == nullptr) ret = Filho(r, "retEvento" + tagGrupo);
  if (const TFiscalXmlNode* rinf = Filho(ret, "infEvento")) {
    TprocEvento_RetInfEvento& x = ev.RetinfEvento;
    x.Id = Atributo(rinf, "Id");
    x.tpAmb = Ambiente(rinf, "tpAmb");
    x.verAplic = Texto(rinf, "verAplic");
    x.cOrgao = Inteiro32(rinf, "cOrgao");
    x.cStat = Inteiro32(rinf, "cStat");
    x.xMotivo = Texto(rinf, "xMotivo");
    x.chDFe = Texto(rinf, "ch" + tagGrupo);
    x.tpEvento = Texto(rinf, "tpEvento");
    x.xEvento = Texto(rinf, "xEvento");
    x.nSeqEvento = Inteiro32(rinf, "nSeqEvento");
    x.CNPJDest = Texto(rinf, "CNPJDest");
    // A recipient identified by CPF is stored in the same field, so CNPJDest can hold either kind
    // of number.
    if (x.CNPJDest.empty()) x.CNPJDest = Texto(rinf, "CPFDest");
    x.dhRegEvento = DataHora(rinf, "dhRegEvento");
    x.nProt = Texto(rinf, "nProt");
  }
}

}  // namespace

// Returns false when the text does not parse, has another root or holds an envelope field that
// cannot be converted. Problems in a packed document are thrown instead, so callers must handle
// both.
bool TRetDistDFeInt::LerXml() {
  // Text loaded in Leitor replaces XML; with an empty Leitor, whatever the caller put in XML is
  // read.
  if (!Leitor.Arquivo().empty()) XML = std::string(Leitor.Arquivo());
  TFiscalXmlDocument doc;
  try {
    doc.LoadFromXml(XML);
  } catch (const std::exception&) {
    return false;
  }
  const TFiscalXmlNode* raiz = doc.Root();
  if (raiz == nullptr || raiz->GetLocalName() != "retDistDFeInt") return false;
  try {
    versao = Atributo(raiz, "versao");
    tpAmb = Ambiente(raiz, "tpAmb");
    verAplic = Texto(raiz, "verAplic");
    cStat = Inteiro32(raiz, "cStat");
    xMotivo = Texto(raiz, "xMotivo");
    dhResp = DataHora(raiz, "dhResp");
    ultNSU = Texto(raiz, "ultNSU");
    maxNSU = Texto(raiz, "maxNSU");
  } catch (const std::exception&) {
    // The fields converted before the failure keep their new values, so they mean nothing after a
    // false.
    return false;
  }
  const TFiscalXmlNode* lote = Filho(raiz, "loteDistDFeInt");
  // A reply without a batch is valid: it carries only the status and the NSU counters.
  if (lote == nullptr) return true;
  for (const TFiscalXmlNode* zip : lote->Children().FindAllAnyNs("docZip")) {
    TdocZipCollectionItem item;
    item.NSU = Atributo(zip, "NSU");
    item.schema = Atributo(zip, "schema");
    try {
      item.tipoSchema = StrToSchemaDFe(item.schema);
    } catch (const std::exception& e) {
      // A document of a kind we cannot tell is not kept as if it were known.
      throw EFiscalDFeException(e.what());
    }
    item.InfZip = Trim(zip->GetContent());
    // Called without a limit, so the default from the declaration applies.
    const std::string documento = DescompactarDocZip(item.InfZip);
    TFiscalXmlDocument interno;
    // Not inside a try, unlike the envelope: a packed document that does not parse ends the whole
    // reading with an exception.
    interno.LoadFromXml(documento);
    const TFiscalXmlNode* r = interno.Root();
    item.RaizDocumento = r != nullptr ? r->GetLocalName() : std::string();
    // The stored text is given an XML declaration only when it lacks one, so it can stand as a
    // document by itself.
    item.XML = documento.rfind("<?xml", 0) == 0 ? documento
                                                 : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + documento;
    // For TagGrupo "NFe" the roots told apart are resNFe, resEvento, nfeProc and its kin, and
    // procEventoNFe. Any other root fills none of the parts, but the item is still kept with its
    // XML and root name.
    if (item.RaizDocumento == "res" + TagGrupo) {
      item.resDFe.chDFe = Texto(r, "ch" + TagGrupo);
      item.resDFe.CNPJCPF = Texto(r, "CNPJ").empty() ? Texto(r, "CPF") : Texto(r, "CNPJ");
      item.resDFe.xNome = Texto(r, "xNome");
      item.resDFe.IE = Texto(r, "IE");
      item.resDFe.dhEmi = DataHora(r, "dhEmi");
      item.resDFe.tpNF = Texto(r, "tpNF");
      item.resDFe.vNF = Texto(r, "vNF");
      item.resDFe.digVal = Texto(r, "digVal");
      item.resDFe.dhRecbto = DataHora(r, "dhRecbto");
      item.resDFe.nProt = Texto(r, "nProt");
      item.resDFe.cSitDFe = Texto(r, "cSit" + TagGrupo);
    } else if (item.RaizDocumento == "resEvento") {
      item.resEvento.cOrgao = Inteiro32(r, "cOrgao");
      item.resEvento.CNPJCPF = Texto(r, "CNPJ").empty() ? Texto(r, "CPF") : Texto(r, "CNPJ");
      item.resEvento.chDFe = Texto(r, "ch" + TagGrupo);
      item.resEvento.dhEvento = DataHora(r, "dhEvento");
      item.resEvento.tpEvento = Texto(r, "tpEvento");
      item.resEvento.nSeqEvento = Inteiro32(r, "nSeqEvento");
      item.resEvento.xEvento = Texto(r, "xEvento");
      item.resEvento.dhRecbto = DataHora(r, "dhRecbto");
      item.resEvento.nProt = Texto(r, "nProt");
    } else if (DocumentoProcessado(item.RaizDocumento, TagGrupo)) {
      // A complete document fills the same resDFe as a summary does, so a reader of the item finds
      // key, issuer and total in one place for both.
      LerNotaCompleta(r, item.resDFe, TagGrupo);
    } else if (item.RaizDocumento == "procEvento" + TagGrupo) {
      LerEventoCompleto(r, item.procEvento, TagGrupo);
    }
    // Added only once fully read: if a later document throws, docZip holds the earlier ones and no
    // half-filled item.
    docZip.push_back(std::move(item));
  }
  return true;
}

}  // namespace nfe
