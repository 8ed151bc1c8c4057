// Reading half of bench_nfe_xml: times TNFeR on generated notes (a 990-item
// NF-e and its growth over 100, 300 and 990 items, a typical NFC-e) or on XML
// files given on the command line, and with --rewrite DIR writes each file
// back through the writer (an nfeProc keeps its Signature and protNFe).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <malloc.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/arquivo_nota.h"
#include "nfe_component/reader/nfe_r.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/writer/nfe_w.h"
#include "platform/core/whole_file.h"

namespace nfe::bench {

namespace {

using Relogio = std::chrono::steady_clock;

std::string Escrever(TNFe& nfe) {
  TNFeW escritor(nfe);
  escritor.GerarXml();
  return escritor.Gerador().ArquivoFormatoXML();
}

void Ler(TNFe& nfe, const std::string& xml) {
  TNFeR leitor(nfe);
  leitor.Leitor().SetArquivo(xml);
  leitor.LerXml();
}

// Milliseconds per read of `xml`, the best of `rodadas` rounds of `vezes`
// reads each (after one warm-up read), so a busy machine inflates less.
double MsPorLeitura(const std::string& xml, int vezes, int rodadas) {
  {
    TNFe aquecimento;
    Ler(aquecimento, xml);
  }
  double melhor = 1e300;
  for (int r = 0; r < rodadas; ++r) {
    const auto inicio = Relogio::now();
    for (int i = 0; i < vezes; ++i) {
      TNFe nfe;
      Ler(nfe, xml);
    }
    const std::chrono::duration<double, std::milli> gasto = Relogio::now() - inicio;
    melhor = std::min(melhor, gasto.count() / vezes);
  }
  return melhor;
}

// The limit a read is compared with, in the same run: a bare libxml2 parse
// of the same text into a tree and its freeing, best of `rodadas` rounds.
// Keeps freed memory in the process from then on.
double MsParseLibxml2(const std::string& xml, int vezes, int rodadas) {
  // A tree of a large note is some hundred thousand small blocks: handing
  // them back to the system after every parse would time the kernel, not
  // the parser.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  double melhor = 1e300;
  for (int r = 0; r < rodadas; ++r) {
    const auto inicio = Relogio::now();
    for (int i = 0; i < vezes; ++i) {
      xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_HUGE);
      if (doc == nullptr) throw std::runtime_error("libxml2 did not parse the note");
      xmlFreeDoc(doc);
    }
    const std::chrono::duration<double, std::milli> gasto = Relogio::now() - inicio;
    melhor = std::min(melhor, gasto.count() / vezes);
  }
  return melhor;
}

void Linha(const std::string& caso, int n, double ms) {
  std::printf("%-28s N=%-5d %10.4f ms/op %12.1f ops/s\n", caso.c_str(), n, ms,
              ms > 0 ? 1000.0 / ms : 0.0);
}

// The written note must read back into the same document: checked once per
// case, outside the timing.
void ConferirIdaVolta(const std::string& xml, int itens) {
  TNFe nfe;
  Ler(nfe, xml);
  if (nfe.det.Count() != itens) throw std::runtime_error("item count read back differs");
  if (Escrever(nfe) != xml) throw std::runtime_error("rewritten XML differs from the original");
}

int Gerados() {
  std::printf("# reading generated notes (TNFeR)\n");
  std::vector<std::pair<int, double>> crescimento;
  std::string maior;
  double msMaior = 0;
  for (int itens : {100, 300, 990}) {
    TNFe nfe;
    fixtures::NFe400ComItens(nfe, itens);
    const std::string xml = Escrever(nfe);
    ConferirIdaVolta(xml, itens);
    const double ms = MsPorLeitura(xml, itens >= 990 ? 5 : 20, 5);
    Linha("read NF-e 4.00 (" + std::to_string(xml.size() / 1024) + " KiB)", itens, ms);
    if (itens >= 990) {
      maior = xml;
      msMaior = ms;
    }
    crescimento.emplace_back(itens, ms);
  }
  const double base = crescimento.front().second / crescimento.front().first;
  for (const auto& [itens, ms] : crescimento)
    std::printf("  growth: %4d items  %.4f ms/item  (x%.2f of the 100-item cost per item; goal <= 1.2)\n",
                itens, ms / itens, (ms / itens) / base);

  TNFe nfce;
  fixtures::NFCe400(nfce);
  const std::string xml = Escrever(nfce);
  ConferirIdaVolta(xml, nfce.det.Count());
  Linha("read NFC-e 4.00 typical", nfce.det.Count(), MsPorLeitura(xml, 1000, 5));

  // Last, as it leaves the freed memory in the process: the limit at its best.
  const double limite = MsParseLibxml2(maior, 5, 5);
  std::printf("read NF-e 4.00 990 items: reader %.3f ms, bare libxml2 parse+free of the same text %.3f ms"
              " (freed memory kept in the process); ratio x%.2f (goal <= 2)\n",
              msMaior, limite, msMaior / limite);
  return 0;
}

int Arquivos(const std::vector<std::string>& arquivos, const std::string& pastaReescrita) {
  std::printf("# reading %zu file(s) (TNFeR)\n", arquivos.size());
  int falhas = 0;
  if (!pastaReescrita.empty()) std::filesystem::create_directories(pastaReescrita);
  for (const std::string& arquivo : arquivos) {
    try {
      const std::string xml = SemNamespaceNFe(LerArquivoNota(arquivo));
      TNFe nfe;
      Ler(nfe, xml);
      const int vezes = xml.size() > 200000 ? 5 : 50;
      Linha(std::filesystem::path(arquivo).filename().string(), nfe.det.Count(),
            MsPorLeitura(xml, vezes, 3));
      if (!pastaReescrita.empty()) {
        TNFeW escritor(nfe);
        const bool semAlertas = escritor.GerarXml();
        const auto destino = std::filesystem::path(pastaReescrita) /
                             std::filesystem::path(arquivo).filename();
        platform::ReplaceFileAtomically(destino, escritor.Gerador().ArquivoFormatoXML());
        std::printf("  rewritten to %s%s\n", destino.string().c_str(),
                    semAlertas ? "" : " (the writer raised alerts)");
        for (const std::string& alerta : escritor.Gerador().ListaDeAlertas())
          std::printf("    alert: %s\n", alerta.c_str());
      }
    } catch (const std::exception& e) {
      ++falhas;
      std::printf("%s: %s\n", arquivo.c_str(), e.what());
    }
  }
  return falhas == 0 ? 0 : 1;
}

}  // namespace

// Entry of the reading half. `args` are the program's arguments without the
// program name: XML files (NFe or nfeProc) to read instead of the generated
// notes, "--rewrite DIR", and "--keep-heap" (freed memory stays in the
// process, so the figures leave out the page faults of memory the allocator
// hands back to the system after every read of a large note). Returns the
// exit status.
int ExecutarLeitura(const std::vector<std::string>& args) {
  std::vector<std::string> arquivos;
  std::string pastaReescrita;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--keep-heap") {
      mallopt(M_TRIM_THRESHOLD, 1 << 30);
      mallopt(M_MMAP_THRESHOLD, 256 << 20);
      std::printf("# --keep-heap: freed memory is kept in the process\n");
    } else if (args[i] == "--rewrite" && i + 1 < args.size()) {
      pastaReescrita = args[++i];
    } else if (args[i] == "--rewrite") {
      std::fprintf(stderr, "--rewrite needs a folder\n");
      return 2;
    } else {
      arquivos.push_back(args[i]);
    }
  }
  try {
    return arquivos.empty() ? Gerados() : Arquivos(arquivos, pastaReescrita);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_nfe_xml (read): %s\n", e.what());
    return 1;
  }
}

}  // namespace nfe::bench
