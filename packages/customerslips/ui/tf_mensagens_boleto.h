// TfMensagensBoleto ("Mensagens Boleto"): the dialog that edits slip texts,
// either the company's defaults or those of the ticked receivables: subject,
// copy address, statement lines 2 and 3, and (hidden) the four instruction
// lines. The first statement line has no edit and is handed back unchanged.
// A register form: btnOK and Esc confirm; btnCancelar and the window's close
// button cancel. UI thread only.
#pragma once

#include "packages/common/ui/tf_cadastro.h"
#include "packages/customerslips/dm_customerslips.h"

class QGroupBox;
class QKeyEvent;
class QLineEdit;

namespace packages::customerslips::ui {

class TfMensagensBoleto : public packages::ui::TfCadastro {
 public:
  explicit TfMensagensBoleto(QWidget* parent = nullptr);

  // Shows `textos` in the edits; Textos() gives them back as edited.
  void Carrega(const MensagensBoleto& textos);
  MensagensBoleto Textos() const;

  QLineEdit* edtAssunto() const { return edtAssunto_; }
  QLineEdit* edtEmailCopia() const { return edtEmailCopia_; }
  QLineEdit* edtDemostrativo2() const { return edtDemostrativo2_; }
  QLineEdit* edtDemostrativo3() const { return edtDemostrativo3_; }
  QLineEdit* edtInstrucoes(int n) const { return edtInstrucoes_[n - 1]; }

  void btnOKClick() override;

 protected:
  // Esc clicks btnOK, the dialog's cancel button; closing the window still
  // cancels.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  MensagensBoleto carregado_;
  QLineEdit* edtAssunto_;
  QLineEdit* edtEmailCopia_;
  QLineEdit* edtDemostrativo2_;
  QLineEdit* edtDemostrativo3_;
  QLineEdit* edtInstrucoes_[4];
  QGroupBox* grpInstrucoes_;
};

}  // namespace packages::customerslips::ui
