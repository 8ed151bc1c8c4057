/*
 * Frames a subclass's controls under a title bar and turns window events into one-time calls: the
 * first show runs FormShow, and an accepted close runs OnFechar. A click on the cross comes
 * through the event filter to Image1Click, which takes the same close path as any other close. The
 * constructor creates the layout that Corpo() returns, so subclasses can add controls only after
 * it.
 */
#include "transmitter/ui/janela_embutida.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace transmitter {

JanelaEmbutida::JanelaEmbutida(const char* classe, const QString& titulo, QWidget* parent) : QWidget(parent) {
  setObjectName(QString::fromLatin1(classe));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* barra = new QWidget(this);
  barra->setObjectName("panelTitulo");
  barra->setAutoFillBackground(true);
  barra->setStyleSheet("#panelTitulo { background: #2d3e50; } QLabel { color: white; }");
  auto* linha = new QHBoxLayout(barra);
  auto* rotulo = new QLabel(titulo, barra);
  rotulo->setObjectName("lblTitulo");
  QFont fonte = rotulo->font();
  fonte.setBold(true);
  rotulo->setFont(fonte);
  fechar_ = new QLabel(QString::fromUtf8("✕"), barra);
  fechar_->setObjectName("Image1");
  fechar_->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so eventFilter catches its mouse release instead.
  fechar_->installEventFilter(this);
  linha->addWidget(rotulo, 1);
  linha->addWidget(fechar_);
  layout->addWidget(barra);
  corpo_ = new QVBoxLayout();
  corpo_->setContentsMargins(12, 12, 12, 12);
  layout->addLayout(corpo_, 1);
}

void JanelaEmbutida::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (mostrada_) return;
  mostrada_ = true;
  FormShow();
}

void JanelaEmbutida::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted() && OnFechar) {
    // Moved out and cleared before the call, so a second close cannot run it again and the
    // callback may assign OnFechar without destroying the function being run.
    std::function<void()> aviso = std::move(OnFechar);
    OnFechar = nullptr;
    aviso();
  }
}

bool JanelaEmbutida::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fechar_ && event->type() == QEvent::MouseButtonRelease) {
    Image1Click();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void JanelaEmbutida::Image1Click() { close(); }

}  // namespace transmitter
