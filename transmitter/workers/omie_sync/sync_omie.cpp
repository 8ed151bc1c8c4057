#include "transmitter/workers/omie_sync/sync_omie.h"

#include <malloc.h>

#include <algorithm>

#include "shared/omie_client/sincronismo_completo.h"
#include "transmitter/workers/espera_trava_linha.h"

namespace transmitter {

namespace {

constexpr std::chrono::seconds kPausaAposErro{5};

}  // namespace

TSyncOmie::TSyncOmie(shared::TFuncoes& funcoes, shared::omie::TOmieInterface& omie, bool semLog,
                     platform::UiPoster postToUi)
    : ServiceWorker("TSyncOmie", std::move(postToUi)), omie_(omie), semLog_(semLog) {
  funcoes_.SetEmp_ID(funcoes.Emp_ID());
  funcoes_.SetUsr_ID(funcoes.Usr_ID());
  funcoes_.SetBplAtiva(funcoes.BplAtiva());
  // The cycle writes its whole batch in one transaction: a row another
  // program holds locked (a product or the fiscal settings being edited)
  // makes it give up after a short wait and roll back, instead of holding
  // the worker for as long as that program keeps the lock.
  funcoes_.SetOpcoesTransacao(EscritaDeLinha());
  omie_.SetOpcoesTransacao(EscritaDeLinha());
  try {
    if (funcoes.Conexao() == nullptr || !funcoes.Conexao()->IsOpen()) throw std::runtime_error("#Não conectado ao BD#");
    conexao_ = std::make_unique<platform::db::Connection>(platform::db::Connection::Open(funcoes.Conexao()->Params()));
    funcoes_.SetConexao(conexao_.get());
    conectado_ = true;
  } catch (const std::exception& e) {
    GravaLog(std::string("Não foi possível conectar no banco de dados. [") + e.what() + "]");
    Terminate();
  }
}

TSyncOmie::~TSyncOmie() {
  StopAndJoin();
  GravaLog("Encerrando sincronismo OMIE...");
  try {
    funcoes_.Rollback();
  } catch (const std::exception&) {
    // The connection is gone, and the cycle's transaction with it.
  }
}

// Not DbServiceWorker's reconnection, which opens a fresh connection at every
// check: this worker checks nothing between cycles (its wait touches no
// database), so a cycle replaces only a connection the server dropped, rolls
// back the helper's transaction on it first, and renews the Omie client's
// attachment with it.
void TSyncOmie::RenovarConexaoPerdida() {
  if (conexao_ == nullptr || Terminated()) return;
  if (!conexao_->Ping()) {
    // The database dropped the attachment (a restarted server): this cycle
    // and every later one would fail on it.
    try {
      funcoes_.Rollback();
    } catch (const std::exception&) {
    }
    auto nova = std::make_unique<platform::db::Connection>(platform::db::Connection::Open(conexao_->Params()));
    funcoes_.SetConexao(nova.get());
    conexao_ = std::move(nova);
  }
  omie_.RenovarConexaoPerdida();
}

void TSyncOmie::OmieFullSincronize() {
  RenovarConexaoPerdida();
  omie_.SetIniLog(semLog_ ? std::string() : Log().Path().string());
  shared::omie::OpcoesSincronismo opcoes;
  opcoes.pasta = PastaExecucao();
  opcoes.marcador = [this](const std::string& texto) { GravaLog(texto); };
  opcoes.interrompido = [this] { return Terminated(); };
  const shared::omie::ResultadoSincronismo r = shared::omie::SincronizarCadastrosOmie(funcoes_, omie_, opcoes);
  tempoScript_ = r.tempoScript;
  if (!r.arquivoErro.empty()) ultimoArquivoErro_ = r.arquivoErro;
  if (!r.falhaArquivoErro.empty()) GravaLog(r.falhaArquivoErro);
  if (r.registroTravado) {
    GravaLog("O sincronismo com o Omie esperou por um registro que outro programa mantém travado (uma alteração "
             "ainda não gravada) e desistiu: nada deste ciclo foi gravado, e ele é feito de novo no próximo ciclo." +
             (r.arquivoErro.empty() ? std::string() : " O comando que esperou está em " + r.arquivoErro.string() + "."));
  }
}

void TSyncOmie::LogSincronismo() {
  GravaLog("#LogSincronismo#");
  if (conexao_ == nullptr) return;
  const platform::TDateTime agora = shared::TFuncoes::DataServidor(*conexao_, true);
  Synchronize([&] {
    ContarSemParar([&](platform::CountersFile& c) { return c.GravarUltimoSincronismoOmie(agora); });
  });
}

bool TSyncOmie::ChavesDoOmieAtuais() {
  RenovarConexaoPerdida();
  // The keys as the settings hold them at this cycle: another account's
  // keys entered while uplinker runs are pulled from, and keys cleared
  // (Omie switched off) pull nothing more.
  std::string erro;
  const auto chaves = omie_.RelerChaves(erro);
  std::string motivo;
  if (chaves == shared::omie::TOmieInterface::Chaves::kApagadas) {
    motivo = "O Omie foi desligado nas configurações da empresa " + std::to_string(omie_.Empr_ID()) +
             " (sem a chave ou o segredo): nada é sincronizado até que sejam informados de novo.";
  } else if (chaves == shared::omie::TOmieInterface::Chaves::kIlegiveis) {
    motivo = "As chaves do Omie não puderam ser lidas do banco de dados (" + erro + "): o sincronismo não rodou.";
  }
  if (motivo != semChavesDito_ && !motivo.empty()) GravaLog(motivo);
  semChavesDito_ = motivo;
  return motivo.empty();
}

void TSyncOmie::RunOnePass() {
  if (Terminated()) return;
  ultimoFalhou_ = true;
  // Without keys nothing is pulled nor recorded as synchronised, and the
  // keys are looked at again after the short pause of a failed cycle.
  if (!ChavesDoOmieAtuais()) return;
  OmieFullSincronize();
  LogSincronismo();
  ultimoFalhou_ = false;
}

void TSyncOmie::Iniciar() {
  GravaLog("Iniciando sincronismo OMIE...");
  // A stop request cuts a running Omie call short instead of waiting for
  // its time-out.
  abortarAoParar_.emplace(StopToken(), std::function<void()>([this] { omie_.Abortar(); }));
}

void TSyncOmie::Finalizar() {
  abortarAoParar_.reset();
  // The client serves a later worker with fresh transports.
  omie_.Rearmar();
}

void TSyncOmie::AguardarTrabalho() {
  if (primeiroCiclo_) {
    primeiroCiclo_ = false;
    return;
  }
  // After a failed cycle the next follows soon, but not in a tight loop
  // while the database or the network stays down.
  GravaLog("#Esperar#");
  if (ultimoFalhou_) {
    PausarEspera(kPausaAposErro);
    return;
  }
  // The wait touches neither the database nor Omie; once a minute it gives
  // the memory of the last cycle back to the system.
  const auto fim = AgoraEspera() + std::chrono::minutes(intervaloMinutos_);
  for (auto agora = AgoraEspera(); agora < fim; agora = AgoraEspera()) {
    const auto trecho = std::min<std::chrono::milliseconds>(
        std::chrono::duration_cast<std::chrono::milliseconds>(fim - agora), std::chrono::minutes(1));
    if (PausarEspera(trecho)) return;
    // Woken before its time: the next cycle is wanted now.
    if (AgoraEspera() - agora < trecho) return;
    malloc_trim(0);
  }
}

std::chrono::steady_clock::time_point TSyncOmie::AgoraEspera() const {
  return relogioEspera_ ? relogioEspera_() : std::chrono::steady_clock::now();
}

bool TSyncOmie::PausarEspera(std::chrono::milliseconds limite) {
  return pausaEspera_ ? pausaEspera_(limite) : Esperar(limite);
}

void TSyncOmie::ErroNaoTratado(const std::string& mensagem) {
  GravaLog("Erro não tratado!!!!\r" + mensagem);
}

}  // namespace transmitter
