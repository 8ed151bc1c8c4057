// A shop's first day on the demo installation: frontdesk's window, on the
// database the demo installs, lists an entry for every package form, and each
// one opens from there with no error box; every form any package registers
// opens through the host too. Screenshots of each go to VAREJON_SCREENSHOTS.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "nfe_component/security/certificado_demo.h"
#include "packages/common/frontdesk/percurso_menu.h"
#include "packages/common/frontdesk/servicos_frontdesk.h"
#include "packages/common/testing/test_host.h"
#include "packages/common/ui/frontdesk_window.h"
#include "platform/core/dialogs.h"
#include "platform/core/log_writer.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"
#include "platform/core/registry.h"
#include "platform/db/connection_failure.h"
#include "platform/db/testing/consulta.h"
#include "platform/db/testing/test_database.h"
#include "platform/testing/source_tree.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/test_application.h"

namespace packages {
namespace {

namespace fs = std::filesystem;
using platform::db::testing::TestDatabase;

// The demo installation as the shops' layout has it: varejon.ini, the
// packages in bpl/, the schemas and services beside the programs and the
// certificate store with the demo certificate.
class PrimeiroDia : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::ui::TestApplication();
    banco_ = new TestDatabase(TestDatabase::Content::kFirstDay);
    pasta_ = banco_->Folder() / "instalacao";
    fs::create_directories(pasta_);
    std::ofstream(pasta_ / "varejon.ini") << "[DBConfig]\r\nDataBase=" << banco_->File().string()
                                          << "\r\nUser_Name=SYSDBA\r\n";
    fs::create_directory_symlink(platform::testing::BplDir(), pasta_ / "bpl");
    fs::create_directory_symlink(fs::path(platform::testing::SourceDir()) / "nfe_component/schemas/PL_009_V4", pasta_ / "Schemas");
    fs::create_directory_symlink(fs::path(platform::testing::SourceDir()) / "nfe_component/services", pasta_ / "Servicos");
    // The NF-e module reads the store in the program's folder, as the shops'
    // installations have it: beside this test program.
    const fs::path store = fs::path(platform::CaminhoExecutavel()) / "Certificados";
    if (!fs::exists(store / "CurrentUser" / "My")) {
      nfe::GravarCertificadoDemo(store, {"0A1B2C3D4E5F", "11222333000181", "MERCEARIA MODELO LTDA", "demo-certificado"});
    }
    setenv("VAREJONDIR", pasta_.c_str(), 1);
    setenv("HOME", (banco_->Folder() / "home").c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete banco_;
    banco_ = nullptr;
  }

  void SetUp() override {
    platform::db::FalhaConexao falha;
    ASSERT_TRUE(platform::db::ConectarOuExplicar(pasta_, conexao_, falha)) << falha.Texto();
    funcoes_ = std::make_unique<TFuncoes>(&Caixas(), nullptr);
    funcoes_->SetConexao(&conexao_);
    funcoes_->SetEmp_ID(1);
    funcoes_->SetUsr_ID(1);
    funcoes_->TrabalhaCaixaEmpresarial();
    funcoes_->SetPerguntas(&perguntas_);
    registro_ = std::make_unique<platform::Registry>(banco_->Folder() / "registro");
    funcoes_->SetRegistro(registro_.get());
    servicos_ = std::make_unique<frontdesk::ServicosFrontdesk>(*funcoes_, pasta_);
    janela_ = std::make_unique<ui::FrontdeskWindow>(*funcoes_, pasta_);
    servicos_->Publica(janela_.get());
    janela_->show();
  }
  // How the program's boxes are shown: answered from a queue here.
  virtual platform::Dialogs& Caixas() { return dialogs_; }

  void TearDown() override {
    janela_.reset();
    servicos_.reset();
    funcoes_.reset();
    conexao_.Close();
  }

  // Opens through `abre` and closes the form once it shows: the form's
  // title, or why it did not show, and the boxes it raised.
  struct Resultado {
    bool mostrado = false;
    std::string titulo;
    std::string erro;
    std::vector<std::string> caixas;
  };
  Resultado Abre(const std::string& nome, const std::function<ui::Abertura()>& abre) {
    Resultado r;
    const size_t antes = dialogs_.Alertas().size();
    janela_->Opener().OnShown = [&](QWidget* form) {
      r.mostrado = form->isVisible();
      r.titulo = form->windowTitle().toStdString();
      testing::Fotografar(form, ("primeiro-dia-" + nome + ".png").c_str());
      form->close();
    };
    const ui::Abertura abertura = abre();
    janela_->Opener().OnShown = nullptr;
    r.erro = abertura.erro;
    const auto alertas = dialogs_.Alertas();
    for (size_t i = antes; i < alertas.size(); ++i) r.caixas.push_back(alertas[i].mensagem);
    return r;
  }

  static std::string Juntas(const std::vector<std::string>& caixas) {
    std::string texto;
    for (const auto& c : caixas) texto += "[" + c + "] ";
    return texto;
  }

  static TestDatabase* banco_;
  static fs::path pasta_;
  platform::db::Connection conexao_;
  platform::ScriptedDialogs dialogs_;
  platform::ScriptedPrompts perguntas_;
  std::unique_ptr<platform::Registry> registro_;
  std::unique_ptr<TFuncoes> funcoes_;
  std::unique_ptr<frontdesk::ServicosFrontdesk> servicos_;
  std::unique_ptr<ui::FrontdeskWindow> janela_;
};

TestDatabase* PrimeiroDia::banco_ = nullptr;
fs::path PrimeiroDia::pasta_;

const char* const kPacotes[] = {"configuracoes", "nfe",       "tillopen", "tillclose",    "dailycashrun",
                                "serviceorders", "usuarios",  "customerslips", "productlabelreport", "etiquetas",
                                "statefcp",      "stateicms", "paymentterms",  "pos"};

TEST_F(PrimeiroDia, TheWindowNamesTheCompanyAndTheUserAndEveryMenuEntryOpens) {
  testing::Fotografar(janela_.get(), "primeiro-dia-frontdesk.png");
  EXPECT_EQ(janela_->windowTitle().toStdString(), "Varejon - Mercearia Modelo - ADMIN");
  EXPECT_EQ(funcoes_->Usr_LOGIN(), "ADMIN");

  std::set<std::string> pacotesNoMenu;
  for (const MenuEntry& entrada : janela_->Menu()) pacotesNoMenu.insert(entrada.nomeBpl);
  for (const char* pacote : kPacotes) {
    EXPECT_EQ(pacotesNoMenu.count(std::string("bpl\\") + pacote + ".bpl"), 1u) << pacote << " sem entrada no menu";
  }
  const char* fotos = std::getenv("VAREJON_SCREENSHOTS");
  const auto medidas = frontdesk::PercorrerMenu(*janela_, dialogs_, 1, fotos != nullptr ? fotos : "");
  ASSERT_EQ(medidas.size(), janela_->Menu().size());
  for (const auto& medida : medidas) {
    SCOPED_TRACE(frontdesk::LinhaMedida(medida));
    EXPECT_TRUE(medida.erro.empty());
    EXPECT_TRUE(medida.mostrado);
    EXPECT_TRUE(medida.caixas.empty());
  }
  EXPECT_EQ(janela_->Loader().LoadedCount(), 0);
}

TEST_F(PrimeiroDia, EveryRegisteredFormOfEveryPackageOpensThroughTheHost) {
  for (const char* pacote : kPacotes) {
    const fs::path arquivo = pasta_ / "bpl" / (std::string("lib") + pacote + ".so");
    const PackageLoad carga = janela_->Loader().Load(arquivo);
    ASSERT_TRUE(carga.ok) << pacote << ": " << carga.erro;
    for (const std::string& classe : janela_->Registry().ClassesOf(carga.pacote)) {
      SCOPED_TRACE(std::string(pacote) + " " + classe);
      const Resultado r = Abre(classe, [&] { return janela_->Opener().AbrirClasse(classe, ""); });
      EXPECT_TRUE(r.erro.empty()) << r.erro;
      EXPECT_TRUE(r.mostrado);
      EXPECT_TRUE(r.caixas.empty()) << Juntas(r.caixas);
    }
    janela_->Loader().Unload(arquivo);
  }
}


// The same first day with the program's own boxes on screen: a message shown
// while the work's wait box is up is never under it nor under its backdrop.
class MensagemSobAguardeTest : public PrimeiroDia {
 protected:
  MensagemSobAguardeTest() {
    platform::QtDialogsOptions opcoes;
    opcoes.beforeShow = [this](QMessageBox& caixa) {
      Vista vista{caixa.text().toStdString(), AguardeNaTela()};
      linhaDoTempo_.push_back("caixa");
      if (janela_ != nullptr) {
        for (QWidget* fundo : janela_->findChildren<QWidget*>("frmAguardeFundo")) {
          if (fundo->isVisible()) vista.sobAguarde = true;
        }
      }
      vistas_.push_back(vista);
      testing::Fotografar(&caixa, ("mensagem-" + std::to_string(++fotos_) + ".png").c_str());
      // A question is answered "Sim": the work goes on after it.
      QTimer::singleShot(0, &caixa, [&caixa] {
        QAbstractButton* sim = caixa.button(QMessageBox::Yes);
        (sim != nullptr ? sim : caixa.buttons().front())->click();
      });
    };
    naTela_ = std::make_unique<platform::QtDialogs>(opcoes);
    QApplication::instance()->installEventFilter(&vigiaAguarde_);
  }
  ~MensagemSobAguardeTest() override { QApplication::instance()->removeEventFilter(&vigiaAguarde_); }
  platform::Dialogs& Caixas() override { return *naTela_; }
  void SetUp() override {
    PrimeiroDia::SetUp();
    naTela_->SetMainWindow(janela_.get());
  }
  // Opens the menu entry with that caption and runs `trabalho` on its form.
  void NoFormulario(const std::string& legenda, const std::function<void(QWidget* form)>& trabalho) {
    int indice = -1;
    for (size_t i = 0; i < janela_->Menu().size(); ++i) {
      if (janela_->Menu()[i].descricao == legenda) indice = static_cast<int>(i);
    }
    ASSERT_GE(indice, 0) << legenda;
    // The form is ready once the wait box of its own opening is gone (the
    // box's painting lets queued work run while the form is still opening).
    std::function<void(QWidget*)> quandoPronto = [&](QWidget* form) {
      if (AguardeNaTela()) {
        QTimer::singleShot(20, form, [&, form] { quandoPronto(form); });
        return;
      }
      trabalho(form);
      if (form->isVisible()) form->close();
    };
    janela_->Opener().OnShown = quandoPronto;
    (void)janela_->AbreItem(indice);
    janela_->Opener().OnShown = nullptr;
  }
  static bool AguardeNaTela() {
    for (QWidget* janela : QApplication::topLevelWidgets()) {
      if (janela->objectName() == "frmAguarde" && janela->isVisible()) return true;
    }
    return false;
  }

  struct Vista {
    std::string texto;
    bool sobAguarde;
  };
  // Writes "aguarde" in the time line each time the wait box comes on show.
  class VigiaAguarde : public QObject {
   public:
    explicit VigiaAguarde(std::vector<std::string>& linha) : linha_(linha) {}
    bool eventFilter(QObject* objeto, QEvent* evento) override {
      if (evento->type() == QEvent::Show && objeto->objectName() == "frmAguarde") linha_.push_back("aguarde");
      return false;
    }

   private:
    std::vector<std::string>& linha_;
  };
  std::unique_ptr<platform::QtDialogs> naTela_;
  std::vector<Vista> vistas_;
  // The wait box's shows and the boxes, in the order they came.
  std::vector<std::string> linhaDoTempo_;
  VigiaAguarde vigiaAguarde_{linhaDoTempo_};
  int fotos_ = 0;
};

TEST_F(MensagemSobAguardeTest, TheTillOpeningsOutcomeIsReadableAndTheSessionIsOpen) {
  const int64_t abertos = platform::db::testing::Conta(conexao_, "SELECT COUNT(*) FROM CAIXA WHERE CAIX_ESTADO = 1");
  NoFormulario("Abertura de Caixa", [](QWidget* form) {
    form->findChild<QLineEdit*>("edt_fundo_caixa")->setText("0,00");
    form->findChild<QPushButton*>("btnOK")->click();
  });
  ASSERT_FALSE(vistas_.empty());
  for (const Vista& v : vistas_) EXPECT_FALSE(v.sobAguarde) << v.texto;
  EXPECT_EQ(vistas_.back().texto, "Caixa aberto!");
  EXPECT_EQ(platform::db::testing::Conta(conexao_, "SELECT COUNT(*) FROM CAIXA WHERE CAIX_ESTADO = 1"), abertos + 1);
  // The work is over: nothing of the wait box is left over the window.
  EXPECT_FALSE(AguardeNaTela());

  // Opening it again is refused while the wait box is up: the reason reads.
  vistas_.clear();
  NoFormulario("Abertura de Caixa", [](QWidget* form) {
    form->findChild<QLineEdit*>("edt_fundo_caixa")->setText("10,00");
    form->findChild<QPushButton*>("btnOK")->click();
  });
  ASSERT_EQ(vistas_.size(), 1u);
  EXPECT_NE(vistas_[0].texto.find("Já consta um caixa aberto para este terminal"), std::string::npos) << vistas_[0].texto;
  EXPECT_FALSE(vistas_[0].sobAguarde);
  EXPECT_EQ(platform::db::testing::Conta(conexao_, "SELECT COUNT(*) FROM CAIXA WHERE CAIX_ESTADO = 1"), abertos + 1);
  EXPECT_FALSE(AguardeNaTela());
}

TEST_F(MensagemSobAguardeTest, ARefusedServiceOrderSaysWhyWithTheWaitBoxAside) {
  NoFormulario("Nova Ordem de Serviço", [](QWidget* form) {
    form->findChild<QPushButton*>("btnOK")->click();
  });
  ASSERT_FALSE(vistas_.empty());
  for (const Vista& v : vistas_) EXPECT_FALSE(v.sobAguarde) << v.texto;
  EXPECT_EQ(platform::db::testing::Conta(conexao_, "SELECT COUNT(*) FROM OS_SIMPLIFICADA"), 0);
}

TEST_F(MensagemSobAguardeTest, TheSlipsSyncQuestionReadsAndTheWaitBoxComesBackForTheWorkAfterIt) {
  NoFormulario("Boletos de Clientes", [this](QWidget* form) {
    linhaDoTempo_.clear();
    form->findChild<QPushButton*>("btnAlterar")->click();
  });
  ASSERT_FALSE(vistas_.empty());
  EXPECT_NE(vistas_.front().texto.find("Você não selecionou nenhum boleto para sincronizar."), std::string::npos)
      << vistas_.front().texto;
  for (const Vista& v : vistas_) EXPECT_FALSE(v.sobAguarde) << v.texto;
  // Up for the work, aside for the question, back for the work after "Sim".
  ASSERT_GE(linhaDoTempo_.size(), 3u);
  EXPECT_EQ(linhaDoTempo_[0], "aguarde");
  EXPECT_EQ(linhaDoTempo_[1], "caixa");
  EXPECT_EQ(linhaDoTempo_[2], "aguarde");
  EXPECT_FALSE(AguardeNaTela());
}

}  // namespace
}  // namespace packages
