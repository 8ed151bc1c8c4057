// The real programs started on a broken installation: each says, with its
// own message, that it could not open the database, names varejon.ini with
// its full path, the DataBase value exactly as written and the cause, on
// standard error, and ends with a non-zero exit code, also on Qt's offscreen
// platform, where nobody could answer a box.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/whole_file.h"
#include "platform/testing/engine_environment.h"
#include "platform/testing/other_user.h"
#include "platform/testing/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Saida {
  int codigo = -1;
  std::string erro;
};

// Runs `programa` with `args` and the given environment (plus PATH), its
// standard error caught in a file.
Saida Roda(const fs::path& programa, const std::vector<std::string>& args, std::vector<std::string> ambiente,
           const fs::path& pasta) {
  const fs::path arquivoErro = pasta / "stderr.txt";
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 2, arquivoErro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
  ambiente.push_back("ASAN_OPTIONS=detect_leaks=0");
  ambiente.push_back("HOME=" + pasta.string());
  ambiente.push_back("XDG_RUNTIME_DIR=" + pasta.string());
  if (const char* path = std::getenv("PATH")) ambiente.push_back(std::string("PATH=") + path);
  for (const std::string& variavel : platform::testing::EngineEnvironment()) ambiente.push_back(variavel);
  std::vector<std::string> argumentos = {programa.string()};
  argumentos.insert(argumentos.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : ambiente) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  Saida saida;
  if (posix_spawn(&pid, programa.c_str(), &acoes, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    saida.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&acoes);
  saida.erro = platform::ReadWholeFile(arquivoErro);
  return saida;
}

struct Programa {
  const char* nome;
  fs::path executavel;
  const char* mensagem;  // the program's own message
  bool copiar;           // reads varejon.ini beside itself: runs from a copy
};

struct Caso {
  const char* nome;
  std::string dataBase;  // "-": no ini at all
  const char* causa;
};

// The program in `pasta` (bin/) as installed: a copy when it reads its ini
// beside itself, and for dbupgrader the update database beside bin/, which it
// checks before the shop's. Returns what to run.
fs::path Instala(const Programa& programa, const fs::path& pasta) {
  fs::path executavel = programa.executavel;
  if (programa.copiar) {
    executavel = pasta / programa.executavel.filename();
    fs::copy_file(programa.executavel, executavel);
  }
  if (std::string(programa.nome) == "dbupgrader") {
    fs::create_directories(pasta.parent_path() / "dbupdate");
    fs::copy_file(VAREJON_UPDATE_DB, pasta.parent_path() / "dbupdate" / "varejon.gdb");
  }
  return executavel;
}

TEST(StartupErrors, EachProgramSaysWhyTheDatabaseDidNotOpenAndEndsWithAnError) {
  const Programa programas[] = {
      {"uplinker", UPLINKER_EXE, "ATENÇÃO\n\n\nNão foi possível conectar no Varejon.\n\n", true},
      {"frontdesk", FRONTDESK_EXE, "Não foi possível conectar no Varejon.\n\n", false},
      {"dbupgrader", DBUPGRADER_EXE,
       "dbupgrader.log para o suporte.\n"
       "#ERRO: NÃO FOI POSSÍVEL FAZER A CÓPIA DE SEGURANÇA ANTES DA ATUALIZAÇÃO.\n\n",
       true},
  };
  for (const Programa& programa : programas) {
    platform::testing::TempDir raiz("varejon-partida-");
    const fs::path pasta = raiz / "Loja Modelo" / "bin";
    fs::create_directories(pasta);
    std::ofstream(raiz / "Notas.TXT") << "isto não é um banco\n";
    const Caso casos[] = {
        {"sem ini", "-", "o arquivo de configuração não existe."},
        {"arquivo ausente", (raiz / "Dados" / "VareJon.FDB").string(), "o arquivo do banco de dados não existe."},
        {"não é banco", (raiz / "Notas.TXT").string(), "o arquivo não é um banco de dados do Firebird."},
        {"servidor calado", "127.0.0.1/1:/srv/Loja/VAREJON.fdb", "o servidor do banco de dados não responde."},
    };
    const fs::path executavel = Instala(programa, pasta);
    for (const Caso& caso : casos) {
      SCOPED_TRACE(std::string(programa.nome) + ", " + caso.nome);
      fs::remove(pasta / "varejon.ini");
      if (std::string(caso.dataBase) != "-") {
        std::ofstream(pasta / "varejon.ini") << "[DBConfig]\r\nDataBase=" << caso.dataBase
                                             << "\r\nUser_Name=SYSDBA\r\nPassword=segredo-da-loja\r\n";
      }
      // No screen, or Qt's offscreen platform, where a box would wait for an
      // answer nobody gives: standard error alone must tell it all, and the
      // run ends by itself.
      std::vector<std::vector<std::string>> telas = {{}};
      if (std::string(caso.nome) == "arquivo ausente") telas.push_back({"QT_QPA_PLATFORM=offscreen"});
      for (std::vector<std::string> ambiente : telas) {
        SCOPED_TRACE(ambiente.empty() ? "sem tela" : ambiente.front());
        ambiente.push_back("VAREJONDIR=" + pasta.string());
        const Saida saida = Roda(executavel, {}, ambiente, raiz.Path());
        EXPECT_NE(saida.codigo, 0) << saida.erro;
        EXPECT_NE(saida.erro.find(programa.mensagem), std::string::npos) << saida.erro;
        EXPECT_NE(saida.erro.find("Arquivo de configuração: " + (pasta / "varejon.ini").string() + "\n"),
                  std::string::npos)
            << saida.erro;
        if (std::string(caso.dataBase) != "-") {
          EXPECT_NE(saida.erro.find("DataBase: " + caso.dataBase + "\n"), std::string::npos) << saida.erro;
        }
        EXPECT_NE(saida.erro.find(std::string("Causa: ") + caso.causa + "\n"), std::string::npos) << saida.erro;
        EXPECT_EQ(saida.erro.find("segredo-da-loja"), std::string::npos);
      }
    }
  }
}

// What an installed program makes while it runs (its folder, database,
// certificate store, settings and logs) is its user's alone, whatever umask
// the session gave: files 0600, folders 0700 at most.
TEST(StartupErrors, WhatAProgramMakesWhileRunningIsItsUsersAlone) {
  platform::testing::TempDir raiz("varejon-modos-");
  const fs::path demo = raiz / "demo";
  const mode_t sessao = ::umask(022);
  const Saida saida = Roda(UPLINKER_EXE, {"--demo", demo.string(), "--resumo"}, {}, raiz.Path());
  ::umask(sessao);
  ASSERT_EQ(saida.codigo, 0) << saida.erro;
  std::vector<fs::path> feitos = {demo};
  for (const auto& entrada : fs::recursive_directory_iterator(demo)) feitos.push_back(entrada.path());
  ASSERT_GT(feitos.size(), 3u);
  for (const fs::path& feito : feitos) {
    struct stat st {};
    ASSERT_EQ(::lstat(feito.c_str(), &st), 0) << feito;
    EXPECT_EQ(st.st_mode & 077, 0u) << feito << " " << std::oct << (st.st_mode & 07777);
  }
}

// A user outside the shop's group, for whom varejon.ini is closed (as the
// server road installs it: root's, read by the group), is told the file
// cannot be read, naming it and the group that reads it, never that its
// DataBase is empty; and nothing is written over the file.
TEST(StartupErrors, AUserOutsideTheGroupIsToldTheSettingsCannotBeReadAndByWhichGroup) {
  if (!platform::testing::PodeTrocarDeUsuario()) GTEST_SKIP() << "running as another OS user needs root";
  // A group that exists by name on every Debian, and that the user is not in.
  const struct group* nogroup = ::getgrnam("nogroup");
  ASSERT_NE(nogroup, nullptr);
  const std::string grupo = nogroup->gr_name;
  const gid_t gidIni = nogroup->gr_gid;
  const Programa programas[] = {
      {"uplinker", UPLINKER_EXE, "Não foi possível conectar no Varejon.", true},
      {"frontdesk", FRONTDESK_EXE, "Não foi possível conectar no Varejon.", false},
      {"dbupgrader", DBUPGRADER_EXE, "#ERRO: NÃO FOI POSSÍVEL FAZER A CÓPIA DE SEGURANÇA ANTES DA ATUALIZAÇÃO.", true},
  };
  for (const Programa& programa : programas) {
    SCOPED_TRACE(programa.nome);
    platform::testing::TempDir raiz("varejon-fora-do-grupo-");
    const fs::path pasta = raiz / "Loja Modelo" / "bin";
    const fs::path casa = raiz / "casa";
    fs::create_directories(pasta);
    fs::create_directories(casa);
    for (const fs::path& p : {raiz.Path(), raiz / "Loja Modelo", pasta}) fs::permissions(p, fs::perms(0755));
    ASSERT_EQ(::chown(casa.c_str(), platform::testing::kUsuarioB, platform::testing::kUsuarioB), 0);
    fs::permissions(casa, fs::perms(0700));
    const fs::path executavel = Instala(programa, pasta);
    if (std::string(programa.nome) == "dbupgrader") {
      fs::permissions(pasta.parent_path() / "dbupdate", fs::perms(0755));
      fs::permissions(pasta.parent_path() / "dbupdate" / "varejon.gdb", fs::perms(0644));
    }
    const fs::path ini = pasta / "varejon.ini";
    const std::string conteudo =
        "[DBConfig]\r\nDataBase=localhost:/srv/loja/loja.fdb\r\nUser_Name=SYSDBA\r\nPassword=segredo-da-loja\r\n";
    std::ofstream(ini) << conteudo;
    ASSERT_EQ(::chown(ini.c_str(), 0, gidIni), 0);
    fs::permissions(ini, fs::perms(0640));
    const fs::path saida = raiz / "saida.txt";
    std::ofstream(saida).close();
    ASSERT_EQ(::chown(saida.c_str(), platform::testing::kUsuarioB, platform::testing::kUsuarioB), 0);

    std::vector<std::string> ambiente = {"VAREJONDIR=" + pasta.string(), "ASAN_OPTIONS=detect_leaks=0",
                                         "HOME=" + casa.string(), "XDG_RUNTIME_DIR=" + casa.string()};
    if (const char* path = std::getenv("PATH")) ambiente.push_back(std::string("PATH=") + path);
    // The engine's lock folder of that user's own: the test's is root's alone.
    for (const std::string& variavel : platform::testing::EngineEnvironment()) {
      if (!variavel.starts_with("FIREBIRD_LOCK=")) ambiente.push_back(variavel);
    }
    ambiente.push_back("FIREBIRD_LOCK=" + (casa / "travas").string());
    const int codigo = platform::testing::ComoUsuario(
        platform::testing::kUsuarioB, platform::testing::kGrupoCompartilhado, [&]() -> int {
          const int fd = ::open(saida.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
          const int nulo = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
          if (fd < 0 || nulo < 0 || ::dup2(fd, 2) < 0 || ::dup2(nulo, 1) < 0 || ::chdir(casa.c_str()) != 0) return 126;
          std::vector<std::string> argumentos = {executavel.string()};
          std::vector<char*> argv;
          for (std::string& a : argumentos) argv.push_back(a.data());
          argv.push_back(nullptr);
          std::vector<std::string> variaveis = ambiente;
          std::vector<char*> envp;
          for (std::string& e : variaveis) envp.push_back(e.data());
          envp.push_back(nullptr);
          ::execve(executavel.c_str(), argv.data(), envp.data());
          return 127;
        });
    const std::string erro = platform::ReadWholeFile(saida);
    EXPECT_NE(codigo, 0) << erro;
    EXPECT_NE(erro.find(programa.mensagem), std::string::npos) << erro;
    EXPECT_NE(erro.find("Arquivo de configuração: " + ini.string() + "\n"), std::string::npos) << erro;
    EXPECT_NE(erro.find("Causa: o arquivo de configuração não pode ser lido por este usuário (sem permissão de "
                        "acesso).\n"),
              std::string::npos)
        << erro;
    EXPECT_NE(erro.find("membro do grupo \"" + grupo + "\", que lê o varejon.ini"), std::string::npos) << erro;
    EXPECT_EQ(erro.find("está vazia"), std::string::npos) << erro;
    EXPECT_EQ(erro.find("(vazio)"), std::string::npos) << erro;
    EXPECT_EQ(platform::ReadWholeFile(ini), conteudo) << "the settings were written over";
  }
}

}  // namespace

namespace {

std::string Texto(const fs::path& arquivo) { return platform::ReadWholeFileIfExists(arquivo).value_or(""); }

// frontdesk on the demo installation ends in order on SIGTERM and SIGINT, as
// a session logging out or Ctrl+C asks: exit code 0 and its log says why.
TEST(StartupErrors, FrontdeskEndsInOrderOnTerminationSignals) {
  platform::testing::TempDir raiz("varejon-sinal-");
  const Saida demo = Roda(UPLINKER_EXE, {"--demo", raiz.Path().string(), "--resumo"}, {}, raiz.Path());
  ASSERT_EQ(demo.codigo, 0) << demo.erro;
  const fs::path log = raiz / "log_frontdesk.txt";
  for (int sinal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sinal);
    fs::remove(log);
    std::vector<std::string> ambiente = {"VAREJONDIR=" + raiz.Path().string(), "QT_QPA_PLATFORM=offscreen",
                                         "ASAN_OPTIONS=detect_leaks=0", "HOME=" + raiz.Path().string()};
    if (const char* path = std::getenv("PATH")) ambiente.push_back(std::string("PATH=") + path);
    for (const std::string& variavel : platform::testing::EngineEnvironment()) ambiente.push_back(variavel);
    std::vector<char*> envp;
    for (std::string& e : ambiente) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string programa = FRONTDESK_EXE;
    char* argv[] = {programa.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, programa.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    // Its window is up once the log says so.
    // Polled for two minutes at most: a loaded machine starts it slowly.
    for (int i = 0; i < 2400 && Texto(log).find("frontdesk aberto") == std::string::npos; ++i) {
      usleep(50 * 1000);
    }
    ASSERT_NE(Texto(log).find("frontdesk aberto: empresa 1,"), std::string::npos);
    ASSERT_EQ(kill(pid, sinal), 0);
    int status = 0;
    pid_t fim = 0;
    for (int i = 0; i < 2400 && (fim = waitpid(pid, &status, WNOHANG)) == 0; ++i) usleep(50 * 1000);
    if (fim == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "frontdesk não terminou com o sinal " << sinal;
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(Texto(log).find("frontdesk encerrado pelo sinal " + std::to_string(sinal)),
              std::string::npos);
  }
}

}  // namespace
