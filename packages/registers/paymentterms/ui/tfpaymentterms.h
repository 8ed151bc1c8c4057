// TFPaymentterms ("Condições de pagamento"): the payment terms register's
// browse form, and TFCadastroPaymentterms ("Cadastro de condições de
// pagamento"), its edit form; the package registers both. The data module
// and the one edit form the browse forms share are made when the first form
// is created and go when the last one goes, so no object of the package
// outlives its unload and a host without "funcBasico" gets the host's
// refusal at form creation, not a failure at load. UI thread only.
#pragma once

#include <memory>

#include "packages/common/ui/data_aware.h"
#include "packages/common/ui/tf_basico.h"
#include "packages/common/ui/tf_cadastro.h"
#include "packages/registers/common/ui/campo_busca.h"
#include "packages/registers/paymentterms/dm_paymentterms.h"

namespace packages::paymentterms::ui {

class TFCadastroPaymentterms : public packages::ui::TfCadastro {
 public:
  // `mantem` keeps what the form works on alive while it lives (may be null).
  TFCadastroPaymentterms(TDmPaymentterms& dm, std::shared_ptr<void> mantem = {});

  packages::ui::DbEdit* edtCodigo() const { return edtCodigo_; }
  packages::ui::DbEdit* edtDescricao() const { return edtDescricao_; }
  packages::ui::DbEdit* edtQtdeParcelas() const { return edtQtdeParcelas_; }
  packages::ui::DbCalcEdit* edtJuros() const { return edtJuros_; }
  registers::ui::CampoBusca& FormaPagamento() const { return *formaPagamento_; }

  bool IsValidData() override;

 private:
  TDmPaymentterms& dm_;
  std::shared_ptr<void> mantem_;
  packages::ui::DbEdit* edtCodigo_;
  packages::ui::DbEdit* edtDescricao_;
  packages::ui::DbEdit* edtQtdeParcelas_;
  packages::ui::DbCalcEdit* edtJuros_;
  registers::ui::CampoBusca* formaPagamento_;
};

// What the package's forms share: the data module and the edit form.
struct ModuloPaymentterms {
  explicit ModuloPaymentterms(TFuncoes& funcoes);
  ~ModuloPaymentterms();
  std::unique_ptr<TDmPaymentterms> dm;
  std::unique_ptr<TFCadastroPaymentterms> cadastro;

  // The one shared instance, made on the first call with `mainForm`'s
  // helper (throws when it has none).
  static std::shared_ptr<ModuloPaymentterms> Obtem(QWidget* mainForm);
};

class TFPaymentterms : public packages::ui::TfBasico {
 public:
  // `mainForm` carries "funcBasico".
  explicit TFPaymentterms(QWidget* mainForm);
  ~TFPaymentterms() override;

  TDmPaymentterms& DmPaymentterms() const { return *modulo_->dm; }
  TFCadastroPaymentterms* frmCadastro() const { return modulo_->cadastro.get(); }

 private:
  std::shared_ptr<ModuloPaymentterms> modulo_;
};

}  // namespace packages::paymentterms::ui
