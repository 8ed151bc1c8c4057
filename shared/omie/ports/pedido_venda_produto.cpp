// The PedidoVendaProduto port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included).
#include "shared/omie/ports.h"

namespace shared::omie {

// Describes the sales-order service, whose central message is a deep tree: an order holds a
// header, freight, instalments, totals and a list of det items, and each item holds its product
// and a set of tax classes. The same order class is sent by IncluirPedido and AlterarPedidoVenda
// and comes back from the query and listing operations. StatusPedido replies with a separate,
// flatter class that lists invoices, each with its own messages. TrocarEtapaPedido moves an order
// using only its identifiers and an etapa value. The text is parsed once and the result shared.
const PortSchema& PedidoVendaProdutoPort() {
  // The req marks sit mostly on containers: every child of pedido_venda_produto is marked, as are
  // all thirteen tax children of imposto, while the values inside those tax classes are not. The
  // only plain values marked req in the whole order tree are nTaxa and nEnvio of market_place.
  // Lists are placed in two ways: det hangs directly under the order, but parcela sits one level
  // lower, inside lista_parcelas. Field names such as valor_pis and peso_liquido recur in several
  // classes, so a name identifies a value only together with its class.
  static const PortSchema port = PortSchema::Parse(R"(
port PedidoVendaProduto PedidoVendaProdutoSoap /api/v1/produtos/pedido/
list departamentosArray departamentos
list detArray det
list parcelaArray parcela
list mensagensArray mensagens
list ListaNfeArray ListaNfe
list pedido_venda_produtoArray pedido_venda_produto
class pedido_venda_produto
  cabecalho cabecalho req
  departamentos list:departamentos req
  frete frete req
  informacoes_adicionais informacoes_adicionais req
  lista_parcelas lista_parcelas req
  observacoes observacoes req
  det list:det req
  market_place market_place req
  total_pedido total_pedido req
  infoCadastro infoCadastro req
class cabecalho
  codigo_pedido int64
  codigo_pedido_integracao text
  numero_pedido text
  codigo_cliente int64
  codigo_cliente_integracao text
  data_previsao text
  quantidade_itens int64
  etapa text
  codigo_parcela text
  qtde_parcelas int64
  origem_pedido text
  codigo_cenario_impostos int64
  bloqueado text
  importado_api text
  codigo_empresa int64
  codigo_empresa_integracao text
class departamentos
  cCodDepto text
  nPerc decimal
  nValor decimal
  nValorFixo text
class frete
  codigo_transportadora int64
  codigo_transportadora_integracao text
  modalidade text
  placa text
  placa_estado text
  registro_transportador text
  quantidade_volumes int64
  especie_volumes text
  marca_volumes text
  numeracao_volumes text
  peso_liquido decimal
  peso_bruto decimal
  valor_frete decimal
  valor_seguro decimal
  numero_lacre text
  outras_despesas decimal
  veiculo_proprio text
  icms_retido icms_retido req
class icms_retido
  vServicoTr decimal
  vBCRetencaoTr decimal
  vAliquotaRetencaoTr decimal
  vIcmsRetidoTr decimal
  cCfopTr text
  cCidadeTr text
class informacoes_adicionais
  codigo_categoria text
  codigo_conta_corrente int64
  numero_pedido_cliente text
  numero_contrato text
  contato text
  dados_adicionais_nf text
  consumidor_final text
  utilizar_emails text
  enviar_email text
  codVend int64
  codProj int64
  outros_detalhes outros_detalhes req
class outros_detalhes
  cNatOperacaoOd text
  cIndicadorOd text
  dDataSaidaOd text
  cHoraSaidaOd text
  cCnpjCpfOd text
  cEnderecoOd text
  cNumeroOd text
  cComplementoOd text
  cBairroOd text
  cEstadoOd text
  cCidadeOd text
  cCEPOd text
class lista_parcelas
  parcela list:parcela req
class parcela
  numero_parcela int64
  valor decimal
  percentual decimal
  data_vencimento text
  quantidade_dias int64
class observacoes
  obs_venda text
class market_place
  nTaxa decimal req
  nEnvio decimal req
class total_pedido
  base_calculo_icms decimal
  base_calculo_st decimal
  valor_pis decimal
  valor_cofins decimal
  valor_csll decimal
  valor_icms decimal
  valor_st decimal
  valor_inss decimal
  valor_IPI decimal
  valor_ir decimal
  valor_iss decimal
  valor_deducoes decimal
  valor_descontos decimal
  valor_mercadorias decimal
  valor_total_pedido decimal
class infoCadastro
  dInc text
  hInc text
  uInc text
  dAlt text
  hAlt text
  uAlt text
  dCan text
  hCan text
  uCan text
  cancelado text
  dFat text
  hFat text
  uFat text
  faturado text
  denegado text
  autorizado text
  cImpAPI text
class det
  ide ide req
  produto produto req
  observacao observacao req
  inf_adic inf_adic req
  imposto imposto req
class ide
  codigo_item_integracao text
  codigo_item int64
  simples_nacional text
  acao_item text
  regra_impostos int64
class produto
  codigo_produto int64
  codigo_produto_integracao text
  codigo text
  descricao text
  cfop text
  ncm text
  ean text
  unidade text
  quantidade decimal
  valor_unitario decimal
  codigo_tabela_preco int64
  valor_mercadoria decimal
  tipo_desconto text
  percentual_desconto decimal
  valor_desconto decimal
  valor_deducao decimal
  valor_total decimal
  indicador_escala text
  cnpj_fabricante text
class observacao
  obs_item text
class inf_adic
  peso_liquido decimal
  peso_bruto decimal
  numero_pedido_compra text
  item_pedido_compra int64
  dados_adicionais_item text
  nao_movimentar_estoque text
  nao_gerar_financeiro text
class imposto
  icms_sn icms_sn req
  icms icms req
  icms_st icms_st req
  icms_ie icms_ie req
  ipi ipi req
  pis_padrao pis_padrao req
  pis_st pis_st req
  cofins_padrao cofins_padrao req
  cofins_st cofins_st req
  inss inss req
  csll csll req
  irrf irrf req
  iss iss req
class icms_sn
  cod_sit_trib_icms_sn text
  origem_icms_sn text
  aliq_icms_sn decimal
  valor_credito_icms_sn decimal
  base_icms_sn decimal
  valor_icms_sn decimal
class icms
  cod_sit_trib_icms text
  origem_icms text
  modalidade_icms text
  perc_red_base_icms decimal
  base_icms decimal
  aliq_icms decimal
  valor_icms decimal
  perc_fcp_icms decimal
  base_fcp_icms decimal
  valor_fcp_icms decimal
class icms_st
  cod_sit_trib_icms_st text
  modalidade_icms_st text
  perc_red_base_icms_st decimal
  base_icms_st decimal
  aliq_icms_st decimal
  margem_icms_st decimal
  valor_icms_st decimal
  aliq_icms_opprop decimal
  cest text
  perc_fcp_icms_st decimal
  base_fcp_icms_st decimal
  valor_fcp_icms_st decimal
class icms_ie
  base_icms_uf_destino decimal
  aliq_icms_FCP decimal
  aliq_interna_uf_destino decimal
  aliq_interestadual decimal
  aliq_partilha_icms decimal
  valor_fcp_icms_inter decimal
  valor_icms_uf_dest decimal
  valor_icms_uf_remet decimal
class ipi
  cod_sit_trib_ipi text
  tipo_calculo_ipi text
  enquadramento_ipi text
  base_ipi decimal
  aliq_ipi decimal
  qtde_unid_trib_ipi decimal
  valor_unid_trib_ipi decimal
  valor_ipi decimal
class pis_padrao
  cod_sit_trib_pis text
  tipo_calculo_pis text
  base_pis decimal
  aliq_pis decimal
  qtde_unid_trib_pis decimal
  valor_unid_trib_pis decimal
  valor_pis decimal
class pis_st
  cod_sit_trib_pis_st text
  tipo_calculo_pis_st text
  base_pis_st decimal
  aliq_pis_st decimal
  qtde_unid_trib_pis_st decimal
  valor_unid_trib_pis_st decimal
  margem_pis_st decimal
  valor_pis_st decimal
class cofins_padrao
  cod_sit_trib_cofins text
  tipo_calculo_cofins text
  base_cofins decimal
  aliq_cofins decimal
  qtde_unid_trib_cofins decimal
  valor_unid_trib_cofins decimal
  valor_cofins decimal
class cofins_st
  cod_sit_trib_cofins_st text
  tipo_calculo_cofins_st text
  base_cofins_st decimal
  aliq_cofins_st decimal
  qtde_unid_trib_cofins_st decimal
  valor_unid_trib_cofins_st decimal
  margem_cofins_st decimal
  valor_cofins_st decimal
class inss
  aliq_inss decimal
  valor_inss decimal
class csll
  aliq_csll decimal
  valor_csll decimal
class irrf
  aliq_irrf decimal
  valor_irrf decimal
class iss
  base_iss decimal
  aliq_iss decimal
  valor_iss decimal
  retem_iss text
class pedido_venda_produto_response
  codigo_pedido int64
  codigo_pedido_integracao text
  codigo_status text req
  descricao_status text req
  numero_pedido text
class pvpConsultarRequest
  codigo_pedido int64
  codigo_pedido_integracao text
  numero_pedido text
class pvpConsultarResponse
  pedido_venda_produto pedido_venda_produto
class pvpListarRequest
  pagina int64 req
  registros_por_pagina int64 req
  apenas_importado_api text
  ordenar_por text
  filtrar_por_data_de text
  filtrar_por_data_ate text
  filtrar_por_hora_de text
  filtrar_por_hora_ate text
  filtrar_apenas_inclusao text
  filtrar_apenas_alteracao text
  filtrar_por_cliente int64
  etapa text
  numero_pedido_de int64
  numero_pedido_ate int64
  apenas_resumo text
  ordem_descrescente text
class pvpListarResponse
  pagina int64 req
  total_de_paginas int64 req
  registros int64 req
  total_de_registros int64 req
  pedido_venda_produto list:pedido_venda_produto req
class pvpStatusRequest
  codigo_pedido int64
  codigo_pedido_integracao text
class pvpStatusResponse
  codigo_pedido int64
  codigo_pedido_integracao text
  numero_pedido text
  etapa text
  cancelada text
  faturada text
  ambiente text
  valor_total_pedido decimal
  ListaNfe list:ListaNfe req
class ListaNfe
  numero_lote int64
  status_lote text
  recibo int64
  contingencia text
  numero_nfe text
  status_nfe text
  chave_nfe text
  protocolo int64
  tipo text
  data_emissao text
  hora_emissao text
  data_fatura text
  hora_fatura text
  data_saida text
  hora_saida text
  mensagens list:mensagens req
  xml_distr text
  danfe text
class mensagens
  cCodigo text req
  cDescricao text req
  cCorrecao text req
class pvpTrocarEtapaRequest
  codigo_pedido int64
  codigo_pedido_integracao text
  numero_pedido text
  etapa text
class pvpTrocarEtapaResponse
  codigo_pedido int64
  codigo_pedido_integracao text
  numero_pedido text
  codigo_status text req
  descricao_status text req
header APP_KEY app_key
header APP_SECRET app_secret
op IncluirPedido pedido_venda_produto pedido_venda_produto_response
op AlterarPedidoVenda pedido_venda_produto pedido_venda_produto_response
op ConsultarPedido pvpConsultarRequest pvpConsultarResponse
op ListarPedidos pvpListarRequest pvpListarResponse
op StatusPedido pvpStatusRequest pvpStatusResponse
op TrocarEtapaPedido pvpTrocarEtapaRequest pvpTrocarEtapaResponse
)");
  // The reference stays valid until static objects are destroyed at exit. Two details matter to
  // code that uses this schema. ConsultarPedido wraps its order in pvpConsultarResponse, where the
  // field is not marked req, while ListarPedidos returns a list field that is. Also, numero_pedido
  // is text in the order but numero_pedido_de and numero_pedido_ate are int64 in the listing
  // request, so an order number must be converted before it can serve as a range bound.
  // StatusPedido accepts only codigo_pedido or codigo_pedido_integracao, not numero_pedido.
  return port;
}

}  // namespace shared::omie
