// TestHost: what a package's tests need of the host, in one object: a fresh
// embedded database built from db/ (with the demo data by default), an open
// connection, the host's helper "funcBasico" (packages::TFuncoes, company 1,
// user 1, dialogs answered by a ScriptedDialogs), a main form that owns it
// and the other host objects by name, and a form registry into which the
// package's Register is linked statically. Forms open through the host's
// own protocol (tag-9 parameter, modal, reply read back). Test support; one
// per test or suite, UI thread only; requires the test QApplication.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "packages/common/form_registry.h"
#include "packages/common/funcoes.h"
#include "packages/common/package_loader.h"
#include "packages/common/ui/form_opener.h"
#include "platform/core/dialogs.h"
#include "platform/core/prompts.h"
#include "platform/core/registry.h"
#include "platform/db/connection.h"
#include "platform/db/testing/test_database.h"

namespace packages::testing {

class TestHost {
 public:
  using Content = platform::db::testing::TestDatabase::Content;

  explicit TestHost(Content content = Content::kSchemaAndDemoData);
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  TFuncoes& Funcoes() { return *funcoes_; }
  platform::ScriptedDialogs& Dialogs() { return dialogs_; }
  // The input box and pickers, answered from a queue.
  platform::ScriptedPrompts& Perguntas() { return prompts_; }
  // The registry, kept in the database's temporary folder.
  platform::Registry& Registro() { return *registro_; }
  platform::db::Connection& Conexao() { return conexao_; }
  const platform::db::testing::TestDatabase& Banco() const { return *banco_; }
  // The host's main form: owns "funcBasico", "OmieInterface" (empty),
  // "tmrBackup" and "panelPrincipal".
  QWidget* MainForm() const { return mainForm_.get(); }
  FormRegistry& Registry() { return registry_; }

  // Runs a package's Register as loading it would, crediting its classes to
  // `pacote`. Throws what Register throws.
  void Registra(RegisterFunction registra, const std::string& pacote);

  // Opens a registered class through the host's protocol. `onShown` runs
  // while the form is showing modally and must close it (or let it close).
  ui::Abertura Abre(std::string_view classe, std::string_view parametro,
                    std::function<void(QWidget* form)> onShown = {});

  // Closes every attachment this process holds on the database, so that the
  // engine's own tools (isql-fb) can open the file; Reconecta() opens it again.
  void Desconecta();
  void Reconecta();

 private:
  std::unique_ptr<platform::db::testing::TestDatabase> banco_;
  platform::db::Connection conexao_;
  platform::ScriptedDialogs dialogs_;
  platform::ScriptedPrompts prompts_;
  std::unique_ptr<platform::Registry> registro_;
  std::unique_ptr<TFuncoes> funcoes_;
  FormRegistry registry_;
  PackageLoader loader_;
  std::unique_ptr<QWidget> mainForm_;
  std::unique_ptr<ui::FormOpener> opener_;
};

// Saves a PNG of `janela` as `nome` in the folder VAREJON_SCREENSHOTS names
// (nothing when it is unset), so the forms can be looked at.
void Fotografar(QWidget* janela, const char* nome);

}  // namespace packages::testing
