// JanelaEmbutida: the frame the auxiliary windows share when the main window
// embeds them: a title bar with the window's title and a close picture
// (`Image1`) whose click closes the window; closing frees it. Subclasses put
// their controls into Corpo(). User-interface thread only.
#pragma once

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>

namespace transmitter {

class JanelaEmbutida : public QWidget {
 public:
  JanelaEmbutida(const char* classe, const QString& titulo, QWidget* parent);

  // Runs when the window has closed (it is freed a moment later): the
  // embedding window forgets it here.
  std::function<void()> OnFechar;

 protected:
  QVBoxLayout* Corpo() const { return corpo_; }
  // The first show runs FormShow; later shows do not.
  void showEvent(QShowEvent* event) override;
  virtual void FormShow() {}
  // Subclasses that override it call this last.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The close picture's click: closes the window.
  void Image1Click();

 private:
  QVBoxLayout* corpo_;
  QLabel* fechar_;
  bool mostrada_ = false;
};

// Set on the main window once the program has begun to close: an embedded
// window closing then asks nothing.
inline constexpr char kPropriedadeEncerrando[] = "encerrando";

// A counter as the windows show it: the number, or "—" when it could not be
// read (never a 0 that was not counted).
inline QString TextoContador(const std::optional<int>& valor) {
  return valor ? QString::number(*valor) : QString::fromUtf8("\u2014");
}

// The named descendant widget of `raiz`'s top-level window, or null.
template <typename T>
T* ComponentePrincipal(QWidget* raiz, const char* nome) {
  if (raiz == nullptr) return nullptr;
  return raiz->window()->findChild<T*>(QString::fromLatin1(nome));
}

}  // namespace transmitter
