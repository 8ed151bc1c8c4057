/*
 * Builds the host's main window, connects the helper's callbacks to a form opener and shows the
 * menu as a list. A chosen list row is used as an index into the menu entries read from the
 * database, and the opener does the rest. Routines requested through the helper reach the same
 * opener by way of callbacks that capture the window. Construction goes from registry to loader to
 * opener, and destruction undoes it in reverse.
 */
#include "packages/common/ui/frontdesk_window.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "packages/common/ui/host_objects.h"
#include "packages/common/ui/search_dialog.h"
#include "platform/core/ascii_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace packages::ui {

FrontdeskWindow::FrontdeskWindow(TFuncoes& funcoes, std::filesystem::path installDir,
                                 std::function<void(const std::string&)> log)
    : funcoes_(funcoes), registry_(log) {
  setObjectName("FPrincipal");
  setWindowTitle("Varejon");
  // No pointer is kept: the parent owns the component, and packages find it by object name among
  // the window's children.
  new FuncoesComponent(funcoes_, this);
  omie_ = new HostSlot(kOmieInterface, this);
  tmrBackup_ = new QTimer(this);
  tmrBackup_->setObjectName(kTmrBackup);

  auto* panel = new QWidget(this);
  panel->setObjectName(kPanelPrincipal);
  auto* layout = new QVBoxLayout(panel);
  contexto_ = new QLabel(panel);
  contexto_->setObjectName("lblContexto");
  layout->addWidget(contexto_);
  lista_ = new QListWidget(panel);
  lista_->setObjectName("lstMenu");
  layout->addWidget(lista_);
  setCentralWidget(panel);

  // The registry was given its own copy of log, so this last use may move it. The loader has to
  // exist before the opener, which is handed a reference to it.
  loader_ = std::make_unique<PackageLoader>(registry_, std::move(log));
  opener_ = std::make_unique<FormOpener>(this, funcoes_, registry_, *loader_, std::move(installDir));
  funcoes_.OnExecutaRotina = [this](const RotinaPedido& pedido) { (void)opener_->AbrirRotina(pedido); };
  // A package form opened with a parameter: its caller reports a failure.
  funcoes_.OnAbrePacote = [this](const RotinaPedido& pedido) {
    // An empty string tells the helper that the form opened; otherwise the text is the failure.
    Abertura abertura = opener_->AbrirRotinaSemAviso(pedido);
    return abertura.aberto ? std::string() : abertura.erro;
  };
  funcoes_.OnPacoteInstalado = [this](std::string_view pacote) { return opener_->PacoteInstalado(pacote); };
  funcoes_.OnEscolheRegistro = [this](const platform::db::DataSet& dataSet) {
    // Parenting to the active window puts the choice over the form that asked for it; this window
    // serves when none is active.
    return EscolheRegistro(QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : this, dataSet);
  };

  QObject::connect(lista_, &QListWidget::itemActivated, this,
                   [this](QListWidgetItem* item) { (void)AbreItem(lista_->row(item)); });
  MostraContexto();
  RecarregaMenu();
  resize(520, 600);
}

// The helper belongs to the caller and can outlive this window, so callbacks holding this are
// removed first. The opener goes before the loader it refers to.
FrontdeskWindow::~FrontdeskWindow() {
  funcoes_.OnExecutaRotina = nullptr;
  funcoes_.OnAbrePacote = nullptr;
  funcoes_.OnPacoteInstalado = nullptr;
  funcoes_.OnEscolheRegistro = nullptr;
  // Forms are gone; packages close before the registry they registered in.
  opener_.reset();
  loader_.reset();
}

void FrontdeskWindow::MostraContexto() {
  std::string empresa;
  std::string usuario;
  try {
    funcoes_.EmTransacao([&](platform::db::Transaction& t) {
      platform::db::Statement e(t, "SELECT EMPR_NOME_FANTASIA FROM EMPRESA WHERE EMPR_ID = :ID");
      e.Set("ID", funcoes_.Emp_ID());
      e.Execute();
      // A missing row and a null name both leave the text empty, which leads to the fallback
      // below.
      if (e.Fetch()) empresa = e.GetText(0).value_or("");
      platform::db::Statement u(t, "SELECT USER_LOGIN FROM USUARIO WHERE USER_ID = :ID");
      u.Set("ID", funcoes_.Usr_ID());
      u.Execute();
      if (u.Fetch()) usuario = std::string(platform::TrimSpace(u.GetText(0).value_or("")));
    });
  } catch (const std::exception&) {
    // Only the title loses its names; the menu still reports a broken database.
  }
  // Only fills a gap: a login the helper already has is kept.
  if (!usuario.empty() && funcoes_.Usr_LOGIN().empty()) funcoes_.SetUsr_LOGIN(usuario);
  // With company 3 absent from the table, the title reads "empresa 3 não cadastrada".
  const std::string nomeEmpresa = empresa.empty() ? "empresa " + std::to_string(funcoes_.Emp_ID()) + " não cadastrada" : empresa;
  const std::string nomeUsuario = usuario.empty() ? "usuário " + std::to_string(funcoes_.Usr_ID()) + " não cadastrado" : usuario;
  setWindowTitle(QString::fromStdString("Varejon - " + nomeEmpresa + " - " + nomeUsuario));
  contexto_->setText(QString::fromStdString("Empresa: " + std::to_string(funcoes_.Emp_ID()) + " - " + nomeEmpresa +
                                            "    Usuário: " + nomeUsuario));
}

void FrontdeskWindow::RecarregaMenu() {
  // Both are emptied before reading, so a failure leaves them equally empty and list rows still
  // match menu_ indexes.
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
  // Room for the scroll bar is always counted, so its appearance does not cover the longest entry.
  const int largura = lista_->sizeHintForColumn(0) + moldura + lista_->verticalScrollBar()->sizeHint().width();
  // Three entries still get the height of 8 rows, 12 get 12, and 50 get 20 and scroll.
  const int linhas = std::clamp(lista_->count(), 8, 20);
  // An empty list has no row to measure, so the font height plus a small margin stands in.
  const int linha = lista_->count() > 0 ? lista_->sizeHintForRow(0) : lista_->fontMetrics().height() + 4;
  lista_->setMinimumSize(std::max(360, largura), linha * linhas + moldura);
}

Abertura FrontdeskWindow::AbreItem(int index) {
  // A bad index, such as the -1 of a failed search, gives a default result without calling the
  // opener, so no alert comes from it.
  if (index < 0 || index >= static_cast<int>(menu_.size())) return Abertura{};
  return opener_->AbrirMenu(menu_[static_cast<size_t>(index)]);
}

}  // namespace packages::ui
