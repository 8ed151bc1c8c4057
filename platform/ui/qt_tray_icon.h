// QtTrayIcon: the notification-area icon on QSystemTrayIcon, animated by
// stepping through its pictures every 1000 ms while animated. The pictures
// are drawn at run time. User-interface thread only; needs a QApplication.
#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <vector>

#include "platform/desktop/tray_icon.h"

namespace platform {

class QtTrayIcon : public QObject, public TrayIcon {
 public:
  explicit QtTrayIcon(QObject* parent = nullptr);
  ~QtTrayIcon() override;

  void SetHint(const std::string& hint) override;
  void SetVisivel(bool visivel) override;
  bool Visivel() const override { return visivel_; }
  void SetAnimado(bool animado) override;
  bool Animado() const override { return timer_.isActive(); }
  bool Disponivel() const override;

  // The picture shown now (its index among the animation's pictures).
  int Quadro() const { return quadro_; }

 private:
  void Avancar();

  QSystemTrayIcon tray_;
  QTimer timer_;
  std::vector<QIcon> quadros_;
  int quadro_ = 0;
  bool visivel_ = false;
};

}  // namespace platform
