/*
 * Exercises the typed message classes in two ways: a customer listing exchanged with a fake
 * server, and a coupon request built purely in memory. The first test fills an owning request,
 * sends it through ListarClientes, reads the reply's nested lists as views, then checks the XML
 * the server recorded. The second builds a tree with New and Add calls and reads it back through
 * fresh views. Both rely on views pointing into their owner's message, so the owner has to outlive
 * them.
 */
#include <gtest/gtest.h>

#include "shared/omie/typed/categorias_cadastro.h"
#include "shared/omie/typed/clientes_cadastro.h"
#include "shared/omie/typed/consulta_estoque.h"
#include "shared/omie/typed/conta_corrente_cadastro.h"
#include "shared/omie/typed/conta_corrente_lancamentos.h"
#include "shared/omie/typed/cupom_fiscal.h"
#include "shared/omie/typed/cupom_fiscal_incluir.h"
#include "shared/omie/typed/etapas_faturamento.h"
#include "shared/omie/typed/extrato_conta_corrente.h"
#include "shared/omie/typed/lancamento_conta_receber.h"
#include "shared/omie/typed/ncm.h"
#include "shared/omie/typed/pedido_venda_produto.h"
#include "shared/omie/typed/produtos_cadastro.h"
#include "shared/omie/typed/produtos_caracteristicas.h"
#include "shared/omie/typed/tabela_precos.h"
#include "shared/omie/typed/vendedores_cadastro.h"
#include "platform/testing/fake_server.h"

namespace shared::omie {
namespace {

const OmieCredentials kCredenciaisTipadas{"KEY-typed", "SECRET-typed"};

TEST(OmieTypedMessagesTest, ClientPullThroughTypedClasses) {
  platform::testing::FakeServer server;
  platform::testing::ScriptedReply reply;
  // The envelope reports 4 pages and 151 records but carries a single customer, so the totals
  // asserted below can only come from the paging fields. Lists arrive doubly wrapped, as with tags
  // inside tags: the outer element is the list, the inner one an item.
  reply.body =
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
      "<ns1:ListarClientesResponse xmlns:ns1=\"http://app.omie.com.br/api/v1/geral/clientes/?WSDL\">"
      "<clientes_listfull_response><pagina>1</pagina><total_de_paginas>4</total_de_paginas><registros>1</registros>"
      "<total_de_registros>151</total_de_registros><clientes_cadastro><clientes_cadastro>"
      "<codigo_cliente_omie>77</codigo_cliente_omie><razao_social>Mercado Bom Preço</razao_social>"
      "<tags><tags><tag>VIP</tag></tags></tags><info><dInc>02/03/2024</dInc></info>"
      "</clientes_cadastro></clientes_cadastro></clientes_listfull_response></ns1:ListarClientesResponse>"
      "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  server.SetDefaultReply(reply);

  ClientesCadastro::clientes_list_request pedido;
  pedido.Setpagina(1);
  pedido.Setregistros_por_pagina(50);
  pedido.Setapenas_importado_api("N");
  // Setting a field marks it as stored; ordenar_por is left alone, so it stays unstored and is
  // missing from the XML checked at the end.
  EXPECT_TRUE(pedido.Storedapenas_importado_api());
  EXPECT_FALSE(pedido.Storedordenar_por());
  EXPECT_FALSE(pedido.clientesFiltro().has_value());

  OmieSoapClient cliente(OmieTransportSettings{server.BaseUrl(), "", 60000, 60000});
  ClientesCadastro::clientes_listfull_response resposta =
      ClientesCadastro::Operations::ListarClientes(cliente, pedido, kCredenciaisTipadas);
  EXPECT_TRUE(resposta.Owns());
  EXPECT_EQ(resposta.total_de_paginas(), 4);
  EXPECT_EQ(resposta.total_de_registros(), 151);
  const auto clientes = resposta.clientes_cadastro();
  ASSERT_EQ(clientes.size(), 1u);
  // List items are views into resposta, so resposta must stay alive as long as clientes is used.
  EXPECT_FALSE(clientes[0].Owns());
  EXPECT_EQ(clientes[0].codigo_cliente_omie(), 77);
  EXPECT_EQ(clientes[0].razao_social(), "Mercado Bom Preço");
  ASSERT_EQ(clientes[0].tags().size(), 1u);
  EXPECT_EQ(clientes[0].tags()[0].tag(), "VIP");
  EXPECT_EQ(clientes[0].info()->dInc(), "02/03/2024");
  // Neither member is in the reply: the plain field reads as not stored, the nested object as an
  // empty optional.
  EXPECT_FALSE(clientes[0].Storedcidade_ibge());
  EXPECT_FALSE(clientes[0].recomendacoes().has_value());

  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string corpo = server.Requests()[0].body;
  // Pins the field order and how unset members travel: ordenar_por is left out, clientesFiltro
  // goes as xsi:nil and the empty list clientesPorCodigo as an empty element.
  EXPECT_NE(corpo.find("<clientes_list_request><pagina>1</pagina><registros_por_pagina>50</registros_por_pagina>"
                       "<apenas_importado_api>N</apenas_importado_api><clientesFiltro xsi:nil=\"true\"/>"
                       "<clientesPorCodigo></clientesPorCodigo></clientes_list_request>"),
            std::string::npos)
      << corpo;
}

TEST(OmieTypedMessagesTest, CouponIncludeBuildsItsTree) {
  CupomFiscalIncluir::cfIncluirNfceRequest pedido;
  pedido.Newemissor().SetemiNome("uplinker");
  pedido.Newcaixa().SetlCxAberto(false);
  // pagamento is held by value, yet what is set through it lands in pedido's tree, as the reads
  // through formasPag() show.
  auto pagamento = pedido.AddformasPag();
  pagamento.Newpag().SetvPag("12.50");
  pagamento.NewpagIdent().SetcTipoPag("01");
  ASSERT_EQ(pedido.formasPag().size(), 1u);
  EXPECT_EQ(pedido.formasPag()[0].pag()->vPag(), "12.50");
  EXPECT_FALSE(pedido.nfceCanc().has_value());
  // A view of another class is refused.
  EXPECT_THROW(CupomFiscalIncluir::caixa(pedido.Message()), ESoapSchema);
}

}  // namespace
}  // namespace shared::omie
