// Tfexclusao ("Exclusão de Nota Fiscal"): asks the reason and deletes the
// chosen notes that were never authorised through ExclusaoNfe (their numbers
// voided first), then closes; failures are written on each note's log.
// UI thread.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "packages/nfe/exclusao_nfe.h"

class QPlainTextEdit;
class QPushButton;

namespace packages::nfe::ui {

class Tfexclusao : public QDialog {
 public:
  // `marcadas`: the rows of the data module's note list chosen in the grid.
  Tfexclusao(TdmNfe& dm, std::vector<size_t> marcadas, QWidget* parent = nullptr);

  ExclusaoNfe& Exclusao() { return exclusao_; }
  QPlainTextEdit* mmoMotivo() const { return mmoMotivo_; }
  QPushButton* btnOK() const { return btnOK_; }

  void btnOKClick();

 protected:
  // Placed and sized as every package window (as wide as its title).
  void showEvent(QShowEvent* event) override;

 private:
  TdmNfe& dm_;
  ExclusaoNfe exclusao_;
  std::vector<size_t> marcadas_;
  QPlainTextEdit* mmoMotivo_;
  QPushButton* btnOK_;
};

// The main form's "&Excluir NF-e": shows the dialog modally for the marked
// rows and frees it; the caller reloads its list afterwards.
void AbrirExclusao(TdmNfe& dm, const std::vector<size_t>& marcadas, QWidget* parent,
                   std::function<void(::nfe::TFiscalNFe&)> aposConfigurar = {});

}  // namespace packages::nfe::ui
