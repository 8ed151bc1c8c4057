#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "platform/ui/aguarde_oculto.h"
#include "platform/ui/lugar_janela.h"
#include "platform/ui/pausa_sem_entrada.h"

namespace platform {
namespace {

constexpr int kBoxWidth = 329;
constexpr int kBoxHeightWithText = 203;
constexpr int kBoxHeightWithoutText = 110;
constexpr int kTextAreaHeight = 74;
constexpr const char* kTextLabelName = "lblAguardeTexto";

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The wait box's picture: an hourglass drawn at run time.
QPixmap AguardePicture() {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 3));
  painter.drawLine(14, 6, 50, 6);
  painter.drawLine(14, 58, 50, 58);
  QPainterPath glass;
  glass.moveTo(18, 8);
  glass.lineTo(46, 8);
  glass.lineTo(34, 32);
  glass.lineTo(46, 56);
  glass.lineTo(18, 56);
  glass.lineTo(30, 32);
  glass.closeSubpath();
  painter.drawPath(glass);
  painter.setBrush(QColor(240, 240, 240));
  painter.setPen(Qt::NoPen);
  QPainterPath sand;
  sand.moveTo(24, 54);
  sand.lineTo(40, 54);
  sand.lineTo(32, 42);
  sand.closeSubpath();
  painter.drawPath(sand);
  return pixmap;
}

// The backdrop: a child laid over the host's window that paints it dimmed.
// Drawn by the window's own painting, so it is translucent on every display
// (a translucent top-level window needs a compositor, and without one the
// X server paints it opaque, hiding everything under it).
class FundoAguarde : public QWidget {
 public:
  FundoAguarde(QWidget* janela, QWidget* painel) : QWidget(janela), painel_(painel) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_NoMousePropagation);
    setObjectName(QStringLiteral("frmAguardeFundo"));
    janela->installEventFilter(this);
    Acompanha();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 160));
  }
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (objeto == parentWidget() && (evento->type() == QEvent::Resize || evento->type() == QEvent::LayoutRequest)) {
      Acompanha();
    }
    return false;
  }

 private:
  // Over the host's main panel when it has one, over the whole window otherwise.
  void Acompanha() {
    QWidget* janela = parentWidget();
    if (painel_ && painel_->window() == janela) {
      setGeometry(QRect(painel_->mapTo(janela, QPoint(0, 0)), painel_->size()));
    } else {
      setGeometry(janela->rect());
    }
    raise();
  }

  QPointer<QWidget> painel_;
};

// A box sizes itself to its text; its title is often the longer, and a
// title bar cuts what does not fit. The box's layout is set by now.
void AlargaParaOTitulo(QMessageBox& box) {
  auto* grade = qobject_cast<QGridLayout*>(box.layout());
  if (grade == nullptr) return;
  grade->addItem(new QSpacerItem(LarguraDoTitulo(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                 grade->rowCount(), 0, 1, std::max(1, grade->columnCount()));
}

void CenterOnScreen(QWidget* window) {
  QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace

QtDialogs::QtDialogs(QtDialogsOptions options) : options_(std::move(options)) {}

QtDialogs::~QtDialogs() {
  Shutdown();
  if (box_) delete box_.data();
  if (backdrop_) delete backdrop_.data();
}

void QtDialogs::Shutdown() {
  {
    std::lock_guard lock(handover_->mutex);
    handover_->shutdown = true;
  }
  handover_->changed.notify_all();
}

bool QtDialogs::OnUiThread(const char* what, const std::string& detail,
                           const std::function<void()>& task) {
  if (QCoreApplication::instance() == nullptr) return false;
  if (QThread::currentThread() == thread()) {
    task();
    return true;
  }
  if (options_.log) options_.log(std::string(what) + " chamado de outra thread: " + detail);
  // A queued call plus our own wait rather than a blocking queued call: the
  // wait can be ended by Shutdown when the UI thread stops serving, so a
  // worker never hangs on a window that is going away.
  struct Call {
    std::function<void()> task;
    bool started = false;
    bool done = false;
  };
  auto call = std::make_shared<Call>();
  call->task = task;
  const std::shared_ptr<Handover> handover = handover_;
  {
    std::lock_guard lock(handover->mutex);
    if (handover->shutdown) return false;
  }
  const bool posted = QMetaObject::invokeMethod(
      this,
      [call, handover] {
        {
          std::lock_guard lock(handover->mutex);
          if (handover->shutdown) return;
          call->started = true;
        }
        call->task();
        {
          std::lock_guard lock(handover->mutex);
          call->done = true;
        }
        handover->changed.notify_all();
      },
      Qt::QueuedConnection);
  if (!posted) return false;
  std::unique_lock lock(handover->mutex);
  // A call already running finishes: it refers to the caller's data.
  handover->changed.wait(lock, [&] { return call->done || (handover->shutdown && !call->started); });
  return call->done;
}

std::optional<std::string> QtDialogs::PerguntaSenha(const std::string& titulo, const std::string& texto) {
  std::optional<std::string> resposta;
  // The log names the question only.
  OnUiThread("PerguntaSenha", titulo, [&] { resposta = ShowSenha(titulo, texto); });
  return resposta;
}

std::optional<std::string> QtDialogs::ShowSenha(const std::string& titulo, const std::string& texto) {
  // A question: the work goes on after it.
  AguardeOculto aguardeOculto(true);
  QDialog janela(QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : options_.mainWindow);
  janela.setObjectName("PerguntaSenha");
  janela.setWindowTitle(FromUtf8(titulo));
  janela.setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(&janela);
  auto* pergunta = new QLabel(FromUtf8(texto), &janela);
  pergunta->setWordWrap(true);
  pergunta->setMinimumWidth(360);
  layout->addWidget(pergunta);
  auto* campo = new QLineEdit(&janela);
  campo->setObjectName("edtSenha");
  campo->setEchoMode(QLineEdit::Password);
  layout->addWidget(campo);
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &janela);
  botoes->button(QDialogButtonBox::Ok)->setText("OK");
  botoes->button(QDialogButtonBox::Cancel)->setText("Cancelar");
  QObject::connect(botoes, &QDialogButtonBox::accepted, &janela, &QDialog::accept);
  QObject::connect(botoes, &QDialogButtonBox::rejected, &janela, &QDialog::reject);
  layout->addWidget(botoes);
  campo->setFocus();
  if (janela.exec() != QDialog::Accepted || campo->text().isEmpty()) return std::nullopt;
  const QByteArray utf8 = campo->text().toUtf8();
  campo->clear();
  return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

int QtDialogs::DoAlerta(const AlertaPedido& pedido) {
  int result = kMrNone;
  OnUiThread("Alerta", pedido.mensagem, [&] { result = ShowAlerta(pedido); });
  return result;
}

void QtDialogs::DoMSGAguarde(const AguardePedido& pedido) {
  OnUiThread("MSGAguarde", pedido.mostrar ? pedido.texto : "(fechar)", [&] { ShowAguarde(pedido); });
}

void QtDialogs::DoProcessaMensagens() {
  // The work goes on right after this pause. A second click on the button
  // that started it, taken now, would run it again inside the first run, in
  // its transaction, which that inner run then commits or rolls back.
  if (QCoreApplication::instance() != nullptr && QThread::currentThread() == thread()) {
    PausaSemEntradaDoUsuario();
  }
}

int QtDialogs::ShowAlerta(const AlertaPedido& pedido) {
  try {
    QMessageBox box;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if (options_.messageBoxStyle) {
      if (pedido.tipo < kAlertaInformacao || pedido.tipo > kAlertaErro) return kMrNone;
      icon = pedido.tipo == kAlertaErro ? QMessageBox::Critical : QMessageBox::Warning;
      box.setWindowTitle(FromUtf8(AlertaMessageBoxCaption(pedido.tag != 0 ? pedido.tag : options_.tag)));
      box.setWindowFlag(Qt::WindowStaysOnTopHint);
    } else {
      if (pedido.tipo == kAlertaInformacao) icon = QMessageBox::Information;
      if (pedido.tipo == kAlertaAviso) icon = QMessageBox::Warning;
      if (pedido.tipo == kAlertaErro) icon = QMessageBox::Critical;
      box.setWindowTitle(FromUtf8(AlertaCaption(VersaoAlerta(pedido.bplAtiva))));
      if (!QApplication::windowIcon().isNull()) box.setWindowIcon(QApplication::windowIcon());
    }
    // Nothing the user must read lies under the wait box; after a question
    // the work goes on, so the box comes back.
    if (!pedido.titulo.empty()) {
      box.setWindowTitle(FromUtf8(pedido.titulo));
      icon = QMessageBox::Question;
    }
    AguardeOculto aguardeOculto(pedido.confirmar);
    box.setIcon(icon);
    box.setText(FromUtf8(pedido.mensagem));
    if (pedido.confirmar) {
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(pedido.padrao == BotaoPadrao::kNao ? QMessageBox::No : QMessageBox::Yes);
    } else {
      box.setStandardButtons(QMessageBox::Ok);
    }
    AlargaParaOTitulo(box);
    MantemNaTela(&box);
    if (options_.beforeShow) options_.beforeShow(box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == box.button(QMessageBox::Yes)) return kMrYes;
    if (clicked == box.button(QMessageBox::No)) return kMrNo;
    if (clicked == box.button(QMessageBox::Ok)) return kMrOk;
    return kMrNone;
  } catch (const std::exception&) {
    return kMrNone;
  }
}

void QtDialogs::ShowAguarde(const AguardePedido& pedido) {
  if (!pedido.mostrar) {
    // Forget them at once: they delete themselves only later, and a box shown
    // again before that must be a new one.
    if (QWidget* box = box_.data()) {
      box_ = nullptr;
      EncerraJanelaAguarde(box);
      box->close();
    }
    if (QWidget* backdrop = backdrop_.data()) {
      backdrop_ = nullptr;
      EncerraJanelaAguarde(backdrop);
      backdrop->close();
    }
    return;
  }
  if (box_) {
    SetAguardeText(pedido.texto);
    // Put aside for a message that was read: the work goes on, the box comes
    // back. Not while a window the user works in keeps it aside.
    if (!JanelaAguardeSuspensa(box_)) {
      if (backdrop_ && !backdrop_->isVisible()) backdrop_->show();
      if (!box_->isVisible()) box_->show();
    }
    if (backdrop_ && backdrop_->isVisible()) {
      backdrop_->raise();
      box_->raise();
      SetaFoco(box_);
    } else if (box_->isVisible()) {
      SetaFoco(box_);
    }
  } else {
    try {
      BuildAguarde(pedido);
    } catch (const std::exception& e) {
      QMessageBox::critical(nullptr, QString(),
                            QStringLiteral("funcoes erro na criação do form aguarde.\r") + e.what());
    }
  }
  PausaSemEntradaDoUsuario();
}

void QtDialogs::BuildAguarde(const AguardePedido& pedido) {
  QWidget* parent = nullptr;
  // The backdrop dims the host's window (its main panel when it has one);
  // with no host window on show there is nothing to dim.
  QWidget* hospedeiro = options_.mainWindow != nullptr ? options_.mainWindow : QApplication::activeWindow();
  if (pedido.fundo && hospedeiro != nullptr && hospedeiro->isVisible()) {
    QWidget* janela = hospedeiro->window();
    QWidget* panel = janela->findChild<QWidget*>(QStringLiteral("panelPrincipal"));
    auto* backdrop = new FundoAguarde(janela, panel);
    backdrop->show();
    backdrop_ = backdrop;
    RegistraJanelaAguarde(backdrop);
    parent = backdrop;
  } else {
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr) {
      parent = active->isVisible() ? active : nullptr;
    } else {
      parent = options_.mainWindow;
    }
  }

  Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
  if (backdrop_) flags |= Qt::WindowStaysOnTopHint;
  auto* box = new QWidget(parent, flags);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setObjectName(QStringLiteral("frmAguarde"));
  box->setAutoFillBackground(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, QColor(169, 169, 169));
  palette.setColor(QPalette::WindowText, Qt::white);
  box->setPalette(palette);

  auto* layout = new QVBoxLayout(box);
  auto* header = new QHBoxLayout();
  auto* picture = new QLabel(box);
  picture->setPixmap(AguardePicture());
  picture->setFixedSize(64, 64);
  auto* title = new QLabel(QStringLiteral("A G U A R D E"), box);
  title->setObjectName(QStringLiteral("lblAguardeTitulo"));
  QFont titleFont(QStringLiteral("Segoe UI"), 16);
  titleFont.setBold(true);
  title->setFont(titleFont);
  header->addWidget(picture);
  header->addWidget(title, 1, Qt::AlignCenter);
  layout->addLayout(header);
  auto* text = new QLabel(box);
  text->setObjectName(QString::fromLatin1(kTextLabelName));
  text->setFont(QFont(QStringLiteral("Segoe UI"), 10));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  layout->addWidget(text);
  box_ = box;
  RegistraJanelaAguarde(box);
  SetAguardeText(pedido.texto);

  if (backdrop_ || parent == nullptr) {
    CenterOnScreen(box);
  } else {
    CentralizaForm(box, parent);
  }
  box->show();
}

void QtDialogs::SetAguardeText(const std::string& texto) {
  auto* label = box_->findChild<QLabel*>(QString::fromLatin1(kTextLabelName));
  const QString text = FromUtf8(texto);
  if (label != nullptr && label->text() != text) label->setText(text);
  const bool hasText = !texto.empty();
  if (label != nullptr) label->setFixedHeight(hasText ? kTextAreaHeight : 0);
  box_->setFixedSize(kBoxWidth, hasText ? kBoxHeightWithText : kBoxHeightWithoutText);
}

bool SetaFoco(QWidget* janela) {
  if (janela == nullptr) return false;
  if (janela->isMinimized()) janela->showNormal();
  if (janela->isActiveWindow()) return true;
  janela->raise();
  janela->activateWindow();
  return janela->isActiveWindow();
}

void CentralizaForm(QWidget* janela, QWidget* controle) {
  if (janela == nullptr || controle == nullptr) return;
  const auto [left, top] =
      CentralizaForm(janela->width(), janela->height(), controle->width(), controle->height());
  // A top-level window is placed in screen coordinates.
  const QPoint origin = janela->isWindow() ? controle->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  janela->move(origin + QPoint(left, top));
}

UiPoster QtUiPoster(QObject* context) {
  QPointer<QObject> target = context != nullptr ? context : QCoreApplication::instance();
  return [target](std::function<void()> task) {
    if (target) QMetaObject::invokeMethod(target.data(), std::move(task), Qt::QueuedConnection);
  };
}

}  // namespace platform
