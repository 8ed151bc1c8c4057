// ExameJanela: what a clerk would find wrong in a window at a glance,
// as text naming the window and the widget: a window larger than the
// screen or smaller than its contents, a button's, label's or check box's
// text cut by its widget, an accelerator shown as a literal "&", a grid
// title that is a database column name, a title cut by its column, grid
// values shown raw (an ISO date, a number without its separators, a CNPJ,
// CPF, CEP or phone without its mask), a grid too low to show two rows, a
// line edit's text shown without its start (the cursor left at the end of a
// text longer than the box) and a placeholder cut short. Looks only at what
// the user can see now: hidden widgets, hidden columns and other tabs are
// not looked at (the caller walks the tabs). UI thread only.
#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace checks::forms {

struct RegrasExame {
  QSize tela{1366, 768};
  // Grid titles that are field names on purpose (the NF-e list shows ten
  // of its fields by their names).
  std::set<QString> titulosDeCampo;
  // Rows of each grid whose values are looked at.
  int linhasPorGrade = 60;
};

// The findings, one line each ("<window> › <widget>: <what>").
std::vector<std::string> ExaminaJanela(QWidget* janela, const RegrasExame& regras);

// Visible controls of one container that cover one another (a tick box
// over its button's text, a panel over a field), one line each as above.
// A container's own parts (inside a combo, a spin box, a scroll area's
// frame) are the container's business and not looked at, nor is a label
// without text (a picture behind the controls).
std::vector<std::string> ExaminaSobreposicoes(QWidget* janela);

// True when `titulo` reads like a database column name: upper-case words
// joined by "_" ("NTFI_ID", "GENE_DESCR USER_ID").
bool PareceNomeDeColuna(const QString& titulo);

// Why a grid value looks unformatted under its column title, or "".
std::string ValorSemFormato(const QString& titulo, const QString& valor);

}  // namespace checks::forms
