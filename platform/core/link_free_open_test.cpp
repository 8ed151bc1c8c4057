/*
 * Plants a link or a FIFO where a program expects its own run-time file or folder, and checks that
 * it is refused or replaced but never followed. The fixture's tests keep one order: the thing is
 * planted, a step runs as the victim, and the victim's private folder is then checked for changes.
 * The step may run in a child process, so it reports by text, and an empty text means that it went
 * as expected. The last test is the opposite case: links in a folder only its owner can change,
 * which reads and log writes do follow.
 */
#include "platform/core/link_free_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/counters_file.h"
#include "platform/core/error.h"
#include "platform/core/file_gate.h"
#include "platform/core/ini_file.h"
#include "platform/core/log_writer.h"
#include "platform/core/runtime_folder.h"
#include "platform/core/whole_file.h"
#include "platform/testing/other_user.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using platform::testing::kGrupoCompartilhado;
using platform::testing::kUsuarioA;
using platform::testing::kUsuarioB;

// Not empty on purpose of the comparisons below: Ler gives "" for a file it cannot read, so a lost
// or unreadable file never compares equal to this.
constexpr char kSegredo[] = "segredo de quem roda o programa\n";

// What another member leaves under a run-time name.
struct Plantio {
  // Used only in the trace of a failed round.
  const char* nome;
  // Plants at `onde`; `privado` is a file of the victim's own, `ausente` a
  // name in the victim's private folder that does not exist.
  std::function<void(const fs::path& onde, const fs::path& privado, const fs::path& ausente)> plantar;
  // A fragment of the refusal's sentence, placed right after "no lugar dele há " when the words
  // are checked.
  const char* oQueHa;  // what the words must say stands there
};

// The FIFO stands beside the two links because a plain open of one blocks until its other end is
// opened: a door that waited would hang the test instead of failing it. The dangling link catches
// a different mistake from the first one, an open that creates the file the link names.
const std::vector<Plantio>& Plantios() {
  static const std::vector<Plantio> plantios = {
      {"a link to the victim's private file",
       [](const fs::path& onde, const fs::path& privado, const fs::path&) { fs::create_symlink(privado, onde); },
       "um link para"},
      {"a dangling link into the victim's private folder",
       [](const fs::path& onde, const fs::path&, const fs::path& ausente) { fs::create_symlink(ausente, onde); },
       "um link para"},
      {"a FIFO", [](const fs::path& onde, const fs::path&, const fs::path&) { ::mkfifo(onde.c_str(), 0666); },
       "um FIFO"},
  };
  return plantios;
}

// A run-time door a program goes through; returns what went wrong, empty when
// the door refused the planted thing as it should.
struct Porta {
  const char* nome;
  // Gets the planted path and must turn an expected FileError into a text itself.
  std::function<std::string(const fs::path& arquivo)> usar;
};

// `falha` is built by the caller even when the condition holds, so it may only use values that
// exist in both cases.
std::string Esperado(bool condicao, const std::string& falha) { return condicao ? std::string() : falha; }

// Doors refuse in different ways: the log and the gates by their return value, the counter's save
// and the whole read by a FileError, the counter's read by an empty value with a reason. Each
// entry turns its own way into the same text, so the test can treat them alike.
const std::vector<Porta>& Portas() {
  static const std::vector<Porta> portas = {
      {"a log line", [](const fs::path& a) { return Esperado(!LogWriter(a, 3).Write("linha"), "written"); }},
      {"a counter saved",
       [](const fs::path& a) {
         try {
           (void)CountersFile(a, 3).GravarContador(Now(), kSaibSucesso, 1);
         } catch (const FileError& e) {
           // The exception is the expected way out, but only if its text names the file; otherwise
           // that text becomes the failure.
           return Esperado(std::string(e.what()).find(a.string()) != std::string::npos, e.what());
         }
         return std::string("saved");
       }},
      {"a counter read for the window",
       [](const fs::path& a) {
         std::string motivo;
         const auto valor = CountersFile(a, 3).LerContadorOuMotivo(Now(), kSaibSucesso, &motivo);
         // Three conditions at once: no value, the file named in the reason, and the administrator
         // mentioned as the one to act.
         return Esperado(!valor && motivo.find(a.string()) != std::string::npos &&
                             motivo.find("administrador") != std::string::npos,
                         "read, or words without the file: " + motivo);
       }},
      {"the gate of a writer", [](const fs::path& a) { return Esperado(!FileGate::Acquire(a, 3), "granted"); }},
      {"the gate of a reader",
       [](const fs::path& a) {
         const FileGate gate = FileGate::AcquireForReading(a, 3);
         // A reader's gate must be refused and also carry the refusal, so that its caller has
         // something to show.
         return Esperado(!gate && gate.Recusa().Recusado(), "granted or no words");
       }},
      {"a whole read",
       [](const fs::path& a) {
         try {
           (void)ReadWholeFileIfExists(a);
         } catch (const FileError& e) {
           return Esperado(std::string(e.what()).find(a.string()) != std::string::npos, e.what());
         }
         return std::string("read");
       }},
  };
  return portas;
}

// A read that fails becomes a failed comparison with the path still in the trace, not an exception
// that ends the test.
std::string Ler(const fs::path& arquivo) {
  try {
    return ReadWholeFile(arquivo);
  } catch (const FileError&) {
    return "";
  }
}

// Runs `passo` as `uid` (a member of the group) or, for 0, here as root;
// returns what it reported.
std::string Como(uid_t uid, const std::function<std::string()>& passo) {
  // Without the right to switch users there is no child: the step runs here, as the one user there
  // is.
  if (uid == 0 || !platform::testing::PodeTrocarDeUsuario()) return passo();
  // An expectation that fails inside a child is recorded in the child's memory and lost with it,
  // so the step's text comes back through this pipe.
  int tubo[2];
  if (::pipe(tubo) != 0) return "no pipe";
  const pid_t filho = platform::testing::IniciarComoUsuario(uid, kGrupoCompartilhado, [&] {
    ::close(tubo[0]);
    const std::string falhas = passo();
    (void)!::write(tubo[1], falhas.data(), falhas.size());
    return 0;
  });
  ::close(tubo[1]);
  // The parent's copy of the write end is closed by now. While it stayed open, the loop below
  // would never see the end of the data and would wait forever.
  std::string falhas;
  char bloco[512];
  for (ssize_t n; (n = ::read(tubo[0], bloco, sizeof bloco)) > 0;) falhas.append(bloco, static_cast<size_t>(n));
  ::close(tubo[0]);
  // Waited for only after the pipe is drained: a child with more text than the pipe holds blocks
  // in its write until somebody reads.
  const int codigo = platform::testing::AguardarFilho(filho);
  // A child that dies before it writes anything would look like a success; its exit code makes the
  // text non-empty, as in " (exit 1)".
  if (codigo != 0) falhas += " (exit " + std::to_string(codigo) + ")";
  return falhas;
}

// The installation as the installation guide sets it up: a run-time folder of the group,
// set-group-ID; as root the victim is a member (A) or root itself and the
// planter another member (B); otherwise the one user plays both parts.
class PlantedRuntimeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    raiz_ = platform::testing::PodeTrocarDeUsuario();
    ::chmod(pasta_.Path().c_str(), 0755);
    execucao_ = pasta_ / "execucao";
    fs::create_directories(execucao_);
    if (raiz_) {
      ASSERT_EQ(::chown(execucao_.c_str(), 0, kGrupoCompartilhado), 0);
    }
    // Set explicitly because the umask trims the mode of a folder just created. 02770 lets the
    // group's members create and rename entries, shuts others out, and gives new entries the
    // folder's group.
    ASSERT_EQ(::chmod(execucao_.c_str(), 02770), 0);
  }

  // The victim's private folder with a private file in it.
  fs::path PastaPrivada(uid_t vitima) {
    // The uid in the name keeps the victims' folders apart: root's is "privada-0".
    const fs::path privada = pasta_ / ("privada-" + std::to_string(vitima));
    fs::create_directories(privada);
    ReplaceFileAtomically(privada / "perfil", kSegredo);
    if (raiz_) {
      // The victim's uid also serves as the group, not the shared one, so with modes 0700 and 0600
      // the planter has no access of its own to the secret.
      EXPECT_EQ(::chown(privada.c_str(), vitima, vitima), 0);
      EXPECT_EQ(::chown((privada / "perfil").c_str(), vitima, vitima), 0);
    }
    ::chmod(privada.c_str(), 0700);
    ::chmod((privada / "perfil").c_str(), 0600);
    return privada;
  }

  // As root the planting is done by user B, so what is planted belongs to another member than the
  // victim. The child's exit code 0 confirms that `plantar` ran to its end.
  void Plantar(const std::function<void()>& plantar) {
    if (!raiz_) {
      plantar();
      return;
    }
    ASSERT_EQ(platform::testing::ComoUsuario(kUsuarioB, kGrupoCompartilhado, [&] {
                plantar();
                return 0;
              }),
              0);
  }

  // As root the tests go through two victims: A, whose steps run in a child, and 0, whose steps
  // Como runs in this process.
  std::vector<uid_t> Vitimas() const { return raiz_ ? std::vector<uid_t>{kUsuarioA, 0} : std::vector<uid_t>{::geteuid()}; }

  platform::testing::TempDir pasta_;
  fs::path execucao_;
  // Whether the test can switch users; set first in SetUp, as the folder's group, the planter and
  // the victims all depend on it.
  bool raiz_ = false;
};

// Each door meets each planted thing for each victim: 6 doors by 3 things give 18 rounds, or 36 as
// root with its two victims.
TEST_F(PlantedRuntimeFiles, NothingPlantedUnderAFilesNameIsFollowedOrWaitedOnAndTheWordsNameTheFile) {
  for (const uid_t vitima : Vitimas()) {
    const fs::path privada = PastaPrivada(vitima);
    for (const Plantio& plantio : Plantios()) {
      for (const Porta& porta : Portas()) {
        SCOPED_TRACE(std::string(porta.nome) + ", " + plantio.nome + ", victim " + std::to_string(vitima));
        const fs::path arquivo = execucao_ / "status_zozerirorad.txt";
        // Exists in no round; if it appears, a door created a file through the dangling link.
        const fs::path ausente = privada / "criado";
        Plantar([&] { plantio.plantar(arquivo, privada / "perfil", ausente); });
        const std::string falhas = Como(vitima, [&] {
          std::string f = porta.usar(arquivo);
          // Asked for inside the step, in the process that used the door, as what a child keeps in
          // memory does not reach the parent.
          const std::string recusas = Recusas();
          // For the FIFO the words must hold the quoted path followed by ": no lugar dele há um
          // FIFO", and also the advice to the administrator.
          if (recusas.find("\"" + arquivo.string() + "\": no lugar dele há " + plantio.oQueHa) == std::string::npos ||
              recusas.find("O administrador deve remover") == std::string::npos) {
            f += " no words: " + recusas;
          }
          return f;
        });
        EXPECT_EQ(falhas, "");
        EXPECT_EQ(Ler(privada / "perfil"), kSegredo);
        // symlink_status looks at the name itself, so even a link left there would count as
        // something created.
        EXPECT_FALSE(fs::exists(fs::symlink_status(ausente)));
        // Takes away the planted thing, not its target. The next round plants under the same name,
        // and creating a link over an existing name fails.
        fs::remove(arquivo);
      }
    }
  }
}

// Here the link stands for a folder on the way to the file, so refusing links only in the last
// part of a path would not be enough.
TEST_F(PlantedRuntimeFiles, AFolderLinkIsNeitherEnteredNorMadeThrough) {
  for (const uid_t vitima : Vitimas()) {
    SCOPED_TRACE("victim " + std::to_string(vitima));
    const fs::path privada = PastaPrivada(vitima);
    const fs::path pastaWorker = execucao_ / "nfce";
    Plantar([&] { fs::create_symlink(privada, pastaWorker); });
    // The doors are tried one after another and their failures gathered in one text, so a single
    // run shows each one that went through the link.
    const std::string falhas = Como(vitima, [&] {
      std::string f;
      if (LogWriter(pastaWorker / "log.txt", 3).Write("linha")) f += "log written; ";
      if (CriarPastas(pastaWorker / "Temp")) f += "folder made; ";
      if (FileGate::Acquire(pastaWorker / "perfil", 3)) f += "gate granted; ";
      try {
        ReplaceFileAtomically(pastaWorker / "perfil", "outro");
        f += "replaced; ";
      } catch (const FileError& e) {
        // The words must name the linked folder, not the file asked for inside it: the folder is
        // what has to be removed.
        if (std::string(e.what()).find("\"" + pastaWorker.string() + "\": no lugar dela há um link para") ==
            std::string::npos) {
          f += std::string("words: ") + e.what();
        }
      }
      return f;
    });
    EXPECT_EQ(falhas, "");
    EXPECT_EQ(Ler(privada / "perfil"), kSegredo);
    EXPECT_FALSE(fs::exists(privada / "log.txt"));
    EXPECT_FALSE(fs::exists(privada / "Temp"));
    // Removes only the link, freeing the name for the next victim's round.
    fs::remove(pastaWorker);
  }
}

// A replacement of a planted link puts a file where the link was, never
// touching what it named.
TEST_F(PlantedRuntimeFiles, AReplacementReplacesALinkNotItsTarget) {
  const fs::path ini = execucao_ / "servicos_zozerirorad.ini";
  const uid_t vitima = Vitimas().front();
  const fs::path privada = PastaPrivada(vitima);
  Plantar([&] { fs::create_symlink(privada / "perfil", ini); });
  // The step has nothing to report, so in a child only a nonzero exit code can make this text
  // differ from "".
  EXPECT_EQ(Como(vitima, [&] {
              IniFile dados;
              dados.WriteBool("START", "NFCE", true);
              dados.Save(ini);
              return std::string();
            }),
            "");
  EXPECT_EQ(Ler(privada / "perfil"), kSegredo);
  // The secret being intact is not enough: the name itself must now be a plain file, and the line
  // below checks that it holds the new setting.
  EXPECT_FALSE(fs::is_symlink(ini));
  EXPECT_TRUE(IniFile::Load(ini).ReadBool("START", "NFCE"));

}

// Links the owner of a folder made in a folder nobody else may change are
// still followed: an installation may link its folders where it likes.
TEST(LinkFreeOpen, ALinkInAFolderOnlyItsOwnerChangesIsFollowed) {
  // With mode 0755 only the owner can add or swap entries here, which is what separates this
  // folder from the fixture's group folder.
  platform::testing::TempDir pasta;
  ::chmod(pasta.Path().c_str(), 0755);
  fs::create_directories(pasta / "real");
  ReplaceFileAtomically(pasta / "real" / "varejon.ini", "[DBConfig]\n");
  fs::create_directory_symlink(pasta / "real", pasta / "bin");
  fs::create_symlink(pasta / "real" / "varejon.ini", pasta / "config.ini");
  EXPECT_EQ(ReadWholeFile(pasta / "bin" / "varejon.ini"), "[DBConfig]\n");
  EXPECT_EQ(ReadWholeFile(pasta / "config.ini"), "[DBConfig]\n");
  EXPECT_TRUE(LogWriter(pasta / "bin" / "log.txt", 3).Write("linha"));
  // The line was written by way of "bin", so finding the file under "real" shows that the folder
  // link was followed.
  EXPECT_TRUE(fs::exists(pasta / "real" / "log.txt"));
  // The programs' own files never through a link, wherever they are.
  EXPECT_FALSE(FileGate::Acquire(pasta / "config.ini", 3));
}

}  // namespace
}  // namespace platform
