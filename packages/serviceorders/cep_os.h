// TFiscalCEP: the postal-code (CEP) lookup of the quick customer register:
// one GET to a configurable address (the code, digits only, replaces
// "{cep}"), answered in JSON with the addresses of the code. The account
// travels as HTTP basic authentication and is never written into a message
// or a log. The reply reader takes any text and never throws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/registry.h"

namespace packages::serviceorders {

struct EnderecoCep {
  std::string cidade;
  std::string uf;
  std::string tipoLogradouro;  // "RUA", "AVENIDA", ...
  std::string logradouro;
  std::string bairro;
  std::string ibge;
};

// The addresses of a reply: {"enderecos": [ {...}, ... ]} or one address
// object, with the keys "cidade", "uf", "tipo_logradouro", "logradouro",
// "bairro", "ibge" (text or number). Addresses without a city are skipped;
// anything that is not such JSON gives none.
std::vector<EnderecoCep> LeRespostaCep(std::string_view resposta);

class TFiscalCEP {
 public:
  struct Configuracao {
    std::string url;      // with "{cep}"; without it the code is appended
    std::string usuario;  // the service account (basic authentication)
    std::string senha;
    std::string proxy;    // "host:port"; empty: none
    int timeoutMs = 15000;
  };

  explicit TFiscalCEP(Configuracao configuracao) : config_(std::move(configuracao)) {}

  // The addresses of `cep` ("01310-100" or digits); none for a code that is
  // not 8 digits or that the service does not know (404). Throws
  // std::runtime_error when the service could not be reached or failed.
  std::vector<EnderecoCep> Buscar(std::string_view cep) const;

 private:
  Configuracao config_;
};

// The lookup's settings from the workstation's registry (local machine, key
// "Software\\Varejon\\Cep": "Url", "Usuario", "Senha", "Proxy"); empty fields
// when the key or the registry is missing.
TFiscalCEP::Configuracao LeConfiguracaoCep(platform::Registry* registro);

}  // namespace packages::serviceorders
