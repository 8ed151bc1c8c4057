// TfEncerramento: the phase chooser of a closing ("Tipo de Encerramento")
// or a cancellation ("Tipo de Cancelamento"): its search button lists the
// phases the opener put in cdsPesq_Encerr and writes the chosen one into
// the order (phase key, description and its type as the state), closing
// at once; OK or cancel leave without a phase. UI thread only.
#pragma once

#include <QDialog>

#include "packages/serviceorders/dm_os_simplificada.h"

class QGroupBox;
class QLineEdit;

namespace packages::serviceorders::ui {

class TfEncerramento : public QDialog {
 public:
  // `cancelamento`: opened by the cancellation (its captions).
  TfEncerramento(TdmOs_Simplificada& dm, bool cancelamento, QWidget* owner = nullptr);

  void btnPesq_Tipo_PagtoClick();

 protected:
  // Placed and sized as every package window (as wide as its title).
  void showEvent(QShowEvent* event) override;

 private:
  TdmOs_Simplificada& dm_;
  QGroupBox* GroupBox1_;
  QLineEdit* edtEncerramento_;
};

// Shows the chooser modally (EncerramentoOS / CancelamentoOS OnEscolheFase).
void EscolheFaseComDialogo(TdmOs_Simplificada& dm, bool cancelamento, QWidget* owner);

}  // namespace packages::serviceorders::ui
