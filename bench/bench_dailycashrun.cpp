// The daily movement run at scale: 1,000 closed sessions of 20 payments each
// (service orders, receivables, sales orders, payables and purchase
// invoices). A first run posts the 500 oldest over 2,000 existing titles;
// then 198,000 more titles are written and a second run posts the other 500
// over 200,000. Each run prints its time and resident memory per 100
// sessions: both stay flat, as the run reads and writes by key and holds no
// table in memory. Usage: bench_dailycashrun [sessions per run]
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "packages/common/testing/test_host.h"
#include "packages/dailycashrun/movimento_diario.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace db = platform::db;

// Also the stride of the payment ids in Sessoes, so changing it moves the ids as well as the load.
constexpr int kPagamentosPorSessao = 20;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Resident memory of this process in MiB.
double RssMiB() {
  std::ifstream status("/proc/self/status");
  std::string linha;
  while (std::getline(status, linha)) {
    // The text after the six characters of "VmRSS:" is a padded number in kB. atof skips the
    // padding and stops at the unit; dividing by 1024 gives MiB. Where the file or the line does
    // not exist the result is 0.
    if (linha.rfind("VmRSS:", 0) == 0) return std::atof(linha.c_str() + 6) / 1024.0;
  }
  return 0;
}

// Titles that have nothing to do with the sessions, ids from `primeiro`.
void Titulos(const db::Connection& conexao, int primeiro, int quantos) {
  db::Transaction t(conexao);
  db::Statement s(t,
                  "INSERT INTO CONTAS_RECEBER (CREC_ID, CREC_EMPR_ID, CREC_CLIE_ID, CREC_CLIE_EMPR_ID, CREC_STATUS,"
                  " CREC_VALOR, CREC_GENE_EMPR_ID_TAB_MOV, CREC_GENE_TGEN_ID_TAB_MOV, CREC_GENE_ID_TAB_MOV,"
                  " CREC_CAMPO1_TAB_MOV, CREC_CAMPO2_TAB_MOV) VALUES (:ID, 1, 7, 1, 'A', 10, 0, 21, 1, :C1, 1)");
  db::Statement p(t,
                  "INSERT INTO CONTAS_PAGAR (CPAG_ID, CPAG_EMPR_ID, CPAG_FORN_ID, CPAG_STATUS, CPAG_VALOR,"
                  " CPAG_GENE_EMPR_ID_TAB_MOV, CPAG_GENE_TGEN_ID_TAB_MOV, CPAG_GENE_ID_TAB_MOV, CPAG_CAMPO1_TAB_MOV,"
                  " CPAG_CAMPO2_TAB_MOV) VALUES (:ID, 1, 3, 'A', 10, 0, 35, 1, :C1, 1)");
  for (int i = 0; i < quantos; ++i) {
    // Three titles in four are receivables and the fourth is a payable, so 2,000 titles make 1,500
    // and 500. Both tables draw on one id sequence, which leaves gaps in each but no clash between
    // calls with separate ranges.
    db::Statement& alvo = i % 4 == 3 ? p : s;
    alvo.Set("ID", primeiro + i);
    // With the titles main writes these run from 5000001 to 5200000, while the default 1,000
    // sessions have payment ids from 20 to 20019.
    alvo.Set("C1", 5000000 + primeiro + i);  // origins no session payment has
    alvo.Execute();
  }
  t.Commit();
}

// Sessions `de`..`ate`, each with 20 payments and their cash movements.
void Sessoes(const db::Connection& conexao, int de, int ate) {
  // All sessions of the call are committed together at the end. The statements are built once and
  // run again with new values for each row.
  db::Transaction t(conexao);
  db::Statement caixa(t,
                      "INSERT INTO CAIXA (CAIX_ID, CAIX_EMPR_ID, CAIX_LOCAL, CAIX_ESTADO, CAIX_CONCILIADO,"
                      " CAIX_DT_ABERTURA, CAIX_USER_ID) VALUES (:ID, 1, 'BENCH', 0, 0, :ABERTURA, 1)");
  db::Statement mov(t,
                    "INSERT INTO CAIXA_MOV (CAMV_ID, CAMV_EMPR_ID, CAMV_CAIX_ID, CAMV_CAIX_EMPR_ID, CAMV_PLCT_CECU_ID,"
                    " CAMV_PLCT_CECU_EMPR_ID, CAMV_VALOR, CAMV_GENE_EMPR_ID_TAB_MOV, CAMV_GENE_TGEN_ID_TAB_MOV,"
                    " CAMV_GENE_ID_TAB_MOV, CAMV_CAMPO1_TAB_MOV, CAMV_CAMPO2_TAB_MOV, CAMV_CAMPO3_TAB_MOV)"
                    " VALUES (:ID, 1, :CAIXA, 1, 0, 1, :VALOR, 0, :ORIGEM, 1, :C1, 1, 0)");
  db::Statement os(t,
                   "INSERT INTO ACERTOS (ACER_ID, ACER_EMPR_ID, ACER_OSSP_ID, ACER_OSSP_EMPR_ID,"
                   " ACER_GENE_EMPR_ID_TIPO_PGTO, ACER_GENE_TGEN_ID_TIPO_PGTO, ACER_GENE_ID_TIPO_PGTO, ACER_DTA_VCTO,"
                   " ACER_VALOR_DOC, ACER_SITUACAO, ACER_BAIXA_CHEQUE) VALUES (:ID, 1, 1, 1, 0, 6, :TIPO, :VCTO, 25,"
                   " 1, 0)");
  db::Statement cr(t,
                   "INSERT INTO ACERTOS_CONTAS_RECEBER (ACCR_ID, ACCR_EMPR_ID, ACCR_CREC_ID, ACCR_CREC_EMPR_ID,"
                   " ACCR_GENE_EMPR_ID_TIPO_PGTO, ACCR_GENE_TGEN_ID_TIPO_PGTO, ACCR_GENE_ID_TIPO_PGTO, ACCR_DTA_VCTO,"
                   " ACCR_VALOR_DOC, ACCR_SITUACAO) VALUES (:ID, 1, 1, 1, 0, 6, :TIPO, :VCTO, 15, 1)");
  db::Statement pf(t,
                   "INSERT INTO ACERTOS_PEDIDO_FAT (ACPF_ID, ACPF_EMPR_ID, ACPF_PDFT_ID, ACPF_PDFT_EMPR_ID,"
                   " ACPF_GENE_EMPR_ID_TIPO_PGTO, ACPF_GENE_TGEN_ID_TIPO_PGTO, ACPF_GENE_ID_TIPO_PGTO, ACPF_DTA_VCTO,"
                   " ACPF_VALOR_DOC, ACPF_SITUACAO) VALUES (:ID, 1, 1, 1, 0, 6, :TIPO, :VCTO, 30, 1)");
  db::Statement cp(t,
                   "INSERT INTO ACERTOS_CONTAS_PAGAR (ACPG_ID, ACPG_EMPR_ID, ACPG_CPAG_ID, ACPG_CPAG_EMPR_ID,"
                   " ACPG_GENE_EMPR_ID_TIPO_PGTO, ACPG_GENE_TGEN_ID_TIPO_PGTO, ACPG_GENE_ID_TIPO_PGTO, ACPG_DTA_VCTO,"
                   " ACPG_VALOR_DOC, ACPG_SITUACAO) VALUES (:ID, 1, 4, 1, 0, 6, :TIPO, :VCTO, 40, 1)");  // payable 4
  db::Statement nf(t,
                   "INSERT INTO NF_ENTRADA_ACERTOS (NFAC_ID, NFAC_EMPR_ID, NFAC_NFEN_ID, NFAC_NFEN_EMPR_ID,"
                   " NFAC_CAIX_ID, NFAC_CAIX_EMPR_ID, NFAC_GENE_EMPR_ID_TP_PGTO, NFAC_GENE_TGEN_ID_TP_PGTO,"
                   " NFAC_GENE_ID_TP_PGTO, NFAC_DTA_VCTO, NFAC_VALOR, NFAC_SITUACAO)"
                   " VALUES (:ID, 1, 1, 1, :CAIXA, 1, 0, 6, :TIPO, :VCTO, 50, 1)");
  const db::Timestamp vencido{platform::EncodeDateTime(2020, 1, 10)};
  const db::Timestamp futuro{platform::EncodeDateTime(2099, 12, 31)};
  // Incremented before use, so session 1 starts at movement 21, and the 1,000 default sessions end
  // at 20020, far below the generator value main sets.
  int camv = de * kPagamentosPorSessao;
  for (int c = de; c <= ate; ++c) {
    caixa.Set("ID", c);
    // A day is 1.0, so c / 1440 opens each session one minute after the one before: the order by
    // opening time is the order by id.
    caixa.Set("ABERTURA", db::Timestamp{platform::EncodeDateTime(2024, 1, 1) + c / 1440.0});
    caixa.Execute();
    for (int k = 0; k < kPagamentosPorSessao; ++k) {
      // Unique over all sessions: session 1 has 20 to 39, session 2 has 40 to 59. One number can
      // therefore serve whichever of the five payment tables the row goes to.
      const int id = c * kPagamentosPorSessao + k;
      const int tipo = 2 + k % 3;  // cheque, card, slip
      // Half of each session's payments are long overdue and half fall due far in the future, so
      // both cases weigh the same in the timing.
      const db::Timestamp vcto = k % 2 == 0 ? vencido : futuro;
      // The defaults hold for k = 0 to 7, the service orders. The split is then 8, 4, 4, 2 and 2
      // payments.
      int origem = 9;
      const char* valor = "25";
      db::Statement* alvo = &os;
      // Each amount repeats the literal in the matching payment insert and has to change with it;
      // money paid out is negative here but positive there. A session adds up to 200 + 60 + 120 -
      // 80 - 100 = 200.
      if (k >= 8 && k < 12) { origem = 16; valor = "15"; alvo = &cr; }
      else if (k >= 12 && k < 16) { origem = 21; valor = "30"; alvo = &pf; }
      else if (k >= 16 && k < 18) { origem = 17; valor = "-40"; alvo = &cp; }
      else if (k >= 18) { origem = 35; valor = "-50"; alvo = &nf; }
      alvo->Set("ID", id);
      alvo->Set("TIPO", tipo);
      alvo->Set("VCTO", vcto);
      // Only the purchase invoice insert has a :CAIXA parameter.
      if (alvo == &nf) alvo->Set("CAIXA", c);
      alvo->Execute();
      mov.Set("ID", ++camv);
      mov.Set("CAIXA", c);
      mov.Set("VALOR", db::Decimal::Parse(valor).value());
      mov.Set("ORIGEM", origem);
      // The movement finds its payment by this id together with ORIGEM, which tells the kind of
      // payment and so the table.
      mov.Set("C1", id);
      mov.Execute();
    }
  }
  t.Commit();
}

// One run over the listed sessions, with its time and memory per 100 sessions.
bool Roda(packages::TFuncoes& funcoes, const char* nome) {
  // A fresh module for each run, so nothing held by the first run's object carries over into the
  // second.
  packages::dailycashrun::MovimentoDiario dm(funcoes);
  const size_t n = dm.AbreCaixasNaoConciliados();
  std::printf("%s: %zu sessions\n", nome, n);
  const auto t0 = Clock::now();
  auto marca = t0;
  const auto r = dm.GerarMovimento([&](size_t feitos) {
    // A line is printed at each full hundred and marca then moves on, so a line covers its own 100
    // sessions and not the time since the start. Sessions after the last full hundred count only
    // in the total.
    if (feitos > 0 && feitos % 100 == 0) {
      const auto agora = Clock::now();
      std::printf("  sessions %4zu-%4zu: %8.1f ms  (%.1f ms/session)  RSS %.1f MiB\n", feitos - 100, feitos,
                  Ms(marca, agora), Ms(marca, agora) / 100.0, RssMiB());
      marca = agora;
    }
  });
  const auto t1 = Clock::now();
  // The divisors are at least 1, so a run that reconciles nothing still prints its line, with the
  // error text at the end if there is one.
  std::printf("  total: %d sessions reconciled in %.1f ms (%.2f ms/session, %.2f ms/payment), RSS %.1f MiB%s%s\n",
              r.conciliados, Ms(t0, t1), Ms(t0, t1) / std::max(1, r.conciliados),
              Ms(t0, t1) / std::max(1, r.conciliados * kPagamentosPorSessao), RssMiB(), r.erro.empty() ? "" : " - ",
              r.erro.c_str());
  return r.completo;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // At least 100 sessions per run, so that a complete run reaches a progress line; an argument
  // that is not a number also ends up as 100.
  const int porRodada = argc > 1 ? std::max(100, std::atoi(argv[1])) : 500;
  try {
    packages::testing::TestHost host(packages::testing::TestHost::Content::kSchema);
    const db::Connection& conexao = host.Conexao();
    auto x = [&](const std::string& sql) { db::ExecuteAutoCommit(conexao, sql); };
    // The payment types 2, 3 and 4 that Sessoes hands out in turn.
    for (const char* tipo : {"2, 'CHEQUE'", "3, 'CARTAO'", "4, 'BOLETO'"}) {
      x(std::string("INSERT INTO GENERICA (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID, GENE_DESCR) VALUES (0, 6, ") + tipo + ")");
    }
    // Parents with id 1 for all service order, sales order and purchase invoice payments: the
    // sessions share them instead of having one each.
    x("INSERT INTO OS_SIMPLIFICADA (OSSP_ID, OSSP_EMPR_ID, OSSP_CLIE_ID, OSSP_CLIE_EMPR_ID, OSSP_NUMERO)"
      " VALUES (1, 1, 7, 1, 'OS-1')");
    x("INSERT INTO PEDIDO_FAT (PDFT_ID, PDFT_EMPR_ID, PDFT_CLIE_ID, PDFT_CLIE_EMPR_ID) VALUES (1, 1, 7, 1)");
    x("INSERT INTO NF_ENTRADA (NFEN_ID, NFEN_EMPR_ID, NFEN_FORN_ID) VALUES (1, 1, 4)");
    x("INSERT INTO CONF_SISTEMA (CSIS_ID, CSIS_EMPR_ID, CSIS_JURO, CSIS_MORA) VALUES (1, 1, 1, 2)");

    auto t0 = Clock::now();
    // These come before the sessions, whose payments refer to receivable 1 and payable 4. Both are
    // among these titles: index 0 goes to the receivables, index 3 to the payables.
    Titulos(conexao, 1, 2000);
    // The sessions of both runs are written now, so the setup between the runs adds nothing but
    // titles.
    Sessoes(conexao, 1, 2 * porRodada);
    // Keys of the run's rows past those written here.
    for (const char* g : {"CONTAS_RECEBER", "CONTAS_RECEBER_MOV", "ACERTOS_CONTAS_RECEBER", "CONTAS_PAGAR",
                          "CONTAS_PAGAR_MOV", "ACERTOS_CONTAS_PAGAR", "CAIXA_MOV", "LIVRO_CAIXA"}) {
      // Run 1 creates rows before titles 2001 to 200000 are written, so its keys must start above
      // those as well, or the second setup would collide with them.
      host.Funcoes().SetGenerator(std::string("GEN_") + g + "_1", 10000000);
    }
    std::printf("setup: %d sessions of %d payments, 2,000 titles: %.1f ms\n", 2 * porRodada, kPagamentosPorSessao,
                Ms(t0, Clock::now()));
    bool ok = Roda(host.Funcoes(), "run 1 over 2,000 titles");

    t0 = Clock::now();
    Titulos(conexao, 2001, 198000);
    std::printf("setup: 198,000 more titles: %.1f ms\n", Ms(t0, Clock::now()));
    // Roda stands on the left of && so that the second run takes place even when the first one
    // failed.
    ok = Roda(host.Funcoes(), "run 2 over 200,000 titles") && ok;
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_dailycashrun: %s\n", e.what());
    return 1;
  }
}
