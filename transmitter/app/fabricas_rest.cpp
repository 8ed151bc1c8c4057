/*
 * Fills two slots of the factory set with lambdas; no worker exists until one is called with its
 * start data. Both keep the data module by reference and read its connection settings and service
 * client at that call, so a company changed between two starts reaches the next dashboard worker.
 */
#include "transmitter/app/fabricas_rest.h"

#include <memory>

#include "transmitter/workers/envia_app/envia_app.h"
#include "transmitter/workers/envia_saib/envia_saib.h"

namespace transmitter {
namespace {

void Entregar(ServiceWorker& worker, const InicioWorker& inicio) {
  worker.SetPastaPrograma(inicio.pastaPrograma);
  worker.SetPastaExecucao(inicio.pastaExecucao);
  worker.SetArquivoLog(inicio.arquivoLog);
  worker.SetArquivoContadores(inicio.arquivoContadores);
}

}  // namespace

void AdicionarFabricasRest(FabricasWorkers& fabricas, TDmZozerirorad& dm, std::function<void()> aparaMemoria) {
  fabricas.saib = [&dm, aparaMemoria](const InicioWorker& inicio) -> std::unique_ptr<ServiceWorker> {
    // A closed database gives a null worker, not an exception, so the caller must test the result.
    if (!dm.dbVarejon().IsOpen()) return nullptr;
    auto worker = std::make_unique<TEnviaSAIB>(dm.dbVarejon().Params(), dm.SaibWeb(), inicio.postToUi);
    Entregar(*worker, inicio);
    worker->SetAparaMemoria(aparaMemoria);
    return worker;
  };
  fabricas.dashboard = [&dm, aparaMemoria](const InicioWorker& inicio) -> std::unique_ptr<ServiceWorker> {
    if (!dm.dbVarejon().IsOpen()) return nullptr;
    auto worker = std::make_unique<TEnviaAPP>(dm.dbVarejon().Params(), dm.Dashboard(), dm.funcLocal().Emp_ID(),
                                              inicio.postToUi);
    Entregar(*worker, inicio);
    worker->SetAparaMemoria(aparaMemoria);
    return worker;
  };
}

}  // namespace transmitter
