/*
 * Checks the path and version functions against the real process: its executable, its environment,
 * its working folder and files made for the purpose. The tests rely on the binary being called
 * platform_core_test and lying in its own folder. Those that change the environment or the working
 * folder do so for the whole process, and put back a neutral state at their end.
 */
#include "platform/core/paths.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

TEST(Paths, ExecutableFolderEndsWithASeparator) {
  const std::string folder = CaminhoExecutavel();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "platform_core_test"));
}

TEST(Paths, TemporaryFolderIsPrivateToTheProcess) {
  const std::string temp = GetTempDirectory();
  // A second call must give the folder already made, not a new one.
  EXPECT_EQ(temp, GetTempDirectory());
  EXPECT_EQ(temp.back(), '/');
  struct stat st {};
  ASSERT_EQ(::stat(temp.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask drops the file type bits, leaving the permissions: everything for the owner, nothing
  // for others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_NE(temp, std::filesystem::temp_directory_path().string() + "/");
}

TEST(Paths, WindowsStylePathsAndInstallFolder) {
  EXPECT_EQ(CaminhoLocal("db\\varejon.gdb"), "db/varejon.gdb");
  EXPECT_EQ(CaminhoLocal("..\\bpl\\nfe.bpl"), "../bpl/nfe.bpl");
  // Cleared first, since a value inherited from the shell would hide the fallback to the
  // executable's folder.
  ASSERT_EQ(::unsetenv("VAREJONDIR"), 0);
  EXPECT_EQ(LeVariavelAmbiente("VAREJONDIR"), "");
  EXPECT_EQ(GetInstallDIR(), CaminhoExecutavel());
  ASSERT_EQ(::setenv("VAREJONDIR", "/opt/varejon/", 1), 0);
  EXPECT_EQ(GetInstallDIR(), "/opt/varejon/");
  ::unsetenv("VAREJONDIR");
}

TEST(Paths, SettingsNamesAreTakenFromTheProgramFolder) {
  const std::string exe = CaminhoExecutavel();
  struct Caso {
    std::string valor;
    std::string pasta;
    std::string esperado;
  };
  // An empty `pasta` stands for the executable's folder. The rows also show that a trailing
  // separator is kept, that the base gets a "/" only when it lacks one, and that ".." is joined as
  // written, not resolved.
  const Caso casos[] = {
      {"", "", ""},
      {"Schemas", "", exe + "Schemas"},
      {"Schemas\\", "", exe + "Schemas/"},
      {".\\Schemas\\PL_009\\", "", exe + "Schemas/PL_009/"},
      {"../dados/ca.pem", "/opt/varejon/bin", "/opt/varejon/bin/../dados/ca.pem"},
      {"Certificados", "/opt/varejon/bin/", "/opt/varejon/bin/Certificados"},
      {"/etc/ssl/certs/ca.pem", "/opt/varejon/bin", "/etc/ssl/certs/ca.pem"},
  };
  for (const Caso& c : casos) EXPECT_EQ(CaminhoDoPrograma(c.valor, c.pasta), c.esperado) << c.valor;
  // The working folder never takes part.
  const auto antes = std::filesystem::current_path();
  // Moved to a folder that is surely not the program's, so a name resolved from the working folder
  // would come out different.
  std::filesystem::current_path("/");
  EXPECT_EQ(CaminhoDoPrograma("Schemas"), exe + "Schemas");
  std::filesystem::current_path(antes);
}

TEST(Paths, FileVersions) {
  platform::testing::TempDir folder;
  const auto plain = folder.Path() / "plain.bin";
  const auto module = folder.Path() / "module.so";
  {
    // Built from pieces so that this program's own bytes hold no such mark.
    const std::string mark = std::string("@(#)varejon-") + "version:";
    std::ofstream(plain) << "no version here " << mark << "junk";
    std::ofstream out(module, std::ios::binary);
    // After 65530 bytes, the first mark has 6 characters in the first block of 65536 and 14 in the
    // next. It is followed at once by a zero, so its version is empty and must be passed over for
    // the second mark.
    out << std::string(65530, 'x') << mark << std::string(1, '\0') << mark << "2.10." << "0.345"
        << std::string(1, '\0') << "tail";
  }
  // The prefix is there, but no version follows it, so the answer is the same as for the missing
  // file below.
  EXPECT_EQ(GetFileVersionStr(plain), "0.0.0.0");
  EXPECT_EQ(GetFileVersionStr(folder.Path() / "missing"), "0.0.0.0");
  EXPECT_EQ(GetFileVersionStr(module), "2.10.0.345");
  EXPECT_EQ(GetFileVersionStr(CaminhoExecutavel() + "platform_core_test"), VersaoCompilada());
  // The mark is in the binary itself, so other programs can read it too.
  const auto copy = folder.Path() / "copia";
  // A copy is another file with the same bytes, so the shortcut for the running program does not
  // apply and the mark has to be found by the scan.
  std::filesystem::copy_file(CaminhoExecutavel() + "platform_core_test", copy);
  EXPECT_EQ(GetFileVersionStr(copy), VersaoCompilada());
}

}  // namespace
}  // namespace platform
