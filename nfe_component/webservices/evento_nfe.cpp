#include "nfe_component/webservices/evento_nfe.h"

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/model/state_time_zones.h"
#include "nfe_component/util/chave_acesso.h"
#include "nfe_component/util/documentos.h"
#include "nfe_component/util/texto.h"

namespace nfe {

const char* const kCondicaoUsoCCe =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

int TInfEvento::cOrgaoEfetivo() const {
  if (cOrgao != 0) return cOrgao;
  if (chNFe.size() < 2 || !EhNumerico(chNFe.substr(0, 2))) return 0;
  return std::stoi(chNFe.substr(0, 2));
}

std::string TInfEvento::TipoEvento() const { return tpEvento == teNaoMapeado ? std::string() : TpEventoToStr(tpEvento); }

std::string TInfEvento::DescEvento() const {
  switch (tpEvento) {
    case teCCe: return "Carta de Correcao";
    case teCancelamento: return "Cancelamento";
    case teManifDestConfirmacao: return "Confirmacao da Operacao";
    case teManifDestCiencia: return "Ciencia da Operacao";
    case teManifDestDesconhecimento: return "Desconhecimento da Operacao";
    case teManifDestOperNaoRealizada: return "Operacao nao Realizada";
    case teCancelamentoPorSubstituicao: return "Cancelamento por substituicao";
    case teEPECNFe: return "EPEC";
    default: return {};
  }
}

TInfEventoCollectionItem& TEventoNFe::New() {
  Evento.push_back(std::make_unique<TInfEventoCollectionItem>());
  return *Evento.back();
}

std::unique_ptr<TFiscalXmlWriterOptions> TEventoNFe::CreateOptions() {
  return std::make_unique<TFiscalXmlWriterOptions>();
}

std::string TEventoNFe::DataHoraComFuso(platform::TDateTime valor, int cUF) const {
  std::string offset;
  if (FusoHorario.ModoDeteccao == tzManual && !FusoHorario.TimeZoneStr.empty()) {
    offset = FusoHorario.TimeZoneStr;
  } else {
    StateTimeZones zonas;
    offset = zonas.OffsetText(cUF == 90 || cUF == 91 || cUF == 0 ? 53 : cUF, valor);
  }
  return platform::FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", valor) + offset;
}

std::unique_ptr<TFiscalXmlNode> TEventoNFe::GerarInfEvento(TInfEvento& inf) {
  auto no = CreateElement("infEvento");
  no->SetAttribute("Id", inf.Id);
  const int cOrgao = inf.cOrgaoEfetivo();
  no->AppendChild(AddNode(TipoCampo::Inteiro, "HP08", "cOrgao", 1, 2, 1, cOrgao));
  no->AppendChild(AddNode(TipoCampo::Texto, "HP09", "tpAmb", 1, 1, 1, TpAmbToStr(inf.tpAmb),
                          "Identificação do Ambiente"));
  std::string documento = SomenteNumeros(inf.CNPJ);
  if (documento.empty()) documento = ExtrairCNPJChave(inf.chNFe);
  const int serie = ExtrairSerieChave(inf.chNFe);
  const bool manifestacao = inf.tpEvento == teManifDestConfirmacao || inf.tpEvento == teManifDestCiencia ||
                            inf.tpEvento == teManifDestDesconhecimento ||
                            inf.tpEvento == teManifDestOperNaoRealizada;
  if (documento.size() == 14 && serie >= 910 && serie <= 969 && !manifestacao) documento = documento.substr(3, 11);
  if (documento.size() == 14) {
    no->AppendChild(AddNode(TipoCampo::Texto, "HP10", "CNPJ", 14, 14, 1, documento, "CNPJ(MF)"));
    if (!ValidarCNPJ(documento)) AddAlert("HP10", "CNPJ", "Conteúdo inválido", "CNPJ(MF)");
  } else {
    no->AppendChild(AddNode(TipoCampo::Texto, "HP11", "CPF", 11, 11, 1, documento, "CPF"));
    if (!ValidarCPF(documento)) AddAlert("HP11", "CPF", "Conteúdo inválido", "CPF");
  }
  no->AppendChild(AddNode(TipoCampo::Texto, "HP12", "chNFe", 44, 44, 1, inf.chNFe, "Chave do DFe"));
  if (!ConferirChaveAcesso(inf.chNFe)) AddAlert("HP12", "chNFe", "Chave de NF-e inválida", "");
  no->AppendChild(AddNode(TipoCampo::Texto, "HP13", "dhEvento", 1, 50, 1, DataHoraComFuso(inf.dhEvento, cOrgao)));
  no->AppendChild(AddNode(TipoCampo::Inteiro, "HP14", "tpEvento", 6, 6, 1,
                          inf.TipoEvento().empty() ? 0 : std::stoi(inf.TipoEvento())));
  no->AppendChild(AddNode(TipoCampo::Inteiro, "HP15", "nSeqEvento", 1, 2, 1, inf.nSeqEvento));
  no->AppendChild(AddNode(TipoCampo::Texto, "HP16", "verEvento", 1, 4, 1, Versao));

  const TDetEvento& d = inf.detEvento;
  std::unique_ptr<TFiscalXmlNode> det;
  auto abrirDetalhe = [&] {
    det = CreateElement("detEvento");
    det->SetAttribute("versao", Versao);
    det->AppendChild(AddNode(TipoCampo::Texto, "HP19", "descEvento", 4, 60, 1, inf.DescEvento()));
  };
  switch (inf.tpEvento) {
    case teCancelamento:
      abrirDetalhe();
      det->AppendChild(AddNode(TipoCampo::Texto, "HP20", "nProt", 15, 15, 1, d.nProt));
      det->AppendChild(AddNode(TipoCampo::Texto, "HP21", "xJust", 15, 255, 1, d.xJust));
      break;
    case teCCe:
      abrirDetalhe();
      det->AppendChild(AddNode(TipoCampo::Texto, "HP20", "xCorrecao", 15, 1000, 1, d.xCorrecao));
      det->AppendChild(AddNode(TipoCampo::Texto, "HP20a", "xCondUso", 1, 5000, 1,
                               d.xCondUso().empty() ? std::string(kCondicaoUsoCCe) : d.xCondUso()));
      break;
    case teManifDestConfirmacao:
    case teManifDestCiencia:
      abrirDetalhe();
      break;
    case teManifDestDesconhecimento:
      abrirDetalhe();
      det->AppendChild(AddNode(TipoCampo::Texto, "HP20", "xJust", 15, 255, 0, d.xJust));
      break;
    case teManifDestOperNaoRealizada:
      abrirDetalhe();
      det->AppendChild(AddNode(TipoCampo::Texto, "HP20", "xJust", 15, 255, 1, d.xJust));
      break;
    case teCancelamentoPorSubstituicao:
      abrirDetalhe();
      det->AppendChild(AddNode(TipoCampo::Inteiro, "HP20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
      det->AppendChild(AddNode(TipoCampo::Texto, "HP21", "tpAutor", 1, 1, 1, "1"));
      det->AppendChild(AddNode(TipoCampo::Texto, "HP22", "verAplic", 1, 20, 1, d.verAplic));
      det->AppendChild(AddNode(TipoCampo::Texto, "HP23", "nProt", 15, 15, 1, d.nProt));
      det->AppendChild(AddNode(TipoCampo::Texto, "HP24", "xJust", 15, 255, 1, d.xJust));
      det->AppendChild(AddNode(TipoCampo::Texto, "HP25", "chNFeRef", 44, 44, 1, d.chNFeRef, "Chave do DFe"));
      if (!ConferirChaveAcesso(d.chNFeRef)) AddAlert("HP31", "chNFeRef", "Chave de NF-e Refenciada inválida", "");
      break;
    default:
      break;
  }
  if (det) no->AppendChild(std::move(det));
  return no;
}

bool TEventoNFe::GerarXml() {
  ListaDeAlertas().clear();
  Document().ClearRoot();
  auto raiz = CreateElement("envEvento", kNamespaceNFe);
  raiz->SetAttribute("versao", Versao);
  raiz->AppendChild(AddNode(TipoCampo::Inteiro64, "#1", "idLote", 1, 15, 1, idLote, "Numero do Lote"));
  for (auto& item : Evento) {
    TInfEvento& inf = item->InfEvento;
    std::string seq = std::to_string(inf.nSeqEvento);
    if (seq.size() < 2) seq.insert(0, 2 - seq.size(), '0');
    inf.Id = "ID" + inf.TipoEvento() + SomenteNumeros(inf.chNFe) + seq;
    if (inf.Id.size() < 54) AddAlert("HP07", "ID", "ID de Evento inválido", "");
    auto evento = CreateElement("evento", kNamespaceNFe);
    evento->SetAttribute("versao", Versao);
    evento->AppendChild(GerarInfEvento(inf));
    raiz->AppendChild(std::move(evento));
  }
  if (Evento.size() > 20) {
    AddAlert("#1", "evento", "Número de ocorrências maior que o máximo permitido - Máximo 20", "");
  }
  Document().SetRoot(std::move(raiz));
  std::string texto = Document().SaveToXml();
  std::string semQuebras;
  for (char c : texto) {
    if (c != '\r' && c != '\n') semQuebras += c;
  }
  // The serialiser's declaration is not part of the message.
  if (semQuebras.rfind("<?xml", 0) == 0) semQuebras = semQuebras.substr(semQuebras.find("?>") + 2);
  XML = semQuebras;
  return true;
}

}  // namespace nfe
