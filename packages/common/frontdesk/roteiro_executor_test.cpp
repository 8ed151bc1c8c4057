// The script runner clicks through real widgets as a user does: a radio
// button laid out wider than its caption is chosen by a click on it.
#include "packages/common/frontdesk/roteiro_executor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QEventLoop>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "packages/common/frontdesk/roteiro.h"
#include "platform/ui/test_application.h"

namespace packages::frontdesk {
namespace {

int Roda(QWidget& janela, const std::string& texto) {
  std::vector<PassoRoteiro> passos;
  std::string erro;
  EXPECT_TRUE(LerRoteiro(texto, passos, erro)) << erro;
  int codigo = -1;
  QEventLoop laco;
  const std::filesystem::path fotos = std::filesystem::temp_directory_path() / "roteiro_executor_test";
  ExecutorRoteiro executor(janela, passos, fotos, [&](int c) {
    codigo = c;
    laco.quit();
  });
  QTimer::singleShot(0, &executor, [&] { executor.Inicia(); });
  laco.exec();
  return codigo;
}

TEST(RoteiroExecutorTest, ClicaChoosesARadioButtonWiderThanItsCaption) {
  platform::ui::TestApplication();
  QWidget janela;
  janela.setObjectName("janelaTeste");
  auto* grade = new QGridLayout(&janela);
  auto* normal = new QRadioButton("Normal", &janela);
  auto* svc = new QRadioButton("SVC-AN", &janela);
  auto* grupo = new QButtonGroup(&janela);
  grupo->addButton(normal, 0);
  grupo->addButton(svc, 1);
  normal->setChecked(true);
  grade->addWidget(normal, 0, 0);
  grade->addWidget(svc, 0, 1);
  janela.resize(800, 80);
  janela.show();
  janela.activateWindow();
  ASSERT_GT(svc->width(), 300);  // the caption covers a small part of it
  EXPECT_EQ(Roda(janela, "clica SVC-AN\nespera janela janelaTeste 5\n"), 0);
  EXPECT_TRUE(svc->isChecked());
  EXPECT_FALSE(normal->isChecked());
}

TEST(RoteiroExecutorTest, TeclaGoesToTheOpenPopUpMenu) {
  platform::ui::TestApplication();
  QWidget janela;
  janela.setObjectName("janelaMenu");
  auto* botao = new QPushButton("Ferramentas", &janela);
  auto* menu = new QMenu(&janela);  // no object name, as a person sees it
  int escolhida = -1;
  for (int i = 0; i < 3; ++i) {
    QAction* acao = menu->addAction(QString("Entrada %1").arg(i));
    QObject::connect(acao, &QAction::triggered, [&escolhida, i] { escolhida = i; });
  }
  QObject::connect(botao, &QPushButton::clicked, [&] { menu->popup(janela.mapToGlobal(QPoint(0, 0))); });
  janela.resize(300, 100);
  janela.show();
  janela.activateWindow();
  EXPECT_EQ(Roda(janela, "clica Ferramentas\ntecla Down\ntecla Down\ntecla Enter\nespera janela janelaMenu 5\n"), 0);
  EXPECT_EQ(escolhida, 1);
}

}  // namespace
}  // namespace packages::frontdesk
