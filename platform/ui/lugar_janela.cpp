/*
 * Places top-level windows and keeps their frames within the free area of their screen.
 * PosicionaJanela centres a window once, over its visible parent or else in the free area;
 * MantemNaTela attaches an event filter that corrects it again on show, on resize and when its
 * frame changes. Both end in DentroDaArea, which shifts a rectangle without resizing it.
 * Maximised, full-screen and minimised windows are left alone.
 */
#include "platform/ui/lugar_janela.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace platform {
namespace {

// Title bars draw bold and larger than the windows' own text.
constexpr double kPontosDoTitulo = 11;
// The window's icon and its buttons (minimise, maximise, close) with the
// bar's margins.
constexpr int kRoomDosBotoes = 4 * 28 + 16;

// Dynamic property set on a window that already has its filter, so a second MantemNaTela adds
// none.
constexpr const char* kPropriedade = "varejonMantidoNaTela";

QRect AreaLivre(const QWidget* janela) {
  const QScreen* tela = janela->screen() != nullptr ? janela->screen() : QGuiApplication::primaryScreen();
  return tela != nullptr ? tela->availableGeometry() : QRect();
}

QMargins MargensDe(const QWidget* janela) {
  const QRect moldura = janela->frameGeometry();
  const QRect dentro = janela->geometry();
  return QMargins(dentro.left() - moldura.left(), dentro.top() - moldura.top(), moldura.right() - dentro.right(),
                  moldura.bottom() - dentro.bottom());
}

bool Solta(const QWidget* janela) {
  return janela->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
}

// The window brought back inside the free area when its frame left it.
void Recoloca(QWidget* janela) {
  if (!janela->isWindow() || Solta(janela)) return;
  const QRect livre = AreaLivre(janela);
  const QRect moldura = janela->frameGeometry();
  if (livre.isEmpty() || livre.contains(moldura)) return;
  const QRect dentro = DentroDaArea(moldura, livre);
  // A window larger than the area and already at its corner can never fit: the comparison spares
  // it a useless move.
  if (dentro.topLeft() != moldura.topLeft()) janela->move(dentro.topLeft());
}

class GuardaDoLugar : public QObject {
 public:
  explicit GuardaDoLugar(QWidget* janela) : QObject(janela) { janela->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    auto* janela = qobject_cast<QWidget*>(objeto);
    if (janela == nullptr || objeto != parent()) return false;
    switch (evento->type()) {
      case QEvent::Show: {
        Recoloca(janela);
        // The frame the window manager adds is known only once it is shown.
        QPointer<QWidget> guardada = janela;
        // Runs on a later turn of the event loop; the QPointer and the `this` context cover a
        // window destroyed before then.
        QTimer::singleShot(0, this, [guardada] {
          if (guardada && guardada->isVisible()) Recoloca(guardada);
        });
        margens_ = MargensDe(janela);
        break;
      }
      case QEvent::Resize:
        if (janela->isVisible()) Recoloca(janela);
        break;
      case QEvent::Move:
        // A move of the user's is left; a frame just added is not his.
        if (janela->isVisible() && MargensDe(janela) != margens_) {
          // Stored before moving: the move can bring another Move event here, which must find the
          // margins already equal.
          margens_ = MargensDe(janela);
          Recoloca(janela);
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QMargins margens_;
};

}  // namespace

// Left and top are corrected last, so they win when the frame is too large. With a free area 800
// wide from 0 and a frame 1000 wide at 50, the right edge step gives -200, then the left step
// gives 0.
QRect DentroDaArea(const QRect& moldura, const QRect& livre) {
  QRect r = moldura;
  if (r.right() > livre.right()) r.moveRight(livre.right());
  if (r.bottom() > livre.bottom()) r.moveBottom(livre.bottom());
  if (r.left() < livre.left()) r.moveLeft(livre.left());
  if (r.top() < livre.top()) r.moveTop(livre.top());
  return r;
}

QRect LugarCentrado(QSize moldura, const QRect& livre, const std::optional<QRect>& sobre) {
  const QRect base = sobre.value_or(livre);
  QRect r(QPoint(0, 0), moldura);
  r.moveCenter(base.center());
  return DentroDaArea(r, livre);
}

int LarguraDoTitulo(const QString& titulo) {
  QFont fonte = QApplication::font();
  fonte.setBold(true);
  // A font sized in pixels reports -1 points, so it too is set to 11.
  if (fonte.pointSizeF() < kPontosDoTitulo) fonte.setPointSizeF(kPontosDoTitulo);
  return QFontMetrics(fonte).horizontalAdvance(titulo) + kRoomDosBotoes;
}

void PosicionaJanela(QWidget* janela) {
  if (janela == nullptr || !janela->isWindow() || Solta(janela)) return;
  const QRect livre = AreaLivre(janela);
  if (livre.isEmpty()) return;
  QWidget* pai = janela->parentWidget() != nullptr ? janela->parentWidget()->window() : nullptr;
  const bool paiAVista = pai != nullptr && pai->isVisible() && !pai->isMinimized();
  // A window not yet shown has no frame of its own to measure, so its visible parent's margins
  // stand in.
  const QMargins margens = janela->isVisible() ? MargensDe(janela) : paiAVista ? MargensDe(pai) : QMargins();
  const QSize moldura = janela->size().grownBy(margens);
  std::optional<QRect> sobre;
  if (paiAVista) sobre = pai->frameGeometry();
  janela->move(LugarCentrado(moldura, livre, sobre).topLeft());
}

void MantemNaTela(QWidget* janela) {
  if (janela == nullptr || janela->property(kPropriedade).toBool()) return;
  janela->setProperty(kPropriedade, true);
  new GuardaDoLugar(janela);
  if (janela->isVisible()) Recoloca(janela);
}

}  // namespace platform
