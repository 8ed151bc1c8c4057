/*
 * Requests the voiding of a range of invoice numbers and keeps the answer. The caller fills in the
 * range fields and the justification. DefinirURL then settles the endpoint and VersaoServico,
 * DefinirServicoEAction completes the names the lookup left empty, and DefinirDadosMsg builds and
 * signs the request, so they depend on running in that order. TratarResposta copies the answer
 * into the public fields and joins the signed request still held in DadosMsg with the answer into
 * one document.
 */
#include "nfe_component/webservices/nfe_inutilizacao.h"

#include "nfe_component/component/arquivos_conf.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/webservices/inut_nfe.h"

namespace nfe {

TNFeInutilizacao::TNFeInutilizacao(TFiscalNFe& componente) : TNFeWebService(componente) { Limpar(); }

// Resets the answer fields and the service settings. The range inputs and the justification stay,
// so they survive a call made between filling them in and sending.
void TNFeInutilizacao::Limpar() {
  TNFeWebService::Limpar();
  Status = 6;
  Layout = LayNfeInutilizacao;
  SufixoEnvio = "ped-inu";
  SufixoResposta = "inu";
  versao.clear();
  verAplic.clear();
  xMotivo.clear();
  Protocolo.clear();
  XML_ProcInutNFe.clear();
  cStat = 0;
  dhRecbto = 0;
  tpAmb = configuracoes_.WebServices().Ambiente();
  cUF = configuracoes_.WebServices().UFCodigo();
}

// Trims before counting, so padding cannot reach the minimum: "  Erro de série  " becomes 13
// characters and is refused. The old justification is replaced only after both checks pass.
void TNFeInutilizacao::SetJustificativa(const std::string& valor) {
  const std::string texto = Trim(valor);
  if (texto.empty()) {
    LevantarErro("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
  } else if (ContarCaracteres(texto) < 15) {
    LevantarErro(
        "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 "
        "caracteres");
  }
  justificativa_ = texto;
}

// Modelo must be 55 or 65 before this runs; its default of 0 raises the exception.
void TNFeInutilizacao::DefinirURL() {
  VersaoServico.clear();
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  TpcnModeloDF modelo = moNFe;
  if (Modelo == 65) {
    modelo = moNFCe;
  } else if (Modelo != 55) {
    throw EFiscalNFeException("Modelo Inválido: " + std::to_string(Modelo));
  }
  // This local hides the member of the same name, which holds the version read from the answer.
  double versao = VersaoDFToDbl(configuracoes_.Geral().VersaoDF());
  componente_.LerServicoDaTabela(ModeloDFToPrefixo(modelo), configuracoes_.WebServices().UF(),
                                 configuracoes_.WebServices().Ambiente(), LayOutToServico(Layout), versao, URL, Servico,
                                 SoapAction);
  VersaoServico = FormatarDecimal(versao, 2);
}

// Under ve400 the names found in the table win and the fixed ones only fill gaps. The last branch
// overwrites both names whatever the table gave.
void TNFeInutilizacao::DefinirServicoEAction() {
  const auto& g = configuracoes_.Geral();
  if (g.VersaoDF() == ve400) {
    if (Servico.empty()) Servico = NamespaceWsdl() + "NFeInutilizacao4";
    if (SoapAction.empty()) SoapAction = Servico + "/nfeInutilizacaoNF";
  } else if (configuracoes_.WebServices().UFCodigo() == 29 && Modelo == 55 && g.VersaoDF() == ve310 &&
             g.FormaEmissao() == teNormal) {
    if (Servico.empty()) Servico = NamespaceWsdl() + "NfeInutilizacao";
    SoapAction = Servico + "/NfeInutilizacao";
  } else {
    Servico = NamespaceWsdl() + "NfeInutilizacao2";
    SoapAction = Servico;
  }
}

// Needs VersaoServico, which DefinirURL sets.
void TNFeInutilizacao::DefinirDadosMsg() {
  TinutNFe inut;
  inut.tpAmb = configuracoes_.WebServices().Ambiente();
  inut.cUF = configuracoes_.WebServices().UFCodigo();
  inut.ano = Ano;
  inut.CNPJ = CNPJ;
  inut.modelo = Modelo;
  inut.serie = Serie;
  inut.nNFIni = NumeroInicial;
  inut.nNFFin = NumeroFinal;
  inut.xJust = justificativa_;
  inut.Versao = VersaoServico;
  const std::string xml = inut.GerarXML();
  AssinarDados(xml, "inutNFe", "infInut", "Falha ao assinar Inutilização Nota Fiscal Eletrônica ");
  // Read only after GerarXML, since nothing here sets the identifier earlier. PrefixoArquivo takes
  // the file name from it.
  ID = inut.ID;
}

bool TNFeInutilizacao::TratarResposta() {
  ExtrairResposta({"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeResultMsg"});
  TRetInutNFe ret;
  ret.XML = RespostaWS;
  ret.LerXml();
  versao = ret.versao;
  tpAmb = ret.tpAmb;
  verAplic = ret.verAplic;
  cStat = ret.cStat;
  xMotivo = ret.xMotivo;
  cUF = ret.cUF;
  dhRecbto = ret.dhRecbto;
  Protocolo = ret.nProt;
  Mensagem = xMotivo;
  if (cStat == 102 || cStat == 563) {
    std::string pedido = DadosMsg;
    // The request is nested in a new document, and XML allows a declaration only at the very
    // start.
    if (pedido.rfind("<?xml", 0) == 0) pedido = pedido.substr(pedido.find("?>") + 2);
    XML_ProcInutNFe = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"") + VersaoServico +
                      "\" xmlns=\"" + kNamespaceNFe + "\">" + pedido + RespostaWS + "</ProcInutNFe>";
    auto& arquivos = configuracoes_.Arquivos();
    const std::string pasta = arquivos.GetPathInu(arquivos.SepararPorCNPJ() ? CNPJ : std::string(), "",
                                                  Modelo == 65 ? "NFCe" : "NFe");
    const std::string nome = PrefixoArquivo() + "-procInutNFe.xml";
    // The path is set even when saving is off; the file itself is written only under Salvar.
    NomeArquivo = NomeNaPasta(pasta, nome);
    if (arquivos.Salvar()) componente_.GravarArquivo(nome, XML_ProcInutNFe, pasta);
  }
  return cStat == 102;
}

// An ID of "ID3524" would give "3524", and so the file "3524-procInutNFe.xml".
std::string TNFeInutilizacao::PrefixoArquivo() { return SomenteNumeros(ID); }

std::string TNFeInutilizacao::TextoLog() const {
  return "Versão Layout: " + versao + " \r\nAmbiente: " + TpAmbToStr(tpAmb) + " \r\nVersão Aplicativo: " + verAplic +
         " \r\nStatus Código: " + std::to_string(cStat) + " \r\nStatus Descrição: " + xMotivo + " \r\nUF: " +
         CodigoUFToUF(cUF) + " \r\nRecebimento: " + DataHoraLog(dhRecbto) + " \r\n";
}

}  // namespace nfe
