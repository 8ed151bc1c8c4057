// The Ncm port: its operations and message classes, in XML child
// order, as the service declares them (misspelt element names included).
#include "shared/omie/ports.h"

namespace shared::omie {

const PortSchema& NcmPort() {
  static const PortSchema port = PortSchema::Parse(R"(
port Ncm NCMSoap /api/v1/produtos/ncm/
class listaNCM
  cCodigo text
  cEX text
  cDescricao text
list listaNCMArray listaNCM
class ncmConsultarRequest
  cCodigo text
class ncmConsultarResponse
  cCodigo text
  cEX text
  cDescricao text
class ncmListarRequest
  nPagina int64 req
  nRegPorPagina int64 req
  cOrdenarPor text
  cOrdemDecrescente text
  cCodigo text
  cDescricao text
class ncmListarResponse
  nPagina int64 req
  nTotPaginas int64 req
  nRegistros int64 req
  nTotRegistros int64 req
  listaNCM list:listaNCM req
header mAPP_KEY app_key
header mAPP_SECRET app_secret
op ConsultarNCM ncmConsultarRequest ncmConsultarResponse
op ListarNCM ncmListarRequest ncmListarResponse
)");
  return port;
}

}  // namespace shared::omie
