#include "platform/ui/traducao_qt.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/qt_dialogs.h"
#include "platform/ui/test_application.h"

namespace platform {
namespace {

// What the user reads on a button: its text without the accelerator mark.
std::string Legenda(const QAbstractButton* botao) {
  return botao == nullptr ? std::string("(sem botão)") : botao->text().remove('&').toStdString();
}

// The question every confirmation asks ("Confirma o fechamento do caixa ?")
// reads "Sim" and "Não" on its buttons, as the program's own boxes show it.
TEST(TraducaoQt, AStandardQuestionReadsSimAndNao) {
  ui::TestApplication();
  std::vector<std::string> legendas;
  QtDialogsOptions opcoes;
  opcoes.beforeShow = [&legendas](QMessageBox& box) {
    legendas = {Legenda(box.button(QMessageBox::Yes)), Legenda(box.button(QMessageBox::No))};
    QTimer::singleShot(0, &box, [&box] { box.button(QMessageBox::No)->click(); });
  };
  QtDialogs dialogs(opcoes);
  EXPECT_EQ(dialogs.Alerta("Confirma o fechamento do caixa ?", kAlertaAviso, true), kMrNo);
  EXPECT_EQ(legendas, (std::vector<std::string>{"Sim", "Não"}));
}

TEST(TraducaoQt, SaveAndCancelButtonsReadInPortuguese) {
  ui::TestApplication();
  QDialogButtonBox botoes(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Open |
                          QDialogButtonBox::Close);
  EXPECT_EQ(Legenda(botoes.button(QDialogButtonBox::Save)), "Salvar");
  EXPECT_EQ(Legenda(botoes.button(QDialogButtonBox::Cancel)), "Cancelar");
  EXPECT_EQ(Legenda(botoes.button(QDialogButtonBox::Open)), "Abrir");
  EXPECT_EQ(Legenda(botoes.button(QDialogButtonBox::Close)), "Fechar");
}

// A second call finds the translation again (each program calls it once; a
// failed lookup would leave English texts and say so).
TEST(TraducaoQt, TheTranslationIsFound) {
  EXPECT_TRUE(ui::TraduzirQtParaPortugues(ui::TestApplication()));
}

}  // namespace
}  // namespace platform
