/*
 * Gives labels a link look while the mouse is over them and clips widgets to rounded corners.
 * LigaLink puts an event filter on the label, which calls PrintLabel on enter, UnPrintLabel on
 * leave and the callback on mouse release. Between the two looks the label's own style sheet waits
 * in a dynamic property.
 */
#include "packages/common/ui/link_label.h"

#include <QEvent>
#include <QLabel>
#include <QPainterPath>
#include <QRegion>
#include <QVariant>

namespace packages::ui {

namespace {

constexpr char kEstiloOriginal[] = "varejonEstiloOriginal";

class LinkFilter : public QObject {
 public:
  LinkFilter(QObject* parent, std::function<void()> aoClicar) : QObject(parent), aoClicar_(std::move(aoClicar)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (auto* label = qobject_cast<QLabel*>(watched)) {
      if (event->type() == QEvent::Enter) PrintLabel(label);
      if (event->type() == QEvent::Leave) UnPrintLabel(label);
      if (event->type() == QEvent::MouseButtonRelease && aoClicar_) {
        aoClicar_();
        return true;
      }
    }
    return false;
  }

 private:
  std::function<void()> aoClicar_;
};

}  // namespace

void PrintLabel(QLabel* label) {
  if (label == nullptr) return;
  // Saved only when nothing is saved yet, so a second call before UnPrintLabel does not store the
  // link look as the label's own.
  if (!label->property(kEstiloOriginal).isValid()) label->setProperty(kEstiloOriginal, label->styleSheet());
  label->setStyleSheet("color: #0000ff; text-decoration: underline;");
  label->setCursor(Qt::PointingHandCursor);
}

void UnPrintLabel(QLabel* label) {
  if (label == nullptr) return;
  QVariant original = label->property(kEstiloOriginal);
  label->setStyleSheet(original.isValid() ? original.toString() : QString());
  // An invalid QVariant removes the dynamic property, so the next PrintLabel saves the style
  // afresh.
  label->setProperty(kEstiloOriginal, QVariant());
  label->unsetCursor();
}

void ArredondarBordas(QWidget* controle, int largura, int altura) {
  if (controle == nullptr) return;
  QPainterPath caminho;
  caminho.addRoundedRect(controle->rect(), largura / 2.0, altura / 2.0);
  // The mask is cut from the size at this call; a later resize needs another call.
  controle->setMask(QRegion(caminho.toFillPolygon().toPolygon()));
}

void LigaLink(QLabel* label, std::function<void()> aoClicar) {
  if (label == nullptr) return;
  label->installEventFilter(new LinkFilter(label, std::move(aoClicar)));
}

}  // namespace packages::ui
