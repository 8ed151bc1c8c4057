#include "packages/common/frontdesk/roteiro_executor.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>

#include "platform/ui/mnemonico.h"

namespace packages::frontdesk {

namespace {

constexpr int kIntervaloMs = 50;

QString Q(const std::string& texto) { return QString::fromStdString(texto); }

// A caption as the user reads it: no accelerator mark, no closing colon.
QString Legenda(const QString& legenda) {
  QString texto = platform::SemMnemonico(legenda).trimmed();
  if (texto.endsWith(':')) texto.chop(1);
  return texto.trimmed();
}

bool MesmaLegenda(const QString& texto, const std::string& procurada) {
  return Legenda(texto).compare(Legenda(Q(procurada)), Qt::CaseInsensitive) == 0;
}

// The visible windows, the one on top (a modal form or box) first.
std::vector<QWidget*> Janelas() {
  std::vector<QWidget*> janelas;
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible()) {
    janelas.push_back(modal);
  }
  if (QWidget* ativa = QApplication::activeWindow(); ativa != nullptr && ativa->isVisible() &&
                                                     std::find(janelas.begin(), janelas.end(), ativa) == janelas.end()) {
    janelas.push_back(ativa);
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && std::find(janelas.begin(), janelas.end(), w) == janelas.end()) janelas.push_back(w);
  }
  return janelas;
}

// The widgets of a window the user can see, the window itself included.
std::vector<QWidget*> Visiveis(QWidget* janela) {
  std::vector<QWidget*> widgets{janela};
  for (QWidget* w : janela->findChildren<QWidget*>()) {
    if (w->isVisibleTo(janela)) widgets.push_back(w);
  }
  return widgets;
}

bool Aceita(const QWidget* w) {
  return w->isEnabled() && w->focusPolicy() != Qt::NoFocus && qobject_cast<const QLabel*>(w) == nullptr;
}

// The control a label names: its buddy, else the nearest control on its
// right in the same row, else the nearest below it.
QWidget* ControleDoRotulo(QWidget* janela, QLabel* rotulo) {
  if (rotulo->buddy() != nullptr && rotulo->buddy()->isVisibleTo(janela)) return rotulo->buddy();
  const QRect r(rotulo->mapTo(janela, QPoint(0, 0)), rotulo->size());
  QWidget* melhor = nullptr;
  int distancia = 0;
  for (QWidget* w : Visiveis(janela)) {
    if (w == janela || !Aceita(w) || qobject_cast<QAbstractButton*>(w) != nullptr) continue;
    // An edit inside a combo box or spin box: the outer control is meant.
    if (w->parentWidget() != nullptr && (qobject_cast<QComboBox*>(w->parentWidget()) != nullptr ||
                                         qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr)) {
      continue;
    }
    const QRect c(w->mapTo(janela, QPoint(0, 0)), w->size());
    int d = -1;
    if (c.left() >= r.right() - 2 && c.top() < r.bottom() && c.bottom() > r.top()) {
      d = c.left() - r.right();
    } else if (c.top() >= r.bottom() - 2 && c.left() < r.right() && c.right() > r.left() - 4) {
      d = 10000 + c.top() - r.bottom();
    }
    if (d >= 0 && (melhor == nullptr || d < distancia)) {
      melhor = w;
      distancia = d;
    }
  }
  return melhor;
}

// A control by object name, else by the caption of its label.
QWidget* Controle(const std::string& nome) {
  const QString q = Q(nome);
  for (QWidget* janela : Janelas()) {
    for (QWidget* w : Visiveis(janela)) {
      if (w->objectName() == q) return w;
    }
  }
  for (QWidget* janela : Janelas()) {
    for (QWidget* w : Visiveis(janela)) {
      auto* rotulo = qobject_cast<QLabel*>(w);
      if (rotulo != nullptr && MesmaLegenda(rotulo->text(), nome)) {
        if (QWidget* controle = ControleDoRotulo(janela, rotulo)) return controle;
      }
    }
  }
  return nullptr;
}

// Where a person clicks a button: its middle; a radio button or check box
// laid out wider than its caption takes a click only on its mark and
// caption, so it is clicked on its mark.
QPoint PontoDoClique(const QWidget* w) {
  if (qobject_cast<const QRadioButton*>(w) != nullptr || qobject_cast<const QCheckBox*>(w) != nullptr) {
    QStyleOptionButton opcao;
    opcao.initFrom(w);
    const bool radio = qobject_cast<const QRadioButton*>(w) != nullptr;
    const QRect marca = w->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opcao, w);
    if (marca.isValid()) return marca.center();
  }
  return w->rect().center();
}

QAbstractButton* Botao(const std::string& nome, QWidget* somenteEm = nullptr) {
  const std::vector<QWidget*> janelas = somenteEm != nullptr ? std::vector<QWidget*>{somenteEm} : Janelas();
  for (QWidget* janela : janelas) {
    for (QWidget* w : Visiveis(janela)) {
      auto* botao = qobject_cast<QAbstractButton*>(w);
      if (botao != nullptr && (botao->objectName() == Q(nome) || MesmaLegenda(botao->text(), nome))) return botao;
    }
  }
  return nullptr;
}

// A tab by its caption: the bar and the tab's index.
QTabBar* Aba(const std::string& nome, int& indice) {
  for (QWidget* janela : Janelas()) {
    for (QWidget* w : Visiveis(janela)) {
      auto* barra = qobject_cast<QTabBar*>(w);
      if (barra == nullptr) continue;
      for (int i = 0; i < barra->count(); ++i) {
        if (MesmaLegenda(barra->tabText(i), nome)) {
          indice = i;
          return barra;
        }
      }
    }
  }
  return nullptr;
}

// An entry of a menu showing (one a button popped up): the menu and the
// entry, enabled and visible.
QMenu* EntradaDeMenu(const std::string& nome, QAction*& entrada) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* menu = qobject_cast<QMenu*>(w);
    if (menu == nullptr || !menu->isVisible()) continue;
    for (QAction* a : menu->actions()) {
      if (!a->isSeparator() && a->isVisible() && a->isEnabled() &&
          (a->objectName() == Q(nome) || MesmaLegenda(a->text(), nome))) {
        entrada = a;
        return menu;
      }
    }
  }
  return nullptr;
}

// Types `texto` as keys: plain ASCII as its own keys, any other character
// (an accented letter) as a key event carrying that text, as a keyboard
// layout with that letter sends it.
void DigitaTexto(QWidget* alvo, const QString& texto) {
  for (const QChar c : texto) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(alvo, c.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Click, alvo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

QWidget* JanelaChamada(const std::string& nome) {
  for (QWidget* w : Janelas()) {
    if (w->objectName() == Q(nome) || MesmaLegenda(w->windowTitle(), nome)) return w;
  }
  return nullptr;
}

bool MostraTexto(const QString& procurado) {
  for (QWidget* janela : Janelas()) {
    if (janela->windowTitle().contains(procurado, Qt::CaseInsensitive)) return true;
    for (QWidget* w : Visiveis(janela)) {
      QString texto;
      if (auto* l = qobject_cast<QLabel*>(w)) texto = l->text();
      if (auto* e = qobject_cast<QLineEdit*>(w)) texto = e->text();
      if (auto* b = qobject_cast<QAbstractButton*>(w)) texto = b->text();
      if (auto* c = qobject_cast<QComboBox*>(w)) texto = c->currentText();
      if (texto.contains(procurado, Qt::CaseInsensitive)) return true;
      if (auto* grade = qobject_cast<QAbstractItemView*>(w); grade != nullptr && grade->model() != nullptr) {
        const QAbstractItemModel* m = grade->model();
        for (int l = 0; l < std::min(m->rowCount(), 500); ++l) {
          for (int c = 0; c < m->columnCount(); ++c) {
            if (m->index(l, c).data().toString().contains(procurado, Qt::CaseInsensitive)) return true;
          }
        }
      }
    }
  }
  return false;
}

// A cell of a grid: the grid by object name, the first row with a cell whose
// text is `linha` (spaces around ignored, any case), the column titled
// `coluna`. Invalid, with the reason, when any of them is missing.
QModelIndex Celula(const std::vector<std::string>& a, QAbstractItemView*& grade, std::string& motivo) {
  grade = qobject_cast<QAbstractItemView*>(Controle(a[0]));
  if (grade == nullptr || grade->model() == nullptr || !grade->isEnabled()) {
    motivo = "grade \"" + a[0] + "\" não encontrada ou desabilitada";
    return {};
  }
  const QAbstractItemModel* m = grade->model();
  int coluna = -1;
  for (int c = 0; c < m->columnCount() && coluna < 0; ++c) {
    if (MesmaLegenda(m->headerData(c, Qt::Horizontal).toString(), a[2])) coluna = c;
  }
  if (coluna < 0) {
    motivo = "a grade \"" + a[0] + "\" não tem a coluna \"" + a[2] + "\"";
    return {};
  }
  const QString procurado = Q(a[1]).trimmed();
  for (int l = 0; l < m->rowCount(); ++l) {
    for (int c = 0; c < m->columnCount(); ++c) {
      if (m->index(l, c).data().toString().trimmed().compare(procurado, Qt::CaseInsensitive) == 0) {
        return m->index(l, coluna);
      }
    }
  }
  motivo = "a grade \"" + a[0] + "\" não mostra a linha \"" + a[1] + "\"";
  return {};
}

// Clicks a cell where the user would: scrolled into view, at its centre.
void ClicaCelula(QAbstractItemView* grade, const QModelIndex& indice) {
  grade->scrollTo(indice);
  QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(indice).center());
}

// The message box showing, with its text, for the report of a failure.
std::string CaixasAbertas() {
  std::string texto;
  for (QWidget* w : Janelas()) {
    if (auto* caixa = qobject_cast<QMessageBox*>(w)) texto += " [caixa: " + caixa->text().toStdString() + "]";
    if (auto* pergunta = qobject_cast<QInputDialog*>(w)) {
      texto += " [pergunta: " + pergunta->labelText().toStdString() + "]";
    }
  }
  return texto;
}

// A box or a question waits for an answer: it never goes by itself.
bool PedeResposta(const QWidget* janela) {
  return qobject_cast<const QMessageBox*>(janela) != nullptr || qobject_cast<const QInputDialog*>(janela) != nullptr;
}

// Whether a person could reach `w` now. While a modal form or box is open,
// only its own widgets take clicks and keys, with whatever it opened over
// itself (a list's drop-down, a menu, a form of its own) and the pop-up
// showing; with none open, every visible window does. Qt's test events are
// sent to the widget straight, past the blocking a person meets, so the
// script checks it itself.
bool AoAlcance(const QWidget* w) {
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return true;
  const QWidget* janela = w->window();
  if (janela == QApplication::activePopupWidget()) return true;
  if (modal->windowModality() == Qt::WindowModal) {
    // A window-modal one blocks only the windows it stands on.
    for (const QWidget* dono = modal->parentWidget(); dono != nullptr; dono = dono->parentWidget()) {
      if (dono->window() == janela) return false;
    }
    return true;
  }
  // Windows opened over the modal one (its children) stay within reach.
  for (const QWidget* j = janela; j != nullptr;) {
    if (j == modal) return true;
    j = j->parentWidget() == nullptr ? nullptr : j->parentWidget()->window();
  }
  return false;
}

// Why `nome` cannot be reached: the modal window in the way, by its title
// (its object name when it has none); a box's text follows in the report
// of every failure.
std::string NaFrente(const std::string& nome) {
  const QWidget* modal = QApplication::activeModalWidget();
  const QString titulo = modal->windowTitle().isEmpty() ? modal->objectName() : modal->windowTitle();
  std::string motivo = "\"" + nome + "\" está atrás da " + (PedeResposta(modal) ? "caixa" : "janela") + " \"" +
                       titulo.toStdString() + "\", aberta na frente";
  if (PedeResposta(modal)) motivo += ": responda-a antes (responde BOTAO)";
  return motivo;
}

bool Tecla(const std::string& nome, Qt::Key& tecla, Qt::KeyboardModifiers& modificadores) {
  const QKeySequence sequencia = QKeySequence::fromString(Q(nome), QKeySequence::PortableText);
  if (sequencia.count() != 1 || sequencia[0].key() == Qt::Key_unknown) return false;
  tecla = sequencia[0].key();
  modificadores = sequencia[0].keyboardModifiers();
  if (tecla == Qt::Key_Enter) tecla = Qt::Key_Return;
  return true;
}

}  // namespace

ExecutorRoteiro::ExecutorRoteiro(QWidget& janelaPrincipal, std::vector<PassoRoteiro> passos,
                                 std::filesystem::path fotos, std::function<void(int)> fim)
    : janelaPrincipal_(janelaPrincipal), passos_(std::move(passos)), fotos_(std::move(fotos)), fim_(std::move(fim)) {
  relogio_.setInterval(kIntervaloMs);
  QObject::connect(&relogio_, &QTimer::timeout, this, [this] { Avanca(); });
}

void ExecutorRoteiro::Inicia() {
  if (!fotos_.empty()) std::filesystem::create_directories(fotos_);
  noPasso_.start();
  relogio_.start();
}

void ExecutorRoteiro::Avanca() {
  // A posted action not run yet, or a step already inside this call (an
  // event it sent ran a loop), leaves the tick to the next one.
  if (terminado_ || acaoPendente_ || dentro_) return;
  if (atual_ >= passos_.size()) {
    std::printf("roteiro: %zu passos concluídos\n", passos_.size());
    Termina(0);
    return;
  }
  const PassoRoteiro& passo = passos_[atual_];
  const bool age = passo.comando != Comando::EsperaJanela && passo.comando != Comando::EsperaFechada &&
                   passo.comando != Comando::EsperaTexto && passo.comando != Comando::Foto;
  dentro_ = true;
  std::string motivo;
  Resultado resultado = Resultado::Aguarda;
  if (age && AcaoEmCurso()) {
    motivo = "o passo anterior ainda está em andamento";
  } else {
    resultado = Executa(passo, motivo);
  }
  dentro_ = false;
  if (resultado == Resultado::Feito) {
    std::printf("passo\t%d\tok\t%s\n", passo.linha, passo.texto.c_str());
    std::fflush(stdout);
    ++atual_;
    noPasso_.restart();
  } else if (resultado == Resultado::Falhou) {
    Falha(passo, motivo);
  } else if (noPasso_.elapsed() > static_cast<qint64>(passo.segundos) * 1000) {
    Falha(passo, "esperou " + std::to_string(passo.segundos) + " s: " + motivo);
  }
}

bool ExecutorRoteiro::PodeAgir(const QWidget* alvo, const std::string& nome, std::string& motivo,
                               Resultado& resultado) {
  if (AoAlcance(alvo)) return true;
  motivo = NaFrente(nome);
  // Only an answer takes a box away; a form may be closing, as a person
  // waits for it to.
  resultado = PedeResposta(QApplication::activeModalWidget()) ? Resultado::Falhou : Resultado::Aguarda;
  return false;
}

void ExecutorRoteiro::Posta(QWidget* alvo, const std::string& nome, std::function<void(QWidget*)> acao) {
  acaoPendente_ = true;
  QPointer<QWidget> guardado(alvo);
  QTimer::singleShot(0, this, [this, guardado, nome, passo = atual_, acao = std::move(acao)] {
    acaoPendente_ = false;
    if (guardado == nullptr || terminado_) return;
    // A window may have opened over the target since the step found it.
    if (!AoAlcance(guardado.data())) {
      Falha(passos_[passo], NaFrente(nome));
      return;
    }
    emCurso_.push_back({QApplication::activeModalWidget(), QApplication::activePopupWidget()});
    acao(guardado.data());
    emCurso_.pop_back();
  });
}

bool ExecutorRoteiro::AcaoEmCurso() const {
  if (emCurso_.empty()) return false;
  const AcaoIniciada& ultima = emCurso_.back();
  // A pop-up it opened is its own; one that was open when it started (the
  // menu whose entry it clicked) and has closed since changes nothing.
  QWidget* popup = QApplication::activePopupWidget();
  return QApplication::activeModalWidget() == ultima.modal.data() &&
         (popup == nullptr || popup == ultima.popup.data());
}

ExecutorRoteiro::Resultado ExecutorRoteiro::Executa(const PassoRoteiro& passo, std::string& motivo) {
  const std::vector<std::string>& a = passo.argumentos;
  switch (passo.comando) {
    case Comando::Menu: {
      auto* lista = janelaPrincipal_.findChild<QListWidget*>();
      const QList<QListWidgetItem*> itens =
          lista == nullptr ? QList<QListWidgetItem*>{} : lista->findItems(Q(a[0]), Qt::MatchFixedString);
      if (itens.isEmpty()) {
        motivo = "o menu não tem a entrada \"" + a[0] + "\"";
        return Resultado::Falhou;
      }
      if (QApplication::activeModalWidget() != nullptr) {
        motivo = "uma janela ainda está aberta sobre o menu";
        return Resultado::Aguarda;
      }
      const QRect area = lista->visualItemRect(itens.front());
      Posta(lista->viewport(), a[0], [lista, area](QWidget* viewport) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, area.center());
        QTest::keyClick(lista, Qt::Key_Return);
      });
      return Resultado::Feito;
    }
    case Comando::Digita: {
      QWidget* alvo = Controle(a[0]);
      if (alvo == nullptr || !alvo->isEnabled()) {
        motivo = "controle \"" + a[0] + "\" não encontrado ou desabilitado";
        return Resultado::Aguarda;
      }
      if (Resultado r{}; !PodeAgir(alvo, a[0], motivo, r)) return r;
      Posta(alvo, a[0], [texto = Q(a[1])](QWidget* w) {
        QWidget* alvo = w;
        if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && combo->lineEdit() != nullptr) {
          alvo = combo->lineEdit();
        }
        alvo->activateWindow();
        alvo->setFocus(Qt::TabFocusReason);
        // What the control held is replaced, as a user selecting it first.
        if (auto* e = qobject_cast<QLineEdit*>(alvo)) e->selectAll();
        if (auto* s = qobject_cast<QAbstractSpinBox*>(alvo)) s->selectAll();
        DigitaTexto(alvo, texto);
      });
      return Resultado::Feito;
    }
    case Comando::Tecla: {
      Qt::Key tecla{};
      Qt::KeyboardModifiers modificadores;
      if (!Tecla(a[0], tecla, modificadores)) {
        motivo = "tecla desconhecida \"" + a[0] + "\"";
        return Resultado::Falhou;
      }
      // Keys a person presses while a pop-up menu is open go to that menu.
      QWidget* alvo = a.size() > 1 ? Controle(a[1]) : QApplication::activePopupWidget();
      if (alvo == nullptr && a.size() == 1) alvo = QApplication::focusWidget();
      // A key pressed with no control named goes where the window on top
      // has its focus, never to a window behind it.
      if (alvo != nullptr && a.size() == 1 && !AoAlcance(alvo)) {
        QWidget* modal = QApplication::activeModalWidget();
        alvo = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
      }
      if (alvo == nullptr && a.size() == 1) alvo = QApplication::activeModalWidget();
      if (alvo == nullptr && a.size() == 1) alvo = QApplication::activeWindow();
      if (alvo == nullptr) {
        motivo = a.size() > 1 ? "controle \"" + a[1] + "\" não encontrado" : "nenhum controle com o foco";
        return Resultado::Aguarda;
      }
      const std::string nome = a.size() > 1 ? a[1] : a[0];
      if (Resultado r{}; !PodeAgir(alvo, nome, motivo, r)) return r;
      Posta(alvo, nome, [tecla, modificadores, comFoco = a.size() > 1](QWidget* w) {
        if (comFoco) w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, tecla, modificadores);
      });
      return Resultado::Feito;
    }
    case Comando::Clica: {
      QAbstractButton* botao = Botao(a[0]);
      int indice = 0;
      if (QTabBar* barra = botao == nullptr ? Aba(a[0], indice) : nullptr; barra != nullptr && barra->isTabEnabled(indice)) {
        if (Resultado r{}; !PodeAgir(barra, a[0], motivo, r)) return r;
        const QPoint centro = barra->tabRect(indice).center();
        Posta(barra, a[0], [centro](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, centro); });
        return Resultado::Feito;
      }
      QAction* entrada = nullptr;
      if (QMenu* menu = botao == nullptr ? EntradaDeMenu(a[0], entrada) : nullptr) {
        if (Resultado r{}; !PodeAgir(menu, a[0], motivo, r)) return r;
        const QPoint centro = menu->actionGeometry(entrada).center();
        Posta(menu, a[0], [centro](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, centro); });
        return Resultado::Feito;
      }
      if (botao == nullptr || !botao->isEnabled()) {
        motivo = "botão, aba ou entrada de menu \"" + a[0] + "\" não encontrado ou desabilitado";
        return Resultado::Aguarda;
      }
      if (Resultado r{}; !PodeAgir(botao, a[0], motivo, r)) return r;
      Posta(botao, a[0], [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, PontoDoClique(w)); });
      return Resultado::Feito;
    }
    case Comando::Escolhe: {
      QWidget* alvo = Controle(a[0]);
      auto* combo = qobject_cast<QComboBox*>(alvo);
      if (combo == nullptr || !combo->isEnabled()) {
        motivo = "lista \"" + a[0] + "\" não encontrada ou desabilitada";
        return Resultado::Aguarda;
      }
      const int indice = combo->findText(Q(a[1]), Qt::MatchFixedString);
      if (indice < 0) {
        motivo = "a lista \"" + a[0] + "\" não tem \"" + a[1] + "\"";
        return Resultado::Aguarda;
      }
      if (Resultado r{}; !PodeAgir(combo, a[0], motivo, r)) return r;
      Posta(combo, a[0], [indice](QWidget* w) {
        auto* c = static_cast<QComboBox*>(w);
        c->setFocus(Qt::TabFocusReason);
        c->setCurrentIndex(indice);
        Q_EMIT c->activated(indice);
        Q_EMIT c->textActivated(c->itemText(indice));
      });
      return Resultado::Feito;
    }
    case Comando::Marca:
    case Comando::Desmarca: {
      if (a.size() == 3) {
        QAbstractItemView* grade = nullptr;
        const QModelIndex indice = Celula(a, grade, motivo);
        if (!indice.isValid()) return Resultado::Aguarda;
        const QVariant estado = indice.data(Qt::CheckStateRole);
        if (!estado.isValid()) {
          motivo = "a coluna \"" + a[2] + "\" da grade \"" + a[0] + "\" não é de marcar";
          return Resultado::Falhou;
        }
        if (Resultado r{}; !PodeAgir(grade, a[0], motivo, r)) return r;
        const bool marcada = estado.value<Qt::CheckState>() == Qt::Checked;
        if (marcada != (passo.comando == Comando::Marca)) {
          const QPersistentModelIndex guardado(indice);
          Posta(grade, a[0], [guardado](QWidget* w) {
            if (guardado.isValid()) ClicaCelula(static_cast<QAbstractItemView*>(w), guardado);
          });
        }
        return Resultado::Feito;
      }
      auto* caixa = qobject_cast<QAbstractButton*>(Controle(a[0]));
      if (caixa == nullptr) caixa = Botao(a[0]);
      if (caixa == nullptr || !caixa->isEnabled() || !caixa->isCheckable()) {
        motivo = "caixa de marcar \"" + a[0] + "\" não encontrada ou desabilitada";
        return Resultado::Aguarda;
      }
      if (Resultado r{}; !PodeAgir(caixa, a[0], motivo, r)) return r;
      if (caixa->isChecked() != (passo.comando == Comando::Marca)) {
        Posta(caixa, a[0], [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); });
      }
      return Resultado::Feito;
    }
    case Comando::Celula: {
      QAbstractItemView* grade = nullptr;
      const QModelIndex indice = Celula(a, grade, motivo);
      if (!indice.isValid()) return Resultado::Aguarda;
      if (Resultado r{}; !PodeAgir(grade, a[0], motivo, r)) return r;
      const QPersistentModelIndex guardado(indice);
      Posta(grade, a[0], [guardado](QWidget* w) {
        if (guardado.isValid()) ClicaCelula(static_cast<QAbstractItemView*>(w), guardado);
      });
      return Resultado::Feito;
    }
    case Comando::Responde: {
      // Only a box or a question: a form's own buttons are never an answer.
      QWidget* modal = QApplication::activeModalWidget();
      if (qobject_cast<QMessageBox*>(modal) == nullptr && qobject_cast<QInputDialog*>(modal) == nullptr) {
        modal = nullptr;
      }
      QAbstractButton* botao = modal == nullptr ? nullptr : Botao(a[0], modal);
      if (botao == nullptr || !botao->isEnabled()) {
        motivo = "nenhuma caixa com o botão \"" + a[0] + "\"";
        return Resultado::Aguarda;
      }
      // A box the wait box covers cannot be read: the step fails.
      for (QWidget* janela : QApplication::topLevelWidgets()) {
        if (janela->objectName() == "frmAguarde" && janela->isVisible()) {
          motivo = "a caixa está sob a janela AGUARDE";
          return Resultado::Falhou;
        }
      }
      if (auto* caixa = qobject_cast<QMessageBox*>(modal)) {
        std::printf("caixa\t%s\n", caixa->text().toStdString().c_str());
      }
      Posta(botao, a[0], [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); });
      return Resultado::Feito;
    }
    case Comando::EsperaJanela:
      motivo = "a janela \"" + a[0] + "\" não apareceu";
      return JanelaChamada(a[0]) != nullptr ? Resultado::Feito : Resultado::Aguarda;
    case Comando::EsperaFechada:
      motivo = "a janela \"" + a[0] + "\" continua aberta";
      return JanelaChamada(a[0]) == nullptr ? Resultado::Feito : Resultado::Aguarda;
    case Comando::EsperaTexto:
      motivo = "o texto \"" + a[0] + "\" não apareceu";
      return MostraTexto(Q(a[0])) ? Resultado::Feito : Resultado::Aguarda;
    case Comando::Foto: {
      const std::vector<QWidget*> janelas = Janelas();
      QWidget* janela = janelas.empty() ? &janelaPrincipal_ : janelas.front();
      const std::filesystem::path arquivo = Foto(a[0]);
      // A box is pictured as the screen shows it, with whatever lies over it.
      QScreen* tela = QGuiApplication::primaryScreen();
      const QRect area = janela->frameGeometry();
      const QPixmap imagem = qobject_cast<QMessageBox*>(janela) != nullptr && tela != nullptr
                                 ? tela->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                 : janela->grab();
      if (imagem.isNull() || !imagem.save(Q(arquivo.string()))) {
        motivo = "não foi possível gravar " + arquivo.string();
        return Resultado::Falhou;
      }
      return Resultado::Feito;
    }
  }
  return Resultado::Falhou;
}

std::filesystem::path ExecutorRoteiro::Foto(const std::string& nome) const {
  return (fotos_.empty() ? std::filesystem::current_path() : fotos_) / (nome + ".png");
}

void ExecutorRoteiro::Falha(const PassoRoteiro& passo, const std::string& motivo) {
  const std::filesystem::path arquivo = Foto("falha-linha-" + std::to_string(passo.linha));
  bool gravada = false;
  if (QScreen* tela = QGuiApplication::primaryScreen()) gravada = tela->grabWindow(0).save(Q(arquivo.string()));
  std::printf("FALHOU: passo da linha %d \"%s\": %s%s%s\n", passo.linha, passo.texto.c_str(), motivo.c_str(),
              CaixasAbertas().c_str(), gravada ? (" (tela em " + arquivo.string() + ")").c_str() : "");
  std::fflush(stdout);
  Termina(1);
}

void ExecutorRoteiro::Termina(int codigo) {
  terminado_ = true;
  relogio_.stop();
  if (fim_) fim_(codigo);
}

}  // namespace packages::frontdesk
