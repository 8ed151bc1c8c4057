#include "transmitter/app/fabricas_workers.h"

#include <exception>
#include <stdexcept>

#include "transmitter/workers/envia_omie/envia_omie.h"
#include "transmitter/workers/nfce/envia_nfce.h"
#include "transmitter/workers/omie_sync/sync_omie.h"

namespace transmitter {

namespace {

// An Omie client prepared afresh for a worker: the company chosen now and its
// keys as they stand (never those of the company the window worked for
// before), its own connection cloned from the shared helper's, no log of its
// own (the worker points it at its log). A client that cannot be prepared
// gives no worker: the switch goes back off and the reason is logged.
void PrepararClienteOmie(shared::omie::TOmieInterface& omie, TDmZozerirorad& dm, const InicioWorker& inicio) {
  try {
    omie.SetBplAtiva(inicio.pastaPrograma.string());
    omie.SetTransporte(LerTransporteOmie(inicio.pastaPrograma));
    omie.GetAtivoOmie();
    omie.Inicializar(dm.funcLocal(), false, "");
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("cliente Omie não preparado: ") + e.what());
  }
}

}  // namespace

FabricasWorkers FabricasDoModulo(TDmZozerirorad& dm) {
  FabricasWorkers fabricas;
  fabricas.nfce = [&dm](const InicioWorker& inicio) -> std::unique_ptr<ServiceWorker> {
    auto worker = std::make_unique<TEnviaNFCE>(dm.dbVarejon().Params(), inicio.postToUi, dm.Dialogs());
    worker->SetPastaPrograma(inicio.pastaPrograma);
    worker->SetPastaExecucao(inicio.pastaExecucao);
    worker->SetArquivoLog(inicio.arquivoLog);
    worker->SetArquivoContadores(inicio.arquivoContadores);
    // The run-time ini whose rules seed the database while it has none.
    worker->SetArquivoRegrasFila(dm.CaminhoRegrasFila());
    return worker;
  };
  fabricas.syncOmie = [&dm](const InicioWorker& inicio) -> std::unique_ptr<ServiceWorker> {
    shared::omie::TOmieInterface& omie = dm.OmieSync();
    PrepararClienteOmie(omie, dm, inicio);
    auto worker = std::make_unique<TSyncOmie>(dm.funcLocal(), omie, false, inicio.postToUi);
    worker->SetPastaPrograma(inicio.pastaPrograma);
    worker->SetPastaExecucao(inicio.pastaExecucao);
    worker->SetArquivoLog(inicio.arquivoLog);
    worker->SetArquivoContadores(inicio.arquivoContadores);
    worker->SetIntervalo(inicio.intervaloMinutos);
    return worker;
  };
  fabricas.omieNfce = [&dm](const InicioWorker& inicio) -> std::unique_ptr<ServiceWorker> {
    shared::omie::TOmieInterface& omie = dm.OmieEnvio();
    PrepararClienteOmie(omie, dm, inicio);
    auto worker = std::make_unique<TEnviaOMIE>(dm.funcLocal(), omie, inicio.postToUi);
    worker->SetPastaPrograma(inicio.pastaPrograma);
    worker->SetPastaExecucao(inicio.pastaExecucao);
    worker->SetArquivoLog(inicio.arquivoLog);
    worker->SetArquivoContadores(inicio.arquivoContadores);
    return worker;
  };
  return fabricas;
}

}  // namespace transmitter
