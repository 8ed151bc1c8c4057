#include "packages/common/ui/search_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/data_set_model.h"

namespace packages::ui {

std::optional<size_t> EscolheRegistro(QWidget* parent, const platform::db::DataSet& dataSet,
                                      const std::function<void(QWidget* janela)>& onShown) {
  QDialog janela(parent);
  janela.setObjectName("frmLocalizar");
  janela.setWindowTitle("Localizar");
  auto* layout = new QVBoxLayout(&janela);
  auto* busca = new QLineEdit(&janela);
  busca->setObjectName("edtLocalizar");
  busca->setPlaceholderText("Digite para localizar");
  layout->addWidget(busca);

  // The model only shows the rows: the grid is read-only, nothing is set.
  platform::ui::DataSetModel modelo(const_cast<platform::db::DataSet&>(dataSet));
  QSortFilterProxyModel filtro;
  filtro.setSourceModel(&modelo);
  filtro.setFilterKeyColumn(-1);
  filtro.setFilterCaseSensitivity(Qt::CaseInsensitive);
  auto* grade = new QTableView(&janela);
  grade->setObjectName("grdLocalizar");
  grade->setModel(&filtro);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setSelectionMode(QAbstractItemView::SingleSelection);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(grade, 1);
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &janela);
  // Qt's own captions are English without a translation loaded.
  botoes->button(QDialogButtonBox::Cancel)->setText("Cancelar");
  layout->addWidget(botoes);

  auto primeira = [&] {
    if (filtro.rowCount() > 0) grade->setCurrentIndex(filtro.index(0, 0));
  };
  QObject::connect(busca, &QLineEdit::textChanged, &janela, [&](const QString& texto) {
    filtro.setFilterFixedString(texto);
    primeira();
  });
  QObject::connect(busca, &QLineEdit::returnPressed, &janela, &QDialog::accept);
  QObject::connect(grade, &QTableView::doubleClicked, &janela, &QDialog::accept);
  QObject::connect(botoes, &QDialogButtonBox::accepted, &janela, &QDialog::accept);
  QObject::connect(botoes, &QDialogButtonBox::rejected, &janela, &QDialog::reject);
  primeira();
  if (onShown) QTimer::singleShot(0, &janela, [&] { onShown(&janela); });

  const int resultado = janela.exec();
  const QModelIndex atual = filtro.mapToSource(grade->currentIndex());
  grade->setModel(nullptr);  // the view lets go before the models go
  if (resultado != QDialog::Accepted) return std::nullopt;
  if (!atual.isValid() || static_cast<size_t>(atual.row()) >= dataSet.RowCount()) return std::nullopt;
  return static_cast<size_t>(atual.row());
}

}  // namespace packages::ui
