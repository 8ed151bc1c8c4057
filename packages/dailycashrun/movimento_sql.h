// The statements of the daily movement run: the closed, unreconciled
// sessions of a company and, for one session, its payments by origin (the
// six lists the form shows and the run posts). Every value is a parameter.
#pragma once

namespace packages::dailycashrun::sql {

// At most 500 closed sessions not yet reconciled, oldest opening first.
inline constexpr char kCaixasNaoConciliados[] =
    "select first 500 us.user_login, cx.* from caixa cx\r\n"
    "left join usuario us on (cx.caix_user_id = us.user_id)\r\n"
    "where cx.caix_estado = 0\r\n"
    "and cx.caix_conciliado = 0\r\n"
    "and cx.caix_empr_id = :empr_id\r\n"
    "order by  caix_dt_abertura, cx.caix_id";

// Service-order payments of session (:CAIX_ID, :CAIX_EMPR_ID), valid ones first.
inline constexpr char kAcertosOrdemServico[] =
    "SELECT A.*, OS.OSSP_ID, OS.OSSP_EMPR_ID, OS.OSSP_CLIE_ID, OS.OSSP_CLIE_EMPR_ID, OS.OSSP_NUMERO,\r\n"
    "       G.GENE_DESCR\r\n"
    "FROM ACERTOS A\r\n"
    "INNER JOIN OS_SIMPLIFICADA OS ON (OS.OSSP_ID = A.ACER_OSSP_ID AND OS.OSSP_EMPR_ID = A.ACER_OSSP_EMPR_ID)\r\n"
    "INNER JOIN CAIXA_MOV CM ON (CM.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV = 9\r\n"
    "       AND CM.CAMV_GENE_ID_TAB_MOV = 1 AND CM.CAMV_CAMPO1_TAB_MOV = A.ACER_ID\r\n"
    "       AND CM.CAMV_CAMPO2_TAB_MOV = A.ACER_EMPR_ID)\r\n"
    "INNER JOIN GENERICA G ON (G.GENE_EMPR_ID = A.ACER_GENE_EMPR_ID_TIPO_PGTO\r\n"
    "       AND G.GENE_TGEN_ID = A.ACER_GENE_TGEN_ID_TIPO_PGTO AND G.GENE_ID = A.ACER_GENE_ID_TIPO_PGTO)\r\n"
    "WHERE CM.CAMV_CAIX_ID = :CAIX_ID AND CM.CAMV_CAIX_EMPR_ID = :CAIX_EMPR_ID\r\n"
    "AND A.ACER_SITUACAO IN (1, 999)\r\n"
    "ORDER BY A.ACER_SITUACAO, A.ACER_ID";

// Receivable payments that brought money into the session.
inline constexpr char kAcertosContasReceber[] =
    "SELECT A.*, CR.CREC_ID, CR.CREC_EMPR_ID, CR.CREC_CLIE_ID, CR.CREC_CLIE_EMPR_ID, G.GENE_DESCR\r\n"
    "FROM ACERTOS_CONTAS_RECEBER A\r\n"
    "INNER JOIN CONTAS_RECEBER CR ON (CR.CREC_ID = A.ACCR_CREC_ID AND CR.CREC_EMPR_ID = A.ACCR_CREC_EMPR_ID)\r\n"
    "INNER JOIN CAIXA_MOV CM ON (CM.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV = 16\r\n"
    "       AND CM.CAMV_GENE_ID_TAB_MOV = 1 AND CM.CAMV_CAMPO1_TAB_MOV = A.ACCR_ID\r\n"
    "       AND CM.CAMV_CAMPO2_TAB_MOV = A.ACCR_EMPR_ID)\r\n"
    "INNER JOIN GENERICA G ON (G.GENE_EMPR_ID = A.ACCR_GENE_EMPR_ID_TIPO_PGTO\r\n"
    "       AND G.GENE_TGEN_ID = A.ACCR_GENE_TGEN_ID_TIPO_PGTO AND G.GENE_ID = A.ACCR_GENE_ID_TIPO_PGTO)\r\n"
    "WHERE CM.CAMV_CAIX_ID = :CAIX_ID AND CM.CAMV_CAIX_EMPR_ID = :CAIX_EMPR_ID\r\n"
    "AND A.ACCR_SITUACAO IN (1, 999)\r\n"
    "AND CM.CAMV_VALOR > 0\r\n"
    "ORDER BY A.ACCR_SITUACAO, A.ACCR_ID";

// Sales-order payments of the session's own cash (cost centre 0). The
// customer is only shown: an order without one is still listed.
inline constexpr char kAcertosPedidos[] =
    "SELECT A.*, P.PDFT_ID, P.PDFT_EMPR_ID, P.PDFT_CLIE_ID, P.PDFT_CLIE_EMPR_ID, G.GENE_DESCR,\r\n"
    "       C.CLIE_RAZAO_SOCIAL, CM.*\r\n"
    "FROM ACERTOS_PEDIDO_FAT A\r\n"
    "INNER JOIN PEDIDO_FAT P ON (P.PDFT_ID = A.ACPF_PDFT_ID AND P.PDFT_EMPR_ID = A.ACPF_PDFT_EMPR_ID)\r\n"
    "INNER JOIN CAIXA_MOV CM ON (CM.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV = 21\r\n"
    "       AND CM.CAMV_GENE_ID_TAB_MOV = 1 AND CM.CAMV_CAMPO1_TAB_MOV = A.ACPF_ID\r\n"
    "       AND CM.CAMV_CAMPO2_TAB_MOV = A.ACPF_EMPR_ID)\r\n"
    "INNER JOIN GENERICA G ON (G.GENE_EMPR_ID = A.ACPF_GENE_EMPR_ID_TIPO_PGTO\r\n"
    "       AND G.GENE_TGEN_ID = A.ACPF_GENE_TGEN_ID_TIPO_PGTO AND G.GENE_ID = A.ACPF_GENE_ID_TIPO_PGTO)\r\n"
    "LEFT JOIN CLIENTES C ON (C.CLIE_ID = P.PDFT_CLIE_ID AND C.CLIE_EMPR_ID = P.PDFT_CLIE_EMPR_ID)\r\n"
    "WHERE CM.CAMV_CAIX_ID = :CAIX_ID AND CM.CAMV_CAIX_EMPR_ID = :CAIX_EMPR_ID\r\n"
    "AND A.ACPF_SITUACAO IN (1, 999)\r\n"
    "AND CM.CAMV_PLCT_CECU_ID = 0\r\n"
    "AND CM.CAMV_PLCT_CECU_EMPR_ID = CM.CAMV_CAIX_EMPR_ID\r\n"
    "ORDER BY A.ACPF_SITUACAO, A.ACPF_ID, CM.CAMV_ID";

// Deposits into customers' current accounts made in the session.
inline constexpr char kConveniados[] =
    "SELECT CM.CAMV_ID,\r\n"
    "       CASE WHEN PC.PLCT_TIPO = 'C' THEN 'DEPOSITO/CREDITO CONTA' ELSE 'DEBITO/SAQUE CONTA' END AS ORIGEM,\r\n"
    "       CM.CAMV_CAMPO1_TAB_MOV, CC.CECU_DESCRICAO AS CONTA_CORRENTE, CM.CAMV_DT_CADASTRO, CM.CAMV_VALOR,\r\n"
    "       CM.CAMV_DT_CADASTRO AS VENCIMENTO\r\n"
    "FROM CAIXA_MOV CM\r\n"
    "INNER JOIN PLANO_CONTAS PC ON (PC.PLCT_ID = CM.CAMV_PLCT_ID AND PC.PLCT_EMPR_ID = CM.CAMV_PLCT_EMPR_ID\r\n"
    "       AND PC.PLCT_CECU_ID = CM.CAMV_PLCT_CECU_ID AND PC.PLCT_CECU_EMPR_ID = CM.CAMV_PLCT_CECU_EMPR_ID)\r\n"
    "LEFT JOIN CENTRO_CUSTO CC ON (CC.CECU_ID = PC.PLCT_CECU_ID AND CC.CECU_EMPR_ID = PC.PLCT_CECU_EMPR_ID)\r\n"
    "WHERE CM.CAMV_CAIX_ID = :CAIX_ID\r\n"
    "AND CM.CAMV_CAIX_EMPR_ID = :CAIX_EMP_ID\r\n"
    "AND PC.PLCT_TIPO = 'C'\r\n"
    "AND EXISTS (SELECT 1 FROM CLIENTE_FINANC CF\r\n"
    "            WHERE CF.CLIF_EMPR_ID = :CAIX_EMP_ID AND CF.CLIF_CECU_ID IS NOT NULL\r\n"
    "            AND CF.CLIF_CECU_ID = PC.PLCT_CECU_ID)\r\n"
    "ORDER BY CM.CAMV_ID";

// Payable payments that took money out of the session.
inline constexpr char kAcertosContasPagar[] =
    "SELECT A.*, CP.CPAG_ID, CP.CPAG_EMPR_ID, CP.CPAG_FORN_ID, G.GENE_DESCR, CM.CAMV_VALOR\r\n"
    "FROM ACERTOS_CONTAS_PAGAR A\r\n"
    "INNER JOIN CONTAS_PAGAR CP ON (CP.CPAG_ID = A.ACPG_CPAG_ID AND CP.CPAG_EMPR_ID = A.ACPG_EMPR_ID)\r\n"
    "INNER JOIN CAIXA_MOV CM ON (CM.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV = 17\r\n"
    "       AND CM.CAMV_GENE_ID_TAB_MOV = 1 AND CM.CAMV_CAMPO1_TAB_MOV = A.ACPG_ID\r\n"
    "       AND CM.CAMV_CAMPO2_TAB_MOV = A.ACPG_EMPR_ID)\r\n"
    "INNER JOIN GENERICA G ON (G.GENE_EMPR_ID = A.ACPG_GENE_EMPR_ID_TIPO_PGTO\r\n"
    "       AND G.GENE_TGEN_ID = A.ACPG_GENE_TGEN_ID_TIPO_PGTO AND G.GENE_ID = A.ACPG_GENE_ID_TIPO_PGTO)\r\n"
    "WHERE CM.CAMV_CAIX_ID = :CAIX_ID AND CM.CAMV_CAIX_EMPR_ID = :CAIX_EMPR_ID\r\n"
    "AND A.ACPG_SITUACAO = 1\r\n"
    "AND CM.CAMV_VALOR < 0\r\n"
    "ORDER BY A.ACPG_ID";

// Purchase-invoice payments: those with a movement in the session, and those
// registered on it without one (any payment type but cash).
inline constexpr char kAcertosNfEntrada[] =
    "SELECT N.NFEN_ID, N.NFEN_EMPR_ID, N.NFEN_FORN_ID, A.*, G.GENE_DESCR, CM.CAMV_VALOR AS VALOR_MOV\r\n"
    "FROM NF_ENTRADA N\r\n"
    "INNER JOIN NF_ENTRADA_ACERTOS A ON (A.NFAC_NFEN_ID = N.NFEN_ID AND A.NFAC_NFEN_EMPR_ID = N.NFEN_EMPR_ID)\r\n"
    "INNER JOIN CAIXA_MOV CM ON (CM.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV = 35\r\n"
    "       AND CM.CAMV_GENE_ID_TAB_MOV = 1 AND CM.CAMV_CAMPO1_TAB_MOV = A.NFAC_ID\r\n"
    "       AND CM.CAMV_CAMPO2_TAB_MOV = A.NFAC_EMPR_ID)\r\n"
    "INNER JOIN GENERICA G ON (G.GENE_EMPR_ID = A.NFAC_GENE_EMPR_ID_TP_PGTO\r\n"
    "       AND G.GENE_TGEN_ID = A.NFAC_GENE_TGEN_ID_TP_PGTO AND G.GENE_ID = A.NFAC_GENE_ID_TP_PGTO)\r\n"
    "WHERE CM.CAMV_CAIX_ID = :CAIX_ID AND CM.CAMV_CAIX_EMPR_ID = :CAIX_EMPR_ID\r\n"
    "AND A.NFAC_SITUACAO IN (1, 999)\r\n"
    "UNION\r\n"
    "SELECT N.NFEN_ID, N.NFEN_EMPR_ID, N.NFEN_FORN_ID, A.*, G.GENE_DESCR, A.NFAC_VALOR * -1 AS VALOR_MOV\r\n"
    "FROM NF_ENTRADA N\r\n"
    "INNER JOIN NF_ENTRADA_ACERTOS A ON (A.NFAC_NFEN_ID = N.NFEN_ID AND A.NFAC_NFEN_EMPR_ID = N.NFEN_EMPR_ID)\r\n"
    "LEFT JOIN GENERICA G ON (G.GENE_EMPR_ID = A.NFAC_GENE_EMPR_ID_TP_PGTO\r\n"
    "       AND G.GENE_TGEN_ID = A.NFAC_GENE_TGEN_ID_TP_PGTO AND G.GENE_ID = A.NFAC_GENE_ID_TP_PGTO)\r\n"
    "WHERE A.NFAC_SITUACAO IN (1, 999)\r\n"
    "AND A.NFAC_GENE_EMPR_ID_TP_PGTO = 0 AND A.NFAC_GENE_TGEN_ID_TP_PGTO = 6\r\n"
    "AND A.NFAC_GENE_ID_TP_PGTO <> 1\r\n"
    "AND A.NFAC_CAIX_EMPR_ID = :CAIX_EMPR_ID AND A.NFAC_CAIX_ID = :CAIX_ID";

}  // namespace packages::dailycashrun::sql
