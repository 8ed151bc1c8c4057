/*
 * Sends a batch of note events, such as cancellations and correction letters, and hands the
 * results back to the events. DefinirURL routes the whole batch by its first event.
 * DefinirDadosMsg copies the events into a working batch, signs them one by one, validates the
 * message and its details and returns the generated Ids to the caller's events. TratarResposta
 * then pairs results with events and joins the signed text to its result, relying on
 * eventosAssinados_ having the order of eventos_.
 */
#include "nfe_component/webservices/nfe_env_evento.h"


#include "nfe_component/component/arquivos_conf.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/webservices/ret_evento_nfe.h"

namespace nfe {

// Chooses the schema for an event's detail. A kind without an entry gives schErro, which
// DefinirDadosMsg treats as no schema; a new kind therefore needs a case here before it can be
// sent.
TSchemaNFe SchemaDoEvento(TpcnTpEvento tipo) {
  switch (tipo) {
    case teCCe: return schEnvCCe;
    case teCancelamento: return schcancNFe;
    case teManifDestConfirmacao: return schManifDestConfirmacao;
    case teManifDestCiencia: return schManifDestCiencia;
    case teManifDestDesconhecimento: return schManifDestDesconhecimento;
    case teManifDestOperNaoRealizada: return schManifDestOperNaoRealizada;
    case teEPECNFe: return schEnvEPEC;
    case tePedProrrog1: return schPedProrrog1;
    case tePedProrrog2: return schPedProrrog2;
    case teCanPedProrrog1: return schCanPedProrrog1;
    case teCanPedProrrog2: return schCanPedProrrog2;
    case teCancelamentoPorSubstituicao: return schCancSubst;
    case teComprEntregaNFe: return schCompEntrega;
    case teCancComprEntregaNFe: return schCancCompEntrega;
    case teAtorInteressadoNFe: return schAtorInteressadoNFe;
    case teInsucessoEntregaNFe: return schInsucessoEntregaNFe;
    case teCancInsucessoEntregaNFe: return schCancInsucessoEntregaNFe;
    case teConcFinanceira: return schConcFinanceira;
    case teCancConcFinanceira: return schCancConcFinanceira;
    default: return schErro;
  }
}

namespace {

// The inner text of the first element `tag` of `xml` (plain tag names).
std::string Interno(const std::string& xml, const std::string& tag) {
  const size_t inicio = xml.find("<" + tag);
  if (inicio == std::string::npos) return {};
  // Takes what lies between the end of the opening tag and the last closing tag of that name,
  // which drops the element's own attributes. A missing or misplaced tag gives an empty string.
  const size_t abre = xml.find('>', inicio);
  const size_t fim = xml.rfind("</" + tag + ">");
  if (abre == std::string::npos || fim == std::string::npos || fim < abre) return {};
  return xml.substr(abre + 1, fim - abre - 1);
}

}  // namespace

TNFeEnvEvento::TNFeEnvEvento(TFiscalNFe& componente, TEventoNFe& eventos)
    : TNFeWebService(componente), eventos_(eventos) {
  Limpar();
}

// Clears the answer of the last batch, not the events themselves. The signed texts in
// eventosAssinados_ are emptied later, by DefinirDadosMsg.
void TNFeEnvEvento::Limpar() {
  TNFeWebService::Limpar();
  Status = 11;
  Layout = LayNFeEvento;
  SufixoEnvio = "ped-eve";
  SufixoResposta = "eve";
  cStat = 0;
  xMotivo.clear();
  CNPJ.clear();
  IE.clear();
  RetEventoNFe = TRetEventoNFe();
  versao.clear();
  verAplic.clear();
  temRetEvento_ = false;
  dhRegPrimeiro_ = 0;
  tpAmb = configuracoes_.WebServices().Ambiente();
}

void TNFeEnvEvento::DefinirURL() {
  // Service and action are emptied because DefinirServicoEAction keeps non-empty ones in layout
  // 4.00; leftovers from an earlier batch would otherwise be taken for this one's.
  VersaoServico.clear();
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  Layout = LayNFeEvento;
  if (eventos_.Evento.empty()) {
    LevantarErro("ERRO: Nenhum Evento adicionado ao Lote");
    // Handled by the log hook: with no first event there is nothing to route
    // by, and the empty batch is refused before anything is posted.
    return;
  }
  // The events share one address, so a batch should hold events that belong to the same service
  // and environment.
  const TInfEvento& primeiro = eventos_.Evento.front()->InfEvento;
  CNPJ = primeiro.CNPJ;
  IE = primeiro.detEvento.IE;
  tpAmb = primeiro.tpAmb;
  const TpcnModeloDF modelo = ModeloDaChave(primeiro.chNFe);
  // The first two characters of the key are the state code, 35 giving SP. They are tested first
  // because std::stoi throws on text without a number.
  std::string uf = primeiro.chNFe.size() >= 2 && EhNumerico(primeiro.chNFe.substr(0, 2))
                       ? CodigoUFToUF(std::stoi(primeiro.chNFe.substr(0, 2)))
                       : std::string();
  const auto& g = configuracoes_.Geral();
  // A contingency emission replaces the state by its virtual service. The switch below may still
  // override this for kinds handled at a fixed place.
  if (g.FormaEmissao() == teSVCAN) uf = "SVC-AN";
  if (g.FormaEmissao() == teSVCRS) uf = "SVC-RS";
  switch (primeiro.tpEvento) {
    case teEPECNFe:
      // State 35 takes this kind of event for NFC-e itself, under a layout of its own. Otherwise
      // it goes to the national environment.
      if (configuracoes_.WebServices().UFCodigo() == 35 && g.ModeloDF() == moNFCe) {
        Layout = LayNFCeEPEC;
      } else {
        Layout = LayNFeEventoAN;
        uf = "AN";
      }
      break;
    // These kinds stay with the state or contingency service chosen above.
    case teCCe:
    case teCancelamento:
    case teCancelamentoPorSubstituicao:
    case tePedProrrog1:
    case tePedProrrog2:
    case teCanPedProrrog1:
    case teCanPedProrrog2:
      break;
    case teInsucessoEntregaNFe:
    case teCancInsucessoEntregaNFe:
      uf = "SVRS";
      break;
    case teConcFinanceira:
    case teCancConcFinanceira:
      if (modelo == moNFe) {
        uf = "SVRS";
      } else if (primeiro.chNFe.size() >= 2 && EhNumerico(primeiro.chNFe.substr(0, 2))) {
        // Takes the state from the key again, which undoes a contingency service set above for
        // this kind.
        uf = CodigoUFToUF(std::stoi(primeiro.chNFe.substr(0, 2)));
      }
      break;
    // Kinds not listed, the recipient's manifestations among them, go to the national environment.
    default:
      Layout = LayNFeEventoAN;
      uf = "AN";
      break;
  }
  double versaoPedida = VersaoDFToDbl(g.VersaoDF());
  componente_.LerServicoDaTabela(ModeloDFToPrefixo(modelo), uf, tpAmb, LayOutToServico(Layout), versaoPedida, URL,
                                 Servico, SoapAction);
  // Formatted from versaoPedida after the table lookup. The message, its schemas and the details
  // all use this text.
  VersaoServico = FormatarDecimal(versaoPedida, 2);
}

void TNFeEnvEvento::DefinirServicoEAction() {
  // Below 4.00 the names are fixed and replace what the table gave; from 4.00 on the table's
  // values win and only empty ones are filled.
  if (configuracoes_.Geral().VersaoDF() < ve400) {
    Servico = NamespaceWsdl() + "RecepcaoEvento";
    SoapAction = Servico;
    return;
  }
  if (Servico.empty()) Servico = NamespaceWsdl() + "NFeRecepcaoEvento4";
  if (SoapAction.empty()) SoapAction = Servico + "/nfeRecepcaoEvento";
}

void TNFeEnvEvento::DefinirDadosMsg() {
  // Works on a copy of the batch, so the environment and organ set below do not alter the caller's
  // events.
  TEventoNFe lote;
  lote.idLote = idLote;
  lote.FusoHorario = configuracoes_.WebServices().TimeZoneConf();
  TSchemaNFe schema = schErro;
  for (const auto& origem : eventos_.Evento) {
    TInfEventoCollectionItem& novo = lote.New();
    novo.InfEvento = origem->InfEvento;
    // The batch is posted to one environment, the first event's, and its events must state the
    // same one.
    novo.InfEvento.tpAmb = tpAmb;
    novo.InfEvento.cOrgao = origem->InfEvento.cOrgaoEfetivo();
    const TSchemaNFe s = SchemaDoEvento(origem->InfEvento.tpEvento);
    // One schema serves the whole batch, that of the last recognised kind. Each detail is checked
    // against it, so a batch should not mix kinds with different schemas.
    if (s != schErro) schema = s;
  }
  lote.Versao = VersaoServico;
  const auto& g = configuracoes_.Geral();
  lote.Opcoes().SetFormatoAlerta(g.FormatoAlerta());
  lote.Opcoes().SetRetirarAcentos(g.RetirarAcentos());
  lote.Opcoes().SetRetirarEspacos(g.RetirarEspacos());
  lote.Opcoes().SetQuebraLinha(configuracoes_.WebServices().QuebradeLinha());
  lote.GerarXml();
  const std::string& xml = lote.XML;

  const size_t inicio = xml.find("<evento ");
  const size_t fimLote = xml.rfind("</envEvento>");
  if (inicio == std::string::npos || fimLote == std::string::npos) {
    throw EFiscalNFeException("Falha na validação da Mensagem do Evento: nenhum evento gerado");
  }
  // Keeps the envelope's opening apart while the events are cut out and signed; it is put back
  // unchanged afterwards.
  const std::string cabeca = xml.substr(0, inicio);
  std::string corpo = xml.substr(inicio, fimLote - inicio);
  std::string assinados;
  std::vector<std::string> pecas;
  eventosAssinados_.clear();
  while (!corpo.empty()) {
    const size_t fim = corpo.find("</evento>");
    if (fim == std::string::npos) break;
    // Nine is the length of the closing tag, so the piece includes it and the rest starts at the
    // next event.
    const std::string peca = corpo.substr(0, fim + 9);
    corpo = corpo.substr(fim + 9);
    pecas.push_back(peca);
    // Signing leaves its result in DadosMsg, overwriting the previous event's. It is copied out at
    // once, and the full message is assembled after the loop.
    AssinarDados(peca, "evento", "infEvento", "Falha ao assinar o Envio de Evento ");
    std::string assinado = DadosMsg;
    // A declaration may stand only at the start of a document, so it is removed before the event
    // goes into the middle of the batch.
    if (assinado.rfind("<?xml", 0) == 0) assinado = assinado.substr(assinado.find("?>") + 2);
    eventosAssinados_.push_back(assinado);
    assinados += assinado;
  }
  DadosMsg = cabeca + assinados + "</envEvento>";

  // Nothing is posted unless the batch and each detail pass their schemas.
  Mensagem.clear();
  std::string erro;
  const bool valido = componente_.SSL().Validar(DadosMsg, componente_.CaminhoSchemaLayout(Layout, componente_.TextoParaVersao(VersaoServico)), erro);
  // schErro remains only if none of the kinds was recognised. The schema's own message takes
  // precedence over the general text.
  if (!valido || schema == schErro) {
    if (erro.empty() && schema == schErro) erro = "Schema do Evento não foi definido";
    Mensagem = erro;
    throw EFiscalNFeException("Falha na validação da Mensagem do Evento: " + Mensagem);
  }
  const std::string arquivoDetalhe = componente_.NomeArquivoSchemaEvento(schema, componente_.TextoParaVersao(VersaoServico));
  // Each detail as the writer made it, before signing touched the text.
  for (const std::string& peca : pecas) {
    // The detail is validated as a document of its own, so it is wrapped again with the version
    // and the namespace declared on its start tag.
    const std::string detalhe = std::string("<detEvento versao=\"") + VersaoServico + "\" xmlns=\"" + kNamespaceNFe +
                                "\">" + Interno(peca, "detEvento") + "</detEvento>";
    std::string erroDetalhe;
    if (!componente_.SSL().Validar(detalhe, arquivoDetalhe, erroDetalhe)) {
      Mensagem = erroDetalhe;
      throw EFiscalNFeException("Falha na validação dos dados do Evento: " + Mensagem);
    }
  }
  // Reached only when the validations passed. TratarResposta names the saved file by these Ids.
  for (size_t i = 0; i < lote.Evento.size() && i < eventos_.Evento.size(); ++i) {
    eventos_.Evento[i]->InfEvento.Id = lote.Evento[i]->InfEvento.Id;
  }
}

std::vector<int> TNFeEnvEvento::RespostaDeCadaEvento(const TRetEventoNFe& ret) const {
  // Two events of one note in a batch (two correction letters) share the key,
  // so a result that repeats the event's kind and sequence is paired first; a
  // result naming only the key (kind and sequence are optional in a refusal)
  // then goes to the next event of that key still without an answer. A result
  // that names another kind or another sequence is another event's, never
  // this one's: taken, it would say registered an event that was not. No
  // result answers two events.
  std::vector<int> respostas(eventos_.Evento.size(), -1);
  std::vector<bool> tomada(ret.retEvento.size(), false);
  // Take events with sequences 1 and 2, a first result with only the key and a second with
  // sequence 1. The exact pass gives event 1 the second result, and the loose pass gives event 2
  // the first. A single loose pass would give event 1 the first result and leave event 2 without
  // one.
  for (const bool exata : {true, false}) {
    for (size_t i = 0; i < eventos_.Evento.size(); ++i) {
      if (respostas[i] >= 0) continue;
      const TInfEvento& evento = eventos_.Evento[i]->InfEvento;
      for (size_t j = 0; j < ret.retEvento.size(); ++j) {
        const TRetInfEvento& r = ret.retEvento[j];
        if (tomada[j] || r.chNFe != evento.chNFe) continue;
        // teNaoMapeado and sequence 0 stand for a value the result did not state, so they do not
        // exclude an event.
        const bool outroTipo = r.tpEvento != teNaoMapeado && r.tpEvento != evento.tpEvento;
        const bool outraSequencia = r.nSeqEvento != 0 && r.nSeqEvento != evento.nSeqEvento;
        if (outroTipo || outraSequencia) continue;
        if (exata && (r.tpEvento != evento.tpEvento || r.nSeqEvento != evento.nSeqEvento)) continue;
        respostas[i] = static_cast<int>(j);
        tomada[j] = true;
        break;
      }
    }
  }
  return respostas;
}

// Reads the batch answer, then copies each result to its event. For a registered event it also
// builds the document that joins the signed event with its result, and saves it when configured.
bool TNFeEnvEvento::TratarResposta() {
  eventos_.idLote = idLote;
  ExtrairResposta({"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult", "nfeResultMsg"});
  RetEventoNFe = TRetEventoNFe();
  TRetEventoNFe& ret = RetEventoNFe;
  ret.XML = RespostaWS;
  ret.LerXml();
  cStat = ret.cStat;
  xMotivo = ret.xMotivo;
  versao = ret.versao;
  verAplic = ret.verAplic;
  tpAmb = ret.tpAmb;
  Mensagem = xMotivo;
  temRetEvento_ = !ret.retEvento.empty();
  dhRegPrimeiro_ = temRetEvento_ ? ret.retEvento.front().dhRegEvento : 0;
  // Any other batch status gives false and leaves the events' own results as they were.
  if (cStat != 128) return false;

  const std::string v = componente_.VersaoServicoLayout(LayNFeEvento);
  const std::vector<int> respostas = RespostaDeCadaEvento(ret);
  for (size_t i = 0; i < eventos_.Evento.size(); ++i) {
    TInfEventoCollectionItem& evento = *eventos_.Evento[i];
    // An event without a result keeps what its RetInfEvento held before.
    if (respostas[i] < 0) continue;
    TRetInfEvento& j = ret.retEvento[static_cast<size_t>(respostas[i])];
    TRetInfEvento& resultado = evento.RetInfEvento;
    resultado.tpAmb = j.tpAmb;
    resultado.nProt = j.nProt;
    resultado.dhRegEvento = j.dhRegEvento;
    resultado.cStat = j.cStat;
    resultado.xMotivo = j.xMotivo;
    // The other statuses hand over status and reason but produce no document or file.
    if (j.cStat != 135 && j.cStat != 136 && j.cStat != 155) continue;
    if (i >= eventosAssinados_.size()) continue;
    // Built from the text as signed, not from the event's fields: regenerating it could change the
    // bytes that the signature covers.
    const std::string proc = std::string("<procEventoNFe versao=\"") + v + "\" xmlns=\"" + kNamespaceNFe +
                             "\"><evento versao=\"" + v + "\">" + Interno(eventosAssinados_[i], "evento") +
                             "</evento><retEvento versao=\"" + v + "\">" + j.XML + "</retEvento></procEventoNFe>";
    const std::string comDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + proc;
    if (configuracoes_.Arquivos().SalvarEvento()) {
      // The folder's event kind comes from the first event of the batch; issuer and state
      // registration are the event's own.
      const std::string pasta = configuracoes_.Arquivos().GetPathEvento(
          eventos_.Evento.front()->InfEvento.tpEvento, evento.InfEvento.CNPJ, evento.InfEvento.detEvento.IE);
      // The digits alone drop the ID prefix, which gives the same file name that the query by key
      // uses for this event.
      const std::string nome = NomeArquivoSeguro(SomenteNumeros(evento.InfEvento.Id)) + "-procEventoNFe.xml";
      componente_.GravarArquivo(nome, comDeclaracao, pasta);
      resultado.NomeArquivo = j.NomeArquivo = NomeNaPasta(pasta, nome);
    }
    // `j` refers into RetEventoNFe, so the batch answer and the event carry the same document.
    resultado.XML = j.XML = comDeclaracao;
  }
  return true;
}

// Reports the batch status rather than the single results; the time shown is that of the first
// result.
std::string TNFeEnvEvento::TextoLog() const {
  std::string texto = "Versão Layout: " + versao + " \r\nAmbiente: " + TpAmbToStr(tpAmb) + " \r\nVersão Aplicativo: " +
                      verAplic + " \r\nStatus Código: " + std::to_string(cStat) + " \r\nStatus Descrição: " + xMotivo +
                      " \r\n";
  // An answer with event results has the line even when the first one
  // carries no registration time (then the date is empty).
  if (temRetEvento_) texto += "Recebimento: " + DataHoraLog(dhRegPrimeiro_) + " \r\n";
  return texto;
}

}  // namespace nfe
