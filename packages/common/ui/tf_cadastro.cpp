#include "packages/common/ui/tf_cadastro.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "packages/common/abort_silencioso.h"
#include "packages/common/ui/data_aware.h"

namespace packages::ui {

TfCadastro::TfCadastro(QWidget* parent) : QDialog(parent) {
  setObjectName("fCadastro");
  auto* layout = new QVBoxLayout(this);
  pageCadastro_ = new QTabWidget(this);
  pageCadastro_->setObjectName("pageCadastro");
  tabCadastro_ = new QWidget(pageCadastro_);
  tabCadastro_->setObjectName("tabCadastro");
  layoutCadastro_ = new QVBoxLayout(tabCadastro_);
  pageCadastro_->addTab(tabCadastro_, "Cadastro");
  layout->addWidget(pageCadastro_);

  auto* botoes = new QHBoxLayout();
  botoes->addStretch();
  btnOK_ = new QPushButton("&OK", this);
  btnOK_->setObjectName("btnOK");
  btnCancelar_ = new QPushButton("&Cancelar", this);
  btnCancelar_->setObjectName("btnCancelar");
  btnOK_->setAutoDefault(false);
  btnCancelar_->setAutoDefault(false);
  botoes->addWidget(btnOK_);
  botoes->addWidget(btnCancelar_);
  layout->addLayout(botoes);

  // Nothing thrown in a handler may reach the event loop: failures are shown.
  QObject::connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
  QObject::connect(btnCancelar_, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

void TfCadastro::FormCreate() {}

void TfCadastro::LigaControles() {
  for (DataAwareControl* controle : ControlesDoFormulario(this)) {
    QWidget* widget = dynamic_cast<QWidget*>(controle);
    controle->OnChange = [this, widget] { DbEditChange(widget); };
  }
}

void TfCadastro::DbEditChange(QWidget* /*sender*/) {}

void TfCadastro::FormShow() {
  pageCadastro_->setCurrentWidget(tabCadastro_);
  LigaControles();
  if (dataSetCadastro_ != nullptr) {
    if (modo_ == Modo::kInsercao) {
      linha_ = dataSetCadastro_->Append();
    } else if (!linha_ || *linha_ >= dataSetCadastro_->RowCount()) {
      // Editing an empty set inserts, as the data-access layer did.
      linha_ = dataSetCadastro_->RowCount() == 0 ? dataSetCadastro_->Append() : 0;
    }
    CarregaControles(this, *dataSetCadastro_, *linha_);
  }
  if (primeiroControle_ != nullptr) primeiroControle_->setFocus();
}

void TfCadastro::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (mostrado_) return;
  mostrado_ = true;
  try {
    FormShow();
  } catch (const std::exception& e) {
    if (funcCadastro_ != nullptr) funcCadastro_->Alerta(std::string("Erro ao abrir o cadastro.\r[") + e.what() + "]", platform::kAlertaErro);
  }
}

void TfCadastro::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  mostrado_ = false;
  fechando_ = false;
}

void TfCadastro::btnOKClick() {
  try {
    if (!IsValidData()) return;
    if (dataSetCadastro_ != nullptr && linha_) {
      GravaControles(this, *dataSetCadastro_, *linha_);
      dataSetCadastro_->Post(*linha_);
      if (funcCadastro_ == nullptr) throw std::logic_error("TfCadastro sem funcCadastro para gravar");
      // Rows the database refuses are shown and stay pending; the others are
      // stored (the data-access convention of the packages).
      std::vector<std::string> recusas;
      try {
        funcCadastro_->EmTransacao([&](platform::db::Transaction& t) {
          platform::db::ApplyResult result = dataSetCadastro_->ApplyUpdates(t, platform::db::kNoErrorLimit);
          for (const auto& conflito : result.conflicts) recusas.push_back(conflito.message);
        });
      } catch (const std::exception& e) {
        recusas.push_back(e.what());
      }
      for (const std::string& recusa : recusas) {
        funcCadastro_->Alerta("Erro ao gravar o registro.\r[" + recusa + "]", platform::kAlertaAviso);
      }
      if (!recusas.empty()) return;
    }
    fechando_ = true;
    accept();
  } catch (const AbortSilencioso&) {
    // Refused and already told (a post error): the form stays open.
  } catch (const std::exception& e) {
    if (funcCadastro_ != nullptr) {
      funcCadastro_->Alerta(std::string("Erro ao gravar o registro.\r[") + e.what() + "]", platform::kAlertaErro);
    }
  }
}

void TfCadastro::btnCancelarClick() {
  if (dataSetCadastro_ != nullptr) dataSetCadastro_->CancelUpdates();
  fechando_ = true;
  QDialog::reject();
}

void TfCadastro::reject() {
  // Esc and the window's close button cancel like btnCancelar.
  if (!fechando_) {
    btnCancelarClick();
    return;
  }
  QDialog::reject();
}

void TfCadastro::closeEvent(QCloseEvent* event) {
  bool pode = true;
  try {
    pode = FormCloseQuery();
  } catch (const std::exception&) {
    pode = false;
  }
  if (!pode) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace packages::ui
