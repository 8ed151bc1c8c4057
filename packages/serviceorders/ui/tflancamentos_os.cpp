#include "packages/serviceorders/ui/data_opcional.h"
#include "packages/serviceorders/ui/tflancamentos_os.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/alt_baixo.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/serviceorders/ui/controles_os.h"

namespace packages::serviceorders::ui {

namespace db = platform::db;
using db::Value;

namespace {

QLineEdit* Edit(QWidget* pai, const char* nome, const std::string& texto) {
  auto* e = new QLineEdit(QString::fromStdString(texto), pai);
  e->setObjectName(nome);
  return e;
}

}  // namespace

TfLancamentos_OS::TfLancamentos_OS(PagamentosOS& pagamentos, TdmOs_Simplificada& dm, int tipo, size_t linha, bool novo,
                                   QWidget* owner)
    : QDialog(owner), pagamentos_(pagamentos), dm_(dm), tipo_(tipo), linha_(linha), novo_(novo), formas_(dm) {
  setObjectName("fLancamentos_OS");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle("Lançamento de Títulos");
  const db::DataSet& a = dm_.cdsAcertos;
  auto texto = [&](const char* campo) { return TdmOs_Simplificada::Texto(a.Get(linha_, campo)); };
  auto* raiz = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  edtCod_Tipo_Pg_ = Edit(this, "edtCod_Tipo_Pg", texto("ACER_GENE_ID_TIPO_PGTO"));
  const Value& valor = a.Get(linha_, "ACER_VALOR_DOC");
  edtValor_ = Edit(this, "edtValor",
                   valor.IsNull() ? std::string() : S(Formata(TdmOs_Simplificada::Numero(valor), kFormatoValor)));
  edtDesc_Tipo_Pg_ = Edit(this, "edtDesc_Tipo_Pg", texto("TIPO_PAGAMENTO"));
  edtDesc_Tipo_Pg_->setReadOnly(true);
  btnPesq_Tipo_Pagto_ = new QPushButton("...", this);
  btnPesq_Tipo_Pagto_->setObjectName("btnPesq_Tipo_Pagto");
  edtCod_Banco_ = Edit(this, "edtCod_Banco", texto("COD_BANCO"));
  edtNome_Banco_ = Edit(this, "edtNome_Banco", texto("BANCO"));
  edtNome_Banco_->setReadOnly(true);
  btnPesq_Banco_ = new QPushButton("...", this);
  btnPesq_Banco_->setObjectName("btnPesq_Banco");
  edtAgencia_ = Edit(this, "edtAgencia", texto("ACER_AGENCIA"));
  edtNr_Doc_ = Edit(this, "edtNr_Doc", texto("ACER_NR_DOC"));
  edtNome_Titular_ = Edit(this, "edtNome_Titular",
                          novo_ && tipo_ != 1 ? TdmOs_Simplificada::Texto(dm_.Os("CLIE_RAZAO_SOCIAL")) : texto("ACER_NOME_PROP_DOC"));
  // The columns' lengths (characters): a longer text is stopped here, not
  // refused by the database when the order is saved.
  edtAgencia_->setMaxLength(15);
  edtNr_Doc_->setMaxLength(25);
  edtNome_Titular_->setMaxLength(80);
  // Cash has no due date: the edit stays blank.
  edtDt_Vencimento_ = DataOpcional(this, "edtDt_Vencimento");
  edtDt_Vencimento_->setCalendarPopup(true);
  MostraData(edtDt_Vencimento_, a.Get(linha_, "ACER_DTA_VCTO"));
  auto linhaCom = [this](std::initializer_list<QWidget*> widgets) {
    auto* l = new QHBoxLayout;
    for (QWidget* w : widgets) l->addWidget(w);
    return l;
  };
  form->addRow("Forma de Pagamento", linhaCom({edtCod_Tipo_Pg_, edtDesc_Tipo_Pg_, btnPesq_Tipo_Pagto_}));
  form->addRow("Valor", edtValor_);
  form->addRow("Banco", linhaCom({edtCod_Banco_, edtNome_Banco_, btnPesq_Banco_}));
  form->addRow("Agência", edtAgencia_);
  form->addRow("Nº do Documento", edtNr_Doc_);
  form->addRow("Dt. Vencimento", edtDt_Vencimento_);
  form->addRow("Nome do Titular", edtNome_Titular_);
  raiz->addLayout(form);
  // Cash is always form 1 and needs no document; other forms take their
  // details only while new.
  for (QWidget* w : std::initializer_list<QWidget*>{edtCod_Tipo_Pg_, btnPesq_Tipo_Pagto_, edtCod_Banco_,
                                                    btnPesq_Banco_, edtAgencia_, edtNr_Doc_, edtDt_Vencimento_,
                                                    edtNome_Titular_}) {
    w->setEnabled(tipo_ != 1 && novo_);
  }
  btnPesq_Tipo_Pagto_->setVisible(tipo_ != 1);
  edtDesc_Tipo_Pg_->setEnabled(tipo_ != 1 && novo_);
  edtNome_Banco_->setEnabled(tipo_ == 2 && novo_);
  if (tipo_ == 3) {
    edtCod_Banco_->setEnabled(false);
    btnPesq_Banco_->setEnabled(false);
    edtAgencia_->setEnabled(false);
  }
  if (tipo_ == 1) {
    // Cash is always form 1: its description comes from the forms list.
    dm_.cdsAcertos.Set(dm_.cdsAcertos.Edit(linha_), "TIPO_PAGAMENTO", formas_.DescricaoForma(PagamentosOS::kDinheiro));
    edtDesc_Tipo_Pg_->setText(QString::fromStdString(texto("TIPO_PAGAMENTO")));
  }
  // An amount changed after it was recorded would no longer match the pending
  // copy nor the cash movement already written: only a new payment takes one.
  edtValor_->setEnabled(novo_);
  auto* botoes = new QHBoxLayout;
  auto* excluir = new QPushButton("Excluir", this);
  excluir->setObjectName("navigatorLacamento");
  excluir->setToolTip("Excluir");
  excluir->setVisible(!novo_);
  btnOK_ = new QPushButton("&OK", this);
  btnOK_->setObjectName("btnOK");
  auto* ok = btnOK_;
  auto* cancelar = new QPushButton("&Cancelar", this);
  cancelar->setObjectName("btnCancelar");
  // Codes are digits; Escape in them cancels the dialog, Alt+Down searches.
  for (QLineEdit* codigo : {edtCod_Tipo_Pg_, edtCod_Banco_}) {
    codigo->installEventFilter(new FiltroTeclas(FiltroTeclas::Modo::kCodigo, cancelar, {}, codigo));
  }
  packages::ui::LigaAltBaixo(edtCod_Tipo_Pg_, btnPesq_Tipo_Pagto_);
  packages::ui::LigaAltBaixo(edtCod_Banco_, btnPesq_Banco_);
  // Each kind shows as tall as its details need.
  resize(width(), tipo_ == 1 ? 207 : tipo_ == 2 ? 313 : 258);
  botoes->addWidget(excluir);
  botoes->addStretch();
  botoes->addWidget(ok);
  botoes->addWidget(cancelar);
  raiz->addLayout(botoes);
  QObject::connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  QObject::connect(cancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
  QObject::connect(excluir, &QPushButton::clicked, this, [this] { navigatorLacamentoClick(); });
  QObject::connect(btnPesq_Tipo_Pagto_, &QPushButton::clicked, this, [this] { btnPesq_Tipo_PagtoClick(); });
  QObject::connect(btnPesq_Banco_, &QPushButton::clicked, this, [this] { btnPesq_BancoClick(); });
  QObject::connect(edtCod_Tipo_Pg_, &QLineEdit::editingFinished, this, [this] { edtCod_Tipo_PgExit(); });
  QObject::connect(edtCod_Banco_, &QLineEdit::editingFinished, this, [this] { edtCod_BancoExit(); });
}

void TfLancamentos_OS::MostraFormaEBanco() {
  const db::DataSet& a = dm_.cdsAcertos;
  auto texto = [&](const char* campo) { return QString::fromStdString(TdmOs_Simplificada::Texto(a.Get(linha_, campo))); };
  edtCod_Tipo_Pg_->setText(texto("ACER_GENE_ID_TIPO_PGTO"));
  edtDesc_Tipo_Pg_->setText(texto("TIPO_PAGAMENTO"));
  edtCod_Banco_->setText(texto("COD_BANCO"));
  edtNome_Banco_->setText(texto("BANCO"));
}

void TfLancamentos_OS::btnPesq_Tipo_PagtoClick() {
  formas_.EscolheForma(tipo_, linha_);
  MostraFormaEBanco();
  edtCod_Tipo_Pg_->setFocus();
}

void TfLancamentos_OS::edtCod_Tipo_PgExit() {
  if (tipo_ == 1 || !novo_) return;
  const std::string codigo = edtCod_Tipo_Pg_->text().toStdString();
  // A refused code clears the form and keeps the focus here, without a word.
  if (!formas_.FormaDigitada(tipo_, linha_, codigo) && !codigo.empty()) edtCod_Tipo_Pg_->setFocus();
  MostraFormaEBanco();
}

void TfLancamentos_OS::btnPesq_BancoClick() {
  formas_.EscolheBanco(linha_);
  MostraFormaEBanco();
  edtCod_Banco_->setFocus();
}

void TfLancamentos_OS::edtCod_BancoExit() {
  if (tipo_ != 2 || !novo_) return;
  formas_.BancoDigitado(linha_, edtCod_Banco_->text().toStdString());
  MostraFormaEBanco();
}

void TfLancamentos_OS::Grava() {
  db::DataSet& a = dm_.cdsAcertos;
  const size_t l = a.Edit(linha_);
  auto texto = [](const QLineEdit* e) {
    const std::string t = e->text().trimmed().toStdString();
    return t.empty() ? Value() : Value(t);
  };
  // Codes typed and not yet left are looked up as leaving them would.
  if (tipo_ != 1 && edtCod_Tipo_Pg_->text().toStdString() != TdmOs_Simplificada::Texto(a.Get(l, "ACER_GENE_ID_TIPO_PGTO"))) {
    formas_.FormaDigitada(tipo_, l, edtCod_Tipo_Pg_->text().toStdString());
  }
  a.Set(l, "ACER_VALOR_DOC", TFuncoes::ConverteStrToFloat(edtValor_->text().toStdString()));
  if (tipo_ == 2) {
    if (edtCod_Banco_->text().toStdString() != TdmOs_Simplificada::Texto(a.Get(l, "COD_BANCO"))) {
      formas_.BancoDigitado(l, edtCod_Banco_->text().toStdString());
    }
    a.Set(l, "ACER_AGENCIA", texto(edtAgencia_));
  }
  if (tipo_ != 1) {
    a.Set(l, "ACER_NR_DOC", texto(edtNr_Doc_));
    a.Set(l, "ACER_NOME_PROP_DOC", texto(edtNome_Titular_));
    const platform::TDateTime vencimento = DataDigitada(edtDt_Vencimento_);
    a.Set(l, "ACER_DTA_VCTO", vencimento == 0 ? Value() : Value(db::Timestamp{vencimento}));
  }
}

void TfLancamentos_OS::btnOKClick() {
  if (!novo_) {
    // A payment opened from the grid is confirmed only while it still
    // passes the checks it was taken with (a cheque of the day opened on a
    // later day no longer does: cancel leaves it as it is).
    if (pagamentos_.ValidaCampos(tipo_, linha_, false)) accept();
    return;
  }
  Grava();
  if (!pagamentos_.ValidaCampos(tipo_, linha_)) return;
  pagamentos_.PostPagamento(linha_);
  concluido_ = true;
  dm_.SomaOS();
  accept();
}

void TfLancamentos_OS::btnCancelarClick() { reject(); }

void TfLancamentos_OS::reject() {
  // Cancel, Escape and the window's X alike: a payment being entered is
  // dropped; nothing was stored for it.
  if (novo_ && !concluido_ && linha_ < dm_.cdsAcertos.RowCount()) {
    dm_.cdsAcertos.Delete(linha_);
    concluido_ = true;
  }
  dm_.SomaOS();
  QDialog::reject();
}

void TfLancamentos_OS::navigatorLacamentoClick() {
  pagamentos_.ExcluiPagamento(linha_);
  accept();
}

void TfLancamentos_OS::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
  // Cash goes straight to its amount, a payment opened from the grid to OK,
  // any other new payment to its form code.
  if (!novo_) {
    btnOK_->setFocus(Qt::OtherFocusReason);
  } else if (tipo_ == 1) {
    edtValor_->setFocus(Qt::OtherFocusReason);
  } else {
    edtCod_Tipo_Pg_->setFocus(Qt::OtherFocusReason);
  }
  // Brought to the front once shown, over whatever the till left on top.
  QTimer::singleShot(100, this, [this] {
    raise();
    activateWindow();
  });
}

}  // namespace packages::serviceorders::ui
