// The invoice hand-off's windows: TFEmissao_NotaFiscal, the dialog in which
// the user confirms generating the order's invoice (answer 1) or gives up
// (2), with the invoice's state and the "Forçar novo número NF-e" choice;
// the dimmed backdrop shown behind it; and Tfemissao_notafiscal_emissao,
// the registered form another program opens with "…;GERAR_NOTA;<order
// id>;<company>" to invoice one order; it closes itself afterwards.
// UI thread only.
#pragma once

#include <QDialog>
#include <memory>

#include "packages/serviceorders/nota_fiscal_os.h"
#include "packages/serviceorders/operacao_fat_os.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace packages::serviceorders::ui {

class TFEmissao_NotaFiscal : public QDialog {
 public:
  // With `funcoes` the billing operation of the order can be confirmed or
  // changed (written at once); without it the group is not shown.
  explicit TFEmissao_NotaFiscal(const DadosNotaOS& dados, QWidget* owner = nullptr, TFuncoes* funcoes = nullptr);
  // 1 generate, 2 give up.
  int Resposta() const { return resposta_; }
  bool ForcarNovoNumero() const;
  // The state panel's text for an invoice state.
  static QString TextoSituacao(int situacao);
  void btnPesq_Op_FatClick();
  void edtOp_FatExit();

 protected:
  // Placed and sized as every package window (as wide as its title).
  void showEvent(QShowEvent* event) override;

 private:
  int resposta_ = 2;
  QLabel* panelSituacaoNota_;
  QCheckBox* chkForcarNovoNumero_;
  void MostraOperacao(const OperacaoFat& op);
  TFuncoes* funcoes_;
  std::unique_ptr<OperacaoFaturamentoOS> operacao_;
  QLineEdit* edtOp_Fat_ = nullptr;
  QLineEdit* edtDesc_Op_Fat_ = nullptr;
};

// Shows the emission dialog over a black backdrop (alpha 160) covering the
// main form; answers as NotaFiscalOS::OnEmissao expects.
int MostraEmissao(QWidget* mainForm, const DadosNotaOS& dados, bool& forcarNovoNumero, TFuncoes* funcoes = nullptr);

class Tfemissao_notafiscal_emissao : public QDialog {
 public:
  explicit Tfemissao_notafiscal_emissao(QWidget* mainForm);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Executa();

  QWidget* mainForm_;
  TFuncoes& f_;
  QLineEdit* edtParametros_;
  QTimer* tmrFechar_;
  bool executou_ = false;
};

}  // namespace packages::serviceorders::ui
