/*
 * Builds the JSON bodies of the two dashboard requests from the plain fields the caller filled in.
 * Both copy the fields into a JSON object and hand it to WriteJson; nothing is validated, totalled
 * or cross-checked on the way. The sale's date is the exception to plain assignment: it goes
 * through its setter first, and Corpo writes whatever text that setter stored.
 */
#include "shared/dashboard/dashboard_requests.h"

#include "platform/core/date_time.h"
#include "shared/rest/json_values.h"

namespace shared::dashboard {

using rest::OrderedJson;
using rest::WriteJson;

namespace {

// Holds only the four company fields. Corpo calls _Json(), and both start from here, so adding
// "_Json" at this point would make them call each other without end.
OrderedJson AutorizarJson(const TDashboardAutorizarEmpresaReq& r) {
  OrderedJson j = OrderedJson::object();
  j["cnpj"] = r.cnpj;
  j["codigo_integracao"] = r.codigo_integracao;
  j["razao_social"] = r.razao_social;
  j["nome_fantasia"] = r.nome_fantasia;
  return j;
}

}  // namespace

std::string TDashboardAutorizarEmpresaReq::_Json() const { return WriteJson(AutorizarJson(*this), false); }

std::string TDashboardAutorizarEmpresaReq::Corpo() const {
  OrderedJson j = AutorizarJson(*this);
  // The value is a string holding JSON, not a nested object, so its quotes are escaped in the
  // body: "_Json":"{\"cnpj\":... The inner text keeps its accents raw and the outer write escapes
  // them once; escaping them in both would double the backslash.
  j["_Json"] = _Json();
  // Written as the SaibWeb requests are: plain ASCII, accents as \u escapes.
  return WriteJson(j, /*asciiOnly=*/true);
}

void TAdicionarVendasReq::SetVenda_data_cadastro(const std::string& texto) {
  const std::optional<platform::TDateTime> momento = platform::ParseDateTime(texto);
  // In this mask "nn" is the minutes, since "mm" is already the month: 14:07:09 keeps its 07. The
  // caller is not told when the current time was used.
  vendaDataCadastro_ = platform::FormatDateTime("yyyy-mm-dd hh:nn:ss", momento ? *momento : platform::Now());
}

std::string TAdicionarVendasReq::Corpo() const {
  OrderedJson j = OrderedJson::object();
  j["empresa"] = empresa;
  j["venda_codigo_integracao"] = venda_codigo_integracao;
  j["venda_origem_venda"] = venda_origem_venda;
  j["cliente_codigo_integracao"] = cliente_codigo_integracao;
  j["cliente_nome"] = cliente_nome;
  j["cliente_telefone"] = cliente_telefone;
  j["cliente_endereco"] = cliente_endereco;
  j["cliente_complemento"] = cliente_complemento;
  j["cliente_numero"] = cliente_numero;
  j["cliente_bairro"] = cliente_bairro;
  j["cliente_cidade"] = cliente_cidade;
  j["cliente_estado"] = cliente_estado;
  j["cliente_email"] = cliente_email;
  j["cliente_observacoes"] = cliente_observacoes;
  j["vendedor_codigo_integracao"] = vendedor_codigo_integracao;
  j["vendedor_nome"] = vendedor_nome;
  j["venda_valor_pedido"] = venda_valor_pedido;
  // Empty if SetVenda_data_cadastro was not called before; the current time is not filled in here.
  j["venda_data_cadastro"] = vendaDataCadastro_;
  j["venda_status_id"] = venda_status_id;
  j["venda_dash_status"] = venda_dash_status;
  // Starting from an array makes an order without items write [] and not null; the payments below
  // do the same.
  OrderedJson itens = OrderedJson::array();
  for (const TAdicionarVendasItens& i : venda_itens_vendidos) {
    OrderedJson item = OrderedJson::object();
    // The company, sale code and origin come from the item itself, not from the order, so the
    // caller must fill them in on each item and payment too.
    item["empresa"] = i.empresa;
    item["venda_item_codigo_integracao"] = i.venda_item_codigo_integracao;
    item["venda_codigo_integracao"] = i.venda_codigo_integracao;
    item["venda_origem_venda"] = i.venda_origem_venda;
    item["produto_descricao"] = i.produto_descricao;
    item["produto_codigo_integracao"] = i.produto_codigo_integracao;
    item["produto_prc_custo"] = i.produto_prc_custo;
    item["produto_prc_final"] = i.produto_prc_final;
    item["produto_est_minimo"] = i.produto_est_minimo;
    item["produto_est_atual"] = i.produto_est_atual;
    item["produto_unidade"] = i.produto_unidade;
    item["venda_item_quantidade"] = i.venda_item_quantidade;
    item["venda_item_valor_unitario"] = i.venda_item_valor_unitario;
    item["venda_item_valor_desconto"] = i.venda_item_valor_desconto;
    item["venda_item_valor_venda"] = i.venda_item_valor_venda;
    item["venda_item_valor_final"] = i.venda_item_valor_final;
    // Taken from the order: the item and payment structs have no such field, so they cannot
    // disagree with it.
    item["venda_dash_status"] = venda_dash_status;
    itens.push_back(std::move(item));
  }
  j["venda_itens_vendidos"] = std::move(itens);
  OrderedJson pagamentos = OrderedJson::array();
  for (const TAdicionarVendasFormaPagamento& p : venda_formas_pagamento) {
    OrderedJson pagamento = OrderedJson::object();
    pagamento["empresa"] = p.empresa;
    pagamento["venda_dash_status"] = venda_dash_status;
    pagamento["venda_codigo_integracao"] = p.venda_codigo_integracao;
    pagamento["venda_origem_venda"] = p.venda_origem_venda;
    pagamento["acerto_codigo_integracao"] = p.acerto_codigo_integracao;
    pagamento["acerto_descricao"] = p.acerto_descricao;
    pagamento["acerto_valor"] = p.acerto_valor;
    pagamentos.push_back(std::move(pagamento));
  }
  j["venda_formas_pagamento"] = std::move(pagamentos);
  return WriteJson(j, false);
}

}  // namespace shared::dashboard
