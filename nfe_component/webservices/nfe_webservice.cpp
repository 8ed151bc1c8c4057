/*
 * Runs a web service call from preparation to clean-up and holds the text helpers that find a
 * reply inside its SOAP envelope. ExecutarServico drives virtual steps that hand data on through
 * members: DadosMsg is wrapped into EnvelopeSoap, the post fills RespostaBruta, and
 * ExtrairResposta cuts RespostaWS out of it. The base versions of several steps throw, so a
 * concrete service has to supply them. TNFeWebService looks up the endpoint and saves the settings
 * it changes, which EncerrarServico puts back. Because the steps share these members, their order
 * matters.
 */
#include "nfe_component/webservices/nfe_webservice.h"

#include <string_view>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/security/dfe_exceptions.h"
#include "nfe_component/util/assinatura_dfe.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/xml/fiscal_xml_document.h"
#include "nfe_component/xml/gerador.h"
#include "platform/core/date_time.h"

namespace nfe {

namespace {

constexpr const char* kXsi = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kXsd = "http://www.w3.org/2001/XMLSchema";
constexpr const char* kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
// The internal error code that EnviarEnvelope reports as EFiscalDFeExceptionTimeOut.
constexpr int kTimeOutSocket = 10060;

// The colon is left out on purpose: the backward scans over a prefix start at the colon and stop
// at the first character that is not part of a name.
bool EhNome(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

// Start of a tag "<name" or "<prefix:name" whose name (lower case) is at `pos`.
bool InicioDeTag(const std::string& texto, size_t pos, size_t& inicioTag) {
  if (pos == 0) return false;
  if (texto[pos - 1] == '<') {
    inicioTag = pos - 1;
    return true;
  }
  if (texto[pos - 1] != ':') return false;
  size_t i = pos - 1;
  while (i > 0 && EhNome(texto[i - 1])) --i;
  // Refuses an empty prefix ("<:name") and text that merely contains a colon. For "<ns:name" with
  // the name at 4, i walks from 3 back to 1 and the tag starts at 0.
  if (i == 0 || i == pos - 1 || texto[i - 1] != '<') return false;
  inicioTag = i - 1;
  return true;
}

// The inner text of the first element `nome` (any case and prefix), or "".
std::string ConteudoDoElemento(const std::string& bruto, const std::string& minusculo, const std::string& nome) {
  size_t pos = 0;
  // The search runs on the lower-case copy and the result is cut from `bruto` at the same
  // positions, so both texts must have equal length and `nome` must already be lower case.
  while ((pos = minusculo.find(nome, pos)) != std::string::npos) {
    size_t inicioTag = 0;
    const size_t depois = pos + nome.size();
    // The name has to end here, otherwise "nfeResultMsg" would also match the start of
    // "nfeResultMsgZip".
    const bool fimNome = depois < minusculo.size() && (minusculo[depois] == '>' || minusculo[depois] == ' ' ||
                                                        minusculo[depois] == '\t' || minusculo[depois] == '\r' ||
                                                        minusculo[depois] == '\n');
    if (!fimNome || !InicioDeTag(minusculo, pos, inicioTag) || minusculo[inicioTag + 1] == '/') {
      pos = depois;
      continue;
    }
    const size_t fechaInicio = minusculo.find('>', depois);
    // A start tag cut off before its '>' yields no content, like a missing element.
    if (fechaInicio == std::string::npos) return {};
    if (minusculo[fechaInicio - 1] == '/') return {};  // empty element
    const size_t conteudo = fechaInicio + 1;
    // The matching end tag: "</name>" or "</prefix:name>".
    size_t fim = conteudo;
    while ((fim = minusculo.find(nome, fim)) != std::string::npos) {
      const size_t aposFim = fim + nome.size();
      if (aposFim < minusculo.size() && minusculo[aposFim] == '>') {
        // The first end tag of that name closes the element; nesting is not counted. In "<a>x</a>"
        // the content starts at 3 and the closing name is at 6, so the length is 6 - 2 - 3 = 1,
        // giving "x".
        if (fim >= 2 && minusculo.compare(fim - 2, 2, "</") == 0) return Trim(bruto.substr(conteudo, fim - 2 - conteudo));
        if (fim >= 1 && minusculo[fim - 1] == ':') {
          // With a prefix, step back over it to reach the "</" that marks where the content ends.
          size_t i = fim - 1;
          while (i > 0 && EhNome(minusculo[i - 1])) --i;
          if (i >= 2 && minusculo.compare(i - 2, 2, "</") == 0) return Trim(bruto.substr(conteudo, i - 2 - conteudo));
        }
      }
      fim = aposFim;
    }
    // Without an end tag the reply is incomplete, and an empty text lets ExtrairResposta try its
    // next name.
    return {};
  }
  return {};
}

}  // namespace

namespace {

// The result elements the services' replies come in, as each service looks
// for them (letter case aside).
constexpr std::string_view kElementosResultado[] = {
    "nfeResultMsg",           "nfeResultMsgZip",           "nfeDistDFeInteresseResult",
    "admCscNFCeResult",       "nfeStatusServicoNF2Result", "NfeStatusServicoNFResult",
    "NfeConsultaNF2Result",   "NfeConsultaNFResult",       "nfeAutorizacaoLoteResult",
    "nfeAutorizacaoResult",   "nfeAutorizacaoLoteZipResult", "nfeRecepcaoLote2Result",
    "nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeRetRecepcao2Result",
    "nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeRecepcaoEventoResult",
    "nfeRecepcaoEventoNFResult", "consultaCadastroResult", "consultaCadastro2Result",
    "consultaCadastro4Result"};

bool EhElementoResultado(const std::string& nome) {
  const std::string minusculo = MinusculasAscii(nome);
  for (std::string_view r : kElementosResultado) {
    // Both sides are lowered and compared whole; callers pass the local name, so a namespace
    // prefix plays no part.
    if (MinusculasAscii(r) == minusculo) return true;
  }
  return false;
}

const TFiscalXmlNode* PrimeiroFilhoElemento(const TFiscalXmlNode* no) {
  if (no == nullptr) return nullptr;
  for (const auto& filho : no->Children()) {
    // Skips text and comment nodes, such as the line breaks of an indented reply.
    if (filho->XmlNode()->type == XML_ELEMENT_NODE) return filho.get();
  }
  return nullptr;
}

// The first result element below `no`, depth first; nullptr when none. The
// depth is bounded by the parser's own nesting limit.
const TFiscalXmlNode* ElementoResultado(const TFiscalXmlNode* no) {
  for (const auto& filho : no->Children()) {
    if (filho->XmlNode()->type != XML_ELEMENT_NODE) continue;
    // An element is tested before its descendants, so of two nested result elements the outer one
    // is returned.
    if (EhElementoResultado(filho->GetLocalName())) return filho.get();
    if (const TFiscalXmlNode* achado = ElementoResultado(filho.get())) return achado;
  }
  return nullptr;
}

}  // namespace

std::string ConteudoResultadoSoap(const std::string& bruto) {
  try {
    TFiscalXmlDocument doc;
    doc.LoadFromXml(bruto);
    const TFiscalXmlNode* raiz = doc.Root();
    // The local name is compared, so the envelope may use any prefix.
    if (raiz == nullptr || raiz->GetLocalName() != "Envelope") return bruto;
    const TFiscalXmlNode* corpo = raiz->Children().FindAnyNs("Body");
    if (corpo == nullptr) return bruto;
    // Found by name, as the services find it: the distribution service wraps
    // its result in an operation response, the 4.00 services do not.
    const TFiscalXmlNode* resultado = ElementoResultado(corpo);
    if (resultado == nullptr) return bruto;
    const TFiscalXmlNode* mensagem = PrimeiroFilhoElemento(resultado);
    // A result that holds just text has no child element; the result element itself is then
    // returned, tags included.
    return (mensagem != nullptr ? mensagem : resultado)->GetOuterXml();
  } catch (const std::exception&) {
    // A text the parser refuses is handed back unchanged, which lets callers pass replies that are
    // not XML.
    return bruto;
  }
}

void AplicarOpcoesGerador(const TConfiguracoesNFe& configuracoes, TGeradorOpcoes& opcoes) {
  const auto& geral = configuracoes.Geral();
  opcoes.SetFormatoAlerta(geral.FormatoAlerta());
  opcoes.SetRetirarAcentos(geral.RetirarAcentos());
  opcoes.SetRetirarEspacos(geral.RetirarEspacos());
  opcoes.SetIdentarXML(geral.IdentarXML());
  opcoes.SetQuebraLinha(configuracoes.WebServices().QuebradeLinha());
}

std::string NomeArquivoSeguro(const std::string& texto) {
  std::string saida;
  for (char c : texto) {
    // Dropping dots, slashes and the rest keeps path parts out of the name. Different inputs can
    // meet: "12-3" and "123" both give "123", and a text without letters or digits gives an empty
    // name.
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) saida += c;
  }
  return saida;
}

std::string DataHoraLog(platform::TDateTime valor) {
  // In this format "mm" is the month and "nn" the minutes.
  return valor == 0 ? std::string() : platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", valor);
}

// ---- TDFeWebService ----

TDFeWebService::TDFeWebService(TFiscalNFe& componente)
    : componente_(componente), configuracoes_(componente.Configuracoes()) {
  // The soap12 prefix declared here must agree with PrefixoSoap, which MontarEnvelope puts before
  // Envelope, Header and Body; change both together or the envelope uses an undeclared prefix.
  AtributosEnvelope = std::string("xmlns:xsi=\"") + kXsi + "\" xmlns:xsd=\"" + kXsd + "\" xmlns:soap12=\"" + kSoap12 +
                      "\"";
}

void TDFeWebService::Limpar() {
  // URL, service names and EnvelopeSoap are left alone here; DefinirURL and MontarEnvelope replace
  // them during a call.
  DadosMsg.clear();
  RespostaBruta.clear();
  RespostaWS.clear();
  Mensagem.clear();
}

void TDFeWebService::RegistrarLog(const std::string& texto, bool) {
  if (texto.empty()) return;
  // The hook's answer is dropped here. ExecutarServico calls the component directly for errors
  // because there it needs that flag.
  bool tratado = false;
  componente_.RegistrarLog(texto, tratado);
}

void TDFeWebService::LevantarErro(const std::string& texto, const std::exception* causa) {
  componente_.LevantarErro(texto, causa);
}

void TDFeWebService::PrepararServico() {
  Limpar();
  // Must come before DefinirServicoEAction: the NF-e version clears Servico and SoapAction and
  // fills them from the table, and the next step then completes or replaces them.
  DefinirURL();
  if (URL.empty()) LevantarErro("URL não definida para: " + NomeClasse());
  DefinirServicoEAction();
  if (Servico.empty()) LevantarErro("Servico não definido para: " + NomeClasse());
  if (SoapAction.empty()) LevantarErro("SoapAction não definido para: " + NomeClasse());
  // "*" is the way to ask for an empty action: it passes the check above and is removed
  // afterwards.
  if (SoapAction == "*") SoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction() {
  Servico.clear();
  SoapAction.clear();
  throw EFiscalDFeException("DefinirServicoEAction não implementado para: " + NomeClasse());
}

void TDFeWebService::DefinirURL() {
  throw EFiscalDFeException("DefinirURL não implementado para: " + NomeClasse());
}

void TDFeWebService::DefinirDadosMsg() {
  DadosMsg.clear();
  throw EFiscalDFeException("DefinirDadosMsg não implementado para: " + NomeClasse());
}

bool TDFeWebService::TratarResposta() {
  throw EFiscalDFeException("TratarResposta não implementado para: " + NomeClasse());
}

// Content of the SOAP header; MontarEnvelope asks for it just when ElementoCabecalho is not empty.
std::string TDFeWebService::CabecalhoSoap() { return GerarCUFSoap() + GerarVersaoDadosSoap(); }

std::string TDFeWebService::GerarVersaoDadosSoap() {
  throw EFiscalDFeException("GerarVersaoDadosSoap não implementado para: " + NomeClasse());
}

std::string TDFeWebService::GerarCUFSoap() {
  return "<cUF>" + std::to_string(configuracoes_.WebServices().UFCodigo()) + "</cUF>";
}

std::string TDFeWebService::PrefixoArquivo() { return platform::FormatDateTime("yyyymmddhhnnss", platform::Now()); }

std::string TDFeWebService::NamespaceWsdl() const { return componente_.NamespaceDFe() + "/wsdl/"; }

void TDFeWebService::MontarEnvelope() {
  // Servico doubles as the namespace of the header and data elements. DadosMsg goes in as it is,
  // without escaping, so it must be well-formed XML with no declaration of its own.
  const std::string& p = PrefixoSoap;
  std::string env = "<" + p + ":Envelope " + AtributosEnvelope + ">";
  if (!ElementoCabecalho.empty()) {
    env += "<" + p + ":Header><" + ElementoCabecalho + " xmlns=\"" + Servico + "\">" + CabecalhoSoap() + "</" +
           ElementoCabecalho + "></" + p + ":Header>";
  }
  env += "<" + p + ":Body><" + ElementoDados + " xmlns=\"" + Servico + "\">" + DadosMsg + "</" + ElementoDados +
         "></" + p + ":Body></" + p + ":Envelope>";
  EnvelopeSoap = env;
}

void TDFeWebService::GravarEnvio() {
  // An empty suffix turns off both copies, whatever the settings say.
  if (SufixoEnvio.empty()) return;
  // The time is taken anew for the reply, so the two names of one call may differ:
  // "20240131101500-ped-sta.xml" and "20240131101502-sta.xml".
  const std::string prefixo = PrefixoArquivo();
  if (configuracoes_.Geral().Salvar()) {
    componente_.GravarCopiaDiagnostico(prefixo + "-" + SufixoEnvio + ".xml", DadosMsg);
  }
  if (configuracoes_.WebServices().Salvar()) {
    componente_.GravarCopiaDiagnostico(prefixo + "-" + SufixoEnvio + "-soap.xml", EnvelopeSoap);
  }
}

void TDFeWebService::GravarResposta() {
  if (SufixoResposta.empty()) return;
  const std::string prefixo = PrefixoArquivo();
  // The two settings are independent: the general one saves the extracted message, the web service
  // one the whole raw reply.
  if (configuracoes_.Geral().Salvar()) {
    componente_.GravarCopiaDiagnostico(prefixo + "-" + SufixoResposta + ".xml", RespostaWS);
  }
  if (configuracoes_.WebServices().Salvar()) {
    componente_.GravarCopiaDiagnostico(prefixo + "-" + SufixoResposta + "-soap.xml", RespostaBruta);
  }
}

void TDFeWebService::EnviarEnvelope() {
  RespostaWS.clear();
  RespostaBruta.clear();
  TDFeSSL& ssl = componente_.SSL();
  const auto& cert = configuracoes_.Certificados();
  // The expiry is checked when a certificate is configured by serial number, data or file and the
  // check is switched on. It stands before the loop, so an expired certificate is neither posted
  // nor offered for a retry.
  if ((!cert.NumeroSerie().empty() || !cert.DadosPFX().empty() || !cert.ArquivoPFX().empty()) &&
      cert.VerificarValidade()) {
    const platform::TDateTime vencimento = ssl.GetCertDataVenc();
    if (platform::Now() > vencimento) {
      throw EFiscalDFeException("Data de Validade do Certificado já expirou: " +
                                platform::FormatDateTime("dd/mm/yyyy", vencimento));
    }
  }
  // The XML declaration is added for XML content that is not signed and does not have one yet; a
  // signed envelope goes out exactly as built. GravarEnvio has already run, so the saved copy does
  // not show this addition.
  if ((MimeType.empty() || MinusculasAscii(MimeType).find("xml") != std::string::npos) && !EnvelopeSoap.empty() &&
      !XMLEstaAssinado(EnvelopeSoap)) {
    if (EnvelopeSoap.rfind("<?xml", 0) != 0) {
      EnvelopeSoap = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + EnvelopeSoap;
    }
  }

  // Only the transmit-error handler decides whether a failed post is repeated,
  // and how many times: it sees every failure and can count them itself.
  for (;;) {
    // Cleared on each round so that a partial reply from a failed attempt is not mistaken for the
    // next one's.
    RespostaBruta.clear();
    RespostaWS.clear();
    int httpCodigo = 0;
    int erroInterno = 0;
    try {
      // A transmit hook replaces the built-in post completely. It reports failure through
      // erroInterno, or by throwing; the HTTP code alone does not stop the call.
      if (componente_.OnTransmit) {
        componente_.OnTransmit(EnvelopeSoap, URL, SoapAction, MimeType, RespostaBruta, httpCodigo, erroInterno);
        if (erroInterno != 0) throw EFiscalDFeException("Erro ao Transmitir");
      } else {
        try {
          RespostaBruta = ssl.Enviar(EnvelopeSoap, URL, SoapAction, MimeType, CabecalhoAutorizacao, ValidarResposta);
        } catch (...) {
          // The codes are copied before the exception travels on, since the outer handler passes
          // them to OnTransmitError and tests for a time-out.
          httpCodigo = ssl.HTTPResultCode();
          erroInterno = ssl.InternalErrorCode();
          throw;
        }
      }
      return;
    } catch (const std::exception&) {
      bool retentar = false;
      bool tratado = false;
      if (componente_.OnTransmitError) {
        componente_.OnTransmitError(httpCodigo, erroInterno, URL, EnvelopeSoap, SoapAction, retentar, tratado);
      }
      // Checked before the handler's answers: a time-out is thrown even when the handler asked for
      // a retry or marked the error as handled.
      if (erroInterno == kTimeOutSocket) throw EFiscalDFeExceptionTimeOut("Connection Time Out");
      if (retentar) continue;
      if (tratado) {
        // Handled means no exception here, yet the reply is empty, so a TratarResposta that uses
        // ExtrairResposta will still throw through ExigirResposta.
        RespostaBruta.clear();
        return;
      }
      // Rethrows the original exception with its type, on which the choice of handler in
      // ExecutarServico depends.
      throw;
    }
  }
}

void TDFeWebService::ExigirResposta() {
  if (!RespostaWS.empty()) return;
  std::string texto = "Erro ao obter resposta do webservice.";
  if (!RespostaBruta.empty()) texto += "\r\n" + RespostaBruta;
  throw EFiscalDFeException(texto);
}

void TDFeWebService::ExtrairResposta(std::initializer_list<const char*> elementos) {
  RespostaWS.clear();
  // Lowered once and shared by all the look-ups below.
  const std::string minusculo = MinusculasAscii(RespostaBruta);
  for (const char* nome : elementos) {
    RespostaWS = ConteudoDoElemento(RespostaBruta, minusculo, MinusculasAscii(nome));
    // The order of the list decides, not the order in the reply: a later name is tried when the
    // earlier ones are absent or empty.
    if (!RespostaWS.empty()) break;
  }
  ExigirResposta();
}

TpcnModeloDF TDFeWebService::ModeloDaChave(const std::string& chave) const {
  const std::string t = Trim(chave);
  // In an access key the state (2 digits), year and month (4) and CNPJ (14) fill the first 20
  // places, so the model sits at index 20 and 21. Shorter texts fall back to the configured model.
  if (t.size() >= 22) {
    const std::string m = t.substr(20, 2);
    if (m == "55") return moNFe;
    if (m == "65") return moNFCe;
  }
  return configuracoes_.Geral().ModeloDF();
}

void TDFeWebService::AssinarDados(const std::string& xml, const std::string& docElement, const std::string& infElement,
                                  const std::string& textoErro) {
  try {
    DadosMsg = componente_.SSL().Assinar(xml, docElement, infElement);
  } catch (const std::exception& e) {
    // The signing error goes along as the cause, so its detail is not lost behind the service's
    // own text.
    LevantarErro(textoErro.empty() ? std::string() : textoErro, &e);
  }
}

bool TDFeWebService::ExecutarServico() {
  RegistrarLog("Inicio " + NomeClasse(), false);
  // Runs before the guard below exists. If it throws, EncerrarServico is not called, which matters
  // because the values to restore may not have been saved yet.
  PrepararServico();
  // Its destructor runs on every way out from here on, by return or by exception, so the changed
  // settings are restored in each case.
  struct Encerrar {
    TDFeWebService& s;
    ~Encerrar() {
      try {
        s.EncerrarServico();
      } catch (...) {
        // Restoring settings never fails in practice; a destructor must not throw.
      }
    }
  } encerrar{*this};
  // An exception from these three steps leaves the method directly, without the "ERRO: " log entry
  // that the block below writes.
  DefinirDadosMsg();
  MontarEnvelope();
  GravarEnvio();
  bool resultado = false;
  try {
    EnviarEnvelope();
    try {
      resultado = TratarResposta();
    } catch (...) {
      // The reply is logged and saved even when it could not be read, as it is then needed for
      // diagnosis. A failed post skips both.
      RegistrarLog(TextoLog(), true);
      GravarResposta();
      throw;
    }
    RegistrarLog(TextoLog(), true);
    GravarResposta();
  } catch (const EFiscalDFeException& e) {
    bool tratado = false;
    componente_.RegistrarLog(std::string("ERRO: ") + e.what(), tratado);
    // The log hook decides: if it marked the error as handled, the caller gets false instead of
    // the exception.
    if (!tratado) throw;
    return false;
  } catch (const std::exception& e) {
    // Other exception types are raised through the component with the service's own text. The
    // return after it covers an override of LevantarErro that comes back.
    LevantarErro(TextoErro(), &e);
    return false;
  }
  return resultado;
}

// ---- TNFeWebService ----

TNFeWebService::TNFeWebService(TFiscalNFe& componente) : TDFeWebService(componente) {}

void TNFeWebService::Limpar() {
  TDFeWebService::Limpar();
  // A derived Limpar has to set its own Status after calling this one.
  Status = 0;
  componente_.SSL().SetUseCertificateHTTP(true);
}

void TNFeWebService::PrepararServico() {
  TDFeWebService::PrepararServico();
  tipoSSLSalvo_ = componente_.SSL().SSLType();
  // Saved before it may be cleared for 4.00, where MontarEnvelope then writes no Header. Without
  // the restore, a later call with an older layout would also lose its header.
  elementoCabecalhoSalvo_ = ElementoCabecalho;
  if (configuracoes_.Geral().VersaoDF() == ve400) ElementoCabecalho.clear();
  // Comes last, so a failed preparation leaves the component status as it was.
  componente_.AlterarStatus(Status);
}

void TNFeWebService::EncerrarServico() {
  // Counterpart of PrepararServico; the saved values are valid because the guard that leads here
  // is created after it has succeeded.
  componente_.SSL().SetSSLType(tipoSSLSalvo_);
  ElementoCabecalho = elementoCabecalhoSalvo_;
  componente_.AlterarStatus(0);
}

void TNFeWebService::DefinirURL() {
  // Emptied first so that nothing from the previous call survives a look-up without a match;
  // PrepararServico then reports the empty URL.
  VersaoServico.clear();
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  double versao = 0;
  componente_.LerServicoLayout(Layout, versao, URL, Servico, SoapAction);
  VersaoServico = FormatarDecimal(versao, 2);
}

void TNFeWebService::DefinirURLDaUF(TpcnModeloDF modelo, int codigoUF, TpcnTipoAmbiente ambiente,
                                    TpcnVersaoDF versaoDF) {
  VersaoServico.clear();
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  std::string uf = CodigoUFToUF(codigoUF);
  // In these two contingency forms the table is searched under the contingency service's name and
  // the state passed in no longer counts.
  if (configuracoes_.Geral().FormaEmissao() == teSVCAN) uf = "SVC-AN";
  if (configuracoes_.Geral().FormaEmissao() == teSVCRS) uf = "SVC-RS";
  // Goes into the look-up as the wanted version; VersaoServico is formatted from the variable
  // afterwards.
  double versao = VersaoDFToDbl(versaoDF);
  componente_.LerServicoDaTabela(ModeloDFToPrefixo(modelo), uf, ambiente, LayOutToServico(Layout), versao, URL, Servico,
                                 SoapAction);
  VersaoServico = FormatarDecimal(versao, 2);
}

std::string TNFeWebService::GerarVersaoDadosSoap() {
  // DefinirURL normally fills this; the look-up covers a header built while it is still empty.
  if (VersaoServico.empty()) VersaoServico = componente_.VersaoServicoLayout(Layout);
  return "<versaoDados>" + VersaoServico + "</versaoDados>";
}

}  // namespace nfe
