// TEnviaAPP: the uplinker worker that feeds the maker's dashboard service for
// the company chosen in the main window. It sends every received or
// cancelled sales order (customer, seller, items, payments) as one sale and
// marks the order, customer, seller and products as known to the service;
// once per reference date it sends the product catalogue of the company's
// register (company 0's when the companies share one) in batches of 300. Between rounds it waits, reconnecting and recounting the
// pending orders now and then. Owns its connection and its copy of the data
// module's configured dashboard client; shares nothing with other threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/core/date_time.h"
#include "platform/db/connection.h"
#include "shared/dashboard/dashboard_interface.h"
#include "shared/funcoes/funcoes.h"
#include "transmitter/workers/db_service_worker.h"

namespace transmitter {

class TEnviaAPP : public DbServiceWorker {
 public:
  // Catalogue batches hold at most this many products.
  static constexpr size_t kLoteProdutos = 300;

  // `parametros`: the creator's connection settings; `empresa`: the chosen
  // company, whose store id the configured `cliente` carries (copied now).
  TEnviaAPP(platform::db::ConnectionParams parametros, const shared::dashboard::TDashboardInterface& cliente,
            int32_t empresa, platform::UiPoster postToUi = {});
  ~TEnviaAPP() override;

  // One round: the orders pass, then the products pass.
  void RunOnePass() override;
  void AtualizaPedidos();
  void AtualizaProdutos();
  // Pending orders of the company, written as DASHBOARD_AGUARDANDO.
  int ContarPedidos();

 protected:
  void Iniciar() override;
  void Finalizar() override;
  int ContarPendentes() override { return ContarPedidos(); }

 private:
  struct Pedido;
  struct Produto;
  // Sends one order; true when the service has it (accepted, or refused as
  // a duplicate) and it is marked up to date. Throws on a transport or
  // database failure.
  bool EnviarPedido(const Pedido& pedido);
  // Marks, in one transaction that is rolled back on any failure; false then,
  // and the order stays pending.
  // The dashboard flags of products (by product id) and of variants (by
  // variant id: their product's flag) as read with what was sent.
  struct Lidos {
    std::map<int32_t, int32_t> produtos, grades;
    // The product's description as read and sent with the order's items,
    // by product id and by variant id.
    std::map<int32_t, std::string> descricoesProdutos, descricoesGrades;
  };
  bool MarcarPedido(const Pedido& pedido, const std::set<int32_t>& produtos, const std::set<int32_t>& grades,
                    const Lidos& lidos);
  // Whether variant `grade`'s product still holds the flag and description
  // read with the order's items, as its mark would find them.
  bool ProdutoDaGradeComoLido(platform::db::Transaction& transacao, int32_t grade, const Lidos& lidos);
  // Forgets the variants sold earlier in the round whose product no longer
  // holds what they went with: they go again, with the next sale or the
  // catalogue.
  void EsquecerGradesMudadas(platform::db::Transaction& transacao);
  // `gradesConhecidas`: the variants the service has by now, the given ones
  // included.
  void MarcarProdutos(platform::db::Transaction& transacao, const std::set<int32_t>& produtos,
                      const std::set<int32_t>& grades, const std::set<int32_t>& gradesConhecidas, const Lidos& lidos);
  // The company whose product register the shop uses: 0 when the companies
  // share one (the integration of CONF_SISTEMA's company 0), else its own.
  int32_t EmpresaDosProdutos();

  // A copy of the data module's configured client: the windows may configure
  // that one again while this worker runs.
  shared::dashboard::TDashboardInterface cliente_;
  int32_t empresa_;
  int32_t loja_;
  // Read at the start of each round: the catalogue it sends and the
  // products it marks are that register's.
  int32_t empresaProdutos_;
  // Sellers and products the service learnt in the current round: their
  // names and descriptions are not sent again.
  std::set<int32_t> vendedoresEnviados_;
  std::set<int32_t> produtosEnviados_;
  std::set<int32_t> gradesEnviadas_;
  // The variants of gradesEnviadas_ that went with a sale, with their
  // product's flag and description as they went: a variant's own catalogue
  // entry does not carry them, the sale's item does.
  Lidos gradesVendidas_;
};

}  // namespace transmitter
