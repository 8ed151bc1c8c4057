/*
 * Asks the tax authority for the situation of one note by its access key and applies the answer.
 * SetNFeChave must supply the key first: the address, the request and the check of the reply all
 * depend on it. The Definir methods prepare address, service and message; TratarResposta then
 * parses the reply, refuses one about another key, fills the public fields and, when a loaded note
 * has that key, updates its protocol and files. Events of the answer go to disk through
 * SalvarEventos.
 */
#include "nfe_component/webservices/nfe_consulta.h"

#include <filesystem>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/util/chave_acesso.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/util/xml_escape.h"
#include "nfe_component/webservices/conferencia_digest.h"
#include "nfe_component/webservices/nfe_recepcao.h"
#include "nfe_component/webservices/ret_evento_nfe.h"

namespace nfe {

TNFeConsulta::TNFeConsulta(TFiscalNFe& componente, TNotasFiscais& notas) : TNFeWebService(componente), notas_(notas) {
  Limpar();
}

// Resets the result of the last query but leaves nfeChave_ and ExtrairEventos alone, so a key set
// beforehand survives. The base reset runs first because the values below are this service's own.
void TNFeConsulta::Limpar() {
  TNFeWebService::Limpar();
  Status = 4;
  Layout = LayNfeConsulta;
  SufixoEnvio = "ped-sit";
  SufixoResposta = "sit";
  verAplic.clear();
  xMotivo.clear();
  Protocolo.clear();
  versao.clear();
  cStat = 0;
  DhRecbto = 0;
  tpAmb = configuracoes_.WebServices().Ambiente();
  cUF = configuracoes_.WebServices().UFCodigo();
  // Every field of the last query's protocol goes: a query that fails before
  // its answer is read must not show the previous note's protocol time or
  // messages as its own.
  procNFe.tpAmb = TpcnTipoAmbiente{};
  procNFe.verAplic.clear();
  procNFe.chNFe.clear();
  procNFe.dhRecbto = 0;
  procNFe.nProt.clear();
  procNFe.digVal.clear();
  procNFe.cStat = 0;
  procNFe.xMotivo.clear();
  procNFe.versao.clear();
  procNFe.cMsg = 0;
  procNFe.xMsg.clear();
  procNFe.XMLNFe.clear();
  procNFe.XMLProt.clear();
  retCancNFe = TRetCancNFe();
  procEventoNFe.clear();
  XMLNFeDFe.clear();
}

namespace {

// The inner text of an element given as text ("<a ...>inner</a>").
std::string Interno(const std::string& elemento) {
  // Pairs the first tag end with the last closing tag, so nested elements stay whole. Text without
  // a closing tag, such as a self-closed element, gives an empty string.
  const size_t abre = elemento.find('>');
  const size_t fecha = elemento.rfind("</");
  if (abre == std::string::npos || fecha == std::string::npos || fecha < abre) return {};
  return elemento.substr(abre + 1, fecha - abre - 1);
}

// The value of `atributo` in the first start tag of `elemento` (with or
// without a namespace prefix) inside `xml`; "" when there is none.
std::string AtributoDaMarca(const std::string& xml, const std::string& elemento, const std::string& atributo) {
  for (size_t p = xml.find('<'); p != std::string::npos; p = xml.find('<', p + 1)) {
    // A closing tag has its slash right after the bracket, which makes the name empty here, so it
    // does not match `elemento`.
    const size_t fimNome = xml.find_first_of(" \t\r\n/>", p + 1);
    if (fimNome == std::string::npos) break;
    std::string nome = xml.substr(p + 1, fimNome - p - 1);
    if (const size_t dois = nome.find(':'); dois != std::string::npos) nome = nome.substr(dois + 1);
    if (nome != elemento) continue;
    const size_t fimMarca = xml.find('>', fimNome);
    const std::string marca =
        xml.substr(fimNome, fimMarca == std::string::npos ? std::string::npos : fimMarca - fimNome);
    for (const char aspa : {'"', '\''}) {
      // The leading space keeps the search from hitting the tail of a longer attribute name.
      const std::string chave = " " + atributo + "=" + aspa;
      const size_t a = marca.find(chave);
      if (a == std::string::npos) continue;
      const size_t inicio = a + chave.size();
      const size_t fim = marca.find(aspa, inicio);
      if (fim != std::string::npos) return marca.substr(inicio, fim - inicio);
    }
    // The search ends at the first matching start tag, even if a later one carries the attribute.
    return {};
  }
  return {};
}

// The first key the reply names that is not `chave`: its own chNFe, its
// protocol's (required whenever it carries a protocol number), its
// cancellation's and its events'. Empty when the reply speaks of `chave` only.
std::string ChaveAlheia(const TRetConsSitNFe& ret, const std::string& chave) {
  // Compares digits only, so a prefix or punctuation in the reply's key makes no difference.
  // `chave` must already be bare digits, as SetNFeChave stores it.
  auto outra = [&](const std::string& valor) { return SomenteNumeros(valor) != chave; };
  if (!Trim(ret.chNFe).empty() && outra(ret.chNFe)) return Trim(ret.chNFe);
  const bool comProtocolo = !Trim(ret.protNFe.nProt).empty() || !ret.XMLprotNFe.empty();
  // A protocol that has a number or XML but no key counts as foreign too: it cannot be tied to the
  // queried note. The placeholder text keeps the result non-empty, since empty means that no
  // foreign key was found.
  if ((comProtocolo || !Trim(ret.protNFe.chDFe).empty()) && outra(ret.protNFe.chDFe)) {
    return Trim(ret.protNFe.chDFe).empty() ? std::string("(sem chave)") : Trim(ret.protNFe.chDFe);
  }
  if (!Trim(ret.retCancNFe.chNFe).empty() && outra(ret.retCancNFe.chNFe)) return Trim(ret.retCancNFe.chNFe);
  for (const TEventoConsultado& e : ret.procEventoNFe) {
    if (!Trim(e.chNFe).empty() && outra(e.chNFe)) return Trim(e.chNFe);
  }
  return {};
}

}  // namespace

// Rebuilds a full document for each event, derives its file name and folder from that text and
// writes it. It relies on procEventoNFe and versao, so TratarResposta must have filled both before
// the call.
void TNFeConsulta::SalvarEventos() {
  auto& arquivos = configuracoes_.Arquivos();
  if (!arquivos.SalvarEvento()) return;
  for (const TEventoConsultado& e : procEventoNFe) {
    // The event document keeps the event's own layout version: the published
    // event schemas know "1.00" only, whatever the query's version is.
    const std::string documento = std::string("<procEventoNFe versao=\"") + VersaoDoEvento(e.XML) + "\" xmlns=\"" +
                                  kNamespaceNFe + "\">" + Interno(e.XML) + "</procEventoNFe>";
    const size_t id = documento.find("Id=");
    const std::string nome =
        id == std::string::npos
            ? platform::FormatDateTime("yyyymmddhhnnss", platform::Now())
            : NomeArquivoSeguro(documento.substr(id + 6, 52));
    // The rebuilt document is read back to obtain the kind, issuer and date that choose the
    // folder.
    TRetEventoNFe leitor;
    leitor.XML = documento;
    leitor.LerXml();
    const TInfEvento& inf = leitor.InfEvento;
    // Drops the time of day: 45000.75 becomes 45000. A zero date stays zero.
    const platform::TDateTime data = inf.dhEvento == 0 ? 0 : static_cast<double>(static_cast<long long>(inf.dhEvento));
    const std::string pasta = arquivos.GetPathEvento(inf.tpEvento, inf.CNPJ, "", data);
    // The event service saved the same event under the same name when it
    // registered it: an answer whose event the schema refuses must not take
    // that copy's place.
    const std::filesystem::path destino = std::filesystem::path(pasta) / (nome + "-procEventoNFe.xml");
    std::error_code ec;
    // The error_code overload does not throw on a file system error; the path then counts as
    // absent and the event is written. Validation runs only when a copy is already there.
    if (std::filesystem::exists(destino, ec) && !EventoValido(documento)) continue;
    componente_.GravarArquivo(nome + "-procEventoNFe.xml", documento, pasta);
  }
}

std::string TNFeConsulta::VersaoDoEvento(const std::string& procEvento) const {
  // Only a version number is taken: the text goes into the saved
  // document's start tag as it stands.
  const auto numero = [](const std::string& v) {
    return !v.empty() && v.find_first_not_of("0123456789.") == std::string::npos;
  };
  // The wrapper's version comes before the inner event's. A value that is not made of digits and
  // dots is passed over, and the reply's own version is the last resort.
  for (const char* elemento : {"procEventoNFe", "evento"}) {
    const std::string valor = Trim(AtributoDaMarca(procEvento, elemento, "versao"));
    if (numero(valor)) return valor;
  }
  return versao;
}

// An exception while finding the schema or validating counts as not valid, so the copy already on
// disk stays.
bool TNFeConsulta::EventoValido(const std::string& documento) {
  double versaoSchema = componente_.TextoParaVersao(VersaoDoEvento(documento));
  std::string schema;
  try {
    componente_.LocalizarArquivoSchema("procEventoNFe", versaoSchema, schema);
    if (schema.empty()) return false;
    std::string erro;
    return componente_.SSL().Validar(documento, schema, erro);
  } catch (const std::exception&) {
    return false;
  }
}

void TNFeConsulta::SetNFeChave(const std::string& valor) {
  // The stored key is bare digits, so this shortcut applies to a value given in that same form. A
  // refused value throws before the assignment and leaves the previous key in place.
  if (valor == nfeChave_) return;
  const std::string digitos = SomenteNumeros(valor);
  if (!ValidarChaveAcesso(digitos)) throw EFiscalNFeException("Chave \"" + valor + "\" inválida.");
  nfeChave_ = digitos;
}

// Routes by the state coded in the key, not by the configured one: a key starting with 35 is asked
// of state 35. The first loaded note decides the environment, else the configuration.
// DefinirDadosMsg sends the tpAmb chosen here, so it has to run later.
void TNFeConsulta::DefinirURL() {
  const TpcnModeloDF modelo = ModeloDaChave(nfeChave_);
  cUF = ExtrairCodigoUFChave(nfeChave_);
  tpAmb = notas_.Count() > 0 ? notas_.Items(0).NFe().ide.tpAmb : configuracoes_.WebServices().Ambiente();
  DefinirURLDaUF(modelo, cUF, tpAmb, configuracoes_.Geral().VersaoDF());
}

void TNFeConsulta::DefinirServicoEAction() {
  const auto& g = configuracoes_.Geral();
  // In layout 4.00 a service or action already set is kept and only the gaps are filled; older
  // layouts overwrite both.
  if (g.VersaoDF() == ve400) {
    if (Servico.empty()) Servico = NamespaceWsdl() + "NFeConsultaProtocolo4";
    if (SoapAction.empty()) SoapAction = Servico + "/nfeConsultaNF";
    return;
  }
  // State 29 has a service name without the 2 for model NF-e in layout 3.10 under normal emission.
  // The other combinations below 4.00 use NfeConsulta2.
  const bool bahia = configuracoes_.WebServices().UFCodigo() == 29 && g.ModeloDF() == moNFe &&
                     g.VersaoDF() == ve310 && g.FormaEmissao() == teNormal;
  Servico = NamespaceWsdl() + (bahia ? "NfeConsulta" : "NfeConsulta2");
  SoapAction = Servico;
}

std::string TConsSitNFe::GerarXML() const {
  return std::string("<consSitNFe xmlns=\"") + kNamespaceNFe + "\" versao=\"" + EscaparAtributoXml(Versao) +
         "\"><tpAmb>" + TpAmbToStr(tpAmb) + "</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + EscaparTextoXml(chNFe) +
         "</chNFe></consSitNFe>";
}

void TNFeConsulta::DefinirDadosMsg() {
  TConsSitNFe pedido;
  pedido.tpAmb = tpAmb;
  pedido.chNFe = nfeChave_;
  pedido.Versao = VersaoServico;
  DadosMsg = pedido.GerarXML();
}

// The SOAP header names the state of the key, in line with the address chosen in DefinirURL.
std::string TNFeConsulta::GerarCUFSoap() { return "<cUF>" + std::to_string(ExtrairCodigoUFChave(nfeChave_)) + "</cUF>"; }

// Works in stages: check whose reply it is, copy the answer, choose the protocol to show, then
// update the loaded note. The result is true for a processed or cancelled status; for other
// statuses the fields are filled all the same but no note or file is touched.
bool TNFeConsulta::TratarResposta() {
  ExtrairResposta({"NfeConsultaNF2Result", "NfeConsultaNFResult", "nfeResultMsg"});
  TRetConsSitNFe ret(VersaoServico);
  ret.XML = RespostaWS;
  ret.LerXml();
  // A reply about another note must not reach any field: a caller would
  // store that note's protocol as this one's authorisation.
  if (const std::string alheia = ChaveAlheia(ret, nfeChave_); !alheia.empty()) {
    throw EFiscalNFeException("A resposta da consulta da chave " + nfeChave_ + " traz a chave " + alheia +
                              ": resposta de outra NF-e recusada.");
  }
  versao = ret.versao;
  tpAmb = ret.tpAmb;
  verAplic = ret.verAplic;
  cStat = ret.cStat;
  xMotivo = ret.xMotivo;
  cUF = ret.cUF;
  Mensagem = xMotivo;
  bool cancelada = false;
  // An old-style cancellation supplies the protocol number and time first; a cancellation event
  // found further down replaces them.
  if (ret.retCancNFe.cStat > 0) {
    retCancNFe = ret.retCancNFe;
    Protocolo = ret.retCancNFe.nProt;
    DhRecbto = ret.retCancNFe.dhRecbto;
    cancelada = true;
  }
  procNFe.tpAmb = ret.protNFe.tpAmb;
  procNFe.verAplic = ret.protNFe.verAplic;
  procNFe.chNFe = ret.protNFe.chDFe;
  procNFe.dhRecbto = ret.protNFe.dhRecbto;
  procNFe.nProt = ret.protNFe.nProt;
  procNFe.digVal = ret.protNFe.digVal;
  procNFe.cStat = ret.protNFe.cStat;
  procNFe.xMotivo = ret.protNFe.xMotivo;
  procNFe.cMsg = ret.protNFe.cMsg;
  procNFe.xMsg = ret.protNFe.xMsg;
  procNFe.versao = versao;
  procEventoNFe = ret.procEventoNFe;
  for (const TEventoConsultado& e : procEventoNFe) {
    // Both codes count as cancellation. With several such events the last in the list wins,
    // because each match overwrites the one before.
    if (e.tpEvento == "110111" || e.tpEvento == "110112") {
      cancelada = true;
      Protocolo = e.nProt;
      DhRecbto = e.dhRegEvento;
      Mensagem = e.xMotivo;
    }
  }
  // The authorisation protocol fills these fields only when no cancellation was found, otherwise a
  // cancelled note would show its authorisation number.
  if (!cancelada && !ret.protNFe.nProt.empty()) {
    Protocolo = ret.protNFe.nProt;
    DhRecbto = ret.protNFe.dhRecbto;
    Mensagem = ret.protNFe.xMotivo;
  }
  const bool resultado = TFiscalNFe::EhProcessada(cStat) || TFiscalNFe::EhCancelada(cStat);
  if (!resultado) return resultado;
  // With no note loaded there is nothing to update, but the events can still be saved.
  if (notas_.Count() == 0) {
    if (ExtrairEventos && configuracoes_.Arquivos().SalvarEvento()) SalvarEventos();
    return resultado;
  }

  NotaFiscal* nota = nullptr;
  for (int i = 0; i < notas_.Count() && nota == nullptr; ++i) {
    if (notas_.Items(i).NumID() == nfeChave_) nota = &notas_.Items(i);
  }
  // Notes are loaded but none has this key: the query result stands and nothing is written.
  if (nota == nullptr) return resultado;

  bool atualizar = !ret.XMLprotNFe.empty();
  const bool atualizarCancelado = configuracoes_.Geral().AtualizarXMLCancelado();
  if (TFiscalNFe::EhCancelada(cStat) && !atualizarCancelado) atualizar = false;
  // Brings back the update that the line above switched off when the protocol itself is an
  // authorisation. For a cancelled note with AtualizarXMLCancelado off, the note still receives
  // its original authorisation protocol.
  if (!atualizar && TFiscalNFe::EhProcessada(ret.protNFe.cStat) && !ret.XMLprotNFe.empty()) atualizar = true;

  // The digest comparison comes before the protocol fields below are written to the note.
  ConferirDigestProtocolo(configuracoes_.Geral().ValidarDigest(), *nota, procNFe.cStat, procNFe.digVal,
                          procNFe.nProt, ComparacaoDigest::kSemCaixa, OrigemProtocolo::kConsultaPorChave);
  TProcNFe& p = nota->NFe().protNFe;
  // Written even when no update follows, so the note's status reflects the query in that case too.
  p.cStat = cStat;
  // The cancellation takes the place of the authorisation: the note gets the reply's status with
  // the Protocolo and DhRecbto chosen above, then its XML is generated again and saved.
  if (atualizar && TFiscalNFe::EhCancelada(cStat) && atualizarCancelado) {
    p.tpAmb = tpAmb;
    p.verAplic = verAplic;
    p.chNFe = nfeChave_;
    p.xMotivo = xMotivo;
    p.nProt = Protocolo;
    p.dhRecbto = DhRecbto;
    nota->GerarXML();
    GravarNotaAtualizada(componente_, *nota);
  } else if (atualizar) {
    // Here the protocol's own values go in, and its cStat replaces the reply's status set above.
    p.tpAmb = procNFe.tpAmb;
    p.verAplic = procNFe.verAplic;
    p.chNFe = procNFe.chNFe;
    p.dhRecbto = procNFe.dhRecbto;
    p.nProt = procNFe.nProt;
    p.cStat = procNFe.cStat;
    p.xMotivo = procNFe.xMotivo;
    p.cMsg = procNFe.cMsg;
    p.xMsg = procNFe.xMsg;
    std::string protocolo = ret.XMLprotNFe;
    // Attribute quotes become double quotes before the text is stored and joined to the note.
    SubstituirTodos(protocolo, "'", "\"");
    p.XMLProt = protocolo;
    AplicarNFeProc(componente_, *nota, protocolo, versao.empty() ? VersaoServico : versao);
  }

  // The note with the events registered for it, whichever way the note was
  // brought up to date.
  if (!procEventoNFe.empty()) {
    std::string eventos;
    for (const TEventoConsultado& e : procEventoNFe) eventos += e.XML;
    const std::string& xmlNota = nota->XMLOriginal();
    // Starting at nfeProc leaves out an XML declaration, which may not stand inside another
    // document. A note without nfeProc gives an empty procNFe element.
    const size_t inicio = xmlNota.find("<nfeProc");
    XMLNFeDFe = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"") + versao + "\">" +
                (inicio == std::string::npos ? std::string() : Interno(xmlNota.substr(inicio))) +
                "</procNFe><procEventoNFe versao=\"" + versao + "\">" + eventos + "</procEventoNFe></NFeDFe>";
  }
  auto& arquivos = configuracoes_.Arquivos();
  // For a loaded note, the combined document and the events reach the disk only when the note was
  // updated and saving is on. SalvarEventos checks its own setting as well.
  if (atualizar && arquivos.Salvar()) {
    if (!XMLNFeDFe.empty()) {
      const TNFe& n = nota->NFe();
      // The folder follows the issue date or today's date, depending on EmissaoPathNFe.
      const std::string pasta = arquivos.GetPathNFe(arquivos.EmissaoPathNFe() ? n.ide.dhEmi : platform::Now(),
                                                    n.emit.CNPJCPF, n.emit.IE, n.ide.mod);
      componente_.GravarArquivo(nfeChave_ + "-NFeDFe.xml", XMLNFeDFe, pasta);
    }
    if (ExtrairEventos) SalvarEventos();
  }
  return resultado;
}

// Describes the last answer from the fields TratarResposta filled; the queried key serves as both
// identifier and access key.
std::string TNFeConsulta::TextoLog() const {
  return "Versão Layout: " + versao + " \r\nIdentificador: " + nfeChave_ + " \r\nAmbiente: " + TpAmbToStr(tpAmb) +
         " \r\nVersão Aplicativo: " + verAplic + " \r\nStatus Código: " + std::to_string(cStat) +
         " \r\nStatus Descrição: " + xMotivo + " \r\nUF: " + CodigoUFToUF(cUF) + " \r\nChave Acesso: " + nfeChave_ +
         " \r\nRecebimento: " + DataHoraLog(DhRecbto) + " \r\nProtocolo: " + Protocolo +
         " \r\nDigest Value: " + procNFe.digVal + " \r\n";
}

}  // namespace nfe
