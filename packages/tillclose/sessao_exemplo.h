// A busy session for the closing tests: session 10 of company 1 on terminal
// AA-BB-CC-00-11-22, opened with 100, with payments of every origin in cost
// centre 0, two in cost centre 1 and none in the active cost centre 2.
// What the cash book must receive, worked out by hand from the counting
// rules: cost centre 0 gets 210.00 (fund 100, SANGRIA -30 although stored
// positive, cash 50, settled post-dated cheque 40, unsettled one nothing,
// receivable cheque 25, payable -20, purchase invoice -15, cheque batch due
// 60, card nothing, reversed payment nothing) and cost centre 1 gets 90.00.
// The payment-type summary (cost centre 0, supplies of any) sums to 330.00.
#pragma once

#include <string>

#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace packages::tillclose::testing {

inline constexpr char kTerminal[] = "AA-BB-CC-00-11-22";

inline void CriaSessaoExemplo(const platform::db::Connection& conexao) {
  auto x = [&](const std::string& sql) { platform::db::ExecuteAutoCommit(conexao, sql); };
  for (int c : {0, 1, 2}) {
    x("INSERT INTO CENTRO_CUSTO (CECU_ID, CECU_EMPR_ID, CECU_DESCRICAO, CECU_ATIVO) VALUES (" + std::to_string(c) +
      ", 1, 'CC" + std::to_string(c) + "', 1)");
    x("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO, PLCT_DESCRICAO)"
      " VALUES (" + std::to_string(20 + c) + ", 1, " + std::to_string(c) + ", 1, '10002', 'TRANSFERENCIA')");
  }
  x("INSERT INTO CENTRO_CUSTO (CECU_ID, CECU_EMPR_ID, CECU_DESCRICAO, CECU_ATIVO) VALUES (3, 1, 'INATIVO', 0)");
  x("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO, PLCT_DESCRICAO)"
    " VALUES (61, 1, 0, 1, '10006', 'FUNDO DE CAIXA')");
  x("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO, PLCT_DESCRICAO)"
    " VALUES (62, 1, 0, 1, '10007', 'SANGRIA ')");
  x("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO, PLCT_DESCRICAO)"
    " VALUES (63, 1, 1, 1, '10008', 'SUPRIMENTO')");
  x("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO, PLCT_DESCRICAO)"
    " VALUES (64, 1, 0, 1, '10030', 'DEPOSITO DE CHEQUES')");
  x("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO, PLCT_DESCRICAO)"
    " VALUES (65, 1, 0, 1, '10000', 'RECEBIMENTOS')");
  x("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO, PLCT_DESCRICAO)"
    " VALUES (66, 1, 1, 1, '10000', 'RECEBIMENTOS CC1')");
  for (auto [id, nome] : {std::pair{1, "DINHEIRO"}, {2, "CHEQUE"}, {3, "CARTAO"}}) {
    x("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 6, " + std::to_string(id) +
      ", '" + nome + "')");
  }
  x("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO, CAIX_VALOR_ABERTURA, CAIX_DT_ABERTURA,"
    " CAIX_USER_ID_ABERTURA) VALUES (10, 1, 'AA-BB-CC-00-11-22', 1, 100, '2024-03-15 08:00:00', 1)");

  int camv = 0;
  // One movement of the session: origin type, key, plan and its cost centre, value.
  auto mov = [&](int tipo, int origemId, int campo1, int plano, int centro, const char* valor) {
    ++camv;
    x("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_PLCT_ID, CAMV_PLCT_EMPR_ID,"
      " CAMV_PLCT_CECU_ID, CAMV_PLCT_CECU_EMPR_ID, CAMV_VALOR, CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV,"
      " CAMV_GENE_ID_TAB_MOV, CAMV_CAMPO1_TAB_MOV, CAMV_CAMPO2_TAB_MOV, CAMV_CAMPO3_TAB_MOV) VALUES (" +
      std::to_string(camv) + ", 1, 10, 1, " + std::to_string(plano) + ", 1, " + std::to_string(centro) + ", 1, " +
      valor + ", 0, " + std::to_string(tipo) + ", " + std::to_string(origemId) + ", " + std::to_string(campo1) + ", " +
      (campo1 == 0 ? "0" : "1") + ", 0)");
  };
  // Supplies and withdrawals.
  mov(18, 1, 0, 61, 0, "100");
  mov(18, 1, 0, 62, 0, "30");
  mov(18, 1, 0, 63, 1, "10");
  // Service-order payments: cash, unsettled and settled post-dated cheques,
  // a reversed one (situation 2), one in cost centre 1.
  auto acerto = [&](int id, int tipo, const char* vcto, int cheque, int situacao, int centro, const char* valor) {
    x("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_GENE_EMPR_ID_TIPO_PGTO, ACER_GENE_TGEN_ID_TIPO_PGTO,"
      " ACER_GENE_ID_TIPO_PGTO, ACER_DTA_VCTO, ACER_BAIXA_CHEQUE, ACER_SITUACAO, ACER_VALOR_DOC, ACER_PLCT_CECU_ID,"
      " ACER_PLCT_CECU_EMPR_ID) VALUES (" + std::to_string(id) + ", 1, 0, 6, " + std::to_string(tipo) + ", '" + vcto +
      "', " + std::to_string(cheque) + ", " + std::to_string(situacao) + ", " + valor + ", " + std::to_string(centro) +
      ", 1)");
    mov(9, 1, id, centro == 0 ? 65 : 66, centro, valor);
  };
  acerto(1, 1, "2024-03-15", 0, 1, 0, "50");
  acerto(2, 2, "2099-12-31", 0, 1, 0, "35");
  acerto(3, 2, "2099-12-31", 1, 999, 0, "40");
  acerto(4, 1, "2024-03-15", 0, 2, 0, "5");
  acerto(5, 1, "2024-03-15", 0, 1, 1, "80");
  // A receivable paid by a post-dated cheque, a payable paid in cash.
  x("INSERT INTO ACERTOS_CONTAS_RECEBER (ACCR_ID, ACCR_EMPR_ID, ACCR_GENE_EMPR_ID_TIPO_PGTO, ACCR_GENE_TGEN_ID_TIPO_PGTO,"
    " ACCR_GENE_ID_TIPO_PGTO, ACCR_DTA_VCTO, ACCR_SITUACAO, ACCR_VALOR_DOC, ACCR_PLCT_CECU_ID, ACCR_PLCT_CECU_EMPR_ID)"
    " VALUES (1, 1, 0, 6, 2, '2099-12-31', 1, 25, 0, 1)");
  mov(16, 1, 1, 65, 0, "25");
  x("INSERT INTO ACERTOS_CONTAS_PAGAR (ACPG_ID, ACPG_EMPR_ID, ACPG_GENE_EMPR_ID_TIPO_PGTO, ACPG_GENE_TGEN_ID_TIPO_PGTO,"
    " ACPG_GENE_ID_TIPO_PGTO, ACPG_DTA_VCTO, ACPG_SITUACAO, ACPG_VALOR_DOC, ACPG_PLCT_CECU_ID, ACPG_PLCT_CECU_EMPR_ID)"
    " VALUES (1, 1, 0, 6, 1, '2024-03-15', 1, 20, 0, 1)");
  mov(17, 1, 1, 65, 0, "-20");
  // A sales-order payment by card, a purchase-invoice payment in cash.
  x("INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_GENE_EMPR_ID_TIPO_PGTO, ACPF_GENE_TGEN_ID_TIPO_PGTO,"
    " ACPF_GENE_ID_TIPO_PGTO, ACPF_DTA_VCTO, ACPF_SITUACAO, ACPF_VALOR_DOC, ACPF_PLCT_CECU_ID, ACPF_PLCT_CECU_EMPR_ID)"
    " VALUES (1, 1, 0, 6, 3, '2024-03-15', 1, 70, 0, 1)");
  mov(21, 1, 1, 65, 0, "70");
  x("INSERT INTO NF_ENTRADA_ACERTOS (NFAC_ID, NFAC_EMPR_ID, NFAC_GENE_EMPR_ID_TP_PGTO, NFAC_GENE_TGEN_ID_TP_PGTO,"
    " NFAC_GENE_ID_TP_PGTO, NFAC_DTA_VCTO, NFAC_SITUACAO, NFAC_VALOR, NFAC_PLCT_CECU_ID, NFAC_PLCT_CECU_EMPR_ID)"
    " VALUES (1, 1, 0, 6, 1, '2024-03-15', 1, 15, 0, 1)");
  mov(35, 1, 1, 65, 0, "-15");
  // A cheque batch already due.
  x("INSERT INTO BORDERO (BORD_ID, BORD_EMPR_ID, BORD_GENE_ID_TP_DOC, BORD_VALOR, BORD_PLCT_ID, BORD_PLCT_EMPR_ID,"
    " BORD_PLCT_CECU_ID, BORD_PLCT_CECU_EMPR_ID, BORD_DTA_CADASTRO) VALUES (1, 1, 2, 60, 64, 1, 0, 1, '2024-03-15')");
  mov(26, 1, 1, 64, 0, "60");
}

}  // namespace packages::tillclose::testing
