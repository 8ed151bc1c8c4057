/*
 * Exercises the line rules on a new order held by a real data module, with services and parts
 * picked from the price lists. The fixture prepares the order and its price table, and its helpers
 * add lines that are left unposted. The tests then follow price, quantity and discount through one
 * line, spoil complete lines one value at a time for Valida, give a changed line back, and write
 * technicians to a line and to the order.
 */
#include "packages/serviceorders/linhas_os.h"

#include <gtest/gtest.h>

#include "packages/serviceorders/testing_os.h"

namespace packages::serviceorders {
namespace {

namespace db = platform::db;
using db::Value;

class LinhasOsTest : public testing::ServiceDesk {
 protected:
  // The order gets its customer and its price table (1, 514, 1) before the two price lists are
  // opened, and the helpers below pick from those lists.
  LinhasOsTest() {
    dm_ = std::make_unique<TdmOs_Simplificada>(f());
    dm_->PreparaOS();
    dm_->NovaOS();
    dm_->SetOs("OSSP_CLIE_ID", 15);
    dm_->SetOs("OSSP_CLIE_EMPR_ID", 1);
    dm_->SetOs("OSSP_TPRC_GENE_EMPR_ID_TAB_PRC", 1);
    dm_->SetOs("OSSP_TPRC_GENE_TGEN_ID_TAB_PRC", 514);
    dm_->SetOs("OSSP_TPRC_GENE_ID_TAB_PRC", 1);
    dm_->AbrePesq_Serv();
    dm_->AbrePesq_Pecas();
  }
  // A line picked from the table (not yet posted).
  size_t Servico(const std::string& codigo) {
    // The search takes a condition instead of a user's choice and answers with the kColunasServico
    // columns, which PreencheServico then puts into the new line. A test that needs the line
    // posted calls PostServico itself.
    const size_t linha = dm_->NovoServico();
    dm_->PreencheServico(
        linha, f().Busca_Registro(dm_->cdsTabPre_Serv, TdmOs_Simplificada::kColunasServico, "PROD_ID = " + codigo));
    return linha;
  }
  size_t Peca(const std::string& codigo) {
    // Same steps as for a service, but the parts list is searched by PRODUTO_ID instead of
    // PROD_ID.
    const size_t linha = dm_->NovaPeca();
    dm_->PreenchePeca(
        linha, f().Busca_Registro(dm_->cdsTabPre_Pecas, TdmOs_Simplificada::kColunasPeca, "PRODUTO_ID = " + codigo));
    return linha;
  }
  // Takes the column name without its prefix, so one check can serve services and parts.
  double N(bool servico, size_t linha, const char* campo) {
    const db::DataSet& ds = servico ? dm_->cdsOs_Servicos : dm_->cdsOs_Pecas;
    return TdmOs_Simplificada::Numero(ds.Get(linha, std::string(servico ? "OSSR_" : "OSPC_") + campo));
  }

  std::unique_ptr<TdmOs_Simplificada> dm_;
};

// Runs the same steps on a service and on a part, in the order the rules need: price, then
// quantity for the total, then discount. Expected values are built from the table price of the
// picked item.
TEST_F(LinhasOsTest, QuantityAndPriceGiveTheTotalAndTheUnitDiscount) {
  LinhasOS linhas(*dm_);
  for (const bool servico : {true, false}) {
    SCOPED_TRACE(servico ? "serviço" : "peça");
    const size_t linha = servico ? Servico("100") : Peca("200");
    const double final = N(servico, linha, "VALOR_FINAL");
    // The setting does not forbid item discounts at this point, so the lower price is kept as
    // given.
    EXPECT_DOUBLE_EQ(linhas.AplicaPreco(servico, linha, final - 2), final - 2);
    linhas.AplicaQuantidade(servico, linha, 3);
    // The price was lowered first, so the total is built on final - 2; for a table price of 80
    // that is 3 × 78 = 234.
    EXPECT_DOUBLE_EQ(N(servico, linha, "VALOR_TOTAL"), 3 * (final - 2));
    linhas.AplicaDesconto(servico, linha);
    EXPECT_DOUBLE_EQ(N(servico, linha, "VALOR_DESCONTO"), 2);
    // A quantity not above 0 changes nothing; the total is cut, not rounded.
    linhas.AplicaQuantidade(servico, linha, 0);
    EXPECT_DOUBLE_EQ(N(servico, linha, "QTDE"), 3);
    linhas.AplicaPreco(servico, linha, 3.335);
    linhas.AplicaQuantidade(servico, linha, 3);
    // 3 × 3.335 is 10.005, and the third decimal is dropped.
    EXPECT_DOUBLE_EQ(N(servico, linha, "VALOR_TOTAL"), 10.0);
    // Above the table price there is no discount, so the 2 stored earlier has to go back to 0.
    linhas.AplicaPreco(servico, linha, final + 1);
    linhas.AplicaDesconto(servico, linha);
    EXPECT_DOUBLE_EQ(N(servico, linha, "VALOR_DESCONTO"), 0);
    EXPECT_TRUE(linhas.Completa(servico, linha));
    linhas.LimpaItem(servico, linha);
    EXPECT_FALSE(linhas.Completa(servico, linha));
  }

  // Without discounts on items a lower price is raised to the table price.
  Executa("INSERT INTO CONF_OS_SIMP (CFOS_ID, CFOS_EMPR_ID, CFOS_PERM_DESC_ITEM) VALUES (1, 1, 0)");
  // The row was inserted straight into the table; without reopening, the data module would still
  // hold the configuration it read before.
  dm_->Reabre(dm_->cdsConf_OS);
  const size_t linha = Servico("101");
  // Service 101 has a table price of 40, so the 10 asked for is raised to it, both in the answer
  // and in the line.
  EXPECT_DOUBLE_EQ(linhas.AplicaPreco(true, linha, 10), 40);
  EXPECT_DOUBLE_EQ(N(true, linha, "VALOR_VENDA"), 40);
}

// Each case starts from one complete service and one complete part and spoils a single value, so
// the refusal can only come from that value. The service cases also show that a good part line
// lets the check go on to the services.
TEST_F(LinhasOsTest, ValidaNamesTheFirstLineASaveRefuses) {
  using Onde = LinhasOS::Recusa::Onde;
  // An empty onde means that no refusal is expected. Texts are compared too, since the negative
  // price messages for parts and services differ in their last character.
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    std::optional<Onde> onde;
    std::string mensagem;
  };
  LinhasOS linhas(*dm_);
  // The changes address row 0, which is the only row of its set because the loop empties both sets
  // before adding the lines.
  const Caso casos[] = {
      {"complete lines", [&] {}, std::nullopt, ""},
      {"part without item", [&] { linhas.LimpaItem(false, 0); }, Onde::kPecaIncompleta,
       "Informe todos os dados da peça antes de tentar inserí-lo."},
      {"part of quantity 0", [&] { dm_->cdsOs_Pecas.Set(0, "OSPC_QTDE", 0.0); }, Onde::kValor,
       "Não e possível inserir quantidade menor ou igual a 0!"},
      {"part below 0", [&] { dm_->cdsOs_Pecas.Set(0, "OSPC_VALOR_VENDA", -1.0); }, Onde::kValor,
       "Não e possível inserir valor unitário menor que 0!"},
      {"service without item", [&] { dm_->cdsOs_Servicos.Set(0, "OSSR_TPRC_PROD_ID", Value()); },
       Onde::kServicoIncompleto, "Informe todos os dados do serviço antes de tentar inserí-lo."},
      {"service below 0", [&] { dm_->cdsOs_Servicos.Set(0, "OSSR_VALOR_VENDA", -1.0); }, Onde::kValor,
       "Não e possível inserir valor unitário menor que 0."},
      {"part without its price table", [&] { dm_->cdsOs_Pecas.Set(0, "OSPC_TPRC_GENE_ID_TAB_PRC", Value()); },
       Onde::kPecaIncompleta, "Informe todos os dados da peça antes de tentar inserí-lo."},
      {"service without its product's company", [&] { dm_->cdsOs_Servicos.Set(0, "OSSR_TPRC_PROD_EMPR_ID", Value()); },
       Onde::kServicoIncompleto, "Informe todos os dados do serviço antes de tentar inserí-lo."},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    while (dm_->cdsOs_Servicos.RowCount() > 0) dm_->cdsOs_Servicos.Delete(0);
    while (dm_->cdsOs_Pecas.RowCount() > 0) dm_->cdsOs_Pecas.Delete(0);
    // Posted, as a save sees them (a service line takes its key then).
    const size_t servico = Servico("100");
    // Gives the line a quantity above 0, which the complete case needs in order to pass.
    linhas.AplicaQuantidade(true, servico, 1);
    ASSERT_TRUE(dm_->PostServico(servico));
    const size_t peca = Peca("200");
    linhas.AplicaQuantidade(false, peca, 1);
    ASSERT_TRUE(dm_->PostPeca(peca));
    // Done after both posts have succeeded, so it is Valida that meets the bad value and not the
    // post.
    caso.prepara();
    const auto recusa = linhas.Valida();
    // An assertion that ends the test, because the lines below read through both optionals.
    ASSERT_EQ(recusa.has_value(), caso.onde.has_value());
    if (!recusa) continue;
    EXPECT_EQ(recusa->onde, *caso.onde);
    EXPECT_EQ(recusa->mensagem, caso.mensagem);
  }
}

// Covers two things on one service line: Desfaz after a price and quantity change, and
// RecalculaDescontos after prices were written past AplicaPreco.
TEST_F(LinhasOsTest, LinesGivenBackAndDiscountsRecalculated) {
  LinhasOS linhas(*dm_);
  const size_t linha = Servico("100");
  linhas.AplicaQuantidade(true, linha, 2);
  ASSERT_TRUE(dm_->PostServico(linha));
  // Taken after the post, so the copy also holds the key that the post gave to the line.
  const auto original = LinhasOS::Copia(dm_->cdsOs_Servicos, linha);
  linhas.AplicaPreco(true, linha, 70);
  linhas.AplicaQuantidade(true, linha, 5);
  // Price 70 and quantity 5 have to give way to the copied 80 and 2.
  linhas.Desfaz(true, linha, original);
  EXPECT_DOUBLE_EQ(N(true, linha, "QTDE"), 2);
  EXPECT_DOUBLE_EQ(N(true, linha, "VALOR_VENDA"), 80);

  // Every posted line gets its discount again; the totals follow.
  dm_->cdsOs_Servicos.Set(linha, "OSSR_VALOR_VENDA", 75.0);
  const size_t peca = Peca("200");
  // Written directly into the column, so nothing has worked out the discount for this price yet.
  dm_->cdsOs_Pecas.Set(peca, "OSPC_VALOR_VENDA", 9.5);
  ASSERT_TRUE(dm_->PostPeca(peca));
  linhas.RecalculaDescontos();
  // The table prices are 80 for the service and 10 for the part: 80 - 75 = 5 and 10 - 9.5 = 0.5.
  EXPECT_DOUBLE_EQ(N(true, linha, "VALOR_DESCONTO"), 5);
  EXPECT_DOUBLE_EQ(N(false, peca, "VALOR_DESCONTO"), 0.5);
  // Two units at 75 make 150; the old price of 80 would have given 160.
  EXPECT_DOUBLE_EQ(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_SERVICO")), 150);
}

// The same answer text is written to a service line and to the order, and then an empty one to
// each, because only the order loses the company in that case.
TEST_F(LinhasOsTest, ATechnicianIntoALineOrTheOrder) {
  LinhasOS linhas(*dm_);
  const size_t linha = Servico("100");
  linhas.DefineTecnico(dm_->cdsOs_Servicos, linha, "OSSR_OSTC_ID", "OSSR_OSTC_EMPR_ID", "OSTC_NOME", "3;1;CARLOS");
  EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->cdsOs_Servicos.Get(linha, "OSSR_OSTC_ID")), 3);
  EXPECT_EQ(TdmOs_Simplificada::Texto(dm_->cdsOs_Servicos.Get(linha, "OSTC_NOME")), "CARLOS");
  // None chosen: a line keeps its technician's company, the order loses it.
  linhas.DefineTecnico(dm_->cdsOs_Servicos, linha, "OSSR_OSTC_ID", "OSSR_OSTC_EMPR_ID", "OSTC_NOME", "");
  EXPECT_TRUE(dm_->cdsOs_Servicos.Get(linha, "OSSR_OSTC_ID").IsNull());
  EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->cdsOs_Servicos.Get(linha, "OSSR_OSTC_EMPR_ID")), 1);
  // The order's set is passed itself, as DefineTecnico recognises it by address.
  linhas.DefineTecnico(dm_->cdsOs_Simplificada, 0, "OSSP_OSTC_ID", "OSSP_OSTC_EMPR_ID", "OSTC_NOME", "3;1;CARLOS");
  EXPECT_EQ(TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_OSTC_EMPR_ID")), 1);
  linhas.DefineTecnico(dm_->cdsOs_Simplificada, 0, "OSSP_OSTC_ID", "OSSP_OSTC_EMPR_ID", "OSTC_NOME", "");
  EXPECT_TRUE(dm_->Os("OSSP_OSTC_EMPR_ID").IsNull());
}

}  // namespace
}  // namespace packages::serviceorders
