/*
 * Tests how choosing a customer fills a service order and what a change of customer or price table
 * would throw away. The fixture builds a data module with one new, unsaved order; a test drives
 * ClienteOS on it and reads the outcome from the order's own columns. Rows inserted during a test
 * are not in lists opened before, so the list concerned is reopened before it is used. Customers,
 * phones and equipment are passed as semicolon-joined text, the shape in which Busca_Registro
 * answers.
 */
#include "packages/serviceorders/cliente_os.h"

#include <gtest/gtest.h>

#include "packages/serviceorders/testing_os.h"

namespace packages::serviceorders {
namespace {

namespace db = platform::db;

class ClienteOsTest : public testing::ServiceDesk {
 protected:
  ClienteOsTest() {
    dm_ = std::make_unique<TdmOs_Simplificada>(f());
    dm_->PreparaOS();
    // Appends the order row the tests write to; without it Os() would read null for whatever
    // column is asked.
    dm_->NovaOS();
    Abre();
  }
  // The lists the form opens when it shows.
  void Abre() {
    dm_->Reabre(dm_->cdsCli_Financ);
    dm_->Reabre(dm_->cdsPesq_Tab_Preco);
  }
  std::string Os(const char* campo) { return TdmOs_Simplificada::Texto(dm_->Os(campo)); }
  // Gives a customer a price table of its own, a row of GENERICA under 1/514. Abre has to run
  // afterwards, or cdsCli_Financ still holds what it read before the insert.
  void TabelaPropria(int cliente, int tabela) {
    Executa("INSERT INTO CLIENTE_FINANC (CLIF_CLIE_ID, CLIF_CLIE_EMPR_ID, CLIF_EMPR_ID, CLIF_GENE_EMPR_ID_TAB_PRC,"
            " CLIF_GENE_TGEN_ID_TAB_PRC, CLIF_GENE_ID_TAB_PRC) VALUES (" +
            std::to_string(cliente) + ", 1, 1, 1, 514, " + std::to_string(tabela) + ")");
  }

  std::unique_ptr<TdmOs_Simplificada> dm_;
};

TEST_F(ClienteOsTest, TakesThePreferredAddressAndPhoneAndNoneForACustomerWithout) {
  // An address and a phone of another type come first by id but are not preferred.
  Executa("INSERT INTO CLIENTE_END (CLEN_ID, CLEN_CLIE_ID, CLEN_CLIE_EMPR_ID, CLEN_GENE_EMPR_ID_TP_END,"
          " CLEN_GENE_TGEN_ID_TP_END, CLEN_GENE_ID_TP_END, CLEN_ENDERECO, CLEN_NUMERO, CLEN_BAIRRO) VALUES"
          " (2, 15, 1, 0, 2, 2, 'RUA DO COMERCIO', 5, 'CENTRO')");
  Executa("INSERT INTO CLIENTE_TEL (CLIT_ID, CLIT_CLIE_ID, CLIT_CLIE_EMPR_ID, CLIT_GENE_EMPR_ID_TP_TEL,"
          " CLIT_GENE_TGEN_ID_TP_TEL, CLIT_GENE_ID_TP_TEL, CLIT_DDD, CLIT_NUMERO) VALUES (1, 15, 1, 0, 3, 2, '11', '40404040')");
  ClienteOS cliente(*dm_);
  cliente.Carrega("15;1;MARIA DA SILVA");
  EXPECT_EQ(Os("CLIE_RAZAO_SOCIAL"), "MARIA DA SILVA");
  // Address 8 and phone 3 are the preferred ones, although ids 2 and 1 were just inserted for the
  // same customer.
  EXPECT_EQ(Os("OSSP_CLEN_ID"), "8");
  EXPECT_EQ(Os("OSSP_CLIT_ID"), "3");
  EXPECT_EQ(Os("CLIT_NUMERO"), "99998888");
  ASSERT_EQ(dm_->cdsEndereco.RowCount(), 1u);

  cliente.Carrega("16;1;JOAO PEREIRA");
  // Customer 16 has no address, so the one taken for customer 15 must be emptied and not stay on
  // the order.
  EXPECT_TRUE(dm_->Os("OSSP_CLEN_ID").IsNull());
  EXPECT_EQ(dm_->cdsEndereco.RowCount(), 0u);
  EXPECT_EQ(Os("OSSP_CLIT_ID"), "4");
  EXPECT_EQ(Os("CLIT_DDD"), "21");

  // A phone picked instead; none picked empties it.
  cliente.DefineTelefone("9;16;31;12345678;1");
  // The third part of the answer, 31, replaces the area code 21 that came with the customer.
  EXPECT_EQ(Os("CLIT_DDD"), "31");
  cliente.DefineTelefone("");
  EXPECT_TRUE(dm_->Os("CLIT_NUMERO").IsNull());
  cliente.Limpa();
  for (const char* campo : {"OSSP_CLIE_ID", "CLIE_RAZAO_SOCIAL", "OSSP_TPRC_GENE_ID_TAB_PRC", "TAB_PRECO"}) {
    EXPECT_TRUE(dm_->Os(campo).IsNull()) << campo;
  }

  // A name holding ";", as the customer search answers it, is taken whole.
  Executa("INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_ATIVO) VALUES (41, 1, 'ACME; FILIAL', 1)");
  dm_->Reabre(dm_->cdsPesq_Clientes);
  // The answer reads "41;1;ACME; FILIAL", so cutting at every semicolon would leave only "ACME" as
  // the name.
  cliente.Carrega(f().Busca_Registro(dm_->cdsPesq_Clientes, "CLIE_ID;CLIE_EMPR_ID;CLIE_RAZAO_SOCIAL", "CLIE_ID = 41"));
  EXPECT_EQ(Os("OSSP_CLIE_ID"), "41");
  EXPECT_EQ(Os("CLIE_RAZAO_SOCIAL"), "ACME; FILIAL");
}

TEST_F(ClienteOsTest, OwnTableWinsOverTheDefaultAndWithNeitherTheTableStays) {
  TabelaPropria(16, 2);
  Abre();
  ClienteOS cliente(*dm_);
  cliente.Carrega("16;1;JOAO PEREIRA");
  EXPECT_EQ(cliente.AplicaTabelaDoCliente(), ClienteOS::Tabela::kDoCliente);
  EXPECT_EQ(Os("OSSP_TPRC_GENE_ID_TAB_PRC"), "2");
  EXPECT_EQ(Os("TAB_PRECO"), "ATACADO");

  // No table of its own was given to customer 15, so the default one, table 1, replaces the table
  // 2 left by customer 16.
  cliente.Carrega("15;1;MARIA DA SILVA");
  EXPECT_EQ(cliente.AplicaTabelaDoCliente(), ClienteOS::Tabela::kPadrao);
  EXPECT_EQ(Os("OSSP_TPRC_GENE_ID_TAB_PRC"), "1");
  EXPECT_EQ(Os("TAB_PRECO"), "VAREJO");
  // Applying a table also loads its services, so an item can be picked straight away.
  EXPECT_GT(dm_->cdsTabPre_Serv.RowCount(), 0u);

  // With the mark cleared on the whole 514 group there is no default left. The order then keeps
  // VAREJO from the step before instead of losing its table.
  Executa("UPDATE GENERICA SET GENE_NUMBER1 = 0 WHERE GENE_TGEN_ID = 514");
  Abre();
  EXPECT_EQ(cliente.AplicaTabelaDoCliente(), ClienteOS::Tabela::kNenhuma);
  EXPECT_EQ(Os("TAB_PRECO"), "VAREJO");
  // An empty first argument clears the table, whatever the numbers after it are.
  cliente.DefineTabela("", 1, 2, 3, 4);
  EXPECT_TRUE(dm_->Os("OSSP_TPRC_GENE_ID_TAB_PRC").IsNull());
}

TEST_F(ClienteOsTest, TheQuestionsNameWhatAChangeDeletes) {
  ClienteOS cliente(*dm_);
  // An empty question means there is nothing to delete, so nothing needs confirming.
  EXPECT_EQ(cliente.PerguntaTrocaCliente(), "");
  cliente.Carrega("15;1;MARIA DA SILVA");
  // Asserted because the item searches below read the lists that applying the table opens.
  ASSERT_EQ(cliente.AplicaTabelaDoCliente(), ClienteOS::Tabela::kPadrao);
  cliente.DefineEquipamento("7;1;15;1;NOTEBOOK");
  EXPECT_EQ(Os("CLEQ_DESCRICAO"), "NOTEBOOK");
  EXPECT_EQ(cliente.PerguntaTrocaCliente(),
            "Já foram lançados nesta ordem de serviço:\r* Equipamento\rPara alterar o cliente é necessário excluí-los(as) "
            "\rDeseja Continuar?");
  const std::string servico =
      f().Busca_Registro(dm_->cdsTabPre_Serv, TdmOs_Simplificada::kColunasServico, "PROD_ID = 100");
  const size_t linha = dm_->NovoServico();
  dm_->PreencheServico(linha, servico);
  ASSERT_TRUE(dm_->PostServico(linha));
  const std::string peca = f().Busca_Registro(dm_->cdsTabPre_Pecas, TdmOs_Simplificada::kColunasPeca, "PRODUTO_ID = 200");
  const size_t linhaPeca = dm_->NovaPeca();
  dm_->PreenchePeca(linhaPeca, peca);
  ASSERT_TRUE(dm_->PostPeca(linhaPeca));
  EXPECT_EQ(cliente.PerguntaTrocaTabela(),
            "Já foram lançados nesta ordem de serviço:\rServiço e Peças\rPara alterar a tabela de preço é necessário "
            "excluí-los(as) \rDeseja Continuar?");
  // The configured label replaces the default word for services, while parts keep "Peças" because
  // no label is given for them.
  Executa("INSERT INTO CONF_OS_SIMP (CFOS_ID, CFOS_EMPR_ID, CFOS_LBL_SERVICOS) VALUES (1, 1, 'Mão de obra')");
  dm_->Reabre(dm_->cdsConf_OS);
  EXPECT_NE(cliente.PerguntaTrocaCliente().find("* Mão de obra\r* Peças\r* Equipamento\r"), std::string::npos)
      << cliente.PerguntaTrocaCliente();

  cliente.ApagaDoClienteAnterior();
  EXPECT_EQ(dm_->cdsOs_Servicos.RowCount(), 0u);
  EXPECT_EQ(dm_->cdsOs_Pecas.RowCount(), 0u);
  EXPECT_TRUE(dm_->Os("OSSP_CLEQ_ID").IsNull());
  // The question is empty again, which shows that what it named is what was deleted.
  EXPECT_EQ(cliente.PerguntaTrocaCliente(), "");
}

}  // namespace
}  // namespace packages::serviceorders
