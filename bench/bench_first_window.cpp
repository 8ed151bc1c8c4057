// bench_first_window [--rapido]: how soon frontdesk is usable on the demo
// installation. A demo installation is made by the real uplinker (--demo,
// --resumo), then frontdesk runs twice on it, pinned to one core, with its
// measuring switch (--percorrer-menu 2): the time from starting the process
// to its window, and from choosing each menu entry to that form shown. The
// first process run is the cold start; in each run, round 1 opens every form
// for the first time (package loaded cold) and round 2 again (warm).
// Target: each form under 1 s on one core.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

struct Execucao {
  int codigo = -1;
  double janelaVistaMs = 0;        // process start to the "janela" line read
  double janelaProgramaMs = 0;     // as the program measured it (main to shown)
  std::vector<std::vector<std::string>> formularios;  // the "form" lines, split
};

std::vector<std::string> Campos(const std::string& linha) {
  std::vector<std::string> campos;
  std::stringstream ss(linha);
  std::string campo;
  while (std::getline(ss, campo, '\t')) campos.push_back(campo);
  return campos;
}

// Runs `argv` on core 0 with `ambiente` added, reading its standard output.
Execucao Roda(const std::vector<std::string>& argv, const std::vector<std::string>& ambiente) {
  int tubo[2];
  if (pipe(tubo) != 0) return {};
  const auto inicio = Relogio::now();
  const pid_t pid = fork();
  if (pid == 0) {
    cpu_set_t nucleo;
    CPU_ZERO(&nucleo);
    CPU_SET(0, &nucleo);
    sched_setaffinity(0, sizeof nucleo, &nucleo);
    for (const auto& e : ambiente) putenv(const_cast<char*>(e.c_str()));
    dup2(tubo[1], 1);
    close(tubo[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(tubo[1]);
  Execucao execucao;
  FILE* saida = fdopen(tubo[0], "r");
  char buffer[8192];
  while (std::fgets(buffer, sizeof buffer, saida) != nullptr) {
    std::string linha(buffer);
    while (!linha.empty() && (linha.back() == '\n' || linha.back() == '\r')) linha.pop_back();
    const auto campos = Campos(linha);
    if (campos.size() >= 2 && campos[0] == "janela") {
      execucao.janelaVistaMs = std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count();
      execucao.janelaProgramaMs = std::atof(campos[1].c_str());
    } else if (campos.size() >= 6 && campos[0] == "form") {
      execucao.formularios.push_back(campos);
    }
  }
  std::fclose(saida);
  int status = 0;
  waitpid(pid, &status, 0);
  execucao.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return execucao;
}

}  // namespace

int main(int argc, char** argv) {
  const bool rapido = argc > 1 && std::string(argv[1]) == "--rapido";
  const fs::path pasta = fs::temp_directory_path() / ("bench-first-window-" + std::to_string(getpid()));
  std::vector<std::string> ambiente = {"VAREJONDIR=" + pasta.string(), "HOME=" + pasta.string(),
                                       "ASAN_OPTIONS=detect_leaks=0"};
  // On the display there is, else offscreen.
  if (std::getenv("DISPLAY") == nullptr) ambiente.push_back("QT_QPA_PLATFORM=offscreen");
  // The demo installation, made by the real program.
  Execucao demo = Roda({UPLINKER_EXE, "--demo", pasta.string(), "--resumo"}, ambiente);
  if (demo.codigo != 0) {
    std::fprintf(stderr, "bench_first_window: uplinker --demo falhou (%d)\n", demo.codigo);
    return 1;
  }
  // frontdesk in the installation's folder, beside its packages, schemas, certificate store and
  // engine root (the build tree's, whose lock folder uplinker took: never the machine's /tmp/firebird).
  fs::create_directory_symlink(VAREJON_BPL_DIR, pasta / "bpl");
  const fs::path pastaFrontdesk = fs::path(FRONTDESK_EXE).parent_path();
  for (const char* dados : {"Schemas", "Servicos", "firebird"}) {
    fs::create_directory_symlink(pastaFrontdesk / dados, pasta / dados);
  }
  const fs::path frontdesk = pasta / "frontdesk";
  fs::copy_file(FRONTDESK_EXE, frontdesk);

  const int execucoes = rapido ? 1 : 2;
  int falhas = 0;
  double pior = 0;
  for (int n = 1; n <= execucoes; ++n) {
    const Execucao e = Roda({frontdesk.string(), "--percorrer-menu", "2"}, ambiente);
    std::printf("frontdesk, início %s: janela em %.0f ms (no programa %.0f ms), código %d\n", n == 1 ? "frio" : "morno",
                e.janelaVistaMs, e.janelaProgramaMs, e.codigo);
    std::map<std::string, std::pair<double, double>> porForm;  // class -> (round 1, round 2)
    std::vector<std::string> ordem;
    for (const auto& f : e.formularios) {
      const std::string nome = f[5] + " (" + f[4] + ")";
      if (!porForm.count(nome)) ordem.push_back(nome);
      (f[1] == "1" ? porForm[nome].first : porForm[nome].second) = std::atof(f[2].c_str());
      if (f[3] != "ok") ++falhas;
      pior = std::max(pior, std::atof(f[2].c_str()));
    }
    for (const auto& nome : ordem) {
      std::printf("  %-60s 1ª abertura %7.1f ms   2ª %7.1f ms\n", nome.c_str(), porForm[nome].first,
                  porForm[nome].second);
    }
    if (e.codigo != 0) ++falhas;
  }
  std::printf("pior formulário: %.1f ms (meta: abaixo de 1000 ms num núcleo) — %s\n", pior,
              pior < 1000 ? "dentro da meta" : "ACIMA DA META");
  std::error_code ec;
  fs::remove_all(pasta, ec);
  return falhas == 0 ? 0 : 1;
}
