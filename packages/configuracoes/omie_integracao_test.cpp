/*
 * Runs the credential handover and the default customer registration against a fake Omie server
 * and a test host. Canned answers or faults are set per Omie call name, the function under test
 * runs, and the checks then look at the CLIENTES row, the alerts shown and the requests the fake
 * received. The fixture builds a new host, fake and client for each test, so call counts start
 * from zero.
 */
#include "packages/configuracoes/omie_integracao.h"

#include <gtest/gtest.h>

#include "packages/common/testing/test_host.h"
#include "packages/configuracoes/omie_configuracao_cliente.h"
#include "platform/core/dialogs.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "shared/omie_client/testing/fake_omie.h"

namespace packages::configuracoes {
namespace {

class OmieIntegracaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Requests go to the fake's own address, so this must come before the first Omie call.
    omie_.SetTransporte({fake_.BaseUrl(), "", 60000, 60000});
    omie_.Inicializar(host_.Funcoes(), false, "");
  }
  // Reads the column the registration updates; a missing row and a NULL both come back as
  // "<null>", so either one fails a comparison with an id.
  std::string OmieIdDoCliente1() {
    return platform::db::testing::PrimeiroTexto(
        host_.Conexao(), "SELECT CLIE_OMIE_ID FROM CLIENTES WHERE CLIE_EMPR_ID = 1 AND CLIE_ID = 1",
        {.semLinha = "<null>", .nulo = "<null>"});
  }
  // Needs at least one alert shown before, since back() on an empty list is undefined.
  std::string UltimaMensagem() { return host_.Dialogs().Alertas().back().mensagem; }

  packages::testing::TestHost host_;
  shared::omie::testing::FakeOmie fake_;
  shared::omie::TOmieInterface omie_;
  // Built from omie_, so it has to stay declared after it: members are initialised in declaration
  // order.
  OmieConfiguracaoCliente cliente_{omie_};
  // The id 1 is the row that OmieIdDoCliente1 reads, and the CNPJ carries punctuation so that its
  // removal can be checked.
  const ClientePadraoOmie padrao_{1, "Consumidor Final", "11.222.333/0001-81", "SAO PAULO", "SP"};
};

TEST_F(OmieIntegracaoTest, TypedCredentialsReachTheComponentOnlyWhenSetAndDifferent) {
  struct Caso {
    const char* chave;
    const char* segredo;
    const char* chaveDepois;
    const char* segredoDepois;
  };
  const Caso casos[] = {
      {"", "", "k0", "s0"},          // empty texts never overwrite
      {"k1", "", "k1", "s0"},        // a new key alone
      {"", "s1", "k0", "s1"},        // a new secret alone
      {"k2", "s0", "k2", "s0"},      // a corrected key with the same secret
      {"k2", "s2", "k2", "s2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.chave) + "/" + c.segredo);
    // Each case starts again from k0 and s0; otherwise the result of one case would leak into the
    // next.
    cliente_.SetOmie_AppKey("k0");
    cliente_.SetOmie_AppSecret("s0");
    ConfigurarAppKeySecret(cliente_, c.chave, c.segredo);
    EXPECT_EQ(cliente_.Omie_AppKey(), c.chaveDepois);
    EXPECT_EQ(cliente_.Omie_AppSecret(), c.segredoDepois);
  }
}

TEST_F(OmieIntegracaoTest, AKnownCustomerKeepsItsOmieIdAndAnUnknownOneIsRegisteredAsCarrier) {
  fake_.respostas["ConsultarCliente"] =
      "<clientes_cadastro><codigo_cliente_omie>998877</codigo_cliente_omie></clientes_cadastro>";
  EXPECT_EQ(RegistraClientePadraoOmie(host_.Funcoes(), cliente_, padrao_), "998877");
  EXPECT_EQ(OmieIdDoCliente1(), "998877");
  // A lookup that gives an id must end there: registering again would be a second call.
  EXPECT_EQ(fake_.Chamadas("IncluirCliente"), 0u);
  EXPECT_EQ(UltimaMensagem(), "Foi criado um Cliente padrão com atritutos também de Transportadora no Omie.");

  // Omie answers something that is no id: the customer is registered.
  fake_.respostas["ConsultarCliente"] =
      "<clientes_cadastro><codigo_cliente_omie>1 OR 1=1</codigo_cliente_omie></clientes_cadastro>";
  fake_.respostas["IncluirCliente"] = "<clientes_status><codigo_cliente_omie>4455</codigo_cliente_omie>"
                                      "<codigo_status>0</codigo_status><descricao_status>ok</descricao_status>"
                                      "</clientes_status>";
  EXPECT_EQ(RegistraClientePadraoOmie(host_.Funcoes(), cliente_, padrao_), "4455");
  // The new id replaces the 998877 left by the first half, which proves that the second run wrote
  // too.
  EXPECT_EQ(OmieIdDoCliente1(), "4455");
  const std::string pedido = fake_.UltimoPedido("IncluirCliente");
  // The request carries the 14 digits of the CNPJ without its dots, slash and dash.
  EXPECT_NE(pedido.find("11222333000181"), std::string::npos) << pedido;
  EXPECT_NE(pedido.find("<tag>Transportadora</tag>"), std::string::npos) << pedido;
  // The last wait event must be a hide, or the message would stay on the screen.
  EXPECT_FALSE(host_.Dialogs().Aguardes().back().mostrar);
}

TEST_F(OmieIntegracaoTest, ARefusedRegistrationIsShownAndStoresNothing) {
  fake_.faltas["ConsultarCliente"] = "Cliente não cadastrado para o Código de Integração [1]";
  fake_.faltas["IncluirCliente"] = "CNPJ inválido";
  EXPECT_EQ(RegistraClientePadraoOmie(host_.Funcoes(), cliente_, padrao_), std::nullopt);
  // rfind from position 0 returns 0 only when the message begins with this text; the reason
  // follows the two line breaks.
  EXPECT_EQ(UltimaMensagem().rfind("Erro ao adicionar as informações no Omie.\r\r", 0), 0u) << UltimaMensagem();
  EXPECT_NE(UltimaMensagem().find("CNPJ inválido"), std::string::npos);
  EXPECT_EQ(host_.Dialogs().Alertas().back().tipo, platform::kAlertaErro);
  // One refusal is final: the registration is not tried again.
  EXPECT_EQ(fake_.Chamadas("IncluirCliente"), 1u);
}

}  // namespace
}  // namespace packages::configuracoes
