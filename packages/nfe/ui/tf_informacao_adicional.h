// Tfinformacaoadicional ("Informações Complementares"): the memo DBMemo1
// over the current note's NTFI_INFORMACAO_COMPL; every change is turned to
// upper case without the characters documents refuse (caret kept);
// "&Confirmar" stores it, cancel drops it. The caller hands the note over in
// edit, after its own checks. UI thread.
#pragma once

#include <QDialog>

#include "packages/nfe/informacao_adicional.h"

class QPlainTextEdit;
class QPushButton;

namespace packages::nfe::ui {

class Tfinformacaoadicional : public QDialog {
 public:
  explicit Tfinformacaoadicional(TdmNfe& dm, QWidget* parent = nullptr);

  void btnOKClick();
  void btnCancelarClick();

 protected:
  // Placed and sized as every package window (as wide as its title).
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Normaliza();

  InformacaoAdicional informacao_;
  bool concluido_ = false;
  QPlainTextEdit* DBMemo1_;
  QPushButton* btnOK_;
  QPushButton* btnCancelar_;
};

// Opens the dialog modally; true when the text was stored.
bool AbreInformacaoAdicional(TdmNfe& dm, QWidget* parent);

}  // namespace packages::nfe::ui
