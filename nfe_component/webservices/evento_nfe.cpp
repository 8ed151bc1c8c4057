/*
 * Builds the envEvento message for a batch of fiscal events and leaves it in XML as one line
 * without declaration. GerarXml drives the work: for each event it composes the Id, then
 * GerarInfEvento writes the common fields and, for the types TemDetalhe accepts, hands a detEvento
 * element to GerarDetalhe for the fields of that type. Problems with the data do not stop the
 * writing; they are collected as alerts in a list shared by these methods and cleared at the start
 * of each run. A caller therefore has to read the alerts after GerarXml, because its result is
 * true even when there are some.
 */
#include "nfe_component/webservices/evento_nfe.h"

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/model/state_time_zones.h"
#include "nfe_component/util/chave_acesso.h"
#include "nfe_component/util/documentos.h"
#include "nfe_component/util/texto.h"

namespace nfe {

// The conditions of use written into a correction letter when the event brings no text of its own.
// It is kept without accents, so it reads the same whether or not the writer strips them.
const char* const kCondicaoUsoCCe =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

// A code set by the caller wins. Otherwise the first two digits of the key are used, so a key
// starting with 3524 gives 35. The result is 0 when the key has fewer than two characters or does
// not start with digits; the check also keeps std::stoi from throwing.
int TInfEvento::cOrgaoEfetivo() const {
  if (cOrgao != 0) return cOrgao;
  if (chNFe.size() < 2 || !EhNumerico(chNFe.substr(0, 2))) return 0;
  return std::stoi(chNFe.substr(0, 2));
}

// An unmapped type gives an empty text and not a code. The callers depend on that: GerarInfEvento
// then writes 0, and the Id comes out six characters short, which raises its alert.
std::string TInfEvento::TipoEvento() const { return tpEvento == teNaoMapeado ? std::string() : TpEventoToStr(tpEvento); }

namespace {

// The event types whose detail group this writer knows; every other type
// (a closing event, the other documents' events) is written without detEvento,
// whether or not it has a description.
bool TemDetalhe(TpcnTpEvento tipo) {
  switch (tipo) {
    case teCancelamento:
    case teCCe:
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada:
    case teCancelamentoPorSubstituicao:
    case teEPECNFe:
    case tePedProrrog1:
    case tePedProrrog2:
    case teCanPedProrrog1:
    case teCanPedProrrog2:
    case teComprEntregaNFe:
    case teCancComprEntregaNFe:
    case teAtorInteressadoNFe:
    case teInsucessoEntregaNFe:
    case teCancInsucessoEntregaNFe:
    case teConcFinanceira:
    case teCancConcFinanceira:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Gives the text for descEvento, or an empty one for a type not listed. It knows more types than
// TemDetalhe does; for those extra types GerarInfEvento fetches the text but does not write it.
std::string TInfEvento::DescEvento() const {
  switch (tpEvento) {
    case teCCe: return "Carta de Correcao";
    case teCancelamento: return "Cancelamento";
    case teManifDestConfirmacao: return "Confirmacao da Operacao";
    case teManifDestCiencia: return "Ciencia da Operacao";
    case teManifDestDesconhecimento: return "Desconhecimento da Operacao";
    case teManifDestOperNaoRealizada: return "Operacao nao Realizada";
    case teEncerramento: return "Encerramento";
    case teEPEC: return "EPEC";
    case teInclusaoCondutor: return "Inclusao Condutor";
    case teMultiModal: return "Registro Multimodal";
    case teRegistroPassagem: return "Registro de Passagem";
    case teRegistroPassagemBRId: return "Registro de Passagem BRId";
    case teEPECNFe: return "EPEC";
    case teRegistroCTe: return "CT-e Autorizado para NF-e";
    case teRegistroPassagemNFeCancelado: return "Registro de Passagem para NF-e Cancelado";
    case teRegistroPassagemNFeRFID: return "Registro de Passagem para NF-e RFID";
    case teCTeCancelado: return "CT-e Cancelado";
    case teMDFeCancelado: return "MDF-e Cancelado";
    case teVistoriaSuframa: return "Vistoria SUFRAMA";
    case tePedProrrog1:
    case tePedProrrog2: return "Pedido de Prorrogacao";
    case teCanPedProrrog1:
    case teCanPedProrrog2: return "Cancelamento de Pedido de Prorrogacao";
    case teEventoFiscoPP1:
    case teEventoFiscoPP2:
    case teEventoFiscoCPP1:
    case teEventoFiscoCPP2: return "Evento Fisco";
    case teRegistroPassagemNFe: return "Registro de Passagem NF-e";
    case teConfInternalizacao: return "Confirmacao de Internalizacao da Mercadoria na SUFRAMA";
    case teCTeAutorizado: return "CT-e Autorizado";
    case teMDFeAutorizado:
    case teMDFeAutorizado2: return "MDF-e Autorizado";
    case teMDFeCancelado2: return "MDF-e Cancelado";
    case teCancelamentoPorSubstituicao: return "Cancelamento por substituicao";
    case teComprEntrega: return "Comprovante de Entrega do CT-e";
    case teComprEntregaNFe: return "Comprovante de Entrega da NF-e";
    case teCancComprEntregaNFe: return "Cancelamento Comprovante de Entrega da NF-e";
    case teAtorInteressadoNFe: return "Ator interessado na NF-e";
    case teInsucessoEntregaNFe: return "Insucesso na Entrega da NF-e";
    case teCancInsucessoEntregaNFe: return "Cancelamento Insucesso na Entrega da NF-e";
    case teConcFinanceira: return "ECONF";
    // Has accents, unlike the other descriptions here, which is why GerarInfEvento switches accent
    // removal off for this type.
    case teCancConcFinanceira: return "Cancelamento Conciliação Financeira";
    default: return {};
  }
}

// Each item lives in its own allocation, so the returned reference stays valid while later calls
// make the vector grow. The list owns the item, and the reference ends with it.
TInfEventoCollectionItem& TEventoNFe::New() {
  Evento.push_back(std::make_unique<TInfEventoCollectionItem>());
  return *Evento.back();
}

std::unique_ptr<TFiscalXmlWriterOptions> TEventoNFe::CreateOptions() {
  return std::make_unique<TFiscalXmlWriterOptions>();
}

// Writes the time as given and appends an offset; the clock time itself is not converted. With
// offset -03:00, eight in the morning of 16 January 2024 becomes 2024-01-16T08:00:00-03:00, which
// is 25 characters, the exact length some of the fields below ask for.
std::string TEventoNFe::DataHoraComFuso(platform::TDateTime valor, int cUF) const {
  std::string offset;
  // Manual mode counts only when it has a text; with an empty one the offset falls back to the
  // state's, so the time does not go out without a zone.
  if (FusoHorario.ModoDeteccao == tzManual && !FusoHorario.TimeZoneStr.empty()) {
    offset = FusoHorario.TimeZoneStr;
  } else {
    StateTimeZones zonas;
    // The codes 90, 91 and 0 name no state and so have no zone of their own; they take that of 53,
    // the IBGE code of the Distrito Federal. The moment itself is passed along as well as the
    // code.
    offset = zonas.OffsetText(cUF == 90 || cUF == 91 || cUF == 0 ? 53 : cUF, valor);
  }
  return platform::FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", valor) + offset;
}

// Writes the fields common to the event types, in the order of the message, and then the detail
// group if the type has one. inf.Id must already be composed, which GerarXml does just before the
// call.
std::unique_ptr<TFiscalXmlNode> TEventoNFe::GerarInfEvento(TInfEvento& inf) {
  auto no = CreateElement("infEvento");
  no->SetAttribute("Id", inf.Id);
  // Worked out once and used twice: as the cOrgao field and as the state whose offset dhEvento
  // gets.
  const int cOrgao = inf.cOrgaoEfetivo();
  no->AppendChild(AddNode(TipoCampo::Inteiro, "HP08", "cOrgao", 1, 2, 1, cOrgao));
  no->AppendChild(AddNode(TipoCampo::Texto, "HP09", "tpAmb", 1, 1, 1, TpAmbToStr(inf.tpAmb),
                          "Identificação do Ambiente"));
  std::string documento = SomenteNumeros(inf.CNPJ);
  // Without a document of its own, the event is signed off as coming from the holder of the key,
  // whose 14 digits are inside it.
  if (documento.empty()) documento = ExtrairCNPJChave(inf.chNFe);
  const int serie = ExtrairSerieChave(inf.chNFe);
  const bool manifestacao = inf.tpEvento == teManifDestConfirmacao || inf.tpEvento == teManifDestCiencia ||
                            inf.tpEvento == teManifDestDesconhecimento ||
                            inf.tpEvento == teManifDestOperNaoRealizada;
  // In these series the 14 digits can be a CPF filled up with three zeros on the left, so the last
  // eleven are kept: 00012345678909 becomes 12345678909. Manifestations are left out because they
  // come from the recipient, and the series in the key belongs to the issuer.
  if (documento.size() == 14 && serie >= 910 && serie <= 969 && !manifestacao) documento = documento.substr(3, 11);
  // The length alone decides between the two tags. Whatever is not 14 digits long, an empty
  // document included, goes out as CPF and is left to the checks there to report.
  if (documento.size() == 14) {
    no->AppendChild(AddNode(TipoCampo::Texto, "HP10", "CNPJ", 14, 14, 1, documento, "CNPJ(MF)"));
    if (!ValidarCNPJ(documento)) AddAlert("HP10", "CNPJ", "Conteúdo inválido", "CNPJ(MF)");
  } else {
    no->AppendChild(AddNode(TipoCampo::Texto, "HP11", "CPF", 11, 11, 1, documento, "CPF"));
    if (!ValidarCPF(documento)) AddAlert("HP11", "CPF", "Conteúdo inválido", "CPF");
  }
  no->AppendChild(AddNode(TipoCampo::Texto, "HP12", "chNFe", 44, 44, 1, inf.chNFe, "Chave do DFe"));
  // The field above checks the length; this checks the key itself, so 44 characters that do not
  // form a valid key are reported too.
  if (!ConferirChaveAcesso(inf.chNFe)) AddAlert("HP12", "chNFe", "Chave de NF-e inválida", "");
  no->AppendChild(AddNode(TipoCampo::Texto, "HP13", "dhEvento", 1, 50, 1, DataHoraComFuso(inf.dhEvento, cOrgao)));
  // std::stoi throws on an empty text, so an unmapped type is turned into 0 beforehand.
  no->AppendChild(AddNode(TipoCampo::Inteiro, "HP14", "tpEvento", 6, 6, 1,
                          inf.TipoEvento().empty() ? 0 : std::stoi(inf.TipoEvento())));
  // Written as a plain number, 1 and not 01; the padding to two digits belongs to the Id alone.
  no->AppendChild(AddNode(TipoCampo::Inteiro, "HP15", "nSeqEvento", 1, 2, 1, inf.nSeqEvento));
  no->AppendChild(AddNode(TipoCampo::Texto, "HP16", "verEvento", 1, 4, 1, Versao));

  const std::string desc = inf.DescEvento();
  if (TemDetalhe(inf.tpEvento)) {
    // The texts of these two types contain accents: the description of the one, and the conditions
    // of use that GerarDetalhe writes for the other. Removal must be off before their nodes are
    // created.
    if (inf.tpEvento == teAtorInteressadoNFe || inf.tpEvento == teCancConcFinanceira) {
      Opcoes().SetRetirarAcentos(false);
    }
    auto det = CreateElement("detEvento");
    det->SetAttribute("versao", Versao);
    const bool econf = inf.tpEvento == teConcFinanceira || inf.tpEvento == teCancConcFinanceira;
    // The financial reconciliation events number their fields in another series, so the id differs
    // while the tag and its limits stay the same.
    det->AppendChild(AddNode(TipoCampo::Texto, econf ? "P19" : "HP19", "descEvento", 4, 60, 1, desc));
    GerarDetalhe(inf, *det);
    no->AppendChild(std::move(det));
  }
  return no;
}

// Writes one document as CNPJ or CPF, each with the field id given for it. Punctuation is dropped
// first, so 12.345.678/0001-95 counts as 14 digits and becomes a CNPJ; other lengths become a CPF.
// An invalid number is reported and still written.
std::unique_ptr<TFiscalXmlNode> TEventoNFe::GerarDocumento(const std::string& idCnpj, const std::string& idCpf,
                                                           const std::string& documento) {
  const std::string d = SomenteNumeros(documento);
  if (d.size() == 14) {
    if (!ValidarCNPJ(d)) AddAlert(idCnpj, "CNPJ", "Conteúdo inválido", "CNPJ(MF)");
    return AddNode(TipoCampo::Texto, idCnpj, "CNPJ", 14, 14, 1, d, "CNPJ(MF)");
  }
  if (!ValidarCPF(d)) AddAlert(idCpf, "CPF", "Conteúdo inválido", "CPF");
  return AddNode(TipoCampo::Texto, idCpf, "CPF", 11, 11, 1, d, "CPF");
}

// Appends to `det` the fields of one event type, after the descEvento that the caller has put
// there. The order of the calls is the order in the message, so a new field has to be inserted at
// its place and not at the end of its case.
void TEventoNFe::GerarDetalhe(const TInfEvento& inf, TFiscalXmlNode& det) {
  const TDetEvento& d = inf.detEvento;
  // Raw counts ten-thousandths, hence the 4: an amount of 10.50 is held as 105000. Passing the
  // integer with its scale avoids a detour through floating point.
  auto valor = [](Currency c) { return ValorCampo::Decimal(c.Raw(), 4); };
  // The author fields shared by several types. Here tpAutor is the constant 1; d.tpAutor is not
  // consulted, so a type with a variable author writes these fields itself.
  auto autorComum = [&](bool comTpAutor) {
    det.AppendChild(AddNode(TipoCampo::Inteiro, "HP20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
    if (comTpAutor) det.AppendChild(AddNode(TipoCampo::Texto, "HP21", "tpAutor", 1, 1, 1, "1"));
    det.AppendChild(AddNode(TipoCampo::Texto, "HP22", "verAplic", 1, 20, 1, d.verAplic));
  };
  switch (inf.tpEvento) {
    case teCancelamento:
      det.AppendChild(AddNode(TipoCampo::Texto, "HP20", "nProt", 15, 15, 1, d.nProt));
      det.AppendChild(AddNode(TipoCampo::Texto, "HP21", "xJust", 15, 255, 1, d.xJust));
      break;
    case teCCe:
      det.AppendChild(AddNode(TipoCampo::Texto, "HP20", "xCorrecao", 15, 1000, 1, d.xCorrecao));
      det.AppendChild(AddNode(TipoCampo::Texto, "HP20a", "xCondUso", 1, 5000, 1,
                              d.xCondUso().empty() ? std::string(kCondicaoUsoCCe) : d.xCondUso()));
      break;
    // The justification is optional here (0 after the lengths) and required in the next case (1).
    // Confirmation and awareness have no case at all, since the description is their whole detail.
    case teManifDestDesconhecimento:
      det.AppendChild(AddNode(TipoCampo::Texto, "HP20", "xJust", 15, 255, 0, d.xJust));
      break;
    case teManifDestOperNaoRealizada:
      det.AppendChild(AddNode(TipoCampo::Texto, "HP20", "xJust", 15, 255, 1, d.xJust));
      break;
    case teCancelamentoPorSubstituicao:
      autorComum(true);
      det.AppendChild(AddNode(TipoCampo::Texto, "HP23", "nProt", 15, 15, 1, d.nProt));
      det.AppendChild(AddNode(TipoCampo::Texto, "HP24", "xJust", 15, 255, 1, d.xJust));
      det.AppendChild(AddNode(TipoCampo::Texto, "HP25", "chNFeRef", 44, 44, 1, d.chNFeRef, "Chave do DFe"));
      if (!ConferirChaveAcesso(d.chNFeRef)) AddAlert("HP31", "chNFeRef", "Chave de NF-e Refenciada inválida", "");
      break;
    case teEPECNFe: {
      autorComum(true);
      det.AppendChild(AddNode(TipoCampo::Texto, "HP23", "dhEmi", 1, 50, 1, DataHoraComFuso(d.dhEmi, d.cOrgaoAutor)));
      det.AppendChild(AddNode(TipoCampo::Texto, "HP24", "tpNF", 1, 1, 1, TpNFToStr(d.tpNF)));
      det.AppendChild(AddNode(TipoCampo::Texto, "HP25", "IE", 2, 14, 1, d.IE));
      const std::string digitos = SomenteNumeros(inf.chNFe);
      // Digits 21 and 22 of the key are the model. The length test comes first because substr
      // throws when it starts beyond the end of a shorter text.
      const bool nfe55 = digitos.size() >= 22 && digitos.substr(20, 2) == "55";
      // A recipient counts as absent without a state, or when there is neither a CNPJ or CPF nor a
      // foreign identification.
      const bool semDest = d.dest.UF.empty() || (d.dest.CNPJCPF.empty() && d.dest.idEstrangeiro.empty());
      // Model 55 gets the group even when the recipient is absent, so the gaps show up in its
      // required fields. For other models an absent recipient simply leaves the group out.
      if (nfe55 || !semDest) {
        auto dest = CreateElement("dest");
        dest->AppendChild(AddNode(TipoCampo::Texto, "HP27", "UF", 2, 2, 1, d.dest.UF));
        // A foreign identification takes precedence over a CNPJ or CPF. State EX also leads here
        // when the identification is empty, so the required field is written and not replaced by a
        // CPF.
        if (!d.dest.idEstrangeiro.empty() || d.dest.UF == "EX") {
          dest->AppendChild(AddNode(TipoCampo::Texto, "HP30", "idEstrangeiro", 5, 20, 1, d.dest.idEstrangeiro));
        } else {
          dest->AppendChild(GerarDocumento("HP28", "HP29", d.dest.CNPJCPF));
        }
        // For model 55 the amounts belong inside dest, together with vST and the optional IE. For
        // other models vNF and vICMS follow after the group, outside it, and vST is not written.
        if (nfe55) {
          dest->AppendChild(AddNode(TipoCampo::Texto, "HP31", "IE", 2, 14, 0, d.dest.IE));
          dest->AppendChild(AddNode(TipoCampo::Dec2, "HP32", "vNF", 1, 15, 1, valor(d.vNF), "Valor Total do DF-e"));
          dest->AppendChild(AddNode(TipoCampo::Dec2, "HP33", "vICMS", 1, 15, 1, valor(d.vICMS), "Valor do ICMS"));
          dest->AppendChild(AddNode(TipoCampo::Dec2, "HP34", "vST", 1, 15, 1, valor(d.vST),
                                    "Valor TOTAL Icms substituição Tributária"));
        }
        det.AppendChild(std::move(dest));
      }
      if (!nfe55) {
        det.AppendChild(AddNode(TipoCampo::Dec2, "HP32", "vNF", 1, 15, 1, valor(d.vNF), "Valor Total do DF-e"));
        det.AppendChild(AddNode(TipoCampo::Dec2, "HP33", "vICMS", 1, 15, 1, valor(d.vICMS), "Valor do ICMS"));
      }
      break;
    }
    case tePedProrrog1:
    case tePedProrrog2:
      det.AppendChild(AddNode(TipoCampo::Texto, "HP20", "nProt", 15, 15, 1, d.nProt));
      for (const auto& item : d.itemPedido) {
        auto no = CreateElement("itemPedido");
        no->SetAttribute("numItem", std::to_string(item.numItem));
        no->AppendChild(AddNode(TipoCampo::Dec2, "HP22", "qtdeItem", 1, 15, 1, valor(item.qtdeItem)));
        det.AppendChild(std::move(no));
      }
      // Exceeding the limit is reported but does not cut the list: the items have been written by
      // now. The other limits in this file work the same way.
      if (d.itemPedido.size() > 990) {
        AddAlert("#1", "itemPedido", "Número de ocorrências maior que o máximo permitido - Máximo 990", "");
      }
      break;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
      // 54 characters is the length of an event's Id as GerarXml composes it, and the cancelled
      // request is named by that Id.
      det.AppendChild(AddNode(TipoCampo::Texto, "HP20", "idPedidoCancelado", 54, 54, 1, d.idPedidoCancelado));
      det.AppendChild(AddNode(TipoCampo::Texto, "HP21", "nProt", 15, 15, 1, d.nProt));
      break;
    case teComprEntregaNFe:
      autorComum(true);
      // The offset follows the author's agency code, as in the other dates of this case, and not
      // the cOrgao of the event.
      det.AppendChild(AddNode(TipoCampo::Texto, "HP23", "dhEntrega", 25, 25, 1,
                              DataHoraComFuso(d.dhEntrega, d.cOrgaoAutor), "Data de emissão"));
      det.AppendChild(AddNode(TipoCampo::Texto, "HP24", "nDoc", 2, 20, 1, d.nDoc));
      det.AppendChild(AddNode(TipoCampo::Texto, "HP25", "xNome", 2, 60, 1, d.xNome));
      det.AppendChild(AddNode(TipoCampo::Dec6, "HP26", "latGPS", 1, 10, 0, d.latGPS));
      // One character more than the latitude, because a longitude may need three digits before the
      // point: -123.456789 has eleven characters and -12.345678 has ten.
      det.AppendChild(AddNode(TipoCampo::Dec6, "HP27", "longGPS", 1, 11, 0, d.longGPS));
      det.AppendChild(AddNode(TipoCampo::Texto, "HP28", "hashComprovante", 28, 28, 1, d.hashComprovante));
      det.AppendChild(AddNode(TipoCampo::Texto, "HP29", "dhHashComprovante", 25, 25, 1,
                              DataHoraComFuso(d.dhHashComprovante, d.cOrgaoAutor)));
      break;
    case teCancComprEntregaNFe:
      autorComum(true);
      det.AppendChild(AddNode(TipoCampo::Texto, "HP23", "nProtEvento", 15, 15, 1, d.nProtEvento));
      break;
    case teAtorInteressadoNFe:
      det.AppendChild(AddNode(TipoCampo::Inteiro, "HP20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
      // The author's type varies in this event, which is why the shared author fields with their
      // constant 1 are not used.
      det.AppendChild(AddNode(TipoCampo::Texto, "HP21", "tpAutor", 1, 1, 1, TipoAutorToStr(d.tpAutor)));
      det.AppendChild(AddNode(TipoCampo::Texto, "HP22", "verAplic", 1, 20, 1, d.verAplic));
      for (const std::string& doc : d.autXML) {
        auto no = CreateElement("autXML");
        no->AppendChild(GerarDocumento("HP24", "HP25", doc));
        det.AppendChild(std::move(no));
      }
      if (d.autXML.size() > 1) {
        AddAlert("#1", "autXML", "Número de ocorrências maior que o máximo permitido - Máximo 1", "");
      }
      det.AppendChild(AddNode(TipoCampo::Texto, "HP27", "tpAutorizacao", 1, 1, 0, AutorizacaoToStr(d.tpAutorizacao)));
      // The declaration goes with a permission and is left out otherwise. Its wording is fixed
      // here and cannot be set by the caller.
      if (d.tpAutorizacao == auPermite) {
        det.AppendChild(AddNode(TipoCampo::Texto, "HP28", "xCondUso", 1, 255, 1,
                                "O emitente ou destinatário da NF-e, declara que permite o transportador declarado "
                                "no campo CNPJ/CPF deste evento a autorizar os transportadores subcontratados ou "
                                "redespachados a terem acesso ao download da NF-e"));
      }
      break;
    case teInsucessoEntregaNFe: {
      // The times of this event take the zone of the state given in the detail, not that of the
      // author's agency as the delivery receipt does.
      const int ufData = UFToCodigoUF(d.UF);
      det.AppendChild(AddNode(TipoCampo::Inteiro, "P20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
      det.AppendChild(AddNode(TipoCampo::Texto, "P21", "verAplic", 1, 20, 1, d.verAplic));
      det.AppendChild(AddNode(TipoCampo::Texto, "P30", "dhTentativaEntrega", 1, 50, 1,
                              DataHoraComFuso(d.dhTentativaEntrega, ufData)));
      // Zero or less means that no attempt number was given, and the field is then left out
      // altogether instead of being written as 0.
      if (d.nTentativa > 0) {
        det.AppendChild(AddNode(TipoCampo::Inteiro, "P31", "nTentativa", 3, 3, 0, d.nTentativa));
      }
      det.AppendChild(AddNode(TipoCampo::Texto, "P32", "tpMotivo", 1, 1, 1, TipoMotivoToStr(d.tpMotivo)));
      // The free text belongs to the motive "other"; with another motive a filled xJustMotivo is
      // ignored.
      if (d.tpMotivo == tmOutro) {
        det.AppendChild(AddNode(TipoCampo::Texto, "P33", "xJustMotivo", 25, 250, 0, d.xJustMotivo));
      }
      det.AppendChild(AddNode(TipoCampo::Dec6, "P34", "latGPS", 1, 10, 0, d.latGPS));
      det.AppendChild(AddNode(TipoCampo::Dec6, "P35", "longGPS", 1, 11, 0, d.longGPS));
      det.AppendChild(AddNode(TipoCampo::Texto, "P36", "hashTentativaEntrega", 20, 20, 1, d.hashTentativaEntrega));
      // A date of 0 stands for not set; without this test it would be written as a real date with
      // its offset.
      if (d.dhHashTentativaEntrega != 0) {
        det.AppendChild(AddNode(TipoCampo::Texto, "P37", "dhHashTentativaEntrega", 25, 25, 0,
                                DataHoraComFuso(d.dhHashTentativaEntrega, ufData)));
      }
      break;
    }
    case teCancInsucessoEntregaNFe:
      det.AppendChild(AddNode(TipoCampo::Inteiro, "P20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
      det.AppendChild(AddNode(TipoCampo::Texto, "P21", "verAplic", 1, 20, 1, d.verAplic));
      det.AppendChild(AddNode(TipoCampo::Texto, "HP23", "nProtEvento", 15, 15, 1, d.nProtEvento));
      break;
    case teConcFinanceira:
      det.AppendChild(AddNode(TipoCampo::Texto, "P20", "verAplic", 1, 20, 1, d.verAplic));
      for (const auto& pag : d.detPag) {
        auto no = CreateElement("detPag");
        no->AppendChild(AddNode(TipoCampo::Texto, "P22", "indPag", 1, 1, 0, pag.indPag,
                                "Indicador da forma de pagamento"));
        no->AppendChild(AddNode(TipoCampo::Texto, "P23", "tPag", 2, 2, 1, pag.tPag, "Forma de Pagamento"));
        no->AppendChild(AddNode(TipoCampo::Texto, "P24", "xPag", 2, 60, 0, pag.xPag, "Descrição da forma de Pagamento"));
        no->AppendChild(AddNode(TipoCampo::Dec2, "P25", "vPag", 1, 15, 1, valor(pag.vPag), "Valor do Pagamento"));
        no->AppendChild(AddNode(TipoCampo::Texto, "P26", "dPag", 10, 10, 1,
                                platform::FormatDateTime("yyyy-mm-dd", pag.dPag),
                                "Data de pagamento do Documento de Arrecadação"));
        // Either of the two fields opens the group, and then both are written as required, so
        // giving one alone does not pass unnoticed. The optional fields CNPJIF, tBand and cAut
        // depend on it as well: with CNPJPag and UFPag both empty they are not written, even if
        // filled.
        if (!pag.CNPJPag.empty() || !pag.UFPag.empty()) {
          no->AppendChild(AddNode(TipoCampo::Texto, "P28", "CNPJPag", 14, 14, 1, pag.CNPJPag,
                                  "CNPJ Transacional do Pagamento"));
          no->AppendChild(AddNode(TipoCampo::Texto, "P29", "UFPag", 2, 2, 1, pag.UFPag,
                                  "UF do CNPJ do estabelecimento onde o pagamento foi processado/transacionado/recebido"));
          no->AppendChild(AddNode(TipoCampo::Texto, "P30", "CNPJIF", 14, 14, 0, pag.CNPJIF,
                                  "CNPJ da instituição financeira, de pagamento, adquirente ou subadquirente."));
          no->AppendChild(AddNode(TipoCampo::Texto, "P31", "tBand", 2, 2, 0, pag.tBand,
                                  "Bandeira da Operadora de Cartão"));
          no->AppendChild(AddNode(TipoCampo::Texto, "P32", "cAut", 1, 128, 0, pag.cAut, "Número da Autorização"));
        }
        // The beneficiary follows the same rule, independently of the group above: a payment may
        // have one, both or neither.
        if (!pag.CNPJReceb.empty() || !pag.UFReceb.empty()) {
          no->AppendChild(AddNode(TipoCampo::Texto, "P28", "CNPJReceb", 14, 14, 1, pag.CNPJReceb,
                                  "CNPJ do beneficiário do pagamento"));
          no->AppendChild(AddNode(TipoCampo::Texto, "P29", "UFReceb", 2, 2, 1, pag.UFReceb,
                                  "UF do CNPJ do estabelecimento beneficiário do pagamento."));
        }
        det.AppendChild(std::move(no));
      }
      if (d.detPag.size() > 100) {
        AddAlert("#1", "dePag", "Número de ocorrências maior que o máximo permitido - Máximo 100", "");
      }
      break;
    case teCancConcFinanceira:
      det.AppendChild(AddNode(TipoCampo::Texto, "P22", "verAplic", 1, 20, 1, d.verAplic));
      det.AppendChild(AddNode(TipoCampo::Texto, "P23", "nProtEvento", 15, 15, 1, d.nProtEvento));
      break;
    // Reached by confirmation and awareness, which pass TemDetalhe but add nothing to the
    // description.
    default:
      break;
  }
}

// Rebuilds the whole message from the list of events, replacing what an earlier run left in XML.
// It also writes the Id into each event, so Id holds its final value only after this call. An
// empty list gives a message with the batch number and no events.
bool TEventoNFe::GerarXml() {
  // Alerts and tree are emptied first, so that running the method twice does not report old
  // problems or build on the old root.
  ListaDeAlertas().clear();
  Document().ClearRoot();
  auto raiz = CreateElement("envEvento", kNamespaceNFe);
  raiz->SetAttribute("versao", Versao);
  raiz->AppendChild(AddNode(TipoCampo::Inteiro64, "#1", "idLote", 1, 15, 1, idLote, "Numero do Lote"));
  for (auto& item : Evento) {
    TInfEvento& inf = item->InfEvento;
    std::string seq = std::to_string(inf.nSeqEvento);
    // Fills up to two digits, 1 becoming "01"; a sequence that already has two or more is left as
    // it is.
    if (seq.size() < 2) seq.insert(0, 2 - seq.size(), '0');
    // Two letters, six digits of the type, 44 of the key and two of the sequence make 54
    // characters, for example "ID", 110111, the key and 01. Non-digits in the key are dropped
    // here, although chNFe itself is written as given.
    inf.Id = "ID" + inf.TipoEvento() + SomenteNumeros(inf.chNFe) + seq;
    // Catches a short key and an unmapped type, which contributes no digits: 54 less 6 leaves 48.
    if (inf.Id.size() < 54) AddAlert("HP07", "ID", "ID de Evento inválido", "");
    auto evento = CreateElement("evento", kNamespaceNFe);
    evento->SetAttribute("versao", Versao);
    evento->AppendChild(GerarInfEvento(inf));
    raiz->AppendChild(std::move(evento));
  }
  if (Evento.size() > 20) {
    AddAlert("#1", "evento", "Número de ocorrências maior que o máximo permitido - Máximo 20", "");
  }
  // Ownership passes to the document here, so `raiz` must not be used after this line and further
  // events have to be appended before it.
  Document().SetRoot(std::move(raiz));
  std::string texto = Document().SaveToXml();
  std::string semQuebras;
  for (char c : texto) {
    // Line ends are dropped wherever they stand in the text, including literal ones inside a
    // field's value, and the words on either side are joined without a space.
    if (c != '\r' && c != '\n') semQuebras += c;
  }
  // The serialiser's declaration is not part of the message.
  if (semQuebras.rfind("<?xml", 0) == 0) semQuebras = semQuebras.substr(semQuebras.find("?>") + 2);
  XML = semQuebras;
  // Says that the message was written, not that it is valid; invalid data shows in ListaDeAlertas.
  return true;
}

}  // namespace nfe
