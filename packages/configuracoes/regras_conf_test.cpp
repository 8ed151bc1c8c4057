/*
 * Checks the pure rules of the settings tabs against fixed expectations: the alert text in both
 * directions, the cuts of a scale bar code, the order of the margins and the duplicate and invalid
 * scans. The preview runs from a table of cases that carry their own layout, so a new edge case is
 * one more row. The scans run on a small list built in memory, so no database is needed.
 */
#include "packages/configuracoes/regras_conf.h"

#include <gtest/gtest.h>

namespace packages::configuracoes {
namespace {

TEST(AlertaBoletoTest, StoresTheCodesInTableOrderAndReadsThemBack) {
  std::array<bool, kAlertas> todos{};
  todos.fill(true);
  EXPECT_EQ(AlertaToString(todos), "-15;-10;-07;-05;-02;02;05;07;10;15;00;PAGO;");
  // Five signed codes take 4 characters with their ";", six two-digit codes take 3 and "PAGO;"
  // takes 5: 20 + 18 + 5 = 43.
  EXPECT_EQ(AlertaToString(todos).size(), 43u);
  EXPECT_EQ(AlertaToString({}), "");
  EXPECT_EQ(StringToAlerta("-15;-10;-07;-05;-02;02;05;07;10;15;00;PAGO;"), todos);
  // Items out of table order and an unknown one still tick by code: -02 is index 4 and PAGO is
  // index 11.
  const auto alguns = StringToAlerta("PAGO;xx;-02;");
  for (size_t i = 0; i < kAlertas; ++i) EXPECT_EQ(alguns[i], i == 4 || i == 11) << i;
}

TEST(PreviaBalancaTest, CutsProductAndReadValueAndNeverFails) {
  // For 2123456012349, positions 2 to 7 give 123456 and 8 to 12 give 01234, which three decimals
  // turn into 01,234.
  const LayoutBalanca layout{"2", "13", "2", "7", "8", "12", "3"};
  struct Caso {
    const char* nome;
    LayoutBalanca layout;
    const char* codigo;
    std::optional<PreviaBalanca> esperado;
  };
  const Caso casos[] = {
      {"exemplo", layout, "2123456012349", PreviaBalanca{"123456", "01,234"}},
      {"um a menos que o total", layout, "212345601234", PreviaBalanca{"", ""}},
      {"prefixo errado", layout, "3123456012349", std::nullopt},
      {"sem decimais", {"2", "13", "2", "7", "8", "12", "0"}, "2123456012349", PreviaBalanca{"123456", "01234,"}},
      {"decimais acima do lido", {"2", "13", "2", "7", "8", "12", "9"}, "2123456012349", PreviaBalanca{"123456", ",01234"}},
      {"posições zero", {"2", "13", "0", "0", "0", "0", "0"}, "2123456012349", PreviaBalanca{"", ","}},
      {"além do fim", {"2", "5", "4", "40", "50", "60", "1"}, "2123456", PreviaBalanca{"3456", ","}},
      {"campos vazios", {"", "", "", "", "", "", ""}, "", PreviaBalanca{"", ","}},
      // Positions and the total length count characters, an accented one included.
      {"acento no produto", layout, "2é23456012349", PreviaBalanca{"é23456", "01,234"}},
      {"acento a mais que o total", layout, "2é2345601234", PreviaBalanca{"", ""}},
      {"acento no valor", layout, "2123456ç12349", PreviaBalanca{"123456", "ç1,234"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto previa = PreviaCodigoBalanca(c.layout, c.codigo);
    // Must be a fatal check, since the comparisons below dereference both optionals; a mismatch
    // ends the whole test, not just this case.
    ASSERT_EQ(previa.has_value(), c.esperado.has_value());
    if (!previa) continue;
    EXPECT_EQ(previa->produto, c.esperado->produto);
    EXPECT_EQ(previa->valorLido, c.esperado->valorLido);
  }
}

TEST(MargensTest, TheFirstBrokenOrderNamesItsMargin) {
  EXPECT_EQ(ValidaMargens(10, 20, 0, 0)->foco, CampoMargem::kFinal);
  EXPECT_EQ(ValidaMargens(30, 20, 25, 0)->foco, CampoMargem::kMinimo);
  // Final 30, minimum 25 and special 20 are in order; special 20 below wholesale 22 is the break,
  // and the focus is the margin that is too low.
  EXPECT_EQ(ValidaMargens(30, 25, 20, 22)->foco, CampoMargem::kEspecial);
  EXPECT_FALSE(ValidaMargens(30, 25, 20, 10).has_value());
  EXPECT_EQ(ValidaMargens(30, 25, 20, 22)->mensagem,
            "O Percentual da Margem de Lucro PREÇO ESPECIAL não pode ser menor que a Margem de Lucro do Preço de "
            "Atacado!");
}

TEST(ChavesCpfTest, DuplicatesOfCustomersIncludeTheFirstRow) {
  auto lista = platform::db::DataSet::EmMemoria(
      {{"ID", platform::db::ColumnType{platform::db::Value::Kind::kInteger}}, {"CPF", platform::db::ColumnType{platform::db::Value::Kind::kText}}});
  for (auto [id, cpf] : std::vector<std::pair<int, const char*>>{{1, "111"}, {2, "111"}, {3, "111"}, {4, ""}, {5, ""}}) {
    const size_t r = lista.Append();
    lista.Set(r, "ID", id);
    lista.Set(r, "CPF", cpf);
    lista.Post(r);
  }
  EXPECT_EQ(ChavesDuplicadas(lista, "ID", "CPF", true), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // Rows 1 and 4 drop out here because they are the first to hold "111" and the empty text.
  EXPECT_EQ(ChavesDuplicadas(lista, "ID", "CPF", false), (std::vector<std::string>{"2", "3", "5"}));
  EXPECT_EQ(ChavesInvalidas(lista, "ID", "CPF").size(), 5u);
  EXPECT_TRUE(TemDuplicidade(lista, "CPF"));
}

}  // namespace
}  // namespace packages::configuracoes
