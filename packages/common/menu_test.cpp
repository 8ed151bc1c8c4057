/*
 * Checks the menu readers against a test host database holding only the schema, and the package
 * path mapping on its own. The reader test inserts ciphered rows, each there to exercise one
 * filter, then reads them back through both readers and compares plain text.
 */
#include "packages/common/menu.h"

#include <gtest/gtest.h>

#include "packages/common/testing/test_host.h"
#include "platform/db/transaction.h"
#include "shared/funcoes/cifra.h"

namespace packages {
namespace {

TEST(CaminhoPacote, OnlyPlainNamesUnderBplMapToSharedObjects) {
  const std::filesystem::path base = "/opt/varejon";
  EXPECT_EQ(CaminhoPacote("bpl\\configuracoes.bpl", base), base / "bpl" / "libconfiguracoes.so");
  EXPECT_EQ(CaminhoPacote("BPL/nfe.BPL", base), base / "bpl" / "libnfe.so");
  // The refused names cover a missing folder prefix, climbing out, a subfolder, an absolute path,
  // a wrong extension, an empty base name, a space, and input too short to hold prefix and name.
  for (const char* recusado : {"configuracoes.bpl", "bpl\\..\\..\\etc\\x.bpl", "bpl\\sub\\x.bpl", "/tmp/x.bpl",
                               "bpl\\x.so", "bpl\\.bpl", "bpl\\x y.bpl", "", "bpl\\"}) {
    EXPECT_FALSE(CaminhoPacote(recusado, base).has_value()) << recusado;
  }
}

TEST(LerMenus, ActiveEntriesOfAFormAreReadDecipheredWithoutMarkersAndByProduct) {
  testing::TestHost host(testing::TestHost::Content::kSchema);
  // The code runs against the id (id 1 gets "99", id 2 gets "98"), so a result ordered by id would
  // fail the test.
  auto insere = [&](int id, const char* descricao, const char* bpl, const char* classe, int ativo,
                    const char* parametro) {
    platform::db::ExecuteAutoCommit(
        host.Conexao(),
        "INSERT INTO MENU (MENU_ID, MENU_CODIGO, MENU_DESCRICAO, MENU_NOME_BPL, MENU_CLASSE_FORM_BPL, MENU_ATIVO,"
        " MENU_PARAMETRO_ABERT) VALUES (:ID, :COD, :D, :B, :C, :A, :P)",
        {{"ID", id},
         {"COD", std::to_string(100 - id)},
         {"D", shared::Criptografar(descricao)},
         {"B", shared::Criptografar(bpl)},
         {"C", shared::Criptografar(classe)},
         {"A", ativo},
         {"P", parametro}});
  };
  insere(1, "Configurações", "bpl\\configuracoes.bpl", "TFConfiguracoes", 1, "");
  insere(2, "Emissão de NF-e", "bpl\\nfe.bpl", "TfNfe", 1, "A;B");
  insere(3, "Inativo", "bpl\\x.bpl", "TFX", 0, "");
  insere(4, "<LV>", "bpl\\y.bpl", "TFY", 1, "");
  insere(5, "Cadastros", "bpl\\usuarios.bpl", "", 1, "");  // a group: its package, no form
  // Assigns entry 2 to product 5, which the product query below relies on.
  platform::db::ExecuteAutoCommit(host.Conexao(), "INSERT INTO MENU_PROD VALUES (2, 5)");

  std::vector<MenuEntry> todos = LerMenusAtivos(host.Funcoes());
  // Entry 3 is inactive, 4 carries a marker and 5 has no form class, which leaves 1 and 2.
  ASSERT_EQ(todos.size(), 2u);
  EXPECT_EQ(todos[0].id, 2);  // MENU_CODIGO "98" before "99"
  EXPECT_EQ(todos[0].descricao, "Emissão de NF-e");
  EXPECT_EQ(todos[0].nomeBpl, "bpl\\nfe.bpl");
  EXPECT_EQ(todos[0].classeForm, "TfNfe");
  EXPECT_EQ(todos[0].parametro, "A;B");
  EXPECT_EQ(todos[1].classeForm, "TFConfiguracoes");

  std::vector<MenuEntry> produto = LerMenusAtivos(host.Funcoes(), 5);
  ASSERT_EQ(produto.size(), 1u);
  EXPECT_EQ(produto[0].id, 2);

  // Reading by id skips the list's filters, so the inactive entry is found.
  std::optional<MenuEntry> inativo = LerMenu(host.Funcoes(), 3);
  ASSERT_TRUE(inativo);
  EXPECT_FALSE(inativo->ativo);
  EXPECT_FALSE(LerMenu(host.Funcoes(), 99));
}

}  // namespace
}  // namespace packages
