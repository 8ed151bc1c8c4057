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

class QComboBox;
class QDateEdit;
class QLabel;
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
  // Opened from the order list's menu: a save keeps the form open for the
  // next customer. Any other opener is a caller answered with the customer.
  void SetAbertoPelaLista(bool lista) { abertoPelaLista_ = lista; }

  void FormShow() override;
  void btnOKClick() override;
  void btnPesquisarClick();
  void edtCod_CidadeExit();
  void btnPesq_EntregaClick();
  // Person ("F") or company ("J") captions of the name, document and date.
  void rdTipoPessoaClick();
  void btnCancelarClick() override;
  // True when nothing typed would be lost, or the user agreed to lose it.
  bool ValidaDataLocal();
  void SetboolAlteracoesLocal(bool alterado) { boolAlteracoes_ = alterado; }
  bool Alterado() const { return boolAlteracoes_; }

 private:
  void MostraDados();
  void LeDados();
  bool Chamado() const;
  void MostraCidade();
  // The edit where the value of a refused column is typed.
  QWidget* EditDe(const std::string& coluna) const;

  // Something was typed since the form showed or saved; the user agreed to
  // leave without saving.
  bool boolAlteracoes_ = false;
  bool boolSair_ = false;
  bool carregando_ = false;
  bool abertoPelaLista_ = false;

  TFuncoes& f_;
  std::unique_ptr<Tdmcad_cliente> dm_;
  std::optional<TFiscalCEP::Configuracao> cep_;

  QLineEdit* edtParametros_;
  QComboBox* rdTipoPessoa_;
  QComboBox* rdAtivo_;
  QComboBox* rdContribuinte_;
  QLabel* lblRazao_;
  QLabel* lblFantasia_;
  QLabel* lblCPF_;
  QLabel* lblIE_;
  QLabel* lblData_Nasc_;
  QLineEdit* edtFantasia_;
  QLineEdit* edtEmail_;
  QLineEdit* edtIE_;
  QLineEdit* edtComplemento_;
  QLineEdit* edtObs_End_;
  QLineEdit* edtUF_;
  QPushButton* btnPesq_Entrega_;
  QLineEdit* edtRamal_Com_;
  QLineEdit* edtRazao_;
  QLineEdit* edtCPF_;
  QDateEdit* edtDt_Cadastro_ = nullptr;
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
  QLineEdit* edtCep_;
  QPushButton* btnPesquisar_;
};

}  // namespace packages::serviceorders::ui
