/*
 * Builds the voiding dialog and carries one range of note numbers from its controls to
 * InutilizacaoNumeros. FormShow fills the controls from Preparar() each time the dialog is shown,
 * and Dados() gathers them back into one record. The confirm button first has that record
 * validated; only when nothing is refused does InutilizarNumeros send it, and only a successful
 * voiding accepts the dialog. A refusal or a failed reply leaves the dialog open with the typed
 * values, so the clerk can correct them and confirm again.
 */
#include "packages/nfe/ui/tf_inutilizacao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "packages/nfe/ui/memo_motivo.h"

namespace packages::nfe::ui {

namespace {

QLineEdit* EditInteiro(QWidget* pai, const char* nome) {
  auto* edit = new QLineEdit(pai);
  edit->setObjectName(nome);
  // Nine digits at most, so a typed number fits an int. The validator belongs to the edit and is
  // freed with it; it limits typing, not setText().
  edit->setValidator(new QIntValidator(0, 999999999, edit));
  return edit;
}

// Text that is empty or not a number gives 0, and outer blanks are dropped: " 20 " reads 20.
int Numero(const QLineEdit* edit) { return edit->text().trimmed().toInt(); }

}  // namespace

TfInutilizacao::TfInutilizacao(TdmNfe& dm, QWidget* parent)
    : TfCadastro(parent), dm_(dm), inutilizacao_(dm) {
  setObjectName("fInutilizacao");
  setWindowTitle("Inutilização de Numeros Nfe");
  SetFuncCadastro(&dm.Funcoes());
  btnOK()->setText("&Confirmar");

  auto* campos = new QFormLayout();
  edtCNPJ_ = new QLineEdit(tabCadastro());
  edtCNPJ_->setObjectName("edtCNPJ");
  edtCNPJ_->setReadOnly(true);
  cmbModelo_ = new QComboBox(tabCadastro());
  cmbModelo_->setObjectName("cmbModelo");
  cmbModelo_->addItems({"NF-e", "NFC-e"});
  edtSerie_ = EditInteiro(tabCadastro(), "edtSerie");
  edtAno_ = EditInteiro(tabCadastro(), "edtAno");
  edtNumeroInicial_ = EditInteiro(tabCadastro(), "edtNumeroInicial");
  edtNumeroFinal_ = EditInteiro(tabCadastro(), "edtNumeroFinal");
  mmoMotivo_ = new QPlainTextEdit(tabCadastro());
  mmoMotivo_->setObjectName("mmoMotivo");
  LigaMemoMotivo(mmoMotivo_, 255);
  chkNoValidate_ = new QCheckBox("Inutlizar sem validações do Varejon", tabCadastro());
  chkNoValidate_->setObjectName("chkNoValidate");
  campos->addRow("CNPJ", edtCNPJ_);
  campos->addRow("Modelo", cmbModelo_);
  campos->addRow("Série", edtSerie_);
  campos->addRow("Ano", edtAno_);
  campos->addRow("Número Inicial", edtNumeroInicial_);
  campos->addRow("Número Final", edtNumeroFinal_);
  campos->addRow("Justificativa", mmoMotivo_);
  campos->addRow(chkNoValidate_);
  LayoutCadastro()->addLayout(campos);

  auto* grupo = new QGroupBox("Retorno", tabCadastro());
  grupo->setObjectName("grpRetorno");
  auto* layoutRetorno = new QVBoxLayout(grupo);
  mmoRetorno_ = new QPlainTextEdit(grupo);
  mmoRetorno_->setObjectName("mmoRetorno");
  mmoRetorno_->setReadOnly(true);
  layoutRetorno->addWidget(mmoRetorno_);
  LayoutCadastro()->addWidget(grupo);

  // Connected after addItems, which already moves the index from -1 to 0; connected earlier, the
  // handler would look up a series during construction.
  connect(cmbModelo_, &QComboBox::currentIndexChanged, this, [this] { cmbModeloChange(); });
  SetPrimeiroControle(edtNumeroInicial_);
}

DadosInutilizacao TfInutilizacao::Dados() const {
  DadosInutilizacao d;
  d.cnpj = edtCNPJ_->text().toStdString();
  // With no model chosen (index -1) the model goes out as an empty string.
  d.modelo = cmbModelo_->currentIndex() < 0 ? std::string() : cmbModelo_->currentText().toStdString();
  d.serie = Numero(edtSerie_);
  d.ano = Numero(edtAno_);
  d.numeroInicial = Numero(edtNumeroInicial_);
  d.numeroFinal = Numero(edtNumeroFinal_);
  d.justificativa = mmoMotivo_->toPlainText().toStdString();
  d.semValidacao = chkNoValidate_->isChecked();
  return d;
}

void TfInutilizacao::FormShow() {
  TfCadastro::FormShow();
  const DadosInutilizacao d = inutilizacao_.Preparar();
  edtCNPJ_->setText(QString::fromStdString(d.cnpj));
  {
    // Keeps cmbModeloChange from running while the prepared model is set: the series comes from
    // the same prepared record, not from a second lookup.
    const QSignalBlocker bloqueio(cmbModelo_);
    cmbModelo_->setCurrentText(QString::fromStdString(d.modelo));
  }
  edtSerie_->setText(QString::number(d.serie));
  edtAno_->setText(QString::number(d.ano));
  edtNumeroInicial_->clear();
  edtNumeroFinal_->clear();
  mmoMotivo_->clear();
  chkNoValidate_->setChecked(d.semValidacao);
  mmoRetorno_->clear();
  edtNumeroInicial_->setFocus();
}

void TfInutilizacao::cmbModeloChange() {
  edtSerie_->setText(QString::number(inutilizacao_.SerieDoModelo(cmbModelo_->currentText().toStdString())));
}

void TfInutilizacao::btnOKClick() {
  try {
    // Validar gives back the first refusal or nothing. A refusal is shown, its control takes the
    // focus and nothing is sent; kNenhum leaves the focus where it was.
    const auto recusa = inutilizacao_.Validar(Dados());
    if (recusa) {
      dm_.Funcoes().Alerta(recusa->mensagem, platform::kAlertaInformacao);
      switch (recusa->campo) {
        case CampoInutilizacao::kJustificativa: mmoMotivo_->setFocus(); break;
        case CampoInutilizacao::kNumeroInicial: edtNumeroInicial_->setFocus(); break;
        case CampoInutilizacao::kNumeroFinal: edtNumeroFinal_->setFocus(); break;
        case CampoInutilizacao::kNenhum: break;
      }
      return;
    }
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
    return;
  }
  InutilizarNumeros();
}

void TfInutilizacao::InutilizarNumeros() {
  mmoRetorno_->clear();
  const ResultadoInutilizacao r = inutilizacao_.InutilizarNumeros(Dados());
  // The reply is shown whether or not the range was voided; on a refusal it is what the clerk
  // reads in the dialog that stays open.
  mmoRetorno_->setPlainText(QString::fromStdString(r.retorno));
  if (r.inutilizado) accept();
}

void AbrirInutilizacao(TdmNfe& dm, QWidget* parent, std::function<void(::nfe::TFiscalNFe&)> aposConfigurar) {
  TfInutilizacao dialogo(dm, parent);
  // Set before exec(), because the component is configured while the modal loop runs.
  dialogo.Inutilizacao().AposConfigurar = std::move(aposConfigurar);
  dialogo.exec();
}

}  // namespace packages::nfe::ui
