/*
 * Sets up a grid's titles, formats, order and widths in one of two ways. ConfiguraColunas applies
 * an explicit column list, which ColunasDeclaradas can build from the data set;
 * AjustaGradeDoCadastro borrows captions from the edit form through TitulosDoCadastro. Titles and
 * formatters go to the model by field name, while hiding and order go to the view by column index,
 * taken to equal the field index. Both ways end in ResizeColunas, because widths can only be
 * measured once titles and formats are in place.
 */
#include "packages/common/ui/colunas_grade.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QHeaderView>
#include <QPointer>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <cctype>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/mascara_edicao.h"
#include "platform/db/display_format.h"
#include "platform/ui/mnemonico.h"

namespace packages::ui {
namespace {

// The sizes are compared first so that std::equal cannot read past the end of `b`; the casts are
// needed because toupper is undefined for negative char values.
bool MesmoNome(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

QString SoDigitos(const QString& texto) {
  QString d;
  for (QChar c : texto) {
    if (c.isDigit()) d += c;
  }
  return d;
}

QString Texto(const platform::db::Value& v) { return QString::fromStdString(platform::db::FormatValue(v)); }

// A caption as a title: without the accelerator mark and the closing ':'.
QString ComoTitulo(const QString& legenda) {
  QString texto = platform::SemMnemonico(legenda).trimmed();
  while (texto.endsWith(':')) texto.chop(1);
  // "Nome :" without its colon is "Nome ", hence the second trim.
  return texto.trimmed();
}

// Pixel limit on what a cell's value may claim; a title can still make its column wider.
constexpr int kLarguraMaxima = 320;

}  // namespace

int LarguraTitulo(const QHeaderView& cabecalho, const QString& titulo) {
  const int margem = cabecalho.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &cabecalho);
  // The titles over a selected row are drawn bold.
  QFont fonte = cabecalho.font();
  if (cabecalho.highlightSections()) fonte.setBold(true);
  // A title 60 px wide with a header margin of 4 needs 60 + 8 + 8 = 76.
  return QFontMetrics(fonte).horizontalAdvance(titulo) + 2 * margem + 8;
}

namespace {

}  // namespace

std::vector<ColunaGrade> ColunasDeclaradas(const platform::db::DataSet& dataSet) {
  std::vector<ColunaGrade> colunas;
  for (const platform::db::FieldDisplay& d : dataSet.FieldDisplays()) {
    colunas.push_back({d.field, QString::fromUtf8(d.title.data(), static_cast<qsizetype>(d.title.size())), d.format,
                       d.mask});
  }
  return colunas;
}

// A mask wins over a display format. With neither, the result is empty, which ConfiguraColunas
// tests before calling SetFormato. The lambdas hold their own copies of the strings because they
// may outlive `coluna`.
platform::ui::DataSetModel::Formatador FormatadorDe(const ColunaGrade& coluna) {
  if (coluna.mascara == kMascaraCnpjCpf) {
    return [](const platform::db::Value& v) {
      const QString t = Texto(v);
      const QString d = SoDigitos(t);
      // Any character that is not a digit makes the counts differ, so text already punctuated,
      // such as "123.456.789-01" (11 digits, 14 characters), is returned as stored and not masked
      // again.
      if (d.size() != t.trimmed().size()) return t;
      if (d.size() == 14) return AplicaMascara("00.000.000/0000-00;0;_", d);
      if (d.size() == 11) return AplicaMascara("000.000.000-00;0;_", d);
      return t;
    };
  }
  if (coluna.mascara == kMascaraFone) {
    return [](const platform::db::Value& v) {
      const QString t = Texto(v);
      const QString d = SoDigitos(t);
      if (d.size() != t.trimmed().size()) return t;
      if (d.size() == 11) return AplicaMascara("(00) 00000-0000;0;_", d);
      if (d.size() == 10) return AplicaMascara("(00) 0000-0000;0;_", d);
      return t;
    };
  }
  if (!coluna.mascara.empty()) {
    const std::string mascara = coluna.mascara;
    return [mascara](const platform::db::Value& v) { return AplicaMascara(mascara, Texto(v)); };
  }
  if (!coluna.formato.empty()) {
    const std::string formato = coluna.formato;
    return [formato](const platform::db::Value& v) {
      return QString::fromStdString(platform::db::FormatDisplay(v, formato));
    };
  }
  return {};
}

void ConfiguraColunas(QTableView& grade, platform::ui::DataSetModel& modelo, const std::vector<ColunaGrade>& colunas) {
  const platform::db::DataSet& dados = modelo.Dados();
  QHeaderView* cabecalho = grade.horizontalHeader();
  for (size_t f = 0; f < dados.FieldCount(); ++f) {
    const int col = static_cast<int>(f);
    const std::string& nome = dados.FieldName(f);
    auto it = std::find_if(colunas.begin(), colunas.end(), [&](const ColunaGrade& c) { return MesmoNome(c.campo, nome); });
    grade.setColumnHidden(col, it == colunas.end());
    if (it == colunas.end()) continue;
    modelo.SetTitulo(nome, it->titulo);
    if (auto formatador = FormatadorDe(*it)) modelo.SetFormato(nome, std::move(formatador));
    const int destino = static_cast<int>(it - colunas.begin());
    cabecalho->moveSection(cabecalho->visualIndex(col), std::min(destino, cabecalho->count() - 1));
  }
  // Sections listed before a field of the list that the data set lacks keep their order.
  for (size_t i = 0; i < colunas.size(); ++i) {
    // The pass above runs in data set order, and each move shifts other sections, so the moves are
    // repeated here in list order. With fields A, B, C and the list C, B, the first pass ends as
    // C, A, B (A hidden) and this one as C, B, A.
    for (size_t f = 0; f < dados.FieldCount(); ++f) {
      if (MesmoNome(colunas[i].campo, dados.FieldName(f))) {
        cabecalho->moveSection(cabecalho->visualIndex(static_cast<int>(f)), static_cast<int>(i));
        break;
      }
    }
  }
  ResizeColunas(grade);
}

void ResizeColunas(QTableView& grade) {
  QHeaderView* cabecalho = grade.horizontalHeader();
  const QAbstractItemModel* m = grade.model();
  if (m == nullptr) return;
  const QFontMetrics fm = grade.fontMetrics();
  // Measuring stops at 200 rows to bound the cost on large data sets; a wider value further down
  // does not widen its column.
  const int linhas = std::min(m->rowCount(), 200);
  for (int col = 0; col < m->columnCount(); ++col) {
    if (grade.isColumnHidden(col)) continue;
    // The header may show titles of its own model over the grid's data.
    const QAbstractItemModel* titulos = cabecalho->model() != nullptr ? cabecalho->model() : m;
    int largura = LarguraTitulo(*cabecalho, titulos->headerData(col, Qt::Horizontal).toString());
    for (int r = 0; r < linhas; ++r) {
      const QString texto = m->data(m->index(r, col), Qt::DisplayRole).toString();
      int w = fm.horizontalAdvance(texto) + 12;
      if (m->data(m->index(r, col), Qt::CheckStateRole).isValid()) w += 24;
      // Only the value is capped: a 400 px text counts as min(412, 320) = 320, while a title
      // needing 340 keeps its column at 340.
      largura = std::max(largura, std::min(w, kLarguraMaxima));
    }
    cabecalho->resizeSection(col, largura);
  }
}

void TitulosDoCadastro(platform::ui::DataSetModel& modelo, const platform::db::DataSet& dataSet, QWidget* formCadastro) {
  if (formCadastro == nullptr) return;
  const auto titula = [&](const DataAwareControl* controle, const QString& texto) {
    if (controle == nullptr || texto.isEmpty()) return;
    const std::string& campo = controle->DataField();
    // The first title wins, so labels go before check box captions and titles set earlier stay.
    if (modelo.TemTitulo(campo)) return;
    for (size_t f = 0; f < dataSet.FieldCount(); ++f) {
      if (!MesmoNome(dataSet.FieldName(f), campo)) continue;
      modelo.SetTitulo(campo, ComoTitulo(texto));
      // A field chosen among buttons reads in the grid as the button's
      // caption ("Sim", "Não"), not as the number stored for it.
      if (const auto* grupo = dynamic_cast<const DbRadioGroup*>(controle)) {
        // The grid may ask for text after the edit form is gone; the QPointer is then null and the
        // stored value is shown. A value that matches no button is also shown as stored, and a
        // null that matches none is blank.
        modelo.SetFormato(campo, [grupo = QPointer<const DbRadioGroup>(grupo)](const platform::db::Value& v) {
          const QString legenda = grupo ? grupo->Legenda(v) : QString();
          return legenda.isEmpty() && !v.IsNull() ? QString::fromStdString(platform::db::FormatValue(v)) : legenda;
        });
      }
    }
  };
  for (QLabel* rotulo : formCadastro->findChildren<QLabel*>()) {
    if (QWidget* campo = CampoDoRotulo(rotulo)) titula(dynamic_cast<const DataAwareControl*>(campo), rotulo->text());
  }
  for (QCheckBox* caixa : formCadastro->findChildren<QCheckBox*>()) {
    titula(dynamic_cast<const DataAwareControl*>(caixa), caixa->text());
  }
}

void AjustaGradeDoCadastro(QTableView& grade, platform::ui::DataSetModel& modelo, QWidget* formCadastro) {
  const platform::db::DataSet& dados = modelo.Dados();
  TitulosDoCadastro(modelo, dados, formCadastro);
  bool algumTitulo = false;
  // Titles the model already had count too. If no field has one, nothing is hidden, as otherwise
  // the grid would end up with no columns.
  for (size_t f = 0; f < dados.FieldCount() && !algumTitulo; ++f) algumTitulo = modelo.TemTitulo(dados.FieldName(f));
  if (algumTitulo) {
    for (size_t f = 0; f < dados.FieldCount(); ++f) {
      if (!modelo.TemTitulo(dados.FieldName(f))) grade.setColumnHidden(static_cast<int>(f), true);
    }
  }
  ResizeColunas(grade);
}

}  // namespace packages::ui
