// The exported AbrirCaixa and FecharCaixa fetched by name from the package
// files, as an outside program does.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>

#include "packages/common/testing/test_host.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/testing/source_tree.h"
#include "platform/ui/test_application.h"

namespace {

using AbrirCaixaFn = bool (*)(char16_t*, size_t, double);
using FecharCaixaFn = bool (*)(char16_t*, size_t);

// Goes through the till's states in order: no host in the process, then a host with no session, an
// open one and a closed one. The refusals without a host must run before TestHost exists.
TEST(AbrirCaixaExport, NeedsTheHostAndOpensThroughIt) {
  platform::ui::TestApplication();
  // The terminal's identity comes from this variable; the session row is stored under it, which
  // the count on CAIX_LOCAL relies on.
  setenv("VAREJON_MAC_ADDRESS", "AA-BB-CC-00-11-99", 1);
  // RTLD_NOW makes an unresolved symbol fail here, with its reason in dlerror, and not later at
  // the first call.
  void* pacote = dlopen((platform::testing::BplDir() + "/libtillopen.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(pacote, nullptr) << dlerror();
  auto abrir = reinterpret_cast<AbrirCaixaFn>(dlsym(pacote, "AbrirCaixa"));
  ASSERT_NE(abrir, nullptr);
  void* fechamento = dlopen((platform::testing::BplDir() + "/libtillclose.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(fechamento, nullptr) << dlerror();
  auto fechar = reinterpret_cast<FecharCaixaFn>(dlsym(fechamento, "FecharCaixa"));
  ASSERT_NE(fechar, nullptr);

  char16_t mensagem[200];
  EXPECT_FALSE(abrir(mensagem, 200, 10));
  EXPECT_EQ(QString::fromStdU16String(mensagem).toStdString(),
            "Não consegui me comunicar com o Varejon.\r\rVerifique se ele está aberto!");
  // A small buffer gets the text cut, still terminated.
  char16_t curto[4];
  // The capacity counts the terminator: 4 units hold the three letters of "Não" and the NUL.
  EXPECT_FALSE(abrir(curto, 4, 10));
  EXPECT_EQ(std::u16string(curto), u"Não");
  EXPECT_FALSE(fechar(mensagem, 200));
  EXPECT_EQ(QString::fromStdU16String(mensagem).toStdString(),
            "Não consegui me comunicar com o Varejon.\r\rVerifique se ele está aberto!");

  {
    // The block destroys the host before dlclose unloads the packages it worked with.
    packages::testing::TestHost host(packages::testing::TestHost::Content::kSchema);
    EXPECT_TRUE(abrir(mensagem, 200, 0)) << QString::fromStdU16String(mensagem).toStdString();
    // Success empties the buffer, which still held the refusal of the earlier call.
    EXPECT_EQ(std::u16string(mensagem), u"");
    EXPECT_FALSE(abrir(mensagem, 200, 0));
    EXPECT_NE(QString::fromStdU16String(mensagem).toStdString().find("Caixa Nrº 1"), std::string::npos);
    platform::db::Transaction t(host.Conexao());
    platform::db::Statement s(t, "SELECT COUNT(*) FROM CAIXA WHERE CAIX_LOCAL = 'AA-BB-CC-00-11-99'");
    s.Execute();
    s.Fetch();
    // One row: the refused second opening stored nothing.
    EXPECT_EQ(s.GetInt64(0), 1);
    t.Commit();
    EXPECT_TRUE(fechar(mensagem, 200)) << QString::fromStdU16String(mensagem).toStdString();
    EXPECT_FALSE(fechar(mensagem, 200));
    EXPECT_EQ(QString::fromStdU16String(mensagem).toStdString(), "Não existe um caixa aberto !");
  }
  dlclose(fechamento);
  dlclose(pacote);
  unsetenv("VAREJON_MAC_ADDRESS");
}

}  // namespace
