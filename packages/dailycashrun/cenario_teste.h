// Sessions and payments for the daily-run tests: the payment types, a
// closed session of company 1 and small writers of one payment of each
// origin with its cash movement. Terminal AA-BB-CC-00-11-22 is this
// workstation.
#pragma once

#include <string>

#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace packages::dailycashrun::testing {

inline constexpr char kTerminal[] = "AA-BB-CC-00-11-22";

class Cenario {
 public:
  explicit Cenario(const platform::db::Connection& conexao) : conexao_(conexao) {}

  void x(const std::string& sql) const { platform::db::ExecuteAutoCommit(conexao_, sql); }

  // Payment types, plans of company `empresa` for the codes the run uses.
  void Basico(int empresa = 1) const {
    const char* tipos[][2] = {{"1", "DINHEIRO"}, {"2", "CHEQUE"}, {"3", "CARTAO"}, {"4", "BOLETO"},
                              {"5", "DEPOSITO"}, {"12", "CREDIARIO"}};
    for (auto& t : tipos) {
      x(std::string("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 6, ") + t[0] +
        ", '" + t[1] + "')");
    }
    const std::string e = std::to_string(empresa);
    x("INSERT INTO CENTRO_CUSTO (CECU_ID, CECU_EMPR_ID, CECU_DESCRICAO) VALUES (0, " + e + ", 'CAIXA')");
    x("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO) VALUES (79, " + e +
      ", 0, " + e + ", '10009')");
    x("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO) VALUES (78, " + e +
      ", 0, " + e + ", '10018')");
    x("INSERT INTO PLANO_CONTAS (PLCT_ID, PLCT_EMPR_ID, PLCT_CECU_ID, PLCT_CECU_EMPR_ID, PLCT_CODIGO) VALUES (80, " + e +
      ", 0, " + e + ", '10020')");
  }

  // A closed session not yet reconciled (or an open one on this workstation).
  void Sessao(int id, const std::string& abertura, bool aberta = false, int empresa = 1) const {
    x("INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO, CAIX_CONCILIADO, CAIX_DT_ABERTURA,"
      " CAIX_USER_ID, CAIX_VALOR_ABERTURA) VALUES (" +
      std::to_string(id) + ", " + std::to_string(empresa) + ", '" + kTerminal + "', " + (aberta ? "1" : "0") + ", 0, '" +
      abertura + "', 1, 0)");
  }

  // One cash movement of session `caixa` naming payment `campo1` of origin `origem`.
  void Movimento(int caixa, int origem, int campo1, const std::string& valor, int empresa = 1) {
    ++camv_;
    x("INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_PLCT_CECU_ID,"
      " CAMV_PLCT_CECU_EMPR_ID, CAMV_VALOR, CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV, CAMV_GENE_ID_TAB_MOV,"
      " CAMV_CAMPO1_TAB_MOV, CAMV_CAMPO2_TAB_MOV, CAMV_CAMPO3_TAB_MOV) VALUES (" +
      std::to_string(camv_) + ", " + std::to_string(empresa) + ", " + std::to_string(caixa) + ", " +
      std::to_string(empresa) + ", 0, " + std::to_string(empresa) + ", " + valor + ", 0, " + std::to_string(origem) +
      ", 1, " + std::to_string(campo1) + ", " + std::to_string(empresa) + ", 0)");
  }

  // A service-order payment (order `os`) moved in session `caixa`.
  void AcertoOs(int caixa, int id, int os, int tipo, const std::string& vcto, const std::string& valor,
                int situacao = 1, int cheque = 0, const std::string& extra = "", const std::string& valoresExtra = "") {
    x("INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_OSSP_ID, ACER_OSSP_EMPR_ID, ACER_GENE_EMPR_ID_TIPO_PGTO,"
      " ACER_GENE_TGEN_ID_TIPO_PGTO, ACER_GENE_ID_TIPO_PGTO, ACER_DTA_VCTO, ACER_VALOR_DOC, ACER_SITUACAO,"
      " ACER_BAIXA_CHEQUE, ACER_PLCT_ID, ACER_PLCT_EMPR_ID, ACER_PLCT_CECU_ID, ACER_PLCT_CECU_EMPR_ID" + extra +
      ") VALUES (" + std::to_string(id) + ", 1, " + std::to_string(os) + ", 1, 0, 6, " + std::to_string(tipo) + ", '" +
      vcto + "', " + valor + ", " + std::to_string(situacao) + ", " + std::to_string(cheque) + ", 65, 1, 0, 1" +
      valoresExtra + ")");
    Movimento(caixa, 9, id, valor);
  }

  void OrdemServico(int id, int cliente, const std::string& numero) const {
    x("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_NUMERO) VALUES (" +
      std::to_string(id) + ", 1, " + std::to_string(cliente) + ", 1, '" + numero + "')");
  }

 private:
  const platform::db::Connection& conexao_;
  int camv_ = 0;
};

}  // namespace packages::dailycashrun::testing
