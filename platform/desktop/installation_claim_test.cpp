/*
 * Runs the claim as different OS users sharing one group, each in a child process, because
 * ownership and modes only matter between real users. One helper keeps a member's instance alive
 * for as long as its object exists; the other makes a single attempt and reports the outcome as a
 * letter. Pipes carry the results back and tell the long-lived child when to end. The fixture
 * needs root and builds a group-shared folder for each test.
 */
#include "platform/desktop/installation_claim.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/testing/other_user.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using platform::testing::kGrupoCompartilhado;
using platform::testing::kUsuarioA;
using platform::testing::kUsuarioB;

constexpr char kClasse[] = "TFPrincipal";
constexpr char kTitulo[] = "Zozerirorad Varejon";

// A member's instance kept running in a child process until the test lets it go.
class InstanciaDeOutroUsuario {
 public:
  // Returns only after the child has reported its result, so a test can rely on the claim being
  // held, or refused, from the next line on.
  InstanciaDeOutroUsuario(uid_t uid, const fs::path& pasta) {
    int pronto[2];
    if (::pipe(segura_) != 0 || ::pipe(pronto) != 0) return;
    // The child closes its copy of segura_[1]; if it kept it, its own read below would never see
    // the end of the pipe.
    pid_ = platform::testing::IniciarComoUsuario(uid, kGrupoCompartilhado, [&] {
      ::close(segura_[1]);
      ::close(pronto[0]);
      InstallationClaim claim(kClasse, kTitulo, pasta);
      const char sinal = claim.Adquirir() ? 'S' : 'N';
      (void)!::write(pronto[1], &sinal, 1);
      // Nothing is ever written here: the read blocks, with the claim still held, until the parent
      // closes its end.
      char fim;
      (void)!::read(segura_[0], &fim, 1);
      return 0;
    });
    ::close(segura_[0]);
    ::close(pronto[1]);
    // A child that ended without reporting gives '?', which counts as not acquired.
    if (::read(pronto[0], &sinal_, 1) != 1) sinal_ = '?';
    ::close(pronto[0]);
  }
  ~InstanciaDeOutroUsuario() {
    ::close(segura_[1]);
    (void)platform::testing::AguardarFilho(pid_);
  }
  bool Adquiriu() const { return sinal_ == 'S'; }

 private:
  int segura_[2] = {-1, -1};
  pid_t pid_ = -1;
  char sinal_ = 0;
};

// What a member's start is told: 'S' granted, 'O' another instance holds
// it, 'N' not checkable with words naming `deveCitar`.
char ClaimComo(uid_t uid, const fs::path& pasta, const std::string& deveCitar) {
  int tubo[2];
  if (::pipe(tubo) != 0) return '?';
  const pid_t pid = platform::testing::IniciarComoUsuario(uid, kGrupoCompartilhado, [&] {
    ::close(tubo[0]);
    InstallationClaim claim(kClasse, kTitulo, pasta);
    // An empty Motivo() is what separates "held elsewhere" from "not checkable".
    char r = claim.Adquirir() ? 'S' : (claim.Motivo().empty() ? 'O' : 'N');
    // 'W' marks a refusal whose words lack the expected text, so a wrong message fails the test as
    // well as a wrong outcome.
    if (r == 'N' && claim.Motivo().find(deveCitar) == std::string::npos) r = 'W';
    (void)!::write(tubo[1], &r, 1);
    return 0;
  });
  ::close(tubo[1]);
  char r = '?';
  if (::read(tubo[0], &r, 1) != 1) r = '?';
  ::close(tubo[0]);
  (void)platform::testing::AguardarFilho(pid);
  return r;
}

class InstallationClaimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::testing::PodeTrocarDeUsuario()) GTEST_SKIP() << "switching OS users needs root";
    ::chmod(instalacao_.Path().c_str(), 0755);
    fs::create_directories(execucao_);
    ASSERT_EQ(::chown(execucao_.c_str(), 0, kGrupoCompartilhado), 0);
    // The set-group-ID bit makes files created inside take the folder's group instead of their
    // creator's.
    ASSERT_EQ(::chmod(execucao_.c_str(), 02770), 0);
  }

  // The order matters: each path below is built from the member declared before it.
  platform::testing::TempDir instalacao_;
  fs::path execucao_ = instalacao_ / "execucao";
  fs::path arquivo_ = execucao_ / "TFPrincipal-Zozerirorad Varejon.lock";
};

TEST_F(InstallationClaimTest, ASecondMemberIsRefusedAlsoWhenTheClaimFileWasDeleted) {
  InstanciaDeOutroUsuario a(kUsuarioA, execucao_);
  ASSERT_TRUE(a.Adquiriu());
  struct stat st {};
  ASSERT_EQ(::stat(arquivo_.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, kGrupoCompartilhado);
  EXPECT_EQ(st.st_mode & (S_IRGRP | S_IWGRP), static_cast<mode_t>(S_IRGRP | S_IWGRP));
  EXPECT_EQ(ClaimComo(kUsuarioB, execucao_, ""), 'O');
  // Deleted (or replaced) under the running instance: still held.
  ASSERT_EQ(platform::testing::ComoUsuario(kUsuarioB, kGrupoCompartilhado, [&] { return ::unlink(arquivo_.c_str()); }), 0);
  // B can now create and lock a fresh file under the same name, so this 'O' comes from A's lock on
  // the folder.
  EXPECT_EQ(ClaimComo(kUsuarioB, execucao_, ""), 'O');
}

TEST_F(InstallationClaimTest, AClaimThatCannotBeCheckedIsNotGrantedAndItsOwnerMendsIt) {
  // Made by A before the folder was set-group-ID: A's group, owner-only.
  ASSERT_EQ(platform::testing::ComoUsuario(kUsuarioA, kGrupoCompartilhado, [&] {
              // The claim ends with this child, but the file it made stays for the steps below.
              InstallationClaim claim(kClasse, kTitulo, execucao_);
              return claim.Adquirir() ? 0 : 1;
            }),
            0);
  ASSERT_EQ(::chown(arquivo_.c_str(), kUsuarioA, kUsuarioA), 0);
  ASSERT_EQ(::chmod(arquivo_.c_str(), 0600), 0);
  {
    // A still owns the file, so claiming again restores its group and mode; the block's end then
    // releases the claim.
    InstanciaDeOutroUsuario a(kUsuarioA, execucao_);
    ASSERT_TRUE(a.Adquiriu());
  }
  struct stat st {};
  ASSERT_EQ(::stat(arquivo_.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, kGrupoCompartilhado);
  EXPECT_EQ(st.st_mode & 0777, 0660u);

  // Owner-only again: B cannot check, and is not let in.
  ASSERT_EQ(::chown(arquivo_.c_str(), kUsuarioA, kUsuarioA), 0);
  ASSERT_EQ(::chmod(arquivo_.c_str(), 0600), 0);
  // Must match the command in Motivo() to the letter, quotes around the path included.
  const std::string comando = "chmod g+rw \"" + arquivo_.string() + "\"";
  // With mode 0600 B can open the file neither for writing nor for reading, so no lock is ever
  // tried.
  EXPECT_EQ(ClaimComo(kUsuarioB, execucao_, comando), 'N');

  // Something else under the claim's name: refused, with what is there.
  fs::remove(arquivo_);
  ASSERT_EQ(platform::testing::ComoUsuario(kUsuarioB, kGrupoCompartilhado,
                                           [&] { return ::symlink("/tmp/qualquer", arquivo_.c_str()); }),
            0);
  EXPECT_EQ(ClaimComo(kUsuarioA, execucao_, "no lugar dele há um link para \"/tmp/qualquer\""), 'N');
  // The refused start must not have created the link's target either.
  EXPECT_FALSE(fs::exists("/tmp/qualquer"));
}

}  // namespace
}  // namespace platform
