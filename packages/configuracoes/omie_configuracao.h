// What the settings package asks of the host's Omie component: the current
// accounts and categories the pickers offer, the billing stages the stage
// mapping stores, and the full master-data pull. The host publishes it (or
// a till-side object that also is one) in the main form's "OmieInterface"
// slot; the package never links the Omie client itself. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/funcoes/funcoes.h"
#include "shared/omie_client/omie_contas_tipos.h"
#include "shared/omie_client/sincronismo_completo.h"

namespace packages::configuracoes {

// One Omie billing stage of one operation.
struct EtapaOmie {
  std::string operacao;  // cCodOperacao
  int64_t codigo = 0;    // cCodigo
  std::string descricao;
};

class OmieConfiguracao {
 public:
  virtual ~OmieConfiguracao() = default;
  // The package the component's messages name.
  virtual void SetBplAtiva(const std::string& bpl) = 0;
  // Binds the component to `funcoes`' company, user and connection (its own
  // when `compartilhar` is false) and reads the company's stored credentials.
  // Throws std::runtime_error without a connection.
  virtual void Inicializar(shared::TFuncoes& funcoes, bool compartilhar, const std::string& iniLog) = 0;
  // Omie active for the company the component was initialised with.
  virtual bool AtivoOmie() = 0;
  // The credentials sent with every call ("no_key": none).
  virtual std::string Omie_AppKey() = 0;
  virtual std::string Omie_AppSecret() = 0;
  virtual void SetOmie_AppKey(const std::string& chave) = 0;
  virtual void SetOmie_AppSecret(const std::string& segredo) = 0;
  // Each: true with the list, or false with Omie's (or the transport's) error text.
  virtual bool GetContasCorrente(shared::omie::TipoContaCorrente tipo,
                                 std::vector<shared::omie::ContaCorrenteOmie>& lista, std::string& erro) = 0;
  virtual bool GetCategoriasContasCorrente(shared::omie::TipoCategoria tipo,
                                           std::vector<shared::omie::CategoriaOmie>& lista, std::string& erro) = 0;
  // The Omie id of a local customer ("" or "0" when Omie does not know it).
  virtual bool GetClienteOmie_ID(int clienteId, std::string& omieId, std::string& erro) = 0;
  // Registers a local customer in Omie; its Omie id in `omieId`.
  virtual bool IncluirCliente(const shared::omie::ClienteInclusaoOmie& cliente, std::string& omieId,
                              std::string& erro) = 0;
  // The stages of one page of Omie's list, operation by operation.
  virtual bool ListarEtapasFaturamento(int64_t pagina, int64_t registrosPorPagina, std::vector<EtapaOmie>& etapas,
                                       std::string& erro) = 0;
  // One full pull on `funcoes`' connection and company.
  virtual shared::omie::ResultadoSincronismo SincronizarCadastros(shared::TFuncoes& funcoes,
                                                                  const shared::omie::OpcoesSincronismo& opcoes) = 0;
};

}  // namespace packages::configuracoes
