// The XML export of the emission module by number range over N stored notes
// (10,000; every tenth cancelled, so it has a second container): the time of
// the whole export and per note, and the process's peak memory after
// exporting a tenth of the notes and after exporting all of them. The export
// holds one note's containers at a time, so the peak must not grow with the
// range. Usage: bench_nfe_module_export [--rapido] [N] (--rapido: 2,000).
#include <QApplication>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "nfe_component/testing/conferencia_xml.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/exportacao_xml.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "shared/xmlzip/xml_zip.h"

// Under AddressSanitizer freed blocks wait in a quarantine of up to 256 MB,
// which would read as growth of the peak; a small one shows the export's own.
extern "C" [[gnu::used]] const char* __asan_default_options() { return "quarantine_size_mb=1"; }

namespace {

using Clock = std::chrono::steady_clock;
namespace db = platform::db;

constexpr int kBase = 200000;  // above the demo data's keys

double Segundos(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Peak resident memory of the process in MB (VmHWM).
double PicoMb() {
  std::ifstream status("/proc/self/status");
  std::string linha;
  while (std::getline(status, linha)) {
    if (linha.rfind("VmHWM:", 0) == 0) return std::stod(linha.substr(6)) / 1024.0;
  }
  return 0;
}

std::string Chave(int n) {
  std::string numero = std::to_string(n);
  return "3525021234567800019555001" + std::string(19 - numero.size(), '0') + numero;
}

// A note of about 12 KB with 30 items whose values vary, as stored notes do.
std::string Xml(int n, std::mt19937& aleatorio) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe" +
                    Chave(n) + "\" versao=\"4.00\"><ide><nNF>" + std::to_string(n) + "</nNF></ide>";
  for (int i = 1; i <= 30; ++i) {
    const unsigned v = aleatorio();
    xml += "<det nItem=\"" + std::to_string(i) + "\"><prod><cProd>" + std::to_string(v % 100000) +
           "</cProd><cEAN>789" + std::to_string(v % 1000000000) + "</cEAN><xProd>PRODUTO " + std::to_string(v) +
           " SORTIDO</xProd><NCM>87654321</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>" + std::to_string(v % 97) +
           ".0000</qCom><vUnCom>" + std::to_string(v % 5000) + ".50</vUnCom><vProd>" + std::to_string(v % 77777) +
           ".00</vProd></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>" +
           std::to_string(v % 9999) + ".00</vBC><pICMS>18.0000</pICMS></ICMS00></ICMS></imposto></det>";
  }
  return xml + "</infNFe></NFe></nfeProc>";
}

void Popula(const db::Connection& conexao, int notas) {
  std::mt19937 aleatorio(20251214);
  db::Transaction t(conexao);
  db::Statement s(t,
                  "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_NUMERO_NOTA, NTFI_SERIE_NOTA, "
                  "NTFI_SITUACAO_NFE, NTFI_ARQUIVO_XML, NTFI_CHAVE_ACESSO_NFE, NTFI_XML, NTFI_XML_CANCELAMENTO) "
                  "VALUES (:ID, 1, :NUMERO, 1, :SIT, :ARQ, :CHAVE, :XML, :CANC)");
  for (int n = 1; n <= notas; ++n) {
    const bool cancelada = n % 10 == 0;
    const std::string arquivo = Chave(n) + "-nfe.xml";
    s.Set("ID", kBase + n);
    s.Set("NUMERO", n);
    s.Set("SIT", cancelada ? 4 : (n % 10 == 5 ? 6 : 3));
    s.Set("ARQ", arquivo);
    s.Set("CHAVE", Chave(n));
    s.Set("XML", db::Binary{shared::ComprimirBytes({{arquivo, Xml(n, aleatorio)}})});
    if (cancelada) {
      s.Set("CANC", db::Binary{shared::ComprimirBytes(
                        {{Chave(n) + "-nfe_Cancelamento.xml",
                          "<procEventoNFe><chNFe>" + Chave(n) + "</chNFe><tpEvento>110111</tpEvento></procEventoNFe>"}})});
    } else {
      s.Set("CANC", db::Value());
    }
    s.Execute();
  }
  t.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int notas = 10000;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rapido") {
      notas = 2000;
    } else if (!a.empty() && std::isdigit(static_cast<unsigned char>(a[0]))) {
      notas = std::stoi(a);
    }
  }
  try {
    packages::testing::TestHost host;
    const auto p0 = Clock::now();
    Popula(host.Conexao(), notas);
    std::printf("populated: %d notes, %d cancelled (%.1f s)\n", notas, notas / 10, Segundos(p0, Clock::now()));

    packages::nfe::TdmNfe dm(host.Funcoes());
    packages::nfe::ExportacaoXml exportacao(dm);
    nfe::testes::PastaTemporaria pasta;
    // Warm-up and the small range: a tenth of the notes.
    exportacao.PorNumero(pasta.Caminho().string(), 1, notas / 10);
    const double picoDecimo = PicoMb();
    const size_t arquivosDecimo = exportacao.ArquivosGerados();

    const auto t0 = Clock::now();
    exportacao.PorNumero(pasta.Caminho().string(), 1, notas);
    const double segundos = Segundos(t0, Clock::now());
    const double picoTodas = PicoMb();
    const size_t esperado = static_cast<size_t>(notas + notas / 10);
    std::printf("export by number 1..%d: %zu files in %.3f s (%.3f ms per note, %.0f notes/s)\n", notas,
                exportacao.ArquivosGerados(), segundos, segundos * 1000 / notas, notas / segundos);
    std::printf("peak memory: %.1f MB after %zu files, %.1f MB after %zu files (growth %.1f MB)\n", picoDecimo,
                arquivosDecimo, picoTodas, exportacao.ArquivosGerados(), picoTodas - picoDecimo);
    const bool arquivosOk = exportacao.ArquivosGerados() == esperado;
    // Holding every container would take well over 10 MB more for the
    // nine tenths added; one at a time keeps the peak where it was.
    const bool memoriaOk = picoTodas - picoDecimo < 8.0;
    std::printf("%s\n", arquivosOk && memoriaOk ? "target met: every file written, memory flat"
                                                : "target NOT met");
    return arquivosOk && memoriaOk ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_nfe_module_export: %s\n", e.what());
    return 2;
  }
}
