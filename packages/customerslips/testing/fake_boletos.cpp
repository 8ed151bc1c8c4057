/*
 * Answers the slip client's HTTP requests from a map in memory, so a test can seed slips, force
 * failures and look at what was sent. The constructor hooks Responde to the server. A request
 * first runs the test's callback, then passes the authorization, method and path checks and the
 * forced-failure check, and only then reaches the branch of its operation. The map, the failures
 * and the callback are shared by the test's threads and the server's under mutex_.
 */
#include "packages/customerslips/testing/fake_boletos.h"

#include <sstream>

#include "packages/customerslips/client/boletos_json.h"
#include "shared/rest/json_values.h"

namespace packages::customerslips::testing {

namespace {

using shared::rest::Json;
using shared::rest::OrderedJson;

// Builds the reply body. The Boletos field appears only when a list is given, so an empty list
// yields [] while the other operations leave the field out. The HTTP status is not touched: a
// refusal is told by Sucesso in the body.
platform::testing::ScriptedReply Resposta(bool sucesso, const std::string& mensagem,
                                          const std::vector<TBoleto>* boletos = nullptr) {
  std::string corpo = "{\"Sucesso\":" + std::string(sucesso ? "true" : "false") + ",\"Mensagem\":" +
                      Json(mensagem).dump() + ",\"Detalhe\":\"detalhe " + mensagem + "\"";
  if (boletos != nullptr) {
    corpo += ",\"Boletos\":[";
    for (size_t i = 0; i < boletos->size(); ++i) {
      if (i > 0) corpo += ",";
      corpo += BoletoParaJson((*boletos)[i]);
    }
    corpo += "]";
  }
  corpo += "}";
  platform::testing::ScriptedReply reply;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = corpo;
  return reply;
}

// Splits a comma-separated list and skips empty pieces: "3,,7" gives 3 and 7, and empty text gives
// no ids. A piece that does not start with a number makes std::stoi throw.
std::vector<int32_t> Ids(const std::string& texto) {
  std::vector<int32_t> ids;
  std::stringstream in(texto);
  std::string parte;
  while (std::getline(in, parte, ',')) {
    if (!parte.empty()) ids.push_back(std::stoi(parte));
  }
  return ids;
}

}  // namespace

FakeBoletos::FakeBoletos(std::string auth) : auth_(std::move(auth)) {
  // The handler holds this and uses the map and the mutex. servidor_ is the last member declared,
  // so it is destroyed before them; keep it last.
  servidor_.SetHandler([this](const platform::testing::RecordedRequest& pedido) { return Responde(pedido); });
}

void FakeBoletos::Guarda(const TBoleto& boleto) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The key is company first, then receivable, the reverse of Boleto's parameters. An existing
  // slip is replaced.
  boletos_[{boleto.EmprId, boleto.CrecId}] = boleto;
}

std::optional<TBoleto> FakeBoletos::Boleto(int32_t crecId, int32_t empresa) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto achado = boletos_.find({empresa, crecId});
  if (achado == boletos_.end()) return std::nullopt;
  return achado->second;
}

size_t FakeBoletos::Quantos() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return boletos_.size();
}

void FakeBoletos::Falha(const std::string& operacao, const std::string& mensagem) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (mensagem.empty()) {
    falhas_.erase(operacao);
  } else {
    falhas_[operacao] = mensagem;
  }
}

void FakeBoletos::AoReceber(std::function<void(const std::string& operacao)> passo) {
  std::lock_guard<std::mutex> lock(mutex_);
  aoReceber_ = std::move(passo);
}

std::vector<std::string> FakeBoletos::Corpos(const std::string& operacao) const {
  std::vector<std::string> corpos;
  for (const auto& pedido : servidor_.Requests()) {
    // The filter looks at the path alone, so requests that were answered with a failure are
    // counted too.
    if (pedido.Path() == "/boletos/" + operacao) corpos.push_back(pedido.body);
  }
  return corpos;
}

platform::testing::ScriptedReply FakeBoletos::Responde(const platform::testing::RecordedRequest& pedido) {
  std::function<void(const std::string&)> aoReceber;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied under the lock and called after its release, so the callback may itself use Guarda,
    // Falha or Boleto; with mutex_ held those calls would deadlock.
    aoReceber = aoReceber_;
  }
  const std::string prefixoPasso = "/boletos/";
  // Runs before the authorization check, so the callback also sees calls about to be answered 401.
  if (aoReceber && pedido.Path().rfind(prefixoPasso, 0) == 0) aoReceber(pedido.Path().substr(prefixoPasso.size()));
  std::lock_guard<std::mutex> lock(mutex_);
  if (pedido.Header("Authorization").value_or("") != auth_) {
    platform::testing::ScriptedReply negado;
    negado.status = 401;
    negado.body = "{\"Sucesso\":false,\"Mensagem\":\"nao autorizado\"}";
    return negado;
  }
  const std::string prefixo = "/boletos/";
  const std::string caminho = pedido.Path();
  if (pedido.method != "POST" || caminho.rfind(prefixo, 0) != 0) {
    platform::testing::ScriptedReply nada;
    nada.status = 404;
    return nada;
  }
  const std::string operacao = caminho.substr(prefixo.size());
  // Comes before the body is parsed, so a forced failure does not depend on what was sent.
  if (auto falha = falhas_.find(operacao); falha != falhas_.end()) return Resposta(false, falha->second);
  const Json corpo = Json::parse(pedido.body);
  const int32_t empresa = corpo.value("EmprId", 0);
  if (operacao == "listar") {
    std::vector<TBoleto> lista;
    // Ids without a slip in this company are left out: asking for "5,6,7" with 5 and 7 stored
    // returns two slips, in the order asked.
    for (int32_t id : Ids(corpo.at("CrecIds").get<std::string>())) {
      if (auto achado = boletos_.find({empresa, id}); achado != boletos_.end()) lista.push_back(achado->second);
    }
    return Resposta(true, "ok", &lista);
  }
  if (operacao == "adicionar") {
    // Wraps the request body as a one-slip reply so that the client's own parser can read it. The
    // Id sent is then overwritten with the next number, starting at 1; adding again for the same
    // receivable replaces the slip under a new number.
    TBoleto boleto = LerRespostaBoletos("{\"Sucesso\":true,\"Boletos\":[" + pedido.body + "]}").boletos.at(0);
    boleto.Id = proximoId_++;
    boletos_[{boleto.EmprId, boleto.CrecId}] = boleto;
    return Resposta(true, "boleto gerado");
  }
  const int32_t crecId = corpo.value("CrecId", 0);
  // The iterator stays valid down to the end because the lock is held for the rest of the method.
  auto achado = boletos_.find({empresa, crecId});
  if (operacao == "apagar") {
    if (achado != boletos_.end()) boletos_.erase(achado);
    return Resposta(true, "ok");
  }
  if (operacao == "enviar") return Resposta(true, "enviados");
  // Removing or marking paid a slip the service does not hold changes
  // nothing and is no failure, as the statements on its table would be.
  if (achado == boletos_.end() && (operacao == "excluir" || operacao == "marcar-pago")) {
    return Resposta(true, "nada a fazer");
  }
  // An unknown operation also ends here when the slip is absent; it reaches the 404 below only
  // when the slip exists.
  if (achado == boletos_.end()) return Resposta(false, "boleto inexistente");
  if (operacao == "alterar") {
    // All nine texts are replaced: a field absent from the request becomes empty instead of
    // keeping its old value.
    TBoleto& b = achado->second;
    b.Demostrativo1 = corpo.value("Demostrativo1", "");
    b.Demostrativo2 = corpo.value("Demostrativo2", "");
    b.Demostrativo3 = corpo.value("Demostrativo3", "");
    b.Instrucao1 = corpo.value("Instrucao1", "");
    b.Instrucao2 = corpo.value("Instrucao2", "");
    b.Instrucao3 = corpo.value("Instrucao3", "");
    b.Instrucao4 = corpo.value("Instrucao4", "");
    b.Assunto = corpo.value("Assunto", "");
    b.Email_Copia = corpo.value("Email_Copia", "");
    return Resposta(true, "alterado");
  }
  if (operacao == "marcar-pago") {
    achado->second.Pago = "F";
    return Resposta(true, "pago");
  }
  if (operacao == "excluir") {
    boletos_.erase(achado);
    return Resposta(true, "excluido");
  }
  platform::testing::ScriptedReply nada;
  nada.status = 404;
  return nada;
}

}  // namespace packages::customerslips::testing
