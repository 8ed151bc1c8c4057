// TSaibWebConfig: the per-company settings of the SaibWeb integration, as the
// users of TSaibWebInterface fill them from CONF_SAIBWEB. The client reads
// `id`, `token` and `baseUrl`; the other fields travel with the record for the
// packages and the coupon worker. A plain value; copy freely.
#pragma once

#include <cstdint>
#include <string>

namespace shared::saibweb {

struct TSaibWebConfig {
  int32_t id = -999;  // -999: never configured
  int32_t emprId = 0;
  int32_t csisId = 0;
  int32_t csisEmprId = 0;
  int32_t flgIntAtiva = 0;
  std::string token;    // sent raw as the Authorization header; a secret
  std::string baseUrl;  // every request path is appended to it
  double flgPercAuto = 0;
  double percDescFinal = 0;
  double percDescMinimo = 0;
  double percDescEspecial = 0;
  double percDescAtacado = 0;
  int32_t flgArredondaPreco = 0;
  int32_t sincronizaCaixa = 0;
  double aliqCofins = 0;
  double aliqPis = 0;
  int32_t flgEstOnline = 0;
  int32_t genIdEstOnline = -999;  // -999: no stock place stored
  std::string genDescrEstOnline;
  std::string flgDv;
};

}  // namespace shared::saibweb
