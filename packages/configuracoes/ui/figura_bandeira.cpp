/*
 * Paints a card picture in memory and shows it in a label tied to a check box. NovaFiguraBandeira
 * takes the pixmap from FiguraBandeira and installs an event filter that turns a left-button
 * release on the label into a click on the box. The filter belongs to the label but holds a plain
 * pointer to the box, so the box must exist as long as the label can be clicked.
 */
#include "packages/configuracoes/ui/figura_bandeira.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace packages::configuracoes::ui {

namespace {

constexpr int kLargura = 48;
constexpr int kAltura = 30;

// Muted tones of our own, readable under white letters.
constexpr std::array<QRgb, 8> kCores{0xff2f4f7f, 0xff7f3f2f, 0xff2f6f5f, 0xff5f4f7f,
                                     0xff8f2f4f, 0xff4f6f2f, 0xff2f5f8f, 0xff6f5f2f};

// Clicking the picture clicks the brand's box.
class CliqueNaCaixa : public QObject {
 public:
  CliqueNaCaixa(QLabel* figura, QCheckBox* caixa) : QObject(figura), caixa_(caixa) {}

 protected:
  bool eventFilter(QObject*, QEvent* evento) override {
    if (evento->type() != QEvent::MouseButtonRelease) return false;
    if (static_cast<QMouseEvent*>(evento)->button() != Qt::LeftButton || !caixa_->isEnabled()) return false;
    // Uses click() instead of setChecked() so that the box also emits its clicked signal, as when
    // the user presses it.
    caixa_->click();
    return true;
  }

 private:
  QCheckBox* caixa_;
};

}  // namespace

QPixmap FiguraBandeira(const QString& nome, int indice) {
  QPixmap figura(kLargura, kAltura);
  figura.fill(Qt::transparent);
  QPainter p(&figura);
  p.setRenderHint(QPainter::Antialiasing);
  // The index wraps round the palette: with 8 colours, index 8 takes the first again and 9 the
  // second.
  const QColor cor = QColor::fromRgb(kCores[static_cast<size_t>(indice) % kCores.size()]);
  QPainterPath cartao;
  // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp and
  // inside the pixmap.
  cartao.addRoundedRect(QRectF(0.5, 0.5, kLargura - 1, kAltura - 1), 4, 4);
  p.fillPath(cartao, cor);
  p.setPen(cor.darker(140));
  p.drawPath(cartao);
  // The chip.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xd8, 0xc0, 0x70));
  p.drawRoundedRect(QRectF(5, 6, 9, 7), 1.5, 1.5);
  // The name, shrunk until it fits the card's lower half.
  QFont fonte = p.font();
  fonte.setBold(true);
  const QRectF faixa(3, 15, kLargura - 6, kAltura - 17);
  // Tries 9 pixels down to 5 against a band 42 wide; a name too wide even at 5 is drawn at 5.
  for (int tamanho = 9; tamanho >= 5; --tamanho) {
    fonte.setPixelSize(tamanho);
    if (QFontMetricsF(fonte).horizontalAdvance(nome) <= faixa.width()) break;
  }
  p.setFont(fonte);
  p.setPen(Qt::white);
  p.drawText(faixa, Qt::AlignRight | Qt::AlignVCenter, nome);
  return figura;
}

QLabel* NovaFiguraBandeira(const QString& nome, int indice, QCheckBox* caixa, QWidget* pai) {
  auto* figura = new QLabel(pai);
  figura->setPixmap(FiguraBandeira(nome, indice));
  figura->setFixedSize(kLargura, kAltura);
  figura->setToolTip(nome);
  figura->setCursor(Qt::PointingHandCursor);
  figura->installEventFilter(new CliqueNaCaixa(figura, caixa));
  return figura;
}

}  // namespace packages::configuracoes::ui
