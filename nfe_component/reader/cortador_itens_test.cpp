#include "nfe_component/reader/cortador_itens.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace nfe {
namespace {

// The walk as it reads when spelled out: cut the first item, remove its first
// occurrence from the text, and search the shortened text from the start
// again. Copies the text once per item; the cutter must give the same items.
std::vector<std::string> PorRemocao(std::string textos) {
  auto cortar = [](const std::string& t) -> std::string {
    const size_t inicio = t.find("<det nItem=");
    const size_t fim = t.find("</det>");
    if (inicio == std::string::npos || fim == std::string::npos || fim < inicio) return {};
    return t.substr(inicio, fim + 6 - inicio);
  };
  std::vector<std::string> itens;
  for (std::string atual = cortar(textos); atual.find("<det nItem=") != std::string::npos;
       atual = cortar(textos)) {
    itens.push_back(atual);
    textos.erase(textos.find(atual), atual.size());
  }
  return itens;
}

std::vector<std::string> PeloCortador(const std::string& textos) {
  std::vector<std::string> itens;
  for (CortadorItens c(textos); !c.Atual().empty(); c.Avancar()) itens.emplace_back(c.Atual());
  return itens;
}

TEST(CortadorItens, GivesTheItemsOfTheRemovalWalk) {
  const std::string casos[] = {
      "",
      "<det nItem=\"1\">a</det>",
      "<det nItem=\"1\">a</det>\n  <det nItem=\"2\">b</det>\n",
      "<det nItem=\"1\">a</det><det nItem=\"2\">b",
      "<det nItem=\"1\">a</det></det><det nItem=\"2\">b</det>",
      "<det nItem=\"1\">a</det>x<det nItem=\"2\">b</det>y<det nItem=\"3\">c</det>",
      // What is left in front of item 2 joins what follows it into a closing
      // tag, which ends the walk before item 3.
      "<det nItem=\"1\">a</det>X</de<det nItem=\"2\">b</det>t><det nItem=\"3\">c</det>",
      // ... or into an opening one.
      "<det nItem=\"1\">a</det><det nIt<det nItem=\"2\">b</det>em=\"9\">z</det>",
  };
  for (const std::string& caso : casos) {
    SCOPED_TRACE(caso);
    EXPECT_EQ(PeloCortador(caso), PorRemocao(caso));
  }
}

TEST(CortadorItens, GivesTheItemsOfTheRemovalWalkOnShuffledFragments) {
  const std::vector<std::string> pedacos = {
      "<det nItem=\"1\">", "<det nItem=\"2\">", "</det>", "</de", "t>", "<det nIt", "em=\"3\">",
      "x", " ", "\n", "<prod>p</prod>", "<det", " nItem=\"4\">"};
  std::mt19937 gerador(20240517);
  for (int rodada = 0; rodada < 3000; ++rodada) {
    std::string texto = "<det nItem=\"0\">";
    const int n = 1 + static_cast<int>(gerador() % 24);
    for (int i = 0; i < n; ++i) texto += pedacos[gerador() % pedacos.size()];
    SCOPED_TRACE(texto);
    ASSERT_EQ(PeloCortador(texto), PorRemocao(texto));
  }
}

}  // namespace
}  // namespace nfe
