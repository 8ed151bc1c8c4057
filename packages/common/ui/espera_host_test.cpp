// The host's wait box and long scripts let the windows paint while the work
// runs, but a click the user makes meanwhile waits until the work is done.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <string>
#include <vector>

#include "packages/common/funcoes.h"
#include "packages/common/testing/test_host.h"
#include "platform/db/statement.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/transaction.h"
#include "platform/ui/qt_dialogs.h"
#include "shared/funcoes/aguarde.h"

// Qt's entry for input coming from the window system, declared as Qt 6.4
// declares it (exported by QtGui; its private header is not installed). A
// click handed over here is queued as a real one is, and taken when the
// event loop next looks at user input.
class Q_GUI_EXPORT QWindowSystemInterface {
 public:
  struct AsynchronousDelivery;
  template <typename Delivery>
  static bool handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                               Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods,
                               Qt::MouseEventSource source);
};

namespace packages::ui {
namespace {

void CliqueDoUsuario(QWidget* botao) {
  QWindow* janela = botao->window()->windowHandle();
  ASSERT_NE(janela, nullptr);
  const QPointF local = botao->mapTo(botao->window(), botao->rect().center());
  const QPointF global = janela->mapToGlobal(local);
  QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
      janela, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier,
      Qt::MouseEventNotSynthesized);
  QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
      janela, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier,
      Qt::MouseEventNotSynthesized);
}

class EsperaDoHostTest : public ::testing::Test {
 protected:
  bool Existe(int id) {
    return platform::db::testing::Conta(host_.Conexao(), "SELECT COUNT(*) FROM TERMINAL WHERE TERM_ID = :ID",
                                        {{"ID", id}}) == 1;
  }

  testing::TestHost host_{testing::TestHost::Content::kSchema};
};

// A package's button starts work in one transaction of the host's helper: its
// own row, then either a statement under the wait box or a script whose
// first line lets the window events run, then Commit, or Rollback when a
// statement failed. The user clicks the button twice; the second run fails.
// When the work closes its form at the end, the second click was made on a
// form that is gone by its turn, and it does nothing.
TEST_F(EsperaDoHostTest, ASecondClickRunsOnlyAfterTheFirstRunsWorkIsDone) {
  enum class Fim { kFormFica, kFormFecha, kFormFechaELibera };
  struct Caso {
    const char* nome;
    bool aguarde;  // under the wait box; otherwise a long script
    int primeiroId;
    Fim fim;
  };
  const Caso casos[] = {
      {"sob o aviso de espera", true, 710, Fim::kFormFica},
      {"num script longo", false, 720, Fim::kFormFica},
      {"sob o aviso de espera, fechando o formulário", true, 730, Fim::kFormFecha},
      {"num script longo, fechando e liberando o formulário", false, 740, Fim::kFormFechaELibera},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    platform::QtDialogs dialogs;
    TFuncoes f(&dialogs);
    f.SetConexao(&host_.Conexao());
    QPointer<QWidget> form = new QWidget;
    form->setObjectName("TfSincroniza");
    form->resize(320, 200);
    if (caso.fim == Fim::kFormFechaELibera) form->setAttribute(Qt::WA_DeleteOnClose);
    auto* botao = new QPushButton("Sincronizar", form);
    botao->setGeometry(20, 20, 200, 40);
    form->show();
    dialogs.SetMainWindow(form);

    int execucoes = 0;
    int profundidade = 0;
    int maisFundo = 0;
    std::vector<bool> confirmadas;
    QObject::connect(botao, &QPushButton::clicked, [&] {
      const int execucao = ++execucoes;
      maisFundo = std::max(maisFundo, ++profundidade);
      f.StartCommit();
      std::string erro;
      f.ExecuteSQL("INSERT INTO TERMINAL (TERM_ID, TERM_SERIAL) VALUES (:ID, 'clique')",
                   {{"ID", caso.primeiroId + execucao}}, erro);
      const std::string passo = execucao == 1 ? "UPDATE TERMINAL SET TERM_SERIAL = TERM_SERIAL WHERE TERM_ID = 0"
                                              : "UPDATE TERMINAL SET COLUNA_QUE_NAO_EXISTE = 1";
      bool ok = false;
      if (caso.aguarde) {
        shared::Aguarde aguarde(f, "Sincronizando...");
        ok = f.ExecuteSQL(passo, erro);
      } else {
        std::vector<std::string> script(301, "UPDATE TERMINAL SET TERM_SERIAL = TERM_SERIAL WHERE TERM_ID = 0");
        script.back() = passo;
        ok = f.ExecuteScript(script, erro);
      }
      confirmadas.push_back(ok ? f.Commit() : !f.Rollback());
      --profundidade;
      if (caso.fim != Fim::kFormFica && form) form->close();
    });

    CliqueDoUsuario(botao);
    CliqueDoUsuario(botao);
    for (int i = 0; i < 200 && execucoes < 2; ++i) QCoreApplication::processEvents();

    const bool formFica = caso.fim == Fim::kFormFica;
    EXPECT_EQ(execucoes, formFica ? 2 : 1);
    EXPECT_EQ(maisFundo, 1);
    EXPECT_EQ(confirmadas, formFica ? (std::vector<bool>{true, false}) : (std::vector<bool>{true}));
    // The first run's row is stored; the failed second run took back only its own.
    EXPECT_TRUE(Existe(caso.primeiroId + 1));
    EXPECT_FALSE(Existe(caso.primeiroId + 2));
    EXPECT_EQ(f.Transact(), nullptr);
    dialogs.SetMainWindow(nullptr);
    delete form.data();
  }
}

}  // namespace
}  // namespace packages::ui
