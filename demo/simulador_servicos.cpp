// simulador_servicos: the other outside services uplinker's workers talk to,
// run as one program for the tests of the installed system, as
// simulador_sefaz runs the tax authority: the tests' fake Omie (sales,
// cancellations and current-account entries taken, the master-data lists
// empty) and one REST peer that accepts every SaibWeb and dashboard request,
// each on 127.0.0.1 at a port the system gives.
//
//   simulador_servicos --pronto FILE [--recusar OPERACAO:N[:TEXTO]]...
//       serves until SIGTERM or SIGINT; each --recusar answers the next N
//       Omie requests of OPERACAO with a SOAP fault (TEXTO, or a generic
//       one), then takes them as usual: Omie refusing, then accepting. The
//       current account's statement (ListarExtrato) shows a balance of
//       1000.00. FILE gets, once both listen, the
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
                                      "ListarClientes", "ListarProdutos", "ListarVendedores", "ListarExtrato"};

struct Recusa {
  std::string operacao;
  int vezes = 0;
  std::string texto;
};

// "OPERACAO:N[:TEXTO]"; false when it is not of that form.
bool LerRecusa(const std::string& arg, Recusa& recusa) {
  const size_t p1 = arg.find(':');
  if (p1 == std::string::npos || p1 == 0) return false;
  const size_t p2 = arg.find(':', p1 + 1);
  const std::string vezes = arg.substr(p1 + 1, p2 == std::string::npos ? std::string::npos : p2 - p1 - 1);
  if (vezes.empty() || vezes.find_first_not_of("0123456789") != std::string::npos || vezes.size() > 6) return false;
  recusa.operacao = arg.substr(0, p1);
  recusa.vezes = std::stoi(vezes);
  recusa.texto = p2 == std::string::npos ? std::string() : arg.substr(p2 + 1);
  return true;
}

int Servir(const fs::path& pronto, const std::vector<Recusa>& recusas) {
  sigset_t sinais = BloquearSinaisDeParada();

  shared::omie::testing::FakeOmie omie;
  for (const Recusa& r : recusas) {
    omie.faltasContadas[r.operacao] = r.vezes;
    if (!r.texto.empty()) omie.faltas[r.operacao] = r.texto;
  }
  omie.respostas["ListarExtrato"] =
      "<eccListarExtratoResponse><nCodCC>1001</nCodCC><nSaldoAnterior>0</nSaldoAnterior><nSaldoAtual>1000.00"
      "</nSaldoAtual><listaMovimentos/></eccListarExtratoResponse>";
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
  fs::path pronto;
  std::vector<Recusa> recusas;
  bool valido = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool temValor = i + 1 < args.size();
    Recusa recusa;
    if (args[i] == "--pronto" && temValor) {
      pronto = args[++i];
    } else if (args[i] == "--recusar" && temValor && LerRecusa(args[i + 1], recusa)) {
      recusas.push_back(recusa);
      ++i;
    } else {
      valido = false;
    }
  }
  if (!valido || pronto.empty()) {
    std::fprintf(stderr, "uso: simulador_servicos --pronto ARQUIVO [--recusar OPERACAO:N[:TEXTO]]...\n");
    return 2;
  }
  try {
    return Servir(pronto, recusas);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "simulador_servicos: %s\n", e.what());
    return 1;
  }
}
