// The statements of the closing: the payment-type and account-plan
// summaries of a session and the payments of one cost centre. Every value
// is a parameter.
#pragma once

#include <string>

namespace packages::tillclose::sql {

// Session totals by payment type: ID, TIPO_PAGTO, VALOR. Parameters
// CAIX_ID, CAIX_EMPR_ID. Each branch lists one movement per row (its CAMV_ID
// keeps equal payments apart).
const std::string& ResumoPag();

// Session totals by account plan: ORIGEM, VALORTOTAL. Parameters SESS_EMPR,
// SESS_ID (the session) and EMPRESA (the current company).
inline constexpr char kResumoCaixa[] =
    "SELECT PLC.PLCT_DESCRICAO   AS ORIGEM,\r\n"
    "       SUM(CAMV.CAMV_VALOR) AS VALORTOTAL\r\n"
    "FROM CAIXA_MOV CAMV\r\n"
    "JOIN PLANO_CONTAS PLC ON (PLC.PLCT_ID = CAMV.CAMV_PLCT_ID AND PLC.PLCT_EMPR_ID = CAMV.CAMV_PLCT_EMPR_ID\r\n"
    "  AND PLC.PLCT_CECU_ID = CAMV.CAMV_PLCT_CECU_ID AND PLC.PLCT_CECU_EMPR_ID = CAMV.CAMV_PLCT_CECU_EMPR_ID)\r\n"
    "WHERE CAMV.CAMV_EMPR_ID = :SESS_EMPR AND CAMV.CAMV_CAIX_ID = :SESS_ID AND PLC.PLCT_EMPR_ID = :EMPRESA\r\n"
    "  AND CAMV.CAMV_PLCT_CECU_ID = 0\r\n"
    "  AND NOT (CAMV.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CAMV.CAMV_GENE_TGEN_ID_TAB_MOV = 26\r\n"
    "           AND CAMV.CAMV_GENE_ID_TAB_MOV = 2)\r\n"
    "  AND NOT (CAMV.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CAMV.CAMV_GENE_TGEN_ID_TAB_MOV = 35\r\n"
    "           AND CAMV.CAMV_GENE_ID_TAB_MOV = 1\r\n"
    "           AND EXISTS (SELECT 1 FROM NF_ENTRADA_ACERTOS NFA WHERE NFA.NFAC_ID = CAMV.CAMV_CAMPO1_TAB_MOV\r\n"
    "                       AND NFA.NFAC_EMPR_ID = CAMV.CAMV_CAMPO2_TAB_MOV AND NFA.NFAC_GENE_ID_TP_PGTO > 2))\r\n"
    "GROUP BY PLC.PLCT_DESCRICAO\r\n"
    "UNION\r\n"
    "SELECT PLC.PLCT_DESCRICAO   AS ORIGEM,\r\n"
    "       SUM(CAMV.CAMV_VALOR) AS VALORTOTAL\r\n"
    "FROM CAIXA_MOV CAMV\r\n"
    "JOIN PLANO_CONTAS PLC ON (PLC.PLCT_ID = CAMV.CAMV_PLCT_ID AND PLC.PLCT_EMPR_ID = CAMV.CAMV_PLCT_EMPR_ID)\r\n"
    "WHERE CAMV.CAMV_EMPR_ID = :SESS_EMPR AND CAMV.CAMV_CAIX_ID = :SESS_ID AND PLC.PLCT_EMPR_ID = :EMPRESA\r\n"
    "  AND CAMV.CAMV_PLCT_CECU_ID IN (SELECT COALESCE(CF.CLIF_CECU_ID, -1) FROM CLIENTE_FINANC CF\r\n"
    "                                 WHERE CF.CLIF_EMPR_ID = :SESS_EMPR AND CF.CLIF_CECU_ID IS NOT NULL)\r\n"
    "  AND PLC.PLCT_CODIGO <> '10014' AND CAMV.CAMV_VALOR > 0\r\n"
    "GROUP BY PLC.PLCT_DESCRICAO";

// The payments of one cost centre in a session: ID (payment type), NUMERO,
// TIPO_PAGAMENTO, VALOR, VENCIMENTO, TIPO (the origin's letter), CHEQUE,
// CECU_ID. Parameters EMPRESA, CAIXA, CECU.
const std::string& PagamentosCentro();

}  // namespace packages::tillclose::sql
