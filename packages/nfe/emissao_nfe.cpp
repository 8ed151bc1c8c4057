#include "packages/nfe/emissao_nfe.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "packages/nfe/textos_nfe.h"
#include "platform/core/ascii_text.h"
#include "nfe_component/danfe/danfe_pdf.h"
#include "nfe_component/model/proc_nfe.h"
#include "nfe_component/webservices/conferencia_digest.h"
#include "nfe_component/webservices/web_services.h"
#include "packages/nfe/cancelamento_registrado.h"
#include "platform/core/date_time.h"
#include "platform/core/dialogs.h"
#include "shared/funcoes/aguarde.h"
#include "shared/xmlzip/xml_zip.h"

namespace packages::nfe {

namespace {

constexpr char kNotaFinalizada[] =
    "A nota já está autorizada ou cancelada na Sefaz: o XML autorizado foi mantido e nada foi refeito.";


std::string Digitos(std::string_view texto) { return platform::OnlyDigits(texto); }

// The reply columns are VARCHAR(1000) at most.
std::string Motivo(std::string texto) {
  if (texto.size() > 1000) texto.resize(1000);
  return texto;
}

platform::db::Value Momento(platform::TDateTime t) {
  return t == 0 ? platform::db::Value() : platform::db::Value(platform::db::Timestamp{t});
}

}  // namespace

void DestinoDanfePdf::Imprimir(const ::nfe::TNFe& nota, const ::nfe::OpcoesDanfe& opcoes) {
  impressos_.push_back(::nfe::ImprimirDANFEPDF(nota, opcoes, pasta_));
}

EmissaoNfe::EmissaoNfe(TdmNfe& dm) : dm_(dm) {}

std::string EmissaoNfe::Texto(std::string_view campo) const {
  const platform::db::Value& v = dm_.cdsNotaFiscal.Get(dm_.NotaAtual(), campo);
  if (v.IsNull()) return {};
  if (v.GetKind() == platform::db::Value::Kind::kText) return v.AsText();
  if (v.GetKind() == platform::db::Value::Kind::kBinary) return v.AsBinary().bytes;
  return platform::db::FormatValue(v);
}

int EmissaoNfe::Inteiro(std::string_view campo, int padrao) const {
  const platform::db::Value& v = dm_.cdsNotaFiscal.Get(dm_.NotaAtual(), campo);
  if (v.IsNull()) return padrao;
  if (v.GetKind() == platform::db::Value::Kind::kInteger) return static_cast<int>(v.AsInteger());
  try {
    return std::stoi(platform::TrimSpaceCopy(Texto(campo)));
  } catch (const std::exception&) {
    return padrao;
  }
}

void EmissaoNfe::Configura(::nfe::TFiscalNFe& componente, bool nfce) {
  if (nfce) {
    dm_.AtualizaConfigFiscalNFCE(componente);
  } else {
    dm_.AtualizaConfigFiscal();
  }
  if (AposConfigurar) AposConfigurar(componente);
}

// ---- Send pass ----------------------------------------------------------------------

std::vector<int32_t> EmissaoNfe::EnviarSelecionadas(const std::vector<size_t>& marcadas) {
  TFuncoes& f = dm_.Funcoes();
  std::vector<int32_t> processadas;
  ultimoEnvio_.clear();
  if (marcadas.empty()) {
    f.Alerta(kNenhumaSelecionada, platform::kAlertaInformacao);
    return processadas;
  }
  dm_.AtualizaDadosConfig();
  const platform::db::Value& serieConf = dm_.cdsConf_Nfe.Get(0, "CNFE_SERIE_NOTA");
  const int64_t serieNotas = serieConf.IsNull() ? -1 : std::stoll(platform::db::FormatValue(serieConf));
  {
    // Shown over a backdrop while the notes go out; hidden before printing.
    shared::Aguarde aguarde(f, "", true);
    for (size_t linha : marcadas) {
      dm_.SetNotaAtual(linha);
      // The list may be stale: another workstation or the transmitter may
      // have sent the note since it was loaded.
      const int situacao = dm_.SituacaoGravada();
      if (situacao == 3 || situacao == 4 || situacao < 0) continue;
      // Taken elsewhere to another state since it was listed: neither a
      // number is drawn for it nor anything sent or written over that work.
      if (situacao != Inteiro("NTFI_SITUACAO_NFE", -1)) {
        f.Alerta(kNotaAlteradaEmOutraEstacao, platform::kAlertaErro);
        continue;
      }
      processadas.push_back(Inteiro("NTFI_ID"));
      ultimoEnvio_.push_back(ResultadoEnvio{processadas.back(), platform::TrimSpaceCopy(Texto("NTFI_NUMERO_NOTA")), false, {}, {}});
      if (Inteiro("NTFI_SERIE_NOTA", -1) != serieNotas) {
        dm_.StatusNota("Editar");
        LogaFalha(std::string("NFe não Transmitida") + kCrLf +
                  "Série da Nota Fiscal Inválida para a Forma de Emissão NORMAL");
        dm_.GravarSeNaoFinalizada();
        continue;
      }
      dm_.StatusNota("Editar");
      autorizadaAgora_ = false;
      recusadaAgora_ = false;
      try {
        const int tipo = Inteiro("NTFI_TIPO_NFE", -1);
        if (Inteiro("NTFI_NUMERO_NOTA", 0) == -1 && tipo == 0 && !dm_.PreencheDadosNFe()) {
          // A note that cannot be built gets no number: a drawn number would be
          // a gap that has to be voided. The builder has shown what is wrong;
          // only its log entry is stored, the status does not move.
          ultimoEnvio_.back().motivo = "Nota não montada";
          dm_.GravarSeNaoFinalizada();
          continue;
        }
        if (Inteiro("NTFI_NUMERO_NOTA", 0) == -1) {
          // A note without a type (-1) is an NF-e: it draws from the NF-e counter.
          const std::optional<int32_t> numero = dm_.NumeraParaEnvio(
              [&](int64_t passo) { return f.SaltaNumeroNotaFiscal(tipo == 1 ? 1 : 0, passo); });
          if (!numero) {
            // Another workstation took the note first: it sends it; this one
            // sends nothing and keeps its hands off the row.
            const std::string aviso = "A nota de " + platform::TrimSpaceCopy(Texto("NTFI_DEST_NOME")) +
                                      " já está sendo enviada por outra estação; nada foi enviado por esta estação.";
            ultimoEnvio_.back().motivo = aviso;
            dm_.DescartaNota();
            f.Alerta(aviso, platform::kAlertaInformacao);
            continue;
          }
          ultimoEnvio_.back().numero = std::to_string(*numero);
        }
        const std::string aguardeTexto = "Enviando Nota:" + std::to_string(Inteiro("NTFI_NUMERO_NOTA"));
        f.MSGAguarde(aguardeTexto, true, true);
        if (OnAguarde) OnAguarde(aguardeTexto);
        const AntesDoReenvio antes = tipo == 0 || tipo == 1 ? ConsultaAntesDoReenvio(tipo) : AntesDoReenvio::kEnviar;
        if (antes != AntesDoReenvio::kEnviar) {
          ultimoEnvio_.back().autorizada = autorizadaAgora_;
          dm_.GravarSeNaoFinalizada();
          continue;
        }
        if (tipo == 0) {
          EnviarNFe();
        } else if (tipo == 1) {
          EnviarNFCe(dm_.FiscalNFe());
        }
        // The store before sending was refused (the note changed elsewhere
        // meanwhile and was told so): nothing more is written on it.
        if (recusadaAgora_) {
          ultimoEnvio_.back().motivo = kNotaAlteradaEmOutraEstacao;
          continue;
        }
        dm_.StatusNota("Editar");
        ultimoEnvio_.back().autorizada = autorizadaAgora_;
        if (!autorizadaAgora_) AjustaDatasSemEnvio();
      } catch (...) {
        dm_.StatusNota("Editar");
        dm_.GravarSeNaoFinalizada();
        throw;
      }
      dm_.GravarSeNaoFinalizada();
    }
  }
  ImprimirAutorizadas(marcadas);
  return processadas;
}

void EmissaoNfe::ImprimirAutorizadas(const std::vector<size_t>& marcadas) {
  for (size_t linha : marcadas) {
    dm_.SetNotaAtual(linha);
    if (dm_.SituacaoGravada() != 3) continue;
    // The row may still hold the values it was loaded with; the print reads
    // the stored XML, so the row is brought up to date first.
    RecarregaLinha();
    dm_.StatusNota("Editar");
    ImprimirDanfeNFe();
    dm_.StatusNota("Gravar");
  }
}

void EmissaoNfe::RecarregaLinha() { dm_.RecarregaNotaAtual(); }

void EmissaoNfe::LogaFalha(const std::string& texto) {
  dm_.AdicionaLog(texto);
  if (!ultimoEnvio_.empty()) ultimoEnvio_.back().motivo = texto;
}

void EmissaoNfe::AjustaDatasSemEnvio() {
  const platform::TDateTime agora = TFuncoes::DataServidor(*dm_.Funcoes().Conexao(), true);
  dm_.cdsNotaFiscal.Set(dm_.NotaAtual(), "NTFI_DTA_EMISSAO", platform::db::Timestamp{agora});
  dm_.cdsNotaFiscal.Set(dm_.NotaAtual(), "NTFI_DTA_HORA_NFE", platform::db::Timestamp{agora});
}

EmissaoNfe::AntesDoReenvio EmissaoNfe::ConsultaAntesDoReenvio(int tipo) {
  // A note leaves for the authority validated (1) from this module, signed
  // (2) from the transmitter's queue, as the till leaves an NFC-e; its
  // signed XML and key were stored before it left.
  const int antes = Inteiro("NTFI_SITUACAO_NFE", -1);
  if ((antes != 1 && antes != 2) || Digitos(Texto("NTFI_CHAVE_ACESSO_NFE")).size() != 44 ||
      dm_.cdsNotaFiscal.Get(dm_.NotaAtual(), "NTFI_XML").IsNull()) {
    return AntesDoReenvio::kEnviar;
  }
  Configura(dm_.FiscalNFe(), tipo == 1);
  // An answer of another note's query never stands for this one's.
  dm_.FiscalNFe().WebServices().Consulta.cStat = 0;
  const std::string texto = ConsultaNFe();
  const int situacao = Inteiro("NTFI_SITUACAO_NFE", -1);
  if (situacao == 3 || situacao == 4) {
    // The authority holds this very note (its digest): stored from its answer,
    // not sent again.
    autorizadaAgora_ = situacao == 3;
    if (autorizadaAgora_) {
      dm_.AdicionaLog(std::string("NFe não enviada de novo") + kCrLf +
                      "A SEFAZ já tem esta nota do envio anterior, cuja resposta não tinha voltado: vale a nota como "
                      "foi enviada então. O que foi mudado nela depois não faz parte dela; corrija com uma carta de "
                      "correção, ou cancele-a e emita outra.");
      ultimoEnvio_.back().protocolo = platform::TrimSpaceCopy(Texto("NTFI_NUM_PROTOCOLO_NFE"));
    } else {
      ultimoEnvio_.back().motivo = texto;
    }
    return AntesDoReenvio::kResolvida;
  }
  // Only a key the authority does not know may be built and sent again: a new
  // emission time makes another version, and storing it would lose the one the
  // authority may hold.
  constexpr int kNaoConsta = 217;
  if (dm_.FiscalNFe().WebServices().Consulta.cStat == kNaoConsta) return AntesDoReenvio::kEnviar;
  LogaFalha(std::string("NFe não Transmitida") + kCrLf +
            "O envio anterior desta nota pode ter chegado à SEFAZ sem que a resposta voltasse. Ela só é montada e "
            "enviada de novo quando a consulta da chave diz que a SEFAZ não a tem (montada de novo, seria outra "
            "versão, e a que a SEFAZ tem se perderia). Resultado da consulta:" +
            kCrLf + texto);
  return AntesDoReenvio::kRetida;
}

void EmissaoNfe::EnviarNFe() {
  ::nfe::TFiscalNFe& componente = dm_.FiscalNFe();
  if (!dm_.PreencheDadosNFe()) return;
  if (AposConfigurar) AposConfigurar(componente);
  GravaXmlDaNota(componente, false);
  if (!AssinaEValida(componente)) return;
  // Number, key, emission form and signed XML are committed before the
  // authority sees the note, so an authorised note never loses them.
  GravaXmlDaNota(componente, true);
  const TdmNfe::Gravacao gravacao = dm_.GravaSeNaoFinalizada();
  recusadaAgora_ = gravacao == TdmNfe::Gravacao::kRecusada;
  if (gravacao != TdmNfe::Gravacao::kGravada) return;
  dm_.StatusNota("Editar");
  EnviaEArmazena(componente, 0);
}

bool EmissaoNfe::PreparaEnviarNFCe(::nfe::TFiscalNFe& componente, std::string& mensagem) {
  mensagem.clear();
  Configura(componente, true);
  dm_.StatusNota("Editar");
  std::string falha;
  if (!dm_.PreencheDadosNFCe(componente, falha)) {
    mensagem = falha;
    return false;
  }
  bool gravada = true;
  try {
    GravaXmlDaNota(componente, false);
    auto& nota = componente.NotasFiscais().Items(0);
    nota.Assinar();
    componente.NotasFiscais().Validar();
    GravaXmlDaNota(componente, true);
    const TdmNfe::Gravacao gravacao = dm_.GravaSeNaoFinalizada();
    gravada = gravacao == TdmNfe::Gravacao::kGravada;
    recusadaAgora_ = gravacao == TdmNfe::Gravacao::kRecusada;
  } catch (const std::exception& e) {
    mensagem = std::string("NFe gerada e não validada") + kCrLf + e.what();
    return false;
  }
  // An authorised or cancelled note keeps the XML the authority holds: the
  // rebuild is dropped, and the caller is told so; so is a note changed
  // elsewhere meanwhile, whose store the database refused.
  if (!gravada) {
    mensagem = recusadaAgora_ ? kNotaAlteradaEmOutraEstacao : kNotaFinalizada;
    return false;
  }
  dm_.StatusNota("Editar");
  return true;
}

bool EmissaoNfe::RecriaNFCe(::nfe::TFiscalNFe& componente, std::string& mensagem) {
  mensagem.clear();
  // A rebuild is a new emission time, so another version: one the authority
  // took while its answer was lost would be written over, and then lost.
  dm_.StatusNota("Editar");
  ultimoEnvio_.assign(1, ResultadoEnvio{Inteiro("NTFI_ID"), platform::TrimSpaceCopy(Texto("NTFI_NUMERO_NOTA")), false,
                                        {}, {}});
  autorizadaAgora_ = false;
  const AntesDoReenvio antes = ConsultaAntesDoReenvio(1);
  if (antes != AntesDoReenvio::kEnviar) {
    // The answer the query stored (authorised or cancelled), or the log of
    // why the note is kept, is written; the stored XML stays as it was.
    dm_.GravarSeNaoFinalizada();
    mensagem = antes == AntesDoReenvio::kResolvida ? std::string(kNotaFinalizada) : ultimoEnvio_.back().motivo;
    return false;
  }
  return PreparaEnviarNFCe(componente, mensagem);
}

void EmissaoNfe::EnviarNFCe(::nfe::TFiscalNFe& componente) {
  std::string mensagem;
  const bool preparada = PreparaEnviarNFCe(componente, mensagem);
  // Authorised meanwhile (another workstation, the transmitter), or changed
  // there so its store was refused: not sent.
  if (mensagem == kNotaFinalizada || recusadaAgora_) {
    if (!ultimoEnvio_.empty()) ultimoEnvio_.back().motivo = mensagem;
    return;
  }
  componente.NotasFiscais().Clear();
  bool carregada = false;
  const std::string arquivo = platform::TrimSpaceCopy(Texto("NTFI_ARQUIVO_XML"));
  if (preparada && !arquivo.empty() && !dm_.cdsNotaFiscal.Get(dm_.NotaAtual(), "NTFI_XML").IsNull()) {
    const std::string caminho = dm_.UnLoadXML(arquivo, false);
    if (std::filesystem::exists(caminho)) {
      componente.NotasFiscais().LoadFromFile(caminho, false);
      TdmNfe::LimpaArquivo(caminho);
      carregada = true;
    }
  }
  if (!carregada) {
    std::string falha;
    dm_.StatusNota("Editar");
    carregada = dm_.PreencheDadosNFCe(componente, falha);
  }
  if (!carregada) {
    // An empty message: the builder has shown its own alert already.
    if (!mensagem.empty()) dm_.Funcoes().Alerta(mensagem, platform::kAlertaErro);
    if (!ultimoEnvio_.empty()) ultimoEnvio_.back().motivo = mensagem;
    return;
  }
  dm_.StatusNota("Editar");
  GravaXmlDaNota(componente, false);
  if (!AssinaEValida(componente)) return;
  EnviaEArmazena(componente, 1);
}

void EmissaoNfe::GravaXmlDaNota(::nfe::TFiscalNFe& componente, bool assinado) {
  auto& nota = componente.NotasFiscais().Items(0);
  if (!assinado) nota.GravarXML("", dm_.GetTempDir());
  const std::string nome = nota.NomeArquivoPadrao();
  const std::string caminho = dm_.GetTempDir() + nome;
  if (assinado) shared::WriteFileReplacing(caminho, nota.XMLAssinado());
  if (!std::filesystem::exists(caminho)) {
    // LoadXML would keep the old container silently.
    throw std::runtime_error("Arquivo XML da nota não encontrado: " + nome);
  }
  dm_.cdsNotaFiscal.Set(dm_.NotaAtual(), "NTFI_FORMA_EMISSAO",
                        componente.Configuracoes().Geral().FormaEmissaoCodigo());
  dm_.cdsNotaFiscal.Set(dm_.NotaAtual(), "NTFI_ARQUIVO_XML", nome);
  dm_.LoadXML(nome, false);
  const auto traco = nome.find('-');
  dm_.cdsNotaFiscal.Set(dm_.NotaAtual(), "NTFI_CHAVE_ACESSO_NFE",
                        traco == std::string::npos ? std::string() : nome.substr(0, traco));
}

bool EmissaoNfe::AssinaEValida(::nfe::TFiscalNFe& componente) {
  try {
    dm_.cdsNotaFiscal.Set(dm_.NotaAtual(), "NTFI_SITUACAO_NFE", 0);
    componente.NotasFiscais().Items(0).Assinar();
    dm_.cdsNotaFiscal.Set(dm_.NotaAtual(), "NTFI_SITUACAO_NFE", 2);
    componente.NotasFiscais().Validar();
    dm_.cdsNotaFiscal.Set(dm_.NotaAtual(), "NTFI_SITUACAO_NFE", 1);
    return true;
  } catch (const std::exception& e) {
    LogaFalha(std::string("NFe gerada e não validada") + kCrLf + e.what());
    return false;
  }
}

void EmissaoNfe::EnviaEArmazena(::nfe::TFiscalNFe& componente, int modeloLote) {
  const int32_t lote = dm_.Funcoes().BuscaProximoNumeroLote(modeloLote);
  auto& nota = componente.NotasFiscais().Items(0);
  // Whatever the settings say, the reply's protocol must carry the digest of
  // the note signed here, on every path it takes to the note.
  componente.Configuracoes().Geral().SetValidarDigest(true);
  try {
    if (!componente.Enviar(lote, false, true, false)) throw std::runtime_error("Lote não autorizado");
  } catch (const ::nfe::EDigestNaoConfere& e) {
    TdmNfe::LimpaArquivo(dm_.GetTempDir() + platform::TrimSpaceCopy(Texto("NTFI_ARQUIVO_XML")));
    LogaFalha(::nfe::MensagemOutraVersaoAutorizada(e.Chave(), e.Protocolo()));
    return;
  } catch (const std::exception& e) {
    TdmNfe::LimpaArquivo(dm_.GetTempDir() + platform::TrimSpaceCopy(Texto("NTFI_ARQUIVO_XML")));
    // A refusal names its status before the reason ("204-Rejeição: ..."):
    // senders of the command mailbox act on the code.
    std::string motivo = e.what();
    const auto& recepcao = componente.WebServices().Recepcao;
    if (recepcao.cStat > 0 && motivo == recepcao.xMotivo) motivo = std::to_string(recepcao.cStat) + "-" + motivo;
    LogaFalha(std::string("NFe gerada/validada/assinada e não Transmitida") + kCrLf + motivo);
    return;
  }
  const ::nfe::TProcNFe& prot = nota.NFe().protNFe;
  const std::string nome = nota.NomeArquivoPadrao();
  shared::WriteFileReplacing(dm_.GetTempDir() + nome, nota.XMLOriginal());
  auto& linha = dm_.cdsNotaFiscal;
  const size_t r = dm_.NotaAtual();
  linha.Set(r, "NTFI_ARQUIVO_XML", nome);
  dm_.LoadXML(nome, false);
  linha.Set(r, "NTFI_MOTIVO_NFE", Motivo(prot.xMotivo));
  linha.Set(r, "NTFI_NUM_RECIBO_NFE", platform::TrimSpaceCopy(componente.WebServices().Recepcao.Recibo));
  linha.Set(r, "NTFI_COD_STATUS", std::to_string(prot.cStat));
  linha.Set(r, "NTFI_NUM_PROTOCOLO_NFE", prot.nProt);
  // The receipt time of the authority and the emission time the document
  // carries, not the moment the row happens to be stored.
  linha.Set(r, "NTFI_DTA_HORA_NFE", Momento(prot.dhRecbto));
  linha.Set(r, "NTFI_DTA_EMISSAO", Momento(nota.NFe().ide.dhEmi));
  linha.Set(r, "NTFI_SITUACAO_NFE", 3);
  autorizadaAgora_ = true;
  if (!ultimoEnvio_.empty()) ultimoEnvio_.back().protocolo = prot.nProt;
}

// ---- Query ---------------------------------------------------------------------------

namespace {

// The query's answer about another version of the note: its text is the
// result, not a failure to query.
class OutraVersao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool StatusProcessado(int cStat) {
  return cStat == 100 || cStat == 150 || cStat == 101 || cStat == 151 || cStat == 155;
}

constexpr char kConsultaRealizadaComSucesso[] = "Consulta NF-e Realizada com Sucesso";

std::string Linhas(const std::string& titulo, int status, const std::string& motivo, const std::string& chave,
                   const std::string& protocolo, platform::TDateTime recebimento) {
  return titulo + kCrLf + "-----------------------------------------------------" + kCrLf +
         "Status:    " + std::to_string(status) + kCrLf + "Motivo:    " + motivo + kCrLf + "Chave:     " + chave +
         kCrLf + "Protocolo: " + protocolo + kCrLf + "Data Rec.: " +
         platform::FormatDateTime("dd/mm/yyyy hh:mm:ss", recebimento);
}

}  // namespace

std::string EmissaoNfe::ConsultaNFe() {
  std::string texto;
  ::nfe::TFiscalNFe& componente = dm_.FiscalNFe();
  try {
    componente.NotasFiscais().Clear();
    std::string chave = Digitos(Texto("NTFI_CHAVE_ACESSO_NFE"));
    if (chave.size() != 44) chave = Digitos(Texto("NTFI_ARQUIVO_XML"));
    componente.Consultar(chave, true);
    const ::nfe::TNFeConsulta& c = componente.WebServices().Consulta;
    const int status = c.cStat;
    if (status < 1) {
      texto = "Consulta não Realizada! Sistema sem retorno de comunicação.";
    } else if (!StatusProcessado(status)) {
      texto = Linhas("Consulta NF-e Realizada", status, c.xMotivo, c.NFeChave(), c.Protocolo, c.DhRecbto);
    } else {
      // The stored note joined with the protocol the authority holds: the
      // published nfeProc document. The protocol is the reply's own (its key
      // was checked against the one asked about by the query itself), and it
      // must be an authorisation of this very note.
      const ::nfe::TProcNFe& resposta = c.procNFe;
      if (platform::TrimSpaceCopy(resposta.nProt).empty() || !::nfe::TFiscalNFe::EhProcessada(resposta.cStat)) {
        throw std::runtime_error("A resposta não traz o protocolo de autorização da nota (status do protocolo " +
                                 std::to_string(resposta.cStat) + ").");
      }
      const std::string caminho = dm_.UnLoadXML(Texto("NTFI_ARQUIVO_XML"), false);
      componente.NotasFiscais().LoadFromFile(caminho, false);
      if (componente.NotasFiscais().Count() == 0) {
        TdmNfe::LimpaArquivo(caminho);
        throw std::runtime_error("O XML armazenado da nota não pôde ser lido.");
      }
      const auto& carregada = componente.NotasFiscais().Items(0);
      if (carregada.NumID() != Digitos(resposta.chNFe)) {
        TdmNfe::LimpaArquivo(caminho);
        throw std::runtime_error("O XML armazenado é da chave " + carregada.NumID() + ", não da chave consultada " +
                                 Digitos(resposta.chNFe) + ".");
      }
      // The authority may hold another version of the note under this key
      // (the note corrected and sent again after a lost answer, or a stored
      // note that never got signed): the protocol is joined only to a signed
      // note whose digest is exactly the protocol's. Otherwise it is kept in
      // the log and told, never stored as this note's.
      try {
        ::nfe::ConferirDigestProtocolo(true, carregada, resposta.cStat, resposta.digVal, resposta.nProt,
                                       ::nfe::ComparacaoDigest::kExata, ::nfe::OrigemProtocolo::kConsultaPorChave);
      } catch (const ::nfe::EDigestNaoConfere& e) {
        TdmNfe::LimpaArquivo(caminho);
        const std::string aviso = e.SemDigest() ? ::nfe::MensagemAutorizacaoSemDigest(e.Chave(), e.Protocolo())
                                                : ::nfe::MensagemOutraVersaoAutorizada(e.Chave(), e.Protocolo());
        outrasVersoes_.push_back("Nota " + platform::TrimSpaceCopy(Texto("NTFI_NUMERO_NOTA")) + ":" + kCrLf + aviso);
        throw OutraVersao(Linhas("Consulta NF-e Realizada", status, c.xMotivo, c.NFeChave(), c.Protocolo,
                                 c.DhRecbto) +
                          kCrLf + aviso);
      }
      ::nfe::TProcNFe proc;
      proc.ArquivoNFe = caminho;
      proc.tpAmb = resposta.tpAmb;
      proc.verAplic = resposta.verAplic;
      proc.chNFe = resposta.chNFe;
      proc.dhRecbto = resposta.dhRecbto;
      proc.nProt = resposta.nProt;
      proc.digVal = resposta.digVal;
      proc.cStat = resposta.cStat;
      proc.xMotivo = resposta.xMotivo;
      proc.cMsg = resposta.cMsg;
      proc.xMsg = resposta.xMsg;
      proc.versao = c.versao;
      if (!proc.GerarXML()) {
        TdmNfe::LimpaArquivo(caminho);
        throw std::runtime_error("Não foi possível montar o XML processado da nota.");
      }
      shared::WriteFileReplacing(caminho, proc.Gerador.ArquivoFormatoXML());
      dm_.LoadXML(std::filesystem::path(caminho).filename().string(), false);
      auto& linha = dm_.cdsNotaFiscal;
      const size_t r = dm_.NotaAtual();
      linha.Set(r, "NTFI_MOTIVO_NFE", Motivo(c.xMotivo));
      linha.Set(r, "NTFI_COD_STATUS", std::to_string(status));
      // The note's columns keep its authorisation, the protocol its nfeProc
      // now carries; a cancellation has columns of its own.
      linha.Set(r, "NTFI_NUM_PROTOCOLO_NFE", resposta.nProt);
      linha.Set(r, "NTFI_DTA_HORA_NFE", Momento(resposta.dhRecbto));
      linha.Set(r, "NTFI_SITUACAO_NFE", ::nfe::TFiscalNFe::EhCancelada(status) ? 4 : 3);
      // A cancellation accepted while its store failed is stored now, from
      // the event the authority lists for the note.
      if (::nfe::TFiscalNFe::EhCancelada(status) && !CancelamentoGuardado(dm_)) {
        if (const auto registrado = CancelamentoDaConsulta(c)) GuardaCancelamentoNaNota(dm_, *registrado);
      }
      std::string carta;
      for (auto e = c.procEventoNFe.rbegin(); e != c.procEventoNFe.rend(); ++e) {
        if (e->tpEvento == "110110") {
          carta = std::string(kCrLf) + "Carta de correção anexada a NFe protocolo " + e->nProt + " na data " +
                  platform::FormatDateTime("dd/mm/yyyy", e->dhRegEvento) + " às " +
                  platform::FormatDateTime("hh:mm:ss", e->dhRegEvento) + ".";
          break;
        }
      }
      texto = Linhas(kConsultaRealizadaComSucesso, status, c.xMotivo, c.NFeChave(), c.Protocolo,
                     c.DhRecbto) +
              carta;
    }
  } catch (const OutraVersao& e) {
    texto = e.what();
  } catch (const std::exception& e) {
    texto = std::string("Consulta não Realizada") + kCrLf + e.what();
  }
  if (!texto.empty()) {
    try {
      dm_.AdicionaLog(texto);
    } catch (const std::exception&) {
      // The row is not in edit: the text still reaches the caller.
    }
  }
  return texto;
}

bool EmissaoNfe::ConsultarSelecionadas(const std::vector<size_t>& marcadas) {
  if (marcadas.empty()) {
    TFuncoes& f = dm_.Funcoes();
    if (!f.WindowsParams().empty()) {
      f.SetWindowsReturn(kNenhumaSelecionada);
    } else {
      f.Alerta(kNenhumaSelecionada, platform::kAlertaInformacao);
    }
    return false;
  }
  Configura(dm_.FiscalNFe(), false);
  outrasVersoes_.clear();
  bool todasRespondidas = true;
  for (size_t linha : marcadas) {
    dm_.SetNotaAtual(linha);
    dm_.StatusNota("Editar");
    // Only the stored situation of a note the authority described is known
    // now: a note stored as authorised before a failed query says nothing.
    const std::string texto = ConsultaNFe();
    todasRespondidas = todasRespondidas && texto.rfind(kConsultaRealizadaComSucesso, 0) == 0;
    dm_.StatusNota("Gravar");
  }
  // Told at once besides the log: the note is not authorised although the
  // authority holds one under its key. A command gets it in its reply.
  TFuncoes& f = dm_.Funcoes();
  if (outrasVersoes_.empty() || !f.WindowsParams().empty()) return todasRespondidas;
  std::string aviso;
  for (const std::string& texto : outrasVersoes_) aviso += (aviso.empty() ? "" : "\r\n\r\n") + texto;
  f.Alerta(aviso, platform::kAlertaAviso);
  return todasRespondidas;
}

// ---- Printing ------------------------------------------------------------------------

::nfe::OpcoesDanfe EmissaoNfe::CarregaParaDanfe(::nfe::TFiscalNFe& componente, std::string& caminho) {
  componente.NotasFiscais().Clear();
  caminho = dm_.UnLoadXML(Texto("NTFI_ARQUIVO_XML"), false);
  componente.NotasFiscais().LoadFromFile(caminho, false);
  const int tipo = Inteiro("NTFI_TIPO_NFE", -1);
  if (tipo == 0 || tipo == 1) Configura(componente, tipo == 1);
  return OpcoesDanfeDaNota(dm_);
}

::nfe::OpcoesDanfe OpcoesDanfeDaNota(TdmNfe& dm) {
  const auto& notas = dm.cdsNotaFiscal;
  const size_t r = dm.NotaAtual();
  const auto texto = [&](std::string_view campo) {
    const platform::db::Value& v = notas.Get(r, campo);
    if (v.IsNull()) return std::string();
    return platform::TrimSpaceCopy(v.GetKind() == platform::db::Value::Kind::kText ? v.AsText() : platform::db::FormatValue(v));
  };
  const bool nfce = texto("NTFI_TIPO_NFE") == "1";
  ::nfe::OpcoesDanfe opcoes;
  const ConfiguracaoDanfe& conf = nfce ? dm.DanfeNFCe() : dm.DanfeNFe();
  opcoes.TipoDANFE = conf.tipoDanfe;
  opcoes.Logo = conf.logo;
  opcoes.LogoAltura = conf.logoAltura;
  opcoes.LogoLargura = conf.logoLargura;
  opcoes.ExpandeLogoMarca = conf.expandeLogoMarca;
  opcoes.MargemSuperior = conf.margemSuperior;
  opcoes.MargemInferior = conf.margemInferior;
  opcoes.MargemEsquerda = conf.margemEsquerda;
  opcoes.MargemDireita = conf.margemDireita;
  opcoes.CasasQuantidade = conf.casasQuantidade;
  opcoes.CasasValorUnitario = conf.casasValorUnitario;
  if (!conf.sistema.empty()) opcoes.Sistema = conf.sistema;
  const platform::db::Value& hora = notas.Get(r, "NTFI_DTA_HORA_NFE");
  opcoes.Protocolo = texto("NTFI_NUM_PROTOCOLO_NFE") + " " +
                     (hora.IsNull() ? std::string()
                                    : platform::FormatDateTime("dd/mm/yyyy hh:mm:ss", hora.AsTimestamp().value));
  return opcoes;
}

std::string EmissaoNfe::GeraArquivosSelecionadas(const std::vector<size_t>& marcadas, bool pdf) {
  ::nfe::TFiscalNFe& componente = dm_.FiscalNFe();
  for (size_t linha : marcadas) {
    dm_.SetNotaAtual(linha);
    if (dm_.cdsNotaFiscal.Get(linha, "NTFI_XML").IsNull() || platform::TrimSpaceCopy(Texto("NTFI_ARQUIVO_XML")).empty()) continue;
    if (!pdf) {
      (void)dm_.UnLoadXML(Texto("NTFI_ARQUIVO_XML"), false);
      continue;
    }
    std::string caminho;
    const ::nfe::OpcoesDanfe opcoes = CarregaParaDanfe(componente, caminho);
    (void)::nfe::ImprimirDANFEPDF(componente.NotasFiscais().Items(0).NFe(), opcoes, dm_.GetTempDir());
  }
  return dm_.GetTempDir();
}

std::string EmissaoNfe::ImprimirDanfeNFe() {
  ::nfe::TFiscalNFe& componente = dm_.FiscalNFe();
  std::string caminho;
  try {
    const ::nfe::OpcoesDanfe opcoes = CarregaParaDanfe(componente, caminho);
    TdmNfe::LimpaArquivo(caminho);
    if (destino_ == nullptr) {
      throw std::runtime_error(
          "Nenhuma impressora instalada neste computador. Instale uma impressora (a padrão do sistema) "
          "ou abra o frontdesk com --danfe-pdf PASTA para gravar o Danfe em PDF.");
    }
    destino_->Imprimir(componente.NotasFiscais().Items(0).NFe(), opcoes);
    dm_.AdicionaLog("Danfe impresso");
    return {};
  } catch (const std::exception& e) {
    if (!caminho.empty()) TdmNfe::LimpaArquivo(caminho);
    dm_.AdicionaLog(std::string("Danfe não impresso") + kCrLf + e.what());
    return e.what();
  }
}

EmissaoNfe::ImpressaoSelecionadas EmissaoNfe::ImprimirSelecionadas(const std::vector<size_t>& marcadas) {
  ImpressaoSelecionadas resultado;
  if (marcadas.empty()) {
    dm_.Funcoes().Alerta(kNenhumaSelecionada, platform::kAlertaInformacao);
    return resultado;
  }
  for (size_t linha : marcadas) {
    dm_.SetNotaAtual(linha);
    const int situacao = Inteiro("NTFI_SITUACAO_NFE", -1);
    if (situacao != 3 && situacao != 6) continue;
    const std::string numero = platform::TrimSpaceCopy(Texto("NTFI_NUMERO_NOTA"));
    try {
      dm_.StatusNota("Editar");
      const std::string falha = ImprimirDanfeNFe();
      dm_.StatusNota("Gravar");
      if (falha.empty()) {
        resultado.impressas.push_back(numero);
      } else {
        resultado.falhas.emplace_back(numero, falha);
      }
    } catch (const std::exception&) {
      // A row that cannot be edited or stored is passed over.
    }
  }
  return resultado;
}

}  // namespace packages::nfe
