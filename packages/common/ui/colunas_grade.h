// ColunasGrade: how a list form's grid shows its data set: the fields it
// shows, in order, each with its title and its display format or mask; the
// other fields are hidden; the columns take the width their titles and
// values need. A form whose grid has no column list of its own shows every
// field, titled by the caption of the field's control on its edit form.
// UI thread only.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "platform/ui/data_set_model.h"

class QHeaderView;
class QTableView;
class QAbstractItemModel;

namespace packages::ui {

// Masks for values whose shape depends on their length.
inline constexpr char kMascaraCnpjCpf[] = "CNPJ/CPF";  // 14 digits CNPJ, 11 CPF
inline constexpr char kMascaraFone[] = "FONE";         // 10 or 11 digits with the area code
inline constexpr char kMascaraCep[] = "00.000-000;0;_";

struct ColunaGrade {
  std::string campo;
  QString titulo;
  std::string formato;  // display format ("#,##0.00", "dd/mm/yyyy"), or ""
  std::string mascara;  // edit mask of the stored text (or one of the above), or ""
};

// Applies `colunas` to `grade`, whose model is `modelo` or a proxy over it
// (columns in the same order). Call after the data set is open; a later
// reload keeps the titles and formats (ResizeColunas sizes them again).
void ConfiguraColunas(QTableView& grade, platform::ui::DataSetModel& modelo, const std::vector<ColunaGrade>& colunas);

// The columns as `dataSet` declares them to be read (SetFieldDisplays).
std::vector<ColunaGrade> ColunasDeclaradas(const platform::db::DataSet& dataSet);

// The formatter of a column (display format or mask).
platform::ui::DataSetModel::Formatador FormatadorDe(const ColunaGrade& coluna);

// Sizes each shown column to its title and the values of its first rows,
// within a width no column exceeds (long texts are cut, not the grid).
void ResizeColunas(QTableView& grade);

// The width a column needs to show `titulo` whole in its header.
int LarguraTitulo(const QHeaderView& cabecalho, const QString& titulo);

// Titles of the fields of `modelo` that have none yet, taken from the
// captions of the data-aware controls of `formCadastro` (their labels' texts
// without the accelerator mark and the trailing ':').
void TitulosDoCadastro(platform::ui::DataSetModel& modelo, const platform::db::DataSet& dataSet, QWidget* formCadastro);

// A list form's grid once its data set is (re)loaded: titles from the edit
// form `formCadastro` (may be null), the fields left without any title
// hidden (keys and internal columns) when at least one has a title, and
// the columns sized to their contents.
void AjustaGradeDoCadastro(QTableView& grade, platform::ui::DataSetModel& modelo, QWidget* formCadastro);

}  // namespace packages::ui
