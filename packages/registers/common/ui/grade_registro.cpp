/*
 * Gives a register's grid its own column titles, order, visibility and number masks without
 * changing the data model. GradeRegistro is an identity proxy that only the horizontal header
 * uses, while the grid keeps reading cells from its original model. Aplica sets up the columns on
 * construction and again after a model reset, matching them by field name without regard to case.
 * Masked columns get a delegate that formats through AplicaMascara.
 */
#include "packages/registers/common/ui/grade_registro.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include "packages/common/ui/colunas_grade.h"
#include "platform/core/ascii_text.h"
#include "platform/db/decimal.h"
#include "platform/ui/data_set_model.h"

namespace packages::registers::ui {

namespace {

// Draws a column's numbers through its mask; editing is not done in the grid.
class DelegadoMascara : public QStyledItemDelegate {
 public:
  DelegadoMascara(std::string mascara, QObject* pai) : QStyledItemDelegate(pai), mascara_(std::move(mascara)) {}
  QString displayText(const QVariant& valor, const QLocale&) const override {
    return AplicaMascara(valor.toString(), mascara_);
  }

 protected:
  // Set after the base class has filled the option, because the base would otherwise put the
  // model's alignment back.
  void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
    QStyledItemDelegate::initStyleOption(opcao, indice);
    opcao->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }

 private:
  std::string mascara_;
};

// A column's field name: the data set's, since the grid's model may already
// show the field under a title of its own.
std::string NomeDoCampo(const QAbstractItemModel* modelo, int coluna) {
  // Only a DataSetModel can give the real field name; with another model the header text serves as
  // the name.
  if (const auto* dados = dynamic_cast<const platform::ui::DataSetModel*>(modelo)) {
    if (coluna >= 0 && static_cast<size_t>(coluna) < dados->Dados().FieldCount()) {
      return dados->Dados().FieldName(static_cast<size_t>(coluna));
    }
  }
  return modelo != nullptr ? modelo->headerData(coluna, Qt::Horizontal).toString().toStdString() : std::string();
}

}  // namespace

// Reads the mask up to its first character other than comma, point, 0 or #, and appends the rest
// as it stands. With "#,##0.00%", 1234.5 becomes "1.234,50%": the comma turns grouping on, and the
// two digits after the point set the decimals. The output uses a point for thousands and a comma
// for decimals, the reverse of the mask.
QString AplicaMascara(const QString& numero, std::string_view mascara) {
  size_t fimPadrao = 0;
  int casas = 0;
  bool agrupa = false, depoisDoPonto = false;
  for (; fimPadrao < mascara.size(); ++fimPadrao) {
    const char c = mascara[fimPadrao];
    if (c == ',') {
      agrupa = true;
    } else if (c == '.') {
      depoisDoPonto = true;
    } else if (c == '0' || c == '#') {
      if (depoisDoPonto) ++casas;
    } else {
      break;
    }
  }
  const auto lido = platform::db::Decimal::Parse(numero.trimmed().toStdString());
  // Text that is no number, such as an empty cell, is shown unchanged and without the mask's
  // suffix.
  if (!lido) return numero;
  std::string texto;
  try {
    texto = lido->Rescale(casas).ToString('.');
  } catch (const std::exception&) {
    return numero;
  }
  const bool negativo = !texto.empty() && texto[0] == '-';
  if (negativo) texto.erase(0, 1);
  const size_t ponto = texto.find('.');
  std::string inteiro = texto.substr(0, ponto);
  const std::string fracao = ponto == std::string::npos ? "" : texto.substr(ponto + 1);
  if (agrupa) {
    std::string agrupado;
    for (size_t i = 0; i < inteiro.size(); ++i) {
      // Counts digits from the right: 1234567 gets a point before its second and fifth digits,
      // giving 1.234.567.
      if (i > 0 && (inteiro.size() - i) % 3 == 0) agrupado += '.';
      agrupado += inteiro[i];
    }
    inteiro = std::move(agrupado);
  }
  // A small negative can be all zeros at the mask's precision; the sign is then dropped, so
  // "-0.00" shows as "0,00". The point in the first set skips the grouping marks.
  const bool zero = inteiro.find_first_not_of("0.") == std::string::npos && fracao.find_first_not_of('0') == std::string::npos;
  std::string saida = (negativo && !zero ? "-" : "") + inteiro + (fracao.empty() ? "" : "," + fracao);
  saida += std::string(mascara.substr(fimPadrao));
  return QString::fromStdString(saida);
}

GradeRegistro::GradeRegistro(QTableView* grade, std::vector<std::pair<std::string, QString>> colunas,
                             std::vector<std::pair<std::string, std::string>> mascaras)
    : QIdentityProxyModel(grade), grade_(grade), colunas_(std::move(colunas)), mascaras_(std::move(mascaras)) {
  // The grid must already have its model. The source is set before the header switches to this
  // proxy and before Aplica, which reads the columns from it.
  setSourceModel(grade->model());
  grade->horizontalHeader()->setModel(this);
  connect(this, &QAbstractItemModel::modelReset, this, [this] { Aplica(); });
  Aplica();
}

// Replaces only the displayed horizontal titles; other roles, row headers and unlisted fields keep
// what the source gives.
QVariant GradeRegistro::headerData(int section, Qt::Orientation orientation, int role) const {
  QVariant nome = QIdentityProxyModel::headerData(section, orientation, role);
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return nome;
  const std::string campoDaColuna = NomeDoCampo(sourceModel(), section);
  for (const auto& [campo, titulo] : colunas_) {
    if (platform::EqualsIgnoreCase(campo, campoDaColuna)) return titulo;
  }
  return nome;
}

void GradeRegistro::Aplica() {
  if (sourceModel() == nullptr) return;
  for (int coluna = 0; coluna < sourceModel()->columnCount(); ++coluna) {
    const std::string nome = NomeDoCampo(sourceModel(), coluna);
    bool visivel = false;
    for (const auto& par : colunas_) visivel = visivel || platform::EqualsIgnoreCase(par.first, nome);
    grade_->setColumnHidden(coluna, !visivel);
    for (const auto& [campo, mascara] : mascaras_) {
      if (!platform::EqualsIgnoreCase(campo, nome)) continue;
      // The delegate of a column stays with the grid; one per masked column.
      auto* atual = dynamic_cast<DelegadoMascara*>(grade_->itemDelegateForColumn(coluna));
      // A mask delegate already in place is kept, so repeated resets do not pile up new ones owned
      // by the grid.
      if (atual == nullptr) grade_->setItemDelegateForColumn(coluna, new DelegadoMascara(mascara, grade_));
    }
  }
  // The listed columns come first, in the register's order: the query reads
  // the joined descriptions after the rate, the clerk reads the rate last.
  QHeaderView* cabecalho = grade_->horizontalHeader();
  int destino = 0;
  for (const auto& par : colunas_) {
    for (int coluna = 0; coluna < sourceModel()->columnCount(); ++coluna) {
      if (!platform::EqualsIgnoreCase(par.first, NomeDoCampo(sourceModel(), coluna))) continue;
      // moveSection takes screen positions while coluna is the model's index, so the position is
      // looked up anew after earlier moves. For model order A, B, C and listed order A, C, B, C
      // moves from 2 to 1, and B is then already at 2.
      const int visual = cabecalho->visualIndex(coluna);
      if (visual >= 0 && visual != destino) cabecalho->moveSection(visual, destino);
      // Advances only for a field that was found, so a listed field absent from the model leaves
      // no gap.
      ++destino;
      break;
    }
  }
  // Runs last, when visibility, order and delegates are settled.
  packages::ui::ResizeColunas(*grade_);
}

}  // namespace packages::registers::ui
