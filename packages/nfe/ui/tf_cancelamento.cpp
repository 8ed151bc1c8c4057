/*
 * Asks for a cancellation reason and hands it, with the marked rows, to CancelamentoNfe. In normal
 * use the clerk types and confirms; with a command pending, the first show fills in the reason and
 * confirms by itself. Both ways go through btnOKClick and, unless the reason is refused, close
 * through the timer. SetMotivoComando has to be called before the dialog is shown.
 */
#include "packages/nfe/ui/tf_cancelamento.h"

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/nfe/ui/botoes_confirmacao.h"
#include "packages/nfe/ui/memo_motivo.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/core/dialogs.h"

namespace packages::nfe::ui {

namespace {

constexpr int kMaximoMotivo = 255;

}  // namespace

TfCancelamento::TfCancelamento(TdmNfe& dm, EmissaoNfe& emissao, std::vector<size_t> marcadas, QWidget* parent)
    : QDialog(parent), dm_(dm), cancelamento_(dm, emissao), marcadas_(std::move(marcadas)) {
  setObjectName("fCancelamento");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle("Cancelamento de NF-e");
  auto* layout = new QVBoxLayout(this);
  auto* rotulo = new QLabel("Motivo do Cancelamento:", this);
  layout->addWidget(rotulo);
  mmoMotivo_ = new QPlainTextEdit(this);
  mmoMotivo_->setObjectName("mmoMotivo");
  rotulo->setBuddy(mmoMotivo_);
  layout->addWidget(mmoMotivo_);
  // A clerk who opened the cancellation by mistake backs out without it.
  const BotoesConfirmacao botoes = AdicionaBotoesConfirmacao(this, layout);
  btnOK_ = botoes.btnOK;
  connect(botoes.btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
  tmrFecharForm_ = new QTimer(this);
  tmrFecharForm_->setObjectName("tmrFecharForm");
  tmrFecharForm_->setInterval(10);
  connect(tmrFecharForm_, &QTimer::timeout, this, [this] { tmrFecharFormTimer(); });
  connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TfCancelamento::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
  // A dialog can be shown more than once, and a second FormShow would confirm the command again.
  if (mostrado_) return;
  mostrado_ = true;
  FormShow();
}

void TfCancelamento::FormShow() {
  if (!dm_.Funcoes().WindowsParams().empty()) {
    mmoMotivo_->setPlainText(QString::fromStdString(motivoComando_));
    btnOKClick();
  }
  // Connected after the command's reason is set, so that text goes in without being upper-cased or
  // cut at 255. The flag prevents a second connection.
  if (!trocaLigada_) {
    trocaLigada_ = true;
    LigaMemoMotivo(mmoMotivo_, kMaximoMotivo);
  }
}

void TfCancelamento::btnOKClick() {
  try {
    // A short reason keeps the dialog open, also under a mailbox command:
    // the clerk may type a longer one (the reply already says why).
    if (!cancelamento_.Confirmar(mmoMotivo_->toPlainText().toStdString(), marcadas_)) return;
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(std::string("Erro no cancelamento.\r[") + e.what() + "]", platform::kAlertaErro);
  }
  FecharForm();
}

// FormShow may get here from inside showEvent, so accept() waits for the timer and runs from
// exec()'s event loop.
void TfCancelamento::FecharForm() { tmrFecharForm_->start(); }

void TfCancelamento::tmrFecharFormTimer() {
  // The timer repeats every 10 ms until stopped.
  tmrFecharForm_->stop();
  accept();
}

ResumoCancelamento AbrirCancelamento(TdmNfe& dm, EmissaoNfe& emissao, const std::vector<size_t>& marcadas,
                                     const std::string& motivoComando, QWidget* parent) {
  TfCancelamento dialogo(dm, emissao, marcadas, parent);
  // Read before exec(), so the result follows the state at opening.
  const bool comando = !dm.Funcoes().WindowsParams().empty();
  if (comando) dialogo.SetMotivoComando(motivoComando);
  dialogo.exec();
  // A box would stall the command: its sender reads the reply instead.
  return comando ? ResumoCancelamento{} : dialogo.Cancelamento().Resumo();
}

std::string CancelarPorComando(TdmNfe& dm, EmissaoNfe& emissao, const std::vector<size_t>& marcadas,
                               const std::string& motivo) {
  CancelamentoNfe cancelamento(dm, emissao);
  return cancelamento.Comando(motivo, marcadas);
}

}  // namespace packages::nfe::ui
