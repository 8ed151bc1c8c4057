// The payments and the closing of the service-order edit form: one button
// per kind of payment, the payment grid, the order's discount and the
// amount still to pay, the order's lines as they are paid, and the closing
// with its phase.
#include "packages/serviceorders/ui/tfcad_os_simp.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "packages/serviceorders/encerramento_os.h"
#include "packages/serviceorders/pagamentos_os.h"
#include "packages/serviceorders/ui/controles_os.h"
#include "packages/serviceorders/ui/tfencerramento.h"
#include "packages/serviceorders/ui/tflancamentos_os.h"

namespace packages::serviceorders::ui {

namespace db = platform::db;

void TfCad_Os_Simp::MontaPagamento() {
  // Payments: a tab of their own beside the order's, so that a pending
  // closing can hide the order and leave only the payments on show. One
  // button per kind, the grid (double click opens one), the amount still to
  // pay.
  auto* pagamento = new QWidget(pageCadastro());
  pagamento->setObjectName("TabSheetPagamento");
  auto* pagLayout = new QVBoxLayout(pagamento);
  auto* pagCabecalho = new QHBoxLayout;
  pagCabecalho->addWidget(new QLabel("O.S.", pagamento));
  lblNum_OS_Pag_ = new QLabel(pagamento);
  lblNum_OS_Pag_->setObjectName("lblNum_OS_Pag");
  lblNum_OS_Pag_->setFont(lblNum_OS_->font());
  pagCabecalho->addWidget(lblNum_OS_Pag_);
  lblCliente_ = new QLabel("Nome Cliente", pagamento);
  lblCliente_->setObjectName("lblCliente");
  pagCabecalho->addWidget(lblCliente_, 1);
  pagLayout->addLayout(pagCabecalho);
  // The payments on one page, the order's lines being paid on the other.
  PagePagamento_ = new QTabWidget(pagamento);
  PagePagamento_->setObjectName("PagePagamento");
  tbsPagamento_ = new QWidget(PagePagamento_);
  tbsPagamento_->setObjectName("tbsPagamento");
  auto* recebimentos = new QVBoxLayout(tbsPagamento_);
  auto* pagBotoes = new QHBoxLayout;
  btnDinheiro_ = new QPushButton("&Dinheiro", tbsPagamento_);
  btnDinheiro_->setObjectName("btnDinheiro");
  btnCheque_ = new QPushButton("C&heque", tbsPagamento_);
  btnCheque_->setObjectName("btnCheque");
  btnOutros_ = new QPushButton("O&utros", tbsPagamento_);
  btnOutros_->setObjectName("btnOutros");
  for (QPushButton* b : {btnDinheiro_, btnCheque_, btnOutros_}) {
    b->setAutoDefault(false);
    pagBotoes->addWidget(b);
  }
  pagBotoes->addStretch();
  recebimentos->addLayout(pagBotoes);
  DBGrid7_ = new QTableWidget(0, 3, tbsPagamento_);
  DBGrid7_->setObjectName("DBGrid7");
  DBGrid7_->setToolTip("Clique duas vezes para excluir");
  DBGrid7_->setHorizontalHeaderLabels({"Forma", "Valor", "Documento"});
  DBGrid7_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid7_->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid7_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  recebimentos->addWidget(DBGrid7_, 1);
  auto* valores = new QHBoxLayout;
  edtDesconto_ = Edit(tbsPagamento_, "edtDesconto");
  edtDesconto_->setAlignment(Qt::AlignRight);
  auto* rotuloDesconto = new QLabel("Desconto", tbsPagamento_);
  rotuloDesconto->setBuddy(edtDesconto_);
  valores->addWidget(rotuloDesconto);
  valores->addWidget(edtDesconto_);
  valores->addWidget(new QLabel("Total pago", tbsPagamento_));
  lblTotalPago_ = new QLabel("0,00", tbsPagamento_);
  lblTotalPago_->setObjectName("lblTotalPago");
  valores->addWidget(lblTotalPago_);
  valores->addStretch();
  edtVlr_Apagar_ = Edit(tbsPagamento_, "edtVlr_Apagar", true);
  edtVlr_Apagar_->setAlignment(Qt::AlignRight);
  valores->addWidget(new QLabel("Valor a pagar", tbsPagamento_));
  valores->addWidget(edtVlr_Apagar_);
  // Cash above what is owed is handed back: the clerk sees how much before
  // the save lowers the cash payments to the order's value.
  edtTroco_ = Edit(tbsPagamento_, "edtTroco", true);
  edtTroco_->setAlignment(Qt::AlignRight);
  valores->addWidget(new QLabel("Troco", tbsPagamento_));
  valores->addWidget(edtTroco_);
  recebimentos->addLayout(valores);
  PagePagamento_->addTab(tbsPagamento_, "&Recebimentos");
  tbsPagamentoItens_ = new QWidget(PagePagamento_);
  tbsPagamentoItens_->setObjectName("tbsPagamentoItens");
  // The services and the parts being paid, each in its group with its total.
  auto* itens = new QVBoxLayout(tbsPagamentoItens_);
  auto grupoItens = [&](const char* nomeGrupo, const char* titulo, const char* nomeGrade, const char* nomeTotal,
                        const char* tituloTotal, QTableWidget*& grade, QLabel*& total) {
    auto* grupo = new QGroupBox(titulo, tbsPagamentoItens_);
    grupo->setObjectName(nomeGrupo);
    auto* dentro = new QVBoxLayout(grupo);
    grade = GradeItens(grupo, nomeGrade);
    dentro->addWidget(grade, 1);
    auto* linhaTotal = new QHBoxLayout;
    linhaTotal->addStretch();
    auto* rotulo = new QLabel(tituloTotal, grupo);
    rotulo->setObjectName(nomeTotal);
    total = new QLabel("0,00", grupo);
    total->setObjectName(QString(nomeTotal) + "Valor");
    linhaTotal->addWidget(rotulo);
    linhaTotal->addWidget(total);
    dentro->addLayout(linhaTotal);
    itens->addWidget(grupo, 1);
  };
  grupoItens("gbServicos_Pag", "Serviços", "grdServicos_Pag", "gbTotalServicos_", "Total Serviços", grdServicos_Pag_,
             lblTotalServicos_Pag_);
  grupoItens("gbPecas_Pag", "Peças", "grdPecas_Pag", "gbTotalPecas_", "Total Peças", grdPecas_Pag_, lblTotalPecas_Pag_);
  PagePagamento_->addTab(tbsPagamentoItens_, "&Itens da O.S");
  pagLayout->addWidget(PagePagamento_, 1);
  QObject::connect(PagePagamento_, &QTabWidget::currentChanged, this, [this](int) {
    // The lines are looked at, not edited, while they are being paid.
    if (dm_ == nullptr || PagePagamento_->currentWidget() != tbsPagamentoItens_) return;
    LimpaEdicaoPeca();
    LimpaEdicaoServico();
    AtualizaItensPagamento();
  });
  edtDesconto_->installEventFilter(new FiltroTeclas(FiltroTeclas::Modo::kPreco, nullptr, {}, edtDesconto_));
  // Entering the discount shows the totals it is given against.
  edtDesconto_->installEventFilter(this);
  TabSheetPagamento_ = pagamento;
  pageCadastro()->addTab(pagamento, "Pagamento");
  // The phase history is never on show in this form.
  tabsheet_Hist_ = new QWidget(pageCadastro());
  tabsheet_Hist_->setObjectName("tabsheet_Hist");
  pageCadastro()->addTab(tabsheet_Hist_, "Histórico");
  pageCadastro()->setTabVisible(pageCadastro()->indexOf(tabsheet_Hist_), false);
  QObject::connect(btnDinheiro_, &QPushButton::clicked, this, [this] { btnPagamentoClick(1); });
  QObject::connect(btnCheque_, &QPushButton::clicked, this, [this] { btnPagamentoClick(2); });
  QObject::connect(btnOutros_, &QPushButton::clicked, this, [this] { btnPagamentoClick(3); });
  QObject::connect(DBGrid7_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { DBGrid7DblClick(); });
  connect(edtDesconto_, &QLineEdit::editingFinished, this, [this] { Protegido([this] { edtDescontoExit(); }); });
}

void TfCad_Os_Simp::MostraPagamento() {
  lblNum_OS_Pag_->setText(Q(T(dm_->Os("OSSP_NUMERO"))));
  // An order without a customer shows none, not the one it or the last order had.
  lblCliente_->setText(dm_->OsVazio("OSSP_CLIE_ID") ? QString("Nome Cliente") : Q(T(dm_->Os("CLIE_RAZAO_SOCIAL"))));
  edtDesconto_->setText(Formata(TdmOs_Simplificada::Numero(dm_->Os("OSSP_VALOR_DESCONTO")), kFormatoValor));
  lblTotalPago_->setText(Formata(TdmOs_Simplificada::Numero(dm_->Os("OSSP_TOTAL_PAGO")), kFormatoMoeda));
  // Nothing charged by the phase: no discount to give.
  const int64_t estado = TdmOs_Simplificada::Inteiro(dm_->Os("OSSP_STATUS"));
  const bool semCobranca = (estado == 1 || estado == 2) && !dm_->boolCobra_Serv && !dm_->boolCobra_Pecas;
  edtDesconto_->setReadOnly(bloqueada_ || semCobranca);
  AtualizaPagamentos();
}

void TfCad_Os_Simp::btnEncerramentoClick() {
  // Without the closing right the button does nothing at all: the form stays
  // on the tab it shows.
  if (!f_.BuscaPermissaoUsuario(1525)) return;
  if (!encerramento_) {
    encerramento_ = std::make_unique<EncerramentoOS>(*dm_, *estoque_);
    encerramento_->OnGravaAndamento = [this] {
      // A service code typed but not yet left is settled before the checks.
      if (edtCod_Serv_->isEnabled() && edtCod_Serv_->focusPolicy() != Qt::NoFocus) {
        pageOS_->setCurrentWidget(tabServicos_);
        edtCod_ServExit();
      }
      // Written as the OK of an order in progress writes it: a part whose
      // quantity changed gives its old reservation back, so the withdrawal of
      // the closing moves the available stock by the quantity it takes; and
      // the payments this write stores or deletes reach the till with it, so
      // leaving the form afterwards never parts them. They go at the amounts
      // typed: no change is handed back before the phase and the discount
      // are settled by the closing's save.
      return ValidaCampos_Andamento() && GravaComLancamento(true, false);
    };
    encerramento_->OnEscolheFase = [this](TdmOs_Simplificada& dm) {
      if (OnEscolheFase) {
        OnEscolheFase(dm);
      } else {
        EscolheFaseComDialogo(dm, false, this);
      }
    };
  }
  const bool encerrar = btnEncerramento_->text() == "&Encerrar O.S.";
  // The closing's checks read the order as its lines stand: an edit not
  // confirmed by "+" never counts towards what is paid or still to pay.
  if (encerrar) {
    RecalcularOS();
    ValoresOS();
  }
  if (encerrar ? encerramento_->Encerrar() : encerramento_->CancelaEncerramento()) {
    // Taking the closing back drops the payments typed or deleted since the
    // button's write: none of them is left pending to be posted later.
    if (!encerrar && pagamentos_) pagamentos_->PrepararControle();
    // The button takes the closing back while one is pending, and closes again after.
    btnEncerramento_->setText(encerrar ? "C&ancela Encer. O.S." : "&Encerrar O.S.");
    btnEncerramento_->setFixedWidth(encerrar ? 151 : 117);
  }
  const bool pendente = btnEncerramento_->text() == "C&ancela Encer. O.S.";
  MostraAbasEncerramento(pendente);
  ValoresOS();
  // A closing waits for OK, which saves it; the focus left on the button
  // would take the closing back at the next Enter.
  if (pendente && btnOK()->isVisible() && btnOK()->isEnabled()) btnOK()->setFocus(Qt::OtherFocusReason);
}

void TfCad_Os_Simp::MostraAbasEncerramento(bool pendente) {
  // While a closing waits for OK only the payments are on show: the order
  // can no longer be changed behind the phase that was chosen.
  QTabWidget* abas = pageCadastro();
  abas->setTabVisible(abas->indexOf(tabsheet_Hist_), false);
  abas->setTabVisible(abas->indexOf(tabCadastro()), !pendente);
  abas->setCurrentWidget(pendente ? TabSheetPagamento_ : tabCadastro());
}

PagamentosOS& TfCad_Os_Simp::Pagamentos() {
  if (!pagamentos_) pagamentos_ = std::make_unique<PagamentosOS>(*dm_);
  return *pagamentos_;
}

void TfCad_Os_Simp::AtualizaPagamentos() {
  if (DBGrid7_ == nullptr || dm_ == nullptr) return;
  const db::DataSet& a = dm_->cdsAcertos;
  const int linhas = a.IsOpen() ? static_cast<int>(a.RowCount()) : 0;
  DBGrid7_->setRowCount(linhas);
  for (int i = 0; i < linhas; ++i) {
    const size_t l = static_cast<size_t>(i);
    DBGrid7_->setItem(i, 0, new QTableWidgetItem(Q(T(a.Get(l, "TIPO_PAGAMENTO")).empty() ? T(a.Get(l, "ACER_GENE_ID_TIPO_PGTO"))
                                                                                         : T(a.Get(l, "TIPO_PAGAMENTO")))));
    DBGrid7_->setItem(i, 1, new QTableWidgetItem(Formata(TdmOs_Simplificada::Numero(a.Get(l, "ACER_VALOR_DOC")), kFormatoValor)));
    DBGrid7_->setItem(i, 2, new QTableWidgetItem(Q(T(a.Get(l, "ACER_NR_DOC")))));
  }
  edtVlr_Apagar_->setText(Formata(dm_->TotalAPagar(), kFormatoValor));
  edtTroco_->setText(Formata(TdmOs_Simplificada::Numero(dm_->Os("OSSP_TROCO")), kFormatoValor));
}

bool TfCad_Os_Simp::PossoFazerLancamentos(bool novo) {
  return PagamentosOS::PodeLancar(*dm_, novo, novo ? std::nullopt : LinhaPagamento());
}

std::optional<size_t> TfCad_Os_Simp::LinhaPagamento() const {
  const int linha = DBGrid7_->currentRow();
  if (linha < 0 || !dm_->cdsAcertos.IsOpen() || static_cast<size_t>(linha) >= dm_->cdsAcertos.RowCount()) {
    return dm_->cdsAcertos.IsOpen() && dm_->cdsAcertos.RowCount() > 0 ? std::optional<size_t>(0) : std::nullopt;
  }
  return static_cast<size_t>(linha);
}

void TfCad_Os_Simp::MostraLancamento(TfLancamentos_OS& dialogo) {
  if (OnLancamento) {
    OnLancamento(dialogo);
  } else {
    dialogo.exec();
  }
  dm_->SomaOS();
  MostraOrdem();
}

void TfCad_Os_Simp::btnPagamentoClick(int tipo) {
  try {
    if (dm_->Conf("CFOS_USAR_CENTRAL_IMPRESSA") == "1" && dm_->BuscaFrmPagamento(tipo) == "0") {
      if (tipo == 1) f_.Alerta("Pagamento do tipo dinheiro não configurado!", platform::kAlertaInformacao);
      if (tipo == 2) f_.Alerta("Pagamento do tipo cheque não configurado!", platform::kAlertaInformacao);
      return;
    }
    if (!PossoFazerLancamentos(true)) return;
    dm_->SomaOS();
    if (std::llround(dm_->TotalAPagar() * 100.0) == 0) return;
    const size_t linha = Pagamentos().NovoPagamento(tipo, dm_->TotalAPagar());
    TfLancamentos_OS dialogo(Pagamentos(), *dm_, tipo, linha, true, this);
    MostraLancamento(dialogo);
  } catch (const std::exception& e) {
    f_.Alerta(e.what(), platform::kAlertaErro);
  }
}

void TfCad_Os_Simp::DBGrid7DblClick() {
  try {
    if (!PossoFazerLancamentos(false)) return;
    const std::optional<size_t> linha = LinhaPagamento();
    if (!linha) return;
    const int64_t forma = TdmOs_Simplificada::Inteiro(dm_->cdsAcertos.Get(*linha, "ACER_GENE_ID_TIPO_PGTO"));
    const int tipo = forma == 1 ? 1 : (forma == 2 || forma == 10) ? 2 : 3;
    TfLancamentos_OS dialogo(Pagamentos(), *dm_, tipo, *linha, false, this);
    MostraLancamento(dialogo);
  } catch (const std::exception& e) {
    f_.Alerta(e.what(), platform::kAlertaErro);
  }
}

bool TfCad_Os_Simp::ValidaPagamento() {
  dm_->SomaOS();
  if (!Pagamentos().ValidaPagamento()) return false;
  return precos_->AutorizaDesconto([this](int32_t direito) { return AutorizaSupervisor(direito); });
}

void TfCad_Os_Simp::edtDescontoExit() {
  if (bloqueada_ || edtDesconto_->isReadOnly()) return;
  PagamentosOS::AplicaDesconto(*dm_, TFuncoes::ConverteStrToFloat(S(edtDesconto_->text())));
  ValoresOS();
}

void TfCad_Os_Simp::AtualizaItensPagamento() {
  auto linhas = [this](QTableWidget* grade, QLabel* total, const db::DataSet& ds, const char* codigo, const char* qtde,
                       const char* venda, const char* totalLinha, const char* formatoQtde, const char* campoTotal) {
    grade->setRowCount(0);
    for (size_t i = 0; i < ds.RowCount(); ++i) {
      if (T(ds.Get(i, codigo)).empty()) continue;
      const int r = grade->rowCount();
      grade->insertRow(r);
      grade->setItem(r, 0, new QTableWidgetItem(Q(T(ds.Get(i, codigo)))));
      grade->setItem(r, 1, new QTableWidgetItem(Q(T(ds.Get(i, "PROD_DESCRICAO")))));
      grade->setItem(r, 2, new QTableWidgetItem(Formata(TdmOs_Simplificada::Numero(ds.Get(i, qtde)), formatoQtde)));
      grade->setItem(r, 3,
                     new QTableWidgetItem(Formata(TdmOs_Simplificada::Numero(ds.Get(i, venda)), kFormatoValorGrade)));
      grade->setItem(
          r, 4, new QTableWidgetItem(Formata(TdmOs_Simplificada::Numero(ds.Get(i, totalLinha)), kFormatoValorGrade)));
    }
    total->setText(Formata(TdmOs_Simplificada::Numero(dm_->Os(campoTotal)), kFormatoValorGrade));
  };
  linhas(grdServicos_Pag_, lblTotalServicos_Pag_, dm_->cdsOs_Servicos, "OSSR_TPRC_PROD_ID", "OSSR_QTDE",
         "OSSR_VALOR_VENDA", "OSSR_VALOR_TOTAL", kFormatoQtdeServico, "OSSP_VALOR_SERVICO");
  linhas(grdPecas_Pag_, lblTotalPecas_Pag_, dm_->cdsOs_Pecas, "PRODUTO_ID", "OSPC_QTDE", "OSPC_VALOR_VENDA",
         "OSPC_VALOR_TOTAL", kFormatoQtdePeca, "OSSP_VALOR_PECAS");
}

}  // namespace packages::serviceorders::ui
