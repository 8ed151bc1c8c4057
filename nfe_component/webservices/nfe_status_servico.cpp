/*
 * Asks the configured state's authority whether it is in operation and turns the answer into
 * fields, a log text and a yes or no. TNFeStatusServico supplies the steps that the base template
 * calls in order: the service names, then the request written by TConsStatServ, then the reply
 * read by TRetConsStatServ and copied into its own public fields. Limpar gives those fields their
 * starting values at construction and again at each preparation, so an earlier answer does not
 * leak into a later call. TratarResposta also corrects the clock of one shared authority.
 */
#include "nfe_component/webservices/nfe_status_servico.h"

#include <cmath>
#include <exception>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/model/state_time_zones.h"
#include "nfe_component/webservices/leitura_retorno.h"
#include "nfe_component/xml/fiscal_xml_document.h"

namespace nfe {

using namespace retorno;

namespace {

// The states that kept the Brazilian summer time in its last form; the odd
// seasons other states had in the tz history do not count here.
bool TeveHorarioDeVerao(const std::string& uf) {
  for (const char* estado : {"MT", "MS", "GO", "MG", "ES", "RJ", "SP", "PR", "SC", "RS", "DF"}) {
    if (uf == estado) return true;
  }
  return false;
}

// Whether `data` falls in a summer-time season of the state (its offset is
// then ahead of the offset the state keeps in July of that year).
bool HorarioDeVerao(int cUF, platform::TDateTime data) {
  if (!TeveHorarioDeVerao(CodigoUFToUF(cUF))) return false;
  StateTimeZones zonas;
  const auto partes = platform::DecodeDateTime(data);
  // July lies outside the southern summer, so its offset serves as the standard one. With -120
  // minutes in January against -180 in July the result is true; equal offsets give false.
  return zonas.OffsetMinutes(cUF, data) > zonas.OffsetMinutes(cUF, platform::EncodeDateTime(partes.year, 7, 1));
}

}  // namespace

std::string TConsStatServ::GerarXML() const {
  std::string xml = "<consStatServ" + Sufixo + " " + Atributos + " versao=\"" + Versao + "\">";
  xml += "<tpAmb>" + TpAmbToStr(tpAmb) + "</tpAmb>";
  if (GerarCUF) xml += "<cUF>" + std::to_string(cUF) + "</cUF>";
  xml += "<xServ>STATUS</xServ></consStatServ" + Sufixo + ">";
  return xml;
}

bool TRetConsStatServ::LerXml() {
  return LerDocumento(XML, true, [&](const TFiscalXmlNode* raiz) {
    versao = Atributo(raiz, "versao");
    tpAmb = Ambiente(raiz, "tpAmb");
    verAplic = Texto(raiz, "verAplic");
    cStat = Inteiro32(raiz, "cStat");
    xMotivo = Texto(raiz, "xMotivo");
    cUF = Inteiro32(raiz, "cUF");
    dhRecbto = DataHora(raiz, "dhRecbto");
    tMed = Inteiro32(raiz, "tMed");
    dhRetorno = DataHora(raiz, "dhRetorno");
    xObs = Texto(raiz, "xObs");
    return true;
  });
}

// Limpar runs here so that Layout and the file suffixes are set before the first call.
TNFeStatusServico::TNFeStatusServico(TFiscalNFe& componente) : TNFeWebService(componente) { Limpar(); }

void TNFeStatusServico::Limpar() {
  // The base goes first because it sets Status to 0, which would otherwise undo the 1 below.
  TNFeWebService::Limpar();
  Status = 1;
  Layout = LayNfeStatusServico;
  SufixoEnvio = "ped-sta";
  SufixoResposta = "sta";
  versao.clear();
  verAplic.clear();
  xMotivo.clear();
  xObs.clear();
  cStat = 0;
  tMed = 0;
  dhRecbto = dhRetorno = 0;
  tpAmb = configuracoes_.WebServices().Ambiente();
  cUF = configuracoes_.WebServices().UFCodigo();
}

void TNFeStatusServico::DefinirServicoEAction() {
  const auto& g = configuracoes_.Geral();
  if (g.VersaoDF() == ve400) {
    // For 4.00, names already filled by the services table are kept and only the gaps are
    // completed. The other branches overwrite whatever the table gave.
    if (Servico.empty()) Servico = NamespaceWsdl() + "NFeStatusServico4";
    if (SoapAction.empty()) SoapAction = Servico + "/nfeStatusServicoNF";
  } else if (configuracoes_.WebServices().UFCodigo() == 29 && g.ModeloDF() == moNFe && g.VersaoDF() == ve310 &&
             g.FormaEmissao() == teNormal) {
    Servico = NamespaceWsdl() + "NfeStatusServico";
    SoapAction = Servico + "/NfeStatusServicoNF";
  } else {
    Servico = NamespaceWsdl() + "NfeStatusServico2";
    SoapAction = Servico;
  }
}

void TNFeStatusServico::DefinirDadosMsg() {
  TConsStatServ cons;
  cons.tpAmb = configuracoes_.WebServices().Ambiente();
  cons.cUF = configuracoes_.WebServices().UFCodigo();
  // VersaoServico comes from DefinirURL, so the preparation must have run before this.
  cons.Versao = VersaoServico;
  cons.Atributos = std::string("xmlns=\"") + kNamespaceNFe + "\"";
  DadosMsg = cons.GerarXML();
}

bool TNFeStatusServico::TratarResposta() {
  // Throws when none of these elements has content, so the code below has a non-empty RespostaWS.
  ExtrairResposta({"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"});
  TRetConsStatServ ret;
  ret.XML = RespostaWS;
  ret.LerXml();
  versao = ret.versao;
  tpAmb = ret.tpAmb;
  verAplic = ret.verAplic;
  cStat = ret.cStat;
  xMotivo = ret.xMotivo;
  cUF = ret.cUF;
  dhRecbto = ret.dhRecbto;
  // The shared authority of Rio Grande do Sul has answered an hour ahead
  // outside the summer-time seasons; its clock is put back then.
  if (URL.find("svrs.rs.gov.br") != std::string::npos && ret.dhRecbto != 0) {
    // Whole minutes, as the clock difference is counted: 50 minutes and some
    // seconds is still 50.
    const long long minutos = static_cast<long long>(std::abs(ret.dhRecbto - platform::Now()) * 24 * 60);
    // Dates count in days, so 1.0 / 24 is one hour: 15:00 becomes 14:00. The limit of 50 rather
    // than 60 leaves room for small clock differences and transit time.
    if (minutos > 50 && !HorarioDeVerao(ret.cUF, ret.dhRecbto)) dhRecbto = ret.dhRecbto - 1.0 / 24;
  }
  tMed = ret.tMed;
  dhRetorno = ret.dhRetorno;
  xObs = ret.xObs;
  Mensagem = xMotivo + "\r\n" + xObs;
  if (configuracoes_.WebServices().AjustaAguardaConsultaRet()) {
    // A tMed of 3 becomes 3000. Negative values are raised to 0 first, since the cast to unsigned
    // would turn them into huge waits.
    configuracoes_.WebServices().SetAguardarConsultaRet(static_cast<unsigned>(std::max(0, tMed)) * 1000u);
  }
  // Any other code returns false without an exception; cStat and xMotivo then tell the caller why.
  return cStat == 107;
}

std::string TNFeStatusServico::TextoLog() const {
  // Also called after TratarResposta has thrown, so it must work with the values Limpar left; zero
  // dates print as empty text.
  return "Versão Layout: " + versao + " \r\nAmbiente: " + TpAmbToStr(tpAmb) + "\r\nVersão Aplicativo: " + verAplic +
         " \r\nStatus Código: " + std::to_string(cStat) + "\r\nStatus Descrição: " + xMotivo +
         "\r\nUF: " + CodigoUFToUF(cUF) + "\r\nRecebimento: " + DataHoraLog(dhRecbto) +
         "\r\nTempo Médio: " + std::to_string(tMed) + "\r\nRetorno: " + DataHoraLog(dhRetorno) +
         "\r\nObservação: " + xObs + "\r\n";
}

std::string TNFeStatusServico::TextoErro() const {
  // Reaches the caller for failures that are not EFiscalDFeException, with the cause passed
  // alongside.
  return "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace nfe
