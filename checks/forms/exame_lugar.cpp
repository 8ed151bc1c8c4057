/*
 * Measures a top-level window already on screen and returns what it finds as text, keeping no
 * state between calls. The two checks are independent, so one window can give both findings,
 * position first and title second.
 */
#include "checks/forms/exame_lugar.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace checks::forms {
namespace {

// The close, maximise and minimise buttons of a title bar.
constexpr int kBotoesDaBarra = 3 * 32;

int TextoDoTitulo(const QString& titulo) {
  QFont fonte = QApplication::font();
  fonte.setBold(true);
  // A font sized in pixels reports -1 here, so it too becomes 10 points.
  if (fonte.pointSizeF() < 10) fonte.setPointSizeF(10);
  return QFontMetrics(fonte).horizontalAdvance(titulo);
}

QString NomeDaJanela(const QWidget* janela) {
  return janela->objectName().isEmpty() ? QString(janela->metaObject()->className()) : janela->objectName();
}

}  // namespace

std::vector<std::string> ExaminaLugarETitulo(const QWidget* janela) {
  std::vector<std::string> achados;
  // A null, hidden or embedded widget gives the same empty result as a window with no findings.
  if (janela == nullptr || !janela->isWindow() || !janela->isVisible()) return achados;
  const QString nome = NomeDaJanela(janela);
  const QRect moldura = janela->frameGeometry();
  const QScreen* tela = janela->screen() != nullptr ? janela->screen() : QGuiApplication::primaryScreen();
  // Maximised and full-screen windows skip only this check; a frame just touching the free area's
  // edge counts as inside.
  if (tela != nullptr && !(janela->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
      !tela->availableGeometry().contains(moldura)) {
    const QRect livre = tela->availableGeometry();
    achados.push_back(QString("%1: a moldura (%2,%3 %4×%5) sai da área livre da tela (%6,%7 %8×%9)")
                          .arg(nome)
                          .arg(moldura.x()).arg(moldura.y()).arg(moldura.width()).arg(moldura.height())
                          .arg(livre.x()).arg(livre.y()).arg(livre.width()).arg(livre.height())
                          .toStdString());
  }
  const QString titulo = janela->windowTitle();
  if (!titulo.isEmpty()) {
    // A title 300 px wide needs 300 + 96 = 396 px: a 396 px frame passes, 395 px is a finding.
    const int precisa = TextoDoTitulo(titulo) + kBotoesDaBarra;
    if (moldura.width() < precisa) {
      achados.push_back(QString("%1: o título \"%2\" pede %3 px e a janela tem %4 px")
                            .arg(nome, titulo)
                            .arg(precisa)
                            .arg(moldura.width())
                            .toStdString());
    }
  }
  return achados;
}

}  // namespace checks::forms
