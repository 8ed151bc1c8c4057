// The steps of a script through real widgets, as a person takes them: a
// button's popped-up menu entry clicked by its caption, text with accented
// letters typed into an edit, a radio button laid out wider than its caption
// chosen by a click on it, keys going to an open pop-up menu; while a box or
// a modal form is open, nothing behind it reached.
#include "packages/common/frontdesk/roteiro_executor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <initializer_list>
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
    // A failed step may leave a box open, whose loop holds this one.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible()) d->reject();
    }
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

// A form with an edit, a button, a check box and a list, and buttons opening
// a question box, a modal form that closes by itself, and a long task
// that lets the window's events run until it ends (also from a menu entry).
struct FormComCaixa {
  QWidget janela;
  QLineEdit* nome = new QLineEdit(&janela);
  QPushButton* gravar = new QPushButton("Gravar", &janela);
  QCheckBox* urgente = new QCheckBox("Urgente", &janela);
  QComboBox* tipo = new QComboBox(&janela);
  int gravacoes = 0;
  int gravacoesForaDeHora = 0;  // clicks that reached it under a modal window or amid the work
  bool trabalhando = false;
  int enters = 0;
  std::string resposta;

  FormComCaixa() {
    janela.setObjectName("fOrdem");
    auto* layout = new QVBoxLayout(&janela);
    nome->setObjectName("edtNome");
    urgente->setObjectName("chkUrgente");
    tipo->setObjectName("cboTipo");
    tipo->addItems({"A", "B"});
    auto* perguntar = new QPushButton("Perguntar", &janela);
    auto* cadastro = new QPushButton("Cadastro", &janela);
    auto* trabalhar = new QPushButton("Trabalhar", &janela);
    auto* ferramentas = new QPushButton("Ferramentas", &janela);
    for (QWidget* w :
         std::initializer_list<QWidget*>{nome, gravar, urgente, tipo, perguntar, cadastro, trabalhar, ferramentas}) {
      layout->addWidget(w);
    }
    auto* menu = new QMenu(&janela);
    QAction* longo = menu->addAction("Trabalho longo");
    QObject::connect(ferramentas, &QPushButton::clicked, [this, menu, ferramentas] {
      menu->popup(ferramentas->mapToGlobal(QPoint(0, ferramentas->height())));
    });
    QObject::connect(gravar, &QPushButton::clicked, [this] {
      ++gravacoes;
      if (QApplication::activeModalWidget() != nullptr || trabalhando) ++gravacoesForaDeHora;
    });
    QObject::connect(nome, &QLineEdit::returnPressed, [this] { ++enters; });
    QObject::connect(perguntar, &QPushButton::clicked, [this] {
      QMessageBox caixa(QMessageBox::Question, QString::fromUtf8("Confirmação"), "Gravar a ordem?",
                        QMessageBox::NoButton, &janela);
      QAbstractButton* sim = caixa.addButton(QString::fromUtf8("Sim"), QMessageBox::YesRole);
      caixa.addButton(QString::fromUtf8("Não"), QMessageBox::NoRole);
      caixa.exec();
      resposta = caixa.clickedButton() == sim ? "sim" : "outra";
    });
    // A form that is closing: a person waits for it before going on.
    QObject::connect(cadastro, &QPushButton::clicked, [this] {
      QDialog form(&janela);
      form.setObjectName("fCadastro");
      new QLineEdit(&form);
      QTimer::singleShot(300, &form, &QDialog::accept);
      form.exec();
    });
    // A long call that keeps the window painting: a person waits for it.
    auto trabalho = [this] {
      trabalhando = true;
      QEventLoop espera;
      QTimer::singleShot(300, &espera, &QEventLoop::quit);
      espera.exec();
      trabalhando = false;
    };
    QObject::connect(trabalhar, &QPushButton::clicked, trabalho);
    QObject::connect(longo, &QAction::triggered, trabalho);
    janela.resize(400, 300);
    janela.show();
    janela.activateWindow();
  }
};

TEST(RoteiroExecutorTest, NothingBehindAnOpenBoxIsReachedAndTheStepNamesTheBox) {
  platform::ui::TestApplication();
  struct Caso {
    const char* passo;
    std::function<bool(const FormComCaixa&)> intocado;
  };
  const std::vector<Caso> casos = {
      {"clica Gravar", [](const FormComCaixa& f) { return f.gravacoes == 0; }},
      {"digita edtNome \"Balança\"", [](const FormComCaixa& f) { return f.nome->text().isEmpty(); }},
      {"marca chkUrgente", [](const FormComCaixa& f) { return !f.urgente->isChecked(); }},
      {"escolhe cboTipo B", [](const FormComCaixa& f) { return f.tipo->currentIndex() == 0; }},
      {"tecla Enter edtNome", [](const FormComCaixa& f) { return f.enters == 0; }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.passo);
    FormComCaixa form;
    testing::internal::CaptureStdout();
    const int codigo = Roda(form.janela, std::string("clica Perguntar\n") + caso.passo + "\n");
    const std::string saida = testing::internal::GetCapturedStdout();
    EXPECT_EQ(codigo, 1);
    EXPECT_TRUE(caso.intocado(form));
    // The failure names the box in the way and its text, and at once: the
    // box never goes by itself.
    EXPECT_NE(saida.find("FALHOU: passo da linha 2"), std::string::npos) << saida;
    EXPECT_NE(saida.find("caixa \"Confirmação\""), std::string::npos) << saida;
    EXPECT_NE(saida.find("Gravar a ordem?"), std::string::npos) << saida;
    EXPECT_EQ(saida.find("esperou"), std::string::npos) << saida;
  }
}

TEST(RoteiroExecutorTest, AnsweredBoxClosedFormAndEndedWorkLetTheStepsReachTheFormBehind) {
  platform::ui::TestApplication();
  FormComCaixa form;
  EXPECT_EQ(Roda(form.janela,
                 "clica Perguntar\nresponde Sim\nclica Cadastro\nclica Trabalhar\nclica Gravar\n"
                 "clica Ferramentas\nclica \"Trabalho longo\"\nclica Gravar\n"
                 "digita edtNome \"Balança\"\nmarca chkUrgente\nescolhe cboTipo B\ntecla Enter edtNome\n"),
            0);
  EXPECT_EQ(form.resposta, "sim");
  EXPECT_EQ(form.gravacoes, 2);
  EXPECT_EQ(form.gravacoesForaDeHora, 0);  // the click waited for the closing form and the work
  EXPECT_EQ(form.nome->text().toStdString(), "Balança");
  EXPECT_TRUE(form.urgente->isChecked());
  EXPECT_EQ(form.tipo->currentText().toStdString(), "B");
  EXPECT_EQ(form.enters, 1);
}

}  // namespace
}  // namespace packages::frontdesk
