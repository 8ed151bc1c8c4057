// The emission module opening another package's form as the host loads it.
#include "packages/nfe/ui/carregador_local.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>

#include "packages/common/testing/test_host.h"
#include "packages/common/ui/host_objects.h"
#include "platform/testing/source_tree.h"

namespace packages::nfe {
namespace {

class CarregadorLocalTest : public ::testing::Test {
 protected:
  CarregadorLocalTest() : loader_(registry_), host_{funcoes(), loader_, registry_, testHost_.MainForm(), {}} {}
  TFuncoes& funcoes() { return testHost_.Funcoes(); }
  const std::filesystem::path pacote_ = std::filesystem::path(platform::testing::BplDir()) / "libnfesummary_fixture.so";

  testing::TestHost testHost_;
  FormRegistry registry_;
  PackageLoader loader_;
  CarregadorLocal host_;
};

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
  host_.onShown = [&](QWidget* form) {
    auto* edit = form->findChild<QLineEdit*>("edtParametros");
    texto = edit->text().toStdString();
    tag = ui::Tag(edit);
    redimensionar = form->findChild<QCheckBox*>("chkRedimensionar")->isChecked();
    janelas = funcoes().Janelas();
    EXPECT_EQ(funcoes().ParametrosAbertura(), "310");
    static_cast<QDialog*>(form)->accept();
  };
  LoadDynaPackageLocal(host_, pacote_, "Tfnfesummary", "EMPRESA=1;NOTA=5", true, 310);
  EXPECT_TRUE(testHost_.Dialogs().Alertas().empty());
  EXPECT_EQ(texto, "EMPRESA=1;NOTA=5");
  EXPECT_EQ(tag, 9);
  EXPECT_FALSE(redimensionar);
  EXPECT_EQ(janelas, std::vector<std::string>{"TFNFESUMMARY"});
  EXPECT_TRUE(funcoes().Janelas().empty());
  EXPECT_FALSE(loader_.IsLoaded(pacote_));
  EXPECT_EQ(funcoes().ParametrosAbertura(), "1578");
}

TEST_F(CarregadorLocalTest, AFormThatFailsIsReportedAndTheOpeningParameterRestored) {
  funcoes().SetParametrosAbertura("42");
  LoadDynaPackageLocal(host_, pacote_, "TfnfesummaryErro", "x", true, 0);
  const auto alertas = testHost_.Dialogs().Alertas();
  ASSERT_EQ(alertas.size(), 1u);
  EXPECT_EQ(alertas[0].mensagem, "Erro no processo de abertura do formulário.\r[relatório indisponível]");
  EXPECT_EQ(funcoes().ParametrosAbertura(), "1578");
  EXPECT_FALSE(loader_.IsLoaded(pacote_));
  EXPECT_TRUE(funcoes().Janelas().empty());
}

}  // namespace
}  // namespace packages::nfe
