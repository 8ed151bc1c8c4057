// The ProdutosCadastro port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included).
#include "shared/omie/ports.h"

namespace shared::omie {

// Describes the product catalogue service and keeps the parsed result for the whole program.
// produto_servico_cadastro is the full product record: it is sent by include, alter and upsert,
// repeated inside batch requests, and returned by ConsultarProduto and ListarProdutos. Deleting
// and querying share one key class, and the single-record writes all answer with
// produto_servico_status.
const PortSchema& ProdutosCadastroPort() {
  // The two listing operations take the same request and differ only in their reply:
  // ListarProdutos returns full records, ListarProdutosResumido the five-field
  // produto_servico_resumido. That request declares both ordem_decrescente and ordem_descrescente;
  // they are separate elements at different positions, so neither is a duplicate to merge. Nothing
  // in the full product record is marked req, not even its description or unit. The raw string
  // takes everything up to its closing delimiter literally, so a C++ comment placed among these
  // lines would become schema text.
  static const PortSchema port = PortSchema::Parse(R"(
port ProdutosCadastro ProdutosCadastroSoap /api/v1/geral/produtos/
class dadosIbpt
  aliqFederal decimal
  aliqEstadual decimal
  aliqMunicipal decimal
  fonte text
  chave text
  versao text
  valido_de text
  valido_ate text
class imagens
  url_imagem text
list imagensArray imagens
class recomendacoes_fiscais
  origem_mercadoria text
  id_preco_tabelado int64
  id_cest text
  cupom_fiscal text
  market_place text
  indicador_escala text
  cnpj_fabricante text
list videosArray videos
class produto_servico_cadastro
  codigo_produto int64
  codigo_produto_integracao text
  codigo text
  descricao text
  ean text
  ncm text
  csosn_icms text
  unidade text
  valor_unitario decimal
  cst_icms text
  aliquota_icms decimal
  red_base_icms decimal
  aliquota_ibpt decimal
  tipoItem text
  cst_pis text
  aliquota_pis decimal
  cst_cofins text
  aliquota_cofins decimal
  bloqueado text
  importado_api text
  codigo_familia int64
  codInt_familia text
  descricao_familia text
  inativo text
  dadosIbpt dadosIbpt
  cest text
  cfop text
  descr_detalhada text
  obs_internas text
  quantidade_estoque decimal
  recomendacoes_fiscais recomendacoes_fiscais
  peso_liq decimal
  peso_bruto decimal
  estoque_minimo decimal
  altura decimal
  largura decimal
  profundidade decimal
  marca text
  dias_garantia int64
  dias_crossdocking int64
  imagens list:imagens
  videos list:videos
list produto_servico_cadastroArray produto_servico_cadastro
class videos
  url_video text
class produto_servico_cadastro_chave
  fab_cnpj text
  ind_escala text
  mktplace text
  codigo_produto int64
  codigo_produto_integracao text
  codigo text
class produto_servico_list_request
  pagina int64 req
  registros_por_pagina int64 req
  apenas_importado_api text
  ordenar_por text
  ordem_decrescente text
  filtrar_por_data_de text
  filtrar_por_hora_de text
  filtrar_por_data_ate text
  filtrar_por_hora_ate text
  filtrar_apenas_inclusao text
  filtrar_apenas_alteracao text
  filtrar_apenas_omiepdv text
  filtrar_apenas_familia text
  filtrar_apenas_tipo text
  filtrar_apenas_descricao text
  filtrar_apenas_marketplace text
  ordem_descrescente text
list produto_servico_resumidoArray produto_servico_resumido
class produto_servico_list_response
  pagina int64 req
  total_de_paginas int64 req
  registros int64 req
  total_de_registros int64 req
  produto_servico_resumido list:produto_servico_resumido req
class produto_servico_resumido
  codigo_produto int64
  codigo_produto_integracao text
  codigo text
  descricao text
  valor_unitario decimal
class produto_servico_listfull_response
  pagina int64 req
  total_de_paginas int64 req
  registros int64 req
  total_de_registros int64 req
  produto_servico_cadastro list:produto_servico_cadastro req
class produto_servico_lote_request
  lote int64 req
  produto_servico_cadastro list:produto_servico_cadastro req
class produto_servico_lote_response
  lote int64 req
  codigo_status text req
  descricao_status text req
class produto_servico_status
  codigo_produto int64
  codigo_produto_integracao text
  codigo_status text req
  descricao_status text req
header mAPP_KEY app_key
header mAPP_SECRET app_secret
op IncluirProduto produto_servico_cadastro produto_servico_status
op AlterarProduto produto_servico_cadastro produto_servico_status
op ExcluirProduto produto_servico_cadastro_chave produto_servico_status
op ConsultarProduto produto_servico_cadastro_chave produto_servico_cadastro
op IncluirProdutosPorLote produto_servico_lote_request produto_servico_lote_response
op ListarProdutos produto_servico_list_request produto_servico_listfull_response
op ListarProdutosResumido produto_servico_list_request produto_servico_list_response
op UpsertProduto produto_servico_cadastro produto_servico_status
op UpsertProdutosPorLote produto_servico_lote_request produto_servico_lote_response
)");
  // The static is initialised on the first call only, and since C++11 concurrent first callers
  // wait for that one to finish. If Parse were to throw, the static would stay uninitialised and
  // the next call would try again.
  return port;
}

}  // namespace shared::omie
