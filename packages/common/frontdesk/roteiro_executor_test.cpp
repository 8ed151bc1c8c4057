// The steps of a script through real widgets: a button's popped-up menu
// entry is clicked by its caption, and text with accented letters is typed
// into an edit as a person types it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "packages/common/frontdesk/roteiro.h"
#include "packages/common/frontdesk/roteiro_executor.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/test_application.h"

namespace packages::frontdesk {
namespace {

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
