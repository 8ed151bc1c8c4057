// TSaibWebConfig: the SaibWeb client's settings as the transmitter reads them
// from a "CONF_SAIBWEB" row, and the copy of one row text (SelectSQL columns
// joined by ";") into it. A value object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/decimal.h"

namespace transmitter {

struct TSaibWebConfig {
  int32_t id = 0;
  int32_t empresaId = 0;
  int32_t configuracaoId = 0;
  int32_t configuracaoEmpresaId = 0;
  int32_t integracaoAtiva = 0;
  std::string token;
  std::string baseUrl;
  platform::db::Decimal percentualAutomatico;
  platform::db::Decimal percDescontoFinal;
  platform::db::Decimal percDescontoMinimo;
  platform::db::Decimal percDescontoEspecial;
  platform::db::Decimal percDescontoAtacado;
  int32_t arredondaPreco = 0;
  int32_t sincronizaCaixa = 0;
  platform::db::Decimal aliquotaCofins;
  platform::db::Decimal aliquotaPis;
  int32_t estoqueOnline = 0;
  int32_t estoqueOnlineId = 0;
  std::string estoqueOnlineDescricao;
  std::string digitoVerificador;
};

// The 21 columns, in the order CopiarLinhaSaibWeb reads them.
inline constexpr std::string_view kColunasSaibWeb =
    "CSWE_ID,CSWE_EMPR_ID,CSWE_CSIS_ID,CSWE_CSIS_EMPR_ID,CSWE_FLG_INT_ATIVA,CSWE_TOKEN,CSWE_BASEURL,"
    "CSWE_FLG_PERC_AUTO,CSWE_PERC_DESC_FINAL,CSWE_PERC_DESC_MINIMO,CSWE_PERC_DESC_ESPECIAL,"
    "CSWE_PERC_DESC_ATACADO,CSWE_FLG_ARREDONDA_PRECO,CSWE_ORIGEM_PROD_PADRAO,CSWE_SINCRONIZA_CAIXA,"
    "CSWE_ALIQ_COFINS,CSWE_ALIQ_PIS,CSWE_FLG_EST_ONLINE,CSWE_GEN_ID_EST_ONLINE,CSWE_GEN_DESCR_EST_ONLINE,"
    "CSWE_FLG_DV";

// Copies the row text `linha` into `config`. A number that does not convert
// leaves its field as it was; an empty online stock id gives -999. Never throws.
void CopiarLinhaSaibWeb(std::string_view linha, TSaibWebConfig& config);

}  // namespace transmitter
