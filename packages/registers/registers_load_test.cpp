// The register packages as the host loads them: each shared object resolves
// everything against the host, registers its entry form, which opens, shows
// and closes; a package is loaded and unloaded twice.
#include <gtest/gtest.h>

#include <QWidget>

#include "packages/common/form_registry.h"
#include "packages/common/package_loader.h"
#include "packages/common/testing/test_host.h"
#include "platform/testing/source_tree.h"

namespace packages {
namespace {

struct Registro {
  const char* biblioteca;
  const char* pacote;
  const char* classe;
  const char* titulo;
};

const Registro kRegistros[] = {
    {"libstatefcp.so", "statefcp", "Tfstatefcp", "FCP - Fundo de combate a pobreza"},
    {"libstateicms.so", "stateicms", "Tfstateicms", "ICMS por estado"},
    {"libpaymentterms.so", "paymentterms", "TFPaymentterms", "Condições de pagamento"},
    {"libpos.so", "pos", "TFPos", "Cadastro de POS"},
};

TEST(RegistersPackageTest, EachLoadsRegistersShowsAndClosesItsEntryForm) {
  testing::TestHost host;
  for (const Registro& r : kRegistros) {
    SCOPED_TRACE(r.pacote);
    FormRegistry registry;
    PackageLoader loader(registry);
    const auto caminho = std::filesystem::path(platform::testing::BplDir()) / r.biblioteca;
    for (int vez = 0; vez < 2; ++vez) {
      const PackageLoad carga = loader.Load(caminho);
      ASSERT_TRUE(carga.ok) << carga.erro;
      EXPECT_EQ(carga.pacote, r.pacote);
      const FormFactory* fabrica = registry.Find(r.classe);
      ASSERT_NE(fabrica, nullptr);
      {
        std::unique_ptr<QWidget> form = (*fabrica)(host.MainForm());
        EXPECT_EQ(form->objectName().toStdString(), r.classe);
        EXPECT_EQ(form->windowTitle().toStdString(), r.titulo);
        form->show();
        form->close();
      }
      loader.Unload(caminho);
      EXPECT_FALSE(loader.IsLoaded(caminho));
    }
  }
}

}  // namespace
}  // namespace packages
