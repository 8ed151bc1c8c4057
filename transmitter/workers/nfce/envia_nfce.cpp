// The worker's frame: its own connection, helper, component and private
// folder; the wait between cycles; the pending counts and success counters;
// the note log; the unhandled-error report.
#include "transmitter/workers/nfce/envia_nfce.h"

#include <malloc.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/security/dfe_ssl.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "transmitter/workers/espera_trava_linha.h"
#include "transmitter/workers/nfce/filas_nfce.h"
#include "transmitter/workers/regras_fila_banco.h"

namespace transmitter {

namespace {

// The window of the queues: recorded (or emitted) within the last day of the
// server's time.
constexpr double kUmDia = 1.0;

}  // namespace

TEnviaNFCE::TEnviaNFCE(const platform::db::ConnectionParams& conexao, platform::UiPoster postToUi,
                       platform::Dialogs* dialogs)
    : ServiceWorker("TEnviaNFCE", std::move(postToUi)),
      params_(conexao),
      gravador_(conexao),
      dialogs_(dialogs),
      funcoes_(dialogs) {
  funcoes_.SetUsr_LOGIN("DORAZID");
  funcoes_.SetUsr_ID(0);
  try {
    conexao_ = platform::db::Connection::Open(params_);
  } catch (const std::exception& e) {
    erroConexao_ = e.what();
  }
  funcoes_.SetConexao(&conexao_);
  // The cancellation and voiding stores run in the helper's transactions.
  funcoes_.SetOpcoesTransacao(EscritaDeLinha());
  // A folder of this worker's own inside the process's private temporary
  // folder: note files, the web services' saved requests and replies.
  pastaTemp_ = std::filesystem::path(platform::GetTempDirectory()) /
               ("nfce-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
  std::filesystem::create_directories(pastaTemp_);
  componente_ = std::make_unique<nfe::TFiscalNFe>();
  store_ = std::make_unique<shared::NotaXmlStore>(funcoes_, pastaTemp_,
                                                  [this](std::string_view linha) { GravarLogNfce(linha); });
}

TEnviaNFCE::~TEnviaNFCE() {
  StopAndJoin();
  std::error_code ec;
  std::filesystem::remove_all(pastaTemp_, ec);
}

void TEnviaNFCE::Iniciar() {
  GravarLogNfce("Iniciando envio de nota para SEFAZ...");
  if (!conexao_.IsOpen()) {
    GravarLogNfce("Não foi possível conectar no banco de dados. [" + erroConexao_ + "]");
    Terminate();
  }
}

void TEnviaNFCE::Finalizar() {
  DefinirAviso({});
  DefinirAvisoCancelamentos({});
  GravarLogNfce("Encerrando Envio SEFAZ...");
}

void TEnviaNFCE::RunOnePass() {
  ReabrirConexao();
  IniciarPassagem();
  emCiclo_ = true;
  struct FimDoCiclo {
    bool& emCiclo;
    ~FimDoCiclo() { emCiclo = false; }
  } fimDoCiclo{emCiclo_};
  // A close asked for mid-cycle still lets each pass read its queue and
  // settle what it holds; each ends before its next note. A lost queue ends
  // the cycle.
  EnviarInutilizacoes();
  if (!SemPosse()) EnviarNotas();
  if (!SemPosse()) EnviarCancelamentos();
  // Saved requests and replies: keep only the newest few.
  std::vector<std::filesystem::directory_entry> salvos;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(pastaTemp_ / "ws", ec)) {
    if (e.is_regular_file()) salvos.push_back(e);
  }
  if (static_cast<int>(salvos.size()) > retencao_) {
    std::sort(salvos.begin(), salvos.end(),
              [](const auto& a, const auto& b) { return a.last_write_time() > b.last_write_time(); });
    for (size_t i = static_cast<size_t>(retencao_); i < salvos.size(); ++i) std::filesystem::remove(salvos[i], ec);
  }
}

void TEnviaNFCE::AguardarTrabalho() {
  // The first note of every cycle configures the component again, so a
  // changed CONF_NFE row takes effect.
  empresaConfigurada_ = -1;
  GravarLogNfce("#Esperar#");
  const auto quaseSempre = std::chrono::hours(24 * 14);
  AguardarComChecagem(quaseSempre, checagem_, [this] {
    try {
      // Every check works on a connection opened for it: one the server
      // dropped meanwhile (a restart, a network cut) is never found broken
      // by a pass. Not DbServiceWorker's reconnection: this worker settles
      // what it holds in a pass after it is switched off and shows its
      // unhandled errors rather than backing off after them, and the
      // connection it replaces is the one funcoes_ and the XML store's
      // remembered lookups stand on, which go with it.
      store_->EsquecerConsultas();
      conexao_.Close();
      conexao_ = platform::db::Connection::Open(params_);
      funcoes_.SetConexao(&conexao_);
      if (HaTrabalho()) return true;
      // Nothing to do: give the memory of the last cycle back to the system.
      malloc_trim(0);
      return false;
    } catch (const std::exception& e) {
      GravarLogNfce(std::string("#Esperar# - ") + e.what());
      return false;
    }
  });
}

bool TEnviaNFCE::HaTrabalho() {
  ReabrirConexao();
  CarregarGuardadas();
  const int notas = ContarNotas();
  const int cancelamentos = ContarNotasCancelamento();
  if (notas == 0 && recusas_.NotasRetidas() + inutilizacoes_.NotasRetidas() > 0) {
    // The notes held back left the queue by other ways.
    recusas_.ManterSomente({});
    inutilizacoes_.ManterSomente({});
    AtualizarAviso();
  }
  if (cancelamentos == 0 && cancelamentos_.NotasRetidas() > 0) {
    // Settled elsewhere, or out of the window: the search for notes still
    // owing their cancellation tells which, now.
    cancelamentos_.ManterSomente({});
    proximaBuscaVencidos_.reset();
  }
  AtualizarCancelamentosVencidos();
  AtualizarAvisoCancelamentos();
  const EsperaRecusas::Relogio::time_point agora = Agora();
  // A kept authorisation is stored also once its note left the window.
  if (retidas_.AlgumaPodeGravar(agora)) return true;
  // A note waiting out a back-off (of its send, its voiding or its kept
  // authorisation's store) is no work: with nothing else pending, a pass now
  // would send nothing.
  const bool algumaRetida = recusas_.NotasRetidas() + inutilizacoes_.NotasRetidas() + retidas_.Quantas() > 0;
  if (notas > 0 && (!algumaRetida || AlgumaNotaPodeSair(agora))) return true;
  return cancelamentos > 0 && (cancelamentos_.NotasRetidas() == 0 || AlgumCancelamentoPodeSair(agora));
}

bool TEnviaNFCE::AlgumaNotaPodeSair(EsperaRecusas::Relogio::time_point agora) {
  for (const NotaFila& nota : LerFila(kFilaEnvio, false, true)) {
    const EsperaRecusas::Nota chave{nota.id, nota.empresa};
    if (retidas_.Achar(chave) == nullptr && recusas_.PodeEnviar(chave, nota.documento, agora)) return true;
  }
  for (const NotaFila& nota : LerFila(kFilaInutilizacao, false, true)) {
    const EsperaRecusas::Nota chave{nota.id, nota.empresa};
    if (retidas_.Achar(chave) == nullptr && inutilizacoes_.PodeEnviar(chave, nota.documento, agora)) return true;
  }
  return false;
}

bool TEnviaNFCE::AlgumCancelamentoPodeSair(EsperaRecusas::Relogio::time_point agora) {
  for (const NotaFila& nota : LerFila(kFilaCancelamento, true, true)) {
    if (cancelamentos_.PodeEnviar({nota.id, nota.empresa}, DocumentoCancelamento(nota), agora)) return true;
  }
  return false;
}

uint64_t TEnviaNFCE::Postagens() const { return componente_->SSL().UltimaPostagem().iniciadas; }

TEnviaNFCE::Alcance TEnviaNFCE::AlcanceDaFalha(uint64_t postagensAntes) const {
  const nfe::TDFeSSL::Postagens& ultima = componente_->SSL().UltimaPostagem();
  if (ultima.iniciadas == postagensAntes) return Alcance::kNaoSaiu;
  if (ultima.status != 0) return Alcance::kRespondida;
  return ultima.enviada ? Alcance::kSemResposta : Alcance::kNaoSaiu;
}

void TEnviaNFCE::EsquecerRetida(const EsperaRecusas::Nota& chave, bool gravada) {
  const AutorizacoesRetidas::Retida* r = retidas_.Achar(chave);
  const bool guardada = r != nullptr && r->guardada;
  if (gravada) {
    retidas_.Gravada(chave);
  } else {
    retidas_.Esquecer(chave);
  }
  std::string motivo;
  if (guardada && !Guardadas().Descartar(chave.id, chave.empresa, motivo)) {
    GravarLogNfce("#autorizacao_guardada# - " + motivo);
  }
}

// The pass that settles what the worker holds after its switch is turned off
// comes without a check before it, so a pass makes sure of its connection
// itself; only one the server dropped is replaced, since otherwise a check has
// just opened a fresh one.
void TEnviaNFCE::ReabrirConexao() {
  if (conexao_.IsOpen() && conexao_.Ping()) return;
  store_->EsquecerConsultas();
  conexao_.Close();
  conexao_ = platform::db::Connection::Open(params_);
  funcoes_.SetConexao(&conexao_);
}

void TEnviaNFCE::ErroNaoTratado(const std::string& mensagem) {
  const std::string texto = "TEnviaNFCE->Erro não tratado!!!!\r" + mensagem;
  try {
    GravarLogNfce(texto);
  } catch (...) {
    // The log itself failed; the dialog below still tells the user.
  }
  // Shown on the user-interface thread; the worker waits for the answer.
  Synchronize([this, &texto] { funcoes_.Alerta(texto, platform::kAlertaErro, false); });
}

void TEnviaNFCE::RegistrarExcecao(const std::string& mensagem) noexcept {
  ++excecoes_;
  try {
    GravarLogNfce("#exception# - " + mensagem);
    if (excecoes_ > 10) GravarLogNfce("#exception# - reiniciando a aplicação a qualquer momento...");
  } catch (...) {
    // The log itself cannot be written (a full disk): the count above is all
    // that is left, and the pass goes on with the next note.
  }
}

void TEnviaNFCE::LerHoraServidor() { horaServidor_ = shared::TFuncoes::DataServidor(conexao_, true); }

int TEnviaNFCE::Contar(std::string_view sql) {
  platform::db::Transaction t(conexao_);
  platform::db::Statement s(t, sql);
  s.Set("INICIO", platform::db::Timestamp{horaServidor_ - kUmDia});
  s.Set("FIM", platform::db::Timestamp{horaServidor_});
  s.Execute();
  const int n = s.Fetch() ? s.GetInt(0).value_or(0) : 0;
  t.Commit();
  return n;
}

int TEnviaNFCE::ContarNotas() {
  GravarLogNfce("#ContarNotas#");
  LerHoraServidor();
  const int n = Contar(
      "SELECT COUNT(*) FROM NOTAS_FISCAIS\n"
      "WHERE\n"
      "  NTFI_TIPO_NFE = 1\n"
      "AND NTFI_SITUACAO_NFE = 2\n"
      "AND NTFI_XML IS NOT NULL\n"
      "AND NTFI_DTA_CADASTRO >= :INICIO\n"
      "AND NTFI_DTA_CADASTRO <= :FIM");
  LogAguardando("NFCE_SEFAZ_AGUARDANDO", "#LogAguardando#", n);
  return n;
}

int TEnviaNFCE::ContarNotasCancelamento() {
  GravarLogNfce("#ContarNotasCancelamento#");
  LerHoraServidor();
  const int n = Contar(
      "SELECT COUNT(*)\n"
      "FROM NOTAS_FISCAIS\n"
      "INNER JOIN PEDIDO_FAT ON (PDFT_ID = NTFI_PEDIDO AND PDFT_EMPR_ID = NTFI_PEDIDO_EMPRESA)\n"
      "WHERE\n"
      "  PDFT_STATUS_ID = 4\n"
      "AND NOTAS_FISCAIS.NTFI_SITUACAO_NFE = 3\n"
      "AND NTFI_DTA_EMISSAO >= :INICIO\n"
      "AND NTFI_DTA_EMISSAO <= :FIM");
  LogAguardando("NFCE_SEFAZ_AGUARDANDO_CANCELADOS", "#LogAguardandoCancelamento#", n);
  return n;
}

void TEnviaNFCE::LogAguardando(std::string_view chave, std::string_view marcador, int n) {
  GravarLogNfce(marcador);
  ContarSemParar([&](platform::CountersFile& c) { return c.GravarAguardando(horaServidor_, chave, n).has_value(); });
}

void TEnviaNFCE::ContarSucesso(std::string_view chave, std::string_view marcador, std::string_view chaveAguardando,
                               std::string_view marcadorAguardando, int32_t numero,
                               platform::CountersDurability durabilidade) {
  // One pass of the file gate and one save for both counters; the log keeps
  // the lines of a success count followed by a pending count.
  try {
    if (Contadores().RegistrarSucesso(horaServidor_, chave, chaveAguardando, durabilidade)) {
      if (durabilidade == platform::CountersDurability::kForReaders) contadoresForaDoDisco_ = true;
      GravarLogNfce({std::string(marcador) + std::to_string(numero) + "#", marcadorAguardando});
    } else {
      GravarLogNfce(marcadorAguardando);
    }
  } catch (const std::exception& e) {
    // The row is committed already: a counters or log file that cannot be
    // written is recorded, never a reason to undo or skip anything.
    RegistrarExcecao("nota " + std::to_string(numero) + " gravada; a contagem não foi registrada: " + e.what());
  }
}

void TEnviaNFCE::GravarContadoresNoDisco() {
  if (!contadoresForaDoDisco_) return;
  try {
    if (Contadores().FlushToDisk()) contadoresForaDoDisco_ = false;
  } catch (const std::exception& e) {
    try {
      GravarLogNfce(std::string("#contadores# - ") + e.what());
    } catch (...) {
      // Neither file can be written: the counts stay in the system's cache.
    }
  }
}

namespace {

// What tells a note signed again or rebuilt from the one that failed; the
// server hashes the container, so it never travels for this.
constexpr char kDocumento[] = "OCTET_LENGTH(NTFI_XML) || ':' || HASH(NTFI_XML)";

}  // namespace

std::vector<NotaFila> TEnviaNFCE::LerFila(std::string_view condicao, bool comPedido, bool comDocumento) {
  std::string sql =
      "SELECT NTFI_ID, NTFI_EMPR_ID, NTFI_SERIE_NOTA, NTFI_NUMERO_NOTA, NTFI_PEDIDO, NTFI_PEDIDO_EMPRESA,\n"
      "       NTFI_DTA_EMISSAO, NTFI_ARQUIVO_XML, NTFI_JUSTIFICATIVA_CANC, NTFI_CHAVE_ACESSO_NFE, " +
      std::string(comDocumento ? kDocumento : "NULL") + "\nFROM NOTAS_FISCAIS\n";
  if (comPedido) sql += "INNER JOIN PEDIDO_FAT ON (PDFT_ID = NTFI_PEDIDO AND PDFT_EMPR_ID = NTFI_PEDIDO_EMPRESA)\n";
  sql += "WHERE\n";
  sql += condicao;
  platform::db::Transaction t(conexao_);
  platform::db::Statement s(t, sql);
  s.Set("INICIO", platform::db::Timestamp{horaServidor_ - kUmDia});
  s.Set("FIM", platform::db::Timestamp{horaServidor_});
  s.Execute();
  std::vector<NotaFila> fila;
  while (s.Fetch()) {
    NotaFila n;
    n.id = s.GetInt(0).value_or(0);
    n.empresa = s.GetInt(1).value_or(0);
    n.serie = s.GetInt(2).value_or(0);
    n.numero = s.GetInt(3).value_or(0);
    n.pedido = s.GetInt(4).value_or(0);
    n.pedidoEmpresa = s.GetInt(5).value_or(0);
    n.emissao = s.GetDateTime(6).value_or(0);
    n.arquivoXml = s.GetText(7).value_or("");
    n.justificativaCanc = s.GetText(8).value_or("");
    n.chave = s.GetText(9).value_or("");
    if (comDocumento) n.documento = n.arquivoXml + "|" + s.GetText(10).value_or("");
    fila.push_back(std::move(n));
  }
  t.Commit();
  return fila;
}

std::string TEnviaNFCE::DocumentoDe(const NotaFila& nota) {
  if (!nota.documento.empty()) return nota.documento;
  platform::db::Transaction t(conexao_, platform::db::TransactionOptions{.readOnly = true});
  platform::db::Statement s(t, std::string("SELECT NTFI_ARQUIVO_XML, ") + kDocumento +
                                   "\nFROM NOTAS_FISCAIS WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR");
  s.Set("ID", nota.id);
  s.Set("EMPR", nota.empresa);
  s.Execute();
  std::string documento = nota.arquivoXml + "|";
  if (s.Fetch()) documento = s.GetText(0).value_or("") + "|" + s.GetText(1).value_or("");
  s.CloseCursor();
  t.Commit();
  return documento;
}

std::string TEnviaNFCE::EntradaLog(std::string_view mensagem) const {
  return "[" + platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", horaServidor_) + "] - Usuario: DORAZID" + kCrLf +
         std::string(mensagem) + kCrLf + std::string(108, '_') + kCrLf;
}

void TEnviaNFCE::AdicionaLog(int32_t id, int32_t empresa, std::string_view mensagem) {
  // The server puts the entry before what the column holds: one statement, so
  // an entry written meanwhile by another program is kept too.
  platform::db::Transaction t(conexao_, EscritaDeLinha());
  t.Execute(std::string("UPDATE NOTAS_FISCAIS SET ") + kNovaEntradaLog + " WHERE NTFI_ID = :ID AND NTFI_EMPR_ID = :EMPR",
            {{"ENTRADA", EntradaLog(mensagem)}, {"ID", id}, {"EMPR", empresa}});
  t.Commit();
}

int TEnviaNFCE::VerificaRegraFila(std::string_view mensagem) const {
  // The rules are the database's, so that the uplinker of whichever OS user
  // holds the queue treats a rejection the same; the run-time ini only seeds
  // them while the database has none.
  std::string texto;
  try {
    RegrasFilaEmVigor regras = LerRegrasFilaEmVigor(conexao_, regrasFila_);
    if (regras.importadas) GravarLog(std::string(kRegrasFilaImportadas) + regrasFila_.string());
    // A user who edited this file by hand would otherwise wonder why its
    // rules take no note out.
    if (regras.arquivoDiferente && !avisouRegrasDoArquivo_) {
      GravarLog(std::string(kRegrasFilaArquivoIgnorado) + regrasFila_.string());
      avisouRegrasDoArquivo_ = true;
    }
    texto = std::move(regras.texto);
  } catch (const std::exception& e) {
    // Without the shared rules no rejection takes a note out: it stays
    // queued and is tried again.
    GravarLog(std::string(kRegrasFilaNaoLidas) + e.what());
    return 0;
  }
  const platform::IniFile ini = platform::IniFile::FromText(texto);
  const auto casa = [&](std::string_view secao) {
    for (const std::string& linha : ini.ReadSectionValues(secao)) {
      const auto igual = linha.find('=');
      const std::string fragmento = igual == std::string::npos ? std::string() : linha.substr(igual + 1);
      if (!fragmento.empty() && mensagem.find(fragmento) != std::string_view::npos) return true;
    }
    return false;
  };
  if (casa("RETIRAR_FILA_ERRO")) return 2;
  if (casa("RETIRAR_FILA_SUCESSO")) return 1;
  return 0;
}

}  // namespace transmitter
