#include "platform/core/runtime_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/counters_file.h"
#include "platform/core/file_gate.h"
#include "platform/core/ini_file.h"
#include "platform/core/log_writer.h"
#include "platform/core/text_file.h"
#include "platform/testing/other_user.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using platform::testing::ComoUsuario;
using platform::testing::kGrupoCompartilhado;
using platform::testing::kUsuarioA;
using platform::testing::kUsuarioB;

struct Caso {
  const char* nome;
  const char* nomeadaIni;  // [Instalacao] PastaExecucao in varejon.ini ("" none)
  const char* esperada;    // relative to the installation folder
};

// The program folder's owner (the demo, the tests, one user's installation).
TEST(RuntimeFolder, TheOwnerWritesBesideTheProgramsOrWhereItsIniSays) {
  const Caso casos[] = {
      {"nothing set up", "", "bin"},
      {"a folder named in the ini", "/propria", "propria"},
      {"a relative name in the ini", "../outra", "bin/../outra"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    platform::testing::TempDir instalacao;
    const fs::path bin = instalacao / "bin";
    fs::create_directories(bin);
    // A shared folder of the layout of earlier versions is no run-time folder any more.
    fs::create_directories(instalacao / "execucao");
    std::string nomeada = caso.nomeadaIni;
    if (!nomeada.empty()) {
      if (nomeada.front() == '/') nomeada = (instalacao.Path() / nomeada.substr(1)).string();
      IniFile ini;
      ini.WriteString(kSecaoInstalacao, kChavePastaExecucao, nomeada);
      ini.Save(bin / "varejon.ini");
    }
    EXPECT_TRUE(DonoDaPastaDosProgramas(bin));
    const fs::path esperada = instalacao / caso.esperada;
    EXPECT_EQ(PastaExecucao(bin).lexically_normal(), esperada.lexically_normal());
    EXPECT_EQ(PastaExecucao(bin.string() + "/").lexically_normal(), esperada.lexically_normal());
    // A first varejon.ini is made where the programs write, unless the program folder has one.
    EXPECT_EQ(ArquivoVarejonIni(bin).lexically_normal(),
              (nomeada.empty() ? esperada / "varejon.ini" : bin / "varejon.ini").lexically_normal());
  }
}

// Two users who did not install: each writes in a private folder of their own
// home, never in bin/ nor in a folder the other can reach, whatever the
// installation's ini names or a shared folder beside it offers.
TEST(RuntimeFolder, EveryOtherUserWritesInAPrivateFolderOfTheirOwnHome) {
  if (!platform::testing::PodeTrocarDeUsuario()) GTEST_SKIP() << "switching OS users needs root";
  platform::testing::TempDir instalacao;
  ::chmod(instalacao.Path().c_str(), 0755);
  const fs::path bin = instalacao / "bin";
  fs::create_directories(bin);
  fs::create_directories(instalacao / "execucao");
  ::chmod((instalacao / "execucao").c_str(), 02777);
  IniFile ini;
  ini.WriteString(kSecaoInstalacao, kChavePastaExecucao, (instalacao / "execucao").string());
  ini.Save(bin / "varejon.ini");
  ::chmod((bin / "varejon.ini").c_str(), 0644);
  const fs::path casas = instalacao / "casas";
  for (const uid_t uid : {kUsuarioA, kUsuarioB}) {
    const fs::path casa = casas / std::to_string(uid);
    fs::create_directories(casa);
    ASSERT_EQ(::chown(casa.c_str(), uid, uid), 0);
  }
  ::chmod(casas.c_str(), 0755);
  const TDateTime hoje = Now();
  for (const uid_t uid : {kUsuarioA, kUsuarioB}) {
    SCOPED_TRACE(uid);
    const fs::path casa = casas / std::to_string(uid);
    EXPECT_EQ(ComoUsuario(uid, kGrupoCompartilhado,
                          [&] {
                            // A bare uid has no entry in the user database: its HOME is taken.
                            ::setenv("HOME", casa.c_str(), 1);
                            ::unsetenv("XDG_STATE_HOME");
                            if (DonoDaPastaDosProgramas(bin)) return 10;
                            const fs::path propria = PastaExecucao(bin);
                            if (propria != casa / ".local/state/varejon" / PastaExecucaoDoUsuario(bin).filename()) {
                              return 11;
                            }
                            if (!CountersFile(propria / "status_zozerirorad.txt")
                                     .GravarContador(hoje, kNfceSefazAguardando, static_cast<int>(uid % 100))) {
                              return 12;
                            }
                            if (!LogWriter(ArquivoDeExecucao(bin, "log_zozerirorad.txt")).Write("#iniciando#")) {
                              return 13;
                            }
                            return 0;
                          }),
              0);
    struct stat st {};
    ASSERT_EQ(::stat(casa.c_str(), &st), 0);
    bool achou = false;
    for (const auto& entrada : fs::recursive_directory_iterator(casa / ".local/state/varejon")) {
      if (entrada.path().filename() != "status_zozerirorad.txt") continue;
      achou = true;
      ASSERT_EQ(::stat(entrada.path().parent_path().c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, uid);
      EXPECT_EQ(st.st_mode & 07777, 0700u);
      EXPECT_EQ(CountersFile(entrada.path()).LerContador(hoje, kNfceSefazAguardando), static_cast<int>(uid % 100));
    }
    EXPECT_TRUE(achou);
  }
  EXPECT_TRUE(fs::is_empty(instalacao / "execucao"));
  EXPECT_FALSE(fs::exists(bin / "log_zozerirorad.txt"));
  EXPECT_FALSE(fs::exists(bin / "status_zozerirorad.txt"));
}

TEST(RuntimeFolder, AReaderOfTheCountersNeedsNoWriteAccessAndIsToldWhyWhenItCannotRead) {
  platform::testing::TempDir pasta;
  const fs::path arquivo = pasta / "status_zozerirorad.txt";
  const TDateTime hoje = Now();
  ASSERT_TRUE(CountersFile(arquivo).GravarContador(hoje, kNfceSefazAguardando, 4));

  // Missing: read as nothing counted, and nothing made.
  const fs::path ausente = pasta / "nada" / "status_zozerirorad.txt";
  std::string motivo;
  EXPECT_EQ(CountersFile(ausente).LerContadorOuMotivo(hoje, kNfceSefazAguardando, &motivo), 0);
  EXPECT_FALSE(fs::exists(ausente.parent_path()));

  {
    // Read-only file in a read-only folder: still read.
    ::chmod(arquivo.c_str(), 0444);
    ::chmod(pasta.Path().c_str(), 0555);
    const platform::testing::SemPassarPermissoes comoUsuario;
    EXPECT_EQ(CountersFile(arquivo).LerContadorOuMotivo(hoje, kNfceSefazAguardando, &motivo), 4);
    EXPECT_TRUE(motivo.empty()) << motivo;
  }
  {
    // A folder closed to the reader: no number, and why, naming the file.
    ::chmod(pasta.Path().c_str(), 0);
    const platform::testing::SemPassarPermissoes comoUsuario;
    EXPECT_EQ(CountersFile(arquivo).LerContadorOuMotivo(hoje, kNfceSefazAguardando, &motivo), std::nullopt);
    EXPECT_NE(motivo.find(arquivo.string()), std::string::npos) << motivo;
    EXPECT_NE(motivo.find("sem permissão de acesso"), std::string::npos) << motivo;
    // Its other callers keep their 0.
    EXPECT_EQ(CountersFile(arquivo).LerContador(hoje, kNfceSefazAguardando), 0);
  }
  ::chmod(pasta.Path().c_str(), 0700);
}

}  // namespace
}  // namespace platform
