/*
 * Chooses the colours of the order list from the row's own data. For each cell the delegate lets
 * Qt fill the usual style, maps the model's column to the data set's field of the same index and
 * asks CorGradeOS, whose answer then overrides brush, palette, font and perhaps text. Model and
 * data set must therefore keep the same row and column order, and the data set must outlive the
 * delegate, which holds only a reference.
 */
#include "packages/serviceorders/ui/cores_os.h"

#include <charconv>
#include <string>

namespace packages::serviceorders::ui {

namespace {

// Reads the number through its text, so the column's stored type does not matter. The whole text
// must be an integer: "3" gives 3, while "" and "3.5" give nullopt.
std::optional<int64_t> Inteiro(const platform::db::Value& v) {
  const std::string t = platform::db::FormatValue(v);
  int64_t n = 0;
  auto [fim, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (t.empty() || ec != std::errc() || fim != t.data() + t.size()) return std::nullopt;
  return n;
}

// Lets the callers ask for a column before reading it, since a list may come without it.
bool Tem(const platform::db::DataSet& ds, std::string_view campo) {
  for (size_t i = 0; i < ds.FieldCount(); ++i) {
    if (ds.FieldName(i) == campo) return true;
  }
  return false;
}

}  // namespace

QColor CorEstadoOS(int estado) {
  switch (estado) {
    case 0: return QColor("#FFFF7D");
    case 1: return QColor("#2285FD");
    case 2: return QColor("#A9EFA7");
    case 3: return QColor("#FF5E5E");
    case 4: return QColor("#FFC184");
    default: return QColor();
  }
}

// A row past the end gives nullopt, so a repaint while the list shrinks draws plainly.
std::optional<CorCelula> CorGradeOS(const platform::db::DataSet& lista, size_t linha, std::string_view campo) {
  if (linha >= lista.RowCount()) return std::nullopt;
  if (campo == "TEM_NF" && Tem(lista, "SITUACAO_NF")) {
    const std::optional<int64_t> situacao = Inteiro(lista.Get(linha, "SITUACAO_NF"));
    if (!situacao || *situacao == 0 || *situacao == -1) {
      // No invoice worth showing: the number disappears into the background.
      return CorCelula{QColor("#F1F0EC"), QColor("#F1F0EC"), std::nullopt};
    }
    switch (*situacao) {
      case 1: return CorCelula{QColor("#B0FFFF"), Qt::black, std::nullopt};
      case 2: return CorCelula{QColor("#A6D2FF"), Qt::black, std::nullopt};
      case 3: return CorCelula{QColor("#2291FF"), Qt::white, std::nullopt};
      case 4: return CorCelula{QColor("#FF6464"), Qt::white, std::nullopt};
      case 5: return CorCelula{QColor("#FFFFB7"), Qt::black, std::nullopt};
      case 6: return CorCelula{QColor("#8080FF"), Qt::black, std::nullopt};
      // A state not listed keeps the usual look with its number readable, unlike 0 and -1, which
      // hide it.
      default: return std::nullopt;
    }
  }
  if (campo == "OSSP_STATUS") {
    const std::optional<int64_t> estado = Inteiro(lista.Get(linha, "OSSP_STATUS"));
    // An unreadable state and one outside 0..4 both end as an invalid colour, and the cell is
    // drawn as usual.
    const QColor fundo = estado ? CorEstadoOS(static_cast<int>(*estado)) : QColor();
    if (!fundo.isValid()) return std::nullopt;
    const QString fase =
        Tem(lista, "FASE") ? QString::fromStdString(platform::db::FormatValue(lista.Get(linha, "FASE"))) : QString();
    // The phase replaces the state's number; without a FASE column the text is set but empty, so
    // only the colour shows.
    return CorCelula{fundo, Qt::black, fase};
  }
  return std::nullopt;
}

void DelegadoCoresOS::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  // Must run first: it fills text, font and palette from the model and would overwrite the changes
  // made below.
  QStyledItemDelegate::initStyleOption(option, index);
  if (index.column() < 0 || static_cast<size_t>(index.column()) >= lista_.FieldCount()) return;
  const std::optional<CorCelula> cor =
      CorGradeOS(lista_, static_cast<size_t>(index.row()), lista_.FieldName(static_cast<size_t>(index.column())));
  if (!cor) return;
  option->backgroundBrush = cor->fundo;
  // The selected row keeps these colours: the selection's own would cover
  // the order's state (or its invoice's) on the row being worked on; the
  // row's other cells still show the selection.
  option->palette.setColor(QPalette::Highlight, cor->fundo);
  option->palette.setColor(QPalette::Text, cor->texto);
  option->palette.setColor(QPalette::HighlightedText, cor->texto);
  option->font.setBold(true);
  if (cor->conteudo) option->text = *cor->conteudo;
}

}  // namespace packages::serviceorders::ui
