// TfCancelamento ("Cancelamento de NF-e"): the reason memo and the confirm
// button over CancelamentoNfe for the notes marked in the main list. With a
// mailbox command pending the dialog takes the reason from MotivoComando,
// confirms itself and closes through tmrFecharForm; a reason too short
// leaves its message in WindowsReturn and the dialog open for a longer one.
// UI thread.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "packages/nfe/cancelamento_nfe.h"

class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace packages::nfe::ui {

class TfCancelamento : public QDialog {
 public:
  TfCancelamento(TdmNfe& dm, EmissaoNfe& emissao, std::vector<size_t> marcadas, QWidget* parent = nullptr);

  const std::string& MotivoComando() const { return motivoComando_; }
  void SetMotivoComando(std::string motivo) { motivoComando_ = std::move(motivo); }

  QPlainTextEdit* mmoMotivo() const { return mmoMotivo_; }
  QPushButton* btnOK() const { return btnOK_; }
  QTimer* tmrFecharForm() const { return tmrFecharForm_; }
  CancelamentoNfe& Cancelamento() { return cancelamento_; }

  void FormShow();
  void btnOKClick();
  void FecharForm();
  void tmrFecharFormTimer();

 protected:
  void showEvent(QShowEvent* event) override;

 private:

  TdmNfe& dm_;
  CancelamentoNfe cancelamento_;
  std::vector<size_t> marcadas_;
  std::string motivoComando_;
  bool mostrado_ = false;
  bool trocaLigada_ = false;
  QPlainTextEdit* mmoMotivo_;
  QPushButton* btnOK_;
  QTimer* tmrFecharForm_;
};

// The main form's "&Cancelar NF-e": shows the dialog modally over `marcadas`
// and returns what the clerk is to be told of the notes it handled, which
// the caller shows once its list shows them (empty under a mailbox command,
// whose outcome is the reply, and when nothing was confirmed). With a
// mailbox command pending, `motivoComando` is the command's reason.
ResumoCancelamento AbrirCancelamento(TdmNfe& dm, EmissaoNfe& emissao, const std::vector<size_t>& marcadas,
                                     const std::string& motivoComando = {}, QWidget* parent = nullptr);

// The mailbox "CANCELAR" without a screen: the reply (also in WindowsReturn),
// "OK;..." or "ERROR;..." as CancelamentoNfe::Comando gives it.
std::string CancelarPorComando(TdmNfe& dm, EmissaoNfe& emissao, const std::vector<size_t>& marcadas,
                               const std::string& motivo);

}  // namespace packages::nfe::ui
