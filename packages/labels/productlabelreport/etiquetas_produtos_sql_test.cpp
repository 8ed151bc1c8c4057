/*
 * Checks the label statements against a real database holding the schema and the fixture rows,
 * shared by all tests of the suite. Three tests go through the data module, each with its own
 * connection and TFuncoes declared before the module so that they outlive it. The last one feeds
 * the product and sequential statements to isql, with the parameters written in as literals, and
 * counts texts in what it prints.
 */
#include "packages/labels/productlabelreport/etiquetas_produtos_sql.h"

#include <gtest/gtest.h>

#include <memory>

#include "packages/common/funcoes.h"
#include "packages/labels/productlabelreport/dm_etiquetas_produtos.h"
#include "packages/labels/testing/label_fixture.h"
#include "platform/db/testing/isql.h"
#include "platform/db/testing/test_database.h"

namespace packages::labels {
namespace {

using platform::db::DataSet;
using platform::db::FormatValue;
using platform::db::testing::TestDatabase;

// isql has no named parameters: the values go in as literals, for the check only.
std::string ComLiterais(std::string sql, const platform::db::Params& params) {
  for (const auto& [nome, valor] : params) {
    const std::string marca = ":" + nome;
    std::string literal = FormatValue(valor);
    // Timestamps need quotes and a fixed form; nn is the minutes, as mm already means the month.
    // The integers used here need no more than FormatValue.
    if (valor.GetKind() == platform::db::Value::Kind::kTimestamp) {
      literal = "'" + platform::FormatDateTime("yyyy-mm-dd hh:nn:ss", valor.AsTimestamp().value) + "'";
    }
    // Continues after the inserted literal, so replaced text is not searched again.
    for (size_t p = sql.find(marca); p != std::string::npos; p = sql.find(marca, p + literal.size())) {
      const size_t fim = p + marca.size();
      // Leaves a longer name alone: ":TAB" must not be replaced inside ":TAB_PRECO". The cast is
      // needed because isalnum is undefined for negative char values.
      if (fim < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[fim])) || sql[fim] == '_')) {
        p = fim;
        continue;
      }
      sql.replace(p, marca.size(), literal);
    }
  }
  return sql;
}

size_t Ocorrencias(const std::string& texto, const std::string& trecho) {
  size_t n = 0;
  // Steps by one character, so overlapping matches count too: "AA" occurs twice in "AAA".
  for (size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1)) ++n;
  return n;
}

class PrintDataSetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    banco_ = std::make_unique<TestDatabase>(TestDatabase::Content::kSchema);
    auto c = banco_->Connect();
    testing::InsereFixture(c);
  }
  static void TearDownTestSuite() { banco_.reset(); }

  // Values come in row order, so comparing them with a list checks the sorting as well.
  std::vector<std::string> Coluna(const DataSet& ds, const char* campo) {
    std::vector<std::string> valores;
    for (size_t i = 0; i < ds.RowCount(); ++i) valores.push_back(FormatValue(ds.Get(i, campo)));
    return valores;
  }

  // Static because GoogleTest's suite hooks are static, while each test gets a new fixture object.
  static std::unique_ptr<TestDatabase> banco_;
};
std::unique_ptr<TestDatabase> PrintDataSetsTest::banco_;

TEST_F(PrintDataSetsTest, ProductDataSetListsVariantsOncePlainType1ProductsAndOnlyValidPrices) {
  auto conexao = banco_->Connect();
  packages::TFuncoes funcoes;
  funcoes.SetConexao(&conexao);
  funcoes.SetEmp_ID(1);
  TDMEtiquetasProdutos dm(funcoes);
  dm.AbreProdutos(1, testing::kTabela);
  // A reference, so after the second AbreProdutos below it shows the new result.
  const DataSet& p = dm.cdsProdutos();
  // 103 has company-0 variants: listed once per variant, never by itself;
  // 104 is of type 2, 105's price expired, 106 is inactive, 107's price has
  // no validity.
  EXPECT_EQ(Coluna(p, "PROD_DESCRICAO"), (std::vector<std::string>{"ARROZ AGULHINHA 5KG", "BISCOITO MAIZENA",
                                                                    "CAMISETA BASICA M", "CAMISETA BASICA P"}));
  EXPECT_EQ(Coluna(p, "IMPRIMIR"), (std::vector<std::string>(4, "0")));
  EXPECT_EQ(Coluna(p, "ID"), (std::vector<std::string>{"P", "P", "G", "G"}));
  // For a variant PROG_ID is the product's id, so both CAMISETA rows show 103.
  EXPECT_EQ(Coluna(p, "PROG_ID"), (std::vector<std::string>{"101", "102", "103", "103"}));
  EXPECT_EQ(Coluna(p, "COD_BAR"), (std::vector<std::string>{"7891000315507", "INT-000102", "", "2000000005015"}));
  EXPECT_EQ(Coluna(p, "COD_PESQ")[3], "CAMP-A");
  EXPECT_EQ(FormatValue(p.Get(0, "ESTOQUE_ATUAL")), "40");
  EXPECT_EQ(FormatValue(p.Get(0, "PROD_MARCA")), "MARCA A");
  EXPECT_EQ(FormatValue(p.Get(0, "PROD_MODELO")), "MODELO X");
  EXPECT_EQ(FormatValue(p.Get(0, "TPRC_PRC_FINAL")), "1234,5");
  // Four characteristics reach a label; the fifth never does.
  const char* descr[] = {"CARAC_DESCR1", "CARAC_DESCR2", "CARAC_DESCR3", "CARAC_DESCR4"};
  const char* valor[] = {"CARAC_VALOR1", "CARAC_VALOR2", "CARAC_VALOR3", "CARAC_VALOR4"};
  // Each pair is checked at the same index, which fails if description and value were read from
  // different characteristics.
  const char* esperado[][2] = {{"COR", "AZUL"}, {"TAMANHO", "G"}, {"PESO", "5KG"}, {"ORIGEM", "RS"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(FormatValue(p.Get(0, descr[i])), esperado[i][0]);
    EXPECT_EQ(FormatValue(p.Get(0, valor[i])), esperado[i][1]);
  }
  // Looks through all columns of all rows, since the fifth characteristic could surface in another
  // field.
  for (size_t c = 0; c < p.FieldCount(); ++c) {
    for (size_t r = 0; r < p.RowCount(); ++r) EXPECT_NE(FormatValue(p.GetAt(r, c)), "QUINTA");
  }
  // Table 8 gives no rows, and the default price table reads 7 afterwards.
  dm.AbreProdutos(1, 8);
  EXPECT_EQ(p.RowCount(), 0u);
  EXPECT_EQ(funcoes.TabPrecoPadrao(), "7");
}

TEST_F(PrintDataSetsTest, ListsOpenWithTheCompanyRule) {
  auto conexao = banco_->Connect();
  packages::TFuncoes funcoes;
  funcoes.SetConexao(&conexao);
  funcoes.SetEmp_ID(1);
  TDMEtiquetasProdutos dm(funcoes);
  dm.AbreListas();
  EXPECT_EQ(Coluna(dm.cdsEtiquetas(), "ETIQ_ID"), (std::vector<std::string>{"11", "12", "13", "14"}));
  EXPECT_EQ(Coluna(dm.cdsEtiquetas(), "TIPO_ETIQUETA"),
            (std::vector<std::string>{"PRODUTOS", "SEQUENCIAL", "PRODUTOS", "PRODUTOS"}));
  EXPECT_EQ(Coluna(dm.cdsGrupoProduto(), "GENE_DESCR"), (std::vector<std::string>{"BISCOITOS", "MERCEARIA"}));
  EXPECT_EQ(Coluna(dm.cdsPesq_Marca_Equip(), "GENE_ID"), (std::vector<std::string>{"10"}));
  EXPECT_EQ(Coluna(dm.cdsPesq_Modelo_Equip(), "GENE_ID"), (std::vector<std::string>{"20"}));
  // std::find compares whole texts, so "CAMISETA BASICA" below is the product itself, not one of
  // its variants. It is listed because the search list hides a product only for variants of its
  // own company, whereas the product data set hides it for company-0 ones.
  const auto produtos = Coluna(dm.cdsPesq_Produtos(), "PROD_DESCRICAO");
  EXPECT_EQ(produtos.front(), "ARROZ AGULHINHA 5KG");
  // Company-0 variants belong to the shared list (integration), not company 1's.
  EXPECT_NE(std::find(produtos.begin(), produtos.end(), "CAMISETA BASICA"), produtos.end());
  EXPECT_EQ(std::find(produtos.begin(), produtos.end(), "CAMISETA BASICA P"), produtos.end());
  EXPECT_EQ(std::find(produtos.begin(), produtos.end(), "INATIVO"), produtos.end());
  dm.AbrePesqTabPreco();
  // Only the count is compared, because the statement does not fix the order.
  EXPECT_EQ(Coluna(dm.cdsPesqTabPreco(), "GENE_ID").size(), 2u);
}

TEST_F(PrintDataSetsTest, SequentialStatementBindsEveryValueAndCountsTheWholeEndDay) {
  auto conexao = banco_->Connect();
  packages::TFuncoes funcoes;
  funcoes.SetConexao(&conexao);
  funcoes.SetEmp_ID(1);
  TDMEtiquetasProdutos dm(funcoes);
  FiltroCodBarraSeq f;
  f.empresa = 1;
  f.tabelaPreco = testing::kTabela;
  f.dataInicial = platform::EncodeDateTime(2026, 3, 1);
  f.dataFinal = platform::EncodeDateTime(2026, 3, 5);
  dm.AbreCodBarraSeq(f);
  // With 5 March as the end, the limit becomes 6 March 00:00; the third code appears only once the
  // date condition is gone.
  EXPECT_EQ(Coluna(dm.cdsCodBarraSeq(), "PRBS_COD_BARRA"), (std::vector<std::string>{"SEQ-101-0001", "SEQ-101-0002"}));
  EXPECT_EQ(FormatValue(dm.cdsCodBarraSeq().Get(0, "FATOR_CAIXA")), "12");
  EXPECT_EQ(FormatValue(dm.cdsCodBarraSeq().Get(0, "PROD_OMIE_ID")), "900101");
  f.dataFinal.reset();  // one date alone filters on none
  dm.AbreCodBarraSeq(f);
  EXPECT_EQ(dm.cdsCodBarraSeq().RowCount(), 3u);
  // Group 4 gives no rows, which shows that the code condition is applied; the matching codes
  // below bring the three rows back.
  f.grupo = 4;
  dm.AbreCodBarraSeq(f);
  EXPECT_EQ(dm.cdsCodBarraSeq().RowCount(), 0u);
  f.grupo = 3;
  f.marca = 10;
  f.modelo = 20;
  f.produto = 101;
  const ComandoSql c = MontaSqlCodBarraSeq(f);
  EXPECT_NE(c.sql.find("PROD_GENE_ID_MODELO = :PROD_GENE_ID_MODELO"), std::string::npos);
  // Works because the fixed text contains no "101" of its own, so a match could only come from the
  // product code.
  EXPECT_EQ(c.sql.find("101"), std::string::npos) << "values are parameters, never SQL text";
  dm.AbreCodBarraSeq(f);
  EXPECT_EQ(dm.cdsCodBarraSeq().RowCount(), 3u);
}

TEST_F(PrintDataSetsTest, TheEnginesOwnToolRunsTheProductAndSequentialStatements) {
  // isql runs a statement only once it is terminated, hence the added semicolon.
  const std::string produtos = platform::db::testing::RunIsql(
      banco_->File(),
      ComLiterais(kSqlProdutos, {{"EMPR_ID", 1}, {"TAB_PRECO", testing::kTabela}}) + ";\n");
  EXPECT_EQ(Ocorrencias(produtos, "CAMISETA BASICA P"), 1u) << produtos;
  EXPECT_EQ(Ocorrencias(produtos, "CAMISETA BASICA M"), 1u);
  EXPECT_EQ(Ocorrencias(produtos, "ARROZ AGULHINHA 5KG"), 1u);
  // The trailing space matters: isql pads its columns, so the product listed by itself would be a
  // third match besides variants P and M.
  EXPECT_EQ(Ocorrencias(produtos, "CAMISETA BASICA "), 2u) << "the product with variants is not listed by itself";
  EXPECT_EQ(Ocorrencias(produtos, "KIT PRESENTE"), 0u);
  EXPECT_EQ(Ocorrencias(produtos, "PRECO VENCIDO"), 0u);
  EXPECT_EQ(Ocorrencias(produtos, "SEM VALIDADE"), 0u);
  EXPECT_EQ(Ocorrencias(produtos, "QUINTA"), 0u);
  // isql reports an SQL error as text, and the zero counts above would also pass on a failed
  // statement.
  EXPECT_EQ(Ocorrencias(produtos, "Statement failed"), 0u);

  FiltroCodBarraSeq f;
  f.empresa = 1;
  f.tabelaPreco = testing::kTabela;
  f.dataInicial = platform::EncodeDateTime(2026, 3, 1);
  f.dataFinal = platform::EncodeDateTime(2026, 3, 5);
  const ComandoSql c = MontaSqlCodBarraSeq(f);
  const std::string seq = platform::db::testing::RunIsql(banco_->File(), ComLiterais(c.sql, c.params) + ";\n");
  EXPECT_EQ(Ocorrencias(seq, "SEQ-101-0001"), 1u) << seq;
  EXPECT_EQ(Ocorrencias(seq, "SEQ-101-0002"), 1u) << "15:00 of the end day is included";
  EXPECT_EQ(Ocorrencias(seq, "SEQ-101-0003"), 0u);
}

}  // namespace
}  // namespace packages::labels
