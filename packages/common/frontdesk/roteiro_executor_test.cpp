// The steps of a script through real widgets, as a person takes them: a
// button's popped-up menu entry clicked by its caption, text with accented
// letters typed into an edit, a radio button laid out wider than its caption
// chosen by a click on it, keys going to an open pop-up menu.
#include "packages/common/frontdesk/roteiro_executor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QEventLoop>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "packages/common/frontdesk/roteiro.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/test_application.h"

namespace packages::frontdesk {
namespace {

int Roda(QWidget& janela, const std::string& texto) {
  std::vector<PassoRoteiro> passos;
  std::string erro;
  EXPECT_TRUE(LerRoteiro(texto, passos, erro)) << erro;
  int codigo = -1;
  QEventLoop laco;
  // Photos go to a folder of this run alone.
  platform::testing::TempDir fotos{"roteiro_executor_fotos"};
  ExecutorRoteiro executor(janela, passos, fotos.Path(), [&](int c) {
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

TEST(ExecutorRoteiroTest, AMenuEntryAButtonPopsUpAndAccentedTextReachTheirWidgets) {
  platform::ui::TestApplication();
  platform::testing::TempDir pasta{"roteiro_executor"};
  QWidget janela;
  auto* layout = new QVBoxLayout(&janela);
  layout->addWidget(new QListWidget(&janela));
  auto* edit = new QLineEdit(&janela);
  edit->setObjectName("edtTexto");
  layout->addWidget(edit);
  auto* ferramentas = new QPushButton("Ferramentas", &janela);
  layout->addWidget(ferramentas);
  QMenu menu(&janela);
  QAction* outra = menu.addAction("Cad. Clientes...");
  QAction* nota = menu.addAction(QString::fromUtf8("Gerar Nota Fiscal Eletrônica..."));
  int notas = 0;
  int outras = 0;
  QObject::connect(nota, &QAction::triggered, [&] { ++notas; });
  QObject::connect(outra, &QAction::triggered, [&] { ++outras; });
  QObject::connect(ferramentas, &QPushButton::clicked, [&] { menu.popup(ferramentas->mapToGlobal(QPoint(0, 0))); });
  janela.show();

  std::vector<PassoRoteiro> passos;
  std::string erro;
  ASSERT_TRUE(LerRoteiro("clica Ferramentas\n"
                         "clica \"Gerar Nota Fiscal Eletrônica...\"\n"
                         "digita edtTexto \"Revisão da balança\"\n",
                         passos, erro))
      << erro;
  QEventLoop laco;
  int codigo = -1;
  ExecutorRoteiro executor(janela, std::move(passos), pasta.Path(), [&](int fim) {
    codigo = fim;
    laco.quit();
  });
  executor.Inicia();
  laco.exec();
  EXPECT_EQ(codigo, 0);
  EXPECT_EQ(notas, 1);
  EXPECT_EQ(outras, 0);
  EXPECT_EQ(edit->text().toStdString(), "Revisão da balança");
}

}  // namespace
}  // namespace packages::frontdesk
