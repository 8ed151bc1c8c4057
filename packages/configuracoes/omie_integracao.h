// The Omie calls of the integration tab's Omie sub-tab that are not a form:
// handing the typed credentials to the host's Omie component before a call,
// and making a local customer the till's default customer known to Omie
// (looked up, else registered as customer and carrier) with its Omie id
// stored on the customer at once. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "packages/common/funcoes.h"
#include "packages/configuracoes/omie_configuracao.h"

namespace packages::configuracoes {

// Copies both typed credentials into the component when the typed secret is
// set and differs from the component's, or when the typed key is set and
// differs. Empty texts never overwrite the component's credentials.
void ConfigurarAppKeySecret(OmieConfiguracao& omie, const std::string& appKey, const std::string& appSecret);

struct ClientePadraoOmie {
  int32_t id = 0;  // CLIE_ID of the current company
  std::string razaoSocial;
  std::string cnpj;  // as typed: only its digits go to Omie
  std::string cidade;
  std::string estado;
};

// "Cliente Padrão PDV" once the customer was picked: behind the wait
// message asks Omie for the customer's id and, unless Omie answered one
// without error, registers it (tags "Cliente;Transportadora"), then stores the Omie id in CLIENTES and
// tells the user. Answers the Omie id, or nullopt after showing
// "Erro ao adicionar as informações no Omie." with the reason.
std::optional<std::string> RegistraClientePadraoOmie(TFuncoes& funcoes, OmieConfiguracao& omie,
                                                     const ClientePadraoOmie& cliente);

}  // namespace packages::configuracoes
