// Test support of the service orders: a test host on a fresh embedded
// database with one company's service desk: phases, a customer with phone,
// address and equipment, a technician, price table 1 (the default), two
// services (100, 101) and stock-controlled parts (200, 201) priced in it,
// with 10 units of each part available.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "packages/common/testing/test_host.h"
#include "platform/db/statement.h"
#include "platform/db/testing/isql.h"
#include "platform/db/transaction.h"
#include "platform/ui/test_application.h"

namespace packages::serviceorders::testing {

namespace db = platform::db;

// Each test gets its own desk, since gtest builds the fixture anew per test: the constructor
// creates the host and fills its database, and the helpers below let the test add rows, read
// results back and see the messages shown. Writes go through Executa, which commits every
// statement, while Conta and Valor read in a transaction of their own, so a check sees what is
// stored at that moment and not what a window still holds. Isql reads the same database file from
// outside the host's connection. Host and database access are shared by all helpers through host_.
class ServiceDesk : public ::testing::Test {
 protected:
  ServiceDesk() {
    platform::ui::TestApplication();
    host_ = std::make_unique<packages::testing::TestHost>(packages::testing::TestHost::Content::kSchema);
    // Each comma ends one statement; neighbouring literals without a comma are joined into one.
    // Customer 15 has phone 3, address 8 and equipment 7, while customer 16 has phone 4 and
    // equipment 9 but no address, so tests can tell the two apart. Phases 1 and 2 are of type 0
    // and phase 5 of type 4; phase 5 shares position 1 with phase 1.
    for (const char* sql : {
             "INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, CSIS_FLG_INTEGRACAO) VALUES (1, 0, 0)",
             "INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, CSIS_TPRC_VLR_ZERO) VALUES (2, 1, 0)",
             "INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
             " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE) VALUES"
             " (1, 1, 'ABERTA', 1, 1, 0, 520, 0)",
             "INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
             " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE) VALUES"
             " (2, 1, 'EM REPARO', 2, 1, 0, 520, 0)",
             "INSERT INTO OSS_FASE (OSFS_ID, OSFS_EMPR_ID, OSFS_DESCRICAO, OSFS_ORDEM, OSFS_ATIVO,"
             " OSFS_GENE_EMPR_ID_TP_FASE, OSFS_GENE_TGEN_ID_TP_FASE, OSFS_GENE_ID_TP_FASE) VALUES"
             " (5, 1, 'VISITA AGENDADA', 1, 1, 0, 520, 4)",
             "INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_ATIVO) VALUES (15, 1, 'MARIA DA SILVA', 1)",
             "INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_ATIVO) VALUES (16, 1, 'JOAO PEREIRA', 1)",
             "INSERT INTO CLIENTE_TEL (CLIT_ID, CLIT_CLIE_ID, CLIT_CLIE_EMPR_ID, CLIT_GENE_EMPR_ID_TP_TEL,"
             " CLIT_GENE_TGEN_ID_TP_TEL, CLIT_GENE_ID_TP_TEL, CLIT_DDD, CLIT_NUMERO) VALUES (3, 15, 1, 0, 3, 1, '11', '99998888')",
             "INSERT INTO CLIENTE_TEL (CLIT_ID, CLIT_CLIE_ID, CLIT_CLIE_EMPR_ID, CLIT_GENE_EMPR_ID_TP_TEL,"
             " CLIT_GENE_TGEN_ID_TP_TEL, CLIT_GENE_ID_TP_TEL, CLIT_DDD, CLIT_NUMERO) VALUES (4, 16, 1, 0, 3, 1, '21', '33334444')",
             "INSERT INTO CLIENTE_END (CLEN_ID, CLEN_CLIE_ID, CLEN_CLIE_EMPR_ID, CLEN_GENE_EMPR_ID_TP_END,"
             " CLEN_GENE_TGEN_ID_TP_END, CLEN_GENE_ID_TP_END, CLEN_ENDERECO, CLEN_NUMERO, CLEN_BAIRRO) VALUES"
             " (8, 15, 1, 0, 2, 1, 'RUA DAS FLORES', 12, 'CENTRO')",
             "INSERT INTO CLIENTE_EQUIPAMENTO (CLEQ_ID, CLEQ_EMPR_ID, CLEQ_CLIE_ID, CLEQ_CLIE_EMPR_ID, CLEQ_DESCRICAO)"
             " VALUES (7, 1, 15, 1, 'NOTEBOOK')",
             "INSERT INTO CLIENTE_EQUIPAMENTO (CLEQ_ID, CLEQ_EMPR_ID, CLEQ_CLIE_ID, CLEQ_CLIE_EMPR_ID, CLEQ_DESCRICAO)"
             " VALUES (9, 1, 16, 1, 'IMPRESSORA')",
             "INSERT INTO OSS_TECNICO (OSTC_ID, OSTC_EMPR_ID, OSTC_NOME, OSTC_ATIVO) VALUES (3, 1, 'CARLOS', 1)",
             "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) VALUES"
             " (1, 514, 1, 'VAREJO', 1)",
             "INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR, GENE_NUMBER1) VALUES"
             " (1, 514, 2, 'ATACADO', 0)",
         }) {
      Executa(sql);
    }
    // Products come first, because the price and stock rows below refer to them by id. Type 5 with
    // stock flag 0 makes a service, type 1 with flag 1 a stock-controlled part.
    Produto(100, "FORMATACAO", 5, 0);
    Produto(101, "LIMPEZA", 5, 0);
    Produto(200, "MEMORIA 8GB", 1, 1);
    Produto(201, "SSD 240GB", 1, 1);
    // All four prices are in table 1; table 2 (ATACADO) starts without any, so a test that needs
    // one there adds it with Preco.
    Preco(1, 100, 1, 80, 70, 60, 50);
    Preco(2, 101, 1, 40, 35, 30, 25);
    Preco(3, 200, 1, 10, 9, 8, 7);
    // Unlike the other three rows, this one has a special price of 0, so part 201 has a minimum of
    // 18 and no special price beneath it.
    Preco(4, 201, 1, 20, 18, 0, 15);
    // Only the parts get a stock row; the services were created without stock control.
    Estoque(200, 10);
    Estoque(201, 10);
  }

  // Runs one statement and commits it at once, so a connection opened later, such as the one Isql
  // uses, sees the row too.
  void Executa(const std::string& sql) { db::ExecuteAutoCommit(host_->Conexao(), sql); }
  // First column of the first row as an integer, -1 when that column is null. Meant for queries
  // that yield a row, such as COUNT(*) or MAX.
  int64_t Conta(const std::string& sql) {
    db::Transaction t(host_->Conexao());
    db::Statement s(t, sql);
    s.Execute();
    s.Fetch();
    return s.GetInt64(0).value_or(-1);
  }
  // Like Conta for amounts, but a query without rows also gives -1, so a missing row and a null
  // look the same to the caller.
  double Valor(const std::string& sql) {
    db::Transaction t(host_->Conexao());
    db::Statement s(t, sql);
    s.Execute();
    if (!s.Fetch()) return -1;
    return s.GetDouble(0).value_or(-1);
  }
  // What isql-fb, another attachment, reads.
  std::string Isql(const std::string& sql) {
    // The host's connection is closed while isql works on the file and opened again before the
    // output is returned, so the test can go on using the host afterwards.
    host_->Desconecta();
    std::string saida = db::testing::RunIsql(host_->Banco().File(), sql);
    host_->Reconecta();
    return saida;
  }
  // The name is put between the quotes as it is, so it must not hold an apostrophe. The product
  // belongs to company 1, is active and is not sold in fractions.
  void Produto(int id, const std::string& nome, int tipo, int estoque) {
    Executa("INSERT INTO PRODUTOS (PROD_ID, PROD_EMPR_ID, PROD_DESCRICAO, PROD_UNIDADE, PROD_GENE_EMPR_ID_TP_PROD,"
            " PROD_GENE_TGEN_ID_TP_PROD, PROD_GENE_ID_TP_PROD, PROD_FLG_ATIVO, PROD_FLG_ESTOQUE, PROD_FLG_FRACIONADO)"
            " VALUES (" + std::to_string(id) + ", 1, '" + nome + "', 'UN', 0, 4, " + std::to_string(tipo) + ", 1, " +
            std::to_string(estoque) + ", 0)");
  }
  // Amounts are final, minimum, special and retail price, in that order: Preco(1, 100, 1, 80, 70,
  // 60, 50) sells service 100 for 80 with a minimum of 70. The default dates keep the price valid
  // from 2020 to 2099; pass others, day first, to test one that is not yet valid or has expired.
  void Preco(int id, int produto, int tabela, double final, double minimo, double especial, double varejo,
             const std::string& vigencia = "01.01.2020", const std::string& validade = "31.12.2099") {
    Executa("INSERT INTO TAB_PRECO (TPRC_ID, TPRC_EMPR_ID, TPRC_GENE_EMPR_ID_TAB_PRC, TPRC_GENE_TGEN_ID_TAB_PRC,"
            " TPRC_GENE_ID_TAB_PRC, TPRC_PROD_ID, TPRC_PROD_EMPR_ID, TPRC_DTA_VIGENCIA, TPRC_DTA_VALIDADE, TPRC_PRC_FINAL,"
            " TPRC_PRC_MINIMO, TPRC_PRC_ESP, TPRC_PRC_VAREJO) VALUES (" +
            std::to_string(id) + ", 1, 1, 514, " + std::to_string(tabela) + ", " + std::to_string(produto) + ", 1, '" +
            vigencia + "', '" + validade + "', " + std::to_string(final) + ", " + std::to_string(minimo) + ", " +
            std::to_string(especial) + ", " + std::to_string(varejo) + ")");
  }
  // Sets the stock on hand and the available stock to the same amount, as if nothing were
  // reserved. The product id also serves as KARD_ID, so KARD_ID = 201 finds part 201, and a second
  // call for one product would repeat that id.
  void Estoque(int produto, double disponivel) {
    Executa("INSERT INTO KARDEX (KARD_ID, KARD_EMPR_ID, KARD_PROD_ID, KARD_PROD_EMPR_ID, KARD_ESTOQUE_ATUAL,"
            " KARD_ESTOQUE_DISP) VALUES (" + std::to_string(produto) + ", 1, " + std::to_string(produto) + ", 1, " +
            std::to_string(disponivel) + ", " + std::to_string(disponivel) + ")");
  }
  TFuncoes& f() { return host_->Funcoes(); }
  // Copies the texts, so a list taken before an action can be compared with one taken after it.
  std::vector<std::string> Mensagens() {
    std::vector<std::string> textos;
    for (const auto& a : host_->Dialogs().Alertas()) textos.push_back(a.mensagem);
    return textos;
  }

  // Owned by the fixture; derived fixtures reach it to register packages, open windows and queue
  // answers.
  std::unique_ptr<packages::testing::TestHost> host_;
};

}  // namespace packages::serviceorders::testing
