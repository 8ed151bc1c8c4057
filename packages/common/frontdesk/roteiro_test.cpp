// The reader of frontdesk's scripts of steps (--roteiro): what a script says
// becomes steps with their arguments and waits; a line that is not a step is
// refused, naming the line and why.
#include "packages/common/frontdesk/roteiro.h"

#include <gtest/gtest.h>

namespace packages::frontdesk {
namespace {

// Feeds whole scripts as strings to LerRoteiro and checks the steps or the error text it hands
// back through its two output parameters. The first test reads one script that uses the commands
// in their accepted forms and compares each step, in order, with a table. The second runs a table
// of bad scripts, each with fresh outputs, and compares the message word for word, so rewording an
// error in the reader means changing it here too.
TEST(RoteiroTest, ReadsEveryCommandWithItsArgumentsAndWait) {
  // The escapes are undone twice: the compiler leaves \"aberto\" and C:\\loja in the script, and
  // the reader turns these into "aberto" and C:\loja. The menu line ends in \r\n, and its \r must
  // not reach the argument.
  const std::string roteiro =
      "# abre o caixa\n"
      "\n"
      "menu \"Abertura de Caixa\"\r\n"
      "  espera janela Tftillopen 30\n"
      "digita \"Fundo de caixa:\" \"1.234,50\"\n"
      "tecla Enter\n"
      "tecla Ctrl+S edt_numero\n"
      "clica \"Gravar\"\n"
      "escolhe cbx_forma \"DINHEIRO\"\n"
      "marca chk_ativo\n"
      "desmarca chk_ativo\n"
      "responde OK 5\n"
      "espera fechada Tftillopen\n"
      "espera texto \"Caixa \\\"aberto\\\" em C:\\\\loja\" 120\n"
      "foto caixa-aberto\n"
      "marca grdPedidos \"BOM PRATO\" Selecione\n"
      "desmarca grdPedidos \"121\" \"Selecione\"\n"
      "celula grdPedidos \"BOM PRATO\" \"Nº.  Nota\"\n"
      "celula grdPedidos Autorizada \"Situação Nfe\" 90\n";
  std::vector<PassoRoteiro> passos;
  std::string erro;
  ASSERT_TRUE(LerRoteiro(roteiro, passos, erro)) << erro;
  struct Esperado {
    int linha;
    Comando comando;
    std::vector<std::string> argumentos;
    int segundos;
  };
  const std::vector<Esperado> esperados = {
      {3, Comando::Menu, {"Abertura de Caixa"}, 15},
      {4, Comando::EsperaJanela, {"Tftillopen"}, 30},
      {5, Comando::Digita, {"Fundo de caixa:", "1.234,50"}, 15},
      {6, Comando::Tecla, {"Enter"}, 15},
      {7, Comando::Tecla, {"Ctrl+S", "edt_numero"}, 15},
      {8, Comando::Clica, {"Gravar"}, 15},
      {9, Comando::Escolhe, {"cbx_forma", "DINHEIRO"}, 15},
      {10, Comando::Marca, {"chk_ativo"}, 15},
      {11, Comando::Desmarca, {"chk_ativo"}, 15},
      {12, Comando::Responde, {"OK"}, 5},
      {13, Comando::EsperaFechada, {"Tftillopen"}, 15},
      {14, Comando::EsperaTexto, {"Caixa \"aberto\" em C:\\loja"}, 120},
      {15, Comando::Foto, {"caixa-aberto"}, 15},
      {16, Comando::Marca, {"grdPedidos", "BOM PRATO", "Selecione"}, 15},
      {17, Comando::Desmarca, {"grdPedidos", "121", "Selecione"}, 15},
      {18, Comando::Celula, {"grdPedidos", "BOM PRATO", "Nº.  Nota"}, 15},
      {19, Comando::Celula, {"grdPedidos", "Autorizada", "Situação Nfe"}, 90},
  };
  // Must stop the test on a mismatch, since the loop indexes both vectors by the size of passos.
  ASSERT_EQ(passos.size(), esperados.size());
  for (size_t i = 0; i < passos.size(); ++i) {
    SCOPED_TRACE(passos[i].texto);
    EXPECT_EQ(passos[i].linha, esperados[i].linha);
    EXPECT_EQ(passos[i].comando, esperados[i].comando);
    EXPECT_EQ(passos[i].argumentos, esperados[i].argumentos);
    EXPECT_EQ(passos[i].segundos, esperados[i].segundos);
  }
  // The step's text loses the two leading spaces of its line but keeps the wait.
  EXPECT_EQ(passos[1].texto, "espera janela Tftillopen 30");
  EXPECT_EQ(NomeComando(passos[1].comando), "espera janela");
}

TEST(RoteiroTest, RefusesTheFirstLineThatIsNotAStepNamingIt) {
  // The waits 0 and 601 sit just outside the accepted range of 1 to 600. The null case passes its
  // length, 9, because a plain literal would end at the \0 and leave only "menu A".
  const struct {
    std::string roteiro;
    std::string erro;
  } casos[] = {
      {"menu \"Caixa\"\nabre Caixa\n", "linha 2: comando desconhecido \"abre\""},
      {"digita edt \"sem fim\n", "linha 1: aspas sem fechar"},
      {"digita edt\n", "linha 1: \"digita\" pede 2 argumentos"},
      {"tecla Enter edt mais\n", "linha 1: \"tecla\" pede 1 ou 2 argumentos"},
      {"clica\n", "linha 1: \"clica\" pede 1 argumento"},
      // A check box alone, or a grid with its row and column: never two.
      {"marca grade \"121\"\n", "linha 1: \"marca\" pede 1 argumento (caixa) ou 3 (grade, linha e coluna)"},
      {"desmarca g l c x\n", "linha 1: \"desmarca\" pede 1 ou 3 argumentos"},
      {"celula grade \"121\"\n", "linha 1: \"celula\" pede 3 argumentos"},
      {"espera janela X 601\n", "linha 1: \"601\" não é um número de segundos entre 1 e 600"},
      {"espera janela X 0\n", "linha 1: \"0\" não é um número de segundos entre 1 e 600"},
      {"espera\n", "linha 1: \"espera\" pede janela, fechada ou texto"},
      {"espera \"janela\" X\n", "linha 1: \"espera\" pede janela, fechada ou texto"},
      {"\"menu\" Caixa\n", "linha 1: o passo começa por um comando, não por um texto entre aspas"},
      {"menu \"\"\n", "linha 1: argumento vazio"},
      // A number in quotes is a text, not a wait.
      {"espera texto \"A\" \"30\"\n", "linha 1: \"espera texto\" pede 1 argumento"},
      {std::string("menu A\0B\n", 9), "linha 1: caractere nulo"},
  };
  for (const auto& caso : casos) {
    std::vector<PassoRoteiro> passos;
    std::string erro;
    EXPECT_FALSE(LerRoteiro(caso.roteiro, passos, erro)) << caso.roteiro;
    EXPECT_EQ(erro, caso.erro) << caso.roteiro;
  }
}

}  // namespace
}  // namespace packages::frontdesk
