/*
 * Shows this terminal's open cash session and closes it on request. The constructor lays out the
 * widgets, asks FechamentoCaixa for the session, opens its two summaries, binds them to the grids
 * and then fills the totals. The session is held in caixaAberto_ as a list of strings, where an
 * empty list or an empty first item means that nothing is open. The closing reads that list again
 * instead of relying on what was displayed.
 */
#include "packages/tillclose/tftillclose.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "packages/common/caixa_servicos.h"
#include "packages/common/ui/colunas_grade.h"
#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/servicos_caixa_host.h"
#include "platform/db/display_format.h"
#include "platform/ui/data_set_model.h"

namespace packages::tillclose {

namespace {

constexpr char kQuebraDeLinha[] = "\r";
constexpr char kSemCaixa[] = "Não existe um caixa aberto !";
constexpr char kMoeda[] = ",0.00";
// The history's totals are a currency field: they read in reais.
constexpr char kMoedaReais[] = "R$ ,0.00";

QString Moeda(double valor) {
  return QString::fromStdString(platform::db::FormatDisplay(platform::db::Value(valor), kMoeda));
}

// Read-only fields would still take the focus, so NoFocus leaves Tab to the grids and buttons. The
// parent owns the field.
QLineEdit* Leitura(const char* nome, QWidget* pai) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

}  // namespace

Tftillclose::Tftillclose(QWidget* mainForm) : TfBasico(mainForm) {
  setObjectName("Tftillclose");
  setWindowTitle("Caixa");
  resize(823, 455);
  // Must come before dm_ is built, which dereferences FuncBasico().
  SetFuncBasico(&ui::FuncBasico(mainForm));
  dm_ = std::make_unique<FechamentoCaixa>(*FuncBasico(), ui::ServicosDoHost(mainForm));
  Label1()->setText("Fechamento do Caixa");
  Panel3()->setVisible(false);

  // The session, its history by account plan, its summary by payment type
  // and the totals, top to bottom.
  auto* raiz = qobject_cast<QVBoxLayout*>(this->layout());
  // The base form's grid is moved into corpo so that it sits between the session header and the
  // payment summary. This relies on the base form's root layout being a QVBoxLayout.
  raiz->removeWidget(grdBasico());
  auto* corpo = new QWidget(this);
  auto* layout = new QVBoxLayout(corpo);
  auto* cabecalho = new QFormLayout();
  edtCaixa_ = Leitura("edt_caixa", corpo);
  edtAbertura_ = Leitura("edt_abertura", corpo);
  edtUsuario_ = Leitura("edt_usuario", corpo);
  cabecalho->addRow("Caixa Nrº", edtCaixa_);
  cabecalho->addRow("Abertura", edtAbertura_);
  cabecalho->addRow("Usuário", edtUsuario_);
  layout->addLayout(cabecalho);
  lblSemCaixa_ = new QLabel(corpo);
  lblSemCaixa_->setObjectName("lblSemCaixa");
  lblSemCaixa_->setStyleSheet("color: maroon; font-weight: bold");
  lblSemCaixa_->setVisible(false);
  layout->addWidget(lblSemCaixa_);
  layout->addWidget(new QLabel("Histórico", corpo));
  grdBasico()->setParent(corpo);
  layout->addWidget(grdBasico(), 1);
  layout->addWidget(new QLabel("Resumo", corpo));
  grdResumoPag_ = new QTableView(corpo);
  grdResumoPag_->setObjectName("grdResumoPag");
  grdResumoPag_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdResumoPag_->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(grdResumoPag_, 1);
  auto* totais = new QFormLayout();
  edtSoma_ = Leitura("edt_Soma", corpo);
  edtSaldoInicial_ = Leitura("edt_SaldoInicial", corpo);
  edtSaldoFinal_ = Leitura("edt_SaldoFinal", corpo);
  totais->addRow("Total", edtSoma_);
  totais->addRow("Saldo Inicial", edtSaldoInicial_);
  totais->addRow("Saldo Final", edtSaldoFinal_);
  layout->addLayout(totais);
  auto* botoes = new QHBoxLayout();
  btnOK_ = new QPushButton("&Fechar o Caixa", corpo);
  btnOK_->setObjectName("btnOK");
  btnCancelar_ = new QPushButton("&Cancelar", corpo);
  btnCancelar_->setObjectName("btnCancelar");
  botoes->addWidget(btnOK_);
  botoes->addWidget(btnCancelar_);
  layout->addLayout(botoes);
  raiz->addWidget(corpo, 1);
  grdBasico()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdBasico()->setSelectionBehavior(QAbstractItemView::SelectRows);

  // An exception must not escape a slot into Qt's event loop. It is shown as an alert, and the
  // form stays open because the click that leaves it is skipped.
  connect(btnOK_, &QPushButton::clicked, this, [this] {
    try {
      btnOKClick();
    } catch (const std::exception& e) {
      FuncBasico()->Alerta(e.what(), 2);
    }
  });
  connect(btnCancelar_, &QPushButton::clicked, this, [this] { btnSair()->click(); });

  caixaAberto_ = dm_->CaixaAberto();
  if (caixaAberto_.empty() || caixaAberto_[0].empty()) {
    // Nothing to close here: the form says so where the session would show,
    // without a box in the way, and its button is off.
    lblSemCaixa_->setText(QString::fromUtf8(kSemCaixa) + "\nAbra o caixa deste terminal em \"Abertura de Caixa\".");
    lblSemCaixa_->setVisible(true);
    btnOK_->setEnabled(false);
    // The grids get no model and the totals stay blank. btnOK_ being off also steers FormShow to
    // the cancel button.
    return;
  }
  edtCaixa_->setText(QString::fromStdString(caixaAberto_[0]));
  edtAbertura_->setText(QString::fromStdString(caixaAberto_.size() > 4 ? caixaAberto_[4] : ""));
  edtUsuario_->setText(
      QString::fromStdString(caixaAberto_.size() > 5 ? NomeUsuarioCaixa(*FuncBasico(), caixaAberto_[5]) : ""));
  // A failed query or a non-numeric item only raises a warning: the form still opens, and the
  // IsOpen() tests below skip the columns of a summary that did not open.
  try {
    dm_->AbreResumos(std::stoi(caixaAberto_[0]), std::stoi(caixaAberto_[1]));
  } catch (const std::exception& e) {
    QMessageBox::warning(this, "Caixa", QString::fromStdString(e.what()));
  }
  SetCdsBasico(&dm_->ResumoCaixa());
  if (dm_->ResumoCaixa().IsOpen()) {
    ui::ConfiguraColunas(*grdBasico(), *dsGrid(), {{"ORIGEM", "Origem", "", ""}, {"VALORTOTAL", "Valor Total", kMoedaReais, ""}});
  }
  dsPag_ = std::make_unique<platform::ui::DataSetModel>(dm_->ResumoPag());
  grdResumoPag_->setModel(dsPag_.get());
  if (dm_->ResumoPag().IsOpen()) {
    ui::ConfiguraColunas(*grdResumoPag_, *dsPag_,
                         {{"TIPO_PAGTO", "Tipo Pagamento", "", ""}, {"VALOR", "Valor", "###,###,##0.00", ""}});
  }
  preencheEdits();
}

Tftillclose::~Tftillclose() {
  // dsPag_ and dm_ are destroyed before the QWidget base deletes the child grids, so the views let
  // go of their data first.
  grdResumoPag_->setModel(nullptr);
  SetCdsBasico(nullptr);
}

void Tftillclose::FormShow() {
  TfBasico::FormShow();
  if (btnOK_->isEnabled()) {
    btnOK_->setFocus();
  } else {
    btnCancelar_->setFocus();
  }
}

void Tftillclose::preencheEdits() {
  // For a session opened with 100.00 whose payment summary adds up to 330.00, Total and Saldo
  // Final both read 330.00, not 430.00.
  const double soma = dm_->SomaResumoPag();
  edtSoma_->setText(Moeda(soma));
  edtSaldoInicial_->setText(Moeda(caixaAberto_.size() > 3 ? TFuncoes::ConverteStrToFloat(caixaAberto_[3]) : 0));
  // The opening fund is one of the supply rows: the total already holds it.
  edtSaldoFinal_->setText(Moeda(soma));
}

void Tftillclose::btnOKClick() {
  TFuncoes& f = *FuncBasico();
  // The session may have been closed elsewhere while the form was showing, so it is looked up
  // again before the question is asked.
  caixaAberto_ = dm_->CaixaAberto();
  if (caixaAberto_.empty() || caixaAberto_[0].empty()) {
    f.Alerta(kSemCaixa, 1);
    return;
  }
  if (f.Alerta("Confirma o fechamento do caixa ?", 0, true) != platform::kMrYes) return;
  std::string mensagem;
  // A list too short to hold the opening value counts as an opening of zero.
  const double valor = caixaAberto_.size() > 3 ? TFuncoes::ConverteStrToFloat(caixaAberto_[3]) : 0;
  // mensagem has two roles: after a success it may hold a notice, added below a blank line, and
  // after a failure it holds the reason.
  if (dm_->FecharCaixa(caixaAberto_, valor, mensagem)) {
    f.Alerta("Caixa fechado com sucesso!" + (mensagem.empty() ? std::string() : std::string(kQuebraDeLinha) + kQuebraDeLinha + mensagem), 1);
  } else {
    f.Alerta(mensagem, 2);
  }
  // The form leaves after a success and after a reported failure alike; only the early returns and
  // an exception keep it open.
  btnCancelar_->click();
}

// Registering builds no form. Each call of the factory makes a new one, whose constructor looks up
// the session afresh.
void Register(PackageRegistry& registry) {
  registry.RegisterForm("Tftillclose", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<Tftillclose>(mainForm);
  });
}

}  // namespace packages::tillclose
