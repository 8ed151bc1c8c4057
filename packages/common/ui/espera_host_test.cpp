// The host's wait box and long scripts let the windows paint while the work
// runs, but a click the user makes meanwhile waits until the work is done.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <string>
#include <vector>

#include "packages/common/funcoes.h"
#include "packages/common/testing/test_host.h"
#include "platform/db/statement.h"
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
    platform::db::Transaction t(host_.Conexao());
    platform::db::Statement s(t, "SELECT COUNT(*) FROM TERMINAL WHERE TERM_ID = :ID");
    s.Set("ID", id);
    s.Execute();
    return s.Fetch() && s.GetInt64(0).value_or(0) == 1;
  }

  testing::TestHost host_{testing::TestHost::Content::kSchema};
};

// A package's button starts work in one transaction of the host's helper: its
// own row, then either a statement under the wait box or a script whose
// first line lets the window events run, then Commit, or Rollback when a
// statement failed. The user clicks the button twice; the second run fails.
TEST_F(EsperaDoHostTest, ASecondClickRunsOnlyAfterTheFirstRunsWorkIsDone) {
  struct Caso {
    const char* nome;
    bool aguarde;  // under the wait box; otherwise a long script
    int primeiroId;
  };
  const Caso casos[] = {
      {"sob o aviso de espera", true, 710},
      {"num script longo", false, 720},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    platform::QtDialogs dialogs;
    TFuncoes f(&dialogs);
    f.SetConexao(&host_.Conexao());
    QWidget form;
    form.setObjectName("TfSincroniza");
    form.resize(320, 200);
    auto* botao = new QPushButton("Sincronizar", &form);
    botao->setGeometry(20, 20, 200, 40);
    form.show();
    dialogs.SetMainWindow(&form);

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
    });

    CliqueDoUsuario(botao);
    CliqueDoUsuario(botao);
    for (int i = 0; i < 200 && execucoes < 2; ++i) QCoreApplication::processEvents();

    EXPECT_EQ(execucoes, 2);
    EXPECT_EQ(maisFundo, 1);
    EXPECT_EQ(confirmadas, (std::vector<bool>{true, false}));
    // The first run's row is stored; the failed second run took back only its own.
    EXPECT_TRUE(Existe(caso.primeiroId + 1));
    EXPECT_FALSE(Existe(caso.primeiroId + 2));
    EXPECT_EQ(f.Transact(), nullptr);
  }
}

}  // namespace
}  // namespace packages::ui
