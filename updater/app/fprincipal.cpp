/*
 * Builds the window in code and joins it to the update procedure through callbacks for status
 * text, progress, starting the host, waiting and coming to the front. The widgets are made before
 * the callbacks, which capture this and write to them. Showing the window starts the timer, and
 * its tick runs the whole procedure on the main thread, so the event loop gets no turn of its own
 * until the run ends.
 */
#include "updater/app/fprincipal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QThread>

namespace updater::app {

TFPrincipal::TFPrincipal(std::filesystem::path exePath, ExtractorFactory extractors, platform::Dialogs* dialogs,
                         QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint) {
  setObjectName("TFPrincipal");
  setFixedSize(550, 300);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Dark));  // button shadow
  setPalette(palette);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 550, 300);
  Label1 = new QLabel("ATUALIZADOR", this);
  Label1->setObjectName("Label1");
  Label1->setStyleSheet("color: white; font-weight: bold;");
  Label1->move(12, 10);
  gaugeProgresso = new QProgressBar(this);
  gaugeProgresso->setObjectName("gaugeProgresso");
  gaugeProgresso->setTextVisible(false);
  gaugeProgresso->setGeometry(12, 246, 526, 16);
  lbProc = new QLabel("Aguarde . . .", this);
  lbProc->setObjectName("lbProc");
  lbProc->setAlignment(Qt::AlignCenter);
  lbProc->setStyleSheet("color: white;");
  lbProc->setGeometry(0, 270, 550, 22);

  tmrIniciar = new QTimer(this);
  tmrIniciar->setObjectName("tmrIniciar");
  tmrIniciar->setInterval(100);
  connect(tmrIniciar, &QTimer::timeout, this, &TFPrincipal::tmrIniciarTimer);

  UpdateHooks hooks;
  hooks.status = [this](const std::string& text) {
    lbProc->setText(QString::fromStdString(text));
    // setText only schedules a paint, which would wait for the busy event loop; repaint draws the
    // new text at once.
    lbProc->repaint();
  };
  hooks.progress = [this](int value, int maxValue) {
    // A negative maximum becomes 0 and the value is held within 0 and the maximum, so 120 of 100
    // shows as 100. The same bound in both lines keeps the clamp's upper limit from falling below
    // its lower one.
    gaugeProgresso->setMaximum(std::max(maxValue, 0));
    gaugeProgresso->setValue(std::clamp(value, 0, std::max(maxValue, 0)));
    QCoreApplication::processEvents();
  };
  hooks.startHost = [](const std::filesystem::path& program) {
    // Started detached, the program outlives this process; its own folder becomes its working
    // directory.
    return QProcess::startDetached(QString::fromStdString(program.string()), {},
                                   QString::fromStdString(program.parent_path().string()));
  };
  hooks.wait = [](int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    // Handles events between short sleeps, so the window still paints during the wait; the last
    // pass may overrun the time asked by some milliseconds.
    while (timer.elapsed() < milliseconds) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(10);
    }
  };
  hooks.foreground = [this]() { ForceForeground(); };
  procedure_ = std::make_unique<UpdateProcedure>(std::move(exePath), std::move(extractors), std::move(hooks), dialogs);

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

TFPrincipal::~TFPrincipal() = default;

void TFPrincipal::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  tmrIniciar->start();
}

bool TFPrincipal::ForceForeground() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  return isActiveWindow();
}

void TFPrincipal::tmrIniciarTimer() {
  // Stopped before the run because the callbacks process events: a timer still ticking every 100
  // ms would enter here again and start a second run inside the first.
  tmrIniciar->stop();
  // The end always asks the application to close, also when an exception
  // leaves the procedure (it then goes on to the default handler).
  struct Quit {
    ~Quit() { QCoreApplication::quit(); }
  } quit;
  // An exception skips this assignment, so the outcome stays false.
  succeeded_ = procedure_->Run();
}

}  // namespace updater::app
