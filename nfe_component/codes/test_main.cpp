// Test main of the code tables: nothing is registered here, so the registry
// tests see what every program gets from the tables' own start-up.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
