/*
 * Runs a modal search window over the caller's model through a filtering proxy, so the model
 * itself is neither copied nor changed. Each edit of the text or the column choice filters the
 * rows again and makes the first match current. On acceptance the current proxy row is mapped back
 * to the caller's row number, which is what the method returns.
 */
#include "packages/common/ui/frm_localizar.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace packages::ui {

namespace {

// Keeps the rows whose chosen column (or any visible one) shows the text.
class FiltroLocalizar : public QSortFilterProxyModel {
 public:
  // Only a reference is kept, so the column list must outlive the filter; here both last for the
  // whole call.
  explicit FiltroLocalizar(const std::vector<ColunaVisivel>& colunas) : colunas_(colunas) {}
  void Busca(const QString& texto, int coluna) {
    texto_ = texto.trimmed();
    coluna_ = coluna;
    invalidateFilter();
  }

 protected:
  // An empty search keeps every row. Otherwise one matching column is enough: with coluna_ at -1
  // all visible columns are tried, with coluna_ at 2 only model column 2 is. Hidden columns never
  // match, since the loop walks the visible ones.
  bool filterAcceptsRow(int linha, const QModelIndex& pai) const override {
    if (texto_.isEmpty()) return true;
    for (const ColunaVisivel& c : colunas_) {
      if (coluna_ >= 0 && c.coluna != coluna_) continue;
      // data() with no role asks for the display text, so the search compares what the user sees
      // and not the raw value.
      const QString mostrado = sourceModel()->index(linha, c.coluna, pai).data().toString();
      if (mostrado.contains(texto_, Qt::CaseInsensitive)) return true;
    }
    return false;
  }

 private:
  const std::vector<ColunaVisivel>& colunas_;
  QString texto_;
  int coluna_ = -1;
};

}  // namespace

std::optional<int> TfrmLocalizar::Localiza(QWidget* parent, QAbstractItemModel& modelo,
                                           const std::vector<ColunaVisivel>& colunas,
                                           const std::function<void(QDialog& janela)>& onShown) const {
  QDialog janela(parent);
  janela.setObjectName("frmLocalizar");
  janela.setWindowTitle(caption_);
  auto* layout = new QVBoxLayout(&janela);
  auto* linhaBusca = new QHBoxLayout;
  auto* cmbCampo = new QComboBox(&janela);
  cmbCampo->setObjectName("cmbCampoLocalizar");
  // The item data is the model's column number, and -1 stands for no restriction.
  cmbCampo->addItem("Todas as colunas", -1);
  for (const ColunaVisivel& c : colunas) cmbCampo->addItem(c.titulo, c.coluna);
  auto* edtBusca = new QLineEdit(&janela);
  edtBusca->setObjectName("edtLocalizar");
  edtBusca->setPlaceholderText("Digite o que procura");
  auto* rotulo = new QLabel("&Procurar em", &janela);
  rotulo->setBuddy(cmbCampo);
  linhaBusca->addWidget(rotulo);
  linhaBusca->addWidget(cmbCampo);
  linhaBusca->addWidget(edtBusca, 1);
  layout->addLayout(linhaBusca);

  FiltroLocalizar filtro(colunas);
  filtro.setSourceModel(&modelo);
  auto* grade = new QTableView(&janela);
  grade->setObjectName("grdLocalizar");
  grade->setModel(&filtro);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setSelectionMode(QAbstractItemView::SingleSelection);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The proxy filters rows only, so its column numbers equal the model's and can be used directly
  // on the view.
  for (int c = 0; c < modelo.columnCount(); ++c) {
    bool visivel = false;
    for (const ColunaVisivel& v : colunas) visivel = visivel || v.coluna == c;
    grade->setColumnHidden(c, !visivel);
  }
  grade->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(grade, 1);
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &janela);
  // Qt's own captions are English without a translation loaded.
  botoes->button(QDialogButtonBox::Cancel)->setText("Cancelar");
  layout->addWidget(botoes);
  janela.resize(720, 480);

  // Filtering may remove the current row, so the first remaining one is chosen and Enter has
  // something to pick. The index uses the first visible column, as column 0 may be hidden. With no
  // rows left nothing is set.
  const auto primeira = [&] {
    if (filtro.rowCount() > 0) grade->setCurrentIndex(filtro.index(0, colunas.empty() ? 0 : colunas.front().coluna));
  };
  const auto busca = [&] {
    filtro.Busca(edtBusca->text(), cmbCampo->currentData().toInt());
    primeira();
  };
  QObject::connect(edtBusca, &QLineEdit::textChanged, &janela, busca);
  QObject::connect(cmbCampo, &QComboBox::currentIndexChanged, &janela, busca);
  QObject::connect(edtBusca, &QLineEdit::returnPressed, &janela, &QDialog::accept);
  QObject::connect(grade, &QTableView::doubleClicked, &janela, &QDialog::accept);
  QObject::connect(botoes, &QDialogButtonBox::accepted, &janela, &QDialog::accept);
  QObject::connect(botoes, &QDialogButtonBox::rejected, &janela, &QDialog::reject);
  primeira();
  edtBusca->setFocus();
  if (onShown) QTimer::singleShot(0, &janela, [&] { onShown(janela); });

  const int resultado = janela.exec();
  // Must come before the view drops the model, which also drops the current index. If only source
  // rows 1 and 4 match and the second is current, proxy row 1 maps to source row 4.
  const QModelIndex atual = filtro.mapToSource(grade->currentIndex());
  grade->setModel(nullptr);  // the view lets go before the proxy goes
  // Accepting while nothing matches leaves an invalid index and counts as giving up.
  if (resultado != QDialog::Accepted || !atual.isValid()) return std::nullopt;
  return atual.row();
}

}  // namespace packages::ui
