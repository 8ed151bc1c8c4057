#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QImage>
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
#include "platform/ui/aguarde_oculto.h"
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
  // A question with a caption of its own shows that caption.
  EXPECT_EQ(dialogs.Pergunta("Deseja excluir o registro selecionado?", "Varejon", BotaoPadrao::kNao), kMrNo);
  EXPECT_EQ(captions.back(), QStringLiteral("Varejon"));
  captions.pop_back();

  QtDialogsOptions boxStyle;
  boxStyle.messageBoxStyle = true;
  boxStyle.tag = 123456;
  boxStyle.beforeShow = Answer(QMessageBox::Ok, &captions);
  QtDialogs plain(boxStyle);
  EXPECT_EQ(plain.Alerta("Falhou", kAlertaErro), kMrOk);
  EXPECT_EQ(captions.back(), QStringLiteral("Varejon Automação [1.2.3.456]"));
  // The asking component's tag, when it gives one, names the box.
  EXPECT_EQ(plain.Alerta("Falhou", kAlertaAviso, false, {}, BotaoPadrao::kSim, 654321), kMrOk);
  EXPECT_EQ(captions.back(), QStringLiteral("Varejon Automação [6.5.4.321]"));
  // Kinds other than 0-2 show nothing in this style.
  EXPECT_EQ(plain.Alerta("?", 9), kMrNone);
  EXPECT_EQ(captions.size(), 3u);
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

  // The backdrop dims the host's window it is given.
  QWidget principal;
  principal.resize(400, 300);
  principal.show();
  dialogs.SetMainWindow(&principal);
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

namespace platform {
namespace {

// The wait box steps aside for what the user must read or answer, and its
// backdrop dims only the host's window, translucent on any display.
class AguardeOcultoTest : public ::testing::Test {
 protected:
  AguardeOcultoTest() {
    principal_.setObjectName("FPrincipal");
    principal_.resize(600, 400);
    principal_.setAutoFillBackground(true);
    QPalette paleta = principal_.palette();
    paleta.setColor(QPalette::Window, Qt::white);
    principal_.setPalette(paleta);
    painel_ = new QWidget(&principal_);
    painel_->setObjectName("panelPrincipal");
    painel_->setGeometry(10, 40, 500, 300);
    principal_.show();
  }
  // Whether the wait box and its backdrop were on show, as each box showed.
  struct Visto {
    bool caixa;
    bool fundo;
  };
  QtDialogsOptions Opcoes(QMessageBox::StandardButton resposta) {
    QtDialogsOptions opcoes;
    opcoes.mainWindow = &principal_;
    opcoes.beforeShow = [this, resposta](QMessageBox& box) {
      vistos_.push_back({dialogs_->WaitBox() != nullptr && dialogs_->WaitBox()->isVisible(),
                         dialogs_->Backdrop() != nullptr && dialogs_->Backdrop()->isVisible()});
      QTimer::singleShot(0, &box, [&box, resposta] { box.button(resposta)->click(); });
    };
    return opcoes;
  }
  bool CaixaNaTela() const { return dialogs_->WaitBox() != nullptr && dialogs_->WaitBox()->isVisible(); }
  bool FundoNaTela() const { return dialogs_->Backdrop() != nullptr && dialogs_->Backdrop()->isVisible(); }

  QApplication& app_ = App();  // before any widget
  QWidget principal_;
  QWidget* painel_;
  std::unique_ptr<QtDialogs> dialogs_;
  std::vector<Visto> vistos_;
};

TEST_F(AguardeOcultoTest, AQuestionHidesTheWaitBoxAndBackdropWhichComeBackForTheWorkAfterIt) {
  dialogs_ = std::make_unique<QtDialogs>(Opcoes(QMessageBox::Yes));
  dialogs_->MSGAguarde("", true, true);
  ASSERT_TRUE(CaixaNaTela());
  ASSERT_TRUE(FundoNaTela());
  EXPECT_EQ(dialogs_->Alerta("Saldo insuficiente. Deseja continuar ?", kAlertaInformacao, true), kMrYes);
  ASSERT_EQ(vistos_.size(), 1u);
  EXPECT_FALSE(vistos_[0].caixa);
  EXPECT_FALSE(vistos_[0].fundo);
  EXPECT_TRUE(CaixaNaTela());
  EXPECT_TRUE(FundoNaTela());
  dialogs_->MSGAguarde("", false);
}

TEST_F(AguardeOcultoTest, AMessageHidesThemUntilTheWorkShowsTheWaitBoxAgain) {
  dialogs_ = std::make_unique<QtDialogs>(Opcoes(QMessageBox::Ok));
  dialogs_->MSGAguarde("Abrindo caixa...", true, true);
  EXPECT_EQ(dialogs_->Alerta("Erro ao abrir o caixa!", kAlertaAviso), kMrOk);
  ASSERT_EQ(vistos_.size(), 1u);
  EXPECT_FALSE(vistos_[0].caixa);
  EXPECT_FALSE(vistos_[0].fundo);
  // The message was the outcome: nothing comes back over the window...
  EXPECT_FALSE(CaixaNaTela());
  EXPECT_FALSE(FundoNaTela());
  // ...unless the work goes on and says so.
  dialogs_->MSGAguarde("Gravando...", true, true);
  EXPECT_TRUE(CaixaNaTela());
  EXPECT_TRUE(FundoNaTela());
  dialogs_->MSGAguarde("", false);
  FlushDeletes();
  EXPECT_EQ(dialogs_->WaitBox(), nullptr);
}

TEST_F(AguardeOcultoTest, AnyOtherModalWindowPutsThemAsideTooAndAFormBringsThemBackWhenItCloses) {
  dialogs_ = std::make_unique<QtDialogs>(Opcoes(QMessageBox::Ok));
  dialogs_->MSGAguarde("", true, true);
  // A box a package shows by itself.
  bool caixaDuranteAviso = true;
  QMessageBox aviso(QMessageBox::Warning, "Caixa", "Sem conexão", QMessageBox::Ok, &principal_);
  QTimer::singleShot(0, &aviso, [&] {
    caixaDuranteAviso = CaixaNaTela() || FundoNaTela();
    aviso.accept();
  });
  aviso.exec();
  EXPECT_FALSE(caixaDuranteAviso);
  EXPECT_FALSE(CaixaNaTela());

  // A form opened while the work goes on (the invoice hand-off's module).
  dialogs_->MSGAguarde("Enviando a nota...", true, true);
  ASSERT_TRUE(CaixaNaTela());
  bool caixaDuranteForm = true;
  QDialog form(&principal_);
  QTimer::singleShot(0, &form, [&] {
    caixaDuranteForm = CaixaNaTela() || FundoNaTela();
    // An update from inside the form does not bring the box over it.
    dialogs_->MSGAguarde("Assinando...", true, true);
    caixaDuranteForm = caixaDuranteForm || CaixaNaTela();
    form.accept();
  });
  form.exec();
  EXPECT_FALSE(caixaDuranteForm);
  EXPECT_TRUE(CaixaNaTela());
  EXPECT_TRUE(FundoNaTela());
  dialogs_->MSGAguarde("", false);
}

TEST_F(AguardeOcultoTest, TheBackdropDimsTheHostsPanelWithoutHidingIt) {
  dialogs_ = std::make_unique<QtDialogs>(Opcoes(QMessageBox::Ok));
  dialogs_->MSGAguarde("", true, true);
  QWidget* fundo = dialogs_->Backdrop();
  ASSERT_NE(fundo, nullptr);
  // A part of the host's window, never a window of its own over the screen.
  EXPECT_FALSE(fundo->isWindow());
  EXPECT_EQ(fundo->window(), &principal_);
  EXPECT_EQ(fundo->geometry(), painel_->geometry());
  const QImage imagem = principal_.grab().toImage();
  // Under the backdrop the white window reads grey: dimmed, not black.
  const QColor dentro = imagem.pixelColor(painel_->geometry().center());
  EXPECT_GT(dentro.red(), 60);
  EXPECT_LT(dentro.red(), 130);
  // Outside the main panel the window is untouched.
  EXPECT_EQ(imagem.pixelColor(5, 5), QColor(Qt::white));
  dialogs_->MSGAguarde("", false);

  // No host window on show: nothing is dimmed.
  principal_.hide();
  QtDialogs semJanela;
  semJanela.MSGAguarde("", true, true);
  EXPECT_EQ(semJanela.Backdrop(), nullptr);
  ASSERT_NE(semJanela.WaitBox(), nullptr);
  EXPECT_TRUE(semJanela.WaitBox()->isVisible());
  semJanela.MSGAguarde("", false);
}

}  // namespace
}  // namespace platform
