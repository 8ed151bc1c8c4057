// The send pass: each signed NFC-e of the queue is sent as a batch of one and
// the outcome written back into its row and its note log.
#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/ascii_text.h"
#include "platform/core/date_time.h"
#include "nfe_component/webservices/conferencia_digest.h"
#include "nfe_component/webservices/web_services.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/xmlzip/xml_zip.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "transmitter/workers/espera_trava_linha.h"
#include "transmitter/workers/nfce/envia_nfce.h"
#include "transmitter/workers/nfce/filas_nfce.h"
#include "transmitter/workers/nfce/marca_envio_nfce.h"

namespace transmitter {

namespace {

// "Rejeição: Duplicidade de NF-e": the note's own key is authorised already.
constexpr int kDuplicidadeNFe = 204;

}  // namespace

void TEnviaNFCE::EnviarNotas() {
  IniciarPassagem();
  gravador_.Conectar();
  CarregarGuardadas();
  LerHoraServidor();
  // What a send left unanswered matters only while its note still waits.
  LimparMarcasEnvioNfce(conexao_);
  GravarLogNfce("#AtualizaNotas#");
  // The stored documents are read only to tell a held note changed.
  std::vector<NotaFila> fila = LerFila(kFilaEnvio, false, recusas_.NotasRetidas() + retidas_.Quantas() > 0);
  // Each settled note is counted in the file once its row is committed, where
  // every reader sees it and a crash of the program cannot take it back; the
  // disk flush, which only a power cut would miss, is paid once for the whole
  // pass, after the last note's store is collected.
  struct AoSair {
    TEnviaNFCE& worker;
    ~AoSair() {
      worker.ConcluirGravacao();
      worker.GravarContadoresNoDisco();
    }
  } aoSair{*this};
  std::vector<EsperaRecusas::Nota> naFila;
  for (const NotaFila& nota : fila) naFila.push_back({nota.id, nota.empresa});
  recusas_.ManterSomente(naFila);
  AcrescentarRetidas(fila);
  for (const NotaFila& nota : fila) {
    if (PassagemEncerrada()) break;
    const EsperaRecusas::Nota chave{nota.id, nota.empresa};
    if (const AutorizacoesRetidas::Retida* retida = retidas_.Achar(chave)) {
      // A document it could not read when the store failed is taken as the note's.
      if (retida->documento.empty() || retida->documento == nota.documento) {
        // Authorised already: only the store is tried again, never the send.
        if (!retidas_.PodeGravar(chave, Agora())) continue;
        try {
          const AutorizacoesRetidas::Retida copia = *retida;
          GravarAutorizacao(nota, copia.aut, copia.arquivo);
        } catch (const std::exception& e) {
          ConcluirGravacao();
          RegistrarExcecao(e.what());
        }
        continue;
      }
      // Signed again or rebuilt: the authorisation was of another document.
      EsquecerRetida(chave, false);
    }
    // A refused note waits, unchanged, while the authority would only refuse
    // it again.
    if (!recusas_.PodeEnviar(chave, nota.documento, Agora())) continue;
    try {
      EnviarNota(nota);
    } catch (const std::exception& e) {
      // The row keeps what the last completed step wrote; the note is tried
      // again in the next cycle while it is in the window.
      ConcluirGravacao();
      RegistrarExcecao(e.what());
    }
  }
  ConcluirGravacao();
  AtualizarAviso();
}

void TEnviaNFCE::AtualizarAviso() {
  // An authorisation not stored comes first: it is the one a restart puts at risk.
  const platform::TDateTime hora = platform::Now();
  std::string texto;
  for (const std::string& parte : {retidas_.Aviso(Agora(), hora), recusas_.Aviso(Agora(), hora),
                                   inutilizacoes_.AvisoComTentativa(Agora(), hora, "a inutilização do número")}) {
    if (!parte.empty()) texto += (texto.empty() ? "" : "\n") + parte;
  }
  for (const std::string& parte : guardadasRecusadas_) texto += (texto.empty() ? "" : "\n") + parte;
  DefinirAviso(std::move(texto));
}

void TEnviaNFCE::AcrescentarRetidas(std::vector<NotaFila>& fila) {
  for (const EsperaRecusas::Nota& chave : retidas_.Notas()) {
    const bool naFila = std::any_of(fila.begin(), fila.end(), [&](const NotaFila& n) {
      return n.id == chave.id && n.empresa == chave.empresa;
    });
    if (naFila) continue;
    const AutorizacoesRetidas::Retida* retida = retidas_.Achar(chave);
    platform::db::Transaction t(conexao_);
    platform::db::Statement s(t,
                              "SELECT NTFI_SITUACAO_NFE, NTFI_ARQUIVO_XML, OCTET_LENGTH(NTFI_XML) || ':' || "
                              "HASH(NTFI_XML)\nFROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR");
    s.Set("ID", chave.id);
    s.Set("EMPR", chave.empresa);
    s.Execute();
    NotaFila nota;
    bool aguarda = false;
    if (s.Fetch()) {
      nota.id = chave.id;
      nota.empresa = chave.empresa;
      nota.numero = retida->numero;
      nota.arquivoXml = s.GetText(1).value_or("");
      nota.documento = nota.arquivoXml + "|" + s.GetText(2).value_or("");
      aguarda = s.GetInt(0).value_or(0) == kSituacaoAssinada &&
                (retida->documento.empty() || nota.documento == retida->documento);
    }
    t.Commit();
    if (aguarda) {
      fila.push_back(std::move(nota));
    } else {
      EsquecerRetida(chave, false);
    }
  }
}

EsperaRecusas::Relogio::time_point TEnviaNFCE::Agora() const {
  return relogio_ ? relogio_() : EsperaRecusas::Relogio::now();
}

void TEnviaNFCE::RelatarFalha(const NotaFila& nota, const std::string& mensagem, bool recusada,
                              const std::function<void()>& relatar, std::string aviso) {
  // Told once: a note held back says it again only when the answer changes.
  if (!recusas_.Registrar({nota.id, nota.empresa}, nota.numero, DocumentoDe(nota), mensagem, recusada, Agora(),
                          std::move(aviso))) {
    return;
  }
  try {
    relatar();
  } catch (...) {
    // Not told after all: the next failure is told again.
    recusas_.Esquecer({nota.id, nota.empresa});
    throw;
  }
}

void TEnviaNFCE::LogErroEnvio(const NotaFila& nota, std::string_view mensagem) {
  GravarLogNfce("#err_envio:" + std::to_string(nota.numero) + "#");
  GravarLogNfce(std::to_string(nota.id) + "/" + std::to_string(nota.empresa) + "- #err_ini#" + std::string(mensagem) +
                "#err_fim#");
  std::string linha;
  for (int i = 0; i < 38; ++i) linha += ".x";
  GravarLogNfce(linha);
}

void TEnviaNFCE::EnviarNota(const NotaFila& nota) {
  nfe::TFiscalNFe& nfe = *componente_;
  std::string caminho;
  std::string chave;
  Autorizacao aut;
  bool enviado = false;
  bool transmitida = false;  // authorised by the send itself, not by a key query
  bool naAutoridade = false;
  try {
    AtualizaConfigFiscal(nota.empresa);
    nfe.NotasFiscais().Clear();
    // The stored XML cannot be used: the note is rebuilt from its rows and
    // sent from the private folder, where it is written and read.
    const auto reconstruir = [&](std::string_view motivo) {
      LogErroEnvio(nota, motivo);
      nfe.NotasFiscais().Clear();
      std::string erroGeracao;
      GerarNotaDoBanco(nota.id, nota.empresa, erroGeracao);
      nfe::NotaFiscal& refeita = nfe.NotasFiscais().Items(0);
      caminho = (pastaTemp_ / refeita.NomeArquivoPadrao()).string();
      refeita.GravarXML(refeita.NomeArquivoPadrao(), pastaTemp_.string() + "/");
    };
    bool reconstruida = false;
    std::string xml;
    std::string nome;
    try {
      // The note goes from the row to the component in memory: the path
      // names the file the row stores, which is never written.
      xml = store_->LerXML(nota.id, nota.empresa, false, platform::TrimSpaceCopy(nota.arquivoXml), nome);
      caminho = (pastaTemp_ / nome).string();
    } catch (const std::exception& e) {
      reconstruir(e.what());
      reconstruida = true;
    }
    // An entry that unpacks but holds no whole note (a till that stopped
    // while writing it) is as unusable as a container that does not unpack.
    if (!reconstruida && !nfe.NotasFiscais().LoadFromFileContent(xml, caminho, false)) {
      reconstruir("O XML armazenado \"" + nome + "\" não contém uma NFC-e completa.");
    }
    chave = nfe.NotasFiscais().Items(0).NumID();
    // A request of this note that may have reached the authority without an
    // answer (this or another uplinker stopped meanwhile) is settled by the
    // key query, never by sending the note again.
    if (AutorizadaAntesDoEnvio(nota, aut)) {
      enviado = true;
    } else {
      MarcarEnvioNfce(conexao_, nota.id, nota.empresa, chave);
      naAutoridade = true;
      if (!nfe.Enviar(nota.id, false, true, false)) throw std::runtime_error("Lote não autorizado");
      if (!AutorizacaoConfere(chave, aut)) {
        throw std::runtime_error("Retorno sem protocolo de autorização para a chave " + chave);
      }
      enviado = true;
      transmitida = true;
    }
  } catch (const std::exception& e) {
    // What follows writes to the log and the database as the note before did.
    ConcluirGravacao();
    // A request held back for want of the queue, or a failure met after
    // losing it: the row is the new holder's now, and the pass ends.
    if (SemPosse()) {
      shared::NotaXmlStore::LimpaArquivo(caminho);
      return;
    }
    const std::string mensagem = e.what();
    // The authority answered something (a rejection, an authorisation that
    // does not check out): sending the same again only earns the same answer.
    const bool recusada = naAutoridade && nfe.WebServices().Recepcao.cStat != 0;
    const int regra = VerificaRegraFila(mensagem);
    // The authority holds the note's own key authorised already: its answer
    // was lost, or the row could not be stored. Only the key query settles
    // such a note, with or without a rule for it; an error rule still takes
    // the note out first.
    const bool chaveJaAutorizada = recusada && nfe.WebServices().Recepcao.cStat == kDuplicidadeNFe;
    if ((regra == 1 || (regra == 0 && chaveJaAutorizada)) && nfe.NotasFiscais().Count() > 0) {
      // Only a confirmed protocol of this very note marks it authorised.
      OutraVersaoAutorizada outra;
      switch (ConsultarDuplicidade(aut, outra)) {
        case Duplicidade::kAutorizada:
          enviado = true;
          break;
        case Duplicidade::kOutraVersao: {
          const std::string registro = RegistroOutraVersao(outra);
          RelatarFalha(
              nota, registro, true,
              [&] {
                LogErroEnvio(nota, registro);
                AdicionaLog(nota.id, nota.empresa,
                            "Erro ao enviar a NFC-e" + std::string(kCrLf) + mensagem + kCrLf + registro);
              },
              AvisoOutraVersao(nota.numero, outra));
          break;
        }
        case Duplicidade::kNaoConfirmada:
          RelatarFalha(nota, mensagem, recusada, [&] {
            AdicionaLog(nota.id, nota.empresa,
                        "Erro ao enviar a NFC-e" + std::string(kCrLf) + mensagem + kCrLf +
                            "A consulta da chave não confirmou a autorização; a nota continua na fila.");
          });
          break;
      }
    } else if (regra == 2) {
      LogErroEnvio(nota, mensagem);
      AlterarSituacao(nota, kSituacaoCancelada);
      recusas_.Esquecer({nota.id, nota.empresa});
      AdicionaLog(nota.id, nota.empresa, "Erro ao enviar a NFC-e" + std::string(kCrLf) + mensagem);
    } else {
      RelatarFalha(nota, mensagem, recusada, [&] {
        LogErroEnvio(nota, mensagem);
        AdicionaLog(nota.id, nota.empresa, "Erro ao enviar a NFC-e" + std::string(kCrLf) + mensagem);
      });
    }
  }
  // The authority answered the send and holds no authorisation of this note
  // to store (a refusal, a duplicate of another version): its next send is
  // no resend. An authorised note keeps the record until its row is stored.
  if (naAutoridade && !enviado && nfe.WebServices().Recepcao.cStat != 0) {
    try {
      DesmarcarEnvioNfce(conexao_, nota.id, nota.empresa);
    } catch (const std::exception& e) {
      // Left in place it costs one key query before the next send.
      RegistrarExcecao(e.what());
    }
  }
  shared::NotaXmlStore::LimpaArquivo(caminho);
  if (!enviado) return;
  if (platform::TrimSpaceCopy(aut.chave).empty()) aut.chave = chave;
  // An authorisation the key query found may be another row's: the same
  // signed note stored twice is authorised once, under one protocol, and
  // the row that holds it is the note's. The copy is left waiting and told.
  if (!transmitida && RecusarProtocoloDeOutraLinha(nota, aut)) return;
  recusas_.Esquecer({nota.id, nota.empresa});
  GravarAutorizacao(nota, aut, std::filesystem::path(caminho).filename().string(), "Nota transmitida com sucesso!",
                    transmitida);
}

bool TEnviaNFCE::AutorizacaoConfere(const std::string& chave, Autorizacao& aut) {
  nfe::NotaFiscal& nota = componente_->NotasFiscais().Items(0);
  const nfe::TProcNFe& prot = nota.NFe().protNFe;
  if (!nota.Confirmada() || prot.nProt.empty() || prot.chNFe != chave) return false;
  if (nota.XMLOriginal().find("nfeProc") == std::string::npos) return false;
  const nfe::TNFeRecepcao& rec = componente_->WebServices().Recepcao;
  aut.chave = chave;
  aut.recibo = platform::TrimSpaceCopy(rec.Recibo);
  aut.motivo = prot.xMotivo;
  aut.status = prot.cStat;
  aut.protocolo = prot.nProt;
  aut.dataHora = prot.dhRecbto;
  aut.nfeProc = nota.XMLOriginal();
  return true;
}

TEnviaNFCE::Duplicidade TEnviaNFCE::ConsultarDuplicidade(Autorizacao& aut, OutraVersaoAutorizada& outra) {
  nfe::TFiscalNFe& nfe = *componente_;
  nfe::NotaFiscal& nota = nfe.NotasFiscais().Items(0);
  const std::string chave = nota.NumID();
  std::string erro;
  try {
    // With the note loaded the query joins the protocol to it (nfeProc),
    // after checking that the protocol's digest is the note's.
    nfe.Consultar();
  } catch (const std::exception& e) {
    erro = e.what();
  }
  const nfe::TNFeConsulta& consulta = nfe.WebServices().Consulta;
  const nfe::TProcNFe& protocolo = consulta.procNFe;
  // An authorisation of this key is this note's only when its digest is the
  // one we signed, whatever the component's settings say; one without a
  // digest vouches for no version at all. 150 is an authorisation granted
  // late, accepted as 100 is.
  if ((protocolo.cStat == 100 || protocolo.cStat == 150) && platform::OnlyDigits(protocolo.chNFe) == chave) {
    try {
      nfe::ConferirDigestProtocolo(true, nota, protocolo.cStat, protocolo.digVal, protocolo.nProt,
                                   nfe::ComparacaoDigest::kExata, nfe::OrigemProtocolo::kConsultaPorChave);
    } catch (const std::exception&) {
      outra.chave = chave;
      outra.protocolo = protocolo.nProt;
      outra.digestAutorizado = protocolo.digVal;
      outra.digestNota = nota.NFe().Signature.DigestValue();
      return Duplicidade::kOutraVersao;
    }
  }
  if (!erro.empty()) {
    GravarLogNfce("#consulta_duplicidade# - " + erro);
    return Duplicidade::kNaoConfirmada;
  }
  if (consulta.cStat != 100 && consulta.cStat != 104 && consulta.cStat != 150) return Duplicidade::kNaoConfirmada;
  if (!AutorizacaoConfere(chave, aut)) return Duplicidade::kNaoConfirmada;
  aut.motivo = consulta.xMotivo;
  aut.status = consulta.cStat;
  aut.protocolo = consulta.Protocolo.empty() ? aut.protocolo : consulta.Protocolo;
  if (consulta.DhRecbto != 0) aut.dataHora = consulta.DhRecbto;
  return Duplicidade::kAutorizada;
}

void TEnviaNFCE::GravarAutorizacao(const NotaFila& nota, const Autorizacao& aut, const std::string& arquivo,
                                   const std::string& registro, bool transmitidaAgora) {
  // The store holds one note at a time: the one before is collected first,
  // but this note is in the store's hands before that one is counted and
  // logged, so nothing that accounting meets can keep an authorised note
  // from its row.
  const std::optional<GravadorAutorizacao::Resultado> anterior = gravador_.Aguardar();
  GravadorAutorizacao::Pedido pedido;
  pedido.id = nota.id;
  pedido.empresa = nota.empresa;
  pedido.numero = nota.numero;
  pedido.arquivo = arquivo;
  pedido.documento = nota.documento;
  pedido.entradaLog = EntradaLog(registro);
  if (transmitidaAgora) pedido.entradaLog += pedido.entradaLog;
  pedido.aut = aut;
  // Kept only when the store fails (the store hands it back): a note stored
  // at its first try costs no copy.
  gravador_.Entregar(std::move(pedido));
  ContabilizarGravacao(anterior);
}

void TEnviaNFCE::ConcluirGravacao() { ContabilizarGravacao(gravador_.Aguardar()); }

void TEnviaNFCE::ContabilizarGravacao(const std::optional<GravadorAutorizacao::Resultado>& r) {
  if (!r) return;
  const EsperaRecusas::Nota chave{r->id, r->empresa};
  // A store that failed after the queue passed to another holder failed on
  // its row: that holder settles the note (its record of the send leads it
  // to the key query), and the note's log is not this process's to write.
  if (!r->erro.empty() && SemPosse()) return;
  if (r->erro.empty()) {
    EsquecerRetida(chave, true);
    ContarSucesso("NFCE_SEFAZ_SUCESSO", "#sucesso_envio:", "NFCE_SEFAZ_AGUARDANDO", "#LogAguardando#", r->numero,
                  platform::CountersDurability::kForReaders);
    return;
  }
  RegistrarExcecao(r->erro);
  // The authorisation stays with the worker, and in its file, so that a
  // restart keeps it too; the note log tells it once for each new reason.
  if (retidas_.Achar(chave) == nullptr && r->pedido) {
    const GravadorAutorizacao::Pedido& p = *r->pedido;
    NotaFila nota;
    nota.id = p.id;
    nota.empresa = p.empresa;
    nota.arquivoXml = p.arquivo;
    nota.documento = p.documento;
    std::string documento;
    try {
      documento = DocumentoDe(nota);
    } catch (const std::exception& e) {
      // Kept all the same: a row that cannot be read now is read again
      // before the next store, and the authorisation goes if it changed.
      RegistrarExcecao(e.what());
    }
    retidas_.Entregue(chave, p.numero, documento, p.arquivo, p.aut);
  }
  const bool nova = retidas_.Falhou(chave, r->erro, Agora());
  GuardarRetida(chave);
  if (!nova) return;
  const AutorizacoesRetidas::Retida* retida = retidas_.Achar(chave);
  // The exception line above gives only the store's error: the worker's log
  // says too that the note is authorised, under which protocol, and where it
  // is kept, so whoever reads it does not take the note for unsent.
  try {
    GravarLogNfce(TextoAutorizacaoRetida(*retida));
  } catch (...) {
    // The log itself failed; the note log and the Aviso still tell it.
  }
  try {
    AdicionaLog(r->id, r->empresa,
                "NFC-e autorizada pela SEFAZ, mas não gravada" + std::string(kCrLf) + "Protocolo: " +
                    retida->aut.protocolo + kCrLf + "Motivo: " + r->erro + kCrLf +
                    "A nota não será enviada de novo; a gravação é tentada outra vez.");
  } catch (const std::exception& e) {
    RegistrarExcecao(e.what());
  }
}

std::string TEnviaNFCE::TextoAutorizacaoRetida(const AutorizacoesRetidas::Retida& r) {
  const std::string onde =
      r.guardada ? "guardada em \"" + Guardadas().Arquivo(r.nota.id, r.nota.empresa).string() + "\""
                 : "guardada só na memória deste programa (" + r.erroGuarda + ")";
  return "#autorizacao_guardada# - NFC-e " + std::to_string(r.numero) + " autorizada pela SEFAZ (protocolo " +
         r.aut.protocolo + "), mas não gravada no banco de dados: " + r.motivo + "; a autorização ficou " + onde +
         " e será gravada na próxima passagem ou no próximo início do uplinker, sem enviar a nota de novo.";
}

std::vector<TEnviaNFCE::AutorizacaoNaoGravada> TEnviaNFCE::AutorizacoesNaoGravadas() {
  std::vector<AutorizacaoNaoGravada> todas;
  for (const EsperaRecusas::Nota& chave : retidas_.Notas()) {
    if (const AutorizacoesRetidas::Retida* r = retidas_.Achar(chave)) {
      todas.push_back({chave.id, chave.empresa, TextoAutorizacaoRetida(*r)});
    }
  }
  return todas;
}

bool TEnviaNFCE::RecusarProtocoloDeOutraLinha(const NotaFila& nota, const Autorizacao& aut) {
  if (platform::TrimSpaceCopy(aut.protocolo).empty()) return false;
  platform::db::Transaction t(conexao_);
  platform::db::Statement s(t,
                            "SELECT FIRST 1 NTFI_ID, NTFI_EMPR_ID FROM NOTAS_FISCAIS\n"
                            "WHERE NTFI_NUM_PROTOCOLO_NFE = :PROTOCOLO AND NOT (NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR)");
  s.Set("PROTOCOLO", aut.protocolo);
  s.Set("ID", nota.id);
  s.Set("EMPR", nota.empresa);
  s.Execute();
  if (!s.Fetch()) {
    t.Commit();
    return false;
  }
  const std::string dona = std::to_string(s.GetInt(0).value_or(0)) + "/" + std::to_string(s.GetInt(1).value_or(0));
  t.Commit();
  const std::string registro = "A mesma NFC-e (chave " + aut.chave + ") já está autorizada na nota " + dona +
                               " com o protocolo " + aut.protocolo +
                               ": esta nota é uma cópia dela e não recebe a autorização; continua na fila.";
  const std::string aviso = "NFC-e " + std::to_string(nota.numero) + ": a mesma NFC-e está gravada também na nota " +
                            dona + ", já autorizada com o protocolo " + aut.protocolo +
                            "; esta cópia (nota " + std::to_string(nota.id) + "/" + std::to_string(nota.empresa) +
                            ") não foi marcada como autorizada.\nO que fazer: confira as duas notas no módulo de notas "
                            "fiscais e exclua a cópia.";
  RelatarFalha(
      nota, registro, true,
      [&] {
        LogErroEnvio(nota, registro);
        AdicionaLog(nota.id, nota.empresa, "Erro ao enviar a NFC-e" + std::string(kCrLf) + registro);
      },
      aviso);
  return true;
}

void TEnviaNFCE::AlterarSituacao(const NotaFila& nota, int situacao) {
  // Only a note still waiting to be sent leaves the queue: a situation
  // another program wrote since the queue was read (an authorisation, a
  // cancellation) is newer than this rejection and stays.
  platform::db::Transaction t(conexao_, EscritaDeLinha());
  const int64_t linhas = t.Execute(
      "UPDATE NOTAS_FISCAIS SET NTFI_SITUACAO_NFE = :SITUACAO\n"
      "WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR AND NTFI_SITUACAO_NFE = :ESPERADA",
      {{"SITUACAO", situacao}, {"ID", nota.id}, {"EMPR", nota.empresa}, {"ESPERADA", kSituacaoAssinada}});
  t.Commit();
  if (linhas == 0) {
    GravarLogNfce("#retirar_fila# - nota " + std::to_string(nota.id) + "/" + std::to_string(nota.empresa) +
                  " não retirada da fila: outro programa mudou a situação dela depois que o uplinker a leu");
    return;
  }
  // A note taken out of the queue counts like a sent one.
  ContarSucesso("NFCE_SEFAZ_SUCESSO", "#sucesso_envio:", "NFCE_SEFAZ_AGUARDANDO", "#LogAguardando#", nota.numero,
                platform::CountersDurability::kForReaders);
}

}  // namespace transmitter
