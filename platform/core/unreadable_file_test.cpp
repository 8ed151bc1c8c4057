#include "platform/core/unreadable_file.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/testing/other_user.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

// The group a user outside it is told to join is one that reads the file:
// never a group the file's mode keeps out, never root's.
TEST(LeituraNegada, NamesOnlyAGroupThatReadsTheFileAndNeverRoots) {
  if (!testing::PodeTrocarDeUsuario()) GTEST_SKIP() << "running as another OS user needs root";
  const struct group* nogroup = ::getgrnam("nogroup");
  ASSERT_NE(nogroup, nullptr);
  const struct Caso {
    const char* nome;
    gid_t grupo;
    mode_t modo;
    std::string esperado;
  } casos[] = {
      {"the shop's group reads it", nogroup->gr_gid, 0640, nogroup->gr_name},
      {"root's file, closed to its group", 0, 0600, ""},
      {"root's group reads it", 0, 0640, ""},
      {"a group the mode keeps out", nogroup->gr_gid, 0600, ""},
  };
  testing::TempDir pasta("leitura-negada-");
  ASSERT_EQ(::chmod(pasta.Path().c_str(), 0755), 0);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::filesystem::path ini = pasta / "varejon.ini";
    std::ofstream(ini) << "[DBConfig]\r\n";
    ASSERT_EQ(::chown(ini.c_str(), 0, caso.grupo), 0);
    ASSERT_EQ(::chmod(ini.c_str(), caso.modo), 0);
    const int codigo = testing::ComoUsuario(testing::kUsuarioB, testing::kGrupoCompartilhado, [&]() -> int {
      const std::optional<LeituraNegada> negada = LeituraNegadaDe(ini);
      if (!negada) return 2;
      return negada->grupo == caso.esperado ? 0 : 3;
    });
    EXPECT_EQ(codigo, 0);
  }
}

}  // namespace
}  // namespace platform
