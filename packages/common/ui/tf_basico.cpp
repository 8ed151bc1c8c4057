/*
 * Builds the list form and keeps three things in step: the data set cdsBasico_, the model dsGrid_
 * over it and the grid showing that model. Clicks and window events reach the overridable handlers
 * through Protegido, which turns exceptions into alerts. RelerDados reads the list again from its
 * base query and filtro_, and RecarregaGrade then resets the model and puts the current row back.
 * The data set, the helper and the register form come from outside and are not owned, so they must
 * outlive their use here.
 */
#include "packages/common/ui/tf_basico.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/common/ui/colunas_grade.h"
#include "packages/common/ui/colunas_visiveis.h"
#include "platform/core/ascii_text.h"
#include "platform/core/dialogs.h"

namespace packages::ui {

namespace {

QPushButton* Botao(const char* nome, const char* texto, QWidget* pai, QHBoxLayout* layout) {
  auto* botao = new QPushButton(texto, pai);
  botao->setObjectName(nome);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed elsewhere
  // in the window would then click one of them.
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
  titulo->addStretch();
  lblFiltro_ = new QLabel(panel1_);
  lblFiltro_->setObjectName("lblFiltro");
  titulo->addWidget(lblFiltro_);
  ctlFiltroBase_ = new QLineEdit(panel1_);
  ctlFiltroBase_->setObjectName("ctlFiltroBase");
  ctlFiltroBase_->setPlaceholderText("Localizar na lista");
  ctlFiltroBase_->setClearButtonEnabled(true);
  // Its hint reads whole beside the clear button.
  ctlFiltroBase_->setMinimumWidth(ctlFiltroBase_->fontMetrics().horizontalAdvance(ctlFiltroBase_->placeholderText()) + 48);
  ctlFiltroBase_->setVisible(false);
  // Disabled as well as hidden: a descendant that wants the quick search has to show it and enable
  // it.
  ctlFiltroBase_->setEnabled(false);
  titulo->addWidget(ctlFiltroBase_);
  // Shortcuts rather than Alt letters: the packages' own buttons share the
  // window and already use most letters.
  btnLocalizar_ = new QPushButton("Localizar", panel1_);
  btnLocalizar_->setObjectName("btnLocalizar");
  btnLocalizar_->setAutoDefault(false);
  btnLocalizar_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  btnLocalizar_->setToolTip("Localizar uma linha da lista (Ctrl+F)");
  titulo->addWidget(btnLocalizar_);
  btnFiltro_ = new QPushButton("Filtro", panel1_);
  btnFiltro_->setObjectName("btnFiltro");
  btnFiltro_->setAutoDefault(false);
  btnFiltro_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
  btnFiltro_->setToolTip("Filtrar a lista, lendo-a de novo do banco de dados (Ctrl+Shift+F)");
  titulo->addWidget(btnFiltro_);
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
  // A list shows a few rows whatever panels the form adds above it.
  grdBasico_->setMinimumHeight(grdBasico_->horizontalHeader()->sizeHint().height() +
                               5 * grdBasico_->verticalHeader()->defaultSectionSize() + 2 * grdBasico_->frameWidth());
  // The stretch factor gives the grid the height left over by the two panels.
  layout->addWidget(grdBasico_, 1);

  QObject::connect(btnPesquisar_, &QPushButton::clicked, this, [this] { Protegido("pesquisar", [this] { btnPesquisarClick(); }); });
  QObject::connect(btnNovo_, &QPushButton::clicked, this, [this] { Protegido("incluir", [this] { btnNovoClick(); }); });
  QObject::connect(btnAlterar_, &QPushButton::clicked, this, [this] { Protegido("alterar", [this] { btnAlterarClick(); }); });
  QObject::connect(btnExcluir_, &QPushButton::clicked, this, [this] { Protegido("excluir", [this] { btnExcluirClick(); }); });
  QObject::connect(btnImprimir_, &QPushButton::clicked, this, [this] { Protegido("imprimir", [this] { btnImprimirClick(); }); });
  QObject::connect(btnSair_, &QPushButton::clicked, this, [this] { close(); });
  QObject::connect(btnLocalizar_, &QPushButton::clicked, this, [this] { Protegido("localizar", [this] { btnLocalizarClick(); }); });
  QObject::connect(btnFiltro_, &QPushButton::clicked, this, [this] { Protegido("filtrar", [this] { btnFiltroClick(); }); });
  // textEdited fires for the user's typing but not for setText, so code that fills the field does
  // not move the grid. Each keystroke searches again from row 0.
  QObject::connect(ctlFiltroBase_, &QLineEdit::textEdited, this, [this](const QString& t) { LocalizaRapido(t, 0); });
  // Enter in the quick search finds the next match.
  MarcaEnterProprio(ctlFiltroBase_);
  QObject::connect(ctlFiltroBase_, &QLineEdit::returnPressed, this, [this] {
    const std::optional<size_t> linha = LinhaAtual();
    // Starts one row past the current one. On the last of 5 rows that is 5, which LocalizaRapido
    // wraps to row 0.
    LocalizaRapido(ctlFiltroBase_->text(), linha ? static_cast<int>(*linha) + 1 : 0);
  });
  QObject::connect(grdBasico_, &QTableView::doubleClicked, this, [this] { Protegido("alterar", [this] { btnAlterarClick(); }); });
}

// dsGrid_ is a member and is destroyed right after this body, while the grid is a child widget
// that the QWidget base deletes later, so the grid outlives its model for a moment.
TfBasico::~TfBasico() {
  // The view lets go of the model before the model goes.
  grdBasico_->setModel(nullptr);
}

// The verb in oque completes the message: "excluir" gives "Erro ao excluir." followed by the
// exception's text in brackets. Without funcBasico_ there is nothing to show the alert with, and
// the handler just ends.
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

// Giving the same data set again keeps the filter and the remembered queries but builds a new
// model. Null leaves the grid without a model and hides the search buttons.
void TfBasico::SetCdsBasico(platform::db::DataSet* dataSet) {
  if (dataSet != cdsBasico_) {
    // Another list: its own query, no filter.
    filtro_.clear();
    consultaBase_.clear();
    paramsBase_.clear();
    consultaFiltrada_.clear();
    // filtro_ is already empty, so this blanks the label without asking Colunas for the columns of
    // the outgoing data set.
    MostraFiltro();
  }
  cdsBasico_ = dataSet;
  AtualizaBotoesBusca();
  frmLocalizar_.SetDataSet(dataSet);
  frmFiltro_.SetDataSet(dataSet);
  // Fills in the form's helper only where none is set, so one the package gave to the dialog
  // directly is kept.
  if (frmLocalizar_.Funcoes() == nullptr) frmLocalizar_.SetFuncoes(funcBasico_);
  if (frmFiltro_.Funcoes() == nullptr) frmFiltro_.SetFuncoes(funcBasico_);
  // The grid must drop the old model before reset() destroys it.
  grdBasico_->setModel(nullptr);
  dsGrid_.reset();
  if (dataSet != nullptr) {
    dsGrid_ = std::make_unique<platform::ui::DataSetModel>(*dataSet);
    // Must come before the connections below: Qt runs slots in the order they were connected, and
    // the grid has to handle the reset before its columns are adjusted.
    grdBasico_->setModel(dsGrid_.get());
    // After every reload (the grid's own reset runs first): fields without a
    // title take their caption on the edit form, untitled ones are hidden,
    // the columns fit their contents.
    // A form that put its own model or header over the grid arranges it itself.
    const auto ajusta = [this] {
      if (dsGrid_ && grdBasico_->model() == dsGrid_.get() && grdBasico_->horizontalHeader()->model() == dsGrid_.get()) {
        ArrumaGrade();
        AlargaParaAGrade(this, *grdBasico_);
      }
    };
    QObject::connect(dsGrid_.get(), &QAbstractItemModel::modelReset, this, ajusta);
    // A package that reads its list itself (its own filter panel) gives it
    // a query only then: the filter button follows.
    QObject::connect(dsGrid_.get(), &QAbstractItemModel::modelReset, this, [this] { AtualizaBotoesBusca(); });
    // A data set that is already open may send no reset soon, so its columns are arranged now.
    if (dataSet->IsOpen()) ajusta();
    if (dataSet->RowCount() > 0) grdBasico_->selectRow(0);
  }
}

void TfBasico::ArrumaGrade() {
  if (dsGrid_) AjustaGradeDoCadastro(*grdBasico_, *dsGrid_, frmCadastro_);
}

// The grid's index can lag behind the data set when rows have gone and the model is not yet reset,
// so it is checked against RowCount: index 5 over 5 rows gives no row.
std::optional<size_t> TfBasico::LinhaAtual() const {
  QModelIndex atual = grdBasico_->currentIndex();
  if (!atual.isValid() || cdsBasico_ == nullptr) return std::nullopt;
  const size_t linha = static_cast<size_t>(atual.row());
  if (linha >= cdsBasico_->RowCount()) return std::nullopt;
  return linha;
}

// LinhaAtual is evaluated as the argument, before RecarregaGrade resets the model and the grid
// loses its position.
void TfBasico::FormShow() { RecarregaGrade(LinhaAtual()); }

// A closed list may be read again at each showing, but FormShow runs at the first one only,
// because mostrado_ is not set back.
void TfBasico::showEvent(QShowEvent* event) {
  // A list Esc closed earlier is read again when its form shows once more.
  if (cdsBasico_ != nullptr && !cdsBasico_->IsOpen() && !cdsBasico_->LastQuery().empty()) {
    Protegido("abrir o formulário", [this] { RelerDados(); });
  }
  // A window opened by the form that owns it, not by the host, is prepared here.
  PreparaJanela(this);
  QDialog::showEvent(event);
  AtualizaBotoesBusca();
  if (mostrado_) return;
  mostrado_ = true;
  Protegido("abrir o formulário", [this] { FormShow(); });
  // Follows FormShow, which can change the columns, so the window is fitted to the grid as it
  // finally stands.
  AlargaParaAGrade(this, *grdBasico_);
}

void TfBasico::closeEvent(QCloseEvent* event) {
  // A failure in FormClose is shown and does not stop the window from closing, since Protegido
  // does not pass it on.
  Protegido("fechar o formulário", [this] { FormClose(); });
  QDialog::closeEvent(event);
}

void TfBasico::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // QDialog would answer Esc with reject(). Returning here makes close() in FormKeyPress the way
    // out, so closeEvent and FormClose run. Esc is handed on as 27, whereas other keys keep their
    // Qt codes.
    Protegido("fechar o formulário", [this] { FormKeyPress(27); });
    return;
  }
  QDialog::keyPressEvent(event);
  // The keys the base leaves are the descendant's own shortcuts.
  const int tecla = event->key();
  Protegido("tratar a tecla", [this, tecla] { FormKeyPress(tecla); });
}

void TfBasico::FormKeyPress(int key) {
  // close() gives false when the close event is refused; the list then stays open along with its
  // form.
  if (key != 27 || !close()) return;
  // Esc also lets the list go: what it held is not kept past its form.
  if (cdsBasico_ != nullptr && cdsBasico_->IsOpen()) {
    cdsBasico_->Close();
    // Makes the grid drop the rows of the data set just closed. showEvent reads them again from
    // LastQuery.
    if (dsGrid_) dsGrid_->Reset();
  }
}

void TfBasico::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // ActivationChange arrives both on gaining and on losing activation; isActiveWindow keeps only
  // the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    Protegido("ativar o formulário", [this] { FormActivate(); });
  }
}

void TfBasico::btnPesquisarClick() {
  // Reading the list again would lose the changes: say so rather than do nothing.
  if (cdsBasico_ != nullptr && AlteracoesPendentes()) {
    if (funcBasico_ != nullptr) {
      funcBasico_->Alerta("A lista tem alterações não gravadas.\rGrave ou cancele as alterações antes de pesquisar.",
                          platform::kAlertaAviso);
    }
    return;
  }
  // Taken before the reading, because the reset that follows clears the grid's position.
  const std::optional<size_t> linha = LinhaAtual();
  RelerDados();
  RecarregaGrade(linha);
}

// Keeps the list's own query apart from the narrowed one, so each new filter starts from the whole
// list instead of piling up on the last filter. DadosRelidos tells descendants only after a
// successful reading.
bool TfBasico::RelerDados() {
  if (cdsBasico_ == nullptr || funcBasico_ == nullptr || AlteracoesPendentes()) return false;
  const std::string& ultima = cdsBasico_->LastQuery();
  if (ultima.empty()) return false;
  // The package may have opened the list anew since (other conditions of
  // its own, another company): that query is the list's query now.
  if (consultaFiltrada_.empty() || ultima != consultaFiltrada_) {
    // Say query B was narrowed to F: LastQuery is now F, equal to consultaFiltrada_, so B stays
    // the base and the next filter narrows B. If the package then opens C itself, the two differ
    // and C becomes the base.
    consultaBase_ = ultima;
    paramsBase_ = cdsBasico_->LastParams();
  }
  const ConsultaFiltrada consulta = FiltraConsulta(consultaBase_, paramsBase_, filtro_, *cdsBasico_);
  funcBasico_->EmTransacao(
      [&](platform::db::Transaction& t) { cdsBasico_->Open(t, consulta.sql, consulta.params); });
  // Set only after the transaction has succeeded; if Open throws, this still holds the last
  // narrowed query that ran.
  consultaFiltrada_ = consulta.sql;
  DadosRelidos();
  return true;
}

std::vector<ColunaVisivel> TfBasico::Colunas() const {
  std::vector<std::string> campos;
  if (cdsBasico_ != nullptr) {
    for (size_t i = 0; i < cdsBasico_->FieldCount(); ++i) campos.push_back(cdsBasico_->FieldName(i));
  }
  return ColunasVisiveis(*grdBasico_, campos);
}

void TfBasico::btnLocalizarClick() {
  if (cdsBasico_ == nullptr || grdBasico_->model() == nullptr) return;
  const std::optional<int> linha = frmLocalizar_.Localiza(this, *grdBasico_->model(), Colunas(), AoAbrirJanela);
  if (!linha) return;
  const std::vector<ColunaVisivel> colunas = Colunas();
  // Aims at a visible column, since field 0 may be a hidden key; column 0 serves only when no
  // column is visible.
  grdBasico_->setCurrentIndex(grdBasico_->model()->index(*linha, colunas.empty() ? 0 : colunas.front().coluna));
  grdBasico_->setFocus();
}

void TfBasico::btnFiltroClick() {
  if (cdsBasico_ == nullptr) return;
  if (cdsBasico_->LastQuery().empty()) {
    if (funcBasico_ != nullptr) funcBasico_->Alerta("Esta lista não pode ser filtrada.", platform::kAlertaInformacao);
    return;
  }
  if (AlteracoesPendentes()) {
    if (funcBasico_ != nullptr) {
      funcBasico_->Alerta("Grave ou cancele as alterações da lista antes de filtrá-la.", platform::kAlertaAviso);
    }
    return;
  }
  const std::optional<std::vector<CondicaoFiltro>> novo = frmFiltro_.Pede(this, Colunas(), filtro_, AoAbrirJanela);
  // No value means the dialog was given up and the filter stands. An empty list of conditions is a
  // real answer and brings the whole list back.
  if (!novo) return;
  // RelerDados takes its conditions from filtro_, so the new ones must be in place before it runs
  // and the old ones kept for a failure.
  const std::vector<CondicaoFiltro> anterior = filtro_;
  filtro_ = *novo;
  try {
    RelerDados();
  } catch (const std::invalid_argument& e) {
    // A value that does not suit its column: the list stays as it was.
    filtro_ = anterior;
    if (funcBasico_ != nullptr) funcBasico_->Alerta(e.what(), platform::kAlertaAviso);
    return;
  } catch (...) {
    // Other failures, such as a database error, also bring the old filter back, and then go on to
    // Protegido, which reports them.
    filtro_ = anterior;
    MostraFiltro();
    throw;
  }
  MostraFiltro();
  // Row numbers of the former list mean nothing under the new filter, so the grid starts at the
  // top.
  RecarregaGrade(0);
}

// Builds one sentence: "Filtro: ", then title, operator and quoted value for each condition,
// joined by " e ". A condition on a column that is not visible shows its field name instead of a
// title.
void TfBasico::MostraFiltro() {
  QString texto;
  for (const CondicaoFiltro& c : filtro_) {
    QString titulo = QString::fromStdString(c.campo);
    for (const ColunaVisivel& coluna : Colunas()) {
      if (coluna.campo == c.campo) titulo = coluna.titulo;
    }
    const std::string_view op = NomeOperador(c.operador);
    texto += (texto.isEmpty() ? "Filtro: " : " e ") + titulo + " " +
             QString::fromUtf8(op.data(), static_cast<qsizetype>(op.size())) + " \"" + QString::fromStdString(c.valor) +
             "\"";
  }
  lblFiltro_->setText(texto);
}

// Searches row by row, and within a row column by column. Blank text, a missing model or no match
// leaves the current row where it is.
void TfBasico::LocalizaRapido(const QString& texto, int inicio) {
  QAbstractItemModel* modelo = grdBasico_->model();
  const QString procurado = texto.trimmed();
  if (modelo == nullptr || procurado.isEmpty()) return;
  std::vector<ColunaVisivel> colunas = Colunas();
  // The package's own search column first (its control name or a field).
  std::string campo = campoFiltro_;
  // Only a leading "edt" is cut: "edtDescricao" becomes "Descricao".
  if (campo.rfind("edt", 0) == 0) campo = campo.substr(3);
  for (const ColunaVisivel& c : colunas) {
    const std::string& nome = c.campo;
    // Accepts the whole field name or its ending after an underscore. "Descricao" has 9 letters
    // and PROD_DESCRICAO 14, so the character at 14 - 9 - 1 = 4 must be the underscore, and it is.
    const bool eh = !campo.empty() && (platform::EqualsIgnoreCase(nome, campo) ||
                                       (nome.size() > campo.size() &&
                                        platform::EqualsIgnoreCase(nome.substr(nome.size() - campo.size()), campo) &&
                                        nome[nome.size() - campo.size() - 1] == '_'));
    if (eh) {
      // The braces copy c before the vector is overwritten. After that c and the loop's iterators
      // are invalid, so the break must follow at once.
      colunas = {c};
      break;
    }
  }
  const int linhas = modelo->rowCount();
  for (int passo = 0; passo < linhas; ++passo) {
    // Wraps round the end: with 5 rows and inicio 3 the order is 3, 4, 0, 1, 2. The loop body does
    // not run for 0 rows, so the division is defined.
    const int linha = (inicio + passo) % linhas;
    for (const ColunaVisivel& c : colunas) {
      // Compares the text as the grid displays it, so a formatted number is found by its formatted
      // form.
      if (modelo->index(linha, c.coluna).data().toString().contains(procurado, Qt::CaseInsensitive)) {
        grdBasico_->setCurrentIndex(modelo->index(linha, c.coluna));
        return;
      }
    }
  }
}

// The data set, helper, mode and row must all be set before exec(), because showing the form runs
// its FormShow, which uses them. An edit without a current row opens nothing.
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
  // After an insertion the grid goes to the row the form worked on, otherwise back to the earlier
  // row. A row past the end, as after a cancelled insertion, is brought back to the last one.
  RecarregaGrade(modo == TfCadastro::Modo::kInsercao ? frmCadastro_->Linha() : linha);
}

void TfBasico::AtualizaBotoesBusca() {
  // Only a list read by a query can be read again narrowed.
  btnLocalizar_->setVisible(cdsBasico_ != nullptr);
  btnFiltro_->setVisible(cdsBasico_ != nullptr && !cdsBasico_->LastQuery().empty());
}

void TfBasico::RecarregaGrade(std::optional<size_t> linha) {
  AtualizaBotoesBusca();
  if (!dsGrid_) return;
  dsGrid_->Reset();
  // A reset model forgets the grid's position: put it back on the row.
  if (cdsBasico_ != nullptr && cdsBasico_->RowCount() > 0) {
    // No row means row 0, and a row past the end becomes the last: 7 with 4 rows left gives 3. The
    // check above keeps RowCount() - 1 from wrapping round at zero.
    size_t alvo = std::min(linha.value_or(0), cdsBasico_->RowCount() - 1);
    grdBasico_->setCurrentIndex(dsGrid_->index(static_cast<int>(alvo), 0));
  }
}

void TfBasico::btnNovoClick() { AbreCadastro(TfCadastro::Modo::kInsercao); }

void TfBasico::btnAlterarClick() { AbreCadastro(TfCadastro::Modo::kEdicao); }

void TfBasico::btnExcluirClick() {
  std::optional<size_t> linha = LinhaAtual();
  if (!linha || funcBasico_ == nullptr) return;
  // "No" is the default button, so a hasty Enter does not delete.
  if (funcBasico_->Alerta("Confirma a exclusão do registro selecionado?", platform::kAlertaAviso, true, platform::BotaoPadrao::kNao) !=
      platform::kMrYes) {
    return;
  }
  cdsBasico_->Delete(*linha);
  std::string conflito;
  try {
    funcBasico_->EmTransacao([&](platform::db::Transaction& t) {
      platform::db::ApplyResult result = cdsBasico_->ApplyUpdates(t);
      // Throwing sends a refused row down the same path as a database failure, into the catch
      // below.
      if (!result.Ok()) throw std::runtime_error(result.conflicts.front().message);
    });
  } catch (...) {
    // Takes the deletion back so that the row shows again; the rethrow lets Protegido tell the
    // user.
    cdsBasico_->CancelUpdates();
    RecarregaGrade(linha);
    throw;
  }
  // The same number now means the following row, or the new last row when the last one was
  // deleted.
  RecarregaGrade(linha);
}

}  // namespace packages::ui
