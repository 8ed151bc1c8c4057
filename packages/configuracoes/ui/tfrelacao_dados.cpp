/*
 * Lists the rows of a RelacaoDados in a read-only grid and lets the user correct the CPF/CNPJ of
 * the current row in a field below it. Moving the current row refills the fields through
 * MostraLinha, Grava hands the typed text to the list and refreshes the grid, and OK or cancel
 * settles the whole list through Confirma or Cancela. The dialog keeps no copy of the data. The
 * RelacaoDados must outlive it, since the destructor still reads the field names.
 */
#include "packages/configuracoes/ui/tfrelacao_dados.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/colunas_grade.h"
#include "packages/common/ui/enter_avanca.h"
#include "platform/core/dialogs.h"
#include "platform/core/runtime_folder.h"

namespace packages::configuracoes::ui {

namespace db = platform::db;

TfRelacao_Dados::TfRelacao_Dados(RelacaoDados& relacao, QWidget* parent) : QDialog(parent), relacao_(relacao) {
  setObjectName("TfRelacao_Dados");
  packages::ui::InstalaEnterAvanca(this);
  resize(708, 519);
  auto* layout = new QVBoxLayout(this);
  // The model reads the list directly, without a sorting layer, so a grid row number is also the
  // row number in the list.
  modelo_ = std::make_unique<platform::ui::DataSetModel>(relacao.Lista());
  grid_ = new QTableView(this);
  grid_->setObjectName("gridLocal");
  grid_->setModel(modelo_.get());
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(grid_, 1);
  // Key, name and number under the labels the list declares.
  packages::ui::ConfiguraColunas(*grid_, *modelo_, packages::ui::ColunasDeclaradas(relacao.Lista()));
  // Widths kept per user: above 0 used, 0 as 100, negative left as made.
  std::map<std::string, int> larguras;
  try {
    larguras = RelacaoDados::LeLarguras(ArquivoLarguras());
  } catch (const std::exception&) {
    // Without the file every column is as wide as made.
  }
  // Widths are matched by field name and not by position, so a saved width follows its column. A
  // name absent from the map gets 100 pixels.
  for (int c = 0; c < modelo_->columnCount(); ++c) {
    const auto it = larguras.find(relacao.Lista().FieldName(static_cast<size_t>(c)));
    if (it == larguras.end()) {
      grid_->setColumnWidth(c, 100);
    } else if (it->second > 0) {
      grid_->setColumnWidth(c, it->second);
    }
  }

  auto* info = new QFormLayout;
  edtCodigo_ = new QLineEdit(this);
  edtNome_ = new QLineEdit(this);
  edtCpf_ = new QLineEdit(this);
  edtCodigo_->setReadOnly(true);
  edtNome_->setReadOnly(true);
  edtCpf_->setObjectName("edtCPF");
  info->addRow(QString::fromUtf8("Código"), edtCodigo_);
  info->addRow(QString::fromUtf8("Nome"), edtNome_);
  info->addRow(QString::fromUtf8("CPF/CNPJ"), edtCpf_);
  layout->addLayout(info);

  // The navigator: first, prior, next, last, edit, post and cancel.
  auto* botoes = new QHBoxLayout;
  const std::pair<const char*, int> movimentos[] = {{"|<", 0}, {"<", 1}, {">", 2}, {">|", 3}};
  for (const auto& [texto, qual] : movimentos) {
    auto* botao = new QPushButton(QString::fromUtf8(texto), this);
    botoes->addWidget(botao);
    // `qual` is copied under a new name, because the loop variable is gone when the click comes.
    connect(botao, &QPushButton::clicked, this, [this, q = qual] {
      const int total = modelo_->rowCount();
      // With no rows, the last-row target below would be -1.
      if (total == 0) return;
      const int atual = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
      // Moves are held inside the list: with 5 rows, "<" on row 0 gives max(0, -1) = 0 and ">" on
      // row 4 gives min(4, 5) = 4.
      const int destino = q == 0 ? 0 : q == 1 ? std::max(0, atual - 1) : q == 2 ? std::min(total - 1, atual + 1) : total - 1;
      grid_->selectRow(destino);
    });
  }
  // There is no separate edit mode: the number field is always open, and this button only moves
  // the focus there.
  auto* editar = new QPushButton(QString::fromUtf8("Editar"), this);
  botoes->addWidget(editar);
  connect(editar, &QPushButton::clicked, edtCpf_, [this] { edtCpf_->setFocus(); });
  auto* gravar = new QPushButton(QString::fromUtf8("Gravar"), this);
  gravar->setObjectName("btnPost");
  auto* ok = new QPushButton(QString::fromUtf8("&OK"), this);
  ok->setObjectName("btnOK");
  auto* cancelar = new QPushButton(QString::fromUtf8("C&ancelar"), this);
  cancelar->setObjectName("btnCancelar");
  botoes->addWidget(gravar);
  auto* desfazer = new QPushButton(QString::fromUtf8("Cancelar"), this);
  desfazer->setObjectName("btnCancelarLinha");
  botoes->addWidget(desfazer);
  // Drops what was typed by showing the stored row again. This differs from "C&ancelar", which
  // gives up the whole list and closes.
  connect(desfazer, &QPushButton::clicked, this, [this] { MostraLinha(); });
  botoes->addStretch();
  botoes->addWidget(ok);
  botoes->addWidget(cancelar);
  layout->addLayout(botoes);
  connect(gravar, &QPushButton::clicked, this, [this] { Grava(); });
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
  // Must come after setModel, which is what gives the grid the selection model connected here.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { MostraLinha(); });
  connect(grid_, &QTableView::doubleClicked, edtCpf_, [this] { edtCpf_->setFocus(); });
  if (modelo_->rowCount() > 0) grid_->selectRow(0);
  MostraLinha();
}

// Saves the widths however the dialog was closed. The grid is still alive because Qt deletes child
// widgets after this body has run. The catch is needed, since an exception leaving a destructor
// ends the program.
TfRelacao_Dados::~TfRelacao_Dados() {
  try {
    std::map<std::string, int> larguras;
    for (int c = 0; c < modelo_->columnCount(); ++c) {
      larguras[relacao_.Lista().FieldName(static_cast<size_t>(c))] = grid_->columnWidth(c);
    }
    RelacaoDados::GravaLarguras(ArquivoLarguras(), larguras);
  } catch (const std::exception&) {
    // Column widths are a convenience; a file that cannot be written costs nothing.
  }
}

// In this user's run-time folder: the program folder for the user who
// installed, a private folder for every other shop user.
std::filesystem::path TfRelacao_Dados::ArquivoLarguras() const {
  return RelacaoDados::ArquivoLarguras(platform::PastaExecucao(TFuncoes::GetInstallDIR()), relacao_.Usuario());
}

// Without a current row the first one stands in, so the fields and Grava still have a target. Only
// an empty list gives no row, and the callers then do nothing.
std::optional<size_t> TfRelacao_Dados::Linha() const {
  const QModelIndex atual = grid_->currentIndex();
  if (!atual.isValid()) {
    if (relacao_.Lista().RowCount() > 0) return 0;
    return std::nullopt;
  }
  return static_cast<size_t>(atual.row());
}

void TfRelacao_Dados::MostraLinha() {
  const auto linha = Linha();
  if (!linha) return;
  const Cadastro& c = relacao_.Registro();
  db::DataSet& lista = relacao_.Lista();
  edtCodigo_->setText(QString::fromStdString(db::FormatValue(lista.Get(*linha, c.campoChave))));
  edtNome_->setText(QString::fromStdString(db::FormatValue(lista.Get(*linha, c.campoNome))));
  const std::string cpf = db::FormatValue(lista.Get(*linha, c.campoCpf));
  const std::string mascara = RelacaoDados::Mascara(cpf);
  // The mask goes in before the text, so that the number is laid out by the mask chosen for it.
  if (!mascara.empty()) edtCpf_->setInputMask(QString::fromStdString(mascara));
  edtCpf_->setText(QString::fromStdString(cpf));
}

void TfRelacao_Dados::Grava() {
  const auto linha = Linha();
  if (!linha) return;
  // With a mask set, text() keeps the mask's literal characters, so Corrige can receive
  // punctuation as well as digits. When it refuses, the stored number is shown again and the focus
  // returns to the field.
  if (!relacao_.Corrige(*linha, edtCpf_->text().toStdString())) {
    MostraLinha();
    edtCpf_->setFocus();
    return;
  }
  // Corrige changed the list without going through the model, so the grid has to be told to read
  // it again.
  modelo_->Reset();
}

void TfRelacao_Dados::btnOKClick() {
  // A false Confirma keeps the dialog open with the list as it is.
  if (relacao_.Confirma()) accept();
}

void TfRelacao_Dados::btnCancelarClick() {
  relacao_.Cancela();
  reject();
}

void TfRelacao_Dados::showEvent(QShowEvent* event) {
  // Done before the base call, so the window is already placed when it appears.
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
}

}  // namespace packages::configuracoes::ui
