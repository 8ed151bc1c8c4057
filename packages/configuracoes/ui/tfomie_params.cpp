/*
 * Runs a modal picker for an Omie current account or category. GetCCOmie and GetCategoria each
 * fetch a list from `omie_`, fill their grid, show only their own tab and block in exec().
 * Meanwhile `modo_` tells the OK and Cancel handlers which page is live, and those handlers pass
 * the choice back through member fields. `kNadaEscolhido` in such a field means that nothing was
 * picked, and the caller then gets false.
 */
#include "packages/configuracoes/ui/tfomie_params.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

#include "packages/common/ui/enter_avanca.h"
#include "platform/core/dialogs.h"
#include "shared/funcoes/aguarde.h"

namespace packages::configuracoes::ui {

namespace {

constexpr char kErroBusca[] = "Erro ao buscar as contas correntes no omie.\r\r";

QTableWidget* NovaGrade(QWidget* dono, const char* nome, const QStringList& titulos) {
  auto* grade = new QTableWidget(dono);
  grade->setObjectName(nome);
  grade->setColumnCount(titulos.size());
  // The column count has to be set first, because Qt applies header labels only to columns that
  // exist.
  grade->setHorizontalHeaderLabels(titulos);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setSelectionMode(QAbstractItemView::SingleSelection);
  grade->verticalHeader()->setVisible(false);
  grade->horizontalHeader()->setStretchLastSection(true);
  return grade;
}

// The table takes ownership of the item and deletes the one it replaces, so refilling a grid does
// not leak. The row must already exist, hence the setRowCount call before each fill loop.
void Celula(QTableWidget* grade, int linha, int coluna, const std::string& texto) {
  grade->setItem(linha, coluna, new QTableWidgetItem(QString::fromStdString(texto)));
}

}  // namespace

TFOmieParams::TFOmieParams(TFuncoes& funcoes, OmieConfiguracao& omie, QWidget* parent)
    : TfCadastro(parent), funcoes_(funcoes), omie_(omie) {
  setObjectName("FOmieParams");
  setWindowTitle(QString::fromUtf8("Paramêtros Omie"));
  SetFuncCadastro(&funcoes);
  pageCadastro()->setTabText(0, QString::fromUtf8("Paramêtros Omie"));

  paginas_ = new QTabWidget(tabCadastro());
  paginas_->setObjectName("pgcParametros");
  tabTransportadora_ = new QWidget(paginas_);
  tabTransportadora_->setObjectName("tabTransportadora");
  tabContaCorrente_ = new QWidget(paginas_);
  tabContaCorrente_->setObjectName("tabContaCorrente");
  tabCategorias_ = new QWidget(paginas_);
  tabCategorias_->setObjectName("tabCategorias");
  paginas_->addTab(tabTransportadora_, "Transportadora");
  paginas_->addTab(tabContaCorrente_, "Conta Corrente");
  paginas_->addTab(tabCategorias_, "Categorias");
  LayoutCadastro()->addWidget(paginas_);

  auto* layoutContas = new QVBoxLayout(tabContaCorrente_);
  grdContas_ = NovaGrade(tabContaCorrente_, "grdContaCorrente",
                         {QString::fromUtf8("Código"), QString::fromUtf8("Descrição"), "Nr. Categoria"});
  layoutContas->addWidget(grdContas_);

  auto* layoutCategorias = new QVBoxLayout(tabCategorias_);
  auto* pesquisa = new QHBoxLayout();
  pesquisa->addWidget(new QLabel("Pesquisar", tabCategorias_));
  edtPesquisa_ = new QLineEdit(tabCategorias_);
  edtPesquisa_->setObjectName("edtPesquisaCategorias");
  // Routes the field's key presses through eventFilter of this form.
  edtPesquisa_->installEventFilter(this);
  // Enter in the search field searches (eventFilter).
  packages::ui::MarcaEnterProprio(edtPesquisa_);
  pesquisa->addWidget(edtPesquisa_, 1);
  auto* btnPesquisa = new QPushButton("Pesquisar", tabCategorias_);
  btnPesquisa->setObjectName("btnPesqCategorias");
  btnPesquisa->setAutoDefault(false);
  pesquisa->addWidget(btnPesquisa);
  layoutCategorias->addLayout(pesquisa);
  grdCategorias_ = NovaGrade(tabCategorias_, "grdCategorias", {QString::fromUtf8("Código"), QString::fromUtf8("Descrição")});
  layoutCategorias->addWidget(grdCategorias_);
  connect(btnPesquisa, &QPushButton::clicked, this, [this] { btnPesqCategoriasClick(); });
  // No tab widget equals null, so this hides all the pages until one of the Get calls picks its
  // own.
  MostraPagina(nullptr);
}

void TFOmieParams::MostraPagina(QWidget* pagina) {
  for (int i = 0; i < paginas_->count(); ++i) paginas_->setTabVisible(i, paginas_->widget(i) == pagina);
  if (pagina != nullptr) paginas_->setCurrentWidget(pagina);
}

// Returns -1 only for an empty grid. With rows but no current one it falls back to row 0, so OK
// then takes the first entry.
int TFOmieParams::LinhaAtual(QTableWidget* grade) const {
  if (grade->rowCount() == 0) return -1;
  const int linha = grade->currentRow();
  return linha < 0 ? 0 : linha;
}

// Grid row i always shows `contas_[i]`; btnOKClick depends on this to turn the current row into an
// account, so sorting the grid alone would pick the wrong one.
void TFOmieParams::PreencheContas() {
  grdContas_->setRowCount(static_cast<int>(contas_.size()));
  for (size_t i = 0; i < contas_.size(); ++i) {
    const int linha = static_cast<int>(i);
    Celula(grdContas_, linha, 0, contas_[i].CC_ID);
    Celula(grdContas_, linha, 1, contas_[i].DESCRICAO);
    Celula(grdContas_, linha, 2, contas_[i].CATEGORIA);
  }
  if (!contas_.empty()) grdContas_->setCurrentCell(0, 0);
}

// `visiveis` holds indexes into `categorias_`, not rows. With {4, 7}, grid row 1 shows
// `categorias_[7]`, and btnOKClick follows the same path through the stored copy. The copy and the
// grid must therefore change together.
void TFOmieParams::PreencheCategorias(const std::vector<size_t>& visiveis) {
  categoriasVisiveis_ = visiveis;
  grdCategorias_->setRowCount(static_cast<int>(visiveis.size()));
  for (size_t i = 0; i < visiveis.size(); ++i) {
    const LinhaCategoriaOmie& c = categorias_[visiveis[i]];
    Celula(grdCategorias_, static_cast<int>(i), 0, c.CODIGO);
    Celula(grdCategorias_, static_cast<int>(i), 1, c.DESCRICAO);
  }
  if (!visiveis.empty()) grdCategorias_->setCurrentCell(0, 0);
}

// Earlier results are wiped first, since the same form can be asked again. The two output strings
// are written only when the method returns true; on failure or cancel they keep the caller's
// values.
bool TFOmieParams::GetCCOmie(TTipoCC tipo, std::string& Categoria, std::string& ContaCorrente) {
  contaEscolhida_ = kNadaEscolhido;
  categoriaDaConta_.clear();
  std::vector<shared::omie::ContaCorrenteOmie> lista;
  std::string erro;
  try {
    {
      // The inner block ends the lifetime of the wait object before the dialog opens, and also
      // when the request throws.
      shared::Aguarde aguarde(funcoes_);
      if (!omie_.GetContasCorrente(TipoCCLocaltoTipoCCInterface(tipo), lista, erro)) {
        throw std::runtime_error(erro.empty() ? std::string("sem resposta") : erro);
      }
    }
    contas_ = LinhasContas(lista);
    PreencheContas();
    modo_ = Modo::kContas;
    MostraPagina(tabContaCorrente_);
    exec();
  } catch (const std::exception& e) {
    // A text in `erro` is shown alone; otherwise the exception text follows the prefix, so a
    // refused call with no text ends in "sem resposta". `erro` is declared outside the try so that
    // it can be read here.
    funcoes_.Alerta(erro.empty() ? kErroBusca + std::string(e.what()) : erro, platform::kAlertaErro);
    return false;
  }
  // The field decides, not the result of exec(): closing the window without OK, or pressing OK on
  // an empty grid, leaves the marker in place.
  if (contaEscolhida_ == kNadaEscolhido) return false;
  ContaCorrente = contaEscolhida_;
  Categoria = categoriaDaConta_;
  return true;
}

bool TFOmieParams::GetCategoria(TTipoCategoria tipo, std::string& Categoria) {
  categoriaEscolhida_ = kNadaEscolhido;
  std::vector<shared::omie::CategoriaOmie> lista;
  try {
    {
      shared::Aguarde aguarde(funcoes_);
      std::string erro;
      if (!omie_.GetCategoriasContasCorrente(TipoCatCCLocaltoTipoCatCCInterface(tipo), lista, erro)) {
        // Here `erro` lives only inside the block, so its text reaches the handler through the
        // exception and is shown after the prefix.
        throw std::runtime_error(erro.empty() ? std::string("sem resposta") : erro);
      }
    }
    categorias_ = LinhasCategorias(lista, tipo);
    // A search text left from an earlier call would not match the list, which is filled below with
    // an empty filter.
    edtPesquisa_->clear();
    PreencheCategorias(FiltraCategorias(categorias_, ""));
    modo_ = Modo::kCategorias;
    MostraPagina(tabCategorias_);
    exec();
  } catch (const std::exception& e) {
    funcoes_.Alerta(kErroBusca + std::string(e.what()), platform::kAlertaErro);
    return false;
  }
  if (categoriaEscolhida_ == kNadaEscolhido) return false;
  Categoria = categoriaEscolhida_;
  return true;
}

// Stores the choice before the base handler runs, so it is in place once exec() returns to the
// waiting Get call.
void TFOmieParams::btnOKClick() {
  if (modo_ == Modo::kContas) {
    const int linha = LinhaAtual(grdContas_);
    if (linha >= 0) {
      contaEscolhida_ = contas_[static_cast<size_t>(linha)].CC_ID;
      categoriaDaConta_ = contas_[static_cast<size_t>(linha)].CATEGORIA;
    }
  } else if (modo_ == Modo::kCategorias) {
    const int linha = LinhaAtual(grdCategorias_);
    if (linha >= 0) categoriaEscolhida_ = categorias_[categoriasVisiveis_[static_cast<size_t>(linha)]].CODIGO;
  }
  TfCadastro::btnOKClick();
}

// Resets only the fields of the live page, so the Get call reports that nothing was chosen.
void TFOmieParams::btnCancelarClick() {
  if (modo_ == Modo::kContas) {
    contaEscolhida_ = kNadaEscolhido;
    categoriaDaConta_.clear();
  } else if (modo_ == Modo::kCategorias) {
    categoriaEscolhida_ = kNadaEscolhido;
  }
  TfCadastro::btnCancelarClick();
}

// Filters the full list already in memory rather than the visible rows, so a shorter text can
// bring entries back without another request to Omie.
void TFOmieParams::btnPesqCategoriasClick() {
  PreencheCategorias(FiltraCategorias(categorias_, edtPesquisa_->text().toStdString()));
}

bool TFOmieParams::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edtPesquisa_ && evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    // Covers both the main Enter key and the keypad one. Returning true consumes the key, so it
    // goes no further than the search; other events follow the base class.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      btnPesqCategoriasClick();
      return true;
    }
  }
  return TfCadastro::eventFilter(objeto, evento);
}

}  // namespace packages::configuracoes::ui
