#include "nfe_component/component/notas_fiscais.h"

#include <optional>
#include <string_view>
#include <utility>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/component/declaracao_xml.h"
#include "nfe_component/component/dfe_report.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/component/partes_do_caminho.h"
#include "nfe_component/util/assinatura_dfe.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/xml/fiscal_xml_document.h"
#include "nfe_component/xml/leitura_dom.h"
#include "platform/core/error.h"
#include "platform/core/whole_file.h"
#include "platform/core/win1252.h"

namespace nfe {

namespace {


bool TemDeclaracao(const std::string& texto) {
  const size_t inicio = texto.find_first_not_of(" \t\r\n");
  return inicio != std::string::npos && texto.compare(inicio, 5, "<?xml") == 0;
}

// The text in UTF-8 with the UTF-8 declaration in front.
std::string ComoUTF8ComDeclaracao(const std::string& texto) {
  if (DeclaraUTF8(texto)) return texto;
  std::string corpo = SemDeclaracao(texto);
  if (!platform::IsValidUtf8(corpo)) corpo = platform::Win1252ToUtf8(corpo);
  return kDeclaracaoUTF8 + corpo;
}

std::string ZonaIana(const TTimeZoneConf& fuso) {
  if (fuso.ModoDeteccao != tzManual) return {};
  // A fixed whole-hour offset maps onto the Etc zones (whose sign is reversed).
  const std::string& t = fuso.TimeZoneStr;
  if (t.size() != 6 || (t[0] != '-' && t[0] != '+') || t[3] != ':' || t.substr(4) != "00") return {};
  if (!EhNumerico(t.substr(1, 2))) return {};
  const int horas = std::stoi(t.substr(1, 2));
  if (horas == 0) return "Etc/GMT";
  return std::string("Etc/GMT") + (t[0] == '-' ? "+" : "-") + std::to_string(horas);
}

// The component's linked DANFE report. Throws EFiscalNFeException
// "Componente DANFe não associado." (or DANFCe) without one.
TFiscalDFeDANFeReport& RelatorioAssociado(const TFiscalNFe& componente) {
  TFiscalDFeDANFeReport* danfe = componente.DANFE();
  if (danfe == nullptr) {
    throw EFiscalNFeException("Componente DA" + componente.NomeModeloDFe() + " não associado.");
  }
  return *danfe;
}

// The text after `abre` up to `fecha`: `abre` is an element's name ("<Tag",
// attributes allowed) or an attribute's start ending in its quote. nullopt
// when absent or when the value holds markup, a reference or a line break
// (then only a parser reads it right).
std::optional<std::string_view> ConteudoSimples(std::string_view texto, std::string_view abre,
                                                std::string_view fecha) {
  const size_t a = texto.find(abre);
  if (a == std::string_view::npos) return std::nullopt;
  size_t inicio = a + abre.size();
  if (abre.back() != '"') {
    if (inicio >= texto.size() || (texto[inicio] != '>' && texto[inicio] != ' ')) return std::nullopt;
    inicio = texto.find('>', inicio);
    if (inicio == std::string_view::npos || texto[inicio - 1] == '/') return std::nullopt;
    ++inicio;
  }
  const size_t b = texto.find(fecha, inicio);
  if (b == std::string_view::npos) return std::nullopt;
  const std::string_view valor = texto.substr(inicio, b - inicio);
  if (valor.find_first_of("<&\r\n") != std::string_view::npos) return std::nullopt;
  return valor;
}

// The signature values of the NFe's own Signature (the first one after its
// infNFe; a protocol's Signature comes later) read straight from the text
// the signer wrote, without building a tree for it. False when the text is
// not in the plain unprefixed form this expects.
bool LerAssinaturaDoTexto(const std::string& assinado, TSignature& assinatura) {
  const std::string_view texto(assinado);
  const size_t fimInf = texto.find("</infNFe>");
  if (fimInf == std::string_view::npos) return false;
  const size_t inicio = texto.find("<Signature", fimInf);
  if (inicio == std::string_view::npos || (texto[inicio + 10] != ' ' && texto[inicio + 10] != '>')) return false;
  const size_t fim = texto.find("</Signature>", inicio);
  if (fim == std::string_view::npos) return false;
  const std::string_view sig = texto.substr(inicio, fim - inicio);
  const auto uri = ConteudoSimples(sig, "<Reference URI=\"", "\"");
  const auto digest = ConteudoSimples(sig, "<DigestValue", "</DigestValue>");
  const auto valor = ConteudoSimples(sig, "<SignatureValue", "</SignatureValue>");
  const auto certificado = ConteudoSimples(sig, "<X509Certificate", "</X509Certificate>");
  if (!uri || !digest || !valor || !certificado || digest->empty() || valor->empty()) return false;
  assinatura.SetURI(std::string(*uri));
  assinatura.SetDigestValue(std::string(*digest));
  assinatura.SetSignatureValue(std::string(*valor));
  assinatura.SetX509Certificate(std::string(*certificado));
  return true;
}

// Where the first document of `texto` ends: the close of the authorised-note
// envelope (nfeProc or procNFe) that opens before the first "</NFe>", else
// that "</NFe>". An envelope further on belongs to a later note: taking its
// close would merge a bare note with the next note's protocol and lose that
// note. Gives the position of the closing tag and its length.
std::pair<size_t, size_t> FimDoPrimeiroDocumento(const std::string& texto) {
  const size_t fimNFe = texto.find("</NFe>");
  size_t inicioEnvelope = std::string::npos;
  std::string fecho;
  for (const std::string nome : {"nfeProc", "procNFe"}) {
    for (size_t p = texto.find("<" + nome); p != std::string::npos && p < fimNFe;
         p = texto.find("<" + nome, p + 1)) {
      const size_t depois = p + 1 + nome.size();
      if (depois < texto.size() && (texto[depois] == '>' || static_cast<unsigned char>(texto[depois]) <= ' ')) {
        if (p < inicioEnvelope) {
          inicioEnvelope = p;
          fecho = "</" + nome + ">";
        }
        break;
      }
    }
  }
  if (inicioEnvelope != std::string::npos) {
    const size_t fim = texto.find(fecho, inicioEnvelope);
    if (fim != std::string::npos) return {fim, fecho.size()};
  }
  return {fimNFe, 6};
}

}  // namespace

// ---- NotaFiscal ----

NotaFiscal::NotaFiscal(TFiscalNFe& componente)
    : componente_(componente),
      nfe_(std::make_unique<TNFe>()),
      iniWriter_(std::make_unique<TNFeIniWriter>(*nfe_)),
      iniReader_(std::make_unique<TNFeIniReader>(*nfe_)),
      reader_(std::make_unique<TNFeR>(*nfe_)),
      writer_(std::make_unique<TNFeW>(*nfe_)) {
  const auto& c = Configuracoes();
  TNFe& nfe = *nfe_;
  nfe.ide.tpNF = tnSaida;
  nfe.ide.indPag = ipVista;
  nfe.ide.verProc = "FiscalNFe";
  nfe.emit.enderEmit.xPais = "BRASIL";
  nfe.emit.enderEmit.cPais = 1058;
  nfe.emit.enderEmit.nro = "SEM NUMERO";
  nfe.dest.enderDest.xPais = "BRASIL";
  nfe.dest.enderDest.cPais = 1058;
  nfe.ide.mod = c.Geral().ModeloDFCodigo();
  nfe.infNFe.versao = VersaoDFToDbl(c.Geral().VersaoDF());
  nfe.ide.tpAmb = c.WebServices().Ambiente();
  nfe.ide.tpEmis = c.Geral().FormaEmissao();
  if (componente_.DANFE() != nullptr) nfe.ide.tpImp = componente_.DANFE()->TipoDANFE;
}

TConfiguracoesNFe& NotaFiscal::Configuracoes() const { return componente_.Configuracoes(); }

std::string NotaFiscal::NumID() const { return SomenteNumeros(nfe_->infNFe.Id); }

bool NotaFiscal::Confirmada() const { return TFiscalNFe::EhConfirmada(cStat()); }

bool NotaFiscal::Processada() const { return TFiscalNFe::EhProcessada(cStat()); }

void NotaFiscal::SetXMLOriginal(const std::string& texto) {
  xmlOriginal_ = ComoUTF8ComDeclaracao(texto);
  xmlAssinado_ = XMLEstaAssinado(xmlOriginal_) ? xmlOriginal_ : std::string();
}

const std::string& NotaFiscal::XMLAssinado() {
  if (xmlAssinado_.empty()) Assinar();
  return xmlAssinado_;
}

bool NotaFiscal::LerXML(const std::string& texto) {
  SetXMLOriginal(texto);
  std::string entrada = xmlOriginal_;
  SubstituirTodos(entrada, std::string(" xmlns=\"") + kNamespaceNFe + "\"", "");
  reader_->Leitor().SetArquivo(std::move(entrada));
  reader_->LerXml();
  return true;
}

std::string NotaFiscal::GerarXML() {
  const auto& c = Configuracoes();
  TGeradorOpcoes& opcoes = writer_->Gerador().Opcoes();
  opcoes.SetFormatoAlerta(c.Geral().FormatoAlerta());
  opcoes.SetRetirarAcentos(c.Geral().RetirarAcentos());
  opcoes.SetRetirarEspacos(c.Geral().RetirarEspacos());
  opcoes.SetIdentarXML(c.Geral().IdentarXML());
  opcoes.SetQuebraLinha(c.WebServices().QuebradeLinha());
  TNFeW::TGeradorOpcoes& nfeOpcoes = writer_->Opcoes();
  nfeOpcoes.SetNormatizarMunicipios(c.Arquivos().NormatizarMunicipios());
  nfeOpcoes.SetPathArquivoMunicipios(c.Arquivos().PathArquivoMunicipios());
  nfeOpcoes.SetCamposFatObrigatorios(c.Geral().CamposFatObrigatorios());
  nfeOpcoes.SetForcarGerarTagRejeicao938(c.Geral().ForcarGerarTagRejeicao938());
  nfeOpcoes.SetForcarGerarTagRejeicao906(c.Geral().ForcarGerarTagRejeicao906());
  nfeOpcoes.SetGerarTXTSimultaneamente(false);
  // The time-zone setting is this component's own (never process-wide).
  writer_->FusosHorarios().SetOverride(ZonaIana(c.WebServices().TimeZoneConf()));
  writer_->SetIdCSRT(c.RespTec().IdCSRT());
  writer_->SetCSRT(c.RespTec().CSRT());

  const std::string idAntes = nfe_->infNFe.Id;
  writer_->GerarXml();
  return ConcluirXML(idAntes);
}

std::string NotaFiscal::ConcluirXML(const std::string& idAntes) {
  SetXMLOriginal(writer_->Gerador().ArquivoFormatoXML());
  if (!nomeArquivo_.empty() && nfe_->infNFe.Id != idAntes) {
    nomeArquivo_ = NomeArquivoCompleto("", PartePasta(nomeArquivo_));
  }
  alertas_.clear();
  for (const std::string& alerta : writer_->Gerador().ListaDeAlertas()) {
    if (!alertas_.empty()) alertas_ += "\r\n";
    alertas_ += alerta;
  }
  return xmlOriginal_;
}

void NotaFiscal::Assinar() {
  TDFeSSL& ssl = componente_.SSL();
  if (!componente_.OnAntesDeAssinar()) ssl.ConferirCNPJCertificado(nfe_->emit.CNPJCPF);

  // A note loaded already signed is signed afresh: the old values must not
  // reach the template the signer fills.
  nfe_->Signature.SetDigestValue("");
  nfe_->Signature.SetSignatureValue("");
  nfe_->Signature.SetX509Certificate("");
  const std::string xml = GerarXML();
  const std::string assinado = ssl.Assinar(xml, "NFe", "infNFe");
  xmlAssinado_ = assinado;
  xmlOriginal_ = assinado;

  // The signature values come from the signed text: read in place when the
  // signer wrote them plainly, else from its tree (NFe/Signature, the NFe
  // being the root or inside nfeProc for a note that already had a protocol).
  if (!LerAssinaturaDoTexto(assinado, nfe_->Signature)) {
    TFiscalXmlDocument documento;
    documento.LoadFromXml(assinado);
    const TFiscalXmlNode* raiz = documento.Root();
    if (raiz != nullptr && raiz->GetLocalName() != "NFe") raiz = raiz->Children().FindAnyNs("NFe");
    const TFiscalXmlNode* assinatura = raiz != nullptr ? raiz->Children().FindAnyNs("Signature") : nullptr;
    if (assinatura == nullptr) throw EFiscalNFeException("Assinatura não encontrada no XML assinado");
    LerAssinatura(assinatura, nfe_->Signature);
  }

  if (nfe_->ide.mod == 65) {
    nfe_->infNFeSupl.qrCode = componente_.MontarURLQRCode(*nfe_);
    if (nfe_->infNFe.versao >= 4.0) {
      nfe_->infNFeSupl.urlChave =
          componente_.MontarURLConsultaNFCe(nfe_->ide.cUF, nfe_->ide.tpAmb, nfe_->infNFe.versao);
    }
    // The QR code and the signature sit after infNFe, which alone is signed:
    // only they are written again, onto the infNFe the signer was given.
    const std::string idAntes = nfe_->infNFe.Id;
    writer_->GerarXmlAposInfNFe();
    ConcluirXML(idAntes);
    xmlAssinado_ = xmlOriginal_;
  }

  const auto& arquivos = Configuracoes().Arquivos();
  if (arquivos.Salvar() && !arquivos.SalvarApenasNFeProcessadas()) {
    std::string destino = nomeArquivo_.empty() ? NomeArquivoCompleto("", "") : nomeArquivo_;
    // A file that held several notes is no one note's: written over with
    // this note alone, it would lose the others. The note goes under its own
    // name beside it.
    if (!nomeArquivo_.empty() && ArquivoDeOutraNota()) destino = NomeArquivoCompleto("", PartePasta(nomeArquivo_));
    componente_.GravarArquivo(destino, xmlAssinado_);
  }
}

bool NotaFiscal::ArquivoDeOutraNota() const {
  const TNotasFiscais& notas = componente_.NotasFiscais();
  for (int i = 0; i < notas.Count(); ++i) {
    const NotaFiscal& outra = notas.Items(i);
    if (&outra != this && outra.NomeArquivo() == nomeArquivo_) return true;
  }
  return false;
}

void NotaFiscal::Validar() {
  const std::string xml = xmlAssinado_.empty() ? xmlOriginal_ : xmlAssinado_;
  bool okVersao = false;
  const TpcnVersaoDF versao = DblToVersaoDF(okVersao, nfe_->infNFe.versao);
  const TpcnModeloDF modelo = nfe_->ide.mod == 65 ? moNFCe : moNFe;
  const TLayOutNFe layout =
      TFiscalNFe::UsaAutorizacao(versao, modelo, nfe_->ide.cUF) ? LayNfeAutorizacao : LayNfeRecepcao;

  const std::string elemento = ExtrairElementoDFe(xml, "NFe", kNamespaceNFe);
  bool valido = false;
  std::string erro;
  if (elemento.empty()) {
    erro = "NFe não encontrada no XML";
  } else {
    valido = componente_.SSL().Validar(elemento, componente_.CaminhoSchemaLayout(layout, nfe_->infNFe.versao), erro);
  }
  if (valido) {
    // An error of an earlier validation is no error of this text.
    erroValidacao_.clear();
    erroValidacaoCompleto_.clear();
    return;
  }
  erroValidacao_ = "Falha na validação dos dados da nota: " + std::to_string(nfe_->ide.nNF) + "\r\n" + alertas_;
  erroValidacaoCompleto_ = erroValidacao_ + "\r\n" + erro;
  throw EFiscalNFeException(Configuracoes().Geral().ExibirErroSchema() ? erroValidacaoCompleto_ : erroValidacao_);
}

void NotaFiscal::Imprimir() { RelatorioAssociado(componente_).ImprimirDANFE(nfe_.get()); }

void NotaFiscal::ImprimirPDF() { RelatorioAssociado(componente_).ImprimirDANFEPDF(nfe_.get()); }

bool NotaFiscal::GravarXML(const std::string& nomeArquivo, const std::string& pathArquivo) {
  if (xmlOriginal_.empty()) GerarXML();
  nomeArquivo_ = NomeArquivoCompleto(nomeArquivo, pathArquivo);
  return componente_.GravarArquivo(nomeArquivo_, xmlOriginal_);
}

std::string NotaFiscal::NomeArquivoPadrao() const {
  const std::string id = NumID();
  if (id.empty()) throw EFiscalNFeException("ID Inválido. Impossível Salvar XML");
  return id + "-nfe.xml";
}

std::string NotaFiscal::PastaArquivoPadrao() const {
  auto& arquivos = componente_.Configuracoes().Arquivos();
  const platform::TDateTime data = arquivos.EmissaoPathNFe() ? nfe_->ide.dhEmi : platform::Now();
  return ComBarra(arquivos.GetPathNFe(data, nfe_->emit.CNPJCPF, nfe_->emit.IE, nfe_->ide.mod));
}

std::string NotaFiscal::NomeArquivoCompleto(std::string nome, std::string pasta) const {
  if (nome.empty()) nome = NomeArquivoPadrao();
  if (!PartePasta(nome).empty()) return nome;
  const std::string dir = pasta.empty() ? PastaArquivoPadrao() : ComBarra(pasta);
  return dir + nome;
}

// ---- TNotasFiscais ----

size_t TNotasFiscais::Posicao(int i) const {
  if (i < 0 || i >= Count()) {
    throw EFiscalNFeException("Nenhuma nota fiscal carregada na posição " + std::to_string(i) + " (a lista tem " +
                              std::to_string(Count()) + " notas).");
  }
  return static_cast<size_t>(i);
}

NotaFiscal& TNotasFiscais::Add() {
  notas_.push_back(std::make_unique<NotaFiscal>(componente_));
  return *notas_.back();
}

void TNotasFiscais::Assinar() {
  for (auto& nota : notas_) nota->Assinar();
}

void TNotasFiscais::Validar() {
  for (auto& nota : notas_) nota->Validar();
}

// The linked report prints every loaded note when it is given none.
void TNotasFiscais::Imprimir() { RelatorioAssociado(componente_).ImprimirDANFE(nullptr); }

void TNotasFiscais::ImprimirPDF() { RelatorioAssociado(componente_).ImprimirDANFEPDF(nullptr); }

bool TNotasFiscais::LoadFromFile(const std::string& caminhoArquivo, bool gerarNFe) {
  return LoadFromFileContent(platform::ReadWholeFile(caminhoArquivo), caminhoArquivo, gerarNFe);
}

bool TNotasFiscais::LoadFromFileContent(const std::string& conteudo, const std::string& caminhoArquivo,
                                        bool gerarNFe) {
  std::string texto = conteudo;
  std::string semBOM = texto.compare(0, 3, "\xEF\xBB\xBF") == 0 ? texto.substr(3) : texto;
  if (!TemDeclaracao(semBOM)) texto = kDeclaracaoUTF8 + semBOM;
  const int antes = Count();
  const bool ok = LoadFromString(texto, gerarNFe);
  if (ok) {
    for (int i = antes; i < Count(); ++i) Items(i).SetNomeArquivo(caminhoArquivo);
  }
  return ok;
}

bool TNotasFiscais::LoadFromString(const std::string& xml, bool gerarNFe) {
  std::string texto = xml;
  const std::string aparado = Trim(texto);
  if (aparado.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    texto = aparado.substr(3);
  }
  if (!DeclaraUTF8(texto) && !platform::IsValidUtf8(texto)) texto = platform::Win1252ToUtf8(texto);
  texto = SemDeclaracao(texto);

  while (texto.find("</NFe>") != std::string::npos) {
    const auto [fim, tamanhoFecho] = FimDoPrimeiroDocumento(texto);
    const std::string documento = texto.substr(0, fim + tamanhoFecho);
    texto = Trim(std::string_view(texto).substr(fim + tamanhoFecho));
    NotaFiscal& nota = Add();
    try {
      nota.LerXML(documento);
      if (gerarNFe) nota.GerarXML();
    } catch (...) {
      // A refused document leaves no half-read note behind: a caller that
      // goes on would sign or send it.
      notas_.pop_back();
      throw;
    }
  }
  return Count() > 0;
}

}  // namespace nfe
