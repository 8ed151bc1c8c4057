/*
 * Checks FormaDigitada against a table of closing modes, kinds and typed codes, on a real order
 * with a fresh payment per case. Each case writes the setting, reopens the configuration and the
 * order, types the code and then looks at both the answer and the payment's columns.
 */
#include "packages/serviceorders/formas_pagamento_os.h"

#include <gtest/gtest.h>

#include "packages/serviceorders/testing_desk.h"

namespace packages::serviceorders {
namespace {

class FormasPagamentoOsTest : public testing::Balcao {};

// Which typed form a cheque (2) or other payment (3) takes, with the till
// closing the orders (the company's enabled forms) or not (fixed lists).
TEST_F(FormasPagamentoOsTest, TypedFormCodesFollowTheCompanysClosingMode) {
  // Forms 2 and 5 are enabled for company 1. CodigoAceito reads these rows only in the cases with
  // mode 1.
  Executa("INSERT INTO CONF_SISTEMA_PAGTO (CSPG_ID, CSPG_EMPR_ID, CSPG_GENE_EMPR_ID_TP_PAGTO, CSPG_GENE_TGEN_ID_TP_PAGTO,"
          " CSPG_GENE_ID_TP_PAGTO) VALUES (1, 1, 0, 6, 2)");
  Executa("INSERT INTO CONF_SISTEMA_PAGTO (CSPG_ID, CSPG_EMPR_ID, CSPG_GENE_EMPR_ID_TP_PAGTO, CSPG_GENE_TGEN_ID_TP_PAGTO,"
          " CSPG_GENE_ID_TP_PAGTO) VALUES (2, 1, 0, 6, 5)");
  struct Caso {
    int central;
    int tipo;
    std::string codigo;
    bool aceito;
  };
  // Mode 1 with kind 2 and code "5" is enabled yet refused, since the exclusions of the kind still
  // apply.
  const std::vector<Caso> casos = {
      {0, 2, "2", true},   {0, 2, "10", true},  {0, 2, "1", false}, {0, 2, "5", false},
      {0, 3, "5", true},   {0, 3, "2", false},  {0, 3, "1", false}, {0, 3, "x", false},
      {1, 2, "2", true},   {1, 2, "10", false},  // not enabled for the company
      {1, 3, "5", true},   {1, 2, "5", false},   {1, 3, "2", false}, {0, 3, "5 OR 1=1", false},
  };
  Ordem(40, 100);
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.central) + "/" + std::to_string(c.tipo) + "/" + c.codigo);
    Executa("UPDATE CONF_OS_SIMP SET CFOS_USAR_CENTRAL_IMPRESSA = " + std::to_string(c.central));
    // The update went straight to the table, so the data module's copy has to be read again.
    dm_->Reabre(dm_->cdsConf_OS);
    ASSERT_TRUE(dm_->AbreOS(40));
    // A new object per case starts with unopened lists and no filter from the case before.
    FormasPagamentoOS formas(*dm_);
    const size_t linha = pagamentos_->NovoPagamento(c.tipo, 10);
    EXPECT_EQ(formas.FormaDigitada(c.tipo, linha, c.codigo), c.aceito);
    const auto& a = dm_->cdsAcertos;
    EXPECT_EQ(a.Get(linha, "ACER_GENE_ID_TIPO_PGTO").IsNull(), !c.aceito);
    EXPECT_EQ(a.Get(linha, "TIPO_PAGAMENTO").IsNull(), !c.aceito);
    // Drops the pending payment so that the next case starts without it.
    dm_->cdsAcertos.CancelUpdates();
  }
}

}  // namespace
}  // namespace packages::serviceorders
