// The copy of one "CONF_SAIBWEB" row, as the settings query returns it
// (columns joined by ";"), into the SaibWeb client's settings record.
// Free function; any thread.
#pragma once

#include <string_view>

#include "shared/saibweb/saib_web_config.h"

namespace transmitter {

// The 21 columns, in the order CopiarLinhaSaibWeb reads them.
inline constexpr std::string_view kColunasSaibWeb =
    "CSWE_ID,CSWE_EMPR_ID,CSWE_CSIS_ID,CSWE_CSIS_EMPR_ID,CSWE_FLG_INT_ATIVA,CSWE_TOKEN,CSWE_BASEURL,"
    "CSWE_FLG_PERC_AUTO,CSWE_PERC_DESC_FINAL,CSWE_PERC_DESC_MINIMO,CSWE_PERC_DESC_ESPECIAL,"
    "CSWE_PERC_DESC_ATACADO,CSWE_FLG_ARREDONDA_PRECO,CSWE_ORIGEM_PROD_PADRAO,CSWE_SINCRONIZA_CAIXA,"
    "CSWE_ALIQ_COFINS,CSWE_ALIQ_PIS,CSWE_FLG_EST_ONLINE,CSWE_GEN_ID_EST_ONLINE,CSWE_GEN_DESCR_EST_ONLINE,"
    "CSWE_FLG_DV";

// Copies the row text `linha` into `config`. A number that does not convert
// (point or comma as decimal separator) leaves its field as it was; the 14th
// column is not copied; an empty online stock id gives -999. Never throws.
void CopiarLinhaSaibWeb(std::string_view linha, shared::saibweb::TSaibWebConfig& config);

}  // namespace transmitter
