#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/paths.h"
#include "platform/ui/test_application.h"

namespace platform {
namespace {

QApplication& App() { return platform::ui::TestApplication(); }

// Answers the box with `button` as soon as its loop runs.
std::function<void(QMessageBox&)> Answer(QMessageBox::StandardButton button,
                                         std::vector<QString>* captions = nullptr,
                                         QThread** shownOn = nullptr) {
  return [=](QMessageBox& box) {
    if (captions != nullptr) captions->push_back(box.windowTitle());
    if (shownOn != nullptr) *shownOn = QThread::currentThread();
    QTimer::singleShot(0, &box, [&box, button] { box.button(button)->click(); });
  };
}

void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(QtDialogs, AlertaShowsCaptionAndButtonsAndReturnsTheAnswer) {
  App();
  std::vector<QString> captions;
  QtDialogsOptions options;
  options.beforeShow = Answer(QMessageBox::No, &captions);
  QtDialogs dialogs(options);
  EXPECT_EQ(dialogs.Alerta("Excluir a nota?", kAlertaAviso, true), kMrNo);
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_EQ(captions[0].toStdString(), "Varejon Sistemas Comerciais [" + VersaoCompilada() + "]");

  QtDialogsOptions boxStyle;
  boxStyle.messageBoxStyle = true;
  boxStyle.tag = 123456;
  boxStyle.beforeShow = Answer(QMessageBox::Ok, &captions);
  QtDialogs plain(boxStyle);
  EXPECT_EQ(plain.Alerta("Falhou", kAlertaErro), kMrOk);
  EXPECT_EQ(captions.back(), QStringLiteral("Varejon Automação [1.2.3.456]"));
  // Kinds other than 0-2 show nothing in this style.
  EXPECT_EQ(plain.Alerta("?", 9), kMrNone);
  EXPECT_EQ(captions.size(), 2u);
}

TEST(QtDialogs, CallsFromAWorkerThreadAreShownOnTheUiThread) {
  App();
  QThread* shownOn = nullptr;
  std::mutex logMutex;
  std::vector<std::string> log;
  QtDialogsOptions options;
  options.beforeShow = Answer(QMessageBox::Ok, nullptr, &shownOn);
  options.log = [&](const std::string& line) {
    std::lock_guard lock(logMutex);
    log.push_back(line);
  };
  QtDialogs dialogs(options);

  QEventLoop loop;
  int answer = -1;
  bool boxShownDuringCall = false;
  std::thread worker([&] {
    answer = dialogs.Alerta("TEnviaNFCE->Erro não tratado!!!!\rfalha", kAlertaErro);
    dialogs.MSGAguarde("Enviando...", true);
    boxShownDuringCall = true;
    dialogs.MSGAguarde("", false);
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  EXPECT_EQ(answer, kMrOk);
  EXPECT_EQ(shownOn, App().thread());
  EXPECT_TRUE(boxShownDuringCall);
  std::lock_guard lock(logMutex);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "Alerta chamado de outra thread: TEnviaNFCE->Erro não tratado!!!!\rfalha");
}

TEST(QtDialogs, WaitBoxWithAndWithoutTextAndBackdrop) {
  App();
  QtDialogs dialogs;
  dialogs.MSGAguarde("Gerando XML da nota...", true);
  ASSERT_NE(dialogs.WaitBox(), nullptr);
  EXPECT_EQ(dialogs.WaitBox()->size(), QSize(329, 203));
  EXPECT_TRUE(dialogs.WaitBox()->isVisible());
  auto* title = dialogs.WaitBox()->findChild<QLabel*>(QStringLiteral("lblAguardeTitulo"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("A G U A R D E"));
  EXPECT_EQ(dialogs.Backdrop(), nullptr);

  dialogs.MSGAguarde("", true);
  EXPECT_EQ(dialogs.WaitBox()->size(), QSize(329, 110));
  // Closed and shown again before the closed box is deleted: a new, visible box.
  dialogs.MSGAguarde("", false);
  EXPECT_EQ(dialogs.WaitBox(), nullptr);
  dialogs.MSGAguarde("De novo", true);
  ASSERT_NE(dialogs.WaitBox(), nullptr);
  EXPECT_TRUE(dialogs.WaitBox()->isVisible());
  dialogs.MSGAguarde("", false);
  FlushDeletes();
  EXPECT_EQ(dialogs.WaitBox(), nullptr);

  dialogs.MSGAguarde("Aguarde o envio", true, true);
  ASSERT_NE(dialogs.Backdrop(), nullptr);
  EXPECT_TRUE(dialogs.Backdrop()->isVisible());
  EXPECT_EQ(dialogs.WaitBox()->parentWidget(), dialogs.Backdrop());
  EXPECT_TRUE(dialogs.WaitBox()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  dialogs.MSGAguarde("", false);
  FlushDeletes();
  EXPECT_EQ(dialogs.WaitBox(), nullptr);
  EXPECT_EQ(dialogs.Backdrop(), nullptr);
}

TEST(QtDialogs, WorkerEndHandlerRunsThroughTheEventLoop) {
  App();
  class Quick : public WorkerThread {
   public:
    using WorkerThread::WorkerThread;
    ~Quick() override { StopAndJoin(); }

   protected:
    void Execute() override {}
  };
  QEventLoop loop;
  QThread* ranOn = nullptr;
  Quick worker(QtUiPoster());
  worker.SetOnTerminate([&] {
    ranOn = QThread::currentThread();
    loop.quit();
  });
  worker.Start();
  loop.exec();
  EXPECT_EQ(ranOn, App().thread());
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(QtDialogs, ShutdownReleasesAWorkerWaitingForTheUiThread) {
  App();
  bool shown = false;
  QtDialogsOptions options;
  options.beforeShow = [&](QMessageBox&) { shown = true; };
  QtDialogs dialogs(options);
  std::atomic<int> answer{-1};
  std::thread worker([&] { answer = dialogs.Alerta("sem janela", kAlertaErro); });
  // The UI thread never runs its loop here; closing the window releases the worker.
  dialogs.Shutdown();
  worker.join();
  EXPECT_EQ(answer.load(), kMrNone);
  QCoreApplication::processEvents();
  EXPECT_FALSE(shown);
  std::thread later([&] { answer = dialogs.Alerta("depois", kAlertaErro); });
  later.join();
  EXPECT_EQ(answer.load(), kMrNone);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(QtDialogs, ProcessaMensagensRunsPendingEventsOfTheUiThread) {
  App();
  QtDialogs dialogs;
  bool ran = false;
  QMetaObject::invokeMethod(&App(), [&] { ran = true; }, Qt::QueuedConnection);
  dialogs.ProcessaMensagens();
  EXPECT_TRUE(ran);
  ScriptedDialogs scripted;
  scripted.ProcessaMensagens();  // nothing to do without a window system
}

}  // namespace
}  // namespace platform
