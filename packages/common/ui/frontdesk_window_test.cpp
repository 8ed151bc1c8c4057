#include "packages/common/ui/frontdesk_window.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "packages/common/testing/test_host.h"
#include "packages/common/ui/host_objects.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/testing/source_tree.h"
#include "shared/funcoes/cifra.h"

namespace packages::ui {
namespace {

class FrontdeskWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stored as the menu editor stores them: enciphered.
    Insere(500, "Fixture", "bpl\\fixture.bpl", "TFFixture", "A;B");
    Insere(501, "Sem arquivo", "bpl\\nao_existe.bpl", "TFNada", "");
    Insere(502, "Sem registro", "bpl\\sem_entrada.bpl", "TFNada", "");
    Insere(503, "Classe desconhecida", "bpl\\fixture.bpl", "TFDesconhecida", "");
    Insere(504, "Outra versão", "bpl\\versao_errada.bpl", "TFNada", "");
    Insere(505, "Caminho torto", "..\\..\\fixture.bpl", "TFFixture", "");
  }

  void Insere(int id, const char* descricao, const char* bpl, const char* classe, const char* parametro) {
    platform::db::ExecuteAutoCommit(
        host_.Conexao(),
        "INSERT INTO MENU (MENU_ID, MENU_CODIGO, MENU_DESCRICAO, MENU_NOME_BPL, MENU_CLASSE_FORM_BPL, MENU_ATIVO,"
        " MENU_PARAMETRO_ABERT) VALUES (:ID, :ID, :D, :B, :C, 1, :P)",
        {{"ID", id},
         {"D", shared::Criptografar(descricao)},
         {"B", shared::Criptografar(bpl)},
         {"C", shared::Criptografar(classe)},
         {"P", parametro}});
  }

  int Indice(const FrontdeskWindow& janela, int id) {
    for (size_t i = 0; i < janela.Menu().size(); ++i) {
      if (janela.Menu()[i].id == id) return static_cast<int>(i);
    }
    return -1;
  }

  testing::TestHost host_{testing::TestHost::Content::kSchema};
  // The build's bpl/ folder sits in the build folder: that is the install folder.
  std::filesystem::path install_ = std::filesystem::path(platform::testing::BplDir()).parent_path();
};

TEST_F(FrontdeskWindowTest, OpensAPackageFromAnEncipheredMenuRowAndUnloadsIt) {
  FrontdeskWindow janela(host_.Funcoes(), install_);
  janela.resize(420, 300);
  janela.show();
  testing::Fotografar(&janela, "frontdesk.png");
  ASSERT_EQ(janela.Menu().size(), 6u);
  EXPECT_EQ(janela.Menu()[Indice(janela, 500)].descricao, "Fixture");
  Abertura abertura = janela.AbreItem(Indice(janela, 500));
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  EXPECT_EQ(abertura.retorno, "OK;A;B");
  EXPECT_EQ(janela.Loader().LoadedCount(), 0);
  EXPECT_EQ(janela.Registry().Find("TFFixture"), nullptr);
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());
}

// A package asks the host's helper to bring one of its forms back by the
// form's class name (the settings editor after the SEFAZ query's wait box).
TEST_F(FrontdeskWindowTest, SetaFocoBringsTheNamedFormBackToTheFront) {
  FrontdeskWindow janela(host_.Funcoes(), install_);
  janela.show();
  QWidget editor;
  editor.setObjectName("TfCad_Conf_Sistema");
  editor.showMinimized();
  ASSERT_TRUE(editor.isMinimized());
  const bool naFrente = host_.Funcoes().SetaFoco("TfCad_Conf_Sistema");
  EXPECT_FALSE(editor.isMinimized());
  EXPECT_EQ(naFrente, editor.isActiveWindow());
  EXPECT_FALSE(host_.Funcoes().SetaFoco("TfNaoAberto"));
}

TEST_F(FrontdeskWindowTest, BrokenEntriesShowWhatFailedAndTheHostGoesOn) {
  FrontdeskWindow janela(host_.Funcoes(), install_);
  struct Caso {
    int id;
    const char* nome;
  };
  const Caso casos[] = {{501, "nao_existe.bpl"},
                        {502, "sem_entrada.bpl"},
                        {503, "TFDesconhecida"},
                        {504, "versao_errada.bpl"},
                        {505, "..\\..\\fixture.bpl"}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.id);
    const size_t antes = host_.Dialogs().Alertas().size();
    Abertura abertura = janela.AbreItem(Indice(janela, caso.id));
    EXPECT_FALSE(abertura.aberto);
    ASSERT_EQ(host_.Dialogs().Alertas().size(), antes + 1);
    EXPECT_NE(host_.Dialogs().Alertas().back().mensagem.find(caso.nome), std::string::npos)
        << host_.Dialogs().Alertas().back().mensagem;
    EXPECT_EQ(janela.Loader().LoadedCount(), 0);
  }
  Abertura depois = janela.AbreItem(Indice(janela, 500));
  EXPECT_TRUE(depois.aberto) << depois.erro;
}

TEST_F(FrontdeskWindowTest, RoutineReplyReachesItsCallerAndTheMailboxIsCleared) {
  FrontdeskWindow janela(host_.Funcoes(), install_);
  TFuncoes& f = host_.Funcoes();
  bool abertoDurante = false;
  janela.Opener().OnShown = [&](QWidget*) { abertoDurante = f.FormAberto("TFFIXTURE"); };

  f.SetWindowsParams("SERVICEORDERS;12;-999;ENVIAR;");
  f.SetWindowsReturn("ERROR;de uma vez anterior");
  f.ExecutaRotina("500", "btnEnviar", "7", true, "1000");
  EXPECT_TRUE(abertoDurante);
  EXPECT_EQ(f.WindowsReturn(), "OK;7");
  EXPECT_EQ(f.WindowsParams(), "");
  EXPECT_FALSE(f.FormAberto("TFFIXTURE"));

  // The (number, class name) form opens that class from the routine's package.
  abertoDurante = false;
  f.ExecutaRotina(500, "TFFixture", true);
  EXPECT_TRUE(abertoDurante);
  EXPECT_EQ(f.WindowsReturn(), "OK;");

  // A package named directly, as LoadDynaPackage does.
  abertoDurante = false;
  f.LoadDynaPackage("bpl\\fixture.bpl", "TFFixture", false);
  EXPECT_TRUE(abertoDurante);
  EXPECT_EQ(janela.Loader().LoadedCount(), 0);

  const size_t antes = host_.Dialogs().Alertas().size();
  f.ExecutaRotina("9999", "", "", true, "1000");
  ASSERT_EQ(host_.Dialogs().Alertas().size(), antes + 1);
  EXPECT_NE(host_.Dialogs().Alertas().back().mensagem.find("9999"), std::string::npos);
}


TEST_F(FrontdeskWindowTest, APackageFormOpenedWithAParameterLeavesItsFailureToTheCaller) {
  FrontdeskWindow janela(host_.Funcoes(), install_);
  TFuncoes& f = host_.Funcoes();
  std::string recebido;
  janela.Opener().OnShown = [&](QWidget* form) {
    if (QLineEdit* e = EditComTag(form)) recebido = e->text().toStdString();
  };
  f.LoadDynaPackage("bpl\\fixture.bpl", "TFFixture", "0;0001-26", true);
  EXPECT_NE(recebido.find("0;0001-26"), std::string::npos) << recebido;
  EXPECT_EQ(janela.Loader().LoadedCount(), 0);

  // A package that is not installed: the caller gets what failed, naming
  // the package, and the host shows nothing of its own.
  try {
    f.LoadDynaPackage("bpl\\servicereport.bpl", "TfRel_OS_Simplificada", "0;0001-26", true);
    ADD_FAILURE() << "no failure reported";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("servicereport.bpl"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(host_.Dialogs().Alertas().empty());
  // The host's own routines still show their failures.
  f.ExecutaRotina("9999", "", "", true, "1000");
  EXPECT_EQ(host_.Dialogs().Alertas().size(), 1u);
}

// This program also runs with the leak checker on, which suspends every thread
// at exit: the database client's threads end before that, not beside it.
class ClientLibraryEnd : public ::testing::Environment {
 public:
  void TearDown() override { platform::db::ShutDownClientLibrary(); }
};
const auto* const kClientLibraryEnd = ::testing::AddGlobalTestEnvironment(new ClientLibraryEnd);

}  // namespace
}  // namespace packages::ui
