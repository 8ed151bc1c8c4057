/*
 * Turns each bank-slip operation into one JSON POST to the configured service and reads the reply
 * into a TBoletosResp. The public methods only build a body and name the operation; Chamar checks
 * the address, sends and parses. A refused address, a REST error or an unreadable reply comes back
 * as `sucesso` false with a message instead of an exception. Address, authorization and company
 * are read from config_ at call time, so they must be set before the first call.
 */
#include "packages/customerslips/client/boletos_interface.h"

#include <exception>

#include "packages/customerslips/client/boletos_json.h"
#include "platform/core/ascii_text.h"
#include "platform/net/outside_address.h"
#include "shared/rest/json_values.h"

namespace packages::customerslips {

namespace {

using shared::rest::OrderedJson;

std::string Filtros(const std::string& f1, const std::string& f2, const std::string& ids, const std::string& f4,
                    const std::string& f5, int32_t empresa) {
  OrderedJson objeto = OrderedJson::object();
  objeto["Filtro1"] = f1;
  objeto["Filtro2"] = f2;
  objeto["CrecIds"] = ids;
  objeto["Filtro4"] = f4;
  objeto["Filtro5"] = f5;
  objeto["EmprId"] = empresa;
  return shared::rest::WriteJson(objeto, false);
}

std::string Conta(int32_t crecId, int32_t emprId) {
  OrderedJson objeto = OrderedJson::object();
  objeto["CrecId"] = crecId;
  objeto["EmprId"] = emprId;
  return shared::rest::WriteJson(objeto, false);
}

TBoletosResp Falha(std::string mensagem) {
  TBoletosResp resposta;
  resposta.sucesso = false;
  resposta.mensagem = std::move(mensagem);
  return resposta;
}

}  // namespace

// PlainTextRefusal yields a value when it refuses the address, so permission is the absence of
// one.
bool EnderecoBoletosPermitido(const std::string& url) { return !platform::net::PlainTextRefusal(url); }

TBoletosInterface::TBoletosInterface(shared::rest::RestTlsSettings tls, shared::rest::RestTimeouts timeouts,
                                     std::function<void(const std::string&)> log)
    : tls_(std::move(tls)), timeouts_(timeouts), log_(std::move(log)) {}

TBoletosResp TBoletosInterface::ListarBoletos(const std::string& filtro1, const std::string& filtro2,
                                              const std::string& crecIds, const std::string& filtro4,
                                              const std::string& filtro5) {
  return Chamar("listar", Filtros(filtro1, filtro2, crecIds, filtro4, filtro5, config_.empresa));
}

TBoletosResp TBoletosInterface::AdicionarBoletos(const TBoleto& boleto) {
  // The body comes from the slip alone: unlike the change below, it is not given the configured
  // company.
  return Chamar("adicionar", BoletoParaJson(boleto));
}

TBoletosResp TBoletosInterface::AlterarBoletos(const TBoleto& boleto) {
  return Chamar("alterar", AlteracaoParaJson(boleto, config_.empresa));
}

TBoletosResp TBoletosInterface::ApagarBoletos(int32_t crecId) {
  return Chamar("apagar", Conta(crecId, config_.empresa));
}

TBoletosResp TBoletosInterface::EnviarBoletos(const std::string& filtro1, const std::string& filtro2,
                                              const std::string& crecIds, const std::string& filtro4,
                                              const std::string& filtro5) {
  return Chamar("enviar", Filtros(filtro1, filtro2, crecIds, filtro4, filtro5, config_.empresa));
}

TBoletosResp TBoletosInterface::MarcarBoletoPago(int32_t crecId, int32_t emprId) {
  // Here and in ExcluirBoleto the caller names the company, while ApagarBoletos uses the
  // configured one.
  return Chamar("marcar-pago", Conta(crecId, emprId));
}

TBoletosResp TBoletosInterface::ExcluirBoleto(int32_t crecId, int32_t emprId) {
  return Chamar("excluir", Conta(crecId, emprId));
}

TBoletosResp TBoletosInterface::Chamar(const std::string& operacao, const std::string& corpo) {
  // Works on a copy and strips every trailing slash, so a Url ending in "//" still gives a single
  // slash before "boletos". A Url made only of slashes counts as not configured.
  std::string base = config_.url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.empty()) {
    Registra(operacao, "endereço não configurado");
    return Falha("Endereço do serviço de boletos não configurado (varejon.ini, [VarejonBoletos] Url).");
  }
  // Checked before anything is sent, so the authorization value never goes to a refused address.
  if (!EnderecoBoletosPermitido(base)) {
    Registra(operacao, "endereço recusado");
    return Falha("O serviço de boletos só é acessado por HTTPS.");
  }
  std::string texto;
  try {
    // No retries: a slip call repeated after a lost reply could register a
    // slip twice; the user runs the action again instead.
    const auto troca = [&] {
      shared::rest::RestClient cliente(tls_, timeouts_, {});
      texto = cliente.Send("POST", base + "/boletos/" + operacao, corpo, config_.auth);
    };
    // When chamadaLonga_ is set, it must run `troca` to the end before returning and let a
    // RestError through: the lambda works on local variables by reference, and `texto` is parsed
    // right after.
    if (chamadaLonga_) {
      chamadaLonga_(troca);
    } else {
      troca();
    }
  } catch (const shared::rest::RestError& e) {
    Registra(operacao, e.what());
    return Falha(std::string("Falha ao acessar o serviço de boletos: ") + e.what());
  }
  try {
    // A failure from here on means the service did answer, so the operation may have been carried
    // out although `sucesso` is false.
    return LerRespostaBoletos(texto);
  } catch (const std::exception& e) {
    Registra(operacao, e.what());
    return Falha(std::string("Resposta inválida do serviço de boletos: ") + e.what());
  }
}

void TBoletosInterface::Registra(const std::string& operacao, const std::string& motivo) const {
  // The log is optional. The request body and the authorization value are not passed to it.
  if (log_) log_("Boletos " + operacao + ": " + motivo);
}

}  // namespace packages::customerslips
