/*
 * Runs PackageLoader on real fixture packages from the build's package folder, with a real
 * FormRegistry. Registry and loader write to the same log vector, so a test can check both what
 * was refused and what was reported. The cases cover use counting, refusal at successive steps of
 * Load, and two packages claiming one class name.
 */
#include "packages/common/package_loader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/testing/source_tree.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/test_application.h"

namespace packages {
namespace {

std::filesystem::path Pacote(const char* nome) {
  return std::filesystem::path(platform::testing::BplDir()) / (std::string("lib") + nome + ".so");
}

class PackageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ui::TestApplication(); }
  bool Logou(const std::string& trecho) const {
    for (const auto& linha : log_) {
      if (linha.find(trecho) != std::string::npos) return true;
    }
    return false;
  }
  // Members are destroyed in reverse order: the loader goes first, while the registry it clears
  // and the log both write to still exist.
  std::vector<std::string> log_;
  FormRegistry registry_{[this](const std::string& s) { log_.push_back(s); }};
  PackageLoader loader_{registry_, [this](const std::string& s) { log_.push_back(s); }};
};

TEST_F(PackageLoaderTest, GoodPackageRegistersOnceAndGoesWithItsLastUser) {
  PackageLoad first = loader_.Load(Pacote("fixture"));
  ASSERT_TRUE(first.ok) << first.erro;
  EXPECT_EQ(first.pacote, "fixture");
  // Lookups here use three spellings of the class name, since the registry ignores case.
  EXPECT_NE(registry_.Find("TFFIXTURE"), nullptr);
  EXPECT_EQ(registry_.PackageOf("tffixture"), "fixture");

  // A second load is only counted: Register does not run again.
  PackageLoad second = loader_.Load(Pacote("fixture"));
  ASSERT_TRUE(second.ok);
  // A second Register run would have tried to take the same class name again and logged the
  // refusal.
  EXPECT_TRUE(log_.empty());
  // Two loads were counted, so this leaves one use and the class stays registered.
  loader_.Unload(Pacote("fixture"));
  EXPECT_TRUE(loader_.IsLoaded(Pacote("fixture")));
  EXPECT_NE(registry_.Find("TFFixture"), nullptr);
  loader_.Unload(Pacote("fixture"));
  EXPECT_FALSE(loader_.IsLoaded(Pacote("fixture")));
  EXPECT_EQ(registry_.Find("TFFixture"), nullptr);
  EXPECT_EQ(loader_.LoadedCount(), 0);
}

TEST_F(PackageLoaderTest, BrokenPackagesAreRefusedWithTheirReasonAndLeaveNothingBehind) {
  platform::testing::TempDir dir("loader");
  const std::filesystem::path lixo = dir / "liblixo.so";
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // loader opens the file.
  std::ofstream(lixo) << "isto não é um objeto compartilhado";
  struct Caso {
    std::filesystem::path caminho;
    const char* motivo;
  };
  // Each case fails at a later step: file check, opening the library, entry point, version,
  // registration. For the junk file only its name is expected, as the rest of that message comes
  // from the system.
  const Caso casos[] = {
      {dir / "libnao_existe.so", "não encontrado"},
      {lixo, "liblixo.so"},
      {Pacote("sem_entrada"), "não é um pacote"},
      {Pacote("versao_errada"), "versão de interface"},
      {Pacote("lanca"), "falha proposital no registro"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.caminho.string());
    PackageLoad load = loader_.Load(caso.caminho);
    EXPECT_FALSE(load.ok);
    EXPECT_NE(load.erro.find(caso.motivo), std::string::npos) << load.erro;
    EXPECT_FALSE(loader_.IsLoaded(caso.caminho));
    // The log line carries the full path, whatever the step that failed.
    EXPECT_TRUE(Logou(caso.caminho.filename().string())) << caso.caminho;
  }
  // What the throwing package registered before failing is gone with it.
  EXPECT_EQ(registry_.Find("TFMeioCaminho"), nullptr);
  EXPECT_EQ(loader_.LoadedCount(), 0);

  // The loader still works afterwards.
  PackageLoad good = loader_.Load(Pacote("fixture"));
  EXPECT_TRUE(good.ok) << good.erro;
}

TEST_F(PackageLoaderTest, DuplicateClassNameKeepsTheFirstAndRefusesTheSecond) {
  ASSERT_TRUE(loader_.Load(Pacote("fixture")).ok);
  PackageLoad dup = loader_.Load(Pacote("duplicado"));
  // A refused class does not fail its package: registration still completes, so the load succeeds
  // with the class that was free.
  ASSERT_TRUE(dup.ok) << dup.erro;
  EXPECT_EQ(registry_.PackageOf("TFFixture"), "fixture");
  EXPECT_EQ(registry_.PackageOf("TFOutro"), "duplicado");
  // Either spelling passes, so the test does not fix the case in which the registry logs names.
  EXPECT_TRUE(Logou("TFFixture") || Logou("tffixture"));
  EXPECT_TRUE(Logou("duplicado"));

  // Unloading the second leaves the first's class in place.
  loader_.Unload(Pacote("duplicado"));
  // Removal goes by owning package, so the refused claim on TFFixture takes nothing from the
  // first.
  EXPECT_EQ(registry_.PackageOf("TFFixture"), "fixture");
  EXPECT_EQ(registry_.Find("TFOutro"), nullptr);
}

}  // namespace
}  // namespace packages
