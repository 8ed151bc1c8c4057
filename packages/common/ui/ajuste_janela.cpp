/*
 * Prepares a window before it is first shown: it pairs accelerator labels with their fields, then
 * sizes and places the window within the screen's free area. A label's field is looked for first
 * in the layout around it and then along the focus chain. Sizing wraps the outer tab widgets in
 * scroll areas only when the contents ask for more than the screen offers. A separate step widens
 * a window that is already visible to suit a grid. A property on the window keeps the preparation
 * from running twice.
 */
#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/common/ui/inicio_visivel.h"
#include "platform/ui/lugar_janela.h"
#include "platform/ui/mnemonico.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>

namespace packages::ui {
namespace {

// Reads "&&" as a pair standing for a literal "&", so "CE&P" has an accelerator and "A && B" has
// none. A "&" at the end, or before something other than a letter or digit, does not count.
bool TemMnemonico(const QString& texto) {
  for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
    if (texto[i] != '&') continue;
    if (texto[i + 1] == '&') {
      ++i;
      continue;
    }
    if (texto[i + 1].isLetterOrNumber()) return true;
  }
  return false;
}

bool RecebeFoco(const QWidget* w) {
  return w != nullptr && !w->isWindow() && (w->focusPolicy() & Qt::TabFocus) && qobject_cast<const QLabel*>(w) == nullptr;
}

// The first focusable widget at or inside a layout item.
QWidget* FocavelEm(QLayoutItem* item) {
  if (item == nullptr) return nullptr;
  if (QWidget* w = item->widget()) {
    // The widget itself is preferred, then its focus proxy, then the first descendant that takes
    // Tab focus, so a field wrapped in a container is still found.
    if (RecebeFoco(w)) return w;
    if (w->focusProxy() != nullptr) return w->focusProxy();
    for (QWidget* filho : w->findChildren<QWidget*>()) {
      if (RecebeFoco(filho)) return filho;
    }
    return nullptr;
  }
  if (QLayout* l = item->layout()) {
    for (int i = 0; i < l->count(); ++i) {
      if (QWidget* w = FocavelEm(l->itemAt(i))) return w;
    }
  }
  return nullptr;
}

// The field the label stands beside in its layout, if the layout tells.
QWidget* VizinhoNoLayout(QLabel* rotulo, QLayout* layout) {
  if (layout == nullptr) return nullptr;
  const int indice = layout->indexOf(rotulo);
  // indexOf sees only direct items. A negative result means the label may sit in a nested layout,
  // such as a row inside a grid, so each child layout is searched in turn.
  if (indice < 0) {
    for (int i = 0; i < layout->count(); ++i) {
      if (QLayout* filho = layout->itemAt(i)->layout()) {
        if (QWidget* w = VizinhoNoLayout(rotulo, filho)) return w;
      }
    }
    return nullptr;
  }
  if (auto* grade = qobject_cast<QGridLayout*>(layout)) {
    int linha = 0, coluna = 0, linhas = 0, colunas = 0;
    grade->getItemPosition(indice, &linha, &coluna, &linhas, &colunas);
    // Starts after the columns the label spans. A label at column 0 with span 1 looks from column
    // 1; one that spans the whole grid has nothing to its right and falls through to the cell
    // below it.
    for (int c = coluna + colunas; c < grade->columnCount(); ++c) {
      if (QWidget* w = FocavelEm(grade->itemAtPosition(linha, c))) return w;
    }
    // A label above its field.
    return FocavelEm(grade->itemAtPosition(linha + linhas, coluna));
  }
  if (auto* form = qobject_cast<QFormLayout*>(layout)) {
    int linha = 0;
    QFormLayout::ItemRole papel{};
    form->getItemPosition(indice, &linha, &papel);
    if (papel == QFormLayout::LabelRole) return FocavelEm(form->itemAt(linha, QFormLayout::FieldRole));
    return nullptr;
  }
  // Only later items are considered, so a label placed after its field does not claim it.
  for (int i = indice + 1; i < layout->count(); ++i) {
    if (QWidget* w = FocavelEm(layout->itemAt(i))) return w;
  }
  return nullptr;
}

QWidget* VizinhoNaOrdem(QLabel* rotulo, QWidget* janela) {
  // Forms that place their controls by hand create each label before its field.
  for (QWidget* w = rotulo->nextInFocusChain(); w != nullptr && w != rotulo; w = w->nextInFocusChain()) {
    // The focus chain is a ring, so the search has to end by itself: on coming back to the label,
    // on leaving the window, or at the next accelerator label, because a field past that one
    // belongs to it. Buttons and widgets with another parent are passed over.
    if (w != janela && !janela->isAncestorOf(w)) return nullptr;
    if (qobject_cast<QLabel*>(w) != nullptr && TemMnemonico(static_cast<QLabel*>(w)->text())) return nullptr;
    if (RecebeFoco(w) && qobject_cast<QAbstractButton*>(w) == nullptr && w->parentWidget() == rotulo->parentWidget()) {
      return w;
    }
  }
  return nullptr;
}

}  // namespace

QWidget* CampoDoRotulo(QLabel* rotulo) {
  if (rotulo->buddy() != nullptr) return rotulo->buddy();
  QWidget* campo = VizinhoNoLayout(rotulo, rotulo->parentWidget() ? rotulo->parentWidget()->layout() : nullptr);
  if (campo == nullptr && rotulo->window() != nullptr) campo = VizinhoNaOrdem(rotulo, rotulo->window());
  return campo;
}

void LigaAceleradores(QWidget* janela) {
  for (QLabel* rotulo : janela->findChildren<QLabel*>()) {
    // A buddy that was set by hand is kept.
    if (rotulo->buddy() != nullptr || rotulo->textFormat() == Qt::RichText || !TemMnemonico(rotulo->text())) continue;
    QWidget* campo = CampoDoRotulo(rotulo);
    if (campo != nullptr) {
      rotulo->setBuddy(campo);
    } else {
      // Without a buddy nothing reads "&&" as one "&".
      rotulo->setText(platform::SemMnemonico(rotulo->text()));
    }
  }
}

namespace {

// Puts each outermost tab widget of the window into a scroll area, so a page
// taller than the screen scrolls inside the window. The pages themselves stay
// the tab widget's pages: forms find and switch their pages by identity.
bool DentroDeAbas(const QWidget* widget, const QWidget* janela) {
  // Looks only at ancestors below the window. Tabs nested in other tabs are skipped because the
  // outer scroll area already covers them, and tabs wrapped earlier are not wrapped again.
  for (const QWidget* pai = widget->parentWidget(); pai != nullptr && pai != janela; pai = pai->parentWidget()) {
    if (qobject_cast<const QTabWidget*>(pai) != nullptr || qobject_cast<const QScrollArea*>(pai) != nullptr) return true;
  }
  return false;
}

void RolagemNasAbas(QWidget* janela) {
  for (QTabWidget* abas : janela->findChildren<QTabWidget*>()) {
    if (DentroDeAbas(abas, janela)) continue;
    QWidget* pai = abas->parentWidget();
    // The swap goes through the parent's layout, so tabs placed by hand, without a layout, are
    // left as they are.
    QLayout* layout = pai != nullptr ? pai->layout() : nullptr;
    if (layout == nullptr) continue;
    auto* rolagem = new QScrollArea();
    rolagem->setObjectName(abas->objectName() + "_rolagem");
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    // replaceWidget hands the old layout item to the caller, who must delete it; this does not
    // delete the tab widget. On null nothing was swapped and the new scroll area still has no
    // owner, so it is deleted here.
    QLayoutItem* antigo = layout->replaceWidget(abas, rolagem);
    if (antigo == nullptr) {
      delete rolagem;
      continue;
    }
    delete antigo;
    // The scroll area takes ownership of the tabs and moves them under its viewport. Changing a
    // widget's parent hides it, hence the explicit show.
    rolagem->setWidget(abas);
    abas->show();
  }
}

}  // namespace

void AjustaATela(QWidget* janela) {
  if (janela->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QScreen* tela = janela->screen() != nullptr ? janela->screen() : QGuiApplication::primaryScreen();
  if (tela == nullptr) return;
  const QRect livre = tela->availableGeometry();
  // Room for the window frame the window manager adds.
  const QSize maximo = livre.size() - QSize(16, 40);
  // Style and pending layout changes affect the size hints, so both are settled before the hints
  // are read.
  janela->ensurePolished();
  if (janela->layout() != nullptr) janela->layout()->activate();
  QSize pede = janela->sizeHint().expandedTo(janela->minimumSizeHint()).expandedTo(janela->size());
  if (pede.height() > maximo.height() || pede.width() > maximo.width()) {
    RolagemNasAbas(janela);
    if (janela->layout() != nullptr) janela->layout()->activate();
    QSize minimo = janela->minimumSizeHint();
    // With 1350x688 available, a window asking for 900x2400 becomes 900x688. If its contents still
    // need a width of 1000 after wrapping, it becomes 1000x688.
    pede = pede.boundedTo(maximo).expandedTo(minimo.boundedTo(maximo));
    // A larger explicit minimum would override the resize below and push the window past the
    // screen.
    janela->setMinimumSize(janela->minimumSize().boundedTo(maximo));
  }
  // As wide as its title, so the title bar shows it whole.
  pede.setWidth(std::max(pede.width(), platform::LarguraDoTitulo(janela->windowTitle())));
  // Bounded once more because a long title may have widened the request past the limit.
  janela->resize(pede.boundedTo(maximo));
  platform::PosicionaJanela(janela);
}

void AlargaParaAGrade(QWidget* janela, const QTableView& grade) {
  if (!janela->isVisible() || (janela->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  const QScreen* tela = janela->screen() != nullptr ? janela->screen() : QGuiApplication::primaryScreen();
  if (tela == nullptr) return;
  const QRect livre = tela->availableGeometry();
  const QHeaderView* linhas = grade.verticalHeader();
  // The width at which no column is cut: all columns, the row header if shown, room for the
  // vertical scroll bar even when it is absent, and both frame edges.
  const int pede = grade.horizontalHeader()->length() + (linhas->isVisible() ? linhas->width() : 0) +
                   grade.verticalScrollBar()->sizeHint().width() + 2 * grade.frameWidth();
  const int falta = pede - grade.width();
  if (falta <= 0) return;
  // Assumes the grid gains what the window gains. A grid 600 wide that needs 750 takes an 800
  // window to 950, or to 884 on a screen 900 wide.
  const int largura = std::min(janela->width() + falta, livre.width() - 16);
  if (largura <= janela->width()) return;
  janela->resize(largura, janela->height());
  // Still on the screen: moved left as far as the growth needs.
  const QRect moldura = janela->frameGeometry();
  if (moldura.right() > livre.right()) janela->move(std::max(livre.left(), janela->x() - (moldura.right() - livre.right())), janela->y());
}

void PreparaJanela(QWidget* janela) {
  // The mark is set before the work, so a nested call returns at once too. Accelerators come
  // before sizing because dropping a "&" changes a label's text and so the width it asks for.
  if (janela->property("varejonJanelaPreparada").toBool()) return;
  janela->setProperty("varejonJanelaPreparada", true);
  LigaAceleradores(janela);
  AjustaATela(janela);
  platform::MantemNaTela(janela);
  InstalaEnterAvanca(janela);
  MostraInicioDosTextos(janela);
}

}  // namespace packages::ui
