/*
 * Offers a list of report kinds as radio buttons and passes the chosen kind, with the current
 * order's number, to the report package. The constructor builds the window with a starting list,
 * and each showing rebuilds it from the configuration through CarregaConfiguracao and MontaLista.
 * tipos_ and botoes_ run in parallel: position i in one belongs to position i in the other, so a
 * change to tipos_ must be followed by MontaLista.
 */
#include "packages/serviceorders/ui/tfrelatorio_escolha.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "packages/common/ui/ajuste_janela.h"
#include "packages/common/ui/enter_avanca.h"
#include "packages/common/ui/host_objects.h"
#include "packages/serviceorders/nota_fiscal_os.h"

namespace packages::serviceorders::ui {

TfRelatorio_Escolha::TfRelatorio_Escolha(QWidget* mainForm, TdmOs_Simplificada& dm, QWidget* owner)
    : QDialog(owner), f_(packages::ui::FuncBasico(mainForm)), dm_(dm) {
  setObjectName("fRelatorio_Escolha");
  packages::ui::InstalaEnterAvanca(this);
  setWindowTitle("Escolha Relatório");
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  topo->addWidget(new QLabel("Escolha Relatório de Ordem de Serviço", this));
  auto* fechar = new QPushButton("X", this);
  fechar->setObjectName("btnFecharLocalizar");
  topo->addWidget(fechar);
  raiz->addLayout(topo);
  rdTipo_ = new QGroupBox("Tipo de Impressão", this);
  rdTipo_->setObjectName("rdTipo");
  itens_ = new QVBoxLayout(rdTipo_);
  raiz->addWidget(rdTipo_);
  auto* botoes = new QHBoxLayout;
  auto* ok = new QPushButton("&OK", this);
  ok->setObjectName("btnOK");
  auto* cancelar = new QPushButton("&Cancelar", this);
  cancelar->setObjectName("btnCancelar");
  botoes->addWidget(ok);
  botoes->addWidget(cancelar);
  raiz->addLayout(botoes);
  QObject::connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  QObject::connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
  QObject::connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
  // The second value is the kind sent to the report, not the position in the list: position 2
  // carries kind 3.
  tipos_ = {{"Rel. Analítico", 0}, {"Rel. Sintético", 1}, {"Rel. Entr. Equip.", 3}, {"Rel. Entrega Equip.", 4}};
  MontaLista();
}

void TfRelatorio_Escolha::MontaLista() {
  // Deleting a widget also takes it out of its layout and parent, so the old buttons vanish before
  // the new ones are added.
  for (QRadioButton* b : botoes_) delete b;
  botoes_.clear();
  for (const auto& [texto, tipo] : tipos_) {
    auto* b = new QRadioButton(QString::fromStdString(texto), rdTipo_);
    itens_->addWidget(b);
    botoes_.push_back(b);
  }
  // A rebuild drops the earlier choice and selects the first entry, so OK has a kind to send.
  if (!botoes_.empty()) botoes_.front()->setChecked(true);
}

void TfRelatorio_Escolha::showEvent(QShowEvent* event) {
  packages::ui::PreparaJanela(this);
  QDialog::showEvent(event);
  CarregaConfiguracao();
}

void TfRelatorio_Escolha::CarregaConfiguracao() {
  // An open data set is used as it stands, so a configuration row changed since then shows up only
  // after the caller reopens it.
  if (!dm_.cdsConf_OS.IsOpen()) dm_.Reabre(dm_.cdsConf_OS);
  const std::string equipamento = dm_.Conf("CFOS_EFET_MANT_EQUIP");
  const std::string palavra = dm_.Conf("CFOS_LBL_EQUIPAMENTO");
  // A missing setting counts the same as "0".
  if (equipamento == "0" || equipamento.empty()) {
    // Without equipment kept there are no receipts to print.
    tipos_ = {{"Rel. Analítico", 0}, {"Rel. Sintético", 1}};
  } else {
    tipos_ = {{"Rel. Analítico", 0}, {"Rel. Sintético", 1}, {"Rel. Entr. Equip.", 3}, {"Rel. Entrega Equip.", 4}};
    if (!palavra.empty()) {
      // Positions 2 and 3 are the two receipts in the list just assigned; reordering that list
      // means changing these indexes too.
      tipos_[2].first = "Rel. Entrada " + palavra;
      tipos_[3].first = "Rel. Entrega " + palavra;
    }
  }
  MontaLista();
}

void TfRelatorio_Escolha::Seleciona(int indice) {
  // An index outside the list leaves the selection as it was.
  if (indice >= 0 && static_cast<size_t>(indice) < botoes_.size()) botoes_[static_cast<size_t>(indice)]->setChecked(true);
}

void TfRelatorio_Escolha::btnOKClick() {
  for (size_t i = 0; i < botoes_.size(); ++i) {
    if (!botoes_[i]->isChecked()) continue;
    // The parameter is kind, semicolon, order number: position 2 on order 00040-72 gives
    // "3;00040-72".
    const std::string parametro =
        std::to_string(tipos_[i].second) + ";" + TdmOs_Simplificada::Texto(dm_.Os("OSSP_NUMERO"));
    NotaFiscalOS(f_).LoadDynaPackageLocal(kPacoteRelatoriosOS, "TfRel_OS_Simplificada", 0, true, parametro);
    return;
  }
}

}  // namespace packages::serviceorders::ui
