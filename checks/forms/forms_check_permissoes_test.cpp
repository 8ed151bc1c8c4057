// The forms check on the users' permission tab, as a shop's administrator
// meets it: Usuários › Novo, the basic data typed and a company authorised,
// then "&3.Permissões do Sistema" and each module button of each menu tab
// clicked in turn. After each click the window is looked at again: on the
// 1366×768 screen, no text cut, and no control covering another. Pictures
// under <build>/forms/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "checks/forms/exame_janela.h"
#include "checks/forms/janela_da_loja.h"
#include "packages/common/package_loader.h"
#include "packages/common/testing/test_host.h"
#include "platform/testing/source_tree.h"
#include "platform/ui/test_application.h"

namespace checks::forms::permissoes {
namespace {

const std::filesystem::path kFotos = VAREJON_FORMS_PICTURES;

const bool kTelaDaLoja = [] {
  PreparaTelaDaLoja(kFotos);
  return true;
}();

void Assenta() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

template <typename T>
T* Controle(QWidget* janela, const char* nome, std::vector<std::string>& achados) {
  auto* w = janela->findChild<T*>(nome);
  if (w == nullptr) achados.push_back(std::string("sem o controle ") + nome);
  return w;
}

// The new user's basic data and the demo company, as the administrator
// types and picks them; false when a control is missing.
bool PreencheNovoUsuario(QWidget* cadastro, std::vector<std::string>& achados) {
  auto* nome = Controle<QLineEdit>(cadastro, "edtNome", achados);
  auto* login = Controle<QLineEdit>(cadastro, "edtLogin", achados);
  auto* senha = Controle<QLineEdit>(cadastro, "edtSenha", achados);
  auto* grupo = Controle<QLineEdit>(cadastro, "edtCodGrupo", achados);
  auto* disponiveis = Controle<QTreeWidget>(cadastro, "trvDisponiveis", achados);
  auto* atribui = Controle<QPushButton>(cadastro, "btnAtribuiEmpresa", achados);
  if (!nome || !login || !senha || !grupo || !disponiveis || !atribui) return false;
  nome->setText("Carla Souza");
  login->setText("CARLA");
  senha->setText("Caixa1");
  grupo->setText("1");
  grupo->setModified(true);
  Q_EMIT grupo->editingFinished();
  if (disponiveis->topLevelItemCount() == 0) {
    achados.push_back("nenhuma empresa disponível");
    return false;
  }
  disponiveis->setCurrentItem(disponiveis->topLevelItem(0));
  atribui->click();
  return true;
}

// Each module button of each menu tab clicked, and the window looked at
// after each click.
void ExaminaCadaModulo(QWidget* cadastro, std::vector<std::string>& achados, std::vector<std::string>& botoes) {
  const RegrasExame regras = RegrasDoSistema();
  auto junta = [&](const std::vector<std::string>& novos) {
    for (const std::string& a : novos) {
      if (std::find(achados.begin(), achados.end(), a) == achados.end()) achados.push_back(a);
    }
  };
  auto* menus = Controle<QTabWidget>(cadastro, "pgcPermissoes", achados);
  if (menus == nullptr) return;
  for (int aba = 0; aba < menus->count(); ++aba) {
    menus->setCurrentIndex(aba);
    Assenta();
    junta(ExaminaJanela(cadastro, regras));
    junta(ExaminaSobreposicoes(cadastro));
    for (QToolButton* botao : menus->widget(aba)->findChildren<QToolButton*>()) {
      if (!botao->isVisibleTo(cadastro)) continue;
      botoes.push_back(botao->objectName().toStdString());
      botao->click();
      Assenta();
      junta(ExaminaJanela(cadastro, regras));
      junta(ExaminaSobreposicoes(cadastro));
      cadastro->grab().save(QString::fromStdString(
          (kFotos / ("TfCad_Usuario-permissoes-" + std::to_string(aba) + "-" + botao->objectName().toStdString() +
                     ".png"))
              .string()));
    }
  }
}

TEST(FormsCheckPermissoes, EveryModuleOfThePermissionTabKeepsTheUserWindowOnTheScreenWithItsNamesWhole) {
  ASSERT_TRUE(kTelaDaLoja);
  platform::ui::TestApplication();
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
  packages::testing::TestHost host(packages::testing::TestHost::Content::kFirstDay);
  packages::PackageLoader loader(host.Registry(), [](const std::string&) {});
  const packages::PackageLoad carga = loader.Load(std::filesystem::path(platform::testing::BplDir()) / "libusuarios.so");
  ASSERT_TRUE(carga.ok) << carga.erro;

  std::vector<std::string> achados;
  std::vector<std::string> botoes;
  bool permissoes = false;
  const packages::ui::Abertura abertura = host.Abre("TfUsuario", "", [&](QWidget* lista) {
    auto* novo = lista->findChild<QPushButton*>("btnNovo");
    ASSERT_NE(novo, nullptr);
    QTimer::singleShot(0, lista, [&, lista] {
      auto* cadastro = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (cadastro == nullptr || cadastro == lista) return;
      if (PreencheNovoUsuario(cadastro, achados)) {
        auto* paginas = Controle<QTabWidget>(cadastro, "pageCadastro", achados);
        auto* aba = Controle<QWidget>(cadastro, "TabSheet2", achados);
        if (paginas != nullptr && aba != nullptr) {
          paginas->setCurrentWidget(aba);
          Assenta();
          permissoes = paginas->currentWidget() == aba;
          if (permissoes) ExaminaCadaModulo(cadastro, achados, botoes);
        }
      }
      cadastro->reject();
    });
    novo->click();
    lista->close();
  });
  ASSERT_TRUE(abertura.aberto) << abertura.erro;
  ASSERT_TRUE(permissoes) << Relatorio(achados)
                          << (host.Dialogs().Alertas().empty() ? "" : host.Dialogs().Alertas().back().mensagem);
  // The walk reached the service orders' module, the one with most options.
  EXPECT_NE(std::find(botoes.begin(), botoes.end(), "btn9014"), botoes.end()) << ::testing::PrintToString(botoes);
  EXPECT_TRUE(achados.empty()) << achados.size() << " achados:\n" << Relatorio(achados);
}

// The overlap rule on the shape the permission tab had: a module's tick box
// over the start of its button's name is a finding, the same box beside
// the button none; a field's own parts do not count.
TEST(FormsCheckPermissoes, ATickBoxOverItsButtonIsAFinding) {
  ASSERT_TRUE(kTelaDaLoja);
  platform::ui::TestApplication();
  QDialog janela;
  janela.setObjectName("janela");
  janela.resize(400, 200);
  auto* caixa = new QCheckBox(&janela);
  caixa->setObjectName("chk9001");
  caixa->setGeometry(10, 35, 12, 12);
  auto* botao = new QToolButton(&janela);
  botao->setObjectName("btn9001");
  botao->setText("Usuários");
  botao->setGeometry(15, 10, 130, 55);
  auto* busca = new QLineEdit(&janela);
  busca->setClearButtonEnabled(true);
  busca->setText("texto");
  busca->setGeometry(10, 100, 200, 24);
  janela.show();
  Assenta();
  const std::string sobre = Relatorio(ExaminaSobreposicoes(&janela));
  EXPECT_NE(sobre.find("janela › chk9001: sobreposto a btn9001"), std::string::npos) << sobre;
  caixa->move(1, 35);
  Assenta();
  EXPECT_EQ(Relatorio(ExaminaSobreposicoes(&janela)), "");
}

}  // namespace
}  // namespace checks::forms::permissoes
