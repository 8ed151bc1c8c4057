/*
 * Builds the two forms and ties their controls to the data module. In the edit form, button and
 * code events pass through Busca to a lookup of the module, and IsValidData brings typed input
 * into the row before the module judges it. The browse form opens the rates, hands the set to its
 * base class and then creates the edit form, which works on that same set and module.
 */
#include "packages/registers/statefcp/ui/tfstatefcp.h"

#include <QLabel>
#include <QVBoxLayout>

#include "packages/common/ui/host_objects.h"
#include "packages/registers/common/ui/grade_registro.h"
#include "platform/core/dialogs.h"

namespace packages::statefcp::ui {

namespace pui = packages::ui;

Tfcadstatefcp::Tfcadstatefcp(TDmStatefcp& dm, QWidget* parent) : TfCadastro(parent), dm_(dm) {
  setObjectName("Tfcadstatefcp");
  setWindowTitle("Cadastro de Fundo de Combate a Pobreza");
  QVBoxLayout* layout = LayoutCadastro();
  estado_ = new registers::ui::CampoBusca(this, layout, "Estado",
                                           {"edtIcmsCodigo_Origem", "edtIcmsDecr_Origem", "btnIcms_Origem"},
                                           "FCP_GENE_ID_UF", "ESTADO",
                                           registers::ui::CampoBusca::Teclas::kAltBaixoEDescricao);
  ncm_ = new registers::ui::CampoBusca(this, layout, "NCM", {"edtNCMCodigo", "edtNCMDescricao", "btnNCM"}, "NCM",
                                        "NCM_DESCRICAO", registers::ui::CampoBusca::Teclas::kAltBaixo);
  layout->addWidget(new QLabel("Aliquota FCP", this));
  edtAliquota_ = new pui::DbCalcEdit("FCP_ALIQUOTA", 2, ",0.00 %", this);
  edtAliquota_->setObjectName("edtAliquota");
  layout->addWidget(edtAliquota_);
  layout->addStretch();

  estado_->OnBotao = [this] { Busca([this](size_t l) { dm_.EscolheEstado(l); }); };
  // The text is copied into the inner step, so the step does not depend on the event's argument.
  // The lookup's bool is not needed, as the fields are filled or emptied either way.
  estado_->OnSai = [this](const std::string& texto) {
    Busca([this, texto](size_t l) { dm_.SaiCodigoEstado(l, texto); });
  };
  ncm_->OnBotao = [this] { Busca([this](size_t l) { dm_.EscolheNcm(l); }); };
  ncm_->OnSai = [this](const std::string& texto) { Busca([this, texto](size_t l) { dm_.SaiCodigoNcm(l, texto); }); };
  // Comes last, because FormCreate uses estado_. Called from the constructor, it runs this class's
  // version and not that of a class derived from it.
  FormCreate();
}

void Tfcadstatefcp::FormCreate() {
  TfCadastro::FormCreate();
  SetDataSetCadastro(&dm_.cdsFCP);
  SetPrimeiroControle(estado_->Codigo());
}

void Tfcadstatefcp::FormShow() {
  // The lists are read at each showing and before the base class shows the form, so a state or NCM
  // added since the last time can be found.
  dm_.AbreListas();
  TfCadastro::FormShow();
}

void Tfcadstatefcp::Busca(const std::function<void(size_t linha)>& passo) {
  registers::ui::ExecutaBusca(*this, dm_.Funcoes(), passo);
}

// Returns false without an alert when there is no set or no current row.
bool Tfcadstatefcp::IsValidData() {
  if (DataSetCadastro() == nullptr || !Linha()) return false;
  // Both codes are confirmed and the controls written before the check, since ValidaGravacao looks
  // at the row and not at the screen.
  estado_->ConfirmaCodigo();
  ncm_->ConfirmaCodigo();
  pui::GravaControles(this, *DataSetCadastro(), *Linha());
  const std::optional<RecusaFcp> recusa = dm_.ValidaGravacao(*Linha());
  if (!recusa) return true;
  dm_.Funcoes().Alerta(recusa->mensagem, recusa->tipo);
  switch (recusa->campo) {
    case RecusaFcp::Campo::kEstado:
      estado_->Codigo()->setFocus();
      break;
    case RecusaFcp::Campo::kNcm:
      ncm_->Codigo()->setFocus();
      break;
    case RecusaFcp::Campo::kAliquota:
      edtAliquota_->setFocus();
      break;
    case RecusaFcp::Campo::kNenhum:
      break;
  }
  return false;
}

Tfstatefcp::Tfstatefcp(QWidget* mainForm) : TfBasico(mainForm) {
  setObjectName("Tfstatefcp");
  setWindowTitle("FCP - Fundo de combate a pobreza");
  Label1()->setText("FCP - Fundo de combate a pobreza");
  TFuncoes& funcoes = pui::FuncBasico(mainForm);
  // The module comes before the edit form, which keeps a reference to it.
  dm_ = std::make_unique<TDmStatefcp>(funcoes);
  SetFuncBasico(&funcoes);
  dm_->AbreFCP();
  SetCdsBasico(&dm_->cdsFCP);
  FormCreate();
  cadastro_ = std::make_unique<Tfcadstatefcp>(*dm_, this);
  SetFrmCadastro(cadastro_.get());
  // Names the visible columns; FCP_ID and the reference fields have no caption here. The last
  // argument gives the rate its mask, which shows 1.5 as "1,50%".
  new registers::ui::GradeRegistro(grdBasico(), {{"ESTADO", "Estado"},
                                                 {"NCM", "Código NCM"},
                                                 {"NCM_DESCRICAO", "Descrição NCM"},
                                                 {"FCP_ALIQUOTA", "Aliquota FCP"}},
                                  {{"FCP_ALIQUOTA", ",0.00%"}});
}

Tfstatefcp::~Tfstatefcp() {
  // The edit form edits the module's set: it goes first.
  cadastro_.reset();
}

}  // namespace packages::statefcp::ui
