/*
 * Checks that the wait box and its backdrop hide during an input box and show again afterwards. A
 * timer callback plays the user, because InputBox blocks the test until the dialog closes.
 */
#include "packages/common/ui/qt_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QTimer>

#include "platform/ui/qt_dialogs.h"
#include "platform/ui/test_application.h"

namespace packages::ui {
namespace {

// A question asked while the work's wait box is up: the box steps aside for
// it and is back for the work that follows.
TEST(QtPromptsTest, TheWaitBoxStepsAsideForAnInputBoxAndComesBackAfterIt) {
  platform::ui::TestApplication();
  QWidget principal;
  principal.resize(500, 300);
  principal.show();
  platform::QtDialogsOptions opcoes;
  opcoes.mainWindow = &principal;
  platform::QtDialogs dialogs(opcoes);
  dialogs.MSGAguarde("Gerando boletos...", true, true);
  ASSERT_TRUE(dialogs.WaitBox()->isVisible());

  // Both start as true, so the checks for false also fail if the callback never gets to read them.
  bool caixaNaPergunta = true;
  bool fundoNaPergunta = true;
  // Queued before InputBox is called; the dialog's own event loop runs it once the question is up,
  // and accepting there lets InputBox return.
  QTimer::singleShot(0, &principal, [&] {
    auto* pergunta = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(pergunta, nullptr);
    caixaNaPergunta = dialogs.WaitBox()->isVisible();
    fundoNaPergunta = dialogs.Backdrop()->isVisible();
    pergunta->setTextValue("3");
    pergunta->accept();
  });
  QtPrompts perguntas(&principal);
  EXPECT_EQ(perguntas.InputBox("Boletos", "Quantas parcelas?", "1"), std::optional<std::string>("3"));
  EXPECT_FALSE(caixaNaPergunta);
  EXPECT_FALSE(fundoNaPergunta);
  EXPECT_TRUE(dialogs.WaitBox()->isVisible());
  EXPECT_TRUE(dialogs.Backdrop()->isVisible());
  dialogs.MSGAguarde("", false);
}

}  // namespace
}  // namespace packages::ui
