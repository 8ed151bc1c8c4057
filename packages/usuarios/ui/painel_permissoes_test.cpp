#include "packages/usuarios/ui/painel_permissoes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QToolButton>

#include "packages/common/testing/test_host.h"
#include "platform/db/transaction.h"

namespace packages::usuarios::ui {
namespace {

namespace db = platform::db;

TEST(PainelPermissoesTest, PagesAndBoxesFollowTheMenuAndTickingAnOptionChecksItsModuleAndDependants) {
  testing::TestHost host;
  host.Funcoes().SetIdProdutoVarejon(7);
  const auto menu = [&](int id, int pai, const char* descr, bool bpl) {
    db::ExecuteAutoCommit(host.Conexao(),
                          "INSERT INTO MENU (MENU_ID, MENU_MENU_ID, MENU_CODIGO, MENU_DESCRICAO, MENU_NOME_BPL, "
                          "MENU_ATIVO) VALUES (:ID, :PAI, :COD, :D, :B, 1)",
                          {{"ID", id},
                           {"PAI", pai ? db::Value(pai) : db::Value()},
                           {"COD", std::to_string(id)},
                           {"D", TFuncoes::Criptografar(descr)},
                           {"B", bpl ? db::Value(TFuncoes::Criptografar("x.bpl")) : db::Value()}});
    db::ExecuteAutoCommit(host.Conexao(), "INSERT INTO MENU_PROD (MNPR_MENU_ID, MNPR_GENE_ID_PROD) VALUES (" +
                                              std::to_string(id) + ", 7)");
  };
  menu(1, 0, "Cadastros", true);
  menu(10, 1, "Clientes", true);
  menu(100, 10, "Incluir", false);
  menu(1000, 100, "Pessoa", false);
  db::ExecuteAutoCommit(host.Conexao(), "INSERT INTO USUARIO (USER_ID, USER_LOGIN) VALUES (10, 'MARIA')");
  TdmUsuario dm(host.Funcoes());
  dm.AbreUsuario(10, 1);
  ArvorePermissoes arvore(dm);
  arvore.Carrega();
  PainelPermissoes painel(arvore);
  painel.Monta();
  painel.show();
  ASSERT_EQ(painel.Paginas()->count(), 1);
  EXPECT_EQ(painel.Paginas()->tabText(0).toStdString(), "Cadastros");
  auto* botao = painel.findChild<QToolButton*>("btn10");
  ASSERT_NE(botao, nullptr);
  EXPECT_EQ(botao->text().toStdString(), "Clientes");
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
  const auto menu = [&](int id, int pai, const char* descr) {
    db::ExecuteAutoCommit(host.Conexao(),
                          "INSERT INTO MENU (MENU_ID, MENU_MENU_ID, MENU_CODIGO, MENU_DESCRICAO, MENU_NOME_BPL, "
                          "MENU_ATIVO, MENU_IMAGEM) VALUES (:ID, :PAI, :COD, :D, :B, 1, :IMG)",
                          {{"ID", id},
                           {"PAI", pai ? db::Value(pai) : db::Value()},
                           {"COD", std::to_string(id)},
                           {"D", TFuncoes::Criptografar(descr)},
                           {"B", db::Value(TFuncoes::Criptografar("x.bpl"))},
                           {"IMG", id == 10 ? db::Value(db::Binary{figura}) : db::Value()}});
    db::ExecuteAutoCommit(host.Conexao(), "INSERT INTO MENU_PROD (MNPR_MENU_ID, MNPR_GENE_ID_PROD) VALUES (" +
                                              std::to_string(id) + ", 7)");
  };
  menu(1, 0, "Cadastros");
  menu(10, 1, "Clientes");
  menu(100, 10, "Incluir");
  menu(1000, 100, "Pessoa");
  menu(10000, 1000, "Jurídica");
  db::ExecuteAutoCommit(host.Conexao(), "INSERT INTO USUARIO (USER_ID, USER_LOGIN) VALUES (10, 'MARIA')");
  TdmUsuario dm(host.Funcoes());
  dm.AbreUsuario(10, 1);
  ArvorePermissoes arvore(dm);
  arvore.Carrega();
  PainelPermissoes painel(arvore);
  painel.Monta();
  painel.show();
  EXPECT_FALSE(painel.findChild<QToolButton*>("btn10")->icon().isNull());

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

  pessoa->click();  // with its panel open: granted with its subtree and ancestors
  EXPECT_TRUE(pessoa->isChecked());
  EXPECT_EQ(dm.cdsPermissoes.RowCount(), 5u);
  QCoreApplication::processEvents();
  QCheckBox* juridica = painel.PainelFilho()->findChild<QCheckBox*>("chk10000");
  ASSERT_NE(juridica, nullptr);
  EXPECT_TRUE(juridica->isChecked());
  juridica->click();  // a leaf in the sub-menu panel is withdrawn at once
  EXPECT_EQ(dm.cdsPermissoes.RowCount(), 4u);
  EXPECT_TRUE(pessoa->isChecked());
}

}  // namespace
}  // namespace packages::usuarios::ui
