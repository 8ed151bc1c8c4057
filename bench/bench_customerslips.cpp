// Bank-slip browse form with many slip receivables: the time from "&Filtrar"
// to a drawn grid (the receivable query, one listing call to the fake slip
// service holding every slip, the slip states and texts, the grid painted),
// and the service round trips and time while scrolling the grid from top to
// bottom (expected: none). Usage: bench_customerslips [--rapido] [N]
// (default 10000 receivables; --rapido: 1000).
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "packages/common/testing/test_host.h"
#include "packages/customerslips/testing/fake_boletos.h"
#include "packages/customerslips/ui/tf_customerslips.h"
#include "platform/core/ini_file.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/testing/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace db = platform::db;
namespace cs = packages::customerslips;

double Segundos(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Writes each receivable twice over: as database rows, and as a slip in the fake service with the
// same id, NossoNumero and Iid, so that the form can match the two sides. Everything goes in one
// transaction, committed at the end.
void Popula(const db::Connection& conexao, cs::testing::FakeBoletos& fake, int contas) {
  db::Transaction t(conexao);
  db::Statement(t, "INSERT INTO USUARIO (USER_ID, USER_LOGIN, USER_ATIVO) VALUES (1, 'TESTE', 1)").Execute();
  db::Statement cliente(t, "INSERT INTO CLIENTES (CLIE_ID, CLIE_EMPR_ID, CLIE_RAZAO_SOCIAL, CLIE_EMAIL) "
                           "VALUES (:ID, 1, :NOME, 'c@loja.com')");
  // About 20 receivables per client: 10000 give 501 clients. The added 1 keeps the modulo below
  // from dividing by zero when there are fewer than 20 receivables.
  const int clientes = contas / 20 + 1;
  for (int i = 0; i < clientes; ++i) {
    cliente.Set("ID", 1000 + i);
    cliente.Set("NOME", "CLIENTE " + std::to_string(i));
    cliente.Execute();
  }
  db::Statement conta(t,
                      "INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID,"
                      " CREC_DESCRICAO, CREC_STATUS, CREC_VALOR, CREC_DTA_VCTO, CREC_GENE_EMPR_ID_TIPO_PGTO,"
                      " CREC_GENE_TGEN_ID_TIPO_PGTO, CREC_GENE_ID_TIPO_PGTO, CREC_USER_ID)"
                      " VALUES (:ID, 1, :CLIE, 1, :DESCR, 'A', 100, :VCTO, 0, 6, 6, 1)");
  db::Statement boleto(t, "INSERT INTO BOLETO (BOLT_ID, BOLT_EMPR_ID, BOLT_CREC_ID, BOLT_CREC_EMPR_ID,"
                          " BOLT_NOSSO_NUMERO, BOLT_JUROSDIA, BOLT_IID) VALUES (:ID, 1, :ID, 1, :NN, 0.33, :IID)");
  const platform::TDateTime base = platform::EncodeDateTime(2025, 1, 1);
  for (int i = 0; i < contas; ++i) {
    const int id = 1 + i;
    const int clie = 1000 + i % clientes;
    // Due dates cycle through 2025: i = 0 falls on 1 January, i = 364 on 31 December, and i = 365
    // is back on 1 January.
    const platform::TDateTime vcto = base + i % 365;
    conta.Set("ID", id);
    conta.Set("CLIE", clie);
    conta.Set("DESCR", "PARCELA " + std::to_string(id));
    conta.Set("VCTO", db::Timestamp{vcto});
    conta.Execute();
    boleto.Set("ID", id);
    boleto.Set("NN", "NN" + std::to_string(id));
    boleto.Set("IID", "IID" + std::to_string(id));
    boleto.Execute();
    cs::TBoleto b;
    b.CrecId = id;
    b.EmprId = 1;
    b.ClieId = clie;
    // Every tenth slip, starting with the first, is paid at the service (95 of 100) while its
    // receivable stays at status 'A'. These are the rows the check in main expects not to be
    // synchronised.
    b.Pago = i % 10 == 0 ? "F" : "A";
    b.DataVencimento = platform::FormatDateTime("dd/mm/yyyy", vcto);
    b.Demostrativo1 = "PARCELA " + std::to_string(id);
    b.NossoNumero = "NN" + std::to_string(id);
    b.JurosReal = 0.33;
    b.Iid = "IID" + std::to_string(id);
    b.ValorCobrado = 100;
    b.ValorPago = i % 10 == 0 ? 95 : 0;
    fake.Guarda(b);
  }
  t.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int contas = 10000;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The last argument wins: "--rapido 200" runs 200 receivables, "200 --rapido" runs 1000.
    contas = arg == "--rapido" ? 1000 : std::atoi(argv[i]);
  }
  try {
    packages::testing::TestHost host;
    cs::testing::FakeBoletos fake;
    platform::testing::TempDir pasta("bench-customerslips");
    platform::IniFile ini;
    // The form is handed this folder, so the file with the fake service's address and credentials
    // has to be saved before the form is constructed.
    ini.WriteString("VarejonBoletos", "Auth", fake.Auth());
    ini.WriteString("VarejonBoletos", "Url", fake.Url());
    ini.Save(pasta / "varejon.ini");
    const auto p0 = Clock::now();
    Popula(host.Conexao(), fake, contas);
    std::printf("populated: %d receivables with slips, %zu slips at the fake service (%.2f s)\n", contas,
                fake.Quantos(), Segundos(p0, Clock::now()));

    cs::ui::TfCustomerslips form(host.MainForm(), pasta.Path());
    form.resize(1280, 800);
    form.show();
    // Handles the events queued by show() now, so that they don't fall into the first timed round.
    QApplication::processEvents();
    bool ok = true;
    for (int rodada = 0; rodada < 3; ++rodada) {  // the first round warms up
      // The fake's request list keeps growing over the rounds, so calls are counted as the
      // difference between two sizes.
      const size_t antes = fake.Servidor().Requests().size();
      const auto t0 = Clock::now();
      form.btnFiltrar()->click();
      const auto tCarga = Clock::now();
      // grab() renders the form before it returns, so t1 includes the painting without waiting for
      // the event loop.
      const QPixmap quadro = form.grab();  // the grid painted
      const auto t1 = Clock::now();
      const size_t chamadasFiltro = fake.Servidor().Requests().size() - antes;
      const size_t linhas = form.dmCustomerslips().cdsContasReceber().RowCount();
      size_t sincronizados = 0;
      for (size_t i = 0; i < linhas; ++i) sincronizados += form.dmCustomerslips().Sincronizado(i) == cs::kSincronizado;

      QScrollBar* barra = form.grdBasico()->verticalScrollBar();
      const size_t antesRolagem = fake.Servidor().Requests().size();
      int quadros = 0;
      const auto t2 = Clock::now();
      // The step is at least 1, or a page step of 0 would loop forever. With a maximum of 0 the
      // single position 0 is still drawn.
      for (int v = 0; v <= barra->maximum(); v += std::max(1, barra->pageStep())) {
        barra->setValue(v);
        // setValue alone only schedules a repaint. Grabbing the viewport paints the rows at this
        // position at once, so a service call made while painting them would show in
        // chamadasRolagem.
        form.grdBasico()->viewport()->grab();
        ++quadros;
      }
      const auto t3 = Clock::now();
      const size_t chamadasRolagem = fake.Servidor().Requests().size() - antesRolagem;
      std::printf("round %d: filter to drawn grid %.3f s (load %.3f s, drawing %.3f s; %zu rows, %zu synchronised, %zu service call(s), "
                  "%dx%d), scroll %d pages %.3f s (%.2f ms/page, %zu service round trips)\n",
                  rodada, Segundos(t0, t1), Segundos(t0, tCarga), Segundos(tCarga, t1), linhas, sincronizados, chamadasFiltro, quadro.width(), quadro.height(),
                  quadros, Segundos(t2, t3), quadros > 0 ? 1000 * Segundos(t2, t3) / quadros : 0.0, chamadasRolagem);
      // Round 0 is printed but not judged; a failure in either later round keeps ok false.
      if (rodada > 0) {
        ok = ok && linhas == static_cast<size_t>(contas) && chamadasFiltro == 1 && chamadasRolagem == 0 &&
             sincronizados == static_cast<size_t>(contas - (contas + 9) / 10);
      }
    }
    std::printf("%s\n", ok ? "checks met: one listing call per load, no calls while scrolling, states as scripted"
                           : "checks NOT met");
    // Exit code 1 means that a check failed, 2 that the bench stopped on an exception.
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_customerslips: %s\n", e.what());
    return 2;
  }
}
