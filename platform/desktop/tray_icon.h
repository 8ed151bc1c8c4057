// The notification-area icon of a tray program: shown or hidden, with a hint,
// optionally animated (its pictures step once a second), and a double-click
// handler. QtTrayIcon (platform/ui) is the real one; RecordingTrayIcon the
// test double. User-interface thread only.
#pragma once

#include <functional>
#include <string>

namespace platform {

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  virtual void SetHint(const std::string& hint) = 0;
  virtual void SetVisivel(bool visivel) = 0;
  virtual bool Visivel() const = 0;
  virtual void SetAnimado(bool animado) = 0;
  virtual bool Animado() const = 0;
  // Whether the desktop has a notification area to show the icon in: without
  // one a window hidden "in the tray" could never be brought back.
  virtual bool Disponivel() const { return true; }
  // Called on a double click on the icon.
  std::function<void()> OnDuploClique;
};

class RecordingTrayIcon : public TrayIcon {
 public:
  void SetHint(const std::string& hint) override { hint_ = hint; }
  const std::string& Hint() const { return hint_; }
  void SetVisivel(bool visivel) override { visivel_ = visivel; }
  bool Visivel() const override { return visivel_; }
  void SetAnimado(bool animado) override { animado_ = animado; }
  bool Animado() const override { return animado_; }
  bool Disponivel() const override { return disponivel_; }
  void SetDisponivel(bool disponivel) { disponivel_ = disponivel; }
  // Runs the double-click handler, as the user would.
  void DuploClique() {
    if (OnDuploClique) OnDuploClique();
  }

 private:
  std::string hint_;
  bool visivel_ = false;
  bool animado_ = false;
  bool disponivel_ = true;
};

}  // namespace platform
