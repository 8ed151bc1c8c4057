/*
 * Makes a local customer known to Omie and keeps the returned id in CLIENTES. The flow is lookup,
 * then registration if the lookup gave no usable id, then the UPDATE; a failure on the way ends in
 * one error alert and nullopt. The id and the error text are shared by these steps, and a set id
 * after the block means that every step succeeded. Credentials are handed over separately, before
 * the calls that need them.
 */
#include "packages/configuracoes/omie_integracao.h"

#include <charconv>
#include <exception>

#include "platform/core/ascii_text.h"
#include "platform/core/dialogs.h"
#include "shared/funcoes/aguarde.h"

namespace packages::configuracoes {

namespace {

// Omie knows the customer when it answered without error an id that is a
// whole number other than 0.
std::optional<int64_t> IdConhecido(const std::string& omieId, const std::string& erro) {
  if (!erro.empty()) return std::nullopt;
  const std::string_view texto = platform::TrimSpace(omieId);
  int64_t id = 0;
  // from_chars stops at the first character that is no digit, so the end is compared too: "1 OR
  // 1=1" parses as 1 but stops at the space and is refused. An id beyond 64 bits fails through ec.
  const auto [fim, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), id);
  if (texto.empty() || ec != std::errc() || fim != texto.data() + texto.size() || id == 0) return std::nullopt;
  return id;
}

// "11.222.333/0001-81" becomes "11222333000181"; a text without digits becomes empty.
std::string SoDigitos(const std::string& texto) {
  std::string digitos;
  for (const char c : texto) {
    if (c >= '0' && c <= '9') digitos += c;
  }
  return digitos;
}

}  // namespace

void ConfigurarAppKeySecret(OmieConfiguracao& omie, const std::string& appKey, const std::string& appSecret) {
  // A corrected key goes to Omie even when the secret stays the same.
  const bool trocar = (!appSecret.empty() && appSecret != omie.Omie_AppSecret()) ||
                      (!appKey.empty() && appKey != omie.Omie_AppKey());
  if (!trocar) return;
  if (!appSecret.empty()) omie.SetOmie_AppSecret(appSecret);
  if (!appKey.empty()) omie.SetOmie_AppKey(appKey);
}

std::optional<std::string> RegistraClientePadraoOmie(TFuncoes& funcoes, OmieConfiguracao& omie,
                                                     const ClientePadraoOmie& cliente) {
  std::string erro;
  std::optional<int64_t> id;
  {
    // The wait message lives only in this block, so it is gone before either alert below is shown.
    shared::Aguarde aguarde(funcoes);
    try {
      std::string omieId;
      omie.GetClienteOmie_ID(cliente.id, omieId, erro);
      id = IdConhecido(omieId, erro);
      if (!id) {
        // The lookup's refusal must not survive: IdConhecido would reject the registration's good
        // id because of it.
        erro.clear();
        const shared::omie::ClienteInclusaoOmie inclusao{cliente.id, cliente.razaoSocial, SoDigitos(cliente.cnpj),
                                                         cliente.cidade, cliente.estado, "Cliente;Transportadora"};
        omieId.clear();
        omie.IncluirCliente(inclusao, omieId, erro);
        id = IdConhecido(omieId, erro);
        if (!id && erro.empty()) erro = "O Omie não devolveu o código do cliente.";
      }
      if (id && !funcoes.ExecuteSQL("UPDATE CLIENTES SET CLIE_OMIE_ID = :OMIE_ID WHERE CLIE_EMPR_ID = :EMPR_ID "
                                    "AND CLIE_ID = :CLIE_ID",
                                    {{"OMIE_ID", std::to_string(*id)},
                                     {"EMPR_ID", funcoes.Emp_ID()},
                                     {"CLIE_ID", cliente.id}},
                                    erro)) {
        // Without the stored id the run counts as failed, even though Omie may already hold the
        // customer; erro carries the database's reason to the alert.
        id.reset();
      }
    } catch (const std::exception& e) {
      erro = e.what();
      id.reset();
    }
  }
  if (!id) {
    funcoes.Alerta("Erro ao adicionar as informações no Omie.\r\r" + erro, platform::kAlertaErro);
    return std::nullopt;
  }
  funcoes.Alerta("Foi criado um Cliente padrão com atritutos também de Transportadora no Omie.",
                 platform::kAlertaInformacao);
  return std::to_string(*id);
}

}  // namespace packages::configuracoes
