/*
 * Turns a postal code into addresses with one web request. Buscar reduces the code to digits,
 * sends the request and passes the body of a 200 reply to LeRespostaCep, which reads each JSON
 * object through LeEndereco and Campo. LeConfiguracaoCep supplies the settings that a TFiscalCEP
 * keeps from construction on. An empty result covers a malformed code, an unknown code and an
 * unusable reply, while transport failures and unexpected statuses throw.
 */
#include "packages/serviceorders/cep_os.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/base64.h"
#include "platform/net/http_transfer.h"

namespace packages::serviceorders {

namespace {

// Accepts text or a whole number, so 3550308 becomes "3550308". A missing key, null, boolean,
// fraction or nested value gives an empty string instead of an exception.
std::string Campo(const nlohmann::json& objeto, const char* chave) {
  auto it = objeto.find(chave);
  if (it == objeto.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  return {};
}

// The city decides whether the object counts as an address. On success all six fields are
// overwritten, which lets LeRespostaCep reuse one variable without carrying values between items;
// on failure the contents are not meaningful.
bool LeEndereco(const nlohmann::json& objeto, EnderecoCep& endereco) {
  if (!objeto.is_object()) return false;
  endereco.cidade = Campo(objeto, "cidade");
  if (endereco.cidade.empty()) return false;
  endereco.uf = Campo(objeto, "uf");
  endereco.tipoLogradouro = Campo(objeto, "tipo_logradouro");
  endereco.logradouro = Campo(objeto, "logradouro");
  endereco.bairro = Campo(objeto, "bairro");
  endereco.ibge = Campo(objeto, "ibge");
  return true;
}

}  // namespace

std::vector<EnderecoCep> LeRespostaCep(std::string_view resposta) {
  std::vector<EnderecoCep> enderecos;
  // The last argument turns a syntax error into a discarded value instead of an exception.
  nlohmann::json documento = nlohmann::json::parse(resposta, nullptr, false);
  if (documento.is_discarded() || !documento.is_object()) return enderecos;
  auto lista = documento.find("enderecos");
  EnderecoCep endereco;
  if (lista == documento.end()) {
    if (LeEndereco(documento, endereco)) enderecos.push_back(endereco);
    return enderecos;
  }
  // Once the key "enderecos" exists the root is no longer tried as an address, so a value that is
  // no list gives nothing.
  if (!lista->is_array()) return enderecos;
  for (const nlohmann::json& item : *lista) {
    if (LeEndereco(item, endereco)) enderecos.push_back(endereco);
  }
  return enderecos;
}

std::vector<EnderecoCep> TFiscalCEP::Buscar(std::string_view cep) const {
  std::string digitos;
  for (char c : cep) {
    if (c >= '0' && c <= '9') {
      digitos += c;
    } else if (c != '-' && c != '.' && c != ' ') {
      // Separators are dropped wherever they stand, so "01310-100" becomes "01310100"; another
      // character ends the lookup before a request is built.
      return {};
    }
  }
  if (digitos.size() != 8) return {};
  platform::net::HttpRequest pedido;
  pedido.url = config_.url;
  const size_t marca = pedido.url.find("{cep}");
  if (marca == std::string::npos) {
    pedido.url += digitos;
  } else {
    // The 5 is the length of "{cep}"; just the first marker is replaced.
    pedido.url.replace(marca, 5, digitos);
  }
  pedido.headers.push_back("Accept: application/json");
  if (!config_.usuario.empty()) {
    pedido.headers.push_back("Authorization: Basic " +
                             platform::Base64Codifica(config_.usuario + ":" + config_.senha));
  }
  pedido.proxy = config_.proxy;
  pedido.timeoutMs = config_.timeoutMs;
  platform::net::HttpResponse resposta;
  platform::net::HttpTransfer transferencia;
  transferencia.Execute(pedido, resposta);
  // Messages name neither the address (it may carry a key) nor the account.
  if (resposta.failure != platform::net::HttpFailure::kNone) {
    throw std::runtime_error("Serviço de CEP inacessível: " + resposta.error);
  }
  // An unknown code is an answer, not a failure. Other statuses besides 200 throw, 204 included.
  if (resposta.status == 404) return {};
  if (resposta.status != 200) {
    throw std::runtime_error("Serviço de CEP respondeu " + std::to_string(resposta.status));
  }
  return LeRespostaCep(resposta.body);
}

// The timeout is not read from the registry and keeps its default of 15000 ms.
TFiscalCEP::Configuracao LeConfiguracaoCep(platform::Registry* registro) {
  TFiscalCEP::Configuracao config;
  if (registro == nullptr || !registro->OpenKey(platform::RegistryRoot::kLocalMachine, "Software\\Varejon\\Cep", false)) {
    return config;
  }
  config.url = registro->ReadString("Url").value_or("");
  config.usuario = registro->ReadString("Usuario").value_or("");
  config.senha = registro->ReadString("Senha").value_or("");
  config.proxy = registro->ReadString("Proxy").value_or("");
  registro->CloseKey();
  return config;
}

}  // namespace packages::serviceorders
