// TEnviaSAIB: the uplinker worker that sends every authorised or cancelled
// NFC-e sale of every company on the chosen company's account to SaibWeb as a fiscal coupon (the note's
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
#include "platform/db/transaction.h"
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

  // Where orders whose coupon SaibWeb accepted but whose cancellation it
  // refused or whose mark failed were remembered by earlier versions (in the
  // run-time folder), each with its note's access key; now only while the
  // database cannot take them (SAIBWEB_ACEITO).
  std::filesystem::path ArquivoCancelamentosPendentes() const;

 protected:
  void Iniciar() override;
  void Finalizar() override;
  int ContarPendentes() override { return ContarCupons(); }

 private:
  struct Pedido;
  // What SaibWeb accepted of a sale in an earlier pass.
  struct Aceito {
    bool cupom = false;
    bool cancelamento = false;
    bool lembrado = false;  // the order has an entry, of this note or not
  };
  // True when SaibWeb accepted the sale's coupon in this call.
  bool EnviarPedido(const Pedido& pedido);
  // The companies this worker serves, as a condition on PDFT_EMPR_ID (empty
  // when none): every company whose active SaibWeb settings reach the
  // chosen company's account, so no company's sales go into another
  // company's back office.
  std::string EmpresasDaConta(platform::db::Transaction& transacao) const;
  // The note's stored XML (NTFI_XML, or NTFI_XML_CANCELAMENTO) as the entry
  // of its container named `arquivo`; nothing when there is none.
  std::optional<std::string> UnLoadXML(const Pedido& pedido, bool cancelamento, const std::string& arquivo);
  void RepararChave(const Pedido& pedido);
  bool MarcarRecebido(const Pedido& pedido);
  // Only an entry naming this note's access key counts: the database's
  // (SAIBWEB_ACEITO, where every holder of the queue finds it), else the
  // run-time folder's file. Throws DbError when the database cannot be read.
  Aceito AceitoAntes(const Pedido& pedido, const std::string& chave);
  // Remembers what SaibWeb accepted of the sale (nothing: forgets the order)
  // in the database; in the run-time folder's file only while the database
  // cannot take it.
  void LembrarAceito(const Pedido& pedido, const std::string& chave, std::optional<Aceito> aceito);
  // The unpacked cancellation XML where the log names it.
  void GuardarCancelamento(const Pedido& pedido, const std::filesystem::path& caminho, const std::string& xml) const;

  // A copy of the data module's configured client: the windows may configure
  // that one again while this worker runs.
  shared::saibweb::TSaibWebInterface cliente_;
};

}  // namespace transmitter
