/*
 * Draws four icons once at construction and, while animated, lets a one-second timer swap them in
 * the tray. The timer's running state is itself the animation flag, and quadro_ indexes the
 * picture shown. Visibility is remembered apart from the tray, so callers read back what they
 * asked for even where no icon can appear.
 */
#include "platform/ui/qt_tray_icon.h"

#include <QPainter>
#include <QPixmap>

namespace platform {
namespace {

// An upward arrow over a bar, the arrow rising one step per picture.
std::vector<QIcon> DesenharQuadros() {
  std::vector<QIcon> quadros;
  for (int passo = 0; passo < 4; ++passo) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 112, 192));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(2, 26, 28, 4, 2, 2);
    // The tip sits at y = 18, 14, 10 and 6 for passo 0 to 3 while the shaft's foot stays at 24, so
    // the arrow lengthens upward.
    const int topo = 18 - passo * 4;
    QPolygon seta;
    seta << QPoint(16, topo) << QPoint(26, topo + 9) << QPoint(20, topo + 9) << QPoint(20, 24)
         << QPoint(12, 24) << QPoint(12, topo + 9) << QPoint(6, topo + 9);
    painter.setBrush(QColor(32, 160, 64));
    painter.drawPolygon(seta);
    quadros.emplace_back(pixmap);
  }
  return quadros;
}

}  // namespace

QtTrayIcon::QtTrayIcon(QObject* parent) : QObject(parent), quadros_(DesenharQuadros()) {
  tray_.setIcon(quadros_.front());
  timer_.setInterval(1000);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Avancar(); });
  QObject::connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick && OnDuploClique) OnDuploClique();
  });
}

QtTrayIcon::~QtTrayIcon() { tray_.hide(); }

void QtTrayIcon::SetHint(const std::string& hint) { tray_.setToolTip(QString::fromStdString(hint)); }

void QtTrayIcon::SetVisivel(bool visivel) {
  visivel_ = visivel;
  // Without a notification area (a bare session, offscreen) there is nothing
  // to show the icon in; the state is still kept.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  tray_.setVisible(visivel);
}

void QtTrayIcon::SetAnimado(bool animado) {
  // Repeating the current state must change nothing: start() on a running QTimer begins its
  // interval anew and would delay the next picture.
  if (animado == timer_.isActive()) return;
  if (animado) {
    timer_.start();
  } else {
    timer_.stop();
    quadro_ = 0;
    tray_.setIcon(quadros_.front());
  }
}

void QtTrayIcon::Avancar() {
  // Wraps after the last picture: 0, 1, 2, 3, then 0 again.
  quadro_ = (quadro_ + 1) % static_cast<int>(quadros_.size());
  tray_.setIcon(quadros_[static_cast<size_t>(quadro_)]);
}

bool QtTrayIcon::Disponivel() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

}  // namespace platform
