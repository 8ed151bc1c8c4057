/*
 * Checks that the environment overrides both identifiers and that without it they keep their
 * expected format.
 */
#include "platform/core/workstation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>

namespace platform {
namespace {

TEST(Workstation, EnvironmentFixesTheIdentifiers) {
  setenv(kEnvMacAddress, "AA-BB-CC-DD-EE-FF", 1);
  setenv(kEnvHardwareId, "HW-TESTE", 1);
  EXPECT_EQ(WorkstationMacAddress(), "AA-BB-CC-DD-EE-FF");
  EXPECT_EQ(WorkstationHardwareId(), "HW-TESTE");
  // The variables belong to the whole process and would otherwise leak into later tests.
  unsetenv(kEnvMacAddress);
  unsetenv(kEnvHardwareId);
}

TEST(Workstation, MachineIdGivesStableWellFormedIdentifiers) {
  unsetenv(kEnvMacAddress);
  unsetenv(kEnvHardwareId);
  const std::string mac = WorkstationMacAddress();
  // The all-zero fallback matches too, so the test also passes where no machine id can be read.
  EXPECT_TRUE(std::regex_match(mac, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}"))) << mac;
  EXPECT_EQ(mac, WorkstationMacAddress());
  EXPECT_TRUE(std::regex_match(WorkstationHardwareId(), std::regex("[0-9A-F]{16}")));
}

}  // namespace
}  // namespace platform
