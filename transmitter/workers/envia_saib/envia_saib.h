// TEnviaSAIB: the uplinker worker that sends every authorised or cancelled
// NFC-e sale of every company to SaibWeb as a fiscal coupon (the note's
// stored XML in Base64 with the order's route, cash register and stock
// place), sends the cancellation too for a cancelled sale, and marks the
// order received (PDFT_SAIB_STATUS_ID = 2). A note stored without access key
// is repaired first and sent in a later pass. Between passes it waits,
// reconnecting and recounting the pending orders now and then.
// Owns its connection (opened from the creator's settings) and its copy of the data module's configured SaibWeb client.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/date_time.h"
#include "platform/db/connection.h"
#include "shared/funcoes/funcoes.h"
#include "shared/saibweb/saib_web_interface.h"
#include "transmitter/workers/db_service_worker.h"

namespace transmitter {

class TEnviaSAIB : public DbServiceWorker {
 public:
  // `parametros` are the creator's connection settings (the worker opens a
  // connection of its own); `cliente` is the configured client, copied now.
  TEnviaSAIB(platform::db::ConnectionParams parametros, const shared::saibweb::TSaibWebInterface& cliente,
             platform::UiPoster postToUi = {});
  ~TEnviaSAIB() override;

  // One pass over the pending orders.
  void RunOnePass() override;
  // The pending orders (written as SAIB_AGUARDANDO). Throws DbError.
  int ContarCupons();

  // Where orders whose coupon was accepted but whose cancellation was not
  // are remembered between passes (in the program folder).
  std::filesystem::path ArquivoCancelamentosPendentes() const;

 protected:
  void Iniciar() override;
  void Finalizar() override;
  int ContarPendentes() override { return ContarCupons(); }

 private:
  struct Pedido;
  bool EnviarPedido(const Pedido& pedido);
  // The note's stored XML (NTFI_XML, or NTFI_XML_CANCELAMENTO) as the entry
  // of its container named `arquivo`; nothing when there is none.
  std::optional<std::string> UnLoadXML(const Pedido& pedido, bool cancelamento, const std::string& arquivo);
  void RepararChave(const Pedido& pedido);
  bool MarcarRecebido(const Pedido& pedido);
  bool CancelamentoPendente(const Pedido& pedido) const;
  void LembrarCancelamento(const Pedido& pedido, bool pendente);

  // A copy of the data module's configured client: the windows may configure
  // that one again while this worker runs.
  shared::saibweb::TSaibWebInterface cliente_;
};

}  // namespace transmitter
