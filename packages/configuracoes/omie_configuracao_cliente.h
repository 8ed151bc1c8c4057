// The host's Omie client as the settings package's OmieConfiguracao. Linked
// by host programs and tests, never by the package. The client must outlive it.
#pragma once

#include "packages/configuracoes/omie_configuracao.h"
#include "shared/omie_client/omie_interface.h"

namespace packages::configuracoes {

class OmieConfiguracaoCliente : public OmieConfiguracao {
 public:
  explicit OmieConfiguracaoCliente(shared::omie::TOmieInterface& omie) : omie_(omie) {}

  void SetBplAtiva(const std::string& bpl) override { omie_.SetBplAtiva(bpl); }
  void Inicializar(shared::TFuncoes& funcoes, bool compartilhar, const std::string& iniLog) override {
    omie_.Inicializar(funcoes, compartilhar, iniLog);
  }
  bool AtivoOmie() override;
  std::string Omie_AppKey() override { return omie_.Omie_AppKey(); }
  std::string Omie_AppSecret() override { return omie_.Omie_AppSecret(); }
  void SetOmie_AppKey(const std::string& chave) override { omie_.SetOmie_AppKey(chave); }
  void SetOmie_AppSecret(const std::string& segredo) override { omie_.SetOmie_AppSecret(segredo); }
  bool GetClienteOmie_ID(int clienteId, std::string& omieId, std::string& erro) override;
  bool IncluirCliente(const shared::omie::ClienteInclusaoOmie& cliente, std::string& omieId,
                      std::string& erro) override;
  bool GetContasCorrente(shared::omie::TipoContaCorrente tipo, std::vector<shared::omie::ContaCorrenteOmie>& lista,
                         std::string& erro) override;
  bool GetCategoriasContasCorrente(shared::omie::TipoCategoria tipo, std::vector<shared::omie::CategoriaOmie>& lista,
                                   std::string& erro) override;
  // A stage whose code is not a whole number is left out: the stage rows
  // keep it in a numeric column.
  bool ListarEtapasFaturamento(int64_t pagina, int64_t registrosPorPagina, std::vector<EtapaOmie>& etapas,
                               std::string& erro) override;
  shared::omie::ResultadoSincronismo SincronizarCadastros(shared::TFuncoes& funcoes,
                                                          const shared::omie::OpcoesSincronismo& opcoes) override;

 private:
  shared::omie::TOmieInterface& omie_;
};

}  // namespace packages::configuracoes
