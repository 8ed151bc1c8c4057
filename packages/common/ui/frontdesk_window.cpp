#include "packages/common/ui/frontdesk_window.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/search_dialog.h"

namespace packages::ui {

FrontdeskWindow::FrontdeskWindow(TFuncoes& funcoes, std::filesystem::path installDir,
                                 std::function<void(const std::string&)> log)
    : funcoes_(funcoes), registry_(log) {
  setObjectName("FPrincipal");
  setWindowTitle("Varejon");
  new FuncoesComponent(funcoes_, this);
  omie_ = new HostSlot(kOmieInterface, this);
  tmrBackup_ = new QTimer(this);
  tmrBackup_->setObjectName(kTmrBackup);

  auto* panel = new QWidget(this);
  panel->setObjectName(kPanelPrincipal);
  auto* layout = new QVBoxLayout(panel);
  lista_ = new QListWidget(panel);
  lista_->setObjectName("lstMenu");
  layout->addWidget(lista_);
  setCentralWidget(panel);

  loader_ = std::make_unique<PackageLoader>(registry_, std::move(log));
  opener_ = std::make_unique<FormOpener>(this, funcoes_, registry_, *loader_, std::move(installDir));
  funcoes_.OnExecutaRotina = [this](const RotinaPedido& pedido) { (void)opener_->AbrirRotina(pedido); };
  // A package form opened with a parameter: its caller reports a failure.
  funcoes_.OnAbrePacote = [this](const RotinaPedido& pedido) {
    Abertura abertura = opener_->AbrirRotinaSemAviso(pedido);
    return abertura.aberto ? std::string() : abertura.erro;
  };
  funcoes_.OnEscolheRegistro = [this](const platform::db::DataSet& dataSet) {
    return EscolheRegistro(QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : this, dataSet);
  };

  QObject::connect(lista_, &QListWidget::itemActivated, this,
                   [this](QListWidgetItem* item) { (void)AbreItem(lista_->row(item)); });
  RecarregaMenu();
}

FrontdeskWindow::~FrontdeskWindow() {
  funcoes_.OnExecutaRotina = nullptr;
  funcoes_.OnAbrePacote = nullptr;
  funcoes_.OnEscolheRegistro = nullptr;
  // Forms are gone; packages close before the registry they registered in.
  opener_.reset();
  loader_.reset();
}

void FrontdeskWindow::RecarregaMenu() {
  menu_.clear();
  lista_->clear();
  try {
    menu_ = LerMenusAtivos(funcoes_, funcoes_.IdProdutoVarejon());
  } catch (const std::exception& e) {
    funcoes_.Alerta(std::string("Erro ao ler o menu.\r[") + e.what() + "]", platform::kAlertaErro);
  }
  for (const MenuEntry& entry : menu_) lista_->addItem(QString::fromStdString(entry.descricao));
  // The window opens wide and tall enough to read the entries (up to twenty
  // of them at once), not at the toolkit's small default.
  const int moldura = 2 * lista_->frameWidth();
  const int largura = lista_->sizeHintForColumn(0) + moldura + lista_->verticalScrollBar()->sizeHint().width();
  const int linhas = std::clamp(lista_->count(), 8, 20);
  const int linha = lista_->count() > 0 ? lista_->sizeHintForRow(0) : lista_->fontMetrics().height() + 4;
  lista_->setMinimumSize(std::max(360, largura), linha * linhas + moldura);
}

Abertura FrontdeskWindow::AbreItem(int index) {
  if (index < 0 || index >= static_cast<int>(menu_.size())) return Abertura{};
  return opener_->AbrirMenu(menu_[static_cast<size_t>(index)]);
}

}  // namespace packages::ui
