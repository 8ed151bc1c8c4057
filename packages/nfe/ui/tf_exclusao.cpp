/*
 * Asks for a reason and passes it, with the marked rows, to ExclusaoNfe, whose Confirmar() does
 * the deletion and tells whether the dialog may close. AbrirExclusao() is the entry point and
 * installs the caller's configuration callback before the dialog runs.
 */
#include "packages/nfe/ui/tf_exclusao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/nfe/ui/botoes_confirmacao.h"
#include "packages/nfe/ui/memo_motivo.h"

namespace packages::nfe::ui {

// Keeps its own list of marked rows. They are positions, not note identifiers, so the note list
// must keep its order while the dialog is open.
Tfexclusao::Tfexclusao(TdmNfe& dm, std::vector<size_t> marcadas, QWidget* parent)
    : QDialog(parent), dm_(dm), exclusao_(dm), marcadas_(std::move(marcadas)) {
  setObjectName("fexclusao");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle("Exclusão de Nota Fiscal");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Motivo da Exclusão:", this));
  mmoMotivo_ = new QPlainTextEdit(this);
  mmoMotivo_->setObjectName("mmoMotivo");
  LigaMemoMotivo(mmoMotivo_, 255);
  layout->addWidget(mmoMotivo_);
  const BotoesConfirmacao botoes = AdicionaBotoesConfirmacao(this, layout);
  btnOK_ = botoes.btnOK;
  QPushButton* btnCancelar = botoes.btnCancelar;
  connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
}

void Tfexclusao::btnOKClick() {
  try {
    // False keeps the dialog open with the reason intact; an exception is shown and then the
    // dialog closes as it does on success.
    if (!exclusao_.Confirmar(mmoMotivo_->toPlainText().toStdString(), marcadas_)) return;
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
  }
  accept();
}

void AbrirExclusao(TdmNfe& dm, const std::vector<size_t>& marcadas, QWidget* parent,
                   std::function<void(::nfe::TFiscalNFe&)> aposConfigurar) {
  Tfexclusao dialogo(dm, marcadas, parent);
  // Set before exec(), since Confirmar() runs inside that modal call.
  dialogo.Exclusao().AposConfigurar = std::move(aposConfigurar);
  dialogo.exec();
}

void Tfexclusao::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
}

}  // namespace packages::nfe::ui
