/*
 * Asks the authority for the result of a batch sent earlier, identified by its receipt, and hands
 * the protocols to the loaded notes. ExecutarServico repeats the request while the answer is 105
 * (still processing); once it is 104, DistribuirProtocolos matches each protocol to a note by key
 * and has the confirmed ones merged and saved. The last parsed answer lives in ultima_, which
 * parsing, distribution and logging share. The keys written are remembered so that Limpar can undo
 * them before a new poll. TNFeRecibo reuses the request and parsing but counts 104 itself as
 * success.
 */
#include "nfe_component/webservices/nfe_ret_recepcao.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/webservices/conferencia_digest.h"
#include "nfe_component/webservices/leitura_retorno.h"
#include "nfe_component/webservices/nfe_recepcao.h"
#include "nfe_component/xml/fiscal_xml_document.h"
#include "nfe_component/xml/texto_xml.h"

namespace nfe {

using namespace retorno;

// Returns false when the generator raised alerts, though the XML is still available from Gerador.
bool TConsReciDFe::GerarXML() {
  Gerador.IniciarDocumento();
  Gerador.GerarGrupo("consReci" + Sufixo + " " + Atributos + " versao=\"" + Versao + "\"");
  Gerador.GerarCampo(fcTexto, "BP03", "tpAmb", 1, 1, 1, TpAmbToStr(tpAmb), "Identificação do Ambiente");
  Gerador.GerarCampo(fcTexto, "BP04", "nRec", 15, 15, 1, nRec, "Numero do recibo");
  Gerador.GerarGrupo("/consReci" + Sufixo);
  return Gerador.ListaDeAlertas().empty();
}

// Returns false when the root element is absent or reading throws; fields read up to that point
// keep their values. ProtDFe is only appended to, so each answer needs a fresh object.
bool TRetConsReciDFe::LerXml() {
  try {
    const std::string raiz = "retConsReci" + TagGrupo;
    Leitor.VerGrupo(Leitor.Arquivo());
    if (!Leitor.CortarGrupo(1, raiz)) return false;
    const std::string prot = "prot" + TagGrupo;
    // The batch's own fields come before the first protocol: searched in the
    // whole group, an optional one the batch leaves out (cMsg, xMsg) would be
    // taken from a note's protocol.
    const std::string_view grupo = Leitor.Grupo();
    // Compared in lower case, so the cut is found whatever the case of the tag. Without any
    // protocol the whole group is searched.
    const size_t primeiroProt = MinusculasAscii(std::string(grupo)).find("<" + MinusculasAscii(prot));
    if (primeiroProt != std::string::npos) Leitor.VerGrupo(grupo.substr(0, primeiroProt));
    // These helpers read from the reader's current group, so the same ones serve the batch here
    // and each infProt in the loop below.
    const auto texto = [&](std::string_view tag) { return Leitor.LerCampo(fcTexto, tag).AsString(); };
    const auto inteiro = [&](std::string_view tag) { return static_cast<int>(Leitor.LerCampo(fcInteiro, tag).AsInteger()); };
    const auto ambiente = [&](std::string_view tag) {
      bool ok = false;
      return StrToTpAmb(ok, texto(tag));
    };
    versao = Leitor.LerAtributo("versao", raiz);
    tpAmb = ambiente("tpAmb");
    verAplic = texto("verAplic");
    nRec = texto("nRec");
    cStat = inteiro("cStat");
    xMotivo = texto("xMotivo");
    cUF = inteiro("cUF");
    cMsg = inteiro("cMsg");
    xMsg = texto("xMsg");
    // Protocols are read only from a processed batch. Other codes still count as a successful
    // read, just with an empty list.
    if (cStat != 104) return true;
    // n counts from 1 and picks the nth protocol; the loop ends at the first number with no match.
    for (int n = 1; Leitor.CortarGrupo(1, prot, {}, n); ++n) {
      TProtDFeCollectionItem& item = ProtDFe.New();
      item.XMLprotDFe = std::string(Leitor.Grupo());
      // A protocol without infProt stays in the list with only its XML filled in.
      if (!Leitor.CortarGrupo(2, "infProt")) continue;
      item.Id = Leitor.LerAtributo("Id", "infProt");
      item.tpAmb = ambiente("tpAmb");
      item.verAplic = texto("verAplic");
      item.chDFe = texto("ch" + TagGrupo);
      item.dhRecbto = Leitor.LerCampo(fcDataHora, "dhRecbto").AsDouble();
      item.nProt = texto("nProt");
      item.digVal = texto("digVal");
      item.cStat = inteiro("cStat");
      item.xMotivo = texto("xMotivo");
      item.cMsg = inteiro("cMsg");
      item.xMsg = texto("xMsg");
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TNFeRetRecepcao::TNFeRetRecepcao(TFiscalNFe& componente, TNotasFiscais& notas)
    : TNFeWebService(componente), notas_(notas) {
  Limpar();
}

// Besides its own fields, this clears the protocol data that an earlier answer wrote into the
// notes. Only notes whose keys were recorded are touched, so a protocol that came from elsewhere
// survives.
void TNFeRetRecepcao::Limpar() {
  TNFeWebService::Limpar();
  Status = 3;
  Layout = LayNfeRetRecepcao;
  SufixoEnvio = "ped-rec";
  SufixoResposta = "pro-rec";
  // No stale protocol of the previous answer survives a new poll.
  for (const std::string& chave : chavesGravadas_) {
    for (int i = 0; i < notas_.Count(); ++i) {
      if (notas_.Items(i).NumID() != chave) continue;
      TProcNFe& p = notas_.Items(i).NFe().protNFe;
      p.verAplic.clear();
      p.chNFe.clear();
      p.dhRecbto = 0;
      p.nProt.clear();
      p.digVal.clear();
      p.cStat = 0;
      p.xMotivo.clear();
      p.cMsg = 0;
      p.xMsg.clear();
    }
  }
  // Emptied only after the loop above has used the keys.
  chavesGravadas_.clear();
  versao.clear();
  verAplic.clear();
  xMotivo.clear();
  xMsg.clear();
  nProt.clear();
  chNFe.clear();
  cStat = 0;
  cMsg = 0;
  tpAmb = configuracoes_.WebServices().Ambiente();
  cUF = configuracoes_.WebServices().UFCodigo();
  // Never left null: TextoLog and DistribuirProtocolos read ultima_ without checking it.
  ultima_ = std::make_unique<TRetConsReciDFe>();
}

// Takes the version from the first loaded note, or from the settings when no note is loaded, so a
// receipt can be queried without its notes.
void TNFeRetRecepcao::PrepararServico() {
  bool ok = false;
  versaoLote_ = notas_.Count() > 0 ? DblToVersaoDF(ok, notas_.Items(0).NFe().infNFe.versao)
                                   : configuracoes_.Geral().VersaoDF();
  TNFeWebService::PrepararServico();
  ElementoCabecalho = versaoLote_ < ve400 ? elementoCabecalhoSalvo_ : std::string();
}

// Endpoint and layout follow the first note, as when the batch was sent, so the query goes to the
// service of the same state and model. A note from another environment than the configured one
// raises the exception.
void TNFeRetRecepcao::DefinirURL() {
  int codigoUF = configuracoes_.WebServices().UFCodigo();
  TpcnModeloDF modelo = configuracoes_.Geral().ModeloDF();
  if (notas_.Count() > 0) {
    const TNFe& nfe = notas_.Items(0).NFe();
    modelo = nfe.ide.mod == 65 ? moNFCe : moNFe;
    codigoUF = nfe.ide.cUF;
    if (nfe.ide.tpAmb != configuracoes_.WebServices().Ambiente()) {
      throw EFiscalNFeException(
          "Ambiente do XML (tpAmb) é diferente do configurado no Componente "
          "(Configuracoes.WebServices.Ambiente)");
    }
  }
  tpAmb = configuracoes_.WebServices().Ambiente();
  // DefinirServicoEAction branches on this Layout, so it must be chosen first.
  Layout = TFiscalNFe::UsaAutorizacao(versaoLote_, modelo, codigoUF) ? LayNfeRetAutorizacao : LayNfeRetRecepcao;
  DefinirURLDaUF(modelo, codigoUF, tpAmb, versaoLote_);
}

// The table's names are kept only under ve400; the older layouts always get the fixed ones.
void TNFeRetRecepcao::DefinirServicoEAction() {
  const std::string w = NamespaceWsdl();
  if (Layout == LayNfeRetRecepcao) {
    Servico = w + "NfeRetRecepcao2";
    SoapAction = Servico;
  } else if (versaoLote_ < ve400) {
    Servico = w + "NfeRetAutorizacao";
    SoapAction = Servico;
  } else {
    if (Servico.empty()) Servico = w + "NFeRetAutorizacao4";
    if (SoapAction.empty()) SoapAction = Servico + "/nfeRetAutorizacaoLote";
  }
}

// Uses tpAmb and VersaoServico, so DefinirURL has to run before it. Recibo is trimmed because it
// may come directly from the caller.
void TNFeRetRecepcao::DefinirDadosMsg() {
  TConsReciDFe cons(VersaoServico, std::string("xmlns=\"") + kNamespaceNFe + "\"", "NFe");
  AplicarOpcoesGerador(configuracoes_, cons.Gerador.Opcoes());
  cons.tpAmb = tpAmb;
  cons.nRec = Trim(Recibo);
  // Its alerts are not read: the authority answers for the receipt it gets.
  (void)cons.GerarXML();
  DadosMsg = cons.Gerador.ArquivoFormatoXML();
}

bool TNFeRetRecepcao::TratarResposta() {
  ExtrairResposta({"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg", "nfeRetRecepcao2Result"});
  // Some authorities write the answer as escaped text inside the result
  // element. Only such an answer is decoded: in a plain one an "&amp;" of a
  // text would become a bare "&" in the protocol that goes into the nfeProc.
  if (RespostaWS.rfind("&lt;", 0) == 0) RespostaWS = DecodificarEntidades(RespostaWS);
  // LerXml appends to ProtDFe, so reusing the previous object would mix protocols from two polls.
  ultima_ = std::make_unique<TRetConsReciDFe>();
  ultima_->Leitor.SetArquivo(RespostaWS);
  ultima_->LerXml();
  versao = ultima_->versao;
  tpAmb = ultima_->tpAmb;
  verAplic = ultima_->verAplic;
  cStat = ultima_->cStat;
  cUF = ultima_->cUF;
  xMotivo = ultima_->xMotivo;
  Mensagem = xMotivo;
  cMsg = ultima_->cMsg;
  xMsg = ultima_->xMsg;
  // True here means "ask again", not success: ExecutarServico loops on it and judges the outcome
  // by cStat.
  return cStat == 105;
}

// Puts back the connection type and header element that were saved before the request.
void TNFeRetRecepcao::EncerrarServico() {
  // The status stays 3 between attempts; ExecutarServico resets it.
  componente_.SSL().SetSSLType(tipoSSLSalvo_);
  ElementoCabecalho = elementoCabecalhoSalvo_;
}

// Waits, polls until the batch leaves 105 or the attempts run out, then distributes the protocols.
// The calling thread sleeps during the waits.
bool TNFeRetRecepcao::ExecutarServico() {
  componente_.AlterarStatus(3);
  // A destructor resets the status, so it returns to 0 on every exit, including an exception from
  // a request or from the distribution.
  struct Status0 {
    TFiscalNFe& c;
    ~Status0() { c.AlterarStatus(0); }
  } status0{componente_};
  const auto& ws = configuracoes_.WebServices();
  if (ws.AguardarConsultaRet() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ws.AguardarConsultaRet()));
  // At least one second passes between requests: a setting of 200 gives 1000 ms, and one of 3000
  // stays 3000.
  const auto intervalo = std::chrono::milliseconds(std::max<unsigned>(1000, ws.IntervaloTentativas()));
  int esperas = 0;
  bool processando = TDFeWebService::ExecutarServico();
  // Counts waits, not requests: with Tentativas at 5, up to 6 requests go out, the first one
  // included.
  while (processando && esperas < ws.Tentativas()) {
    std::this_thread::sleep_for(intervalo);
    ++esperas;
    processando = TDFeWebService::ExecutarServico();
  }
  // Any other code, including a batch still at 105 after the last attempt, ends here with the
  // notes unchanged.
  if (cStat != 104) return false;
  return DistribuirProtocolos();
}

// Runs after a 104 answer. The result is true when at least one loaded note is confirmed, so the
// caller must read Mensagem to learn about the others.
bool TNFeRetRecepcao::DistribuirProtocolos() {
  // The batch's own text gives way to the first note's reason, which says more than the batch
  // result.
  if (!ultima_->ProtDFe.Empty()) {
    xMotivo = ultima_->ProtDFe[0].xMotivo;
    Mensagem = xMotivo;
  }
  for (const TProtDFeCollectionItem& prot : ultima_->ProtDFe) {
    const std::string chave = SomenteNumeros(prot.chDFe);
    NotaFiscal* nota = nullptr;
    for (int i = 0; i < notas_.Count() && nota == nullptr; ++i) {
      if (notas_.Items(i).NumID() == chave) nota = &notas_.Items(i);
    }
    // A protocol whose key matches no loaded note is skipped, and the remaining ones are still
    // applied.
    if (nota == nullptr) continue;
    // Comes before the fields are written, so if it raises, this note is unchanged while those
    // handled earlier keep their protocols.
    ConferirDigestProtocolo(configuracoes_.Geral().ValidarDigest(), *nota, prot.cStat, prot.digVal, prot.nProt,
                            ComparacaoDigest::kExata, OrigemProtocolo::kRespostaAoEnvio);
    TProcNFe& p = nota->NFe().protNFe;
    p.tpAmb = prot.tpAmb;
    p.verAplic = prot.verAplic;
    p.chNFe = prot.chDFe;
    p.dhRecbto = prot.dhRecbto;
    p.nProt = prot.nProt;
    p.digVal = prot.digVal;
    p.cStat = prot.cStat;
    p.xMotivo = prot.xMotivo;
    p.cMsg = prot.cMsg;
    p.xMsg = prot.xMsg;
    p.XMLProt = prot.XMLprotDFe;
    // Recorded for refused notes too, since their fields were also written and Limpar has to clear
    // them.
    chavesGravadas_.push_back(chave);
    // A refused note keeps its code and reason in protNFe, but its XML is not wrapped and nothing
    // is saved.
    if (TFiscalNFe::EhConfirmada(prot.cStat)) AplicarNFeProc(componente_, *nota, prot.XMLprotDFe, VersaoServico);
  }
  // Goes through all loaded notes, not just those in the answer, so a note the authority left out
  // is reported too. Note 123 without a protocol gives the line "123->sem protocolo na resposta".
  bool algumaConfirmada = false;
  std::string naoConfirmadas;
  for (int i = 0; i < notas_.Count(); ++i) {
    const NotaFiscal& nota = notas_.Items(i);
    if (nota.Confirmada()) {
      algumaConfirmada = true;
    } else {
      // A note the answer brought no protocol for has no code of its own.
      naoConfirmadas += std::to_string(nota.NFe().ide.nNF) + "->" +
                        (nota.cStat() == 0 ? std::string("sem protocolo na resposta")
                                           : std::to_string(nota.cStat()) + "-" + nota.Msg()) +
                        "\r\n";
    }
  }
  if (!naoConfirmadas.empty()) Mensagem = "Nota(s) não confirmadas:\r\n" + naoConfirmadas;
  // Done last, because it replaces the batch code: a 104 becomes the first protocol's code, for
  // example 100. Later readers of cStat see the note's result, not the batch's.
  if (!ultima_->ProtDFe.Empty()) {
    chNFe = ultima_->ProtDFe[0].chDFe;
    nProt = ultima_->ProtDFe[0].nProt;
    cStat = ultima_->ProtDFe[0].cStat;
  }
  return algumaConfirmada;
}

// The receipt shown is the one in the parsed answer, not the one that was asked for.
std::string TNFeRetRecepcao::TextoLog() const {
  return "Versão Layout: " + versao + " \r\nAmbiente: " + TpAmbToStr(tpAmb) + " \r\nVersão Aplicativo: " + verAplic +
         " \r\nRecibo: " + ultima_->nRec + " \r\nStatus Código: " + std::to_string(cStat) + " \r\nStatus Descrição: " +
         xMotivo + " \r\nUF: " + CodigoUFToUF(cUF) + " \r\ncMsg: " + std::to_string(cMsg) + " \r\nxMsg: " + xMsg +
         " \r\n";
}

TNFeRecibo::TNFeRecibo(TFiscalNFe& componente, TNotasFiscais& notas) : TNFeRetRecepcao(componente, notas) {
  // While the base constructor runs, a virtual call reaches only the base version, so this second
  // call is what sets Status to 7.
  Limpar();
}

// The base sets Status to 3, so the assignment has to follow its call.
void TNFeRecibo::Limpar() {
  TNFeRetRecepcao::Limpar();
  Status = 7;
}

// The base call is made for the fields it fills. Its result, true on 105, is dropped, because here
// success means the batch has been processed.
bool TNFeRecibo::TratarResposta() {
  TNFeRetRecepcao::TratarResposta();
  return cStat == 104;
}

// Same text as the base log without cMsg and xMsg.
std::string TNFeRecibo::TextoLog() const {
  return "Versão Layout: " + versao + " \r\nAmbiente: " + TpAmbToStr(tpAmb) + " \r\nVersão Aplicativo: " + verAplic +
         " \r\nRecibo: " + ultima_->nRec + " \r\nStatus Código: " + std::to_string(cStat) + " \r\nStatus Descrição: " +
         xMotivo + " \r\nUF: " + CodigoUFToUF(cUF) + " \r\n";
}

}  // namespace nfe
