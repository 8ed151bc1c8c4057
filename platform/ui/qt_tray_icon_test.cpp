#include "platform/ui/qt_tray_icon.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/keep_awake.h"
#include "platform/desktop/termination_signals.h"
#include "platform/ui/test_application.h"

namespace platform {
namespace {

TEST(QtTrayIcon, AnimationStepsOnceASecondAndStopsOnTheFirstPicture) {
  ui::TestApplication();
  QtTrayIcon tray;
  tray.SetHint("Zozerirorad Varejon");
  tray.SetVisivel(true);  // offscreen there is no notification area; the state is kept
  EXPECT_TRUE(tray.Visivel());
  tray.SetAnimado(true);
  EXPECT_TRUE(tray.Animado());
  QElapsedTimer relogio;
  relogio.start();
  while (tray.Quadro() == 0 && relogio.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  EXPECT_EQ(tray.Quadro(), 1);
  EXPECT_GE(relogio.elapsed(), 900);
  tray.SetAnimado(false);
  EXPECT_FALSE(tray.Animado());
  EXPECT_EQ(tray.Quadro(), 0);
}

TEST(DbusKeepAwake, WithoutASessionBusTheRequestIsLoggedAsUnavailable) {
  ui::TestApplication();
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  std::vector<std::string> linhas;
  {
    DbusKeepAwake keepAwake([&](const std::string& linha) { linhas.push_back(linha); });
    TSystemCritical critical(keepAwake);
    critical.SetCritical(true);
  }
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].rfind("sem barramento de sessão D-Bus", 0), 0u) << linhas[0];
}

// A signal that comes while they are held (the program's start-up, before
// the object exists) waits for the handler; so does one that comes while
// another handler takes the place (the database engine's first call).
TEST(TerminationSignals, ASignalBecomesACallInTheEventLoop) {
  ui::TestApplication();
  std::vector<int> recebidos;
  const auto esperar = [&](size_t quantos) {
    while (recebidos.size() < quantos) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  HoldTerminationSignals();
  ASSERT_EQ(std::raise(SIGTERM), 0);  // held: neither the default action nor a handler
  {
    TerminationSignals sinais([&](int sinal) { recebidos.push_back(sinal); });
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_TRUE(recebidos.empty());  // nothing runs inside the handler
    esperar(2);
    EXPECT_EQ(recebidos, (std::vector<int>{SIGTERM, SIGINT}));

    {
      const TerminationSignals::Suspensos suspensos(sinais);
      struct sigaction outro {};
      outro.sa_handler = SIG_IGN;
      ASSERT_EQ(::sigaction(SIGTERM, &outro, nullptr), 0);
      ASSERT_EQ(std::raise(SIGTERM), 0);  // held: not to the other handler
    }
    esperar(3);
  }
  EXPECT_EQ(recebidos, (std::vector<int>{SIGTERM, SIGINT, SIGTERM}));
  // The hold is back as it was before the object: held, not delivered.
  ASSERT_EQ(std::raise(SIGTERM), 0);
  sigset_t pendentes;
  ASSERT_EQ(::sigpending(&pendentes), 0);
  EXPECT_EQ(sigismember(&pendentes, SIGTERM), 1);
  // Let through again to the default action, which would end the process: ignored first.
  struct sigaction ignorar {};
  ignorar.sa_handler = SIG_IGN;
  struct sigaction padrao {};
  ASSERT_EQ(::sigaction(SIGTERM, &ignorar, &padrao), 0);
  ReleaseTerminationSignals();
  ASSERT_EQ(::sigaction(SIGTERM, &padrao, nullptr), 0);
}

}  // namespace
}  // namespace platform
