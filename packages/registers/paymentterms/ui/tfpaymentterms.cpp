/*
 * Builds the payment terms list and its edit form over one shared data module. A list form gets
 * the module from Obtem, loads the data, hands the set to its grid and then connects the shared
 * edit form to the same set. In the edit form, the search button and leaving the code both go
 * through ExecutaBusca to the data module, which writes the form into the row. The module lives as
 * long as something holds it, and its edit form must go before its data module.
 */
#include "packages/registers/paymentterms/ui/tfpaymentterms.h"

#include <QLabel>
#include <QVBoxLayout>

#include "packages/common/ui/host_objects.h"
#include "packages/registers/common/ui/confere_campo.h"
#include "packages/registers/common/ui/grade_registro.h"

namespace packages::paymentterms::ui {

namespace pui = packages::ui;

namespace {

// Adds a caption and, below it, an edit bound to the field `campo`. `form` is the Qt parent of
// both, so callers do not delete the returned edit.
pui::DbEdit* Campo(QWidget* form, QVBoxLayout* layout, const char* legenda, const char* nome, const char* campo) {
  layout->addWidget(new QLabel(QString::fromUtf8(legenda), form));
  auto* edit = new pui::DbEdit(campo, form);
  edit->setObjectName(nome);
  layout->addWidget(edit);
  return edit;
}

}  // namespace

// `dm` is kept by reference and must outlive the form. A form opened on its own passes the module
// as `mantem` for that reason.
TFCadastroPaymentterms::TFCadastroPaymentterms(TDmPaymentterms& dm, std::shared_ptr<void> mantem)
    : TfCadastro(nullptr), dm_(dm), mantem_(std::move(mantem)) {
  setObjectName("TFCadastroPaymentterms");
  setWindowTitle(QString::fromUtf8("Cadastro de condições de pagamento"));
  QVBoxLayout* layout = LayoutCadastro();
  edtCodigo_ = Campo(this, layout, "Código", "edtCodigo", "COPA_ID");
  edtCodigo_->setReadOnly(true);  // filled at save
  edtCodigo_->setStyleSheet("background-color: #d4d0c8;");
  edtDescricao_ = Campo(this, layout, "Descrição", "edtDescricao", "COPA_DESCRICAO");
  edtDescricao_->setMaxLength(50);  // the column's size
  edtQtdeParcelas_ = Campo(this, layout, "Qtde parcelas", "edtQtdeParcelas", "COPA_QTDE_PARCELAS");
  layout->addWidget(new QLabel("Juros", this));
  edtJuros_ = new pui::DbCalcEdit("COPA_JUROS", 2, this);
  edtJuros_->setObjectName("edtJuros");
  layout->addWidget(edtJuros_);
  // With kSoBotao the search opens from the button alone, not from a key in the code edit.
  formaPagamento_ = new registers::ui::CampoBusca(
      this, layout, "Forma pagamento", {"edtFormaPagamento", "edtDescricaoFormaPagamento", "btnFormaPagamento"},
      "COPA_GENE_ID_FORMA_PGTO", "FORMA_PAGAMENTO", registers::ui::CampoBusca::Teclas::kSoBotao);
  formaPagamento_->Descricao()->setStyleSheet("background-color: #d4d0c8;");
  layout->addStretch();

  formaPagamento_->OnBotao = [this] {
    // Stays false unless the search runs and a form is written.
    bool escolheu = false;
    registers::ui::ExecutaBusca(*this, dm_.Funcoes(),
                                [&](size_t linha) { escolheu = dm_.EscolheFormaPagamento(linha); });
    // QLineEdit clears its modified flag on setText, so the flag is set by hand once the search is
    // over: on after a choice, off after giving up.
    formaPagamento_->Codigo()->setModified(escolheu);
    formaPagamento_->Codigo()->setFocus();
  };
  formaPagamento_->OnSai = [this](const std::string& texto) {
    registers::ui::ExecutaBusca(*this, dm_.Funcoes(),
                                [&](size_t linha) { dm_.SaiCodigoFormaPagamento(linha, texto); });
  };
  SetDataSetCadastro(&dm_.cdsPaymentterms);
  SetFuncCadastro(&dm_.Funcoes());
  SetPrimeiroControle(edtDescricao_);
}

bool TFCadastroPaymentterms::IsValidData() {
  // Comes before the number checks, so the payment form's code is settled before the save goes on.
  formaPagamento_->ConfirmaCodigo();
  TFuncoes& funcoes = dm_.Funcoes();
  // The second check runs only if the first passes, so the user gets one warning at a time: with
  // "tres" and "1,5x" only the instalments are reported.
  return registers::ui::ConfereInteiro(funcoes, edtQtdeParcelas_, "Qtde parcelas") &&
         registers::ui::ConfereNumero(funcoes, edtJuros_, "Juros");
}

ModuloPaymentterms::ModuloPaymentterms(TFuncoes& funcoes) : dm(std::make_unique<TDmPaymentterms>(funcoes)) {
  // No `mantem` is passed: the module owns this form, and a form that held the module in turn
  // would keep both alive for good.
  cadastro = std::make_unique<TFCadastroPaymentterms>(*dm);
}

// The edit form refers to *dm, so it has to be destroyed first.
ModuloPaymentterms::~ModuloPaymentterms() { cadastro.reset(); }

std::shared_ptr<ModuloPaymentterms> ModuloPaymentterms::Obtem(QWidget* mainForm) {
  // A weak reference keeps nothing alive: when the last holder goes, lock() gives null and the
  // next call makes a new module. While one lives, `mainForm` is not looked at.
  static std::weak_ptr<ModuloPaymentterms> atual;
  if (auto modulo = atual.lock()) return modulo;
  // If the helper is missing this throws before `atual` is set, so a later call starts afresh.
  auto modulo = std::make_shared<ModuloPaymentterms>(pui::FuncBasico(mainForm));
  atual = modulo;
  return modulo;
}

TFPaymentterms::TFPaymentterms(QWidget* mainForm) : TfBasico(mainForm) {
  setObjectName("TFPaymentterms");
  setWindowTitle(QString::fromUtf8("Condições de pagamento"));
  Label1()->setText(QString::fromUtf8("Condições de pagamento"));
  modulo_ = ModuloPaymentterms::Obtem(mainForm);
  TFuncoes& funcoes = pui::FuncBasico(mainForm);
  SetFuncBasico(&funcoes);
  // The set is shared, so opening a second list form reloads the data of the first one too.
  modulo_->dm->Abre();
  SetCdsBasico(&modulo_->dm->cdsPaymentterms);
  FormCreate();
  TFCadastroPaymentterms* cadastro = modulo_->cadastro.get();
  SetFrmCadastro(cadastro);
  cadastro->SetDataSetCadastro(CdsBasico());
  cadastro->SetFuncCadastro(&funcoes);
  cadastro->SetPrimeiroControle(cadastro->edtDescricao());
  frmLocalizar().SetDataSet(CdsBasico());
  frmLocalizar().SetFuncoes(&funcoes);
  frmLocalizar().SetCaption("Localizar");
  // Under the mask an interest of 1.5 shows as "1,50".
  new registers::ui::GradeRegistro(grdBasico(), {{"COPA_ID", "Código"},
                                                 {"COPA_DESCRICAO", "Descrição"},
                                                 {"COPA_QTDE_PARCELAS", "Qtde parcelas"},
                                                 {"COPA_JUROS", "Juros"},
                                                 {"FORMA_PAGAMENTO", "Forma pagamento"}},
                                  {{"COPA_JUROS", ",0.00"}});
}

// The body runs before modulo_ is released, so the set still exists while the grid is detached
// from it.
TFPaymentterms::~TFPaymentterms() {
  // The grid lets go of the shared set before the module may go.
  SetCdsBasico(nullptr);
}

}  // namespace packages::paymentterms::ui
