#include "packages/common/ui/tf_basico.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace packages::ui {

namespace {

QPushButton* Botao(const char* nome, const char* texto, QWidget* pai, QHBoxLayout* layout) {
  auto* botao = new QPushButton(texto, pai);
  botao->setObjectName(nome);
  botao->setAutoDefault(false);
  layout->addWidget(botao);
  return botao;
}

}  // namespace

TfBasico::TfBasico(QWidget* parent) : QDialog(parent) {
  setObjectName("fBasico");
  auto* layout = new QVBoxLayout(this);

  panel1_ = new QFrame(this);
  panel1_->setObjectName("Panel1");
  auto* titulo = new QHBoxLayout(panel1_);
  label1_ = new QLabel(panel1_);
  label1_->setObjectName("Label1");
  titulo->addWidget(label1_);
  layout->addWidget(panel1_);

  panel3_ = new QFrame(this);
  panel3_->setObjectName("Panel3");
  auto* barra = new QHBoxLayout(panel3_);
  btnPesquisar_ = Botao("btnPesquisar", "&Pesquisar", panel3_, barra);
  btnNovo_ = Botao("btnNovo", "&Novo", panel3_, barra);
  btnAlterar_ = Botao("btnAlterar", "&Alterar", panel3_, barra);
  btnExcluir_ = Botao("btnExcluir", "&Excluir", panel3_, barra);
  btnImprimir_ = Botao("btnImprimir", "&Imprimir", panel3_, barra);
  barra->addStretch();
  btnSair_ = Botao("btnSair", "&Sair", panel3_, barra);
  layout->addWidget(panel3_);

  grdBasico_ = new QTableView(this);
  grdBasico_->setObjectName("grdBasico");
  grdBasico_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdBasico_->setSelectionMode(QAbstractItemView::SingleSelection);
  grdBasico_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(grdBasico_, 1);

  QObject::connect(btnPesquisar_, &QPushButton::clicked, this, [this] { Protegido("pesquisar", [this] { btnPesquisarClick(); }); });
  QObject::connect(btnNovo_, &QPushButton::clicked, this, [this] { Protegido("incluir", [this] { btnNovoClick(); }); });
  QObject::connect(btnAlterar_, &QPushButton::clicked, this, [this] { Protegido("alterar", [this] { btnAlterarClick(); }); });
  QObject::connect(btnExcluir_, &QPushButton::clicked, this, [this] { Protegido("excluir", [this] { btnExcluirClick(); }); });
  QObject::connect(btnImprimir_, &QPushButton::clicked, this, [this] { Protegido("imprimir", [this] { btnImprimirClick(); }); });
  QObject::connect(btnSair_, &QPushButton::clicked, this, [this] { close(); });
  QObject::connect(grdBasico_, &QTableView::doubleClicked, this, [this] { Protegido("alterar", [this] { btnAlterarClick(); }); });
}

TfBasico::~TfBasico() {
  // The view lets go of the model before the model goes.
  grdBasico_->setModel(nullptr);
}

template <typename Fn>
void TfBasico::Protegido(const char* oque, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    if (funcBasico_ != nullptr) {
      funcBasico_->Alerta(std::string("Erro ao ") + oque + ".\r[" + e.what() + "]", platform::kAlertaErro);
    }
  }
}

void TfBasico::SetCdsBasico(platform::db::DataSet* dataSet) {
  cdsBasico_ = dataSet;
  grdBasico_->setModel(nullptr);
  dsGrid_.reset();
  if (dataSet != nullptr) {
    dsGrid_ = std::make_unique<platform::ui::DataSetModel>(*dataSet);
    grdBasico_->setModel(dsGrid_.get());
    if (dataSet->RowCount() > 0) grdBasico_->selectRow(0);
  }
}

std::optional<size_t> TfBasico::LinhaAtual() const {
  QModelIndex atual = grdBasico_->currentIndex();
  if (!atual.isValid() || cdsBasico_ == nullptr) return std::nullopt;
  const size_t linha = static_cast<size_t>(atual.row());
  if (linha >= cdsBasico_->RowCount()) return std::nullopt;
  return linha;
}

void TfBasico::FormShow() { RecarregaGrade(LinhaAtual()); }

void TfBasico::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (mostrado_) return;
  mostrado_ = true;
  Protegido("abrir o formulário", [this] { FormShow(); });
}

void TfBasico::closeEvent(QCloseEvent* event) {
  Protegido("fechar o formulário", [this] { FormClose(); });
  QDialog::closeEvent(event);
}

void TfBasico::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Protegido("fechar o formulário", [this] { FormKeyPress(27); });
    return;
  }
  QDialog::keyPressEvent(event);
  // The keys the base leaves are the descendant's own shortcuts.
  const int tecla = event->key();
  Protegido("tratar a tecla", [this, tecla] { FormKeyPress(tecla); });
}

void TfBasico::FormKeyPress(int key) {
  if (key == 27) close();
}

void TfBasico::btnPesquisarClick() { RecarregaGrade(LinhaAtual()); }

void TfBasico::AbreCadastro(TfCadastro::Modo modo) {
  if (frmCadastro_ == nullptr || cdsBasico_ == nullptr) return;
  frmCadastro_->SetDataSetCadastro(cdsBasico_);
  frmCadastro_->SetFuncCadastro(funcBasico_);
  frmCadastro_->SetModo(modo);
  if (modo == TfCadastro::Modo::kEdicao) {
    std::optional<size_t> linha = LinhaAtual();
    if (!linha) return;
    frmCadastro_->SetLinha(*linha);
  }
  std::optional<size_t> linha = LinhaAtual();
  frmCadastro_->exec();
  RecarregaGrade(modo == TfCadastro::Modo::kInsercao ? frmCadastro_->Linha() : linha);
}

void TfBasico::RecarregaGrade(std::optional<size_t> linha) {
  if (!dsGrid_) return;
  dsGrid_->Reset();
  // A reset model forgets the grid's position: put it back on the row.
  if (cdsBasico_ != nullptr && cdsBasico_->RowCount() > 0) {
    size_t alvo = std::min(linha.value_or(0), cdsBasico_->RowCount() - 1);
    grdBasico_->setCurrentIndex(dsGrid_->index(static_cast<int>(alvo), 0));
  }
}

void TfBasico::btnNovoClick() { AbreCadastro(TfCadastro::Modo::kInsercao); }

void TfBasico::btnAlterarClick() { AbreCadastro(TfCadastro::Modo::kEdicao); }

void TfBasico::btnExcluirClick() {
  std::optional<size_t> linha = LinhaAtual();
  if (!linha || funcBasico_ == nullptr) return;
  if (funcBasico_->Alerta("Confirma a exclusão do registro selecionado?", platform::kAlertaAviso, true) !=
      platform::kMrYes) {
    return;
  }
  cdsBasico_->Delete(*linha);
  std::string conflito;
  try {
    funcBasico_->EmTransacao([&](platform::db::Transaction& t) {
      platform::db::ApplyResult result = cdsBasico_->ApplyUpdates(t);
      if (!result.Ok()) throw std::runtime_error(result.conflicts.front().message);
    });
  } catch (...) {
    cdsBasico_->CancelUpdates();
    RecarregaGrade(linha);
    throw;
  }
  RecarregaGrade(linha);
}

}  // namespace packages::ui
