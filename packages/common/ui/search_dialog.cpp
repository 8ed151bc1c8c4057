#include "packages/common/ui/search_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "packages/common/ui/colunas_grade.h"
#include "platform/ui/aguarde_oculto.h"
#include "platform/ui/data_set_model.h"

namespace packages::ui {
namespace {

// Narrows the rows to those showing the typed text in a column the grid
// shows: a hidden key column matching "1" would keep every row.
class FiltroColunasVisiveis : public QSortFilterProxyModel {
 public:
  explicit FiltroColunasVisiveis(const QTableView& grade) : grade_(grade) {}
  void Procura(const QString& texto) {
    procurado_ = texto;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int linha, const QModelIndex& pai) const override {
    const QString procurado = procurado_.trimmed();
    if (procurado.isEmpty()) return true;
    const QAbstractItemModel* fonte = sourceModel();
    for (int coluna = 0; coluna < fonte->columnCount(pai); ++coluna) {
      if (grade_.isColumnHidden(coluna)) continue;
      if (fonte->index(linha, coluna, pai).data().toString().contains(procurado, Qt::CaseInsensitive)) return true;
    }
    return false;
  }

 private:
  const QTableView& grade_;
  QString procurado_;
};

// The first column the grid shows, in the order it shows them.
int PrimeiraVisivel(const QTableView& grade) {
  const QHeaderView* cabecalho = grade.horizontalHeader();
  for (int visual = 0; visual < cabecalho->count(); ++visual) {
    if (!grade.isColumnHidden(cabecalho->logicalIndex(visual))) return cabecalho->logicalIndex(visual);
  }
  return 0;
}

// The description: the shown column whose contents are the widest. It
// takes the room the others leave.
int Descricao(const QTableView& grade) {
  const QHeaderView* cabecalho = grade.horizontalHeader();
  int descricao = -1;
  for (int coluna = 0; coluna < cabecalho->count(); ++coluna) {
    if (grade.isColumnHidden(coluna)) continue;
    if (descricao < 0 || cabecalho->sectionSize(coluna) > cabecalho->sectionSize(descricao)) descricao = coluna;
  }
  return descricao;
}

// Wide enough for the columns shown, the description at a width where it
// reads, never narrower than reads well nor beyond the screen.
void Dimensiona(QDialog& janela, QTableView& grade, QWidget* parent) {
  constexpr int kLarguraMinima = 560;
  constexpr int kLarguraDescricao = 320;
  QHeaderView* cabecalho = grade.horizontalHeader();
  const int descricao = Descricao(grade);
  int largura = 0;
  for (int coluna = 0; coluna < cabecalho->count(); ++coluna) {
    if (grade.isColumnHidden(coluna)) continue;
    largura += coluna == descricao ? std::max(cabecalho->sectionSize(coluna), kLarguraDescricao)
                                   : cabecalho->sectionSize(coluna);
  }
  if (descricao >= 0) {
    cabecalho->setStretchLastSection(false);
    cabecalho->setSectionResizeMode(descricao, QHeaderView::Stretch);
  }
  largura += grade.verticalScrollBar()->sizeHint().width() + 2 * grade.frameWidth() + 40;
  QScreen* tela = parent != nullptr && parent->screen() != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  const QRect area = tela != nullptr ? tela->availableGeometry() : QRect(0, 0, 1366, 768);
  const int maxima = area.width() - 40;
  janela.resize(std::clamp(largura, std::min(kLarguraMinima, maxima), maxima),
                std::min(std::max(360, area.height() * 3 / 5), area.height() - 60));
}

}  // namespace

std::optional<size_t> EscolheRegistro(QWidget* parent, const platform::db::DataSet& dataSet,
                                      const std::function<void(QWidget* janela)>& onShown) {
  // A question: the wait box steps aside and comes back for the work after it.
  platform::AguardeOculto aguardeOculto(true);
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
  auto* grade = new QTableView(&janela);
  FiltroColunasVisiveis filtro(*grade);
  filtro.setSourceModel(&modelo);
  grade->setObjectName("grdLocalizar");
  grade->setModel(&filtro);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setSelectionMode(QAbstractItemView::SingleSelection);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade->verticalHeader()->setVisible(false);
  layout->addWidget(grade, 1);
  // Titles and formats as the data set declares them, its other fields
  // (keys, internals) hidden; a set that declares none shows every field.
  const std::vector<ColunaGrade> colunas = ColunasDeclaradas(dataSet);
  if (colunas.empty()) {
    ResizeColunas(*grade);
  } else {
    ConfiguraColunas(*grade, modelo, colunas);
  }
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &janela);
  // Qt's own captions are English without a translation loaded.
  botoes->button(QDialogButtonBox::Cancel)->setText("Cancelar");
  layout->addWidget(botoes);
  Dimensiona(janela, *grade, parent);

  auto primeira = [&] {
    if (filtro.rowCount() > 0) grade->setCurrentIndex(filtro.index(0, PrimeiraVisivel(*grade)));
  };
  QObject::connect(busca, &QLineEdit::textChanged, &janela, [&](const QString& texto) {
    filtro.Procura(texto);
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
