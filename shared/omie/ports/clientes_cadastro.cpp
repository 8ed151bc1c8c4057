// The ClientesCadastro port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included).
#include "shared/omie/ports.h"

namespace shared::omie {

// A client record is one class shared by several operations: clientes_cadastro is the request of
// IncluirCliente, AlterarCliente and UpsertCliente, the reply of ConsultarCliente, and the list
// item in both the batch request and the full listing. Adding, moving or retyping a field there
// therefore changes what is sent as well as what is read.
const PortSchema& ClientesCadastroPort() {
  // Names are used here before they are declared: clientes_cadastro refers to recomendacoes, and
  // tagsArray to tags, ahead of those class lines, so a class need not come before its first use.
  // In clientes_list_request, ordem_decrescente and ordem_descrescente are two separate elements
  // at different positions; merging them as a spelling fix would change the message. That class
  // also marks clientesFiltro and clientesPorCodigo req although no field inside either is marked,
  // whereas tags, info and recomendacoes in clientes_cadastro are unmarked.
  static const PortSchema port = PortSchema::Parse(R"(
port ClientesCadastro ClientesCadastroSoap /api/v1/geral/clientes/
list tagsArray tags
class info
  dInc text
  hInc text
  uInc text
  dAlt text
  hAlt text
  uAlt text
  cImpAPI text
class clientes_cadastro
  codigo_cliente_omie int64
  codigo_cliente_integracao text
  razao_social text
  cnpj_cpf text
  nome_fantasia text
  telefone1_ddd text
  telefone1_numero text
  contato text
  endereco text
  endereco_numero text
  bairro text
  complemento text
  estado text
  cidade text
  cep text
  codigo_pais text
  telefone2_ddd text
  telefone2_numero text
  fax_ddd text
  fax_numero text
  email text
  homepage text
  inscricao_estadual text
  inscricao_municipal text
  inscricao_suframa text
  optante_simples_nacional text
  tipo_atividade text
  cnae text
  produtor_rural text
  contribuinte text
  observacao text
  recomendacao_atraso text
  tags list:tags
  info info
  pessoa_fisica text
  exterior text
  logradouro text
  importado_api text
  bloqueado text
  cidade_ibge text
  valor_limite_credito decimal
  bloquear_faturamento text
  recomendacoes recomendacoes
class recomendacoes
  numero_parcelas text
  codigo_vendedor int64
  email_fatura text
  gerar_boletos text
list clientes_cadastroArray clientes_cadastro
class tags
  tag text req
class clientes_cadastro_chave
  codigo_cliente_omie int64
  codigo_cliente_integracao text
class clientes_cadastro_resumido
  codigo_cliente int64
  codigo_cliente_integracao text
  razao_social text
  nome_fantasia text
  cnpj_cpf text
list clientes_cadastro_resumidoArray clientes_cadastro_resumido
class clientesFiltro
  codigo_cliente_omie int64
  codigo_cliente_integracao text
  cnpj_cpf text
  razao_social text
  nome_fantasia text
  endereco text
  bairro text
  cidade text
  estado text
  cep text
  contato text
  email text
  homepage text
  inscricao_municipal text
  inscricao_estadual text
  inscricao_suframa text
  pessoa_fisica text
  optante_simples_nacional text
list clientesPorCodigoArray clientesPorCodigo
class clientes_list_request
  pagina int64 req
  registros_por_pagina int64 req
  apenas_importado_api text
  ordenar_por text
  ordem_decrescente text
  filtrar_por_data_de text
  filtrar_por_data_ate text
  filtrar_por_hora_de text
  filtrar_por_hora_ate text
  filtrar_apenas_inclusao text
  filtrar_apenas_alteracao text
  clientesFiltro clientesFiltro req
  clientesPorCodigo list:clientesPorCodigo req
  ordem_descrescente text
class clientesPorCodigo
  codigo_cliente_omie int64
  codigo_cliente_integracao text
class clientes_list_response
  pagina int64 req
  total_de_paginas int64 req
  registros int64 req
  total_de_registros int64 req
  clientes_cadastro_resumido list:clientes_cadastro_resumido req
class clientes_listfull_response
  pagina int64 req
  total_de_paginas int64 req
  registros int64 req
  total_de_registros int64 req
  clientes_cadastro list:clientes_cadastro req
class clientes_lote_request
  lote int64 req
  clientes_cadastro list:clientes_cadastro req
class clientes_lote_response
  lote int64 req
  codigo_status text req
  descricao_status text req
class clientes_status
  codigo_cliente_omie int64
  codigo_cliente_integracao text
  codigo_status text req
  descricao_status text req
header mAPP_KEY app_key
header mAPP_SECRET app_secret
op IncluirCliente clientes_cadastro clientes_status
op AlterarCliente clientes_cadastro clientes_status
op ExcluirCliente clientes_cadastro_chave clientes_status
op ConsultarCliente clientes_cadastro_chave clientes_cadastro
op ListarClientes clientes_list_request clientes_listfull_response
op ListarClientesResumido clientes_list_request clientes_list_response
op IncluirClientesPorLote clientes_lote_request clientes_lote_response
op UpsertCliente clientes_cadastro clientes_status
op UpsertClientesPorLote clientes_lote_request clientes_lote_response
op AssociarCodIntCliente clientes_cadastro_chave clientes_status
)");
  // ListarClientes and ListarClientesResumido take the same request and differ only in the reply.
  // The short record calls its identifier codigo_cliente, not codigo_cliente_omie, so code that
  // reads both listings cannot look up one name. A batch reply has a single status pair for the
  // whole lote and no client codes.
  return port;
}

}  // namespace shared::omie
