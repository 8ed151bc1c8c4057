// The label packages as the host loads them: each shared object registers
// its entry form, and the form opens on the host's main form.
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

// The name etiquetas becomes libetiquetas.so in the directory of the built packages.
std::filesystem::path Pacote(const char* nome) {
  return std::filesystem::path(platform::testing::BplDir()) / (std::string("lib") + nome + ".so");
}

TEST(LabelPackagesTest, EachPackageLoadsAndOpensItsEntryForm) {
  platform::ui::TestApplication();
  testing::TestHost host(testing::TestHost::Content::kSchemaAndDemoData);
  struct Caso {
    const char* pacote;
    const char* classe;
    const char* titulo;
  };
  const Caso casos[] = {
      {"etiquetas", "TFEtiquetas", "Etiquetas de produtos"},
      {"productlabelreport", "TFEmissaoEtiquetasProdutos", "Emissão Etiquetas"},
  };
  for (const Caso& c : casos) {
    // Names the package in each failure message. A failed ASSERT leaves the whole test, so the
    // packages after it are not tried.
    SCOPED_TRACE(c.pacote);
    std::vector<std::string> log;
    FormRegistry registro([&](const std::string& s) { log.push_back(s); });
    {
      // Declared after the registry it was given, so the loader is destroyed first and never holds
      // a registry that is gone.
      PackageLoader loader(registro, [&](const std::string& s) { log.push_back(s); });
      const PackageLoad carga = loader.Load(Pacote(c.pacote));
      ASSERT_TRUE(carga.ok) << carga.erro;
      const FormFactory* fabrica = registro.Find(c.classe);
      ASSERT_NE(fabrica, nullptr);
      {
        // The form must be destroyed before Unload, hence the block around it: its code, the
        // destructor included, lives in the shared object, and deleting it afterwards would run
        // code that is no longer mapped.
        std::unique_ptr<QWidget> form = (*fabrica)(host.MainForm());
        EXPECT_EQ(form->objectName(), c.classe);
        EXPECT_EQ(form->windowTitle(), c.titulo);
      }
      loader.Unload(Pacote(c.pacote));
    }
    // Opening the form must not have raised an alert, such as a failed read.
    EXPECT_TRUE(host.Dialogs().Alertas().empty());
  }
}

}  // namespace
}  // namespace packages
