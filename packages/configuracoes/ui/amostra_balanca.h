// AmostraBalanca: the sample scale bar code of the billing tab with one red
// frame per layout edit (initial digits, product start, product end, value
// start, value end, total length); a frame shows while its edit has the
// focus. Screen state only; UI thread.
#pragma once

#include <QFrame>
#include <QWidget>
#include <array>

class QLineEdit;

namespace packages::configuracoes::ui {

class AmostraBalanca : public QWidget {
 public:
  enum Marcador { kDigitoInicial, kIniProduto, kFimProduto, kIniLido, kFimLido, kTamanhoTotal, kMarcadores };

  explicit AmostraBalanca(QWidget* parent = nullptr);
  // Shows the marker while `edit` has the focus.
  void Liga(QLineEdit* edit, Marcador marcador);
  QFrame* Moldura(Marcador marcador) const { return molduras_[marcador]; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // The rectangle of the sample's digits [primeiro, ultimo].
  QRect Digitos(int primeiro, int ultimo) const;

  std::array<QFrame*, kMarcadores> molduras_{};
};

}  // namespace packages::configuracoes::ui
