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
  bool irma;              // "execucao" made beside bin/
  const char* nomeadaIni;  // [Instalacao] PastaExecucao in varejon.ini ("" none)
  const char* esperada;    // relative to the installation folder
};

TEST(RuntimeFolder, TheProgramsWriteWhereTheInstallationSaysAndElseBesideThemselves) {
  const Caso casos[] = {
      {"nothing set up", false, "", "bin"},
      {"the sibling folder", true, "", "execucao"},
      {"a folder named in the ini", true, "/compartilhada", "compartilhada"},
      {"a relative name in the ini", false, "../outra", "bin/../outra"},
  };
  for (const Caso& caso : casos) {
    platform::testing::TempDir instalacao;
    const fs::path bin = instalacao / "bin";
    fs::create_directories(bin);
    if (caso.irma) fs::create_directories(instalacao / "execucao");
    std::string nomeada = caso.nomeadaIni;
    if (!nomeada.empty()) {
      if (nomeada.front() == '/') nomeada = (instalacao.Path() / nomeada.substr(1)).string();
      IniFile ini;
      ini.WriteString(kSecaoInstalacao, kChavePastaExecucao, nomeada);
      ini.Save(bin / "varejon.ini");
    }
    const fs::path esperada = instalacao / caso.esperada;
    EXPECT_EQ(PastaExecucao(bin).lexically_normal(), esperada.lexically_normal()) << caso.nome;
    EXPECT_EQ(PastaExecucao(bin.string() + "/").lexically_normal(), esperada.lexically_normal()) << caso.nome;
    EXPECT_EQ(PastaExecucaoCompartilhada(bin), std::string(caso.esperada) != "bin") << caso.nome;
    // A first varejon.ini is made where the programs write, unless the program folder has one.
    EXPECT_EQ(ArquivoVarejonIni(bin).lexically_normal(),
              (nomeada.empty() ? esperada / "varejon.ini" : bin / "varejon.ini").lexically_normal())
        << caso.nome;
  }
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

// Two users of the group, in the run-time folder made as the README says
// (chgrp to the group, chmod 2770), each with the usual umask.
TEST(RuntimeFolder, TwoUsersOfTheGroupReadTheSameCountsAndKeepEachOthersFilesWritable) {
  if (!platform::testing::PodeTrocarDeUsuario()) GTEST_SKIP() << "switching OS users needs root";
  platform::testing::TempDir instalacao;
  ::chmod(instalacao.Path().c_str(), 0755);
  const fs::path execucao = instalacao / "execucao";
  fs::create_directories(execucao);
  ASSERT_EQ(::chown(execucao.c_str(), 0, kGrupoCompartilhado), 0);
  ASSERT_EQ(::chmod(execucao.c_str(), 02770), 0);
  const fs::path status = execucao / "status_zozerirorad.txt";
  const fs::path servicos = execucao / "servicos_zozerirorad.ini";
  const fs::path log = execucao / "logs" / "log_zozerirorad.txt";
  const TDateTime hoje = Now();

  // The first user makes every kind of file: counters, a saved choice
  // (replaced by rename), a log in a folder of its own.
  EXPECT_EQ(ComoUsuario(kUsuarioA, kGrupoCompartilhado,
                        [&] {
                          CountersFile contadores(status);
                          if (!contadores.GravarContador(hoje, kNfceSefazAguardando, 1)) return 10;
                          IniFile ini;
                          ini.WriteBool("START", "EnvioNFCE", true);
                          ini.Save(servicos);
                          if (!LogWriter(log).Write("#iniciando#")) return 11;
                          return 0;
                        }),
            0);
  // The second reads the same count and changes each file, in place and by rename.
  EXPECT_EQ(ComoUsuario(kUsuarioB, kGrupoCompartilhado,
                        [&] {
                          CountersFile contadores(status);
                          std::string motivo;
                          if (contadores.LerContadorOuMotivo(hoje, kNfceSefazAguardando, &motivo) != 1) return 20;
                          if (contadores.Increment(hoje, kNfceSefazSucesso) != 1) return 21;
                          if (!contadores.GravarContador(hoje, kNfceSefazAguardando, 2)) return 22;
                          IniFile ini = IniFile::Load(servicos);
                          ini.WriteBool("START", "SyncOmie", true);
                          ini.Save(servicos);
                          if (!LogWriter(log).Write("#iniciando#")) return 23;
                          return 0;
                        }),
            0);
  // And the first still reads and writes what the second replaced.
  EXPECT_EQ(ComoUsuario(kUsuarioA, kGrupoCompartilhado,
                        [&] {
                          CountersFile contadores(status);
                          if (contadores.LerContador(hoje, kNfceSefazAguardando) != 2) return 30;
                          if (contadores.Increment(hoje, kNfceSefazSucesso) != 2) return 31;
                          IniFile ini = IniFile::Load(servicos);
                          if (!ini.ReadBool("START", "SyncOmie")) return 32;
                          ini.WriteBool("START", "SyncSaib", true);
                          ini.Save(servicos);
                          if (!LogWriter(log).Write("#fechando#")) return 33;
                          return 0;
                        }),
            0);
  for (const fs::path& arquivo : {status, servicos, log, log.parent_path()}) {
    struct stat st {};
    ASSERT_EQ(::stat(arquivo.c_str(), &st), 0) << arquivo;
    EXPECT_EQ(st.st_gid, kGrupoCompartilhado) << arquivo;
    EXPECT_TRUE((st.st_mode & S_IWGRP) != 0 && (st.st_mode & S_IRGRP) != 0) << arquivo;
  }
}

}  // namespace
}  // namespace platform
