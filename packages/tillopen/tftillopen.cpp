/*
 * Builds the cash-opening window and walks the typed fund through the checks that come before a
 * session is stored. Showing the form and pressing OK both ask VerificaCaixaAberto for this
 * terminal's session; it also fills the labels that the OK warning quotes. btnOKClick then tests
 * account, balance, a session on another terminal and sign, and hands the amount to dm_, which
 * shares the form's TFuncoes. accept() ends the window; a plain return leaves it open for another
 * try.
 */
#include "packages/tillopen/tftillopen.h"

#include <QDate>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

#include "packages/common/caixa_servicos.h"
#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/servicos_caixa_host.h"
#include "platform/core/date_time.h"
#include "platform/db/display_format.h"

namespace packages::tillopen {

namespace {

constexpr char kQuebraDeLinha[] = "\r";

// Groups thousands and puts the sign before the currency: 5000 gives "R$ 5.000,00", -250 gives
// "-R$ 250,00".
std::string Moeda(double valor) { return platform::db::FormatDisplay(platform::db::Value(valor), "R$ ,0.00"); }

}  // namespace

Tftillopen::Tftillopen(QWidget* mainForm) : TfBasico(mainForm) {
  setObjectName("Tftillopen");
  setWindowTitle("Caixa");
  resize(630, 405);
  // Must come before dm_, which is built from *FuncBasico().
  SetFuncBasico(&ui::FuncBasico(mainForm));
  dm_ = std::make_unique<AberturaCaixa>(*FuncBasico(), ui::ServicosDoHost(mainForm));
  Label1()->setText("Abertura do caixa");
  Panel3()->setVisible(false);
  grdBasico()->setVisible(false);

  auto* central = new QFrame(this);
  central->setObjectName("pnlCentral");
  auto* form = new QFormLayout(central);
  dbedtUsuario_ = new QLineEdit(central);
  dbedtUsuario_->setObjectName("dbedt_usuario");
  dbedtUsuario_->setReadOnly(true);
  // Without focus the read-only edits are skipped when Enter moves along the controls.
  dbedtUsuario_->setFocusPolicy(Qt::NoFocus);
  form->addRow("Usuário", dbedtUsuario_);
  edtData_ = new QLineEdit(central);
  edtData_->setObjectName("edt_data_caixa");
  edtData_->setReadOnly(true);
  edtData_->setFocusPolicy(Qt::NoFocus);
  form->addRow("Data", edtData_);
  bevel_ = new QFrame(central);
  bevel_->setObjectName("Bevel1");
  bevel_->setFrameShape(QFrame::Box);
  auto* info = new QVBoxLayout(bevel_);
  lblCaixa_ = new QLabel(bevel_);
  lblCaixa_->setObjectName("lblCaixa");
  lblInfo_ = new QLabel(bevel_);
  lblInfo_->setObjectName("lbl_info");
  lblUsuario_ = new QLabel(bevel_);
  lblUsuario_->setObjectName("lbl_usuario");
  for (QLabel* l : {lblCaixa_, lblInfo_, lblUsuario_}) {
    l->setStyleSheet("color: maroon");
    info->addWidget(l);
  }
  form->addRow(bevel_);
  edtFundo_ = new QLineEdit(central);
  edtFundo_->setObjectName("edt_fundo_caixa");
  edtFundo_->setStyleSheet("color: blue; font-weight: bold");
  // Only digits and the decimal comma: the minus sign never gets in. At most
  // the 13 whole digits the session's fund holds: a longer number would not
  // convert and the till would open with 0,00.
  edtFundo_->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]{0,13}(,[0-9]{0,2})?"), edtFundo_));
  // setText bypasses the validator, which limits typing only. A program can still put "-5" here,
  // so btnOKClick tests the sign itself.
  edtFundo_->setText("0,00");
  form->addRow("Fundo de caixa", edtFundo_);
  auto* botoes = new QHBoxLayout();
  btnOK_ = new QPushButton("&OK", central);
  btnOK_->setObjectName("btnOK");
  btnCancelar_ = new QPushButton("&Cancelar", central);
  btnCancelar_->setObjectName("btnCancelar");
  botoes->addWidget(btnOK_);
  botoes->addWidget(btnCancelar_);
  form->addRow(botoes);
  if (auto* raiz = qobject_cast<QVBoxLayout*>(layout())) {
    raiz->addWidget(central);
  } else {
    central->setGeometry(10, 60, 600, 320);
  }
  // Qt does not support exceptions leaving a slot, so a failure becomes a box. By then unwinding
  // has already taken down the wait message of btnOKClick.
  connect(btnOK_, &QPushButton::clicked, this, [this] {
    try {
      btnOKClick();
    } catch (const std::exception& e) {
      FuncBasico()->Alerta(e.what(), 2);
    }
  });
  connect(btnCancelar_, &QPushButton::clicked, this, [this] { btnSair()->click(); });

  dbedtUsuario_->setText(QString::fromStdString(dm_->NomeUsuario()));
}

Tftillopen::~Tftillopen() = default;

// Today's date goes in first because VerificaCaixaAberto replaces it with the session's day when
// one is open; the other order would lose that day. With a session open the focus moves to Cancel.
void Tftillopen::FormShow() {
  TfBasico::FormShow();
  edtFundo_->setFocus();
  edtData_->setText(QDate::currentDate().toString("dd/MM/yyyy"));
  if (VerificaCaixaAberto()) btnCancelar_->setFocus();
}

void Tftillopen::FormKeyPress(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  TfBasico::FormKeyPress(key);
}

// EstadoCaixa gives the session number at 0, its opening moment at 4 and its user's id at 5; the
// size tests cover a shorter answer. Session 41 opened on 2024-03-15 shows "Caixa Nrº 41" and
// 15/03/2024. Without a session the date edit is left as it was.
bool Tftillopen::VerificaCaixaAberto() {
  TFuncoes& f = *FuncBasico();
  std::vector<std::string> estado = f.EstadoCaixa(f.MacAddress(), f.Emp_ID());
  if (!estado.empty() && !estado[0].empty()) {
    lblCaixa_->setVisible(true);
    bevel_->setVisible(true);
    lblCaixa_->setText(QString::fromStdString("Caixa Nrº " + estado[0]));
    lblInfo_->setText(QString::fromStdString("Caixa já aberto em: " + (estado.size() > 4 ? estado[4] : "")));
    lblUsuario_->setText(
        QString::fromStdString("Usuário: " + (estado.size() > 5 ? NomeUsuarioCaixa(f, estado[5]) : "")));
    // The day the session opened; the server's when its opening has none.
    const std::optional<platform::TDateTime> abertura = platform::ParseDateTime(estado.size() > 4 ? estado[4] : "");
    edtData_->setText(QString::fromStdString(platform::FormatDateTime(
        "dd/mm/yyyy", abertura ? *abertura : TFuncoes::DataServidor(*f.Conexao(), true))));
    return true;
  }
  lblCaixa_->clear();
  lblInfo_->clear();
  lblUsuario_->clear();
  lblCaixa_->setVisible(false);
  bevel_->setVisible(false);
  return false;
}

void Tftillopen::btnOKClick() {
  TFuncoes& f = *FuncBasico();
  // Takes the wait message down on each return and on an exception alike.
  struct Aguarde {
    TFuncoes& f;
    explicit Aguarde(TFuncoes& funcoes) : f(funcoes) { f.MSGAguarde("", true, true); }
    ~Aguarde() { f.MSGAguarde("", false); }
  } aguarde(f);
  const double valor = TFuncoes::ConverteStrToFloat(edtFundo_->text().toStdString());

  // Asked again because a session may have been opened since the form was shown. The call also
  // refreshes the three labels quoted below.
  if (VerificaCaixaAberto()) {
    f.Alerta(std::string("I N F O R M A Ç Ã O ! ! !") + kQuebraDeLinha + kQuebraDeLinha + "Já consta um caixa aberto para este terminal:" +
                 kQuebraDeLinha + lblCaixa_->text().toStdString() + kQuebraDeLinha + lblInfo_->text().toStdString() + kQuebraDeLinha +
                 lblUsuario_->text().toStdString(),
             0);
    accept();
    return;
  }

  // A fund without its account is refused before the balance is asked of Omie.
  if (std::string falta; !dm_->ContaDoFundo(valor, falta)) {
    f.Alerta(std::string("Erro ao abrir o caixa!") + kQuebraDeLinha + kQuebraDeLinha + falta, 1);
    return;
  }

  std::string erro;
  const double saldo = dm_->RetornaValorSaldoUltimoLivroCaixa(valor, erro);
  // An error in reading the balance stops the opening only while Omie is active.
  if (!erro.empty() && dm_->OmieAtivo()) {
    f.Alerta(valor > 0 ? std::string("Não é possível abrir o Caixa com saldo sem conexão com Omie.") + kQuebraDeLinha + kQuebraDeLinha + erro
                       : erro,
             0);
    return;
  }

  // The first test lets a fund of 0 open over a negative book: 0 is above -250, yet takes nothing
  // from it. A fund of 600 over 500 goes on to the question or the refusal.
  if (valor > 0 && valor > saldo) {
    if (dm_->PermiteValorNegativoCentroDeCusto()) {
      if (f.Alerta(std::string("Saldo no livro caixa insuficiente para esta movimentação, se realizada, seu saldo "
                               "ficará negativo. ") +
                       kQuebraDeLinha + "Deseja continuar ?",
                   0, true) != platform::kMrYes) {
        return;
      }
    } else {
      f.Alerta(std::string("ATENÇÃO") + kQuebraDeLinha + kQuebraDeLinha + kQuebraDeLinha + "Saldo no livro caixa insuficiente!" + kQuebraDeLinha +
                   "Saldo em caixa: " + Moeda(saldo) + kQuebraDeLinha + kQuebraDeLinha + "Não é possivel abrir o caixa com este valor!",
               0);
      return;
    }
  }

  const std::string estacao = f.MacAddress();
  // The question comes up only when sessions belong to users, not to the company. Any answer but
  // Yes falls through and opens a new session here, leaving the other one open.
  if (dm_->JaTemUmCaixa(f.Usr_ID(), f.Emp_ID(), estacao) && !f.Caixa_Empr() &&
      f.Alerta("Consta um caixa em aberto com este usuário em outra estação, gostaria de transferir este caixa para "
               "esta estação?",
               1, true) == platform::kMrYes) {
    std::string p1, p2, p3, n1, n2, n3;
    f.BuscaGenerica(f.Emp_ID(), 517, 2, p1, p2, p3, n1, n2, n3);
    // The company allows the move only when the first number of entry 517/2 is 1.
    if (TFuncoes::ConverteStrToFloat(n1) != 1) {
      f.Alerta(std::string("Não está permitida a reabertura de caixa em terminais diferentes para esta empresa !") +
                   kQuebraDeLinha + "Não é possível reabrir !",
               1);
      return;
    }
    // The typed fund is not passed on: the moved session keeps its own. The window closes even
    // when the move fails, without the success text.
    if (dm_->AbreCaixaAqui(f.Usr_ID(), f.Emp_ID(), estacao)) f.Alerta("Transferência realizada com sucesso!", 0);
    accept();
    return;
  }

  // A negative fund gets this far because the balance test above looks only at amounts over 0.
  if (TFuncoes::ConverteStrToFloat(edtFundo_->text().toStdString()) < 0) {
    f.Alerta("O valor de abertura do caixa não pode ser um valor negativo.", 0);
    edtFundo_->setFocus();
    return;
  }

  std::string mensagem;
  // On failure the window stays open with the typed fund, so the operator can correct the cause
  // and press OK again.
  if (dm_->AbrirCaixa(valor, saldo, mensagem)) {
    f.Alerta("Caixa aberto!", 1);
    accept();
  } else {
    f.Alerta(std::string("Erro ao abrir o caixa!") + kQuebraDeLinha + kQuebraDeLinha + mensagem, 1);
  }
}

// The host opens the form by this name; each opening builds a new one, owned by the caller.
void Register(PackageRegistry& registry) {
  registry.RegisterForm("Tftillopen", [](QWidget* mainForm) -> std::unique_ptr<QWidget> {
    return std::make_unique<Tftillopen>(mainForm);
  });
}

}  // namespace packages::tillopen
