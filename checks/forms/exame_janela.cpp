/*
 * Examines a window's widgets for defects a user would see: cut texts, visible "&" marks, squeezed
 * fields, values without format, and controls lying over each other. ExaminaJanela checks the
 * window's own size and place, then hands each visible child to the function for its type;
 * ExaminaSobreposicoes is a separate pass over siblings. Both report through a Coletor, which
 * writes into the list they return, and an empty list means that nothing was found. Sizes are
 * compared as they are at the moment of the call, so the window must already have its final size
 * and layout. Nothing in the window is changed.
 */
#include "checks/forms/exame_janela.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include "platform/ui/mnemonico.h"

namespace checks::forms {
namespace {

using platform::SemMnemonico;

// An accelerator mark ("CE&P", "&Nota"): a "&" right before a letter or
// digit. Shown as it is where no mnemonic is drawn. "&&" and a free-standing
// "&" ("Preço & prazo") are plain text.
bool TemEComercial(const QString& texto) {
  for (qsizetype i = 0; i < texto.size(); ++i) {
    if (texto[i] != '&') continue;
    // Both characters of a pair are skipped; otherwise the second "&" of "A&&B" would be taken for
    // a mark before the B.
    if (i + 1 < texto.size() && texto[i + 1] == '&') {
      ++i;
      continue;
    }
    if (i + 1 < texto.size() && texto[i + 1].isLetterOrNumber()) return true;
  }
  return false;
}

// Gives the object name if there is one, or else the class with the first 40 characters of the
// text or title, so that an unnamed widget can still be found in the window.
QString Nome(const QWidget* w) {
  if (!w->objectName().isEmpty()) return w->objectName();
  QString nome = w->metaObject()->className();
  if (const auto* l = qobject_cast<const QLabel*>(w)) nome += " \"" + l->text().left(40) + "\"";
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) nome += " \"" + b->text().left(40) + "\"";
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) nome += " \"" + g->title().left(40) + "\"";
  return nome;
}

// Keeps only a pointer and a reference: the window and the caller's list must outlive it. Each
// finding starts with the window's name, so the lists of several windows can be joined.
class Coletor {
 public:
  Coletor(QWidget* janela, std::vector<std::string>& achados) : janela_(janela), achados_(achados) {}
  void Achado(const QWidget* w, const QString& oque) {
    achados_.push_back((Nome(janela_) + " › " + Nome(w) + ": " + oque).toStdString());
  }
  void AchadoJanela(const QString& oque) { achados_.push_back((Nome(janela_) + ": " + oque).toStdString()); }

 private:
  QWidget* janela_;
  std::vector<std::string>& achados_;
};

QString Tamanho(QSize s) { return QString("%1×%2").arg(s.width()).arg(s.height()); }

void ExaminaRotulo(const QLabel* l, Coletor& c) {
  const QString texto = l->text();
  if (texto.trimmed().isEmpty()) return;
  // With automatic format the text decides, by the same Qt test that the label uses. In rich text
  // a "&" can begin an entity such as "&nbsp;", so it is not judged there.
  const bool rico = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(texto));
  // A label draws its mnemonic only when it has a buddy; without one the "&" stays in sight.
  if (!rico && l->buddy() == nullptr && TemEComercial(texto)) c.Achado(l, "\"&\" à vista em \"" + texto + "\"");
  // A wrapped text has no fixed width, so its height at the present width is what counts. One
  // pixel of excess is tolerated, here and in the checks below, against rounding.
  if (l->wordWrap()) {
    if (l->heightForWidth(l->width()) > l->height() + 1) {
      c.Achado(l, "o texto \"" + texto.left(60) + "\" não cabe em " + Tamanho(l->size()));
    }
    return;
  }
  const QSize precisa = l->minimumSizeHint();
  if (precisa.width() > l->width() + 1 || precisa.height() > l->height() + 1) {
    c.Achado(l, "o texto \"" + texto.left(60) + "\" pede " + Tamanho(precisa) + " e tem " + Tamanho(l->size()));
  }
}

void ExaminaBotao(const QAbstractButton* b, Coletor& c) {
  const QString texto = SemMnemonico(b->text());
  if (texto.trimmed().isEmpty()) return;
  QSize precisa;
  // The size hint of these two includes the box or circle beside the text, which the width of the
  // text alone would miss.
  if (qobject_cast<const QCheckBox*>(b) != nullptr || qobject_cast<const QRadioButton*>(b) != nullptr) {
    precisa = b->sizeHint();
  } else if (const auto* t = qobject_cast<const QToolButton*>(b)) {
    // The text of such a button is not drawn, so it cannot be cut.
    if (t->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
    precisa = t->sizeHint();
  } else {
    // A push button's own hint has a minimum width; what counts is the text.
    const int icone = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    // The icon adds its width and 4 px, the edges 8 px: a text of 60 px with a 16 px icon asks for
    // 88.
    precisa = QSize(b->fontMetrics().horizontalAdvance(texto) + icone + 8, b->fontMetrics().height());
  }
  if (precisa.width() > b->width() + 1 || precisa.height() > b->height() + 1) {
    c.Achado(b, "o texto \"" + texto + "\" pede " + Tamanho(precisa) + " e tem " + Tamanho(b->size()));
  }
}

// The width a line edit gives its text: its contents less the frame, the
// clear button and the edit's own margins, as the edit lays its text out.
int LarguraDoTexto(const QLineEdit* e) {
  const QMargins margens = e->textMargins();
  const int moldura = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
  // The last 4 px are the edit's inner margin. Contents 100 px wide with a 2 px frame and no text
  // margins leave 92.
  int largura = e->contentsRect().width() - 2 * moldura - margens.left() - margens.right() - 4;
  if (e->isClearButtonEnabled()) largura -= e->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, e) + 6;
  // Each visible action is counted as a small icon and 6 px of room, the same as the clear button.
  for (const QAction* acao : e->actions()) {
    if (acao->isVisible()) largura -= e->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, e) + 6;
  }
  return largura;
}

// A line edit (an editable combo's too) scrolls its text to keep the cursor
// in sight: a text longer than the box with the cursor past what fits shows
// its end, not its start. The field being typed in is the user's; a
// placeholder that does not fit is cut short.
void ExaminaInicioDoTexto(const QLineEdit* e, const QWidget* onde, Coletor& c) {
  // The second test covers a window that is not active: none of its widgets has the focus then,
  // but it still remembers which one would.
  if (e->hasFocus() || e->window()->focusWidget() == e) return;
  const int largura = LarguraDoTexto(e);
  const QString texto = e->displayText();
  if (texto.isEmpty()) {
    const QString ajuda = e->placeholderText();
    if (!ajuda.isEmpty() && e->fontMetrics().horizontalAdvance(ajuda) > largura) {
      c.Achado(onde, "o texto de ajuda \"" + ajuda + "\" não cabe em " + QString::number(largura) + " px");
    }
    return;
  }
  // Only the part before the cursor is measured. With 92 px of room, 150 px of text before the
  // cursor is reported, while the same text with the cursor at the start is not.
  if (e->fontMetrics().horizontalAdvance(texto.left(e->cursorPosition())) > largura) {
    c.Achado(onde, "o texto \"" + texto.left(60) + "\" aparece sem o começo (o cursor está no fim)");
  }
}

void ExaminaCampo(const QWidget* w, Coletor& c) {
  // An input squeezed below its own height shows no text at all.
  const int altura = w->minimumSizeHint().height();
  // Two pixels less are accepted: with a hint of 22, a height of 20 passes and 19 is reported. A
  // hint of zero or less gives nothing to compare with.
  if (altura > 0 && w->height() + 2 < altura) {
    c.Achado(w, "campo espremido: " + Tamanho(w->size()) + " (pede altura " + QString::number(altura) + ")");
  }
}

// What a header section needs to show `titulo` whole: the text and the
// style's margins on both sides.
int LarguraDoTitulo(const QHeaderView& cab, const QString& titulo) {
  const int margem = cab.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &cab);
  // The titles over a selected row are drawn bold.
  QFont fonte = cab.font();
  // Measuring in bold asks for the larger width, so a title that passes is not cut when a cell
  // below it is selected.
  if (cab.highlightSections()) fonte.setBold(true);
  return QFontMetrics(fonte).horizontalAdvance(titulo) + 2 * margem;
}

void ExaminaGrade(const QTableView* g, const RegrasExame& regras, Coletor& c) {
  const QAbstractItemModel* m = g->model();
  // A list shows a few rows: one row at a time hides what is around it.
  const int altura = g->verticalHeader()->defaultSectionSize();
  // Done before the model is looked at, so a grid without data is judged too. With rows of 24 px,
  // a viewport of 47 is reported and one of 48 passes.
  if (altura > 0 && g->viewport()->height() < 2 * altura) {
    c.Achado(g, "a grade mostra menos de duas linhas (" + QString::number(g->viewport()->height()) +
                    " px, a linha tem " + QString::number(altura) + " px)");
  }
  if (m == nullptr) return;
  const QHeaderView* cab = g->horizontalHeader();
  for (int col = 0; col < m->columnCount(); ++col) {
    if (g->isColumnHidden(col) || cab->sectionSize(col) <= 0) continue;
    // The header may show another model's titles over the grid's data.
    const QAbstractItemModel* mc = cab->model() != nullptr ? cab->model() : m;
    const QString titulo = mc->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString onde = "coluna " + QString::number(col + 1) + " \"" + titulo + "\"";
    if (TemEComercial(titulo)) c.Achado(g, onde + ": \"&\" à vista");
    // A title that is meant to look like a field name is let through by listing it, without outer
    // blanks, in titulosDeCampo.
    if (PareceNomeDeColuna(titulo) && !regras.titulosDeCampo.count(titulo.trimmed())) {
      c.Achado(g, onde + ": título é nome de campo do banco");
    }
    // A stretched section is as wide as the room left: it may cut too.
    if (!cab->isHidden() && LarguraDoTitulo(*cab, titulo) > cab->sectionSize(col)) {
      c.Achado(g, onde + ": título cortado (pede " + QString::number(LarguraDoTitulo(*cab, titulo)) + " px, tem " +
                      QString::number(cab->sectionSize(col)) + " px)");
    }
    // Only the first rows are read, up to the limit in the rules, which keeps large lists quick; a
    // bad value further down is not seen.
    const int linhas = std::min(m->rowCount(), regras.linhasPorGrade);
    for (int r = 0; r < linhas; ++r) {
      const QString valor = m->data(m->index(r, col), Qt::DisplayRole).toString();
      const std::string motivo = ValorSemFormato(titulo, valor);
      if (!motivo.empty()) {
        c.Achado(g, onde + ": " + QString::fromStdString(motivo) + " (\"" + valor + "\")");
        // One example per column is enough, as the other rows would most likely repeat it.
        break;
      }
    }
  }
}

}  // namespace

bool PareceNomeDeColuna(const QString& titulo) {
  // Looks for a word in capitals with at least one underscore, anywhere in the title: "CLIE_ID"
  // and "Valor CLIE_ID" match, "CNPJ" and "Clie_Id" do not. The outer groups make sure that it is
  // a whole word.
  static const QRegularExpression kColuna("(^|[^A-Za-z0-9_])[A-Z][A-Z0-9]*(_[A-Z0-9]+)+($|[^A-Za-z0-9_])");
  return kColuna.match(titulo).hasMatch();
}

// Returns the reason as text, or an empty string for a value that may stay as it is. The order
// counts: dates first, then values made of digits alone, which are judged by the column title, and
// last the numbers with a separator.
std::string ValorSemFormato(const QString& titulo, const QString& valor) {
  static const QRegularExpression kDataIso("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2})?)?$");
  static const QRegularExpression kNumero("^-?\\d+([.,]\\d+)?$");
  static const QRegularExpression kMilhares("^-?\\d{1,3}(\\.\\d{3})+$");
  static const QRegularExpression kDigitos("^\\d+$");
  const QString v = valor.trimmed();
  if (v.isEmpty()) return {};
  if (kDataIso.match(v).hasMatch()) return "data sem formato dd/mm/aaaa";
  const QString t = titulo.toUpper();
  if (kDigitos.match(v).hasMatch()) {
    const qsizetype n = v.size();
    // The title and the length must both fit: 11 digits under "CPF" are reported, but under
    // "Código" they pass as a plain code.
    if ((t.contains("CNPJ") || t.contains("CPF")) && (n == 14 || n == 11)) return "documento sem máscara";
    if (t.contains("CEP") && n == 8) return "CEP sem máscara";
    if ((t.contains("FONE") || t.contains("CELULAR") || t.contains("FAX")) && (n == 10 || n == 11)) {
      return "telefone sem máscara";
    }
    return {};
  }
  // "1.234" matches both patterns and is taken as one thousand and so on, already grouped; "12.50"
  // is not grouped and goes on to the checks below.
  if (!kNumero.match(v).hasMatch() || kMilhares.match(v).hasMatch()) return {};
  const QString semSinal = v.startsWith('-') ? v.mid(1) : v;
  const qsizetype sep = semSinal.indexOf(QRegularExpression("[.,]"));
  if (semSinal[sep] == '.') return "número com ponto decimal";
  // "1234,5": no thousands separator, or a single decimal place.
  if (sep >= 4 || semSinal.size() - sep - 1 == 1) return "número sem formato";
  // Reached, for example, by "123,50" and "0,125": a comma, at most three digits before it and
  // more than one after it.
  return {};
}

std::vector<std::string> ExaminaJanela(QWidget* janela, const RegrasExame& regras) {
  std::vector<std::string> achados;
  Coletor c(janela, achados);
  // The screen is taken to start at (0,0), so the window has to be placed in those coordinates.
  const QRect tela(QPoint(0, 0), regras.tela);
  // The frame includes the title bar and borders, which also need room on the screen.
  const QRect moldura = janela->frameGeometry();
  // A window that is too large is reported for that alone; its position is judged only if it could
  // fit, and only while it is shown and not maximized.
  if (moldura.width() > tela.width() || moldura.height() > tela.height()) {
    c.AchadoJanela("janela de " + Tamanho(moldura.size()) + " não cabe em " + Tamanho(regras.tela));
  } else if (janela->isVisible() && !(janela->windowState() & Qt::WindowMaximized) && !tela.contains(moldura)) {
    c.AchadoJanela("janela fora da tela em (" + QString::number(moldura.x()) + "," + QString::number(moldura.y()) + ")");
  }
  if (janela->layout() != nullptr) {
    // The layout may ask for more than the window has now, so this finds contents that are too
    // large even when the window itself fits.
    const QSize minimo = janela->layout()->minimumSize();
    if (minimo.width() > tela.width() || minimo.height() > tela.height()) {
      c.AchadoJanela("o conteúdo pede " + Tamanho(minimo) + ", mais que a tela");
    }
  }
  if (TemEComercial(janela->windowTitle())) c.AchadoJanela("\"&\" à vista no título");
  for (QWidget* w : janela->findChildren<QWidget*>()) {
    // Visibility is asked relative to the window, so this works before it is shown. The pages
    // behind the current one of a tab widget are hidden and thus left out: to examine them, make
    // each page current and call again. Child dialogs are windows of their own.
    if (!w->isVisibleTo(janela) || w->isWindow()) continue;
    // Placed outside the window on purpose (a parameter edit): nobody sees it.
    if (!QRect(QPoint(0, 0), janela->size()).intersects(QRect(w->mapTo(janela, QPoint(0, 0)), w->size()))) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      ExaminaRotulo(l, c);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      ExaminaBotao(b, c);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      const QString titulo = SemMnemonico(g->title());
      // The 16 px stand for the frame to the left and right of the title.
      if (!titulo.isEmpty() && g->fontMetrics().horizontalAdvance(titulo) + 16 > g->width()) {
        c.Achado(g, "o título \"" + titulo + "\" não cabe em " + QString::number(g->width()) + " px");
      }
    } else if (auto* t = qobject_cast<QTableView*>(w)) {
      ExaminaGrade(t, regras, c);
    }
    // The edit inside a spin box is left to the spin box. The one inside a combo is checked, but
    // reported under the combo, whose name is the one known in the form.
    if (auto* e = qobject_cast<QLineEdit*>(w); e != nullptr && qobject_cast<QAbstractSpinBox*>(w->parentWidget()) == nullptr) {
      auto* combo = qobject_cast<QComboBox*>(w->parentWidget());
      ExaminaInicioDoTexto(e, combo != nullptr ? static_cast<QWidget*>(combo) : e, c);
    }
    if (qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr ||
        qobject_cast<QAbstractSpinBox*>(w) != nullptr) {
      // The edit within a combo or spin box takes its height from its owner, which is checked
      // itself, so a squeezed field is reported once.
      if (qobject_cast<QComboBox*>(w->parentWidget()) == nullptr &&
          qobject_cast<QAbstractSpinBox*>(w->parentWidget()) == nullptr) {
        ExaminaCampo(w, c);
      }
    }
  }
  return achados;
}

}  // namespace checks::forms

namespace checks::forms {

// Compares only widgets with the same parent, so a control lying on its own panel is not an
// overlap. The window and each visible widget in it take their turn as the parent.
std::vector<std::string> ExaminaSobreposicoes(QWidget* janela) {
  std::vector<std::string> achados;
  Coletor c(janela, achados);
  std::vector<QWidget*> containers{janela};
  for (QWidget* w : janela->findChildren<QWidget*>()) {
    if (w->isVisibleTo(janela) && !w->isWindow()) containers.push_back(w);
  }
  for (QWidget* dono : containers) {
    // Controls drawn from parts of their own.
    if (qobject_cast<QComboBox*>(dono) != nullptr || qobject_cast<QAbstractSpinBox*>(dono) != nullptr ||
        qobject_cast<QLineEdit*>(dono) != nullptr || qobject_cast<QAbstractScrollArea*>(dono) != nullptr ||
        qobject_cast<QTabBar*>(dono) != nullptr || qobject_cast<QTabWidget*>(dono) != nullptr ||
        qobject_cast<QHeaderView*>(dono) != nullptr) {
      continue;
    }
    std::vector<QWidget*> filhos;
    for (QObject* o : dono->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      // A widget without area covers nothing, and hidden ones may share a place with the one shown
      // instead of them.
      if (w == nullptr || w->isWindow() || !w->isVisibleTo(janela) || w->size().isEmpty()) continue;
      // A picture drawn behind the window's controls is their backdrop.
      if (const auto* l = qobject_cast<const QLabel*>(w); l != nullptr && l->text().isEmpty()) continue;
      filhos.push_back(w);
    }
    for (size_t i = 0; i < filhos.size(); ++i) {
      // Starting after i compares each pair once and never a widget with itself.
      for (size_t j = i + 1; j < filhos.size(); ++j) {
        // Siblings have their geometry in the same parent's coordinates, so no mapping is needed.
        // Neighbours that only touch share no pixel: one 50 px wide at x 0 and another at x 50
        // pass, but a single common pixel is reported.
        const QRect comum = filhos[i]->geometry().intersected(filhos[j]->geometry());
        if (comum.isEmpty()) continue;
        c.Achado(filhos[i], "sobreposto a " + Nome(filhos[j]) + " em " + Tamanho(comum.size()) + " (" +
                                QString::number(comum.x()) + "," + QString::number(comum.y()) + ")");
      }
    }
  }
  return achados;
}

}  // namespace checks::forms
