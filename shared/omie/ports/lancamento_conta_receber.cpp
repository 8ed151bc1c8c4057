// The LancamentoContaReceber port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included).
#include "shared/omie/ports.h"

namespace shared::omie {

// Describes the receivables service as one block of text, parsed on the first call and shared by
// every later caller. Most operations revolve around conta_receber_cadastro: it is the request for
// include, alter and upsert, the reply of ConsultarContaReceber, and the list item of both the
// batch request and the listing reply. Settlement operations use a separate family of classes
// linked by codigo_baixa, which LancarRecebimento returns and the cancel and reconcile requests
// take. Department apportionment goes through rateio_cadastro, keyed by chave_lancamento.
const PortSchema& LancamentoContaReceberPort() {
  // Field names are not interchangeable between the key classes: ExcluirContaReceber identifies a
  // title with chave_lancamento, while ConsultarContaReceber uses codigo_lancamento_omie through
  // lcrChave. In conta_receber_cadastro only valor_documento and acao are marked req, and because
  // that class serves requests and replies alike, marking another field req touches both
  // directions. ConciliarRecebimento and DesconciliarRecebimento share one request and one
  // response class, so only the operation name tells them apart. The listing filter is spelt
  // ordem_descrescente; correcting it would name a different element.
  static const PortSchema port = PortSchema::Parse(R"(
port LancamentoContaReceber LancamentoContaReceberSoap /api/v1/financas/contareceber/
list conta_receber_cadastroArray conta_receber_cadastro
list lancamento_detalheArray lancamento_detalhe
list distribuicaoArray distribuicao
class conta_receber_cadastro
  codigo_lancamento_omie int64
  codigo_lancamento_integracao text
  codigo_cliente_fornecedor int64
  codigo_cliente_fornecedor_integracao text
  data_vencimento text
  valor_documento decimal req
  codigo_categoria text
  data_previsao text
  id_conta_corrente int64
  numero_documento text
  numero_parcela text
  codigo_tipo_documento text
  numero_documento_fiscal text
  numero_pedido text
  chave_nfe text
  observacao text
  codigo_barras_ficha_compensacao text
  codigo_cmc7_cheque text
  data_emissao text
  id_origem text
  operacao text
  valor_pis decimal
  retem_pis text
  valor_cofins decimal
  retem_cofins text
  valor_csll decimal
  retem_csll text
  valor_ir decimal
  retem_ir text
  valor_iss decimal
  retem_iss text
  valor_inss decimal
  retem_inss text
  bloqueado text
  bloquear_baixa text
  importado_api text
  baixar_documento text
  conciliar_documento text
  acao text req
  lancamento_detalhe list:lancamento_detalhe
  distribuicao list:distribuicao
  status_titulo text
  codigo_vendedor int64
  codigo_projeto int64
  nsu text
  data_registro text
  tipo_agrupamento text
  info info
  boleto boleto
class boleto
  cGerado text
  dDtEmBol text
  cNumBoleto text
  cNumBancario text
  nPerJuros decimal
  nPerMulta decimal
class info
  dInc text
  hInc text
  uInc text
  dAlt text
  hAlt text
  uAlt text
  cImpAPI text
class lancamento_detalhe
  nCodInt text
  COO text
  CCF text
class distribuicao
  cCodDep text
  cDesDep text
  nValDep decimal
  nPerDep decimal
class rateio_cadastro
  codigo_contribuicao_social text
  codigo_tipo_credito text
  conta_financeira text
  codigo_base_calculo text
  cst_cofins int64
  cst_pis int64
  job text
  percentual_rateio decimal
  codigo_departamento text
  valor decimal
  valor_fixado text
  chave_lancamento int64
class conta_receber_cadastro_chave
  chave_lancamento int64
  codigo_lancamento_integracao text
class conta_receber_cadastro_response
  codigo_lancamento_omie int64
  codigo_lancamento_integracao text
  codigo_status text req
  descricao_status text req
class lcrChave
  codigo_lancamento_omie int64
  codigo_lancamento_integracao text
class conta_receber_lote
  lote int64 req
  conta_receber_cadastro list:conta_receber_cadastro req
class conta_receber_lote_response
  lote int64 req
  codigo_status text req
  descricao_status text req
class lcrListarRequest
  pagina int64 req
  registros_por_pagina int64 req
  apenas_importado_api text
  ordenar_por text
  ordem_descrescente text
  filtrar_por_data_de text
  filtrar_por_data_ate text
  filtrar_apenas_inclusao text
  filtrar_apenas_alteracao text
  filtrar_conta_corrente int64
  filtrar_apenas_titulos_em_aberto text
  filtrar_cliente int64
  filtrar_por_status text
  filtrar_por_cpf_cnpj text
  filtrar_por_projeto int64
  filtrar_por_vendedor int64
class lcrListarResponse
  pagina int64 req
  total_de_paginas int64 req
  registros int64 req
  total_de_registros int64 req
  conta_receber_cadastro list:conta_receber_cadastro req
class conta_receber_lancar_recebimento
  codigo_lancamento int64
  codigo_lancamento_integracao text
  codigo_baixa int64
  codigo_baixa_integracao text
  codigo_conta_corrente int64
  codigo_conta_corrente_integracao text
  valor decimal
  desconto decimal
  juros decimal
  multa decimal
  data text
  observacao text
  bloqueado text
  conciliar_documento text
  nsu text
class conta_receber_lancar_recebimento_resposta
  codigo_lancamento int64
  codigo_lancamento_integracao text
  codigo_baixa int64
  codigo_baixa_integracao text
  liquidado text
  valor_baixado decimal
  codigo_status text req
  descricao_status text req
class conta_receber_cancelar_recebimento
  codigo_baixa int64
  codigo_baixa_integracao text
class conta_receber_cancelar_recebimento_resposta
  codigo_baixa int64
  codigo_baixa_integracao text
  codigo_status text req
  descricao_status text req
class conta_receber_conciliar_request
  codigo_baixa int64
  codigo_baixa_integracao text
class conta_receber_conciliar_response
  codigo_baixa int64
  codigo_baixa_integracao text
  codigo_status text req
  descricao_status text req
header APP_KEY app_key
header APP_SECRET app_secret
op IncluirContaReceber conta_receber_cadastro conta_receber_cadastro_response
op AlterarContaReceber conta_receber_cadastro conta_receber_cadastro_response
op ExcluirContaReceber conta_receber_cadastro_chave conta_receber_cadastro_response
op IncluirDistribuicaoDepartamento rateio_cadastro conta_receber_cadastro_chave
op AlterarDistribuicaoDepartamento rateio_cadastro conta_receber_cadastro_chave
op ExcluirDistribuicaoDepartamento conta_receber_cadastro_chave conta_receber_cadastro_response
op LancarRecebimento conta_receber_lancar_recebimento conta_receber_lancar_recebimento_resposta
op CancelarRecebimento conta_receber_cancelar_recebimento conta_receber_cancelar_recebimento_resposta
op ConciliarRecebimento conta_receber_conciliar_request conta_receber_conciliar_response
op DesconciliarRecebimento conta_receber_conciliar_request conta_receber_conciliar_response
op IncluirContaReceberPorLote conta_receber_lote conta_receber_lote_response
op UpsertContaReceber conta_receber_cadastro conta_receber_cadastro_response
op UpsertContaReceberPorLote conta_receber_lote conta_receber_lote_response
op ConsultarContaReceber lcrChave conta_receber_cadastro
op ListarContasReceber lcrListarRequest lcrListarResponse
)");
  // Callers get a const reference to the single parsed schema, so holding it for the life of the
  // program is fine and no copy is needed. Code reading replies should note that their shapes
  // differ: including or altering an apportionment returns conta_receber_cadastro_chave, which has
  // no status fields, whereas deleting one returns conta_receber_cadastro_response with
  // codigo_status and descricao_status. A batch reply holds one status for the whole lote and no
  // entry per title.
  return port;
}

}  // namespace shared::omie
