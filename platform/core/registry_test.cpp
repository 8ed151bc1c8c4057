/*
 * Runs the registry on temporary folders, first with no key open, then with two objects on one
 * folder to show that values pass through the file.
 */
#include "platform/core/registry.h"

#include <gtest/gtest.h>

#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

TEST(Registry, MissingKeyOpenedWithoutCreateFailsAndWritesNothing) {
  testing::TempDir dir("registry");
  Registry registry(dir.Path());
  EXPECT_FALSE(registry.OpenKey(RegistryRoot::kCurrentUser, "Software\\Varejon", false));
  // The failed OpenKey left no key current, so the write throws before it touches a file.
  EXPECT_THROW(registry.WriteString("X", "1"), std::logic_error);
  EXPECT_TRUE(registry.Writes().empty());
}

TEST(Registry, WritesAreKeptPerRootRecordedAndSeenByAnotherObject) {
  testing::TempDir dir("registry");
  Registry registry(dir.Path());
  ASSERT_TRUE(registry.OpenKey(RegistryRoot::kLocalMachine, "\\Software\\Varejon\\NFe\\", true));
  registry.WriteString("Caminho", "C:\\Varejon\\Ação");
  registry.WriteInteger("Porta", 443);
  ASSERT_EQ(registry.Writes().size(), 2u);
  EXPECT_EQ(registry.Writes()[0].key, "Software\\Varejon\\NFe");
  EXPECT_EQ(registry.Writes()[1].value, "443");

  Registry other(dir.Path());
  EXPECT_FALSE(other.KeyExists(RegistryRoot::kCurrentUser, "Software\\Varejon\\NFe"));
  // Opened in lower case and without creating: this succeeds only if the section the first object
  // saved is found whatever its case.
  ASSERT_TRUE(other.OpenKey(RegistryRoot::kLocalMachine, "software\\varejon\\nfe", false));
  EXPECT_EQ(other.ReadString("Caminho").value_or(""), "C:\\Varejon\\Ação");
  EXPECT_EQ(other.ReadInteger("Porta").value_or(0), 443);
  EXPECT_FALSE(other.ValueExists("Outro"));
  EXPECT_FALSE(other.ReadInteger("Caminho").has_value());
}

}  // namespace
}  // namespace platform
