/*
 * Builds the browse list of terminals and the edit form behind it, and ties both to one TDmPos and
 * its cdsPos. The edit form's fields are bound by column name, while its acquirer lookup calls the
 * data module through ExecutaBusca, which supplies the row to fill. The data is read when the
 * browse form is shown, not when it is built. The acquirer's caption acts as a link through an
 * event filter.
 */
#include "packages/registers/pos/ui/tfpos.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/link_label.h"
#include "packages/registers/common/ui/confere_campo.h"
#include "packages/registers/common/ui/grade_registro.h"
#include "platform/core/dialogs.h"

namespace packages::pos::ui {

namespace pui = packages::ui;

namespace {

// Stacks a caption and a bound edit in the layout, so the order of the calls is the order on
// screen. The buddy makes an "&" in the caption an accelerator: "&Serial" moves the focus to its
// edit with Alt+S.
pui::DbEdit* Campo(QWidget* form, QVBoxLayout* layout, const char* legenda, const char* nome, const char* campo,
                   bool negrito = false) {
  auto* rotulo = new QLabel(QString::fromUtf8(legenda), form);
  if (negrito) rotulo->setStyleSheet("font-weight: bold;");
  layout->addWidget(rotulo);
  auto* edit = new pui::DbEdit(campo, form);
  edit->setObjectName(nome);
  rotulo->setBuddy(edit);
  layout->addWidget(edit);
  return edit;
}

}  // namespace

TFCadastroPOS::TFCadastroPOS(TDmPos& dm, QWidget* parent) : TfCadastro(parent), dm_(dm) {
  setObjectName("TFCadastroPOS");
  setWindowTitle("Cadastro de POS");
  QVBoxLayout* layout = LayoutCadastro();
  edtDescricao_ = Campo(this, layout, "&Descrição*", "edtDescricao", "POS_DESCRICAO", true);
  edtSerial_ = Campo(this, layout, "&Serial", "edtSerial", "POS_SERIAL");
  edtMerchantId_ = Campo(this, layout, "Código estabelecimento - MerchantID", "edtMerchantId", "POS_MERCHANTID");
  edtChaveRequisicao_ = Campo(this, layout, "Chave Requisição CFe", "edtChaveRequisicao", "POS_CHAVE_REQUISICAO");
  // The columns' sizes: a longer text is never typed to be refused.
  edtDescricao_->setMaxLength(50);
  edtSerial_->setMaxLength(50);
  edtChaveRequisicao_->setMaxLength(100);
  adquirente_ = new registers::ui::CampoBusca(
      this, layout, "&Adquirente", {"edtCodigoAdquirente", "edtDescricaoAdquirente", "btnLocalizaAdquirente"},
      "POS_GENE_ID_ADQUIRENTE", "ADQUIRENTE", registers::ui::CampoBusca::Teclas::kSoBotao);
  // Eight digits reach at most 99999999, which still fits a 32-bit integer.
  adquirente_->Codigo()->setMaxLength(8);
  adquirente_->Legenda()->setObjectName("lblAdquirente");
  adquirente_->Legenda()->setStyleSheet("font-weight: bold;");
  adquirente_->Legenda()->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal, so hovering and clicking are caught in eventFilter.
  adquirente_->Legenda()->installEventFilter(this);
  layout->addStretch();

  adquirente_->OnBotao = [this] {
    registers::ui::ExecutaBusca(*this, dm_.Funcoes(), [this](size_t linha) { dm_.EscolheAdquirente(linha); });
  };
  adquirente_->OnSai = [this](const std::string& texto) {
    registers::ui::ExecutaBusca(*this, dm_.Funcoes(),
                                [&](size_t linha) { dm_.SaiCodigoAdquirente(linha, texto); });
  };
}

bool TFCadastroPOS::IsValidData() {
  // The typed code is settled before the answer is given. Only the merchant id can refuse the
  // save; a terminal left without acquirer is accepted.
  adquirente_->ConfirmaCodigo();
  return registers::ui::ConfereInteiro(dm_.Funcoes(), edtMerchantId_, "Código estabelecimento - MerchantID");
}

void TFCadastroPOS::lblAdquirenteClick() {
  // This runs inside Qt's event delivery, which exceptions must not cross, so a failure becomes an
  // error alert.
  try {
    dm_.AbreRotinaAdquirentes();
  } catch (const std::exception& e) {
    dm_.Funcoes().Alerta(e.what(), platform::kAlertaErro);
  }
}

bool TFCadastroPOS::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == adquirente_->Legenda()) {
    switch (evento->type()) {
      case QEvent::Enter:
        pui::PrintLabel(adquirente_->Legenda());
        break;
      case QEvent::Leave:
        pui::UnPrintLabel(adquirente_->Legenda());
        break;
      case QEvent::MouseButtonRelease:
        lblAdquirenteClick();
        // The release is consumed here. Enter and Leave go on to the base class after the caption
        // is redrawn.
        return true;
      default:
        break;
    }
  }
  return TfCadastro::eventFilter(objeto, evento);
}

TFPos::TFPos(QWidget* mainForm) : TfBasico(mainForm) {
  setObjectName("TFPos");
  setWindowTitle("Cadastro de POS");
  Label1()->setText("Cadastro de POS");
  TFuncoes& funcoes = pui::FuncBasico(mainForm);
  // The data module comes first because the edit form keeps a reference to it.
  dm_ = std::make_unique<TDmPos>(funcoes);
  cadastro_ = std::make_unique<TFCadastroPOS>(*dm_, this);
  SetFuncBasico(&funcoes);
  SetCdsBasico(&dm_->cdsPos);
  FormCreate();
  SetFrmCadastro(cadastro_.get());
  cadastro_->SetDataSetCadastro(&dm_->cdsPos);
  cadastro_->SetFuncCadastro(&funcoes);
}

// The edit form is also created with this form as its parent, so it is deleted here, before the
// QWidget base deletes its remaining children and while the data module it refers to still exists.
TFPos::~TFPos() { cadastro_.reset(); }

void TFPos::FormShow() {
  TfBasico::FormShow();
  // Both sets are opened on each show, so the list and the lookup start from what the database
  // holds now.
  dm_->AbrePos();
  dm_->AbreAdquirentes();
  SetCdsBasico(&dm_->cdsPos);
  // The request key is never shown in the list.
  new registers::ui::GradeRegistro(grdBasico(), {{"POS_ID", "Código"},
                                                 {"POS_DESCRICAO", "Descrição"},
                                                 {"POS_SERIAL", "Serial"},
                                                 {"ADQUIRENTE", "Adquirente"}});
}

}  // namespace packages::pos::ui
