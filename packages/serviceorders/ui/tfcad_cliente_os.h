// Tfcad_cliente_os: the quick customer register of the service desk
// ("Cadastro de Cliente"): name, document, birth date, one address filled
// from the postal code, and the residential, mobile and commercial phones.
// Opened by a caller with a parameter (field 1: a customer id to correct)
// it saves, replies the customer's id through the mailbox and closes; from
// the list it stays open with empty rows for the next customer. The rules
// live in Tdmcad_cliente. UI thread only.
#pragma once

#include <memory>

#include "packages/common/ui/tf_cadastro.h"
#include "packages/serviceorders/cep_os.h"
#include "packages/serviceorders/dm_cad_cliente.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace packages::serviceorders::ui {

class Tfcad_cliente_os : public packages::ui::TfCadastro {
 public:
  explicit Tfcad_cliente_os(QWidget* mainForm);
  ~Tfcad_cliente_os() override;

  Tdmcad_cliente* Dm() const { return dm_.get(); }
  // The lookup's settings (read from the registry when the form shows).
  void SetConfiguracaoCep(TFiscalCEP::Configuracao config) { cep_ = std::move(config); }

  void FormShow() override;
  void btnOKClick() override;
  void btnPesquisarClick();
  void edtCod_CidadeExit();

 private:
  void MostraDados();
  void LeDados();
  bool Chamado() const;

  TFuncoes& f_;
  std::unique_ptr<Tdmcad_cliente> dm_;
  std::optional<TFiscalCEP::Configuracao> cep_;

  QLineEdit* edtParametros_;
  QLineEdit* edtRazao_;
  QLineEdit* edtCPF_;
  QDateEdit* edtData_Nasc_;
  QLineEdit* edtEndereco_;
  QLineEdit* edtBairro_;
  QLineEdit* edtNumero_;
  QLineEdit* edtCod_Cidade_;
  QLineEdit* edtCidade_;
  QLineEdit* edtDDD_Res_;
  QLineEdit* edtTel_Res_;
  QLineEdit* edtDDD_Cel_;
  QLineEdit* edtCel_;
  QLineEdit* edtDDD_Com_;
  QLineEdit* edtTel_Com_;
  QLineEdit* edtCep_Pesquisa_;
  QPushButton* btnPesquisar_;
};

}  // namespace packages::serviceorders::ui
