/*
 * Sends the loaded notes to the authority as one batch and applies the answer to them.
 * PrepararServico checks the batch size and fixes versaoLote_ from the first note; DefinirURL
 * derives the layout from it, and the service names and the message depend on both. TratarResposta
 * has two paths: an asynchronous answer yields a receipt to be polled later, while a synchronous
 * one may carry the protocol, which is matched to a note by key and merged into its XML. The free
 * functions at the top do that merging and saving, and the receipt service uses them too.
 */
#include "nfe_component/webservices/nfe_recepcao.h"

#include <zlib.h>

#include <filesystem>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/model/proc_nfe.h"
#include "nfe_component/util/assinatura_dfe.h"
#include "nfe_component/util/numero.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/webservices/conferencia_digest.h"

namespace nfe {

namespace {

TpcnVersaoDF VersaoDaNota(double versao) {
  bool ok = false;
  return DblToVersaoDF(ok, versao);
}

// Drops a leading XML declaration so the text can be nested in another document: "<?xml
// version="1.0"?><NFe>" becomes "<NFe>". Text without a declaration, or with an unclosed one,
// comes back unchanged.
std::string SemDeclaracao(const std::string& xml) {
  if (xml.rfind("<?xml", 0) != 0) return xml;
  const size_t fim = xml.find("?>");
  return fim == std::string::npos ? xml : xml.substr(fim + 2);
}

}  // namespace

// Compresses in a single deflate call, which works only because the output buffer is sized for the
// worst case beforehand.
std::string CompactarGzip(const std::string& dados) {
  z_stream zs{};
  // 15 is the largest zlib window; adding 16 asks for a gzip header and trailer instead of the
  // zlib ones.
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw EFiscalDFeException("Falha ao compactar os dados");
  }
  // deflateBound needs the initialised stream, because the bound depends on the settings chosen
  // above.
  std::string saida(deflateBound(&zs, static_cast<uLong>(dados.size())) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  zs.avail_in = static_cast<uInt>(dados.size());
  zs.next_out = reinterpret_cast<Bytef*>(saida.data());
  zs.avail_out = static_cast<uInt>(saida.size());
  const int rc = deflate(&zs, Z_FINISH);
  // Cuts the buffer to the bytes really produced. total_out is read before the stream is ended.
  saida.resize(zs.total_out);
  deflateEnd(&zs);
  // With Z_FINISH, anything but Z_STREAM_END means the output is incomplete. The check comes after
  // deflateEnd so that the stream's memory is released before the throw.
  if (rc != Z_STREAM_END) throw EFiscalDFeException("Falha ao compactar os dados");
  return saida;
}

void AplicarNFeProc(TFiscalNFe& componente, NotaFiscal& nota, const std::string& xmlProtocolo,
                    const std::string& versao) {
  TProcNFe proc;
  AplicarOpcoesGerador(componente.Configuracoes(), proc.Gerador.Opcoes());
  // Only the signed NFe element: a note loaded from an nfeProc must not be
  // wrapped twice.
  proc.XMLNFe = SemDeclaracao(ExtrairElementoDFe(nota.XMLOriginal(), "NFe", kNamespaceNFe));
  proc.XMLProt = xmlProtocolo;
  proc.versao = versao;
  // On failure the throw comes before SetXMLOriginal, so the note keeps its previous XML and no
  // file is touched.
  if (!proc.GerarXML()) {
    std::string alertas;
    for (const auto& a : proc.Gerador.ListaDeAlertas()) alertas += "\r\n" + a;
    throw EFiscalNFeException("Falha ao gerar o nfeProc da nota " + nota.NumID() + alertas);
  }
  nota.SetXMLOriginal(proc.Gerador.ArquivoFormatoXML());
  GravarNotaAtualizada(componente, nota);
}

// Works from the note's current XML and, under SalvarApenasNFeProcessadas, from its confirmed
// state, so callers must update both the protocol and the XML before calling.
void GravarNotaAtualizada(TFiscalNFe& componente, NotaFiscal& nota) {
  const auto& arquivos = componente.Configuracoes().Arquivos();
  if (!arquivos.Salvar()) return;
  if (arquivos.SalvarApenasNFeProcessadas() && !nota.Confirmada()) return;
  std::string gravado;
  if (!nota.NomeArquivo().empty() && std::filesystem::exists(nota.NomeArquivo())) {
    componente.GravarArquivo(nota.NomeArquivo(), nota.XMLOriginal());
    gravado = nota.NomeArquivo();
  }
  // gravado stays empty when there was no source file to rewrite, so the default name is then
  // saved. When both names are equal, the comparison prevents a second write of the same file.
  if (nota.NomeArquivoCompleto("", "") != gravado) nota.GravarXML();
}

TNFeRecepcao::TNFeRecepcao(TFiscalNFe& componente, TNotasFiscais& notas)
    : TNFeWebService(componente), notas_(notas) {
  Limpar();
}

// The constructor calls this too, so a new object starts with the configured environment and state
// code.
void TNFeRecepcao::Limpar() {
  TNFeWebService::Limpar();
  Status = 2;
  Layout = LayNfeRecepcao;
  SufixoEnvio = "env-lot";
  SufixoResposta = "rec";
  versao.clear();
  verAplic.clear();
  xMotivo.clear();
  Recibo.clear();
  nProt.clear();
  chNFe.clear();
  cStat = 0;
  tMed = 0;
  dhRecbto = 0;
  tpAmb = configuracoes_.WebServices().Ambiente();
  cUF = configuracoes_.WebServices().UFCodigo();
}

// Checks the batch before anything is prepared: one note at most for NFC-e, which is also forced
// to synchronous mode, and 50 otherwise. An empty batch passes and takes the configured version.
void TNFeRecepcao::PrepararServico() {
  const int quantidade = notas_.Count();
  if (configuracoes_.Geral().ModeloDF() == moNFCe) {
    Sincrono = true;
    if (quantidade > 1) {
      LevantarErro("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: " +
                   std::to_string(quantidade));
    }
  } else if (quantidade > 50) {
    LevantarErro("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                 std::to_string(quantidade));
  }
  // Only the first note is consulted, so the notes of one batch are expected to share a layout
  // version. DefinirURL, DefinirServicoEAction and DefinirDadosMsg all choose by this value.
  versaoLote_ = quantidade > 0 ? VersaoDaNota(notas_.Items(0).NFe().infNFe.versao) : configuracoes_.Geral().VersaoDF();
  TNFeWebService::PrepararServico();
  // From ve400 on, the header element is left empty; older layouts use the saved name.
  ElementoCabecalho = versaoLote_ < ve400 ? elementoCabecalhoSalvo_ : std::string();
}

// The first note, when there is one, overrides the configured model and state code, so the
// endpoint follows the document. Its environment must equal the configured one, or the exception
// stops a note made for one environment from being sent to the other.
void TNFeRecepcao::DefinirURL() {
  int codigoUF = configuracoes_.WebServices().UFCodigo();
  modelo_ = configuracoes_.Geral().ModeloDF();
  if (notas_.Count() > 0) {
    const TNFe& nfe = notas_.Items(0).NFe();
    modelo_ = nfe.ide.mod == 65 ? moNFCe : moNFe;
    codigoUF = nfe.ide.cUF;
    if (nfe.ide.tpAmb != configuracoes_.WebServices().Ambiente()) {
      throw EFiscalNFeException(
          "Ambiente do XML (tpAmb) é diferente do configurado no Componente "
          "(Configuracoes.WebServices.Ambiente)");
    }
  }
  tpAmb = configuracoes_.WebServices().Ambiente();
  // Must be settled before DefinirServicoEAction and DefinirDadosMsg, which both branch on Layout.
  Layout = TFiscalNFe::UsaAutorizacao(versaoLote_, modelo_, codigoUF) ? LayNfeAutorizacao : LayNfeRecepcao;
  DefinirURLDaUF(modelo_, codigoUF, tpAmb, versaoLote_);
}

// The two older forms always replace the looked-up names; ve400 keeps them and fills in only what
// is empty.
void TNFeRecepcao::DefinirServicoEAction() {
  const std::string w = NamespaceWsdl();
  if (Layout == LayNfeRecepcao) {
    Servico = w + "NfeRecepcao2";
    SoapAction = Servico;
  } else if (versaoLote_ < ve400) {
    Servico = w + "NfeAutorizacao";
    SoapAction = Servico;
  } else {
    if (Servico.empty()) Servico = w + "NFeAutorizacao4";
    if (SoapAction.empty()) SoapAction = Servico + "/nfeAutorizacaoLote";
  }
  if (Zipado) {
    // The suffix is appended to the action chosen above: under ve400 the default ends in
    // "/nfeAutorizacaoLoteZIP". SoapAction must therefore be fresh on each run, or the suffix
    // would be added twice.
    SoapAction += versaoLote_ < ve400 ? "LoteZip" : "ZIP";
    ElementoDados = "nfeDadosMsgZip";
  } else {
    ElementoDados = "nfeDadosMsg";
  }
}

// Joins the signed notes inside one enviNFe element. Whatever surrounds each NFe element, such as
// a declaration or an enclosing nfeProc, is left out.
void TNFeRecepcao::DefinirDadosMsg() {
  std::string indSinc;
  if (Layout == LayNfeAutorizacao || configuracoes_.Geral().ModeloDF() == moNFCe || versaoLote_ > ve300) {
    indSinc = std::string("<indSinc>") + (Sincrono ? "1" : "0") + "</indSinc>";
  }
  std::string notas;
  for (int i = 0; i < notas_.Count(); ++i) {
    const std::string& xml = notas_.Items(i).XMLAssinado();
    const size_t inicio = xml.find("<NFe");
    const size_t fim = inicio == std::string::npos ? std::string::npos : xml.find("</NFe>", inicio);
    // A note without a complete NFe element adds nothing to the batch.
    if (fim == std::string::npos) continue;
    // 6 is the length of "</NFe>", so the closing tag is included.
    notas += xml.substr(inicio, fim + 6 - inicio);
  }
  DadosMsg = std::string("<enviNFe xmlns=\"") + kNamespaceNFe + "\" versao=\"" + VersaoServico + "\"><idLote>" +
             Trim(Lote) + "</idLote>" + indSinc + notas + "</enviNFe>";
  if (Zipado) {
    // The declaration goes inside the compressed data, and Base64 makes the result fit as element
    // text. The size check below therefore measures the encoded form, not the original XML.
    DadosMsg = CodificarBase64(CompactarGzip("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + DadosMsg));
  }
  // Characters, not bytes: an accented letter counts once.
  const size_t caracteres = static_cast<size_t>(ContarCaracteres(DadosMsg));
  // 512000 is 500 * 1024. The message divides by 1024 and drops the remainder, so 513024
  // characters are reported as 501 Kbytes.
  if (caracteres > 512000) {
    LevantarErro("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: " + std::to_string(caracteres / 1024) +
                 " Kbytes");
  }
  // A receipt from an earlier batch must not remain, because PrefixoArquivo names synchronous
  // files after Recibo when it is filled.
  Recibo.clear();
}

// True means accepted for processing (103) on the asynchronous path, but a protocol applied to a
// loaded note on the synchronous one.
bool TNFeRecepcao::TratarResposta() {
  ExtrairResposta({"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult", "nfeAutorizacaoLoteZipResult", "nfeResultMsg",
                   "nfeResultMsgZip", "nfeRecepcaoLote2Result"});
  // NF-e batches below ve310 are read as asynchronous even when Sincrono is set.
  const bool assincrono = !Sincrono || (configuracoes_.Geral().ModeloDF() == moNFe && versaoLote_ < ve310);
  if (assincrono) {
    TretEnvDFe ret;
    ret.XML = RespostaWS;
    ret.LerXml();
    versao = ret.versao;
    tpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    cUF = ret.cUF;
    Recibo = ret.infRec.nRec;
    dhRecbto = ret.dhRecbto;
    tMed = ret.infRec.tMed;
    Mensagem = xMotivo;
    return cStat == 103;
  }

  // The synchronous answer is read with the parser of the status query, so its root element is
  // renamed to retConsSitNFe first. Positions are found in the lower-case copy and applied to the
  // original, which requires both to have the same length.
  std::string texto = RespostaWS;
  const std::string minusculo = MinusculasAscii(texto);
  const char* de = minusculo.find("retenvinfe") != std::string::npos ? "retEnviNFe" : "retConsReciNFe";
  // Case-insensitive replacement of the root name.
  std::string saida;
  const std::string alvo = MinusculasAscii(de);
  size_t pos = 0;
  // Replaces every occurrence, so the opening and closing tags stay paired:
  // "<retEnviNFe>...</retEnviNFe>" becomes "<retConsSitNFe>...</retConsSitNFe>".
  for (size_t achado; (achado = minusculo.find(alvo, pos)) != std::string::npos; pos = achado + alvo.size()) {
    saida += texto.substr(pos, achado - pos) + "retConsSitNFe";
  }
  saida += texto.substr(pos);

  TRetConsSitNFe ret(VersaoServico);
  ret.XML = saida;
  ret.LerXml();
  versao = ret.versao;
  tpAmb = ret.tpAmb;
  verAplic = ret.verAplic;
  cUF = ret.cUF;
  dhRecbto = ret.dhRecbto;
  Recibo = ret.nRec;
  if (Recibo.empty()) {
    // A batch kept for later processing answers its receipt inside infRec.
    TretEnvDFe recebido;
    recebido.XML = RespostaWS;
    if (recebido.LerXml()) Recibo = recebido.infRec.nRec;
  }
  chNFe = ret.chNFe;
  // The note's own result takes precedence over the batch's: batch 104 with protocol 100 leaves
  // 100 here. The checks below go back to ret.cStat for the batch code.
  cStat = ret.protNFe.cStat > 0 ? ret.protNFe.cStat : ret.cStat;
  xMotivo = !ret.protNFe.xMotivo.empty() ? ret.protNFe.xMotivo : ret.xMotivo;
  Mensagem = xMotivo;
  if (ret.cStat == 104 && ret.protNFe.cStat == 0) {
    // A processed batch whose answer holds no protocol says nothing of the
    // note: its bare "Lote processado" would pass for the reason.
    Mensagem = "Resposta sem protocolo da nota: " + std::to_string(ret.cStat) + " - " + ret.xMotivo;
  }
  // Both levels must agree: the batch was processed and the protocol's code counts as processed. A
  // refused note returns here with its reason in Mensagem and its protNFe untouched.
  const bool autorizado = ret.cStat == 104 && TFiscalNFe::EhProcessada(ret.protNFe.cStat);
  if (!autorizado) return false;

  nProt = ret.protNFe.nProt;
  const std::string chave = SomenteNumeros(ret.protNFe.chDFe);
  NotaFiscal* nota = nullptr;
  for (int i = 0; i < notas_.Count() && nota == nullptr; ++i) {
    if (notas_.Items(i).NumID() == chave) nota = &notas_.Items(i);
  }
  if (nota == nullptr) {
    // Another note's protocol must never pass for this batch's success.
    Mensagem = "Protocolo recebido para chave diferente: " + chave;
    return false;
  }
  // Runs before any protocol field is written, so if it raises, the note stays as it was.
  ConferirDigestProtocolo(configuracoes_.Geral().ValidarDigest(), *nota, ret.protNFe.cStat, ret.protNFe.digVal,
                          ret.protNFe.nProt, ComparacaoDigest::kExata, OrigemProtocolo::kRespostaAoEnvio);
  TProcNFe& p = nota->NFe().protNFe;
  p.cStat = ret.protNFe.cStat;
  p.tpAmb = ret.tpAmb;
  p.verAplic = ret.verAplic;
  p.chNFe = ret.protNFe.chDFe;
  p.dhRecbto = ret.protNFe.dhRecbto;
  p.nProt = ret.protNFe.nProt;
  p.digVal = ret.protNFe.digVal;
  p.xMotivo = ret.protNFe.xMotivo;
  p.cMsg = ret.protNFe.cMsg;
  p.xMsg = ret.protNFe.xMsg;
  // The raw protocol element is kept beside the parsed fields, and the same text goes into the
  // nfeProc.
  p.XMLProt = ret.XMLprotNFe;
  AplicarNFeProc(componente_, *nota, ret.XMLprotNFe, VersaoServico);
  return true;
}

// The synchronous text shows the key, the asynchronous one the receipt and the average time, since
// each answer fills different fields.
std::string TNFeRecepcao::TextoLog() const {
  if (Sincrono) {
    return "Versão Layout: " + versao + " \r\nAmbiente: " + TpAmbToStr(tpAmb) + " \r\nVersão Aplicativo: " +
           verAplic + " \r\nStatus Código: " + std::to_string(cStat) + " \r\nStatus Descrição: " + xMotivo +
           " \r\nUF: " + CodigoUFToUF(cUF) + " \r\ndhRecbto: " + DataHoraLog(dhRecbto) + " \r\nchNFe: " + chNFe +
           " \r\n";
  }
  return "Versão Layout: " + versao + " \r\nAmbiente: " + TpAmbToStr(tpAmb) + " \r\nVersão Aplicativo: " + verAplic +
         " \r\nStatus Código: " + std::to_string(cStat) + " \r\nStatus Descrição: " + xMotivo + " \r\nUF: " +
         CodigoUFToUF(cUF) + " \r\nRecibo: " + Recibo + " \r\nRecebimento: " + DataHoraLog(dhRecbto) +
         " \r\nTempo Médio: " + std::to_string(tMed) + " \r\n";
}

// Also sets SufixoResposta in synchronous mode: "pro-rec" with the receipt as name once one is
// known, otherwise "pro-lot" with the batch number.
std::string TNFeRecepcao::PrefixoArquivo() {
  if (!Sincrono) return NomeArquivoSeguro(Lote);
  if (!Recibo.empty()) {
    SufixoResposta = "pro-rec";
    return NomeArquivoSeguro(Recibo);
  }
  SufixoResposta = "pro-lot";
  return NomeArquivoSeguro(Lote);
}

}  // namespace nfe
