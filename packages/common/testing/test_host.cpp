/*
 * Builds a small host around a temporary database: the helper object, a main form with the named
 * children, and an opener that shows registered forms. A test registers its package first, then
 * opens classes by name and acts on them in a callback. The helper is given pointers to the
 * connection, prompts and registry held here, so those must stay in place while it is used.
 */
#include "packages/common/testing/test_host.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "packages/common/ui/host_objects.h"
#include "platform/ui/test_application.h"

namespace packages::testing {

TestHost::TestHost(Content content)
    : banco_(std::make_unique<platform::db::testing::TestDatabase>(content)),
      conexao_(banco_->Connect()),
      funcoes_(std::make_unique<TFuncoes>(&dialogs_)),
      loader_(registry_) {
  platform::ui::TestApplication();
  funcoes_->SetConexao(&conexao_);
  funcoes_->SetPerguntas(&prompts_);
  registro_ = std::make_unique<platform::Registry>(banco_->Folder() / "registro");
  funcoes_->SetRegistro(registro_.get());
  funcoes_->SetEmp_ID(1);
  funcoes_->SetUsr_ID(1);
  funcoes_->SetUsr_LOGIN("TESTE");
  mainForm_ = std::make_unique<QWidget>();
  mainForm_->setObjectName("FPrincipal");
  new ui::FuncoesComponent(*funcoes_, mainForm_.get());
  new ui::HostSlot(ui::kOmieInterface, mainForm_.get());
  auto* timer = new QTimer(mainForm_.get());
  timer->setObjectName(ui::kTmrBackup);
  auto* panel = new QWidget(mainForm_.get());
  panel->setObjectName(ui::kPanelPrincipal);
  opener_ = std::make_unique<ui::FormOpener>(mainForm_.get(), *funcoes_, registry_, loader_, banco_->Folder());
}

TestHost::~TestHost() {
  // The opener was given the main form, so it goes first. The form's children were given the
  // helper, which is still alive at this point.
  opener_.reset();
  mainForm_.reset();
}

void TestHost::Registra(RegisterFunction registra, const std::string& pacote) {
  registry_.BeginPackage(pacote);
  try {
    registra(registry_);
  } catch (...) {
    // The package is closed on the failing path too, so later registrations are not credited to
    // it.
    registry_.EndPackage();
    throw;
  }
  registry_.EndPackage();
}

ui::Abertura TestHost::Abre(std::string_view classe, std::string_view parametro,
                            std::function<void(QWidget* form)> onShown) {
  opener_->OnShown = std::move(onShown);
  ui::Abertura abertura = opener_->AbrirClasse(classe, parametro);
  opener_->OnShown = nullptr;
  return abertura;
}

void TestHost::Desconecta() {
  // Rolled back while the connection is still open, since the helper works through that same
  // connection.
  funcoes_->Rollback();
  conexao_.Close();
}

void Fotografar(QWidget* janela, const char* nome) {
  const char* pasta = std::getenv("VAREJON_SCREENSHOTS");
  if (pasta == nullptr || *pasta == '\0' || janela == nullptr) return;
  std::filesystem::create_directories(pasta);
  QCoreApplication::processEvents();  // pending layout requests first
  janela->grab().save(QString::fromStdString((std::filesystem::path(pasta) / nome).string()));
}

// Assigns into the same connection object, so the pointer handed to the helper in the constructor
// stays valid.
void TestHost::Reconecta() { conexao_ = banco_->Connect(); }

}  // namespace packages::testing
