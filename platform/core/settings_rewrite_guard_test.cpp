// Settings files closed to this process's user: whoever would rewrite one
// (loading it, changing one value, saving) is told the file cannot be read,
// and the file keeps every byte. As root the test's thread gives up passing
// file permissions, as any shop user obeys them.
#include "platform/core/settings_rewrite_guard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/core/error.h"
#include "platform/core/registry.h"
#include "platform/testing/other_user.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Conteudo(const fs::path& arquivo) {
  fs::permissions(arquivo, fs::perms::owner_read | fs::perms::owner_write);
  std::ifstream in(arquivo, std::ios::binary);
  std::stringstream texto;
  texto << in.rdbuf();
  return texto.str();
}

TEST(SettingsRewriteGuard, AFileThisUserCannotReadIsNeverWrittenOverAndSaysSo) {
  struct Caso {
    const char* nome;
    const char* arquivo;
    std::function<void(const fs::path& pasta)> grava;
  };
  const Caso casos[] = {
      {"registro: chave nova", "HKEY_CURRENT_USER.reg.ini",
       [](const fs::path& pasta) {
         Registry registro(pasta);
         registro.OpenKey(RegistryRoot::kCurrentUser, "Software\\Varejon\\Nova", true);
       }},
      {"registro: valor de chave aberta", "HKEY_LOCAL_MACHINE.reg.ini",
       [](const fs::path& pasta) {
         Registry registro(pasta);
         // Opened while the file could still be read.
         fs::permissions(pasta / "HKEY_LOCAL_MACHINE.reg.ini", fs::perms::owner_read | fs::perms::owner_write);
         ASSERT_TRUE(registro.OpenKey(RegistryRoot::kLocalMachine, "Software\\Varejon", false));
         fs::permissions(pasta / "HKEY_LOCAL_MACHINE.reg.ini", fs::perms::owner_write);
         registro.WriteString("Porta", "443");
       }},
      {"arquivo qualquer", "servicos.ini",
       [](const fs::path& pasta) { ExigeLeituraAntesDeGravar(pasta / "servicos.ini"); }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    testing::TempDir pasta("settings-guard");
    const fs::path arquivo = pasta / caso.arquivo;
    const std::string antes = "[Software\\Varejon]\r\n@=1\r\nCaminho=C:\\Varejon\r\n";
    std::ofstream(arquivo, std::ios::binary) << antes;
    // Writable, not readable: what a file of another user's group looks like
    // to the only step that could still replace it.
    fs::permissions(arquivo, fs::perms::owner_write);
    std::string erro;
    {
      const testing::SemPassarPermissoes comoUsuario;
      try {
        caso.grava(pasta.Path());
      } catch (const FileError& e) {
        erro = e.what();
      }
    }
    EXPECT_NE(erro.find("O arquivo " + arquivo.string() + " não pode ser lido por este usuário"), std::string::npos)
        << erro;
    EXPECT_NE(erro.find("Nada foi gravado nele."), std::string::npos) << erro;
    EXPECT_EQ(Conteudo(arquivo), antes);
  }
}

TEST(SettingsRewriteGuard, AMissingOrReadableFileMayBeWritten) {
  testing::TempDir pasta("settings-guard");
  EXPECT_NO_THROW(ExigeLeituraAntesDeGravar(pasta / "nao-existe.ini"));
  std::ofstream(pasta / "legivel.ini") << "[A]\r\n";
  EXPECT_NO_THROW(ExigeLeituraAntesDeGravar(pasta / "legivel.ini"));
}

}  // namespace
}  // namespace platform
