/*
 * Checks the picker's rows without any server: category lists are built by hand, filtered by kind
 * and then searched, and the kind mappings and account codes are compared with fixed expectations.
 */
#include "packages/configuracoes/omie_params.h"

#include <gtest/gtest.h>

namespace packages::configuracoes {
namespace {

using shared::omie::CategoriaOmie;

TEST(OmieParamsTest, CategoriesOfOneKindOnlyInCodeOrderCleanedAndUpperCased) {
  // The fields are nature, description, code, expense flag and revenue flag. The two revenue rows
  // stand in reverse code order so that the sort shows, and the last two rows belong to no kind.
  const std::vector<CategoriaOmie> omie{
      {"R", "Vendas à vista", "1.01.02", "N", "S"},
      {"R", "Serviços", "1.01.01", "N", "S"},
      {"D", "Compras", "2.01.01", "S", "N"},
      {"X", "Ambas", "3.01.01", "S", "S"},
      {"X", "Nenhuma", "3.01.02", "N", "N"},
  };
  const auto credito = LinhasCategorias(omie, TTipoCategoria::tcaCredito);
  ASSERT_EQ(credito.size(), 2u);
  EXPECT_EQ(credito[0].CODIGO, "1.01.01");
  EXPECT_EQ(credito[1].CODIGO, "1.01.02");
  EXPECT_EQ(credito[1].NATUREZA, "R");
  EXPECT_EQ(credito[0].DESCRICAO, "SERVICOS");
  const auto debito = LinhasCategorias(omie, TTipoCategoria::tcaDebito);
  ASSERT_EQ(debito.size(), 1u);
  EXPECT_EQ(debito[0].CODIGO, "2.01.01");

  // The search takes the text as typed: descriptions are upper case.
  EXPECT_EQ(FiltraCategorias(credito, "VEN"), std::vector<size_t>{1});
  EXPECT_TRUE(FiltraCategorias(credito, "ven").empty());
  EXPECT_EQ(FiltraCategorias(credito, "").size(), 2u);
  // Longer than the description it begins with, so it must not match.
  EXPECT_TRUE(FiltraCategorias(credito, "VENDAS A VISTA E MAIS").empty());
}

TEST(OmieParamsTest, KindsMapOneToOneAndAccountsKeepTheirCodeInDecimal) {
  using shared::omie::TipoContaCorrente;
  EXPECT_EQ(TipoCCLocaltoTipoCCInterface(TTipoCC::tcCaixa), TipoContaCorrente::kCaixa);
  EXPECT_EQ(TipoCCLocaltoTipoCCInterface(TTipoCC::tcBancaria), TipoContaCorrente::kBanco);
  EXPECT_EQ(TipoCCLocaltoTipoCCInterface(TTipoCC::tcCartao), TipoContaCorrente::kCartao);
  EXPECT_EQ(TipoCCLocaltoTipoCCInterface(TTipoCC::tcCrediario), TipoContaCorrente::kCrediario);
  EXPECT_EQ(TipoCatCCLocaltoTipoCatCCInterface(TTipoCategoria::tcaCredito), shared::omie::TipoCategoria::kCredito);
  EXPECT_EQ(TipoCatCCLocaltoTipoCatCCInterface(TTipoCategoria::tcaDebito), shared::omie::TipoCategoria::kDebito);
  // This is 2^53 + 1, which a double cannot hold; a detour through floating point would change the
  // last digit.
  const auto linhas = LinhasContas({{9007199254740993LL, "Caixa", "1.01.03"}});
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].CC_ID, "9007199254740993");
  EXPECT_EQ(linhas[0].CATEGORIA, "1.01.03");
}

}  // namespace
}  // namespace packages::configuracoes
