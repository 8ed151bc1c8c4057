/*
 * Runs the data module against a test database without any screen. Each test appends a row, gives
 * it a payment form, and where storing matters posts it and calls Grava. Field checks read the
 * data set, while checks of what was stored go by SQL straight to the tables.
 */
#include "packages/registers/paymentterms/dm_paymentterms.h"

#include <gtest/gtest.h>

#include "packages/common/testing/test_host.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"

namespace packages::paymentterms {
namespace {

namespace db = platform::db;

// Gives each test its own host and an opened data module.
class DmPaymenttermsTest : public ::testing::Test {
 protected:
  void SetUp() override { dm_.Abre(); }
  // Asks the database and not the data set, so it sees only what was really stored.
  std::string Valor(const std::string& sql) { return platform::db::testing::PrimeiroTexto(host_.Conexao(), sql); }
  // Returns the row appended but not yet posted; the test posts it. An empty `forma` leaves the
  // term without a payment form.
  size_t Novo(const char* descricao, const char* forma) {
    const size_t linha = dm_.cdsPaymentterms.Append();
    dm_.cdsPaymentterms.Set(linha, "COPA_DESCRICAO", std::string(descricao));
    dm_.cdsPaymentterms.Set(linha, "COPA_QTDE_PARCELAS", int64_t{3});
    dm_.SaiCodigoFormaPagamento(linha, forma);
    return linha;
  }

  // Declared before dm_, which keeps a reference to this host's helper: it is built first and
  // destroyed last.
  testing::TestHost host_;
  TDmPaymentterms dm_{host_.Funcoes()};
};

TEST_F(DmPaymenttermsTest, OnlyFormsTheCompanyEnabledResolve) {
  const size_t linha = dm_.cdsPaymentterms.Append();
  EXPECT_TRUE(dm_.SaiCodigoFormaPagamento(linha, "3"));
  EXPECT_EQ(dm_.cdsPaymentterms.Get(linha, "FORMA_PAGAMENTO").AsText(), "CARTAO DE DEBITO");
  EXPECT_EQ(dm_.cdsPaymentterms.Get(linha, "COPA_GENE_TGEN_ID_FORMA_PGTO").AsInteger(), 6);
  EXPECT_EQ(dm_.cdsPaymentterms.Get(linha, "COPA_GENE_EMPR_ID_FORMA_PGTO").AsInteger(), 0);
  // CHEQUE exists but company 1 did not enable it.
  EXPECT_FALSE(dm_.SaiCodigoFormaPagamento(linha, "2"));
  for (const char* campo : {"COPA_GENE_ID_FORMA_PGTO", "FORMA_PAGAMENTO", "COPA_GENE_TGEN_ID_FORMA_PGTO",
                            "COPA_GENE_EMPR_ID_FORMA_PGTO"}) {
    EXPECT_TRUE(dm_.cdsPaymentterms.Get(linha, campo).IsNull()) << campo;
  }
  for (const char* codigo : {"1) OR (1=1", "1 OR 1=1", "'", "0x10", "  ", "1=1"}) {
    // Puts a valid form back before each code, so the null checked below comes from this code and
    // not from the round before.
    dm_.SaiCodigoFormaPagamento(linha, "1");
    EXPECT_FALSE(dm_.SaiCodigoFormaPagamento(linha, codigo)) << codigo;
    EXPECT_TRUE(dm_.cdsPaymentterms.Get(linha, "COPA_GENE_ID_FORMA_PGTO").IsNull()) << codigo;
  }
  ASSERT_EQ(dm_.cdsPesquisaFormaPagamento.RowCount(), 3u);
  host_.Funcoes().FilaEscolhaRegistro(0);  // CARTAO DE CREDITO, first by description
  EXPECT_TRUE(dm_.EscolheFormaPagamento(linha));
  EXPECT_EQ(dm_.cdsPaymentterms.Get(linha, "COPA_GENE_ID_FORMA_PGTO").AsInteger(), 4);
  // An empty choice stands for the user giving up the search.
  host_.Funcoes().FilaEscolhaRegistro(std::nullopt);
  EXPECT_FALSE(dm_.EscolheFormaPagamento(linha));
  EXPECT_TRUE(dm_.cdsPaymentterms.Get(linha, "FORMA_PAGAMENTO").IsNull());
}

TEST_F(DmPaymenttermsTest, FirstSaveCreatesTheGeneratorAndStoresTheDateWithoutTime) {
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_PAYMENTTERMS_1'"), "0");
  const size_t linha = Novo("30/60/90", "4");
  dm_.cdsPaymentterms.Post(linha);
  dm_.Grava();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_PAYMENTTERMS_1'"), "1");
  // Read as key 1, company 1, user 1, then the form's company 0, type 6 and id 4.
  EXPECT_EQ(Valor("SELECT COPA_ID || '/' || COPA_EMPR_ID || '/' || COPA_USER_ID || '/' || COPA_GENE_EMPR_ID_FORMA_PGTO "
                  "|| '/' || COPA_GENE_TGEN_ID_FORMA_PGTO || '/' || COPA_GENE_ID_FORMA_PGTO FROM PAYMENTTERMS"),
            "1/1/1/0/6/4");
  // None of the three parts can be negative, so a sum of 0 means that hour, minute and second are
  // each 0.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM PAYMENTTERMS WHERE EXTRACT(HOUR FROM COPA_DTA_CADASTRO) + "
                  "EXTRACT(MINUTE FROM COPA_DTA_CADASTRO) + EXTRACT(SECOND FROM COPA_DTA_CADASTRO) = 0 "
                  "AND COPA_DTA_CADASTRO = CAST('TODAY' AS DATE)"),
            "1");
  // Reading again shows that the stored reference joins to its form; before this the description
  // was only what Preenche had written into the row.
  dm_.Abre();
  ASSERT_EQ(dm_.cdsPaymentterms.RowCount(), 1u);
  EXPECT_EQ(dm_.cdsPaymentterms.Get(0, "FORMA_PAGAMENTO").AsText(), "CARTAO DE CREDITO");
}

TEST_F(DmPaymenttermsTest, ATermWithoutFormIsStoredButNotListed) {
  const size_t linha = Novo("SEM FORMA", "");
  dm_.cdsPaymentterms.Post(linha);
  dm_.Grava();
  // Counted in the table, where the term exists; the reopened set below leaves it out because its
  // form id is null.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM PAYMENTTERMS"), "1");
  dm_.Abre();
  EXPECT_EQ(dm_.cdsPaymentterms.RowCount(), 0u);
}

TEST_F(DmPaymenttermsTest, ARefusedSaveIsShownInCapitalsAndStaysPending) {
  // Takes key 1 of company 1. The company's generator has not been used yet, so the new term also
  // draws 1 and collides with this row.
  db::ExecuteAutoCommit(host_.Conexao(),
                        "INSERT INTO PAYMENTTERMS (COPA_ID, COPA_EMPR_ID, COPA_DESCRICAO) VALUES (1, 1, 'antiga')");
  const size_t linha = Novo("nova", "1");
  dm_.cdsPaymentterms.Post(linha);
  dm_.Grava();
  const auto alertas = host_.Dialogs().Alertas();
  ASSERT_FALSE(alertas.empty());
  const std::string& texto = alertas.back().mensagem;
  // rfind with position 0 can match only at the start, so this checks the beginning of the text.
  EXPECT_EQ(texto.rfind("Erro ao salvar as informações do técnico.\r[", 0), 0u) << texto;
  EXPECT_EQ(texto.back(), ']');
  EXPECT_NE(texto.find("PK_PAYMENTTERMS"), std::string::npos) << texto;
  EXPECT_EQ(alertas.back().tipo, platform::kAlertaInformacao);
  EXPECT_TRUE(dm_.cdsPaymentterms.HasChanges());
  // Still only the row inserted at the start: the refused one was not stored.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM PAYMENTTERMS"), "1");
}

}  // namespace
}  // namespace packages::paymentterms
