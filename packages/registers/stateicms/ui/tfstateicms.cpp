/*
 * Builds the rates list and its edit form, both working on one Tdmstateicms that the list owns. In
 * the edit form, a search button or leaving a state code passes the current row to the data
 * module, which fills that side's fields. Confirming goes through IsValidData, which moves the
 * controls' values into the row before the data module judges it. The list loads its data when
 * shown, not when constructed.
 */
#include "packages/registers/stateicms/ui/tfstateicms.h"

#include <QLabel>
#include <QVBoxLayout>

#include "packages/common/ui/host_objects.h"
#include "packages/registers/common/ui/confere_campo.h"
#include "packages/registers/common/ui/grade_registro.h"
#include "platform/core/dialogs.h"

namespace packages::stateicms::ui {

namespace pui = packages::ui;

Tfcadstateicms::Tfcadstateicms(Tdmstateicms& dm, QWidget* parent) : TfCadastro(parent), dm_(dm) {
  setObjectName("Tfcadstateicms");
  setWindowTitle("Cadastro de ICMS por estado");
  QVBoxLayout* layout = LayoutCadastro();
  layout->addWidget(new QLabel("Código icms", this));
  edtCodigo_ = new pui::DbEdit("ICMS_ID", this);
  edtCodigo_->setObjectName("edtCodigo");
  layout->addWidget(edtCodigo_);
  origem_ = new registers::ui::CampoBusca(this, layout, "Estado origem",
                                           {"edtIcmsCodigo_Origem", "edtIcmsDecr_Origem", "btnIcms_Origem"},
                                           "ICMS_GENE_ID_UF_ORI", "ESTADO_ORIGEM",
                                           registers::ui::CampoBusca::Teclas::kAltBaixoEDescricao);
  // The destination has no search keys of its own: only its button.
  destino_ = new registers::ui::CampoBusca(this, layout, "Estado destino",
                                            {"edtIcmsCodigo_Destino", "edtIcmsDecr_Destino", "btnIcms_Destino"},
                                            "ICMS_GENE_ID_UF_DES", "ESTADO_DESTINO",
                                            registers::ui::CampoBusca::Teclas::kSoBotao);
  layout->addWidget(new QLabel("Valor aliquota", this));
  edtAliquota_ = new pui::DbCalcEdit("ICMS_VALOR_ALIQUOTA", 2, ",0.00 %", this);
  edtAliquota_->setObjectName("edtAliquota");
  layout->addWidget(edtAliquota_);
  layout->addStretch();

  for (auto [campo, lado] : {std::pair{origem_, Lado::kOrigem}, std::pair{destino_, Lado::kDestino}}) {
    // The handlers outlive the loop, so each keeps its own copy of the side. The plain variable is
    // needed because structured bindings cannot be captured by lambdas before C++20.
    const Lado l = lado;
    campo->OnBotao = [this, l] { registers::ui::ExecutaBusca(*this, dm_.Funcoes(), [this, l](size_t linha) {
                                   dm_.EscolheEstado(l, linha);
                                 }); };
    // The text is copied into the inner lambda too, so the lookup does not depend on the caller's
    // string.
    campo->OnSai = [this, l](const std::string& texto) {
      registers::ui::ExecutaBusca(*this, dm_.Funcoes(),
                                  [this, l, texto](size_t linha) { dm_.SaiCodigoEstado(l, linha, texto); });
    };
  }
  // Comes last, once the controls exist. Called from a constructor, it runs this class's version,
  // which binds cdsIcms after the base setup.
  FormCreate();
}

void Tfcadstateicms::FormCreate() {
  TfCadastro::FormCreate();
  SetDataSetCadastro(&dm_.cdsIcms);
}

// The order matters: pending codes are settled, the key's text is checked, and only then are the
// controls copied to the row. ValidaGravacao reads the row, not the controls, so calling it
// earlier would judge old values. With both states empty, the user gets the origin warning and the
// focus lands on the origin's code.
bool Tfcadstateicms::IsValidData() {
  // Without a data set or a current row there is nothing to validate, and the dereferences below
  // would be invalid.
  if (DataSetCadastro() == nullptr || !Linha()) return false;
  // A code still being typed is looked up first.
  origem_->ConfirmaCodigo();
  destino_->ConfirmaCodigo();
  if (!registers::ui::ConfereInteiro(dm_.Funcoes(), edtCodigo_, QString::fromUtf8("Código icms"))) return false;
  pui::GravaControles(this, *DataSetCadastro(), *Linha());
  const std::optional<RecusaIcms> recusa = dm_.ValidaGravacao(*Linha());
  if (!recusa) return true;
  dm_.Funcoes().Alerta(recusa->mensagem, platform::kAlertaAviso);
  switch (recusa->campo) {
    case RecusaIcms::Campo::kOrigem:
      origem_->Codigo()->setFocus();
      break;
    case RecusaIcms::Campo::kDestino:
      destino_->Codigo()->setFocus();
      break;
  }
  return false;
}

// The data module has to exist before its data set is handed to the base and before the edit form,
// which keeps a reference to it, is built.
Tfstateicms::Tfstateicms(QWidget* mainForm) : TfBasico(mainForm) {
  setObjectName("Tfstateicms");
  setWindowTitle("ICMS por estado");
  Label1()->setText("ICMS por estado");
  TFuncoes& funcoes = pui::FuncBasico(mainForm);
  dm_ = std::make_unique<Tdmstateicms>(funcoes);
  SetFuncBasico(&funcoes);
  SetCdsBasico(&dm_->cdsIcms);
  FormCreate();
  cadastro_ = std::make_unique<Tfcadstateicms>(*dm_, this);
  SetFrmCadastro(cadastro_.get());
}

// Destroys the edit form while the data module it refers to is still alive. The form is also a Qt
// child of this window; deleting it here removes it from the parent's children, so it is not
// deleted twice.
Tfstateicms::~Tfstateicms() { cadastro_.reset(); }

void Tfstateicms::FormShow() {
  TfBasico::FormShow();
  // Loads the rates on showing, so rows stored since the last load appear.
  dm_->AbreIcms();
  SetCdsBasico(&dm_->cdsIcms);
  // Only these fields get a title; the state ids stay in the data set, where the lookups and the
  // save checks use them.
  new registers::ui::GradeRegistro(grdBasico(), {{"ICMS_ID", "Código"},
                                                 {"ESTADO_ORIGEM", "Estado de origem"},
                                                 {"ESTADO_DESTINO", "Estado de destino"},
                                                 {"ICMS_VALOR_ALIQUOTA", "Valor aliquota"}},
                                  {{"ICMS_VALOR_ALIQUOTA", ",0.00%"}});
}

}  // namespace packages::stateicms::ui
