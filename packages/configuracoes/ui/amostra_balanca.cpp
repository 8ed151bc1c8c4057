/*
 * Draws a sample scale barcode and frames the digits that belong to the settings field in use.
 * Liga ties an edit to a marker and watches its focus; eventFilter then shows or hides that
 * marker's frame. The frames are child widgets placed in resizeEvent over the digits that
 * paintEvent draws, so both rely on the same margin and digit width.
 */
#include "packages/configuracoes/ui/amostra_balanca.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

namespace packages::configuracoes::ui {

namespace {

// A code as a scale prints it: "2", product 123456, value 01234, check digit.
constexpr char kAmostra[] = "2123456012349";
constexpr int kDigitosAmostra = 13;
constexpr int kLargura = 18;
constexpr int kMargem = 6;

// The digits each marker covers on the sample (first, last, 0-based).
constexpr std::pair<int, int> kFaixas[] = {{0, 0}, {1, 1}, {6, 6}, {7, 7}, {11, 11}, {0, 12}};

}  // namespace

AmostraBalanca::AmostraBalanca(QWidget* parent) : QWidget(parent) {
  setObjectName("imgCodigoBalanca");
  for (int i = 0; i < kMarcadores; ++i) {
    auto* moldura = new QFrame(this);
    moldura->setObjectName(QString("shpMarcador%1").arg(i + 1));
    moldura->setStyleSheet("QFrame { border: 2px solid red; background: transparent; }");
    // The frames lie on top of the picture and must not catch mouse events.
    moldura->setAttribute(Qt::WA_TransparentForMouseEvents);
    moldura->hide();
    molduras_[static_cast<size_t>(i)] = moldura;
  }
}

// The width is 2 * 6 + 13 * 18 = 246 pixels.
QSize AmostraBalanca::sizeHint() const { return {2 * kMargem + kDigitosAmostra * kLargura, 70}; }

QRect AmostraBalanca::Digitos(int primeiro, int ultimo) const {
  // Two pixels wider than the digits on either side: digit 1 alone gives x = 6 + 18 - 2 = 22 and
  // width 18 + 4 = 22.
  return QRect(kMargem + primeiro * kLargura - 2, 2, (ultimo - primeiro + 1) * kLargura + 4, height() - 4);
}

void AmostraBalanca::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (int i = 0; i < kMarcadores; ++i) {
    molduras_[static_cast<size_t>(i)]->setGeometry(Digitos(kFaixas[i].first, kFaixas[i].second));
  }
}

void AmostraBalanca::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const int base = height() - 22;
  for (int i = 0; i < kDigitosAmostra; ++i) {
    const int x = kMargem + i * kLargura;
    const int digito = kAmostra[i] - '0';
    // Bars whose widths follow the digit: a picture of a code, not a scannable one.
    for (int b = 0; b < 4; ++b) {
      // A set bit gives a bar of 3 pixels, a clear one 1 pixel. Digit 6 (binary 110) gives 1, 3,
      // 3, 1; with bars 4 pixels apart, a gap is left even after a wide one.
      const int largura = 1 + ((digito >> (b % 3)) & 1) * 2;
      p.fillRect(x + b * 4, 6, largura, base - 6, Qt::black);
    }
    p.drawText(QRect(x, base, kLargura, 18), Qt::AlignCenter, QString(QChar(kAmostra[i])));
  }
}

void AmostraBalanca::Liga(QLineEdit* edit, Marcador marcador) {
  // The marker number is kept on the edit itself, so one filter can serve many edits. It indexes
  // both molduras_ and kFaixas, which must keep the order of Marcador.
  edit->setProperty("marcadorBalanca", static_cast<int>(marcador));
  edit->installEventFilter(this);
}

bool AmostraBalanca::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
    const QVariant marcador = objeto->property("marcadorBalanca");
    if (marcador.isValid()) {
      molduras_[static_cast<size_t>(marcador.toInt())]->setVisible(evento->type() == QEvent::FocusIn);
    }
  }
  return QWidget::eventFilter(objeto, evento);
}

}  // namespace packages::configuracoes::ui
