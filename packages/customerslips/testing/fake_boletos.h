// FakeBoletos: a bank-slip service on 127.0.0.1 for tests. It keeps slips by
// company and receivable id, answers the client's operations as the real
// service would (each call names its company),
// checks the Authorization header against the expected value (401 when it
// differs) and can be told to fail one operation. Requests are recorded by
// the underlying FakeServer. Thread-safe; test support.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "packages/customerslips/client/boleto.h"
#include "platform/testing/fake_server.h"

namespace packages::customerslips::testing {

class FakeBoletos {
 public:
  explicit FakeBoletos(std::string auth = "chave-secreta-123");

  std::string Url() const { return servidor_.BaseUrl(); }
  const std::string& Auth() const { return auth_; }
  platform::testing::FakeServer& Servidor() { return servidor_; }

  // Keeps a slip under its EmprId and CrecId.
  void Guarda(const TBoleto& boleto);
  std::optional<TBoleto> Boleto(int32_t crecId, int32_t empresa = 1) const;
  size_t Quantos() const;
  // The operation ("adicionar", "listar", ...) answers Sucesso false with
  // this message until cleared.
  void Falha(const std::string& operacao, const std::string& mensagem);
  // Runs on the server's thread as each request arrives, before it is
  // answered, with the operation's name.
  void AoReceber(std::function<void(const std::string& operacao)> passo);
  // Requests of one operation, bodies in arrival order.
  std::vector<std::string> Corpos(const std::string& operacao) const;

 private:
  platform::testing::ScriptedReply Responde(const platform::testing::RecordedRequest& pedido);

  std::string auth_;
  mutable std::mutex mutex_;
  std::map<std::pair<int32_t, int32_t>, TBoleto> boletos_;  // by (EmprId, CrecId)
  std::map<std::string, std::string> falhas_;
  std::function<void(const std::string&)> aoReceber_;
  int32_t proximoId_ = 1;
  platform::testing::FakeServer servidor_;
};

}  // namespace packages::customerslips::testing
