/*
 * Checks the desktop helpers through what they leave behind: the recording doubles list the calls
 * they were given, and the autostart entry is written to a temporary folder and read back. No
 * desktop session or browser takes part.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/ini_file.h"
#include "platform/desktop/autostart.h"
#include "platform/desktop/keep_awake.h"
#include "platform/desktop/url_opener.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

// The throw leaves the block before any explicit release, so the second recorded state can come
// only from the destructor of TSystemCritical during unwinding.
TEST(TSystemCritical, AppliesOnlyChangesAndReleasesOnEveryWayOut) {
  RecordingKeepAwake keepAwake;
  try {
    TSystemCritical critical(keepAwake);
    critical.SetCritical(true);
    critical.SetCritical(true);  // unchanged: not applied again
    throw std::runtime_error("falha no meio");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(keepAwake.Estados(), (std::vector<bool>{true, false}));

  RecordingKeepAwake never;
  { TSystemCritical critical(never); }
  EXPECT_TRUE(never.Estados().empty());  // nothing requested, nothing released
}

TEST(XdgAutostart, EntryRunsTheProgramWithMinimizeLastAndIsRemoved) {
  testing::TempDir pasta;
  XdgAutostart autostart("ZovovuverezURUR", pasta.Path());
  EXPECT_FALSE(autostart.Existe());
  autostart.Registrar({"/opt/varejon dir/uplinker", "--demo", "/tmp/$HOME", "minimize"});
  EXPECT_TRUE(autostart.Existe());
  EXPECT_EQ(autostart.Arquivo(), pasta / "ZovovuverezURUR.desktop");
  // The space puts the first argument in quotes; "$" does the same for the third and also gets a
  // backslash. The other two stay bare.
  EXPECT_EQ(autostart.Comando(), "\"/opt/varejon dir/uplinker\" --demo \"/tmp/\\$HOME\" minimize");
  const IniFile entrada = IniFile::Load(autostart.Arquivo());
  EXPECT_EQ(entrada.ReadString("Desktop Entry", "Type"), "Application");
  autostart.Remover();
  EXPECT_FALSE(autostart.Existe());
  // Removing an entry that is already gone must not throw.
  autostart.Remover();
}

TEST(XdgAutostart, ExecQuoting) {
  const struct {
    const char* in;
    const char* out;
  } casos[] = {
      {"/usr/bin/uplinker", "/usr/bin/uplinker"},
      {"a b", "\"a b\""},
      {"50%", "50%%"},
      {"x\"y`z\\", "\"x\\\"y\\`z\\\\\""},
      {"", "\"\""},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.in);
    EXPECT_EQ(QuotaArgumentoExec(caso.in), caso.out);
  }
}

TEST(UrlOpener, OnlyWebAddressesAreOpened) {
  RecordingUrlOpener opener;
  EXPECT_TRUE(opener.Abrir("https://www.varejon.com.br"));
  EXPECT_FALSE(opener.Abrir("file:///etc/passwd"));
  EXPECT_FALSE(opener.Abrir("https://x y"));
  EXPECT_FALSE(opener.Abrir("--help"));
  // Refused addresses must not be recorded either, so just the first call shows.
  EXPECT_EQ(opener.Abertos(), (std::vector<std::string>{"https://www.varejon.com.br"}));
}

}  // namespace
}  // namespace platform
