#include "platform/core/counters_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/core/file_gate.h"
#include "platform/core/whole_file.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

using platform::testing::TempDir;

// Another process holding the file exclusively, as long as the object lives.
class ForeignHolder {
 public:
  explicit ForeignHolder(const std::filesystem::path& file) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
      const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? '1' : '0';
      (void)!::write(ready[1], &ok, 1);
      char done;
      (void)!::read(release[0], &done, 1);  // returns when the parent closes its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    releaseFd_ = release[1];
    char ok = '0';
    holding_ = ::read(ready[0], &ok, 1) == 1 && ok == '1';
    ::close(ready[0]);
  }
  ~ForeignHolder() {
    if (releaseFd_ >= 0) ::close(releaseFd_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool holding() const { return holding_; }

 private:
  pid_t pid_ = -1;
  int releaseFd_ = -1;
  bool holding_ = false;
};

const TDateTime kDia = EncodeDateTime(2024, 3, 5, 10, 30);

TEST(FileGate, GivesUpAfterItsAttemptsWhileAnotherProcessHoldsTheFile) {
  TempDir folder;
  const auto file = folder.Path() / "status_zozerirorad.txt";
  {
    ForeignHolder holder(file);
    ASSERT_TRUE(holder.holding());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(AguardaArquivoDisponivel(file, kGateAttempts));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // 100 tries 5 ms apart: about half a second, never an instant refusal.
    // A gate that waited without end would hang here until the run's time
    // limit reports it; how long a loaded machine takes to give up says nothing.
    EXPECT_GE(elapsed, std::chrono::milliseconds(450));
  }
  EXPECT_TRUE(AguardaArquivoDisponivel(file, kGateAttempts));
}

TEST(FileGate, CreatesFolderAndFileAndRefusesZeroAttempts) {
  TempDir folder;
  const auto file = folder.Path() / "novo" / "regras.ini";
  EXPECT_FALSE(AguardaArquivoDisponivel(file, 0));
  EXPECT_TRUE(AguardaArquivoDisponivel(file, 1));
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

TEST(CountersFile, ReadsGiveDefaultsWhenAnotherProcessHoldsTheFile) {
  TempDir folder;
  CountersFile counters(folder.Path() / "status_zozerirorad.txt");
  ASSERT_TRUE(counters.GravarContador(kDia, kNfceSefazSucesso, 7));
  ASSERT_TRUE(counters.GravarIntervaloOmie(12));
  {
    ForeignHolder holder(counters.Path());
    ASSERT_TRUE(holder.holding());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(counters.LerContador(kDia, kNfceSefazSucesso), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));

    // The rest with a shorter gate, to keep the test quick.
    CountersFile impatient(counters.Path(), 5);
    EXPECT_EQ(impatient.LerIntervaloOmie(), 0);
    EXPECT_EQ(impatient.UltimoSincronismoOmie(), 0.0);
    EXPECT_FALSE(impatient.Increment(kDia, kNfceSefazSucesso).has_value());
    EXPECT_FALSE(impatient.GravarAguardando(kDia, kNfceSefazAguardando, 3).has_value());
    EXPECT_FALSE(impatient.RegistrarSucesso(kDia, kNfceSefazSucesso, kNfceSefazAguardando).has_value());
    EXPECT_FALSE(impatient.GravarIntervaloOmie(3));
  }
  // Nothing was written while the other process held the file.
  EXPECT_EQ(counters.LerContador(kDia, kNfceSefazSucesso), 7);
  EXPECT_EQ(counters.LerIntervaloOmie(), 12);
}

TEST(CountersFile, ThreadsAndProcessesIncrementingLoseNothing) {
  TempDir folder;
  // Patient gates: on a loaded machine the usual number of tries can run out,
  // and what is checked here is that no increment is lost, not how fast.
  CountersFile counters(folder.Path() / "status_zozerirorad.txt", 100 * kGateAttempts);
  constexpr int kTimes = 1000;
  constexpr int kChildTimes = 200;
  // Another process adds to one of the threads' keys at the same time: only
  // the flock (and the check that it still holds the file that the path
  // names after each replacement) keeps these apart.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int failures = 0;
    for (int i = 0; i < kChildTimes; ++i) {
      if (!counters.Increment(kDia, kNfceSefazSucesso).has_value()) ++failures;
    }
    ::_exit(failures == 0 ? 0 : 1);
  }
  auto run = [&counters](std::string_view key) {
    for (int i = 0; i < kTimes; ++i) ASSERT_TRUE(counters.Increment(kDia, key).has_value());
  };
  std::thread a(run, kNfceSefazSucesso);
  std::thread b(run, kNfceOmieSucesso);
  a.join();
  b.join();
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(counters.LerContador(kDia, kNfceSefazSucesso), kTimes + kChildTimes);
  EXPECT_EQ(counters.LerContador(kDia, kNfceOmieSucesso), kTimes);
}

TEST(CountersFile, ValuesAndDefaultsFollowTheFileLayout) {
  TempDir folder;
  CountersFile counters(folder.Path() / "status_zozerirorad.txt");
  EXPECT_EQ(counters.LerContador(kDia, kSaibSucesso), 0);
  EXPECT_EQ(counters.LerIntervaloOmie(), 5);
  EXPECT_EQ(counters.UltimoSincronismoOmie(), 0.0);

  // Pending counts: -1 takes one from what is stored, never below zero.
  EXPECT_EQ(counters.GravarAguardando(kDia, kNfceSefazAguardando, -1), 0);
  EXPECT_EQ(counters.GravarAguardando(kDia, kNfceSefazAguardando, 5), 5);
  EXPECT_EQ(counters.GravarAguardando(kDia, kNfceSefazAguardando, -1), 4);
  EXPECT_EQ(counters.Increment(kDia, kNfceSefazSucesso), 1);

  const TDateTime stamp = EncodeDateTime(2024, 3, 5, 14, 7, 9);
  EXPECT_TRUE(counters.GravarUltimoSincronismoOmie(stamp));
  EXPECT_EQ(counters.UltimoSincronismoOmie(), stamp);
  EXPECT_TRUE(counters.GravarIntervaloOmie(15));
  EXPECT_EQ(counters.LerIntervaloOmie(), 15);

  EXPECT_EQ(ReadWholeFile(counters.Path()),
            "[05/03/2024]\r\nNFCE_SEFAZ_AGUARDANDO=4\r\nNFCE_SEFAZ_SUCESSO=1\r\n"
            "[OMIE_ULTIMO_SINCROMISMO]\r\nNFCE_OMIE_SUCESSO=05/03/2024 14:07:09\r\n"
            "[SINCRONISMO_OMIE]\r\nINTERVALO_TEMPO=15\r\n");
  // The next day has its own section.
  EXPECT_EQ(counters.LerContador(kDia + 1, kNfceSefazSucesso), 0);
}

// A settled item writes in one go exactly what the success count and the
// pending count written one after the other write.
TEST(CountersFile, SettledItemWritesWhatTheTwoSeparateUpdatesWrite) {
  struct Caso {
    const char* nome;
    std::optional<int> sucesso, aguardando;
    int sucessoDepois, aguardandoDepois;
  };
  const Caso casos[] = {
      {"nothing stored", std::nullopt, std::nullopt, 1, 0},
      {"pending zero stays zero", 4, 0, 5, 0},
      {"pending five becomes four", 4, 5, 5, 4},
      {"negative pending is kept", 0, -2, 1, -2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TempDir folder;
    CountersFile junto(folder.Path() / "junto.txt");
    CountersFile separado(folder.Path() / "separado.txt");
    for (CountersFile* counters : {&junto, &separado}) {
      ASSERT_TRUE(counters->GravarIntervaloOmie(7));
      if (c.sucesso) {
        ASSERT_TRUE(counters->GravarContador(kDia, kNfceSefazSucesso, *c.sucesso));
      }
      if (c.aguardando) {
        ASSERT_TRUE(counters->GravarContador(kDia, kNfceSefazAguardando, *c.aguardando));
      }
    }
    const auto valores = junto.RegistrarSucesso(kDia, kNfceSefazSucesso, kNfceSefazAguardando);
    ASSERT_TRUE(valores.has_value());
    EXPECT_EQ(valores->sucesso, c.sucessoDepois);
    EXPECT_EQ(valores->aguardando, c.aguardandoDepois);
    EXPECT_EQ(separado.Increment(kDia, kNfceSefazSucesso), c.sucessoDepois);
    EXPECT_EQ(separado.GravarAguardando(kDia, kNfceSefazAguardando, -1), c.aguardandoDepois);
    EXPECT_EQ(ReadWholeFile(junto.Path()), ReadWholeFile(separado.Path()));
  }
}

// A write that leaves the content as it was (the same pending count, cycle
// after cycle) does not replace the file; a change does, and a first write
// creates it even when it adds nothing.
TEST(CountersFile, OnlyAChangeReplacesTheFile) {
  TempDir folder;
  CountersFile counters(folder.Path() / "status_zozerirorad.txt");
  const auto inode = [&] {
    struct stat st {};
    return ::stat(counters.Path().c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  ASSERT_TRUE(counters.Update([](IniFile&) {}));
  ASSERT_TRUE(std::filesystem::exists(counters.Path()));
  ASSERT_EQ(counters.GravarAguardando(kDia, kNfceSefazAguardando, 3), 3);
  const ino_t written = inode();
  const std::string bytes = ReadWholeFile(counters.Path());
  ASSERT_EQ(counters.GravarAguardando(kDia, kNfceSefazAguardando, 3), 3);
  ASSERT_TRUE(counters.GravarContador(kDia, kNfceSefazAguardando, 3));
  EXPECT_EQ(inode(), written) << "the same content was written again";
  EXPECT_EQ(ReadWholeFile(counters.Path()), bytes);
  ASSERT_EQ(counters.RegistrarSucesso(kDia, kNfceSefazSucesso, kNfceSefazAguardando)->aguardando, 2);
  EXPECT_NE(inode(), written);
  EXPECT_EQ(counters.LerContador(kDia, kNfceSefazSucesso), 1);
}

// A count saved for readers is in the file the moment the call returns: a
// program that dies before any flush has lost nothing, and the file holds what
// a save straight to disk writes. The flush waits for the gate like any access.
TEST(CountersFile, ACountSavedForReadersSurvivesTheProgramDyingBeforeTheFlush) {
  TempDir folder;
  CountersFile paraLeitores(folder.Path() / "status_zozerirorad.txt");
  CountersFile noDisco(folder.Path() / "direto.txt");
  ASSERT_TRUE(paraLeitores.GravarAguardando(kDia, kNfceSefazAguardando, 4).has_value());
  ASSERT_TRUE(noDisco.GravarAguardando(kDia, kNfceSefazAguardando, 4).has_value());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
      ok = ok && paraLeitores
                     .RegistrarSucesso(kDia, kNfceSefazSucesso, kNfceSefazAguardando,
                                       CountersDurability::kForReaders)
                     .has_value();
    }
    ::_exit(ok ? 0 : 1);  // no flush, no destructors
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(noDisco.RegistrarSucesso(kDia, kNfceSefazSucesso, kNfceSefazAguardando));
  EXPECT_EQ(paraLeitores.LerContador(kDia, kNfceSefazSucesso), 3);
  EXPECT_EQ(paraLeitores.LerContador(kDia, kNfceSefazAguardando), 1);
  EXPECT_EQ(ReadWholeFile(paraLeitores.Path()), ReadWholeFile(noDisco.Path()));
  EXPECT_TRUE(paraLeitores.FlushToDisk());
  EXPECT_EQ(ReadWholeFile(paraLeitores.Path()), ReadWholeFile(noDisco.Path()));
  {
    ForeignHolder holder(paraLeitores.Path());
    ASSERT_TRUE(holder.holding());
    EXPECT_FALSE(CountersFile(paraLeitores.Path(), 5).FlushToDisk());
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A save for readers changes the file itself when only its end changes within
// a page and it does not shrink; otherwise it is replaced. Either way the file
// holds what a save straight to disk writes.
TEST(CountersFile, ASaveForReadersWritesInPlaceOnlyWhatFitsOneWrite) {
  struct Caso {
    const char* nome;
    int sucesso, aguardando;
    int diasAntes, diasDepois;  // other days' sections around today's
    bool noLugar;
  };
  const Caso casos[] = {
      {"counts of the same width", 8, 5, 3, 0, true},
      {"a count gains a digit", 9, 0, 3, 0, true},
      {"a pending count loses a digit", 5, 10, 3, 0, false},
      {"today's section early in a file longer than a page", 8, 5, 0, 300, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TempDir folder;
    CountersFile paraLeitores(folder.Path() / "status_zozerirorad.txt");
    CountersFile noDisco(folder.Path() / "direto.txt");
    for (CountersFile* counters : {&paraLeitores, &noDisco}) {
      for (int d = c.diasAntes; d > 0; --d) ASSERT_TRUE(counters->GravarContador(kDia - d, kNfceSefazSucesso, 40 + d));
      ASSERT_TRUE(counters->GravarContador(kDia, kNfceSefazSucesso, c.sucesso));
      ASSERT_TRUE(counters->GravarContador(kDia, kNfceSefazAguardando, c.aguardando));
      for (int d = 1; d <= c.diasDepois; ++d) ASSERT_TRUE(counters->GravarContador(kDia + d, kNfceSefazSucesso, d));
    }
    struct stat antes {}, depois {};
    ASSERT_EQ(::stat(paraLeitores.Path().c_str(), &antes), 0);
    ASSERT_TRUE(paraLeitores.RegistrarSucesso(kDia, kNfceSefazSucesso, kNfceSefazAguardando,
                                              CountersDurability::kForReaders));
    ASSERT_TRUE(noDisco.RegistrarSucesso(kDia, kNfceSefazSucesso, kNfceSefazAguardando));
    ASSERT_EQ(::stat(paraLeitores.Path().c_str(), &depois), 0);
    EXPECT_EQ(depois.st_ino == antes.st_ino, c.noLugar);
    EXPECT_EQ(depois.st_mode & 07777, 0644u);
    EXPECT_EQ(ReadWholeFile(paraLeitores.Path()), ReadWholeFile(noDisco.Path()));
    EXPECT_EQ(paraLeitores.LerContador(kDia, kNfceSefazSucesso), c.sucesso + 1);
    EXPECT_EQ(paraLeitores.LerContador(kDia, kNfceSefazAguardando), c.aguardando > 0 ? c.aguardando - 1 : 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()),
              2);
  }
}

}  // namespace
}  // namespace platform
