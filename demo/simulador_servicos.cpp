// simulador_servicos: the other outside services uplinker's workers talk to,
// run as one program for the tests of the installed system, as
// simulador_sefaz runs the tax authority: the tests' fake Omie (sales,
// cancellations and current-account entries taken, the master-data lists
// empty) and one REST peer that accepts every SaibWeb and dashboard request,
// each on 127.0.0.1 at a port the system gives.
//
//   simulador_servicos --pronto FILE
//       serves until SIGTERM or SIGINT; FILE gets, once both listen, the
//       lines "OMIE=<base URL>" and "REST=<base URL>". At the end standard
//       output gets what they received: one line per Omie current-account
//       entry ("lancamento <cCodIntLanc> <nValorLanc>"), the count of the
//       Omie calls by operation ("omie <operação> <n>", every operation the
//       workers use) and one line per REST request ("rest <MÉTODO> <caminho>").
#include <signal.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/sinais_de_parada.h"
#include "platform/core/whole_file.h"
#include "platform/testing/fake_server.h"
#include "shared/omie_client/testing/fake_omie.h"

namespace {

namespace fs = std::filesystem;

// The operations whose calls are counted in the account.
const char* const kOperacoesOmie[] = {"IncluirLancCC", "ConsultaLancCC", "IncluirNfce", "CancelarNFCE",
                                      "ListarClientes", "ListarProdutos", "ListarVendedores"};

int Servir(const fs::path& pronto) {
  sigset_t sinais = BloquearSinaisDeParada();

  shared::omie::testing::FakeOmie omie;
  omie.respostas["IncluirNfce"] =
      "<cfIncluirNfceResponse><idCupom>9001</idCupom><idLote>77</idLote><cCodStatus>0</cCodStatus>"
      "<cDesStatus>ok</cDesStatus></cfIncluirNfceResponse>";
  omie.respostas["CancelarNFCE"] =
      "<cfCancelarNfceResponse><nIdCupom>9001</nIdCupom><cCodStatus>0</cCodStatus></cfCancelarNfceResponse>";

  platform::testing::FakeServer rest;
  platform::testing::ScriptedReply aceito;
  aceito.body = R"({"sucesso":true,"mensagem":"ok","erro":null,"dados":{}})";
  rest.SetDefaultReply(aceito);

  platform::ReplaceFileAtomically(pronto, "OMIE=" + omie.BaseUrl() + "\nREST=" + rest.BaseUrl() + "\n");
  int sinal = 0;
  sigwait(&sinais, &sinal);
  rest.Stop();
  omie.Server().Stop();

  for (const shared::omie::testing::LancamentoFake& l : omie.Lancamentos()) {
    std::printf("lancamento %s %s\n", l.cCodIntLanc.c_str(), l.nValorLanc.c_str());
  }
  for (const char* operacao : kOperacoesOmie) std::printf("omie %s %zu\n", operacao, omie.Chamadas(operacao));
  for (const platform::testing::RecordedRequest& pedido : rest.Requests()) {
    std::printf("rest %s %s\n", pedido.method.c_str(), pedido.Path().c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() != 2 || args[0] != "--pronto") {
    std::fprintf(stderr, "uso: simulador_servicos --pronto ARQUIVO\n");
    return 2;
  }
  try {
    return Servir(args[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "simulador_servicos: %s\n", e.what());
    return 1;
  }
}
