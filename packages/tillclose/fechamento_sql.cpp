#include "packages/tillclose/fechamento_sql.h"

#include <initializer_list>
#include <string>

namespace packages::tillclose::sql {

namespace {

// What the till paid back for a settled receivable whose settlement was
// reversed: an origin-16 movement taking money out, keyed by the receivable
// itself rather than by one of its payments (a negative payment row of its
// own keeps its movement). Cash (type 1) under a row of its own; never read
// as one of the receivable's payments.
constexpr char kEDevolucaoDeRecebimento[] =
    "(CM.CAMV_VALOR < 0 AND NOT EXISTS (SELECT 1 FROM ACERTOS_CONTAS_RECEBER X WHERE X.ACCR_ID = "
    "CM.CAMV_CAMPO1_TAB_MOV AND X.ACCR_EMPR_ID = CM.CAMV_CAMPO2_TAB_MOV AND X.ACCR_VALOR_DOC < 0))";

// A table of payments the till takes or makes. Each of its rows has one
// CAIXA_MOV movement of origin `origem` keyed by the row's id and company,
// names its payment type in GENERICA and belongs to a cost centre. Both
// statements read every such table through the same two functions, so what
// sets one table apart is its row here, never a branch written out again.
struct TabelaPagamento {
  const char* tabela;
  const char* apelido;
  const char* prefixo;        // of its columns: ACER_ID, ACER_EMPR_ID, ...
  const char* tipoPagamento;  // the suffix of its payment-type columns
  const char* origem;         // CAMV_GENE_TGEN_ID_TAB_MOV of its movements
  const char* letra;          // TIPO in a cost centre's payments
  bool chequeBaixado;         // whether it records a settled cheque (<prefixo>_BAIXA_CHEQUE)
  bool devolucoesAParte;      // its movements may be pay-backs, listed in a branch of their own
  const char* soNoResumo;     // a condition of the session summary alone ("" for none)
};

enum Tabela { kAcertos, kReceber, kPagar, kPedido, kNotaEntrada };

constexpr TabelaPagamento kTabelasPagamento[] = {
    {"ACERTOS", "ACE", "ACER", "TIPO_PGTO", "9", "A", true, false, ""},
    {"ACERTOS_CONTAS_RECEBER", "ACR", "ACCR", "TIPO_PGTO", "16", "R", true, true, ""},
    {"ACERTOS_CONTAS_PAGAR", "ACG", "ACPG", "TIPO_PGTO", "17", "G", false, false, ""},
    // The summary counts only this company's sales-order payments.
    {"ACERTOS_PEDIDO_FAT", "ACP", "ACPF", "TIPO_PGTO", "21", "P", true, false, "ACP.ACPF_EMPR_ID = :CAIX_EMPR_ID"},
    // The summary counts only the purchase invoices paid in cash.
    {"NF_ENTRADA_ACERTOS", "NFA", "NFAC", "TP_PGTO", "35", "N", true, false,
     "NFA.NFAC_GENE_EMPR_ID_TP_PGTO = 0 AND NFA.NFAC_GENE_TGEN_ID_TP_PGTO = 6 AND NFA.NFAC_GENE_ID_TP_PGTO = 1"},
};

// "ACE.ACER_<nome>"
std::string ColunaPagamento(const TabelaPagamento& t, const std::string& nome) {
  return std::string(t.apelido) + "." + t.prefixo + "_" + nome;
}

// The payment rows joined to their movement and their payment type.
std::string PagamentosComMovimento(const TabelaPagamento& t) {
  const std::string tipo = t.tipoPagamento;
  return std::string("FROM ") + t.tabela + " " + t.apelido + "\r\n" +
         "JOIN CAIXA_MOV CM ON (CM.CAMV_CAMPO1_TAB_MOV = " + ColunaPagamento(t, "ID") +
         " AND CM.CAMV_CAMPO2_TAB_MOV = " + ColunaPagamento(t, "EMPR_ID") + "\r\n" +
         "  AND CM.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV = " + t.origem +
         " AND CM.CAMV_GENE_ID_TAB_MOV = 1)\r\n" +
         "JOIN GENERICA GEN ON (GEN.GENE_EMPR_ID = " + ColunaPagamento(t, "GENE_EMPR_ID_" + tipo) +
         " AND GEN.GENE_TGEN_ID = " + ColunaPagamento(t, "GENE_TGEN_ID_" + tipo) +
         " AND GEN.GENE_ID = " + ColunaPagamento(t, "GENE_ID_" + tipo) + ")\r\n";
}

std::string SemDevolucoes(const TabelaPagamento& t) {
  return t.devolucoesAParte ? std::string("  AND NOT ") + kEDevolucaoDeRecebimento + "\r\n" : std::string();
}

// One branch of the session summary: the payments of a table in cost centre 0.
std::string RamoDoResumo(const TabelaPagamento& t) {
  return "SELECT CM.CAMV_ID, " + ColunaPagamento(t, std::string("GENE_ID_") + t.tipoPagamento) +
         " AS CODIGO, GEN.GENE_DESCR AS TIPO_PAGAMENTO, CM.CAMV_VALOR AS VALOR\r\n" + PagamentosComMovimento(t) +
         "WHERE CM.CAMV_CAIX_ID = :CAIX_ID AND CM.CAMV_CAIX_EMPR_ID = :CAIX_EMPR_ID\r\n"
         "  AND CM.CAMV_PLCT_CECU_ID = 0 AND CM.CAMV_PLCT_CECU_EMPR_ID = :CAIX_EMPR_ID\r\n" +
         SemDevolucoes(t) + (*t.soNoResumo != '\0' ? std::string("  AND ") + t.soNoResumo + "\r\n" : std::string());
}

// The session's rows whose cost centre (column <apelido>.<prefixo>_PLCT_CECU_ID) is CECU.
std::string NoCentro(const std::string& apelido, const std::string& prefixo) {
  return "WHERE CM.CAMV_CAIX_EMPR_ID = :EMPRESA AND CM.CAMV_CAIX_ID = :CAIXA\r\n"
         "  AND " + apelido + "." + prefixo + "_PLCT_CECU_ID = :CECU AND " + apelido + "." + prefixo +
         "_PLCT_CECU_EMPR_ID = :EMPRESA\r\n";
}

// One branch of a cost centre's payments: a table's settled or cheque-settled rows.
std::string RamoDoCentro(const TabelaPagamento& t) {
  const std::string cheque = t.chequeBaixado ? "COALESCE(" + ColunaPagamento(t, "BAIXA_CHEQUE") + ", 0)" : "0";
  return "SELECT CM.CAMV_ID, " + ColunaPagamento(t, std::string("GENE_ID_") + t.tipoPagamento) + " AS ID, " +
         ColunaPagamento(t, "ID") + " AS NUMERO, GEN.GENE_DESCR AS TIPO_PAGAMENTO,\r\n" +
         "       CM.CAMV_VALOR AS VALOR, " + ColunaPagamento(t, "DTA_VCTO") + " AS VENCIMENTO, '" + t.letra +
         "' AS TIPO,\r\n" + "       " + cheque + " AS CHEQUE, " + ColunaPagamento(t, "PLCT_CECU_ID") +
         " AS CECU_ID\r\n" + PagamentosComMovimento(t) + NoCentro(t.apelido, t.prefixo) + "  AND " +
         ColunaPagamento(t, "SITUACAO") + " IN (1 , 999)\r\n" + SemDevolucoes(t);
}

// The branches in their order, each row a movement (UNION ALL keeps equal rows).
std::string Uniao(std::initializer_list<std::string> ramos) {
  std::string texto;
  for (const std::string& ramo : ramos) texto += (texto.empty() ? "" : "UNION ALL\r\n") + ramo;
  return texto;
}

const TabelaPagamento& De(Tabela t) { return kTabelasPagamento[t]; }

std::string MontaResumoPag() {
  const std::string devolucoes = std::string(
      "SELECT CM.CAMV_ID, 1, 'DEVOLUÇÃO DE RECEBIMENTO', CM.CAMV_VALOR\r\n"
      "FROM CAIXA_MOV CM\r\n"
      "WHERE CM.CAMV_CAIX_ID = :CAIX_ID AND CM.CAMV_CAIX_EMPR_ID = :CAIX_EMPR_ID\r\n"
      "  AND CM.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV = 16 AND CM.CAMV_GENE_ID_TAB_MOV = 1\r\n"
      "  AND CM.CAMV_PLCT_CECU_ID = 0 AND CM.CAMV_PLCT_CECU_EMPR_ID = :CAIX_EMPR_ID AND ") +
      kEDevolucaoDeRecebimento + "\r\n";
  // Supplies and withdrawals: type 0 under their plan's name.
  const std::string suprimentos =
      "SELECT CM.CAMV_ID, 0, PLC.PLCT_DESCRICAO, CM.CAMV_VALOR\r\n"
      "FROM CAIXA_MOV CM\r\n"
      "JOIN PLANO_CONTAS PLC ON (PLC.PLCT_ID = CM.CAMV_PLCT_ID AND PLC.PLCT_EMPR_ID = CM.CAMV_PLCT_EMPR_ID\r\n"
      "  AND PLC.PLCT_CECU_ID = CM.CAMV_PLCT_CECU_ID AND PLC.PLCT_CECU_EMPR_ID = CM.CAMV_PLCT_CECU_EMPR_ID)\r\n"
      "WHERE CM.CAMV_CAIX_ID = :CAIX_ID AND CM.CAMV_CAIX_EMPR_ID = :CAIX_EMPR_ID\r\n"
      "  AND CM.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV = 18 AND CM.CAMV_GENE_ID_TAB_MOV = 1\r\n"
      "  AND CM.CAMV_CAMPO1_TAB_MOV = 0 AND CM.CAMV_CAMPO2_TAB_MOV = 0\r\n";
  // Company 0's movements of cost centre 0 that are neither a supply or
  // withdrawal nor a service-order or sales-order payment: cash.
  const std::string dinheiro =
      "SELECT CM.CAMV_ID, 1, 'DINHEIRO', CM.CAMV_VALOR\r\n"
      "FROM CAIXA_MOV CM\r\n"
      "WHERE CM.CAMV_CAIX_ID = :CAIX_ID AND CM.CAMV_CAIX_EMPR_ID = :CAIX_EMPR_ID AND CM.CAMV_CAIX_EMPR_ID = 0\r\n"
      "  AND CM.CAMV_PLCT_CECU_ID = 0 AND CM.CAMV_PLCT_CECU_EMPR_ID = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV <> 18\r\n"
      "  AND NOT EXISTS (SELECT 1 FROM ACERTOS_PEDIDO_FAT X WHERE X.ACPF_ID = CM.CAMV_CAMPO1_TAB_MOV\r\n"
      "                  AND X.ACPF_EMPR_ID = :CAIX_EMPR_ID)\r\n"
      "  AND NOT EXISTS (SELECT 1 FROM ACERTOS X WHERE X.ACER_ID = CM.CAMV_CAMPO1_TAB_MOV)\r\n";
  return "SELECT CODIGO AS ID, TIPO_PAGAMENTO AS TIPO_PAGTO, SUM(VALOR) AS VALOR\r\n"
         "FROM (\r\n" +
         Uniao({RamoDoResumo(De(kAcertos)), RamoDoResumo(De(kReceber)), devolucoes, RamoDoResumo(De(kPagar)),
                suprimentos, RamoDoResumo(De(kPedido)), RamoDoResumo(De(kNotaEntrada)), dinheiro}) +
         ") R\r\n"
         "GROUP BY CODIGO, TIPO_PAGAMENTO";
}

std::string MontaPagamentosCentro() {
  const std::string devolucoes = "SELECT CM.CAMV_ID, 1, CM.CAMV_CAMPO1_TAB_MOV, 'DEVOLUÇÃO DE RECEBIMENTO', "
                                 "CM.CAMV_VALOR,\r\n"
                                 "       CAST('2000-01-01' AS TIMESTAMP), 'R', 0, CM.CAMV_PLCT_CECU_ID\r\n"
                                 "FROM CAIXA_MOV CM\r\n" +
                                 NoCentro("CM", "CAMV") +
                                 "  AND CM.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV = 16 AND "
                                 "CM.CAMV_GENE_ID_TAB_MOV = 1\r\n"
                                 "  AND " + kEDevolucaoDeRecebimento + "\r\n";
  // Supplies and withdrawals (type 99, number 999) under their plan's name.
  const std::string suprimentos =
      "SELECT CM.CAMV_ID, 99, 999, PL.PLCT_DESCRICAO, CM.CAMV_VALOR, CAST('2000-01-01' AS TIMESTAMP), 'S', 0,\r\n"
      "       CM.CAMV_PLCT_CECU_ID\r\n"
      "FROM CAIXA_MOV CM\r\n"
      "JOIN PLANO_CONTAS PL ON (PL.PLCT_ID = CM.CAMV_PLCT_ID AND PL.PLCT_EMPR_ID = CM.CAMV_PLCT_EMPR_ID\r\n"
      "  AND PL.PLCT_CECU_ID = CM.CAMV_PLCT_CECU_ID AND PL.PLCT_CECU_EMPR_ID = CM.CAMV_PLCT_CECU_EMPR_ID)\r\n" +
      NoCentro("CM", "CAMV") +
      "  AND CM.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV = 18 AND CM.CAMV_GENE_ID_TAB_MOV = 1\r\n"
      "  AND CM.CAMV_CAMPO1_TAB_MOV = 0 AND CM.CAMV_CAMPO2_TAB_MOV = 0 AND PL.PLCT_EMPR_ID = :EMPRESA\r\n";
  // Cheque batches deposited or taken back, under their plan's name.
  const std::string borderos =
      "SELECT CM.CAMV_ID, BR.BORD_GENE_ID_TP_DOC, BR.BORD_ID, PL.PLCT_DESCRICAO, CM.CAMV_VALOR, BR.BORD_DTA_CADASTRO, "
      "'B',\r\n"
      "       0, BR.BORD_PLCT_CECU_ID\r\n"
      "FROM BORDERO BR\r\n"
      "JOIN CAIXA_MOV CM ON (CM.CAMV_CAMPO1_TAB_MOV = BR.BORD_ID AND CM.CAMV_CAMPO2_TAB_MOV = BR.BORD_EMPR_ID\r\n"
      "  AND CM.CAMV_GENE_EMPR_ID_TAB_MOV = 0 AND CM.CAMV_GENE_TGEN_ID_TAB_MOV = 26 AND CM.CAMV_GENE_ID_TAB_MOV IN (1, "
      "2))\r\n"
      "JOIN PLANO_CONTAS PL ON (PL.PLCT_ID = BR.BORD_PLCT_ID AND PL.PLCT_EMPR_ID = BR.BORD_PLCT_EMPR_ID\r\n"
      "  AND PL.PLCT_CECU_ID = BR.BORD_PLCT_CECU_ID AND PL.PLCT_CECU_EMPR_ID = BR.BORD_PLCT_CECU_EMPR_ID)\r\n" +
      NoCentro("BR", "BORD");
  return "SELECT\r\n"
         "      ID,\r\n"
         "      NUMERO,\r\n"
         "      TIPO_PAGAMENTO,\r\n"
         "      VALOR,\r\n"
         "      CAST(VENCIMENTO AS DATE) AS VENCIMENTO,\r\n"
         "      TIPO,\r\n"
         "      CHEQUE,\r\n"
         "      CECU_ID\r\n"
         "FROM\r\n"
         "(\r\n" +
         Uniao({RamoDoCentro(De(kAcertos)), RamoDoCentro(De(kReceber)), devolucoes, RamoDoCentro(De(kPagar)),
                suprimentos, RamoDoCentro(De(kPedido)), borderos, RamoDoCentro(De(kNotaEntrada))}) +
         ") R";
}

}  // namespace

const std::string& ResumoPag() {
  static const std::string texto = MontaResumoPag();
  return texto;
}

const std::string& PagamentosCentro() {
  static const std::string texto = MontaPagamentosCentro();
  return texto;
}

}  // namespace packages::tillclose::sql
