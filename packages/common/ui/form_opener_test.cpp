/*
 * Tests a form opener against a fixture package registered straight into the host's registry, so
 * no package file is loaded. The tests open a form by class name, then read the result struct, the
 * helper's shared state (reply, opening parameters, open-window list) and the recorded alerts. A
 * test host is built anew in each test, so nothing carries over between them.
 */
#include "packages/common/ui/form_opener.h"

#include <gtest/gtest.h>

#include "packages/common/testing/fixtures/fixture_form.h"
#include "packages/common/testing/test_host.h"
#include "packages/common/ui/host_objects.h"

namespace packages::ui {
namespace {

// The package's Register linked statically, as package tests do.
TEST(FormOpenerStatic, ParameterReachesTheTagNineEditAndTheReplyIsReadBack) {
  testing::TestHost host(testing::TestHost::Content::kSchema);
  host.Registra(fixture::Register, "fixture");
  host.Funcoes().SetWindowsReturn("resposta antiga");
  bool abertoDurante = false;
  std::string retornoDurante;
  Abertura abertura = host.Abre("TFFixture", "A;B", [&](QWidget*) {
    // The form was opened as "TFFixture" and is asked for in capitals, so the lookup has to ignore
    // case.
    abertoDurante = host.Funcoes().FormAberto("TFFIXTURE");
    retornoDurante = host.Funcoes().WindowsReturn();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(abertura.retorno, "OK;A;B");
  EXPECT_TRUE(abertoDurante);
  // The stale reply was cleared before the form opened.
  EXPECT_EQ(retornoDurante, "OK;A;B");
  EXPECT_FALSE(host.Funcoes().FormAberto("TFFixture"));
  EXPECT_TRUE(host.Dialogs().Alertas().empty());
}

TEST(FormOpenerStatic, AFormAPackageOpenedLeavesTheRoutineOfPackageOpenedForms) {
  testing::TestHost host(testing::TestHost::Content::kSchema);
  host.Registra(fixture::Register, "fixture");
  host.Funcoes().SetParametrosAbertura("96");
  ASSERT_TRUE(host.Abre("TFFixture", "").aberto);
  EXPECT_EQ(host.Funcoes().ParametrosAbertura(), "96");  // opened by the host
  // One entry in the open-window list is enough to make the next opening count as coming from a
  // package; with the list empty, "96" was left alone.
  host.Funcoes().Janelas().push_back("TFCADASTRO_OS");    // a package form is open...
  ASSERT_TRUE(host.Abre("TFFixture", "").aberto);         // ...and opens another
  EXPECT_EQ(host.Funcoes().ParametrosAbertura(), kRotinaAbertaPorPacote);
  // The opener takes out only the entry it added, so the one pushed by hand survives.
  EXPECT_EQ(host.Funcoes().Janelas(), std::vector<std::string>{"TFCADASTRO_OS"});
}

TEST(FormOpenerStatic, MainFormWithoutFuncBasicoIsAClearRefusal) {
  testing::TestHost host(testing::TestHost::Content::kSchema);
  host.Registra(fixture::Register, "fixture");
  QWidget semFuncBasico;
  PackageLoader loader(host.Registry());
  // Everything but the main form comes from the working host, which leaves the lookup by object
  // name as the one thing that can fail.
  FormOpener opener(&semFuncBasico, host.Funcoes(), host.Registry(), loader, host.Banco().Folder());
  Abertura abertura = opener.AbrirClasse("TFFixture", "x");
  EXPECT_FALSE(abertura.aberto);
  EXPECT_NE(abertura.erro.find("funcBasico"), std::string::npos) << abertura.erro;
  ASSERT_EQ(host.Dialogs().Alertas().size(), 1u);
  EXPECT_EQ(host.Dialogs().Alertas()[0].tipo, platform::kAlertaErro);
  EXPECT_TRUE(host.Funcoes().Janelas().empty());
}

TEST(FormOpenerStatic, HostObjectsAreFoundByName) {
  testing::TestHost host(testing::TestHost::Content::kSchema);
  // Comparing addresses proves that the lookup yields the host's own helper and not a copy.
  EXPECT_EQ(&FuncBasico(host.MainForm()), &host.Funcoes());
  HostSlot* omie = FindSlot(host.MainForm(), kOmieInterface);
  ASSERT_NE(omie, nullptr);
  EXPECT_FALSE(omie->Valor().has_value());
  // The explicit std::string matters: any_cast needs the exact stored type, and a bare literal
  // would be held as a const char*.
  omie->SetValor(std::string("cliente de teste"));
  EXPECT_EQ(std::any_cast<std::string>(FindSlot(host.MainForm(), kOmieInterface)->Valor()), "cliente de teste");
  EXPECT_NE(host.MainForm()->findChild<QObject*>(kTmrBackup), nullptr);
  EXPECT_NE(host.MainForm()->findChild<QWidget*>(kPanelPrincipal), nullptr);
  EXPECT_THROW(FuncBasico(nullptr), std::runtime_error);
  ASSERT_NE(host.Funcoes().Registro(), nullptr);
  EXPECT_FALSE(host.Funcoes().Registro()->OpenKey(platform::RegistryRoot::kCurrentUser, "Software\\Varejon", false));
  ASSERT_EQ(host.Funcoes().Perguntas(), &host.Perguntas());
}

}  // namespace
}  // namespace packages::ui
