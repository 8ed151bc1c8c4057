// Every test program opens its databases through the embedded engine in the
// mode the programs use (SuperClassic, from the engine root they ship), so a
// test may hold a database open while the isql-fb or the program it starts
// reads the same file; the children inherit both variables. The lock folder
// is the build tree's root's own (firebird/travas), the one the built programs
// take whatever the environment says: a test and the programs it starts
// always see each other's locks, tests running side by side (as root on CI)
// never create /tmp/firebird under root, nor meet the lock files of programs
// a developer runs. Compiled into every test program; runs before main(),
// while the process has no other thread and the client library has read nothing.
#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace {

[[gnu::used]] const bool raizDoMotorDosTestes = [] {
  ::setenv("FIREBIRD", VAREJON_TEST_FIREBIRD_ROOT, 1);
  std::error_code ec;
  std::filesystem::create_directories(VAREJON_TEST_FIREBIRD_LOCK, ec);
  ::setenv("FIREBIRD_LOCK", VAREJON_TEST_FIREBIRD_LOCK, 1);
  return true;
}();

}  // namespace
