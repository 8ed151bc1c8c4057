// The emission module opening another package's form as the host loads it.
#include "packages/nfe/ui/carregador_local.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QAction>
#include <QLineEdit>
#include <filesystem>

#include "packages/common/testing/test_host.h"
#include "packages/common/ui/host_objects.h"
#include "packages/nfe/ui/tf_nfe.h"
#include "platform/testing/source_tree.h"

namespace packages::nfe {
namespace {

// Runs LoadDynaPackageLocal against a real shared library, the report fixture, with a registry and
// loader of its own. Each test checks what the clerk would see, meaning the alerts or the form
// itself, and then that the open-form list, the package and the opening parameter are left as they
// should be. The last test instead goes through the module's main form and the test host's
// registry.
class CarregadorLocalTest : public ::testing::Test {
 protected:
  // host_ keeps references to the other members, so it is declared last and built after them.
  CarregadorLocalTest() : loader_(registry_), host_{funcoes(), loader_, registry_, testHost_.MainForm(), {}} {}
  TFuncoes& funcoes() { return testHost_.Funcoes(); }
  const std::filesystem::path pacote_ = std::filesystem::path(platform::testing::BplDir()) / "libnfesummary_fixture.so";

  testing::TestHost testHost_;
  FormRegistry registry_;
  PackageLoader loader_;
  CarregadorLocal host_;
};

// The list holds the upper-case name while the call passes "Tfnfesummary", so the match depends on
// the conversion. Routine 7 would replace "42" if the call went past the check.
TEST_F(CarregadorLocalTest, AnOpenFormIsReportedAndNothingIsLoaded) {
  funcoes().Janelas().push_back("TFNFESUMMARY");
  funcoes().SetParametrosAbertura("42");
  LoadDynaPackageLocal(host_, pacote_, "Tfnfesummary", "x", true, 7);
  const auto alertas = testHost_.Dialogs().Alertas();
  ASSERT_EQ(alertas.size(), 1u);
  EXPECT_EQ(alertas[0].mensagem, "Não foi possível executar processo\rO cadastro solicitado já esta aberto");
  EXPECT_EQ(alertas[0].tipo, 1);
  EXPECT_FALSE(loader_.IsLoaded(pacote_));
  EXPECT_EQ(funcoes().ParametrosAbertura(), "42");
}

TEST_F(CarregadorLocalTest, TheFormGetsTheParameterInItsTagNineEditAndEverythingIsUndoneAfterwards) {
  std::string texto;
  int tag = 0;
  bool redimensionar = true;
  std::vector<std::string> janelas;
  // Runs while the form is modal, and accept is what ends exec; without it the test would hang.
  // The values are copied out because the form no longer exists when the call returns.
  host_.onShown = [&](QWidget* form) {
    auto* edit = form->findChild<QLineEdit*>("edtParametros");
    texto = edit->text().toStdString();
    tag = packages::ui::Tag(edit);
    redimensionar = form->findChild<QCheckBox*>("chkRedimensionar")->isChecked();
    janelas = funcoes().Janelas();
    // The routine number, already set as the opening parameter while the form is open.
    EXPECT_EQ(funcoes().ParametrosAbertura(), "310");
    static_cast<QDialog*>(form)->accept();
  };
  LoadDynaPackageLocal(host_, pacote_, "Tfnfesummary", "EMPRESA=1;NOTA=5", true, 310);
  EXPECT_TRUE(testHost_.Dialogs().Alertas().empty());
  EXPECT_EQ(texto, "EMPRESA=1;NOTA=5");
  EXPECT_EQ(tag, 9);
  // The fixture creates the box checked, so false shows that the loader cleared it.
  EXPECT_FALSE(redimensionar);
  EXPECT_EQ(janelas, std::vector<std::string>{"TFNFESUMMARY"});
  EXPECT_TRUE(funcoes().Janelas().empty());
  EXPECT_FALSE(loader_.IsLoaded(pacote_));
  // The cleanup replaces 310 with the parameter of package-opened forms; it does not bring back an
  // earlier value.
  EXPECT_EQ(funcoes().ParametrosAbertura(), "1578");
}

TEST_F(CarregadorLocalTest, AFormThatFailsIsReportedAndTheOpeningParameterRestored) {
  // A form that fails while it is built, a class the package lacks, a package
  // that is not there: each is said; only a loaded package is unloaded and
  // leaves the opening parameter of package-opened forms.
  const std::filesystem::path ausente = pacote_.parent_path() / "libnao_instalado.so";
  // One failing call, with the alert and the opening parameter expected after it.
  struct Caso {
    const char* nome;
    std::filesystem::path pacote;
    const char* classe;
    std::string alerta;
    const char* parametros;
  };
  // The first two cases fail after the package was loaded, so the cleanup sets 1578. The third
  // fails in the load itself, so the 42 set before the call remains.
  const Caso casos[] = {
      {"formulário falha", pacote_, "TfnfesummaryErro", "Erro no processo de abertura do formulário.\r[relatório indisponível]",
       "1578"},
      {"classe ausente", pacote_, "TfOutroRelatorio",
       "Erro no processo de abertura do formulário.\r[O pacote não registra a classe TfOutroRelatorio.]", "1578"},
      {"pacote ausente", ausente, "Tfnfesummary",
       "Erro no processo de abertura do formulário.\r[arquivo " + ausente.string() + " não encontrado]", "42"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    funcoes().SetParametrosAbertura("42");
    // Alerts pile up over the cases, so each one checks that exactly one was added.
    const size_t antes = testHost_.Dialogs().Alertas().size();
    // Routine 0 leaves the opening parameter alone, so a change from 42 can only come from the
    // cleanup.
    LoadDynaPackageLocal(host_, caso.pacote, caso.classe, "x", true, 0);
    const auto alertas = testHost_.Dialogs().Alertas();
    ASSERT_EQ(alertas.size(), antes + 1);
    EXPECT_EQ(alertas.back().mensagem, caso.alerta);
    EXPECT_EQ(alertas.back().tipo, 1);
    EXPECT_EQ(funcoes().ParametrosAbertura(), caso.parametros);
    EXPECT_FALSE(loader_.IsLoaded(caso.pacote));
    // Unloading also takes the package's classes out of the registry; the missing package never
    // registered any.
    EXPECT_EQ(registry_.Find("Tfnfesummary"), nullptr);
    EXPECT_TRUE(funcoes().Janelas().empty());
  }
}

// The tool menu's "Relatório Gerencial Nfe" of the module's form as the host
// creates it: the report's package from the installation's "bpl", through
// this loader, shown modally with an empty parameter, and unloaded after.
TEST_F(CarregadorLocalTest, TheManagementReportEntryOpensTheReportPackageThroughTheModulesLoader) {
  // The form is created through the host's registry, so this test looks there and not in
  // registry_.
  testHost_.Registra(ui::Register, "nfe");
  std::unique_ptr<QWidget> criado = (*testHost_.Registry().Find("TfNfe"))(testHost_.MainForm());
  auto* form = dynamic_cast<ui::TfNfe*>(criado.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Relatorio().registro, &testHost_.Registry());
  EXPECT_EQ(form->Relatorio().mainForm, testHost_.MainForm());

  // An installation whose bpl folder holds the report package.
  const std::filesystem::path instalacao =
      std::filesystem::path(testHost_.Banco().File()).parent_path() / "instalacao";
  // The fixture library is copied under the name libnfesummary.so into a folder beside the test
  // database, which then serves as the installation.
  std::filesystem::create_directories(instalacao / "bpl");
  std::filesystem::copy_file(pacote_, instalacao / "bpl" / "libnfesummary.so");
  form->Relatorio().pastaInstalacao = instalacao;
  // Starts as "?" so that the empty text expected below proves the callback ran and read the edit.
  std::string parametro = "?";
  bool modal = false;
  form->Relatorio().aoMostrar = [&](QWidget* relatorio) {
    parametro = relatorio->findChild<QLineEdit*>("edtParametros")->text().toStdString();
    modal = relatorio->isModal();
    static_cast<QDialog*>(relatorio)->accept();
  };
  QAction* entrada = nullptr;
  // The entry is found by its visible text, so renaming it in the menu makes the assertion below
  // fail.
  for (QAction* a : form->findChildren<QAction*>()) {
    if (a->text() == QString::fromUtf8("Relatório Gerencial Nfe")) entrada = a;
  }
  ASSERT_NE(entrada, nullptr);
  // The trigger returns only after the modal form was accepted in aoMostrar, so the checks below
  // see the finished state.
  entrada->trigger();
  EXPECT_TRUE(testHost_.Dialogs().Alertas().empty()) << testHost_.Dialogs().Alertas().front().mensagem;
  EXPECT_EQ(parametro, "");
  EXPECT_TRUE(modal);
  EXPECT_EQ(testHost_.Registry().Find("Tfnfesummary"), nullptr);
  EXPECT_EQ(funcoes().ParametrosAbertura(), "1578");
  EXPECT_TRUE(funcoes().RotinasPedidas().empty());
}

}  // namespace
}  // namespace packages::nfe
