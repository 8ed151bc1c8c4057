/*
 * Runs the main NF-e window. The filter controls become a query that fills cdsNotaFiscal; the grid
 * shows that list through a sorting proxy, while marcas_ holds one mark for each source row read
 * so far. An action takes the marked rows from Marcadas(), passes them to the sending, e-mail or
 * dialog code, and those that change notes then reload the list. Rows may still be arriving in
 * batches, so code that needs the whole list finishes the reading first. FormShow decides whether
 * a waiting command, a list of note numbers or the clerk drives the window.
 */
#include "packages/nfe/ui/tf_nfe.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "packages/common/form_registry.h"
#include "packages/common/ui/colunas_grade.h"
#include "packages/common/ui/host_objects.h"
#include "packages/nfe/ui/destino_danfe_impressora.h"
#include "packages/nfe/ui/destino_evento_impressora.h"
#include "packages/nfe/ui/painel_notas_emitidas.h"
#include "packages/nfe/ui/tf_cancelamento.h"
#include "packages/nfe/ui/tf_exclusao.h"
#include "nfe_component/security/pin_token.h"
#include "platform/core/dialogs.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/db/display_format.h"
#include "platform/db/transaction.h"

namespace packages::nfe::ui {

namespace {

// Stands for "no date" in the date edits. It is also their minimum, which is the value at which a
// QDateEdit shows its special text, here a blank.
const QDate kSemData(2000, 1, 1);

// A long list shows its first screens at once and reads the rest in batches
// small enough for the window to keep answering between them.
constexpr size_t kPrimeiraLeitura = 500;
// With 2600 notes, 500 are asked for at once and the rest follows as 1000, 1000 and 100.
constexpr size_t kParteLeitura = 1000;

// Main forms alive in this process: the exported routines refuse to run
// beside an open one, whose data module they would otherwise disturb.
int formsAbertos = 0;

// The grid's view of the note list: the form's marks in the first column
// and the status colour behind each row.
class ModeloNotas : public QSortFilterProxyModel {
 public:
  explicit ModeloNotas(TfNfe& form) : form_(form) {}
  // Works on the source row, so colours and marks stay with their note however the grid is sorted.
  // Whatever is not answered here goes to the base class.
  QVariant data(const QModelIndex& index, int role) const override {
    const QModelIndex origem = mapToSource(index);
    if (origem.isValid()) {
      const size_t linha = static_cast<size_t>(origem.row());
      if (role == Qt::BackgroundRole) {
        const QColor cor = form_.CorLinha(linha);
        if (cor.isValid()) return cor;
      }
      if (index.column() == form_.ColunaSelecao()) {
        if (role == Qt::CheckStateRole) {
          // While a batch arrives the list can be longer than marcas_; a row without an entry yet
          // shows as unchecked.
          return linha < form_.Marcas().size() && form_.Marcas()[linha] ? Qt::Checked : Qt::Unchecked;
        }
        // Blank text, so the cell shows its check box without the field's own value.
        if (role == Qt::DisplayRole) return QString();
      }
    }
    return QSortFilterProxyModel::data(index, role);
  }
  // A title click orders the notes by their values, as stored.
  bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
    // The proxy passes source indexes here, so row and column address the list directly.
    const auto& notas = form_.Dm().cdsNotaFiscal;
    return VemAntes(notas.GetAt(static_cast<size_t>(a.row()), static_cast<size_t>(a.column())),
                    notas.GetAt(static_cast<size_t>(b.row()), static_cast<size_t>(b.column())));
  }

 private:
  TfNfe& form_;
};

// Runs an action on each double click of a widget.
class DuploClique : public QObject {
 public:
  // Owned by the widget it watches, so a bare new at the call site is enough: both are destroyed
  // together.
  DuploClique(QWidget& alvo, std::function<void()> acao) : QObject(&alvo), acao_(std::move(acao)) {
    alvo.installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* evento) override {
    if (evento->type() == QEvent::MouseButtonDblClick) acao_();
    // The double click is only observed; the widget still handles it.
    return false;
  }

 private:
  std::function<void()> acao_;
};

// Runs an action when Delete is pressed in a widget.
class TeclaDelete : public QObject {
 public:
  TeclaDelete(QWidget& alvo, std::function<void()> acao) : QObject(&alvo), acao_(std::move(acao)) {
    alvo.installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* evento) override {
    // The cast is reached only for key presses, because the type is tested first.
    if (evento->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(evento)->key() != Qt::Key_Delete) return false;
    acao_();
    // Swallows the key, so the widget does not act on Delete as well.
    return true;
  }

 private:
  std::function<void()> acao_;
};

QPushButton* Botao(const char* nome, const char* texto, QWidget* pai, QBoxLayout* layout) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  // In a QDialog push buttons are auto-default, and Enter in an edit could press one.
  b->setAutoDefault(false);
  layout->addWidget(b);
  return b;
}

}  // namespace

TfNfe::TfNfe(TFuncoes& funcoes, QWidget* parent) : TfBasico(parent) {
  setObjectName("fNfe");
  setWindowTitle("Zozerirorad NF-e");
  SetFuncBasico(&funcoes);
  // First of the four: the sending, e-mail and command objects below take references to this data
  // module, and the command object one to emissao_ as well.
  dm_ = std::make_unique<TdmNfe>(funcoes);
  emissao_ = std::make_unique<EmissaoNfe>(*dm_);
  email_ = std::make_unique<EmailNfe>(*dm_);
  comandos_ = std::make_unique<ProcessadorComandosNfe>(*dm_, *emissao_);
  // No dialog for a command: the reason comes with it and nobody is there
  // to correct a short one.
  comandos_->CancelarMarcadas = [this](const std::vector<size_t>& marcadas, const std::string& motivo) {
    (void)CancelarPorComando(*dm_, *emissao_, marcadas, motivo);
  };
  // Paired with the decrement in the destructor; Abertos() reports the balance.
  ++formsAbertos;
  for (QPushButton* b : {btnPesquisar(), btnNovo(), btnAlterar(), btnExcluir(), btnImprimir()}) b->hide();
  grdBasico()->setObjectName("grdPedidos");

  auto* topo = qobject_cast<QHBoxLayout*>(Panel1()->layout());
  Botao("btnEmailNFe", "E-&mail NF-e", Panel1(), topo)->setProperty("acao", "email");
  auto* ferramentas = Botao("btnSolicitacoes", "Ferramentas", Panel1(), topo);
  pmOpcoes_Notas_ = new QMenu(this);
  pmOpcoes_Notas_->setObjectName("pmOpcoes_Notas");
  ferramentas_ = new MenuFerramentas(*this, *pmOpcoes_Notas_);
  connect(ferramentas, &QPushButton::clicked, this, [this, ferramentas] {
    if (FuncBasico()->ProcessarMensagens) FuncBasico()->ProcessarMensagens();
    // Opens right below the button, its left edge 110 pixels before the button's right edge: a
    // button 130 wide puts the menu at x = 20.
    pmOpcoes_Notas_->popup(ferramentas->mapToGlobal(QPoint(ferramentas->width() - 110, ferramentas->height())));
  });

  auto* barra = qobject_cast<QHBoxLayout*>(Panel3()->layout());
  auto* lblSelecao = new QLabel("Selecionadas", Panel3());
  lblSelecao->setObjectName("lblSelecao");
  barra->insertWidget(0, lblSelecao);
  edtSelecionadas_ = new QLineEdit("0", Panel3());
  edtSelecionadas_->setObjectName("edtSelecionadas");
  edtSelecionadas_->setReadOnly(true);
  barra->insertWidget(1, edtSelecionadas_);
  // Hidden tool buttons; a double click on "Selecionadas" shows or hides them.
  for (auto [nome, texto, pdf] : {std::tuple{"btnXML", "Xml", false}, std::tuple{"btnPDF", "Pdf", true}}) {
    auto* b = new QPushButton(texto, Panel3());
    b->setObjectName(nome);
    b->setAutoDefault(false);
    b->hide();
    // Both go in at position 2, so the second pushes the first to the right and Pdf ends up before
    // Xml.
    barra->insertWidget(2, b);
    connect(b, &QPushButton::clicked, this, [this, pdf] { Acao([this, pdf] { GeraArquivos(pdf); }); });
  }
  new DuploClique(*lblSelecao, [this] {
    for (const char* nome : {"btnXML", "btnPDF"}) {
      auto* b = findChild<QPushButton*>(nome);
      // isHidden() reads the button's own state. isVisible() would also be false while the panel
      // around it is hidden, and the toggle would go wrong.
      b->setVisible(b->isHidden());
    }
  });
  // Positions 0 to 3 are taken by the label, the counter and the two hidden buttons; the buttons
  // below line up after them in the order of the calls.
  int pos = 4;
  const auto botaoBarra = [&](const char* nome, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), Panel3());
    b->setObjectName(nome);
    b->setAutoDefault(false);
    barra->insertWidget(pos++, b);
    return b;
  };
  // Runs the menu's command by its caption, so the text here has to match the caption in the tools
  // menu, ampersand included.
  connect(botaoBarra("btnZozerirorad", "&Status Serviço"), &QPushButton::clicked, this,
          [this] { Acao([this] { ferramentas_->Executa("&Status Serviço"); }); });
  connect(botaoBarra("btnEnviarNfe", "&Enviar NF-e"), &QPushButton::clicked, this,
          [this] { Acao([this] { EnviarEDizResultado(); }); });
  connect(botaoBarra("btnConsultaNFe", "Consul&ta NF-e"), &QPushButton::clicked, this,
          [this] { Acao([this] { btnConsultaNFeClick(); }); });
  connect(botaoBarra("btnCancelarNfe", "&Cancelar NF-e"), &QPushButton::clicked, this,
          [this] { Acao([this] { btnCancelarNfeClick(); }); });
  connect(botaoBarra("btnExcluirNfe", "&Excluir NF-e"), &QPushButton::clicked, this,
          [this] { Acao([this] { btnExcluirNfeClick(); }); });
  connect(botaoBarra("btnImprimirDanfe", "Imprimir &Danfe"), &QPushButton::clicked, this,
          [this] { Acao([this] { btnImprimirDanfeClick(); }); });
  connect(findChild<QPushButton*>("btnEmailNFe"), &QPushButton::clicked, this,
          [this] { Acao([this] { btnEmailNFeClick(); }); });

  // Filter panel.
  auto* painel = new QFrame(this);
  painel->setObjectName("pnlFiltro");
  pnlFiltro_ = painel;
  auto* grade = new QGridLayout(painel);
  edtNotaFiscal_ = new QLineEdit(painel);
  edtNotaFiscal_->setObjectName("edtNotaFiscal");
  edtDesc_Nota_ = new QLineEdit(painel);
  edtDesc_Nota_->setObjectName("edtDesc_Nota");
  edtDesc_Nota_->setReadOnly(true);
  auto* lblNotaFiscal = new QLabel("&Nota Fiscal", painel);
  lblNotaFiscal->setBuddy(edtNotaFiscal_);
  grade->addWidget(lblNotaFiscal, 0, 0);
  grade->addWidget(edtNotaFiscal_, 0, 1);
  grade->addWidget(edtDesc_Nota_, 0, 2);
  auto* localiza = new QPushButton("...", painel);
  localiza->setObjectName("btnLocaliza_Nota");
  grade->addWidget(localiza, 0, 3);
  auto* adic = new QPushButton("+", painel);
  adic->setObjectName("btnAdic_Nota");
  grade->addWidget(adic, 0, 4);
  buscaNota_ = new BuscaNotaFiscal(*this, *edtNotaFiscal_, *edtDesc_Nota_, *localiza, *adic);
  lstAgrupadoNota_ = new QListWidget(painel);
  lstAgrupadoNota_->setObjectName("lstAgrupadoNota");
  new TeclaDelete(*lstAgrupadoNota_, [this] { DelListaNota(); });
  grade->addWidget(lstAgrupadoNota_, 1, 0, 1, 5);
  const char* nomesDatas[6] = {"edtData_Cad_Ini", "edtData_Cad_Fim", "edtData_Emissao_Ini",
                               "edtData_Emissao_Fim", "edtData_Saida_Ini", "edtData_Saida_Fim"};
  const char* titulos[3] = {"Data Cadastro", "Data Emissão", "Data Saida"};
  // Each pair of dates fills one row, start in column 1 and end in column 2: i = 3, the end of the
  // issue dates, goes to row 3, column 2. Filtro() and FormShow rely on this order of datas_.
  for (int i = 0; i < 6; ++i) {
    if (i % 2 == 0) grade->addWidget(new QLabel(QString::fromUtf8(titulos[i / 2]), painel), 2 + i / 2, 0);
    datas_[i] = new QDateEdit(painel);
    datas_[i]->setObjectName(nomesDatas[i]);
    datas_[i]->setMinimumDate(kSemData);
    // A blank and not an empty string: Qt takes an empty special text as none and would show the
    // minimum date itself.
    datas_[i]->setSpecialValueText(" ");
    datas_[i]->setDisplayFormat("dd/MM/yyyy");
    datas_[i]->setDate(kSemData);
    grade->addWidget(datas_[i], 2 + i / 2, 1 + i % 2);
  }
  auto* situacoes = new QGroupBox(QString::fromUtf8("Sit&uação NF-e"), painel);
  situacoes->setObjectName("rdgSituacaoNota");
  auto* sl = new QGridLayout(situacoes);
  sl->setVerticalSpacing(2);
  rdgSituacaoNota_ = new QButtonGroup(this);
  const char* itens[8] = {"Aguardando  ", "Validada ", "Assinada  ", "Autorizada", "Cancelada  ",
                          "Rejeitada",    "Contingência", "Todas"};
  // The button's id is its index here, and it is used as the status number: Filtro() passes it to
  // the query and CorSituacaoBgr takes it for the legend. Reordering the captions would change
  // what each button filters.
  for (int i = 0; i < 8; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(itens[i]), situacoes);
    rdgSituacaoNota_->addButton(r, i);
    sl->addWidget(r, i, 0);
    // The legend: each status beside the colour its rows take in the grid.
    if (const auto bgr = CorSituacaoBgr(i)) {
      const Rgb rgb = BgrParaRgb(*bgr);
      auto* cor = new QLabel(situacoes);
      cor->setObjectName(QString("lblCorSituacao%1").arg(i));
      cor->setFixedSize(28, 14);
      cor->setStyleSheet(QString("background-color: rgb(%1,%2,%3); border: 1px solid #808080;").arg(rgb.r).arg(rgb.g).arg(rgb.b));
      sl->addWidget(cor, i, 1);
    }
  }
  rdgSituacaoNota_->button(0)->setChecked(true);
  grade->addWidget(situacoes, 0, 5, 5, 1);
  auto* filtrar = new QPushButton("&Filtrar", painel);
  filtrar->setObjectName("btnFiltrar");
  auto* limpar = new QPushButton("&Limpar", painel);
  limpar->setObjectName("btnLimpar");
  grade->addWidget(filtrar, 5, 1);
  grade->addWidget(limpar, 5, 2);
  // Not wrapped in Acao: btnFiltrarClick catches its own failures to put a heading before the
  // message.
  connect(filtrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
  connect(limpar, &QPushButton::clicked, this, [this] { Acao([this] { btnLimparClick(); }); });
  // The filter takes the height it needs; the grid takes the rest.
  painel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  lstAgrupadoNota_->setMaximumHeight(lstAgrupadoNota_->fontMetrics().height() * 4);
  qobject_cast<QVBoxLayout*>(layout())->insertWidget(1, painel);

  mmoValidacao_ = new QPlainTextEdit(this);
  mmoValidacao_->setObjectName("mmoValidacao");
  mmoValidacao_->setReadOnly(true);
  mmoValidacao_->setStyleSheet("color: #800000;");
  mmoValidacao_->setFixedHeight(mmoValidacao_->fontMetrics().height() * 5);
  layout()->addWidget(mmoValidacao_);

  // Borderless and maximised, the shop's main working window.
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setWindowState(Qt::WindowMaximized);
  // Serves as a mailbox, not as an input for the clerk, hence its place outside the window.
  // FormShow reads note numbers separated by semicolons from it.
  edtListaPedidos_ = new QLineEdit(this);
  edtListaPedidos_->setObjectName("edtListaPedidos");
  edtListaPedidos_->setGeometry(-1000, -1000, 10, 10);
  // Created but not started. Each handler stops its timer first, so a start means one run; only
  // the focus timer starts itself again, for a topmost window.
  for (auto [timer, nome] : {std::pair{&tmrFoco_, "tmrFoco"}, std::pair{&tmrFechar_, "tmrFechar"},
                             std::pair{&tmrProcessaComandos_, "tmrProcessaComandos"}}) {
    *timer = new QTimer(this);
    (*timer)->setObjectName(nome);
    (*timer)->setInterval(10);
  }
  // While this tag stands, FormShow also sends the listed notes; it sets the tag to 0 before doing
  // so.
  packages::ui::SetTag(edtListaPedidos_, packages::ui::kTagParametros);
  connect(tmrFechar_, &QTimer::timeout, this, [this] {
    tmrFechar_->stop();
    close();
  });
  // Brings the window forward; a topmost window keeps the timer going.
  connect(tmrFoco_, &QTimer::timeout, this, [this] {
    tmrFoco_->stop();
    if (!IsWindowOnTop(this)) {
      raise();
      activateWindow();
    }
    if (IsWindowOnTop(this)) tmrFoco_->start();
  });
  connect(tmrProcessaComandos_, &QTimer::timeout, this, [this] { tmrProcessaComandosTimer(); });

  panelNotasEmitidas_ = new PainelNotasEmitidas(*dm_, this);
  // The issued-notes panel takes the place of both button bars while it is open.
  panelNotasEmitidas_->OnVisivel = [this](bool aberto) {
    Panel1()->setVisible(!aberto);
    Panel3()->setVisible(!aberto);
  };
  panelNotasEmitidas_->OnTitulo = [this] { Label1Click(); };

  SetCdsBasico(&dm_->cdsNotaFiscal);
  dsGrid()->LeGradualmente(kParteLeitura);
  // Connected before the proxy gets this model, and Qt calls slots in the order of connection:
  // marcas_ has grown by the time the proxy announces the new rows to the grid.
  connect(dsGrid(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int primeira, int) {
    MarcaChegadas(static_cast<size_t>(primeira));
  });
  dsGrid()->AoLerTudo = [this] {
    // Starts at the present length of marcas_, so just rows without an entry yet are looked at and
    // marks the clerk changed meanwhile stay.
    if (marcarAoChegar_) MarcaChegadas(marcas_.size());
    AtualizaContador();
  };
  dsGrid()->AoFalharLeitura = [this](const std::string& erro) {
    FuncBasico()->Alerta("Erro ao ler as notas: a lista mostra só as " + std::to_string(marcas_.size()) +
                             " primeiras. Clique em Filtrar para ler de novo.\r\n" + erro,
                         platform::kAlertaErro);
  };
  ordem_ = std::make_unique<ModeloNotas>(*this);
  ordem_->setSourceModel(dsGrid());
  grdBasico()->setModel(ordem_.get());
  // Every reload shows the grid's own columns again (a reset forgets them).
  connect(ordem_.get(), &QAbstractItemModel::modelReset, this, [this] {
    if (dm_->cdsNotaFiscal.IsOpen()) MostraColunas();
  });
  grdBasico()->horizontalHeader()->setSectionsClickable(true);
  grdBasico()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grdBasico(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { pmOpcoes_Notas_->popup(grdBasico()->viewport()->mapToGlobal(p)); });
  connect(grdBasico()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaPorColuna(c); });
  connect(grdBasico(), &QTableView::clicked, this, [this](const QModelIndex& i) {
    if (!i.isValid() || i.column() != ColunaSelecao()) return;
    // The click gives a row of the sorted view; marks are kept by source row.
    AlternaMarca(static_cast<size_t>(ordem_->mapToSource(i).row()));
  });
  // Has to come after setModel, which gives the view a new selection model; a connection to the
  // earlier one would no longer fire.
  connect(grdBasico()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& atual) {
            const QModelIndex o = ordem_->mapToSource(atual);
            if (!o.isValid() || !dm_->cdsNotaFiscal.IsOpen()) return;
            const auto& v = dm_->cdsNotaFiscal.Get(static_cast<size_t>(o.row()), "NTFI_VALIDACAO");
            mmoValidacao_->setPlainText(QString::fromStdString(v.IsNull() ? std::string() : v.AsText()));
          });
}

TfNfe::~TfNfe() {
  --formsAbertos;
  // The proxy is a member and is destroyed before the grid, a child widget, so the grid lets go of
  // it first.
  grdBasico()->setModel(nullptr);
  // The grid's model outlives the data module that holds the list.
  dsGrid()->DeixaDeLer();
}

int TfNfe::Abertos() { return formsAbertos; }

// Runs a button's work and turns a standard exception into an error alert. Qt does not support
// exceptions leaving a slot, so handlers whose work may throw go through here.
template <typename Fn>
void TfNfe::Acao(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    FuncBasico()->Alerta(e.what(), platform::kAlertaErro);
  }
}

FiltroNotas TfNfe::Filtro() const {
  FiltroNotas f;
  // Same order as datas_, so one index links each control to its bound.
  std::optional<platform::TDateTime>* campos[6] = {&f.cadastroIni, &f.cadastroFim, &f.emissaoIni,
                                                   &f.emissaoFim,  &f.saidaIni,    &f.saidaFim};
  for (int i = 0; i < 6; ++i) {
    const QDate d = datas_[i]->date();
    // A date left at the sentinel keeps its bound empty, and the query gets no limit on that side.
    if (d != kSemData) *campos[i] = platform::EncodeDateTime(d.year(), d.month(), d.day());
  }
  for (int i = 0; i < lstAgrupadoNota_->count(); ++i) f.listaNotas.push_back(lstAgrupadoNota_->item(i)->text().toStdString());
  f.situacao = rdgSituacaoNota_->checkedId();
  return f;
}

void TfNfe::AtualizaNotas() { AtualizaNotas(Filtro()); }

void TfNfe::AtualizaNotas(const FiltroNotas& filtro) {
  const ConsultaNotas c = MontaConsultaNotas(filtro, FuncBasico()->Emp_ID());
  TFuncoes& f = *FuncBasico();
  // An open transaction may hold changes of its own the list must show.
  const bool avulsa = f.Escopo() == nullptr && (f.Transact() == nullptr || !f.Transact()->IsActive()) &&
                      f.Conexao() != nullptr && f.Conexao()->IsOpen();
  // Off before the new list is read: its rows arrive unmarked until SelecionaNotas switches the
  // marking on again.
  marcarAoChegar_ = false;
  // Batches need a connection no running transaction is using. Inside a scope or an active
  // transaction the list is read at once through that transaction.
  if (avulsa) {
    dm_->cdsNotaFiscal.OpenGradually(*f.Conexao(), c.sql, c.params, kPrimeiraLeitura);
  } else {
    f.EmTransacao([&](platform::db::Transaction& t) { dm_->cdsNotaFiscal.Open(t, c.sql, c.params); });
  }
  // Sized before the reset, since the grid asks for the check marks as soon as it is told of the
  // new rows.
  marcas_.assign(dm_->cdsNotaFiscal.RowsFetched(), false);
  dsGrid()->Reset();
  // A chosen order covers every note, never just the first ones read.
  if (ordem_->sortColumn() >= 0) TerminaLeitura();
}

void TfNfe::TerminaLeitura() const {
  // Costs nothing once the list is complete, so callers can ask for it freely.
  if (!dm_->cdsNotaFiscal.Fetching()) return;
  // Override cursors form a stack: both the normal and the failing way out must restore exactly
  // once, or the wait cursor stays.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    dm_->cdsNotaFiscal.FetchAll();
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
}

void TfNfe::MarcaChegadas(size_t primeira) {
  // Keeps the marks already there and adds unmarked entries: with 500 marks and 1500 rows read,
  // entries 500 to 1499 are new. Only then can the loop below index every row from primeira on.
  marcas_.resize(dm_->cdsNotaFiscal.RowsFetched(), false);
  if (marcarAoChegar_) {
    for (size_t r : NotasAMarcar(dm_->cdsNotaFiscal, primeira)) marcas_[r] = true;
  }
  AtualizaContador();
}

// Field positions serve as grid columns. With the list closed, or without the field, -1 matches no
// column, so clicks toggle nothing.
int TfNfe::ColunaSelecao() const {
  if (!dm_->cdsNotaFiscal.IsOpen()) return -1;
  for (size_t f = 0; f < dm_->cdsNotaFiscal.FieldCount(); ++f) {
    if (dm_->cdsNotaFiscal.FieldName(f) == "SELECIONADA") return static_cast<int>(f);
  }
  return -1;
}

void TfNfe::MostraColunas() {
  using packages::ui::ColunaGrade;
  // Built once and applied again after each model reset. The names have to match the fields of the
  // note query; the third entry is the display format.
  static const std::vector<ColunaGrade> kColunas = {
      {"SELECIONADA", "Selecione", "", ""},
      {"SITUACAO_NOTA", QString::fromUtf8("Situação Nfe"), "", ""},
      {"NTFI_NUMERO_NOTA", QString::fromUtf8("Nº.  Nota"), "", ""},
      {"NTFI_SERIE_NOTA", QString::fromUtf8("Série"), "", ""},
      {"NTFI_PEDIDO", QString::fromUtf8("Nº. do Pedido"), "", ""},
      {"NTFI_DEST_NOME", "Cliente", "", ""},
      {"NTFI_VALOR_NOTA", "Valor Nota", ",0.00", ""},
      {"NTFI_DTA_CADASTRO", "Data Cadastro", "dd/mm/yyyy", ""},
      {"NTFI_DTA_EMISSAO", QString::fromUtf8("Data Emissão"), "dd/mm/yyyy", ""},
      {"NTFI_DTA_SAIDA", QString::fromUtf8("Data Saída"), "dd/mm/yyyy", ""},
      {"TIPO_NOTA", "Tipo Nota", "", ""},
      {"NTFI_CFOP", "CFOP", "", ""},
      {"NTFI_NATUREZA", "Natureza", "", ""},
      // The keys, Omie ids and cancellation record in the shop's words:
      // their field names mean nothing to a clerk.
      {"NTFI_CHAVE_ACESSO_NFE", "Chave de Acesso", "", ""},
      {"NTFI_CHAVE_ACESSO_NFE_CANC", "Chave do Cancelamento", "", ""},
      {"NTFI_DEVOLUCAO_CHAVE_ACESSO_NFE", "Chave da Nota Devolvida", "", ""},
      {"NTFI_OMIE_CUPOM_ID", "Cupom Omie", "", ""},
      {"NTFI_OMIE_CUPOM_ID_CANC", "Cupom Omie Cancelado", "", ""},
      {"NTFI_OMIE_CUPOM_LOTE_ID", "Lote Omie", "", ""},
      {"NTFI_NUM_PROTOCOLO_NFE_CANC", "Protocolo do Cancelamento", "", ""},
      {"NTFI_NUM_RECIBO_NFE_CANC", "Recibo do Cancelamento", "", ""},
      {"NTFI_DTA_HORA_NFE_CANC", "Data/Hora do Cancelamento", "dd/mm/yyyy hh:nn:ss", ""},
      {"NTFI_JUSTIFICATIVA_CANC", "Justificativa do Cancelamento", "", ""},
  };
  packages::ui::ConfiguraColunas(*grdBasico(), *dsGrid(), kColunas);
  dsGrid()->SetFormato("NTFI_NUMERO_NOTA",
                       [](const platform::db::Value& v) { return QString::fromStdString(TextoNumeroNota(v)); });
}

std::optional<size_t> TfNfe::LinhaAtual() const {
  // Turns the view's current row into a source row. No current row, a closed list or a row not
  // read give no value, and callers then fall back on the first marked note.
  const QModelIndex o = ordem_->mapToSource(grdBasico()->currentIndex());
  if (!o.isValid() || !dm_->cdsNotaFiscal.IsOpen()) return std::nullopt;
  const auto linha = static_cast<size_t>(o.row());
  return linha < dm_->cdsNotaFiscal.RowsFetched() ? std::optional<size_t>(linha) : std::nullopt;
}

void TfNfe::MostraLogNotaAtual() {
  const std::optional<size_t> linha = LinhaAtual();
  // Stands in when no note is current, so that case empties the memo just as a null log does.
  const platform::db::Value nulo;
  const auto& v = linha ? dm_->cdsNotaFiscal.Get(*linha, "NTFI_VALIDACAO") : nulo;
  mmoValidacao_->setPlainText(QString::fromStdString(v.IsNull() ? std::string() : v.AsText()));
}

void TfNfe::MostraLogDaNota(std::optional<int64_t> id) {
  // Finds the note by id, since a reload can move it to another row, and looks among the rows read
  // so far. Without an id or a match the memo is emptied rather than left with another note's log.
  const auto& notas = dm_->cdsNotaFiscal;
  if (id && notas.IsOpen()) {
    for (size_t r = 0; r < notas.RowsFetched(); ++r) {
      if (notas.Get(r, "NTFI_ID").AsInteger() != *id) continue;
      const int coluna = static_cast<int>(notas.FieldIndex("NTFI_NUMERO_NOTA"));
      grdBasico()->setCurrentIndex(ordem_->mapFromSource(dsGrid()->index(static_cast<int>(r), coluna)));
      // Called directly because the selection signal fires only when the current row changes.
      MostraLogNotaAtual();
      return;
    }
  }
  mmoValidacao_->clear();
}

void TfNfe::SelecionaNotas() {
  marcas_.assign(dm_->cdsNotaFiscal.IsOpen() ? dm_->cdsNotaFiscal.RowsFetched() : 0, false);
  // Stays on after this call, so batches still to come are marked by the same rule as the rows
  // already here. The next reload switches it off.
  marcarAoChegar_ = true;
  MarcaChegadas(0);
}

void TfNfe::HabilitaPainel(bool habilitado) {
  pnlFiltro_->setEnabled(habilitado);
  Panel1()->setEnabled(habilitado);
  Panel3()->setEnabled(habilitado);
  grdBasico()->setEnabled(habilitado);
  // With updates off the grid does not repaint while an action works on its rows.
  grdBasico()->setUpdatesEnabled(habilitado);
}

bool TfNfe::PainelHabilitado() const { return pnlFiltro_->isEnabled(); }

void TfNfe::AtualizaContador() {
  // Rows still to come may be marked as they arrive: no count until then.
  if (dm_->cdsNotaFiscal.Fetching()) {
    edtSelecionadas_->clear();
    edtSelecionadas_->setPlaceholderText(QString::fromUtf8("lendo…"));
    return;
  }
  int64_t n = 0;
  for (bool m : marcas_) n += m;
  edtSelecionadas_->setText(QString::fromStdString(platform::db::FormatDisplay(platform::db::Value(n), ",0; ,0")));
  // The check marks are drawn from marcas_, which sends no change signal of its own, so the grid
  // has to be repainted here.
  grdBasico()->viewport()->update();
}

std::vector<size_t> TfNfe::Marcadas() const {
  // Marks follow the rows as they arrive: an action works on the final ones.
  TerminaLeitura();
  // Source row numbers in rising order. They hold only until the next reload, so code that needs a
  // note afterwards keeps its id.
  std::vector<size_t> linhas;
  for (size_t i = 0; i < marcas_.size(); ++i) {
    if (marcas_[i]) linhas.push_back(i);
  }
  return linhas;
}

void TfNfe::AlternaMarca(size_t linha) {
  // Protects against a click on a row whose mark has no entry yet.
  if (linha >= marcas_.size()) return;
  marcas_[linha] = !marcas_[linha];
  AtualizaContador();
  const auto& v = dm_->cdsNotaFiscal.Get(linha, "NTFI_SITUACAO_NFE");
  // The buttons follow the status of the row just clicked, whether it was marked or unmarked; a
  // note without a status counts as -1.
  HabilitaBotoes(v.IsNull() ? -1 : static_cast<int>(v.AsInteger()));
}

// The qualifier is needed: inside the class the bare name would find this method and not the free
// function that holds the rules. That function gets the present button states as its starting
// point.
void TfNfe::HabilitaBotoes(int situacao) { MostraBotoes(nfe::HabilitaBotoes(situacao, certificadoVencido_, BotoesAtuais())); }

BotoesNfe TfNfe::BotoesAtuais() const {
  // Buttons are found by object name, here and in MostraBotoes, so a renamed button would give a
  // null pointer.
  const auto ligado = [this](const char* nome) { return findChild<QPushButton*>(nome)->isEnabled(); };
  BotoesNfe b;
  b.enviar = ligado("btnEnviarNfe");
  b.cancelar = ligado("btnCancelarNfe");
  b.excluir = ligado("btnExcluirNfe");
  b.imprimir = ligado("btnImprimirDanfe");
  b.ferramentas = ligado("btnSolicitacoes");
  b.status = ligado("btnZozerirorad");
  b.consulta = ligado("btnConsultaNFe");
  return b;
}

void TfNfe::MostraBotoes(const BotoesNfe& b) {
  findChild<QPushButton*>("btnEnviarNfe")->setEnabled(b.enviar);
  findChild<QPushButton*>("btnCancelarNfe")->setEnabled(b.cancelar);
  findChild<QPushButton*>("btnExcluirNfe")->setEnabled(b.excluir);
  findChild<QPushButton*>("btnImprimirDanfe")->setEnabled(b.imprimir);
  findChild<QPushButton*>("btnSolicitacoes")->setEnabled(b.ferramentas);
  findChild<QPushButton*>("btnZozerirorad")->setEnabled(b.status);
  findChild<QPushButton*>("btnConsultaNFe")->setEnabled(b.consulta);
  ferramentas_->HabilitaInutilizacao(b.inutilizacao);
}

// An invalid colour means no status colour: ModeloNotas then leaves the row's background to the
// base class.
QColor TfNfe::CorLinha(size_t linha) const {
  if (!dm_->cdsNotaFiscal.IsOpen() || linha >= dm_->cdsNotaFiscal.RowsFetched()) return {};
  const auto& v = dm_->cdsNotaFiscal.Get(linha, "NTFI_SITUACAO_NFE");
  const auto bgr = CorSituacaoBgr(v.IsNull() ? -1 : static_cast<int>(v.AsInteger()));
  if (!bgr) return {};
  const Rgb rgb = BgrParaRgb(*bgr);
  return QColor(rgb.r, rgb.g, rgb.b);
}

void TfNfe::OrdenaPorColuna(int coluna) {
  // The whole list has to be there before it is sorted.
  TerminaLeitura();
  // A second click on the same column turns the order round, another column starts ascending:
  // clicks on 4, 4 and 2 give ascending, descending, ascending.
  descendente_ = coluna == colunaOrdem_ ? !descendente_ : false;
  colunaOrdem_ = coluna;
  ordem_->sort(coluna, descendente_ ? Qt::DescendingOrder : Qt::AscendingOrder);
  if (ordem_->rowCount() > 0) grdBasico()->setCurrentIndex(ordem_->index(0, 0));
}

void TfNfe::LimparFiltro() {
  lstAgrupadoNota_->clear();
  for (QDateEdit* d : datas_) d->setDate(kSemData);
  // Button 7 is "Todas", so a cleared filter takes notes of any status, whereas the window starts
  // on button 0.
  rdgSituacaoNota_->button(7)->setChecked(true);
  edtNotaFiscal_->clear();
  edtDesc_Nota_->clear();
}

void TfNfe::AddListaNota(const std::string& numero, const std::string& cliente) {
  const QString entrada = QString::fromStdString(EntradaListaNota(numero, cliente));
  // Adds the entry only when the same text is not listed yet, so a note named twice appears once.
  if (lstAgrupadoNota_->findItems(entrada, Qt::MatchExactly).isEmpty()) lstAgrupadoNota_->addItem(entrada);
}

void TfNfe::DelListaNota() {
  // takeItem hands the entry over to the caller, hence the delete. Without a current entry nothing
  // happens.
  if (QListWidgetItem* entrada = lstAgrupadoNota_->currentItem()) delete lstAgrupadoNota_->takeItem(lstAgrupadoNota_->row(entrada));
}

bool TfNfe::IsWindowOnTop(const QWidget* janela) {
  return janela != nullptr && janela->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TfNfe::btnFiltrarClick() {
  try {
    AtualizaNotas();
    // After the reload, not before: AtualizaNotas clears the marks and switches marking off.
    SelecionaNotas();
  } catch (const std::exception& e) {
    FuncBasico()->Alerta(std::string("Erro ao selecionar as notas.\r\n") + e.what(), platform::kAlertaErro);
  }
  grdBasico()->viewport()->update();
}

void TfNfe::btnLimparClick() {
  LimparFiltro();
  // A condition that is never true opens the list without rows but with its columns, which the
  // grid still needs for its headings.
  FuncBasico()->EmTransacao(
      [&](platform::db::Transaction& t) { dm_->cdsNotaFiscal.Open(t, std::string(ColunasNota()) + "WHERE 1 = 0"); });
  marcas_.clear();
  dsGrid()->Reset();
}

void TfNfe::btnEnviarNfeClick() {
  PainelDesabilitado desabilitado(*this);
  // The pass may draw numbers, also when it ends on a failure: the number
  // lookup reads its list anew afterwards.
  dm_->cdsPesq_Nota.Close();
  // Marcadas() finishes the reading, so the row numbers handed over belong to the complete list.
  // What comes back are note ids, which outlive the reload below.
  const std::vector<int32_t> ids = emissao_->EnviarSelecionadas(Marcadas());
  // With nothing processed the list and its marks stay as they are.
  if (ids.empty() || FuncBasico()->ParametrosAbertura() == "9") return;
  // The list then shows exactly the processed notes.
  LimparFiltro();
  for (int32_t id : ids) {
    for (size_t r = 0; r < dm_->cdsNotaFiscal.RowCount(); ++r) {
      if (dm_->cdsNotaFiscal.Get(r, "NTFI_ID").AsInteger() != id) continue;
      // A note still without a number has no entry to show.
      const std::string textoNumero = TextoNumeroNota(dm_->cdsNotaFiscal.Get(r, "NTFI_NUMERO_NOTA"));
      if (textoNumero.empty()) continue;
      const auto& nome = dm_->cdsNotaFiscal.Get(r, "NTFI_DEST_NOME");
      const std::string textoNome = nome.IsNull() ? "" : nome.AsText();
      // The lookup edits show the last processed note, as a pick there would.
      edtNotaFiscal_->setText(QString::fromStdString(textoNumero));
      edtDesc_Nota_->setText(QString::fromStdString(textoNome));
      AddListaNota(textoNumero, textoNome);
    }
  }
  // Listed by id, not by the entries' numbers, which other notes may share.
  FiltroNotas processadas = Filtro();
  // LimparFiltro has already removed the dates and chosen all statuses, so a note whose status the
  // pass has just changed still shows.
  processadas.ids = ids;
  AtualizaNotas(processadas);
  SelecionaNotas();
  // The authority's round trips may have let another window come forward.
  if (isVisible()) {
    window()->raise();
    window()->activateWindow();
  }
}

void TfNfe::EnviarEDizResultado() {
  // Read before the pass, which reloads and marks the list anew.
  const bool algumaMarcada = !Marcadas().empty();
  btnEnviarNfeClick();
  // Without a marked note the pass has said so already.
  if (!algumaMarcada) return;
  const std::vector<ResultadoEnvio>& resultados = emissao_->UltimoEnvio();
  // Information only when every note was authorised; a single one that was not makes it a warning.
  FuncBasico()->Alerta(ResumoEnvio(resultados),
                       TodasAutorizadas(resultados) ? platform::kAlertaInformacao : platform::kAlertaAviso);
}

void TfNfe::btnConsultaNFeClick() {
  const std::vector<size_t> marcadas = Marcadas();
  // The note the clerk was on stays current after the reload, its memo
  // showing what the query found (the first marked one when none was).
  std::optional<int64_t> nota;
  const std::optional<size_t> atual = LinhaAtual();
  if (atual || !marcadas.empty()) {
    const auto& id = dm_->cdsNotaFiscal.Get(atual ? *atual : marcadas.front(), "NTFI_ID");
    // The id is kept, not the row, because the list is read again before the log is shown.
    if (!id.IsNull()) nota = id.AsInteger();
  }
  PainelDesabilitado desabilitado(*this);
  emissao_->ConsultarSelecionadas(marcadas);
  if (marcadas.empty()) return;
  AtualizaNotas();
  MostraLogDaNota(nota);
}

void TfNfe::btnImprimirDanfeClick() {
  const std::vector<size_t> marcadas = Marcadas();
  // Files from earlier printings stay in the destination's list, so only what comes after this
  // count is reported: 3 before and 5 afterwards means entries 3 and 4.
  const size_t pdfsAntes = pastaPdf_ ? pastaPdf_->Impressos().size() : 0;
  EmissaoNfe::ImpressaoSelecionadas impressao;
  {
    PainelDesabilitado desabilitado(*this);
    // The block ends here so the window is enabled again before an alert is shown.
    impressao = emissao_->ImprimirSelecionadas(marcadas);
  }
  if (marcadas.empty()) return;
  // The clerk is told what did not come out of the printer, and where the
  // files went on a workstation that prints to PDF.
  TFuncoes& f = *FuncBasico();
  // One message at most, the most serious first: notes that failed, then nothing printed at all,
  // then the files written.
  if (!impressao.falhas.empty()) {
    std::string texto = "Danfe não impresso:";
    for (const auto& [numero, motivo] : impressao.falhas) texto += "\r\nNota " + numero + ": " + motivo;
    f.Alerta(texto, platform::kAlertaAviso);
  } else if (impressao.impressas.empty()) {
    f.Alerta("Nenhuma das notas selecionadas foi impressa: o Danfe é impresso só para notas autorizadas ou em "
             "contingência.",
             platform::kAlertaInformacao);
  } else if (pastaPdf_ && pastaPdf_->Impressos().size() > pdfsAntes) {
    std::string texto = "Danfe gravado em PDF:";
    for (size_t i = pdfsAntes; i < pastaPdf_->Impressos().size(); ++i) texto += "\r\n" + pastaPdf_->Impressos()[i];
    f.Alerta(texto, platform::kAlertaInformacao);
  }
}

void TfNfe::btnEmailNFeClick() {
  PainelDesabilitado desabilitado(*this);
  email_->EnviarSelecionadas(Marcadas());
}

void TfNfe::ExportarXMLTestes1Click() {
  PainelDesabilitado desabilitado(*this);
  email_->ExportarXmlSelecionados(Marcadas());
}

// ---- Life of the form and the command mailbox ----------------------------------------

void TfNfe::FormShow() {
  TfBasico::FormShow();
  TFuncoes& f = *FuncBasico();
  // Read first, since it decides whether a clerk may be expected at all.
  const bool comandoPendente = !f.WindowsParams().empty();
  try {
    // The server's day, not the workstation's, goes into both registration dates, so the first
    // list shows the notes registered today.
    const platform::TDateTime hoje = TFuncoes::DataServidor(*f.Conexao(), false);
    const auto d = platform::DecodeDateTime(hoje);
    datas_[0]->setDate(QDate(d.year, d.month, d.day));
    datas_[1]->setDate(QDate(d.year, d.month, d.day));
    dm_->AtualizaConfigFiscal();
    // The certificate the host chooses is the one whose expiry counts.
    if (emissao_->AposConfigurar) emissao_->AposConfigurar(dm_->FiscalNFe());
  } catch (const std::exception& e) {
    f.Alerta(e.what(), platform::kAlertaErro);
  }
  if (comandoPendente) {
    // The command runs from the timer, inside the modal loop, once the form
    // is up; nothing else here may wait for a user who is not there.
    LeValidadeCertificado(false);
    tmrProcessaComandos_->start();
    return;
  }
  btnFiltrarClick();
  tmrFoco_->start();
  if (!edtListaPedidos_->text().trimmed().isEmpty()) {
    LeValidadeCertificado(false);
    const bool listadas = DisparaFiltro();
    if (packages::ui::Tag(edtListaPedidos_) == packages::ui::kTagParametros) {
      // Cleared before sending: showing the window again must not send the same notes twice.
      packages::ui::SetTag(edtListaPedidos_, 0);
      // A list naming no note of the company sends nothing: the notes the
      // first filter marked are not the ones the opener asked for.
      if (listadas && !Marcadas().empty()) {
        Acao([this] { btnEnviarNfeClick(); });
        const size_t atual = dm_->NotaAtual();
        if (dm_->cdsNotaFiscal.IsOpen() && atual < dm_->cdsNotaFiscal.RowCount()) {
          const auto& v = dm_->cdsNotaFiscal.Get(atual, "NTFI_SITUACAO_NFE");
          const int64_t situacao = v.IsNull() ? -1 : v.AsInteger();
          // Statuses 3 and 6 are authorised and contingency in the legend above. The window then
          // closes by itself; with another status it stays open so the clerk can see the note.
          if (situacao == 3 || situacao == 6) FecharForm();
        }
      }
    }
    return;
  }
  btnFiltrarClick();
  LeValidadeCertificado(true);
}

void TfNfe::LeValidadeCertificado(bool avisa) {
  TFuncoes& f = *FuncBasico();
  try {
    const platform::TDateTime vencimento = dm_->FiscalNFe().SSL().GetCertDataVenc();
    // Compared with the present moment, so a certificate ending at 15:00 today counts as expired
    // only after that hour. The warnings below go by whole days.
    certificadoVencido_ = vencimento < platform::Now();
    if (avisa) {
      const platform::TDateTime hoje = TFuncoes::DataServidor(*f.Conexao(), false);
      // Days count: a certificate that ends during the seventh day is warned of.
      const platform::TDateTime diaVencimento = std::floor(vencimento);
      // The whole part of a TDateTime is the day. For day 46000, an end at 46007.6 is cut to 46007
      // and is still within the seven days; uncut it would be missed.
      if (diaVencimento >= hoje && diaVencimento <= hoje + 7) {
        f.Alerta("Seu certificado irá vercer dia: " + platform::FormatDateTime("dd/mm/yyyy", vencimento),
                 platform::kAlertaAviso);
      } else if (diaVencimento < hoje) {
        f.Alerta("Seu certificado venceu dia: " + platform::FormatDateTime("dd/mm/yyyy", vencimento),
                 platform::kAlertaAviso);
      }
    }
  } catch (const std::exception& e) {
    // Opened by another package or a command, nobody may be there to read
    // it: a certificate that cannot be read leaves the buttons as they are,
    // and sending says why it fails.
    if (avisa) {
      f.Alerta(std::string("Verifique as configurações do seu certificado digital.\r\r") + e.what(),
               platform::kAlertaErro);
    }
  }
  // Also reached when reading failed; certificadoVencido_ then keeps its earlier value.
  MostraBotoes(AplicaCertificado(certificadoVencido_, BotoesAtuais()));
}

void TfNfe::FormClose() {
  // A timer left running could raise the window again or start a command after it was closed.
  tmrFoco_->stop();
  tmrProcessaComandos_->stop();
  if (!panelNotasEmitidas_->isHidden()) panelNotasEmitidas_->SpeedButton2Click();
}

void TfNfe::FormKeyPress(int key) {
  // Esc closes the issued-notes panel first; the base form gets the key only when that panel is
  // not open.
  if (key == 27 && !panelNotasEmitidas_->isHidden()) {
    panelNotasEmitidas_->SpeedButton2Click();
    return;
  }
  TfBasico::FormKeyPress(key);
}

void TfNfe::Label1Click() {
  TfBasico::Label1Click();
  panelNotasEmitidas_->ComprimeArquivoEscolhido();
}

// Closes from the event loop, about 10 ms later, so the handler that asks for it, FormShow
// included, can return first.
void TfNfe::FecharForm() { tmrFechar_->start(); }

bool TfNfe::DisparaFiltro() {
  // For "12; 34;;x5" the notes 12 and 34 are looked up; the empty part and x5 are skipped.
  const QStringList partes = edtListaPedidos_->text().split(';');
  for (const QString& parte : partes) {
    const QString numero = parte.trimmed();
    // The number edit takes digits only; anything else names no note.
    if (numero.isEmpty() || !std::all_of(numero.begin(), numero.end(), [](QChar c) { return c.isDigit(); })) {
      continue;
    }
    edtNotaFiscal_->setText(numero);
    buscaNota_->Adiciona();
  }
  if (lstAgrupadoNota_->count() == 0) return false;
  // The listed notes may have any status and any date. The day FormShow put into the date edits
  // would otherwise hide the older ones.
  rdgSituacaoNota_->button(7)->setChecked(true);
  for (QDateEdit* d : datas_) d->setDate(kSemData);
  btnFiltrarClick();
  return true;
}

void TfNfe::tmrProcessaComandosTimer() {
  // Stopped before the command runs: an alert or another nested event loop would let the 10 ms
  // timer start it a second time.
  tmrProcessaComandos_->stop();
  bool fechar = false;
  try {
    fechar = comandos_->Executar();
  } catch (const std::exception& e) {
    // The form stays open with what was collected; the user closes it.
    FuncBasico()->Alerta(e.what(), platform::kAlertaErro);
  }
  // The list shows the notes the command worked on, marked as it marked them.
  if (dm_->cdsNotaFiscal.IsOpen()) {
    // The command may have opened another list, so the marks are rebuilt to its length and a row
    // beyond it is ignored.
    marcas_.assign(dm_->cdsNotaFiscal.RowCount(), false);
    for (size_t r : comandos_->Marcadas()) {
      if (r < marcas_.size()) marcas_[r] = true;
    }
    dsGrid()->Reset();
    AtualizaContador();
  }
  // After a failure fechar is still false, and the window stays.
  if (fechar) FecharForm();
}

void TfNfe::UsaImpressoraPadrao() {
  // The form owns the destination while emissao_ gets a bare pointer, so whoever replaces it has
  // to set the new pointer at once, as here.
  impressora_ = std::make_unique<DestinoDanfeImpressora>(false);
  emissao_->SetDestinoDanfe(impressora_.get());
  UsaImpressoraPadraoParaEventos();
}

void TfNfe::UsaImpressoraPadraoParaEventos() {
  impressoraEvento_ = std::make_unique<DestinoEventoImpressora>();
  ferramentas_->SetDestinoEvento(impressoraEvento_.get());
}

void TfNfe::UsaPastaPdf(const std::string& pasta) {
  // Kept in a member also because btnImprimirDanfeClick asks it which files were written.
  pastaPdf_ = std::make_unique<DestinoDanfePdf>(pasta);
  emissao_->SetDestinoDanfe(pastaPdf_.get());
}

// Lets the host choose where notes print: its own destination comes first, then a PDF folder, then
// the default printer. With none of these no destination is set here.
void ConfiguraPeloHost(TfNfe& form, QWidget* mainForm) {
  packages::ui::HostSlot* destino = packages::ui::FindSlot(mainForm, kSlotDestinoDanfe);
  packages::ui::HostSlot* pastaPdf = packages::ui::FindSlot(mainForm, kSlotPastaDanfePdf);
  if (destino != nullptr && destino->Valor().has_value()) {
    // any_cast wants the exact stored type: the host has to store a DestinoDanfe pointer, and a
    // pointer to a derived class would throw.
    form.Emissao().SetDestinoDanfe(std::any_cast<DestinoDanfe*>(destino->Valor()));
    // Only the notes go to the host's destination; events still print on the default printer when
    // there is one.
    if (!QPrinterInfo::defaultPrinter().isNull()) form.UsaImpressoraPadraoParaEventos();
  } else if (pastaPdf != nullptr && pastaPdf->Valor().has_value()) {
    form.UsaPastaPdf(std::any_cast<std::string>(pastaPdf->Valor()));
    if (!QPrinterInfo::defaultPrinter().isNull()) form.UsaImpressoraPadraoParaEventos();
  } else if (!QPrinterInfo::defaultPrinter().isNull()) {
    form.UsaImpressoraPadrao();
  }
  packages::ui::HostSlot* configurar = packages::ui::FindSlot(mainForm, kSlotAposConfigurarNFe);
  if (configurar != nullptr && configurar->Valor().has_value()) {
    const auto fn = std::any_cast<std::function<void(::nfe::TFiscalNFe&)>>(configurar->Valor());
    // The same hook serves sending and the distribution of issued notes, so both configure their
    // component alike.
    form.Emissao().AposConfigurar = fn;
    form.NotasEmitidas().Distribuicao().AposConfigurar = fn;
  }
}

void TfNfe::btnCancelarNfeClick() {
  if (!dm_->PreValidacaoNota()) return;
  TFuncoes& f = *FuncBasico();
  const bool comando = !f.WindowsParams().empty();
  const std::vector<size_t> marcadas = Marcadas();
  if (marcadas.empty()) {
    if (comando) {
      f.SetWindowsReturn("Nenhuma nota fiscal foi selecionada.");
    } else {
      f.Alerta("Nenhuma Nota Fiscal foi selecionada", platform::kAlertaInformacao);
    }
    return;
  }
  if (comando) {
    // For a command the reason is taken from its fifth parameter and the method ends here: no
    // reload and no summary alert.
    AbrirCancelamento(*dm_, *emissao_, marcadas, TFuncoes::Buscar_Coluna(f.WindowsParams(), 5), this);
    return;
  }
  // The note whose log the clerk reads: the current one, else the first marked.
  const std::optional<size_t> atual = LinhaAtual();
  const auto& id = dm_->cdsNotaFiscal.Get(atual ? *atual : marcadas.front(), "NTFI_ID");
  const std::optional<int64_t> nota = id.IsNull() ? std::nullopt : std::optional<int64_t>(id.AsInteger());
  ResumoCancelamento resumo;
  {
    // The window stays disabled from the dialog until the reload is over, so no mark can change in
    // between; the block ends before the summary is shown.
    PainelDesabilitado desabilitado(*this);
    resumo = AbrirCancelamento(*dm_, *emissao_, marcadas, {}, this);
    AtualizaNotas();
    SelecionaNotas();
    MostraLogDaNota(nota);
  }
  // Said once the list and the memo show the outcome.
  if (!resumo.texto.empty()) f.Alerta(resumo.texto, resumo.tipo);
}

void TfNfe::btnExcluirNfeClick() {
  if (!dm_->PreValidacaoNota()) return;
  TFuncoes& f = *FuncBasico();
  const std::vector<size_t> marcadas = Marcadas();
  if (marcadas.empty()) {
    f.Alerta("Nenhuma Nota Fiscal foi selecionada.", platform::kAlertaInformacao);
    return;
  }
  if (marcadas.size() > 1) {
    f.Alerta("Selecione apenas uma nota para excluir.", platform::kAlertaInformacao);
    return;
  }
  // The marked note is the one the dialog deletes, so it is the one checked.
  const auto& situacao = dm_->cdsNotaFiscal.Get(marcadas[0], "NTFI_SITUACAO_NFE");
  // Status 3 and above covers authorised, cancelled, rejected and contingency in the legend; a
  // note without a status passes.
  if (!situacao.IsNull() && situacao.AsInteger() >= 3) {
    f.Alerta("Não é possível excluir notas Canceladas, Transmitidas ou Rejeitadas.", platform::kAlertaInformacao);
    return;
  }
  // Read again so the emission form tested next is the one stored now; any code other than 1 is
  // answered as contingency.
  dm_->AtualizaConfigFiscal();
  if (dm_->FiscalNFe().Configuracoes().Geral().FormaEmissaoCodigo() != 1) {
    f.Alerta("O Sistema esta em modo contingência", platform::kAlertaInformacao);
    return;
  }
  PainelDesabilitado desabilitado(*this);
  AbrirExclusao(*dm_, marcadas, this, emissao_->AposConfigurar);
  AtualizaNotas();
  SelecionaNotas();
}

void TfNfe::btnXMLClick() { GeraArquivos(false); }
void TfNfe::btnPDFClick() { GeraArquivos(true); }

void TfNfe::GeraArquivos(bool pdf) {
  const std::vector<size_t> marcadas = Marcadas();
  if (marcadas.empty()) {
    FuncBasico()->Alerta("Nenhuma Nota Fiscal foi selecionada", platform::kAlertaInformacao);
    return;
  }
  std::string pasta;
  {
    PainelDesabilitado desabilitado(*this);
    pasta = emissao_->GeraArquivosSelecionadas(marcadas, pdf);
  }
  // The path is shown in an input box, where it can be copied; the answer is not used. A host
  // without questions gets no message.
  if (FuncBasico()->Perguntas() != nullptr) {
    (void)FuncBasico()->Perguntas()->InputBox(pdf ? "PDF gerado" : "XML gerado", "Local", pasta);
  }
}

// A token's PIN the settings do not give is asked in a window of this package,
// once per process. The asking window lives as long as the package.
void PerguntarPinNaJanela() {
  // One instance for the whole process. The callback uses this static pointer after the function
  // has returned, so it is never deleted, and a second call finds it set and leaves.
  static platform::QtDialogs* janelas = nullptr;
  if (janelas != nullptr) return;
  janelas = new platform::QtDialogs;
  ::nfe::DefinirPerguntaPinToken([](const ::nfe::PedidoPinToken& pedido) {
    return janelas->PerguntaSenha(::nfe::kTituloPedidoPin, ::nfe::TextoPedidoPin(pedido));
  });
}

void Register(packages::PackageRegistry& registry) {
  // The registry the host loads packages into: the management report's
  // package is loaded there too.
  auto* formularios = dynamic_cast<packages::FormRegistry*>(&registry);
  // The factory runs for each window the host opens. It finishes the form before handing it over,
  // since FormShow already uses the hook and the print destinations set here.
  registry.RegisterForm("TfNfe", [formularios](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    PerguntarPinNaJanela();
    auto form = std::make_unique<TfNfe>(packages::ui::FuncBasico(mainForm));
    form->Relatorio().registro = formularios;
    form->Relatorio().mainForm = mainForm;
    ConfiguraPeloHost(*form, mainForm);
    return form;
  });
}

}  // namespace packages::nfe::ui
