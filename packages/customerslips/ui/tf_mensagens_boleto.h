// TfMensagensBoleto ("Mensagens Boleto"): the dialog that edits slip texts,
// either the company's defaults or those of the ticked receivables: subject,
// copy address, statement lines 2 and 3, and (hidden) the four instruction
// lines. The first statement line has no edit and is handed back unchanged.
// btnOK and Esc confirm; btnCancelar cancels. UI thread only.
#pragma once

#include <QDialog>

#include "packages/customerslips/dm_customerslips.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace packages::customerslips::ui {

class TfMensagensBoleto : public QDialog {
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
  QPushButton* btnOK() const { return btnOK_; }
  QPushButton* btnCancelar() const { return btnCancelar_; }

  void btnOKClick();

 protected:
  // Placed and sized as every package window (as wide as its title).
  void showEvent(QShowEvent* event) override;
  // Esc confirms, as the OK button is also the dialog's cancel button.
  void reject() override;

 private:
  MensagensBoleto carregado_;
  QLineEdit* edtAssunto_;
  QLineEdit* edtEmailCopia_;
  QLineEdit* edtDemostrativo2_;
  QLineEdit* edtDemostrativo3_;
  QLineEdit* edtInstrucoes_[4];
  QGroupBox* grpInstrucoes_;
  QPushButton* btnOK_;
  QPushButton* btnCancelar_;
  bool cancelado_ = false;
};

}  // namespace packages::customerslips::ui
