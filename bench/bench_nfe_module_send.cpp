// The emission module's send pass and its note list. First, N NFC-e (50)
// marked on the main form's list go through the send pass against the fake
// tax authority on 127.0.0.1 with no added latency, each printed as PDF:
// the time per note of the pass (number, build, sign, validate, store), of
// the authority's own handling, and of the DANFE. Then the main form lists
// "Todas" over M notes (100,000): the time to the grid's first paint beside
// its 1 s goal, the time until the rest of the list has come in while the
// window idles (and its longest pause between two events, beside the 100 ms
// a clerk starts to feel), the total once scrolled to the last note, and the
// memory the whole list takes with 1 KB and with 100 KB of stored XML per note.
// Usage: bench_nfe_module_send [--rapido] [M] (--rapido: 5 notes, 2,000 listed).
#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QTableView>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "nfe_component/testing/autoridade_fiscal_fake.h"
#include "nfe_component/testing/componente_teste.h"
#include "packages/common/testing/test_host.h"
#include "packages/nfe/emissao_nfe.h"
#include "packages/nfe/lista_notas.h"
#include "packages/nfe/testing/notas_exemplo.h"
#include "packages/nfe/ui/tf_nfe.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace db = platform::db;
using packages::nfe::exemplo::NotasExemplo;

constexpr double kLimiteNotaMs = 200;
constexpr double kMetaPrimeiraPinturaS = 1;
constexpr double kLimitePausaMs = 100;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Heap in use: what the list keeps, unlike the resident size, which keeps
// memory an earlier listing freed.
long HeapKb() { return static_cast<long>(mallinfo2().uordblks / 1024); }

struct Resumo {
  double media = 0, maximo = 0;
};
Resumo Resume(const std::vector<double>& v) {
  Resumo r;
  for (double x : v) {
    r.media += x / static_cast<double>(v.size());
    r.maximo = std::max(r.maximo, x);
  }
  return r;
}

// Times each DANFE written by the PDF sink.
class DestinoCronometrado : public packages::nfe::DestinoDanfePdf {
 public:
  using DestinoDanfePdf::DestinoDanfePdf;
  void Imprimir(const ::nfe::TNFe& nota, const ::nfe::OpcoesDanfe& opcoes) override {
    const auto t0 = Clock::now();
    if (tempos.empty()) primeira = t0;
    DestinoDanfePdf::Imprimir(nota, opcoes);
    tempos.push_back(Ms(t0, Clock::now()));
  }
  std::vector<double> tempos;
  Clock::time_point primeira;
};

void NotaNFCe(NotasExemplo& exemplo, int id) {
  exemplo.NotaRegimeNormal(id);
  exemplo.Executa(
      "UPDATE NOTAS_FISCAIS SET NTFI_SERIE_NOTA = 1, NTFI_NUMERO_NOTA = -1, NTFI_TIPO_NFE = 1, "
      "NTFI_DEST_OPERACAO = 1, NTFI_CFOP = '5102', NTFI_PRODUTOR_UF = NULL, NTFI_DEST_CNPJ = '12345678909', "
      "NTFI_DEST_TP_IE = 9, NTFI_DEST_UF = 'SP', NTFI_DEST_MUNICIPIO_CODIGO = 3550308, "
      "NTFI_DEST_MUNICIPIO = 'Sao Paulo' WHERE NTFI_ID = :ID",
      {{"ID", id}});
  exemplo.Executa("UPDATE NOTAS_FISCAIS_ACERTOS SET NFAC_DTA_VCTO = '2027-02-10 00:00:00' "
                  "WHERE NFAC_NTFI_ID = :ID AND NFAC_DTA_VCTO IS NULL",
                  {{"ID", id}});
  exemplo.Executa("UPDATE NOTAS_FISCAIS_ITENS SET NTIT_PROD_CFOP = '5102' WHERE NTIT_NTFI_ID = :ID", {{"ID", id}});
}

bool Envio(int notas) {
  packages::testing::TestHost host;
  NotasExemplo exemplo(host.Conexao());
  exemplo.Configuracao();
  constexpr int kPrimeira = 1000;
  for (int i = 0; i < notas; ++i) NotaNFCe(exemplo, kPrimeira + i);

  ::nfe::teste::AutoridadeFiscalFake fake;
  packages::nfe::TdmNfe dm(host.Funcoes());
  packages::nfe::EmissaoNfe emissao(dm);
  emissao.AposConfigurar = [&](::nfe::TFiscalNFe& c) {
    ::nfe::teste::ConfigurarCertificado(c);
    fake.Configurar(c);
  };
  DestinoCronometrado pdf(dm.GetTempDir() + "danfe");
  emissao.SetDestinoDanfe(&pdf);
  std::vector<Clock::time_point> inicios;
  emissao.OnAguarde = [&](const std::string&) { inicios.push_back(Clock::now()); };
  {
    db::Transaction t(host.Conexao());
    dm.cdsNotaFiscal.Open(t, std::string(packages::nfe::ColunasNota()) + "WHERE N.NTFI_EMPR_ID = 1 ORDER BY N.NTFI_ID");
    t.Commit();
  }
  std::vector<size_t> marcadas;
  for (size_t r = 0; r < dm.cdsNotaFiscal.RowCount(); ++r) marcadas.push_back(r);

  const auto t0 = Clock::now();
  (void)emissao.EnviarSelecionadas(marcadas);
  const auto t1 = Clock::now();

  // A note's pass runs from its wait text to the next one's (the last one's
  // to the first DANFE, which starts once every note is through).
  std::vector<double> passe, autoridade;
  for (size_t i = 0; i < inicios.size(); ++i) {
    const auto fim = i + 1 < inicios.size() ? inicios[i + 1] : pdf.tempos.empty() ? t1 : pdf.primeira;
    passe.push_back(Ms(inicios[i], fim));
  }
  for (const auto& p : fake.Pedidos()) {
    if (p.servico == "NFeAutorizacao4") autoridade.push_back(p.duracaoMs);
  }
  int autorizadas = 0;
  {
    db::Transaction t(host.Conexao());
    db::Statement s(t, "SELECT COUNT(*) FROM NOTAS_FISCAIS WHERE NTFI_SITUACAO_NFE = 3 AND NTFI_ID >= :PRIMEIRA "
                       "AND NTFI_ID < :FIM");
    s.Set("PRIMEIRA", kPrimeira);
    s.Set("FIM", kPrimeira + notas);
    s.Execute();
    if (s.Fetch()) autorizadas = static_cast<int>(s.GetInt64(0).value_or(0));
    t.Commit();
  }
  const Resumo rp = Resume(passe), ra = Resume(autoridade), ri = Resume(pdf.tempos);
  std::printf("envio: %d NFC-e em %.0f ms, %d autorizadas, %zu DANFE\n", notas, Ms(t0, t1), autorizadas,
              pdf.tempos.size());
  std::printf("  por nota  passe (número, montagem, assinatura, validação, gravação, envio): média %.1f ms, máx %.1f ms\n",
              rp.media, rp.maximo);
  std::printf("  por nota  autoridade (tratamento no servidor falso):                           média %.1f ms, máx %.1f ms\n",
              ra.media, ra.maximo);
  std::printf("  por nota  DANFE em PDF:                                                        média %.1f ms, máx %.1f ms\n",
              ri.media, ri.maximo);
  std::printf("  limite %.0f ms por nota e etapa: %s\n", kLimiteNotaMs,
              rp.media < kLimiteNotaMs && ri.media < kLimiteNotaMs ? "dentro" : "ACIMA");
  return autorizadas == notas && static_cast<int>(pdf.tempos.size()) == notas;
}

// Fills the list with `notas` notes whose stored XML has `bytesXml` bytes.
void PopulaLista(packages::testing::TestHost& host, int notas, size_t bytesXml) {
  db::Transaction t(host.Conexao());
  db::Statement s(t, "INSERT INTO NOTAS_FISCAIS (NTFI_ID, NTFI_EMPR_ID, NTFI_NUMERO_NOTA, NTFI_SERIE_NOTA, "
                     "NTFI_SITUACAO_NFE, NTFI_DEST_NOME, NTFI_VALOR_NOTA, NTFI_DTA_CADASTRO, NTFI_XML, NTFI_VALIDACAO) "
                     "VALUES (:ID, 1, :NUM, 1, :SIT, :NOME, 10, CURRENT_TIMESTAMP, :XML, 'registro')");
  const db::Binary xml{std::string(bytesXml, 'x')};
  for (int i = 1; i <= notas; ++i) {
    s.Set("ID", 200000 + i);
    s.Set("NUM", i);
    s.Set("SIT", i % 7);
    s.Set("NOME", "Cliente " + std::to_string(i));
    s.Set("XML", xml);
    s.Execute();
  }
  t.Commit();
}

struct Listagem {
  double primeiraPintura = 0;  // seconds from the click to the painted grid
  double todasLidas = 0;       // until the last note is read, the window idling
  double maiorPausaMs = 0;     // the longest the window went without handling events meanwhile
  double pausa95Ms = 0;        // and the pause 95% of them stay within
  double total = 0;            // and to the last note painted
  double lidaDeUmaVez = 0;     // the same list read whole by the data module alone (the floor)
  long memoriaKb = 0;
  size_t linhas = 0;
};

// The list's own query read whole at once into the list's data set, no
// window: what every note costs the engine and the data set.
double LeDeUmaVez(packages::testing::TestHost& host) {
  packages::nfe::TdmNfe dm(host.Funcoes());
  packages::nfe::FiltroNotas todas;
  todas.situacao = 7;
  const packages::nfe::ConsultaNotas c = packages::nfe::MontaConsultaNotas(todas, host.Funcoes().Emp_ID());
  const auto t0 = Clock::now();
  host.Funcoes().EmTransacao([&](db::Transaction& t) { dm.cdsNotaFiscal.Open(t, c.sql, c.params); });
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

Listagem Lista(int notas, size_t bytesXml) {
  packages::testing::TestHost host;
  PopulaLista(host, notas, bytesXml);
  const double piso = LeDeUmaVez(host);
  packages::nfe::ui::TfNfe form(host.Funcoes());
  form.resize(1280, 800);
  form.show();
  QApplication::processEvents();
  const long antes = HeapKb();
  const auto t0 = Clock::now();
  form.findChild<QButtonGroup*>()->button(7)->setChecked(true);
  form.findChild<QPushButton*>("btnFiltrar")->click();
  auto* grade = form.findChild<QTableView*>("grdPedidos");
  grade->viewport()->repaint();
  QApplication::processEvents();
  Listagem l;
  l.primeiraPintura = std::chrono::duration<double>(Clock::now() - t0).count();
  // The rest comes between events: each turn of the loop is a pause the
  // clerk could feel.
  const auto& lista = form.Dm().cdsNotaFiscal;
  std::vector<double> pausas;
  while (lista.Fetching()) {
    const auto a = Clock::now();
    QApplication::processEvents();
    pausas.push_back(Ms(a, Clock::now()));
  }
  if (!pausas.empty()) {
    // On a shared machine one pause may be another program's turn: the 95th
    // percentile shows what the reading itself costs.
    std::sort(pausas.begin(), pausas.end());
    l.maiorPausaMs = pausas.back();
    l.pausa95Ms = pausas[pausas.size() * 95 / 100];
  }
  l.todasLidas = std::chrono::duration<double>(Clock::now() - t0).count();
  l.memoriaKb = HeapKb() - antes;
  grade->scrollToBottom();
  grade->viewport()->repaint();
  QApplication::processEvents();
  l.total = std::chrono::duration<double>(Clock::now() - t0).count();
  l.linhas = static_cast<size_t>(grade->model()->rowCount());
  l.lidaDeUmaVez = std::min(piso, LeDeUmaVez(host));
  return l;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int arg = 1;
  const bool rapido = argc > arg && std::string(argv[arg]) == "--rapido";
  if (rapido) ++arg;
  const int notas = rapido ? 5 : 50;
  const int listadas = argc > arg ? std::stoi(argv[arg]) : rapido ? 2000 : 100000;
  try {
    const bool ok = Envio(notas);
    const Listagem pequena = Lista(listadas, 1024);
    std::printf("lista \"Todas\": %zu notas, primeira pintura %.3f s (meta %.0f s, razão %.2f: %s), "
                "todas lidas com a janela livre em %.3f s, pausas da janela: 95%% até %.1f ms, a maior %.1f ms (limite "
                "%.0f ms, razão %.2f: %s), total até a última nota %.3f s (a lista lida de uma vez, sem janela: %.3f s, razão %.2f), "
                "memória %+ld KB com XML de 1 KB\n",
                pequena.linhas, pequena.primeiraPintura, kMetaPrimeiraPinturaS,
                pequena.primeiraPintura / kMetaPrimeiraPinturaS,
                pequena.primeiraPintura < kMetaPrimeiraPinturaS ? "dentro" : "ACIMA", pequena.todasLidas,
                pequena.pausa95Ms, pequena.maiorPausaMs, kLimitePausaMs, pequena.maiorPausaMs / kLimitePausaMs,
                pequena.maiorPausaMs < kLimitePausaMs ? "dentro" : "ACIMA", pequena.total, pequena.lidaDeUmaVez,
                pequena.total / pequena.lidaDeUmaVez, pequena.memoriaKb);
    // The list reads documents on demand: its memory must not follow their size.
    const int comparadas = std::min(listadas, 5000);
    const Listagem a = Lista(comparadas, 1024);
    const Listagem b = Lista(comparadas, 102400);
    std::printf("memória da lista com %d notas: %+ld KB com XML de 1 KB, %+ld KB com XML de 100 KB\n", comparadas,
                a.memoriaKb, b.memoriaKb);
    return ok && pequena.linhas >= static_cast<size_t>(listadas) ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "falha: %s\n", e.what());
    return 2;
  }
}
