/*
 * Checks which lines count as records and what a rewrite keeps, including a round trip through
 * both functions.
 */
#include "transmitter/workers/envia_omie/caixas_depositados.h"

#include <gtest/gtest.h>

namespace transmitter {
namespace {

TEST(CaixasDepositadosTest, OnlyWellFormedLinesOfTheCompanyAreRead) {
  // A bare LF ends "1;7" as well as CR LF would, and -2 is read because the parser takes a minus
  // sign.
  const std::string texto = "1;5\r\n2;5\r\n1;7\n1;x\r\n;3\r\n1;\r\n1;9;9\r\nlixo\r\n\r\n1;-2\r\n";
  EXPECT_EQ(LerCaixasDepositados(texto, 1), (std::set<int>{5, 7, -2}));
  EXPECT_EQ(LerCaixasDepositados(texto, 2), (std::set<int>{5}));
  EXPECT_TRUE(LerCaixasDepositados("", 1).empty());
}

TEST(CaixasDepositadosTest, WritingKeepsOtherCompaniesAndDropsUnreadableLines) {
  EXPECT_EQ(GravarCaixasDepositados("2;5\r\n1;5\r\nlixo\r\n", 1, {3, 4}), "2;5\r\n1;3\r\n1;4\r\n");
  // An empty set erases the company's only line.
  EXPECT_EQ(GravarCaixasDepositados("1;5\r\n", 1, {}), "");
  const std::string texto = GravarCaixasDepositados("", 7, {1, 2});
  EXPECT_EQ(LerCaixasDepositados(texto, 7), (std::set<int>{1, 2}));
}

}  // namespace
}  // namespace transmitter
