// The CategoriasCadastro port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included).
#include "shared/omie/ports.h"

namespace shared::omie {

// The text is parsed on the first call only. If Parse throws, the static stays uninitialised and
// the next call parses again.
const PortSchema& CategoriasCadastroPort() {
  // An op line names the operation, then its request class, then its response class.
  // ConsultarCategoria returns a bare categoria_cadastro, while ListarCategorias returns a page
  // holding a list of the same class, so a field changed in that class changes both replies.
  static const PortSchema port = PortSchema::Parse(R"(
port CategoriasCadastro CategoriasCadastroSoap /api/v1/geral/categorias/
list categoria_cadastroArray categoria_cadastro
class categoria_cadastro
  codigo text
  descricao text
  descricao_padrao text
  conta_inativa text
  definida_pelo_usuario text
  id_conta_contabil int64
  tag_conta_contabil text
  conta_despesa text
  nao_exibir text
  natureza text
  conta_receita text
  totalizadora text
  transferencia text
  codigo_dre text
class categoria_consultar
  codigo text
class categoria_list_request
  pagina int64 req
  registros_por_pagina int64 req
  apenas_importado_api text
  ordenar_por text
  ordem_descrescente text
class categoria_listfull_response
  pagina int64 req
  total_de_paginas int64 req
  registros int64 req
  total_de_registros int64 req
  categoria_cadastro list:categoria_cadastro req
header APP_KEY app_key
header APP_SECRET app_secret
op ConsultarCategoria categoria_consultar categoria_cadastro
op ListarCategorias categoria_list_request categoria_listfull_response
)");
  return port;
}

}  // namespace shared::omie
