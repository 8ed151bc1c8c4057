// TfLancamentos_OS: the payment dialog of the edit form ("Lançamento de
// Títulos"): one payment of the order, new (editable) or opened from the
// grid (view mode: only deleting acts). OK checks the payment and keeps it
// in the order; cancel drops a new one. The rules live in PagamentosOS.
// UI thread only.
#pragma once

#include <QDialog>

#include "packages/serviceorders/formas_pagamento_os.h"
#include "packages/serviceorders/pagamentos_os.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace packages::serviceorders::ui {

class TfLancamentos_OS : public QDialog {
 public:
  // `tipo`: 1 cash, 2 cheque, 3 other forms; `linha` the payment's row.
  TfLancamentos_OS(PagamentosOS& pagamentos, TdmOs_Simplificada& dm, int tipo, size_t linha, bool novo,
                   QWidget* owner = nullptr);

  void btnOKClick();
  void btnCancelarClick();
  // Drops a payment being entered, then closes.
  void reject() override;
  void navigatorLacamentoClick();
  void btnPesq_Tipo_PagtoClick();
  void edtCod_Tipo_PgExit();
  void btnPesq_BancoClick();
  void edtCod_BancoExit();
  FormasPagamentoOS& Formas() { return formas_; }
  int Tipo() const { return tipo_; }

 protected:
  // Placed and sized as every package window (as wide as its title).
  void showEvent(QShowEvent* event) override;

 private:
  void Grava();
  // The form and bank columns of the payment into their edits.
  void MostraFormaEBanco();

  PagamentosOS& pagamentos_;
  TdmOs_Simplificada& dm_;
  int tipo_;
  size_t linha_;
  bool novo_;
  bool concluido_ = false;
  FormasPagamentoOS formas_;
  QLineEdit* edtCod_Tipo_Pg_;
  QLineEdit* edtDesc_Tipo_Pg_;
  QPushButton* btnPesq_Tipo_Pagto_;
  QLineEdit* edtNome_Banco_;
  QPushButton* btnPesq_Banco_;
  QLineEdit* edtValor_;
  QLineEdit* edtCod_Banco_;
  QLineEdit* edtAgencia_;
  QLineEdit* edtNr_Doc_;
  QDateEdit* edtDt_Vencimento_;
  QLineEdit* edtNome_Titular_;
  QPushButton* btnOK_;
};

}  // namespace packages::serviceorders::ui
