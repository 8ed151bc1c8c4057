/*
 * Runs one HTTP post on its own thread so that the caller can wait for it up to a deadline and
 * then walk away. The constructor fills a shared state and starts the thread, which posts under
 * the lock shared with other posts and then publishes its result under the state's mutex. The
 * caller waits with EsperarAte, reads the results and may call Abandonar. Destruction joins the
 * thread, so it can block until the post ends.
 */
#include <atomic>
#include <condition_variable>

#include "nfe_component/security/dfe_ssl.h"
#include "platform/net/http_transfer.h"

namespace nfe {

// The fields above the mutex are set before the thread starts and are read without locking; those
// from resposta to terminada are guarded by it. abandonada is atomic because it is checked while
// the mutex is not held.
struct TDFeSendThread::Estado {
  std::unique_ptr<TDFeSSLHttpClass> http;
  std::shared_ptr<std::mutex> postLock;
  std::string conteudoXml;
  std::string url;
  std::string soapAction;
  std::string mimeType;

  mutable std::mutex mutex;
  mutable std::condition_variable terminou;
  std::string resposta;
  std::string erro;
  bool enviado = false;
  int status = 0;
  bool terminada = false;
  std::atomic<bool> abandonada{false};

  // Works on local variables and publishes them in one step at the end, so a reader never sees
  // half a result and the getters do not wait for the network.
  void Executar() {
    std::string reply;
    std::string error;
    bool sent = false;
    int code = 0;
    {
      std::lock_guard<std::mutex> post(*postLock);
      // Checked after the wait for the lock, so a post given up while queuing is not sent.
      if (abandonada) {
        error = "Envio abandonado";
      } else {
        try {
          reply = http->Enviar(conteudoXml, url, soapAction, mimeType, "", true);
        } catch (const std::exception& e) {
          error = e.what();
        }
        // Read after success and failure alike, since a request may have gone out even though
        // Enviar threw.
        sent = http->PedidoEnviado();
        code = http->HTTPResultCode();
      }
    }
    std::lock_guard<std::mutex> lock(mutex);
    resposta = std::move(reply);
    erro = std::move(error);
    enviado = sent;
    status = code;
    terminada = true;
    terminou.notify_all();
  }
};

TDFeSendThread::TDFeSendThread(const TDFeSSLHttpClass& httpModelo, const HttpConfig& config,
                               std::shared_ptr<std::mutex> postLock, const std::string& conteudoXml,
                               const std::string& url, const std::string& soapAction, const std::string& mimeType) {
  if (!postLock || conteudoXml.empty() || url.empty()) {
    throw EFiscalDFeException("TDFeSendThread, parâmetros inválidos");
  }
  estado_ = std::make_shared<Estado>();
  // A client of its own keeps this post independent of the model, which the caller may use or
  // replace meanwhile.
  estado_->http = httpModelo.NovaInstancia(config);
  estado_->postLock = std::move(postLock);
  estado_->conteudoXml = conteudoXml;
  estado_->url = url;
  estado_->soapAction = soapAction;
  estado_->mimeType = mimeType;
  // The post leaves on behalf of the calling thread: under its check.
  thread_ = std::thread([estado = estado_, confirma = platform::net::ConfirmacaoDestaThread()] {
    const platform::net::ConfirmacaoDaThread confirmacao(confirma);
    estado->Executar();
  });
}

TDFeSendThread::~TDFeSendThread() {
  if (thread_.joinable()) thread_.join();
}

bool TDFeSendThread::Concluida() const {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  return estado_->terminada || !estado_->resposta.empty() || !estado_->erro.empty();
}

// Returns whether the post ended in time; the predicate guards against spurious wake-ups and a
// post that finished before the wait began.
bool TDFeSendThread::EsperarAte(std::chrono::steady_clock::time_point prazo) const {
  std::unique_lock<std::mutex> lock(estado_->mutex);
  estado_->terminou.wait_until(lock, prazo, [this] { return estado_->terminada; });
  return estado_->terminada;
}

void TDFeSendThread::Abandonar() {
  // Set before terminada is examined: a post still queuing sees the flag, and one already inside
  // Enviar is interrupted by Abortar.
  estado_->abandonada = true;
  {
    std::lock_guard<std::mutex> lock(estado_->mutex);
    if (estado_->terminada) return;
  }
  estado_->http->Abortar();
}

std::string TDFeSendThread::Resposta() const {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  return estado_->resposta;
}

std::string TDFeSendThread::Erro() const {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  return estado_->erro;
}

bool TDFeSendThread::PedidoEnviado() const {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  // A post still running may have gone out already.
  return !estado_->terminada || estado_->enviado;
}

int TDFeSendThread::HTTPResultCode() const {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  return estado_->status;
}

}  // namespace nfe
