#include "platform/ui/lugar_janela.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/dialogs.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/test_application.h"

namespace platform {
namespace {

TEST(LugarJanela, CentredOnTheParentOrTheFreeAreaAndKeptInsideIt) {
  const QRect livre(0, 0, 1366, 728);  // a panel takes the bottom 40
  struct Caso {
    QSize moldura;
    std::optional<QRect> sobre;
    QRect esperado;
  };
  const Caso casos[] = {
      {{400, 200}, std::nullopt, {483, 264, 400, 200}},
      {{400, 200}, QRect(100, 100, 600, 400), {200, 200, 400, 200}},
      // Over a parent near the bottom: pushed up, not off the screen.
      {{400, 621}, QRect(100, 500, 400, 200), {100, 107, 400, 621}},
      // Near the right edge.
      {{400, 200}, QRect(1200, 0, 166, 100), {966, 0, 400, 200}},
      // Larger than the free area: its top left corner shows.
      {{1400, 800}, std::nullopt, {0, 0, 1400, 800}},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(LugarCentrado(c.moldura, livre, c.sobre), c.esperado) << c.moldura.width() << "x" << c.moldura.height();
  }
  EXPECT_EQ(DentroDaArea(QRect(0, 162, 900, 621), livre), QRect(0, 107, 900, 621));
  EXPECT_EQ(DentroDaArea(QRect(10, 10, 100, 100), livre), QRect(10, 10, 100, 100));
}

// A window that grows after it was shown (a panel opened inside it) stays
// on the screen, as it would not by itself.
TEST(LugarJanela, AWindowThatGrowsAfterItIsShownIsBroughtBackOnTheScreen) {
  ui::TestApplication();
  const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
  QDialog janela;
  janela.resize(600, tela.height() / 2);
  PosicionaJanela(&janela);
  MantemNaTela(&janela);
  janela.show();
  QApplication::processEvents();
  EXPECT_TRUE(tela.contains(janela.frameGeometry()));
  janela.resize(600, tela.height() - 20);
  QApplication::processEvents();
  EXPECT_TRUE(tela.contains(janela.frameGeometry())) << janela.frameGeometry().y() << "+" << janela.height();
  // Moved by the user, it stays where he put it.
  janela.move(tela.left() + 5, tela.top() + 3);
  QApplication::processEvents();
  EXPECT_EQ(janela.frameGeometry().topLeft(), tela.topLeft() + QPoint(5, 3));
}

// The message boxes are wide enough for their titles, inside the free area,
// and a confirmation that throws work away starts on No: Enter answers No.
TEST(LugarJanela, MessageBoxesFitTheirTitlesAndEnterTakesTheDefaultButton) {
  ui::TestApplication();
  struct Caso {
    bool estiloCaixa;
    bool confirmar;
    BotaoPadrao padrao;
    int esperado;
  };
  const Caso casos[] = {
      {false, false, BotaoPadrao::kSim, kMrOk},
      {false, true, BotaoPadrao::kSim, kMrYes},
      {false, true, BotaoPadrao::kNao, kMrNo},
      {true, true, BotaoPadrao::kNao, kMrNo},
  };
  for (const Caso& c : casos) {
    QString titulo;
    int largura = 0;
    QRect moldura;
    QtDialogsOptions opcoes;
    opcoes.messageBoxStyle = c.estiloCaixa;
    opcoes.tag = 123456;
    opcoes.beforeShow = [&](QMessageBox& box) {
      QTimer::singleShot(0, &box, [&] {
        titulo = box.windowTitle();
        largura = box.frameGeometry().width();
        moldura = box.frameGeometry();
        QTest::keyClick(&box, Qt::Key_Return);
      });
    };
    QtDialogs dialogs(opcoes);
    EXPECT_EQ(dialogs.Alerta("OK", kAlertaAviso, c.confirmar, {}, c.padrao), c.esperado);
    EXPECT_FALSE(titulo.isEmpty());
    EXPECT_GE(largura, LarguraDoTitulo(titulo)) << titulo.toStdString();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(moldura));
  }
}

}  // namespace
}  // namespace platform
