// Test main of the code tables: the registry is filled by the same explicit
// start-up call the programs make.
#include <gtest/gtest.h>

#include "nfe_component/codes/inicializacao.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  nfe::InicializarTabelasCodigos();
  return RUN_ALL_TESTS();
}
