// The EtapasFaturamento port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included).
#include "shared/omie/ports.h"

namespace shared::omie {

const PortSchema& EtapasFaturamentoPort() {
  static const PortSchema port = PortSchema::Parse(R"(
port EtapasFaturamento EtapasFaturamentoSoap /api/v1/produtos/etapafat/
list cadastrosArray cadastros
list etapasArray etapas
class etaproListarRequest
  pagina int64 req
  registros_por_pagina int64 req
  ordenar_por text
  ordem_decrescente text
class etaproListarResponse
  pagina int64 req
  total_de_paginas int64 req
  registros int64 req
  total_de_registros int64 req
  cadastros list:cadastros req
class cadastros
  cCodOperacao text
  cDescOperacao text
  etapas list:etapas
class etapas
  cCodigo text
  cDescricao text
  cDescrPadrao text
header APP_KEY_Local app_key
header APP_SECRET_Local app_secret
op ListarEtapasFaturamento etaproListarRequest etaproListarResponse
)");
  return port;
}

}  // namespace shared::omie
