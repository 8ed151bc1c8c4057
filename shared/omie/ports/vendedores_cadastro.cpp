// The VendedoresCadastro port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included),
// and the unit's own credential-header classes.
#include "shared/omie/ports.h"

namespace shared::omie {

// The declaration is parsed on the first call and the same object is returned afterwards; C++ runs
// a local static's initialiser once even when threads race, and tries again on the next call if
// Parse threw. The single address matters: messages keep a pointer to their port, and
// WriteRequestEnvelope refuses a request whose port is a different object.
const PortSchema& VendedoresCadastroPort() {
  static const PortSchema port = PortSchema::Parse(R"(
port VendedoresCadastro VendedoresCadastroSoap /api/v1/geral/vendedores/
class cadastro
  codigo int64
  codInt text
  nome text
  inativo text
  email text
  fatura_pedido text
  visualiza_pedido text
  comissao decimal
list cadastroArray cadastro
class vendAlterarRequest
  codigo int64
  codInt text
  nome text
  inativo text
  email text
  fatura_pedido text
  visualiza_pedido text
  comissao decimal
class vendAlterarResponse
  codigo int64
  codInt text
  status text req
  descricao text req
class vendConsultarRequest
  codigo int64
  codInt text
class vendConsultarResponse
  codigo int64
  codInt text
  nome text
  inativo text
  email text
  fatura_pedido text
  visualiza_pedido text
  comissao decimal
class vendExcluirRequest
  codigo int64
  codInt text
class vendExcluirResponse
  codigo int64
  codInt text
  status text req
  descricao text req
class vendincluirRequest
  codInt text
  nome text
  inativo text
  email text
  fatura_pedido text
  visualiza_pedido text
  comissao decimal
class vendIncluirResponse
  codigo int64
  codInt text
  status text req
  descricao text req
class vendListarRequest
  pagina int64 req
  registros_por_pagina int64 req
  apenas_importado_api text
  ordenar_por text
  ordem_descrescente text
  filtrar_por_data_de text
  filtrar_por_data_ate text
  filtrar_apenas_inclusao text
  filtrar_apenas_alteracao text
class vendListarResponse
  pagina int64 req
  total_de_paginas int64 req
  registros int64 req
  total_de_registros int64 req
  cadastro list:cadastro req
class vendUpsertRequest
  codigo int64
  codInt text
  nome text
  inativo text
  email text
  fatura_pedido text
  visualiza_pedido text
  comissao decimal
class vendUpsertResponse
  codigo int64
  codInt text
  status text req
  descricao text req
header APP_KEY app_key
header APP_SECRET app_secret
op IncluirVendedor vendincluirRequest vendIncluirResponse
op AlterarVendedor vendAlterarRequest vendAlterarResponse
op UpsertVendedor vendUpsertRequest vendUpsertResponse
op ExcluirVendedor vendExcluirRequest vendExcluirResponse
op ConsultarVendedor vendConsultarRequest vendConsultarResponse
op ListarVendedores vendListarRequest vendListarResponse
)");
  return port;
}

}  // namespace shared::omie
