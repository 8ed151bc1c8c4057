// bench_omie_sync: one full Omie master-data cycle (TSyncOmie) against a fake
// Omie on 127.0.0.1 holding N products (each with stock and two
// characteristics) and N clients, on a fresh embedded database with the demo
// data. Prints the cycle's time, the requests made and where the time went:
// waiting for the fake's answers, running the script, and the rest (our
// building of statements and look-ups). A second cycle over the same data
// (everything already there) is timed as well.
//
//   bench_omie_sync [N]        N defaults to 10000
//   bench_omie_sync --rapido   N = 500
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "platform/core/whole_file.h"
#include "platform/db/statement.h"
#include "platform/db/testing/test_database.h"
#include "platform/db/transaction.h"
#include "shared/omie_client/testing/fake_omie.h"
#include "transmitter/workers/omie_sync/sync_omie.h"

namespace {

using Clock = std::chrono::steady_clock;

double Segundos(std::chrono::nanoseconds d) { return std::chrono::duration<double>(d).count(); }

void Preencher(shared::omie::testing::FakeOmie& omie, int n) {
  const char* cores[] = {"Azul", "Verde", "Vermelho", "Preto"};
  for (int i = 1; i <= n; ++i) {
    shared::omie::testing::ClienteFake c;
    c.codigo = 100000 + i;
    c.razaoSocial = "Cliente " + std::to_string(i);
    c.nomeFantasia = "Fantasia " + std::to_string(i);
    c.ddd1 = "11";
    c.telefone1 = "33330000";
    c.endereco = "Rua " + std::to_string(i);
    c.cep = "01001000";
    c.email = "c" + std::to_string(i) + "@exemplo.com";
    omie.clientes.push_back(c);

    shared::omie::testing::ProdutoFake p;
    p.codigo = 500000 + i;
    p.codigoPesquisa = "P" + std::to_string(i);
    p.descricao = "Produto " + std::to_string(i);
    p.ean = std::to_string(7890000000000LL + i);
    p.familia = i % 2 ? "Bebidas" : "Mercearia";
    p.saldo = std::to_string(i % 100);
    p.caracteristicas = {{"Cor", cores[i % 4]}, {"Tamanho", i % 2 ? "P" : "G"}};
    omie.produtos.push_back(p);
  }
  omie.vendedores = {{1, "Vendedor", "v@exemplo.com", "N"}};
}

}  // namespace

int main(int argc, char** argv) {
  int n = 10000;
  if (argc > 1) n = std::strcmp(argv[1], "--rapido") == 0 ? 500 : std::atoi(argv[1]);
  if (n <= 0) n = 10000;
  try {
    platform::db::testing::TestDatabase db(platform::db::testing::TestDatabase::Content::kSchemaAndDemoData);
    platform::db::Connection conexao = db.Connect();
    shared::TFuncoes funcoes;
    funcoes.SetConexao(&conexao);
    funcoes.SetEmp_ID(1);
    funcoes.SetUsr_ID(1);
    shared::omie::testing::FakeOmie fake;
    Preencher(fake, n);

    shared::omie::TOmieInterface omie;
    omie.SetTransporte({fake.BaseUrl(), "", 5000, 600000});
    omie.Inicializar(funcoes, false, "");
    transmitter::TSyncOmie worker(funcoes, omie, true);
    worker.SetPastaPrograma(db.Folder());

    for (int ciclo = 1; ciclo <= 2; ++ciclo) {
      const size_t chamadasAntes = omie.Chamadas();
      const auto esperaAntes = omie.TempoEmChamadas();
      const auto inicio = Clock::now();
      worker.OmieFullSincronize();
      const auto total = Clock::now() - inicio;
      const double t = Segundos(total);
      const double espera = Segundos(omie.TempoEmChamadas() - esperaAntes);
      const double script = Segundos(worker.TempoScript());
      const double resto = t - espera - script;
      std::printf("ciclo %d  N=%d  tempo %.2f s  requisicoes %zu  respostas %.2f s (%.0f%%)  script %.2f s (%.0f%%)"
                  "  restante %.2f s (%.0f%%)  nosso %.0f%%%s\n",
                  ciclo, n, t, omie.Chamadas() - chamadasAntes, espera, 100 * espera / t, script, 100 * script / t,
                  resto, 100 * resto / t, 100 * (script + resto) / t,
                  worker.UltimoArquivoErro().empty() ? "" : "  (ERRO: script revertido)");
      if (!worker.UltimoArquivoErro().empty()) return 1;
    }
    if (std::getenv("BENCH_OMIE_PERFIL") != nullptr) {
      // Where the script's time goes, by kind of statement (rolled back).
      std::istringstream in(platform::ReadWholeFile(worker.CaminhoScript()));
      std::map<std::string, std::pair<double, int>> tempos;
      platform::db::Transaction perfil(conexao);
      for (std::string linha; std::getline(in, linha);) {
        while (!linha.empty() && (linha.back() == '\r' || linha.back() == ';')) linha.pop_back();
        const auto t0 = Clock::now();
        perfil.Execute(linha);
        auto& [s, c] = tempos[linha.substr(0, 60)];
        s += Segundos(Clock::now() - t0);
        ++c;
      }
      perfil.Rollback();
      for (const auto& [k, v] : tempos) {
        if (v.first > 0.05) std::printf("%8.3f s %6d  %s\n", v.first, v.second, k.c_str());
      }
    }
    platform::db::Transaction t(conexao, {.readOnly = true});
    platform::db::Statement s(t, "SELECT COUNT(*) FROM PRODUTOS WHERE PROD_OMIE_ID IS NOT NULL");
    s.Execute();
    s.Fetch();
    const long long produtos = s.GetInt64(0).value_or(0);
    t.Commit();
    if (produtos != n) {
      std::fprintf(stderr, "esperados %d produtos, encontrados %lld\n", n, produtos);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "falhou: %s\n", e.what());
    return 1;
  }
  return 0;
}
