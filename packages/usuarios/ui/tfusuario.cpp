#include "packages/usuarios/ui/tfusuario.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "packages/common/ui/host_objects.h"
#include "platform/ui/data_set_model.h"

namespace packages::usuarios::ui {

namespace pui = packages::ui;

TfUsuario::TfUsuario(QWidget* mainForm) : TfBasico(mainForm) {
  setObjectName("TfUsuario");
  setWindowTitle(QString::fromUtf8("Cadastro de Usuários"));
  Label1()->setText(QString::fromUtf8("Cadastro de Usuários"));
  TFuncoes& funcoes = pui::FuncBasico(mainForm);
  SetFuncBasico(&funcoes);
  dm_ = std::make_unique<TdmUsuario>(funcoes);
  dm_->OpenClientDataSet();
  SetCdsBasico(&dm_->cdsUsuarios_);
  // Users are not deleted from the browse.
  btnExcluir()->setEnabled(false);
  btnExcluir()->setVisible(false);

  popup_ = new QMenu(this);
  popup_->setObjectName("PopupMenu1");
  QAction* desbloquear = popup_->addAction(QString::fromUtf8("Desbloquear Usuário"));
  desbloquear->setObjectName("DesbloquearUsurioo1");
  connect(desbloquear, &QAction::triggered, this, [this] { DesbloquearUsurioo1Click(); });
  grdBasico()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grdBasico(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { popup_->popup(grdBasico()->viewport()->mapToGlobal(p)); });
}

TfUsuario::~TfUsuario() { SetCdsBasico(nullptr); }

void TfUsuario::OpenClientDataSet() {
  dm_->OpenClientDataSet();
  SetCdsBasico(&dm_->cdsUsuarios_);
}

void TfUsuario::FormShow() {
  TfBasico::FormShow();
  OpenClientDataSet();
}

void TfUsuario::DesbloquearUsurioo1Click() {
  const std::optional<size_t> linha = LinhaAtual();
  if (!linha) return;
  const platform::db::DataSet& ds = dm_->cdsUsuarios_;
  const auto id = static_cast<int32_t>(ds.Get(*linha, "USER_ID").AsInteger());
  const platform::db::Value& nome = ds.Get(*linha, "USER_NOME_COMPLETO");
  dm_->Desbloquear(id, nome.IsNull() ? std::string() : nome.AsText());
}

}  // namespace packages::usuarios::ui
