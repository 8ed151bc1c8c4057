/*
 * Builds a dialog with a stage combo and two grids, and turns its button clicks into calls on the
 * store `etapas_`. Both grids read the store's data sets through models created in the
 * constructor, so a grid row number doubles as a data set row index. Showing the form fills the
 * combo and opens the lists. After a change the affected model is reset and its columns are hidden
 * again, because the view knows nothing of changes made directly in the store.
 */
#include "packages/configuracoes/ui/tfomie_depara.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <exception>

#include "platform/core/dialogs.h"

namespace packages::configuracoes::ui {

namespace {

QTableView* NovaGrade(QWidget* dono, const char* nome, platform::ui::DataSetModel* modelo) {
  auto* grade = new QTableView(dono);
  grade->setObjectName(nome);
  grade->setModel(modelo);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setSelectionMode(QAbstractItemView::SingleSelection);
  grade->verticalHeader()->setVisible(false);
  return grade;
}

// Relies on model column c standing for data set field c: if DESCRICAO is field 2, column 2 stays
// visible. Columns not named in `campos` are hidden, so a new field in the query does not show up
// by itself.
void MostraSo(QTableView* grade, const platform::ui::DataSetModel& modelo, const platform::db::DataSet& ds,
              std::initializer_list<const char*> campos) {
  for (int c = 0; c < modelo.columnCount(); ++c) {
    bool visivel = false;
    for (const char* campo : campos) {
      if (ds.FieldIndex(campo) == static_cast<size_t>(c)) visivel = true;
    }
    grade->setColumnHidden(c, !visivel);
  }
}

}  // namespace

// `etapas_` must be initialised before the models, which are built on its data sets; the member
// order in the class ensures this. No rows are loaded here; that waits for FormShow.
TFOmieDepara::TFOmieDepara(TdmConf_Sistema& dm, OmieConfiguracao* omie, int64_t coomId, int64_t coomEmprId,
                           QWidget* parent)
    : TfCadastro(parent), dm_(dm), omie_(omie), etapas_(dm, coomId, coomEmprId) {
  setObjectName("FOmieDepara");
  setWindowTitle("FOmieDepara");
  SetFuncCadastro(&dm.Funcoes());
  pageCadastro()->setTabText(0, "Etapas Varejon <-> Omie");

  modeloOmie_ = std::make_unique<platform::ui::DataSetModel>(etapas_.cdsEtapasOmie);
  modeloOmie_->SetTitulo("DESCRICAO", "Desc. Etapa");
  modeloOmie_->SetTitulo("CODIGO_OMIE", QString::fromUtf8("Cód. Etapa"));
  modeloDepara_ = std::make_unique<platform::ui::DataSetModel>(etapas_.cdsDepara);
  modeloDepara_->SetTitulo("ETAPA_VAREJON", "Etapa Varejon");
  modeloDepara_->SetTitulo("ETAPA_OMIE", "Etapa Omie");

  auto* grade = new QGridLayout();
  grade->addWidget(new QLabel("Etapas Varejon", tabCadastro()), 0, 0);
  combo_ = new QComboBox(tabCadastro());
  combo_->setObjectName("cbEtapasVarejon");
  grade->addWidget(combo_, 1, 0);
  auto* btnAtualizar = new QPushButton("Atualizar Etapas Omie", tabCadastro());
  btnAtualizar->setObjectName("BitBtn1");
  grade->addWidget(btnAtualizar, 0, 1);
  grdOmie_ = NovaGrade(tabCadastro(), "grdEtapasOmie", modeloOmie_.get());
  grade->addWidget(grdOmie_, 1, 1);
  auto* btnEscolha = new QPushButton("+", tabCadastro());
  btnEscolha->setObjectName("btnEscolha");
  auto* btnExcluir = new QPushButton("-", tabCadastro());
  btnExcluir->setObjectName("btnExcluir");
  grade->addWidget(btnEscolha, 2, 0);
  grade->addWidget(btnExcluir, 2, 1);
  grdDepara_ = NovaGrade(tabCadastro(), "grdDepara", modeloDepara_.get());
  grade->addWidget(grdDepara_, 3, 0, 1, 2);
  LayoutCadastro()->addLayout(grade);
  // Push buttons in a QDialog are auto-default, so without this Enter could press one of them, for
  // instance the one that removes a pair.
  for (QPushButton* b : {btnAtualizar, btnEscolha, btnExcluir}) b->setAutoDefault(false);

  connect(btnAtualizar, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(btnEscolha, &QPushButton::clicked, this, [this] { btnEscolhaClick(); });
  connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
}

TFOmieDepara::~TFOmieDepara() = default;

void TFOmieDepara::FormShow() {
  TfCadastro::FormShow();
  PreencheComboVarejon();
  AtualizaEtapasOmieLocal();
}

// Clearing first keeps a second show from duplicating the entries. The stage number travels as
// item data, which btnEscolhaClick reads back. Qt selects the first item added to an empty combo,
// so the index is put back to -1 to make the user choose.
void TFOmieDepara::PreencheComboVarejon() {
  combo_->clear();
  for (const EtapaVarejon& e : EtapasVarejon()) combo_->addItem(e.nome, e.numero);
  combo_->setCurrentIndex(-1);
}

void TFOmieDepara::AtualizaEtapasOmieLocal() {
  // An error while opening is reported but does not stop the method: the models are still reset,
  // so the grids follow whatever the data sets hold now.
  try {
    etapas_.AbreListas();
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(std::string("Erro ao abrir as etapas.\r[") + e.what() + "]", platform::kAlertaErro);
  }
  modeloOmie_->Reset();
  modeloDepara_->Reset();
  // Column visibility is worked out again after each reset, since field positions come from the
  // data set that was just opened.
  MostraSo(grdOmie_, *modeloOmie_, etapas_.cdsEtapasOmie, {"DESCRICAO", "CODIGO_OMIE"});
  MostraSo(grdDepara_, *modeloDepara_, etapas_.cdsDepara, {"ETAPA_VAREJON", "ETAPA_OMIE"});
  if (etapas_.cdsEtapasOmie.RowCount() > 0) grdOmie_->selectRow(0);
  if (etapas_.cdsDepara.RowCount() > 0) grdDepara_->selectRow(0);
}

// Gives the data set row to act on. An empty set gives nullopt, no current cell falls back to row
// 0, and an index past the end gives nullopt: with 3 rows, row 2 is returned as is, while row 3 is
// refused.
std::optional<size_t> TFOmieDepara::Linha(QTableView* grade, const platform::db::DataSet& ds) const {
  if (ds.RowCount() == 0) return std::nullopt;
  const QModelIndex atual = grade->currentIndex();
  const size_t linha = atual.isValid() ? static_cast<size_t>(atual.row()) : 0;
  return linha < ds.RowCount() ? std::optional<size_t>(linha) : std::nullopt;
}

void TFOmieDepara::BitBtn1Click() {
  // This check must come before the refresh, which dereferences the pointer.
  if (omie_ == nullptr) {
    dm_.Funcoes().Alerta("Antes de sincronizar com o Omie é necessário ativar a integração!",
                         platform::kAlertaInformacao);
    return;
  }
  etapas_.AtualizaDoOmie(*omie_);
  AtualizaEtapasOmieLocal();
}

void TFOmieDepara::btnEscolhaClick() {
  // With nothing chosen the stage is passed as 0, leaving it to ValidaDepara to accept or refuse
  // it.
  const int etapa = combo_->currentIndex() < 0 ? 0 : combo_->currentData().toInt();
  const std::optional<size_t> linhaOmie = Linha(grdOmie_, etapas_.cdsEtapasOmie);
  if (const auto recusa = etapas_.ValidaDepara(etapa, linhaOmie)) {
    dm_.Funcoes().Alerta(*recusa, platform::kAlertaInformacao);
    // Focus moves to the combo only when no stage is chosen there or the Omie list is empty; after
    // other refusals it stays where it was.
    if (combo_->currentIndex() < 0 || etapas_.cdsEtapasOmie.RowCount() == 0) combo_->setFocus();
    return;
  }
  // A refusal of the database is shown by the store itself.
  etapas_.Adiciona(etapa, linhaOmie);
  modeloDepara_->Reset();
  MostraSo(grdDepara_, *modeloDepara_, etapas_.cdsDepara, {"ETAPA_VAREJON", "ETAPA_OMIE"});
}

void TFOmieDepara::btnExcluirClick() {
  const std::optional<size_t> linha = Linha(grdDepara_, etapas_.cdsDepara);
  if (!linha) return;
  // The grid is rebuilt only when Remove reports success; otherwise the rows and the current
  // position stay untouched.
  if (etapas_.Remove(*linha)) {
    modeloDepara_->Reset();
    MostraSo(grdDepara_, *modeloDepara_, etapas_.cdsDepara, {"ETAPA_VAREJON", "ETAPA_OMIE"});
  }
}

}  // namespace packages::configuracoes::ui
