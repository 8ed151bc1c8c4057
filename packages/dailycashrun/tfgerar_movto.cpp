/*
 * Builds the daily movement window and drives its work in two steps, locating the sessions and
 * then posting them. The data sets all belong to the MovimentoDiario held in dm_, and the grids
 * show them through models that are rebuilt after each opening or closing. Locating opens the
 * sessions, selects the first and enables the run only once the open-cash check has passed. Moving
 * the current row reloads the six lists for that session. The run ends by emptying the grids and
 * reporting one outcome, with its button left disabled.
 */
#include "packages/dailycashrun/tfgerar_movto.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>
#include <string>

#include "packages/common/ui/colunas_grade.h"
#include "packages/common/ui/host_objects.h"
#include "platform/ui/data_set_model.h"

namespace packages::dailycashrun {

namespace {

// A lone carriage return; the tests compare the alert texts character by character, this one
// included.
constexpr char kQuebraDeLinha[] = "\r";

// The object name matters beyond styling: the tests find each grid by it.
QTableView* NovaGrade(const char* nome, QWidget* pai) {
  auto* grade = new QTableView(pai);
  grade->setObjectName(nome);
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setMinimumHeight(110);
  return grade;
}

// Amounts in reais, dates by the day; the session's opening to the minute.
constexpr char kValor[] = ",0.00";
constexpr char kDia[] = "dd/mm/yyyy";

}  // namespace

// The order of the first steps is fixed: MovimentoDiario is built on *FuncBasico(), so
// SetFuncBasico must come before it, and the lists below take references to dm_'s data sets, so
// dm_ must exist before them.
TfGerar_Movto::TfGerar_Movto(QWidget* mainForm) : TfBasico(mainForm) {
  setObjectName("TfGerar_Movto");
  setWindowTitle("Gerar Movimento Diário");
  resize(1000, 620);
  SetFuncBasico(&ui::FuncBasico(mainForm));
  dm_ = std::make_unique<MovimentoDiario>(*FuncBasico());
  Label1()->setText("Gerar Movimento Diário");

  // Session grid on the left, the six payment lists on the right.
  auto* raiz = qobject_cast<QVBoxLayout*>(layout());
  // The inherited session grid leaves the base layout first, so that it can be laid out again
  // inside the new body, beside the lists.
  raiz->removeWidget(grdBasico());
  auto* corpo = new QWidget(this);
  auto* lados = new QHBoxLayout(corpo);
  grdBasico()->setParent(corpo);
  lados->addWidget(grdBasico(), 2);
  auto* rolagem = new QScrollArea(corpo);
  rolagem->setObjectName("ScrollBox1");
  rolagem->setWidgetResizable(true);
  auto* pilha = new QWidget(rolagem);
  auto* listas = new QVBoxLayout(pilha);
  // The order here is a contract with MostraListas, which chooses columns by position: the
  // current-account list stays first and the other five follow the rows of its column table. The
  // grid names do not follow this order.
  const std::vector<std::tuple<const char*, const char*, platform::db::DataSet*>> quadros = {
      {"Conta Corrente Conveniados", "DBGrid6", &dm_->Conveniados()},
      {"Ordens de Serviço", "DBGrid1", &dm_->AcertosOrdemServico()},
      {"Contas a Receber", "DBGrid2", &dm_->AcertosContasReceber()},
      {"Recebimento de Vendas", "DBGrid3", &dm_->AcertosPedidos()},
      {"Contas a Pagar", "DBGrid4", &dm_->AcertosContasPagar()},
      {"NF-Entrada", "DBGrid5", &dm_->AcertosNfEntrada()},
  };
  for (const auto& [titulo, nome, dados] : quadros) {
    auto* quadro = new QGroupBox(QString::fromUtf8(titulo), pilha);
    auto* dentro = new QVBoxLayout(quadro);
    QTableView* grade = NovaGrade(nome, quadro);
    dentro->addWidget(grade);
    listas->addWidget(quadro);
    // The data set is borrowed from dm_, and the model stays empty until MostraListas finds the
    // data set open.
    listas_.push_back(Lista{dados, grade, nullptr});
  }
  rolagem->setWidget(pilha);
  lados->addWidget(rolagem, 3);
  raiz->addWidget(corpo, 1);

  pnlProgresso_ = new QFrame(this);
  pnlProgresso_->setObjectName("pnlProgresso");
  auto* progresso = new QVBoxLayout(pnlProgresso_);
  auto* cabecalho = new QLabel("Gerando Movimento...", pnlProgresso_);
  cabecalho->setObjectName("lblCabecalho");
  auto* legenda = new QLabel("Gerando Movimento, Aguarde...", pnlProgresso_);
  legenda->setObjectName("lblProgresso");
  barra_ = new QProgressBar(pnlProgresso_);
  barra_->setObjectName("Barra");
  progresso->addWidget(cabecalho);
  progresso->addWidget(legenda);
  progresso->addWidget(barra_);
  pnlProgresso_->setVisible(false);
  raiz->addWidget(pnlProgresso_);

  auto* barraBotoes = qobject_cast<QHBoxLayout*>(Panel3()->layout());
  btnNaoConciliados_ = new QPushButton("&Localizar Caixas", Panel3());
  btnNaoConciliados_->setObjectName("btnNaoConciliados");
  btngerar_ = new QPushButton("&Gerar Movimento", Panel3());
  btngerar_->setObjectName("btngerar");
  // Only a completed btnNaoConciliadosClick enables the run.
  btngerar_->setEnabled(false);
  btnListar_ = new QPushButton("Lista", Panel3());
  btnListar_->setObjectName("btnListar");
  btnListar_->setVisible(false);
  // Qt makes push buttons in a dialog auto-default, which lets Enter press them; this turns that
  // off.
  for (QPushButton* b : {btnNaoConciliados_, btngerar_, btnListar_}) b->setAutoDefault(false);
  // Each button goes in at position 0, so they are added in reverse: the bar ends up with
  // Localizar, Gerar and Lista, ahead of whatever it already held.
  barraBotoes->insertWidget(0, btnListar_);
  barraBotoes->insertWidget(0, btngerar_);
  barraBotoes->insertWidget(0, btnNaoConciliados_);

  // Exceptions must not escape a Qt slot into the event loop, so both click handlers run inside
  // this wrapper, which turns a std::exception into an alert.
  auto protegido = [this](auto&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      FuncBasico()->Alerta(e.what(), 2);
    }
  };
  connect(btnNaoConciliados_, &QPushButton::clicked, this, [this, protegido] { protegido([this] { btnNaoConciliadosClick(); }); });
  connect(btngerar_, &QPushButton::clicked, this, [this, protegido] { protegido([this] { btngerarClick(); }); });
  SetCdsBasico(&dm_->CaixasNaoConciliados());
  MostraListas();
}

// Members are destroyed before the base class deletes the child widgets, so the grids let go of
// their models while both still exist. Since listas_ is declared after dm_, the models then go
// before the data sets they were built on.
TfGerar_Movto::~TfGerar_Movto() {
  for (Lista& l : listas_) l.grade->setModel(nullptr);
  SetCdsBasico(nullptr);
}

void TfGerar_Movto::LigaGradeSessoes() {
  SetCdsBasico(&dm_->CaixasNaoConciliados());
  if (dsGrid() != nullptr && dm_->CaixasNaoConciliados().IsOpen()) {
    ui::ConfiguraColunas(*grdBasico(), *dsGrid(),
                         {{"USER_LOGIN", "Operador", "", ""},
                          {"CAIX_DT_ABERTURA", "Abertura", "dd/mm/yyyy hh:nn", ""},
                          {"CAIX_ID", "Número", "", ""}});
  }
  // A view gets a new selection model each time a model is set on it, so the connection is made
  // here, after the binding, and not once in the constructor.
  if (grdBasico()->selectionModel() != nullptr) {
    connect(grdBasico()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { MostraSessaoAtual(); });
  }
}

// Reloads the six lists for the current row, and leaves them as they are when there is no row or
// no session for it. It catches its own exceptions because the row signal reaches it without the
// click wrapper; after a failure the lists are still rebound, and those not open go blank.
void TfGerar_Movto::MostraSessaoAtual() {
  std::optional<size_t> linha = LinhaAtual();
  std::optional<Sessao> sessao = linha ? dm_->SessaoDaLinha(*linha) : std::nullopt;
  if (!sessao) return;
  try {
    dm_->AbreListas(*sessao);
  } catch (const std::exception& e) {
    FuncBasico()->Alerta(e.what(), 2);
  }
  MostraListas();
}

void TfGerar_Movto::MostraListas() {
  for (Lista& l : listas_) {
    // The view is detached before reset() destroys the model it was showing. A list whose data set
    // is closed then stays without a model.
    l.grade->setModel(nullptr);
    l.modelo.reset();
    if (!l.dados->IsOpen()) continue;
    l.modelo = std::make_unique<platform::ui::DataSetModel>(*l.dados);
    l.grade->setModel(l.modelo.get());
    if (l.dados == &dm_->Conveniados()) {
      ui::ConfiguraColunas(*l.grade, *l.modelo,
                           {{"ORIGEM", "Origem", "", ""},
                            {"CAMV_CAMPO1_TAB_MOV", "Cód. Conveniado", "", ""},
                            {"CONTA_CORRENTE", "Nome Conveniado", "", ""},
                            {"CAMV_DT_CADASTRO", "Emissão", kDia, ""},
                            {"CAMV_VALOR", "Valor", kValor, ""},
                            {"VENCIMENTO", "Vencimento", kDia, ""}});
      continue;
    }
    // One row per list, in the order of the constructor's table after its first entry: issue date,
    // amount, document number and due date.
    const char* prefixos[][4] = {{"ACER_DTA_LCTO", "ACER_VALOR_DOC", "ACER_NR_DOC", "ACER_DTA_VCTO"},
                                 {"ACCR_DTA_LCTO", "ACCR_VALOR_DOC", "ACCR_NR_DOC", "ACCR_DTA_VCTO"},
                                 {"ACPF_DTA_VCTO", "ACPF_VALOR_DOC", "ACPF_NR_DOC", "ACPF_DTA_VCTO"},
                                 {"ACPG_DTA_LCTO", "ACPG_VALOR_DOC", "ACPG_ID", "ACPG_DTA_VCTO"},
                                 {"NFAC_DTA_LANC", "NFAC_VALOR", "NFAC_NR_DOCUMENTO", "NFAC_DTA_VCTO"}};
    // The vector is contiguous, so the distance from its second element is the row to use: the
    // service orders, at index 1, give 0 and the purchase invoices, at index 5, give 4. Index 0
    // never gets here, as the branch above handles it.
    const size_t i = static_cast<size_t>(&l - &listas_[1]);
    if (i >= 5) continue;
    ui::ConfiguraColunas(*l.grade, *l.modelo,
                         {{"GENE_DESCR", "Pagamento", "", ""},
                          {prefixos[i][0], "Emissão", kDia, ""},
                          {prefixos[i][1], "Valor", kValor, ""},
                          {prefixos[i][2], "Número Doc", "", ""},
                          {prefixos[i][3], "Vencimento", kDia, ""}});
  }
}

// The maximum counts only when showing. Both callers that show the bar have already returned on
// zero sessions, since Qt draws a 0 to 0 range as a busy indicator. Grid painting stays suspended
// until the matching call with false.
void TfGerar_Movto::Progresso(bool mostrar, int maximo) {
  if (mostrar) {
    barra_->setRange(0, maximo);
    barra_->setValue(0);
  }
  pnlProgresso_->setVisible(mostrar);
  for (Lista& l : listas_) l.grade->setUpdatesEnabled(!mostrar);
  grdBasico()->setUpdatesEnabled(!mostrar);
}

void TfGerar_Movto::btnNaoConciliadosClick() {
  TFuncoes& f = *FuncBasico();
  // Disabled first, because the check below processes events and a second click could otherwise
  // start the search again.
  btnNaoConciliados_->setEnabled(false);
  for (QPushButton* b : {btnPesquisar(), btnNovo(), btnAlterar(), btnExcluir(), btnImprimir()}) b->setVisible(false);
  const size_t n = dm_->AbreCaixasNaoConciliados();
  LigaGradeSessoes();
  // With nothing to reconcile, the lists are closed and blanked, the run stays disabled and this
  // button comes back so the search can be repeated.
  if (n == 0) {
    dm_->FechaListas();
    MostraListas();
    f.Alerta("Não há caixas para conciliação" + std::string(16, ' '), 0);
    btngerar_->setEnabled(false);
    btnNaoConciliados_->setEnabled(true);
    return;
  }
  grdBasico()->selectRow(0);
  // Called directly as well, because the row signal fires only when the current row changes.
  MostraSessaoAtual();
  Progresso(true, static_cast<int>(n));
  const bool precisa = dm_->VerificaCaixaAberto([this](size_t feitos) {
    barra_->setValue(static_cast<int>(feitos));
    QApplication::processEvents();
  });
  Progresso(false);
  if (precisa) {
    // Any answer but yes closes the form. After a yes, this workstation must really have an open
    // session for the company: an empty result or a blank first field counts as none and also
    // closes it.
    if (f.Alerta(std::string("Para efetuar a movimentação diária destes títulos é necessário ter um caixa em aberto!") +
                     kQuebraDeLinha + "Deseja Continuar?",
                 1, true) != platform::kMrYes) {
      close();
      return;
    }
    std::vector<std::string> caixa = f.EstadoCaixa(f.MacAddress(), f.Emp_ID());
    if (caixa.empty() || caixa[0].empty()) {
      f.Alerta("Não foi encontrado um caixa em aberto no momento, não será possível concluir esta operação!", 2);
      close();
      return;
    }
  }
  btngerar_->setEnabled(true);
  btnNaoConciliados_->setEnabled(false);
  QApplication::processEvents();
}

void TfGerar_Movto::btngerarClick() {
  TFuncoes& f = *FuncBasico();
  if (dm_->Sessoes().empty()) {
    f.Alerta("Não há caixas para conciliação" + std::string(31, ' '), 0);
    return;
  }
  btngerar_->setEnabled(false);
  Progresso(true, static_cast<int>(dm_->Sessoes().size()));
  // Between sessions the window repaints and its progress moves; the user's
  // input waits until the run is over.
  const ResultadoMovimento r = dm_->GerarMovimento([this](size_t feitos) {
    // The callback's count is shifted by one: with two sessions, a value of 0 moves the bar to 1
    // of 2.
    barra_->setValue(static_cast<int>(feitos) + 1);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  // The run is over: the lists go, and a new run needs the form opened again.
  SetCdsBasico(nullptr);
  dm_->FechaListas();
  MostraListas();
  Progresso(false);
  btnListar_->setEnabled(false);
  // The checks go from most to least specific, and a result with none of the three set shows no
  // message.
  if (r.semCaixas) {
    f.Alerta("Não há caixas para conciliação" + std::string(31, ' '), 0);
  } else if (!r.erro.empty()) {
    f.Alerta(std::string("Erro na geração do movimento diário!") + kQuebraDeLinha + r.erro, 0);
  } else if (r.completo) {
    f.Alerta("O Movimento foi Conciliado !", 0);
  }
}

void Register(PackageRegistry& registry) {
  registry.RegisterForm("TfGerar_Movto", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<TfGerar_Movto>(mainForm);
  });
}

}  // namespace packages::dailycashrun
