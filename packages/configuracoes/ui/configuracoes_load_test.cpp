// The settings package as the host loads it: the shared object resolves
// everything against the host and opens its entry form.
#include <gtest/gtest.h>

#include <QDialog>

#include "packages/common/form_registry.h"
#include "packages/common/package_loader.h"
#include "packages/common/testing/test_host.h"
#include "platform/testing/source_tree.h"

namespace packages::configuracoes {
namespace {

TEST(ConfiguracoesPackageTest, LoadsRegistersAndOpensItsEntryForm) {
  testing::TestHost host;
  FormRegistry registry;
  PackageLoader loader(registry);
  const auto caminho = std::filesystem::path(platform::testing::BplDir()) / "libconfiguracoes.so";
  const PackageLoad carga = loader.Load(caminho);
  ASSERT_TRUE(carga.ok) << carga.erro;
  EXPECT_EQ(carga.pacote, "configuracoes");
  const FormFactory* fabrica = registry.Find("TFConfiguracoes");
  ASSERT_NE(fabrica, nullptr);
  {
    std::unique_ptr<QWidget> form = (*fabrica)(host.MainForm());
    EXPECT_EQ(form->objectName().toStdString(), "TFConfiguracoes");
    EXPECT_EQ(form->windowTitle().toStdString(), "Configurações do Sistema");
  }
  loader.Unload(caminho);
}

}  // namespace
}  // namespace packages::configuracoes
