#include "packages/usuarios/ui/painel_permissoes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QBuffer>
#include <QCoreApplication>
#include <QCheckBox>
#include <QImage>
#include <QFontInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QToolButton>

#include "packages/common/testing/test_host.h"
#include "packages/usuarios/testing/menu_teste.h"
#include "platform/db/transaction.h"

namespace packages::usuarios::ui {
namespace {

namespace db = platform::db;

// Maria (user 10) opened over the menu the test inserted, her permissions
// panel made and shown (resized first when a size is given), as the users
// editor shows it.
struct PainelDaMaria {
  explicit PainelDaMaria(testing::TestHost& host, QSize tamanho = QSize()) {
    db::ExecuteAutoCommit(host.Conexao(), "INSERT INTO USUARIO (USER_ID, USER_LOGIN) VALUES (10, 'MARIA')");
    dm = std::make_unique<TdmUsuario>(host.Funcoes());
    dm->AbreUsuario(10, 1);
    arvore = std::make_unique<ArvorePermissoes>(*dm);
    arvore->Carrega();
    painel = std::make_unique<PainelPermissoes>(*arvore);
    if (tamanho.isValid()) painel->resize(tamanho);
    painel->CriaControlePrincipal();
    painel->show();
  }
  std::unique_ptr<TdmUsuario> dm;
  std::unique_ptr<ArvorePermissoes> arvore;
  std::unique_ptr<PainelPermissoes> painel;
};

TEST(PainelPermissoesTest, PagesAndBoxesFollowTheMenuAndTickingAnOptionChecksItsModuleAndDependants) {
  testing::TestHost host;
  host.Funcoes().SetIdProdutoVarejon(7);
  InsereMenu(host, {1, 0, "Cadastros"});
  InsereMenu(host, {10, 1, "Clientes"});
  InsereMenu(host, {100, 10, "Incluir", false});
  InsereMenu(host, {1000, 100, "Pessoa", false});
  InsereMenu(host, {11, 1, "Sem pacote", false});
  const PainelDaMaria maria(host);
  TdmUsuario& dm = *maria.dm;
  PainelPermissoes& painel = *maria.painel;
  ASSERT_EQ(painel.Paginas()->count(), 1);
  EXPECT_EQ(painel.Paginas()->tabText(0).toStdString(), "Cadastros");
  auto* botao = painel.findChild<QToolButton*>("btn10");
  ASSERT_NE(botao, nullptr);
  EXPECT_EQ(botao->text().toStdString(), "Clientes");
  // A module without a package gets neither box nor button.
  EXPECT_EQ(painel.findChild<QToolButton*>("btn11"), nullptr);
  EXPECT_EQ(painel.findChild<QCheckBox*>("chk11"), nullptr);
  botao->click();
  auto* opcao = painel.findChild<QCheckBox*>("chk100");
  auto* dependente = painel.findChild<QCheckBox*>("chk1000");
  ASSERT_NE(opcao, nullptr);
  ASSERT_NE(dependente, nullptr);
  EXPECT_TRUE(opcao->font().bold());
  opcao->click();
  EXPECT_TRUE(painel.findChild<QCheckBox*>("chk10")->isChecked());
  EXPECT_TRUE(dependente->isChecked());
  EXPECT_EQ(dm.cdsPermissoes.RowCount(), 4u);
  dependente->click();
  EXPECT_TRUE(opcao->isChecked());
  EXPECT_EQ(dm.cdsPermissoes.RowCount(), 3u);
}

// A dependant whose children are all inactive has nothing below it to show:
// its first click ticks it, as a leaf's does, and opens no sub-menu panel.
TEST(DependenteSemFilhosAtivosTest, ADependantWhoseChildrenAreAllInactiveIsTickedAtTheFirstClick) {
  testing::TestHost host;
  host.Funcoes().SetIdProdutoVarejon(7);
  InsereMenu(host, {1, 0, "Cadastros"});
  InsereMenu(host, {10, 1, "Clientes"});
  InsereMenu(host, {100, 10, "Incluir"});
  InsereMenu(host, {1000, 100, "Pessoa"});
  InsereMenu(host, {10000, 1000, "Inativa", true, {}, false});
  const PainelDaMaria maria(host);
  TdmUsuario& dm = *maria.dm;
  PainelPermissoes& painel = *maria.painel;
  painel.findChild<QToolButton*>("btn10")->click();
  QCheckBox* pessoa = painel.findChild<QCheckBox*>("chk1000");
  ASSERT_NE(pessoa, nullptr);
  pessoa->click();
  EXPECT_TRUE(pessoa->isChecked());
  EXPECT_FALSE(painel.PainelFilho()->isVisible());
  // Granted with its ancestors and, as every tick, with the child not shown.
  EXPECT_EQ(dm.cdsPermissoes.RowCount(), 5u);
}

TEST(PainelPermissoesTest, ModulePictureAndTheSubMenuPanelOfADependantWithChildren) {
  testing::TestHost host;
  host.Funcoes().SetIdProdutoVarejon(7);
  // A stored picture that starts with its graphic class name.
  QImage imagem(8, 8, QImage::Format_RGB32);
  imagem.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  imagem.save(&buffer, "PNG");
  const std::string figura = std::string("\x09TPngImage") + png.toStdString();
  InsereMenu(host, {1, 0, "Cadastros"});
  InsereMenu(host, {10, 1, "Clientes", true, figura});
  InsereMenu(host, {11, 1, "Figura ilegível", true, std::string("\x09TPngImage n\xe3o \xe9 imagem")});
  InsereMenu(host, {100, 10, "Incluir"});
  InsereMenu(host, {1000, 100, "Pessoa"});
  InsereMenu(host, {10000, 1000, "Jurídica"});
  InsereMenu(host, {10001, 1000, "Pessoa jurídica com inscrição estadual e municipal"});
  const PainelDaMaria maria(host);
  TdmUsuario& dm = *maria.dm;
  PainelPermissoes& painel = *maria.painel;
  EXPECT_FALSE(painel.findChild<QToolButton*>("btn10")->icon().isNull());
  // A picture that cannot be read leaves the button without one.
  ASSERT_NE(painel.findChild<QToolButton*>("btn11"), nullptr);
  EXPECT_TRUE(painel.findChild<QToolButton*>("btn11")->icon().isNull());

  painel.findChild<QToolButton*>("btn10")->click();
  QCheckBox* pessoa = painel.findChild<QCheckBox*>("chk1000");
  ASSERT_NE(pessoa, nullptr);
  EXPECT_TRUE(pessoa->font().bold());
  pessoa->click();  // the first click only opens what lies below
  EXPECT_FALSE(pessoa->isChecked());
  EXPECT_EQ(dm.cdsPermissoes.RowCount(), 0u);
  ASSERT_TRUE(painel.PainelFilho()->isVisible());
  EXPECT_EQ(painel.PainelFilho()->findChild<QLabel*>("lblFilho")->text().toStdString(), "Pessoa");
  ASSERT_NE(painel.PainelFilho()->findChild<QCheckBox*>("chk10000"), nullptr);
  // 8 right of the options panel, 60 below the opening box's top in its list.
  EXPECT_EQ(painel.PainelFilho()->x(), painel.PainelOpcoes()->geometry().right() + 1 + 8);
  EXPECT_EQ(painel.PainelFilho()->y(), pessoa->y() + 60);
  EXPECT_TRUE(painel.rect().contains(painel.PainelFilho()->geometry()));

  pessoa->click();  // with its panel open: granted with its subtree and ancestors
  EXPECT_TRUE(pessoa->isChecked());
  EXPECT_EQ(dm.cdsPermissoes.RowCount(), 6u);
  QCoreApplication::processEvents();
  QCheckBox* juridica = painel.PainelFilho()->findChild<QCheckBox*>("chk10000");
  ASSERT_NE(juridica, nullptr);
  EXPECT_TRUE(juridica->isChecked());
  juridica->click();  // a leaf in the sub-menu panel is withdrawn at once
  EXPECT_EQ(dm.cdsPermissoes.RowCount(), 5u);
  EXPECT_TRUE(pessoa->isChecked());

  // The options panel opened again is never narrower than the widest box
  // made so far, the sub-menu panel's long name included.
  const QCheckBox* longa = painel.PainelFilho()->findChild<QCheckBox*>("chk10001");
  ASSERT_NE(longa, nullptr);
  const int larguraDaLonga = longa->x() + longa->width();
  painel.findChild<QToolButton*>("btn10")->click();
  EXPECT_GE(painel.PainelOpcoes()->width(), larguraDaLonga + 30);
}

// A row of modules with long names, one with more options than the panel
// has room for: every name whole on its 130×55 button, no tick box over its
// button, and the options cut to the panel inside a scroll box, the panel
// itself keeping its size.
TEST(PainelPermissoesNaTelaTest, LongNamesStayWholeAndManyOptionsScrollInsideThePanel) {
  testing::TestHost host;
  host.Funcoes().SetIdProdutoVarejon(7);
  InsereMenu(host, {1, 0, "Movimento"});
  const char* const nomes[] = {"Usuários e Permissões", "Condições de Pagamento", "Gerar Movimento Diário",
                               "Nova Ordem de Serviço", "Emissão de Etiquetas", "Notas Fiscais Eletrônicas",
                               "Configurações do Sistema", "Fechamento de Caixa"};
  for (int i = 0; i < 8; ++i) InsereMenu(host, {10 + i, 1, nomes[i]});
  for (int i = 0; i < 40; ++i) {
    InsereMenu(host, {100 + i, 10, ("Vender na faixa de preço " + std::to_string(i)).c_str(), false});
  }
  const PainelDaMaria maria(host, QSize(900, 420));
  PainelPermissoes& painel = *maria.painel;
  QCoreApplication::processEvents();
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(nomes[i]);
    auto* botao = painel.findChild<QToolButton*>("btn" + QString::number(10 + i));
    auto* caixa = painel.findChild<QCheckBox*>("chk" + QString::number(10 + i));
    ASSERT_NE(botao, nullptr);
    ASSERT_NE(caixa, nullptr);
    EXPECT_EQ(botao->size(), QSize(130, 55));
    EXPECT_EQ(caixa->size(), QSize(12, 12));
    EXPECT_EQ(botao->text().replace('\n', ' ').toStdString(), nomes[i]);
    EXPECT_LE(botao->sizeHint().width(), 130);
    EXPECT_LE(botao->sizeHint().height(), 55);
    EXPECT_LE(QFontInfo(botao->font()).pointSizeF(), 7.0);
    EXPECT_TRUE(botao->font().bold());
    EXPECT_FALSE(caixa->geometry().intersects(botao->geometry()));
  }

  const QSize antes = painel.size();
  painel.findChild<QToolButton*>("btn10")->click();
  QCoreApplication::processEvents();
  QWidget* opcoes = painel.PainelOpcoes();
  ASSERT_TRUE(opcoes->isVisible());
  EXPECT_EQ(painel.size(), antes);
  EXPECT_TRUE(painel.rect().contains(opcoes->geometry())) << opcoes->geometry().bottom();
  EXPECT_FALSE(opcoes->geometry().intersects(painel.Paginas()->geometry()));
  auto* rolagem = opcoes->findChild<QScrollArea*>();
  ASSERT_NE(rolagem, nullptr);
  EXPECT_TRUE(rolagem->verticalScrollBar()->isVisible());
  // The last option is reached by scrolling, and is whole.
  auto* ultima = opcoes->findChild<QCheckBox*>("chk139");
  ASSERT_NE(ultima, nullptr);
  EXPECT_GE(ultima->width(), ultima->sizeHint().width());
  EXPECT_LE(ultima->x() + ultima->width(), rolagem->viewport()->width());

  // A module without options shows no panel.
  painel.findChild<QToolButton*>("btn11")->click();
  EXPECT_FALSE(painel.PainelOpcoes()->isVisible());
}

}  // namespace
}  // namespace packages::usuarios::ui
