// The wait box and its backdrop step aside for whatever the user must read
// or answer: a message, a question, a picker or any other modal window shown
// while they are up would otherwise lie under the box (it stays on top) and
// the dimmed backdrop. After a question the work goes on, so the box comes
// back; after a plain message it stays hidden until the work shows or updates
// it again (most often it closes it). UI thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

namespace platform {

// While alive, hides the wait boxes and backdrops on show (every QtDialogs
// registers its own). With `retomar`, the end shows again those that were on
// show and were not closed meanwhile, once no other AguardeOculto keeps them
// hidden.
class AguardeOculto {
 public:
  explicit AguardeOculto(bool retomar);
  ~AguardeOculto();
  AguardeOculto(const AguardeOculto&) = delete;
  AguardeOculto& operator=(const AguardeOculto&) = delete;

 private:
  bool retomar_;
  std::vector<QPointer<QWidget>> ocultas_;  // those this object hid
  std::vector<QPointer<QWidget>> contadas_;  // those it keeps hidden
};

// A wait box or backdrop: AguardeOculto hides it. Registering also sets up,
// once per application, the watch that hides them while any other modal
// window shows (a message box a package shows by itself, a form opened
// modally during the work) and brings them back when it closes, unless it was
// a plain message.
void RegistraJanelaAguarde(QWidget* janela);
// The window was closed for good: nothing shows it again.
void EncerraJanelaAguarde(QWidget* janela);
// True while an AguardeOculto keeps `janela` hidden.
bool JanelaAguardeSuspensa(const QWidget* janela);

}  // namespace platform
