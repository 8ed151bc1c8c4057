// TEnviaNFCE: the uplinker worker that takes the NFC-e notes the point of sale
// leaves signed in NOTAS_FISCAIS (situation 2) to the tax authority and writes
// the outcome back: each cycle waits for work, then runs the voiding pass, the
// send pass and the cancellation pass. It owns its own connection (a clone of
// the data module's), its TFuncoes (user "DORAZID", id 0), its NF-e component
// and a private temporary folder; no object is shared with other threads.
// Settled notes are stored by a GravadorAutorizacao (a thread and connection
// of its own) while the next note is sent. A note that failed goes out again
// as EsperaRecusas allows, and the reason it waits is the worker's Aviso; an
// authorised note whose store failed is never sent again: its authorisation
// is kept (AutorizacoesRetidas, and on disk through AutorizacoesGuardadas, so
// a restart keeps it too) and only the store is tried again. A voiding or a
// cancellation that fails waits the same way when it reached the authority
// (a failure that never left this machine is tried at the next cycle), and
// what holds it (the note, the reason, what to do) is said in the worker's
// Aviso or AvisoCancelamentos; so are the notes of cancelled sales still
// authorised after the window in which the worker cancels them. The wait
// counts as work only what may go out now (HaTrabalho).
// The passes are public so tests drive them without the thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/counters_file.h"
#include "platform/core/date_time.h"
#include "platform/core/dialogs.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "shared/funcoes/funcoes.h"
#include "shared/xmlzip/nota_xml_store.h"
#include "transmitter/workers/nfce/autorizacao_guardada.h"
#include "transmitter/workers/nfce/autorizacoes_retidas.h"
#include "transmitter/workers/nfce/espera_recusas.h"
#include "transmitter/workers/nfce/gravador_autorizacao.h"
#include "transmitter/workers/nfce/outra_versao.h"
#include "transmitter/workers/service_worker.h"

namespace nfe {
class TFiscalNFe;
}

namespace transmitter {

// The line break of the note log's entries and of the messages stored with a note.
inline constexpr char kCrLf[] = "\r\n";

// Situations of NOTAS_FISCAIS.NTFI_SITUACAO_NFE the worker reads or writes.
inline constexpr int kSituacaoAssinada = 2;
inline constexpr int kSituacaoAutorizada = 3;
inline constexpr int kSituacaoCancelada = 4;
inline constexpr int kSituacaoInutilizada = 6;

// The row of a queue the passes work on.
struct NotaFila {
  int32_t id = 0;
  int32_t empresa = 0;
  int32_t serie = 0;
  int32_t numero = 0;
  int32_t pedido = 0;
  int32_t pedidoEmpresa = 0;
  platform::TDateTime emissao = 0;
  std::string arquivoXml;
  std::string chave;  // NTFI_CHAVE_ACESSO_NFE
  std::string justificativaCanc;
  // What the stored XML is (its file name, size and the server's hash of
  // it): a note signed again or rebuilt reads differently. Read with the
  // queue only while some note is held back; empty when not read.
  std::string documento;
};

class TEnviaNFCE : public ServiceWorker {
 public:
  // Opens a connection of its own with `conexao` (the data module's
  // parameters). A failed connection is logged once the log is known and the
  // worker ends without a cycle. `dialogs` shows the unhandled-error alert
  // (on the user-interface thread, through `postToUi`).
  TEnviaNFCE(const platform::db::ConnectionParams& conexao, platform::UiPoster postToUi,
             platform::Dialogs* dialogs);
  ~TEnviaNFCE() override;

  // ---- Settings handed over before Start --------------------------------------
  // How often the wait asks the database for pending work (5 s).
  void SetIntervaloChecagem(std::chrono::milliseconds valor) { checagem_ = valor; }
  // The run-time queue-rule ini (ArquivoRegrasFila of the program): its rules
  // are stored in the database when it holds none yet; the database's are
  // the ones applied.
  void SetArquivoRegrasFila(std::filesystem::path arquivo) { regrasFila_ = std::move(arquivo); }
  const std::filesystem::path& RegrasFila() const { return regrasFila_; }
  // A CA file trusted besides the system's roots (tests: the fake authority's CA).
  void SetArquivoCA(std::string arquivo) { arquivoCA_ = std::move(arquivo); }
  // The web services' time-out (15 s).
  void SetTimeOut(int milissegundos) { timeOut_ = milissegundos; }
  // How many request/reply files the web services keep in the private folder.
  void SetRetencaoArquivos(int quantidade) { retencao_ = quantidade; }
  // The clock the waits of refused notes run on (the steady clock); tests
  // hand in their own to pass an hour of cycles at once.
  void SetRelogio(std::function<EsperaRecusas::Relogio::time_point()> relogio) { relogio_ = std::move(relogio); }

  // ---- The passes (worker thread; tests call them directly) -------------------
  void RunOnePass() override;
  void EnviarInutilizacoes();
  void EnviarNotas();
  void EnviarCancelamentos();
  // One line for each authorisation received but not stored, kept for the
  // next pass or start (note, protocol, where it is kept); for a run without
  // a window, which must not report a clean end while one is left.
  struct AutorizacaoNaoGravada {
    int32_t id = 0;
    int32_t empresa = 0;
    std::string texto;
  };
  std::vector<AutorizacaoNaoGravada> AutorizacoesNaoGravadas();

  // Pending notes and cancellations within the one-day window (also written
  // to the counters file). Throw DbError.
  int ContarNotas();
  int ContarNotasCancelamento();

  // What the wait asks at every check: true when a cycle has something to
  // send now (a note, voiding or cancellation pending and not waiting out a
  // back-off, or a kept authorisation whose store may be tried). It also
  // looks for the authorised notes of cancelled sales that left the window,
  // at the first check and then on a slow clock. Throws DbError.
  bool HaTrabalho();

  // Configures the component for the company's CONF_NFE row unless it is
  // already configured for it. Throws when the row cannot be read.
  void AtualizaConfigFiscal(int32_t empresa);

  // Queue-rule result for a reply text: 0 none, 1 success fragment, 2 error fragment.
  int VerificaRegraFila(std::string_view mensagem) const;

  // Puts one entry at the top of the note log NTFI_VALIDACAO.
  void AdicionaLog(int32_t id, int32_t empresa, std::string_view mensagem);

  // Rebuilds the note from its rows into item 0 of the component, signed and
  // validated; `erro` receives a signing or validation failure (the note is
  // then still sent). Throws when the note cannot be filled.
  void GerarNotaDoBanco(int32_t id, int32_t empresa, std::string& erro);
  // `valor` truncated to `decimais` (0: rounded to a whole number); 0 for
  // values of 0 or below.
  static double Truncar(int decimais, double valor);

  int ContadorExcecoes() const { return excecoes_; }
  const std::filesystem::path& PastaTemp() const { return pastaTemp_; }
  nfe::TFiscalNFe& Componente() { return *componente_; }
  shared::TFuncoes& Funcoes() { return funcoes_; }
  platform::TDateTime HoraServidor() const { return horaServidor_; }

  void GravarLogNfce(std::string_view texto) const { GravarLog(texto); }
  void GravarLogNfce(std::initializer_list<std::string_view> linhas) const { GravarLog(linhas); }

 protected:
  void Iniciar() override;
  void Finalizar() override;
  void AguardarTrabalho() override;
  void ErroNaoTratado(const std::string& mensagem) override;

 private:
  // ---- frame ----
  void LerHoraServidor();
  // One note-log entry: the server time and user line, the message and the
  // closing line of underscores.
  std::string EntradaLog(std::string_view mensagem) const;
  // The queue's rows; with `comDocumento` each row's `documento` too (the
  // server reads each XML whole for it).
  std::vector<NotaFila> LerFila(std::string_view condicao, bool comPedido, bool comDocumento);
  // The note's `documento`, read from its row when the queue did not bring it.
  std::string DocumentoDe(const NotaFila& nota);
  // Where a failed call to the authority stopped, from the component's posts
  // since `postagensAntes` (the count of posts before the call).
  enum class Alcance {
    kNaoSaiu,      // never left this machine: no network, the name, the connection, TLS, the certificate, the XML
    kSemResposta,  // the request went out and no answer came: the authority may hold it
    kRespondida,   // the authority answered (a refusal, a fault it returned)
  };
  Alcance AlcanceDaFalha(uint64_t postagensAntes) const;
  uint64_t Postagens() const;
  int Contar(std::string_view sql);
  void LogAguardando(std::string_view chave, std::string_view marcador, int n);
  // A settled note, its row already committed: success counter `chave` + 1
  // and pending count `chaveAguardando` - 1 in one write of the counters
  // file; kForReaders leaves the disk flush to GravarContadoresNoDisco. Never
  // throws: a file that cannot be written is recorded as an exception.
  void ContarSucesso(std::string_view chave, std::string_view marcador, std::string_view chaveAguardando,
                     std::string_view marcadorAguardando, int32_t numero,
                     platform::CountersDurability durabilidade = platform::CountersDurability::kOnDisk);
  // Flushes the counters saved kForReaders since the last call; a failure is
  // logged (the counts are already in the file for every reader).
  void GravarContadoresNoDisco();
  void ReabrirConexao();

  // ---- the pass's end ----
  // Begins a pass: what ends it early is judged from here (a pass the cycle
  // runs, from the cycle's start).
  void IniciarPassagem();
  // True once the pass must end before its next note, after saying why in
  // the log, once: the queue is no longer this process's (or cannot be
  // confirmed now), or the program's close was asked for after the pass
  // began. A close asked before (during the wait) still lets the cycle run.
  bool PassagemEncerrada();
  // True, after saying so once, when the queue is no longer this process's:
  // what failed is then nobody's business here, and nothing is written into
  // the note (the holder has it, and may have settled it meanwhile).
  bool SemPosse();

  // ---- send ----
  void EnviarNota(const NotaFila& nota);
  // What the key query made of a note the authority answered as a duplicate.
  enum class Duplicidade {
    kAutorizada,     // the protocol is the note's own: `aut` holds it
    kNaoConfirmada,  // no authorisation confirmed; the note stays queued
    kOutraVersao,    // the authorisation is of another version: `outra` says which
  };
  Duplicidade ConsultarDuplicidade(Autorizacao& aut, OutraVersaoAutorizada& outra);
  // Before a note goes out: when a request of it may have reached the
  // authority unanswered (marca_envio_nfce.h), the key query says first
  // whether the authority holds this very note authorised (true: `aut` holds
  // its protocol). Any other answer, or none, lets the note go out: the
  // authority answers a resend of what it holds as a duplicate.
  bool AutorizadaAntesDoEnvio(const NotaFila& nota, Autorizacao& aut);
  bool AutorizacaoConfere(const std::string& chave, Autorizacao& aut);
  // Hands the settled note to the store. The note before is collected
  // first, and counted only once this one is in the store's hands.
  // `registro`: the note-log entry the store writes with the row; a note
  // sent and authorised in this pass (`transmitidaAgora`) gets it twice, as
  // the shop's readers of the note log know it: once for the send, once for
  // the store.
  void GravarAutorizacao(const NotaFila& nota, const Autorizacao& aut, const std::string& arquivo,
                         const std::string& registro = "Nota transmitida com sucesso!", bool transmitidaAgora = false);
  // Collects the note being stored and accounts for it.
  void ConcluirGravacao();
  // A collected store: its success counted and logged, or its failure logged
  // as an exception of the pass. Never throws.
  void ContabilizarGravacao(const std::optional<GravadorAutorizacao::Resultado>& resultado);
  // What the log says of an authorisation kept unstored.
  std::string TextoAutorizacaoRetida(const AutorizacoesRetidas::Retida& r);
  // Counts and logs an exception of the pass; a log that cannot be written
  // leaves the count alone. Never throws.
  void RegistrarExcecao(const std::string& mensagem) noexcept;
  // Sets the situation of a note still at situation 2 (signed, waiting);
  // a row another program changed since is left as it is.
  void AlterarSituacao(const NotaFila& nota, int situacao);
  // True, after telling it, when `aut.protocolo` is held by another row.
  bool RecusarProtocoloDeOutraLinha(const NotaFila& nota, const Autorizacao& aut);
  void LogErroEnvio(const NotaFila& nota, std::string_view mensagem);
  // Records that the note failed with `mensagem` (`recusada`: the authority
  // answered; `aviso`: the user's words when the failure needs its own) and,
  // when that failure is new, runs `relatar` (its log lines).
  void RelatarFalha(const NotaFila& nota, const std::string& mensagem, bool recusada,
                    const std::function<void()>& relatar, std::string aviso = {});
  // The worker's Aviso from the notes held back.
  void AtualizarAviso();
  // The kept authorisations of notes outside this pass's queue (its window
  // ended) whose row still waits at situation 2 with the same document join
  // the queue, to be stored; the others are dropped.
  void AcrescentarRetidas(std::vector<NotaFila>& fila);
  EsperaRecusas::Relogio::time_point Agora() const;
  // The kept authorisations of an earlier run, read from their files once
  // (again at the next call when the database could not be read or the key
  // query did not answer): each applied only when ConferirGuardada proves
  // it, the others set aside.
  void CarregarGuardadas();
  // Whether a kept file may be stored into its row: it names this database
  // (or none, an earlier version's file), the row waits at situation 2 with
  // the document the file answers, the key is the row's, its nfeProc holds
  // the row's own signed note with an authorisation protocol whose digest is
  // that note's, and the key query says the authority authorised that note
  // (the file alone is no word of the authority's: the signed note and its
  // digest are in the database for any program to copy). kAplicar fills
  // `documento` with the row's and `aut` with the authority's answer;
  // kRecusada says why in `motivo`; kAdiar (the query did not answer) leaves
  // the file for the next pass. Throws DbError.
  enum class ConferenciaGuardada { kAplicar, kJaGravada, kRecusada, kAdiar };
  ConferenciaGuardada ConferirGuardada(const AutorizacaoGuardada& a, std::string& documento, Autorizacao& aut,
                                       std::string& motivo);
  // Sets a kept file aside (log and the worker's Aviso say so); never applied.
  void PorDeLadoGuardada(const std::filesystem::path& arquivo, const std::string& motivo);
  // This database's identity (IdentidadeDoBanco). Throws DbError.
  std::optional<std::string> IdentidadeBanco();
  // A kept authorisation leaves (stored, or its row moved on): its file too.
  void EsquecerRetida(const EsperaRecusas::Nota& chave, bool gravada);
  // Its first store failed: the authorisation goes to its file.
  void GuardarRetida(const EsperaRecusas::Nota& chave);
  AutorizacoesGuardadas& Guardadas();
  // True when a note of the send or voiding queue may go out now.
  bool AlgumaNotaPodeSair(EsperaRecusas::Relogio::time_point agora);
  bool AlgumCancelamentoPodeSair(EsperaRecusas::Relogio::time_point agora);

  // ---- voiding and cancellation ----
  void InutilizarNota(const NotaFila& nota);
  // A voiding that failed at `alcance` with `mensagem`: waited for and told.
  void FalhaInutilizacao(const NotaFila& nota, const std::string& mensagem, Alcance alcance);
  // The authority refused to void the number as one already used: the note
  // itself may be authorised; the key query says, and its authorisation is
  // stored so that the cancellation pass cancels it.
  void NumeroJaUtilizado(const NotaFila& nota, const std::string& mensagem);
  // Records a failed voiding of the note (`aviso`: the user's words) and,
  // when it is new, logs it and puts `registro` in the note log.
  void RegistrarFalhaInutilizacao(const NotaFila& nota, const std::string& mensagem, bool recusada,
                                  const std::string& aviso, const std::string& registro);
  void CancelarNota(const NotaFila& nota);
  // Records a failed cancellation of the note (`recusada`: it waits out the
  // back-off; otherwise it is tried at the next cycle); when the failure is
  // new (the note or the reason changed), puts `registro` in the note log.
  // `aviso`: the user's words; empty: the cancellation was not made, with
  // the reason and `oQueFazer`.
  void FalhaCancelamento(const NotaFila& nota, const std::string& motivo, const std::string& oQueFazer,
                         const std::string& registro, bool recusada = true, std::string aviso = {});
  void AtualizarAvisoCancelamentos();
  // After a store of a cancellation the authority made: forgotten when
  // stored, waited for as a failure when not (`erro` says why).
  void CancelamentoGravado(const NotaFila& nota, bool gravado, const std::string& protocolo,
                           const std::string& erro);
  // What a cancellation is tried for: the stored note and the justification.
  std::string DocumentoCancelamento(const NotaFila& nota) { return DocumentoDe(nota) + "|" + nota.justificativaCanc; }
  // The side copy of the note's cancellation event, kept in the run-time
  // folder's EventosNaoGravados until the row holds it.
  std::filesystem::path ReservaCancelamento(const NotaFila& nota) const;
  // A cancellation the authority registered whose store failed, kept in its
  // side copy: stored from there, never sent again. Nothing when there is no
  // such copy; otherwise whether it was stored (`protocolo`, and `erro` when
  // not).
  // The copy is applied only when it names this database (or none, an
  // earlier version's copy), is this note's cancellation, and the key query
  // says the note is cancelled under its protocol; cancelled under another
  // protocol, the query's answer is stored. A copy that is none of that is
  // set aside and said; one the query could not settle waits (nothing).
  std::optional<bool> GravarCancelamentoReservado(const NotaFila& nota, std::string& protocolo, std::string& erro);
  // Sets a kept event aside (log and AvisoCancelamentos say so); never applied.
  void PorDeLadoEvento(const NotaFila& nota, const std::filesystem::path& reserva, const std::string& motivo);
  // Stores the cancellation into the row with the event `evento` (kept aside
  // first; empty: none to store). `erro` receives why it was not stored.
  bool GravarCancelamento(const NotaFila& nota, const std::string& protocolo, const std::string& justificativa,
                          const std::string& chave, platform::TDateTime quando, const std::string& evento,
                          std::string& erro);
  // The authorised notes of cancelled sales that left the window: looked
  // for at the first call and then every kBuscaVencidos; the ones found are
  // checked again at every call, until their row changes.
  void AtualizarCancelamentosVencidos();
  struct CancelamentoVencido {
    int32_t id = 0;
    int32_t empresa = 0;
    int32_t numero = 0;
    platform::TDateTime emissao = 0;
  };

  // ---- rebuild ----
  bool PreencherNFe(int32_t id, int32_t empresa, std::string& erro);

  // ---- configuration ----
  struct ConfNfe;
  void AplicarConfiguracao(const ConfNfe& conf);
  std::string CnpjEmitente(int32_t empresa);

  platform::db::ConnectionParams params_;
  platform::db::Connection conexao_;
  GravadorAutorizacao gravador_;
  platform::Dialogs* dialogs_;
  shared::TFuncoes funcoes_;
  std::unique_ptr<nfe::TFiscalNFe> componente_;
  std::unique_ptr<shared::NotaXmlStore> store_;
  std::filesystem::path pastaTemp_;
  std::filesystem::path regrasFila_;
  // The log says once per start that this holder's file rules are not the ones applied.
  mutable bool avisouRegrasDoArquivo_ = false;
  std::string arquivoCA_;
  std::string erroConexao_;
  std::chrono::milliseconds checagem_{5000};
  int retencao_ = 200;
  int timeOut_ = 15000;
  int32_t empresaConfigurada_ = -1;
  bool versao400_ = false;
  platform::TDateTime horaServidor_ = 0;
  int excecoes_ = 0;
  bool contadoresForaDoDisco_ = false;
  EsperaRecusas recusas_;
  AutorizacoesRetidas retidas_;
  std::optional<AutorizacoesGuardadas> guardadas_;
  bool guardadasLidas_ = false;
  // A kept file waiting for the key query: the reason last logged, and when
  // it is asked again (1 minute after the first miss, doubled up to 15: a
  // check every few seconds would keep asking the authority the same key,
  // which it answers by blocking the shop for excessive use).
  struct GuardadaAdiada {
    std::string motivo;
    int vezes = 0;
    EsperaRecusas::Relogio::time_point proxima;
  };
  std::map<std::string, GuardadaAdiada> guardadasAdiadas_;
  // The words for each kept authorisation set aside in this run (the Aviso's).
  std::vector<std::string> guardadasRecusadas_;
  // Kept files that could not be set aside: said once, never read again in
  // this run (the folder is read again while another waits for its query).
  std::set<std::string> guardadasNaoPostasDeLado_;
  // The words for a cancellation's copy set aside, while its note waits.
  std::map<EsperaRecusas::Nota, std::string> eventosRecusados_;
  EsperaRecusas inutilizacoes_;
  EsperaRecusas cancelamentos_;
  std::vector<CancelamentoVencido> vencidos_;
  std::optional<EsperaRecusas::Relogio::time_point> proximaBuscaVencidos_;
  std::function<EsperaRecusas::Relogio::time_point()> relogio_;
  // The pass's end (IniciarPassagem): inside RunOnePass the cycle's start
  // holds for all three passes.
  bool emCiclo_ = false;
  bool terminadoNoInicio_ = false;
  bool posseRecusada_ = false;
  bool encerramentoAvisado_ = false;
};

}  // namespace transmitter
