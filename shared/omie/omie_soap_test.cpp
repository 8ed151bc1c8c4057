/*
 * Tests the Omie SOAP layer without calling the real service, from the port declarations through
 * the written request to the reply objects. Requests are filled field by field, turned into an
 * envelope by WriteRequestEnvelope and parsed again with libxml2, so the writer is not its own
 * judge. Replies are assembled as strings and go either straight to ReadReplyEnvelope or, where
 * the exchange itself is tested, through an OmieSoapClient talking to a FakeServer. The tests
 * share only constants and small helpers; a test that needs a server makes its own and sets the
 * scripted reply before it calls.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/fake_server.h"
#include "platform/testing/test_certificates.h"
#include "shared/omie/omie_soap_client.h"
#include "shared/omie/ports.h"
#include "shared/omie/typed/conta_corrente_lancamentos.h"
#include "shared/omie/typed/pedido_venda_produto.h"

namespace shared::omie {
namespace {

using platform::testing::FakeServer;
using platform::testing::ScriptedReply;

// The golden request and the fault test repeat these values as literals. If the key changes here
// alone, the golden request fails, but the fault test goes on passing without proving anything,
// since its text would no longer hold the key it looks for.
const OmieCredentials kCredenciais{"KEY-1234567890", "SECRET-abcdefghij"};
// Type namespace of the clients port, query part included. It is the namespace of the operation
// wrapper in both directions and the front of the SOAPAction value.
constexpr const char* kClientesNs = "http://app.omie.com.br/api/v1/geral/clientes/?WSDL";

// An independent look at a request: libxml2's tree and XPath, not our writer.
class Xml {
 public:
  // Parses from memory with network access forbidden to the parser, and registers prefixes of its
  // own. XPath compares namespace addresses, not prefixes, so u:APP_KEY finds an element written
  // as NS1:APP_KEY. An unprefixed name in a path matches only an element in no namespace, so paths
  // ending in plain field names also check that the request object is written unqualified.
  explicit Xml(const std::string& text)
      : doc_(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET)) {
    EXPECT_NE(doc_, nullptr) << text;
    ctx_ = xmlXPathNewContext(doc_);
    xmlXPathRegisterNs(ctx_, BAD_CAST "s", BAD_CAST "http://schemas.xmlsoap.org/soap/envelope/");
    xmlXPathRegisterNs(ctx_, BAD_CAST "u", BAD_CAST "urn:uOmieInterface");
    xmlXPathRegisterNs(ctx_, BAD_CAST "c", BAD_CAST kClientesNs);
    xmlXPathRegisterNs(ctx_, BAD_CAST "xsi", BAD_CAST "http://www.w3.org/2001/XMLSchema-instance");
  }
  // The context refers to the document, so it goes first. Both are released once, here, so an Xml
  // is to be built in place and not copied.
  ~Xml() {
    xmlXPathFreeContext(ctx_);
    xmlFreeDoc(doc_);
  }
  // string() of a path that selects nothing is the empty text, the same as for an empty element. A
  // test that has to tell the two apart pairs this with a count, as PresenceOfOptionalFields does
  // for ordenar_por. An expression libxml2 cannot evaluate gives "<error>" instead.
  std::string Str(const std::string& xpath) const {
    xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST("string(" + xpath + ")").c_str(), ctx_);
    std::string s = r && r->stringval ? reinterpret_cast<const char*>(r->stringval) : "<error>";
    xmlXPathFreeObject(r);
    return s;
  }
  // Meant for count() expressions. -1 marks an expression that could not be evaluated, a value no
  // count can have, so a broken path fails the comparison even where 0 is expected.
  double Num(const std::string& xpath) const {
    xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx_);
    double n = r ? xmlXPathCastToNumber(r) : -1;
    xmlXPathFreeObject(r);
    return n;
  }

 private:
  xmlDocPtr doc_;
  xmlXPathContextPtr ctx_ = nullptr;
};

// corpo goes in as it stands, so it must already be well-formed XML with its text escaped. The
// envelope declares the xsi prefix, which lets a body use xsi:nil without declaring it. Only the
// wrapper is put in ns; unprefixed elements of corpo stay in no namespace.
std::string Resposta(const std::string& wrapper, const std::string& ns, const std::string& corpo) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body><ns1:" +
         wrapper + " xmlns:ns1=\"" + ns + "\">" + corpo + "</ns1:" + wrapper + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string Falha(const std::string& texto) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
         "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client-5113</faultcode><faultstring>" +
         texto + "</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The status can differ in spite of the name: the fault test passes 500 here, and the table of
// unreadable replies passes 301 and 502 as well.
ScriptedReply Xml200(std::string body, int status = 200) {
  ScriptedReply r;
  r.status = status;
  r.body = std::move(body);
  r.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
  return r;
}

// The request of the client pull's first page.
std::unique_ptr<SoapMessage> PedidoListarClientes() {
  // Assigns three fields and leaves the filter and the list of codes alone; the golden request
  // relies on that to show how unset parts are written. Callers pass *PedidoListarClientes()
  // straight into Call: the temporary lives to the end of that full expression, so the request
  // outlasts the exchange.
  auto pedido = std::make_unique<SoapMessage>(ClientesCadastroPort(), "clientes_list_request");
  pedido->SetInt64("pagina", 1);
  pedido->SetInt64("registros_por_pagina", 50);
  pedido->SetText("apenas_importado_api", "N");
  return pedido;
}

// Compares each declared port with a row of expected figures, then writes one blank request for
// each operation. A declaration whose request cannot be built or written shows up here, even if no
// other test uses that operation.
TEST(OmieSoapTest, EveryPortDeclarationReads) {
  struct Esperado {
    const PortSchema& (*porta)();
    const char* caminho;
    size_t operacoes;
    size_t classes;
    size_t listas;
  };
  // The three numbers are counts of operations, classes and list types. For the clients port 14
  // classes and 4 list types make 18 registered names, and its order string further down does list
  // 18.
  const std::vector<Esperado> tabela = {
      {CupomFiscalIncluirPort, "/api/v1/produtos/cupomfiscalincluir/", 5, 37, 4},
      {CupomFiscalPort, "/api/v1/produtos/cupomfiscal/", 8, 21, 1},
      {ContaCorrenteLancamentosPort, "/api/v1/financas/contacorrentelancamentos/", 5, 17, 2},
      {ExtratoContaCorrentePort, "/api/v1/financas/extrato/", 1, 3, 1},
      {ClientesCadastroPort, "/api/v1/geral/clientes/", 10, 14, 4},
      {ProdutosCadastroPort, "/api/v1/geral/produtos/", 9, 13, 4},
      {TabelaPrecosPort, "/api/v1/produtos/tabelaprecos/", 9, 27, 2},
      {ProdutosCaracteristicasPort, "/api/v1/geral/prodcaract/", 5, 12, 1},
      {VendedoresCadastroPort, "/api/v1/geral/vendedores/", 6, 13, 1},
      {ConsultaEstoquePort, "/api/v1/estoque/consulta/", 3, 9, 3},
      {NcmPort, "/api/v1/produtos/ncm/", 2, 5, 1},
      {LancamentoContaReceberPort, "/api/v1/financas/contareceber/", 15, 19, 3},
      {CategoriasCadastroPort, "/api/v1/geral/categorias/", 2, 4, 1},
      {EtapasFaturamentoPort, "/api/v1/produtos/etapafat/", 1, 4, 2},
      {ContaCorrenteCadastroPort, "/api/v1/geral/contacorrente/", 9, 13, 3},
      {PedidoVendaProdutoPort, "/api/v1/produtos/pedido/", 6, 43, 6},
  };
  // The loop below visits only the rows, so a port added to AllPorts() without a row would go
  // unnoticed; the size check stops the test instead.
  ASSERT_EQ(AllPorts().size(), tabela.size());
  for (const Esperado& e : tabela) {
    const PortSchema& porta = e.porta();
    SCOPED_TRACE(porta.Unit());
    EXPECT_EQ(porta.ServicePath(), e.caminho);
    EXPECT_EQ(porta.Operations().size(), e.operacoes);
    EXPECT_EQ(porta.ListTypes().size(), e.listas);
    EXPECT_EQ(porta.RegistrationOrder().size(), e.classes + e.listas);
    EXPECT_EQ(porta.TypeNamespace(), std::string("http://app.omie.com.br") + e.caminho + "?WSDL");
    // Every operation's request can be built and written.
    for (const OperationDef& op : porta.Operations()) {
      // No field is assigned. The writer has to supply the required ones itself (0, an empty
      // element or nil), leave out the rest, and not refuse the object for being blank.
      SoapMessage pedido(porta, op.requestClass);
      EXPECT_NO_THROW(WriteRequestEnvelope(porta, op.name, pedido, kCredenciais)) << op.name;
    }
  }
  // Types are registered in the service's own order, list types among the classes.
  const std::vector<std::pair<const PortSchema*, std::string>> ordens = {
      {&ClientesCadastroPort(),
       "tagsArray info clientes_cadastro recomendacoes clientes_cadastroArray tags clientes_cadastro_chave "
       "clientes_cadastro_resumido clientes_cadastro_resumidoArray clientesFiltro clientesPorCodigoArray "
       "clientes_list_request clientesPorCodigo clientes_list_response clientes_listfull_response "
       "clientes_lote_request clientes_lote_response clientes_status"},
      {&ProdutosCadastroPort(),
       "dadosIbpt imagens imagensArray recomendacoes_fiscais videosArray produto_servico_cadastro "
       "produto_servico_cadastroArray videos produto_servico_cadastro_chave produto_servico_list_request "
       "produto_servico_resumidoArray produto_servico_list_response produto_servico_resumido "
       "produto_servico_listfull_response produto_servico_lote_request produto_servico_lote_response "
       "produto_servico_status"},
      {&TabelaPrecosPort(),
       "caracteristicas clientes info itemInfo itensTabela itensTabelaArray listaTabelaPreco listaTabelasPreco "
       "produtos outrasInfo listaTabelasPrecoArray tprAlterarRequest tprAlterarResponse tprAtivarRequest "
       "tprAtivarResponse tprAtualizarRequest tprAtualizarResponse tprConsultarRequest tprConsultarResponse "
       "tprExcluirRequest tprExcluirResponse tprIncluirRequest tprIncluirResponse tprItensListarRequest "
       "tprItensListarResponse tprListarRequest tprListarResponse tprSuspenderRequest tprSuspenderResponse"},
      {&ProdutosCaracteristicasPort(),
       "info prcListarCaractRequest listaCaracteristicasArray prcListarCaractResponse listaCaracteristicas "
       "prcIncluirCaractRequest prcIncluirCaractResponse prcAlterarCaractRequest prcAlterarCaractResponse "
       "prcExcluirCaractRequest prcExcluirCaractResponse prcConsultarCaractRequest prcConsultarCaractResponse"},
      {&VendedoresCadastroPort(),
       "cadastro cadastroArray vendAlterarRequest vendAlterarResponse vendConsultarRequest vendConsultarResponse "
       "vendExcluirRequest vendExcluirResponse vendincluirRequest vendIncluirResponse vendListarRequest "
       "vendListarResponse vendUpsertRequest vendUpsertResponse"},
      {&ConsultaEstoquePort(),
       "estoque_mov_consulta_cadastro estoque_mov_consulta_cadastro_resposta estoqueMovimentoRequest "
       "movProdutoArray estoqueMovimentoResponse movPeriodoArray movProduto ListarEstPosRequest produtosArray "
       "ListarEstPosResponse produtos movPeriodo"},
      {&CupomFiscalIncluirPort(),
       "caixa detArray cfeSat outrasInf det prodIdent imposto prod total cfFecharCaixaRequest emissor fechamento "
       "listaProcessadosArray cfFecharCaixaResponse listaProcessados ecf cupom cupomIdent formasPagArray "
       "cfIncluirEcfRequest pag pagIdent TEF Cheque parcelasArray formasPag cfIncluirEcfResponse "
       "cfIncluirNfceRequest nfce nfceCanc NFe cfIncluirNfceResponse cfIncluirSatRequest sat satCanc "
       "cfIncluirSatResponse cfInutilizarNfceRequest nfceInut cfInutilizarNfceResponse ICMS parcelas"},
      {&NcmPort(), "listaNCM listaNCMArray ncmConsultarRequest ncmConsultarResponse ncmListarRequest ncmListarResponse"},
  };
  // The names are joined with single blanks and compared as one string, so a missing, extra or
  // swapped name fails the same check and both full orders are printed.
  for (const auto& [porta, ordem] : ordens) {
    std::string lida;
    for (const std::string& nome : porta->RegistrationOrder()) lida += (lida.empty() ? "" : " ") + nome;
    EXPECT_EQ(lida, ordem) << porta->Unit();
  }
}

// Every Omie unit declares its own pair of credential-header classes,
// registered as "app_key" and "app_secret" in the header namespace; no
// request carries them (the client's own pair travels).
TEST(OmieSoapTest, UnitsDeclareTheirOwnCredentialHeaderClasses) {
  const struct {
    const PortSchema& (*porta)();
    const char* caminho;
    const char* chave;
    const char* segredo;
  } casos[] = {
      {CupomFiscalIncluirPort, "/api/v1/produtos/cupomfiscalincluir/", "APP_KEY", "APP_SECRET"},
      {CupomFiscalPort, "/api/v1/produtos/cupomfiscal/", "APP_KEY_Local", "APP_SECRET_Local"},
      {ContaCorrenteLancamentosPort, "/api/v1/financas/contacorrentelancamentos/", "mAPP_KEY", "mAPP_SECRET"},
      {ExtratoContaCorrentePort, "/api/v1/financas/extrato/", "APP_KEY_Local", "APP_SECRET_Local"},
      {ClientesCadastroPort, "/api/v1/geral/clientes/", "mAPP_KEY", "mAPP_SECRET"},
      {ProdutosCadastroPort, "/api/v1/geral/produtos/", "mAPP_KEY", "mAPP_SECRET"},
      {TabelaPrecosPort, "/api/v1/produtos/tabelaprecos/", "APP_KEY", "APP_SECRET"},
      {ProdutosCaracteristicasPort, "/api/v1/geral/prodcaract/", "mAPP_KEY", "mAPP_SECRET"},
      {VendedoresCadastroPort, "/api/v1/geral/vendedores/", "APP_KEY", "APP_SECRET"},
      {ConsultaEstoquePort, "/api/v1/estoque/consulta/", "mAPP_KEY", "mAPP_SECRET"},
      {NcmPort, "/api/v1/produtos/ncm/", "mAPP_KEY", "mAPP_SECRET"},
      {LancamentoContaReceberPort, "/api/v1/financas/contareceber/", "APP_KEY", "APP_SECRET"},
      {CategoriasCadastroPort, "/api/v1/geral/categorias/", "APP_KEY", "APP_SECRET"},
      {EtapasFaturamentoPort, "/api/v1/produtos/etapafat/", "APP_KEY_Local", "APP_SECRET_Local"},
      {ContaCorrenteCadastroPort, "/api/v1/geral/contacorrente/", "APP_KEY", "APP_SECRET"},
      {PedidoVendaProdutoPort, "/api/v1/produtos/pedido/", "APP_KEY", "APP_SECRET"},
  };
  for (const auto& caso : casos) {
    const PortSchema& porta = caso.porta();
    SCOPED_TRACE(porta.Unit());
    // Unlike the type namespace, the header namespace ends with the path and has no query part.
    EXPECT_EQ(porta.HeaderNamespace(), std::string("http://app.omie.com.br") + caso.caminho);
    ASSERT_EQ(porta.HeaderClasses().size(), 2u);
    EXPECT_EQ(porta.HeaderClasses()[0].name, caso.chave);
    EXPECT_EQ(porta.HeaderClasses()[0].xmlName, "app_key");
    EXPECT_EQ(porta.HeaderClasses()[1].name, caso.segredo);
    EXPECT_EQ(porta.HeaderClasses()[1].xmlName, "app_secret");
    for (const OperationDef& op : porta.Operations()) {
      SoapMessage pedido(porta, op.requestClass);
      const Xml envelope(WriteRequestEnvelope(porta, op.name, pedido, kCredenciais));
      // Two header children in all, one of each name in the client's own namespace, leave no room
      // for an element from the unit's header classes, whose XML names are lower case and whose
      // namespace is another.
      EXPECT_EQ(envelope.Num("count(/s:Envelope/s:Header/*)"), 2) << op.name;
      EXPECT_EQ(envelope.Num("count(/s:Envelope/s:Header/u:APP_KEY)"), 1) << op.name;
      EXPECT_EQ(envelope.Num("count(/s:Envelope/s:Header/u:APP_SECRET)"), 1) << op.name;
    }
  }
}

// The coupon, current-account entry and statement ports register their
// classes and list types in the order the services give them.
TEST(OmieSoapTest, PortsRegisterTheirTypesInTheServicesOrder) {
  struct Caso {
    const PortSchema& (*porta)();
    std::vector<std::string> ordem;
  };
  // These orders are compared as vectors, while eight other ports are compared as joined strings
  // in EveryPortDeclarationReads. The first row holds 22 names, the 21 classes and one list type
  // counted there. The remaining five ports are held to their counts in that test, not to an
  // order.
  const std::vector<Caso> casos = {
      {CupomFiscalPort,
       {"cfCancelarNfceRequest", "IdenticacaoNFCE", "DadosCancNFCE", "cfCancelarNfceResponse", "cfCancelarRequest",
        "cfCancelarResponse", "cfCancelarSatRequest", "IdenticacaoSAT", "DadosCancSAT", "cfCancelarSatResponse",
        "cfExcluirLoteRequest", "cfExcluirLoteResponse", "cfExcluirPorNumRequest", "cfExcluirPorNumResponse",
        "cfExcluirRequest", "cfExcluirResponse", "cfListarRequest", "listaCuponsArray", "cfListarResponse",
        "listaCupons", "cfObterProxLoteRequest", "cfObterProxLoteResponse"}},
      {ContaCorrenteLancamentosPort,
       {"cabecalho", "departamentos", "departamentosArray", "detalhes", "diversos", "info", "lanccAlterarRequest",
        "transferencia", "lanccAlterarResponse", "lanccConsultarRequest", "lanccConsultarResponse",
        "lanccExcluirRequest", "lanccExcluirResponse", "lanccIncluirRequest", "lanccIncluirResponse",
        "lanccListarRequest", "listaLancamentosArray", "lanccListarResponse", "listaLancamentos"}},
      {ExtratoContaCorrentePort,
       {"eccListarExtratoRequest", "listaMovimentosArray", "eccListarExtratoResponse", "listaMovimentos"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.porta().Unit());
    EXPECT_EQ(caso.porta().RegistrationOrder(), caso.ordem);
  }
}

// The statement is asked for with the action every port sends (its
// namespace, "#" and the operation); a reply without balances leaves both
// balances without a value.
TEST(OmieSoapTest, StatementReplyWithoutBalancesLeavesThemEmpty) {
  const PortSchema& porta = ExtratoContaCorrentePort();
  const std::string ns = porta.TypeNamespace();
  FakeServer server;
  // A list and its items share one element name: the outer listaMovimentos is the list, the inner
  // one its single item. The response has neither balance and the item has no nValorDocumento, so
  // absence is tested at both levels.
  server.SetDefaultReply(Xml200(Resposta("ListarExtratoResponse", ns,
                                         "<eccListarExtratoResponse><nCodCC>1001</nCodCC><listaMovimentos>"
                                         "<listaMovimentos><nCodLancamento>5</nCodLancamento><nSaldo>10.5</nSaldo>"
                                         "</listaMovimentos></listaMovimentos></eccListarExtratoResponse>")));
  // Positional values in the order of OmieTransportSettings: base address, CA file, connect and
  // total time-out in milliseconds. The two time-outs are both int, so swapping them would still
  // compile. The CA file has no bearing here, because the fake server is reached over plain HTTP
  // on loopback, which Call accepts.
  OmieSoapClient cliente(OmieTransportSettings{server.BaseUrl(), "", 60000, 60000});
  SoapMessage pedido(porta, "eccListarExtratoRequest");
  pedido.SetInt64("nCodCC", 1001);
  auto resposta = cliente.Call(porta, "ListarExtrato", pedido, kCredenciais);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/api/v1/financas/extrato/");
  // The double quotes belong to the header value itself: SOAPAction travels as a quoted string.
  EXPECT_EQ(server.Requests()[0].Header("SOAPAction"),
            "\"http://app.omie.com.br/api/v1/financas/extrato/?WSDL#ListarExtrato\"");
  EXPECT_EQ(resposta->Int64("nCodCC"), 1001);
  // Decimal returns an optional text. An absent element gives no value, not "0", so a caller can
  // tell a missing balance from a balance of zero; a present one comes back with the digits as
  // sent, here 10.5.
  EXPECT_FALSE(resposta->Decimal("nSaldoAnterior").has_value());
  EXPECT_FALSE(resposta->Decimal("nSaldoAtual").has_value());
  ASSERT_EQ(resposta->List("listaMovimentos").size(), 1u);
  EXPECT_EQ(resposta->List("listaMovimentos")[0]->Decimal("nSaldo"), "10.5");
  EXPECT_FALSE(resposta->List("listaMovimentos")[0]->Decimal("nValorDocumento").has_value());
}

TEST(OmieSoapTest, ListarClientesGoldenRequest) {
  FakeServer server;
  server.SetDefaultReply(Xml200(Resposta("ListarClientesResponse", kClientesNs,
                                         "<clientes_listfull_response><pagina>1</pagina><total_de_paginas>1"
                                         "</total_de_paginas><registros>0</registros><total_de_registros>0"
                                         "</total_de_registros><clientes_cadastro/></clientes_listfull_response>")));
  // The address as a person may write it in the setting, with a trailing "/".
  OmieSoapClient cliente(OmieTransportSettings{server.BaseUrl() + "/", "", 60000, 60000});
  // Call cuts the trailing slash of the base before it appends the service path, which starts with
  // one. Without that the target checked below would begin with two slashes.
  auto resposta = cliente.Call(ClientesCadastroPort(), "ListarClientes", *PedidoListarClientes(), kCredenciais);
  ASSERT_NE(resposta, nullptr);

  ASSERT_EQ(server.Requests().size(), 1u);
  const auto pedido = server.Requests()[0];
  EXPECT_EQ(pedido.method, "POST");
  EXPECT_EQ(pedido.target, "/api/v1/geral/clientes/");
  EXPECT_EQ(pedido.Header("SOAPAction"), "\"" + std::string(kClientesNs) + "#ListarClientes\"");
  EXPECT_EQ(pedido.Header("Content-Type"), "text/xml; charset=\"utf-8\"");

  // The whole body is compared, so a change in prefixes, attribute order or spacing fails here.
  // Read against PedidoListarClientes, it shows the rules for what was not assigned: the filter
  // object goes out as nil, the list as an element with no content, and an optional text such as
  // ordenar_por not at all.
  EXPECT_EQ(pedido.body,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
            "<SOAP-ENV:Header>"
            "<NS1:APP_KEY xmlns:NS1=\"urn:uOmieInterface\">KEY-1234567890</NS1:APP_KEY>"
            "<NS2:APP_SECRET xmlns:NS2=\"urn:uOmieInterface\">SECRET-abcdefghij</NS2:APP_SECRET>"
            "</SOAP-ENV:Header><SOAP-ENV:Body>"
            "<NS3:ListarClientes xmlns:NS3=\"http://app.omie.com.br/api/v1/geral/clientes/?WSDL\">"
            "<clientes_list_request><pagina>1</pagina><registros_por_pagina>50</registros_por_pagina>"
            "<apenas_importado_api>N</apenas_importado_api><clientesFiltro xsi:nil=\"true\"/>"
            "<clientesPorCodigo></clientesPorCodigo></clientes_list_request>"
            "</NS3:ListarClientes></SOAP-ENV:Body></SOAP-ENV:Envelope>");

  // The same body is now read through a parser. These checks hold whatever prefixes the writer
  // picks, so if only the comparison above fails, the change may be one of form and not of
  // content.
  const Xml xml(pedido.body);
  EXPECT_EQ(xml.Num("count(/s:Envelope/s:Header/*)"), 2);
  // The position comes before the name test: the first header child must be the key and the second
  // the secret. A path by name alone would accept them in either order.
  EXPECT_EQ(xml.Str("/s:Envelope/s:Header/*[1][self::u:APP_KEY]"), "KEY-1234567890");
  EXPECT_EQ(xml.Str("/s:Envelope/s:Header/*[2][self::u:APP_SECRET]"), "SECRET-abcdefghij");
  EXPECT_EQ(xml.Num("count(/s:Envelope/s:Header/*/@*)"), 0);  // no mustUnderstand, no actor
  const std::string pedidoXp = "/s:Envelope/s:Body/c:ListarClientes/clientes_list_request";
  EXPECT_EQ(xml.Num("count(" + pedidoXp + "/*)"), 5);
  EXPECT_EQ(xml.Str(pedidoXp + "/pagina"), "1");
  EXPECT_EQ(xml.Str(pedidoXp + "/registros_por_pagina"), "50");
  EXPECT_EQ(xml.Str(pedidoXp + "/apenas_importado_api"), "N");
  EXPECT_EQ(xml.Str(pedidoXp + "/clientesFiltro/@xsi:nil"), "true");
  // node() also counts text, so even a blank between the tags of the empty list would fail.
  EXPECT_EQ(xml.Num("count(" + pedidoXp + "/clientesPorCodigo/node())"), 0);
}

TEST(OmieSoapTest, PresenceOfOptionalFields) {
  const PortSchema& porta = ClientesCadastroPort();
  SoapMessage pedido(porta, "clientes_list_request");
  // Assigning an empty text still counts as storing the field. ordenar_por is therefore written as
  // an empty element, while ordem_decrescente, which was not assigned, is left out: an empty text
  // is not a way to unset a field.
  pedido.SetText("ordenar_por", "");
  EXPECT_TRUE(pedido.IsStored("ordenar_por"));
  EXPECT_FALSE(pedido.IsStored("ordem_decrescente"));
  EXPECT_TRUE(pedido.IsStored("pagina"));  // required: always written
  const Xml xml(WriteRequestEnvelope(porta, "ListarClientes", pedido, kCredenciais));
  const std::string p = "/s:Envelope/s:Body/c:ListarClientes/clientes_list_request";
  EXPECT_EQ(xml.Num("count(" + p + "/ordenar_por)"), 1);
  EXPECT_EQ(xml.Str(p + "/ordenar_por"), "");
  EXPECT_EQ(xml.Num("count(" + p + "/ordem_decrescente)"), 0);
  EXPECT_EQ(xml.Num("count(" + p + "/ordem_descrescente)"), 0);
  // Page fields never assigned go out as 0.
  EXPECT_EQ(xml.Str(p + "/pagina"), "0");
  EXPECT_EQ(xml.Str(p + "/registros_por_pagina"), "0");

  // Misuse is a programming error, caught before anything is sent.
  EXPECT_THROW(pedido.SetText("pagina_inexistente", "1"), ESoapSchema);
  // pagina exists but is an integer field, so the text setter refuses it. The line before names a
  // field the class lacks, and the next one passes a listing request to an operation that takes
  // another class; all three raise ESoapSchema.
  EXPECT_THROW(pedido.SetText("pagina", "1"), ESoapSchema);
  EXPECT_THROW(WriteRequestEnvelope(porta, "ExcluirCliente", pedido, kCredenciais), ESoapSchema);
}

TEST(OmieSoapTest, NcmListingWithoutPageSendsZeros) {
  const PortSchema& porta = NcmPort();
  SoapMessage pedido(porta, porta.Operation("ListarNCM").requestClass);
  const std::string xml = WriteRequestEnvelope(porta, "ListarNCM", pedido, kCredenciais);
  // Searching for the object from its opening to its closing tag also proves that nothing else is
  // written in it.
  EXPECT_NE(xml.find("<ncmListarRequest><nPagina>0</nPagina><nRegPorPagina>0</nRegPorPagina></ncmListarRequest>"),
            std::string::npos)
      << xml;
}

TEST(OmieSoapTest, TextIsEscapedAndCouponWireNamesAreKept) {
  const PortSchema& porta = CupomFiscalIncluirPort();
  SoapMessage pedido(porta, "cfIncluirNfceRequest");
  SoapMessage& nfce = pedido.NewObject("nfce");
  // The writer must escape the ampersand of &amp; again, or the parser would hand back a bare one.
  // The line end needs care too: XML parsers turn a literal CR LF into LF, so the CR comes back in
  // the check below only if it was written as a character reference.
  nfce.SetText("nfceXml", "<NFe a=\"1\">&amp;</NFe>\r\n");
  pedido.NewObject("caixa").SetFlag("lCxAberto", false);
  SoapMessage& pag = pedido.AddItem("formasPag");
  SoapMessage& tef = pag.NewObject("TEF");
  tef.SetText("NSU", "");
  tef.SetDecimal("nValorAut", "10.50");
  const std::string texto = WriteRequestEnvelope(porta, "IncluirNfce", pedido, kCredenciais);
  const Xml xml(texto);
  // local-name() is used for the wrapper because Xml registers only the clients port's type
  // namespace, and the coupon wrapper is in another. The request object under it has no namespace
  // and is named directly.
  const std::string p = "/s:Envelope/s:Body/*[local-name()='IncluirNfce']/cfIncluirNfceRequest";
  EXPECT_EQ(xml.Str(p + "/nfce/nfceXml"), "<NFe a=\"1\">&amp;</NFe>\r\n");
  EXPECT_EQ(xml.Str(p + "/caixa/lCxAberto"), "false");
  EXPECT_EQ(xml.Str(p + "/nfceCanc/@xsi:nil"), "true");
  EXPECT_EQ(xml.Str(p + "/emissor/@xsi:nil"), "true");
  // The first formasPag is the list, the second its one item. Inside, NSU was assigned an empty
  // text and is written; cRedeTef was not assigned and is missing.
  EXPECT_EQ(xml.Num("count(" + p + "/formasPag/formasPag)"), 1);
  EXPECT_EQ(xml.Num("count(" + p + "/formasPag/formasPag/TEF/NSU)"), 1);
  EXPECT_EQ(xml.Num("count(" + p + "/formasPag/formasPag/TEF/cRedeTef)"), 0);
  EXPECT_EQ(xml.Str(p + "/formasPag/formasPag/TEF/nValorAut"), "10.50");
  // lCanc was not assigned in the item, yet it is written: this flag goes out as false when unset,
  // the same text as lCxAberto, which was set to false.
  EXPECT_EQ(xml.Str(p + "/formasPag/formasPag/lCanc"), "false");

  // Misspelt wire names stay as the service spells them.
  EXPECT_TRUE(CupomFiscalPort().HasClass("IdenticacaoNFCE"));
  EXPECT_GE(CupomFiscalPort().Class("listaCupons").FieldIndex("cHrEmisao"), 0);
}

TEST(OmieSoapTest, SameNamedClassesOfDifferentPortsKeepTheirOwnFields) {
  const ClassDef& estoque = ConsultaEstoquePort().Class("produtos");
  const ClassDef& precos = TabelaPrecosPort().Class("produtos");
  // The expression is true only if both classes have the same field names in the same order, and
  // the test wants it false. The size is compared first because this form of std::equal takes no
  // end for the second range and would read past it if precos were shorter.
  EXPECT_NE(estoque.fields.size() == precos.fields.size() &&
                std::equal(estoque.fields.begin(), estoque.fields.end(), precos.fields.begin(),
                           [](const FieldDef& a, const FieldDef& b) { return a.name == b.name; }),
            true);
  const ClassDef& infoClientes = ClientesCadastroPort().Class("info");
  EXPECT_GE(infoClientes.FieldIndex("cImpAPI"), 0);
  // An object of one port takes only its own port's fields.
  SoapMessage p1(ConsultaEstoquePort(), "produtos");
  SoapMessage p2(TabelaPrecosPort(), "produtos");
  // Looks for a text field that the stock class has and the price-table class lacks. The first
  // object must take it and the second refuse it, which shows the check goes by the port's class
  // and not by the shared name produtos. One such field is enough, so the test returns there;
  // finding none is a failure.
  for (const FieldDef& f : estoque.fields) {
    if (precos.FieldIndex(f.name) < 0 && f.kind == FieldKind::kText) {
      EXPECT_NO_THROW(p1.SetText(f.name, "x"));
      EXPECT_THROW(p2.SetText(f.name, "x"), ESoapSchema);
      return;
    }
  }
  ADD_FAILURE() << "the two produtos classes share every text field";
}

std::string Cliente(int i, bool completo) {
  // Client i gets code 1000 + i, so Cliente(1, true) carries 1001. The name holds an escaped
  // ampersand that must come back as a plain one, and complemento is present but empty in both
  // forms, to set against the fields missing from the short form.
  std::string s = "<clientes_cadastro><codigo_cliente_omie>" + std::to_string(1000 + i) +
                  "</codigo_cliente_omie><razao_social>Cliente " + std::to_string(i) +
                  " &amp; Cia</razao_social><complemento></complemento>";
  if (completo) {
    // Lists, nested objects and a decimal come only with the full form. campo_novo is read by no
    // check: the reader just has to get past it without failing.
    s += "<tags><tags><tag>VIP</tag></tags><tags><tag>Atacado</tag></tags></tags>"
         "<info><dInc>01/02/2024</dInc><uAlt>ana</uAlt></info><cidade_ibge>3550308</cidade_ibge>"
         "<valor_limite_credito>1500.75</valor_limite_credito>"
         "<recomendacoes><codigo_vendedor>7</codigo_vendedor></recomendacoes><campo_novo>x</campo_novo>";
  }
  return s + "</clientes_cadastro>";
}

// The request object's children as "name" or "name(nil)" or "name[n]" for an
// element with n element children, read back with libxml2.
std::string Filhos(const PortSchema& porta, const std::string& operacao, const SoapMessage& pedido,
                   const std::string& caminho = "") {
  // Gives a request a compact form that can be compared as one string. It writes the envelope,
  // parses it, goes down to the request object and on along caminho, then lists the element
  // children found there. An envelope that does not parse gives a text no case expects, so it
  // shows as an ordinary mismatch.
  const std::string texto = WriteRequestEnvelope(porta, operacao, pedido, kCredenciais);
  xmlDocPtr doc = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), nullptr, nullptr, XML_PARSE_NONET);
  if (doc == nullptr) return "<not xml>";
  xmlNodePtr no = xmlDocGetRootElement(doc);
  // Envelope > Body > wrapper > request object
  for (const char* nome : {"Body", "*", "*"}) {
    // Each step takes the first matching element child. Body is sought by name because the Header
    // stands before it; the two stars take the wrapper and then the request object, whatever their
    // names.
    xmlNodePtr filho = no->children;
    while (filho != nullptr && (filho->type != XML_ELEMENT_NODE ||
                                (std::string(nome) != "*" && std::string(reinterpret_cast<const char*>(filho->name)) != nome))) {
      filho = filho->next;
    }
    no = filho;
  }
  std::string resto = caminho;
  // Cuts one name at a time from the front of the path and moves to the first child of that name.
  // NFe/det/det goes to NFe, to its det list and then to the first item of the list. The caller
  // must name elements that exist in the envelope.
  while (!resto.empty()) {
    const size_t barra = resto.find('/');
    const std::string parte = resto.substr(0, barra);
    resto = barra == std::string::npos ? "" : resto.substr(barra + 1);
    xmlNodePtr filho = no->children;
    while (filho != nullptr && std::string(reinterpret_cast<const char*>(filho->name)) != parte) filho = filho->next;
    no = filho;
  }
  std::string lista;
  for (xmlNodePtr filho = no->children; filho != nullptr; filho = filho->next) {
    if (filho->type != XML_ELEMENT_NODE) continue;
    if (!lista.empty()) lista += " ";
    lista += reinterpret_cast<const char*>(filho->name);
    // xmlGetProp looks an attribute up by its local name whatever its namespace, so nil finds
    // xsi:nil. The text it returns belongs to the caller, hence the xmlFree, which accepts null.
    xmlChar* nil = xmlGetProp(filho, BAD_CAST "nil");
    if (nil != nullptr) lista += "(nil)";
    xmlFree(nil);
    int elementos = 0;
    // Only elements are counted. A field with text, such as pagina, is therefore listed by name
    // alone, as is a present but empty object; a number appears just where there are items or
    // nested fields.
    for (xmlNodePtr neto = filho->children; neto != nullptr; neto = neto->next) elementos += neto->type == XML_ELEMENT_NODE;
    if (elementos > 0) lista += "[" + std::to_string(elementos) + "]";
  }
  xmlFreeDoc(doc);
  return lista;
}

TEST(OmieSoapTest, CatalogueRequestsWriteWhatTheServicesExpect) {
  struct Caso {
    const char* nome;
    std::function<std::string()> escrever;
    const char* filhos;
  };
  const std::vector<Caso> casos = {
      {"coupon include with nil parts",
       [] {
         SoapMessage p(CupomFiscalIncluirPort(), "cfIncluirNfceRequest");
         // The item is added with nothing assigned, which still makes NFe a real object. Its four
         // children are those the next case lists; the sibling objects left alone are nil.
         p.NewObject("NFe").AddItem("det");
         SoapMessage& pag = p.AddItem("formasPag");
         pag.NewObject("pag").SetDecimal("vPag", "10.00");
         return Filhos(CupomFiscalIncluirPort(), "IncluirNfce", p);
       },
       "emissor(nil) nfce(nil) nfceCanc(nil) caixa(nil) NFe[4] cupomIdent(nil) formasPag[1]"},
      {"coupon NFe with an item",
       [] {
         SoapMessage p(CupomFiscalIncluirPort(), "cfIncluirNfceRequest");
         p.NewObject("NFe").AddItem("det");
         return Filhos(CupomFiscalIncluirPort(), "IncluirNfce", p, "NFe");
       },
       "lCanc det[1] outrasInf(nil) total(nil)"},
      {"coupon item without taxes",
       [] {
         SoapMessage p(CupomFiscalIncluirPort(), "cfIncluirNfceRequest");
         p.NewObject("NFe").AddItem("det");
         return Filhos(CupomFiscalIncluirPort(), "IncluirNfce", p, "NFe/det/det");
       },
       "lCanc prod(nil) prodIdent(nil) imposto(nil)"},
      {"payment without card or cheque",
       [] {
         SoapMessage p(CupomFiscalIncluirPort(), "cfIncluirNfceRequest");
         // TEF and Cheque are objects and go out as nil; parcelas is a list and goes out empty.
         // The two kinds of absence look different on the wire, and the expected string keeps them
         // apart.
         p.AddItem("formasPag").NewObject("pag").SetDecimal("vPag", "10.00");
         return Filhos(CupomFiscalIncluirPort(), "IncluirNfce", p, "formasPag/formasPag");
       },
       "lCanc pag[1] pagIdent(nil) TEF(nil) Cheque(nil) parcelas"},
      {"cancellation carries both nested objects",
       [] {
         SoapMessage p(CupomFiscalPort(), "cfCancelarNfceRequest");
         // An empty text counts as stored, so this object has one child. DadosCancNFCE is created
         // with nothing assigned and appears neither nil nor with a count: creating an object is
         // enough to have it written.
         p.NewObject("IdenticacaoNFCE").SetText("nNumeroNFCE", "");
         p.NewObject("DadosCancNFCE");
         return Filhos(CupomFiscalPort(), "CancelarNFCE", p);
       },
       "IdenticacaoNFCE[1] DadosCancNFCE"},
      {"receivable writes its required amount and action only",
       [] {
         // The unset amount goes out as nil, not as 0 like the page numbers of a listing, while
         // acao goes out as an empty element.
         SoapMessage p(LancamentoContaReceberPort(), "conta_receber_cadastro");
         return Filhos(LancamentoContaReceberPort(), "IncluirContaReceber", p);
       },
       "valor_documento(nil) acao"},
      {"billing stages page fields only",
       [] {
         SoapMessage p(EtapasFaturamentoPort(), "etaproListarRequest");
         p.SetInt64("pagina", 1);
         p.SetInt64("registros_por_pagina", 50);
         return Filhos(EtapasFaturamentoPort(), "ListarEtapasFaturamento", p);
       },
       "pagina registros_por_pagina"},
      {"current-account entry with nil transfer and empty departments",
       [] {
         SoapMessage p(ContaCorrenteLancamentosPort(), "lanccIncluirRequest");
         const std::string todos = Filhos(ContaCorrenteLancamentosPort(), "IncluirLancCC", p);
         // Only the tail of the list is compared, from transferencia on. If that name were
         // missing, find would return npos and substr would throw, so the case could not pass by
         // accident.
         return todos.substr(todos.find("transferencia"));
       },
       "transferencia(nil) departamentos"},
      {"current-account entry looked up by its integration code alone",
       [] {
         ContaCorrenteLancamentos::lanccConsultarRequest p;
         // Goes through the typed wrapper, whose Message() yields the SoapMessage to write. One
         // assigned code must give one child: a second key sent as 0 or nil beside it would show
         // up in the result.
         p.SetcCodIntLanc("17");
         return Filhos(ContaCorrenteLancamentosPort(), "ConsultaLancCC", p.Message());
       },
       "cCodIntLanc"},
      {"account batch without its number",
       [] {
         SoapMessage p(ContaCorrenteCadastroPort(), "fin_conta_corrente_lote_request");
         p.AddItem("fin_conta_corrente_cadastro").SetInt64("nCodCC", 5);
         return Filhos(ContaCorrenteCadastroPort(), "UpsertContaCorrentePorLote", p);
       },
       "fin_conta_corrente_cadastro[1]"},
      {"sales order with nothing assigned writes its ten parts",
       [] {
         // Eight parts are single objects and go out as nil; departamentos and det are lists and
         // go out empty. lista_parcelas is nil in spite of its name, being an object that holds
         // the list parcela.
         SoapMessage p(PedidoVendaProdutoPort(), "pedido_venda_produto");
         return Filhos(PedidoVendaProdutoPort(), "IncluirPedido", p);
       },
       "cabecalho(nil) departamentos frete(nil) informacoes_adicionais(nil) lista_parcelas(nil) observacoes(nil) "
       "det market_place(nil) total_pedido(nil) infoCadastro(nil)"},
      {"sales-order listing keeps the service's spelling of its order flag",
       [] {
         PedidoVendaProduto::pvpListarRequest p;
         p.Setpagina(1);
         p.Setregistros_por_pagina(50);
         // The setter carries the service's spelling, which differs from ordem_decrescente in the
         // clients request; correcting it would change the element name on the wire.
         p.Setordem_descrescente("S");
         return Filhos(PedidoVendaProdutoPort(), "ListarPedidos", p.Message());
       },
       "pagina registros_por_pagina ordem_descrescente"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(caso.escrever(), caso.filhos);
  }
  // The item listing answers with one table object, not a list of them.
  const ClassDef& itens = TabelaPrecosPort().Class("tprItensListarResponse");
  EXPECT_EQ(itens.fields[static_cast<size_t>(itens.FieldIndex("listaTabelaPreco"))].kind, FieldKind::kObject);
  // The order service's list types, under the XML names it gives them.
  const std::map<std::string, std::string, std::less<>> listasDoPedido = {
      {"ListaNfeArray", "ListaNfe"}, {"departamentosArray", "departamentos"}, {"detArray", "det"},
      {"mensagensArray", "mensagens"}, {"parcelaArray", "parcela"},
      {"pedido_venda_produtoArray", "pedido_venda_produto"}};
  EXPECT_EQ(PedidoVendaProdutoPort().ListTypes(), listasDoPedido);
}

// A sales order as the order service writes it: complete, with every part,
// or bare, with only its header and one item with its taxes.
std::string PedidoDeVenda(int numero, bool completo) {
  std::string imposto = "<imposto>";
  // All thirteen tax groups are written in both forms, empty unless filled here. Only icms_ie and
  // iss get a field, and only in the complete order, so the bare order shows groups that are
  // present without content.
  for (const char* grupo : {"icms_sn", "icms", "icms_st", "icms_ie", "ipi", "pis_padrao", "pis_st", "cofins_padrao",
                            "cofins_st", "inss", "csll", "irrf", "iss"}) {
    std::string campos;
    if (completo && std::string(grupo) == "icms_ie") campos = "<aliq_icms_FCP>2.00</aliq_icms_FCP>";
    if (completo && std::string(grupo) == "iss") campos = "<retem_iss>N</retem_iss>";
    imposto += std::string("<") + grupo + ">" + campos + "</" + grupo + ">";
  }
  imposto += "</imposto>";
  // The order code is 9000 + numero, so order 1 carries 9001 and order 7 carries 9007. The order
  // number keeps a blank on each side, which the reader must hand back untouched.
  std::string s = "<pedido_venda_produto><cabecalho><codigo_pedido>" + std::to_string(9000 + numero) +
                  "</codigo_pedido><numero_pedido> 000" + std::to_string(numero) + " </numero_pedido></cabecalho>";
  if (!completo) return s + "<det><det><ide/><produto/>" + imposto + "</det></det></pedido_venda_produto>";
  return s +
         "<departamentos><departamentos><cCodDepto>D1</cCodDepto><nPerc>60.5</nPerc></departamentos>"
         "<departamentos><cCodDepto>D2</cCodDepto><nPerc>39.5</nPerc></departamentos></departamentos>"
         "<frete><valor_frete>12.30</valor_frete><icms_retido><vServicoTr>1.5</vServicoTr></icms_retido></frete>"
         "<informacoes_adicionais><codigo_categoria>1.01.01</codigo_categoria><outros_detalhes><cCidadeOd>São "
         "Paulo</cCidadeOd></outros_detalhes></informacoes_adicionais><lista_parcelas><parcela><parcela>"
         "<numero_parcela>1</numero_parcela><valor>50.00</valor></parcela><parcela><numero_parcela>2"
         "</numero_parcela><valor>50.00</valor></parcela></parcela></lista_parcelas><observacoes><obs_venda>Ação"
         "</obs_venda></observacoes><det><det><ide><codigo_item>1</codigo_item></ide><produto><descricao>Café"
         "</descricao><quantidade>2</quantidade></produto><observacao/><inf_adic/>" +
         imposto +
         "</det></det><market_place><nTaxa>0</nTaxa><nEnvio>1.25</nEnvio></market_place><total_pedido><valor_IPI>"
         "3.30</valor_IPI><valor_total_pedido>100.00</valor_total_pedido></total_pedido><infoCadastro><cImpAPI>S"
         "</cImpAPI></infoCadastro></pedido_venda_produto>";
}

// Replies of the catalogue ports as the services answer them: deep trees are
// read whole (and freed whole, under the leak checker), empty lists read as
// empty and absent elements stay unset.
TEST(OmieSoapTest, CatalogueRepliesReadWhatTheServicesAnswer) {
  struct Caso {
    const char* nome;
    const PortSchema& porta;
    const char* operacao;
    std::string objeto;
    std::function<void(const SoapMessage&)> conferir;
  };
  // The counters are fixed, whatever is put in lista: the receivable page declares 0 records and
  // still has two. The checks count the list itself, so the reader has to build it from the
  // elements and not from the counters.
  const auto pagina = [](const std::string& classe, const std::string& lista) {
    return "<" + classe + "><pagina>1</pagina><total_de_paginas>1</total_de_paginas><registros>0</registros>"
           "<total_de_registros>0</total_de_registros>" + lista + "</" + classe + ">";
  };
  const std::vector<Caso> casos = {
      {"receivable page with stamps, bank slip, coupon details and department shares",
       LancamentoContaReceberPort(), "ListarContasReceber",
       pagina("lcrListarResponse",
              "<conta_receber_cadastro><conta_receber_cadastro><codigo_lancamento_omie>77</codigo_lancamento_omie>"
              "<valor_documento>150.25</valor_documento><valor_pis>1.50</valor_pis><acao>I</acao>"
              "<lancamento_detalhe><lancamento_detalhe><COO>1</COO></lancamento_detalhe><lancamento_detalhe>"
              "<CCF>2</CCF></lancamento_detalhe></lancamento_detalhe><distribuicao><distribuicao><cCodDep>D1"
              "</cCodDep><nValDep>10.00</nValDep><nPerDep>50</nPerDep></distribuicao></distribuicao>"
              "<info><uAlt>Conceição</uAlt></info><boleto><cGerado>S</cGerado><nPerJuros>1.00</nPerJuros></boleto>"
              "</conta_receber_cadastro><conta_receber_cadastro><valor_documento>5</valor_documento><acao/>"
              "</conta_receber_cadastro></conta_receber_cadastro>"),
       [](const SoapMessage& r) {
         // An ASSERT inside one of these functions leaves that function only, so the remaining
         // cases of the table still run.
         ASSERT_EQ(r.List("conta_receber_cadastro").size(), 2u);
         const SoapMessage& e = *r.List("conta_receber_cadastro")[0];
         EXPECT_EQ(e.Int64("codigo_lancamento_omie"), 77);
         EXPECT_EQ(e.Decimal("valor_documento"), "150.25");
         EXPECT_EQ(e.Decimal("valor_pis"), "1.50");
         ASSERT_EQ(e.List("lancamento_detalhe").size(), 2u);
         EXPECT_FALSE(e.List("lancamento_detalhe")[1]->IsStored("COO"));
         EXPECT_EQ(e.List("distribuicao")[0]->Decimal("nValDep"), "10.00");
         EXPECT_EQ(e.Object("info")->Text("uAlt"), "Conceição");
         EXPECT_EQ(e.Object("boleto")->Decimal("nPerJuros"), "1.00");
         EXPECT_FALSE(e.Object("boleto")->Decimal("nPerMulta").has_value());
         const SoapMessage& curto = *r.List("conta_receber_cadastro")[1];
         // The second record is cut to its amount and an empty acao. What is missing reads as null
         // for an object, as not stored for a list and as no value for a decimal.
         EXPECT_EQ(curto.Object("info"), nullptr);
         EXPECT_FALSE(curto.IsStored("distribuicao"));
         EXPECT_FALSE(curto.Decimal("valor_pis").has_value());
       }},
      {"price-table items: one table object, items with and without stamps", TabelaPrecosPort(), "ListarTabelaItens",
       "<tprItensListarResponse><nPagina>1</nPagina><nTotPaginas>1</nTotPaginas><nRegistros>2</nRegistros>"
       "<nTotRegistros>2</nTotRegistros><listaTabelaPreco><nCodTabPreco>5</nCodTabPreco><cNome>Preço Atacadão"
       "</cNome><itensTabela><itensTabela><nCodProd>42</nCodProd><nDescSugerido>5</nDescSugerido><nValorTabela>"
       "9.99</nValorTabela><itemInfo><dIncItem>01/02/2026</dIncItem></itemInfo></itensTabela><itensTabela>"
       "<nCodProd>43</nCodProd></itensTabela></itensTabela></listaTabelaPreco></tprItensListarResponse>",
       [](const SoapMessage& r) {
         const SoapMessage* tabela = r.Object("listaTabelaPreco");
         ASSERT_NE(tabela, nullptr);
         EXPECT_EQ(tabela->Text("cNome"), "Preço Atacadão");
         ASSERT_EQ(tabela->List("itensTabela").size(), 2u);
         const SoapMessage& item = *tabela->List("itensTabela")[0];
         EXPECT_EQ(item.Decimal("nValorTabela"), "9.99");
         EXPECT_EQ(item.Decimal("nDescSugerido"), "5");
         EXPECT_FALSE(item.Decimal("nDescMaximo").has_value());
         EXPECT_EQ(item.Object("itemInfo")->Text("dIncItem"), "01/02/2026");
         EXPECT_EQ(tabela->List("itensTabela")[1]->Object("itemInfo"), nullptr);
         EXPECT_FALSE(tabela->List("itensTabela")[1]->Decimal("nValorTabela").has_value());
       }},
      {"price-table items: a table without items", TabelaPrecosPort(), "ListarTabelaItens",
       "<tprItensListarResponse><nPagina>1</nPagina><nTotPaginas>1</nTotPaginas><nRegistros>0</nRegistros>"
       "<nTotRegistros>0</nTotRegistros><listaTabelaPreco><nCodTabPreco>5</nCodTabPreco><itensTabela/>"
       "</listaTabelaPreco></tprItensListarResponse>",
       [](const SoapMessage& r) {
         ASSERT_NE(r.Object("listaTabelaPreco"), nullptr);
         EXPECT_TRUE(r.Object("listaTabelaPreco")->List("itensTabela").empty());
       }},
      {"price tables whose rules are missing or nil", TabelaPrecosPort(), "ListarTabelasPreco",
       "<tprListarResponse><nPagina>1</nPagina><nTotPaginas>1</nTotPaginas><nRegistros>2</nRegistros>"
       "<nTotRegistros>2</nTotRegistros><listaTabelasPreco><listaTabelasPreco><nCodTabPreco>5</nCodTabPreco>"
       "<caracteristicas xsi:nil=\"true\"/></listaTabelasPreco><listaTabelasPreco><caracteristicas>"
       "<nDescSugerido>1.5</nDescSugerido></caracteristicas></listaTabelasPreco></listaTabelasPreco>"
       "</tprListarResponse>",
       [](const SoapMessage& r) {
         ASSERT_EQ(r.List("listaTabelasPreco").size(), 2u);
         const SoapMessage& semRegras = *r.List("listaTabelasPreco")[0];
         // caracteristicas is present with xsi:nil and the other four are missing. Both must read
         // as null, so a caller needs a single test before it uses a part.
         for (const char* parte : {"produtos", "clientes", "outrasInfo", "caracteristicas", "info"}) {
           EXPECT_EQ(semRegras.Object(parte), nullptr) << parte;
         }
         const SoapMessage* regras = r.List("listaTabelasPreco")[1]->Object("caracteristicas");
         ASSERT_NE(regras, nullptr);
         EXPECT_EQ(regras->Decimal("nDescSugerido"), "1.5");
         EXPECT_FALSE(regras->Decimal("nPercDescMax").has_value());
       }},
      {"category page without categories", CategoriasCadastroPort(), "ListarCategorias",
       pagina("categoria_listfull_response", "<categoria_cadastro/>"),
       [](const SoapMessage& r) { EXPECT_TRUE(r.List("categoria_cadastro").empty()); }},
      {"category page without its list element", CategoriasCadastroPort(), "ListarCategorias",
       pagina("categoria_listfull_response", ""),
       [](const SoapMessage& r) { EXPECT_TRUE(r.List("categoria_cadastro").empty()); }},
      {"billing stages without operations", EtapasFaturamentoPort(), "ListarEtapasFaturamento",
       pagina("etaproListarResponse", "<cadastros></cadastros>"),
       [](const SoapMessage& r) { EXPECT_TRUE(r.List("cadastros").empty()); }},
      {"operation without stages, stage without code or name", EtapasFaturamentoPort(), "ListarEtapasFaturamento",
       pagina("etaproListarResponse",
              "<cadastros><cadastros><cCodOperacao>11</cCodOperacao></cadastros><cadastros><cCodOperacao>13"
              "</cCodOperacao><etapas><etapas><cDescrPadrao>Faturar</cDescrPadrao></etapas></etapas></cadastros>"
              "</cadastros>"),
       [](const SoapMessage& r) {
         ASSERT_EQ(r.List("cadastros").size(), 2u);
         // No etapas element was sent for the first operation. List() still gives an empty list,
         // so a caller can loop without asking IsStored first.
         EXPECT_TRUE(r.List("cadastros")[0]->List("etapas").empty());
         ASSERT_EQ(r.List("cadastros")[1]->List("etapas").size(), 1u);
         const SoapMessage& etapa = *r.List("cadastros")[1]->List("etapas")[0];
         for (const char* campo : {"cCodigo", "cDescricao"}) {
           // Text() gives an empty string for a field that was not sent, so on its own it cannot
           // tell absent from empty; IsStored can. This stage has only cDescrPadrao.
           EXPECT_EQ(etapa.Text(campo), "") << campo;
           EXPECT_FALSE(etapa.IsStored(campo)) << campo;
         }
       }},
      {"sales-order page: every part of an order, a second order with bare items",
       PedidoVendaProdutoPort(), "ListarPedidos", pagina("pvpListarResponse", "<pedido_venda_produto>" +
                                                          PedidoDeVenda(1, true) + PedidoDeVenda(2, false) +
                                                          "</pedido_venda_produto>"),
       [](const SoapMessage& r) {
         ASSERT_EQ(r.List("pedido_venda_produto").size(), 2u);
         const SoapMessage& p = *r.List("pedido_venda_produto")[0];
         EXPECT_EQ(p.Object("cabecalho")->Int64("codigo_pedido"), 9001);
         EXPECT_EQ(p.Object("cabecalho")->Text("numero_pedido"), " 0001 ");
         ASSERT_EQ(p.List("departamentos").size(), 2u);
         EXPECT_EQ(p.List("departamentos")[1]->Decimal("nPerc"), "39.5");
         EXPECT_EQ(p.Object("frete")->Decimal("valor_frete"), "12.30");
         EXPECT_EQ(p.Object("frete")->Object("icms_retido")->Decimal("vServicoTr"), "1.5");
         EXPECT_EQ(p.Object("informacoes_adicionais")->Object("outros_detalhes")->Text("cCidadeOd"), "São Paulo");
         ASSERT_EQ(p.Object("lista_parcelas")->List("parcela").size(), 2u);
         EXPECT_EQ(p.Object("lista_parcelas")->List("parcela")[1]->Int64("numero_parcela"), 2);
         EXPECT_EQ(p.Object("observacoes")->Text("obs_venda"), "Ação");
         ASSERT_EQ(p.List("det").size(), 1u);
         const SoapMessage& item = *p.List("det")[0];
         EXPECT_EQ(item.Object("ide")->Int64("codigo_item"), 1);
         EXPECT_EQ(item.Object("produto")->Text("descricao"), "Café");
         EXPECT_EQ(item.Object("imposto")->Object("icms_ie")->Decimal("aliq_icms_FCP"), "2.00");
         EXPECT_EQ(item.Object("imposto")->Object("iss")->Text("retem_iss"), "N");
         EXPECT_EQ(p.Object("market_place")->Decimal("nEnvio"), "1.25");
         EXPECT_EQ(p.Object("total_pedido")->Decimal("valor_IPI"), "3.30");
         EXPECT_EQ(p.Object("infoCadastro")->Text("cImpAPI"), "S");
         const SoapMessage& curto = *r.List("pedido_venda_produto")[1];
         EXPECT_EQ(curto.Object("frete"), nullptr);
         ASSERT_EQ(curto.List("det").size(), 1u);
         // The short item has no observacao element. Its imposto was sent with the icms group
         // empty, so that object exists and only the field inside it is not stored.
         EXPECT_EQ(curto.List("det")[0]->Object("observacao"), nullptr);
         EXPECT_FALSE(curto.List("det")[0]->Object("imposto")->Object("icms")->IsStored("aliq_icms"));
       }},
      {"sales-order look-up answered without an order", PedidoVendaProdutoPort(), "ConsultarPedido",
       "<pvpConsultarResponse/>",
       [](const SoapMessage& r) {
         // The response object arrives with nothing in it. Object() is null and IsStored false,
         // which is how a caller sees that no order came.
         EXPECT_EQ(r.Object("pedido_venda_produto"), nullptr);
         EXPECT_FALSE(r.IsStored("pedido_venda_produto"));
       }},
      {"sales-order look-up with a nil order", PedidoVendaProdutoPort(), "ConsultarPedido",
       "<pedido_venda_produto xsi:nil=\"true\"/>",
       [](const SoapMessage& r) { EXPECT_FALSE(r.IsStored("pedido_venda_produto")); }},
      {"sales-order look-up with its order", PedidoVendaProdutoPort(), "ConsultarPedido", PedidoDeVenda(7, false),
       [](const SoapMessage& r) {
         // The order stands directly under the operation's wrapper, without a pvpConsultarResponse
         // round it, and is nevertheless reached as a field of the reply. The nil case above has
         // the same shape. PedidoDeVenda(7, false) gives it code 9007.
         ASSERT_NE(r.Object("pedido_venda_produto"), nullptr);
         EXPECT_EQ(r.Object("pedido_venda_produto")->Object("cabecalho")->Int64("codigo_pedido"), 9007);
       }},
      {"sales-order status with its NF-e and their messages", PedidoVendaProdutoPort(), "StatusPedido",
       "<pvpStatusResponse><codigo_pedido>9223372036854775807</codigo_pedido><etapa>60</etapa>"
       "<valor_total_pedido>100.00</valor_total_pedido><ListaNfe><ListaNfe><protocolo>135240000000001</protocolo>"
       "<chave_nfe>35240100000000000000550010000000011000000010</chave_nfe><mensagens><mensagens><cCodigo>539"
       "</cCodigo><cDescricao>Duplicidade</cDescricao><cCorrecao/></mensagens></mensagens></ListaNfe><ListaNfe>"
       "<numero_nfe>2</numero_nfe></ListaNfe></ListaNfe></pvpStatusResponse>",
       [](const SoapMessage& r) {
         // The largest signed 64-bit value. Passing it through a double would round it up to 2 to
         // the power 63, which no longer fits, so the check holds the reader to exact integer
         // parsing.
         EXPECT_EQ(r.Int64("codigo_pedido"), INT64_MAX);
         EXPECT_EQ(r.Decimal("valor_total_pedido"), "100.00");
         EXPECT_FALSE(r.IsStored("faturada"));
         ASSERT_EQ(r.List("ListaNfe").size(), 2u);
         const SoapMessage& nfe = *r.List("ListaNfe")[0];
         EXPECT_EQ(nfe.Int64("protocolo"), 135240000000001);
         ASSERT_EQ(nfe.List("mensagens").size(), 1u);
         EXPECT_EQ(nfe.List("mensagens")[0]->Text("cDescricao"), "Duplicidade");
         EXPECT_TRUE(r.List("ListaNfe")[1]->List("mensagens").empty());
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Each object is set in a wrapper named after its operation plus Response, in the port's own
    // namespace. The reader is told the operation too, since one port answers its operations with
    // different classes. resposta owns the tree, so a reply is freed before the next case is read.
    auto resposta = ReadReplyEnvelope(caso.porta, caso.operacao,
                                      Resposta(std::string(caso.operacao) + "Response", caso.porta.TypeNamespace(),
                                               caso.objeto));
    caso.conferir(*resposta);
  }
}

TEST(OmieSoapTest, RecordReadFromAReplyIsWrittenBackWithItsPresence) {
  const PortSchema& porta = ContaCorrenteCadastroPort();
  const std::string ns = porta.TypeNamespace();
  auto conta = ReadReplyEnvelope(porta, "ConsultarContaCorrente",
                                 Resposta("ConsultarContaCorrenteResponse", ns,
                                          "<ListarContasCorrentes><nCodCC>12</nCodCC><descricao></descricao>"
                                          "<saldo_inicial>100.00</saldo_inicial></ListarContasCorrentes>"));
  // The object read is passed on as the request of another operation, which works only because
  // both use the same class: the writer refuses a request of any other. descricao came empty and
  // is written empty, and a field that did not come is not added, so reading an account and
  // sending it back keeps its set of fields.
  EXPECT_EQ(Filhos(porta, "AlterarContaCorrente", *conta), "nCodCC descricao saldo_inicial");
}

TEST(OmieSoapTest, ListingReplyTellsPresentFromAbsent) {
  const std::string corpo = "<clientes_listfull_response><pagina>1</pagina><total_de_paginas>3</total_de_paginas>"
                            "<registros>2</registros><total_de_registros>120</total_de_registros>"
                            "<clientes_cadastro>" +
                            Cliente(1, true) + Cliente(2, false) + "</clientes_cadastro></clientes_listfull_response>";
  // The page has one full and one short client. Several fields are then asked of both, so the
  // pairs of checks show how a value, an empty element and a missing element differ.
  auto r = ReadReplyEnvelope(ClientesCadastroPort(), "ListarClientes",
                             Resposta("ListarClientesResponse", kClientesNs, corpo));
  EXPECT_EQ(r->Int64("total_de_paginas"), 3);
  EXPECT_EQ(r->Int64("registros"), 2);
  const auto& clientes = r->List("clientes_cadastro");
  ASSERT_EQ(clientes.size(), 2u);
  const SoapMessage& completo = *clientes[0];
  EXPECT_EQ(completo.Int64("codigo_cliente_omie"), 1001);
  EXPECT_EQ(completo.Text("razao_social"), "Cliente 1 & Cia");
  ASSERT_EQ(completo.List("tags").size(), 2u);
  EXPECT_EQ(completo.List("tags")[1]->Text("tag"), "Atacado");
  EXPECT_EQ(completo.Object("info")->Text("uAlt"), "ana");
  EXPECT_FALSE(completo.Object("info")->IsStored("hInc"));
  EXPECT_EQ(completo.Decimal("valor_limite_credito"), "1500.75");
  EXPECT_EQ(completo.Object("recomendacoes")->Int64("codigo_vendedor"), 7);
  EXPECT_EQ(completo.Text("cidade_ibge"), "3550308");

  const SoapMessage& curto = *clientes[1];
  EXPECT_TRUE(curto.IsStored("complemento"));  // present, empty
  EXPECT_EQ(curto.Text("complemento"), "");
  EXPECT_FALSE(curto.IsStored("cidade_ibge"));  // absent
  EXPECT_EQ(curto.Text("cidade_ibge"), "");
  EXPECT_FALSE(curto.IsStored("tags"));
  EXPECT_TRUE(curto.List("tags").empty());
  EXPECT_EQ(curto.Object("info"), nullptr);
  EXPECT_FALSE(curto.Decimal("valor_limite_credito").has_value());

  // A product record: nested objects only for the elements present; its
  // decimals, nested objects, pictures and videos die with the reply.
  const PortSchema& produtos = ProdutosCadastroPort();
  auto lista = ReadReplyEnvelope(
      produtos, "ListarProdutos",
      Resposta("ListarProdutosResponse", produtos.TypeNamespace(),
               "<produto_servico_listfull_response><pagina>1</pagina><total_de_paginas>1</total_de_paginas>"
               "<registros>2</registros><total_de_registros>2</total_de_registros><produto_servico_cadastro>"
               "<produto_servico_cadastro><codigo_produto>5</codigo_produto><valor_unitario>10.50</valor_unitario>"
               "<aliquota_icms></aliquota_icms><dadosIbpt><aliqFederal>4.20</aliqFederal></dadosIbpt>"
               "<recomendacoes_fiscais><origem_mercadoria>1</origem_mercadoria></recomendacoes_fiscais>"
               "<imagens><imagens><url_imagem>a.png</url_imagem></imagens></imagens>"
               "<videos><videos><url_video>v</url_video></videos></videos></produto_servico_cadastro>"
               "<produto_servico_cadastro><codigo_produto>6</codigo_produto><imagens/>"
               "<dadosIbpt xsi:nil=\"true\"/></produto_servico_cadastro>"
               "</produto_servico_cadastro></produto_servico_listfull_response>"));
  const auto& itens = lista->List("produto_servico_cadastro");
  ASSERT_EQ(itens.size(), 2u);
  EXPECT_EQ(itens[0]->Object("recomendacoes_fiscais")->Text("origem_mercadoria"), "1");
  EXPECT_EQ(itens[0]->Object("dadosIbpt")->Decimal("aliqFederal"), "4.20");
  EXPECT_EQ(itens[0]->Decimal("valor_unitario"), "10.50");
  // A decimal that is present and empty has a value, the empty text, so code that turns it into a
  // number must check for that as well as for no value. valor_unitario of the second product is
  // the other case.
  EXPECT_EQ(itens[0]->Decimal("aliquota_icms"), "");  // present, empty
  EXPECT_EQ(itens[0]->List("imagens")[0]->Text("url_imagem"), "a.png");
  EXPECT_EQ(itens[0]->List("videos").size(), 1u);
  EXPECT_EQ(itens[1]->Object("recomendacoes_fiscais"), nullptr);
  EXPECT_FALSE(itens[1]->IsStored("recomendacoes_fiscais"));
  EXPECT_EQ(itens[1]->Object("dadosIbpt"), nullptr);
  // An empty list element counts as stored, unlike the missing tags of the short client above.
  // List() is empty for both, so only IsStored separates them.
  EXPECT_TRUE(itens[1]->IsStored("imagens"));
  EXPECT_TRUE(itens[1]->List("imagens").empty());
  EXPECT_FALSE(itens[1]->Decimal("valor_unitario").has_value());
}

TEST(OmieSoapTest, LargeListingIsReadAndFreed) {
  std::string itens;
  for (int i = 0; i < 5000; ++i) itens += Cliente(i, true);
  const std::string texto = Resposta("ListarClientesResponse", kClientesNs,
                                     "<clientes_listfull_response><pagina>1</pagina><total_de_paginas>1"
                                     "</total_de_paginas><registros>5000</registros><total_de_registros>5000"
                                     "</total_de_registros><clientes_cadastro>" +
                                         itens + "</clientes_cadastro></clientes_listfull_response>");
  // r is destroyed at the end of each round, so three whole trees are built and freed one after
  // another. A leak or a double release in the nested lists and objects would show under a memory
  // checker.
  for (int vez = 0; vez < 3; ++vez) {
    auto r = ReadReplyEnvelope(ClientesCadastroPort(), "ListarClientes", texto);
    ASSERT_EQ(r->List("clientes_cadastro").size(), 5000u);
    // The last record is checked down to its tags, which shows the page was read to its end.
    EXPECT_EQ(r->List("clientes_cadastro")[4999]->List("tags").size(), 2u);
  }
}

TEST(OmieSoapTest, FaultSurfacesWithItsTextAndWithoutCredentials) {
  // The body decides, whatever the status the fault came with.
  for (const int status : {500, 200}) {
    SCOPED_TRACE(status);
    FakeServer server;
    // The fault text repeats the application key, as a service might when it echoes its input.
    // Call replaces the key with three asterisks before it raises the error, and the message
    // around it must survive.
    server.SetDefaultReply(Xml200(Falha("ERROR: Nenhum registro foi encontrado! [KEY-1234567890]"), status));
    OmieSoapClient cliente(OmieTransportSettings{server.BaseUrl(), "", 60000, 60000});
    try {
      (void)cliente.Call(ClientesCadastroPort(), "ListarClientes", *PedidoListarClientes(), kCredenciais);
      // Reached if Call returns. An exception of another type is not caught below and fails the
      // test too, so a fault reported as a plain EOmieSoap is also detected.
      ADD_FAILURE() << "no fault";
    } catch (const EOmieSoapFault& fault) {
      const std::string texto = fault.what();
      EXPECT_NE(texto.find("Nenhum registro foi encontrado"), std::string::npos) << texto;
      EXPECT_EQ(texto.find(kCredenciais.appKey), std::string::npos) << texto;
    }
  }
}

TEST(OmieSoapTest, UnreadableRepliesAndRefusedAddressesRaise) {
  struct Caso {
    const char* nome;
    std::string corpo;
    int status;
  };
  // A page without records that reads perfectly well, so the two rows that use it can fail on
  // their status alone.
  const std::string paginaVazia = Resposta("ListarClientesResponse", kClientesNs,
                                           "<clientes_listfull_response><pagina>1</pagina><total_de_paginas>1"
                                           "</total_de_paginas><registros>0</registros></clientes_listfull_response>");
  // Rows with status 200 must fail because of their body: no content, a foreign root element, a
  // document type declaration, or a word where a number belongs. The others must fail whatever the
  // body holds.
  const std::vector<Caso> casos = {
      {"empty", "", 200},
      // Only a fault is an answer outside 2xx: a page read from a gateway's
      // or a failing server's body would end a listing as if Omie had no more.
      {"server error with an ordinary reply", paginaVazia, 500},
      {"gateway error with an ordinary reply", paginaVazia, 502},
      {"redirect", "", 301},
      {"html error page", "<html><body>502</body></html>", 502},
      {"not an envelope", "<a/>", 200},
      {"doctype", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"e\">]><x/>", 200},
      {"bad number", Resposta("ListarClientesResponse", kClientesNs,
                              "<clientes_listfull_response><pagina>um</pagina></clientes_listfull_response>"),
       200},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    FakeServer server;
    server.SetDefaultReply(Xml200(caso.corpo, caso.status));
    OmieSoapClient cliente(OmieTransportSettings{server.BaseUrl(), "", 60000, 60000});
    try {
      (void)cliente.Call(ClientesCadastroPort(), "ListarClientes", *PedidoListarClientes(), kCredenciais);
      ADD_FAILURE() << "read as an answer";
    } catch (const EOmieSoapFault& e) {
      ADD_FAILURE() << "taken for a fault: " << e.what();
    } catch (const EOmieSoap& e) {
      // A failed exchange names its status.
      if (caso.status != 200) {
        // The status heads the message only outside 2xx, as in "HTTP 502: ". Call adds it both
        // when the body cannot be read and when it reads well, so all the rows with another status
        // can be held to it.
        EXPECT_NE(std::string(e.what()).find("HTTP " + std::to_string(caso.status)), std::string::npos) << e.what();
      }
    }
  }
  // Plain HTTP leaves the machine only over TLS: refused before any traffic.
  OmieSoapClient aberto(OmieTransportSettings{"http://app.omie.com.br", "", 60000, 60000});
  // The constructor accepts the address; the refusal comes from Call, which checks the base before
  // it writes the envelope.
  try {
    (void)aberto.Call(ClientesCadastroPort(), "ListarClientes", *PedidoListarClientes(), kCredenciais);
    FAIL() << "plain HTTP accepted";
  } catch (const EOmieSoap& e) {
    EXPECT_NE(std::string(e.what()).find("https://"), std::string::npos);
  }
}

TEST(OmieSoapTest, UntrustedCertificateIsRefused) {
  const auto& certs = platform::testing::SharedTestCertificates();
  FakeServer server(platform::testing::FakeServerOptions::Https(certs));
  server.SetDefaultReply(Xml200(Resposta("ListarClientesResponse", kClientesNs,
                                         "<clientes_listfull_response><registros>0</registros>"
                                         "</clientes_listfull_response>")));
  // Trust in the test authority comes from the CA file alone. This first client proves that server
  // and certificate work, so the failure of the second can be put down to the missing CA file.
  OmieSoapClient confiavel(OmieTransportSettings{server.BaseUrl(), certs.caCert.string(), 60000, 60000});
  EXPECT_NO_THROW(
      confiavel.Call(ClientesCadastroPort(), "ListarClientes", *PedidoListarClientes(), kCredenciais));
  OmieSoapClient desconfiado(OmieTransportSettings{server.BaseUrl(), "", 60000, 60000});
  try {
    (void)desconfiado.Call(ClientesCadastroPort(), "ListarClientes", *PedidoListarClientes(), kCredenciais);
    FAIL() << "untrusted peer accepted";
  } catch (const EOmieSoap& e) {
    EXPECT_EQ(std::string(e.what()).find(kCredenciais.appSecret), std::string::npos);
  }
  // One request, the trusted client's. The other ended during the TLS handshake, before the
  // envelope with the credentials was sent.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(OmieSoapTest, SilentPeerTimesOut) {
  FakeServer server;
  ScriptedReply lento = Xml200("");
  // The reply would come a day later (Stop cuts the wait short): only the
  // client's own time-out ends the call, and a client without one hangs here
  // until the run's time limit reports it.
  lento.delay = std::chrono::hours(24);
  server.SetDefaultReply(lento);
  // Connecting succeeds, as the server does listen, so the 500 ms limit is not the one that ends
  // the call; the total of 700 ms is.
  OmieSoapClient cliente(OmieTransportSettings{server.BaseUrl(), "", 500, 700});
  EXPECT_THROW(cliente.Call(ClientesCadastroPort(), "ListarClientes", *PedidoListarClientes(), kCredenciais),
               EOmieSoap);
  server.Stop();
}

}  // namespace
}  // namespace shared::omie
