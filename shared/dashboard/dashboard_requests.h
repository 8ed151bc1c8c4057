// The request objects of TDashboardInterface: the company authorisation and
// the sale batch classes the dashboard worker fills and writes as the body of
// VendasAdicionar. The sale is UTF-8 JSON, the authorisation plain ASCII, both
// with "." decimals whatever the process locale. Plain values; copy freely.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shared::dashboard {

struct TDashboardAutorizarEmpresaReq {
  std::string cnpj;
  int32_t codigo_integracao = 0;
  std::string razao_social;
  std::string nome_fantasia;

  // Compact JSON of "cnpj", "codigo_integracao", "razao_social", "nome_fantasia".
  std::string _Json() const;
  // Every property as a member, "_Json" included, in plain ASCII.
  std::string Corpo() const;
};

struct TAdicionarVendasItens {
  int32_t empresa = 0;
  std::string venda_codigo_integracao;
  std::string venda_item_codigo_integracao;
  int32_t venda_origem_venda = 0;
  std::string produto_descricao;
  std::string produto_codigo_integracao;
  std::string produto_unidade;
  double produto_prc_custo = 0;
  double produto_prc_final = 0;
  double produto_est_minimo = 0;
  double produto_est_atual = 0;
  double venda_item_quantidade = 0;
  double venda_item_valor_unitario = 0;
  double venda_item_valor_desconto = 0;
  double venda_item_valor_venda = 0;
  double venda_item_valor_final = 0;
};
using TListaAdicionarVendasItens = std::vector<TAdicionarVendasItens>;

struct TAdicionarVendasFormaPagamento {
  int32_t empresa = 0;
  std::string venda_codigo_integracao;
  int32_t venda_origem_venda = 0;
  std::string acerto_codigo_integracao;
  std::string acerto_descricao;
  double acerto_valor = 0;
};
using TListaAdicionarVendasFormaPagamento = std::vector<TAdicionarVendasFormaPagamento>;

class TAdicionarVendasReq {
 public:
  int32_t empresa = 0;
  std::string venda_codigo_integracao;
  int32_t venda_origem_venda = 0;
  int32_t cliente_codigo_integracao = 0;
  std::string cliente_nome, cliente_telefone, cliente_endereco, cliente_complemento, cliente_numero, cliente_bairro,
      cliente_cidade, cliente_estado, cliente_email, cliente_observacoes;
  int32_t vendedor_codigo_integracao = 0;
  std::string vendedor_nome;
  double venda_valor_pedido = 0;
  int32_t venda_status_id = 0;
  int32_t venda_dash_status = 0;
  TListaAdicionarVendasItens venda_itens_vendidos;
  TListaAdicionarVendasFormaPagamento venda_formas_pagamento;

  // "yyyy-mm-dd hh:mm:ss".
  const std::string& venda_data_cadastro() const { return vendaDataCadastro_; }
  // Takes a date-time written "dd/mm/yyyy hh:mm:ss" (the shops' short format)
  // and stores it as "yyyy-mm-dd hh:mm:ss"; any other text stores the
  // current local time instead.
  void SetVenda_data_cadastro(const std::string& texto);

  // The sale object: the order's keys, then its items and payments, each of
  // them also carrying the order's "venda_dash_status".
  std::string Corpo() const;

 private:
  std::string vendaDataCadastro_;
};

}  // namespace shared::dashboard
