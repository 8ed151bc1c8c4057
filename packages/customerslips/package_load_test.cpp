// The customerslips package as the host loads it: the shared object
// registers TfCustomerslips and the form opens on the host's main form.
#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>

#include "packages/common/form_registry.h"
#include "packages/common/package_loader.h"
#include "packages/common/testing/test_host.h"
#include "platform/testing/source_tree.h"
#include "platform/ui/test_application.h"

namespace packages {
namespace {

// The scopes here set the order of destruction: form, then package, then loader, then registry, so
// that nothing is used after what it depends on is gone.
TEST(CustomerslipsPackageTest, LoadsAndOpensTheBrowseForm) {
  platform::ui::TestApplication();
  testing::TestHost host(testing::TestHost::Content::kSchemaAndDemoData);
  const std::filesystem::path pacote = std::filesystem::path(platform::testing::BplDir()) / "libcustomerslips.so";
  std::vector<std::string> log;
  // Registry and loader append to the same log through captured references, so log is declared
  // before both and outlives them.
  FormRegistry registro([&](const std::string& s) { log.push_back(s); });
  {
    PackageLoader loader(registro, [&](const std::string& s) { log.push_back(s); });
    const PackageLoad carga = loader.Load(pacote);
    ASSERT_TRUE(carga.ok) << carga.erro;
    EXPECT_EQ(carga.pacote, "customerslips");
    const FormFactory* fabrica = registro.Find("TfCustomerslips");
    ASSERT_NE(fabrica, nullptr);
    {
      // The form's destructor lives in the shared object, so this inner scope ends the form before
      // Unload can take its code away.
      std::unique_ptr<QWidget> form = (*fabrica)(host.MainForm());
      EXPECT_EQ(form->objectName(), "TfCustomerslips");
    }
    loader.Unload(pacote);
  }
  // Checked after the unload, so an alert raised while closing the form counts too.
  EXPECT_TRUE(host.Dialogs().Alertas().empty());
}

}  // namespace
}  // namespace packages
