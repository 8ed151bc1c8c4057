// JanelaEmbutida: the frame the auxiliary windows share when the main window
// embeds them: a title bar with the window's title and a close picture
// (`Image1`) whose click closes the window; closing frees it. Subclasses put
// their controls into Corpo(). User-interface thread only.
#pragma once

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace transmitter {

class JanelaEmbutida : public QWidget {
 public:
  JanelaEmbutida(const char* classe, const QString& titulo, QWidget* parent);

 protected:
  QVBoxLayout* Corpo() const { return corpo_; }
  // The first show runs FormShow; later shows do not.
  void showEvent(QShowEvent* event) override;
  virtual void FormShow() {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QVBoxLayout* corpo_;
  QLabel* fechar_;
  bool mostrada_ = false;
};

// The named descendant widget of `raiz`'s top-level window, or null.
template <typename T>
T* ComponentePrincipal(QWidget* raiz, const char* nome) {
  if (raiz == nullptr) return nullptr;
  return raiz->window()->findChild<T*>(QString::fromLatin1(nome));
}

}  // namespace transmitter
