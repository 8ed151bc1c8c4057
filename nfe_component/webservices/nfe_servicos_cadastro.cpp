/*
 * Builds the requests and reads the answers of four web-service calls: taxpayer register query,
 * NFC-e security-code administration, DF-e distribution and a sender for ready-made XML. Each
 * service fills the fields of its base class (address, service, action, message) in its Definir
 * methods, and TratarResposta then turns the extracted RespostaWS into fields, saved documents and
 * a true or false result. DefinirURL has to run before DefinirDadosMsg, because the request takes
 * VersaoServico, and in the register query also ufConsulta_, from it. The first three services
 * read each answer into a new result object, so nothing from an earlier answer shows through.
 */
#include "nfe_component/webservices/nfe_servicos_cadastro.h"

#include <exception>

#include "nfe_component/component/arquivos_conf.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/util/xml_escape.h"
#include "nfe_component/webservices/leitura_retorno.h"
#include "nfe_component/xml/texto_xml.h"
#include "nfe_component/xml/fiscal_xml_document.h"

namespace nfe {

using namespace retorno;

namespace {

// Left-pads with zeros up to `largura`; text already that long or longer comes back unchanged,
// never cut.
std::string Zeros(const std::string& texto, size_t largura) {
  return texto.size() < largura ? std::string(largura - texto.size(), '0') + texto : texto;
}

// Restores leading zeros missing from the answer: the 13 digits 1234567000195 become
// 01234567000195. An absent number stays empty instead of turning into fourteen zeros, so callers
// can still tell that none was given.
std::string CnpjLido(const TFiscalXmlNode* no) {
  const std::string t = Texto(no, "CNPJ");
  return t.empty() ? t : Zeros(t, 14);
}

// Same idea for 11 digits: 123456789 becomes 00123456789. Empty text stays empty, and text of 11
// or more characters is returned as read.
std::string CpfLido(const TFiscalXmlNode* no) {
  const std::string t = Texto(no, "CPF");
  return t.empty() || t.size() > 10 ? t : Zeros(t, 11);
}

}  // namespace

// ---- register query ----

bool TRetConsCad::LerXml() {
  return LerDocumento(XML, true, [&](const TFiscalXmlNode* raiz) {
    versao = Atributo(raiz, "versao");
    const TFiscalXmlNode* inf = Filho(raiz, "infCons");
    // An answer without infCons still counts as read: only versao is filled and cStat keeps its
    // previous value, 0 on a new object. Callers therefore have to judge by cStat, not by the
    // return value alone.
    if (inf == nullptr) return true;
    verAplic = Texto(inf, "verAplic");
    cStat = Inteiro32(inf, "cStat");
    xMotivo = Texto(inf, "xMotivo");
    UF = Texto(inf, "UF");
    IE = Texto(inf, "IE");
    CNPJ = CnpjLido(inf);
    CPF = CpfLido(inf);
    dhCons = DataHora(inf, "dhCons");
    cUF = Inteiro32(inf, "cUF");
    // The same object can be read twice without doubling its list, since the old entries go before
    // the new ones are appended.
    InfCad.clear();
    for (const TFiscalXmlNode* cad : inf->Children().FindAllAnyNs("infCad")) {
      TInfCadCollectionItem item;
      item.IE = Texto(cad, "IE");
      item.CNPJ = CnpjLido(cad);
      item.CPF = CpfLido(cad);
      item.UF = Texto(cad, "UF");
      item.cSit = Inteiro32(cad, "cSit");
      item.indCredNFe = Inteiro32(cad, "indCredNFe");
      item.indCredCTe = Inteiro32(cad, "indCredCTe");
      item.xNome = Texto(cad, "xNome");
      item.xFant = Texto(cad, "xFant");
      item.xRegApur = Texto(cad, "xRegApur");
      item.CNAE = Inteiro32(cad, "CNAE");
      item.dIniAtiv = Data(cad, "dIniAtiv");
      item.dUltSit = Data(cad, "dUltSit");
      item.dBaixa = Data(cad, "dBaixa");
      item.IEUnica = Texto(cad, "IEUnica");
      item.IEAtual = Texto(cad, "IEAtual");
      // The address group is optional; without it the address fields keep their empty and zero
      // defaults.
      if (const TFiscalXmlNode* ender = Filho(cad, "ender")) {
        item.xLgr = Texto(ender, "xLgr");
        item.nro = Texto(ender, "nro");
        item.xCpl = Texto(ender, "xCpl");
        item.xBairro = Texto(ender, "xBairro");
        item.cMun = Inteiro32(ender, "cMun");
        item.xMun = Texto(ender, "xMun");
        item.CEP = Texto(ender, "CEP");
      }
      InfCad.push_back(std::move(item));
    }
    return true;
  });
}

// Inside a constructor the call resolves to this class's own Limpar, so the object starts with its
// layout and file suffixes already set.
TNFeConsultaCadastro::TNFeConsultaCadastro(TFiscalNFe& componente) : TNFeWebService(componente) { Limpar(); }

// Resets the answer and the service settings; this body leaves the query fields UF, IE, CNPJ and
// CPF alone. cUF holds the configured state's code until TratarResposta replaces it with the one
// in the answer.
void TNFeConsultaCadastro::Limpar() {
  TNFeWebService::Limpar();
  Status = 8;
  Layout = LayNfeCadastro;
  SufixoEnvio = "ped-cad";
  SufixoResposta = "cad";
  versao.clear();
  verAplic.clear();
  xMotivo.clear();
  cStat = 0;
  dhCons = 0;
  cUF = configuracoes_.WebServices().UFCodigo();
  RetConsCad = TRetConsCad();
}

// With layout 4.00 the state MT takes its data in an element of another name. The usual name is
// kept first so that EncerrarServico can put it back; otherwise a later query to another state
// could go out with MT's element. The test reads ufConsulta_, so DefinirURL must have resolved the
// state by this point.
void TNFeConsultaCadastro::PrepararServico() {
  TNFeWebService::PrepararServico();
  elementoDadosSalvo_ = ElementoDados;
  if (configuracoes_.Geral().VersaoDF() == ve400 && MaiusculasAscii(ufConsulta_) == "MT") {
    ElementoDados = "consultaCadastro";
  }
}

// Counterpart of PrepararServico: it restores the saved name, so it must not run without that step
// before it, when the saved text would still be empty.
void TNFeConsultaCadastro::EncerrarServico() {
  TNFeWebService::EncerrarServico();
  ElementoDados = elementoDadosSalvo_;
}

// Resolves the state once into ufConsulta_, which the header code, the request and the MT tests
// all use afterwards. The outputs are emptied before the table lookup so that
// DefinirServicoEAction can tell by an empty text what the table did not supply.
void TNFeConsultaCadastro::DefinirURL() {
  VersaoServico.clear();
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  ufConsulta_ = UF.empty() ? configuracoes_.WebServices().UF() : UF;
  double versaoPedida = VersaoDFToDbl(configuracoes_.Geral().VersaoDF());
  componente_.LerServicoDaTabela(componente_.NomeModeloDFe(), ufConsulta_, configuracoes_.WebServices().Ambiente(),
                                 LayOutToServico(Layout), versaoPedida, URL, Servico, SoapAction);
  VersaoServico = FormatarDecimal(versaoPedida, 2);
}

// Below layout 4.00 the names are fixed and replace whatever the table gave, with the action equal
// to the service. From 4.00 on the table's names win and only gaps are filled. Servico has to be
// settled first, because a missing action is built from it: a table service X without an action
// gives X/consultaCadastro.
void TNFeConsultaCadastro::DefinirServicoEAction() {
  if (configuracoes_.Geral().VersaoDF() < ve400) {
    Servico = NamespaceWsdl() + "CadConsultaCadastro2";
    SoapAction = Servico;
    return;
  }
  if (Servico.empty()) Servico = NamespaceWsdl() + "CadConsultaCadastro4";
  if (SoapAction.empty()) SoapAction = Servico + "/consultaCadastro";
}

// The header carries the code of the state being asked, which may differ from the configured one.
// Upper-casing makes "mt" and "MT" give the same code.
std::string TNFeConsultaCadastro::GerarCUFSoap() {
  return "<cUF>" + std::to_string(UFToCodigoUF(MaiusculasAscii(ufConsulta_))) + "</cUF>";
}

std::string TConsCad::GerarXML() const {
  std::string id;
  // Only one identification goes out: with IE and CNPJ both filled, the CNPJ is silently left out.
  if (!IE.empty()) {
    id = "<IE>" + EscaparTextoXml(IE) + "</IE>";
  } else if (!CNPJ.empty()) {
    id = "<CNPJ>" + EscaparTextoXml(CNPJ) + "</CNPJ>";
  } else {
    id = "<CPF>" + EscaparTextoXml(CPF) + "</CPF>";
  }
  return std::string("<ConsCad xmlns=\"") + kNamespaceNFe + "\" versao=\"" + EscaparAtributoXml(Versao) +
         "\"><infCons><xServ>CONS-CAD</xServ><UF>" + EscaparTextoXml(UF) + "</UF>" + id + "</infCons></ConsCad>";
}

void TNFeConsultaCadastro::DefinirDadosMsg() {
  TConsCad pedido;
  pedido.UF = ufConsulta_;
  pedido.IE = IE;
  pedido.CNPJ = CNPJ;
  pedido.CPF = CPF;
  pedido.Versao = VersaoServico;
  DadosMsg = pedido.GerarXML();
  // Must stay the same condition as in PrepararServico: there the outer element becomes
  // consultaCadastro, so nfeDadosMsg has to be added here as an inner level.
  if (configuracoes_.Geral().VersaoDF() == ve400 && MaiusculasAscii(ufConsulta_) == "MT") {
    DadosMsg = "<nfeDadosMsg>" + DadosMsg + "</nfeDadosMsg>";
  }
}

// The result names cover the different service versions. The result of LerXml is not needed:
// RetConsCad is new, so if nothing could be read cStat is still 0 and the call returns false. Only
// 111 and 112 count as success.
bool TNFeConsultaCadastro::TratarResposta() {
  ExtrairResposta({"consultaCadastroResult", "consultaCadastro2Result", "nfeResultMsg", "consultaCadastro4Result"});
  RetConsCad = TRetConsCad();
  RetConsCad.XML = RespostaWS;
  RetConsCad.LerXml();
  versao = RetConsCad.versao;
  verAplic = RetConsCad.verAplic;
  cStat = RetConsCad.cStat;
  xMotivo = RetConsCad.xMotivo;
  Mensagem = xMotivo;
  dhCons = RetConsCad.dhCons;
  cUF = RetConsCad.cUF;
  return cStat == 111 || cStat == 112;
}

std::string TNFeConsultaCadastro::TextoLog() const {
  return "Versão Layout: " + versao + " \r\nVersão Aplicativo: " + verAplic + " \r\nStatus Código: " +
         std::to_string(cStat) + " \r\nStatus Descrição: " + xMotivo + " \r\nUF: " + CodigoUFToUF(cUF) +
         " \r\nConsulta: " + DataHoraLog(dhCons) + " \r\n";
}

// ---- CSC administration ----

std::string TAdmCSCNFCe::GerarXML() const {
  std::string xml = std::string("<admCscNFCe xmlns=\"") + kNamespaceNFe + "\" versao=\"" + EscaparAtributoXml(versao) +
                    "\"><tpAmb>" + TpAmbToStr(tpAmb) + "</tpAmb><indOp>" + IndOperacaoCSCToStr(indOp) +
                    "</indOp><raizCNPJ>" + EscaparTextoXml(raizCNPJ) + "</raizCNPJ>";
  // The code's data is sent only for a revocation; for the other operations idCsc and codigoCsc
  // are ignored.
  if (indOp == iocRevogar) {
    std::string id = std::to_string(idCsc);
    // The id is written with at least six digits: 12 becomes 000012, while a longer id is left
    // whole.
    if (id.size() < 6) id.insert(0, 6 - id.size(), '0');
    xml += "<dadosCsc><idCsc>" + id + "</idCsc><codigoCsc>" + EscaparTextoXml(codigoCsc) + "</codigoCsc></dadosCsc>";
  }
  return xml + "</admCscNFCe>";
}

bool TRetAdmCSCNFCe::LerXml() {
  return LerDocumento(XML, true, [&](const TFiscalXmlNode* raiz) {
    versao = Atributo(raiz, "versao");
    tpAmb = Ambiente(raiz, "tpAmb");
    bool ok = false;
    indOp = StrToIndOperacaoCSC(ok, Texto(raiz, "indOp"));
    cStat = Inteiro32(raiz, "cStat");
    xMotivo = Texto(raiz, "xMotivo");
    dadosCsc.clear();
    for (const TFiscalXmlNode* d : raiz->Children().FindAllAnyNs("dadosCsc")) {
      // The id is kept as a number, so 000012 is held as 12; TAdmCSCNFCe::GerarXML pads it again
      // when it is sent back.
      dadosCsc.push_back({Inteiro32(d, "idCsc"), Texto(d, "codigoCsc")});
    }
    return true;
  });
}

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TFiscalNFe& componente) : TNFeWebService(componente) {
  Limpar();
}

// The operation and its data (indOp, raizCNPJ, idCsc, codigoCsc) are not reset by this body, so a
// caller that reuses the object has to set them for the next operation.
void TAdministrarCSCNFCe::Limpar() {
  TNFeWebService::Limpar();
  Status = 14;
  Layout = LayAdministrarCSCNFCe;
  SufixoEnvio = "ped-csc";
  SufixoResposta = "csc";
  RetAdmCSCNFCe = TRetAdmCSCNFCe();
}

void TAdministrarCSCNFCe::PrepararServico() {
  // The base step comes first so that the header name set below is the one that remains.
  TNFeWebService::PrepararServico();
  // This service always sends the header, also with layout 4.00.
  ElementoCabecalho = "nfeCabecMsg";
}

void TAdministrarCSCNFCe::DefinirServicoEAction() {
  Servico = NamespaceWsdl() + "CscNFCe";
  SoapAction = Servico + "/admCscNFCe";
}

void TAdministrarCSCNFCe::DefinirDadosMsg() {
  TAdmCSCNFCe adm;
  adm.versao = VersaoServico;
  adm.tpAmb = configuracoes_.WebServices().Ambiente();
  adm.indOp = indOp;
  adm.raizCNPJ = raizCNPJ;
  adm.idCsc = idCsc;
  adm.codigoCsc = codigoCsc;
  DadosMsg = adm.GerarXML();
}

bool TAdministrarCSCNFCe::TratarResposta() {
  ExtrairResposta({"admCscNFCeResult"});
  RetAdmCSCNFCe = TRetAdmCSCNFCe();
  RetAdmCSCNFCe.XML = RespostaWS;
  RetAdmCSCNFCe.LerXml();
  Mensagem = RetAdmCSCNFCe.xMotivo;
  const int c = RetAdmCSCNFCe.cStat;
  // Success is the closed range 150 to 153; an unread answer leaves cStat at 0 and fails here.
  return c >= 150 && c <= 153;
}

std::string TAdministrarCSCNFCe::TextoLog() const {
  return "Versão Layout: " + RetAdmCSCNFCe.versao + " \r\nAmbiente: " + TpAmbToStr(RetAdmCSCNFCe.tpAmb) +
         " \r\nStatus Código: " + std::to_string(RetAdmCSCNFCe.cStat) + " \r\nStatus Descrição: " +
         RetAdmCSCNFCe.xMotivo + " \r\n";
}

std::string TAdministrarCSCNFCe::TextoErro() const {
  return "WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.";
}

// ---- distribution ----

TDistribuicaoDFe::TDistribuicaoDFe(TFiscalNFe& componente) : TNFeWebService(componente) { Limpar(); }

// ListaArqs is emptied here and not in TratarResposta, which only appends, so the names of
// successive answers add up until this runs.
void TDistribuicaoDFe::Limpar() {
  TNFeWebService::Limpar();
  Status = 15;
  Layout = LayDistDFeInt;
  SufixoEnvio = "con-dist-dfe";
  SufixoResposta = "dist-dfe";
  ElementoDados = "nfeDistDFeInteresse";
  ElementoCabecalho.clear();
  RetDistDFeInt = TRetDistDFeInt();
  ListaArqs.clear();
  NomeArq.clear();
}

// The service is looked up under "AN", the national environment, instead of a state. The model
// that selects the table section is derived from the key in chNFe, so that field affects the
// address as well as the request.
void TDistribuicaoDFe::DefinirURL() {
  VersaoServico.clear();
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  double versaoPedida = VersaoDFToDbl(configuracoes_.Geral().VersaoDF());
  componente_.LerServicoDaTabela(ModeloDFToPrefixo(ModeloDaChave(chNFe)), "AN", configuracoes_.WebServices().Ambiente(),
                                 LayOutToServico(Layout), versaoPedida, URL, Servico, SoapAction);
  VersaoServico = FormatarDecimal(versaoPedida, 2);
}

void TDistribuicaoDFe::DefinirServicoEAction() {
  Servico = NamespaceWsdl() + "NFeDistribuicaoDFe";
  SoapAction = Servico + "/nfeDistDFeInteresse";
}

void TDistribuicaoDFe::DefinirDadosMsg() {
  TDistDFeInt pedido(VersaoServico, std::string("xmlns=\"") + kNamespaceNFe + "\"", "nfeDadosMsg", "consChNFe",
                     "chNFe", true);
  // The options have to be in place before GerarXML runs, since the generator writes the text
  // during that call.
  AplicarOpcoesGerador(configuracoes_, pedido.Gerador.Opcoes());
  pedido.tpAmb = configuracoes_.WebServices().Ambiente();
  pedido.cUFAutor = cUFAutor;
  pedido.CNPJCPF = CNPJCPF;
  pedido.ultNSU = Trim(ultNSU);
  pedido.NSU = Trim(NSU);
  pedido.chDFe = Trim(chNFe);
  // Its alerts are not read: the authority answers for the request it gets.
  (void)pedido.GerarXML();
  DadosMsg = pedido.Gerador.ArquivoFormatoXML();
}

namespace {

// Where one received document goes. An empty `nome` means the document has no place and the caller
// skips it; `evento` makes saving depend on the event setting too.
struct ArquivoDistribuido {
  std::string nome;
  std::string pasta;
  bool evento = false;
};

// At least two digits: 1 gives 01, 12 stays 12 and 100 stays 100.
std::string SequenciaDoEvento(int nSeqEvento) {
  std::string seq = std::to_string(nSeqEvento);
  if (seq.size() < 2) seq.insert(0, 1, '0');
  return seq;
}

// Name and folder of a distributed document: notes and note summaries under
// the issuer's download folder, events under the author's event folder (with
// the event kind's level when literals are on); dated by the document itself
// when the folders follow the issue date, else by today.
ArquivoDistribuido ArquivoDoDocumento(const TdocZipCollectionItem& doc, TArquivosConfNFe& arquivos) {
  ArquivoDistribuido a;
  const bool dataDoDocumento = arquivos.EmissaoPathNFe();
  // Besides returning the folder it marks the result as an event. A code missing from the event
  // table is not rejected: it is filed under teNaoMapeado. Passing 0 as the date selects today's
  // folder.
  auto pastaDoEvento = [&](const std::string& codigo, const std::string& autor, platform::TDateTime quando) {
    bool ok = false;
    const TpcnTpEvento tipo = StrToTpEventoNFe(ok, codigo);
    a.evento = true;
    return arquivos.GetPathDownloadEvento(ok ? tipo : teNaoMapeado, "", autor, "", dataDoDocumento ? quando : 0);
  };
  // Summary and full note both take their data from resDFe, and the suffix keeps them apart, so
  // the two can lie side by side for the same key.
  if (doc.RaizDocumento == "resNFe" || doc.RaizDocumento == "nfeProc") {
    const TresDFe& r = doc.resDFe;
    a.nome = NomeArquivoSeguro(r.chDFe) + (doc.RaizDocumento == "resNFe" ? "-resNFe.xml" : "-nfe.xml");
    a.pasta = arquivos.GetPathDownload(r.xNome, r.CNPJCPF, r.IE, dataDoDocumento ? r.dhEmi : 0);
  } else if (doc.RaizDocumento == "resEvento") {
    const TresEvento& e = doc.resEvento;
    // The name joins event code, key and sequence: a 6-digit code, a 44-digit key and sequence 1
    // give 52 digits ending in 01. Different events of one note thus get different names.
    a.nome = SomenteNumeros(e.tpEvento + e.chDFe + SequenciaDoEvento(e.nSeqEvento)) + "-resEventoNFe.xml";
    a.pasta = pastaDoEvento(e.tpEvento, e.CNPJCPF, e.dhEvento);
  } else if (doc.RaizDocumento == "procEventoNFe") {
    const TprocEvento& e = doc.procEvento;
    const std::string digitos = SomenteNumeros(e.Id);
    // Without digits in the Id there is nothing to name the file by, so `nome` stays empty and the
    // document is passed over. A root element not handled here ends the same way.
    if (digitos.empty()) return a;
    a.nome = digitos + "-procEventoNFe.xml";
    a.pasta = pastaDoEvento(e.tpEvento, e.CNPJ, e.dhEvento);
  }
  return a;
}

}  // namespace

// Reads the answer, then names and files each document it carried. The documents are handled
// before the status is looked at, so the return value (true for 137 and 138) does not decide
// whether files are written.
bool TDistribuicaoDFe::TratarResposta() {
  ExtrairResposta({"nfeDistDFeInteresseResult", "nfeResultMsg"});
  RetDistDFeInt = TRetDistDFeInt();
  // Some authorities hand the answer back as escaped text inside the result
  // element; a plain answer is read as it came, since decoding it would turn
  // its own "&amp;" into markup.
  const std::string resposta = RespostaWS.rfind("&lt;", 0) == 0 ? DecodificarEntidades(RespostaWS) : RespostaWS;
  RetDistDFeInt.XML = ConteudoResultadoSoap(resposta);
  RetDistDFeInt.LerXml();
  auto& arquivos = configuracoes_.Arquivos();
  for (TdocZipCollectionItem& doc : RetDistDFeInt.docZip) {
    if (doc.XML.empty()) continue;
    const ArquivoDistribuido destino = ArquivoDoDocumento(doc, arquivos);
    if (destino.nome.empty()) continue;
    // Names are recorded even when saving is switched off, so an entry in ListaArqs does not prove
    // that a file exists. After the loop NomeArq holds the last name recorded.
    NomeArq = NomeNaPasta(destino.pasta, destino.nome);
    doc.NomeArq = NomeArq;
    ListaArqs.push_back(NomeArq);
    // Notes and summaries need only the general setting; events need the general and the event
    // setting together.
    if (arquivos.Salvar() && (!destino.evento || arquivos.SalvarEvento())) {
      componente_.GravarArquivo(destino.nome, doc.XML, destino.pasta);
    }
  }
  Mensagem = RetDistDFeInt.xMotivo;
  return RetDistDFeInt.cStat == 137 || RetDistDFeInt.cStat == 138;
}

std::string TDistribuicaoDFe::TextoLog() const {
  const auto& r = RetDistDFeInt;
  return "Versão Layout: " + r.versao + " \r\nAmbiente: " + TpAmbToStr(r.tpAmb) + " \r\nVersão Aplicativo: " +
         r.verAplic + " \r\nStatus Código: " + std::to_string(r.cStat) + " \r\nStatus Descrição: " + r.xMotivo +
         " \r\nResposta: " + DataHoraLog(r.dhResp) + " \r\nÚltimo NSU: " + r.ultNSU + " \r\nMáximo NSU: " +
         r.maxNSU + " \r\n";
}

std::string TDistribuicaoDFe::TextoErro() const {
  return "WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.";
}

// ---- generic sender ----

TNFeEnvioWebService::TNFeEnvioWebService(TFiscalNFe& componente) : TNFeWebService(componente) { Limpar(); }

void TNFeEnvioWebService::Limpar() {
  TNFeWebService::Limpar();
  Status = 0;
  versaoLida_.clear();
}

void TNFeEnvioWebService::PrepararServico() {
  // Taken before the base step, while SoapAction still holds what the caller asked for;
  // EncerrarServico gives this value back.
  acaoPedida_ = SoapAction;
  TNFeWebService::PrepararServico();
}

void TNFeEnvioWebService::EncerrarServico() {
  TNFeWebService::EncerrarServico();
  SoapAction = acaoPedida_;
}

// The request is parsed only to learn its versao attribute, which GerarVersaoDadosSoap puts into
// the header. XMLPedido itself is sent exactly as given, even if it cannot be parsed.
void TNFeEnvioWebService::DefinirDadosMsg() {
  try {
    TFiscalXmlDocument doc;
    doc.LoadFromXml(XMLPedido);
    versaoLida_ = Atributo(doc.Root(), "versao");
  } catch (const std::exception&) {
    // A request that cannot be parsed goes out with an empty version, not with the one read from
    // an earlier request.
    versaoLida_.clear();
  }
  DadosMsg = XMLPedido;
}

// Hands over the content of Body without judging it: true here does not mean that the authority
// accepted the request, so the caller has to read the status in RespostaWS.
bool TNFeEnvioWebService::TratarResposta() {
  ExtrairResposta({"Body"});
  return true;
}

// Servico is a copy of the action here (see DefinirServicoEAction), so the message names the
// action that was called.
std::string TNFeEnvioWebService::TextoErro() const {
  return "WebService: " + Servico + "\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace nfe
