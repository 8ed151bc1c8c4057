// bench_nfe_danfe: time of printing as PDF. Cases: the DANFE of a 990-item
// NF-e in portrait and in landscape, and the DANFCE receipt of a typical
// 3-item NFC-e. Fixed inputs, a warm-up, one line per case, a check of every
// result, and the process's peak memory at the end.
//
//   bench_nfe_danfe                          the timings
//   bench_nfe_danfe --pdf OUTDIR NOTE.xml... prints each note (NFe or
//                                            nfeProc, model 55 or 65) into
//                                            OUTDIR as "<key>-nfe.pdf"
//   bench_nfe_danfe --amostras OUTDIR        prints the fixed notes into OUTDIR
#include <sys/resource.h>

#include <QBuffer>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/arquivo_nota.h"
#include "nfe_component/codes/inicializacao.h"
#include "nfe_component/danfe/danfe_pdf.h"
#include "nfe_component/reader/nfe_r.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/writer/nfe_w.h"

namespace {

using Relogio = std::chrono::steady_clock;

// std::exit ends the process at once with status 1, so one bad result stops the cases still to
// run; destructors of local objects on the stack are skipped.
[[noreturn]] void Falha(const std::string& caso, const std::string& motivo) {
  std::fprintf(stderr, "bench_nfe_danfe: %s: %s\n", caso.c_str(), motivo.c_str());
  std::exit(1);
}

// A fixed note with its key (the writer computes it) and an authorisation.
void Preparar(nfe::TNFe& nfe) {
  // The generated XML is not read here: the writer is run for what it stores in the note itself.
  // The protocol is added last, when the key is already in place.
  nfe::TNFeW escritor(nfe);
  escritor.GerarXml();
  nfe::fixtures::ProtocoloAutorizacao(nfe);
}

// Prints once into memory and checks the result; returns the page count.
int Imprimir(const nfe::TNFe& nfe, const nfe::OpcoesDanfe& opcoes, const std::string& caso,
             int paginasMinimas) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const int paginas = nfe::GerarPdfDanfe(nfe, opcoes, buffer);
  // A PDF file starts with "%PDF-", so this catches an empty or broken result. The page minimum
  // catches a note whose items were cut short; the content of the pages is not compared.
  if (paginas < paginasMinimas || !buffer.data().startsWith("%PDF-")) {
    Falha(caso, "unexpected PDF (" + std::to_string(paginas) + " pages)");
  }
  return paginas;
}

void Medir(const nfe::TNFe& nfe, const nfe::OpcoesDanfe& opcoes, const std::string& caso,
           int repeticoes, int paginasMinimas) {
  // Holds the page count of the last warm-up print, which is the one reported; the timed prints
  // check theirs but drop it.
  int paginas = 0;
  for (int i = 0; i < 2; ++i) paginas = Imprimir(nfe, opcoes, caso, paginasMinimas);  // warm-up
  const auto inicio = Relogio::now();
  // The time covers the whole of Imprimir, including its buffer and its check. The total is
  // divided by repeticoes, which must be above zero: 5 prints in 1000 ms give 200.00 ms/doc and
  // 5.0 docs/s.
  for (int i = 0; i < repeticoes; ++i) Imprimir(nfe, opcoes, caso, paginasMinimas);
  const double ms =
      std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count() / repeticoes;
  std::printf("%-30s N=%-5d %10.2f ms/doc %10.1f docs/s  (%d pages)\n", caso.c_str(),
              nfe.det.Count(), ms, 1000.0 / ms, paginas);
}

// On Linux ru_maxrss is in KiB and is a high-water mark that never falls, so the figure read at
// the end spans every case and its warm-up, not the last one alone.
long PicoMemoriaKiB() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return uso.ru_maxrss;
}

int Tempos() {
  nfe::TNFe grande;
  nfe::fixtures::NFe400ComItens(grande, 990);
  Preparar(grande);
  nfe::OpcoesDanfe retrato;
  Medir(grande, retrato, "danfe_nfe_990_retrato", 5, 2);
  nfe::OpcoesDanfe paisagem;
  paisagem.TipoDANFE = nfe::tiPaisagem;
  Medir(grande, paisagem, "danfe_nfe_990_paisagem", 5, 2);

  nfe::TNFe nfce;
  nfe::fixtures::NFCe400(nfce);
  Preparar(nfce);
  // The receipt is small, so its mean is taken over 100 prints instead of 5, and a single page is
  // enough to pass.
  Medir(nfce, {}, "danfce_nfce_3_itens", 100, 1);
  std::printf("peak memory (ru_maxrss): %ld KiB\n", PicoMemoriaKiB());
  return 0;
}

// A file that throws is reported and counted, and the loop goes on to the next one. The result is
// 1 if at least one failed, and 0 for an empty list.
int ImprimirArquivos(const std::string& pasta, const std::vector<std::string>& arquivos) {
  int falhas = 0;
  for (const std::string& arquivo : arquivos) {
    try {
      // Note and reader are new for each file, so nothing read from one note can remain in the
      // next.
      nfe::TNFe nfe;
      nfe::TNFeR leitor(nfe);
      leitor.Leitor().SetArquivo(nfe::bench::SemNamespaceNFe(nfe::bench::LerArquivoNota(arquivo)));
      leitor.LerXml();
      // The clock starts after the XML is parsed: the time shown is that of making and storing the
      // PDF.
      const auto inicio = Relogio::now();
      const std::string pdf = nfe::ImprimirDANFEPDF(nfe, {}, pasta);
      const double ms = std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count();
      std::printf("%s -> %s (%d items, %.1f ms)\n", arquivo.c_str(), pdf.c_str(), nfe.det.Count(), ms);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", arquivo.c_str(), e.what());
      ++falhas;
    }
  }
  return falhas == 0 ? 0 : 1;
}

int Amostras(const std::string& pasta) {
  // One row per sample. preencher fills the note, Preparar completes it, and estado then changes
  // the note or the options; a null estado leaves both as they are.
  struct Amostra {
    const char* nome;
    void (*preencher)(nfe::TNFe&);
    nfe::TpcnTipoImpressao tipo;
    void (*estado)(nfe::TNFe&, nfe::OpcoesDanfe&);
  } amostras[] = {
      {"nfe_3_itens", [](nfe::TNFe& n) { nfe::fixtures::NFe400ComItens(n, 3); }, nfe::tiRetrato,
       nullptr},
      {"nfe_990_retrato", [](nfe::TNFe& n) { nfe::fixtures::NFe400ComItens(n, 990); },
       nfe::tiRetrato, nullptr},
      {"nfe_990_paisagem", [](nfe::TNFe& n) { nfe::fixtures::NFe400ComItens(n, 990); },
       nfe::tiPaisagem, nullptr},
      {"nfe_contingencia_fsda", [](nfe::TNFe& n) { nfe::fixtures::NFe400ComItens(n, 3); },
       nfe::tiRetrato,
       [](nfe::TNFe& n, nfe::OpcoesDanfe&) {
         // This has to follow Preparar, which adds the authorisation that is removed here; done
         // earlier, the protocol would come back.
         n.ide.tpEmis = nfe::teFSDA;
         n.protNFe.nProt.clear();
         n.protNFe.cStat = 0;
       }},
      {"nfe_homologacao_cancelada", [](nfe::TNFe& n) { nfe::fixtures::NFe400ComItens(n, 3); },
       nfe::tiRetrato,
       [](nfe::TNFe& n, nfe::OpcoesDanfe& o) {
         n.ide.tpAmb = nfe::taHomologacao;
         o.Cancelada = true;
       }},
      {"nfce", nfe::fixtures::NFCe400, nfe::tiNFCe, nullptr},
      {"nfce_homologacao", nfe::fixtures::NFCe400, nfe::tiNFCe,
       [](nfe::TNFe& n, nfe::OpcoesDanfe&) { n.ide.tpAmb = nfe::taHomologacao; }},
  };
  std::filesystem::create_directories(pasta);
  for (const Amostra& a : amostras) {
    nfe::TNFe nfe;
    a.preencher(nfe);
    Preparar(nfe);
    nfe::OpcoesDanfe opcoes;
    opcoes.TipoDANFE = a.tipo;
    if (a.estado) a.estado(nfe, opcoes);
    const std::string pdf = nfe::ImprimirDANFEPDF(nfe, opcoes, pasta);
    const std::filesystem::path destino = std::filesystem::path(pasta) / (std::string(a.nome) + ".pdf");
    // The PDF arrives named by the note's key, and several samples come from the same fixture.
    // Renaming it before the next sample is printed keeps one from replacing another.
    std::filesystem::rename(pdf, destino);
    std::printf("%s\n", destino.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts and the PDF writer need the GUI application; no screen is used.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt picks its platform plugin while this object is built, so QT_QPA_PLATFORM must be set
  // before; a value already in the environment is kept.
  QGuiApplication aplicacao(argc, argv);
  nfe::InicializarTabelasCodigos();
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    // With OUTDIR but no notes this still runs, over an empty list, and returns 0. Without OUTDIR
    // it falls through to the usage text and status 2.
    if (args.size() >= 2 && args[0] == "--pdf") {
      return ImprimirArquivos(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    }
    if (args.size() == 2 && args[0] == "--amostras") return Amostras(args[1]);
    if (!args.empty()) {
      std::fprintf(stderr, "usage: bench_nfe_danfe [--pdf OUTDIR NOTE.xml... | --amostras OUTDIR]\n");
      return 2;
    }
    return Tempos();
  } catch (const std::exception& e) {
    Falha("run", e.what());
  }
}
