/*
 * Describes the columns of the in-memory set that records changes to an order's parts.
 */
#include "packages/serviceorders/consultas_os.h"

namespace packages::serviceorders {

// Apart from ACAO, the names must also exist in cdsOs_Pecas: AdicionarPecasControle walks this
// list and copies each value by name from there. ACAO holds the action, such as "DEL", and is
// filled separately.
std::vector<std::pair<std::string, platform::db::ColumnType>> CamposControlePecas() {
  using K = platform::db::Value::Kind;
  std::vector<std::pair<std::string, platform::db::ColumnType>> campos;
  for (const char* inteiro :
       {"OSPC_ID", "OSPC_EMPR_ID", "OSPC_OSSP_ID", "OSPC_OSSP_EMPR_ID", "OSPC_TPRC_ID", "OSPC_TPRC_EMPR_ID",
        "OSPC_TPRC_GENE_EMPR_ID_TAB_PRC", "OSPC_TPRC_GENE_TGEN_ID_TAB_PRC", "OSPC_TPRC_GENE_ID_TAB_PRC",
        "OSPC_TPRC_PROD_ID", "OSPC_TPRC_PROD_EMPR_ID", "OSPC_TPRC_PROG_ID", "OSPC_TPRC_PROG_PROD_ID", "OSPC_RESERVADO",
        "OSPC_USER_ID"}) {
    campos.emplace_back(inteiro, platform::db::ColumnType{K::kInteger});
  }
  for (const char* real : {"OSPC_QTDE", "OSPC_VALOR_VENDA", "OSPC_VALOR_DESCONTO", "OSPC_VALOR_TOTAL", "OSPC_VALOR_FINAL"}) {
    campos.emplace_back(real, platform::db::ColumnType{K::kDouble});
  }
  campos.emplace_back("OSPC_DTA_CADASTRO", platform::db::ColumnType{K::kTimestamp});
  campos.emplace_back("ACAO", platform::db::ColumnType{K::kText});
  return campos;
}

}  // namespace packages::serviceorders
