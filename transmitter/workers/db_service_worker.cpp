#include "transmitter/workers/db_service_worker.h"

#include <exception>
#include <stdexcept>

#include "shared/funcoes/funcoes.h"

namespace transmitter {

DbServiceWorker::DbServiceWorker(std::string nomeClasse, platform::db::ConnectionParams parametros,
                                 std::chrono::milliseconds intervaloRecontagem, platform::UiPoster postToUi)
    : ServiceWorker(std::move(nomeClasse), std::move(postToUi)),
      parametros_(std::move(parametros)),
      intervaloRecontagem_(intervaloRecontagem) {}

bool DbServiceWorker::Conectar() {
  try {
    conexao_ = platform::db::Connection::Open(parametros_);
    if (!conexao_.Ping()) throw std::runtime_error("#Não conectado ao BD#");
    if (!conectado_) dataReferencia_ = shared::TFuncoes::DataServidor(conexao_, false);
    conectado_ = true;
    return true;
  } catch (const std::exception& e) {
    GravarLog(std::string("Não foi possível conectar no banco de dados. [") + e.what() + "]");
    return false;
  }
}

void DbServiceWorker::ErroNaoTratado(const std::string& mensagem) {
  semEspera_ = true;
  GravarLog(NomeClasse() + "->Erro não tratado!!!!\r" + mensagem);
}

void DbServiceWorker::AguardarTrabalho() {
  if (semEspera_) {
    semEspera_ = false;
    return;
  }
  GravarLog("#Esperar#");
  // About fourteen days: in practice the wait ends by termination or by a
  // recount that finds work.
  AguardarComChecagem(std::chrono::milliseconds(1215752191), intervaloRecontagem_, [this] {
    if (!Conectar()) return false;
    if (ContarPendentes() > 0) return true;
    if (aparaMemoria_) aparaMemoria_();
    return false;
  });
}

}  // namespace transmitter
