// bench_nfe_xml: time of writing NF-e XML with TNFeW. Cases: one 990-item
// NF-e 4.00 with full taxes, its growth over 100, 300 and 990 items, 1,000
// typical 3-item NFC-e in a loop, and one signed NFC-e written 1,200 times by
// the same writer (as a program that holds a note writes it again and again):
// time per write and resident memory at the start and at the end must stay
// flat. Fixed inputs, a warm-up, one line per case, and a check of every
// result.
//
// The reading half lives in bench_nfe_xml_read.cpp, which defines
//   int nfe::bench::ExecutarLeitura(const std::vector<std::string>& args);
// It runs after the writing cases when that file is built in; given
// arguments (XML files, "--rewrite DIR") only the reading half runs.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <string>
#include <vector>

#include "nfe_component/codes/inicializacao.h"
#include "nfe_component/testing/notas_exemplo.h"
#include "nfe_component/writer/nfe_w.h"

#ifdef BENCH_NFE_XML_LEITURA
namespace nfe::bench {
int ExecutarLeitura(const std::vector<std::string>& args);
}
#endif

namespace {

using Relogio = std::chrono::steady_clock;

[[noreturn]] void Falha(const std::string& caso, const std::string& motivo) {
  std::fprintf(stderr, "bench_nfe_xml: %s: %s\n", caso.c_str(), motivo.c_str());
  std::exit(1);
}

// Writes the document once and checks the result; returns the XML size.
size_t Escrever(nfe::TNFe& nfe, const std::string& caso) {
  nfe::TNFeW w(nfe);
  if (!w.GerarXml()) Falha(caso, "alerts: " + w.Gerador().ListaDeAlertas().front());
  const std::string& xml = w.Gerador().ArquivoFormatoXML();
  if (xml.rfind("<NFe xmlns=", 0) != 0 || xml.find("</NFe>") == std::string::npos) {
    Falha(caso, "unexpected XML");
  }
  return xml.size();
}

struct Medida {
  double msPorDoc;
  double docsPorSegundo;
};

Medida Medir(nfe::TNFe& nfe, const std::string& caso, int repeticoes) {
  for (int i = 0; i < 3; ++i) Escrever(nfe, caso);  // warm-up
  const auto inicio = Relogio::now();
  for (int i = 0; i < repeticoes; ++i) Escrever(nfe, caso);
  const double ms =
      std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count() / repeticoes;
  return {ms, 1000.0 / ms};
}

// Resident memory of the process in MB (Linux /proc).
double MemoriaResidenteMB() {
  std::ifstream statm("/proc/self/statm");
  long total = 0, residente = 0;
  statm >> total >> residente;
  return static_cast<double>(residente) * 4096.0 / (1024.0 * 1024.0);
}

void Linha(const char* caso, int n, const Medida& m) {
  std::printf("%-28s N=%-5d %10.4f ms/doc %12.1f docs/s\n", caso, n, m.msPorDoc, m.docsPorSegundo);
}

}  // namespace

int main(int argc, char** argv) {
  nfe::InicializarTabelasCodigos();
  const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef BENCH_NFE_XML_LEITURA
  if (!args.empty()) return nfe::bench::ExecutarLeitura(args);
#else
  if (!args.empty()) {
    std::fprintf(stderr, "bench_nfe_xml: built without the reading half; no arguments taken\n");
    return 2;
  }
#endif

  double porTamanho[3] = {};
  const int tamanhos[3] = {100, 300, 990};
  for (int k = 0; k < 3; ++k) {
    nfe::TNFe nfe;
    nfe::fixtures::NFe400ComItens(nfe, tamanhos[k]);
    const std::string caso = "nfe400_itens_" + std::to_string(tamanhos[k]);
    const Medida m = Medir(nfe, caso, tamanhos[k] == 990 ? 30 : 60);
    porTamanho[k] = m.msPorDoc;
    Linha(caso.c_str(), tamanhos[k], m);
  }
  {
    // The limit, in the same run: libxml2 dumping the tree of the same note.
    nfe::TNFe nfe;
    nfe::fixtures::NFe400ComItens(nfe, 990);
    nfe::TNFeW w(nfe);
    w.GerarXml();
    const std::string xml = w.Gerador().ArquivoFormatoXML();
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (doc == nullptr) Falha("nfe400_itens_990", "the written XML does not parse");
    const int n = 30;
    auto dump = [doc] {
      xmlChar* out = nullptr;
      int size = 0;
      xmlDocDumpMemory(doc, &out, &size);
      xmlFree(out);
    };
    for (int i = 0; i < 3; ++i) dump();
    const auto inicio = Relogio::now();
    for (int i = 0; i < n; ++i) dump();
    const double msDump = std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count() / n;
    xmlFreeDoc(doc);
    std::printf("nfe400_itens_990: writer %.3f ms, xmlDocDumpMemory of the same tree %.3f ms; ratio x%.2f (goal <= 2)\n",
                porTamanho[2], msDump, porTamanho[2] / msDump);
  }
  std::printf("growth 100->300 items: x%.2f (items x3.00); 300->990: x%.2f (items x3.30); "
              "ms/item %.4f, %.4f, %.4f\n",
              porTamanho[1] / porTamanho[0], porTamanho[2] / porTamanho[1],
              porTamanho[0] / 100, porTamanho[1] / 300, porTamanho[2] / 990);

  {
    nfe::TNFe nfce;
    nfe::fixtures::NFCe400(nfce);
    const int n = 1000;
    for (int i = 0; i < 50; ++i) Escrever(nfce, "nfce400_3_itens");  // warm-up
    size_t bytes = 0;
    const auto inicio = Relogio::now();
    for (int i = 0; i < n; ++i) bytes += Escrever(nfce, "nfce400_3_itens");
    const double ms = std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count();
    if (bytes == 0) Falha("nfce400_3_itens", "no output");
    Linha("nfce400_3_itens_loop", n, {ms / n, n * 1000.0 / ms});
  }

  {
    // One signed note, one writer, written again and again.
    nfe::TNFe nfce;
    nfe::fixtures::NFCe400(nfce);
    nfce.Signature.SetDigestValue(std::string(27, 'A') + "=");
    nfce.Signature.SetSignatureValue(std::string(344, 'B'));
    nfce.Signature.SetX509Certificate(std::string(1600, 'C'));
    nfe::TNFeW w(nfce);
    const int n = 1200;
    const int bloco = 100;
    w.GerarXml();
    const std::string primeira = w.Gerador().ArquivoFormatoXML();
    double msInicio = 0, msFim = 0, memoriaInicio = 0;
    for (int i = 0; i < n; ++i) {
      const auto inicio = Relogio::now();
      w.GerarXml();
      const double ms = std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count();
      if (i < bloco) msInicio += ms;
      if (i >= n - bloco) msFim += ms;
      if (i == bloco - 1) memoriaInicio = MemoriaResidenteMB();
    }
    if (w.Gerador().ArquivoFormatoXML() != primeira) Falha("nfce400_mesma_nota", "the last write differs from the first");
    std::printf("nfce400_mesma_nota x%d: first %d writes %.4f ms/write, last %d %.4f ms/write (x%.2f); "
                "resident memory %.1f MB -> %.1f MB\n",
                n, bloco, msInicio / bloco, bloco, msFim / bloco, msFim / msInicio, memoriaInicio,
                MemoriaResidenteMB());
  }

#ifdef BENCH_NFE_XML_LEITURA
  return nfe::bench::ExecutarLeitura(args);
#else
  return 0;
#endif
}
